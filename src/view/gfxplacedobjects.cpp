/*
 * Copies each placed object on the requested level and squares into the engine's GfxObject form,
 * turning its kind into an int.
 */
#include "view/gfxplacedobjects.h"

#include "document/placedobjects.h"

namespace mapedit {

std::vector<GfxObject> GfxPlacedObjects::ObjectsOn(qint32 level, const QRect& squares) const {
    std::vector<GfxObject> found;
    for (const PlacedObject& object : objects_.ObjectsOn(level, squares)) {
        found.push_back({static_cast<int>(object.kind), object.className, object.x, object.y});
    }
    return found;
}

}  // namespace mapedit
