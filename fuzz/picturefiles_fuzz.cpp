// A picture file of arbitrary bytes (class icons, textures, floor pictures): reading never
// crashes, and a picture comes back only when it fits the side it was read for, so a header
// that claims a huge picture never allocates its pixels. The folder index finds it by any case.

#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <cstdint>

#include "fuzzsupport.h"
#include "toolkit/picturefiles.h"

using namespace mapedit;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceQtMessages();
    const QString folder = freshFolder("picturefiles_fuzz", QStringLiteral("Images"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The extension names a format; the reader must not trust it.
    const char* const names[] = {"Icon.bmp", "Icon.PNG", "icon.ico", "icon.jpg", "icon"};
    const QString name = QLatin1String(names[size % 5]);
    writeFile(folder + u'/' + name, bytes);

    for (const int side : {1, 32, 256}) {
        const QImage image = PictureFiles::Read(folder + u'/' + name, side);
        check(image.isNull() || (image.width() <= side && image.height() <= side));
    }
    FolderIndex index;
    check(index.Find(folder, name.toUpper()) == folder + u'/' + name);
    return 0;
}
