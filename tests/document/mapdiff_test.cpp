// Comparing two versions of a map read from their files: each kind of change alone and all
// together, in the map's own terms.
#include "document/mapdiff.h"

#include <gmock/gmock.h>

#include <QDir>
#include <functional>
#include <map>

#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "document/objectfile.h"
#include "support/program.h"
#include "support/tempdir.h"
#include "support/testmap.h"

namespace mapedit {
namespace {

using namespace test;

// A map and its object files (path in the map folder -> bytes).
struct Version {
    // Owned by the version; Save writes it out and the edit functions change it in place.
    std::unique_ptr<Map> map;
    // A std::map, so Save writes the files in path order; edits replace, add or erase entries
    // before Save runs.
    std::map<QString, QByteArray> objects;
};

// Builds a creature's object file keyed "CID". The default rest has a Direction and a Health line,
// so EditObjects can change Health alone and get a single -/+ pair in the diff.
QByteArray Creature(const QString& id, const QString& cls, int x, int y, int l,
                    const QByteArray& rest = "Direction=1\r\nHealth=100\r\n") {
    return ObjectFile::Bytes(QStringLiteral("CID"), id, cls, x, y, l, rest);
}

QByteArray Human(const QString& id, const QString& cls, int x, int y, int l) {
    return ObjectFile::Bytes(QStringLiteral("HID"), id, cls, x, y, l, "Direction=1\r\n");
}

// "Gruft": 20 x 15 x 2 (or countX wide), square 5,5,1 in "gruft", the south wall of 3,4,1
// on in colour 255, the east wall of 6,4,1 on; a wolf and an innkeeper.
Version Base(qint32 countX = 20) {
    Version v;
    // countX lets a case change only the width of the new version, with everything else as in the
    // old one.
    v.map = MakeTestMap({countX, 15, 2, {"gruft"_s, "keller"_s}});
    Map& m = *v.map;
    m.Title = "Gruft"_s;
    m.Sectors().Find("gruft"_s)->Visibility = 100;
    // Lies at x 5, so a new width of 4 drops it, and "shrunk" expects the sector to go back to
    // default.
    m.Square(5, 5, 1).SetSector("gruft"_s);
    m.Square(3, 4, 1).Wall(1).SetEnabled(true);
    m.Square(3, 4, 1).Wall(1).SetColor("255"_s);
    // Expectations show wall 2 as "Osten", wall 1 as "Süden" and wall 0 as "Norden". Square 6,4,1
    // lies beyond width 4, so "shrunk" reports this wall as switched off.
    m.Square(6, 4, 1).Wall(2).SetEnabled(true);
    v.objects["Creatures/c0001.inf"_s] = Creature("Wolf1"_s, "wolf"_s, 5, 5, 1);
    v.objects["Humans/h0001.inf"_s] = Human("Wirt1"_s, "wirt"_s, 2, 3, 1);
    return v;
}

// Lays a version out as ReadMapSnapshot reads it: the info file beside a Gruft folder that holds
// the geometry file and each object file under its relative path. A failed ASSERT here only
// returns from this helper, though the test is still marked failed.
void Save(const Version& v, const QString& mapDir) {
    ASSERT_TRUE(QDir().mkpath(mapDir + "/Gruft"_s));
    QString error;
    ASSERT_TRUE(InfoFile::Save(*v.map, mapDir + "/Gruft.inf"_s, &error)) << error.toStdString();
    ASSERT_TRUE(GeometryFile::Save(*v.map, mapDir + "/Gruft/Gruft.dat"_s, &error))
        << error.toStdString();
    for (const auto& [path, bytes] : v.objects) {
        // QFile does not create folders, so the first path section, such as "Creatures", is made
        // first.
        QDir().mkpath(mapDir + "/Gruft/"_s + path.section(u'/', 0, 0));
        QFile file(mapDir + "/Gruft/"_s + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
}

using Edit = std::function<void(Version&)>;

void EditProperty(Version& v) {
    v.map->Title = "Alte Gruft"_s;
}
void EditSectors(Version& v) {
    // Visibility 100 -> 60 gives the Visibility line; adding "halle" and removing "keller" give
    // the "neu" and "entfernt" lines.
    v.map->Sectors().Find("gruft"_s)->Visibility = 60;
    v.map->Sectors().Add("halle"_s);
    v.map->Sectors().Remove("keller"_s);
}
void EditSquareSector(Version& v) {
    // In the "square's sector" case the sector list is left alone, so only the square's line is
    // expected.
    v.map->Square(3, 4, 1).SetSector("halle"_s);
}
void EditWalls(Version& v) {
    Map& m = *v.map;
    m.Square(3, 4, 1).Wall(0).SetEnabled(true);
    // Colour and thickness change on the same wall and come out as one line, "Farbe 255 -> 0,
    // Dicke 1 -> 3".
    m.Square(3, 4, 1).Wall(1).SetColor("0"_s);
    m.Square(3, 4, 1).Wall(1).SetThickness(3);
    m.Square(6, 4, 1).Wall(2).SetEnabled(false);
}
void EditTexts(Version& v) {
    // A level-2 square. In "all together" its line follows the level-1 squares even though its row
    // number is smaller, so squares are listed by level first.
    v.map->Square(2, 2, 2).SetLabel("Brunnen"_s);
}
void EditObjects(Version& v) {
    // Moves the wolf from 5,5,1 to 8,5,1 and changes Health. The diff gives the move its own line
    // and lists only Health under "Inhalt geändert".
    v.objects["Creatures/c0001.inf"_s] =
        Creature("Wolf1"_s, "wolf"_s, 8, 5, 1, "Direction=1\r\nHealth=80\r\n");
    v.objects["Humans/h0004.inf"_s] = Human("Wache1"_s, "wache"_s, 2, 2, 1);
    v.objects.erase("Humans/h0001.inf"_s);
}

// One comparison. The edits run in order on the new version, newCountX is its width, and expected
// holds the diff lines in the order DiffMaps gives them.
struct Case {
    const char* name;
    std::vector<Edit> edits;
    qint32 newCountX;
    QStringList expected;
};

// "All together" fixes the order: size, properties, sectors, squares by level then row then x
// (6,4,1 before 5,5,1 in "shrunk"), then objects.
TEST(MapDiffTest, EachKindOfChangeAloneAndAllTogether) {
    const std::vector<Case> cases = {
        {"nothing", {}, 20, {}},
        {"grown", {}, 24, {"Größe: 20 x 15 x 2 -> 24 x 15 x 2"_s}},
        // Squares only the old map had are compared with a new map's square.
        {"shrunk",
         {},
         4,
         {"Größe: 20 x 15 x 2 -> 4 x 15 x 2"_s, "Feld 6,4,1: Wand Osten aus"_s,
          "Feld 5,5,1: Sektor gruft -> default"_s}},
        {"property", {EditProperty}, 20, {"Eigenschaft Title: \"Gruft\" -> \"Alte Gruft\""_s}},
        {"sectors",
         {EditSectors},
         20,
         {"Sektor gruft: Visibility 100 -> 60"_s, "Sektor halle: neu"_s,
          "Sektor keller: entfernt"_s}},
        {"square's sector", {EditSquareSector}, 20, {"Feld 3,4,1: Sektor default -> halle"_s}},
        {"walls",
         {EditWalls},
         20,
         {"Feld 3,4,1: Wand Norden an"_s, "Feld 3,4,1: Wand Süden Farbe 255 -> 0, Dicke 1 -> 3"_s,
          "Feld 6,4,1: Wand Osten aus"_s}},
        {"texts", {EditTexts}, 20, {"Feld 2,2,2: Label \"\" -> \"Brunnen\""_s}},
        {"objects",
         {EditObjects},
         20,
         {"Objekt Mensch h0004 (wache): neu auf 2,2,1"_s, "Objekt Mensch h0001 (wirt): entfernt"_s,
          "Objekt Kreatur c0001 (wolf): 5,5,1 -> 8,5,1"_s,
          "Objekt Kreatur c0001 (wolf): Inhalt geändert"_s, "    - Health=100"_s,
          "    + Health=80"_s}},
        {"all together",
         {EditProperty, EditSectors, EditSquareSector, EditWalls, EditTexts, EditObjects},
         24,
         {"Größe: 20 x 15 x 2 -> 24 x 15 x 2"_s,
          "Eigenschaft Title: \"Gruft\" -> \"Alte Gruft\""_s,
          "Sektor gruft: Visibility 100 -> 60"_s, "Sektor halle: neu"_s,
          "Sektor keller: entfernt"_s, "Feld 3,4,1: Sektor default -> halle"_s,
          "Feld 3,4,1: Wand Norden an"_s, "Feld 3,4,1: Wand Süden Farbe 255 -> 0, Dicke 1 -> 3"_s,
          "Feld 6,4,1: Wand Osten aus"_s, "Feld 2,2,2: Label \"\" -> \"Brunnen\""_s,
          "Objekt Mensch h0004 (wache): neu auf 2,2,1"_s, "Objekt Mensch h0001 (wirt): entfernt"_s,
          "Objekt Kreatur c0001 (wolf): 5,5,1 -> 8,5,1"_s,
          "Objekt Kreatur c0001 (wolf): Inhalt geändert"_s, "    - Health=100"_s,
          "    + Health=80"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Save(Base(), dir.file("old"_s));
        Version changed = Base(c.newCountX);
        for (const Edit& edit : c.edits) edit(changed);
        Save(changed, dir.file("new"_s));

        // Both maps come back through their files, so the comparison also covers what saving and
        // reading keep.
        const MapSnapshot a = ReadMapSnapshot(dir.file("old"_s), "Gruft"_s);
        const MapSnapshot b = ReadMapSnapshot(dir.file("new"_s), "Gruft"_s);
        ASSERT_TRUE(a.ok() && b.ok()) << a.error.toStdString() << b.error.toStdString();
        // The object lists are passed by pointer; the runs test passes nullptr to compare the maps
        // alone.
        const MapDiff diff = DiffMaps(*a.map, &a.objects, *b.map, &b.objects);
        EXPECT_EQ(diff.Texts(), c.expected);
        // Equal() must be true exactly when no line is expected.
        EXPECT_EQ(diff.Equal(), c.expected.isEmpty());
    }
}

// A run of squares of one row with the same change is one line; a square with another change
// breaks it, and a run may end at the row's last square.
TEST(MapDiffTest, RunsOfSquaresWithTheSameChange) {
    Version a = Base();
    Version b = Base();
    // Wall 0 of squares x 3 to 17 on row 4: 15 squares with the same change.
    for (int x = 3; x <= 17; ++x) b.map->Square(x, 4, 1).Wall(0).SetEnabled(true);
    // A second change on square 10 makes it stand alone and splits the run into 3..9 and 11..17.
    b.map->Square(10, 4, 1).Wall(0).SetThickness(2);
    // x 20 is the row's last square at width 20, so this run ends with the row.
    for (int x = 19; x <= 20; ++x) b.map->Square(x, 15, 2).SetSector("gruft"_s);
    // A single square is written "Feld", and it comes before the run at 19 because lines follow x.
    b.map->Square(1, 15, 2).SetSector("gruft"_s);

    const MapDiff diff = DiffMaps(*a.map, nullptr, *b.map, nullptr);
    EXPECT_EQ(diff.Texts(), QStringList({"Felder 3..9,4,1: Wand Norden an"_s,
                                         "Feld 10,4,1: Wand Norden an, Dicke 1 -> 2"_s,
                                         "Felder 11..17,4,1: Wand Norden an"_s,
                                         "Feld 1,15,2: Sektor default -> gruft"_s,
                                         "Felder 19..20,15,2: Sektor default -> gruft"_s}));
    // A run's line carries its first square's coordinates: 11,4,1 for "Felder 11..17,4,1".
    EXPECT_EQ(diff.lines[2].x, 11);
    EXPECT_EQ(diff.lines[2].y, 4);
    EXPECT_EQ(diff.lines[2].l, 1);
    // Counts tally squares, not lines: 3 squares in another sector (x 1, 19, 20) and 15 walls
    // switched on (x 3 to 17).
    EXPECT_EQ(diff.counts.Lines(),
              QStringList({"Felder mit anderem Sektor: 3"_s, "Wände an: 15"_s}));
}

// Names that would read ambiguously are quoted; texts always are.
TEST(MapDiffTest, NamesWithBlanksOrQuotesAreQuoted) {
    Version a = Base();
    Version b = Base();
    // A blank makes the name quoted; the unchanged "default" stays bare.
    b.map->Square(1, 1, 1).SetSector("Alte Halle"_s);
    b.map->Square(2, 1, 1).SetSector(""_s);
    b.map->Square(3, 1, 1).SetLabel("Sag \"Hallo\"\\\n"_s);
    EXPECT_EQ(DiffMaps(*a.map, nullptr, *b.map, nullptr).Texts(),
              QStringList({"Feld 1,1,1: Sektor default -> \"Alte Halle\""_s,
                           "Feld 2,1,1: Sektor default -> \"\""_s,
                           "Feld 3,1,1: Label \"\" -> \"Sag \\\"Hallo\\\"\\\\\\n\""_s}));
}

}  // namespace
}  // namespace mapedit
