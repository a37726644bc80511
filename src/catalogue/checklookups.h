#pragma once

#include <QString>

#include "document/mapcheck.h"

namespace mapedit {

class ClassCatalogue;

// What the map checks ask of the game: a class of the catalogue (nullptr: no catalogue, so no
// class is reported missing), and a floor or ceiling picture, found as the views find it: the
// catalogue's floor or ceiling class of that key with its "Icon" in the texture folder (or its
// picture from the engine), else the picture file name + ".bmp" there, in any case. An empty
// or missing texture folder: no installation to look in, so no texture is reported missing.
// The catalogue must outlive the lookups.
MapCheckLookups MakeCheckLookups(const ClassCatalogue* catalogue, const QString& textureFolder);

}  // namespace mapedit
