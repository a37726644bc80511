#include "view/viewmodes.h"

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
    if ((newMode == ViewFloorTextures && oldMode != ViewFloorTextures) ||
        (newMode == ViewSectorMap && oldMode != ViewSectorMap)) {
        return true;
    }
    return (oldMode == ViewFloorTextures || oldMode == ViewSectorMap) && newMode != oldMode;
}

}  // namespace mapedit
