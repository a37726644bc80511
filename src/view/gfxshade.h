#pragma once

#include <QImage>
#include <QtGlobal>
#include <algorithm>

#include "view/gfxlookup.h"

namespace mapedit {

// How much fog covers a surface at distance d, 0 (none) to 256 (all): none up to one square,
// then growing evenly until the view distance.
inline int GfxFogAmount(double d, double viewDistance) {
    if (d <= 1.0) return 0;
    if (d >= viewDistance) return 256;
    return static_cast<int>((d - 1.0) / (viewDistance - 1.0) * 256.0);
}

// A texel under light (256 = as it is) and fog (0 to 256), as an opaque 0xFFRRGGBB.
inline quint32 GfxShade(quint32 texel, int light, int fog) {
    int r = static_cast<int>((texel >> 16) & 0xFF), g = static_cast<int>((texel >> 8) & 0xFF),
        b = static_cast<int>(texel & 0xFF);
    if (light != 256) {
        r = qMin(255, (r * light) >> 8);
        g = qMin(255, (g * light) >> 8);
        b = qMin(255, (b * light) >> 8);
    }
    if (fog != 0) {
        const int fr = static_cast<int>((kGfxFogColor >> 16) & 0xFF),
                  fg = static_cast<int>((kGfxFogColor >> 8) & 0xFF),
                  fb = static_cast<int>(kGfxFogColor & 0xFF);
        r = (r * (256 - fog) + fr * fog) >> 8;
        g = (g * (256 - fog) + fg * fog) >> 8;
        b = (b * (256 - fog) + fb * fog) >> 8;
    }
    return 0xFF000000u | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
}

// Fills the pixels x0 <= x < x1, y0 <= y < y1 of a 32-bit image, clipped to it.
inline void GfxFill(QImage& out, int x0, int y0, int x1, int y1, quint32 color) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, out.width());
    y1 = std::min(y1, out.height());
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        std::fill(row + x0, row + std::max(x0, x1), color);
    }
}

}  // namespace mapedit
