/*
 * Carries out the class browser's new, copy and delete operations on class files, and holds the
 * browser's table of the six kinds. Each operation asks the user through prompter_, checks a typed
 * name with ClassNameProblem and then writes or removes the file. Only on success does it call
 * host_.OnClassesChanged, so the catalogue is read afresh. Every failure goes to Fail with the
 * path and a reason and returns false. NewClass takes its file text from host_.NewClassFileText,
 * and when the engine is hooked it takes its folder from host_.PackageDefaultDir.
 */
#include "catalogue/classfiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "document/modmapedit.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/inifile.h"
#include "toolkit/prompter.h"
#include "toolkit/syserror.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

// BrowserKind indexes this table by the ClassKind value, so the rows must stay in the enum's
// order, Bottom at 0 through Sprite at 5. Bottoms and ceilings share the picture "default" and
// have no object folder or id key.
constexpr BrowserKindInfo kKinds[] = {
    {ClassKind::Bottom, "Bottoms (Böden)", "b", "default", "", ""},
    {ClassKind::Ceiling, "Ceilings (Decken)", "c", "default", "", ""},
    {ClassKind::Human, "Humans (Menschen)", "hc", "h_default", "Humans", "HID"},
    {ClassKind::Creature, "Creatures (Kreaturen)", "cc", "c_default", "Creatures", "CID"},
    {ClassKind::Item, "Items (Gegenstände)", "ic", "i_default", "Items", "IID"},
    {ClassKind::Sprite, "Sprites (Objekte)", "sc", "s_default", "Sprites", "SID"},
};

// The kind letters of "Neue ...klasse", in the menu's order.
constexpr const char* kNewKindLetters[] = {"h", "c", "i", "s"};

// The key passed to ShowMessageOnce for the delete warning, not a text the user sees.
const char* const kDeleteWarningKey = "{39E324B4-DD9B-4f9c-911E-509CFE3DA808}";

// Reads a narrow literal as UTF-8, which the German texts with umlauts need.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

}  // namespace

const BrowserKindInfo& BrowserKind(ClassKind kind) {
    return kKinds[static_cast<int>(kind)];
}

std::span<const BrowserKindInfo> BrowserKinds() {
    return kKinds;
}

// The comparison is exact and case-sensitive. "c" (ceilings) and "cc" (creatures) are different
// keys, and a key such as "C" gives nullopt.
std::optional<ClassKind> KindOfRootKey(const QString& rootKey) {
    for (const BrowserKindInfo& info : kKinds) {
        if (rootKey == QLatin1String(info.rootKey)) return info.kind;
    }
    return std::nullopt;
}

ClassFiles::ClassFiles(const ModMapEdit& state, Prompter& prompter, SettingsStore& settings,
                       ClassFilesHost& host)
    : state_(state), prompter_(prompter), settings_(settings), host_(host) {}

// The name is tested both as typed and within the file name it would give; for example, "Wolf"
// with prefix "cc_" also tests "cc_Wolf.inf". A name the text codec cannot encode is refused as
// well.
QString ClassFiles::ClassNameProblem(const QString& name, const QString& filePrefix) {
    const QString fileName = filePrefix + name + QStringLiteral(".inf");
    if (!name.isEmpty() && !FileTools::IsInvalidFileName(fileName) &&
        !FileTools::IsInvalidFileName(name) && TextCodec::canEncode(name)) {
        return {};
    }
    return U("\"%1\" ist kein gültiger Klassenname.\r\nEin Klassenname darf nicht leer sein, "
             "keines der Zeichen \\ / : * ? \" < > | und keine Zeichen außerhalb des "
             "westeuropäischen Zeichensatzes enthalten, nicht auf einen Punkt enden und nicht "
             "zu lang sein.")
        .arg(name);
}

std::optional<QString> ClassFiles::AskName(const QString& prompt, const QString& title,
                                           const QString& filePrefix) {
    // A cancelled prompt (nullopt) and an empty answer both end here without any message.
    const QString answer = prompter_.input(prompt, title, QString()).value_or(QString());
    if (answer.isEmpty()) return std::nullopt;
    // Blanks around a typed name would end up in the file name and the key alike.
    const QString name = answer.trimmed();
    // An answer of blanks only passes the empty test above but trims to "", and ClassNameProblem
    // refuses that with a message.
    const QString problem = ClassNameProblem(name, filePrefix);
    if (!problem.isEmpty()) {
        prompter_.message(problem, MsgStyle::OkOnly | MsgStyle::Exclamation, title);
        return std::nullopt;
    }
    return name;
}

void ClassFiles::Fail(const QString& what, const QString& path, const QString& reason,
                      const QString& title) {
    prompter_.message(what + QStringLiteral("\r\n") + path + QStringLiteral(": ") + reason,
                      MsgStyle::OkOnly | MsgStyle::Exclamation, title);
}

bool ClassFiles::NewClass(int index) {
    // The index follows kNewKindLetters, from 0 "h" to 3 "s". Any other index does nothing and
    // returns false.
    if (index < 0 || index > 3) return false;
    const QString title = QStringLiteral("Neue Klasse");
    const QString letter = QLatin1String(kNewKindLetters[index]);
    // The letter "c" gives the prefix "cc_", so a creature named Wolf becomes "cc_Wolf.inf".
    const QString prefix = letter + QStringLiteral("c_");
    const std::optional<QString> name =
        AskName(QStringLiteral("Geben Sie den neuen Klassennamen ein:"), title, prefix);
    if (!name) return false;

    const QString kindFolder = letter.toUpper() + QStringLiteral("Classes");
    QString folder;
    // Inside the engine its package folder is preferred. An empty answer, or a stand-alone run,
    // falls back to GamePath + "/Data/CClasses" (for letter "c").
    if (state_.EngineHooked) folder = host_.PackageDefaultDir(kindFolder);
    if (folder.isEmpty()) folder = state_.GamePath + QStringLiteral("/Data/") + kindFolder;
    const QString cannotCreate = U("Die Klasse konnte nicht angelegt werden:");
    if (!FileTools::EnsureDirectory(folder)) {
        // errno is read straight after EnsureDirectory fails, before any other call can change it.
        Fail(cannotCreate, folder, SystemErrorText(errno), title);
        return false;
    }
    // Class keys compare without case, as the game's file system does: "cc_Wolf.inf" beside
    // "cc_wolf.inf" would be the same class, so the existing file is the one overwritten.
    const QString file = FileTools::FindAnyCase(folder, prefix + *name + QStringLiteral(".inf"));
    // QFileInfo::exists follows links and is false for a dangling symbolic link, so such a link is
    // tested separately and also needs the overwrite answer.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
        const int answer = prompter_.message(
            U("Diese Klasse scheint bereits zu existieren.\r\nMöchten Sie sie überschreiben?"),
            MsgStyle::YesNo | MsgStyle::Exclamation | MsgStyle::DefaultButton2,
            U("Überschreiben?"));
        // DefaultButton2 makes No the default, and any answer but Yes stops before anything is
        // written.
        if (answer != MsgAnswer::Yes) return false;
    }
    QString error;
    // The write comes only after the name check and the overwrite answer. On failure the error
    // text from AtomicFile is shown and the catalogue is not reloaded.
    if (!AtomicFile::writeText(file, host_.NewClassFileText(letter, *name), &error)) {
        Fail(cannotCreate, file, error, title);
        return false;
    }
    host_.OnClassesChanged();
    return true;
}

bool ClassFiles::CopyClass(ClassKind kind, const QString& nodeText, const QString& file) {
    const QString title = QStringLiteral("Klasse kopieren");
    const QString prefix = QLatin1String(KindInfo(kind).filePrefix);
    const std::optional<QString> name =
        AskName(QStringLiteral("Die Klasse ") + Quoted(nodeText) +
                    QStringLiteral(" soll kopiert werden.\r\n"
                                   "Geben Sie der neuen Klasse bitte einen anderen Namen."),
                title, prefix);
    if (!name) return false;

    // The copy goes into the source file's folder with the kind's prefix, so copying "cc_Wolf.inf"
    // as Fuchs targets "cc_Fuchs.inf".
    const QString target =
        FileTools::FindAnyCase(FileTools::FolderOf(file), prefix + *name + QStringLiteral(".inf"));
    // Unlike NewClass, CopyClass never overwrites an existing target.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        prompter_.message(QStringLiteral("Diese Klasse scheint bereits zu existieren."),
                          MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
        return false;
    }
    // The copy gets its new key in the same write, so no copy ever carries the old key.
    const QString cannotCopy = U("Die Klasse konnte nicht kopiert werden:");
    QByteArray bytes;
    QString error;
    if (!AtomicFile::read(file, &bytes, &error)) {
        Fail(cannotCopy, file, error, title);
        return false;
    }
    IniFile copy = IniFile::parse(bytes);
    // The parsed file is written out with only its Key changed. If the key cannot be set, no
    // target file is written.
    if (!copy.setFlatValue(QStringLiteral("Key"), *name) ||
        !AtomicFile::write(target, copy.bytes(), &error)) {
        Fail(cannotCopy, target, error, title);
        return false;
    }
    host_.OnClassesChanged();
    return true;
}

bool ClassFiles::DeleteClass(const QString& nodeText, const QString& file) {
    FileTools(prompter_, settings_)
        .ShowMessageOnce(
            QLatin1String(kDeleteWarningKey),
            U("Bedenken Sie:\r\nWenn Sie eine Klasse löschen, werden alle Instanzen der Klasse, "
              "die sich auf irgendeiner Karte befinden, nicht mehr funktionieren! Sie müssen "
              "diese Objekte dann manuell entfernen."),
            MsgStyle::Exclamation, QStringLiteral("Warnung"));
    const QString title = U("Klasse löschen");
    const int answer = prompter_.message(
        QStringLiteral("Die Klasse ") + Quoted(nodeText) +
            U(" soll gelöscht werden. Möchten Sie noch eine Sicherungskopie (.bak) anlegen?"
              "\r\n\r\nKlicken Sie auf \"Abbrechen\", wenn Sie die Klasse doch nicht löschen "
              "möchten."),
        MsgStyle::YesNoCancel | MsgStyle::Question, title);
    // Cancel, or closing the box, gives neither Yes nor No, and nothing is deleted.
    if (answer != MsgAnswer::Yes && answer != MsgAnswer::No) return false;

    QString error;
    if (answer == MsgAnswer::Yes) {
        // The backup lies beside the class file, with the last four characters (".inf") replaced,
        // so "cc_Wolf.inf" gives "cc_Wolf.bak".
        const QString backup = FileTools::CutRight(file, 4) + QStringLiteral(".bak");
        QByteArray bytes;
        const bool read = AtomicFile::read(file, &bytes, &error);
        // The backup is a byte copy. If the read or the write fails, the class file stays and the
        // message names the file that failed: the class file when reading, otherwise the backup.
        if (!read || !AtomicFile::write(backup, bytes, &error)) {
            Fail(U("Die Sicherungskopie konnte nicht angelegt werden; die Klasse wurde nicht "
                   "gelöscht:"),
                 read ? backup : file, error, title);
            return false;
        }
    }
    // Only a class file goes; remove() would take an empty folder as well.
    if (!QFileInfo(file).isFile()) {
        // A missing path or a folder both report the text for ENOENT.
        Fail(U("Die Klasse konnte nicht gelöscht werden:"), file, SystemErrorText(ENOENT), title);
        return false;
    }
    if (!FileTools::RemoveFile(file)) {
        Fail(U("Die Klasse konnte nicht gelöscht werden:"), file, SystemErrorText(errno), title);
        return false;
    }
    // The host hears of the change only after the file is gone.
    host_.OnClassesChanged();
    return true;
}

}  // namespace mapedit
