// orvo-mapedit diff and dump as scripts and git run them: exit codes, exact output, and git's
// own diff of a committed map through the dump.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <functional>

#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "document/mapreader.h"
#include "document/objectfile.h"
#include "support/program.h"
#include "support/tempdir.h"

namespace mapedit {
namespace {

using ::testing::HasSubstr;
using namespace test;

// Fixture for tests that run the orvo-mapedit program as a separate process; each test gets its
// own temporary directory, and map folders such as "Maps" or "Neu" are created inside it.
class MapDiffCommandTest : public ::testing::Test {
protected:
    // Returns the absolute path of a folder inside the temporary directory. Defaulting to "Maps"
    // lets most tests call maps() with no argument.
    QString maps(const QString& folder = "Maps"_s) const { return dir.file(folder); }
    // A new map of 6 x 4 x 1 squares, as "new" makes it, with a wolf on 5,3,1.
    void NewMap(const QString& folder, const QString& name = "Gruft"_s) {
        // Builds the map through the program's own "new" command, so the maps under test are
        // written exactly as a user would get them. The arguments are the folder, the name and the
        // counts 6, 4 and 1.
        ASSERT_EQ(RunProgram({"new"_s, maps(folder), name, "6"_s, "4"_s, "1"_s}).code, 0);
        // x = 5 places the wolf on square 5,3,1; later edits move it to 1,3,1.
        WriteObject(folder, name, 5);
    }
    void WriteObject(const QString& folder, const QString& name, int x) {
        // The creature file is at <folder>/<name>/Creatures/c0001.inf. Only x varies; y = 3 and l
        // = 1 stay fixed. Rewriting with x = 1 therefore shows up as the single move "5,3,1 ->
        // 1,3,1" in the diff.
        dir.write(folder + u'/' + name + "/Creatures/c0001.inf"_s,
                  ObjectFile::Bytes("CID"_s, "Wolf1"_s, "wolf"_s, x, 3, 1, "Health=100\r\n"));
    }
    void EditMap(const QString& folder, const std::function<void(Map&)>& edit,
                 const QString& name = "Gruft"_s) {
        // Info file layout: <maps>/<name>.inf.
        const QString info = maps(folder) + u'/' + name + ".inf"_s;
        // Geometry file layout: <maps>/<name>/<name>.dat, inside the map's own folder.
        const QString geo = maps(folder) + u'/' + name + u'/' + name + ".dat"_s;
        MapRead read = ReadMap(info, geo);
        // The read must succeed before edit dereferences read.map; the stream operand puts the
        // reader's message into the failure.
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        edit(*read.map);
        // Both files are written back after the edit. Info and geometry are saved separately, so
        // either change shows up in its own file.
        ASSERT_TRUE(InfoFile::Save(*read.map, info));
        ASSERT_TRUE(GeometryFile::Save(*read.map, geo));
    }
    // Turns on wall 0 of two neighbouring squares in row 2. The diff joins these into one range,
    // "Felder 3..4,2,1", and names wall 0 "Norden". The dump writes them as the lines "3,2,1 N"
    // and "4,2,1 N".
    static void Walls(Map& map) {
        map.Square(3, 2, 1).Wall(0).SetEnabled(true);
        map.Square(4, 2, 1).Wall(0).SetEnabled(true);
    }
    TempDir dir;
};

// Two maps made independently by "new" must compare equal (exit 0). They stop comparing equal once
// walls and an object change.
TEST_F(MapDiffCommandTest, DiffExitsZeroOnEqualOneOnDifferentMaps) {
    NewMap("Maps"_s);
    NewMap("Neu"_s);
    // The old map is named without an extension and the new one by its .inf file; diff must accept
    // both forms.
    const QString oldMap = maps() + "/Gruft"_s;
    const QString newMap = maps("Neu"_s) + "/Gruft.inf"_s;

    // A map against itself: exit 0 and nothing on either stream.
    ProgramResult r = RunProgram({"diff"_s, oldMap, oldMap});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QString());
    // Separately created maps with the same arguments give no difference.
    EXPECT_EQ(RunProgram({"diff"_s, oldMap, newMap}).code, 0);

    EditMap("Neu"_s, Walls);
    WriteObject("Neu"_s, "Gruft"_s, 1);
    // The walls and the moved wolf make exit code 1, with one output line per kind of change.
    r = RunProgram({"diff"_s, oldMap, newMap});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "Felder 3..4,2,1: Wand Norden an\n"
              "Objekt Kreatur c0001 (wolf): 5,3,1 -> 1,3,1\n"_s);
    EXPECT_EQ(r.err, QString());

    // --stat replaces the per-change lines with counts: two walls turned on and one object moved.
    r = RunProgram({"diff"_s, "--stat"_s, oldMap, newMap});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Wände an: 2\nObjekte verschoben: 1\n"_s);
}

// Every usage error and every map that cannot be read exits with 2 and writes nothing to standard
// output.
TEST_F(MapDiffCommandTest, WrongUsageAndUnreadableMapsExitWithTwo) {
    NewMap("Maps"_s);
    const QString map = maps() + "/Gruft"_s;
    // An info file in version 1.1 without a [General] section; it must be converted before diff
    // can read it.
    dir.write("Maps/Alt.inf"_s, "CountX=2\r\nCountY=2\r\nCountL=1\r\nVersion=1.1\r\n");
    // Kaputt has an info file with only CountX and a one-byte geometry file, so reading its
    // information fails.
    dir.write("Maps/Kaputt.inf"_s, "[General]\r\nCountX=2\r\nVersion=1.25\r\n");
    dir.write("Maps/Kaputt/Kaputt.dat"_s, "x");
    // A save that was cut short: reading would need the recovery, which writes.
    NewMap("Maps"_s, "Halb"_s);
    // A journal file next to the map marks an unfinished save. Reading through it would need a
    // recovery that writes, so diff must refuse instead.
    dir.write("Maps/.Halb.journal"_s, "ORVO-MAPEDIT-JOURNAL 1\nend 0\n");
    struct Case {
        QStringList args;
        QString error;  // the first line on the error stream
    };
    // Each case gives the arguments and the start of the first line expected on the error stream.
    const std::vector<Case> cases = {
        {{"diff"_s, map}, "orvo-mapedit: diff erwartet OLD NEW"_s},
        {{"diff"_s, map, map, map}, "orvo-mapedit: diff erwartet OLD NEW"_s},
        {{"diff"_s, map, map, "--frob"_s}, "orvo-mapedit: unbekannte Option für diff: --frob"_s},
        {{"diff"_s, map, maps() + "/Nirgends"_s},
         "orvo-mapedit: Datei für diese Karte nicht gefunden: "_s + maps() + "/Nirgends.inf"_s},
        {{"diff"_s, maps() + "/Alt"_s, map},
         "orvo-mapedit: Die Karte liegt in einem älteren Format vor (1.1) und muss zuerst "
         "konvertiert werden (orvo-mapedit convert)."_s},
        {{"diff"_s, map, maps() + "/Kaputt"_s},
         "orvo-mapedit: Fehler beim Lesen der Karten-Informationen: "_s},
        {{"diff"_s, maps() + "/Halb"_s, map},
         "orvo-mapedit: Ein Speichern der Karte wurde unterbrochen ("_s + maps() +
             "/.Halb.journal); orvo-mapedit info bringt sie zuerst in Ordnung."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProgramResult r = RunProgram(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, QString());
        // Only the first error line is checked, and only as a prefix. The Kaputt message, for
        // example, goes on with details after its colon.
        EXPECT_TRUE(r.err.section(u'\n', 0, 0).startsWith(c.error)) << r.err.toStdString();
    }
    // The refused diff of Halb left its journal in place, so nothing was recovered or written.
    EXPECT_TRUE(dir.exists("Maps/.Halb.journal"_s));
    // dump exits with 1 for a map that is not there and with 2 when given no arguments.
    EXPECT_EQ(RunProgram({"dump"_s, maps(), "Nirgends"_s}).code, 1);
    EXPECT_EQ(RunProgram({"dump"_s}).code, 2);
}

// Checks the exact text dump writes for a map with a title, a second sector, walls, a label and an
// object.
TEST_F(MapDiffCommandTest, DumpWritesTheMapAsLines) {
    NewMap("Maps"_s, "Hof"_s);
    EditMap(
        "Maps"_s,
        [](Map& map) {
            map.Title = "Alter Hof"_s;
            // The new sector gets Lighting 2; the default sector's lighting shows as 1 in the
            // expected text below.
            map.Sectors().Add("Stall 1"_s).Lighting = 2;
            map.Square(2, 1, 1).SetSector("Stall 1"_s);
            // Wall 1 appears as "S" after the square's sector. Wall 3, which has a colour and a
            // thickness, appears as "W-(Color=255,Thickness=2)".
            map.Square(2, 1, 1).Wall(1).SetEnabled(true);
            map.Square(6, 4, 1).Wall(3).SetColor("255"_s);
            map.Square(6, 4, 1).Wall(3).SetThickness(2);
            map.Square(6, 4, 1).SetLabel("Tor"_s);
        },
        "Hof"_s);
    const ProgramResult r = RunProgram({"dump"_s, maps(), "Hof"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The shared attribute line of a sector. %1 is filled with its Lighting, 1 for default and 2
    // for "Stall 1".
    const QString sector =
        " Title=\"unknown\" Bottom=\"default\" Ceiling=\"default\" AudioEnv=\"default\" "
        "Visibility=100 Lighting=%1 CanEnter=1 IsSecret=0 WeatherTemperature=1500 "
        "WeatherWind=10 PrecipitationKind=1 PrecipitationAmount=0\n"_s;
    // Only the two squares that differ from a plain square are listed. Their order is by position.
    const QString squares =
        "2,1,1 @\"Stall 1\" S\n"
        "6,4,1 label=\"Tor\" W-(Color=255,Thickness=2)\n"_s;
    // Output order: header and counts, the map's info fields, the sectors, the squares, then each
    // object with its file path, position and remaining keys.
    EXPECT_EQ(r.out,
              "ORVO-MAP-DUMP 1\nCountX=6\nCountY=4\nCountL=1\n"
              "Title=\"Alter Hof\"\nRegion=\"\"\nRegionPoint=\"\"\nAmbience=\"default\"\n"
              "AllowTravel=1\nBGImage=\"\"\nIsIndoor=0\nCustomStartX=0\nCustomStartY=0\n"
              "CustomStartL=0\n"
              "Sector default"_s +
                  sector.arg(1) + "Sector \"Stall 1\""_s + sector.arg(2) + squares +
                  "Object Creatures/c0001.inf 5,3,1 CID=Wolf1 Class=wolf Health=100\n"_s);

    // The geometry file alone, as git hands it to a text conversion: size and squares.
    const ProgramResult geo = RunProgram({"dump"_s, maps() + "/Hof/Hof.dat"_s});
    EXPECT_EQ(geo.code, 0);
    // From the .dat alone, dump writes just the header, the counts and the squares; the title,
    // sectors and objects come only from the info side.
    EXPECT_EQ(geo.out, "ORVO-MAP-DUMP 1\nCountX=6\nCountY=4\nCountL=1\n"_s + squares);
}

// Runs git in the repository; the output, or a failure of the test.
QString Git(const QString& repo, const QStringList& args, int* code = nullptr) {
    // Runs git as a child process in the repository folder.
    QProcess git;
    git.setWorkingDirectory(repo);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME points at the repository so no user configuration is read. GIT_CONFIG_NOSYSTEM does the
    // same for the system configuration.
    env.insert("HOME"_s, repo);
    env.insert("GIT_CONFIG_NOSYSTEM"_s, "1"_s);
    // Author and committer are set here so commits work without any git configuration.
    env.insert("GIT_AUTHOR_NAME"_s, "Test"_s);
    env.insert("GIT_AUTHOR_EMAIL"_s, "test@example.org"_s);
    env.insert("GIT_COMMITTER_NAME"_s, "Test"_s);
    env.insert("GIT_COMMITTER_EMAIL"_s, "test@example.org"_s);
    // The program's path is passed in the environment of git and of everything git starts,
    // including the mapdiff alias.
    env.insert("ORVO_MAPEDIT"_s, QStringLiteral(MAPEDIT_BINARY_DIR "/orvo-mapedit"));
    // Fixes the locale for git and the programs it runs.
    env.insert("LC_ALL"_s, "C.UTF-8"_s);
    git.setProcessEnvironment(env);
    git.start("git"_s, args);
    // Waits at most 60 seconds.
    git.waitForFinished(60000);
    if (code) {
        *code = git.exitStatus() == QProcess::NormalExit ? git.exitCode() : -1;
    } else {
        EXPECT_EQ(git.exitCode(), 0)
            << args.join(u' ').toStdString() << ": " << git.readAllStandardError().toStdString();
    }
    // Standard output is returned whether or not git succeeded.
    return QString::fromUtf8(git.readAllStandardOutput());
}

// The lines a patch adds and removes, without the CR of a CR LF file.
QStringList ChangedLines(const QString& patch) {
    QStringList lines;
    for (QString line : patch.split(u'\n')) {
        // Skips the file header lines, which also start with + or -.
        if (line.startsWith("+++"_s) || line.startsWith("---"_s)) continue;
        // Context lines and hunk headers are not kept.
        if (!line.startsWith(u'+') && !line.startsWith(u'-')) continue;
        // Info and object files use CR LF, so "-PosX=5\r" becomes "-PosX=5" and compares with
        // plain literals.
        if (line.endsWith(u'\r')) line.chop(1);
        lines << line;
    }
    return lines;
}

// The set-up of docs/version-control.md in a fresh repository: git diff and git log -p show a
// map's squares through the dump, and git-mapdiff compares two revisions of a map.
TEST_F(MapDiffCommandTest, GitShowsMapChangesThroughTheDump) {
    // Skips the test where git is not installed rather than failing it.
    if (QStandardPaths::findExecutable("git"_s).isEmpty()) GTEST_SKIP() << "git is missing";
    const QString repo = dir.path();
    Git(repo, {"init"_s, "-q"_s});
    Git(repo, {"config"_s, "diff.orvomap.textconv"_s,
               QStringLiteral(MAPEDIT_BINARY_DIR "/orvo-mapedit dump")});
    // A leading "!" makes the alias run the git-mapdiff script from the source tree as a shell
    // command.
    Git(repo, {"config"_s, "alias.mapdiff"_s,
               QStringLiteral("!" MAPEDIT_SOURCE_DIR "/tools/git-mapdiff")});
    // Only .dat files go through the dump; info and object files are diffed as plain text.
    dir.write(".gitattributes"_s, "*.dat diff=orvomap\n");
    NewMap("Maps"_s);
    Git(repo, {"add"_s, "."_s});
    Git(repo, {"commit"_s, "-q"_s, "-m"_s, "Gruft"_s});

    EditMap("Maps"_s, Walls);
    WriteObject("Maps"_s, "Gruft"_s, 1);
    // git goes by path: the object folder comes before the geometry file.
    const QStringList expected = {"-PosX=5"_s, "+PosX=1"_s, "+3,2,1 N"_s, "+4,2,1 N"_s};
    // The object file's PosX line changes as text, and the geometry file adds two square lines
    // through the dump.
    EXPECT_EQ(ChangedLines(Git(repo, {"diff"_s})), expected);

    Git(repo, {"commit"_s, "-q"_s, "-a"_s, "-m"_s, "Walls"_s});
    // The committed change shows the same lines in log -p; "--format=" drops the commit header.
    EXPECT_EQ(ChangedLines(Git(repo, {"log"_s, "-p"_s, "-1"_s, "--format="_s})), expected);

    int code = -1;
    // Revisions and the map path are given after "--". The mapdiff exit code is wanted, so its 1
    // does not fail the test.
    const QString out =
        Git(repo, {"mapdiff"_s, "HEAD~1"_s, "HEAD"_s, "--"_s, "Maps/Gruft"_s}, &code);
    EXPECT_EQ(code, 1);
    // Output matches what diff printed for the same two maps.
    EXPECT_EQ(out,
              "Felder 3..4,2,1: Wand Norden an\n"
              "Objekt Kreatur c0001 (wolf): 5,3,1 -> 1,3,1\n"_s);
    // Without revisions: HEAD against the working tree, which is the same.
    EXPECT_EQ(Git(repo, {"mapdiff"_s, "Maps/Gruft.inf"_s}, &code), QString());
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace mapedit
