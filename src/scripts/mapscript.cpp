/*
 * Finds a map's script and the event files by name, ignoring letter case, and reads the event list
 * and the descriptions as "|"-separated fields. ObjectTypes and EventsOf take fields from every
 * event line, while DescribeEvent looks up one entry by event number. ProcedureHeader and
 * IsValidProcedureName build and check a "Sub" header; AppendProcedure adds the procedure frame by
 * reading the whole file and writing it back. EditScript makes sure the script exists before
 * handing it to the system's text editor.
 */
#include "scripts/mapscript.h"

#include <QSet>

#include "document/modmapedit.h"
#include "toolkit/atomicfile.h"
#include "toolkit/conv.h"
#include "toolkit/filetools.h"
#include "toolkit/prompter.h"
#include "toolkit/regularfile.h"
#include "toolkit/systools.h"
#include "toolkit/textcodec.h"

namespace mapedit::MapScript {

namespace {

const QString kSeparator = QStringLiteral("|");
constexpr QChar kQuote = u'"';

// Fields of one line of the event list or of a description value; element 0 is field 1.
QStringList Fields(const QString& text) {
    return FileTools::SplitFields(text, kSeparator, false, 0, kQuote);
}

// The lines of the event list that count: those holding "|", split into fields.
QList<QStringList> EventLines(const QString& eventsFile) {
    QList<QStringList> result;
    for (const QString& line : TextCodec::splitLines(FileTools::ReadWholeFile(eventsFile))) {
        // Lines without "|", such as blank lines, are skipped, so they add no empty types or
        // events.
        if (line.contains(kSeparator)) result.append(Fields(line));
    }
    return result;
}

QString Field(const QStringList& fields, int number) {
    // Fields are numbered from 1; a number past the end gives an empty text, so Field({"7",
    // "Door"}, 3) is "".
    return number <= fields.size() ? fields[number - 1] : QString();
}

bool IsNamePart(const QString& part) {
    for (QChar c : part) {
        // An empty part passes this loop, which is why IsValidProcedureName tests type and event
        // for emptiness itself.
        if (!c.isLetterOrNumber() && c != u'_') return false;
    }
    return true;
}

}  // namespace

QString ScriptFolder(const QString& gamePath) {
    return FileTools::FindAnyCase(gamePath, QStringLiteral("Scripts"));
}

QString ScriptFile(const QString& gamePath, const QString& mapName) {
    return FileTools::FindAnyCase(ScriptFolder(gamePath), mapName + QStringLiteral(".txt"));
}

QString EventsFile(const QString& resPath) {
    return FileTools::FindAnyCase(resPath, QStringLiteral("events.txt"));
}

QString EventDescFile(const QString& resPath) {
    return FileTools::FindAnyCase(resPath, QStringLiteral("evntdesc.txt"));
}

QStringList ObjectTypes(const QString& eventsFile) {
    QStringList types;
    QSet<QString> keys;
    for (const QStringList& fields : EventLines(eventsFile)) {
        const QString type = Field(fields, 2);
        const QString key = type.toLower().trimmed();
        // Comparison uses the lower-cased, trimmed key, so "Door" and " door " count once, and the
        // trimmed first spelling is kept.
        if (keys.contains(key)) continue;
        keys.insert(key);
        types.append(type.trimmed());
    }
    return types;
}

QList<Event> EventsOf(const QString& eventsFile, const QString& type) {
    const QString wanted = type.toLower().trimmed();
    QList<Event> events;
    // A blank type matches nothing, instead of matching every line whose field 2 is empty.
    if (wanted.isEmpty()) return events;
    for (const QStringList& fields : EventLines(eventsFile)) {
        if (Field(fields, 2).toLower().trimmed() != wanted) continue;
        // A field 1 that is not a number gives event number 0.
        events.append({Field(fields, 3), Conv::toInt32Or(Field(fields, 1), 0)});
    }
    return events;
}

EventDescription DescribeEvent(const QString& eventDescFile, int number) {
    const QStringList fields =
        Fields(FileTools::ReadFileValue(eventDescFile, QString::number(number), QString()));
    return {Field(fields, 2), Field(fields, 3)};
}

QString ProcedureHeader(const QString& type, const QString& object, const QString& event,
                        const QString& params) {
    // For example, ("Door", "Main ", "Open", "x") gives "Sub Door_Main_Open(x)"; params are passed
    // through untrimmed.
    const QString name = type.trimmed() + u'_' + object.trimmed() + u'_' + event.trimmed();
    return QStringLiteral("Sub ") + name + u'(' + params + u')';
}

bool IsValidProcedureName(const QString& type, const QString& object, const QString& event) {
    return !type.trimmed().isEmpty() && !event.trimmed().isEmpty() && IsNamePart(type.trimmed()) &&
           IsNamePart(object.trimmed()) && IsNamePart(event.trimmed());
}

bool AppendProcedure(const QString& scriptFile, const QString& header, QString* error) {
    // The check runs before the file is read, so an unencodable header never touches the file.
    if (const QString refused = TextCodec::refusal(header); !refused.isEmpty()) {
        if (error) *error = refused;
        return false;
    }
    QByteArray bytes;
    // A missing file starts from empty bytes; a file of any other kind must be read in full, or
    // the append stops with the read error.
    if (RegularFile::KindOf(scriptFile) != RegularFile::Kind::Missing &&
        !AtomicFile::read(scriptFile, &bytes, error)) {
        return false;
    }
    const QString lineEnd = QString::fromLatin1(TextCodec::kLineEnd);
    // Only the new text is encoded; the existing bytes are kept exactly as read.
    bytes += TextCodec::encode(lineEnd + header + lineEnd + lineEnd + QStringLiteral("End Sub") +
                               lineEnd);
    return AtomicFile::write(scriptFile, bytes, error);
}

void ShowFolderMissing(Prompter& prompter, const QString& folder) {
    prompter.message(QStringLiteral("Verzeichnis nicht gefunden: ") + folder,
                     MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Skript"));
}

bool OpenInTextEditor(const QString& scriptFile, SysTools& sys, Prompter& prompter,
                      const QString& title) {
    const QString notepad =
        sys.GetSpecialFolder(SysTools::kSystemFolder) + QStringLiteral("/notepad.exe");
    if (sys.RunProgram(notepad, 0, QString(), SysTools::CommandLinePath(scriptFile), QString(),
                       1)) {
        return true;
    }
    // The report names the script path and uses the caller's title.
    prompter.message(
        QStringLiteral("Der Texteditor konnte nicht gestartet werden:\r\n") + scriptFile,
        MsgStyle::OkOnly | MsgStyle::Exclamation, title);
    return false;
}

void EditScript(const ModMapEdit& state, SysTools& sys, Prompter& prompter) {
    const QString folder = ScriptFolder(state.GamePath);
    // The folder is checked first, so that a missing folder is reported as such rather than as a
    // failure to create the file.
    if (!FileTools::FolderExists(folder)) {
        ShowFolderMissing(prompter, folder);
        return;
    }
    const QString file = ScriptFile(state.GamePath, state.MapName);
    if (RegularFile::KindOf(file) == RegularFile::Kind::Missing) {
        QString error;
        // An empty file is created so the editor opens an existing file; a failure is reported
        // with its reason, and the editor is not started.
        if (!AtomicFile::write(file, QByteArray(), &error)) {
            prompter.message(
                QStringLiteral("Das Skript konnte nicht angelegt werden:\r\n") + error,
                MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Skript"));
            return;
        }
    }
    OpenInTextEditor(file, sys, prompter, QStringLiteral("Skript"));
}

}  // namespace mapedit::MapScript
