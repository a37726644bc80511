/*
 * Runs the range selection as a small state machine kept in Selection::SelectionMode. State 0 is
 * idle, 1 then 2 make a sector range, and 11 then 12 then 13 make a wall range. MassSelect starts
 * or cancels a range. Each ClickSquare selects the clicked square, fills the status panels and
 * advances one step. WallRange reads the finished wall rectangle while state 13 lasts.
 */
#include "editing/rangeselection.h"

#include "document/map.h"

namespace mapedit {

QString PromptChooseStart() {
    return QStringLiteral("Wähle Start!");
}

QString PromptChooseEnd() {
    return QStringLiteral("Wähle Ende!");
}

QString PromptEditWalls() {
    return QStringLiteral("Wand jetzt bearbeiten.");
}

// The corners are sorted, so (5, 9) and (2, 3) give Left 2, Top 3, Right 5, Bottom 9.
SquareRange SquareRange::Between(qint32 x1, qint32 y1, qint32 x2, qint32 y2) {
    return SquareRange{qMin(x1, x2), qMin(y1, y2), qMax(x1, x2), qMax(y1, y2)};
}

QString MassSelect(Selection& selection, RangeKind kind) {
    // Any running state cancels, even halfway through a range. The empty text clears panel 4.
    if (selection.SelectionMode != 0) {
        selection.SelectionMode = 0;
        return {};
    }
    selection.SelectionMode = kind == RangeKind::Sector ? 1 : 11;
    return PromptChooseStart();
}

std::optional<SquareRange> WallRange(const Selection& selection) {
    if (selection.SelectionMode != 13) return std::nullopt;
    return SquareRange::Between(selection.RangeStartX, selection.RangeStartY, selection.RangeEndX,
                                selection.RangeEndY);
}

CellClick ClickSquare(Selection& selection, Map* map, qint32 x, qint32 y, qint32 level,
                      bool markSelectedField) {
    CellClick click;
    selection.SelX = x;
    selection.SelY = y;
    selection.SelL = level;

    click.Panel2 = CoordText(x, y);
    // With no map, Panel3 stays empty and every wall stays off.
    if (map) {
        const Square square = map->Square(x, y, level);
        click.Panel3 = square.Sector();
        for (int i = 0; i < 4; ++i) click.Walls[i] = square.Wall(i).Enabled();
    }
    click.MarkRedraw = markSelectedField;

    switch (selection.SelectionMode) {
        case 1:
        case 11:
            selection.RangeStartX = x;
            selection.RangeStartY = y;
            click.Panel4 = PromptChooseEnd();
            // The first corner is stored, and state 1 moves to 2 while state 11 moves to 12.
            selection.SelectionMode = selection.SelectionMode == 1 ? 2 : 12;
            break;
        case 2:
            // The range runs from the stored first corner to this click. It goes back to the
            // caller to assign, and the machine returns to 0.
            click.SectorRange =
                SquareRange::Between(selection.RangeStartX, selection.RangeStartY, x, y);
            selection.SelectionMode = 0;
            click.RangeRedraw = true;
            break;
        case 12:
            // The end corner is stored, and state 13 keeps the wall range alive for the wall tools
            // until the next click.
            selection.RangeEndX = x;
            selection.RangeEndY = y;
            click.Panel4 = PromptEditWalls();
            selection.SelectionMode = 13;
            break;
        case 13:
            // A further click ends the wall range, so from now on WallRange gives none.
            selection.SelectionMode = 0;
            click.RangeRedraw = true;
            break;
        default:
            // State 0, and any state the machine does not know, ends with no range running.
            selection.SelectionMode = 0;
            break;
    }
    return click;
}

}  // namespace mapedit
