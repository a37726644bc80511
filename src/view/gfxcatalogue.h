#pragma once

#include <QImage>
#include <QString>

namespace mapedit {

class ClassCatalogue;

// A class, floor or ceiling picture of the catalogue by its key ("h_" + class key and so on):
// the file it was loaded from at full size, else the list's copy; a class without one shows
// its kind's built-in icon. Null when the catalogue has nothing for the key.
QImage GfxCataloguePicture(const ClassCatalogue& catalogue, const QString& key);

}  // namespace mapedit
