/*
 * Tests the map document's grid of squares addressed by 1-based x, y and level, reached through
 * Square and Wall handles that read defaults and ignore writes when out of range. The tests then
 * cover how the grid checks its dimensions and drops its squares when a count changes, the
 * case-insensitive sector list, properties read and written by name, and how map files are
 * located. Square storage must be created with CreateSquares or CreateNewMapSquares after the
 * counts are set, and a later count change makes all handles invalid until it is created again.
 */
#include "document/map.h"

#include <gtest/gtest.h>

#include "document/modmapedit.h"

using namespace mapedit;

namespace {

// Sets all three counts before creating the squares, because a count changed afterwards discards
// them. A failed creation returns from this helper only, so the calling test still runs.
void makeMap(Map& map, qint32 x, qint32 y, qint32 l) {
    map.SetCountX(x);
    map.SetCountY(y);
    map.SetCountL(l);
    ASSERT_TRUE(map.CreateSquares(1));
}

}  // namespace

TEST(MapTest, OneSquareMapHasExactlyOneSquareAddressedFromOne) {
    Map map;
    makeMap(map, 1, 1, 1);
    EXPECT_TRUE(map.Square(1, 1, 1).IsValid());
    // Each triple moves exactly one coordinate off the single square, either below 1 or past its
    // count of 1.
    for (auto [x, y, l] : {std::array{0, 1, 1},
                           {1, 0, 1},
                           {1, 1, 0},
                           {2, 1, 1},
                           {1, 2, 1},
                           {1, 1, 2},
                           {-1, 1, 1}}) {
        Square outside = map.Square(x, y, l);
        EXPECT_FALSE(outside.IsValid()) << x << "," << y << "," << l;
        // An outside handle reads defaults and ignores writes.
        outside.SetSector("x");
        outside.Wall(0).SetEnabled(true);
        EXPECT_EQ(outside.Sector(), "");
        EXPECT_FALSE(outside.Wall(0).Enabled());
    }
    // The real square still holds its defaults, so no write through an outside handle reached it.
    EXPECT_EQ(map.Square(1, 1, 1).Sector(), "");
    EXPECT_FALSE(map.Square(1, 1, 1).Wall(0).Enabled());
}

TEST(MapTest, NewSquaresHaveEmptyTextsAndDefaultWalls) {
    Map map;
    makeMap(map, 2, 2, 1);
    Square sq = map.Square(2, 2, 1);
    EXPECT_EQ(sq.Label(), "");
    EXPECT_EQ(sq.Script(), "");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sq.Wall(i).Data(), WallData{});
    // A default wall is not all zero: its colour is the text "0" and its thickness is 1.
    EXPECT_EQ(WallData{}.Color, "0");
    EXPECT_EQ(WallData{}.Thickness, 1);
}

TEST(MapTest, EverySquareAndWallKeepsItsOwnValues) {
    Map map;
    makeMap(map, 3, 2, 2);
    // Gives each of the 3 x 2 x 2 = 12 squares its own text, for example "2/1/2".
    const auto tag = [](int x, int y, int l) {
        return QStringLiteral("%1/%2/%3").arg(x).arg(y).arg(l);
    };
    for (int l = 1; l <= 2; ++l) {
        for (int y = 1; y <= 2; ++y) {
            for (int x = 1; x <= 3; ++x) {
                Square sq = map.Square(x, y, l);
                sq.SetSector("S" + tag(x, y, l));
                sq.SetLabel("L" + tag(x, y, l));
                sq.SetScript("P" + tag(x, y, l));
                for (int i = 0; i < 4; ++i) {
                    Wall w = sq.Wall(i);
                    // Each wall field comes from a different coordinate or from the wall index, so
                    // values swapped between squares, levels or walls would show. For example x =
                    // 3, i = 2 gives thickness 32.
                    w.SetEnabled((x + i) % 2 == 0);
                    w.SetThickness(x * 10 + i);
                    w.SetColor(QString::number(y * 1000 + i));
                    w.SetNameID(l * 7 + i);
                    // Negative stabilities check that signed values are stored.
                    w.SetStability(-i);
                    w.SetHeat(x + y + l + i);
                    w.SetTexture("T" + tag(x, y, l) + QString::number(i));
                }
            }
        }
    }
    // Reads back only after every square has been written, so a write that landed on another
    // square would show here.
    for (int l = 1; l <= 2; ++l) {
        for (int y = 1; y <= 2; ++y) {
            for (int x = 1; x <= 3; ++x) {
                Square sq = map.Square(x, y, l);
                EXPECT_EQ(sq.Sector(), "S" + tag(x, y, l));
                EXPECT_EQ(sq.Label(), "L" + tag(x, y, l));
                EXPECT_EQ(sq.Script(), "P" + tag(x, y, l));
                for (int i = 0; i < 4; ++i) {
                    const WallData d = sq.Wall(i).Data();
                    EXPECT_EQ(d.Enabled, (x + i) % 2 == 0);
                    EXPECT_EQ(d.Thickness, x * 10 + i);
                    EXPECT_EQ(d.Color, QString::number(y * 1000 + i));
                    EXPECT_EQ(d.NameID, l * 7 + i);
                    EXPECT_EQ(d.Stability, -i);
                    EXPECT_EQ(d.Heat, x + y + l + i);
                    EXPECT_EQ(d.Texture, "T" + tag(x, y, l) + QString::number(i));
                }
            }
        }
    }
    // A wall index outside 0..3 is no wall.
    map.Square(1, 1, 1).Wall(4).SetEnabled(true);
    // A write to wall 4 is dropped, and walls 4 and -1 both read the default wall.
    EXPECT_EQ(map.Square(1, 1, 1).Wall(4).Data(), WallData{});
    EXPECT_EQ(map.Square(1, 1, 1).Wall(-1).Data(), WallData{});
}

TEST(MapTest, ManyDistinctValuesOutgrowNarrowIndices) {
    // More than 256 and more than 65536 distinct values force the wider index arrays.
    Map map;
    // 300 x 300 = 90000 squares with one label each, x * 1000 + y, so there are 90000 distinct
    // labels, more than 65536. Wall 2's heat takes 300 distinct values, more than 256.
    makeMap(map, 300, 300, 1);
    for (int y = 1; y <= 300; ++y) {
        for (int x = 1; x <= 300; ++x) {
            map.Square(x, y, 1).SetLabel(QString::number(x * 1000 + y));
            map.Square(x, y, 1).Wall(2).SetHeat(x);
        }
    }
    EXPECT_EQ(map.Square(1, 1, 1).Label(), "1001");
    EXPECT_EQ(map.Square(300, 300, 1).Label(), "300300");
    // x = 123, y = 45 gives 123 * 1000 + 45 = 123045.
    EXPECT_EQ(map.Square(123, 45, 1).Label(), "123045");
    EXPECT_EQ(map.Square(300, 7, 1).Wall(2).Heat(), 300);
    // Wall 3 was never written and keeps the default heat of 0.
    EXPECT_EQ(map.Square(300, 7, 1).Wall(3).Heat(), 0);
    // Six bytes per square, 540000 in all. The sector and the untouched walls add nothing to this
    // total.
    EXPECT_EQ(map.SquareMemoryBytes(), 300 * 300 * (4 + 2));
}

TEST(MapTest, DimensionsAreCheckedBeforeSquaresAreMade) {
    struct Case {
        qint64 x, y, l;
        bool allowed;
    } cases[] = {
        {1, 1, 1, true},          {1000000, 1, 1, true},        {0, 1, 1, false},
        {1, -5, 1, false},        {1, 1, 1000001, false},       {16384, 16384, 1, true},
        {16384, 16384, 2, false}, {1000000, 1000000, 1, false},
    };
    // The cases bracket the limits. A single count of 1000000 passes and 1000001 fails, a zero or
    // negative count fails, and a product of 16384 * 16384 = 268435456 passes while twice that
    // fails.
    for (const auto& c : cases) {
        EXPECT_EQ(Map::DimensionsAllowed(c.x, c.y, c.l), c.allowed)
            << c.x << " " << c.y << " " << c.l;
    }
    Map map;
    map.SetCountX(0);
    map.SetCountY(5);
    map.SetCountL(1);
    // A refused creation leaves no squares, so every handle is invalid.
    EXPECT_FALSE(map.CreateSquares(1));
    EXPECT_FALSE(map.HasSquares());
    EXPECT_FALSE(map.Square(1, 1, 1).IsValid());
}

TEST(MapTest, ChangedDimensionsDisownTheOldSquares) {
    Map map;
    makeMap(map, 2, 2, 1);
    // Any count change drops the existing squares, even on a map that already has them.
    map.SetCountX(5);
    EXPECT_FALSE(map.HasSquares());
    EXPECT_FALSE(map.Square(1, 1, 1).IsValid());
    ASSERT_TRUE(map.CreateSquares(1));
    EXPECT_TRUE(map.Square(5, 2, 1).IsValid());
}

TEST(SectorsTest, AddItemFindAndRemove) {
    Sectors sectors;
    sectors.Add("default");
    sectors.Add("Cave").Title = "Höhle";
    sectors.Add("Hall");
    ASSERT_EQ(sectors.Count(), 3);
    EXPECT_EQ(sectors.Item(2).Title, "Höhle");
    // Find and IndexOf ignore case, and items are numbered from 1. A missing name gives a null
    // pointer and index 0.
    EXPECT_EQ(sectors.Find("CAVE"), &sectors.Item(2));
    EXPECT_EQ(sectors.IndexOf("hall"), 3);
    EXPECT_EQ(sectors.Find("none"), nullptr);
    EXPECT_EQ(sectors.IndexOf("none"), 0);

    // Removing Cave moves Hall up to position 2.
    EXPECT_TRUE(sectors.Remove("cAvE"));
    EXPECT_EQ(sectors.Count(), 2);
    EXPECT_EQ(sectors.Item(2).Name, "Hall");
    EXPECT_TRUE(sectors.Remove(1));
    EXPECT_EQ(sectors.Item(1).Name, "Hall");
    // After default is removed only Hall is left, so index 0, index 2 past the count and the name
    // already gone are all refused.
    EXPECT_FALSE(sectors.Remove(0));
    EXPECT_FALSE(sectors.Remove(2));
    EXPECT_FALSE(sectors.Remove("default"));
    EXPECT_EQ(sectors.Count(), 1);
}

TEST(SectorsTest, NewMapDefaultsOfTheSectorDefault) {
    Map map;
    map.SetNewMapDefaults();
    EXPECT_EQ(map.Ambience, "default");
    EXPECT_TRUE(map.AllowTravel);
    EXPECT_FALSE(map.IsIndoor);

    const Sector& s = map.Sectors().Add("default");
    EXPECT_EQ(map.Sectors().Count(), 1);
    // Sector text is one Key=Value line per property, joined by CRLF with no trailing line break.
    // A sector added without changes carries these defaults.
    EXPECT_EQ(SectorText(s),
              "Name=default\r\nTitle=unknown\r\nBottom=default\r\nCeiling=default\r\n"
              "AudioEnv=default\r\nVisibility=100\r\nLighting=1\r\nCanEnter=1\r\nIsSecret=0\r\n"
              "WeatherTemperature=1500\r\nWeatherWind=10\r\nPrecipitationKind=1\r\n"
              "PrecipitationAmount=0");
}

TEST(SectorsTest, PropertiesByNameReadAndWrite) {
    Sector s;
    // There are thirteen names, one for each line of the sector text.
    EXPECT_EQ(SectorPropertyNames().size(), 13);
    struct Case {
        const char* key;
        const char* value;
        const char* readBack;  // nullptr: refused
    } cases[] = {
        {"title", "Dunkle Höhle", "Dunkle Höhle"},
        {"VISIBILITY", "42", "42"},
        {"Lighting", " -3 ", "-3"},
        {"CanEnter", "0", "0"},
        {"IsSecret", "Wahr", "1"},
        {"WeatherWind", "2.5", "2"},
        {"PrecipitationKind", "2", "2"},
        {"PrecipitationAmount", "&H10", "16"},
        {"Visibility", "12abc", nullptr},
        {"Lighting", "99999999999", nullptr},
        {"CanEnter", "vielleicht", nullptr},
        {"Colour", "1", nullptr},
    };
    for (const auto& c : cases) {
        // Keys ignore case. Numbers may carry surrounding spaces, "Wahr" counts as true, "2.5"
        // reads back as 2 and "&H10" as 16. A value with trailing characters, one too large or an
        // unknown word is refused, and so is an unknown key.
        const bool ok = SetSectorProperty(s, c.key, QString::fromUtf8(c.value));
        EXPECT_EQ(ok, c.readBack != nullptr) << c.key << "=" << c.value;
        if (c.readBack) {
            EXPECT_EQ(SectorProperty(s, c.key), QString::fromUtf8(c.readBack)) << c.key;
        }
    }
    // The refused "12abc" left Visibility at the 42 set before it.
    EXPECT_EQ(s.Visibility, 42);
    EXPECT_EQ(s.Weather.PrecipitationAmount, 16);
    EXPECT_EQ(SectorProperty(s, "Colour"), std::nullopt);
}

TEST(MapTest, MapWidePropertiesByName) {
    Map map;
    map.SetCountX(20);
    // CountX can be read by name but is not in this list and cannot be set.
    EXPECT_EQ(map.PropertyNames(),
              QStringList({"Title", "Region", "RegionPoint", "Ambience", "AllowTravel", "BGImage",
                           "IsIndoor", "CustomStartX", "CustomStartY", "CustomStartL"}));
    EXPECT_TRUE(map.SetProperty("title", "Höhle"));
    EXPECT_TRUE(map.SetProperty("ALLOWTRAVEL", "True"));
    EXPECT_TRUE(map.SetProperty("CustomStartY", "17"));
    EXPECT_TRUE(map.SetProperty("BGImage", "sky.bmp"));
    EXPECT_EQ(map.Title, "Höhle");
    EXPECT_TRUE(map.AllowTravel);
    EXPECT_EQ(map.CustomStartY, 17);
    // Booleans read back as "1" or "0", whatever word set them.
    EXPECT_EQ(map.Property("allowtravel"), "1");
    EXPECT_EQ(map.Property("IsIndoor"), "0");
    EXPECT_EQ(map.Property("bgimage"), "sky.bmp");
    EXPECT_EQ(map.Property("CountX"), "20");

    // Refused: a malformed value, a dimension (only CreateSquares changes squares), an unknown
    // key.
    EXPECT_FALSE(map.SetProperty("CustomStartX", "x"));
    EXPECT_FALSE(map.SetProperty("IsIndoor", "maybe"));
    EXPECT_FALSE(map.SetProperty("CountX", "5"));
    EXPECT_FALSE(map.SetProperty("Colour", "5"));
    // The refused CountX write left the dimension and the squares untouched.
    EXPECT_EQ(map.CountX(), 20);
    EXPECT_EQ(map.Property("Colour"), std::nullopt);
}

TEST(ModMapEditTest, MapFilePathsAndNamesThatCannotBeMaps) {
    ModMapEdit state;
    state.MapDir = "/games/Demo/Maps";
    // The info file sits beside the map's folder, and the geometry file sits inside it under the
    // same name, so "Cave 1" gives "Cave 1/Cave 1.dat".
    EXPECT_EQ(state.InfoFileFor("Cave 1"), "/games/Demo/Maps/Cave 1.inf");
    EXPECT_EQ(state.GeoFileFor("Cave 1"), "/games/Demo/Maps/Cave 1/Cave 1.dat");
    EXPECT_EQ(state.MapFolderFor("Cave 1"), "/games/Demo/Maps/Cave 1");
    // An empty name, a dot name or a name containing either slash gives an empty path for both
    // files.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"}) {
        EXPECT_EQ(state.InfoFileFor(bad), "") << bad;
        EXPECT_EQ(state.GeoFileFor(bad), "") << bad;
    }
    EXPECT_FALSE(state.IsMapOpen());
    EXPECT_EQ(state.GamePath, "?");
    EXPECT_EQ(state.ScrollingMode, 1);
}

TEST(MapTest, ANewMapsSquaresAllBelongToItsOneSectorDefault) {
    Map map;
    map.SetCountX(300);
    map.SetCountY(2);
    map.SetCountL(3);
    // 300 x 2 x 3 = 1800 squares are all set to the one sector named default.
    ASSERT_TRUE(map.CreateNewMapSquares());
    ASSERT_EQ(map.Sectors().Count(), 1);
    EXPECT_EQ(map.Sectors().Item(1).Name, QStringLiteral("default"));
    for (auto [x, y, l] : {std::array{1, 1, 1}, {300, 2, 3}, {150, 1, 2}}) {
        EXPECT_EQ(map.Square(x, y, l).Sector(), QStringLiteral("default")) << x;
    }
    // Changing one square leaves its neighbour 8,2,3 on default.
    map.Square(7, 2, 3).SetSector(QStringLiteral("Keller"));  // squares still change one by one
    EXPECT_EQ(map.Square(7, 2, 3).Sector(), QStringLiteral("Keller"));
    EXPECT_EQ(map.Square(8, 2, 3).Sector(), QStringLiteral("default"));

    // A refused creation adds no second default sector, so the count stays at 1.
    map.SetCountX(0);  // no squares for a map no one could have, and no second sector
    EXPECT_FALSE(map.CreateNewMapSquares());
    EXPECT_EQ(map.Sectors().Count(), 1);
}
