// Runs the built program the way a script does: no display, no terminal on standard input.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <functional>
#include <map>

#include "support/program.h"
#include "support/tempdir.h"
#include "version.h"

namespace mapedit {
namespace {

using ::testing::HasSubstr;
using namespace test;
using Result = ProgramResult;

// Resolves the path below the "mapcommands" fixture folder; a missing or unreadable fixture gives
// an empty array.
QByteArray ReadFixture(const QString& relative) {
    QFile file(QStringLiteral(MAPEDIT_TEST_DATA "/mapcommands/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry below root, hidden ones too: folders end in "/", files carry their bytes.
std::map<QString, QByteArray> Tree(const QString& root) {
    // Keyed by path relative to root and kept sorted by std::map, so two snapshots of one folder
    // are equal only when every name, kind and content matches.
    std::map<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            // Folders get empty content; the trailing slash keeps them apart from empty files.
            entries[name + u'/'] = {};
        } else {
            QFile file(path);
            // A marker instead of empty content, so an unreadable file never equals an empty one.
            entries[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
        }
    }
    return entries;
}

// Joins the sorted keys with blanks into a single line that prints readably when a comparison
// fails, for example "hof.inf hof/ hof/hof.dat".
QString Names(const std::map<QString, QByteArray>& entries) {
    QStringList names;
    for (const auto& [name, bytes] : entries) names << name;
    return names.join(u' ');
}

class CommandLineTest : public ::testing::Test {
protected:
    // Only a path: the folder is never created here, so WrongUsageExitsWithTwo can check that
    // nothing made it.
    QString maps() const { return dir.file(QStringLiteral("Maps")); }
    // Copies the fixtures into Maps. The tests treat Keller, with its geometry file, as a 1.1 map
    // and Wiese as a map without a version.
    void CopyFixtures() {
        for (const char* file : {"Keller.inf", "Keller/Keller.dat", "Wiese.inf"}) {
            const QString relative = QString::fromUtf8(file);
            dir.write("Maps/"_s + relative, ReadFixture(relative));
        }
    }
    // A fresh temporary folder for each test.
    test::TempDir dir;
};

TEST_F(CommandLineTest, HelpAndVersion) {
    const Result help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith("Aufruf:\n"_s)) << help.out.toStdString();
    // The usage text spans two lines for render; the check pins every option and the indentation
    // of the continuation line.
    EXPECT_THAT(help.out.toStdString(),
                HasSubstr("orvo-mapedit convert MAPDIR [NAME...] [--yes]"));
    // Every option of render, as its own usage lists it.
    EXPECT_THAT(help.out.toStdString(),
                HasSubstr("  orvo-mapedit render MAPDIR NAME OUT [--level L] [--size N] "
                          "[--view 2d|3d]\n"
                          "                      [--at X,Y[,L]] [--facing n|e|s|w] "
                          "[--game SPIEL]\n"));
    EXPECT_EQ(help.err, QString());

    const Result version = RunProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "orvo-mapedit "_s + QStringLiteral(MAPEDIT_VERSION) + u'\n');
}

// Every case exits with 2, prints nothing on standard output, and writes "orvo-mapedit: " and then
// the usage text to standard error.
TEST_F(CommandLineTest, WrongUsageExitsWithTwo) {
    const QString d = maps();
    // "new" with too few arguments or with "--yes", "info" without a name or with two names or
    // "--force", "convert" with "--force", and "export" without a name are all refused.
    const std::vector<QStringList> cases = {
        {"frob"_s},
        {""_s},
        {"--frob"_s},
        {"--help"_s, "new"_s},
        {"new"_s, d, "Burg"_s, "3"_s, "3"_s},
        {"new"_s, d, "Burg"_s, "3"_s, "3"_s, "1"_s, "--yes"_s},
        {"info"_s, d},
        {"info"_s, d, "Burg"_s, "Hof"_s},
        {"info"_s, d, "Burg"_s, "--force"_s},
        {"convert"_s},
        {"convert"_s, d, "--force"_s},
        {"export"_s, d},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Result r = RunProgram(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.startsWith("orvo-mapedit: "_s)) << r.err.toStdString();
        EXPECT_THAT(r.err.toStdString(), HasSubstr("\nAufruf:\n"));
    }
    // No case, not even a refused "new", creates the maps folder.
    EXPECT_FALSE(QDir(d).exists());
}

// "1.25 " with a blank is the current format: convert leaves the map alone and info reads it;
// without any "Version" the binary geometry file is refused, never read as 1.1 text.
TEST_F(CommandLineTest, CurrentMapWithBlanksOrNoVersionKeepsItsFiles) {
    const QString d = maps();
    // A fresh 3 by 2 map with one level, whose "Version" line is then altered.
    ASSERT_EQ(RunProgram({"new"_s, d, "Hof"_s, "3"_s, "2"_s, "1"_s}).code, 0);
    const QByteArray info = dir.read(QStringLiteral("Maps/Hof.inf"));
    const QByteArray geo = dir.read(QStringLiteral("Maps/Hof/Hof.dat"));

    QByteArray blank = info;
    // Blanks around "=" and after the number must still read as 1.25.
    blank.replace("Version=1.25", "Version = 1.25 ");
    dir.write(QStringLiteral("Maps/Hof.inf"), blank);
    Result r = RunProgram({"convert"_s, d, "Hof"_s, "--yes"_s});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Hof: bereits im neusten Format (1.25)\n"_s);
    r = RunProgram({"info"_s, d, "Hof"_s});
    EXPECT_EQ(r.code, 0);
    EXPECT_THAT(r.out.toStdString(), HasSubstr("CountX: 3\n"));
    // Neither convert nor info rewrites the file: it stays byte for byte as written.
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Hof.inf")), blank);

    QByteArray none = info;
    // The line is removed together with its CRLF, so the file names no version at all.
    none.replace("Version=1.25\r\n", "");
    dir.write(QStringLiteral("Maps/Hof.inf"), none);
    r = RunProgram({"convert"_s, d, "Hof"_s, "--yes"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "orvo-mapedit: Hof: nicht konvertiert: Die Geometrie-Datei liegt schon im "
              "aktuellen Format vor, die Karten-Datei nennt aber eine ältere Version: "_s +
                  d + "/Hof.inf\n"_s);
    // The refusal writes nothing: the info file, the geometry and the absence of the ".bak.v1.1"
    // backup that a 1.1 conversion makes are all checked.
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Hof.inf")), none);
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Hof/Hof.dat")), geo);
    EXPECT_FALSE(dir.exists(QStringLiteral("Maps/Hof/Hof.dat.bak.v1.1")));
}

// The 1.2 to 1.25 step with "Version" outside "[General]": one letter, however often it runs.
TEST_F(CommandLineTest, SecondConversionGivesNoSecondLetter) {
    const QString d = maps();
    // "Version=1.2" stands before the "[General]" section header.
    dir.write(QStringLiteral("Maps/Hof.inf"),
              "Version=1.2\r\n[General]\r\nCountX=1\r\nCountY=1\r\nCountL=1\r\nSectors=0\r\n");
    dir.write(QStringLiteral("Maps/Hof/Humans/wirt.inf"), "Class=wirt\r\n");
    for (int run = 0; run < 2; ++run) {
        const Result r = RunProgram({"convert"_s, d, "Hof"_s, "--yes"_s});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, run == 0 ? "Hof: konvertiert von 1.2 nach 1.25\n"_s
                                  : "Hof: bereits im neusten Format (1.25)\n"_s);
    }
    // The first run renames wirt.inf to hwirt.inf; the second run finds the map current and adds
    // no further "h".
    EXPECT_EQ(QDir(d + "/Hof/Humans"_s).entryList(QDir::Files), QStringList{"hwirt.inf"_s});
}

TEST_F(CommandLineTest, NewCreatesMapAndRefusesToReplaceWithoutForce) {
    const QString d = maps();
    // "12abc" is taken as 12, as the info output below shows, while "eins" in
    // NewRefusesWhatTheDialogRefuses is refused.
    Result r = RunProgram({"new"_s, d, "Burg Hof"_s, "12abc"_s, "2"_s, "1"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Neue Karte: Karte erstellt.\n"_s);
    // A new map gets its object folders and a package file named "Map_<name>.pck" inside its map
    // folder.
    EXPECT_TRUE(dir.exists(QStringLiteral("Maps/Burg Hof/Humans")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Maps/Burg Hof/Map_Burg Hof.pck")));

    r = RunProgram({"info"_s, d, "Burg Hof"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The title defaults to the map's name, and the only sector is "default".
    EXPECT_EQ(r.out,
              "Version: 1.25\nCountX: 12\nCountY: 2\nCountL: 1\nTitle: Burg Hof\n"
              "Sector1: default\n"_s);

    const QByteArray info = dir.read(QStringLiteral("Maps/Burg Hof.inf"));
    r = RunProgram({"new"_s, d, "Burg Hof"_s, "5"_s, "5"_s, "1"_s});
    // Without --force the existing map stays byte for byte, and the message points to --force.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "orvo-mapedit: Eine Karte mit diesem Namen existiert bereits: "_s + d +
                         "/Burg Hof.inf (--force ersetzt sie)\n"_s);
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Burg Hof.inf")), info);

    r = RunProgram({"new"_s, d, "Burg Hof"_s, "5"_s, "4"_s, "3"_s, "--force"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = RunProgram({"info"_s, d, "Burg Hof"_s});
    // With --force the map is replaced by the new 5 by 4 by 3 size.
    EXPECT_THAT(r.out.toStdString(), HasSubstr("CountX: 5\nCountY: 4\nCountL: 3\n"));
}

// A maps folder named relative to the working folder: its map's lock file lies in it too.
TEST_F(CommandLineTest, RelativeMapsFolder) {
    QDir().mkpath(maps());
    Result r =
        RunProgram({"new"_s, "Maps"_s, "Burg"_s, "2"_s, "2"_s, "1"_s}, {.workingDir = dir.path()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Neue Karte: Karte erstellt.\n"_s);
    // "./Maps" is another spelling of the same folder; the export lands in Maps/Burg, and no
    // nested Maps/Maps appears.
    r = RunProgram({"export"_s, "./Maps"_s, "Burg"_s}, {.workingDir = dir.path()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(dir.exists(QStringLiteral("Maps/Burg/Burg.dat.2xe")));
    EXPECT_FALSE(dir.exists(QStringLiteral("Maps/Maps")));
}

TEST_F(CommandLineTest, NewRefusesWhatTheDialogRefuses) {
    const QString d = maps();
    const QString invalidName =
        "Fehler: Der gewählte Name kann nicht als Kartenname verwendet werden.\n"_s;
    const QString invalidData = "Fehler: Ungültige Daten.\n"_s;
    // Names containing "..", a colon or a character outside the code page get one message; a zero,
    // negative or non-numeric size gets another.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"../Burg"_s, "3"_s, "3"_s, "1"_s}, invalidName},
        {{"a:b"_s, "3"_s, "3"_s, "1"_s}, invalidName},
        {{"Kőbánya"_s, "3"_s, "3"_s, "1"_s}, invalidName},  // not in Windows-1252
        {{"Burg"_s, "0"_s, "3"_s, "1"_s}, invalidData},
        {{"Burg"_s, "3"_s, "-2"_s, "1"_s}, invalidData},
        {{"Burg"_s, "3"_s, "3"_s, "eins"_s}, invalidData},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Result r = RunProgram(QStringList{"new"_s, d} + args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(r.out, QString());
        // A folder that does not exist also lists as empty, so this holds whether or not the
        // refused run created it.
        EXPECT_THAT(QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                    ::testing::IsEmpty());
    }
}

TEST_F(CommandLineTest, InfoOfOlderAndBrokenMaps) {
    const QString d = maps();
    CopyFixtures();
    Result r = RunProgram({"info"_s, d, "Keller"_s});
    EXPECT_EQ(r.code, 0);
    // A 1.1 map is only reported as needing conversion; info does not convert it.
    EXPECT_EQ(r.out,
              "Version: 1.1\nDie Karte liegt in einem älteren Format vor und muss "
              "konvertiert werden (orvo-mapedit convert).\n"_s);
    r = RunProgram({"info"_s, d, "Wiese"_s});
    EXPECT_EQ(r.code, 0);
    // A map without a version is still read, and its file is left untouched.
    EXPECT_TRUE(r.out.startsWith("Version: (keine)\n"_s)) << r.out.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Wiese.inf")),
              ReadFixture(QStringLiteral("Wiese.inf")));

    r = RunProgram({"info"_s, d, "Nirgends"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "orvo-mapedit: Datei für diese Karte nicht gefunden: "_s + d + "/Nirgends.inf\n"_s);

    ASSERT_EQ(RunProgram({"new"_s, d, "Bruch"_s, "2"_s, "2"_s, "1"_s}).code, 0);
    // Garbage in the geometry file makes info fail with exit 1, naming the file and printing
    // nothing on standard output.
    dir.write(QStringLiteral("Maps/Bruch/Bruch.dat"), "kaputt");
    r = RunProgram({"info"_s, d, "Bruch"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("orvo-mapedit: Fehler beim Lesen der Karten-Geometrie: "_s + d +
                                 "/Bruch/Bruch.dat"_s))
        << r.err.toStdString();
    EXPECT_EQ(r.out, QString());

    // A negative CountX makes reading the info file fail.
    dir.write(QStringLiteral("Maps/Bruch.inf"), "[General]\r\nCountX=-5\r\nVersion=1.25\r\n");
    r = RunProgram({"info"_s, d, "Bruch"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("orvo-mapedit: Fehler beim Lesen der Karten-Informationen: "_s +
                                 d + "/Bruch.inf"_s))
        << r.err.toStdString();

    // With the geometry gone and a valid info file, the missing geometry file is the one named.
    QFile::remove(d + "/Bruch/Bruch.dat"_s);
    dir.write(QStringLiteral("Maps/Bruch.inf"), "[General]\r\nVersion=1.25\r\n");
    r = RunProgram({"info"_s, d, "Bruch"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "orvo-mapedit: Datei für diese Karte nicht gefunden: "_s + d +
                         "/Bruch/Bruch.dat\n"_s);
}

TEST_F(CommandLineTest, ConvertsAllOrNamedMaps) {
    const QString d = maps();
    CopyFixtures();
    ASSERT_EQ(RunProgram({"new"_s, d, "Burg"_s, "2"_s, "2"_s, "1"_s}).code, 0);

    // Converting one map by name leaves the other maps of the folder untouched.
    Result r = RunProgram({"convert"_s, d, "Keller"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Keller: konvertiert von 1.1 nach 1.25\n"_s);
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Wiese.inf")),
              ReadFixture(QStringLiteral("Wiese.inf")));

    // Without names every map of the folder is handled, here in the order Burg, Keller, Wiese;
    // only Wiese gets a "Wiese.bak" backup before it is converted.
    r = RunProgram({"convert"_s, d});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "Burg: bereits im neusten Format (1.25)\n"
              "Keller: bereits im neusten Format (1.25)\n"
              "Backup: Zur Sicherheit wird ein Backup der alten Version der Karte "
              "erstellt. Es wird unter dem Dateinamen \""_s +
                  d +
                  "/Wiese.bak\" gespeichert.\n"
                  "Wiese: konvertiert von einem Format ohne Version nach 1.25\n"_s);
    r = RunProgram({"info"_s, d, "Wiese"_s});
    EXPECT_EQ(r.out,
              "Version: 1.25\nCountX: 2\nCountY: 2\nCountL: 1\nTitle: Wiese\n"
              "Sector1: gras\n"_s);

    // A map that cannot be converted fails the run and is named; the others still convert.
    dir.write(QStringLiteral("Maps/Bruch.inf"), "CountX=1\r\nVersion=1.1\r\n");
    // One named map is missing, one is broken and one is current; the run exits 1, and only Burg
    // appears on standard output.
    r = RunProgram({"convert"_s, d, "Bruch"_s, "Nirgends"_s, "Burg"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Burg: bereits im neusten Format (1.25)\n"_s);
    const QStringList errors = r.err.split(u'\n');
    // Two error lines plus the empty piece after the final newline make three parts.
    ASSERT_EQ(errors.size(), 3) << r.err.toStdString();
    EXPECT_EQ(
        errors[0],
        "orvo-mapedit: Nirgends: nicht konvertiert: Datei für diese Karte nicht gefunden: "_s + d +
            "/Nirgends.inf"_s);
    // The converter's own reason follows; it names the geometry file it could not read.
    EXPECT_TRUE(errors[1].startsWith("orvo-mapedit: Bruch: nicht konvertiert: "_s));
    EXPECT_THAT(errors[1].toStdString(), HasSubstr((d + "/Bruch/Bruch.dat"_s).toStdString()));

    // A maps folder that does not exist fails the run before any map is looked at.
    r = RunProgram({"convert"_s, dir.file(QStringLiteral("Fehlt"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "orvo-mapedit: Kartenordner nicht gefunden: "_s + dir.file("Fehlt"_s) + u'\n');
}

TEST_F(CommandLineTest, ConversionQuestionsAreAnsweredNoUnlessYes) {
    // "ja" is no flag word, so the oldest format's converter asks about AllowTravel.
    const QByteArray foreign = "countx=1\r\ncounty=1\r\ncountl=1\r\nallowtravel=ja\r\n";
    // The same file is converted in a fresh folder for each run: once without and once with --yes.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "--yes" : "no option");
        test::TempDir folder;
        folder.write(QStringLiteral("Fremd.inf"), foreign);
        QStringList args = {"convert"_s, folder.path()};
        if (yes) args.append("--yes"_s);
        const Result r = RunProgram(args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // The question and its answer go to standard error; without --yes the answer is no, and
        // AllowTravel is written as 0.
        EXPECT_THAT(r.err.toStdString(), HasSubstr(yes ? "\nAntwort: Ja\n" : "\nAntwort: Nein\n"));
        EXPECT_THAT(folder.read(QStringLiteral("Fremd.inf")).toStdString(),
                    HasSubstr(yes ? "AllowTravel=1\r\n" : "AllowTravel=0\r\n"));
    }
}

TEST_F(CommandLineTest, ExportWritesTheFile) {
    const QString d = maps();
    CopyFixtures();
    ASSERT_EQ(RunProgram({"new"_s, d, "Burg"_s, "3"_s, "2"_s, "1"_s}).code, 0);

    Result r = RunProgram({"export"_s, d, "Burg"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "Fertig: Exportvorgang erfolgreich abgeschlossen.\nSie können die Karte "
              "jetzt mit dem Orvo!Engine Crafter öffnen.\n"_s);
    // Six squares in the sector "default" without texts, every wall off.
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Burg/Burg.dat.2xe")),
              QByteArray("default\r\n\r\n\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n").repeated(6));

    // Export refuses a 1.1 map and writes no .2xe file for it.
    r = RunProgram({"export"_s, d, "Keller"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "orvo-mapedit: Die Karte liegt in einem älteren Format vor (1.1) und muss "
              "zuerst konvertiert werden (orvo-mapedit convert).\n"_s);
    EXPECT_FALSE(dir.exists(QStringLiteral("Maps/Keller/Keller.dat.2xe")));

    r = RunProgram({"export"_s, d, "Nirgends"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "orvo-mapedit: Datei für diese Karte nicht gefunden: "_s + d + "/Nirgends.inf\n"_s);
}

// A conversion that cannot finish leaves every file of the map as it found it, an older backup
// included: a text without a map size (plain or UTF-16), named or found by "convert DIR", and
// an old map whose later step refuses it, after the first step was done.
TEST_F(CommandLineTest, ConversionThatCannotFinishLeavesEveryFile) {
    const QString d = maps();
    // Starts with the little-endian UTF-16 byte order mark and puts a zero byte after each ASCII
    // byte, so the size lines are present but only as UTF-16.
    QByteArray utf16("\xff\xfe");
    for (const char c : QByteArray("CountX=3\r\nCountY=3\r\nCountL=1\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    // All three counts show as 0 even for the UTF-16 case, whose sizes are never read as text; the
    // message names the info file.
    const QString noSize = "Die Karte hat keine gültige Größe (CountX=0, CountY=0, CountL=0): "_s;
    const struct {
        const char* what;
        QByteArray info;
        bool named;
        QString reason;  // the start of the reason given for Notizen
    } cases[] = {
        {"a line of text", "Notizen\r\n", true, noSize + d + "/Notizen.inf"_s},
        {"UTF-16", utf16, true, noSize + d + "/Notizen.inf"_s},
        {"every map of the folder", "Notizen\r\n", false, noSize + d + "/Notizen.inf"_s},
        {"refused by the 1.1 step", "CountX=3abc\r\nCountY=2\r\nCountL=1\r\n[L1_Y1_X1]\r\n", true,
         "Die konvertierte Karte wäre nicht lesbar: "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty maps folder.
        QDir(d).removeRecursively();
        dir.write("Maps/Notizen.inf"_s, c.info);
        // An existing older backup that must survive; a conversion that wrote its own
        // "Notizen.bak" would change it.
        dir.write("Maps/Notizen.bak"_s, "eine ältere Sicherung\r\n");
        // A snapshot of names and bytes taken before the run.
        const auto before = Tree(d);
        QStringList args = {"convert"_s, d};
        if (c.named) args << "Notizen"_s;
        args << "--yes"_s;

        const Result r = RunProgram(args);

        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.startsWith("orvo-mapedit: Notizen: nicht konvertiert: "_s + c.reason))
            << r.err.toStdString();
        const auto after = Tree(d);
        // Names are compared first so that a failure prints the differing entries; the full
        // comparison then checks the bytes too.
        EXPECT_EQ(Names(after), Names(before));
        EXPECT_TRUE(after == before);
    }
}

// The files decide which map a name means, not its spelling: "HOF" over "hof" replaces hof's
// files and names the package after them, and so does a conversion of "CAVE" for Cave.
TEST_F(CommandLineTest, MapsGoByTheSpellingOfTheirFiles) {
    const QString d = maps();
    ASSERT_EQ(RunProgram({"new"_s, d, "hof"_s, "3"_s, "3"_s, "1"_s}).code, 0);
    // "HOF" with --force replaces the files of the lowercase map instead of adding a second map,
    // as the listing below shows.
    Result r = RunProgram({"new"_s, d, "HOF"_s, "5"_s, "7"_s, "1"_s, "--force"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Names(Tree(d)),
              "hof.inf hof/ hof/Creatures/ hof/Humans/ hof/Items/ hof/Map_hof.pck "
              "hof/Sprites/ hof/hof.dat"_s);
    // The package refers to the geometry by the spelling of the existing file.
    EXPECT_THAT(dir.read("Maps/hof/Map_hof.pck").toStdString(), HasSubstr("geo=hof.dat\r\n"));
    r = RunProgram({"info"_s, d, "hof"_s});
    EXPECT_THAT(r.out.toStdString(), HasSubstr("CountX: 5\nCountY: 7\n"));

    dir.write("Maps/Cave.inf"_s, "CountX=2\r\nCountY=1\r\nCountL=1\r\nVersion=1.1\r\n");
    dir.write("Maps/Cave/Cave.dat"_s, "[L1_Y1_X1]\r\nsector=fels\r\n");
    r = RunProgram({"convert"_s, d, "CAVE"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The message keeps the spelling that was typed, while the backup and the package follow the
    // files' own "Cave".
    EXPECT_EQ(r.out, "CAVE: konvertiert von 1.1 nach 1.25\n"_s);
    EXPECT_EQ(QDir(d + "/Cave"_s).entryList(QDir::Files),
              QStringList({"Cave.dat"_s, "Cave.dat.bak.v1.1"_s, "Map_Cave.pck"_s}));
}

// A FIFO in place of a map's journal or lock file never makes a reader wait: the journal is
// refused with its name, the lock is not needed for reading.
TEST_F(CommandLineTest, FifoInPlaceOfJournalOrLockHangsNothing) {
    const QString d = maps();
    ASSERT_EQ(RunProgram({"new"_s, d, "Hof"_s, "1"_s, "1"_s, "1"_s}).code, 0);
    // The error suffix shown for a path that is not a regular file.
    const QString special = ": keine gewöhnliche Datei (Gerät, FIFO oder Socket)"_s;
    const QString exported =
        "Fertig: Exportvorgang erfolgreich abgeschlossen.\nSie können die Karte "
        "jetzt mit dem Orvo!Engine Crafter öffnen.\n"_s;
    const struct {
        const char* fifo;
        const char* command;
        int code;
        QString out;
        QString err;
    } cases[] = {
        {".Hof.journal", "info", 1, {}, "orvo-mapedit: "_s + d + "/.Hof.journal"_s + special},
        {".Hof.journal", "export", 1, {}, "orvo-mapedit: "_s + d + "/.Hof.journal"_s + special},
        {".Hof.lock",
         "info",
         0,
         "Version: 1.25\nCountX: 1\nCountY: 1\nCountL: 1\nTitle: Hof\nSector1: default\n"_s,
         {}},
        {".Hof.lock", "export", 0, exported, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fifo) + " " + c.command);
        // The journal and lock files sit in the maps folder as hidden files named after the map.
        const QString fifo = d + u'/' + QString::fromUtf8(c.fifo);
        // Mode 0600 gives read and write to the owner only; mkfifo returns 0 on success.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        // Opening a FIFO for reading blocks until a writer opens it, so this call returns only if
        // the program does not wait on it.
        const Result r = RunProgram({QString::fromUtf8(c.command), d, "Hof"_s});

        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        // The expected texts leave out the trailing newline, which is added here only when an
        // error is expected.
        EXPECT_EQ(r.err, c.err.isEmpty() ? QString() : c.err + u'\n');
        // Removed so the next case can create its own FIFO, because mkfifo fails on a path that
        // exists.
        QFile::remove(fifo);
    }
}

// A refused "new --force" leaves no folder it made: neither the object folders in a map folder
// that had none, nor a map folder of its own.
TEST_F(CommandLineTest, RefusedNewLeavesNoNewFolder) {
    const QString d = maps();
    const struct {
        const char* what;
        std::function<void()> prepare;
        QString failed;  // the file the save message names
    } cases[] = {
        {"map without object folders",
         [&] {
             // An info file and a folder in place of the geometry file, in a map folder without
             // object folders.
             dir.write("Maps/M.inf"_s, "[General]\r\nCountX=1\r\n");
             QDir().mkpath(d + "/M/M.dat"_s);
         },
         d + "/M/M.dat"_s},
        {"no map folder", [&] { QDir().mkpath(d + "/M.inf"_s); }, d + "/M.inf"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(d).removeRecursively();
        c.prepare();
        const auto before = Tree(d);

        const Result r = RunProgram({"new"_s, d, "M"_s, "3"_s, "3"_s, "1"_s, "--force"_s});

        EXPECT_EQ(r.code, 1);
        // This save message has no "orvo-mapedit: " prefix and names the path that a folder
        // occupies.
        EXPECT_EQ(r.err, "Speichern: Die Karte konnte nicht gespeichert werden:\n"_s + c.failed +
                             "\nEin Ordner steht an Stelle der Datei\n"_s);
        // Only the names are compared: a new folder such as M/Humans, or a map folder M/ left
        // behind, would change the listing.
        EXPECT_EQ(Names(Tree(d)), Names(before));
    }
}

}  // namespace
}  // namespace mapedit
