/*
 * Turns the enabled walls of one square into rectangles on the board surface. Each wall's
 * thickness is raised to the board's wall width and scaled by the zoom. The wall is then laid
 * inward from its cell edge, clipped to the surface and appended.
 */
#include "view/walls.h"

#include <algorithm>

#include "document/map.h"

namespace mapedit {

qint64 ZoomedWallThickness(qint64 thickness, int zoom) {
    if (thickness <= 0) return 0;
    // At 100 % the thickness is returned as it is, without rounding.
    if (zoom == 100) return thickness;
    // For example, 3 at 150 % gives (450+50)/100 = 5, and 1 at 50 % gives 100/100 = 1.
    return std::max<qint64>(1, (thickness * zoom + 50) / 100);
}

void DrawWallsForSquare(Map& map, qint32 x, qint32 y, const BoardGeometry& g,
                        std::vector<WallRect>& out) {
    const mapedit::Square square = map.Square(x, y, g.Level);
    const qint64 W = g.CellWidth, H = g.CellHeight;
    // c and r are the 1-based column and row from the origin, in qint64 so that W * c cannot
    // overflow int. With origin (1,1), square (3,2) and 24 px cells: c=3, r=2, left 48, right 72,
    // top 24, bottom 48.
    const qint64 c = static_cast<qint64>(x) - g.OriginX + 1;
    const qint64 r = static_cast<qint64>(y) - g.OriginY + 1;
    const qint64 left = W * (c - 1), right = W * c, top = H * (r - 1), bottom = H * r;
    for (int i = 0; i < 4; ++i) {
        const WallData wall = square.Wall(i).Data();  // one look-up for all three fields
        if (!wall.Enabled) continue;
        // Disabled and zero-thickness walls are skipped before WallWidth can raise them, so the
        // wall-width option only widens walls that exist.
        if (wall.Thickness <= 0) continue;
        const qint64 thickness =
            ZoomedWallThickness(std::max<qint64>(wall.Thickness, g.WallWidth), g.Zoom);
        if (thickness <= 0) continue;
        qint64 x0 = left, x1 = right, y0 = top, y1 = bottom;
        // 0 north on the top edge, 1 south on the bottom, 2 east on the right, 3 west on the left;
        // each grows inward from its edge.
        switch (i) {
            case 0:
                y1 = top + thickness;
                break;
            case 1:
                y0 = bottom - thickness;
                break;
            case 2:
                x0 = right - thickness;
                break;
            case 3:
                x1 = left + thickness;
                break;
        }
        // Squares left of or above the origin give negative coordinates, which are clipped to 0
        // here.
        x0 = std::max<qint64>(x0, 0);
        y0 = std::max<qint64>(y0, 0);
        x1 = std::min<qint64>(x1, g.SurfaceWidth);
        y1 = std::min<qint64>(y1, g.SurfaceHeight);
        // Nothing is left on the surface after clipping.
        if (x0 >= x1 || y0 >= y1) continue;
        WallRect rect;
        rect.Left = static_cast<int>(x0);
        rect.Top = static_cast<int>(y0);
        rect.Right = static_cast<int>(x1);
        rect.Bottom = static_cast<int>(y1);
        rect.Color = WallColorFromText(wall.Color);
        // North and south walls (0 and 1) are the ones that span columns.
        rect.Across = i < 2;
        out.push_back(rect);
    }
}

}  // namespace mapedit
