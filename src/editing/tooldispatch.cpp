/*
 * Maps a tool bar button key to a ToolId, then acts on it in ToolButtonClick. Without a selected
 * square, it shows a message and stops. Otherwise it runs the wall switch through WallTool itself
 * and sets CfgWall for the wall menu. The object menu and the sector choice go back to the window
 * through the ToolOutcome.
 */
#include "editing/tooldispatch.h"

#include "editing/walltool.h"
#include "toolkit/prompter.h"

namespace mapedit {

namespace {

// The wall index a key's digit names; -1 for anything but 0 to 3, so a key naming no wall
// switches no wall.
int WallDigit(QChar c) {
    // The digit '2' gives 2, while '7' or a letter gives -1.
    return c >= u'0' && c <= u'3' ? c.unicode() - u'0' : -1;
}

}  // namespace

ToolId ToolIdForKey(const QString& key) {
    const QString k = key.toLower();
    // "wall2" has five characters, and its digit sits at index 4.
    if (k.size() == 5 && k.startsWith(QLatin1String("wall"))) {
        const int wall = WallDigit(k[4]);
        if (wall >= 0) return {ToolId::Kind::WallSwitch, wall, QChar()};
    } else if (k.size() == 8 && k.startsWith(QLatin1String("wall")) &&
               k.endsWith(QLatin1String("cfg"))) {
        const int wall = WallDigit(k[4]);
        if (wall >= 0) return {ToolId::Kind::WallMenu, wall, QChar()};
    } else if (k.size() == 4 && k.startsWith(QLatin1String("ins"))) {
        // "insh" gives the object kind 'h', while "insx" falls through to no tool.
        if (QStringLiteral("hcis").contains(k[3])) return {ToolId::Kind::ObjectMenu, 0, k[3]};
    } else if (k == QLatin1String("selectsector")) {
        return {ToolId::Kind::SectorChoice, 0, QChar()};
    }
    // A default ToolId is Kind::None.
    return {};
}

ToolOutcome ToolButtonClick(const ToolId& tool, int value, const Selection& selection,
                            WallTool& walls, Prompter& prompter) {
    ToolOutcome outcome;
    // This check comes before the tool kind, so even a key that names no tool shows the message.
    if (!selection.HasSquare()) {
        prompter.message(QStringLiteral("Kein Kartenfeld gewählt!"), MsgStyle::Exclamation,
                         QStringLiteral("Info"));
        outcome.kind = ToolOutcome::Kind::NoSquare;
        return outcome;
    }
    switch (tool.kind) {
        case ToolId::Kind::WallSwitch:
            walls.SwitchWall(tool.wall, value);
            outcome.kind = ToolOutcome::Kind::WallSwitched;
            outcome.wall = tool.wall;
            break;
        case ToolId::Kind::WallMenu:
            walls.CfgWall = tool.wall;
            outcome.kind = ToolOutcome::Kind::WallMenu;
            outcome.wall = tool.wall;
            break;
        case ToolId::Kind::ObjectMenu:
            outcome.kind = ToolOutcome::Kind::ObjectMenu;
            outcome.objectKind = tool.object;
            break;
        case ToolId::Kind::SectorChoice:
            outcome.kind = ToolOutcome::Kind::SectorChoice;
            break;
        case ToolId::Kind::None:
            break;
    }
    // Once a square is selected, every kind asks for a redraw, Kind::None included.
    outcome.redraw = true;
    return outcome;
}

ToolOutcome ToolButtonClick(const QString& key, int value, const Selection& selection,
                            WallTool& walls, Prompter& prompter) {
    return ToolButtonClick(ToolIdForKey(key), value, selection, walls, prompter);
}

}  // namespace mapedit
