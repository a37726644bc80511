/*
 * Checks the export writer and the package writer. An export holds eleven CR LF-terminated Latin-1
 * lines per square: sector, label and script, then a texture line and a 0/1 enabled line for each
 * of four walls. Squares go level by level, row by row, column by column, with progress reported
 * once per row. A map that is refused leaves any existing export file untouched.
 */
#include "document/exportmap.h"

#include <gtest/gtest.h>

#include "document/map.h"
#include "support/tempdir.h"
#include "toolkit/progress.h"

using namespace mapedit;
using mapedit::test::TempDir;

namespace {

// Appends each progress call to one string, so a single comparison checks both the order and the
// values of the calls; processEvents is only counted.
class RecordingProgress : public Progress {
public:
    void start(qint64 maximum) override { log += QStringLiteral("start %1;").arg(maximum); }
    void setValue(qint64 value) override { log += QStringLiteral("%1;").arg(value); }
    void finish() override { log += QStringLiteral("finish"); }
    void processEvents() override { ++events; }
    QString log;
    int events = 0;
};

// A file ending in CR LF splits into a last empty element, which is checked and dropped so each
// entry is one written line.
QStringList lines(const QByteArray& bytes) {
    QStringList result = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    EXPECT_EQ(result.last(), "") << "the file ends with CR LF";
    result.removeLast();
    return result;
}

}  // namespace

// A 2 x 3 x 2 map has 12 squares, so 11 * 12 = 132 lines are expected.
TEST(ExportMapTest, ElevenLinesPerSquareLevelByLevelRowByRow) {
    TempDir dir;
    Map map;
    map.SetCountX(2);
    map.SetCountY(3);
    map.SetCountL(2);
    ASSERT_TRUE(map.CreateSquares(1));
    for (int l = 1; l <= 2; ++l) {
        for (int y = 1; y <= 3; ++y) {
            for (int x = 1; x <= 2; ++x) {
                Square sq = map.Square(x, y, l);
                sq.SetSector(QStringLiteral("s%1%2%3").arg(l).arg(y).arg(x));
                sq.SetLabel(QStringLiteral("x%1y%2l%3").arg(x).arg(y).arg(l));
                // Only column 2 gets a script, so the third line of each square alternates between
                // empty and "OnEnter".
                if (x == 2) sq.SetScript("OnEnter");
            }
        }
    }
    Square sq = map.Square(2, 3, 1);
    // Of this wall data only the texture "brick" and the enabled flag (written as "1") show up in
    // the expected lines.
    sq.Wall(0).SetData(WallData{true, 3, "255", 1, 2, 3, "brick"});
    sq.Wall(1).SetTexture("moss");  // off, but its two lines are still written
    sq.Wall(3).SetEnabled(true);

    RecordingProgress progress;
    // The export path is the geometry path with ".2xe" appended.
    const QString path = ExportFilePath(dir.file("m/m.dat"));
    EXPECT_EQ(path, dir.file("m/m.dat.2xe"));
    dir.write("m/m.dat", "");
    ASSERT_TRUE(WriteExportFile(map, path, progress));

    QStringList expected;
    for (int l = 1; l <= 2; ++l) {
        for (int y = 1; y <= 3; ++y) {
            for (int x = 1; x <= 2; ++x) {
                expected << QStringLiteral("s%1%2%3").arg(l).arg(y).arg(x)
                         << QStringLiteral("x%1y%2l%3").arg(x).arg(y).arg(l)
                         << (x == 2 ? "OnEnter" : "");
                // (2, 3, 1) is the last square of level 1 and the only one with changed walls:
                // wall 0 is "brick"/1, wall 1 is "moss"/0, wall 2 is empty/0, and wall 3 is
                // empty/1.
                if (x == 2 && y == 3 && l == 1) {
                    expected << "brick"
                             << "1"
                             << "moss"
                             << "0"
                             << ""
                             << "0"
                             << ""
                             << "1";
                } else {
                    expected << ""
                             << "0"
                             << ""
                             << "0"
                             << ""
                             << "0"
                             << ""
                             << "0";
                }
            }
        }
    }
    const QStringList written = lines(dir.read("m/m.dat.2xe"));
    EXPECT_EQ(written.size(), 11 * 12);
    EXPECT_EQ(written, expected);
    // The maximum is the square count, 12. The value is then the number of squares done after each
    // row of 2 (2, 4, ... 12), and processEvents runs once for each of the 6 rows.
    EXPECT_EQ(progress.log, "start 12;2;4;6;8;10;12;finish");
    EXPECT_EQ(progress.events, 6);
}

TEST(ExportMapTest, OneSquareMapGivesElevenLines) {
    TempDir dir;
    Map map;
    map.SetCountX(1);
    map.SetCountY(1);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    // In Latin-1, ß becomes the single byte 0xDF. The expected literal is split after \xDF so that
    // the following "e" is not read as another hex digit.
    map.Square(1, 1, 1).SetSector("Straße");
    NoProgress progress;
    ASSERT_TRUE(WriteExportFile(map, dir.file("e.2xe"), progress));
    EXPECT_EQ(dir.read("e.2xe"), QByteArray("Stra\xDF"
                                            "e\r\n"
                                            "\r\n"
                                            "\r\n"
                                            "\r\n0\r\n"
                                            "\r\n0\r\n"
                                            "\r\n0\r\n"
                                            "\r\n0\r\n"));
}

TEST(ExportMapTest, RefusedExportKeepsTheOldFile) {
    TempDir dir;
    Map map;
    NoProgress progress;
    QString error;
    // A map with no squares is refused with a message before any file is touched.
    EXPECT_FALSE(WriteExportFile(map, dir.file("e.2xe"), progress, &error));  // no squares
    EXPECT_EQ(error, "Die Karte hat keine Felder.");

    map.SetCountX(2);
    map.SetCountY(1);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    dir.write("e.2xe", "old");
    // A line break in any square text is refused, and the old file keeps its content "old".
    map.Square(2, 1, 1).SetLabel("zwei\nZeilen");  // would shift every later line
    EXPECT_FALSE(WriteExportFile(map, dir.file("e.2xe"), progress, &error));
    EXPECT_EQ(error, "Ein Feldtext enthält einen Zeilenumbruch.");
    EXPECT_EQ(dir.read("e.2xe"), "old");

    map.Square(2, 1, 1).SetLabel("");
    // A path below a file cannot be created, so the write fails with a non-empty error.
    EXPECT_FALSE(WriteExportFile(map, dir.file("e.2xe/x"), progress, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PackageFileTest, MapWithBlankInItsName) {
    TempDir dir;
    dir.write("Cave 1/Cave 1.dat", "");
    const QString geo = dir.file("Cave 1/Cave 1.dat");
    // The old content is longer than the new package, so the exact comparison also checks that the
    // file is truncated.
    dir.write("Cave 1/Map_Cave 1.pck", "old contents that are longer than the new file ...");
    ASSERT_TRUE(WritePackageFile(geo, "Cave 1"));
    EXPECT_EQ(PackageFilePath(geo, "Cave 1"), dir.file("Cave 1/Map_Cave 1.pck"));
    // The folder name with a blank is written unquoted, and the folders below it are joined with
    // backslashes.
    EXPECT_EQ(dir.read("Cave 1/Map_Cave 1.pck"),
              "package\r\n"
              "Folder=%maps%\\Cave 1\r\n"
              "geo=Cave 1.dat\r\n"
              "Folder=%maps%\\Cave 1\\Humans\r\n"
              "*=*.inf\r\n"
              "Folder=%maps%\\Cave 1\\Creatures\r\n"
              "*=*.inf\r\n"
              "Folder=%maps%\\Cave 1\\Items\r\n"
              "*=*.inf\r\n"
              "Folder=%maps%\\Cave 1\\Sprites\r\n"
              "*=*.inf\r\n");
    QString error;
    EXPECT_FALSE(WritePackageFile(dir.file("missing/x.dat"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}
