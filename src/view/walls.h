#pragma once

#include <vector>

#include "view/boardmodel.h"

namespace mapedit {

class Map;

// One one-pixel wall line on the board surface, from (X1, Y1) toward (X2, Y2). Lines are
// horizontal or vertical; like the platform's line drawing, the end point itself is not
// painted, so a line from one cell edge to the opposite one covers exactly the cell.
struct WallLine {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    quint32 Color = 0;  // BGR
    bool operator==(const WallLine&) const = default;
};

// Appends the lines of the four walls of square (x, y) on the geometry's level, in wall order
// north, south, east, west, each as Thickness adjacent lines from its edge inward. A wall thicker
// than the cell reaches on into the neighbouring cells; lines that would lie wholly off the
// surface are left out, so no thickness makes a pass longer than the surface is wide.
void DrawWallsForSquare(Map& map, qint32 x, qint32 y, const BoardGeometry& geometry,
                        std::vector<WallLine>& out);

}  // namespace mapedit
