#include "editing/tooldispatch.h"

#include "editing/walltool.h"
#include "toolkit/prompter.h"

namespace mapedit {

namespace {

// The wall index a key's digit names; -1 for anything but 0 to 3, so a key naming no wall
// switches no wall.
int WallDigit(QChar c) {
    return c >= u'0' && c <= u'3' ? c.unicode() - u'0' : -1;
}

}  // namespace

ToolOutcome ToolButtonClick(const QString& key, int value, const Selection& selection,
                            WallTool& walls, Prompter& prompter) {
    ToolOutcome outcome;
    if (!selection.HasSquare()) {
        prompter.message(QStringLiteral("Kein Kartenfeld gewählt!"), MsgStyle::Exclamation,
                         QStringLiteral("Info"));
        outcome.kind = ToolOutcome::Kind::NoSquare;
        return outcome;
    }

    const QString k = key.toLower();
    if (k.size() == 5 && k.startsWith(QLatin1String("wall"))) {
        const int wall = WallDigit(k[4]);
        if (wall >= 0) {
            walls.SwitchWall(wall, value);
            outcome.kind = ToolOutcome::Kind::WallSwitched;
            outcome.wall = wall;
        }
    } else if (k.size() == 8 && k.startsWith(QLatin1String("wall")) &&
               k.endsWith(QLatin1String("cfg"))) {
        const int wall = WallDigit(k[4]);
        if (wall >= 0) {
            walls.CfgWall = wall;
            outcome.kind = ToolOutcome::Kind::WallMenu;
            outcome.wall = wall;
        }
    } else if (k.size() == 4 && k.startsWith(QLatin1String("ins"))) {
        if (QStringLiteral("hcis").contains(k[3])) {
            outcome.kind = ToolOutcome::Kind::ObjectMenu;
            outcome.objectKind = k[3];
        }
    } else if (k == QLatin1String("selectsector")) {
        outcome.kind = ToolOutcome::Kind::SectorChoice;
    }
    outcome.redraw = true;
    return outcome;
}

}  // namespace mapedit
