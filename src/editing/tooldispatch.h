#pragma once

#include <QChar>
#include <QString>

#include "document/selection.h"

namespace mapedit {

class Prompter;
class WallTool;

// What a tool bar button left for the window to do after ToolButtonClick.
struct ToolOutcome {
    enum class Kind {
        NoSquare,      // no square selected: the message was shown; release a toggle button
        WallSwitched,  // the wall switch ran (on the selected square or the wall range)
        WallMenu,      // CfgWall was set: pop up the wall menu at the mouse pointer
        ObjectMenu,    // the object menu of ObjectKind ('h', 'c', 'i' or 's')
        SectorChoice,  // choose the sector of the selected square
        None,          // a key no tool answers to
    };
    Kind kind = Kind::None;
    int wall = 0;         // WallSwitched, WallMenu: the wall index
    QChar objectKind;     // ObjectMenu
    bool redraw = false;  // full redraw of the board, whatever the tool did
};

// What a tool bar button does, decided once when the button is made: its kind and, for the
// wall tools, the wall index (0 north, 1 south, 2 east, 3 west), for the object menu the kind
// of object ('h', 'c', 'i' or 's').
struct ToolId {
    enum class Kind { None, WallSwitch, WallMenu, ObjectMenu, SectorChoice };
    Kind kind = Kind::None;
    int wall = 0;
    QChar object;
    bool operator==(const ToolId&) const = default;
};

// The tool of a button key, compared without regard to case: "Wall0".."Wall3" the wall
// switch, "Wall0Cfg".."Wall3Cfg" the wall menu, "InsH", "InsC", "InsI", "InsS" the object
// menu, "SelectSector" the sector choice; any other key no tool.
ToolId ToolIdForKey(const QString& key);

// The dispatcher behind every tool bar button: `tool` is the button's tool, `value` its value
// after the click (1 pressed, 0 released; push buttons give 0). Without a selected square it
// shows "Kein Kartenfeld gewählt!" and does nothing else; otherwise the wall switch runs here
// and the other tools are left to the window.
ToolOutcome ToolButtonClick(const ToolId& tool, int value, const Selection& selection,
                            WallTool& walls, Prompter& prompter);

// The same for a button known by its key. `key` is the button's key ("Wall0",
// "Wall2Cfg", "InsH", "SelectSector", compared without regard to case), `value` its value
// after the click (1 pressed, 0 released; push buttons give 0). Without a selected square it
// shows "Kein Kartenfeld gewählt!" and does nothing else; otherwise the wall switch runs here
// and the other tools are left to the window.
ToolOutcome ToolButtonClick(const QString& key, int value, const Selection& selection,
                            WallTool& walls, Prompter& prompter);

}  // namespace mapedit
