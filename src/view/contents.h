#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "view/boardmodel.h"

namespace mapedit {

class FloorPictures;
class Map;
class SectorColorLookup;
class ToolTips;
struct Selection;

// A floor picture painted on the board surface, under the walls.
struct FloorTile {
    int Left = 0;
    int Top = 0;
    QImage Picture;
};

// What painting a cell needs from the pass that runs it.
struct ContentsPass {
    Map* map = nullptr;
    BoardGeometry geometry;
    int viewMode = 0;
    bool markSelectedField = false;
    bool sectorColors = false;
    const Selection* selection = nullptr;
    SectorColorLookup* colors = nullptr;
    // The floor-texture mode only:
    FloorPictures* floors = nullptr;
    std::vector<FloorTile>* floorTiles = nullptr;
    ToolTips* tips = nullptr;
    quintptr window = 0;
};

// Fills the cell of square (x, y) for the pass's view mode: caption, font size, alignment, back
// colour and whether it shows; in the floor-texture mode the cell stays hidden and the square's
// floor picture and its tooltip are added instead.
void DrawContentsForSquare(BoardModel& board, const ContentsPass& pass, qint32 x, qint32 y);

// The floor-texture tooltip: "Square: 12 - 7", "Sector: ...", "Bottom: ..." on three lines.
QString FloorToolTipText(qint32 x, qint32 y, const QString& sector, const QString& bottom);

// The tool flag the board's tooltips carry.
constexpr int BoardToolFlags = 128;

}  // namespace mapedit
