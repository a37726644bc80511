#pragma once

#include <QString>
#include <QStringList>
#include <QUndoCommand>
#include <memory>
#include <vector>

#include "document/mapcheck.h"

namespace mapedit {

class MapDocument;
class Prompter;

// The safe repairs of what the map checks find. Each is one step on the document's undo stack,
// made of the ordinary edit commands as children of one parent command.
enum class CheckFix {
    AssignDefault,   // sector-undefined: the squares get the sector "default"
    AddSector,       // sector-undefined: the missing sector is added
    RemoveSector,    // sector-unused: the sector goes
    AddFacingWall,   // wall-one-sided: the neighbour gets the same wall facing it
    ObjectToBackup,  // object-off-map: the object file is moved aside to its backup
};

// The fixes a check offers, in the order the window shows them.
std::vector<CheckFix> FixesForCheck(const QString& check);
// The fix's button and history text: "\"default\" zuweisen", "Sektor hinzufügen", ...
QString CheckFixText(CheckFix fix);

// The command that applies the fix to those of `findings` it can repair; nullptr when there
// is nothing to do (no map open, or none of the findings is the fix's). The object fix reports
// a file it could not move aside in *failures ("c0002.inf: reason") once the command has run,
// so failures must live until the command is pushed.
std::unique_ptr<QUndoCommand> MakeCheckFix(MapDocument& document, Prompter& prompter, CheckFix fix,
                                           const std::vector<CheckFinding>& findings,
                                           std::vector<QString>* failures = nullptr);

}  // namespace mapedit
