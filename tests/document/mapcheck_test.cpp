// The map checks on maps built here, their placed objects as files in a temporary map folder.
#include "document/mapcheck.h"

#include <gmock/gmock.h>

#include "document/map.h"
#include "document/modmapedit.h"
#include "support/checkfixture.h"
#include "support/program.h"
#include "support/tempdir.h"
#include "support/testmap.h"

namespace mapedit {
namespace {

using namespace test;

// The catalogue and texture folder of the fixture's installation.
MapCheckLookups FixtureLookups() {
    MapCheckLookups lookups;
    lookups.classExists = [](ObjectKind, const QString& name) {
        return QStringList{"soldat"_s, "ratte"_s, "fackel"_s, "fass"_s}.contains(name);
    };
    lookups.textureExists = [](bool, const QString& name) {
        return name == u"default" || name == u"marmor";
    };
    return lookups;
}

QStringList Lines(const std::vector<CheckFinding>& findings) {
    QStringList lines;
    for (const CheckFinding& f : findings) lines << f.Line();
    return lines;
}

class MapCheck : public ::testing::Test {
protected:
    // The fixture open in a state of its own, its object files in the temporary folder.
    std::vector<CheckFinding> CheckFixture(bool clean, const QSet<QString>& only = {}) {
        state.MapDir = dir.path();
        state.Document.Open(MakeCheckMap(clean), "Gruft"_s);
        WriteCheckObjects(dir.file("Gruft"_s), clean);
        return CheckMap(*state.Document.map(), CollectCheckObjects(state.Objects),
                        FixtureLookups(), only);
    }
    std::vector<CheckFinding> CheckAlone(const Map& map) {
        return CheckMap(map, {}, {}, {"unreachable"_s});
    }

    TempDir dir;
    ModMapEdit state;
};

TEST_F(MapCheck, FixtureGivesOneFindingOfEachCheckInTheChecksOrder) {
    const std::vector<CheckFinding> findings = CheckFixture(false);
    EXPECT_THAT(
        Lines(findings),
        ::testing::ElementsAre(
            R"(Fehler sector-undefined 3,4,1: Sektor "gruft" ist nicht definiert (2 Felder))"_s,
            R"(Hinweis sector-unused: Sektor "keller" wird von keinem Feld benutzt)"_s,
            "Fehler object-class-missing 2,2,1: Kreatur c0001 (drache): Klasse fehlt im "
            "Katalog des Spiels"_s,
            "Fehler object-off-map: Gegenstand i0001 (fackel): liegt auf 25,3,1 außerhalb der "
            "Karte (10 x 8 x 2)"_s,
            R"(Warnung object-id-duplicate 6,2,1: Mensch h0002 (soldat): Kennung "wache" hat auch h0001)"_s,
            R"(Warnung texture-missing: Sektor "halle": Boden "marmorx" hat kein Bild)"_s,
            "Warnung unreachable 8,2,1: 1 Feld ist vom Startpunkt 1,1,1 aus nicht erreichbar"_s,
            "Hinweis wall-one-sided 2,6,1: Wand Osten ohne Gegenstück auf 3,6,1"_s,
            "Hinweis walled-in 8,2,1: Feld ist auf allen vier Seiten zugemauert, mit 1 Objekt"_s,
            "Fehler start-invalid 12,3,1: Startpunkt liegt außerhalb der Karte (10 x 8 x 2)"_s));
    // What the fixes and the window go by.
    EXPECT_EQ(findings[0].squares, (std::vector<CheckSquare>{{3, 4, 1}, {4, 4, 1}}));
    EXPECT_EQ(findings[0].sector, "gruft"_s);
    EXPECT_EQ(findings[7].wall, 2);
    EXPECT_TRUE(findings[3].hasObject);
    EXPECT_EQ(findings[3].object.path, dir.file("Gruft/Items/i0001.inf"_s));
    EXPECT_TRUE(HasCheckErrors(findings));
}

TEST_F(MapCheck, CleanFixtureGivesNothingAndOnlyRunsTheNamedChecks) {
    EXPECT_THAT(Lines(CheckFixture(true)), ::testing::IsEmpty());
    EXPECT_THAT(Lines(CheckFixture(false, {"sector-unused"_s, "start-invalid"_s})),
                ::testing::ElementsAre(
                    R"(Hinweis sector-unused: Sektor "keller" wird von keinem Feld benutzt)"_s,
                    "Fehler start-invalid 12,3,1: Startpunkt liegt außerhalb der Karte (10 x 8 x "
                    "2)"_s));
}

// Undefined names differing in case are one sector; the count covers all levels and the first
// five squares are listed in the map's order.
TEST_F(MapCheck, UndefinedSectorsAreGroupedPerNameWithTheirFirstSquares) {
    auto map = MakeTestMap({.countX = 4, .countY = 3, .countL = 2});
    for (qint32 x = 1; x <= 4; ++x) map->Square(x, 2, 2).SetSector("Gruft"_s);
    map->Square(3, 1, 1).SetSector("gruft"_s);
    map->Square(4, 3, 2).SetSector("gruft"_s);
    map->Square(1, 1, 1).SetSector(QString());
    const std::vector<CheckFinding> findings = CheckMap(*map, {}, {}, {"sector-undefined"_s});
    EXPECT_THAT(
        Lines(findings),
        ::testing::ElementsAre(
            R"(Fehler sector-undefined 1,1,1: Sektor "" ist nicht definiert (1 Feld))"_s,
            R"(Fehler sector-undefined 3,1,1: Sektor "gruft" ist nicht definiert (6 Felder))"_s));
    EXPECT_EQ(findings[1].squares,
              (std::vector<CheckSquare>{{3, 1, 1}, {1, 2, 2}, {2, 2, 2}, {3, 2, 2}, {4, 2, 2}}));
}

// Regions: a wall on either of two squares parts them, a sector that cannot be entered is no
// way through (and its squares are nobody's region), the start's region counts on its level and
// the largest region on the others.
TEST_F(MapCheck, UnreachableRegionsFollowWallsSectorsAndTheStart) {
    auto map = MakeTestMap({.countX = 5, .countY = 3, .countL = 2, .sectors = {"fels"_s}});
    map->Sectors().Find("fels"_s)->CanEnter = false;
    // Level 1: column 3 is rock; 5,1 is cut off by its own south wall and 4,1's east wall.
    for (qint32 y = 1; y <= 3; ++y) map->Square(3, y, 1).SetSector("fels"_s);
    map->Square(5, 1, 1).Wall(1).SetEnabled(true);
    map->Square(4, 1, 1).Wall(2).SetEnabled(true);
    // Level 2: 1,1 and 2,1 parted from the rest by the north walls of the row below.
    map->Square(1, 2, 2).Wall(0).SetEnabled(true);
    map->Square(2, 2, 2).Wall(0).SetEnabled(true);
    map->Square(3, 1, 2).Wall(3).SetEnabled(true);
    map->CustomStartX = 4, map->CustomStartY = 3, map->CustomStartL = 1;
    EXPECT_THAT(
        Lines(CheckAlone(*map)),
        ::testing::ElementsAre(
            "Warnung unreachable 1,1,1: 6 Felder sind vom Startpunkt 4,3,1 aus nicht erreichbar"_s,
            "Warnung unreachable 5,1,1: 1 Feld ist vom Startpunkt 4,3,1 aus nicht erreichbar"_s,
            "Warnung unreachable 1,1,2: 2 Felder sind vom größten Bereich der Ebene 2 aus nicht "
            "erreichbar"_s));

    // A start on rock still reaches its neighbours; the rock itself is never reported.
    map->CustomStartX = 3, map->CustomStartY = 2;
    EXPECT_THAT(
        Lines(CheckMap(*map, {}, {}, {"unreachable"_s, "start-invalid"_s})),
        ::testing::ElementsAre(
            "Warnung unreachable 5,1,1: 1 Feld ist vom Startpunkt 3,2,1 aus nicht "
            "erreichbar"_s,
            "Warnung unreachable 1,1,2: 2 Felder sind vom größten Bereich der Ebene 2 aus "
            "nicht erreichbar"_s,
            R"(Fehler start-invalid 3,2,1: Startpunkt liegt im Sektor "fels", der nicht betreten werden kann)"_s));
}

// Walled in counts a side closed by the neighbour's facing wall too; an object file that cannot
// be read is reported with the reason and is in no other check.
TEST_F(MapCheck, WalledInSquaresAndUnreadableObjects) {
    state.MapDir = dir.path();
    auto map = MakeTestMap({.countX = 3, .countY = 3, .countL = 1});
    map->Square(2, 2, 1).Wall(0).SetEnabled(true);
    map->Square(2, 2, 1).Wall(1).SetEnabled(true);
    map->Square(3, 2, 1).Wall(3).SetEnabled(true);
    map->Square(1, 2, 1).Wall(2).SetEnabled(true);
    state.Document.Open(std::move(map), "Burg"_s);
    dir.write("Burg/Items/i0001.inf"_s, "IID=a\r\nClass=x\r\nPosX=2\r\nPosY=2\r\nPosL=1\r\n");
    dir.write("Burg/Items/i0002.inf"_s, "IID=b\r\nClass=x\r\nPosX=2\r\nPosY=2\r\nPosL=1\r\n");
    dir.write("Burg/Items/i0003.inf"_s, "IID=c\r\nClass=x\r\nPosX=1\r\nPosY=2\r\nPosL=1\r\n");
    // One line longer than an object file may hold.
    dir.write("Burg/Items/i0004.inf"_s, "IID=d\r\nClass="_s.toUtf8() + QByteArray(70000, 'x'));
    const std::vector<CheckObject> objects = CollectCheckObjects(state.Objects);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_THAT(Lines(CheckMap(*state.Document.map(), objects, {},
                               {"walled-in"_s, "object-off-map"_s, "object-id-duplicate"_s})),
                ::testing::ElementsAre(
                    "Fehler object-off-map: Gegenstand i0004: nicht lesbar: Zeile 2 zu lang "
                    "(mehr als 65536 Bytes)"_s,
                    "Hinweis walled-in 2,2,1: Feld ist auf allen vier Seiten zugemauert, mit 2 "
                    "Objekten"_s));
}

}  // namespace
}  // namespace mapedit
