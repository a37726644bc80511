#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "view/boardcolors.h"
#include "view/boardmodel.h"
#include "view/boardoverlay.h"
#include "view/contents.h"
#include "view/floorpictures.h"
#include "view/walls.h"

class QScrollBar;
class QTimer;

namespace mapedit {

class BoardWidget;
class Map;
class MapDocument;
class ToolTips;
struct ModMapEdit;
struct Selection;

// The squares a redraw pass walks: x0..x1, y0..y1 on level Level, with C board columns.
struct VisibleRange {
    qint32 x0 = 1, x1 = 0, y0 = 1, y1 = 0;
    qint32 Level = 1;
    int Columns = 0;
};

// The board of the main window: one level of the open map as a grid of square cells, with the
// scroll bars hscVP and vscVP and the deferred-rebuild timer tmrAutoUpdate. It owns the view
// state (origin, level, view mode, view options) and the three redraw entry points UpdateMapCnt,
// UpdateMapBase and ScheduleUpdateDraw. It follows the notices of the document it shows: the
// changed squares and walls on its level, and every cell after a sector or object change.
class MapView : public QWidget {
    Q_OBJECT
public:
    MapView(ModMapEdit& state, MapDocument& document, QWidget* parent = nullptr);
    ~MapView() override;

    // View state. OriginX/OriginY: the square in the top-left cell; Level: the level shown.
    qint32 OriginX = 1;
    qint32 OriginY = 1;
    qint32 Level = 1;
    qint16 ViewMode = 0;
    qint16 PreviousViewMode = 0;
    bool MarkSelectedField = false;  // grey mark on the selected square
    bool SectorColors = false;       // cells coloured by sector
    SectorColorArray SectorColorTable = DefaultSectorColorTable();

    // The zoom in percent (one of ZoomSteps): cells, walls, floor pictures and captions scale
    // with it. Changing it rebuilds the board, keeping square (x, y) at board pixel `pixel`
    // where the map's extent allows.
    int Zoom() const { return zoom_; }
    void ZoomAround(int percent, qint32 x, qint32 y, QPoint pixel);
    // To `percent`, keeping the selected square in place (the square at the board's centre
    // when none is selected); ZoomIn and ZoomOut go one step, ZoomReset back to 100 %.
    void SetZoom(int percent);
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();

    // The one mapping from a pixel of the board surface to the map square shown there, at any
    // zoom and origin; nullopt outside the built cells or beyond the map. Clicks, drops, hover
    // and tooltips all go through the cell index of BoardModel::IndexAt, which this extends.
    std::optional<QPoint> SquareAt(QPoint pixel) const;
    // The square last hovered over (0, 0 before any).
    QPoint HoveredSquare() const { return QPoint(hoverX_, hoverY_); }
    // The selection or the range selection changed: the outlines follow.
    void SelectionChanged();
    // Scrolls the least distance that shows square (x, y) whole, then redraws; false when it
    // was shown already (nothing redrawn).
    bool EnsureVisible(qint32 x, qint32 y);

    bool UpdateBusy() const { return updateBusy_; }
    qint32 LastWindowState() const { return lastWindowState_; }

    // The selection the grey mark follows (owned by the main window); none: no mark.
    void SetSelection(const Selection* selection) { selection_ = selection; }
    // Where floor pictures come from first: key "b_" + floor name to picture file ("" = none).
    void SetPictureResolver(FloorPictures::Resolver resolver);
    // The placed-object overlay run at the end of a pass with contents in the object modes and
    // the sector map. It may fill cell captions, replace the tooltips (NewToolTips) and run a
    // nested wall pass (UpdateMapCnt with InnerCall set).
    using ObjectOverlay = std::function<void(MapView& view, const VisibleRange& range)>;
    void SetObjectOverlay(ObjectOverlay overlay) { overlay_ = std::move(overlay); }

    // Rebuilds the cells for the window size and view mode, then redraws everything. Asked for
    // while a pass runs, it runs when that pass ends.
    void UpdateMapBase();
    // One redraw pass over the visible squares.
    void UpdateMapCnt(bool Contents, bool Lines, bool NoDoevents, bool InnerCall,
                      bool OnePassPaint);
    // Shows another level (two full redraws).
    void SetLevel(qint32 level);
    // The board index of a square: (Y - OriginY) * C + (X - OriginX + 1); not range-checked.
    qint32 GetSquareIndexFromCoords(qint32 X, qint32 Y) const;
    // (Re)starts the one-second delay after which the board is rebuilt.
    void ScheduleUpdateDraw();
    // The clock the delay is measured on, in milliseconds (a steady clock unless set): a test
    // moves its own by hand and fires tmrAutoUpdate itself, so nothing waits in real time.
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // Removes every cell but the template ("Schließen").
    void ClearBoard();
    // Switches the view mode: rebuild when the cell size changes, else a full redraw.
    void ChangeViewMode(int mode);

    quint32 GetFieldBackColor(qint32 X, qint32 Y, qint32 L);
    // Paint one square's cell or walls now, with the current view state; no-ops without a map.
    void DrawContentsForSquare(qint32 X, qint32 Y);
    void DrawWallsForSquare(qint32 X, qint32 Y);

    // The board's columns C and rows R: those of the grid that is built, or, with none built,
    // those the current window size and cell size give.
    int Columns() const;
    int Rows() const;
    // The columns and rows the current window size and cell size give; the next rebuild's grid.
    int WindowColumns() const;
    int WindowRows() const;
    BoardGeometry Geometry() const;

    // The board options ("Objekte anzeigen", the level below, the grid, the wall width) and
    // what they draw; a change shows from the next pass.
    BoardOverlay& Overlay() { return boardOverlay_; }
    const BoardOverlay& Overlay() const { return boardOverlay_; }

    BoardModel& Board() { return board_; }
    const BoardModel& Board() const { return board_; }
    const std::vector<WallRect>& WallRects() const { return wallRects_; }
    const std::vector<FloorTile>& FloorTiles() const { return floorTiles_; }
    BoardWidget* lblSquare() const { return lblSquare_; }
    QScrollBar* hscVP() const { return hscVP_; }
    QScrollBar* vscVP() const { return vscVP_; }
    QTimer* tmrAutoUpdate() const { return tmrAutoUpdate_; }
    int ScrollBarExtent() const { return barExtent_; }

    // The board's tooltip object (none between passes that drop it) and a fresh one in its
    // place; tools are rectangles of the window WindowId().
    ToolTips* TT() const { return TT_.get(); }
    ToolTips& NewToolTips();
    quintptr WindowId() const { return reinterpret_cast<quintptr>(this); }

    int RebuildCount() const { return rebuildCount_; }

    // The resize step: places the scroll bars and, with a map open, starts the deferred rebuild
    // and keeps the tool windows in step with a minimize or restore.
    void Form_Resize();

signals:
    void squareHovered(qint32 x, qint32 y);
    void cellClicked(int index, Qt::MouseButton button, QPoint globalPos);
    void textDropped(int index, const QString& text);
    // The window went from normal to minimized: hide the tool windows (after noting which
    // were shown). From minimized back to normal: show them again as noted.
    void minimizedFromNormal();
    void restoredFromMinimized();
    void boardRebuilt();
    void zoomChanged(int percent);
    void levelChanged(qint32 level);
    // A drag with the left button passes square (x, y): the pressed square first, then every
    // square the pointer reaches, those between two pointer positions filled in, so a fast
    // move leaves none out. dragFinished: the button was released.
    void squareDragged(qint32 x, qint32 y);
    void dragFinished();
    // A key the board answers: an arrow, Page Up, Page Down, Home or Escape.
    void boardKey(int key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowDocument(MapDocument& document);
    // Squares of `level` changed: the cells repaint when the change shows on the board.
    void SquaresChanged(qint32 level, const QRect& squares);
    void ConfigureBar(QScrollBar* bar, qint32 count, int cells, qint32& origin);
    void ScrollChanged(QScrollBar* bar, qint32& origin);
    void ScrollDragged(int value, qint32& origin);
    void ReplaceToolTips(std::unique_ptr<ToolTips> tips);
    void OnCellHovered(int index);
    void OnCellDragged(int index, QPoint pixel);
    // tmrAutoUpdate fired: the rebuild once the delay has passed on the clock, else the timer
    // again for the rest of it.
    void OnTimer();
    int CurrentWindowState() const;
    ContentsPass MakeContentsPass(Map& map, const BoardGeometry& geometry);
    // The outlines of the selected square and of the range the selection is on.
    void UpdateOutlines();

    ModMapEdit& state_;
    const Selection* selection_ = nullptr;
    ObjectOverlay overlay_;

    BoardModel board_;
    std::vector<WallRect> wallRects_;
    std::vector<FloorTile> floorTiles_;
    FloorPictures floors_;
    SectorColorLookup colors_;
    std::unique_ptr<ToolTips> TT_;
    BoardOverlay boardOverlay_;

    BoardWidget* lblSquare_ = nullptr;
    QScrollBar* hscVP_ = nullptr;
    QScrollBar* vscVP_ = nullptr;
    QTimer* tmrAutoUpdate_ = nullptr;
    Clock clock_;
    qint64 rebuildDue_ = 0;  // on clock_
    bool rebuildScheduled_ = false;
    int barExtent_ = 16;
    QWidget* watchedWindow_ = nullptr;

    bool updateBusy_ = false;
    bool rebuildPending_ = false;
    qint32 lastWindowState_ = 0;
    quint64 generation_ = 0;  // counts rebuilds and clears, so a yielding pass sees them
    int rebuildCount_ = 0;
    int zoom_ = 100;
    qint32 hoverX_ = 0;
    qint32 hoverY_ = 0;
    std::optional<QPoint> dragLast_;  // the last square a drag passed
};

}  // namespace mapedit
