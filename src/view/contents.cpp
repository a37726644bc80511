/*
 * Fills one board cell's display state for a square according to the pass's view mode. In the
 * floor-texture mode it adds a floor tile and a tooltip for the square instead of setting a back
 * colour. Shared state comes through ContentsPass. Its floorTiles and tips may be null to skip
 * their part.
 */
#include "view/contents.h"

#include "document/map.h"
#include "document/selection.h"
#include "toolkit/tooltips.h"
#include "view/boardcolors.h"
#include "view/floorpictures.h"
#include "view/viewmodes.h"

namespace mapedit {

QString FloorToolTipText(qint32 x, qint32 y, const QString& sector, const QString& bottom) {
    return QStringLiteral("Square: ") + CoordText(x, y) + QStringLiteral("\r\nSector: ") + sector +
           QStringLiteral("\r\nBottom: ") + bottom;
}

void DrawContentsForSquare(BoardModel& board, const ContentsPass& pass, qint32 x, qint32 y) {
    const BoardGeometry& g = pass.geometry;
    const int index = g.SquareIndex(x, y);
    // Squares that have no cell on the board are ignored.
    if (!board.IsCell(index)) return;
    BoardCell& cell = board.Cell(index);

    // Every call resets caption, size and alignment, so nothing from a previous mode is left. The
    // general view shows the tag numbers centred at 6 pt; other modes leave the caption empty,
    // left-aligned at 5 pt.
    if (pass.viewMode != ViewGeneral) {
        cell.FontSize = 5;
        cell.Alignment = CellAlignment::Left;
        cell.CaptionIsTag = false;
        cell.Caption.clear();
    } else {
        cell.FontSize = 6;
        cell.Alignment = CellAlignment::Center;
        cell.CaptionIsTag = true;
        cell.Caption.clear();
    }

    if (pass.viewMode != ViewFloorTextures) {
        cell.Visible = true;
        // The selected square's colour wins over sector colours; with sector colours off, every
        // other cell gets the plain face colour.
        if (pass.markSelectedField && pass.selection && pass.selection->Is(x, y, g.Level)) {
            cell.BackColor = SelectedFieldColor;
        } else if (!pass.sectorColors) {
            cell.BackColor = ButtonFaceColor;
        } else {
            cell.BackColor =
                GetFieldBackColor(*pass.map, x, y, g.Level, pass.sectorColors, *pass.colors);
        }
        return;
    }

    const QString sectorName = pass.map->Square(x, y, g.Level).Sector();
    const FloorPictures::SectorFloor floor = pass.floors->ForSector(sectorName);
    // c and r are 1-based, so a tile's left is CellWidth·(x − OriginX): with OriginX 10, x 12 and
    // 32-pixel cells it is 64.
    const int c = x - g.OriginX + 1, r = y - g.OriginY + 1;
    if (pass.floorTiles) {
        pass.floorTiles->push_back({g.CellWidth * (c - 1), g.CellHeight * (r - 1), floor.Picture});
    }
    if (pass.tips) {
        // Each cell's tool has its own id: the tooltip object keeps one tool per id.
        pass.tips->AddTool(pass.window, cell.Left, cell.Top, cell.Left + board.CellWidth(),
                           cell.Top + board.CellHeight(),
                           FloorToolTipText(x, y, sectorName, floor.Bottom), BoardToolFlags,
                           index);
    }
}

}  // namespace mapedit
