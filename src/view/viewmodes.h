#pragma once

#include <QString>

namespace mapedit {

// The board's view modes, numbered as the view menu lists them.
enum ViewModes : int {
    ViewGeneral = 0,  // coordinates
    ViewHumans = 1,
    ViewCreatures = 2,
    ViewItems = 3,
    ViewSprites = 4,
    ViewFloorTextures = 5,
    ViewSectorMap = 6,
};
constexpr int ViewModeCount = 7;

// The menu caption of a mode ("" outside 0..6).
QString ViewModeCaption(int mode);
// Cell size in pixels: 36 for floor textures, 10 for the sector map, 24 otherwise.
int CellSizeForViewMode(int mode);
// Caption font size in points: 6 in the coordinate mode, 5 in the others.
int CaptionFontSizeForViewMode(int mode);
// Whether changing from one mode to another changes the cell size and so needs a rebuild
// rather than a redraw.
bool ViewModeChangeRebuilds(int oldMode, int newMode);

}  // namespace mapedit
