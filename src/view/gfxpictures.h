#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/picturefiles.h"

namespace mapedit {

// A picture prepared for the software engine: Size x Size texels of 0xAARRGGBB, Size a power
// of two, so a texel is found with a mask. Average is the colour the picture shows from afar.
struct GfxTexture {
    int Size = 0;
    int Shift = 0;  // log2(Size)
    std::vector<quint32> Texels;
    quint32 Average = 0xFF000000u;
    bool HasAlpha = false;

    quint32 At(int u, int v) const {
        return Texels[static_cast<size_t>(((v & (Size - 1)) << Shift) | (u & (Size - 1)))];
    }
    // The picture resampled (nearest texel) to side x side; side is rounded up to a power of
    // two between 1 and 256. Null image: nullptr.
    static std::shared_ptr<const GfxTexture> FromImage(const QImage& image, int side = 64);
};

// Where the engine's pictures come from: floor and ceiling pictures by texture name, wall
// pictures by the wall's texture name, class pictures by catalogue key ("h_" + class key for a
// human, "c_", "i_", "s_" likewise). nullptr means there is none; the engine then draws a flat
// colour. Calls come from the user-interface thread only.
class GfxPictures {
public:
    virtual ~GfxPictures() = default;
    virtual const GfxTexture* Floor(const QString& name) const = 0;
    virtual const GfxTexture* Ceiling(const QString& name) const = 0;
    virtual const GfxTexture* WallTexture(const QString& name) const = 0;
    virtual const GfxTexture* ClassPicture(const QString& key) const = 0;
};

// No pictures at all: every surface in its flat colour.
class GfxNoPictures : public GfxPictures {
public:
    const GfxTexture* Floor(const QString&) const override { return nullptr; }
    const GfxTexture* Ceiling(const QString&) const override { return nullptr; }
    const GfxTexture* WallTexture(const QString&) const override { return nullptr; }
    const GfxTexture* ClassPicture(const QString&) const override { return nullptr; }
};

// Pictures from files, each read once and kept. A name is looked up first through the
// catalogue (key "b_" + floor name, "d_" + ceiling name, the class key as given), which
// answers a picture or a null image, then as the picture file name + ".bmp" (any case) in the
// texture folder; wall textures only in the texture folder. A picture that cannot be read is
// remembered as missing, so a broken file costs one attempt.
class GfxPictureFiles : public GfxPictures {
public:
    using Catalogue = std::function<QImage(const QString& key)>;

    void SetCatalogue(Catalogue catalogue);
    void SetTextureFolder(const QString& folder);
    // Forgets every picture, so changed files are read again.
    void Clear();

    const GfxTexture* Floor(const QString& name) const override;
    const GfxTexture* Ceiling(const QString& name) const override;
    const GfxTexture* WallTexture(const QString& name) const override;
    const GfxTexture* ClassPicture(const QString& key) const override;

    // Reads a picture file; null for a missing, unreadable or oversized one.
    static QImage ReadPicture(const QString& path);

    // A class picture as an object stands in the view: the game's class pictures are bitmaps
    // without transparency, drawn on a background of one colour. When the four corners share
    // a colour, that colour is see-through wherever it reaches from the edge; inside the
    // figure it stays. Pictures with transparency of their own are kept as they are.
    static QImage WithoutBackground(const QImage& image);

private:
    const GfxTexture* Lookup(const QString& cacheKey, const QString& catalogueKey,
                             const QString& fileName, int side, bool keyBackground = false) const;
    QString FindTextureFile(const QString& name) const;

    Catalogue catalogue_;
    QString folder_;
    mutable FolderIndex files_;
    mutable QHash<QString, std::shared_ptr<const GfxTexture>> textures_;
};

// What a placed object is to the engine: its kind (0 human, 1 creature, 2 item, 3 sprite),
// class key and square.
struct GfxObject {
    int Kind = 0;
    QString ClassName;
    qint32 X = 0, Y = 0;
};

// Where the engine's placed objects come from.
class GfxObjects {
public:
    virtual ~GfxObjects() = default;
    // The objects on the squares of rect (map coordinates, 1-based) of a level.
    virtual std::vector<GfxObject> ObjectsOn(qint32 level, const QRect& squares) const = 0;
};

// The catalogue key prefix of an object kind ("h_", "c_", "i_", "s_").
QString GfxClassKeyPrefix(int kind);
// The flat colour of an object without a picture, by kind (0xAARRGGBB).
quint32 GfxObjectColor(int kind);

}  // namespace mapedit
