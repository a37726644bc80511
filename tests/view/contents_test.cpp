/*
 * Checks DrawContentsForSquare, which fills the board cell of one map square according to the view
 * mode. The fixture builds a 10 x 10 board whose cell size comes from the mode, and a ContentsPass
 * that points at the sector colours, floor pictures, floor tile list, tooltips and selection. Each
 * Draw rereads the map's sectors and then draws one square, so a test can change the map between
 * draws. The tests cover captions and fonts per mode, grey marking of the selected square, floor
 * tiles with their tooltips, and the order in which floor pictures are looked up.
 */
#include "view/contents.h"

#include <gtest/gtest.h>

#include "document/map.h"
#include "document/selection.h"
#include "toolkit/tooltips.h"
#include "view/boardcolors.h"
#include "view/boardfixture.h"
#include "view/floorpictures.h"
#include "view/viewmodes.h"

using namespace mapedit;
using mapedit::test::MakeMap;

namespace {

// The floor tests read their pictures from here; the "stone" case expects the lowercase name to
// find a file called Stone.BMP.
const QString TextureFolder =
    QStringLiteral(MAPEDIT_TEST_DATA) + QStringLiteral("/view/Images/Textures");

// A board of 10 x 10 cells of the mode's size over a 20 x 20 map, origin (1, 1).
struct ContentsFixture {
    // The third argument gives the map two levels; the selection test draws on levels 1 and 2.
    std::unique_ptr<Map> map = MakeMap(20, 20, 2);
    BoardModel board;
    SectorColorLookup colors;
    FloorPictures floors;
    std::vector<FloorTile> tiles;
    ToolTips tips;
    Selection selection;
    ContentsPass pass;

    // The cell size feeds the board template, the pass geometry and the floor picture size, so one
    // floor tile covers exactly one cell (36 pixels in floor mode, as the tile tests show).
    explicit ContentsFixture(int mode) {
        const int size = CellSizeForViewMode(mode);
        board.SetTemplateHeight(size);
        board.SetTemplateWidth(size);
        board.LoadGrid(10, 10);
        pass.map = map.get();
        // SquareIndex counts columns and rows from 1 relative to the origin: with origin (1, 11),
        // square (3, 14) is column 3, row 4, and (4 - 1) * 10 + 3 gives 33.
        pass.geometry.CellWidth = pass.geometry.CellHeight = size;
        pass.geometry.Columns = pass.geometry.Rows = 10;
        pass.geometry.SurfaceWidth = pass.geometry.SurfaceHeight = 10 * size;
        pass.viewMode = mode;
        pass.selection = &selection;
        pass.colors = &colors;
        floors.SetSize(size);
        floors.SetTextureFolder(TextureFolder);
        pass.floors = &floors;
        pass.floorTiles = &tiles;
        pass.tips = &tips;
        // The tooltips are registered under this window number; every ToolTextAt call below asks
        // for window 7.
        pass.window = 7;
    }

    // Resetting the colours and starting a new floor pass on each call reads the map's current
    // sector list, so sectors a test adds between draws are seen.
    const BoardCell& Draw(qint32 x, qint32 y) {
        colors.Reset(map->Sectors(), DefaultSectorColorTable());
        floors.BeginPass(&map->Sectors());
        DrawContentsForSquare(board, pass, x, y);
        return board.Cell(pass.geometry.SquareIndex(x, y));
    }
};

}  // namespace

// General mode turns the square's tag into a two-line caption "x\r\ny", centred in size 6 on the
// button face colour.
TEST(Contents, GeneralModeShowsTheCoordinatesCentredInSize6) {
    ContentsFixture f(ViewGeneral);
    f.pass.geometry.OriginY = 11;  // square (3, 14) is in column 3, row 4
    const int index = f.pass.geometry.SquareIndex(3, 14);
    ASSERT_EQ(index, 33);
    f.board.SetTag(index, 3, 14);
    const BoardCell& cell = f.Draw(3, 14);
    EXPECT_TRUE(cell.Visible);
    EXPECT_EQ(cell.FontSize, 6);
    EXPECT_EQ(cell.Alignment, CellAlignment::Center);
    EXPECT_EQ(cell.BackColor, ButtonFaceColor);
    EXPECT_EQ(f.board.Caption(index), QStringLiteral("3\r\n14"));
}

// Every other mode empties a caption left over from earlier and draws in size 5, left aligned.
TEST(Contents, OtherModesClearTheCaptionInSize5LeftAligned) {
    for (int mode : {ViewHumans, ViewCreatures, ViewItems, ViewSprites, ViewSectorMap}) {
        SCOPED_TRACE(mode);
        ContentsFixture f(mode);
        const int index = f.pass.geometry.SquareIndex(2, 2);
        f.board.SetCaption(index, QStringLiteral("Guard1"));
        const BoardCell& cell = f.Draw(2, 2);
        EXPECT_TRUE(cell.Visible);
        EXPECT_EQ(cell.FontSize, 5);
        EXPECT_EQ(cell.Alignment, CellAlignment::Left);
        EXPECT_EQ(f.board.Caption(index), QString());
    }
}

// The selection {4, 5, 2} is x, y and level, and sectorColors makes unmarked squares show their
// sector's colour. Grey appears only when marking is on and both the level and x match.
TEST(Contents, SelectedSquareIsGreyOnItsLevelOnly) {
    ContentsFixture f(ViewSectorMap);
    f.pass.sectorColors = true;
    f.selection = {4, 5, 2};
    const struct {
        bool mark;
        qint32 level;
        qint32 x;
        quint32 color;
    } cases[] = {
        {true, 2, 4, SelectedFieldColor},
        {true, 1, 4, 0x00FFFFFF},  // same X, Y on another level: its sector colour
        {true, 2, 3, 0x00FFFFFF},  // the neighbour
        {false, 2, 4, 0x00FFFFFF},
    };
    for (const auto& c : cases) {
        // Each case gives its square the "default" sector, so the unmarked result can be compared
        // with that sector's colour.
        f.map->Square(c.x, 5, c.level).SetSector(QStringLiteral("default"));
        f.pass.markSelectedField = c.mark;
        f.pass.geometry.Level = c.level;
        EXPECT_EQ(f.Draw(c.x, 5).BackColor, c.color)
            << "mark " << c.mark << " level " << c.level << " x " << c.x;
    }
}

// In floor mode the cell is hidden and a picture tile is queued at pixel ((column - 1) * 36, (row
// - 1) * 36) = (72, 72) instead. The 2 x 2 picture is stretched to 36 x 36, so each source pixel
// fills an 18 x 18 block and rows 17 and 18 fall on either side of the split.
TEST(Contents, FloorModePaintsTheSectorsFloorAndAThreeLineTooltip) {
    ContentsFixture f(ViewFloorTextures);
    f.map->Square(12, 7, 1).SetSector(QStringLiteral("default"));
    f.pass.geometry.OriginX = 10;
    f.pass.geometry.OriginY = 5;  // square (12, 7) is in column 3, row 3
    const BoardCell& cell = f.Draw(12, 7);
    EXPECT_FALSE(cell.Visible);

    ASSERT_EQ(f.tiles.size(), 1u);
    EXPECT_EQ(f.tiles[0].Left, 72);
    EXPECT_EQ(f.tiles[0].Top, 72);
    const QImage& picture = f.tiles[0].Picture;
    ASSERT_EQ(picture.size(), QSize(36, 36));
    // The 2 x 2 picture, stretched: red, green above blue, yellow.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(35, 17), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(0, 18), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(35, 35), qRgb(255, 255, 0));

    f.tips.Activate();
    // The tooltip covers the tile's pixels 72 to 107 on both axes; pixel 108 lies in the next
    // column and has no text.
    EXPECT_EQ(f.tips.ToolTextAt(7, 72, 72),
              QStringLiteral("Square: 12 - 7\r\nSector: default\r\nBottom: default"));
    EXPECT_EQ(f.tips.ToolTextAt(7, 107, 107), f.tips.ToolTextAt(7, 72, 72));
    EXPECT_EQ(f.tips.ToolTextAt(7, 108, 72), QString());
}

// Only the "stone" case finds a file. A name with no file, a file that does not load, a path, an
// empty name and a sector missing from the list all give the same missing picture as
// MissingPicture(36).
TEST(Contents, FloorPicturesAreFoundWithoutRegardToCaseAndMissingOnesShowTheMark) {
    ContentsFixture f(ViewFloorTextures);
    const QImage missing = FloorPictures::MissingPicture(36);
    const struct {
        const char* bottom;
        bool hasSector;
        QRgb corner;  // 0: the missing mark
    } cases[] = {
        {"stone", true, qRgb(128, 64, 32)},  // the file is Stone.BMP
        {"nothing", true, 0},
        {"broken", true, 0},
        {"../Textures/default", true, 0},
        {"", true, 0},
        {"default", false, 0},  // the square names a sector the list does not have
    };
    // Each case uses its own column x and its own sector name, and the tile list is emptied first,
    // so tiles[0] is always that case's tile.
    int x = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bottom);
        const QString sector = QStringLiteral("sector%1").arg(x);
        if (c.hasSector) f.map->Sectors().Add(sector).Bottom = QString::fromLatin1(c.bottom);
        f.map->Square(x, 1, 1).SetSector(sector);
        f.tiles.clear();
        f.Draw(x, 1);
        ASSERT_EQ(f.tiles.size(), 1u);
        if (c.corner == 0) {
            EXPECT_EQ(f.tiles[0].Picture, missing);
        } else {
            EXPECT_EQ(f.tiles[0].Picture.pixel(20, 20), c.corner);
        }
        ++x;
    }
    f.tips.Activate();
    // Pixel 36 * 5 + 1 = 181 lies in column 6, the square of the sixth case, whose sector was
    // never added; its tooltip has an empty bottom.
    EXPECT_EQ(f.tips.ToolTextAt(7, 36 * 5 + 1, 1),
              QStringLiteral("Square: 6 - 1\r\nSector: sector6\r\nBottom: "));
}

// The resolver is asked with "b_" before the floor name, and its path wins over the folder's own
// "default" picture. The second draw asks nothing more, so only one key is recorded.
TEST(Contents, TheCataloguesPictureComesBeforeTheTextureFolder) {
    ContentsFixture f(ViewFloorTextures);
    QStringList asked;
    f.floors.SetResolver([&](const QString& key) {
        asked << key;
        return key == u"b_default" ? TextureFolder + QStringLiteral("/Stone.BMP") : QString();
    });
    f.map->Square(1, 1, 1).SetSector(QStringLiteral("default"));
    f.Draw(1, 1);
    f.Draw(2, 1);  // the same floor again comes from the cache
    ASSERT_EQ(f.tiles.size(), 2u);
    EXPECT_EQ(f.tiles[0].Picture.pixel(0, 0), qRgb(128, 64, 32));
    EXPECT_EQ(asked, QStringList{QStringLiteral("b_default")});
}
