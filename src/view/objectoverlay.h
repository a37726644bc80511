#pragma once

#include <QList>
#include <QtGlobal>

#include "document/placedobjects.h"

namespace mapedit {

class BoardModel;
class ToolTips;

// The squares a redraw pass shows: x0..x1, y0..y1 of level `level`, on a board of `columns`
// columns whose top-left cell shows (x0, y0).
struct OverlayArea {
    qint32 x0 = 1, x1 = 0, y0 = 1, y1 = 0;
    qint32 level = 1;
    int columns = 0;
};

// The tooltip settings of the object views: balloon style, 200 ms until a tip shows, 300
// pixels wide.
void SetObjectTipStyle(ToolTips& tips);

// Puts objects (in the order found) onto the board: each object on a shown square of the
// area's level adds its id as a new caption line of the square's cell and "id [class]" as a new
// line of the cell's tool in `tips` (the tool's id is the cell's index, so a second object on
// the square extends the same tool). Objects elsewhere are skipped. Returns how many were put.
int PutObjectsOnBoard(BoardModel& board, ToolTips& tips, quintptr window, const OverlayArea& area,
                      const QList<PlacedObject>& objects);

// The overlay of a pass in view mode `viewMode`: in the modes 1 to 4 the objects of the mode's
// kind are read (through the cache of `objects`) and put onto the board; in any other mode no
// object file is read. Returns how many were put.
int DrawObjectOverlay(BoardModel& board, ToolTips& tips, quintptr window, const OverlayArea& area,
                      int viewMode, PlacedObjects& objects);

}  // namespace mapedit
