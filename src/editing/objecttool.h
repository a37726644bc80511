#pragma once

#include <QString>
#include <optional>

#include "document/placedobjects.h"

namespace mapedit {

class Launcher;
class Prompter;
struct ModMapEdit;

// The edits of placed objects behind the object menu, the board's drop and the object drag:
// insert a new object file, open one in the text editor, delete one to its backup, restore the
// last deletion and move one to another square. Each asks and checks what the user gave, then
// pushes the change as a command onto the map document's undo history, whose redo changes the
// file. Nothing is ever written outside the open map's object folders.
class ObjectTool {
public:
    ObjectTool(ModMapEdit& state, Prompter& prompter, Launcher& launcher);

    enum class Result {
        Done,
        Cancelled,  // the user said no or cancelled a prompt
        Refused,    // the input was refused ("Ungültige Daten.")
        NoKind,     // no object kind was chosen yet: nothing written
        Failed,     // the files could not be changed; the user was told why
    };

    // The status text of a drop before any object menu or class drag chose a kind.
    static QString ChooseKindFirstText();

    // A new object of the insert target's kind on square (X, Y) of `level`: asks for the id
    // (preset with a fresh unique name) and, when NewClass is empty, for the class, then writes
    // the object file (ObjectFile::NewFileName) atomically. *written gets its path.
    Result InsertNewThing(const QString& NewClass, qint32 X, qint32 Y, qint32 level,
                          QString* written = nullptr);

    // Opens the object file in the user's text editor; the editor does not wait.
    Result Edit(const QString& path);

    // After "Sind Sie sicher?": renames the object file to its backup (replacing an older one).
    // *backup gets the backup's path.
    Result Delete(const PlacedObject& object, QString* backup = nullptr);

    // "Letztes Löschen rückgängig": after the question, puts the backup back under the name
    // the object had; caption is the object's menu caption. A backup that has gone or a name
    // taken again is said and changes nothing.
    Result Restore(const QString& file, const QString& backup, const QString& caption);

    // Moves the object to square (x, y) of its level: only its "PosX" and "PosY" lines change.
    Result Move(const PlacedObject& object, qint32 x, qint32 y);

private:
    void Error(const QString& text, int icon);

    ModMapEdit& state_;
    Prompter& prompter_;
    Launcher& launcher_;
};

}  // namespace mapedit
