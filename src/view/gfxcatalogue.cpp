/*
 * Answers a catalogue picture by trying, in order, the file named by the large list's tag read at
 * full size, the large list's copy, the small list's copy, then a class kind's default icon.
 */
#include "view/gfxcatalogue.h"

#include "catalogue/classcatalogue.h"
#include "view/gfxpictures.h"

namespace mapedit {

QImage GfxCataloguePicture(const ClassCatalogue& catalogue, const QString& key) {
    const QString file = catalogue.imlIconsLarge.Tag(key);
    if (!file.isEmpty()) {
        const QImage image = GfxPictureFiles::ReadPicture(file);
        if (!image.isNull()) return image;
    }
    if (const QImage* large = catalogue.imlIconsLarge.Find(key)) return *large;
    if (const QImage* small = catalogue.imlIconsSmall.Find(key)) return *small;
    // Only keys shaped like "c_wolf", with a kind letter h, c, i or s, fall back, here to
    // "c_default".
    if (key.size() > 2 && key[1] == u'_' && QStringLiteral("hcis").contains(key[0])) {
        if (const QImage* icon =
                catalogue.imlIconsSmall.Find(key.left(2) + QStringLiteral("default"))) {
            return *icon;
        }
    }
    return {};
}

}  // namespace mapedit
