#pragma once

#include <vector>

#include "view/boardmodel.h"

namespace mapedit {

class Map;

// One wall as painted on the board surface: the rectangle [Left, Right) x [Top, Bottom) in one
// colour. A wall of thickness T covers what T adjacent one-pixel lines along its edge covered,
// the first on the edge itself and each further one a pixel further inside the cell.
// Across: a north or south wall, spanning its cell's columns; otherwise an east or west wall,
// spanning its cell's rows.
struct WallRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    quint32 Color = 0;  // BGR
    bool Across = false;
    bool operator==(const WallRect&) const = default;
};

// A wall's thickness in pixels at a zoom (percent): scaled and rounded, at least one pixel for a
// wall of any thickness; 0 for none.
qint64 ZoomedWallThickness(qint64 thickness, int zoom);

// Appends the walls of square (x, y) on the geometry's level, in wall order north, south, east,
// west; later walls are painted over earlier ones. A wall thicker than the cell reaches on into
// the neighbouring cells; what would lie off the surface is cut off, and a wall wholly off it or
// of no thickness is left out.
void DrawWallsForSquare(Map& map, qint32 x, qint32 y, const BoardGeometry& geometry,
                        std::vector<WallRect>& out);

}  // namespace mapedit
