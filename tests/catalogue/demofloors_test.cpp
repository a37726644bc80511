// The demo installation's class pictures, loaded stand-alone, and the floor-texture mode of the
// main window painting them on a demo map.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include "app/mapmenucontroller.h"
#include "app/ui/frmmapeditmain.h"
#include "catalogue/classcatalogue.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "support/installation.h"
#include "toolkit/filetools.h"
#include "view/boardcolors.h"
#include "view/floorpictures.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"
#include "view/viewmodes.h"

using namespace mapedit;
using mapedit::test::Installation;

namespace {

// Root of the demo tree in the source folder; CopyDemo copies from here.
const QString kDemo = QStringLiteral(MAPEDIT_SOURCE_DIR "/demo");

// The demo's shared folder, resources and game, copied into the installation.
void CopyDemo(const Installation& inst) {
    // Each of the three subtrees keeps its relative paths: ".../demo/Shared/Images/a.png" is
    // written as "Shared" plus "/Images/a.png".
    for (const char* part : {"Shared", "Resources", "Games/Demo"}) {
        const QString from = kDemo + u'/' + QLatin1String(part);
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile in(file);
            // A failed ASSERT here only returns from CopyDemo, so SetUp still goes on with a
            // partial copy.
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
            inst.dir().write(QLatin1String(part) + file.mid(from.size()), in.readAll());
        }
    }
}

// SetUp runs in a fixed order: copy the demo, fill the state from the installation, load the class
// catalogue into that state, then build the window on the state, load it and show it.
struct DemoFloors : ::testing::Test {
    Installation inst;
    ModMapEdit state;
    std::unique_ptr<frmMapEditMain> window;

    void SetUp() override {
        CopyDemo(inst);
        inst.fillState(state);
        LoadClassCatalogue(state, inst.sysTools(), CatalogueOf(state), false, true);
        window = std::make_unique<frmMapEditMain>(state, inst.platform());
        window->Load();
        window->show();
    }
};

}  // namespace

// For each class, the large icon is keyed by its kind's picture letter, "_" and its Key. The
// icon's tag must be a path under the installation root ending in "/" plus the Icon setting, and
// the stored image must match that file once converted to the icon's own format.
TEST_F(DemoFloors, EveryDemoClassHasItsOwnPicture) {
    const ClassCatalogue& cat = CatalogueOf(state);
    int classes = 0;
    for (ClassKind kind : kClassKinds) {
        const QString letter = QLatin1String(KindInfo(kind).pictureLetter) + u'_';
        for (const ClassRef& ref : cat.List(kind)) {
            const QString key = GetClassSetting(ref, QStringLiteral("Key"), QString());
            SCOPED_TRACE(key.toStdString());
            const QString tag = cat.imlIconsLarge.Tag(letter + key);
            EXPECT_TRUE(tag.endsWith(u'/' + GetClassSetting(ref, QStringLiteral("Icon"), "?")));
            EXPECT_TRUE(tag.startsWith(inst.root())) << tag.toStdString();
            const QImage file(tag);
            ASSERT_FALSE(file.isNull());
            EXPECT_EQ(*cat.imlIconsLarge.Find(letter + key),
                      file.convertToFormat(cat.imlIconsLarge.Find(letter + key)->format()));
            ++classes;
        }
    }
    // The demo's class counts per kind add up to 30; the small list holds 5 entries more than
    // that.
    EXPECT_EQ(classes, 10 + 3 + 4 + 4 + 5 + 4);
    EXPECT_EQ(cat.imlIconsSmall.Count(), 5 + classes);
}

TEST_F(DemoFloors, TheFloorModePaintsTheDemoMapsFloorPictures) {
    ASSERT_TRUE(window->Commands().LoadMap(QStringLiteral("Dorfplatz"), false));
    Map& map = *state.Document.map();
    // One sector whose floor class does not exist keeps the missing mark.
    map.Sectors().Add(QStringLiteral("verloren")).Bottom = QStringLiteral("gibtsnicht");
    map.Square(1, 1, 1).SetSector(QStringLiteral("verloren"));
    MapView& view = window->View();
    view.ChangeViewMode(ViewFloorTextures);
    view.UpdateMapCnt(true, true, false, false, false);
    // Grabbed as RGB32, the same format the expected tiles are converted to, so QImage equality
    // compares pixels only.
    const QImage board = view.lblSquare()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Cells are square and laid out from the top left: cell (x, y) starts at ((x - 1) * side, (y -
    // 1) * side).
    const int side = view.FloorTiles().front().Picture.width();
    const int columns = view.WindowColumns(), rows = view.WindowRows();
    ASSERT_GE(columns, 4);
    ASSERT_GE(rows, 4);

    // A square whose walls and whose neighbours' walls are all off shows its picture whole.
    auto wallsNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!map.Contains(x + dx, y + dy, 1)) continue;
                for (int w = 0; w < 4; ++w) {
                    if (map.Square(x + dx, y + dy, 1).Wall(w).Enabled()) return true;
                }
            }
        }
        return false;
    };
    int compared = 0;
    QSet<QString> floorsSeen;
    // Map coordinates start at 1 and run only as far as both the visible board and the map reach.
    for (int y = 1; y <= std::min(rows, map.CountY()); ++y) {
        for (int x = 1; x <= std::min(columns, map.CountX()); ++x) {
            if (wallsNear(x, y)) continue;
            // The start point's flag stands over its square's floor.
            if (x == map.CustomStartX && y == map.CustomStartY && map.CustomStartL == 1) continue;
            const Sector* sector = map.Sectors().Find(map.Square(x, y, 1).Sector());
            ASSERT_NE(sector, nullptr);
            QImage expected;
            if (x == 1 && y == 1) {
                expected = FloorPictures::MissingPicture(side);
            } else {
                const ClassRef* ref = nullptr;
                // There is no break, so if two floor classes shared a Key the last one would win.
                for (const ClassRef& r : CatalogueOf(state).Bottoms) {
                    if (GetClassSetting(r, "Key", "") == sector->Bottom) ref = &r;
                }
                ASSERT_NE(ref, nullptr) << sector->Bottom.toStdString();
                // The expected tile is the texture file stretched to side by side with
                // nearest-pixel scaling, ignoring its aspect ratio.
                expected = QImage(inst.file("Shared/Images/Textures/") +
                                  GetClassSetting(*ref, "Icon", ""))
                               .scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_RGB32);
                floorsSeen.insert(sector->Bottom);
            }
            const QImage painted = board.copy((x - 1) * side, (y - 1) * side, side, side);
            ASSERT_EQ(painted, expected) << x << "," << y;
            ++compared;
        }
    }
    // Guards against the loops skipping so much that the test proves little.
    EXPECT_GE(compared, 100);
    EXPECT_GE(floorsSeen.size(), 3);
    // The missing mark keeps to its cell: its edge is the board's surface.
    EXPECT_EQ(board.pixel(0, 0), OleColorToRgb(ButtonFaceColor) | 0xFF000000u);
    EXPECT_EQ(board.pixel(2, 2), qRgb(0x80, 0x00, 0x00));
    EXPECT_EQ(board.pixel(side / 2, side / 2), qRgb(0xFF, 0x00, 0x00));
}
