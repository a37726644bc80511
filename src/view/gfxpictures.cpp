/*
 * Prepares pictures for the software engine. GfxPictureFiles finds an image through the catalogue
 * function or the texture folder and can key out a class picture's background.
 * GfxTexture::FromImage then resamples the image to a power-of-two square of ARGB texels with an
 * average colour. Results, null ones included, are cached under a prefixed key, so floor, ceiling,
 * wall and class pictures of one name stay apart. Changing the catalogue or the folder clears both
 * the cache and the folder listing, and small helpers give each object kind its key prefix and
 * flat colour.
 */
#include "view/gfxpictures.h"

#include <QPoint>
#include <vector>

#include "toolkit/filetools.h"

namespace mapedit {

namespace {

// Textures are small tiles; anything larger is refused before its pixels are allocated.
constexpr int MaxPictureSide = 4096;
// Pictures kept at most; past it the cache starts afresh.
constexpr int MaxCachedPictures = 1024;

// Doubles from 1 until side is reached, capped at 256: side 64 gives 64, 100 gives 128, 1000 gives
// 256, and 0 or less gives 1.
int PowerOfTwoAtLeast(int side) {
    int size = 1;
    while (size < side && size < 256) size *= 2;
    return size;
}

}  // namespace

std::shared_ptr<const GfxTexture> GfxTexture::FromImage(const QImage& image, int side) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return nullptr;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    auto texture = std::make_shared<GfxTexture>();
    texture->Size = PowerOfTwoAtLeast(side);
    while ((1 << texture->Shift) < texture->Size) ++texture->Shift;
    const int n = texture->Size;
    texture->Texels.resize(static_cast<size_t>(n) * n);
    quint64 sum[3] = {0, 0, 0};
    for (int v = 0; v < n; ++v) {
        // Nearest-texel sampling: row v of n reads source row v * height / n, so n 64 over a
        // 32-row picture reads each source row twice.
        const auto* line =
            reinterpret_cast<const quint32*>(argb.constScanLine(v * argb.height() / n));
        for (int u = 0; u < n; ++u) {
            const quint32 texel = line[u * argb.width() / n];
            texture->Texels[static_cast<size_t>(v * n + u)] = texel;
            // A single texel below full alpha is enough to mark the whole texture as having
            // transparency.
            if (qAlpha(texel) < 255) texture->HasAlpha = true;
            sum[0] += qRed(texel);
            sum[1] += qGreen(texel);
            sum[2] += qBlue(texel);
        }
    }
    // The average ignores alpha, so pixels keyed out to 0 count as black in it.
    const quint64 count = static_cast<quint64>(n) * n;
    texture->Average = qRgb(static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
                            static_cast<int>(sum[2] / count));
    return texture;
}

void GfxPictureFiles::SetCatalogue(Catalogue catalogue) {
    catalogue_ = std::move(catalogue);
    Clear();
}

void GfxPictureFiles::SetTextureFolder(const QString& folder) {
    if (folder == folder_) return;
    folder_ = folder;
    Clear();
}

void GfxPictureFiles::Clear() {
    textures_.clear();
    files_.Clear();
}

QImage GfxPictureFiles::ReadPicture(const QString& path) {
    return PictureFiles::Read(path, MaxPictureSide);
}

QString GfxPictureFiles::FindTextureFile(const QString& name) const {
    // A texture name is a file name inside the texture folder, never a path out of it.
    if (!FileTools::IsPlainName(name)) return {};
    return files_.Find(folder_, name + QStringLiteral(".bmp"));
}

QImage GfxPictureFiles::WithoutBackground(const QImage& image) {
    if (image.isNull() || image.hasAlphaChannel()) return image;
    const int w = image.width(), h = image.height();
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const auto at = [&argb](int x, int y) -> quint32& {
        return reinterpret_cast<quint32*>(argb.scanLine(y))[x];
    };
    const quint32 background = at(0, 0);
    if (at(w - 1, 0) != background || at(0, h - 1) != background ||
        at(w - 1, h - 1) != background) {
        return image;
    }
    // Filled from every edge pixel of the background colour, four neighbours at a time.
    std::vector<QPoint> open;
    // Setting a reached pixel to 0 also marks it as visited, so each pixel is pushed at most once
    // and the fill ends.
    const auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || at(x, y) != background) return;
        at(x, y) = 0;
        open.emplace_back(x, y);
    };
    // Seeding from every border pixel clears background regions that touch any edge, while
    // enclosed regions of the same colour inside the figure stay.
    for (int x = 0; x < w; ++x) {
        reach(x, 0);
        reach(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        reach(0, y);
        reach(w - 1, y);
    }
    while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        reach(p.x() + 1, p.y());
        reach(p.x() - 1, p.y());
        reach(p.x(), p.y() + 1);
        reach(p.x(), p.y() - 1);
    }
    return argb;
}

const GfxTexture* GfxPictureFiles::Lookup(const QString& cacheKey, const QString& catalogueKey,
                                          const QString& fileName, int side,
                                          bool keyBackground) const {
    const auto found = textures_.constFind(cacheKey);
    if (found != textures_.constEnd()) return found->get();
    if (textures_.size() >= MaxCachedPictures) textures_.clear();
    QImage image;
    // The folder is tried only when the catalogue is unset or skipped, or when it answers a null
    // image.
    if (catalogue_ && !catalogueKey.isEmpty()) image = catalogue_(catalogueKey);
    if (image.isNull() && !fileName.isEmpty()) image = ReadPicture(FindTextureFile(fileName));
    if (keyBackground) image = WithoutBackground(image);
    std::shared_ptr<const GfxTexture> texture = GfxTexture::FromImage(image, side);
    textures_.insert(cacheKey, texture);
    return texture.get();
}

const GfxTexture* GfxPictureFiles::Floor(const QString& name) const {
    // Floor and ceiling look up the same file name but use different catalogue and cache keys, so
    // "b_" and "d_" entries never collide.
    return Lookup(QStringLiteral("b_") + name, QStringLiteral("b_") + name, name, 64);
}

const GfxTexture* GfxPictureFiles::Ceiling(const QString& name) const {
    return Lookup(QStringLiteral("d_") + name, QStringLiteral("d_") + name, name, 64);
}

const GfxTexture* GfxPictureFiles::WallTexture(const QString& name) const {
    return Lookup(QStringLiteral("w_") + name, QString(), name, 64);
}

const GfxTexture* GfxPictureFiles::ClassPicture(const QString& key) const {
    // Class pictures come only from the catalogue, at 32 texels with the background keyed out. The
    // "k_" cache prefix keeps them apart from the texture entries.
    return Lookup(QStringLiteral("k_") + key, key, QString(), 32, true);
}

// Every kind outside 0 to 2 falls to the sprite prefix, as it does in GfxObjectColor.
QString GfxClassKeyPrefix(int kind) {
    switch (kind) {
        case 0:
            return QStringLiteral("h_");
        case 1:
            return QStringLiteral("c_");
        case 2:
            return QStringLiteral("i_");
        default:
            return QStringLiteral("s_");
    }
}

quint32 GfxObjectColor(int kind) {
    switch (kind) {
        case 0:
            return 0xFF2060FFu;  // humans blue
        case 1:
            return 0xFFE02020u;  // creatures red
        case 2:
            return 0xFFFFD000u;  // items yellow
        default:
            return 0xFF20C040u;  // sprites green
    }
}

}  // namespace mapedit
