#include "view/gfxrender3d.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <thread>

#include "document/map.h"
#include "view/boardfixture.h"
#include "view/gfxlookup.h"

namespace mapedit::test {
namespace {

constexpr quint32 kRed = 0xFFFF0000u;
constexpr quint32 kGreen = 0xFF00FF00u;
constexpr int kW = 640, kH = 480;

QImage Render(const Map& map, const ViewerPos& at, const GfxPictures& pictures = GfxNoPictures(),
              const Render3DOptions& options = {}) {
    QImage out(kW, kH, QImage::Format_RGB32);
    Render3D(map, pictures, at, out, options);
    return out;
}

// How many pixels of column x have exactly this colour.
int CountInColumn(const QImage& image, int x, quint32 color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += image.pixel(x, y) == color;
    return n;
}

// Wall pictures by texture name: "stripes" is red in its left half, green in its right.
class StripePictures : public GfxNoPictures {
public:
    StripePictures() {
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, kRed);
        image.setPixel(1, 0, kGreen);
        stripes_ = GfxTexture::FromImage(image, 64);
    }
    const GfxTexture* WallTexture(const QString& name) const override {
        return name == QStringLiteral("stripes") ? stripes_.get() : nullptr;
    }

private:
    std::shared_ptr<const GfxTexture> stripes_;
};

class FixedObjects : public GfxObjects {
public:
    std::vector<GfxObject> objects;
    std::vector<GfxObject> ObjectsOn(qint32, const QRect& squares) const override {
        std::vector<GfxObject> in;
        for (const GfxObject& o : objects) {
            if (squares.contains(o.X, o.Y)) in.push_back(o);
        }
        return in;
    }
};

TEST(Render3DTest, WallAheadFillsTheCentreColumnInItsColour) {
    // Either side of the edge ahead holds the wall: the viewer's north wall or the south wall
    // of the square beyond it.
    struct Case {
        qint32 x, y;
        int wall;
    } cases[] = {{2, 2, 0}, {2, 1, 1}};
    for (const Case& c : cases) {
        auto map = MakeMap(3, 3);
        SetWall(*map, c.x, c.y, 1, c.wall, true, 1, QStringLiteral("255"));  // BGR red
        const QImage image = Render(*map, {2, 2, 1, GfxFacing::North});
        EXPECT_EQ(CountInColumn(image, kW / 2, kRed), kH) << "wall " << c.wall;
    }
}

TEST(Render3DTest, TexturedWallShowsItsPicture) {
    auto map = MakeMap(3, 3);
    SetWall(*map, 2, 2, 1, 0, true, 1, QStringLiteral("255"));
    map->Square(2, 2, 1).Wall(0).SetTexture(QStringLiteral("stripes"));
    const QImage image = Render(*map, {2, 2, 1, GfxFacing::North}, StripePictures());
    // The wall spans the whole width at half a square: its left half red, its right green.
    EXPECT_EQ(CountInColumn(image, kW / 2 - 40, kRed), kH);
    EXPECT_EQ(CountInColumn(image, kW / 2 + 40, kGreen), kH);
}

TEST(Render3DTest, FloorAndCeilingInTheSectorsFlatColoursAndLight) {
    auto map = MakeMap(3, 3);
    // Sector 1's board colour is white; the ceiling is that at 45 percent.
    QImage image = Render(*map, {2, 3, 1, GfxFacing::North});
    EXPECT_EQ(image.pixel(kW / 2, kH - 1), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(kW / 2, 0), 0xFF727272u);
    // Beyond the map's north edge the open view ends in fog.
    EXPECT_EQ(image.pixel(kW / 2, kH / 2), kGfxFogColor);

    map->Sectors().Item(1).Lighting = 0;  // dark: 96/256 of the light
    image = Render(*map, {2, 3, 1, GfxFacing::North});
    EXPECT_EQ(image.pixel(kW / 2, kH - 1), 0xFF5F5F5Fu);
}

TEST(Render3DTest, FogHidesWallsBeyondTheViewersVisibility) {
    auto map = MakeMap(1, 5);
    SetWall(*map, 1, 1, 1, 0, true, 1, QStringLiteral("255"));
    EXPECT_EQ(Render(*map, {1, 5, 1, GfxFacing::North}).pixel(kW / 2, kH / 2), 0xFFCF0B0Bu)
        << "4.5 squares away: 59/256 fog";
    map->Sectors().Item(1).Visibility = 10;  // fog complete at 1.6 squares
    EXPECT_EQ(Render(*map, {1, 5, 1, GfxFacing::North}).pixel(kW / 2, kH / 2), kGfxFogColor);
}

TEST(Render3DTest, ObjectsStandAheadUnlessAWallHidesThem) {
    auto map = MakeMap(3, 3);
    FixedObjects objects;
    objects.objects.push_back({0, QStringLiteral("wache"), 2, 1});
    Render3DOptions options;
    options.Objects = &objects;
    // One square ahead the picture (here the humans' flat colour) stands on the floor from
    // the horizon down.
    QImage image = Render(*map, {2, 2, 1, GfxFacing::North}, GfxNoPictures(), options);
    EXPECT_EQ(image.pixel(kW / 2, kH / 2 + 60), GfxObjectColor(0));
    EXPECT_NE(image.pixel(kW / 2, kH / 2 - 60), GfxObjectColor(0));

    SetWall(*map, 2, 2, 1, 0, true, 1, QStringLiteral("255"));
    image = Render(*map, {2, 2, 1, GfxFacing::North}, GfxNoPictures(), options);
    EXPECT_EQ(image.pixel(kW / 2, kH / 2 + 60), kRed);
}

TEST(Render3DTest, MiniMapShowsTheViewerAndTheWallsAroundIt) {
    auto map = MakeMap(3, 3);
    SetWall(*map, 2, 2, 1, 0, true, 1, QStringLiteral("65280"));  // green, north of the viewer
    Render3DOptions options;
    options.MiniMap = true;
    const QImage image = Render(*map, {2, 2, 1, GfxFacing::North}, GfxNoPictures(), options);
    // 11 squares of 14 pixels from (4, 4); the viewer's square from (74, 74).
    EXPECT_EQ(image.pixel(80, 80), 0xFFFFFF00u);
    EXPECT_EQ(image.pixel(76, 74), kGreen);
    EXPECT_EQ(image.pixel(76, 77), 0xFFFFFFFFu);  // its floor, white
    EXPECT_EQ(image.pixel(20, 20), 0xFF000000u);  // off the map
    // The 3D view beside it is unchanged: the wall fills the centre column below the map.
    EXPECT_EQ(image.pixel(kW / 2, 200), kGreen);
}

TEST(Render3DTest, ViewerOffTheMapSeesFog) {
    auto map = MakeMap(3, 3);
    const QImage image = Render(*map, {5, 1, 1, GfxFacing::North});
    EXPECT_EQ(image.pixel(0, 0), kGfxFogColor);
    EXPECT_EQ(image.pixel(kW - 1, kH - 1), kGfxFogColor);
}

// Every kind of picture: floors and ceilings of a 4 x 4 checker, the stripes on walls and a
// class picture whose left half is see-through.
class ScenePictures : public StripePictures {
public:
    ScenePictures() {
        QImage checker(4, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) checker.setPixel(x, y, (x + y) % 2 ? 0xFF2040C0u : kGreen);
        }
        checker_ = GfxTexture::FromImage(checker, 16);
        QImage half(2, 1, QImage::Format_ARGB32);
        half.setPixel(0, 0, 0x00000000u);
        half.setPixel(1, 0, 0xFFC08020u);
        half_ = GfxTexture::FromImage(half, 8);
    }
    const GfxTexture* Floor(const QString&) const override { return checker_.get(); }
    const GfxTexture* Ceiling(const QString&) const override { return checker_.get(); }
    const GfxTexture* ClassPicture(const QString&) const override { return half_.get(); }

private:
    std::shared_ptr<const GfxTexture> checker_, half_;
};

TEST(Render3DTest, AnyNumberOfThreadsDrawsTheSamePicture) {
    auto map = MakeMap(9, 9);
    map->Sectors().Item(1).Bottom = QStringLiteral("checker");
    map->Sectors().Item(1).Ceiling = QStringLiteral("checker");
    SetWall(*map, 3, 2, 1, 0, true, 1, QStringLiteral("255"));
    map->Square(3, 2, 1).Wall(0).SetTexture(QStringLiteral("stripes"));
    SetWall(*map, 7, 3, 1, 2, true, 1, QStringLiteral("65280"));
    SetWall(*map, 5, 1, 1, 0, true, 1, QStringLiteral("16711680"));
    FixedObjects objects;
    objects.objects.push_back({0, QStringLiteral("wache"), 4, 4});
    objects.objects.push_back({1, QStringLiteral("ratte"), 6, 5});
    objects.objects.push_back({2, QStringLiteral("kiste"), 6, 5});
    Render3DOptions options;
    options.Objects = &objects;
    options.MiniMap = true;
    const ScenePictures pictures;
    // An odd width, so the bands of columns differ in width.
    const auto draw = [&](int threads) {
        QImage out(643, 481, QImage::Format_RGB32);
        Render3DOptions mine = options;
        mine.Threads = threads;
        Render3D(*map, pictures, {5, 8, 1, GfxFacing::North}, out, mine);
        return out;
    };
    const QImage one = draw(1);
    // Every kind of surface shows: both colours of the floor's checker, a wall (blue, in fog)
    // and the object's picture.
    EXPECT_EQ(one.pixel(1, 480), kGreen);
    EXPECT_EQ(one.pixel(100, 480), 0xFF2040C0u);
    EXPECT_EQ(one.pixel(321, 240), 0xFF1414A6u);
    EXPECT_EQ(one.pixel(600, 240), 0xFFAC7522u);
    const auto expectSame = [&](const QImage& many, const std::string& how) {
        ASSERT_EQ(many.size(), one.size());
        for (int y = 0; y < one.height(); ++y) {
            ASSERT_EQ(memcmp(one.constScanLine(y), many.constScanLine(y), one.width() * 4), 0)
                << how << ", row " << y;
        }
    };
    for (int threads : {2, 3, 7, 2})
        expectSame(draw(threads), std::to_string(threads) + " threads");
    // Two views drawing at once: one has the helper threads, the other draws alone.
    QImage first, second;
    std::thread other([&] { second = draw(2); });
    first = draw(2);
    other.join();
    expectSame(first, "drawn beside another frame");
    expectSame(second, "drawn beside another frame");
}

TEST(CanMoveTest, WallsEdgesAndClosedSectorsStopASteps) {
    struct Case {
        const char* what;
        qint32 wx, wy;
        int wall;
        bool enabled;
        GfxFacing direction;
        bool expected;
    } cases[] = {
        {"open", 0, 0, 0, false, GfxFacing::North, true},
        {"own wall ahead", 2, 2, 0, true, GfxFacing::North, false},
        {"facing wall of the square ahead", 2, 1, 1, true, GfxFacing::North, false},
        {"wall switched off", 2, 2, 0, false, GfxFacing::North, true},
        {"wall on another side", 2, 2, 0, true, GfxFacing::East, true},
        {"west wall going west", 2, 2, 3, true, GfxFacing::West, false},
        {"east wall of the square to the east", 3, 2, 3, true, GfxFacing::East, false},
        {"south wall going south", 2, 2, 1, true, GfxFacing::South, false},
    };
    for (const Case& c : cases) {
        auto map = MakeMap(3, 3);
        if (c.wx) SetWall(*map, c.wx, c.wy, 1, c.wall, c.enabled, 1, QStringLiteral("0"));
        EXPECT_EQ(CanMove(*map, {2, 2, 1}, c.direction), c.expected) << c.what;
    }
}

TEST(CanMoveTest, MapEdgeAndSectorsThatCannotBeEntered) {
    auto map = MakeMap(3, 3, 2);
    EXPECT_FALSE(CanMove(*map, {2, 1, 1}, GfxFacing::North));
    EXPECT_FALSE(CanMove(*map, {3, 2, 1}, GfxFacing::East));
    map->Sectors().Add(QStringLiteral("Kerker")).CanEnter = false;
    map->Square(2, 1, 1).SetSector(QStringLiteral("kerker"));
    EXPECT_FALSE(CanMove(*map, {2, 2, 1}, GfxFacing::North));
    map->Square(2, 1, 1).SetSector(QStringLiteral("nirgends"));  // not in the list
    EXPECT_TRUE(CanMove(*map, {2, 2, 1}, GfxFacing::North));

    EXPECT_TRUE(CanChangeLevel(*map, {2, 2, 1}, 1));
    EXPECT_FALSE(CanChangeLevel(*map, {2, 2, 1}, -1));
    EXPECT_FALSE(CanChangeLevel(*map, {2, 2, 2}, 1));
    map->Square(2, 2, 2).SetSector(QStringLiteral("Kerker"));
    EXPECT_FALSE(CanChangeLevel(*map, {2, 2, 1}, 1));
}

}  // namespace
}  // namespace mapedit::test
