#pragma once

#include <QString>
#include <array>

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

// The board's zoom steps in percent, smallest first; 100 paints the board at its own size.
inline constexpr std::array<int, 7> ZoomSteps{50, 75, 100, 150, 200, 300, 400};
constexpr int DefaultZoom = 100;
// The step after `zoom` in `direction` (+1 larger, -1 smaller); the end steps stay.
int NextZoom(int zoom, int direction);
// `zoom` when it is one of the steps, else DefaultZoom (a stored value may be anything).
int ValidZoom(int zoom);
// The cell size of a mode at a zoom, rounded to whole pixels, at least 1.
int ZoomedCellSize(int mode, int zoom);

}  // namespace mapedit
