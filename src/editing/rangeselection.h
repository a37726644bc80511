#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

#include "document/selection.h"

namespace mapedit {

class Map;

// The prompts of the range selection in the fourth panel of the toolbox's status bar.
QString PromptChooseStart();  // "Wähle Start!"
QString PromptChooseEnd();    // "Wähle Ende!"
QString PromptEditWalls();    // "Wand jetzt bearbeiten."

// A rectangle of squares, corners included. Built from two corners in any order: the user
// expects the squares between the corners whichever one was clicked first.
struct SquareRange {
    qint32 Left = 1;
    qint32 Top = 1;
    qint32 Right = 0;
    qint32 Bottom = 0;

    static SquareRange Between(qint32 x1, qint32 y1, qint32 x2, qint32 y2);
    bool IsEmpty() const { return Right < Left || Bottom < Top; }
    bool Contains(qint32 x, qint32 y) const {
        return x >= Left && x <= Right && y >= Top && y <= Bottom;
    }
    bool operator==(const SquareRange&) const = default;
};

// Calls fn(x, y) for every square of the range that lies within countX x countY, row by row
// from the top, each row from the left.
template <typename Fn>
void ForEachSquare(const SquareRange& range, qint32 countX, qint32 countY, Fn&& fn) {
    const qint32 x0 = qMax(range.Left, 1), x1 = qMin(range.Right, countX);
    const qint32 y0 = qMax(range.Top, 1), y1 = qMin(range.Bottom, countY);
    for (qint32 y = y0; y <= y1; ++y) {
        for (qint32 x = x0; x <= x1; ++x) fn(x, y);
    }
}

enum class RangeKind { Sector, Wall };

// "Sektor-Massenzuweisung" (F2) and "Wand-Massenzuweisung" (F3): from state 0 start waiting
// for the first corner (1 or 11); from any other state cancel the running range selection. The
// selected square stays. Returns the new text of panel 4 (empty: cleared).
QString MassSelect(Selection& selection, RangeKind kind);

// The wall range the wall tools act on: in state 13 the rectangle between the two corners,
// otherwise none.
std::optional<SquareRange> WallRange(const Selection& selection);

// What a click on a board cell asks the window to show and do.
struct CellClick {
    QString Panel2;               // the selected square, "12 - 7"
    QString Panel3;               // its sector
    std::array<bool, 4> Walls{};  // wall toggles "Wall0".."Wall3" shown pressed
    QString Panel4;               // prompt of the range selection; empty: cleared
    bool MarkRedraw = false;      // full redraw so the grey mark follows the selection
    // The second corner of a sector range was clicked: assign a sector to these squares of
    // level SelL, then redraw (RangeRedraw).
    std::optional<SquareRange> SectorRange;
    bool RangeRedraw = false;  // full redraw once the range step is done
};

// A click on the cell showing square (x, y) while the board shows `level`: selects the square
// (the selection always takes the board's level) and steps the range selection. `map` may be
// null (no map open): no sector, every wall off.
CellClick ClickSquare(Selection& selection, Map* map, qint32 x, qint32 y, qint32 level,
                      bool markSelectedField);

}  // namespace mapedit
