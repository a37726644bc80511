// "orvo-mapedit objects" on the demo game's maps, run as a script runs it.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>

#include "support/program.h"
#include "support/tempdir.h"

namespace mapedit {
namespace {

using namespace test;

// Runs the program's objects command as a separate process and checks its exit code, standard
// output and standard error. The first test lists the demo maps' objects with and without a map
// name and with the kind, class, id and JSON options. The second test builds a small map tree in a
// temporary folder to check failures, which exit with 1, and wrong usage, which exits with 2.
const QString kDemoMaps = QStringLiteral(MAPEDIT_SOURCE_DIR "/demo/Games/Demo/Maps");

// Ends every line with \n, the last one included, so the result matches the program's full output;
// an empty list gives an empty string.
QString Lines(std::initializer_list<const char*> lines) {
    QString text;
    for (const char* line : lines) text += QString::fromUtf8(line) + u'\n';
    return text;
}

TEST(ObjectsCommandTest, ListsTheObjectsOfOneOrEveryMapWithItsFilters) {
    struct Case {
        QStringList args;
        QString out;
    };
    // With no filter, every object of every map is printed as one tab-separated line: map, kind,
    // id, class, X, Y and level. The kind letter s keeps only the Objekt rows, and --class ignores
    // case. --id matches part of an id, so "el1" finds Hebel1 and Fackel1. Uferweg prints nothing
    // yet exits 0, unlike a map without a file in the next test.
    const Case cases[] = {
        {{},
         Lines({"Alte Muehle\tMensch\tHaendlerin1\thaendlerin\t3\t3\t1",
                "Alte Muehle\tKreatur\tRatte1\tratte\t4\t2\t1",
                "Alte Muehle\tGegenstand\tTrank1\theiltrank\t2\t4\t1",
                "Alte Muehle\tObjekt\tFass1\tfass\t5\t2\t1",
                "Alte Muehle\tObjekt\tHebel1\thebel\t6\t3\t1",
                "Dorfplatz\tMensch\tWirt1\twirt\t11\t4\t1",
                "Dorfplatz\tMensch\tWache1\twache\t5\t5\t1",
                "Dorfplatz\tMensch\tFischer1\tfischer\t13\t9\t1",
                "Dorfplatz\tKreatur\tGeist1\tflussgeist\t15\t4\t1",
                "Dorfplatz\tGegenstand\tFackel1\tfackel\t10\t2\t1",
                "Dorfplatz\tObjekt\tTruhe1\ttruhe\t12\t3\t2",
                "Dorfplatz\tObjekt\tLaterne1\tlaterne\t6\t5\t1",
                "Fischerhaus\tMensch\tFischer1\tfischer\t3\t3\t1",
                "Fischerhaus\tGegenstand\tFell1\twolfsfell\t2\t4\t1"})},
        {{"Dorfplatz"_s, "--kind"_s, "s"_s},
         Lines({"Dorfplatz\tObjekt\tTruhe1\ttruhe\t12\t3\t2",
                "Dorfplatz\tObjekt\tLaterne1\tlaterne\t6\t5\t1"})},
        {{"--class"_s, "FISCHER"_s},
         Lines({"Dorfplatz\tMensch\tFischer1\tfischer\t13\t9\t1",
                "Fischerhaus\tMensch\tFischer1\tfischer\t3\t3\t1"})},
        {{"--id"_s, "el1"_s},
         Lines({"Alte Muehle\tObjekt\tHebel1\thebel\t6\t3\t1",
                "Dorfplatz\tGegenstand\tFackel1\tfackel\t10\t2\t1"})},
        {{"Uferweg"_s}, QString()},
        {{"Alte Muehle"_s, "--kind"_s, "c"_s, "--json"_s},
         Lines({"[", "    {", "        \"class\": \"ratte\",", "        \"id\": \"Ratte1\",",
                "        \"kind\": \"c\",", "        \"level\": 1,",
                "        \"map\": \"Alte Muehle\",", "        \"x\": 4,", "        \"y\": 2",
                "    }", "]"})},
    };
    for (const Case& c : cases) {
        // The command and the maps folder always come first, followed by the case's arguments.
        const ProgramResult r = RunProgram(QStringList{"objects"_s, kDemoMaps} + c.args);
        EXPECT_EQ(r.code, 0) << c.args.join(u' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.err, QString());
    }
}

TEST(ObjectsCommandTest, AMapOrObjectThatCannotBeReadFailsAndWrongUsageIsTwo) {
    TempDir dir;
    // Burg.inf defines the map. The human below has no PosL and is printed with level 0.
    dir.write("Maps/Burg.inf", "CountX=4\r\nCountY=4\r\nCountL=1\r\n");
    dir.write("Maps/Burg/Humans/h0001.inf", "HID=Wache1\r\nClass=wache\r\nPosX=2\r\nPosY=3\r\n");
    // A folder named like an object file cannot be read as one.
    ASSERT_TRUE(QDir().mkpath(dir.file("Maps/Burg/Humans/h0002.inf")));
    const QString maps = dir.file("Maps");

    ProgramResult r = RunProgram({"objects"_s, maps});
    // Exit code 1 comes after the readable object is printed: the unreadable file is reported on
    // stderr without stopping the listing.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Burg\tMensch\tWache1\twache\t2\t3\t0\n"_s);
    EXPECT_EQ(r.err, "orvo-mapedit: Objektdatei nicht lesbar: "_s + maps +
                         "/Burg/Humans/h0002.inf: keine gewöhnliche Datei\n"_s);
    // Another kind's trouble is not this listing's.
    EXPECT_EQ(RunProgram({"objects"_s, maps, "--kind"_s, "c"_s}).code, 0);

    // A map name without a .inf file fails, and the message gives the path that was looked for.
    r = RunProgram({"objects"_s, maps, "Turm"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "orvo-mapedit: Datei für diese Karte nicht gefunden: "_s + maps + "/Turm.inf\n"_s);
    EXPECT_EQ(RunProgram({"objects"_s, maps + "/fehlt"_s}).code, 1);
    // A maps folder that does not exist fails, and so does a map name that contains a path part.
    EXPECT_EQ(RunProgram({"objects"_s, maps, "../Maps"_s}).code, 1);

    // Wrong usage exits with 2 and prints nothing on stdout. The cases are: no maps folder, an
    // unknown kind letter, --class without a value, an unknown option, and two map names.
    for (const QStringList& args :
         {QStringList{"objects"_s}, QStringList{"objects"_s, maps, "--kind"_s, "x"_s},
          QStringList{"objects"_s, maps, "--class"_s}, QStringList{"objects"_s, maps, "--all"_s},
          QStringList{"objects"_s, maps, "Burg"_s, "Turm"_s}}) {
        r = RunProgram(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_EQ(r.out, QString());
    }
}

}  // namespace
}  // namespace mapedit
