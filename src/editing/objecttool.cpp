/*
 * Carries out the object edits of an open map: each method checks the request and asks the user
 * through the prompter, then pushes an ObjectFileCommand or MoveObjectCommand onto state_.Document
 * and reads the error text that command left behind. A non-empty error after Push is shown in a
 * box titled "Fehler" and becomes Result::Failed; otherwise the method returns Result::Done.
 * Insert builds the new file's bytes from the id, class, square, level and an optional template
 * found under ResPath, and Delete takes its backup name from ObjectFile::BackupName. Edit only
 * hands the path to the launcher.
 */
#include "editing/objecttool.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "document/modmapedit.h"
#include "document/objectcommands.h"
#include "document/objectfile.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/launcher.h"
#include "toolkit/prompter.h"
#include "toolkit/syserror.h"
#include "toolkit/systools.h"

namespace mapedit {

namespace {

const QString kInsertTitle = QStringLiteral("Einfügen");
const QString kErrorTitle = QStringLiteral("Fehler");

// Wraps a name in double quotes for the messages, so the path a/b.txt shows as "a/b.txt".
QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

}  // namespace

ObjectTool::ObjectTool(ModMapEdit& state, Prompter& prompter, Launcher& launcher)
    : state_(state), prompter_(prompter), launcher_(launcher) {}

QString ObjectTool::ChooseKindFirstText() {
    return QStringLiteral("Zuerst eine Objektart wählen (Objekt-Menü oder Klasse ziehen)!");
}

// Every error box is OK-only and titled "Fehler"; the caller's icon flag is OR'ed into the style.
void ObjectTool::Error(const QString& text, int icon) {
    prompter_.message(text, MsgStyle::OkOnly | icon, kErrorTitle);
}

ObjectTool::Result ObjectTool::InsertNewThing(const QString& NewClass, qint32 X, qint32 Y,
                                              qint32 level, QString* written) {
    // With no insert target kind, this returns before any prompt, so the caller can show
    // ChooseKindFirstText.
    const std::optional<ObjectKind> kind = state_.Objects.Target().kind;
    if (!kind) return Result::NoKind;
    // Without an open map, nothing is asked or shown.
    if (!state_.IsMapOpen()) return Result::Cancelled;
    const ObjectKindInfo& info = KindInfo(*kind);

    // The prompt names the square, so X = 12 and Y = 7 read "(Feld: 12 - 7)". The answer is preset
    // with a fresh unique name.
    const std::optional<QString> id =
        prompter_.input(QStringLiteral("Kennung (ID):\r\n\r\n(Feld: %1 - %2)").arg(X).arg(Y),
                        kInsertTitle, SysTools::UniqueName());
    // Both a cancelled prompt and an empty id end here, before any file is touched.
    if (!id || id->isEmpty()) return Result::Cancelled;
    // The id is checked before the class prompt, so an invalid id never leads to a second
    // question.
    if (!ObjectFile::IsValidText(*id)) {
        Error(QStringLiteral("Ungültige Daten."), MsgStyle::Exclamation);
        return Result::Refused;
    }
    QString className = NewClass;
    if (className.isEmpty()) {
        const std::optional<QString> answer =
            prompter_.input(QStringLiteral("Klasse:"), kInsertTitle, QStringLiteral("default"));
        // An empty class is written as given; only a cancelled prompt ends here.
        if (!answer) return Result::Cancelled;
        className = *answer;
    }
    // The class is checked whether it came from NewClass or from the prompt.
    if (!ObjectFile::IsValidText(className)) {
        Error(QStringLiteral("Ungültige Daten."), MsgStyle::Exclamation);
        return Result::Refused;
    }

    const QString folder = state_.Objects.Folder(*kind);
    // An empty folder gives Failed without a message.
    if (folder.isEmpty()) return Result::Failed;
    // QDir().mkdir creates only the last level of the folder, and errno is read right after it
    // fails.
    if (!FileTools::FolderExists(folder) && !QDir().mkdir(folder)) {
        Error(QStringLiteral("Das Objekt konnte nicht gespeichert werden: ") +
                  SystemErrorFor(folder, errno),
              MsgStyle::Critical);
        return Result::Failed;
    }
    // The new file name is chosen inside the kind's folder from the kind's letter.
    const QString path = ObjectFile::NewFileName(folder, info.letter);

    QByteArray templateBytes;
    // With no ResPath, no template is looked up. Otherwise the template name is matched in any
    // case inside ResPath.
    if (!state_.ResPath.isEmpty()) {
        const QString templ = FileTools::FindAnyCase(state_.ResPath, info.TemplateName());
        // A missing template adds nothing, as an empty file would.
        if (FileTools::FileExists(templ)) AtomicFile::read(templ, &templateBytes);
    }
    const PlacedObject object{*kind, *id, className, X, Y, level, path};
    QString error;
    // error is read only after Push, so the command reports its failure through it while it is
    // being pushed. The file bytes and the backup name are fixed here.
    state_.Document.Push(new ObjectFileCommand(
        state_.Document, prompter_, ObjectFileCommand::Change::Insert, object,
        ObjectFile::BackupName(path),
        ObjectFile::Bytes(info.idKey, *id, className, X, Y, level, templateBytes), &error));
    if (!error.isEmpty()) {
        Error(QStringLiteral("Das Objekt konnte nicht gespeichert werden: ") + error,
              MsgStyle::Critical);
        return Result::Failed;
    }
    // *written is set only on success.
    if (written) *written = path;
    return Result::Done;
}

ObjectTool::Result ObjectTool::Edit(const QString& path) {
    // A path that KindOfFile gives no kind for is refused without a message.
    if (!state_.Objects.KindOfFile(path)) return Result::Failed;
    if (launcher_.openInTextEditor(path)) return Result::Done;
    Error(QStringLiteral("Der Texteditor konnte nicht gestartet werden."), MsgStyle::Exclamation);
    return Result::Failed;
}

ObjectTool::Result ObjectTool::Delete(const PlacedObject& object, QString* backup) {
    // The user is asked first, so the path check below runs only after "Yes".
    if (prompter_.message(QStringLiteral("Sind Sie sicher?"), MsgStyle::YesNo | MsgStyle::Question,
                          QStringLiteral("Löschen")) != MsgAnswer::Yes) {
        return Result::Cancelled;
    }
    // After "Yes", a path that KindOfFile gives no kind for still ends here without a message.
    if (!state_.Objects.KindOfFile(object.path)) return Result::Failed;
    const QString bak = ObjectFile::BackupName(object.path);
    QString error;
    state_.Document.Push(new ObjectFileCommand(
        state_.Document, prompter_, ObjectFileCommand::Change::Delete, object, bak, {}, &error));
    if (!error.isEmpty()) {
        Error(QStringLiteral("Das Objekt konnte nicht gelöscht werden: ") + error,
              MsgStyle::Critical);
        return Result::Failed;
    }
    // *backup is set only on success. It is the name a later Restore needs.
    if (backup) *backup = bak;
    return Result::Done;
}

ObjectTool::Result ObjectTool::Restore(const QString& file, const QString& backup,
                                       const QString& caption) {
    // With no last deletion recorded, there is nothing to restore and no message is shown.
    if (file.isEmpty() || backup.isEmpty()) return Result::Cancelled;
    const std::optional<ObjectKind> kind = state_.Objects.KindOfFile(file);
    // The file and the backup must both map to the same object kind. Otherwise the request is
    // refused without a message.
    if (!kind || state_.Objects.KindOfFile(backup) != kind) return Result::Failed;
    if (!FileTools::FileExists(backup)) {
        Error(QStringLiteral("Die Sicherung %1 ist nicht mehr vorhanden; es gibt nichts "
                             "wiederherzustellen.")
                  .arg(Quoted(backup)),
              MsgStyle::Exclamation);
        return Result::Failed;
    }
    // A dangling symlink also counts as taken. QFileInfo::exists follows links and reports false
    // for it, so isSymLink catches that case.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
        Error(QStringLiteral("Der Name %1 ist wieder belegt; die Sicherung %2 bleibt erhalten.")
                  .arg(Quoted(file), Quoted(backup)),
              MsgStyle::Exclamation);
        return Result::Failed;
    }
    if (prompter_.message(
            QStringLiteral("Soll \"") + caption + QStringLiteral("\" wiederhergestellt werden?"),
            MsgStyle::YesNo | MsgStyle::Question,
            QStringLiteral("Rückggängig")) != MsgAnswer::Yes) {
        return Result::Cancelled;
    }
    // If the backup cannot be read, a default object is used. Its kind and path are then set from
    // the request.
    PlacedObject object = state_.Objects.Read(*kind, backup).value_or(PlacedObject{});
    object.kind = *kind;
    // The object takes the restored name, not the backup's path.
    object.path = file;
    QString error;
    state_.Document.Push(new ObjectFileCommand(state_.Document, prompter_,
                                               ObjectFileCommand::Change::Restore, object, backup,
                                               {}, &error));
    if (!error.isEmpty()) {
        Error(QStringLiteral("Das Objekt konnte nicht wiederhergestellt werden: ") + error,
              MsgStyle::Critical);
        return Result::Failed;
    }
    return Result::Done;
}

ObjectTool::Result ObjectTool::Move(const PlacedObject& object, qint32 x, qint32 y) {
    // Dropping on the same square creates no command and shows no message.
    if (x == object.x && y == object.y) return Result::Cancelled;
    // The kind KindOfFile reads from the path must equal the object's own kind.
    if (state_.Objects.KindOfFile(object.path) != object.kind) return Result::Failed;
    QString error;
    state_.Document.Push(new MoveObjectCommand(state_.Document, prompter_, object, x, y, &error));
    if (!error.isEmpty()) {
        Error(QStringLiteral("Das Objekt konnte nicht verschoben werden: ") + error,
              MsgStyle::Exclamation);
        return Result::Failed;
    }
    return Result::Done;
}

}  // namespace mapedit
