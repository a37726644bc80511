/*
 * Draws a top-down picture of one level into an RGB32 image and marks on it. View2D converts
 * between pixels and 1-based squares, both ways sampling at pixel centres. Render2D groups the
 * clip's pixel columns and rows into runs that show one square, looks up each run's sector and
 * walls once per row run, fills floors scanline by scanline, then paints walls over them, then
 * objects. DrawMarks2D is meant to run after Render2D on the same view, since it only draws
 * outlines over what is there.
 */
#include "view/gfxrender2d.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/map.h"
#include "view/gfxlookup.h"
#include "view/gfxshade.h"

namespace mapedit {

namespace {

// Pixels run [start, end) over one square (or one stretch off the map).
struct Run {
    // The 1-based square; below 1 or past the map's count for pixels off the map.
    qint32 square;
    int start, end;
};

// The runs of a pixel span and, per pixel, where its centre lies inside its square (16-bit
// fraction), for texture look-ups.
void BuildRuns(int from, int to, const std::function<double(int)>& position,
               std::vector<Run>& runs, std::vector<quint16>& fraction) {
    runs.clear();
    // fraction is indexed by p - from; an empty or reversed span leaves it empty.
    fraction.assign(static_cast<size_t>(std::max(0, to - from)), 0);
    for (int p = from; p < to; ++p) {
        const double pos = position(p);
        const double whole = std::floor(pos);
        // Squares count from 1, so positions 0 up to 1 fall in square 1; the clamp keeps far-off
        // positions inside qint32. Example: pos 2.75 gives square 3 and fraction 0.75 x 65536 =
        // 49152.
        const auto square = static_cast<qint32>(std::clamp(whole, -2e9, 2e9)) + 1;
        fraction[static_cast<size_t>(p - from)] =
            static_cast<quint16>(std::clamp((pos - whole) * 65536.0, 0.0, 65535.0));
        // Neighbouring pixels on one square share a run: at Scale 24 and offset 0, pixels 0..47
        // give two runs of 24.
        if (!runs.empty() && runs.back().square == square) {
            runs.back().end = p + 1;
        } else {
            runs.push_back({square, p, p + 1});
        }
    }
}

// A picture scaled (nearest texel) into a rectangle, transparent texels left out; clipped.
void Blit(QImage& out, const QRect& clip, const QRect& to, const GfxTexture& picture) {
    const QRect r = to & clip;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        // Nearest texel by integer division: a 16-pixel-high target over a 64-texel picture maps
        // row offset 5 to v = 20.
        const int v = (y - to.top()) * picture.Size / to.height();
        for (int x = r.left(); x <= r.right(); ++x) {
            const quint32 texel = picture.At((x - to.left()) * picture.Size / to.width(), v);
            // Texels with alpha below 128 are skipped; the ones written are forced opaque.
            if (qAlpha(texel) >= 128) row[x] = 0xFF000000u | texel;
        }
    }
}

// One column run's lookups for the current row run: sector slot (-1 when none) and its four wall
// slots.
struct Cell {
    int sector = -1;
    int walls[4] = {0, 0, 0, 0};
};

void DrawObjects(const Map& map, const GfxPictures& pictures, const View2D& view,
                 const GfxObjects& objects, const QRect& area, QImage& out) {
    // Squares under the area, clamped to 1..count; nothing to draw when the area lies wholly off
    // the map.
    const qint32 x0 = std::max<qint32>(1, view.SquareX(area.left()));
    const qint32 x1 = std::min<qint32>(map.CountX(), view.SquareX(area.right()));
    const qint32 y0 = std::max<qint32>(1, view.SquareY(area.top()));
    const qint32 y1 = std::min<qint32>(map.CountY(), view.SquareY(area.bottom()));
    if (x0 > x1 || y0 > y1) return;
    const std::vector<GfxObject> found =
        objects.ObjectsOn(view.Level, QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1));
    // Per square, its objects in the order they came.
    QHash<quint64, std::vector<const GfxObject*>> bySquare;
    std::vector<quint64> order;
    for (const GfxObject& object : found) {
        // X in the high 32 bits, Y in the low; order keeps squares in first-seen order so drawing
        // follows ObjectsOn.
        const quint64 key = (quint64(quint32(object.X)) << 32) | quint32(object.Y);
        auto& list = bySquare[key];
        if (list.empty()) order.push_back(key);
        list.push_back(&object);
    }
    for (const quint64 key : order) {
        const auto& list = bySquare[key];
        const GfxObject& first = *list.front();
        const QRect cell(QPoint(view.PixelX(first.X), view.PixelY(first.Y)),
                         QPoint(view.PixelX(first.X + 1) - 1, view.PixelY(first.Y + 1) - 1));
        // n objects share the square as a grid of g x g places.
        const int n = static_cast<int>(list.size());
        // Smallest g with g x g >= n: five objects give g = 3, and object 4 takes column 1, row 1.
        int g = 1;
        while (g * g < n) ++g;
        const int side = std::min(cell.width(), cell.height()) / g;
        // A square too small for places of two pixels draws none of its objects.
        if (side < 2) continue;
        // A 16-pixel place gets an inset of 2, leaving a 12-pixel picture.
        const int inset = side / 8;
        for (int k = 0; k < n; ++k) {
            const GfxObject& object = *list[static_cast<size_t>(k)];
            const QRect place(cell.left() + (k % g) * side + inset,
                              cell.top() + (k / g) * side + inset, side - 2 * inset,
                              side - 2 * inset);
            const GfxTexture* picture =
                pictures.ClassPicture(GfxClassKeyPrefix(object.Kind) + object.ClassName);
            if (picture) {
                Blit(out, area, place, *picture);
            } else {
                const QRect r = place & area;
                // Without a class picture the place is filled, clipped to the area, with the
                // kind's colour.
                GfxFill(out, r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                        GfxObjectColor(object.Kind));
            }
        }
    }
}

}  // namespace

qint32 View2D::SquareX(int px) const {
    // Example with OffsetX 10 and Scale 24: pixel 33 has centre 33.5, (33.5 - 10) / 24 is about
    // 0.98, square 1; pixel 34 gives exactly 1.0, square 2.
    return static_cast<qint32>(std::floor((px + 0.5 - OffsetX) / Scale)) + 1;
}

qint32 View2D::SquareY(int py) const {
    return static_cast<qint32>(std::floor((py + 0.5 - OffsetY) / Scale)) + 1;
}

int View2D::PixelX(qint32 x) const {
    // The first pixel whose centre is at or past the square's west edge: square 2 gives ceil(10 +
    // 24 - 0.5) = 34, agreeing with SquareX.
    return static_cast<int>(std::ceil(OffsetX + (x - 1.0) * Scale - 0.5));
}

int View2D::PixelY(qint32 y) const {
    return static_cast<int>(std::ceil(OffsetY + (y - 1.0) * Scale - 0.5));
}

QRect View2D::PixelsOf(const QRect& squares) const {
    // Each far edge is one before the next square's first pixel, so neighbouring squares never
    // overlap.
    return QRect(QPoint(PixelX(squares.left()), PixelY(squares.top())),
                 QPoint(PixelX(squares.right() + 1) - 1, PixelY(squares.bottom() + 1) - 1));
}

View2D View2D::Fitted(qint32 countX, qint32 countY, int w, int h, double maxScale) {
    View2D view;
    // Empty counts or sizes leave the default view.
    if (countX <= 0 || countY <= 0 || w <= 0 || h <= 0) return view;
    // Example: 10 x 5 squares in 200 x 200 gives Scale 20, OffsetX 0, OffsetY 50.
    view.Scale = std::min({double(w) / countX, double(h) / countY, maxScale});
    view.OffsetX = (w - countX * view.Scale) / 2.0;
    view.OffsetY = (h - countY * view.Scale) / 2.0;
    return view;
}

void Render2D(const Map& map, const GfxPictures& pictures, const View2D& view, QImage& out,
              const GfxObjects* objects, const QRect& area) {
    if (out.isNull()) return;
    // A new image replaces one of another format, so its old pixels are not kept.
    if (out.format() != QImage::Format_RGB32) out = QImage(out.size(), QImage::Format_RGB32);
    const QRect clip = area.isNull() ? out.rect() : area & out.rect();
    if (clip.isEmpty() || view.Scale <= 0) return;
    // With no squares or the level out of range, the whole clip becomes background.
    if (!map.HasSquares() || view.Level < 1 || view.Level > map.CountL()) {
        GfxFill(out, clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1,
                kGfx2DBackground);
        return;
    }

    std::vector<Run> columns, rows;
    std::vector<quint16> fractionX, fractionY;
    // Same formula as SquareX and SquareY, so runs agree with the view's own conversions.
    BuildRuns(
        clip.left(), clip.right() + 1,
        [&](int p) { return (p + 0.5 - view.OffsetX) / view.Scale; }, columns, fractionX);
    BuildRuns(
        clip.top(), clip.bottom() + 1,
        [&](int p) { return (p + 0.5 - view.OffsetY) / view.Scale; }, rows, fractionY);

    GfxLookup lookup(map, pictures);
    std::vector<Cell> cells(columns.size());
    // Scale / 24 in 10-bit fixed point: Scale 12 gives 512, and thickness 3 then gives (1536 +
    // 512) >> 10 = 2 pixels.
    const int wallScale24 = static_cast<int>(std::lround(view.Scale * 1024.0 / 24.0));
    for (const Run& row : rows) {
        const qint32 y = row.square;
        // A row run off the map is background across the whole clip width.
        if (y < 1 || y > map.CountY()) {
            GfxFill(out, clip.left(), row.start, clip.right() + 1, row.end, kGfx2DBackground);
            continue;
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            Cell& cell = cells[i];
            const qint32 x = columns[i].square;
            // Sector and walls are resolved once per cell rather than per pixel; walls stay stale
            // for cells without a sector, which are skipped below.
            cell.sector = lookup.SectorSlot(x, y, view.Level);
            if (cell.sector < 0) continue;
            for (int w = 0; w < 4; ++w) cell.walls[w] = lookup.WallSlot(x, y, view.Level, w);
        }
        // Floors, line by line.
        for (int py = row.start; py < row.end; ++py) {
            auto* line = reinterpret_cast<quint32*>(out.scanLine(py));
            const quint16 fy = fractionY[static_cast<size_t>(py - clip.top())];
            for (size_t i = 0; i < columns.size(); ++i) {
                const Run& column = columns[i];
                if (cells[i].sector < 0) {
                    std::fill(line + column.start, line + column.end, kGfx2DBackground);
                    continue;
                }
                const GfxSectorLook& look = lookup.Sector(cells[i].sector);
                if (!look.Floor) {
                    std::fill(line + column.start, line + column.end, look.FlatFloor);
                    continue;
                }
                const GfxTexture& texture = *look.Floor;
                // Keeps the top texture.Shift bits of the 16-bit fraction: Shift 6 turns 49152
                // into 48.
                const int shift = 16 - texture.Shift;
                const int v = fy >> shift;
                for (int px = column.start; px < column.end; ++px) {
                    const int u = fractionX[static_cast<size_t>(px - clip.left())] >> shift;
                    line[px] = 0xFF000000u | texture.At(u, v);
                }
            }
        }
        // Walls over the floors, each inside its own square.
        for (size_t i = 0; i < columns.size(); ++i) {
            const Cell& cell = cells[i];
            if (cell.sector < 0) continue;
            const Run& column = columns[i];
            // Wall bands are placed from the square's full pixel extent, then clipped to the run,
            // so a square split by the clip edge keeps its walls in place.
            const int left = view.PixelX(column.square), right = view.PixelX(column.square + 1);
            const int top = view.PixelY(y), bottom = view.PixelY(y + 1);
            for (int w = 0; w < 4; ++w) {
                const GfxWallLook& wall = lookup.Wall(cell.walls[w]);
                if (!wall.Enabled || wall.Thickness <= 0) continue;
                // Thickness x Scale / 24, rounded, then held between 1 and 2^20 pixels.
                const qint64 scaled = (qint64(wall.Thickness) * wallScale24 + 512) >> 10;
                const int t = static_cast<int>(std::clamp<qint64>(scaled, 1, 1 << 20));
                int x0 = left, x1 = right, y0 = top, y1 = bottom;
                // Wall 0 lies along the top edge, 1 the bottom, 2 the right, 3 the left.
                switch (w) {
                    case 0:
                        y1 = std::min(bottom, top + t);
                        break;
                    case 1:
                        y0 = std::max(top, bottom - t);
                        break;
                    case 2:
                        x0 = std::max(left, right - t);
                        break;
                    case 3:
                        x1 = std::min(right, left + t);
                        break;
                }
                // A square narrower than a pixel still shows its wall on the pixel it has.
                x0 = std::max(x0, column.start);
                // When PixelX gives left == right, the wall still gets the one pixel its run has.
                x1 = std::max(std::min(x1, column.end), x0 + 1);
                y0 = std::max(y0, row.start);
                y1 = std::max(std::min(y1, row.end), y0 + 1);
                GfxFill(out, x0, y0, x1, y1, wall.Color);
            }
        }
    }
    // Objects come after every row so they lie over floors and walls.
    if (objects && view.Scale >= kGfxObjectMinScale) {
        DrawObjects(map, pictures, view, *objects, clip, out);
    }
}

void DrawMarks2D(const View2D& view, const QRect& visible, const QPoint& selected, QImage& out) {
    if (out.isNull()) return;
    // The frame is a width / 8 thick, held to 1..3: a 24-pixel square gets 3.
    if (selected.x() != 0 && selected.y() != 0) {
        const QRect r = view.PixelsOf(QRect(selected, selected));
        const int t = std::clamp(r.width() / 8, 1, 3);
        GfxFill(out, r.left(), r.top(), r.right() + 1, r.top() + t, kGfxSelectedMark);
        GfxFill(out, r.left(), r.bottom() + 1 - t, r.right() + 1, r.bottom() + 1,
                kGfxSelectedMark);
        GfxFill(out, r.left(), r.top(), r.left() + t, r.bottom() + 1, kGfxSelectedMark);
        GfxFill(out, r.right() + 1 - t, r.top(), r.right() + 1, r.bottom() + 1, kGfxSelectedMark);
    }
    if (!visible.isEmpty()) {
        QRect r = view.PixelsOf(visible);
        // However small the board's part, its outline stays visible.
        if (r.width() < 2) r.setWidth(2);
        if (r.height() < 2) r.setHeight(2);
        GfxFill(out, r.left(), r.top(), r.right() + 1, r.top() + 1, kGfxVisibleMark);
        GfxFill(out, r.left(), r.bottom(), r.right() + 1, r.bottom() + 1, kGfxVisibleMark);
        GfxFill(out, r.left(), r.top(), r.left() + 1, r.bottom() + 1, kGfxVisibleMark);
        GfxFill(out, r.right(), r.top(), r.right() + 1, r.bottom() + 1, kGfxVisibleMark);
    }
}

}  // namespace mapedit
