// The demo game's maps. The two in the binary geometry layout are made here by a recipe, with the
// command line's "new" and the map commands; the two older text formats are written by hand.
// The recipe test fails when the committed maps no longer match what the recipe makes (say,
// after a change to the geometry layout); tools/make-demo-maps.sh then writes them afresh.
#include <gmock/gmock.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include "app/mapmenucontroller.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "support/edits.h"
#include "support/mapsession.h"
#include "support/tempdir.h"
#include "toolkit/filetools.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"
#include "toolkit/settingsstore.h"

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace mapedit {
namespace {

// kDemoMaps is the committed maps folder in the source tree; kTemplates holds one object template
// per kind, named after its id key.
const QString kDemoMaps = QStringLiteral(MAPEDIT_SOURCE_DIR "/demo/Games/Demo/Maps");
const QString kTemplates = QStringLiteral(MAPEDIT_SOURCE_DIR "/demo/Resources");

// The map commands on one maps folder, answering every question with its first button.
using Workshop = test::MapSession;

// Runs the built editor with "new", the maps folder, then name, width, height and level count,
// waiting up to 60 seconds. Its error output is shown on failure. A failed ASSERT only leaves this
// helper, so the calling test checks HasFatalFailure.
void NewMapWithCommandLine(const QString& mapDir, const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(MAPEDIT_BINARY_DIR "/orvo-mapedit"),
                  QStringList{QStringLiteral("new"), mapDir} + args);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// An object file: id, class and square, then the kind's template as every new object gets it.
void WriteObject(const QString& mapFolder, const QString& file, const QString& id,
                 const QString& className, int x, int y, int l) {
    // The kind is the first path segment, e.g. "Humans" for "Humans/h0001.inf"; any kind other
    // than Humans, Creatures or Items, such as Sprites, gets the key SID.
    const QString kind = file.section(u'/', 0, 0);
    const QString idKey = kind == u"Humans"      ? QStringLiteral("HID")
                          : kind == u"Creatures" ? QStringLiteral("CID")
                          : kind == u"Items"     ? QStringLiteral("IID")
                                                 : QStringLiteral("SID");
    // The three-string arg fills %1 to %3 at once, then x, y and l fill %4 to %6. For example,
    // Wirt1 gives "HID=Wirt1\r\nClass=wirt\r\nPosX=11\r\nPosY=4\r\nPosL=1\r\n".
    const QString head = QStringLiteral("%1=%2\r\nClass=%3\r\nPosX=%4\r\nPosY=%5\r\nPosL=%6\r\n")
                             .arg(idKey, id, className)
                             .arg(x)
                             .arg(y)
                             .arg(l);
    // The template file is the id key plus "tpl.txt", e.g. "HIDtpl.txt".
    QFile tpl(kTemplates + u'/' + idKey + QStringLiteral("tpl.txt"));
    ASSERT_TRUE(tpl.open(QIODevice::ReadOnly));
    QFile out(mapFolder + u'/' + file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The head is written as Latin-1, followed by the template's bytes unchanged.
    out.write(head.toLatin1() + tpl.readAll());
}

// Names and titles are taken as UTF-8, so titles with umlauts or typographic quotes keep them.
Sector& AddSector(Map& map, const char* name, const char* title, const char* bottom) {
    Sector& s = map.Sectors().Add(QString::fromUtf8(name));
    s.Title = QString::fromUtf8(title);
    s.Bottom = QString::fromUtf8(bottom);
    return s;
}

// WallRectangle uses index 0 on its top row, 1 on its bottom row, 3 on the x1 column and 2 on the
// x2 column.
void SetWall(Map& map, int x, int y, int l, int index, const WallData& data) {
    map.Square(x, y, l).Wall(index).SetData(data);
}

// Walls all round a rectangle of squares, leaving out the south wall of one door square.
void WallRectangle(Map& map, int x1, int y1, int x2, int y2, int l, const WallData& wall,
                   int doorX) {
    // With a doorX outside x1..x2, such as 0, no bottom wall is left out and the rectangle is
    // closed all round.
    for (int x = x1; x <= x2; ++x) {
        SetWall(map, x, y1, l, 0, wall);
        if (x != doorX) SetWall(map, x, y2, l, 1, wall);
    }
    for (int y = y1; y <= y2; ++y) {
        SetWall(map, x1, y, l, 3, wall);
        SetWall(map, x2, y, l, 2, wall);
    }
}

// Both bounds are inclusive, and a later fill overwrites an earlier one, so the order of fills
// decides each square's sector.
void FillRectangle(Map& map, int x1, int y1, int x2, int y2, int l, const char* sector) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) map.Square(x, y, l).SetSector(QString::fromUtf8(sector));
    }
}

// A village square by a river: a plaza with a well, a tavern with an attic, a bridge.
void MakeDorfplatz(const QString& mapDir) {
    // Dorfplatz is 16 by 12 squares on two levels.
    NewMapWithCommandLine(mapDir, {QStringLiteral("Dorfplatz"), QStringLiteral("16"),
                                   QStringLiteral("12"), QStringLiteral("2")});
    Workshop w(mapDir);
    ASSERT_TRUE(w.commands.LoadMap(QStringLiteral("Dorfplatz"), false));
    Map& map = *w.state.Document.map();
    map.Title = QStringLiteral("Dorfplatz am Fluss");
    map.Region = QStringLiteral("Flusstal");
    map.RegionPoint = QStringLiteral("3");
    map.Ambience = QStringLiteral("dorf");
    map.CustomStartX = 6;
    map.CustomStartY = 8;
    map.CustomStartL = 1;

    // Item(1) is the sector the new map comes with; it is retitled as the path here.
    Sector& path = map.Sectors().Item(1);
    path.Title = QStringLiteral("Feldweg");
    path.Bottom = QStringLiteral("erde");
    AddSector(map, "wiese", "Wiese", "gras").Weather.WeatherTemperature = 1600;
    Sector& plaza = AddSector(map, "platz", "Dorfplatz", "pflaster");
    plaza.AudioEnv = QStringLiteral("platz");
    Sector& river = AddSector(map, "fluss", "Fluss", "wasser");
    river.CanEnter = false;
    river.AudioEnv = QStringLiteral("wasser");
    river.Weather.WeatherWind = 25;
    Sector& tavern = AddSector(map, "taverne", "Taverne „Zum Fisch“", "dielen");
    tavern.Ceiling = QStringLiteral("balken");
    tavern.AudioEnv = QStringLiteral("room");
    tavern.Lighting = 2;
    tavern.Visibility = 90;
    Sector& attic = AddSector(map, "dachboden", "Dachboden", "dielen");
    attic.Ceiling = QStringLiteral("balken");
    attic.Lighting = 0;
    attic.Visibility = 40;
    attic.IsSecret = true;
    attic.Weather.PrecipitationKind = 2;

    // Meadow first, then the river over columns 14 to 16, then row 7 back to the path, so the path
    // crosses the river as the bridge. The plaza and the tavern follow. Level 2 is all path except
    // the attic over the tavern's squares.
    FillRectangle(map, 1, 1, 16, 12, 1, "wiese");
    FillRectangle(map, 14, 1, 16, 12, 1, "fluss");
    FillRectangle(map, 1, 7, 16, 7, 1, "default");  // the path over the bridge
    FillRectangle(map, 3, 3, 9, 10, 1, "platz");
    FillRectangle(map, 10, 2, 13, 6, 1, "taverne");
    FillRectangle(map, 1, 1, 16, 12, 2, "default");
    FillRectangle(map, 10, 2, 13, 6, 2, "dachboden");

    WallData stone;
    stone.Enabled = true;
    stone.Thickness = 2;
    stone.Color = QStringLiteral("8421504");
    stone.Stability = 100;
    stone.Texture = QStringLiteral("pflaster");
    // The door is left in the tavern's south row at x 11, the square labelled "Tavernentür" below.
    WallRectangle(map, 10, 2, 13, 6, 1, stone, 11);
    WallData wood;
    wood.Enabled = true;
    wood.Color = QStringLiteral("2763429");
    wood.NameID = 2;
    wood.Stability = 60;
    wood.Texture = QStringLiteral("dielen");
    // doorX 0 lies outside 10..13, so the attic has no door.
    WallRectangle(map, 10, 2, 13, 6, 2, wood, 0);
    WallData bank;
    bank.Enabled = true;
    bank.Color = QStringLiteral("4210752");
    // The bank wall runs along column 14, the river's first column, on every row except 7, where
    // the bridge crosses.
    for (int y = 1; y <= 12; ++y) {
        if (y != 7) SetWall(map, 14, y, 1, 3, bank);
    }
    WallData well;
    well.Enabled = true;
    well.Color = QStringLiteral("12632256");
    well.Heat = 0;
    // All four walls of (6, 6) are set, enclosing the well square.
    for (int i = 0; i < 4; ++i) SetWall(map, 6, 6, 1, i, well);
    map.Square(6, 6, 1).SetLabel(QStringLiteral("Brunnen"));
    map.Square(6, 6, 1).SetScript(QStringLiteral("Brunnen_Betreten"));
    map.Square(11, 6, 1).SetLabel(QStringLiteral("Tavernentür"));

    // Marks the state as changed so SaveMap has edits to write.
    test::MakeMapChanged(w.state);
    ASSERT_TRUE(w.commands.SaveMap());

    // Objects are written as files into the saved map's folder rather than through the document;
    // their names carry the kind letter h, c, i or s.
    const QString folder = w.state.MapFolderFor(QStringLiteral("Dorfplatz"));
    WriteObject(folder, QStringLiteral("Humans/h0001.inf"), QStringLiteral("Wirt1"),
                QStringLiteral("wirt"), 11, 4, 1);
    WriteObject(folder, QStringLiteral("Humans/h0002.inf"), QStringLiteral("Wache1"),
                QStringLiteral("wache"), 5, 5, 1);
    WriteObject(folder, QStringLiteral("Humans/h0003.inf"), QStringLiteral("Fischer1"),
                QStringLiteral("fischer"), 13, 9, 1);
    WriteObject(folder, QStringLiteral("Creatures/c0001.inf"), QStringLiteral("Geist1"),
                QStringLiteral("flussgeist"), 15, 4, 1);
    WriteObject(folder, QStringLiteral("Items/i0001.inf"), QStringLiteral("Fackel1"),
                QStringLiteral("fackel"), 10, 2, 1);
    // The chest stands on level 2 at (12, 3), inside the attic's rectangle.
    WriteObject(folder, QStringLiteral("Sprites/s0001.inf"), QStringLiteral("Truhe1"),
                QStringLiteral("truhe"), 12, 3, 2);
    WriteObject(folder, QStringLiteral("Sprites/s0002.inf"), QStringLiteral("Laterne1"),
                QStringLiteral("laterne"), 6, 5, 1);
}

// An old mill by a brook, stored as version 1.2: object files without their kind letter and
// no package file yet; the conversion to 1.25 adds both.
void MakeAlteMuehle(const QString& mapDir) {
    // The name contains a space, which the package file's name keeps ("Map_Alte Muehle.pck").
    const QString name = QStringLiteral("Alte Muehle");
    NewMapWithCommandLine(mapDir,
                          {name, QStringLiteral("8"), QStringLiteral("6"), QStringLiteral("1")});
    Workshop w(mapDir);
    ASSERT_TRUE(w.commands.LoadMap(name, false));
    Map& map = *w.state.Document.map();
    map.Title = QStringLiteral("Die alte Mühle");
    map.Region = QStringLiteral("Flusstal");
    map.Ambience = QStringLiteral("wasser");
    map.AllowTravel = false;

    map.Sectors().Item(1).Bottom = QStringLiteral("erde");
    Sector& mill = AddSector(map, "muehle", "Mühlstube", "dielen");
    mill.Ceiling = QStringLiteral("gewoelbe");
    mill.Lighting = 2;
    Sector& brook = AddSector(map, "bach", "Mühlbach", "wasser");
    brook.CanEnter = false;
    brook.Weather.PrecipitationKind = 1;
    brook.Weather.PrecipitationAmount = 4;
    FillRectangle(map, 1, 1, 8, 6, 1, "default");
    FillRectangle(map, 2, 2, 5, 4, 1, "muehle");
    FillRectangle(map, 7, 1, 8, 6, 1, "bach");
    WallData wall;
    wall.Enabled = true;
    wall.Thickness = 3;
    wall.Color = QStringLiteral("6316128");
    wall.Stability = 90;
    // The mill's door is left in its south row at x 3.
    WallRectangle(map, 2, 2, 5, 4, 1, wall, 3);
    test::MakeMapChanged(w.state);
    ASSERT_TRUE(w.commands.SaveMap());

    // After the save, the map is turned back into a 1.2 map: the version is set, the package file
    // removed and the objects written without kind letters. EveryDemoMapOpens expects one
    // conversion question for it and h0001.inf afterwards.
    const QString info = w.state.InfoFileFor(name);
    ASSERT_TRUE(FileTools::WriteIniValue(info, QStringLiteral("General"),
                                         QStringLiteral("Version"), QStringLiteral("1.2")));
    const QString folder = w.state.MapFolderFor(name);
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Map_Alte Muehle.pck")));
    WriteObject(folder, QStringLiteral("Humans/0001.inf"), QStringLiteral("Haendlerin1"),
                QStringLiteral("haendlerin"), 3, 3, 1);
    WriteObject(folder, QStringLiteral("Creatures/0001.inf"), QStringLiteral("Ratte1"),
                QStringLiteral("ratte"), 4, 2, 1);
    WriteObject(folder, QStringLiteral("Items/0001.inf"), QStringLiteral("Trank1"),
                QStringLiteral("heiltrank"), 2, 4, 1);
    WriteObject(folder, QStringLiteral("Sprites/0001.inf"), QStringLiteral("Fass1"),
                QStringLiteral("fass"), 5, 2, 1);
    WriteObject(folder, QStringLiteral("Sprites/0002.inf"), QStringLiteral("Hebel1"),
                QStringLiteral("hebel"), 6, 3, 1);
}

// The files of one map, relative to the maps folder, sorted.
QStringList MapFiles(const QString& mapDir, const QString& name) {
    // The info file lies beside the map folder, so it is checked on its own. Every file under the
    // folder follows, relative to the maps folder, e.g. "Dorfplatz/Humans/h0001.inf". Sorting
    // makes the list independent of directory order.
    QStringList files;
    if (QFile::exists(mapDir + u'/' + name + QStringLiteral(".inf"))) {
        files.append(name + QStringLiteral(".inf"));
    }
    QDirIterator it(mapDir + u'/' + name, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(QDir(mapDir).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    // A missing file reads as a marker, so it cannot compare equal to an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(DemoMaps, MatchTheirRecipe) {
    test::TempDir dir;
    const QString made = dir.file(QStringLiteral("Maps"));
    MakeDorfplatz(made);
    MakeAlteMuehle(made);
    // The helpers' failed ASSERTs only leave the helper, so this stops the test once any of them
    // fired.
    ASSERT_FALSE(HasFatalFailure());

    // When the variable is set, the committed maps are replaced by the fresh ones before the
    // comparison, which then passes.
    const bool update = qEnvironmentVariableIsSet("MAPEDIT_UPDATE_DEMO_MAPS");
    for (const QString& name : {QStringLiteral("Dorfplatz"), QStringLiteral("Alte Muehle")}) {
        SCOPED_TRACE(name.toStdString());
        const QStringList files = MapFiles(made, name);
        if (update) {
            // The old info file and folder go first, so files the recipe no longer makes do not
            // linger.
            QFile::remove(kDemoMaps + u'/' + name + QStringLiteral(".inf"));
            QDir(kDemoMaps + u'/' + name).removeRecursively();
            for (const QString& file : files) {
                QDir().mkpath(QFileInfo(kDemoMaps + u'/' + file).path());
                ASSERT_TRUE(QFile::copy(made + u'/' + file, kDemoMaps + u'/' + file));
            }
        }
        // The file list catches extra or missing files; the byte comparison below catches changed
        // contents.
        EXPECT_EQ(MapFiles(kDemoMaps, name), files);
        for (const QString& file : files) {
            EXPECT_EQ(Bytes(kDemoMaps + u'/' + file), Bytes(made + u'/' + file))
                << file.toStdString() << " differs from its recipe; run tools/make-demo-maps.sh";
        }
    }
}

TEST(DemoMaps, EveryDemoMapOpens) {
    test::TempDir dir;
    const QString maps = dir.file(QStringLiteral("Maps"));
    // The committed maps are copied to a temporary folder, hidden files included, so the
    // conversions on loading never write into the source tree.
    QDirIterator it(kDemoMaps, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = maps + u'/' + QDir(kDemoMaps).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(source, target));
    }
    const QStringList infoFiles = FileTools::ListFiles(maps, QStringLiteral("*.inf"));
    // Besides the two recipe maps, the two hand-written ones in the older text formats.
    ASSERT_EQ(infoFiles,
              (QStringList{QStringLiteral("Alte Muehle.inf"), QStringLiteral("Dorfplatz.inf"),
                           QStringLiteral("Fischerhaus.inf"), QStringLiteral("Uferweg.inf")}));
    // How many steps each map takes to the current format: one question per step.
    const std::map<QString, int> steps = {{QStringLiteral("Alte Muehle"), 1},
                                          {QStringLiteral("Dorfplatz"), 0},
                                          {QStringLiteral("Fischerhaus"), 2},
                                          {QStringLiteral("Uferweg"), 3}};
    for (const QString& file : infoFiles) {
        const QString name = file.chopped(4);
        SCOPED_TRACE(name.toStdString());
        Workshop w(maps);
        ASSERT_TRUE(w.commands.LoadMap(name, false));
        int questions = 0;
        for (const PromptRecord& r : w.prompter.transcript()) {
            // The 0x70 bits of the style must mark each "Konvertieren?" prompt as a question and
            // every other prompt as information.
            EXPECT_EQ(r.style & 0x70,
                      r.title == u"Konvertieren?" ? MsgStyle::Question : MsgStyle::Information)
                << r.text.toStdString();
            if (r.title == u"Konvertieren?") ++questions;
        }
        // Dorfplatz is already current, so it asks nothing; the others ask once per conversion
        // step.
        EXPECT_EQ(questions, steps.at(name));
        EXPECT_GE(w.state.Document.map()->Sectors().Count(), 3);
        // Once loaded, every map's info file says 1.25 and its package file exists.
        EXPECT_EQ(FileTools::ReadFileValue(w.state.InfoFile, QStringLiteral("Version"), {}),
                  u"1.25");
        EXPECT_TRUE(QFile::exists(w.state.MapFolderFor(name) + QStringLiteral("/Map_") + name +
                                  QStringLiteral(".pck")));
    }
    // The conversions gave the kind letter to the objects of both older maps.
    EXPECT_TRUE(QFile::exists(maps + QStringLiteral("/Alte Muehle/Humans/h0001.inf")));
    EXPECT_TRUE(QFile::exists(maps + QStringLiteral("/Fischerhaus/Items/i0001.inf")));
}

}  // namespace
}  // namespace mapedit
