/*
 * Tests the free functions that read and write the editor's settings, through SysTools'
 * file-backed registry or through a SettingsStore, together with NormalizeBoolText. Each test
 * builds its own Fixture over a temporary directory. Registry writes therefore land in ini files
 * under its "registry" folder and can be compared byte for byte. The cases fix how numeric and
 * boolean text is parsed, what missing keys yield, and which registry sections each lookup
 * consults.
 */
#include "toolkit/settingskeys.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"
#include "toolkit/launcher.h"
#include "toolkit/prompter.h"
#include "toolkit/registry.h"
#include "toolkit/settingsstore.h"
#include "toolkit/systools.h"

using namespace mapedit;
using mapedit::test::TempDir;

namespace {

// Members initialise in declaration order, so dir exists before registry and sys take its path.
// sys gets the temp dir as config dir, an "appdata" subfolder and "/usr/bin" as its folders.
struct Fixture {
    TempDir dir;
    Registry registry{dir.path()};
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    SysTools sys{registry, launcher, prompter,
                 ConfigPaths{dir.path(), dir.file("appdata"), "/usr/bin"}};
};

// Path, relative to the temp dir, of the current-user hive that the tests write and compare.
const char* kHkcu = "registry/HKEY_CURRENT_USER.ini";

}  // namespace

// German and French words for true and false map to "True" and "False", and English words map to
// "Wahr" and "Falsch". Spaces around a recognised word are trimmed. Anything unrecognised, such as
// " other " or "Vrai", comes back unchanged with its spaces.
TEST(SettingsKeysTest, NormalizeBoolTextSwapsLanguagesAndLeavesEverythingElse) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"  WAHR  ", "True"}, {"Wahr", "True"},       {"falsch", "False"},  {"JUSTE", "True"},
        {" Faux", "False"},   {"TRUE", "Wahr"},       {"false ", "Falsch"}, {"1", "1"},
        {"0", "0"},           {" other ", " other "}, {"Vrai", "Vrai"},     {"", ""},
        {"\tWahr", "\tWahr"},  // only blanks are trimmed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeBoolText(c.in), c.out) << c.in.toStdString();
    }
}

// Each case stores a text, or nothing, reads it as a qint16, and then checks that the hive holds
// the result in decimal. A missing key gives 1, "2.5" gives 2, "3.5x" gives 4, "40000" lies
// outside qint16 and gives 0, and "&H10" is read as hex 16.
TEST(SettingsKeysTest, ScrollingModeIsReadAsANumberAndWrittenBackAtOnce) {
    struct Case {
        const char* stored;  // nullptr: missing
        qint16 mode;
        const char* written;
    } cases[] = {
        {nullptr, 1, "1"}, {"abc", 0, "0"},    {"2.5", 2, "2"},   {"3.5x", 4, "4"},
        {"40000", 0, "0"}, {"&H10", 16, "16"}, {" -2", -2, "-2"},
    };
    for (const auto& c : cases) {
        // Each case gets a new Fixture, so it starts from an empty temp dir and hive.
        Fixture f;
        if (c.stored) {
            f.dir.write(kHkcu,
                        QByteArray("[Software\\Vorlan-Games\\OrvoEngine\\DevTools\\Map Edior]"
                                   "\r\nScrollingMode=") +
                            c.stored + "\r\n");
        }
        EXPECT_EQ(SettingsKeys::ReadScrollingMode(f.sys), c.mode) << c.stored;
        EXPECT_EQ(f.dir.read(kHkcu),
                  QByteArray("[Software\\Vorlan-Games\\OrvoEngine\\DevTools\\Map Edior]\r\n"
                             "ScrollingMode=") +
                      c.written + "\r\n")
            << c.stored;
    }
}

// With no HKEY_LOCAL_MACHINE.ini, the paths read empty and the game path reads "?". The class DB
// paths fall back to Information files: humans under the game folder, and the other three under
// the resource path.
TEST(SettingsKeysTest, MachineKeysAndTheirDefaults) {
    Fixture f;
    using namespace SettingsKeys;
    EXPECT_EQ(ReadSharedPath(f.sys), "");
    EXPECT_EQ(ReadResPath(f.sys), "");
    EXPECT_EQ(ReadGamePath(f.sys, "Demo"), "?");
    EXPECT_EQ(ListGames(f.sys), QStringList());
    ClassDbPaths db = ReadClassDbPaths(f.sys, "Demo", "/games/Demo", "/srv/Res");
    EXPECT_EQ(db.inMenuOrder(),
              (std::array<QString, 4>{
                  "/games/Demo/Information/Humans.xls", "/srv/Res/Information/Creatures.xls",
                  "/srv/Res/Information/Items.xls", "/srv/Res/Information/Sprites.xls"}));

    // This hive has a game-specific ClassDB for Demo's Humans, an engine-wide ClassDB for Items,
    // and a game Alt with a Path. Demo has only nested keys and no Path.
    f.dir.write(
        "registry/HKEY_LOCAL_MACHINE.ini",
        "[Software\\Vorlan-Games\\OrvoEngine]\r\nSharedPath=/srv/Shared\r\nResPath=/srv/Res\r\n"
        "[Software\\Vorlan-Games\\OrvoEngine\\Games\\Demo\\Dev\\ClassDB]\r\nHumans=/h.xls\r\n"
        "[Software\\Vorlan-Games\\OrvoEngine\\Dev\\ClassDB]\r\nItems=/i.xls\r\n"
        "[Software\\Vorlan-Games\\OrvoEngine\\Games\\Alt]\r\nPath=/games/Alt\r\n");
    EXPECT_EQ(ReadSharedPath(f.sys), "/srv/Shared");
    EXPECT_EQ(ReadResPath(f.sys), "/srv/Res");
    // Demo is listed even though it has no Path of its own. Looking up "alt" finds Alt, so game
    // names match regardless of case, while Demo still reads "?".
    EXPECT_EQ(ListGames(f.sys), QStringList({"Demo", "Alt"}));
    EXPECT_EQ(ReadGamePath(f.sys, "alt"), "/games/Alt");
    EXPECT_EQ(ReadGamePath(f.sys, "Demo"), "?");
    db = ReadClassDbPaths(f.sys, "Demo", "/games/Demo", "/srv/Res");
    EXPECT_EQ(db.humans, "/h.xls");
    EXPECT_EQ(db.items, "/i.xls");
    // No section holds a Sprites key, so sprites keep the resource-path default.
    EXPECT_EQ(db.sprites, "/srv/Res/Information/Sprites.xls");
    // The engine-wide key is not consulted for humans, nor the game's for the others.
    EXPECT_EQ(ReadClassDbPaths(f.sys, "Alt", "/games/Alt", "/r").humans,
              "/games/Alt/Information/Humans.xls");
}

// Writing "DEMO" after "Demo" replaces that game's path instead of adding a third game, and the
// list keeps the first spelling.
TEST(SettingsKeysTest, RegisteringAGameCreatesOrReplacesItsPath) {
    Fixture f;
    using namespace SettingsKeys;
    ASSERT_TRUE(WriteGamePath(f.sys, "Demo", "/games/one"));
    ASSERT_TRUE(WriteGamePath(f.sys, "Zwei", "/games/two"));
    ASSERT_TRUE(WriteGamePath(f.sys, "DEMO", "/games/Demo"));
    EXPECT_EQ(ListGames(f.sys), QStringList({"Demo", "Zwei"}));
    EXPECT_EQ(ReadGamePath(f.sys, "Demo"), "/games/Demo");
    // A name with "\" would register a nested key that lists as another game.
    EXPECT_FALSE(WriteGamePath(f.sys, "Evil\\Nested", "/x"));
    // A name made only of blanks is refused as well, and neither refusal changes the list.
    EXPECT_FALSE(WriteGamePath(f.sys, " ", "/x"));
    EXPECT_EQ(ListGames(f.sys), QStringList({"Demo", "Zwei"}));
}

// Booleans live under OrvoEngine/MapEdit. A missing key reads false; "Wahr", "-1" and "True" read
// true; "0" and unknown text read false. Writing stores the English "True" or "False".
TEST(SettingsKeysTest, ViewSwitchesAndLastMapLiveInTheSettingsStore) {
    MemorySettingsStore store;
    using namespace SettingsKeys;
    EXPECT_FALSE(ReadMarkSelectedField(store));
    EXPECT_FALSE(ReadSectorColors(store));

    struct Case {
        QString stored;
        bool value;
    } cases[] = {{"Wahr", true}, {"-1", true}, {"True", true}, {"0", false}, {"kaputt", false}};
    for (const auto& c : cases) {
        store.set("OrvoEngine", "MapEdit", "SectorColors", c.stored);
        EXPECT_EQ(ReadSectorColors(store), c.value) << c.stored.toStdString();
    }

    ASSERT_TRUE(WriteMarkSelectedField(store, true));
    ASSERT_TRUE(WriteSectorColors(store, false));
    ASSERT_TRUE(WriteLastMap(store, "Burg"));
    EXPECT_EQ(store.get("OrvoEngine", "MapEdit", "MarkSelectedField", ""), "True");
    EXPECT_EQ(store.get("OrvoEngine", "MapEdit", "SectorColors", ""), "False");
    EXPECT_EQ(store.get("OrvoEngine", "MapEdit", "LastMap", ""), "Burg");
    EXPECT_TRUE(ReadMarkSelectedField(store));
}
