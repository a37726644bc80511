/*
 * Tests the step that turns a 1.1 map into a 1.2 map, and the old-format reader it relies on.
 * Convert11To12 takes the geometry and info file paths and the Converter's context, which collects
 * warnings, prompts and progress events. It rewrites the info file with one section per sector and
 * Version=1.2, rewrites the geometry, and keeps the old geometry as a .bak.v1.1 file.
 * LoadConverted reads the result back as a normal map: info file, then squares, then geometry. The
 * failure tests compare every file byte for byte with its state before the call. The OldFormats
 * tests check square-header parsing and the warning produced for each skipped or repaired line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/convert.h"
#include "document/convert_support.h"
#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "document/oldformats.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"

namespace mapedit {
namespace {

using namespace test;

// Reads a converted map the way the map opener does.
std::unique_ptr<Map> LoadConverted(const TempDir& dir, const QString& name) {
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning
    // void; after a failed load the map is still returned and the test goes on.
    QString fileError;
    auto map = std::make_unique<Map>();
    EXPECT_TRUE(InfoFile::Load(*map, dir.file(name + ".inf"), &fileError))
        << fileError.toStdString();
    EXPECT_TRUE(map->CreateSquares(1));
    EXPECT_TRUE(GeometryFile::Load(*map, dir.file(name + "/" + name + ".dat"), &fileError))
        << fileError.toStdString();
    return map;
}

TEST(Convert11To12, MovesSectorsIntoInfoFileAndWallsIntoGeometry) {
    TempDir dir;
    CopyConvertFixture("v11_sectors", dir);
    // Kept so the backup can be compared with the old bytes after conversion.
    const QByteArray oldGeometry = dir.read("Cave/Cave.dat");
    Converter conv;

    const ConversionResult result =
        Convert11To12(dir.file("Cave/Cave.dat"), dir.file("Cave.inf"), conv.ctx);

    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // The info file is compared byte for byte, so key order and CRLF line ends both matter. Sector
    // sections follow the General section in the order the sectors were read.
    EXPECT_EQ(dir.read("Cave.inf"), CrLf({"[General]",
                                          "CountX=2",
                                          "CountY=2",
                                          "CountL=2",
                                          "Title=Höhle",
                                          "Region=Süden",
                                          "AllowTravel=0",
                                          "Version=1.2",
                                          "Sectors=2",
                                          "",
                                          "[Sector1]",
                                          "Name=regen",
                                          "Title=Tropfsteinhöhle",
                                          "Bottom=stein",
                                          "Ceiling=fels",
                                          "AudioEnv=cave",
                                          "Visibility=50",
                                          "Lighting=2",
                                          "CanEnter=1",
                                          "IsSecret=0",
                                          "WeatherTemperature=1200",
                                          "WeatherWind=30",
                                          "PrecipitationKind=1",
                                          "PrecipitationAmount=7",
                                          "",
                                          "[Sector2]",
                                          "Name=Schnee",
                                          "Title=Schneefeld",
                                          "Bottom=default",
                                          "Ceiling=default",
                                          "AudioEnv=default",
                                          "Visibility=100",
                                          "Lighting=1",
                                          "CanEnter=0",
                                          "IsSecret=1",
                                          "WeatherTemperature=1500",
                                          "WeatherWind=10",
                                          "PrecipitationKind=2",
                                          "PrecipitationAmount=12",
                                          ""}));
    EXPECT_EQ(dir.read("Cave/Cave.dat.bak.v1.1"), oldGeometry);
    EXPECT_THAT(FilesBelow(dir.path()),
                ElementsAre("Cave.inf", "Cave/Cave.dat", "Cave/Cave.dat.bak.v1.1"));
    EXPECT_THAT(conv.warnings, IsEmpty());
    EXPECT_THAT(conv.prompter.transcript(), IsEmpty());
    // Progress is started once and finished once, with no events in between.
    EXPECT_THAT(conv.progress.events, ElementsAre("start 33", "finish"));

    const auto map = LoadConverted(dir, "Cave");
    ASSERT_EQ(map->Sectors().Count(), 2);
    // The four numbers are, in order, the WeatherTemperature, WeatherWind, PrecipitationKind and
    // PrecipitationAmount written for Sector1 above.
    EXPECT_EQ(map->Sectors().Item(1).Weather, (Weather{1200, 30, 1, 7}));
    Square first = map->Square(1, 1, 1);
    EXPECT_EQ(first.Sector(), "regen");
    // Digits 1 to 4 are north, south, west, east: index 0, 1, 3, 2.
    EXPECT_EQ(first.Wall(0).Data(), (WallData{true, 2, "255", 0, 0, 0, {}}));
    EXPECT_EQ(first.Wall(1).Data(), (WallData{true, 1, "0", 7, 0, 0, {}}));
    EXPECT_EQ(first.Wall(3).Data(), (WallData{false, 1, "255", 0, 0, 0, {}}));
    EXPECT_EQ(first.Wall(2).Data(), (WallData{true, 1, "0", 0, 9, 5, {}}));
    Square other = map->Square(1, 2, 2);
    EXPECT_EQ(other.Sector(), "Schnee");
    EXPECT_EQ(other.Wall(3).Color(), "16711680");
    // A square with no section in the old geometry gets default wall data.
    EXPECT_EQ(map->Square(2, 2, 2).Wall(3).Data(), WallData{});
}

TEST(Convert11To12, MapWithoutSectorSectionsGetsSectorsZero) {
    TempDir dir;
    CopyConvertFixture("v11_nosectors", dir);
    Converter conv;

    ASSERT_TRUE(Convert11To12(dir.file("Plain/Plain.dat"), dir.file("Plain.inf"), conv.ctx).ok);

    // With no sector sections, the General section still gets Sectors=0.
    EXPECT_EQ(dir.read("Plain.inf"),
              CrLf({"[General]", "CountX=2", "CountY=1", "CountL=1", "Title=Ebene",
                    "AllowTravel=1", "Sectors=0", "Version=1.2", ""}));
    const auto map = LoadConverted(dir, "Plain");
    EXPECT_EQ(map->Sectors().Count(), 0);
    // The square keeps its sector name "gras" even though no sector of that name is defined.
    EXPECT_EQ(map->Square(2, 1, 1).Sector(), "gras");
    EXPECT_TRUE(map->Square(2, 1, 1).Wall(0).Enabled());
}

// Damaged lines are skipped with a warning naming file and line; everything else converts.
TEST(Convert11To12, SkipsDamagedItemsWithWarnings) {
    TempDir dir;
    // The info file has no [General] header, yet its sizes are still read.
    dir.write("M.inf", CrLf({"CountX=2", "CountY=2", "CountL=1"}));
    dir.write("M/M.dat", CrLf({
                             "sector=vorher",             // 1: before any header
                             "[L1_Y1_X3]",                // 2: column outside the map
                             "wall1.enabled=1",           // 3: belongs to the skipped square
                             "[L0_Y1_X1]",                // 4: level 0
                             "[L1_X1_Y1]",                // 5: "Y" after "X"
                             "[L1_Y1_X99999999999]",      // 6: beyond 32 bits
                             "[L1_Y2_X2]",                // 7
                             "wall5.enabled=1",           // 8: no such wall
                             "wall2.enabled=vielleicht",  // 9: no flag
                             "wall2.heat=1e20",           // 10: beyond 32 bits
                             "wall1.thickness=3",         // 11
                             "[sector:s]",                // 12
                             "visibility=1e12",           // 13: beyond 32 bits
                             "issecret=egal",             // 14: no flag
                             "lighting=4",                // 15
                         }));
    Converter conv;

    ASSERT_TRUE(Convert11To12(dir.file("M/M.dat"), dir.file("M.inf"), conv.ctx).ok);

    std::vector<int> lines;
    for (const auto& w : conv.warnings) {
        EXPECT_EQ(w.file, dir.file("M/M.dat"));
        lines.push_back(w.line);
    }
    EXPECT_THAT(lines, ElementsAre(1, 2, 4, 5, 6, 8, 9, 10, 13, 14));
    const auto map = LoadConverted(dir, "M");
    Square square = map->Square(2, 2, 1);
    // wall1 lands in wall index 0 and keeps its thickness of 3.
    EXPECT_EQ(square.Wall(0).Thickness(), 3);
    // "vielleicht" is taken as 0, so wall index 1 stays disabled; the heat line that was too large
    // was skipped, so heat stays 0.
    EXPECT_FALSE(square.Wall(1).Enabled());
    EXPECT_EQ(square.Wall(1).Heat(), 0);
    for (qint32 x = 1; x <= 2; ++x) {
        for (qint32 y = 1; y <= 2; ++y) {
            if (x == 2 && y == 2) continue;
            EXPECT_EQ(map->Square(x, y, 1).Wall(0).Data(), WallData{}) << x << "," << y;
            EXPECT_EQ(map->Square(x, y, 1).Sector(), "");
        }
    }
    ASSERT_EQ(map->Sectors().Count(), 1);
    // The visibility that was too large is dropped, so the default of 100 remains; issecret is
    // taken as 0 and the valid lighting=4 is kept.
    EXPECT_EQ(map->Sectors().Item(1).Visibility, 100);
    EXPECT_FALSE(map->Sectors().Item(1).IsSecret);
    EXPECT_EQ(map->Sectors().Item(1).Lighting, 4);
}

// A map whose size cannot be read, or whose old files cannot be replaced, stays a 1.1 map.
TEST(Convert11To12, FailureLeavesFilesAsTheyWere) {
    struct Case {
        const char* what;
        QByteArray info;
        bool backupBlocked;
        const char* reason;  // part of the message
    };
    const Case cases[] = {
        {"no size", CrLf({"Title=ohne Größe"}), false, "CountX=0"},
        {"huge size", CrLf({"CountX=100000", "CountY=100000", "CountL=100"}), false,
         "CountX=100000"},
        {"backup blocked", CrLf({"CountX=1", "CountY=1", "CountL=1"}), true, ".bak.v1.1"},
        {"unreadable result", CrLf({"CountX=1", "CountY=1", "CountL=1", "IsIndoor=vielleicht"}),
         false, "M.inf, Zeile 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const QByteArray geometry = CrLf({"[L1_Y1_X1]", "wall1.enabled=1"});
        dir.write("M.inf", c.info);
        dir.write("M/M.dat", geometry);
        // A non-empty folder at the backup path keeps the backup file from being written.
        if (c.backupBlocked) QDir().mkpath(dir.file("M/M.dat.bak.v1.1/x"));
        const QStringList before = FilesBelow(dir.path());
        Converter conv;

        const ConversionResult result =
            Convert11To12(dir.file("M/M.dat"), dir.file("M.inf"), conv.ctx);

        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.reason)))
            << result.message.toStdString();
        EXPECT_EQ(dir.read("M.inf"), c.info);
        EXPECT_EQ(dir.read("M/M.dat"), geometry);
        EXPECT_EQ(FilesBelow(dir.path()), before);
    }
}

TEST(Convert11To12, ReadOnlyFolderLeavesFilesAsTheyWere) {
    TempDir dir;
    CopyConvertFixture("v11_sectors", dir);
    // Skipped when the process can write despite folder permissions, as root can.
    if (test::WritesIgnorePermissions(dir)) GTEST_SKIP() << "folder permissions do not stop root";
    const QByteArray info = dir.read("Cave.inf");
    const QByteArray geometry = dir.read("Cave/Cave.dat");
    // Leaves the Cave folder readable but not writable, so neither the geometry nor its backup can
    // be written there.
    QFile::setPermissions(dir.file("Cave"), QFile::ReadOwner | QFile::ExeOwner);
    Converter conv;

    const ConversionResult result =
        Convert11To12(dir.file("Cave/Cave.dat"), dir.file("Cave.inf"), conv.ctx);

    // Write access is restored before the checks so the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(dir.file("Cave"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(dir.read("Cave.inf"), info);
    EXPECT_EQ(dir.read("Cave/Cave.dat"), geometry);
    // No backup and no temporary file may remain in the folder.
    EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("Cave.inf", "Cave/Cave.dat"));
}

// Square headers: "L" level, a separator, "Y" row, a separator, "X" column; the separators are
// never looked at and each number is the leading number of its part.
TEST(OldFormats, SquareHeaderPositions) {
    using OldFormats::SquareRef;
    // Worked cases: "2.5" gives 2 and "3.5" gives 4, so fractions round to the even neighbour.
    // "&H7FFFFFFF" is read as hexadecimal 2147483647. "3e10" does not fit in 32 bits, so the
    // header is rejected.
    const struct {
        const char* inner;
        std::optional<SquareRef> expected;
    } cases[] = {
        {"L1_Y2_X3", SquareRef{3, 2, 1}},
        {"L12-Y345-X6789", SquareRef{6789, 345, 12}},
        {"L 2 Y 7 X 9", SquareRef{9, 7, 2}},
        {"L1Y2X3", SquareRef{3, 0, 0}},  // no separators: the digit before each letter is lost
        {"L2.5_Y3.5_X1abc", SquareRef{1, 4, 2}},
        {"L1_X2", std::nullopt},
        {"LY_X1", std::nullopt},
        {"L1_X2_Y3", std::nullopt},
        {"L1_Y2_X&H7FFFFFFF", SquareRef{2147483647, 2, 1}},
        {"L1_Y2_X3e10", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OldFormats::ParseSquareHeader(QString::fromUtf8(c.inner)), c.expected)
            << c.inner;
    }
}

// Each item the 1.1 reader skips or repairs is named by its line and why; headers of squares
// outside the map skip their whole section.
TEST(OldFormats, Read11GeometryWarnsOfEverySkippedItem) {
    Map map;
    map.SetCountX(2);
    map.SetCountY(2);
    // A 2 by 2 map with one level, so any X or Y of 3 and any level other than 1 lies outside it.
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    const QStringList lines = {
        "sector=vorher",             // 1
        "[L1_Y1_X3]",                // 2
        "wall1.enabled=1",           // 3: in the skipped section, no warning of its own
        "[L1_Y3_X1]",                // 4
        "[L2_Y1_X1]",                // 5
        "[L0_Y1_X1]",                // 6
        "[L1_X1_Y1]",                // 7
        "[L1_Y2_X2]",                // 8
        "wall5.enabled=1",           // 9
        "wall.enabled=1",            // 10: no wall digit
        "wall2.enabled=vielleicht",  // 11
        "wall2.heat=1e20",           // 12
        "wall1.thickness=3",         // 13
        "[sector:s]",                // 14
        "visibility=1e12",           // 15
        "issecret=egal",             // 16
        "sector=vorher",             // 17: no key of a sector; ignored
    };
    std::vector<ConversionWarning> warnings;
    NoProgress progress;
    // The lines are joined with CRLF as in a stored file, and "M.dat" is used only to name the
    // file in warnings.
    ASSERT_TRUE(OldFormats::Read11Geometry(lines.join("\r\n"), "M.dat", map, warnings, progress));
    std::vector<std::string> seen;
    for (const auto& w : warnings) {
        EXPECT_EQ(w.file, "M.dat");
        seen.push_back(std::to_string(w.line) + ": " + w.text.toStdString());
    }
    // Builds the warning text for a square that lies outside the map, given its header.
    const auto outside = [](const char* header) {
        return std::string("Das Feld \"") + header +
               "\" liegt außerhalb der Karte; der Abschnitt wird übersprungen.";
    };
    EXPECT_THAT(
        seen,
        ElementsAre("1: Zeilen vor dem ersten Abschnitt werden übersprungen.",
                    "2: " + outside("[L1_Y1_X3]"), "4: " + outside("[L1_Y3_X1]"),
                    "5: " + outside("[L2_Y1_X1]"), "6: " + outside("[L0_Y1_X1]"),
                    "7: Der Feldkopf \"[L1_X1_Y1]\" ist unlesbar; der Abschnitt wird "
                    "übersprungen.",
                    "9: Unbekannte Wand \"wall5.enabled\"; die Zeile wird übersprungen.",
                    "10: Unbekannte Wand \"wall.enabled\"; die Zeile wird übersprungen.",
                    "11: Der Wert \"vielleicht\" ist kein Wahrheitswert; er wird als 0 "
                    "übernommen.",
                    "12: Die Zahl \"1e20\" ist zu groß; die Zeile wird übersprungen.",
                    "15: Die Zahl \"1e12\" ist zu groß; der Wert bleibt 100.",
                    "16: Der Wert \"egal\" ist kein Wahrheitswert; er wird als 0 übernommen."));
    EXPECT_EQ(map.Square(1, 1, 1).Wall(0).Data(), WallData{});
    EXPECT_EQ(map.Square(2, 2, 1).Wall(0).Thickness(), 3);
    // The "sector" line inside the sector section gives no warning and does not set the sector of
    // the last square read.
    EXPECT_EQ(map.Square(2, 2, 1).Sector(), "");
}

}  // namespace
}  // namespace mapedit
