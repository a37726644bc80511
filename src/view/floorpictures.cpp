#include "view/floorpictures.h"

#include <QPainter>

#include "document/map.h"
#include "toolkit/filetools.h"
#include "toolkit/picturefiles.h"
#include "view/boardcolors.h"

namespace mapedit {

namespace {

// Textures are small tiles; anything larger is refused before its pixels are allocated.
constexpr int MaxPictureSide = 4096;
// Pictures kept at most; past it the cache starts afresh, so memory follows the textures on
// screen and never the map.
constexpr int MaxCachedPictures = 1024;

}  // namespace

void FloorPictures::SetResolver(Resolver resolver) {
    resolver_ = std::move(resolver);
    Clear();
}

void FloorPictures::SetTextureFolder(const QString& folder) {
    if (folder == folder_) return;
    folder_ = folder;
    Clear();
}

void FloorPictures::SetSize(int size) {
    if (size == size_ || size <= 0) return;
    size_ = size;
    missing_ = MissingPicture(size);
    Clear();
}

void FloorPictures::Clear() {
    pictures_.clear();
    files_.Clear();
    sectorFloors_.clear();
}

QImage FloorPictures::MissingPicture(int size) {
    // The mark keeps two pixels of the board's surface around it, so it stays inside its cell
    // and the cell's edges, where the walls run, look as they do beside any other floor.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(OleColorToRgb(ButtonFaceColor));
    if (size < 8) return image;
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x00, 0x00));
    painter.fillRect(2, 2, size - 4, size - 4, QColor(0xFF, 0xFF, 0xFF));
    painter.drawRect(2, 2, size - 5, size - 5);
    painter.setPen(QColor(0xFF, 0x00, 0x00));
    painter.drawLine(4, 4, size - 5, size - 5);
    painter.drawLine(4, size - 5, size - 5, 4);
    return image;
}

QString FloorPictures::FindFile(const QString& bottom) {
    if (resolver_) {
        const QString path = resolver_(QStringLiteral("b_") + bottom);
        if (!path.isEmpty()) return path;
    }
    // A floor name is a file name inside the texture folder, never a path out of it.
    if (!FileTools::IsPlainName(bottom)) return {};
    return files_.Find(folder_, bottom + QStringLiteral(".bmp"));
}

QImage FloorPictures::Load(const QString& path) const {
    const QImage image = PictureFiles::Read(path, MaxPictureSide);
    if (image.isNull()) return {};
    return image.scaled(size_, size_, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QImage FloorPictures::Picture(const QString& bottom) {
    auto found = pictures_.constFind(bottom);
    if (found != pictures_.constEnd()) return *found;
    if (pictures_.size() >= MaxCachedPictures) pictures_.clear();
    QImage image = Load(FindFile(bottom));
    if (image.isNull()) image = missing_;
    pictures_.insert(bottom, image);
    return image;
}

void FloorPictures::BeginPass(const Sectors* sectors) {
    sectors_ = sectors;
    sectorFloors_.clear();
}

FloorPictures::SectorFloor FloorPictures::ForSector(const QString& sectorName) {
    const void* key = sectorName.constData();
    auto found = sectorFloors_.constFind(key);
    if (found != sectorFloors_.constEnd() && found->name == sectorName) return found->floor;
    SectorFloor floor;
    const Sector* sector = sectors_ ? sectors_->Find(sectorName) : nullptr;
    if (sector) {
        floor.Known = true;
        floor.Bottom = sector->Bottom;
        floor.Picture = Picture(sector->Bottom);
    } else {
        floor.Picture = missing_;
    }
    sectorFloors_.insert(key, SectorMemo{sectorName, floor});
    return floor;
}

}  // namespace mapedit
