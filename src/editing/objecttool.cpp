#include "editing/objecttool.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <memory>

#include "document/modmapedit.h"
#include "document/objectcommands.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/launcher.h"
#include "toolkit/prompter.h"
#include "toolkit/syserror.h"
#include "toolkit/systools.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

const QString kInsertTitle = QStringLiteral("Einfügen");
const QString kErrorTitle = QStringLiteral("Fehler");

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

}  // namespace

ObjectTool::ObjectTool(ModMapEdit& state, Prompter& prompter, Launcher& launcher)
    : state_(state), prompter_(prompter), launcher_(launcher) {}

QString ObjectTool::ChooseKindFirstText() {
    return QStringLiteral("Zuerst eine Objektart wählen (Objekt-Menü oder Klasse ziehen)!");
}

void ObjectTool::Error(const QString& text, int icon) {
    prompter_.message(text, MsgStyle::OkOnly | icon, kErrorTitle);
}

bool ObjectTool::IsValidObjectText(const QString& text) {
    if (text.startsWith(u'=')) return false;
    for (QChar c : text) {
        if (c.unicode() < 0x20) return false;
    }
    return TextCodec::canEncode(text);
}

QString ObjectTool::BackupName(const QString& path) {
    return FileTools::CutRight(path, 3) + QStringLiteral("bak");
}

QString ObjectTool::NewObjectFileName(const QString& folder, QChar letter) {
    // One listing, compared without regard to case: a game on a platform that ignores case
    // would take "H0001.INF" and "h0001.inf" for one file.
    QSet<QString> taken;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        taken.insert(name.toCaseFolded());
    }
    const QString base = folder + u'/' + letter;
    for (int n = 1; n <= 999; ++n) {
        const QString stem = QString(letter) + FileTools::PadNumber(QString::number(n), 4);
        if (!taken.contains((stem + QStringLiteral(".inf")).toCaseFolded()) &&
            !taken.contains((stem + QStringLiteral(".bak")).toCaseFolded())) {
            return folder + u'/' + stem + QStringLiteral(".inf");
        }
    }
    return base + SysTools::UniqueName() + QStringLiteral(".inf");
}

QByteArray ObjectTool::ObjectFileBytes(const QString& idKey, const QString& id,
                                       const QString& className, qint32 x, qint32 y, qint32 l,
                                       const QByteArray& templateBytes) {
    const QString head = idKey + u'=' + id + QStringLiteral("\r\nClass=") + className +
                         QStringLiteral("\r\nPosX=") + QString::number(x) +
                         QStringLiteral("\r\nPosY=") + QString::number(y) +
                         QStringLiteral("\r\nPosL=") + QString::number(l) + QStringLiteral("\r\n");
    return TextCodec::encode(head) + templateBytes;
}

ObjectTool::Result ObjectTool::InsertNewThing(const QString& NewClass, qint32 X, qint32 Y,
                                              qint32 level, QString* written) {
    const std::optional<ObjectKind> kind = state_.Objects.Target().kind;
    if (!kind) return Result::NoKind;
    if (!state_.IsMapOpen()) return Result::Cancelled;
    const ObjectKindInfo& info = KindInfo(*kind);

    const std::optional<QString> id =
        prompter_.input(QStringLiteral("Kennung (ID):\r\n\r\n(Feld: %1 - %2)").arg(X).arg(Y),
                        kInsertTitle, SysTools::UniqueName());
    if (!id || id->isEmpty()) return Result::Cancelled;
    if (!IsValidObjectText(*id)) {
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
    if (!IsValidObjectText(className)) {
        Error(QStringLiteral("Ungültige Daten."), MsgStyle::Exclamation);
        return Result::Refused;
    }

    const QString folder = state_.Objects.Folder(*kind);
    if (folder.isEmpty()) return Result::Failed;
    if (!FileTools::FolderExists(folder) && !QDir().mkdir(folder)) {
        Error(QStringLiteral("Das Objekt konnte nicht gespeichert werden: ") +
                  SystemErrorFor(folder, errno),
              MsgStyle::Critical);
        return Result::Failed;
    }
    const QString path = NewObjectFileName(folder, info.letter);

    QByteArray templateBytes;
    if (!state_.ResPath.isEmpty()) {
        const QString templ = FileTools::FindAnyCase(state_.ResPath, info.TemplateName());
        // A missing template adds nothing, as an empty file would.
        if (FileTools::FileExists(templ)) AtomicFile::read(templ, &templateBytes);
    }
    QString error;
    if (!AtomicFile::write(path,
                           ObjectFileBytes(info.idKey, *id, className, X, Y, level, templateBytes),
                           &error)) {
        Error(QStringLiteral("Das Objekt konnte nicht gespeichert werden: ") + error,
              MsgStyle::Critical);
        return Result::Failed;
    }
    const PlacedObject object{*kind, *id, className, X, Y, level, path};
    state_.Document.Push(new ObjectFileCommand(
        state_.Document, prompter_, ObjectFileCommand::Change::Insert, object, BackupName(path)));
    if (written) *written = path;
    return Result::Done;
}

ObjectTool::Result ObjectTool::Edit(const QString& path) {
    if (!state_.Objects.KindOfFile(path)) return Result::Failed;
    if (launcher_.openInTextEditor(path)) return Result::Done;
    Error(QStringLiteral("Der Texteditor konnte nicht gestartet werden."), MsgStyle::Exclamation);
    return Result::Failed;
}

ObjectTool::Result ObjectTool::Delete(const PlacedObject& object, QString* backup) {
    if (prompter_.message(QStringLiteral("Sind Sie sicher?"), MsgStyle::YesNo | MsgStyle::Question,
                          QStringLiteral("Löschen")) != MsgAnswer::Yes) {
        return Result::Cancelled;
    }
    if (!state_.Objects.KindOfFile(object.path)) return Result::Failed;
    const QString bak = BackupName(object.path);
    errno = 0;
    if (!FileTools::MoveFile(object.path, bak, true)) {
        Error(QStringLiteral("Das Objekt konnte nicht gelöscht werden: ") +
                  SystemErrorFor(object.path, errno),
              MsgStyle::Critical);
        return Result::Failed;
    }
    state_.Document.Push(new ObjectFileCommand(state_.Document, prompter_,
                                               ObjectFileCommand::Change::Delete, object, bak));
    if (backup) *backup = bak;
    return Result::Done;
}

ObjectTool::Result ObjectTool::Restore(const QString& file, const QString& backup,
                                       const QString& caption) {
    if (file.isEmpty() || backup.isEmpty()) return Result::Cancelled;
    const std::optional<ObjectKind> kind = state_.Objects.KindOfFile(file);
    if (!kind || state_.Objects.KindOfFile(backup) != kind) return Result::Failed;
    if (!FileTools::FileExists(backup)) {
        Error(QStringLiteral("Die Sicherung %1 ist nicht mehr vorhanden; es gibt nichts "
                             "wiederherzustellen.")
                  .arg(Quoted(backup)),
              MsgStyle::Exclamation);
        return Result::Failed;
    }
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
    errno = 0;
    if (!FileTools::MoveFile(backup, file, false)) {
        Error(QStringLiteral("Das Objekt konnte nicht wiederhergestellt werden: ") +
                  SystemErrorFor(backup, errno),
              MsgStyle::Critical);
        return Result::Failed;
    }
    PlacedObject object = state_.Objects.Read(*kind, file).value_or(PlacedObject{});
    object.kind = *kind;
    object.path = file;
    state_.Document.Push(new ObjectFileCommand(
        state_.Document, prompter_, ObjectFileCommand::Change::Restore, object, backup));
    return Result::Done;
}

ObjectTool::Result ObjectTool::Move(const PlacedObject& object, qint32 x, qint32 y) {
    if (x == object.x && y == object.y) return Result::Cancelled;
    if (state_.Objects.KindOfFile(object.path) != object.kind) return Result::Failed;
    QString oldX, oldY, error;
    if (!WriteObjectPosition(object.path, QString::number(x), QString::number(y), &oldX, &oldY,
                             &error)) {
        Error(QStringLiteral("Das Objekt konnte nicht verschoben werden: ") + error,
              MsgStyle::Exclamation);
        return Result::Failed;
    }
    state_.Document.Push(
        new MoveObjectCommand(state_.Document, prompter_, object, oldX, oldY, x, y));
    return Result::Done;
}

}  // namespace mapedit
