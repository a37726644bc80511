#include "view/walls.h"

#include <algorithm>

#include "document/map.h"

namespace mapedit {

namespace {

int Clamp32(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void DrawWallsForSquare(Map& map, qint32 x, qint32 y, const BoardGeometry& g,
                        std::vector<WallLine>& out) {
    const mapedit::Square square = map.Square(x, y, g.Level);
    const qint64 W = g.CellWidth, H = g.CellHeight;
    const qint64 c = static_cast<qint64>(x) - g.OriginX + 1;
    const qint64 r = static_cast<qint64>(y) - g.OriginY + 1;
    const qint64 left = W * (c - 1), right = W * c, top = H * (r - 1), bottom = H * r;
    for (int i = 0; i < 4; ++i) {
        const WallData wall = square.Wall(i).Data();  // one look-up for all three fields
        if (!wall.Enabled) continue;
        const qint64 thickness = wall.Thickness;
        if (thickness <= 0) continue;
        // Line k lies k - 1 pixels inside the wall's edge; stop where it would leave the surface.
        qint64 last = thickness;
        switch (i) {
            case 0:
                last = std::min<qint64>(thickness, g.SurfaceHeight - top);
                break;
            case 1:
                last = std::min<qint64>(thickness, bottom);
                break;
            case 2:
                last = std::min<qint64>(thickness, right);
                break;
            case 3:
                last = std::min<qint64>(thickness, g.SurfaceWidth - left);
                break;
        }
        if (last <= 0) continue;
        const quint32 color = WallColorFromText(wall.Color);
        for (qint64 k = 1; k <= last; ++k) {
            WallLine line;
            line.Color = color;
            switch (i) {
                case 0:
                    line.X1 = Clamp32(left), line.X2 = Clamp32(right);
                    line.Y1 = line.Y2 = Clamp32(top + k - 1);
                    break;
                case 1:
                    line.X1 = Clamp32(left), line.X2 = Clamp32(right);
                    line.Y1 = line.Y2 = Clamp32(bottom - k);
                    break;
                case 2:
                    line.X1 = line.X2 = Clamp32(right - k);
                    line.Y1 = Clamp32(top), line.Y2 = Clamp32(bottom);
                    break;
                case 3:
                    line.X1 = line.X2 = Clamp32(left + k - 1);
                    line.Y1 = Clamp32(top), line.Y2 = Clamp32(bottom);
                    break;
            }
            out.push_back(line);
        }
    }
}

}  // namespace mapedit
