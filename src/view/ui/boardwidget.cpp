/*
 * Draws the board from a cached frame and turns pointer, drop and tooltip events into signals
 * carrying cell indices. The renderer composes the frame only when it is dirty (after Invalidate,
 * a new size or a new selected outline); other paints copy the asked regions from it and lay the
 * range outline over them. A press, the move past the drag distance, the cell changes while
 * dragging and the release form one sequence kept in the press and drag fields. TakePress and a
 * double click can cut that sequence short.
 */
#include "view/ui/boardwidget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "toolkit/tooltips.h"
#include "view/boardoverlay.h"

namespace mapedit {

BoardWidget::BoardWidget(const BoardModel& board, const std::vector<FloorTile>& floors,
                         const std::vector<WallRect>& walls, QWidget* parent)
    : QWidget(parent), board_(board), floors_(floors), walls_(walls) {
    setObjectName(QStringLiteral("lblSquare"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking delivers moves with no button held, so cellHovered follows the pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);  // the board's keys: arrows, pages, Home, Escape
}

void BoardWidget::Invalidate() {
    dirty_ = true;
    update();
}

void BoardWidget::SetToolTips(const ToolTips* tips, quintptr window) {
    tips_ = tips;
    window_ = window;
}

int BoardWidget::VisibleCellAt(QPoint pixel) const {
    const int index = board_.IndexAt(pixel);
    // Index 0 means no cell; an index that is not a cell, or a hidden cell, also gives 0.
    return index != 0 && board_.IsCell(index) && board_.Cell(index).Visible ? index : 0;
}

void BoardWidget::SetSelectedOutline(const QRect& cell) {
    if (cell == selectedOutline_) return;
    selectedOutline_ = cell;
    Invalidate();
}

void BoardWidget::SetRangeOutline(const QRect& cells) {
    if (cells == rangeOutline_) return;
    // Only the strips of the old and the new outline are painted again.
    for (const QRect& r : {rangeOutline_, cells}) {
        if (r.isNull()) continue;
        const int w = RangeOutlineWidth;
        update(QRect(r.left(), r.top(), r.width(), w));
        update(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
        update(QRect(r.left(), r.top(), w, r.height()));
        update(QRect(r.right() - w + 1, r.top(), w, r.height()));
    }
    rangeOutline_ = cells;
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    // A new size needs a frame of that size, whose contents must then be composed.
    if (frame_.size() != size()) {
        frame_ = QImage(size(), QImage::Format_RGB32);
        dirty_ = true;
    }
    // A widget of zero size gives a null image, and nothing is painted.
    if (frame_.isNull()) return;
    if (dirty_) {
        renderer_.Render(frame_, board_, floors_, walls_, ButtonFaceColor, selectedOutline_,
                         layer_);
        dirty_ = false;
    }
    QPainter painter(this);
    for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), frame_, r);
    if (rangeOutline_.isNull()) return;
    // The range's outline goes over the frame but under its walls, strip by strip.
    const QRect r = rangeOutline_;
    const int w = RangeOutlineWidth;
    for (const QRect& strip : {QRect(r.left(), r.top(), r.width(), w),
                               QRect(r.left(), r.bottom() - w + 1, r.width(), w),
                               QRect(r.left(), r.top(), w, r.height()),
                               QRect(r.right() - w + 1, r.top(), w, r.height())}) {
        // Each strip is clipped to the frame and the paint region's bounding rectangle; pixels the
        // renderer reports as wall keep the frame's colour, all others take RangeOutlineColor.
        const QRect area = strip & frame_.rect() & event->region().boundingRect();
        if (area.isEmpty()) continue;
        QImage part = frame_.copy(area);
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x) {
                if (!renderer_.IsWall(area.left() + x, area.top() + y))
                    line[x] = RangeOutlineColor;
            }
        }
        painter.drawImage(area.topLeft(), part);
    }
}

void BoardWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int index = VisibleCellAt(at);
    if (index != 0) emit cellHovered(index);
    hoveredIndex_ = index;
    // Only a left-button move after a press on a visible cell goes on.
    if (!(event->buttons() & Qt::LeftButton) || pressedIndex_ == 0) return;
    if (!dragReported_) {
        // Nothing is painted before the press is known to be no object drag.
        if ((at - pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
        dragReported_ = true;
        emit cellDragStarted(pressedIndex_);
        // A cellDragStarted handler that calls TakePress zeroes pressedIndex_; the press then ends
        // here with no cellDragged and no click.
        if (pressedIndex_ == 0) return;  // taken by an object drag
    }
    if (index == 0) return;
    // The first move onto another cell starts the drag and reports the pressed cell, then falls
    // through to report the new one: a press on 5 and a move to 6 emit cellDragged(5), then
    // cellDragged(6).
    if (!dragging_ && index != pressedIndex_) {
        dragging_ = true;
        dragIndex_ = pressedIndex_;
        emit cellDragged(pressedIndex_, at);
    }
    if (dragging_ && index != dragIndex_) {
        dragIndex_ = index;
        emit cellDragged(index, at);
    }
}

void BoardWidget::TakePress() {
    pressedIndex_ = 0;
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    if (dragging_) {
        // The last drag's release went elsewhere (an object drag took the pointer): it ends now.
        dragging_ = false;
        dragIndex_ = 0;
        emit dragEnded();
    }
    // A press outside a visible cell leaves pressedIndex_ 0, so its moves and release do nothing.
    pressedIndex_ = VisibleCellAt(event->position().toPoint());
    pressedAt_ = event->position().toPoint();
    pressModifiers_ = event->modifiers();
    dragReported_ = false;
}

void BoardWidget::mouseReleaseEvent(QMouseEvent* event) {
    const int index = VisibleCellAt(event->position().toPoint());
    const int pressed = pressedIndex_;
    pressedIndex_ = 0;
    if (dragging_) {
        dragging_ = false;
        dragIndex_ = 0;
        emit dragEnded();
        return;
    }
    // A click needs the release on the same visible cell as the press.
    if (index != 0 && index == pressed) {
        emit cellClicked(index, event->button(), event->globalPosition().toPoint());
    }
}

void BoardWidget::mouseDoubleClickEvent(QMouseEvent*) {
    // Without this the widget takes it for one more press, and its release for one more click,
    // so a range selection would step twice.
    pressedIndex_ = 0;
}

namespace {

bool IsObjectDrag(const QMimeData* data) {
    return data->hasFormat(QString::fromLatin1(BoardWidget::kObjectMimeType));
}

}  // namespace

void BoardWidget::dragEnterEvent(QDragEnterEvent* event) {
    // Text and object data are taken on entering; dragMoveEvent then refuses them over hidden
    // cells and gaps.
    if (event->mimeData()->hasText() || IsObjectDrag(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void BoardWidget::dragMoveEvent(QDragMoveEvent* event) {
    if ((event->mimeData()->hasText() || IsObjectDrag(event->mimeData())) &&
        VisibleCellAt(event->position().toPoint()) != 0) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void BoardWidget::dropEvent(QDropEvent* event) {
    const int index = VisibleCellAt(event->position().toPoint());
    // Object data is checked first, so data carrying both an object and text drops as an object.
    if (index != 0 && IsObjectDrag(event->mimeData())) {
        event->acceptProposedAction();
        emit objectDropped(index, event->mimeData()->data(QString::fromLatin1(kObjectMimeType)));
        return;
    }
    if (index == 0 || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit textDropped(index, event->mimeData()->text());
}

bool BoardWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        // A tool under the pointer wins; the cell's own tooltip is used only when that gives no
        // text. The layer then gets the index under the pointer, hidden or not, and that text, and
        // its answer is the final text.
        if (tips_) text = tips_->ToolTextAt(window_, help->pos().x(), help->pos().y());
        if (text.isEmpty()) {
            const int index = VisibleCellAt(help->pos());
            if (index != 0) text = board_.Cell(index).ToolTip;
        }
        if (layer_) text = layer_->ToolTip(board_.IndexAt(help->pos()), text);
        // True is returned in both branches; an empty text hides any shown tooltip, and CRLF line
        // ends become single line breaks.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace mapedit
