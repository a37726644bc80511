/*
 * Shows one level of the open map as a grid of square cells on a BoardWidget, with horizontal and
 * vertical scroll bars along the bottom and right edges. UpdateMapBase builds the cell grid for
 * the window size, view mode and zoom, then runs UpdateMapCnt, the pass that fills the visible
 * squares with contents, wall rectangles, overlay and tooltips, and may let events run between
 * squares. Document signals, scrolling, zoom and level changes lead into these two methods. A
 * running pass sets updateBusy_ so nested requests are dropped or deferred through
 * rebuildPending_. Each rebuild or clear raises generation_, which tells a yielding pass that its
 * cells are gone. A single-shot timer runs a deferred rebuild a fixed delay after the last
 * request.
 */
#include "view/ui/mapview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/selection.h"
#include "toolkit/tooltips.h"
#include "view/ui/boardwidget.h"
#include "view/viewmodes.h"

namespace mapedit {

namespace {

// The deferred rebuild runs this long after the last request, in milliseconds.
constexpr int kRebuildDelay = 1000;

}  // namespace

// Children and connections are set up before FollowDocument and Form_Resize; with no map open,
// Form_Resize only lays out the children.
MapView::MapView(ModMapEdit& state, MapDocument& document, QWidget* parent)
    : QWidget(parent), state_(state) {
    lblSquare_ = new BoardWidget(board_, floorTiles_, wallRects_, this);
    lblSquare_->SetLayer(&boardOverlay_);
    hscVP_ = new QScrollBar(Qt::Horizontal, this);
    hscVP_->setObjectName(QStringLiteral("hscVP"));
    vscVP_ = new QScrollBar(Qt::Vertical, this);
    vscVP_->setObjectName(QStringLiteral("vscVP"));
    for (QScrollBar* bar : {hscVP_, vscVP_}) {
        // Origins are 1-based, so an empty range starts at 1; ConfigureBar enables a bar only once
        // the map is larger than the window.
        bar->setRange(1, 1);
        bar->setEnabled(false);
    }
    // Clamped to at least 1 so the layout and cell counts never work with a zero or negative bar
    // thickness.
    barExtent_ = std::max(1, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));

    tmrAutoUpdate_ = new QTimer(this);
    tmrAutoUpdate_->setObjectName(QStringLiteral("tmrAutoUpdate"));
    // Single-shot: OnTimer re-arms it for whatever time is left, so the rebuild runs kRebuildDelay
    // after the last ScheduleUpdateDraw rather than after the first.
    tmrAutoUpdate_->setSingleShot(true);
    tmrAutoUpdate_->setTimerType(Qt::PreciseTimer);
    tmrAutoUpdate_->setInterval(kRebuildDelay);
    connect(tmrAutoUpdate_, &QTimer::timeout, this, &MapView::OnTimer);
    // Steady milliseconds, compared with rebuildDue_ in OnTimer; wall-clock changes cannot move
    // the deadline.
    clock_ = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };

    // A change (arrow, page, released thumb) repaints contents and walls at once; dragging the
    // thumb goes through sliderMoved instead.
    connect(hscVP_, &QScrollBar::valueChanged, this, [this] {
        // Skipped while the thumb is held, because sliderMoved already drives ScrollDragged and a
        // second pass would repeat the work.
        if (!hscVP_->isSliderDown()) ScrollChanged(hscVP_, OriginX);
    });
    connect(vscVP_, &QScrollBar::valueChanged, this, [this] {
        if (!vscVP_->isSliderDown()) ScrollChanged(vscVP_, OriginY);
    });
    // After a drag, ScrollDragged has already set the origin to the bar's value, so ScrollChanged
    // returns at once here.
    connect(hscVP_, &QScrollBar::sliderReleased, this, [this] { ScrollChanged(hscVP_, OriginX); });
    connect(vscVP_, &QScrollBar::sliderReleased, this, [this] { ScrollChanged(vscVP_, OriginY); });
    connect(hscVP_, &QScrollBar::sliderMoved, this, [this](int v) { ScrollDragged(v, OriginX); });
    connect(vscVP_, &QScrollBar::sliderMoved, this, [this](int v) { ScrollDragged(v, OriginY); });

    connect(lblSquare_, &BoardWidget::cellHovered, this, &MapView::OnCellHovered);
    connect(lblSquare_, &BoardWidget::cellClicked, this, &MapView::cellClicked);
    connect(lblSquare_, &BoardWidget::textDropped, this, &MapView::textDropped);
    connect(lblSquare_, &BoardWidget::cellDragged, this, &MapView::OnCellDragged);
    // Clearing the last square makes the next cellDragged count as a new press rather than a step
    // from an old drag.
    connect(lblSquare_, &BoardWidget::dragEnded, this, [this] {
        dragLast_.reset();
        emit dragFinished();
    });
    // Focus given to the view goes to the board surface.
    setFocusProxy(lblSquare_);
    FollowDocument(document);
    Form_Resize();
}

// The filter was installed on the top-level window in showEvent; it is removed so that window
// stops calling into this view.
MapView::~MapView() {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
}

void MapView::FollowDocument(MapDocument& document) {
    // Square and wall changes share one handler that repaints only when the change touches the
    // shown part of the current level.
    connect(&document, &MapDocument::squaresChanged, this, &MapView::SquaresChanged);
    connect(&document, &MapDocument::wallsChanged, this, &MapView::SquaresChanged);
    // The sector list and values give the cells their colours, floors and tooltips.
    connect(&document, &MapDocument::sectorsChanged, this, [this] {
        // Sector signals can arrive while no map is open; the pass is skipped then.
        if (state_.IsMapOpen()) UpdateMapCnt(true, true, false, false, false);
    });
    // Object files change on disk at once: the board shows each change, undo and redo.
    connect(&document, &MapDocument::objectsChanged, this,
            [this] { UpdateMapCnt(true, true, false, false, false); });
    // A new size moves every square: the board and its scroll bars start again, on a level
    // the map still has.
    connect(&document, &MapDocument::mapResized, this, [this] {
        const Map* map = state_.Document.map();
        if (!map) return;
        // Example: the view is on level 4 and the map now has 3 levels. Level becomes 3 and
        // listeners hear of it before the rebuild.
        if (Level > map->CountL()) {
            Level = map->CountL();
            emit levelChanged(Level);
        }
        // The rebuild's pass reconfigures both scroll bars for the new extent.
        UpdateMapBase();
    });
}

// Example: origin (10,5) with 20 columns and 15 rows shows x 10..29 and y 5..19. A change at
// (30,5) does not intersect, so nothing is repainted. A hit runs a pass with contents and walls
// that never yields.
void MapView::SquaresChanged(qint32 level, const QRect& squares) {
    if (!state_.IsMapOpen()) return;
    const QRect shown(OriginX, OriginY, Columns(), Rows());
    if (level == Level && squares.intersects(shown)) UpdateMapCnt(true, true, true, false, false);
}

void MapView::SetPictureResolver(FloorPictures::Resolver resolver) {
    floors_.SetResolver(std::move(resolver));
}

// Counts at the template cell size, which is the size the next rebuild will use, not the size of
// the grid now built.
int MapView::WindowColumns() const {
    return BoardCells(width(), barExtent_, board_.TemplateWidth());
}

int MapView::WindowRows() const {
    return BoardCells(height(), barExtent_, board_.TemplateHeight());
}

// Between a resize (or a change of cell size) and the rebuild it schedules, passes, clicks and
// drops keep to the grid that is built: the window's new count of columns against the old
// cells would put squares into the wrong cells.
int MapView::Columns() const {
    // CellCount is zero before the first build and after ClearBoard; only then does the window
    // count apply.
    return board_.CellCount() > 0 ? board_.GridColumns() : WindowColumns();
}

int MapView::Rows() const {
    return board_.CellCount() > 0 ? board_.GridRows() : WindowRows();
}

// Once built, the grid's own cell size and zoom are used. Before that, the template size and the
// pending zoom_ are used, so index and outline math match what is on screen.
BoardGeometry MapView::Geometry() const {
    const bool built = board_.CellCount() > 0;
    BoardGeometry g;
    g.OriginX = OriginX;
    g.OriginY = OriginY;
    g.Level = Level;
    g.CellWidth = built ? board_.CellWidth() : board_.TemplateWidth();
    g.CellHeight = built ? board_.CellHeight() : board_.TemplateHeight();
    g.Columns = Columns();
    g.Rows = Rows();
    g.SurfaceWidth = lblSquare_->width();
    g.SurfaceHeight = lblSquare_->height();
    g.Zoom = built ? board_.Zoom() : zoom_;
    g.WallWidth = boardOverlay_.Options.WallWidth;
    return g;
}

qint32 MapView::GetSquareIndexFromCoords(qint32 X, qint32 Y) const {
    return Geometry().SquareIndex(X, Y);
}

ToolTips& MapView::NewToolTips() {
    ReplaceToolTips(std::make_unique<ToolTips>());
    return *TT_;
}

// A null set removes all tooltips from the board widget.
void MapView::ReplaceToolTips(std::unique_ptr<ToolTips> tips) {
    TT_ = std::move(tips);
    lblSquare_->SetToolTips(TT_.get(), WindowId());
}

// Rebuilds the grid: the cell size comes from the view mode and zoom, cells are square, and the
// derived caches are emptied before the full pass repaints them.
void MapView::UpdateMapBase() {
    if (updateBusy_) {
        // Rebuilding under a running pass would pull its cells away; it runs when the pass ends.
        rebuildPending_ = true;
        return;
    }
    rebuildPending_ = false;
    board_.SetTemplateHeight(ZoomedCellSize(ViewMode, zoom_));
    board_.SetTemplateWidth(board_.TemplateHeight());
    board_.SetZoom(zoom_);
    board_.LoadGrid(WindowColumns(), WindowRows());
    wallRects_.clear();
    floorTiles_.clear();
    floors_.Clear();
    boardOverlay_.Clear();
    // Any pass that yielded sees the changed generation and stops instead of painting onto the new
    // grid.
    ++generation_;
    ++rebuildCount_;
    lblSquare_->Invalidate();
    emit boardRebuilt();
    UpdateMapCnt(true, true, false, false, false);
}

void MapView::ConfigureBar(QScrollBar* bar, qint32 count, int cells, qint32& origin) {
    // Without the blocker, setRange and setValue would fire valueChanged and start ScrollChanged
    // from inside a pass.
    const QSignalBlocker blocker(bar);
    // Computed in 64 bits so a count near INT32_MAX cannot overflow; it is capped again below.
    // Example: 100 squares with 20 cells gives a maximum origin of 81.
    const qint64 maximum = static_cast<qint64>(count) - cells + 1;
    // A count equal to the cell count also lands here, since the origin can only be 1.
    if (maximum <= 1) {
        // The whole extent fits: show it from its start, as the bar can no longer get there.
        // A map made smaller leaves no thumb of its old extent behind.
        bar->setRange(1, 1);
        bar->setEnabled(false);
        origin = 1;
        return;
    }
    const int max = static_cast<int>(std::min<qint64>(maximum, INT32_MAX));
    origin = std::clamp(origin, 1, max);
    bar->setRange(1, max);
    bar->setSingleStep(1);
    // Example: 100 squares gives a page step of 26 squares.
    bar->setPageStep(count / 4 + 1);
    bar->setValue(origin);
    bar->setEnabled(true);
}

// Floors, floor tiles, tooltips and the window id are handed over only in the floor-texture mode;
// other modes leave them at their defaults.
ContentsPass MapView::MakeContentsPass(Map& map, const BoardGeometry& geometry) {
    ContentsPass pass;
    pass.map = &map;
    pass.geometry = geometry;
    pass.viewMode = ViewMode;
    pass.markSelectedField = MarkSelectedField;
    pass.sectorColors = SectorColors;
    pass.selection = selection_;
    pass.colors = &colors_;
    if (ViewMode == ViewFloorTextures) {
        pass.floors = &floors_;
        pass.floorTiles = &floorTiles_;
        pass.tips = TT_.get();
        pass.window = WindowId();
    }
    return pass;
}

// Contents fills cells and Lines draws walls. NoDoevents forbids yielding, and InnerCall lets a
// nested call run while a pass is busy. OnePassPaint draws walls square by square in the contents
// loop, yielding before each square; otherwise walls follow in a second loop after one yield.
void MapView::UpdateMapCnt(bool Contents, bool Lines, bool NoDoevents, bool InnerCall,
                           bool OnePassPaint) {
    // A request made while a pass is running, for example from a yield, is dropped unless marked
    // as an inner call.
    if (!InnerCall && updateBusy_) return;
    // Does nothing until the board holds more than one cell.
    if (board_.Count() <= 1) return;
    Map* map = state_.Document.map();
    if (map == nullptr) return;

    // finish restores this value, so a nested inner pass does not clear the outer pass's busy
    // flag.
    const bool wasBusy = updateBusy_;
    updateBusy_ = true;
    const quint64 generation = generation_;
    // Letting events run may close the map, rebuild or clear the board, or hide the window;
    // the pass then stops rather than paint onto what is gone.
    auto yieldStillValid = [&] {
        QCoreApplication::processEvents();
        return state_.Document.map() == map && generation_ == generation && isVisible();
    };
    // The widget repaints once the pass is complete, so a yield shows the last whole frame.
    auto finish = [&] {
        // Outlines and the repaint come after the busy flag is restored. A rebuild deferred during
        // the pass runs only when no outer pass remains.
        updateBusy_ = wasBusy;
        UpdateOutlines();
        lblSquare_->Invalidate();
        if (!updateBusy_ && rebuildPending_) UpdateMapBase();
    };

    // The sector map mode draws no walls.
    if (ViewMode == ViewSectorMap) Lines = false;
    const BoardGeometry g = Geometry();
    const int C = g.Columns, R = g.Rows;
    ConfigureBar(hscVP_, map->CountX(), C, OriginX);
    ConfigureBar(vscVP_, map->CountY(), R, OriginY);
    // ConfigureBar may have clamped the origins, so the geometry is taken again.
    BoardGeometry geometry = Geometry();  // with the origin kept in range
    VisibleRange range;
    range.x0 = OriginX;
    // Clamped to the map's edge. Example: CountX 15 with 20 columns gives origin 1 and x1 15; the
    // cells past the edge are left alone.
    range.x1 =
        static_cast<qint32>(std::min<qint64>(static_cast<qint64>(OriginX) + C - 1, map->CountX()));
    range.y0 = OriginY;
    range.y1 =
        static_cast<qint32>(std::min<qint64>(static_cast<qint64>(OriginY) + R - 1, map->CountY()));
    range.Level = Level;
    range.Columns = C;

    // A hidden view still gets its scroll ranges and origins kept in range, but nothing is
    // painted.
    if (!isVisible()) {
        finish();
        return;
    }

    // Each contents pass drops the old tooltips. Only the floor-texture mode builds a new set,
    // which the cells fill during the pass.
    if (Contents) ReplaceToolTips(nullptr);
    if (ViewMode == ViewFloorTextures) {
        if (Contents) {
            ToolTips& tips = NewToolTips();
            tips.SetTipStyle(1);
            tips.SetMargins(2, 2, 2, 2);
            tips.SetDelayTime(3, 1000);
            tips.SetMaxTipWidth(300);
        }
        // The floor-texture mode never yields and draws walls in the same loop.
        OnePassPaint = true;
        NoDoevents = true;
    }

    // Every pass paints its walls afresh; floor pictures go with the contents that place them.
    wallRects_.clear();
    if (Contents) floorTiles_.clear();

    ContentsPass pass;
    if (Contents) {
        // The colour table is rebuilt from the current sectors so edited sector values show.
        if (SectorColors) colors_.Reset(map->Sectors(), SectorColorTable);
        if (ViewMode == ViewFloorTextures) {
            floors_.SetSize(board_.TemplateHeight());
            // With no shared folder the texture folder is left empty.
            floors_.SetTextureFolder(state_.SharedPath.isEmpty()
                                         ? QString()
                                         : state_.SharedPath + QStringLiteral("/Images/Textures"));
            floors_.BeginPass(&map->Sectors());
        }
        pass = MakeContentsPass(*map, geometry);
    }

    for (qint32 Y = range.y0; Y <= range.y1; ++Y) {
        for (qint32 X = range.x0; X <= range.x1; ++X) {
            const int index = geometry.SquareIndex(X, Y);
            if (!board_.IsCell(index)) continue;  // the window grew; the rebuild is on its way
            // The tag maps the cell back to its square; hover, drag and outlines read it.
            board_.SetTag(index, X, Y);
            board_.Cell(index).ToolTip.clear();
            if (Contents) mapedit::DrawContentsForSquare(board_, pass, X, Y);
            if (OnePassPaint && Lines) {
                // When the map, grid or visibility changed during the yield, the pass stops here;
                // finish still restores the busy flag and repaints what is done.
                if (!NoDoevents && !yieldStillValid()) return finish();
                mapedit::DrawWallsForSquare(*map, X, Y, geometry, wallRects_);
            }
        }
    }

    if (Lines && !OnePassPaint) {
        // One yield between the contents and the walls of the whole view.
        if (!NoDoevents && !yieldStillValid()) return finish();
        for (qint32 Y = range.y0; Y <= range.y1; ++Y) {
            for (qint32 X = range.x0; X <= range.x1; ++X) {
                mapedit::DrawWallsForSquare(*map, X, Y, geometry, wallRects_);
            }
        }
    }

    // Receives the visible squares as a rectangle in map coordinates; the last flag is false only
    // in the sector map mode.
    boardOverlay_.Pass(*map, &state_.Objects, geometry,
                       QRect(QPoint(range.x0, range.y0), QPoint(range.x1, range.y1)), Contents,
                       Lines, ViewMode != ViewSectorMap);
    // The outside overlay is drawn only on contents passes in modes numbered from ViewHumans
    // upward, excluding the floor-texture mode.
    if (Contents && ViewMode >= ViewHumans && ViewMode != ViewFloorTextures && overlay_) {
        overlay_(*this, range);
    }
    // Activated after every cell has its tooltip.
    if (ViewMode == ViewFloorTextures && TT_) TT_->Activate();
    finish();
}

void MapView::SetLevel(qint32 level) {
    // No range check here, unlike the map-resize handler; listeners hear of the level after the
    // board shows it.
    Level = level;
    UpdateMapCnt(true, true, false, false, false);
    UpdateMapCnt(true, true, false, false, false);
    emit levelChanged(level);
}

// Example: from (2,2) to (6,4), dx 4, dy 2, four steps give (3,3), (4,3), (5,4) and (6,4), each
// emitted in turn. A move within the same square emits nothing.
void MapView::OnCellDragged(int index, QPoint) {
    if (!board_.IsCell(index) || !board_.Cell(index).HasTag) return;
    const QPoint to(board_.Cell(index).TagX, board_.Cell(index).TagY);
    if (!dragLast_) {
        dragLast_ = to;  // the pressed square
        emit squareDragged(to.x(), to.y());
        return;
    }
    const QPoint from = *dragLast_;
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Step from the last square to this one, one square at a time along the straighter axis,
    // so a fast move leaves no square out.
    QPoint last = from;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p(from.x() + static_cast<int>(std::lround(double(dx) * i / steps)),
                       from.y() + static_cast<int>(std::lround(double(dy) * i / steps)));
        if (p == last) continue;
        last = p;
        dragLast_ = p;
        emit squareDragged(p.x(), p.y());
        if (!dragLast_) return;  // a handler ended the drag
    }
}

// Arrow, page, Home and Escape keys without modifiers are taken and passed on as boardKey. The
// keypad flag is ignored so keypad arrows count; anything else goes to the base handler.
void MapView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool ours = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                      key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
                      key == Qt::Key_Home || key == Qt::Key_Escape;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!ours || mods != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    emit boardKey(key);
}

void MapView::ScheduleUpdateDraw() {
    // Each request moves the deadline to a full delay from now.
    rebuildDue_ = clock_() + kRebuildDelay;
    rebuildScheduled_ = true;
    tmrAutoUpdate_->start(kRebuildDelay);
}

void MapView::OnTimer() {
    // A timeout with nothing scheduled does nothing.
    if (!rebuildScheduled_) return;
    const qint64 left = rebuildDue_ - clock_();
    // The timer can fire before the deadline when it was started with an older interval; it is
    // re-armed for the remainder, at most one delay.
    if (left > 0) {
        tmrAutoUpdate_->start(static_cast<int>(std::min<qint64>(left, kRebuildDelay)));
        return;
    }
    // The flag is cleared before the rebuild so a request made during it schedules again.
    rebuildScheduled_ = false;
    tmrAutoUpdate_->stop();
    if (state_.IsMapOpen()) UpdateMapBase();
}

// After this CellCount is zero, so Columns and Rows fall back to the window. The generation bump
// stops any yielding pass.
void MapView::ClearBoard() {
    board_.UnloadCells();
    wallRects_.clear();
    floorTiles_.clear();
    boardOverlay_.Clear();
    ReplaceToolTips(nullptr);
    ++generation_;
    // No cell is left for an outline to mark.
    lblSquare_->SetSelectedOutline(QRect());
    lblSquare_->SetRangeOutline(QRect());
    lblSquare_->Invalidate();
}

void MapView::ChangeViewMode(int mode) {
    PreviousViewMode = ViewMode;
    ViewMode = static_cast<qint16>(mode);
    // A mode pair that ViewModeChangeRebuilds selects gets a new grid; otherwise the existing
    // cells are repainted.
    if (ViewModeChangeRebuilds(PreviousViewMode, ViewMode)) {
        UpdateMapBase();
    } else {
        UpdateMapCnt(true, true, false, false, false);
    }
}

quint32 MapView::GetFieldBackColor(qint32 X, qint32 Y, qint32 L) {
    Map* map = state_.Document.map();
    // Without sector colours or a map, every square gets ButtonFaceColor.
    if (!SectorColors || map == nullptr) return ButtonFaceColor;
    // The table is rebuilt on each call so it follows the current sectors.
    colors_.Reset(map->Sectors(), SectorColorTable);
    return mapedit::GetFieldBackColor(*map, X, Y, L, SectorColors, colors_);
}

// Repaints one square outside a pass, preparing the colour table and floor pass that a full pass
// would prepare.
void MapView::DrawContentsForSquare(qint32 X, qint32 Y) {
    Map* map = state_.Document.map();
    if (map == nullptr) return;
    if (SectorColors) colors_.Reset(map->Sectors(), SectorColorTable);
    if (ViewMode == ViewFloorTextures) floors_.BeginPass(&map->Sectors());
    mapedit::DrawContentsForSquare(board_, MakeContentsPass(*map, Geometry()), X, Y);
    lblSquare_->Invalidate();
}

void MapView::DrawWallsForSquare(qint32 X, qint32 Y) {
    Map* map = state_.Document.map();
    if (map == nullptr) return;
    mapedit::DrawWallsForSquare(*map, X, Y, Geometry(), wallRects_);
    lblSquare_->Invalidate();
}

void MapView::ScrollChanged(QScrollBar* bar, qint32& origin) {
    if (bar->value() == origin) return;
    origin = bar->value();
    // The contents pass, then the walls pass, both without yielding.
    UpdateMapCnt(true, false, true, false, false);
    UpdateMapCnt(false, true, true, false, false);
}

void MapView::ScrollDragged(int value, qint32& origin) {
    origin = value;
    UpdateMapCnt(true, false, true, false, false);
    // In scrolling mode 1 no walls are drawn while dragging: the contents pass clears the wall
    // rectangles, and the scheduled rebuild brings them back after the drag settles.
    if (state_.ScrollingMode == 1) {
        ScheduleUpdateDraw();
    } else {
        UpdateMapCnt(false, true, true, false, false);
    }
}

void MapView::OnCellHovered(int index) {
    if (!board_.IsCell(index)) return;
    const BoardCell& cell = board_.Cell(index);
    if (!cell.HasTag) return;
    // Emitted on every hover, even over the same square; the outline work below runs only when the
    // square changes.
    emit squareHovered(cell.TagX, cell.TagY);
    if (cell.TagX == hoverX_ && cell.TagY == hoverY_) return;
    hoverX_ = cell.TagX;
    hoverY_ = cell.TagY;
    // Only the range outline follows the pointer: no pass, no new frame.
    if (selection_ && (selection_->SelectionMode == 2 || selection_->SelectionMode == 12)) {
        UpdateOutlines();
    }
}

std::optional<QPoint> MapView::SquareAt(QPoint pixel) const {
    const int index = board_.IndexAt(pixel);
    const Map* map = state_.Document.map();
    // Index 0 means no cell at that pixel; cell indices are 1-based in rows of GridColumns.
    if (index == 0 || map == nullptr) return std::nullopt;
    const int C = board_.GridColumns();
    // Example: 20 columns and index 45 give column 4 and row 2 from the origin.
    const qint64 x = static_cast<qint64>(OriginX) + (index - 1) % C;
    const qint64 y = static_cast<qint64>(OriginY) + (index - 1) / C;
    // Cells past the map's edge belong to no square.
    if (x > map->CountX() || y > map->CountY()) return std::nullopt;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

void MapView::SelectionChanged() {
    UpdateOutlines();
}

// Clears both outlines when the grid is not built, no map is open or the selection is on another
// level.
void MapView::UpdateOutlines() {
    const BoardGeometry g = Geometry();
    const bool built = board_.CellCount() > 0 && state_.Document.map() != nullptr;
    QRect selected, range;
    if (built && selection_ && selection_->HasSquare() && selection_->SelL == Level) {
        selected = g.CellRect(selection_->SelX, selection_->SelY);
    }
    if (built && selection_ && selection_->SelL == Level) {
        const Selection& s = *selection_;
        std::optional<QPoint> end;
        // Mode 13 has a fixed end; modes 2 and 12 follow the hovered square, or use the start
        // square until a hover has been seen. hoverX_ starts at zero because squares are 1-based.
        if (s.SelectionMode == 13) {
            end = QPoint(s.RangeEndX, s.RangeEndY);
        } else if ((s.SelectionMode == 2 || s.SelectionMode == 12) && hoverX_ > 0) {
            end = QPoint(hoverX_, hoverY_);
        } else if (s.SelectionMode == 2 || s.SelectionMode == 12) {
            end = QPoint(s.RangeStartX, s.RangeStartY);
        }
        // Mode 0 outlines the selected rectangle, if there is one.
        if (!end && s.SelectionMode == 0 && s.HasRect()) {
            // The rectangle selected by dragging or Shift+click.
            range = g.CellRect(s.Rect.left(), s.Rect.top())
                        .united(g.CellRect(s.Rect.right(), s.Rect.bottom()));
        }
        if (end) {
            // The corners are ordered first. Example: start (5,8) and hover (2,10) outline cells
            // (2,8) through (5,10).
            range =
                g.CellRect(std::min(s.RangeStartX, end->x()), std::min(s.RangeStartY, end->y()))
                    .united(g.CellRect(std::max(s.RangeStartX, end->x()),
                                       std::max(s.RangeStartY, end->y())));
        }
    }
    lblSquare_->SetSelectedOutline(selected);
    lblSquare_->SetRangeOutline(range);
}

namespace {

// Rounds toward minus infinity, so pixels left of or above the board anchor correctly.
qint64 FloorDiv(qint64 a, qint64 b) {
    // Example: FloorDiv(-1, 32) is -1, where plain division gives 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

// Keeps square (x,y) under the given pixel. Example: a new size of 32, pixel x 100 and square 50
// give origin 50 - 3 = 47, so square 50 is the fourth column, starting at pixel 96. The clamp at 1
// can shift the square near the map's start.
void MapView::ZoomAround(int percent, qint32 x, qint32 y, QPoint pixel) {
    percent = ValidZoom(percent);
    if (percent == zoom_) return;
    zoom_ = percent;
    const int size = ZoomedCellSize(ViewMode, zoom_);
    const auto origin = [&](qint32 square, int at) {
        const qint64 o = static_cast<qint64>(square) - FloorDiv(at, size);
        return static_cast<qint32>(std::clamp<qint64>(o, 1, INT32_MAX));
    };
    OriginX = origin(x, pixel.x());
    OriginY = origin(y, pixel.y());
    // Emitted even without a board.
    emit zoomChanged(zoom_);
    // Without a board (no map open) the next rebuild takes the new size.
    if (board_.CellCount() > 0) UpdateMapBase();
}

void MapView::SetZoom(int percent) {
    const BoardGeometry g = Geometry();
    // With a selected square, that square stays at its current cell centre.
    if (selection_ && selection_->HasSquare()) {
        const QRect cell = g.CellRect(selection_->SelX, selection_->SelY);
        ZoomAround(percent, selection_->SelX, selection_->SelY, cell.center());
        return;
    }
    // Otherwise the square at the middle of the board, measured at the current cell size, stays in
    // place.
    const QPoint centre(lblSquare_->width() / 2, lblSquare_->height() / 2);
    const qint64 x = OriginX + centre.x() / std::max(1, g.CellWidth);
    const qint64 y = OriginY + centre.y() / std::max(1, g.CellHeight);
    ZoomAround(percent, static_cast<qint32>(std::min<qint64>(x, INT32_MAX)),
               static_cast<qint32>(std::min<qint64>(y, INT32_MAX)), centre);
}

void MapView::ZoomIn() {
    SetZoom(NextZoom(zoom_, +1));
}

void MapView::ZoomOut() {
    SetZoom(NextZoom(zoom_, -1));
}

void MapView::ZoomReset() {
    SetZoom(DefaultZoom);
}

// Example: origin 10 with 20 columns shows 10..29; square 35 moves the origin to 16 and square 4
// moves it to 4. The pass that follows clamps the origins to the map.
bool MapView::EnsureVisible(qint32 x, qint32 y) {
    const int C = Columns(), R = Rows();
    if (C <= 0 || R <= 0) return false;
    const auto follow = [](qint32& origin, qint32 square, int cells) {
        if (square < origin) {
            origin = square;
            return true;
        }
        if (static_cast<qint64>(square) > static_cast<qint64>(origin) + cells - 1) {
            origin = static_cast<qint32>(static_cast<qint64>(square) - cells + 1);
            return true;
        }
        return false;
    };
    const bool movedX = follow(OriginX, x, C);
    const bool movedY = follow(OriginY, y, R);
    if (!movedX && !movedY) return false;
    UpdateMapCnt(true, true, true, false, false);
    return true;
}

int MapView::CurrentWindowState() const {
    const Qt::WindowStates states = window()->windowState();
    // Minimized is checked first, so a window that is both minimized and maximized counts as 1.
    if (states & Qt::WindowMinimized) return 1;
    if (states & Qt::WindowMaximized) return 2;
    return 0;
}

void MapView::Form_Resize() {
    const int w = width(), h = height(), e = barExtent_;
    // The bars take the bottom and right strips of thickness e; the board fills the rest.
    hscVP_->setGeometry(0, std::max(0, h - e), std::max(0, w - e), e);
    vscVP_->setGeometry(std::max(0, w - e), 0, e, std::max(0, h - e));
    lblSquare_->setGeometry(0, 0, std::max(0, w - e), std::max(0, h - e));
    if (!state_.IsMapOpen()) return;
    // Restarted at its configured interval; OnTimer acts on it only while a rebuild is scheduled.
    tmrAutoUpdate_->start();
    const qint32 now = CurrentWindowState();
    // Only normal-to-minimized and minimized-to-normal transitions are announced; leaving a
    // maximized state emits neither.
    if (now == 1 && lastWindowState_ == 0) emit minimizedFromNormal();
    if (now == 0 && lastWindowState_ == 1) emit restoredFromMinimized();
    lastWindowState_ = now;
}

void MapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void MapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* top = window();
    // The top-level window can change when the view is reparented, so the filter moves with it.
    if (top != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        watchedWindow_->installEventFilter(this);
    }
}

bool MapView::eventFilter(QObject* watched, QEvent* event) {
    // Minimizing or restoring may not resize the view, so state changes also run Form_Resize. The
    // event is not consumed.
    if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange) Form_Resize();
    return QWidget::eventFilter(watched, event);
}

void MapView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // Zoom around the square under the pointer, one step per notch.
        if (delta.y() == 0) return;
        // The anchor is taken in the board's coordinates; FloorDiv keeps pixels left of or above
        // the board on the correct square.
        const QPoint at = lblSquare_->mapFrom(this, event->position().toPoint());
        const BoardGeometry g = Geometry();
        const qint64 x = OriginX + FloorDiv(at.x(), std::max(1, g.CellWidth));
        const qint64 y = OriginY + FloorDiv(at.y(), std::max(1, g.CellHeight));
        ZoomAround(NextZoom(zoom_, delta.y() > 0 ? +1 : -1),
                   static_cast<qint32>(std::clamp<qint64>(x, 1, INT32_MAX)),
                   static_cast<qint32>(std::clamp<qint64>(y, 1, INT32_MAX)), at);
        event->accept();
        return;
    }
    const bool horizontal = delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    QScrollBar* bar = horizontal ? hscVP_ : vscVP_;
    // A standard notch of 120 moves three squares; deltas under 40 do nothing. With Shift and only
    // a vertical delta, the vertical delta scrolls horizontally.
    const int steps = (horizontal && delta.x() != 0 ? delta.x() : delta.y()) / 40;
    if (steps == 0 || !bar->isEnabled()) return;
    // A positive delta, wheel up or left, lowers the origin.
    bar->setValue(bar->value() - steps);  // the change handler redraws
    event->accept();
}

}  // namespace mapedit
