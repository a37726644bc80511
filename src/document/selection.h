#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

namespace mapedit {

// The selected square of the main window, beside the document: the tools edit what it names,
// and the board only shows it.
//
// The selected square of the main window and the state of the two-click range selection.
// Coordinates are 1-based; 0 in any of SelX, SelY, SelL means that no square is selected.
struct Selection {
    qint32 SelX = 0;
    qint32 SelY = 0;
    qint32 SelL = 0;
    qint16 SelectionMode = 0;  // 0 none, 1/2 sector range, 11/12/13 wall range
    qint32 RangeStartX = 0;
    qint32 RangeStartY = 0;
    qint32 RangeEndX = 0;
    qint32 RangeEndY = 0;

    // A rectangle of squares on level SelL, selected by dragging or Shift+click; the tools
    // act on all of it. Null: none.
    QRect Rect{};

    bool HasSquare() const { return SelX != 0 && SelY != 0 && SelL != 0; }
    bool HasRect() const { return !Rect.isNull() && HasSquare(); }
    bool Is(qint32 x, qint32 y, qint32 l) const { return x == SelX && y == SelY && l == SelL; }
};

// A square as the status bar writes it: "12 - 7".
QString CoordText(qint32 x, qint32 y);

}  // namespace mapedit
