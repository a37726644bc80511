// Runs "orvo-mapedit check" as a game project's CI does: no display, the output read back.
#include <gmock/gmock.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/checkfixture.h"
#include "support/installation.h"
#include "support/program.h"
#include "support/tempdir.h"
#include "toolkit/registry.h"
#include "toolkit/settingskeys.h"

namespace mapedit {
namespace {

using namespace test;
using ::testing::HasSubstr;

// The text output for the faulty fixture with --game Demo, one line per finding in a fixed order,
// trailing newline included. Four lines are "Fehler", which the JSON test counts as errors.
const QString kProblemLines =
    R"(Fehler sector-undefined 3,4,1: Sektor "gruft" ist nicht definiert (2 Felder)
Hinweis sector-unused: Sektor "keller" wird von keinem Feld benutzt
Fehler object-class-missing 2,2,1: Kreatur c0001 (drache): Klasse fehlt im Katalog des Spiels
Fehler object-off-map: Gegenstand i0001 (fackel): liegt auf 25,3,1 außerhalb der Karte (10 x 8 x 2)
Warnung object-id-duplicate 6,2,1: Mensch h0002 (soldat): Kennung "wache" hat auch h0001
Warnung texture-missing: Sektor "halle": Boden "marmorx" hat kein Bild
Warnung unreachable 8,2,1: 1 Feld ist vom Startpunkt 1,1,1 aus nicht erreichbar
Hinweis wall-one-sided 2,6,1: Wand Osten ohne Gegenstück auf 3,6,1
Hinweis walled-in 8,2,1: Feld ist auf allen vier Seiten zugemauert, mit 1 Objekt
Fehler start-invalid 12,3,1: Startpunkt liegt außerhalb der Karte (10 x 8 x 2)
)"_s;

// The fixture map "Gruft" in the maps folder of an installation that has its classes and
// textures.
class CheckCommand : public ::testing::Test {
protected:
    // Each test starts with the check classes written into its own installation.
    CheckCommand() { WriteCheckClasses(inst); }
    ProgramResult Check(const QStringList& args) {
        // The installation's config directory is passed so the program finds the games registered
        // there.
        return RunProgram(QStringList{"check"_s} + args, {.configDir = inst.paths().configDir});
    }
    QString maps() const { return inst.mapDir(); }

    Installation inst;
};

TEST_F(CheckCommand, PrintsOneLinePerFindingAndFailsOnAnError) {
    // false writes the map with its faults; true (in CleanMapPrintsNothingAndPasses) writes one
    // with none.
    WriteCheckMap(maps(), false);
    const ProgramResult r = Check({maps(), "Gruft"_s, "--game"_s, "Demo"_s});
    EXPECT_EQ(r.out, kProblemLines);
    EXPECT_EQ(r.err, QString());
    // At least one "Fehler" finding makes the exit code 1.
    EXPECT_EQ(r.code, 1);

    // Without a game no class is missing; only the named checks run; hints alone pass.
    const ProgramResult some = Check(
        {maps(), "Gruft"_s, "--only"_s, "object-class-missing,wall-one-sided,sector-unused"_s});
    // The lines come in the same order as kProblemLines, not in the order the checks are named in
    // --only.
    EXPECT_EQ(some.out,
              "Hinweis sector-unused: Sektor \"keller\" wird von keinem Feld benutzt\n"
              "Hinweis wall-one-sided 2,6,1: Wand Osten ohne Gegenstück auf 3,6,1\n"_s);
    EXPECT_EQ(some.code, 0);
}

TEST_F(CheckCommand, CleanMapPrintsNothingAndPasses) {
    WriteCheckMap(maps(), true);
    const ProgramResult r = Check({maps(), "Gruft"_s, "--game"_s, "Demo"_s});
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.code, 0);
}

TEST_F(CheckCommand, JsonHoldsTheSameFindings) {
    WriteCheckMap(maps(), false);
    const ProgramResult r = Check({maps(), "Gruft"_s, "--game"_s, "Demo"_s, "--json"_s});
    EXPECT_EQ(r.code, 1);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    // The top level is an object with a "maps" array, one entry per checked map.
    const QJsonArray maps = doc.object().value("maps"_s).toArray();
    ASSERT_EQ(maps.size(), 1);
    const QJsonObject map = maps[0].toObject();
    EXPECT_EQ(map.value("map"_s).toString(), "Gruft"_s);
    // The four "Fehler" findings of kProblemLines.
    EXPECT_EQ(map.value("errors"_s).toInt(), 4);
    const QJsonArray findings = map.value("findings"_s).toArray();
    QStringList lines;
    for (const QJsonValue& f : findings) lines << f.toObject().value("line"_s).toString();
    // Each finding's "line" is its text line, so joining them with newlines, plus a trailing one,
    // reproduces the text output exactly and in the same order.
    EXPECT_EQ(lines.join(u'\n') + u'\n', kProblemLines);
    // QJsonObject keeps its keys sorted, so the compact strings below do not depend on the order
    // in which the program inserts keys.
    const auto compact = [&](int i) {
        return QString::fromUtf8(
            QJsonDocument(findings[i].toObject()).toJson(QJsonDocument::Compact));
    };
    // "square" holds the first affected square, and "squares" holds both of the 2 counted in
    // "count".
    EXPECT_EQ(
        compact(0),
        R"j({"check":"sector-undefined","count":2,"line":"Fehler sector-undefined 3,4,1: Sektor \"gruft\" ist nicht definiert (2 Felder)","message":"Sektor \"gruft\" ist nicht definiert (2 Felder)","sector":"gruft","severity":"Fehler","square":[3,4,1],"squares":[[3,4,1],[4,4,1]]})j"_s);
    // The object lies off the map, so "square" is null and the object's own position sits under
    // "object".
    EXPECT_EQ(
        compact(3),
        R"j({"check":"object-off-map","line":"Fehler object-off-map: Gegenstand i0001 (fackel): liegt auf 25,3,1 außerhalb der Karte (10 x 8 x 2)","message":"Gegenstand i0001 (fackel): liegt auf 25,3,1 außerhalb der Karte (10 x 8 x 2)","object":{"class":"fackel","file":"i0001.inf","id":"fackel1","kind":"Gegenstand","square":[25,3,1]},"severity":"Fehler","square":null})j"_s);
    // "wall" is 2 for the east wall, the same index order as DrawWallsForSquare uses.
    EXPECT_EQ(
        compact(7),
        R"j({"check":"wall-one-sided","line":"Hinweis wall-one-sided 2,6,1: Wand Osten ohne Gegenstück auf 3,6,1","message":"Wand Osten ohne Gegenstück auf 3,6,1","severity":"Hinweis","square":[2,6,1],"wall":2})j"_s);
}

// Without NAME every map of the folder: lines led by the map's name, a map that cannot be read
// is an error on stderr.
TEST_F(CheckCommand, WholeFolderNamesEachMap) {
    WriteCheckMap(maps(), false);
    // A map in the checked folder whose version is 1.1; it must be converted before it can be
    // checked.
    inst.dir().write("Games/Demo/Maps/Alt.inf"_s, "[General]\r\nVersion=1.1\r\n");
    // With only these two checks, Gruft gives one hint and one error; the error alone already
    // makes the code 1.
    const ProgramResult r = Check({maps(), "--only"_s, "start-invalid,sector-unused"_s});
    EXPECT_EQ(r.out,
              "Gruft: Hinweis sector-unused: Sektor \"keller\" wird von keinem Feld benutzt\n"
              "Gruft: Fehler start-invalid 12,3,1: Startpunkt liegt außerhalb der Karte (10 x 8 x "
              "2)\n"_s);
    EXPECT_EQ(r.err,
              "orvo-mapedit: Alt: Die Karte liegt in einem älteren Format vor (1.1) und muss "
              "zuerst konvertiert werden (orvo-mapedit convert).\n"_s);
    EXPECT_EQ(r.code, 1);
}

TEST_F(CheckCommand, WrongUsageExitsWithTwo) {
    WriteCheckMap(maps(), true);
    // Every usage error exits with 2, writes its message to stderr and writes nothing to stdout.
    const struct {
        QStringList args;
        const char* problem;
    } cases[] = {
        {{}, "check erwartet MAPDIR [NAME]"},
        {{maps(), "Gruft"_s, "x"_s}, "check erwartet MAPDIR [NAME]"},
        {{maps(), "Gruft"_s, "--only"_s, "unreachable,nonsense"_s},
         "unbekannte Prüfung: nonsense"},
        {{maps(), "Gruft"_s, "--game"_s}, "--game erwartet einen Wert"},
        {{maps(), "Gruft"_s, "--fix"_s}, "unbekannte Option für check: --fix"},
    };
    for (const auto& c : cases) {
        const ProgramResult r = Check(c.args);
        EXPECT_EQ(r.code, 2) << c.problem;
        EXPECT_THAT(r.err.toStdString(), HasSubstr(c.problem));
        EXPECT_EQ(r.out, QString());
    }
    // An unknown game name is not a usage error: it exits with 1, not 2.
    EXPECT_EQ(Check({maps(), "Gruft"_s, "--game"_s, "Keins"_s}).code, 1);
}

// The demo game's maps, brought to the current format, have no errors for the demo game.
TEST(CheckDemoMaps, HaveNoErrors) {
    TempDir dir;
    // The demo tree, hidden files included, is copied into a temporary folder so that convert
    // rewrites copies and not the source tree.
    const QString source = QStringLiteral(MAPEDIT_SOURCE_DIR "/demo");
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = dir.file("demo/"_s + QDir(source).relativeFilePath(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(file, target));
    }
    const QString maps = dir.file("demo/Games/Demo/Maps"_s);
    // Conversion must succeed first, because maps in an older format are refused, as
    // WholeFolderNamesEachMap shows.
    ASSERT_EQ(RunProgram({"convert"_s, maps, "--yes"_s}).code, 0);
    // An installation of the demo's folders, so the game's classes and textures count.
    Installation inst;
    // The game is registered under its own name, and the shared path in the registry points at the
    // copied Shared folder.
    inst.registerGame("DemoSpiel"_s, dir.file("demo/Games/Demo"_s));
    inst.registry().WriteValue(Hive::LocalMachine, QString::fromLatin1(SettingsKeys::kEngineKey),
                               QString::fromLatin1(SettingsKeys::kSharedPath),
                               dir.file("demo/Shared"_s));
    const ProgramResult r = RunProgram({"check"_s, maps, "--game"_s, "DemoSpiel"_s},
                                       {.configDir = inst.paths().configDir});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    // Exit code 0 with no "Fehler" in the output; warnings and hints may still appear.
    EXPECT_THAT(r.out.toStdString(), ::testing::Not(HasSubstr("Fehler")));
    EXPECT_EQ(r.err, QString());
}

}  // namespace
}  // namespace mapedit
