/*
 * Hands out 2D and 3D views that draw into QImages for the host. InitEngine stores the host, and
 * CreateView needs it. Each view must get a successful InitView before RenderView draws anything,
 * because RenderView returns at once while its frame is null. Views draw the whole frame in
 * RenderView and pass it to the surface. Input and change notices only ask the surface to
 * invalidate, so the picture changes on the next RenderView. The 2D mini map style keeps the drawn
 * level in base_ and later redraws only the squares collected in dirty_.
 */
#include "view/gfxsoftware.h"

#include <algorithm>
#include <cmath>

#include "document/map.h"
#include "view/gfxlookup.h"

namespace mapedit {

namespace {

// Scales are pixels per square. Wheel zoom is clamped to kMinScale..kMaxScale, and kMaxScale also
// caps the mini map's fitted scale.
constexpr double kStandardScale = 24.0;  // the board's cell size
constexpr double kMinScale = 2.0;
constexpr double kMaxScale = 128.0;

// A new image is made only when the size differs, so a repeated InitView at the same size keeps
// the old frame. Returns false for a non-positive size or a null allocation, and InitView then
// reports failure.
bool MakeFrame(QImage& frame, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (frame.width() != width || frame.height() != height) {
        frame = QImage(width, height, QImage::Format_RGB32);
        if (frame.isNull()) return false;
    }
    return true;
}

}  // namespace

// ---- engine --------------------------------------------------------------------------------

void GfxSoftwareEngine::SetupEngine(QObject*, int, int, int, int, int) {}

// ok is true only when a host was given. With a null host IsRunning stays false and CreateView
// returns null.
void GfxSoftwareEngine::InitEngine(GfxHost* mainWindow, const QString&, bool& ok) {
    host_ = mainWindow;
    ok = host_ != nullptr;
}

// Mode 1 gives a 2D view and mode 2 a 3D view; any other mode, or no host, gives null. The views
// keep a reference to *host_, so the host must outlive them.
std::unique_ptr<GfxView> GfxSoftwareEngine::CreateView(const QString&, int mode) {
    if (!host_) return nullptr;
    if (mode == 1) return std::make_unique<GfxView2D>(*host_);
    if (mode == 2) return std::make_unique<GfxView3D>(*host_);
    return nullptr;
}

// Only stops new views from being created; views already made keep their own host reference.
void GfxSoftwareEngine::ShutdownEngine() {
    host_ = nullptr;
}

// ---- 2D ------------------------------------------------------------------------------------

void GfxView2D::InitView(int width, int height, GfxSurface* picOut, QObject*, int style,
                         bool& ok) {
    // ok starts false so that every early return reports failure. The style must be 1 (standard)
    // or 2 (mini map).
    ok = false;
    if ((style != 1 && style != 2) || !MakeFrame(frame_, width, height)) return;
    surface_ = picOut;
    style_ = style;
    size_ = QSize(width, height);
    // Forces the next mini map render to redraw the whole level, for instance at a new window
    // size.
    baseValid_ = false;
    // The standard view is placed only on the first successful InitView; later calls keep the
    // user's zoom and pan. Example: a visible top-left of (5, 3) gives OffsetX = -(5-1)*24 = -96
    // and OffsetY = -48.
    if (style_ == 1 && !placed_) {
        // The board's top-left square in the top-left corner, at the board's cell size.
        const GfxBoardState board = host_.BoardState();
        view_.Scale = kStandardScale;
        // An empty visible rectangle falls back to square 1, 1.
        const QPoint origin = board.Visible.isEmpty() ? QPoint(1, 1) : board.Visible.topLeft();
        view_.OffsetX = -(origin.x() - 1) * kStandardScale;
        view_.OffsetY = -(origin.y() - 1) * kStandardScale;
        placed_ = true;
    }
    ok = true;
}

// The mini map fits the whole level again on each call, capped at kMaxScale, and is a default
// View2D when no map is open. The standard style returns the stored view_. Both take the board's
// level, so switching the level on the board switches either view.
View2D GfxView2D::CurrentView() const {
    const GfxBoardState board = host_.BoardState();
    if (style_ == 2) {
        const Map* map = host_.OpenMap();
        View2D view = map ? View2D::Fitted(map->CountX(), map->CountY(), size_.width(),
                                           size_.height(), kMaxScale)
                          : View2D{};
        view.Level = board.Level;
        return view;
    }
    View2D view = view_;
    view.Level = board.Level;
    return view;
}

void GfxView2D::RenderView() {
    if (frame_.isNull()) return;
    const Map* map = host_.OpenMap();
    const GfxBoardState board = host_.BoardState();
    // Without a map the frame is plain background, yet it is still presented below.
    if (!map) {
        frame_.fill(kGfx2DBackground);
    } else if (style_ == 2) {
        RenderMiniMap(*map, board);
    } else {
        const View2D view = CurrentView();
        Render2D(*map, host_.Pictures(), view, frame_, host_.Objects());
        // The selection is marked only when it lies on the shown level; otherwise a null point is
        // passed.
        const QPoint selected =
            board.SelL == view.Level ? QPoint(board.SelX, board.SelY) : QPoint();
        DrawMarks2D(view, board.Visible, selected, frame_);
    }
    if (surface_) surface_->Present(frame_);
}

// Redraws base_ completely when it was never drawn or was invalidated, or when the map, level, map
// size or window size differs from what it was drawn of. Otherwise only the dirty squares are
// drawn over it, turned into pixels by the view.
void GfxView2D::RenderMiniMap(const Map& map, const GfxBoardState& board) {
    const View2D view = CurrentView();
    const QSize mapSize(map.CountX(), map.CountY());
    if (!baseValid_ || baseMap_ != &map || baseLevel_ != view.Level || baseMapSize_ != mapSize ||
        base_.size() != size_) {
        base_ = QImage(size_, QImage::Format_RGB32);
        base_.fill(kGfx2DBackground);
        Render2D(map, host_.Pictures(), view, base_, host_.Objects());
        baseMap_ = &map;
        baseLevel_ = view.Level;
        baseMapSize_ = mapSize;
        baseValid_ = true;
        // A full redraw already covers any pending dirty squares.
        dirty_ = QRect();
    } else if (!dirty_.isEmpty()) {
        Render2D(map, host_.Pictures(), view, base_, host_.Objects(), view.PixelsOf(dirty_));
        dirty_ = QRect();
    }
    // The marks are drawn on a copy, so base_ never holds them and the next render starts from an
    // unmarked level.
    frame_ = base_.copy();
    DrawMarks2D(view, board.Visible, QPoint(), frame_);
}

// placed_ and view_ are kept, so a reopened standard view shows the same place; the frame must be
// made again by InitView.
void GfxView2D::CloseView() {
    surface_ = nullptr;
    frame_ = QImage();
    base_ = QImage();
    baseValid_ = false;
}

void GfxView2D::Invalidate() {
    if (surface_) surface_->Invalidate();
}

// Only the standard style zooms. Each 120 of delta multiplies the scale by 1.25: delta 120 turns
// 24 into 30, and delta -240 turns 24 into 15.36. The result is clamped to 2..128.
void GfxView2D::Wheel(const QPoint& pos, int delta) {
    if (style_ != 1 || delta == 0) return;
    const double factor = std::pow(1.25, delta / 120.0);
    const double scale = std::clamp(view_.Scale * factor, kMinScale, kMaxScale);
    // The point under the pointer stays where it is.
    view_.OffsetX = pos.x() - (pos.x() - view_.OffsetX) * scale / view_.Scale;
    view_.OffsetY = pos.y() - (pos.y() - view_.OffsetY) * scale / view_.Scale;
    view_.Scale = scale;
    Invalidate();
}

// In the standard style a left press only records where a drag starts. In the mini map, a press on
// one of the map's squares scrolls the board there; presses beside the map do nothing.
void GfxView2D::MousePress(const QPoint& pos, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    if (style_ == 1) {
        dragFrom_ = pos;
        return;
    }
    const Map* map = host_.OpenMap();
    if (!map) return;
    const View2D view = CurrentView();
    const qint32 x = view.SquareX(pos.x()), y = view.SquareY(pos.y());
    if (x >= 1 && y >= 1 && x <= map->CountX() && y <= map->CountY()) {
        host_.ScrollBoardTo(x, y);
    }
}

// Adds the pointer's movement since the last press or move, then moves the start point so the next
// move adds only the new distance.
void GfxView2D::MouseMove(const QPoint& pos, Qt::MouseButtons buttons) {
    if (style_ != 1 || !(buttons & Qt::LeftButton)) return;
    view_.OffsetX += pos.x() - dragFrom_.x();
    view_.OffsetY += pos.y() - dragFrom_.y();
    dragFrom_ = pos;
    Invalidate();
}

// Square, wall and object changes on a level other than the board's are ignored. The mini map
// collects changed squares into dirty_ for RenderMiniMap, but skips object changes while its scale
// is below kGfxObjectMinScale. The standard style drops changes outside the squares between the
// window's corner pixels. Sector and property changes force a full redraw of the mini map's base.
void GfxView2D::MapChanged(const GfxChange& change) {
    switch (change.kind) {
        case GfxChange::Kind::Squares:
        case GfxChange::Kind::Walls:
        case GfxChange::Kind::Objects: {
            const GfxBoardState board = host_.BoardState();
            if (change.level != board.Level) return;
            if (style_ == 2) {
                if (change.kind == GfxChange::Kind::Objects &&
                    CurrentView().Scale < kGfxObjectMinScale) {
                    return;  // the mini map shows no objects at this size
                }
                dirty_ = dirty_.isEmpty() ? change.squares : dirty_ | change.squares;
            } else {
                const QRect shown(
                    QPoint(view_.SquareX(0), view_.SquareY(0)),
                    QPoint(view_.SquareX(size_.width() - 1), view_.SquareY(size_.height() - 1)));
                if (!shown.intersects(change.squares)) return;
            }
            break;
        }
        case GfxChange::Kind::Sectors:
        case GfxChange::Kind::Properties:
            baseValid_ = false;
            break;
    }
    Invalidate();
}

// Scrolling, selection and level changes need only a redraw. A level change rebuilds the mini
// map's base because baseLevel_ no longer matches.
void GfxView2D::BoardChanged() {
    Invalidate();
}

// ---- 3D ------------------------------------------------------------------------------------

void GfxView3D::InitView(int width, int height, GfxSurface* picOut, QObject*, int style,
                         bool& ok) {
    ok = false;
    if ((style != 1 && style != 2) || !MakeFrame(frame_, width, height)) return;
    surface_ = picOut;
    style_ = style;
    // The viewer is placed only once, always facing north. It goes on the board's selected square
    // if the map contains it, else on the map's custom start if contained, else on square 1, 1 of
    // the board's level, which is not checked. Later InitView calls keep where the viewer walked
    // to.
    if (!placed_) {
        const GfxBoardState board = host_.BoardState();
        const Map* map = host_.OpenMap();
        at_ = ViewerPos{1, 1, board.Level, GfxFacing::North};
        if (map && map->Contains(board.SelX, board.SelY, board.SelL)) {
            at_ = ViewerPos{board.SelX, board.SelY, board.SelL, GfxFacing::North};
        } else if (map && map->Contains(map->CustomStartX, map->CustomStartY, map->CustomStartL)) {
            at_ = ViewerPos{map->CustomStartX, map->CustomStartY, map->CustomStartL,
                            GfxFacing::North};
        }
        placed_ = true;
    }
    ok = true;
}

void GfxView3D::RenderView() {
    if (frame_.isNull()) return;
    // Without an open map the frame is only fog colour. Style 2 turns on the mini map option.
    if (const Map* map = host_.OpenMap()) {
        Render3DOptions options;
        options.MiniMap = style_ == 2;
        options.Objects = host_.Objects();
        Render3D(*map, host_.Pictures(), at_, frame_, options);
    } else {
        frame_.fill(kGfxFogColor);
    }
    if (surface_) surface_->Present(frame_);
}

void GfxView3D::CloseView() {
    surface_ = nullptr;
    frame_ = QImage();
}

void GfxView3D::Invalidate() {
    if (surface_) surface_->Invalidate();
}

// Returns false when no map is open or for keys it does not handle, and true for a handled key
// even when the move is blocked. Steps and level changes are checked first and simply do nothing
// when not allowed. A back step keeps the facing, because Stepped keeps it.
bool GfxView3D::KeyPress(int key) {
    const Map* map = host_.OpenMap();
    if (!map) return false;
    ViewerPos next = at_;
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_W:
            if (CanMove(*map, at_, at_.facing)) next = Stepped(at_, at_.facing);
            break;
        case Qt::Key_Down:
        case Qt::Key_S:
            if (CanMove(*map, at_, Opposite(at_.facing)))
                next = Stepped(at_, Opposite(at_.facing));
            break;
        case Qt::Key_Left:
        case Qt::Key_A:
            next.facing = TurnedLeft(at_.facing);
            break;
        case Qt::Key_Right:
        case Qt::Key_D:
            next.facing = TurnedRight(at_.facing);
            break;
        case Qt::Key_PageUp:
            if (CanChangeLevel(*map, at_, 1)) ++next.l;
            break;
        case Qt::Key_PageDown:
            if (CanChangeLevel(*map, at_, -1)) --next.l;
            break;
        default:
            return false;
    }
    // A redraw is asked for only when position, level or facing actually changed.
    if (!(next == at_)) {
        at_ = next;
        Invalidate();
    }
    return true;
}

// Changes on a level other than the viewer's, or outside the 34-square reach in each direction,
// are ignored. Sector and property changes always redraw.
void GfxView3D::MapChanged(const GfxChange& change) {
    switch (change.kind) {
        case GfxChange::Kind::Squares:
        case GfxChange::Kind::Walls:
        case GfxChange::Kind::Objects: {
            if (change.level != at_.l) return;
            // Nothing beyond the longest view distance shows.
            const int reach = 34;
            // A square of 69 by 69 squares centred on the viewer: a viewer at (10, 10) sees
            // changes to x and y from -24 to 44.
            const QRect seen(at_.x - reach, at_.y - reach, 2 * reach + 1, 2 * reach + 1);
            if (!seen.intersects(change.squares)) return;
            break;
        }
        case GfxChange::Kind::Sectors:
        case GfxChange::Kind::Properties:
            break;
    }
    Invalidate();
}

}  // namespace mapedit
