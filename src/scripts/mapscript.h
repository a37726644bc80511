#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mapedit {

class Prompter;
class SysTools;
struct ModMapEdit;

// A map's script: GamePath/Scripts/<map>.txt, event procedures the game runs. The editor
// never interprets it; it opens it in the text editor and appends empty procedure frames.
namespace MapScript {

// GamePath + "/Scripts" (an existing folder of that name in another letter case is taken).
QString ScriptFolder(const QString& gamePath);
// ScriptFolder + "/" + mapName + ".txt", likewise found without regard to case.
QString ScriptFile(const QString& gamePath, const QString& mapName);

// The event list (ResPath/events.txt) and the descriptions (ResPath/evntdesc.txt).
QString EventsFile(const QString& resPath);
QString EventDescFile(const QString& resPath);

// The object types of the event list: field 2 of every line holding "|", trimmed, in the order
// of first appearance; types differing only in case or surrounding blanks count once (the
// first spelling wins). A missing or unreadable list gives none.
QStringList ObjectTypes(const QString& eventsFile);

struct Event {
    QString name;  // field 3
    int number;    // the numeric value of field 1
    bool operator==(const Event&) const = default;
};
// The events whose object type (lower-cased, trimmed) is type's, in file order.
QList<Event> EventsOf(const QString& eventsFile, const QString& type);

// The description line of an event: its parameter list (field 2) and description (field 3).
// An event without a line, or a field missing from it, gives empty texts.
struct EventDescription {
    QString params;
    QString description;
};
EventDescription DescribeEvent(const QString& eventDescFile, int number);

// "Sub " + type_object_event + "(" + params + ")", the parts trimmed.
QString ProcedureHeader(const QString& type, const QString& object, const QString& event,
                        const QString& params);
// True when type, object and event make a procedure name the script can hold: letters,
// digits and "_" only (an empty object is allowed and gives "__").
bool IsValidProcedureName(const QString& type, const QString& object, const QString& event);

// Appends an empty line, header, an empty line and "End Sub", each ended by CR LF, in
// Windows-1252, creating the file when missing. The file is replaced whole, so a failed write
// leaves it as it was; false with the reason in *error. A header the code page cannot hold
// is refused before anything is written (TextCodec::refusal).
bool AppendProcedure(const QString& scriptFile, const QString& header, QString* error);

// "Bearbeiten": opens the open map's script in the text editor ("notepad.exe" of the system
// folder). A missing "Scripts" folder is reported ("Verzeichnis nicht gefunden: "); a missing
// script is created empty first, so the editor has a file to open.
void EditScript(const ModMapEdit& state, SysTools& sys, Prompter& prompter);

// Opens scriptFile in the text editor; false when no editor could be started (reported).
bool OpenInTextEditor(const QString& scriptFile, SysTools& sys, Prompter& prompter,
                      const QString& title);

// "Verzeichnis nicht gefunden: " + folder, title "Skript", exclamation.
void ShowFolderMissing(Prompter& prompter, const QString& folder);

}  // namespace MapScript

}  // namespace mapedit
