/*
 * Maps view mode numbers to captions, cell sizes and caption font sizes, and tells whether a mode
 * change alters the cell size. Steps and checks zoom values against the ZoomSteps table, and
 * combines a mode and a zoom into a pixel cell size.
 */
#include "view/viewmodes.h"

#include <algorithm>

namespace mapedit {

QString ViewModeCaption(int mode) {
    switch (mode) {
        case ViewGeneral:
            return QStringLiteral("Allgemein");
        case ViewHumans:
            return QStringLiteral("Humans (Menschen)");
        case ViewCreatures:
            return QStringLiteral("Creatures (Kreaturen)");
        case ViewItems:
            return QStringLiteral("Items (Gegenst\u00e4nde)");
        case ViewSprites:
            return QStringLiteral("Sprites (Objekte)");
        case ViewFloorTextures:
            return QStringLiteral("Bodentexturen");
        case ViewSectorMap:
            return QStringLiteral("Sektorenkarte");
        default:
            return {};
    }
}

int CellSizeForViewMode(int mode) {
    if (mode == ViewFloorTextures) return 36;
    if (mode == ViewSectorMap) return 10;
    return 24;
}

int CaptionFontSizeForViewMode(int mode) {
    return mode == ViewGeneral ? 6 : 5;
}

bool ViewModeChangeRebuilds(int oldMode, int newMode) {
    // A change rebuilds when it enters or leaves floor textures (36 px) or the sector map (10 px).
    // 5 to 6 rebuilds, 1 to 3 (both 24 px) does not, and 5 to 5 does not.
    if ((newMode == ViewFloorTextures && oldMode != ViewFloorTextures) ||
        (newMode == ViewSectorMap && oldMode != ViewSectorMap)) {
        return true;
    }
    return (oldMode == ViewFloorTextures || oldMode == ViewSectorMap) && newMode != oldMode;
}

int NextZoom(int zoom, int direction) {
    if (direction > 0) {
        // The first step larger than zoom, so 120 goes to 150; at 400 or above the result stays
        // 400. Downward, 120 goes to 100, and 50 or below stays 50.
        for (int step : ZoomSteps) {
            if (step > zoom) return step;
        }
        return ZoomSteps.back();
    }
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it) {
        if (*it < zoom) return *it;
    }
    return ZoomSteps.front();
}

int ValidZoom(int zoom) {
    // A stored 125 becomes 100.
    return std::find(ZoomSteps.begin(), ZoomSteps.end(), zoom) != ZoomSteps.end() ? zoom
                                                                                  : DefaultZoom;
}

int ZoomedCellSize(int mode, int zoom) {
    // Adding 50 rounds halves up: 24 px at 75 % gives (1800+50)/100 = 18. The floor of 1 only
    // matters below the steps: 10 px at 1 % gives 60/100 = 0, raised to 1.
    return std::max(1, (CellSizeForViewMode(mode) * zoom + 50) / 100);
}

}  // namespace mapedit
