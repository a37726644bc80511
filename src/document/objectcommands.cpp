#include "document/objectcommands.h"

#include <QFileInfo>
#include <cerrno>

#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/inifile.h"
#include "toolkit/prompter.h"
#include "toolkit/syserror.h"

namespace mapedit {

namespace {

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

void Tell(Prompter& prompter, bool undo, const QString& reason) {
    const QString what = undo ? QStringLiteral("Rückgängig nicht möglich: ")
                              : QStringLiteral("Wiederherstellen nicht möglich: ");
    prompter.message(what + reason, MsgStyle::OkOnly | MsgStyle::Exclamation,
                     QStringLiteral("Fehler"));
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
    return {};
}

QString ObjectMoveText(const QString& id) {
    return QStringLiteral("Objekt %1 verschieben").arg(Quoted(id));
}

ObjectFileCommand::ObjectFileCommand(MapDocument& document, Prompter& prompter, Change change,
                                     const PlacedObject& object, const QString& backup)
    : FileOnlyCommand(ObjectChangeText(change, object.id)),
      document_(document),
      prompter_(prompter),
      change_(change),
      object_(object),
      backup_(backup) {}

bool ObjectFileCommand::Place(bool present, bool undo) {
    const QString& from = present ? backup_ : object_.path;
    const QString& to = present ? object_.path : backup_;
    QString reason;
    if (!FileTools::FileExists(from)) {
        reason = QStringLiteral("Die Datei %1 ist nicht mehr vorhanden.").arg(Quoted(from));
    } else if (present && QFileInfo::exists(to)) {
        reason = QStringLiteral("Der Name %1 ist wieder belegt.").arg(Quoted(to));
    } else {
        // Moving aside replaces an older backup of the same name, as deleting does.
        errno = 0;
        if (FileTools::MoveFile(from, to, !present)) return true;
        reason = SystemErrorFor(from, errno);
    }
    Tell(prompter_, undo, reason);
    return false;
}

void ObjectFileCommand::redo() {
    if (done_) {
        done_ = false;
    } else if (!Place(change_ != Change::Delete, false)) {
        setObsolete(true);
        return;
    }
    document_.NotifyObjects(object_.kind, object_.x, object_.y, object_.l);
}

void ObjectFileCommand::undo() {
    if (!Place(change_ == Change::Delete, true)) {
        setObsolete(true);
        return;
    }
    document_.NotifyObjects(object_.kind, object_.x, object_.y, object_.l);
}

bool WriteObjectPosition(const QString& path, const QString& x, const QString& y, QString* oldX,
                         QString* oldY, QString* error) {
    QByteArray bytes;
    if (!FileTools::FileExists(path)) {
        if (error)
            *error = QStringLiteral("Die Datei %1 ist nicht mehr vorhanden.").arg(Quoted(path));
        return false;
    }
    if (!RegularFile::read(path, &bytes, error, kObjectFileCaps)) return false;
    IniFile file = IniFile::parse(bytes);
    const std::optional<QString> beforeX = file.flatValue(QStringLiteral("PosX"));
    const std::optional<QString> beforeY = file.flatValue(QStringLiteral("PosY"));
    if (!beforeX || !beforeY) {
        if (error) {
            *error = QStringLiteral("Die Datei %1 nennt kein Kartenfeld (PosX, PosY).")
                         .arg(Quoted(path));
        }
        return false;
    }
    if (!file.setFlatValue(QStringLiteral("PosX"), x) ||
        !file.setFlatValue(QStringLiteral("PosY"), y)) {
        if (error) *error = QStringLiteral("Ungültige Daten.");
        return false;
    }
    if (!AtomicFile::write(path, file.bytes(), error)) return false;
    if (oldX) *oldX = *beforeX;
    if (oldY) *oldY = *beforeY;
    return true;
}

MoveObjectCommand::MoveObjectCommand(MapDocument& document, Prompter& prompter,
                                     const PlacedObject& object, const QString& oldX,
                                     const QString& oldY, qint32 newX, qint32 newY)
    : FileOnlyCommand(ObjectMoveText(object.id)),
      document_(document),
      prompter_(prompter),
      object_(object),
      oldX_(oldX),
      oldY_(oldY),
      newX_(newX),
      newY_(newY) {}

bool MoveObjectCommand::Write(const QString& x, const QString& y, bool undo) {
    QString error;
    if (WriteObjectPosition(object_.path, x, y, nullptr, nullptr, &error)) return true;
    Tell(prompter_, undo, error);
    return false;
}

void MoveObjectCommand::redo() {
    if (done_) {
        done_ = false;
    } else if (!Write(QString::number(newX_), QString::number(newY_), false)) {
        setObsolete(true);
        return;
    }
    document_.NotifyObjects(object_.kind, newX_, newY_, object_.l);
}

void MoveObjectCommand::undo() {
    if (!Write(oldX_, oldY_, true)) {
        setObsolete(true);
        return;
    }
    document_.NotifyObjects(object_.kind, object_.x, object_.y, object_.l);
}

}  // namespace mapedit
