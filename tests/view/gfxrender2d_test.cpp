/*
 * Checks Render2D and DrawMarks2D by reading single pixels back from small boards built with
 * MakeMap and SetWall. With the default View2D every expected pixel puts square (x, y) at pixels
 * 24(x - 1) to 24x - 1 on each axis. Objects and pictures come from the small GfxObjects and
 * GfxPictures classes below, and View2D::Fitted is checked on its own.
 */
#include "view/gfxrender2d.h"

#include <gtest/gtest.h>

#include <QImage>

#include "document/map.h"
#include "view/boardfixture.h"

namespace mapedit::test {
namespace {

constexpr quint32 kWhite = 0xFFFFFFFFu;  // the first sector's flat colour
constexpr quint32 kRed = 0xFFFF0000u;
constexpr quint32 kGreen = 0xFF00FF00u;
constexpr quint32 kBlue = 0xFF0000FFu;

class ListObjects : public GfxObjects {
public:
    std::vector<GfxObject> objects;
    std::vector<GfxObject> ObjectsOn(qint32 level, const QRect& squares) const override {
        std::vector<GfxObject> in;
        for (const GfxObject& o : objects) {
            // Objects are returned only when level 1 is asked for, so they show only if the
            // renderer asks for the level it draws.
            if (level == 1 && squares.contains(o.X, o.Y)) in.push_back(o);
        }
        return in;
    }
};

// A floor "stein" of four quarters (red, green / blue, white) and a class picture "h_wache"
// green on top, transparent below.
class TestPictures : public GfxNoPictures {
public:
    TestPictures() {
        QImage floor(2, 2, QImage::Format_ARGB32);
        floor.setPixel(0, 0, kRed);
        floor.setPixel(1, 0, kGreen);
        floor.setPixel(0, 1, kBlue);
        floor.setPixel(1, 1, kWhite);
        stein_ = GfxTexture::FromImage(floor, 64);
        QImage guard(1, 2, QImage::Format_ARGB32);
        guard.setPixel(0, 0, kGreen);
        guard.setPixel(0, 1, 0x00000000u);
        // The lower pixel has zero alpha, so the floor under an object drawn with this picture
        // shows through its lower half.
        wache_ = GfxTexture::FromImage(guard, 32);
    }
    const GfxTexture* Floor(const QString& name) const override {
        return name == QStringLiteral("stein") ? stein_.get() : nullptr;
    }
    const GfxTexture* ClassPicture(const QString& key) const override {
        return key == QStringLiteral("h_wache") ? wache_.get() : nullptr;
    }

private:
    std::shared_ptr<const GfxTexture> stein_, wache_;
};

QImage Render(const Map& map, const View2D& view, QSize size, const GfxPictures& pictures,
              const GfxObjects* objects = nullptr) {
    QImage out(size, QImage::Format_RGB32);
    Render2D(map, pictures, view, out, objects);
    return out;
}

TEST(Render2DTest, ThreeByThreeMapWithOneWallAndOneObject) {
    auto map = MakeMap(3, 3);
    SetWall(*map, 2, 2, 1, 0, true, 1, QStringLiteral("255"));    // north of 2, 2: red
    SetWall(*map, 1, 1, 1, 2, true, 3, QStringLiteral("65280"));  // east of 1, 1: green, 3 px
    ListObjects objects;
    objects.objects.push_back({1, QStringLiteral("wolf"), 3, 3});  // no picture: its kind colour
    const QImage image = Render(*map, View2D{}, QSize(72, 72), GfxNoPictures(), &objects);

    // Square (2, 2) covers pixels 24..47, so its 1-pixel north wall is row 24 up to x 47. Rows 23
    // and 25 keep the floor's white, and x 48 is square (3, 2). The string 255 comes out red, so
    // colours are read with red in the low byte.
    EXPECT_EQ(image.pixel(30, 24), kRed);
    EXPECT_EQ(image.pixel(47, 24), kRed);
    EXPECT_EQ(image.pixel(30, 25), kWhite);
    EXPECT_EQ(image.pixel(30, 23), kWhite);
    EXPECT_EQ(image.pixel(48, 24), kWhite);
    // Square (1, 1) ends at x 23, so a 3-pixel east wall covers 21 to 23 and stops at the square's
    // edge.
    for (int x : {21, 22, 23}) EXPECT_EQ(image.pixel(x, 10), kGreen) << x;
    EXPECT_EQ(image.pixel(20, 10), kWhite);
    EXPECT_EQ(image.pixel(24, 10), kWhite);
    // The object fills its square but for an eighth of it on each side.
    EXPECT_EQ(image.pixel(51, 51), GfxObjectColor(1));
    // An eighth of 24 is 3. Square (3, 3), pixels 48..71, is therefore filled from 51 to 68, and
    // 50 and 69 stay white.
    EXPECT_EQ(image.pixel(68, 68), GfxObjectColor(1));
    EXPECT_EQ(image.pixel(50, 50), kWhite);
    EXPECT_EQ(image.pixel(69, 69), kWhite);
}

TEST(Render2DTest, FloorAndClassPictures) {
    auto map = MakeMap(2, 1);
    map->Sectors().Item(1).Bottom = QStringLiteral("stein");
    ListObjects objects;
    objects.objects.push_back({0, QStringLiteral("wache"), 2, 1});
    objects.objects.push_back({0, QStringLiteral("nirgends"), 2, 1});  // its kind colour
    const QImage image = Render(*map, View2D{}, QSize(48, 24), TestPictures(), &objects);
    EXPECT_EQ(image.pixel(5, 5), kRed);
    EXPECT_EQ(image.pixel(18, 5), kGreen);
    EXPECT_EQ(image.pixel(5, 18), kBlue);
    EXPECT_EQ(image.pixel(18, 18), kWhite);
    // Two objects share the square as a 2 x 2 grid of 12-pixel places, inset by one pixel:
    // the guard's upper half is green, its lower half transparent over the floor.
    EXPECT_EQ(image.pixel(24 + 1, 1), kGreen);
    // Place 1 covers x 25..34, y 1..10. Row 8 falls in the picture's transparent half, which shows
    // the red top-left quarter of square (2, 1)'s own floor.
    EXPECT_EQ(image.pixel(24 + 1, 8), kRed);
    EXPECT_EQ(image.pixel(36 + 1, 1), GfxObjectColor(0));
    EXPECT_EQ(image.pixel(36 + 1, 10), GfxObjectColor(0));
}

TEST(Render2DTest, SmallScalesSampleTheSquareUnderEachPixel) {
    auto map = MakeMap(6, 6);
    SetWall(*map, 4, 4, 1, 1, true, 1, QStringLiteral("255"));
    View2D view;
    view.Scale = 0.5;  // pixels 0, 1, 2 show squares 2, 4, 6
    const QImage image = Render(*map, view, QSize(4, 3), GfxNoPictures());
    // Pixel p shows square (p + 1) × 2 at this scale. Pixel (1, 1) is square (4, 4) and takes its
    // wall colour whole, while (0, 1) and (1, 0) fall on squares (2, 4) and (4, 2).
    EXPECT_EQ(image.pixel(1, 1), kRed);
    EXPECT_EQ(image.pixel(0, 1), kWhite);
    EXPECT_EQ(image.pixel(1, 0), kWhite);
    EXPECT_EQ(image.pixel(3, 1), kGfx2DBackground);  // square 8 is off the map
}

TEST(Render2DTest, AnAreaRedrawsOnlyItsPixels) {
    auto map = MakeMap(3, 3);
    QImage image(72, 72, QImage::Format_RGB32);
    image.fill(kBlue);
    // PixelsOf gives square (2, 2) as pixels 24..47 on each axis, so 23 and 48 keep the blue fill.
    Render2D(*map, GfxNoPictures(), View2D{}, image, nullptr,
             View2D{}.PixelsOf(QRect(2, 2, 1, 1)));
    EXPECT_EQ(image.pixel(24, 24), kWhite);
    EXPECT_EQ(image.pixel(47, 47), kWhite);
    EXPECT_EQ(image.pixel(23, 24), kBlue);
    EXPECT_EQ(image.pixel(48, 47), kBlue);
}

TEST(Render2DTest, MarksOutlineTheBoardAndFrameTheSelectedSquare) {
    auto map = MakeMap(3, 3);
    QImage image = Render(*map, View2D{}, QSize(72, 72), GfxNoPictures());
    DrawMarks2D(View2D{}, QRect(1, 1, 2, 2), QPoint(3, 3), image);
    EXPECT_EQ(image.pixel(0, 10), kGfxVisibleMark);
    EXPECT_EQ(image.pixel(47, 10), kGfxVisibleMark);
    EXPECT_EQ(image.pixel(10, 47), kGfxVisibleMark);
    EXPECT_EQ(image.pixel(48, 10), kWhite);
    EXPECT_EQ(image.pixel(10, 10), kWhite);
    // A 3-pixel frame inside square 3, 3.
    EXPECT_EQ(image.pixel(50, 60), kGfxSelectedMark);
    EXPECT_EQ(image.pixel(51, 60), kWhite);
    EXPECT_EQ(image.pixel(71, 60), kGfxSelectedMark);
}

TEST(Render2DTest, FittedViewCentresTheLevel) {
    // The width gives 100 / 4 = 25 per square and the height 100 / 2 = 50, and the smaller is
    // used. The two rows then take 50 pixels, centred with 25 above, so row 24 lies above the
    // level (square 0) and square 3 starts at 25 + 2 × 25 = 75.
    const View2D view = View2D::Fitted(4, 2, 100, 100);
    EXPECT_EQ(view.Scale, 25.0);
    EXPECT_EQ(view.OffsetY, 25.0);
    EXPECT_EQ(view.SquareX(99), 4);
    EXPECT_EQ(view.SquareY(24), 0);
    EXPECT_EQ(view.SquareY(25), 1);
    EXPECT_EQ(view.PixelY(3), 75);
}

}  // namespace
}  // namespace mapedit::test
