/*
 * Puts placed objects onto the board cells of a redraw pass, as caption lines and tooltip lines.
 * DrawObjectOverlay picks the object kind for the view mode and passes that kind's objects to
 * PutObjectsOnBoard. PutObjectsOnBoard maps each object's square to a 1-based cell index and
 * extends that cell's caption and tool.
 */
#include "view/objectoverlay.h"

#include "toolkit/tooltips.h"
#include "view/boardmodel.h"
#include "view/contents.h"

namespace mapedit {

void SetObjectTipStyle(ToolTips& tips) {
    tips.SetTipStyle(64);
    tips.SetDelayTime(ToolTips::DelayInitial, 200);
    tips.SetMaxTipWidth(300);
}

int PutObjectsOnBoard(BoardModel& board, ToolTips& tips, quintptr window, const OverlayArea& area,
                      const QList<PlacedObject>& objects) {
    int put = 0;
    const QString lineEnd = QStringLiteral("\r\n");
    for (const PlacedObject& object : objects) {
        if (object.l != area.level || object.x < area.x0 || object.x > area.x1 ||
            object.y < area.y0 || object.y > area.y1) {
            continue;
        }
        // Cells are numbered row by row from 1. Example: x0 5, y0 3 and 10 columns put an object
        // at (7, 4) in cell 1*10 + 3 = 13. The product is taken in qint64, and indices outside the
        // board's cells are skipped.
        const qint64 index =
            (qint64(object.y) - area.y0) * area.columns + (object.x - area.x0 + 1);
        if (index < 1 || index > board.CellCount()) continue;
        const int cellIndex = static_cast<int>(index);
        BoardCell& cell = board.Cell(cellIndex);
        cell.CaptionIsTag = false;
        if (!cell.Caption.isEmpty()) cell.Caption += lineEnd;
        cell.Caption += object.id;

        const QString tip = object.Caption();
        // An existing text for this cell index means a tool was already made there, so the new
        // line is appended. Otherwise a tool is added over the cell's rectangle, with the cell
        // index as its id.
        const QString before = tips.GetToolText(cellIndex, window);
        if (!before.isEmpty()) {
            tips.SetToolText(cellIndex, window, before + lineEnd + tip);
        } else {
            tips.AddTool(window, cell.Left, cell.Top, cell.Left + board.CellWidth(),
                         cell.Top + board.CellHeight(), tip, BoardToolFlags, cellIndex);
        }
        ++put;
    }
    return put;
}

int DrawObjectOverlay(BoardModel& board, ToolTips& tips, quintptr window, const OverlayArea& area,
                      int viewMode, PlacedObjects& objects) {
    // Modes without an object kind return 0 before objects is asked for anything.
    const std::optional<ObjectKind> kind = KindForViewMode(viewMode);
    if (!kind) return 0;
    return PutObjectsOnBoard(board, tips, window, area, objects.Objects(*kind));
}

}  // namespace mapedit
