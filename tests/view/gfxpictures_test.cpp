#include "view/gfxpictures.h"

#include <gtest/gtest.h>

#include <QImage>

namespace mapedit {
namespace {

constexpr QRgb kGrey = 0xFFEEEEEEu;
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kClear = 0x00000000u;

// An 8 x 8 bitmap: grey all round, a red block from (2, 2) to (5, 5) with a grey eye at (3, 3)
// that the red encloses.
QImage Figure(QImage::Format format = QImage::Format_RGB32) {
    QImage image(8, 8, format);
    image.fill(kGrey);
    for (int y = 2; y <= 5; ++y) {
        for (int x = 2; x <= 5; ++x) image.setPixel(x, y, kRed);
    }
    image.setPixel(3, 3, kGrey);
    return image;
}

// A class picture's background is see-through where it reaches from the edge; the figure, and
// the background colour it encloses, stay. Floors keep every pixel.
TEST(GfxPictureFilesTest, ClassPicturesLoseTheirBackground) {
    GfxPictureFiles pictures;
    pictures.SetCatalogue([](const QString& key) {
        return key == QStringLiteral("h_wache") || key == QStringLiteral("b_stein") ? Figure()
                                                                                    : QImage();
    });
    // Resampled to 32 x 32: picture pixel (x, y) is texel (4x, 4y).
    const GfxTexture* guard = pictures.ClassPicture(QStringLiteral("h_wache"));
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->At(0, 0), kClear);
    EXPECT_EQ(guard->At(4, 28), kClear);
    EXPECT_EQ(guard->At(8, 8), kRed);
    EXPECT_EQ(guard->At(12, 12), kGrey);  // the eye
    EXPECT_EQ(guard->At(20, 20), kRed);
    EXPECT_TRUE(guard->HasAlpha);

    const GfxTexture* floor = pictures.Floor(QStringLiteral("stein"));
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->At(0, 0), kGrey);
    EXPECT_FALSE(floor->HasAlpha);
}

TEST(GfxPictureFilesTest, PicturesWithoutOneBackgroundStayWhole) {
    // Corners of different colours: no background to take away.
    QImage corners = Figure();
    corners.setPixel(7, 7, kRed);
    EXPECT_EQ(GfxPictureFiles::WithoutBackground(corners), corners);

    // Transparency of its own: kept as drawn.
    QImage own = Figure(QImage::Format_ARGB32);
    own.setPixel(4, 4, 0x80FF0000u);
    EXPECT_EQ(GfxPictureFiles::WithoutBackground(own), own);

    const QImage keyed = GfxPictureFiles::WithoutBackground(Figure());
    ASSERT_EQ(keyed.format(), QImage::Format_ARGB32);
    int clear = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) clear += keyed.pixel(x, y) == kClear;
    }
    EXPECT_EQ(clear, 64 - 16);  // all but the 4 x 4 block with its eye
}

}  // namespace
}  // namespace mapedit
