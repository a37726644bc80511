#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>

#include "toolkit/picturefiles.h"

namespace mapedit {

class Sectors;

// The floor-texture pictures of the board, scaled to the cell size and kept until the board is
// rebuilt, so a pass loads each texture once.
//
// A floor named B is looked up first through the resolver, which answers the picture file that
// the class catalogue holds under the key "b_" + B (empty when it has none), then as the picture
// file B + ".bmp" (any case) in the texture folder. A floor without a readable picture shows the
// missing-picture mark, so it stays visible as missing.
class FloorPictures {
public:
    using Resolver = std::function<QString(const QString& key)>;

    void SetResolver(Resolver resolver);
    // The folder of the numbered texture pictures (shared folder + "/Images/Textures").
    void SetTextureFolder(const QString& folder);
    // The cell size the pictures are scaled to.
    void SetSize(int size);
    int Size() const { return size_; }
    // Forgets every picture and the folder listing, so changed files are read again.
    void Clear();

    // The picture of a floor, scaled to Size() x Size(); the missing mark when there is none.
    QImage Picture(const QString& bottom);
    bool IsMissing(const QImage& picture) const {
        return picture.cacheKey() == missing_.cacheKey();
    }

    // What a redraw pass needs per sector name, looked up once per pass and name.
    struct SectorFloor {
        bool Known = false;  // the name is in the sector list
        QString Bottom;
        QImage Picture;
    };
    // Forgets the sector answers (the sector list may have changed since the last pass).
    void BeginPass(const Sectors* sectors);
    SectorFloor ForSector(const QString& sectorName);

    // The mark for a missing picture: a red cross on white in a dark red frame, inset by two
    // pixels of the board's surface colour.
    static QImage MissingPicture(int size);

private:
    QString FindFile(const QString& bottom);
    QImage Load(const QString& path) const;

    Resolver resolver_;
    QString folder_;
    FolderIndex files_;
    int size_ = 36;
    QImage missing_ = MissingPicture(36);
    QHash<QString, QImage> pictures_;
    const Sectors* sectors_ = nullptr;
    // By the sector name's character data, as SectorColorLookup does; the entry keeps the name.
    struct SectorMemo {
        QString name;
        SectorFloor floor;
    };
    QHash<const void*, SectorMemo> sectorFloors_;
};

}  // namespace mapedit
