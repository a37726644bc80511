/*
 * Reads pictures after a size check taken from the image header, and caches one file listing per
 * folder so that lookups ignore the case of names.
 */
#include "toolkit/picturefiles.h"

#include <QDir>
#include <QImageReader>

namespace mapedit {

QImage PictureFiles::Read(const QString& path, int maxSide) {
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    // The size is read without decoding pixels; a file whose size cannot be read gives an invalid
    // size and is refused.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QString FolderIndex::Find(const QString& folder, const QString& name) {
    auto listed = folders_.find(folder);
    if (listed == folders_.end()) {
        QHash<QString, QString> files;
        if (!folder.isEmpty()) {
            const QDir dir(folder);
            for (const QString& entry : dir.entryList(QDir::Files)) {
                // When two files differ only in case, the one inserted later replaces the earlier.
                files.insert(entry.toLower(), dir.filePath(entry));
            }
        }
        // A missing or empty folder is cached as an empty listing too, so it is not read again
        // until Clear.
        listed = folders_.insert(folder, files);
    }
    return listed->value(name.toLower());
}

}  // namespace mapedit
