#include "view/walls.h"

#include <gtest/gtest.h>

#include "document/map.h"
#include "view/boardcolors.h"
#include "view/boardfixture.h"
#include "view/boardrenderer.h"

using namespace mapedit;
using mapedit::test::MakeMap;
using mapedit::test::SetWall;

namespace {

// Square (2, 3) on a board of 24-pixel cells from origin (1, 1): its cell spans x 24..47 and
// y 48..71 of a 240 x 240 surface.
BoardGeometry Board240() {
    BoardGeometry g;
    g.CellWidth = g.CellHeight = 24;
    g.Columns = g.Rows = 10;
    g.SurfaceWidth = g.SurfaceHeight = 240;
    return g;
}

std::vector<WallRect> Walls(Map& map, qint32 x, qint32 y, const BoardGeometry& g) {
    std::vector<WallRect> out;
    DrawWallsForSquare(map, x, y, g, out);
    return out;
}

}  // namespace

// A wall of thickness T is the rectangle that T one-pixel lines from its edge inward cover.
TEST(WallRects, EachWallCoversThicknessPixelsFromItsEdgeInward) {
    const struct {
        const char* name;
        int wall;
        bool enabled;
        qint32 thickness;
        std::vector<WallRect> expected;
    } cases[] = {
        {"north thickness 3", 0, true, 3, {{24, 48, 48, 51, 255, true}}},
        {"south thickness 2", 1, true, 2, {{24, 70, 48, 72, 255, true}}},
        {"east thickness 1: rightmost column", 2, true, 1, {{47, 48, 48, 72, 255, false}}},
        {"west thickness 1: leftmost column", 3, true, 1, {{24, 48, 25, 72, 255, false}}},
        {"disabled thickness 5", 0, false, 5, {}},
        {"thickness 0", 2, true, 0, {}},
        {"negative thickness", 3, true, -4, {}},
        // Past the opposite edge into the cell below (y 72..77).
        {"north thickness 30", 0, true, 30, {{24, 48, 48, 78, 255, true}}},
        // Huge thicknesses end at the surface's edge: the east wall at x = 0, the north at 239.
        {"east thickness 2e9", 2, true, 2000000000, {{0, 48, 48, 72, 255, false}}},
        {"north thickness 2e9", 0, true, 2000000000, {{24, 48, 48, 240, 255, true}}},
        {"west thickness 2e9", 3, true, 2000000000, {{24, 48, 240, 72, 255, false}}},
        {"south thickness 2e9", 1, true, 2000000000, {{24, 0, 48, 72, 255, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = MakeMap(10, 10);
        SetWall(*map, 2, 3, 1, c.wall, c.enabled, c.thickness, QStringLiteral("255"));
        EXPECT_EQ(Walls(*map, 2, 3, Board240()), c.expected);
    }
}

TEST(WallRects, FollowTheOriginAndLevelAndComeInWallOrder) {
    auto map = MakeMap(30, 30, 2);
    for (int i = 0; i < 4; ++i) SetWall(*map, 12, 7, 2, i, true, 1, QString::number(i + 1));
    SetWall(*map, 12, 7, 1, 0, true, 1, QStringLiteral("9"));  // same square, other level
    BoardGeometry g = Board240();
    g.OriginX = 10;
    g.OriginY = 5;
    g.Level = 2;
    // Column 3, row 3: x 48..71, y 48..71.
    const std::vector<WallRect> expected = {{48, 48, 72, 49, 1, true},
                                            {48, 71, 72, 72, 2, true},
                                            {71, 48, 72, 72, 3, false},
                                            {48, 48, 49, 72, 4, false}};
    EXPECT_EQ(Walls(*map, 12, 7, g), expected);
}

TEST(WallColors, TextThatIsNotANumberDrawsBlack) {
    const struct {
        const char* text;
        quint32 color;
    } cases[] = {
        {"255", 0x000000FF},
        {" 65280 ", 0x0000FF00},
        {"&HFF0000", 0x00FF0000},
        {"&hff", 0x000000FF},
        {"1E3", 1000},
        {"16.4", 16},
        {"0", 0},
        {"abc", 0},
        {"12abc", 0},
        {"", 0},
        {"&H", 0},
        {"99999999999", 0},
        {"1e", 0},
        {"&HFFFFFFFFF", 0},
        {"4294967295", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WallColorFromText(QString::fromLatin1(c.text)), c.color);
    }
    auto map = MakeMap(3, 3);
    SetWall(*map, 1, 1, 1, 0, true, 1, QStringLiteral("red"));
    const std::vector<WallRect> walls = Walls(*map, 1, 1, Board240());
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].Color, 0u);
}

TEST(SectorColors, SectorsCycleThroughThirtyColoursAndUnknownSectorsGetTheLast) {
    auto map = MakeMap(5, 1);
    for (int i = 2; i <= 31; ++i) map->Sectors().Add(QStringLiteral("s%1").arg(i));
    map->Sectors().Add(QStringLiteral("Twin"));
    map->Sectors().Add(QStringLiteral("TWIN"));  // the later of two equal names wins
    SectorColorLookup lookup;
    lookup.Reset(map->Sectors(), DefaultSectorColorTable());
    const struct {
        const char* sector;
        quint32 color;
    } cases[] = {
        {"default", 0x00FFFFFF},                       // sector 1
        {"s2", 0x00C0C0FF},      {"S10", 0x000000FF},  // names compare without regard to case
        {"s30", 0x00FF8080},                           // sector 30: the last of the cycle
        {"s31", 0x00FFFFFF},                           // sector 31 starts the cycle again
        {"twin", 0x00C0FFC0},                          // "TWIN", sector 33, has colour 3
        {"nowhere", 0x00FFC0FF},                       // not in the list
        {"", 0x00FFC0FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sector);
        map->Square(1, 1, 1).SetSector(QString::fromLatin1(c.sector));
        EXPECT_EQ(GetFieldBackColor(*map, 1, 1, 1, true, lookup), c.color);
    }
    EXPECT_EQ(GetFieldBackColor(*map, 1, 1, 1, false, lookup), ButtonFaceColor);
}

// Walls that are not laid out on one grid (bands that overlap) are still painted in list order,
// each over the ones before.
TEST(WallPainting, WallsOffTheGridArePaintedOneOverTheOther) {
    BoardModel board;
    QImage image(20, 10, QImage::Format_RGB32);
    const std::vector<WallRect> walls = {
        {0, 0, 10, 4, 0x0000FF, true},     // red, columns 0..9
        {5, 2, 15, 6, 0x00FF00, true},     // green, columns 5..14: overlaps the red band
        {12, 0, 30, 10, 0xFF0000, false},  // blue, past the right edge
    };
    BoardRenderer renderer;
    renderer.Render(image, board, {}, walls);
    const QRgb face = mapedit::test::Bgr(ButtonFaceColor);
    const struct {
        int x, y;
        QRgb color;
    } pixels[] = {
        {0, 0, qRgb(255, 0, 0)},
        {9, 1, qRgb(255, 0, 0)},
        {5, 2, qRgb(0, 255, 0)},
        {9, 3, qRgb(0, 255, 0)},
        {11, 5, qRgb(0, 255, 0)},
        {12, 5, qRgb(0, 0, 255)},
        {19, 9, qRgb(0, 0, 255)},
        {4, 4, face},
        {10, 0, face},
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(image.pixel(p.x, p.y) | 0xFF000000u, p.color) << p.x << "," << p.y;
    }
}
