/*
 * Carries out placed-object edits as undoable commands that change files on disk. ObjectCommand's
 * redo and undo both call the subclass's Apply and call its Notify only when Apply succeeds; a
 * failure marks the command obsolete, so the undo stack drops it. ObjectFileCommand turns insert,
 * delete and restore into two moves, putting the file in place or setting it aside to its backup,
 * and keeps whatever bytes leave the disk so the reverse step can write them back.
 * MoveObjectCommand rewrites only the position lines and remembers the bytes from before and after
 * its latest redo. Every step first asks the document to keep the file's last-saved bytes.
 */
#include "document/objectcommands.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "document/objectfile.h"
#include "document/placedobjects.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/prompter.h"
#include "toolkit/regularfile.h"
#include "toolkit/syserror.h"

namespace mapedit {

namespace {

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

QString GoneText(const QString& path) {
    return QStringLiteral("Die Datei %1 ist nicht mehr vorhanden.").arg(Quoted(path));
}

// A name is taken by anything there, a dangling link included.
bool Taken(const QString& path) {
    // QFileInfo::exists follows links, so a link whose target is gone reads as absent; the
    // isSymLink check catches that case.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// The document keeps the file's bytes as at the last save before it first changes.
bool Keep(MapDocument& document, const QString& path, QString* reason) {
    QString error;
    if (document.KeepSavedObjectFile(path, &error)) return true;
    *reason = path + QStringLiteral(": ") + error;
    return false;
}

}  // namespace

QString ObjectChangeText(ObjectFileCommand::Change change, const QString& id) {
    switch (change) {
        case ObjectFileCommand::Change::Insert:
            return QStringLiteral("Objekt %1 einfügen").arg(Quoted(id));
        case ObjectFileCommand::Change::Delete:
            return QStringLiteral("Objekt %1 löschen").arg(Quoted(id));
        case ObjectFileCommand::Change::Restore:
            return QStringLiteral("Objekt %1 wiederherstellen").arg(Quoted(id));
    }
    // Reached only for a value outside the enum, which gives an empty history name.
    return {};
}

QString ObjectMoveText(const QString& id) {
    return QStringLiteral("Objekt %1 verschieben").arg(Quoted(id));
}

ObjectCommand::ObjectCommand(MapDocument& document, Prompter& prompter, const QString& text,
                             QString* failure, QUndoCommand* parent)
    : QUndoCommand(text, parent), document_(document), prompter_(prompter), failure_(failure) {}

void ObjectCommand::redo() {
    // The pointer is taken before failure_ is cleared, so a failing first redo still fills the
    // edit's string, while any later redo after an undo shows a message box instead.
    QString* failure = failure_;
    failure_ = nullptr;  // only the first redo reports to the edit that made the command
    QString reason;
    if (!Apply(false, &reason)) {
        if (failure) {
            *failure = reason;
        } else {
            prompter_.message(QStringLiteral("Wiederherstellen nicht möglich: ") + reason,
                              MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
        }
        // An obsolete command is removed by QUndoStack, so the history never holds a step whose
        // file change did not happen.
        setObsolete(true);
        return;
    }
    // Listeners hear of the change only after it has reached the disk.
    Notify(false);
}

void ObjectCommand::undo() {
    QString reason;
    if (!Apply(true, &reason)) {
        prompter_.message(QStringLiteral("Rückgängig nicht möglich: ") + reason,
                          MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
        setObsolete(true);
        return;
    }
    Notify(true);
}

ObjectFileCommand::ObjectFileCommand(MapDocument& document, Prompter& prompter, Change change,
                                     const PlacedObject& object, const QString& backup,
                                     const QByteArray& bytes, QString* failure,
                                     QUndoCommand* parent)
    : ObjectCommand(document, prompter, ObjectChangeText(change, object.id), failure, parent),
      change_(change),
      object_(object),
      backup_(backup),
      bytes_(bytes) {}

bool ObjectFileCommand::Apply(bool undo, QString* reason) {
    // Insert and restore put the file in place; delete puts it aside. Undo goes the other way.
    return Place((change_ != Change::Delete) != undo, reason);
}

void ObjectFileCommand::Notify(bool /*undo*/) {
    // Both directions report the stored position, since these commands change only whether the
    // file is there, not where the object stands.
    document_.NotifyObjectFile(object_.kind, object_.path, object_.x, object_.y, object_.l);
}

bool ObjectFileCommand::Place(bool present, QString* reason) {
    // The object file is always kept; the backup is kept too, except for insert, which never
    // touches a backup.
    if (!Keep(document_, object_.path, reason)) return false;
    if (change_ != Change::Insert && !Keep(document_, backup_, reason)) return false;
    return present ? PlaceBack(reason) : PlaceAside(reason);
}

bool ObjectFileCommand::PlaceBack(QString* reason) {
    const QString& path = object_.path;
    // Refusing a taken name means a file made there since, for example by a later insert, is never
    // overwritten.
    if (Taken(path)) {
        *reason = QStringLiteral("Der Name %1 ist wieder belegt.").arg(Quoted(path));
        return false;
    }
    // On the first redo bytes_ holds the constructor's content; after an undo it holds what
    // PlaceAside last read from the file.
    if (change_ == Change::Insert) return AtomicFile::write(path, bytes_, reason);
    if (!FileTools::FileExists(backup_)) {
        *reason = GoneText(backup_);
        return false;
    }
    // errno is cleared so that SystemErrorFor describes this move and not an error left over from
    // an earlier call.
    errno = 0;
    if (!FileTools::MoveFile(backup_, path, false)) {
        *reason = SystemErrorFor(backup_, errno);
        return false;
    }
    if (olderBackup_) {
        // The backup the deletion replaced comes back too; if it cannot, nothing changes.
        QString error;
        if (!AtomicFile::write(backup_, *olderBackup_, &error)) {
            // Renaming the file back to its backup name leaves the disk as it was before this undo
            // began.
            FileTools::MoveFile(path, backup_, false);
            *reason = backup_ + QStringLiteral(": ") + error;
            return false;
        }
        // Cleared once written, so the next delete redo records afresh what it replaces.
        olderBackup_.reset();
    }
    return true;
}

bool ObjectFileCommand::PlaceAside(QString* reason) {
    const QString& path = object_.path;
    // A file removed outside the editor fails here with its own message before anything else is
    // tried.
    if (!FileTools::FileExists(path)) {
        *reason = GoneText(path);
        return false;
    }
    QString error;
    if (change_ == Change::Insert) {
        // What is there now comes back on redo, an edit in the text editor included.
        QByteArray now;
        if (!AtomicFile::read(path, &now, &error)) {
            *reason = path + QStringLiteral(": ") + error;
            return false;
        }
        errno = 0;
        if (!FileTools::RemoveFile(path)) {
            *reason = SystemErrorFor(path, errno);
            return false;
        }
        // bytes_ is replaced only after the removal succeeds, so a failed removal keeps the
        // earlier content for the next redo.
        bytes_ = now;
        return true;
    }
    std::optional<QByteArray> older;
    // Whatever sits at the backup name is read first; if it cannot be read, nothing moves, so no
    // older backup is overwritten unread.
    if (Taken(backup_)) {
        QByteArray bytes;
        if (!AtomicFile::read(backup_, &bytes, &error)) {
            *reason = backup_ + QStringLiteral(": ") + error;
            return false;
        }
        older = bytes;
    }
    // Moving aside replaces an older backup of the same name, as deleting does.
    errno = 0;
    if (!FileTools::MoveFile(path, backup_, true)) {
        *reason = SystemErrorFor(path, errno);
        return false;
    }
    // Assigned only after the move, nullopt included, so PlaceBack restores exactly what this
    // deletion replaced, or nothing.
    olderBackup_ = older;
    return true;
}

MoveObjectCommand::MoveObjectCommand(MapDocument& document, Prompter& prompter,
                                     const PlacedObject& object, qint32 newX, qint32 newY,
                                     QString* failure)
    : ObjectCommand(document, prompter, ObjectMoveText(object.id), failure),
      object_(object),
      newX_(newX),
      newY_(newY) {}

// Redo rewrites PosX and PosY and records the old values and the whole file before and after. Undo
// writes back the earlier bytes when the file is still exactly what redo wrote; otherwise it only
// puts the old position texts back and keeps the outside edits.
bool MoveObjectCommand::Apply(bool undo, QString* reason) {
    const QString& path = object_.path;
    if (!Keep(document_, path, reason)) return false;
    if (!FileTools::FileExists(path)) {
        *reason = GoneText(path);
        return false;
    }
    QByteArray now;
    if (!RegularFile::read(path, &now, reason, kObjectFileCaps)) return false;
    QByteArray target = now;
    if (!undo) {
        // oldX_ and oldY_ get the texts as written: a file with "PosX=07" moved to 9 stores "07",
        // so undo restores "07" and not a reformatted "7".
        if (!ObjectFile::SetPosition(&target, path, QString::number(newX_), QString::number(newY_),
                                     &oldX_, &oldY_, reason)) {
            return false;
        }
    } else if (now == after_) {
        target = before_;
    } else if (  // changed in the text editor since: only the position goes back
        !ObjectFile::SetPosition(&target, path, oldX_, oldY_, nullptr, nullptr, reason)) {
        return false;
    }
    if (!AtomicFile::write(path, target, reason)) return false;
    // before_ and after_ change only on redo, so each undo compares the file with the most recent
    // redo's result.
    if (!undo) {
        before_ = now;
        after_ = target;
    }
    return true;
}

void MoveObjectCommand::Notify(bool undo) {
    if (undo) {
        // Undo reports the square the command was built with, redo the new one; the level stays
        // the same either way.
        document_.NotifyObjectFile(object_.kind, object_.path, object_.x, object_.y, object_.l);
    } else {
        document_.NotifyObjectFile(object_.kind, object_.path, newX_, newY_, object_.l);
    }
}

QString ObjectsDeleteText(int count) {
    return QStringLiteral("%1 Objekte löschen").arg(count);
}

}  // namespace mapedit
