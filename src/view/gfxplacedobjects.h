#pragma once

#include "view/gfxpictures.h"

namespace mapedit {

class PlacedObjects;

// The open map's placed objects (their files in the map's object folders) as the engine
// draws them.
class GfxPlacedObjects : public GfxObjects {
public:
    explicit GfxPlacedObjects(PlacedObjects& objects) : objects_(objects) {}
    std::vector<GfxObject> ObjectsOn(qint32 level, const QRect& squares) const override;

private:
    PlacedObjects& objects_;
};

}  // namespace mapedit
