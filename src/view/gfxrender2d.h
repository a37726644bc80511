#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include "view/gfxpictures.h"

namespace mapedit {

class Map;

// What lies outside the map in a top-down picture.
inline constexpr quint32 kGfx2DBackground = 0xFF404040u;
// The marks: the board's visible rectangle and the selected square.
inline constexpr quint32 kGfxVisibleMark = 0xFF0078D7u;
inline constexpr quint32 kGfxSelectedMark = 0xFFFF8000u;
// Objects are drawn only where a square is at least this many pixels wide.
inline constexpr double kGfxObjectMinScale = 6.0;

// A top-down view of one level: Scale pixels per square, the map's top-left corner (the
// north-west corner of square 1, 1) at pixel (OffsetX, OffsetY). A pixel shows the square under
// its centre, so at less than a pixel per square it samples the level.
struct View2D {
    qint32 Level = 1;
    double Scale = 24.0;
    double OffsetX = 0.0, OffsetY = 0.0;

    // The square under a pixel's centre (may lie off the map).
    qint32 SquareX(int px) const;
    qint32 SquareY(int py) const;
    // The first pixel of a square's column and row; a square of no pixels starts where the
    // next one does.
    int PixelX(qint32 x) const;
    int PixelY(qint32 y) const;
    // The pixels the squares of rect (map coordinates) cover.
    QRect PixelsOf(const QRect& squares) const;
    // The map fitted into a w x h picture, centred, at most maxScale pixels per square.
    static View2D Fitted(qint32 countX, qint32 countY, int w, int h, double maxScale = 1e9);
};

// Draws the level into out (made RGB32 if it is not), or only its pixels in area when area
// is not null: floors from the sector's floor picture, else the sector's flat colour; walls in
// their colour, a wall of thickness T taking T x Scale / 24 pixels (at least one) inside its
// square; placed objects as their class pictures, side by side within their square, where a
// square is at least kGfxObjectMinScale pixels wide.
void Render2D(const Map& map, const GfxPictures& pictures, const View2D& view, QImage& out,
              const GfxObjects* objects = nullptr, const QRect& area = QRect());

// The marks over a drawn picture: the outline of the squares in visible (none when empty)
// and a frame inside the selected square (none when x or y is 0).
void DrawMarks2D(const View2D& view, const QRect& visible, const QPoint& selected, QImage& out);

}  // namespace mapedit
