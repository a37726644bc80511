#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace mapedit {

// Pictures read from a game's folders: textures, floor pictures, class icons.
namespace PictureFiles {

// Reads a picture; null for a missing or unreadable file and for one wider or taller than
// maxSide, which is refused before its pixels are allocated.
QImage Read(const QString& path, int maxSide);

}  // namespace PictureFiles

// The files of folders by lower-case name, each folder listed once: a picture is found
// whatever the case of its name on disk. An empty folder name holds no files.
class FolderIndex {
public:
    // The path of the file `name` (any case) directly in `folder`; "" when there is none.
    QString Find(const QString& folder, const QString& name);
    // Forgets every listing, so the folders are read again.
    void Clear() { folders_.clear(); }

private:
    QHash<QString, QHash<QString, QString>> folders_;
};

}  // namespace mapedit
