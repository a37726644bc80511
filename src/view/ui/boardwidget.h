#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "view/boardmodel.h"
#include "view/boardrenderer.h"
#include "view/contents.h"
#include "view/walls.h"

namespace mapedit {

class BoardLayer;
class ToolTips;

// The board surface: paints the cells of a BoardModel, the floor pictures and the walls in
// one pass, walls on top, and turns mouse, drop and tooltip events at a pixel into cell indices.
// Hidden cells take no clicks, moves or drops, as a hidden cell label did not.
class BoardWidget : public QWidget {
    Q_OBJECT
public:
    // The data of a placed object dragged over the board: its file's path, UTF-8.
    static constexpr const char* kObjectMimeType = "application/x-orvo-mapedit-object";

    BoardWidget(const BoardModel& board, const std::vector<FloorTile>& floors,
                const std::vector<WallRect>& walls, QWidget* parent = nullptr);

    // The contents changed; the next paint composes the frame afresh.
    void Invalidate();
    // The tooltip object whose tools are looked up under the pointer (none: cell tooltips only).
    void SetToolTips(const ToolTips* tips, quintptr window);

    // What the board options add to the frame and the tooltips (none: nothing).
    void SetLayer(BoardLayer* layer) { layer_ = layer; }

    // The visible cell under a pixel, 0 for none.
    int VisibleCellAt(QPoint pixel) const;
    // An object drag took the press in progress: it makes no click and no cellDragged.
    void TakePress();
    // The keyboard modifiers held at the last press (Shift+click, Shift+drag).
    Qt::KeyboardModifiers PressModifiers() const { return pressModifiers_; }

    // The selected square's cell: a thin outline under the walls (null: none).
    void SetSelectedOutline(const QRect& cell);
    QRect SelectedOutline() const { return selectedOutline_; }
    // A range of cells: a wider outline over everything, repainted on its own as it follows
    // the pointer, without composing the frame afresh (null: none).
    void SetRangeOutline(const QRect& cells);
    QRect RangeOutline() const { return rangeOutline_; }

signals:
    void cellHovered(int index);
    void cellClicked(int index, Qt::MouseButton button, QPoint globalPos);
    void textDropped(int index, const QString& text);
    // The pointer moved the drag distance with the left button held since it pressed on a
    // shown cell: once per press. A handler that starts an object drag calls TakePress; else
    // a click still follows if the button is released on the cell.
    void cellDragStarted(int index);
    // Placed-object data (kObjectMimeType) dropped on a shown cell.
    void objectDropped(int index, const QByteArray& data);
    // The press has moved the drag distance, no object drag took it (cellDragStarted) and the
    // pointer has left the pressed cell: that cell first, then every visible cell the pointer
    // enters, with the pointer's pixel, until dragEnded (the release, which is no click).
    void cellDragged(int index, QPoint pixel);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The second press of a double click: the first click has counted already.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    const BoardModel& board_;
    const std::vector<FloorTile>& floors_;
    const std::vector<WallRect>& walls_;
    BoardRenderer renderer_;
    QImage frame_;
    bool dirty_ = true;
    const ToolTips* tips_ = nullptr;
    BoardLayer* layer_ = nullptr;
    quintptr window_ = 0;
    int pressedIndex_ = 0;
    QPoint pressedAt_;
    Qt::KeyboardModifiers pressModifiers_;
    bool dragReported_ = false;
    int hoveredIndex_ = 0;
    bool dragging_ = false;
    int dragIndex_ = 0;
    QRect selectedOutline_;
    QRect rangeOutline_;
};

}  // namespace mapedit
