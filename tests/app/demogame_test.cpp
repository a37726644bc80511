/*
 * Tests a DemoGame built over a temporary installation. The fixture first writes class, bottom,
 * icon, texture and map files into the game's and the shared folders, and only then constructs the
 * DemoGame so that its scan sees them. The tests check which class objects each package yields and
 * in what order, and the members the editor reaches through CallByName: hook filling, file lookups
 * and package folders. They also cover reloading after a new class file appears, how test-game
 * starts and class-manager requests reach the functions set on the game, and the tree frmClassMgr
 * builds from the packages.
 */
#include "app/demogame.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTreeWidget>

#include "app/ui/frmclassmgr.h"
#include "support/installation.h"
#include "toolkit/latebinding.h"

// Lets gtest print QString values as quoted text in failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mapedit;
using mapedit::test::Installation;

namespace {

// Collects each object's "Key" property in list order, so a comparison checks both which classes a
// package holds and their order.
QStringList Keys(const QList<QObject*>& objects) {
    QStringList keys;
    for (QObject* o : objects) keys << o->property("Key").toString();
    return keys;
}

// The files cover the cases the tests rely on: a class with no Key line, a Level given twice, the
// same creature key in both folders, a bottom in a sub-folder and an icon whose case differs from
// the name the class gives.
class DemoGameTest : public ::testing::Test {
protected:
    DemoGameTest() {
        inst.dir().write(QStringLiteral("Games/Demo/Data/HClasses/hc_wache.inf"),
                         "Key=wache\r\nTitle=Stadtwache\r\nIcon=wache.bmp\r\nLevel=4\r\n"
                         "Level=9\r\n");
        inst.dir().write(QStringLiteral("Games/Demo/Data/HClasses/hc_ohneschluessel.inf"),
                         "Title=Niemand\r\n");
        inst.dir().write(QStringLiteral("Games/Demo/Data/CClasses/cc_wolf.inf"),
                         "Key=wolf\r\nTitle=Spielwolf\r\n");
        // The same key "wolf" as the game's creature; the tests expect both to be kept, the game's
        // first.
        inst.dir().write(QStringLiteral("Shared/Data/CClasses/cc_wolf.inf"),
                         "Key=wolf\r\nTitle=Wolf\r\n");
        inst.dir().write(QStringLiteral("Shared/Data/CClasses/cc_ratte.inf"), "Key=ratte\r\n");
        inst.dir().write(QStringLiteral("Shared/Data/Bottoms/b_gras.inf"), "Key=gras\r\n");
        // A bottom one sub-folder deep, which the Bottoms package is expected to list after gras.
        inst.dir().write(QStringLiteral("Shared/Data/Bottoms/Natur/b_moos.inf"), "Key=moos\r\n");
        // Stored upper case while the class file names it "wache.bmp"; the lookups below still
        // find it.
        inst.dir().write(QStringLiteral("Shared/Images/HumanIcons/WACHE.BMP"), "BM");
        inst.dir().write(QStringLiteral("Games/Demo/Data/Images/Textures/0001.bmp"), "BM");
        inst.dir().write(QStringLiteral("Games/Demo/Maps/Burg.inf"), "[General]\r\n");
        inst.dir().write(QStringLiteral("Games/Demo/Maps/Keller.inf"), "[General]\r\n");
        // Constructed last, after every file above exists, because the tests expect the classes
        // read at construction to include them.
        gamePtr = std::make_unique<DemoGame>(inst.game(), inst.gamePath(), inst.sharedPath());
    }

    Installation inst;
    std::unique_ptr<DemoGame> gamePtr;  // made once the files are there
};

TEST_F(DemoGameTest, ClassObjectsCarryTheirFilesSettings) {
    DemoGame& game = *gamePtr;
    // The class file without a Key line still gets the key "ohneschluessel", the part of its file
    // name after "hc_".
    EXPECT_EQ(Keys(game.Package(QStringLiteral("HClasses"))),
              (QStringList{QStringLiteral("ohneschluessel"), QStringLiteral("wache")}));
    // Asked for "WACHE", it finds the class keyed "wache", so the key comparison ignores case.
    QObject* wache = game.FindClass(QStringLiteral("HClasses"), QStringLiteral("WACHE"));
    ASSERT_NE(wache, nullptr);
    EXPECT_EQ(CallByName(wache, "Title").toString(), QStringLiteral("Stadtwache"));
    EXPECT_EQ(CallByName(wache, "Icon").toString(), QStringLiteral("wache.bmp"));
    // hc_wache.inf has two Level lines (4, then 9); the object carries the first.
    EXPECT_EQ(CallByName(wache, "Level").toString(), QStringLiteral("4"));  // the first line
    EXPECT_EQ(CallByName(wache, "SourceDataFile").toString(),
              inst.gamePath() + QStringLiteral("/Data/HClasses/hc_wache.inf"));
    // The game's creatures first, then the shared ones; textures from the shared folder with
    // its sub-folders.
    const QList<QObject*> creatures = game.Package(QStringLiteral("CClasses"));
    EXPECT_EQ(Keys(creatures), (QStringList{QStringLiteral("wolf"), QStringLiteral("ratte"),
                                            QStringLiteral("wolf")}));
    EXPECT_EQ(creatures[0]->property("Title").toString(), QStringLiteral("Spielwolf"));
    EXPECT_EQ(Keys(game.Package(QStringLiteral("Bottoms"))),
              (QStringList{QStringLiteral("gras"), QStringLiteral("moos")}));
    // No Ceilings files exist, so the package is an empty list rather than an error.
    EXPECT_TRUE(game.Package(QStringLiteral("Ceilings")).isEmpty());
}

TEST_F(DemoGameTest, MembersTheEditorCallsByName) {
    DemoGame& game = *gamePtr;
    QObject hook;
    // After FillHook the hook answers "OrvoGame" with the game itself and "HClasses" with the two
    // human classes.
    game.FillHook(&hook);
    EXPECT_EQ(CallByName(&hook, "OrvoGame").value<QObject*>(), &game);
    EXPECT_EQ(CallByName(&hook, "HClasses").toList().size(), 2);
    EXPECT_EQ(CallByName(&game, "GameKey").toString(), inst.game());
    EXPECT_EQ(CallByName(&game, "GamePath").toString(), inst.gamePath());

    QStringList maps;
    for (const QVariant& map : CallByName(&game, "Maps").toList()) {
        maps << CallByName(map.value<QObject*>(), "MapName").toString();
    }
    EXPECT_EQ(maps, (QStringList{QStringLiteral("Burg"), QStringLiteral("Keller")}));

    // "wache.bmp" resolves to the shared folder's "WACHE.BMP": the game has no such icon, and the
    // name matches despite the case.
    EXPECT_EQ(CallByName(&game, "GetPckFile",
                         {QStringLiteral("HumanIcons"), QStringLiteral("wache.bmp")})
                  .toString(),
              inst.sharedPath() + QStringLiteral("/Images/HumanIcons/WACHE.BMP"));
    EXPECT_EQ(
        CallByName(&game, "GetPckFile", {QStringLiteral("Textures"), QStringLiteral("0001.bmp")})
            .toString(),
        inst.gamePath() + QStringLiteral("/Data/Images/Textures/0001.bmp"));
    // An empty name, a file that does not exist and a name that climbs out of the package folder
    // with "../" each give an empty path.
    for (const char* icon : {"", "nichtda.bmp", "../HumanIcons/wache.bmp"}) {
        EXPECT_EQ(CallByName(&game, "GetPckFile",
                             {QStringLiteral("HumanIcons"), QString::fromLatin1(icon)})
                      .toString(),
                  QString())
            << icon;
    }
    // The prefix picks the package: "h_Wache" finds the human icon of class wache, while "c_wache"
    // looks among creatures, where no wache exists.
    EXPECT_EQ(game.PictureFile(QStringLiteral("h_Wache")),
              inst.sharedPath() + QStringLiteral("/Images/HumanIcons/WACHE.BMP"));
    EXPECT_EQ(game.PictureFile(QStringLiteral("c_wache")), QString());
    EXPECT_EQ(CallByName(&game, "GetPackageDefaultDir", {QStringLiteral("CClasses")}).toString(),
              inst.gamePath() + QStringLiteral("/Data/CClasses"));
    // Maps is not one of the class packages, so it has no default folder.
    EXPECT_EQ(CallByName(&game, "GetPackageDefaultDir", {QStringLiteral("Maps")}).toString(),
              QString());

    bool modal = false;
    // ShowClassMgr passes its second argument on as the modal flag, and ok reports that the member
    // was found.
    game.SetClassManagerFunction([&](bool m) { modal = m; });
    bool ok = false;
    CallByName(&game, "ShowClassMgr", {1, true}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(modal);
}

TEST_F(DemoGameTest, ReloadingTakesNewClassFilesIntoTheHook) {
    DemoGame& game = *gamePtr;
    QObject hook;
    game.FillHook(&hook);
    // Written after FillHook, so the hook still lists two classes until the reload.
    inst.dir().write(QStringLiteral("Games/Demo/Data/HClasses/hc_wirt.inf"), "Key=wirt\r\n");
    EXPECT_EQ(CallByName(&hook, "HClasses").toList().size(), 2);
    // ReloadPackage answers true for a known package and false for an unknown name.
    EXPECT_EQ(CallByName(&game, "ReloadPackage", {QStringLiteral("HClasses")}), QVariant(true));
    EXPECT_EQ(CallByName(&game, "ReloadPackage", {QStringLiteral("Nothing")}), QVariant(false));
    CallByName(&game, "ReloadClasses");
    QStringList keys;
    for (const QVariant& v : CallByName(&hook, "HClasses").toList()) {
        keys << v.value<QObject*>()->property("Key").toString();
    }
    EXPECT_EQ(keys, (QStringList{QStringLiteral("ohneschluessel"), QStringLiteral("wache"),
                                 QStringLiteral("wirt")}));
}

TEST_F(DemoGameTest, StartTestGamePassesTheSquare) {
    DemoGame& game = *gamePtr;
    QStringList played;
    game.SetPlayFunction([&](const QString& map, qint32 x, qint32 y, qint32 l) {
        played << QStringLiteral("%1 %2 %3 %4").arg(map).arg(x).arg(y).arg(l);
    });
    // Of the six numbers, only the last three (x 3, y 2, level 1) reach the play function; the two
    // leading ones are not passed on.
    EXPECT_EQ(CallByName(&game, "StartTestGame", {QStringLiteral("Burg"), 1, 1, 3, 2, 1}),
              QVariant(true));
    EXPECT_EQ(played, QStringList{QStringLiteral("Burg 3 2 1")});
}

TEST_F(DemoGameTest, ClassManagerListsEveryPackage) {
    DemoGame& game = *gamePtr;
    frmClassMgr window(game);
    const QTreeWidget& tree = window.trvClasses();
    // One top-level item per package, in the fixed order below. Each child shows its key, followed
    // by " - Title" only when the class has a title.
    ASSERT_EQ(tree.topLevelItemCount(), 6);
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* package = tree.topLevelItem(i);
        QStringList children;
        for (int c = 0; c < package->childCount(); ++c) children << package->child(c)->text(0);
        lines << package->text(0) + QStringLiteral(": ") + children.join(QStringLiteral(", "));
    }
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("Bottoms: gras, moos"),
                         QStringLiteral("Ceilings: "),
                         QStringLiteral("HClasses: ohneschluessel - Niemand, wache - Stadtwache"),
                         QStringLiteral("CClasses: wolf - Spielwolf, ratte, wolf - Wolf"),
                         QStringLiteral("IClasses: "),
                         QStringLiteral("SClasses: "),
                     }));
}

}  // namespace
