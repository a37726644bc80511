#pragma once

#include <QChar>
#include <QString>

#include "editing/selection.h"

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

// The dispatcher behind every tool bar button: `key` is the button's key ("Wall0",
// "Wall2Cfg", "InsH", "SelectSector", compared without regard to case), `value` its value
// after the click (1 pressed, 0 released; push buttons give 0). Without a selected square it
// shows "Kein Kartenfeld gewählt!" and does nothing else; otherwise the wall switch runs here
// and the other tools are left to the window.
ToolOutcome ToolButtonClick(const QString& key, int value, const Selection& selection,
                            WallTool& walls, Prompter& prompter);

}  // namespace mapedit
