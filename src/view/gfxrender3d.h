#pragma once

#include <QImage>

#include "view/gfxpictures.h"

namespace mapedit {

class Map;

// The four directions a viewer faces and moves in, clockwise from north.
enum class GfxFacing { North = 0, East = 1, South = 2, West = 3 };

GfxFacing TurnedLeft(GfxFacing facing);
GfxFacing TurnedRight(GfxFacing facing);
GfxFacing Opposite(GfxFacing facing);

// Where a first-person viewer stands: a square (1-based) and the direction it looks in.
struct ViewerPos {
    qint32 x = 1, y = 1, l = 1;
    GfxFacing facing = GfxFacing::North;
    bool operator==(const ViewerPos&) const = default;
};

// The square one step from `from` in direction (the facing kept); not checked against the map.
ViewerPos Stepped(const ViewerPos& from, GfxFacing direction);

// Whether a viewer may step from `from` one square in direction: the square ahead is on the
// map, neither the wall of `from` on that side nor the facing wall of the square ahead is
// enabled, and the square ahead's sector may be entered (a square whose sector is not in the
// list may be).
bool CanMove(const Map& map, const ViewerPos& from, GfxFacing direction);
// Whether a viewer may go delta levels up (+) or down (-) on the same square: the level exists
// and the square's sector there may be entered.
bool CanChangeLevel(const Map& map, const ViewerPos& from, int delta);

struct Render3DOptions {
    // The mini map style: the view with the walls around the viewer seen from above, in the
    // top-left corner.
    bool MiniMap = false;
    // Placed objects, drawn as upright pictures facing the viewer; none when null.
    const GfxObjects* Objects = nullptr;
    // Threads that draw bands of columns; 0: one per core. The picture is the same for any.
    int Threads = 0;
};

// Draws the first-person view from the middle of the viewer's square, eye at half the wall
// height, into all of `out` (made RGB32 if it is not). Walls stand on the square edges in their
// colour, or their texture picture when their texture names one; floors and ceilings come from
// the sector pictures, else the sector's flat colour. The sector a surface belongs to gives its
// light; the viewer's sector gives the fog. A viewer off the map sees only fog.
void Render3D(const Map& map, const GfxPictures& pictures, const ViewerPos& at, QImage& out,
              const Render3DOptions& options = {});

}  // namespace mapedit
