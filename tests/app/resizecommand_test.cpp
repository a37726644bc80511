// orvo-mapedit resize, run as a script runs it: the refused shrink that changes no file, the
// resize with --yes saved as "Speichern" saves, and wrong usage.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <map>

#include "document/map.h"
#include "document/mapreader.h"
#include "support/mapsession.h"
#include "support/program.h"
#include "support/tempdir.h"

namespace mapedit {
namespace {

using namespace test;
using Result = ProgramResult;

// Maps each file under root, by its path relative to root, to its bytes; a file that cannot be
// opened is recorded as "?". Two snapshots compare equal only when the same files hold the same
// contents.
std::map<QString, QByteArray> Files(const QString& root) {
    std::map<QString, QByteArray> files;
    // Hidden files are included, so a hidden leftover also shows as a change.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[QDir(root).relativeFilePath(path)] =
            file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
    }
    return files;
}

// The map "Burg" of 4 x 3 x 1 squares: the north wall of square (4, 3) on, the square (1, 1) in
// "Halle", a wolf on (4, 3) and a guard on (1, 2).
class ResizeCommandTest : public ::testing::Test {
protected:
    // The map is created, loaded, edited and saved through a MapSession, then closed. Only after
    // that are the object files written, so the save cannot touch them.
    void SetUp() override {
        QDir().mkpath(maps());
        MapSession session(maps());
        ASSERT_TRUE(session.commands.CreateMap("Burg"_s, 4, 3, 1));
        ASSERT_TRUE(session.commands.LoadMap("Burg"_s, false));
        Map& map = *session.state.Document.map();
        map.Square(4, 3, 1).Wall(0).SetEnabled(true);
        map.Sectors().Add("Halle"_s);
        map.Square(1, 1, 1).SetSector("Halle"_s);
        ASSERT_TRUE(session.commands.SaveMap());
        session.state.Document.Close();
        // The wolf stands on the corner square (4, 3) next to the wall and the guard on (1, 2);
        // the tests follow where each record ends up.
        dir.write("Maps/Burg/Creatures/c0001.inf"_s, wolf);
        dir.write("Maps/Burg/Humans/h0001.inf"_s, "HID=Wache\r\nPosX=1\r\nPosY=2\r\nPosL=1\r\n");
    }
    QString maps() const { return dir.file("Maps"_s); }
    // Reads the saved map back from both files and returns null when reading fails, after marking
    // the test failed.
    std::unique_ptr<Map> Read() {
        MapRead read = ReadMap(maps() + "/Burg.inf"_s, maps() + "/Burg/Burg.dat"_s);
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return std::move(read.map);
    }
    TempDir dir;
    const QByteArray wolf = "CID=Wolf\r\nPosX=4\r\nPosY=3\r\nPosL=1\r\n";
};

TEST_F(ResizeCommandTest, ShrinkThatLosesSomethingNeedsYes) {
    // Every file is snapshotted first, so the refused run can be shown to change nothing.
    const auto before = Files(maps());
    Result r = RunProgram({"resize"_s, maps(), "Burg"_s, "3"_s, "2"_s, "1"_s});
    EXPECT_EQ(r.code, 1);
    // Dropping column 4 and row 3 loses the wall on (4, 3) and the wolf standing there: one wall
    // and one object.
    EXPECT_EQ(
        r.err,
        "orvo-mapedit: Bei der neuen Kartengröße fallen Felder weg. Dabei gehen 1 "
        "eingeschaltete Wand und 1 platziertes Objekt verloren. Die Objekte werden als "
        "Sicherung (.bak) aufbewahrt. Nichts geändert (--yes ändert die Größe trotzdem).\n"_s);
    EXPECT_EQ(r.out, ""_s);
    EXPECT_EQ(Files(maps()), before);

    // With --anchor se the south-east corner stays, so column 1 and row 1 go: (4, 3) becomes (3,
    // 2), and the guard on (1, 2) is the object lost.
    r = RunProgram(
        {"resize"_s, maps(), "Burg"_s, "3"_s, "2"_s, "1"_s, "--yes"_s, "--anchor"_s, "se"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Kartengröße geändert: 3 x 2 x 1.\n"_s);
    const std::unique_ptr<Map> map = Read();
    ASSERT_TRUE(map);
    EXPECT_EQ(
        QStringLiteral("%1 x %2 x %3").arg(map->CountX()).arg(map->CountY()).arg(map->CountL()),
        "3 x 2 x 1"_s);
    // South-east stays: the wall of (4, 3) is now on (3, 2); "Halle" went with column 1.
    EXPECT_TRUE(map->Square(3, 2, 1).Wall(0).Enabled());
    EXPECT_EQ(map->CountSquaresInSector("Halle"_s), 0);
    EXPECT_EQ(dir.read("Maps/Burg/Creatures/c0001.inf"_s),
              "CID=Wolf\r\nPosX=3\r\nPosY=2\r\nPosL=1\r\n");
    // The lost guard's record gets the .bak suffix, with its contents and old position unchanged.
    EXPECT_FALSE(dir.exists("Maps/Burg/Humans/h0001.inf"_s));
    EXPECT_EQ(dir.read("Maps/Burg/Humans/h0001.bak"_s),
              "HID=Wache\r\nPosX=1\r\nPosY=2\r\nPosL=1\r\n");
}

TEST_F(ResizeCommandTest, GrowingLosesNothingAndAsksNothing) {
    // Growing 4 x 3 to 6 x 5 around the centre adds (6 - 4) / 2 = 1 column and (5 - 3) / 2 = 1 row
    // before the old squares, so (4, 3) moves to (5, 4) and (1, 1) to (2, 2).
    Result r = RunProgram({"resize"_s, maps(), "Burg"_s, "6"_s, "5"_s, "2"_s, "--anchor=c"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Kartengröße geändert: 6 x 5 x 2.\n"_s);
    const std::unique_ptr<Map> map = Read();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->Square(5, 4, 1).Wall(0).Enabled());
    EXPECT_EQ(map->Square(2, 2, 1).Sector(), "Halle"_s);
    EXPECT_EQ(map->Square(6, 5, 2).Sector(), "default"_s);
    // Of the 6 x 5 x 2 = 60 squares, including every new one on level 2, only the one in "Halle"
    // is outside "default".
    EXPECT_EQ(map->CountSquaresInSector("default"_s), 6 * 5 * 2 - 1);
    EXPECT_EQ(dir.read("Maps/Burg/Creatures/c0001.inf"_s),
              "CID=Wolf\r\nPosX=5\r\nPosY=4\r\nPosL=1\r\n");
}

// Usage errors exit with 2; bad sizes and a missing map exit with 1.
TEST_F(ResizeCommandTest, WrongUsageAndBadSizes) {
    const auto before = Files(maps());
    const struct {
        QStringList args;
        int code;
        QString firstLine;
    } cases[] = {
        {{"resize"_s, maps(), "Burg"_s, "3"_s, "2"_s},
         2,
         "orvo-mapedit: resize erwartet MAPDIR NAME X Y L"_s},
        {{"resize"_s, maps(), "Burg"_s, "3"_s, "2"_s, "1"_s, "--anchor"_s, "mitte"_s},
         2,
         "orvo-mapedit: unbekannter Anker: mitte (erlaubt: nw, n, ne, w, c, e, sw, s, se)"_s},
        {{"resize"_s, maps(), "Burg"_s, "3"_s, "2"_s, "1"_s, "--force"_s},
         2,
         "orvo-mapedit: unbekannte Option für resize: --force"_s},
        {{"resize"_s, maps(), "Burg"_s, "3"_s, "0"_s, "1"_s},
         1,
         "orvo-mapedit: Ungültige Kartengröße 3 x 0 x 1."_s},
        {{"resize"_s, maps(), "Burg"_s, "3x"_s, "2"_s, "1"_s},
         1,
         "orvo-mapedit: Ungültige Kartengröße 3x x 2 x 1."_s},
        {{"resize"_s, maps(), "Keller"_s, "3"_s, "2"_s, "1"_s},
         1,
         "orvo-mapedit: Datei für diese Karte nicht gefunden: "_s + maps() + "/Keller.inf"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Result r = RunProgram(c.args);
        EXPECT_EQ(r.code, c.code);
        // Only the first line of standard error is compared; anything after it is not checked.
        EXPECT_EQ(r.err.section(u'\n', 0, 0), c.firstLine);
        EXPECT_EQ(r.out, ""_s);
    }
    // No case changed any file, whatever its exit code.
    EXPECT_EQ(Files(maps()), before);
}

}  // namespace
}  // namespace mapedit
