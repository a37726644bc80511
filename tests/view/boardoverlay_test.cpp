// The board options: placed objects with their class pictures, the start point, the level
// below, the grid, wider walls and their contrast outline, and the settings they are kept in.
#include "view/boardoverlay.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "catalogue/classcatalogue.h"
#include "support/tempdir.h"
#include "toolkit/settingsstore.h"
#include "view/boardfixture.h"
#include "view/boardsettings.h"
#include "view/floorpictures.h"
#include "view/ui/boardoptionsmenu.h"

namespace mapedit {
namespace {

using test::Bgr;
using test::BoardFixture;
using test::SetWall;

constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Black = 0xFF000000u;
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);

// A 6 x 5 map on two levels, shown whole on a board of 8 x 6 cells with sector colours on, so
// every shown cell is white (sector colour 1) and a cell beyond the map is the surface colour.
// Placed objects go into a temporary maps folder; the pictures are plain colours by class.
struct OptionsFixture : BoardFixture {
    test::TempDir dir;

    explicit OptionsFixture(int viewMode = ViewHumans) : BoardFixture(6, 5, 8, 6, viewMode, 2) {
        state.MapDir = dir.path();
        view->SectorColors = true;
        view->Overlay().SetPictureSource([](ObjectKind, const QString& cls) {
            ObjectPicture found;
            QImage image(16, 16, QImage::Format_RGB32);
            if (cls == QLatin1String("Soldier")) {
                image.fill(Red);
            } else if (cls == QLatin1String("Koch")) {
                image.fill(Green);
            } else if (cls == QLatin1String("Wolf")) {
                image.fill(Blue);
            } else {
                found.classKnown = false;
            }
            found.picture = image;
            return found;
        });
    }
    void object(const char* folder, const char* idKey, int n, const QString& id, const char* cls,
                int x, int y, int l = 1) {
        dir.write(QStringLiteral("Test/%1/x%2.inf").arg(QLatin1String(folder)).arg(n),
                  QStringLiteral("%1=%2\r\nClass=%3\r\nPosX=%4\r\nPosY=%5\r\nPosL=%6\r\n")
                      .arg(QLatin1String(idKey), id, QLatin1String(cls))
                      .arg(x)
                      .arg(y)
                      .arg(l)
                      .toLatin1());
    }
    void human(int n, const QString& id, const char* cls, int x, int y, int l = 1) {
        object("Humans", "HID", n, id, cls, x, y, l);
    }
    void redraw() { view->UpdateMapCnt(true, true, false, false, false); }
    QRect cell(qint32 x, qint32 y) { return view->Geometry().CellRect(x, y); }
    int index(qint32 x, qint32 y) { return view->GetSquareIndexFromCoords(x, y); }
};

// Every pixel of `box` in `image` is `color`.
::testing::AssertionResult Filled(const QImage& image, const QRect& box, QRgb color) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (image.pixel(x, y) != color) {
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << std::hex << image.pixel(x, y)
                       << " not " << color;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(BoardOptions, AllOffDrawsNothingOfTheirs) {
    OptionsFixture f;
    f.human(1, QStringLiteral("Guard1"), "Soldier", 2, 2);
    f.map().CustomStartX = 3;
    f.map().CustomStartY = 3;
    f.map().CustomStartL = 2;  // another level
    SetWall(f.map(), 2, 2, 2, 0, true, 1, QStringLiteral("255"));
    f.redraw();
    // Objects, grid and the level below are off; the start point's level is not shown.
    EXPECT_TRUE(Filled(f.Grab(), QRect(0, 0, 6 * 24, 5 * 24), White));
    EXPECT_EQ(f.view->Overlay().ToolTip(f.index(2, 2), QString()), QString());
}

TEST(BoardOptions, ObjectsShowTheirPicturesInEveryViewMode) {
    const struct {
        int mode;
        int size;
    } cases[] = {{ViewGeneral, 24}, {ViewItems, 24}, {ViewFloorTextures, 36}, {ViewSectorMap, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        OptionsFixture f(c.mode);
        f.human(1, QStringLiteral("Guard1"), "Soldier", 2, 3);
        f.view->Overlay().Options.ShowObjects = true;
        f.redraw();
        const QImage image = f.Grab();
        const QRect cell = f.cell(2, 3);
        ASSERT_EQ(cell.width(), c.size);
        // One object fills its cell but for an eighth on each side.
        const int m = c.size / 8;
        const QRect box = cell.adjusted(m, m, -m, -m);
        EXPECT_TRUE(Filled(image, box, Red));
        EXPECT_NE(image.pixel(box.left() - 1, box.center().y()), Red);
        EXPECT_NE(image.pixel(box.right() + 1, box.center().y()), Red);
        EXPECT_NE(image.pixel(box.center().x(), box.bottom() + 1), Red);
    }
}

TEST(BoardOptions, UpToFourPicturesASquareThenAMoreMarkAndAllInTheTooltip) {
    OptionsFixture f;
    f.human(1, QStringLiteral("Guard1"), "Soldier", 2, 2);
    f.human(2, QStringLiteral("Cook"), "Koch", 2, 2);
    f.object("Creatures", "CID", 3, QStringLiteral("Wolf1"), "Wolf", 2, 2);
    // Six on (4, 3): four pictures and "+2".
    for (int i = 0; i < 6; ++i) {
        f.human(10 + i, QStringLiteral("G%1").arg(i), i % 2 ? "Koch" : "Soldier", 4, 3);
    }
    // Alone on its square, painted after the quarters of its class: the whole picture.
    f.human(20, QStringLiteral("Lone"), "Soldier", 6, 2);
    f.view->Overlay().Options.ShowObjects = true;
    f.redraw();
    const QImage image = f.Grab();

    // Three objects take the quarters in reading order, each a pixel off the cell's top and
    // left edges: humans first, then creatures.
    const QRect a = f.cell(2, 2);
    EXPECT_TRUE(Filled(image, QRect(a.left() + 1, a.top() + 1, 11, 11), Red));
    EXPECT_TRUE(Filled(image, QRect(a.left() + 13, a.top() + 1, 11, 11), Green));
    EXPECT_TRUE(Filled(image, QRect(a.left() + 1, a.top() + 13, 11, 11), Blue));
    EXPECT_TRUE(Filled(image, QRect(a.left() + 13, a.top() + 13, 11, 11), White));
    EXPECT_TRUE(Filled(image, QRect(a.left(), a.top(), 24, 1), White));
    EXPECT_EQ(f.view->Overlay().ToolTip(f.index(2, 2), QString()),
              "Guard1 [Soldier]\r\nCook [Koch]\r\nWolf1 [Wolf]");

    const QRect b = f.cell(4, 3);
    EXPECT_EQ(f.view->Overlay().ObjectCount(f.index(4, 3)), 6);
    EXPECT_TRUE(Filled(image, QRect(b.left() + 1, b.top() + 1, 11, 11), Red));
    EXPECT_TRUE(Filled(image, QRect(b.left() + 13, b.top() + 1, 11, 11), Green));
    EXPECT_TRUE(Filled(image, QRect(b.left() + 1, b.top() + 13, 11, 11), Red));
    EXPECT_TRUE(Filled(image, f.cell(6, 2).adjusted(3, 3, -3, -3), Red));
    // The mark: black text on white in the bottom-right corner, over the fourth picture.
    EXPECT_EQ(image.pixel(b.right(), b.bottom()), White);
    EXPECT_EQ(image.pixel(b.left() + 13, b.top() + 13), Green);
    int ink = 0, white = 0;
    for (int y = b.top() + 13; y <= b.bottom(); ++y) {
        for (int x = b.left() + 13; x <= b.right(); ++x) {
            ink += image.pixel(x, y) == Black;
            white += image.pixel(x, y) == White;
        }
    }
    EXPECT_GT(ink, 3);
    EXPECT_GT(white, 10);
    EXPECT_EQ(f.view->Overlay().ToolTip(f.index(4, 3), QString()),
              "G0 [Soldier]\r\nG1 [Koch]\r\nG2 [Soldier]\r\nG3 [Koch]\r\nG4 [Soldier]\r\n"
              "G5 [Koch]");
    // Five make "+1": another mark.
    QFile::remove(f.dir.file(QStringLiteral("Test/Humans/x15.inf")));
    f.redraw();
    const QImage five = f.Grab();
    EXPECT_NE(five.copy(b.adjusted(13, 13, 0, 0)), image.copy(b.adjusted(13, 13, 0, 0)));
}

TEST(BoardOptions, AnObjectOfAMissingClassShowsTheMissingMark) {
    OptionsFixture f;
    f.human(1, QStringLiteral("Ghost1"), "Geist", 3, 2);
    f.view->Overlay().Options.ShowObjects = true;
    f.redraw();
    const QRect cell = f.cell(3, 2);
    EXPECT_EQ(f.Grab().copy(cell.adjusted(3, 3, -3, -3)), FloorPictures::MissingPicture(18));
}

TEST(BoardOptions, TheCataloguesPicturesAndClassesAreWhatObjectsShow) {
    ModMapEdit state;
    test::TempDir dir;
    dir.write(QStringLiteral("hc_soldat.inf"), "Key=Soldat\r\nIcon=soldat.bmp\r\n");
    ClassCatalogue& catalogue = CatalogueOf(state);
    catalogue.HClasses.AddFile(dir.file(QStringLiteral("hc_soldat.inf")));
    QImage red(32, 32, QImage::Format_RGB32);
    red.fill(Red);
    ASSERT_TRUE(catalogue.imlIconsLarge.Add(QStringLiteral("h_soldat"), red));
    const ObjectPictureSource source = CataloguePictures(state);

    ObjectPicture found = source(ObjectKind::Human, QStringLiteral("SOLDAT"));
    EXPECT_TRUE(found.classKnown);
    EXPECT_EQ(found.picture.convertToFormat(QImage::Format_RGB32), red);
    // A creature class of that key is another class: missing, with the kind's own icon.
    found = source(ObjectKind::Creature, QStringLiteral("Soldat"));
    EXPECT_FALSE(found.classKnown);
    EXPECT_EQ(found.picture, *catalogue.imlIconsSmall.Find(QStringLiteral("c_default")));

    // A class added later counts once the catalogue has loaded again.
    dir.write(QStringLiteral("hc_koch.inf"), "Key=Koch\r\n");
    catalogue.HClasses.AddFile(dir.file(QStringLiteral("hc_koch.inf")));
    EXPECT_FALSE(source(ObjectKind::Human, QStringLiteral("Koch")).classKnown);
    emit catalogue.Loaded();
    found = source(ObjectKind::Human, QStringLiteral("Koch"));
    EXPECT_TRUE(found.classKnown);
    EXPECT_EQ(found.picture, *catalogue.imlIconsSmall.Find(QStringLiteral("h_default")));
}

TEST(BoardOptions, TooltipsAddWhatTheBoardDoesNotShowYet) {
    OptionsFixture f;
    f.human(1, QStringLiteral("Guard1"), "Soldier", 2, 2);
    f.human(2, QStringLiteral("Cook"), "Koch", 2, 2);
    f.map().CustomStartX = 2;
    f.map().CustomStartY = 2;
    f.map().CustomStartL = 1;
    f.view->Overlay().Options.ShowObjects = true;
    f.redraw();
    const BoardOverlay& overlay = f.view->Overlay();
    const int at = f.index(2, 2);
    EXPECT_EQ(overlay.ToolTip(at, QString()), "Startpunkt\r\nGuard1 [Soldier]\r\nCook [Koch]");
    // The humans view lists its kind already; the floor view's lines stay first.
    EXPECT_EQ(overlay.ToolTip(at, QStringLiteral("Guard1 [Soldier]\r\nCook [Koch]")),
              "Guard1 [Soldier]\r\nCook [Koch]\r\nStartpunkt");
    EXPECT_EQ(overlay.ToolTip(at, QStringLiteral("Square: 2 - \r\n2")),
              "Square: 2 - \r\n2\r\nStartpunkt\r\nGuard1 [Soldier]\r\nCook [Koch]");
    EXPECT_EQ(overlay.ToolTip(f.index(3, 2), QStringLiteral("x")), "x");

    // The board shows it under the pointer.
    const QPoint middle = f.cell(2, 2).center();
    QHelpEvent help(QEvent::ToolTip, middle, f.view->lblSquare()->mapToGlobal(middle));
    QApplication::sendEvent(f.view->lblSquare(), &help);
    EXPECT_EQ(QToolTip::text(), "Startpunkt\nGuard1 [Soldier]\nCook [Koch]");
    QToolTip::hideText();
}

TEST(BoardOptions, TheStartPointIsAFlagOnItsSquareOnItsLevel) {
    OptionsFixture f;
    f.map().CustomStartX = 3;
    f.map().CustomStartY = 2;
    f.map().CustomStartL = 1;
    f.redraw();
    QImage image = f.Grab();
    const QRect c = f.cell(3, 2);
    // Pole: two pixels wide from a sixth below the top to a sixth above the bottom.
    EXPECT_TRUE(Filled(image, QRect(c.left() + 6, c.top() + 4, 2, 16), StartPoleColor));
    EXPECT_TRUE(Filled(image, QRect(c.left() + 8, c.top() + 4, 10, 8), StartFlagColor));
    EXPECT_EQ(image.pixel(c.left() + 18, c.top() + 4), White);
    EXPECT_EQ(image.pixel(c.left() + 8, c.top() + 12), White);
    EXPECT_EQ(image.pixel(c.left() + 6, c.top() + 20), White);
    EXPECT_EQ(f.view->Overlay().StartCell(), f.index(3, 2));
    EXPECT_EQ(f.view->Overlay().ToolTip(f.index(3, 2), QString()), "Startpunkt");

    f.view->SetLevel(2);
    EXPECT_TRUE(Filled(f.Grab(), c, White));
    EXPECT_EQ(f.view->Overlay().StartCell(), 0);
}

TEST(BoardOptions, TheLevelBelowShowsFaintlyUnderTheLevelsOwnWalls) {
    OptionsFixture f;
    SetWall(f.map(), 2, 2, 1, 0, true, 1, QStringLiteral("255"));    // red, north, level 1
    SetWall(f.map(), 3, 2, 1, 0, true, 1, QStringLiteral("255"));    // red, north, level 1
    SetWall(f.map(), 3, 2, 2, 0, true, 1, QStringLiteral("65280"));  // green, the same, level 2
    f.view->Overlay().Options.ShowLevelBelow = true;
    f.view->SetLevel(2);
    QImage image = f.Grab();
    const QRect a = f.cell(2, 2), b = f.cell(3, 2);
    // 80 parts of 256 red over white.
    EXPECT_TRUE(Filled(image, QRect(a.left(), a.top(), 24, 1), qRgb(255, 175, 175)));
    EXPECT_TRUE(Filled(image, QRect(a.left(), a.top() + 1, 24, 1), White));
    EXPECT_TRUE(Filled(image, QRect(b.left(), b.top(), 24, 1), Green));

    // On level 1 there is no level below: the walls are the level's own.
    f.view->SetLevel(1);
    image = f.Grab();
    EXPECT_TRUE(Filled(image, QRect(a.left(), a.top(), 24, 1), Red));
    EXPECT_EQ(f.view->Overlay().BelowWalls().size(), 0u);

    // The sector map shows no walls, of either level.
    f.view->SetLevel(2);
    f.view->ChangeViewMode(ViewSectorMap);
    EXPECT_EQ(f.view->Overlay().BelowWalls().size(), 0u);
}

TEST(BoardOptions, TheGridRunsBetweenTheShownSquaresOnly) {
    OptionsFixture f;
    f.view->Overlay().Options.ShowGrid = true;
    SetWall(f.map(), 3, 1, 1, 3, true, 1, QStringLiteral("0"));  // west wall of (3, 1)
    f.redraw();
    const QImage image = f.Grab();
    const QRgb face = Bgr(ButtonFaceColor);
    // Between columns: x = 24, 48 ... 120 over the map's five rows; none at the map's edges.
    for (int x : {24, 72, 96, 120}) EXPECT_TRUE(Filled(image, QRect(x, 0, 1, 120), GridColor));
    EXPECT_TRUE(Filled(image, QRect(48, 24, 1, 96), GridColor));
    EXPECT_TRUE(Filled(image, QRect(48, 0, 1, 24), Black));  // the wall over the grid
    for (int y : {24, 48, 72, 96}) {
        EXPECT_TRUE(Filled(image, QRect(49, y, 95, 1), GridColor));
    }
    EXPECT_TRUE(Filled(image, QRect(0, 0, 24, 1), White));
    EXPECT_TRUE(Filled(image, QRect(1, 1, 23, 23), White));
    EXPECT_EQ(image.pixel(144, 10), face);  // beyond the map
    EXPECT_EQ(image.pixel(10, 120), face);
}

TEST(BoardOptions, WallWidthIsTheLeastWidthAndScalesWithTheZoom) {
    const struct {
        int width;
        int zoom;
        int thickness;
        int pixels;
    } cases[] = {{1, 100, 1, 1}, {2, 100, 1, 2}, {3, 100, 1, 3}, {3, 100, 4, 4},
                 {3, 50, 1, 2},  {2, 200, 1, 4}, {1, 200, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.zoom << " " << c.thickness);
        OptionsFixture f;
        SetWall(f.map(), 2, 2, 1, 0, true, c.thickness, QStringLiteral("255"));
        SetWall(f.map(), 2, 2, 1, 1, true, 0, QStringLiteral("255"));  // of no thickness
        f.view->Overlay().Options.WallWidth = c.width;
        f.view->ZoomAround(c.zoom, 1, 1, QPoint(0, 0));
        f.redraw();
        const QImage image = f.Grab();
        const QRect cell = f.cell(2, 2);
        EXPECT_TRUE(Filled(image, QRect(cell.left(), cell.top(), cell.width(), c.pixels), Red));
        EXPECT_TRUE(
            Filled(image, QRect(cell.left(), cell.top() + c.pixels, cell.width(), 1), White));
        EXPECT_TRUE(Filled(image, QRect(cell.left(), cell.bottom(), cell.width(), 1), White));
    }
}

TEST(BoardOptions, AWallNearItsCellsColourGetsAContrastOutlineWhenWalsAreWide) {
    for (int width : {1, 2}) {
        SCOPED_TRACE(width);
        OptionsFixture f;
        f.view->SectorColorTable[1] = 0x00181818;  // a dark sector colour
        const QRgb dark = qRgb(0x18, 0x18, 0x18);
        SetWall(f.map(), 3, 3, 1, 0, true, 1, QStringLiteral("0"));         // black: near
        SetWall(f.map(), 3, 3, 1, 3, true, 1, QStringLiteral("16777215"));  // white: not near
        f.view->Overlay().Options.WallWidth = width;
        f.redraw();
        const QImage image = f.Grab();
        const QRect c = f.cell(3, 3);
        // The west wall is painted last, over the north wall's first pixels.
        EXPECT_TRUE(Filled(image, QRect(c.left(), c.top(), width, c.height()), White));
        EXPECT_TRUE(Filled(image, QRect(c.left() + width, c.top(), 24 - width, width), Black));
        const QRgb ring = width == 1 ? dark : White;
        // Above the wall, in the cell above, and below it in its own cell; not over the west
        // wall, which is no near colour and so has no ring of its own.
        EXPECT_TRUE(Filled(image, QRect(c.left() + width, c.top() - 1, 24 - width, 1), ring));
        EXPECT_TRUE(Filled(image, QRect(c.left() + width, c.top() + width, 24 - width, 1), ring));
        EXPECT_EQ(image.pixel(c.right() + 1, c.top()), ring);
        EXPECT_EQ(image.pixel(c.left() - 1, c.top() + 5), dark);
        EXPECT_EQ(image.pixel(c.center()), dark);
    }
}

TEST(BoardOptions, SettingsKeepTheOptionsAndTheGridIsOnInANewConfigurationOnly) {
    MemorySettingsStore fresh;
    EXPECT_EQ(ReadBoardOptions(fresh), (BoardOptions{false, false, true, 1}));

    MemorySettingsStore used;  // the editor has closed with it before
    used.set(QStringLiteral("OrvoEngine"), QStringLiteral("MapEdit"),
             QStringLiteral("MarkSelectedField"), QStringLiteral("False"));
    EXPECT_EQ(ReadBoardOptions(used), (BoardOptions{false, false, false, 1}));

    const BoardOptions options{true, true, false, 3};
    ASSERT_TRUE(WriteBoardOptions(fresh, options));
    EXPECT_EQ(ReadBoardOptions(fresh), options);
    const auto get = [&](const char* key) {
        return fresh.get(QStringLiteral("OrvoEngine"), QStringLiteral("MapEdit"),
                         QLatin1String(key), QStringLiteral("-"));
    };
    EXPECT_EQ(get("ShowObjects"), "True");
    EXPECT_EQ(get("ShowLevelBelow"), "True");
    EXPECT_EQ(get("ShowGrid"), "False");
    EXPECT_EQ(get("BoardWallWidth"), "3");

    for (const char* bad : {"0", "4", "2x", "", "Wahr"}) {
        fresh.set(QStringLiteral("OrvoEngine"), QStringLiteral("MapEdit"),
                  QStringLiteral("BoardWallWidth"), QLatin1String(bad));
        EXPECT_EQ(ReadBoardOptions(fresh).WallWidth, 1) << bad;
    }
}

// A store whose writes fail.
struct FailingStore : MemorySettingsStore {
    bool set(const QString&, const QString&, const QString&, const QString&) override {
        return false;
    }
};

TEST(BoardOptions, TheMenuSetsTheOptionsRedrawsAndStoresThem) {
    OptionsFixture f;
    MemorySettingsStore settings;
    QAction objects, below, grid, widths[3];
    const auto items = [&](const QString& name, int index) -> QAction* {
        if (name == QLatin1String("mnuViewObjects")) return &objects;
        if (name == QLatin1String("mnuViewLevelBelow")) return &below;
        if (name == QLatin1String("mnuViewGrid")) return &grid;
        if (name == QLatin1String("mnuViewWallWidthN") && index >= 0 && index < 3) {
            return &widths[index];
        }
        return nullptr;
    };
    BoardOptionsMenu menu(*f.view, items, settings);
    // A new configuration: the grid is on, the rest off, one pixel.
    EXPECT_TRUE(grid.isChecked());
    EXPECT_FALSE(objects.isChecked());
    EXPECT_FALSE(below.isChecked());
    EXPECT_TRUE(widths[0].isChecked());

    grid.trigger();
    EXPECT_FALSE(f.view->Overlay().Options.ShowGrid);
    EXPECT_EQ(f.Grab().pixel(24, 10), White);
    grid.trigger();
    EXPECT_EQ(f.Grab().pixel(24, 10), GridColor);

    widths[2].trigger();
    EXPECT_EQ(f.view->Overlay().Options.WallWidth, 3);
    EXPECT_FALSE(widths[0].isChecked());
    EXPECT_TRUE(widths[2].isChecked());
    objects.trigger();
    below.trigger();
    EXPECT_EQ(ReadBoardOptions(settings), (BoardOptions{true, true, true, 3}));

    // A store that cannot keep them: the board still follows.
    FailingStore failing;
    BoardOptionsMenu second(*f.view, items, failing);
    grid.trigger();
    EXPECT_FALSE(f.view->Overlay().Options.ShowGrid);
    EXPECT_EQ(f.Grab().pixel(24, 10), White);
}

}  // namespace
}  // namespace mapedit
