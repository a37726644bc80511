/*
 * Tests drive MapMenuController with a scripted prompter, an in-memory settings store and a host
 * that records what the window was told, all over one ModMapEdit state whose maps folder lies in a
 * temporary directory. Each test queues button or text answers, runs a command, then compares the
 * prompts shown (one "text | title | style" line each), the host calls, the progress events and
 * the files left on disk. Maps come either from WriteCurrentMap in the current format or from
 * older-format fixtures copied from the test data. The tests cover opening and stepwise
 * conversion, creating, saving, closing, exporting and converting all maps. They also check that
 * every command is refused while a long operation processes events.
 */
#include "app/mapmenucontroller.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "document/modmapedit.h"
#include "support/edits.h"
#include "support/tempdir.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"
#include "toolkit/settingsstore.h"

// Readable failure output for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
// Lets gmock print QByteArray values as quoted text in failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}

namespace mapedit {
namespace {

// Builds a QString from the literal's UTF-8 bytes with the length the compiler passes in, so
// umlauts in expected texts decode correctly.
QString operator""_s(const char* text, std::size_t size) {
    return QString::fromUtf8(text, static_cast<qsizetype>(size));
}

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// What the window was told, in order.
class RecordingHost : public MapMenuHost {
public:
    // Progress that logs each call as one string, such as "start 1000" or "value 100", so a whole
    // run compares as a single list.
    class RecordingProgress : public Progress {
    public:
        void start(qint64 maximum) override {
            events.append(QStringLiteral("start %1").arg(maximum));
        }
        void setValue(qint64 value) override {
            events.append(QStringLiteral("value %1").arg(value));
        }
        void finish() override { events.append(QStringLiteral("finish")); }
        QStringList events;
    };

    // Each host notification is appended to calls in the order received. Tests clear the list
    // before the step they check.
    void SetMapMenus(bool mapOpen) override {
        calls.append(mapOpen ? QStringLiteral("menus open") : QStringLiteral("menus closed"));
    }
    void SetStatusText(const QString& text) override { calls.append("status "_s + text); }
    // The same recorder serves every operation, so events from several operations accumulate until
    // a test clears them.
    Progress& MapProgress() override { return progress; }
    void MapOpened() override { calls.append(QStringLiteral("opened")); }
    void MapClosed() override { calls.append(QStringLiteral("closed")); }
    void MapModifiedChanged(bool modified) override {
        calls.append(modified ? QStringLiteral("modified") : QStringLiteral("unmodified"));
    }

    QStringList calls;
    RecordingProgress progress;
};

// One prompt as a line: text | title | style, so a whole transcript compares at once.
QStringList Shown(const ScriptedPrompter& prompter) {
    QStringList out;
    for (const PromptRecord& r : prompter.transcript()) {
        // Text prompts show their preset answer as the third field, for example "input Felder in
        // X-Richtung: | Neu | 20".
        if (r.kind == PromptRecord::Kind::Input) {
            out.append(QStringLiteral("input %1 | %2 | %3").arg(r.text, r.title, r.preset));
        } else {
            // Message boxes show their style number as the third field, for example "... |
            // Konvertieren? | 36".
            out.append(QStringLiteral("%1 | %2 | %3").arg(r.text, r.title).arg(r.style));
        }
    }
    return out;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing fixture is copied as an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Expected prompt lines in the format Shown produces. They are shared by tests that run the
// conversion questions.
const QString kConvertQuestion11 = QStringLiteral(
    "Diese Karte liegt vermutlich in einem älteren Format (1.1) vor. Soll sie konvertiert "
    "werden? | Konvertieren? | 36");
const QString kConvertQuestion12 = QStringLiteral(
    "Diese Karte liegt vermutlich in einem älteren Format (1.2) vor. Soll sie konvertiert "
    "werden? | Konvertieren? | 36");
const QString kConvertQuestionNoVersion = QStringLiteral(
    "Diese Karte liegt vermutlich in einem älteren Format vor. Soll sie konvertiert werden? | "
    "Konvertieren? | 36");
const QString kConverted =
    QStringLiteral("Die Karte wurde konvertiert. | Konvertierung abgeschlossen | 64");

// Members are constructed in declaration order, so the state, prompter, settings and host all
// exist before commands takes references to them.
class MapMenuControllerTest : public ::testing::Test {
public:
    MapMenuControllerTest() {
        // Every map path the controller builds is derived from this folder inside the temporary
        // directory.
        state.MapDir = dir.file(QStringLiteral("Maps"));
        QDir().mkpath(state.MapDir);
    }

    void CopyFixture(const QString& relative) {
        // Copies a file from the test data's mapcommands folder to the same relative path under
        // Maps.
        dir.write("Maps/"_s + relative,
                  ReadBytes(QStringLiteral(MAPEDIT_TEST_DATA "/mapcommands/") + relative));
    }

    // A current 2 x 1 x 1 map: square 1 in sector "halle" with its north wall.
    void WriteCurrentMap(const QString& name) {
        Map map;
        map.Title = QStringLiteral("Die Halle");
        map.SetCountX(2);
        map.SetCountY(1);
        map.SetCountL(1);
        // The squares must exist before Square() is used or the geometry file is written.
        ASSERT_TRUE(map.CreateSquares(1));
        map.Sectors().Add(QStringLiteral("default"));
        map.Sectors().Add(QStringLiteral("halle"));
        map.Square(1, 1, 1).SetSector(QStringLiteral("halle"));
        map.Square(1, 1, 1).Wall(0).SetEnabled(true);
        map.Square(2, 1, 1).SetSector(QStringLiteral("default"));
        // The map's own folder has to exist before the geometry file can be saved into it.
        QDir().mkpath(state.MapFolderFor(name));
        // The current writers put a "Version=1.25" line into the info file; several tests replace
        // or remove exactly that line.
        ASSERT_TRUE(InfoFile::Save(map, state.InfoFileFor(name)));
        ASSERT_TRUE(GeometryFile::Save(map, state.GeoFileFor(name)));
    }

    bool Open(const QString& name) {
        // The chooser passed to Open returns the name the user would have picked. The result
        // reports whether a map is open afterwards.
        commands.Open([&] { return name; });
        return state.IsMapOpen();
    }

    QString LastMap() const {
        // Returns "(none)" when no LastMap has been stored.
        return settings.get(QStringLiteral("OrvoEngine"), QStringLiteral("MapEdit"),
                            QStringLiteral("LastMap"), QStringLiteral("(none)"));
    }

    test::TempDir dir;
    ModMapEdit state;
    ScriptedPrompter prompter;
    MemorySettingsStore settings;
    RecordingHost host;
    MapMenuController commands{state, prompter, settings, host};
};

TEST_F(MapMenuControllerTest, OpensCurrentMap) {
    WriteCurrentMap(QStringLiteral("Halle"));
    ASSERT_TRUE(Open(QStringLiteral("Halle")));

    EXPECT_THAT(Shown(prompter), IsEmpty());
    // A successful open beeps once and shows no message.
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_THAT(host.calls, ElementsAre("status Karte geladen."_s, "menus open"_s, "opened"_s));
    // Reading the file, checking its sum, then decoding each of its six columns moves the bar.
    EXPECT_THAT(host.progress.events,
                ElementsAre("start 1000"_s, "value 0"_s, "value 100"_s, "value 200"_s,
                            "value 333"_s, "value 466"_s, "value 600"_s, "value 733"_s,
                            "value 866"_s, "finish"_s, "finish"_s));
    EXPECT_EQ(LastMap(), "Halle"_s);
    // The info file lies next to the map folder, and the geometry file inside it.
    EXPECT_EQ(state.InfoFile, state.MapDir + "/Halle.inf"_s);
    EXPECT_EQ(state.GeoFile, state.MapDir + "/Halle/Halle.dat"_s);
    const Map& map = *state.Document.map();
    EXPECT_EQ(map.Title, "Die Halle"_s);
    EXPECT_EQ(state.Document.map()->Square(1, 1, 1).Sector(), "halle"_s);
    EXPECT_TRUE(state.Document.map()->Square(1, 1, 1).Wall(0).Enabled());
    // A freshly loaded map is not modified.
    EXPECT_FALSE(commands.Modified());
}

// Keller is a version 1.1 fixture. It goes through two steps, 1.1 to 1.2 and 1.2 to 1.25, each
// asked with a question and closed with a notice, so four answers are queued: Yes, Ok, Yes, Ok.
TEST_F(MapMenuControllerTest, OpensMapTwoVersionsOldThroughBothQuestions) {
    CopyFixture(QStringLiteral("Keller.inf"));
    CopyFixture(QStringLiteral("Keller/Keller.dat"));
    for (int answer : {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Yes, MsgAnswer::Ok}) {
        prompter.queueButton(answer);
    }
    ASSERT_TRUE(Open(QStringLiteral("Keller")));

    EXPECT_THAT(Shown(prompter),
                ElementsAre(kConvertQuestion11, kConverted, kConvertQuestion12, kConverted));
    EXPECT_EQ(state.MapName, "Keller"_s);
    EXPECT_THAT(host.calls, ElementsAre("status Karte geladen."_s, "menus open"_s, "opened"_s));
    // The first step keeps the old geometry as Keller.dat.bak.v1.1.
    EXPECT_TRUE(dir.exists(QStringLiteral("Maps/Keller/Keller.dat.bak.v1.1")));
    Map& map = *state.Document.map();
    EXPECT_EQ(map.Title, "Alter Keller"_s);
    ASSERT_EQ(map.Sectors().Count(), 1);
    EXPECT_EQ(map.Sectors().Item(1).Title, "Gang"_s);
    EXPECT_TRUE(map.Square(1, 1, 1).Wall(0).Enabled());  // wall digit 1: north
    EXPECT_TRUE(map.Square(2, 1, 1).Wall(2).Enabled());  // wall digit 4: east
}

// Wiese has an info file without a version and no geometry file. It is converted in three steps:
// the first shows a backup notice between its question and its result; a second no-version step
// follows, then the 1.2 step. Seven prompts take the seven queued answers in order.
TEST_F(MapMenuControllerTest, MapWithoutVersionOrGeometryGoesThroughThreeSteps) {
    CopyFixture(QStringLiteral("Wiese.inf"));
    const QString backupNote = QStringLiteral(
                                   "Zur Sicherheit wird ein Backup der alten Version der Karte "
                                   "erstellt. Es wird unter dem "
                                   "Dateinamen \"%1/Wiese.bak\" gespeichert. | Backup | 64")
                                   .arg(state.MapDir);
    for (int answer : {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Yes, MsgAnswer::Ok,
                       MsgAnswer::Yes, MsgAnswer::Ok}) {
        prompter.queueButton(answer);
    }
    ASSERT_TRUE(Open(QStringLiteral("Wiese")));

    // The backup notice names the full path of Wiese.bak in the maps folder.
    EXPECT_THAT(Shown(prompter), ElementsAre(kConvertQuestionNoVersion, backupNote, kConverted,
                                             kConvertQuestionNoVersion, kConverted,
                                             kConvertQuestion12, kConverted));
    EXPECT_TRUE(state.Document.map()->Square(2, 2, 1).Wall(1).Enabled());  // digit 2: south
    EXPECT_EQ(state.Document.map()->Square(2, 2, 1).Sector(), "gras"_s);
}

// Answering No to the first question leaves the info file byte for byte as it was, writes no
// backup, and tells the host nothing.
TEST_F(MapMenuControllerTest, NoToConversionChangesNothing) {
    CopyFixture(QStringLiteral("Keller.inf"));
    CopyFixture(QStringLiteral("Keller/Keller.dat"));
    const QByteArray info = dir.read(QStringLiteral("Maps/Keller.inf"));
    prompter.queueButton(MsgAnswer::No);

    EXPECT_FALSE(Open(QStringLiteral("Keller")));

    // Only the first question is shown; nothing after it runs.
    EXPECT_THAT(Shown(prompter), ElementsAre(kConvertQuestion11));
    EXPECT_THAT(host.calls, IsEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Keller.inf")), info);
    EXPECT_THAT(QDir(state.MapDir + "/Keller"_s).entryList(QDir::Files),
                ElementsAre("Keller.dat"_s));
}

TEST_F(MapMenuControllerTest, ConversionTroubleIsShown) {
    // A step that fails is reported, not passed over in silence; the map stays closed.
    dir.write("Maps/Bruch.inf"_s, "CountX=1\r\nCountY=1\r\nCountL=1\r\nVersion=1.1\r\n");
    EXPECT_FALSE(Open("Bruch"_s));
    const QStringList shown = Shown(prompter);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], kConvertQuestion11);
    // The failure message starts with its fixed text and then gives the step's reason; only its
    // start and its caption and style are checked.
    EXPECT_TRUE(shown[1].startsWith("Die Karte konnte nicht konvertiert werden:\n"_s));
    EXPECT_TRUE(shown[1].endsWith(" | Konvertieren | 48"_s));
    EXPECT_THAT(host.calls, IsEmpty());

    // What a step skipped is told once the map is converted; the map opens.
    prompter.clear();
    // Keys in lower case and a square section with coordinates beyond the map's 1 x 1 counts. The
    // conversion completes, but it reports what it skipped in its final notice.
    dir.write("Maps/Schief.inf"_s,
              "countx=1\r\ncounty=1\r\ncountl=1\r\n[L1_Y9_X9]\r\nsector=weg\r\n");
    EXPECT_TRUE(Open("Schief"_s));
    const QString last = Shown(prompter).last();
    // The skipped-items notice names the geometry file it wrote.
    EXPECT_TRUE(last.startsWith("Beim Konvertieren wurde Folgendes übersprungen:\n"_s +
                                state.MapDir + "/Schief/Schief.dat"_s))
        << last.toStdString();
    EXPECT_TRUE(last.endsWith(" | Konvertierung abgeschlossen | 48"_s));
}

// A current map whose "Version" differs only by blanks opens as it is; one without a
// "Version" line is offered for conversion, but its geometry file, already in the current
// layout, is never read as text: the step is refused and nothing changes.
TEST_F(MapMenuControllerTest, CurrentMapIsNeverReadAsAnOlderFormat) {
    // Version lines that differ from "Version=1.25" only by blanks must still count as current.
    // The empty entry removes the line entirely.
    const struct {
        const char* versionLine;
        bool opens;
    } cases[] = {
        {"Version=1.25 ", true},
        {"Version = 1.25", true},
        {"Version=\t1.25", true},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.versionLine);
        // Each case starts from a freshly written map, so one case's files cannot affect the next.
        QDir(state.MapDir).removeRecursively();
        WriteCurrentMap(QStringLiteral("Halle"));
        QByteArray info = dir.read(QStringLiteral("Maps/Halle.inf"));
        // An empty version line replaces the original line with nothing, which deletes it.
        info.replace("Version=1.25\r\n",
                     *c.versionLine ? c.versionLine + QByteArray("\r\n") : QByteArray());
        dir.write(QStringLiteral("Maps/Halle.inf"), info);
        const QByteArray geo = dir.read(QStringLiteral("Maps/Halle/Halle.dat"));
        prompter.clear();
        // The one Yes is used only by the case without a version, where it accepts the offered
        // conversion.
        prompter.queueButton(MsgAnswer::Yes);

        EXPECT_EQ(Open(QStringLiteral("Halle")), c.opens);

        if (c.opens) {
            EXPECT_THAT(Shown(prompter), IsEmpty());
            EXPECT_TRUE(state.Document.map()->Square(1, 1, 1).Wall(0).Enabled());
            // Closing an unmodified map asks only "Karte schließen?", which this Yes answers.
            prompter.queueButton(MsgAnswer::Yes);
            ASSERT_TRUE(commands.Close());
        } else {
            EXPECT_THAT(Shown(prompter),
                        ElementsAre(kConvertQuestionNoVersion,
                                    "Die Karte konnte nicht konvertiert werden:\n"_s
                                    "Die Geometrie-Datei liegt schon im aktuellen Format vor, "
                                    "die Karten-Datei nennt aber eine ältere Version: "_s +
                                        state.MapDir + "/Halle.inf | Konvertieren | 48"_s));
        }
        // In every case both files keep their bytes, and no backup or temporary file appears
        // beside Halle.dat.
        EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle.inf")), info);
        EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle/Halle.dat")), geo);
        EXPECT_THAT(QDir(state.MapDir + "/Halle"_s).entryList(QDir::Files),
                    ElementsAre("Halle.dat"_s));
    }
}

// A "Version" before "[General]" is the one the section-less lookup reads: the 1.2 to 1.25
// step writes the new version there too, so the map is current after one step and a second
// opening gives no object file a second letter.
TEST_F(MapMenuControllerTest, VersionOutsideGeneralIsRaisedWhereItIsRead) {
    WriteCurrentMap(QStringLiteral("Halle"));
    QByteArray info = dir.read(QStringLiteral("Maps/Halle.inf"));
    // Moves the version to the front of the file as 1.2, ahead of [General].
    info.replace("Version=1.25\r\n", "");
    dir.write(QStringLiteral("Maps/Halle.inf"), "Version=1.2\r\n" + info);
    // An object file without its letter prefix; the 1.2 step renames it to hwirt.inf.
    dir.write(QStringLiteral("Maps/Halle/Humans/wirt.inf"), "Class=wirt\r\n");
    prompter.queueButton(MsgAnswer::Yes);

    ASSERT_TRUE(Open(QStringLiteral("Halle")));
    // One step, 1.2 to 1.25, then the map opens.
    EXPECT_THAT(Shown(prompter), ElementsAre(kConvertQuestion12, kConverted));
    prompter.queueButton(MsgAnswer::Yes);
    ASSERT_TRUE(commands.Close());
    prompter.clear();
    // The second opening must ask nothing. The object keeps the name hwirt.inf rather than getting
    // a second prefix.
    ASSERT_TRUE(Open(QStringLiteral("Halle")));

    EXPECT_THAT(Shown(prompter), IsEmpty());
    EXPECT_THAT(QDir(state.MapDir + "/Halle/Humans"_s).entryList(QDir::Files),
                ElementsAre("hwirt.inf"_s));
    // The raised version is written where the old one stood, at the start of the file.
    EXPECT_TRUE(dir.read(QStringLiteral("Maps/Halle.inf")).startsWith("Version=1.25\r\n"));
}

// Each case damages a freshly written Halle and expects one error message. The name still becomes
// LastMap, and there is no beep, no host call and no open map.
TEST_F(MapMenuControllerTest, FailedLoadsShowTheirMessageAndKeepLastMap) {
    struct Case {
        const char* what;
        std::function<void(MapMenuControllerTest&)> damage;
        QString shown;
    };
    const QString standardCaption = QStringLiteral("Orvo! Map Editor");
    const std::vector<Case> cases = {
        {"geometry file missing",
         [](MapMenuControllerTest& t) {
             QFile::remove(t.state.GeoFileFor(QStringLiteral("Halle")));
         },
         QStringLiteral("Datei für diese Karte nicht gefunden: \n") + state.MapDir +
             QStringLiteral("/Halle/Halle.dat |  | 48")},
        {"info file missing",
         [](MapMenuControllerTest& t) {
             QFile::remove(t.state.InfoFileFor(QStringLiteral("Halle")));
         },
         QStringLiteral("Datei für diese Karte nicht gefunden: \n") + state.MapDir +
             QStringLiteral("/Halle.inf |  | 48")},
        {"info file damaged",
         [](MapMenuControllerTest& t) {
             // CountX=0 makes the map information unreadable although every key is present.
             t.dir.write(QStringLiteral("Maps/Halle.inf"),
                         "[General]\r\nCountX=0\r\nCountY=1\r\nCountL=1\r\nVersion=1.25\r\n"
                         "Sectors=0\r\n\r\n");
         },
         QStringLiteral("Fehler beim Lesen der Karten-Informationen. | ") + standardCaption +
             QStringLiteral(" | 48")},
        {"geometry file damaged",
         [](MapMenuControllerTest& t) {
             t.dir.write(QStringLiteral("Maps/Halle/Halle.dat"), "kaputt");
         },
         QStringLiteral("Fehler beim Lesen der Karten-Geometrie. | ") + standardCaption +
             QStringLiteral(" | 48")},
        {"folder in place of the geometry file",
         [](MapMenuControllerTest& t) {
             QFile::remove(t.state.GeoFileFor(QStringLiteral("Halle")));
             // A folder with the geometry file's name takes the file's place.
             QDir().mkpath(t.state.GeoFileFor(QStringLiteral("Halle")));
         },
         QStringLiteral("Anstelle einer Datei für diese Karte steht hier ein Ordner: \n") +
             state.MapDir + QStringLiteral("/Halle/Halle.dat |  | 48")},
        {"FIFO in place of the geometry file",
         [](MapMenuControllerTest& t) {
             const QString geo = t.state.GeoFileFor(QStringLiteral("Halle"));
             QFile::remove(geo);
             // Needs POSIX mkfifo; if the FIFO cannot be made, the case fails here.
             ASSERT_EQ(mkfifo(QFile::encodeName(geo).constData(), 0600), 0);
         },
         QStringLiteral("Die Datei für diese Karte ist keine gewöhnliche Datei: \n") +
             state.MapDir + QStringLiteral("/Halle/Halle.dat |  | 48")},
        {"folder in place of the info file",
         [](MapMenuControllerTest& t) {
             QFile::remove(t.state.InfoFileFor(QStringLiteral("Halle")));
             QDir().mkpath(t.state.InfoFileFor(QStringLiteral("Halle")));
         },
         QStringLiteral("Anstelle einer Datei für diese Karte steht hier ein Ordner: \n") +
             state.MapDir + QStringLiteral("/Halle.inf |  | 48")},
        {"name outside the maps folder", [](MapMenuControllerTest&) {},
         QStringLiteral("Der gewählte Name kann nicht als Kartenname verwendet werden. | Fehler "
                        "| 48")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(state.MapDir).removeRecursively();
        QDir().mkpath(state.MapDir);
        WriteCurrentMap(QStringLiteral("Halle"));
        c.damage(*this);
        prompter.clear();
        host.calls.clear();
        // The refused-name case opens "../Maps/Halle", which points back into the same folder and
        // is still refused because it goes outside the maps folder by name.
        const QString name = c.shown.startsWith("Der gewählte"_s) ? QStringLiteral("../Maps/Halle")
                                                                  : QStringLiteral("Halle");

        EXPECT_FALSE(Open(name));

        EXPECT_THAT(Shown(prompter), ElementsAre(c.shown));
        EXPECT_EQ(LastMap(), name);
        EXPECT_EQ(prompter.beeps(), 0);
        EXPECT_THAT(host.calls, IsEmpty());
        EXPECT_TRUE(state.MapName.isEmpty());
    }
}

TEST_F(MapMenuControllerTest, NewMapIsWrittenAndNotLeftOpen) {
    // "12abc" for X is taken as 12, as the resulting CountX shows. The prompts offer 20, 12 and 1
    // as presets for X, Y and L.
    for (const char* answer : {"Feld", "12abc", "12", "2"}) {
        prompter.queueText(QString::fromUtf8(answer));
    }
    commands.New();

    EXPECT_THAT(Shown(prompter),
                ElementsAre("input Kartenname (ohne Pfad = "_s + state.MapDir + ") | Neu | "_s,
                            "input Felder in X-Richtung: | Neu | 20"_s,
                            "input Felder in Y-Richtung: | Neu | 12"_s,
                            "input Felder in L-Richtung: | Neu | 1"_s,
                            "Karte erstellt. | Neue Karte | 0"_s));
    // New writes the map but does not open it: no map, no host calls. Only LastMap is set to the
    // new name.
    EXPECT_TRUE(state.MapName.isEmpty());
    EXPECT_EQ(state.Document.map(), nullptr);
    EXPECT_THAT(host.calls, IsEmpty());
    EXPECT_EQ(LastMap(), "Feld"_s);
    // The four object folders are created empty.
    EXPECT_THAT(QDir(state.MapDir + "/Feld"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                ElementsAre("Creatures"_s, "Humans"_s, "Items"_s, "Sprites"_s));
    // The package file lists the geometry file and each object folder with Windows path separators
    // and CR LF line ends.
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Feld/Map_Feld.pck")),
              "package\r\nFolder=%maps%\\Feld\r\ngeo=Feld.dat\r\nFolder=%maps%\\Feld\\Humans\r\n"
              "*=*.inf\r\nFolder=%maps%\\Feld\\Creatures\r\n*=*.inf\r\n"
              "Folder=%maps%\\Feld\\Items\r\n*=*.inf\r\nFolder=%maps%\\Feld\\Sprites\r\n"
              "*=*.inf\r\n");

    Map map;
    // Loaded back in the order WriteCurrentMap saves: info first, then squares created, then the
    // geometry.
    ASSERT_TRUE(InfoFile::Load(map, state.InfoFileFor(QStringLiteral("Feld"))));
    ASSERT_TRUE(map.CreateSquares(1));
    ASSERT_TRUE(GeometryFile::Load(map, state.GeoFileFor(QStringLiteral("Feld"))));
    EXPECT_EQ(map.CountX(), 12);
    EXPECT_EQ(map.CountY(), 12);
    EXPECT_EQ(map.CountL(), 2);
    EXPECT_EQ(map.Title, "Feld"_s);
    EXPECT_EQ(map.Ambience, "default"_s);
    EXPECT_TRUE(map.AllowTravel);
    ASSERT_EQ(map.Sectors().Count(), 1);
    Sector expected;
    expected.Name = QStringLiteral("default");
    EXPECT_EQ(map.Sectors().Item(1), expected);
    // Every square of the 12 x 12 x 2 map lies in the default sector.
    for (qint32 l = 1; l <= 2; ++l) {
        for (qint32 y = 1; y <= 12; ++y) {
            for (qint32 x = 1; x <= 12; ++x) {
                ASSERT_EQ(map.Square(x, y, l).Sector(), "default"_s) << x << "," << y << "," << l;
            }
        }
    }
    // The version line appears exactly once in the new info file.
    EXPECT_EQ(ReadBytes(state.InfoFileFor(QStringLiteral("Feld"))).count("Version=1.25\r\n"), 1);
}

// Each case must end with the refusal message and leave the maps folder empty.
TEST_F(MapMenuControllerTest, NewMapRefusals) {
    struct Case {
        QStringList answers;
        QString refusal;
    };
    const QString invalidName = QStringLiteral(
        "Der gewählte Name kann nicht als Kartenname verwendet werden. | Fehler | 48");
    const QString invalidData = QStringLiteral("Ungültige Daten. | Fehler | 48");
    // Refused names: a path separator, a reserved device name, a character outside Windows-1252,
    // and a name too long to add suffixes to.
    const std::vector<Case> cases = {
        {{QStringLiteral("a/b")}, invalidName},
        {{QStringLiteral("CON")}, invalidName},
        // The package file is Windows-1252 and would name the map "K?bánya".
        {{QString::fromUtf8("K\xC5\x91"
                            "b\xC3\xA1nya")},
         invalidName},
        // No room left for the names of the temporary and backup files.
        {{QString(224, u'w')}, invalidName},
        {{QStringLiteral("Feld"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("1")},
         invalidData},
        {{QStringLiteral("Feld"), QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("1")},
         invalidData},
        {{QStringLiteral("Feld"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("-1")},
         invalidData},
        // Too many squares to hold is no map either.
        {{QStringLiteral("Feld"), QStringLiteral("1000000"), QStringLiteral("1000000"),
          QStringLiteral("1")},
         invalidData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.join(u',').toStdString());
        prompter.clear();
        for (const QString& answer : c.answers) prompter.queueText(answer);

        commands.New();

        EXPECT_EQ(Shown(prompter).last(), c.refusal);
        EXPECT_THAT(QDir(state.MapDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                    IsEmpty());
        EXPECT_TRUE(state.MapName.isEmpty());
    }
}

// The starting LastMap "Alt" must survive every cancelled creation.
TEST_F(MapMenuControllerTest, NewMapCancelledAtAnyPromptEndsQuietly) {
    settings.set(QStringLiteral("OrvoEngine"), QStringLiteral("MapEdit"),
                 QStringLiteral("LastMap"), QStringLiteral("Alt"));
    // Cancel, an empty answer and one of blanks, at each of the four prompts.
    for (int prompt = 0; prompt < 4; ++prompt) {
        for (const std::optional<QString>& end :
             {std::optional<QString>(), std::optional<QString>(QString()),
              std::optional<QString>(QStringLiteral("  "))}) {
            SCOPED_TRACE(prompt);
            SCOPED_TRACE(end ? end->toStdString() : "cancel");
            prompter.clear();
            const QStringList before = {"Feld"_s, "5"_s, "5"_s};
            // Answers the prompts before the one under test, so index 0 ends at the name prompt
            // and index 3 at the L prompt.
            for (int i = 0; i < prompt; ++i) prompter.queueText(before[i]);
            if (end) {
                prompter.queueText(*end);
            } else {
                prompter.queueCancel();
            }
            // If the command went on past the ending answer, this text would be consumed and
            // another prompt would appear, making the transcript one longer than expected.
            prompter.queueText("1"_s);  // never asked for

            commands.New();

            // Exactly the prompts up to the ending one were shown, and the last of them was a text
            // input, so no error message followed.
            EXPECT_EQ(Shown(prompter).size(), prompt + 1);
            EXPECT_TRUE(prompter.transcript().back().kind == PromptRecord::Kind::Input);
            EXPECT_THAT(QDir(state.MapDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                        IsEmpty());
            EXPECT_TRUE(state.MapName.isEmpty());
            EXPECT_EQ(LastMap(), "Alt"_s);
        }
    }
}

// Creating a map under an existing name first asks whether to overwrite it.
TEST_F(MapMenuControllerTest, NewMapOverAnExistingOne) {
    WriteCurrentMap(QStringLiteral("Halle"));
    dir.write(QStringLiteral("Maps/Halle/Humans/h0001.inf"), "HID=Wirt\r\nClass=wirt\r\n");
    const QByteArray oldInfo = dir.read(QStringLiteral("Maps/Halle.inf"));
    const QString question = QStringLiteral(
        "Eine Karte mit diesem Namen existiert bereits. Soll sie überschrieben werden? | "
        "Überschreiben? | 36");

    prompter.queueText(QStringLiteral("Halle"));
    // No leaves the old info file as it was.
    prompter.queueButton(MsgAnswer::No);
    commands.New();
    EXPECT_EQ(Shown(prompter).last(), question);
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle.inf")), oldInfo);

    prompter.clear();
    prompter.queueText(QStringLiteral("Halle"));
    prompter.queueButton(MsgAnswer::Yes);
    // After Yes, the counts 3, 4 and 1 are asked for and a new 3 x 4 map replaces the old one.
    for (const char* answer : {"3", "4", "1"}) prompter.queueText(QString::fromUtf8(answer));
    commands.New();
    EXPECT_EQ(Shown(prompter).last(), "Karte erstellt. | Neue Karte | 0"_s);
    Map map;
    ASSERT_TRUE(InfoFile::Load(map, state.InfoFileFor(QStringLiteral("Halle"))));
    EXPECT_EQ(map.CountX(), 3);
    EXPECT_EQ(map.CountY(), 4);
    // An object file in the old map's folder survives the overwrite.
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle/Humans/h0001.inf")),
              "HID=Wirt\r\nClass=wirt\r\n");
}

TEST_F(MapMenuControllerTest, NewMapThatCannotBeWrittenKeepsTheOldOne) {
    WriteCurrentMap(QStringLiteral("Halle"));
    const QByteArray oldInfo = dir.read(QStringLiteral("Maps/Halle.inf"));
    // A folder where the geometry file should go cannot be replaced by a file.
    const QString geoFile = state.GeoFileFor(QStringLiteral("Halle"));
    ASSERT_TRUE(QFile::remove(geoFile));
    // A non-empty folder sits where the geometry file goes, so the new geometry cannot replace it.
    ASSERT_TRUE(QDir().mkpath(geoFile + "/inside"_s));
    prompter.queueText(QStringLiteral("Halle"));
    prompter.queueButton(MsgAnswer::Yes);
    for (const char* answer : {"3", "4", "1"}) prompter.queueText(QString::fromUtf8(answer));

    commands.New();

    // The save error names the geometry path and the reason on separate lines.
    EXPECT_EQ(Shown(prompter).last(),
              "Die Karte konnte nicht gespeichert werden:\n"_s + geoFile +
                  "\nEin Ordner steht an Stelle der Datei | Speichern | 48"_s);
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle.inf")), oldInfo);
    // The old info file remains and no temporary files are left, in the maps folder or in the map
    // folder. The blocking folder is not a file, so it is not listed.
    EXPECT_THAT(QDir(state.MapDir).entryList(QDir::Files), ElementsAre("Halle.inf"_s));
    EXPECT_THAT(QDir(state.MapDir + "/Halle"_s).entryList(QDir::Files), IsEmpty());
}

TEST_F(MapMenuControllerTest, SaveCloseReopenRoundTrip) {
    WriteCurrentMap(QStringLiteral("Halle"));
    ASSERT_TRUE(Open(QStringLiteral("Halle")));
    state.Document.map()->Square(2, 1, 1).Wall(3).SetEnabled(true);
    state.Document.map()->Title = QStringLiteral("Große Halle");
    // Marks the map as changed, as an edit in the window would.
    test::MakeMapChanged(state);
    host.calls.clear();

    commands.Save();
    // Saving reports the status, then clears the modified state.
    EXPECT_THAT(host.calls, ElementsAre("status Karte gespeichert."_s, "unmodified"_s));
    // Two beeps in total: one from the open and one from the save.
    EXPECT_EQ(prompter.beeps(), 2);
    // The save also writes the package file.
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle/Map_Halle.pck")).left(9), "package\r\n");

    prompter.queueButton(MsgAnswer::Yes);
    EXPECT_TRUE(commands.Close());
    // The map is unmodified after the save, so Close asks only whether to close.
    EXPECT_THAT(Shown(prompter), ElementsAre("Karte schließen? | Schließen | 36"_s));
    EXPECT_THAT(host.calls, ElementsAre("status Karte gespeichert."_s, "unmodified"_s, "closed"_s,
                                        "menus closed"_s));
    EXPECT_TRUE(state.MapName.isEmpty());
    EXPECT_TRUE(state.GeoFile.isEmpty());

    // Reopening shows both the new title and wall 3, together with the wall that was there before.
    ASSERT_TRUE(Open(QStringLiteral("Halle")));
    EXPECT_EQ(state.Document.map()->Title, "Große Halle"_s);
    EXPECT_TRUE(state.Document.map()->Square(2, 1, 1).Wall(3).Enabled());
    EXPECT_TRUE(state.Document.map()->Square(1, 1, 1).Wall(0).Enabled());
    // Nothing outside the map's files was left behind by the save; the open map has its
    // recovery journal.
    EXPECT_THAT(QDir(state.MapDir).entryList(QDir::Files),
                ElementsAre("Halle.inf"_s, "Halle.recovery"_s));
    EXPECT_THAT(QDir(state.MapDir + "/Halle"_s).entryList(QDir::Files),
                ElementsAre("Halle.dat"_s, "Map_Halle.pck"_s));
}

// A changed map asks first whether to close and then whether to save. Yes saves, No drops the
// changes, and Cancel or a failed save keeps the map open and modified.
TEST_F(MapMenuControllerTest, CloseAsksAboutUnsavedChanges) {
    const QString closeQuestion = QStringLiteral("Karte schließen? | Schließen | 36");
    const QString changesQuestion = QStringLiteral(
        "Die Karte wurde geändert. Sollen die Änderungen gespeichert werden? | Schließen | 51");
    struct Case {
        const char* what;
        std::vector<int> answers;
        bool breakSave;
        bool closed;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"no to closing", {MsgAnswer::No}, false, false, false},
        {"yes saves", {MsgAnswer::Yes, MsgAnswer::Yes}, false, true, true},
        {"no drops", {MsgAnswer::Yes, MsgAnswer::No}, false, true, false},
        {"cancel keeps", {MsgAnswer::Yes, MsgAnswer::Cancel}, false, false, false},
        {"failed save keeps", {MsgAnswer::Yes, MsgAnswer::Yes}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(state.MapDir).removeRecursively();
        WriteCurrentMap(QStringLiteral("Halle"));
        ASSERT_TRUE(Open(QStringLiteral("Halle")));
        state.Document.map()->Title = QStringLiteral("Neuer Titel");
        test::MakeMapChanged(state);
        // Removing the map's folder makes the geometry write fail with "not found".
        if (c.breakSave) QDir(state.MapFolderFor(QStringLiteral("Halle"))).removeRecursively();
        const QByteArray infoBefore = dir.read(QStringLiteral("Maps/Halle.inf"));
        prompter.clear();
        host.calls.clear();
        for (int answer : c.answers) prompter.queueButton(answer);

        EXPECT_EQ(commands.Close(), c.closed);

        QStringList expected = {closeQuestion};
        // The save question appears only when the close question was answered Yes.
        if (c.answers.size() > 1) expected.append(changesQuestion);
        if (c.breakSave) {
            expected.append("Die Karte konnte nicht gespeichert werden:\n"_s +
                            state.GeoFileFor(QStringLiteral("Halle")) +
                            "\nDatei oder Ordner nicht gefunden | Speichern | 48"_s);
        }
        EXPECT_EQ(Shown(prompter), expected);
        EXPECT_EQ(state.IsMapOpen(), !c.closed);
        // A map that stays open without a successful save must stay modified.
        EXPECT_EQ(commands.Modified(), !c.closed && !c.saved);
        EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle.inf")).contains("Neuer Titel"), c.saved);
        // Without a save, the info file keeps its earlier bytes.
        if (!c.saved) {
            EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle.inf")), infoBefore);
        }
        if (c.closed) {
            EXPECT_EQ(host.calls.last(), "menus closed"_s);
        } else {
            EXPECT_THAT(host.calls, IsEmpty());
        }
        // Closes a map that stayed open by answering Yes to close and No to saving, so the next
        // case starts with nothing open.
        if (state.IsMapOpen()) {
            prompter.queueButton(MsgAnswer::Yes);
            prompter.queueButton(MsgAnswer::No);
            ASSERT_TRUE(commands.Close());
        }
    }
}

// ConfirmDiscard asks only when there are unsaved changes. With no map or an unchanged map it
// returns true silently.
TEST_F(MapMenuControllerTest, ConfirmDiscardOnlyAsksWithChanges) {
    EXPECT_TRUE(commands.ConfirmDiscard(QStringLiteral("Beenden")));
    WriteCurrentMap(QStringLiteral("Halle"));
    ASSERT_TRUE(Open(QStringLiteral("Halle")));
    EXPECT_TRUE(commands.ConfirmDiscard(QStringLiteral("Beenden")));
    EXPECT_THAT(Shown(prompter), IsEmpty());

    test::MakeMapChanged(state);
    // Marking the map changed told the host "modified".
    EXPECT_THAT(host.calls.last(), "modified"_s);
    prompter.queueButton(MsgAnswer::Cancel);
    // Cancel refuses the discard, and the question carries the given caption.
    EXPECT_FALSE(commands.ConfirmDiscard(QStringLiteral("Beenden")));
    EXPECT_THAT(Shown(prompter),
                ElementsAre("Die Karte wurde geändert. Sollen die Änderungen gespeichert "_s
                            "werden? | Beenden | 51"_s));
}

TEST_F(MapMenuControllerTest, SaveFailureIsReportedAndTheMapStaysChanged) {
    WriteCurrentMap(QStringLiteral("Halle"));
    ASSERT_TRUE(Open(QStringLiteral("Halle")));
    test::MakeMapChanged(state);
    const QByteArray info = dir.read(QStringLiteral("Maps/Halle.inf"));
    QDir(state.MapFolderFor(QStringLiteral("Halle"))).removeRecursively();
    host.calls.clear();

    // A failed SaveMap returns false and leaves the map open, named and modified.
    EXPECT_FALSE(commands.SaveMap());

    EXPECT_THAT(Shown(prompter),
                ElementsAre("Die Karte konnte nicht gespeichert werden:\n"_s + state.GeoFile +
                            "\nDatei oder Ordner nicht gefunden | Speichern | 48"_s));
    EXPECT_THAT(host.calls, IsEmpty());
    EXPECT_TRUE(commands.Modified());
    EXPECT_EQ(state.MapName, "Halle"_s);
    // The info file is not touched when the geometry cannot be written.
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle.inf")), info);
    // The recovery file of the open map stays in place after the failed save.
    EXPECT_THAT(QDir(state.MapDir).entryList(QDir::Files),
                ElementsAre("Halle.inf"_s, "Halle.recovery"_s));
}

TEST_F(MapMenuControllerTest, ExportWritesElevenLinesPerSquare) {
    // Without an open map, Export returns false and shows nothing.
    EXPECT_FALSE(commands.Export());  // no map open: nothing at all
    EXPECT_THAT(Shown(prompter), IsEmpty());

    WriteCurrentMap(QStringLiteral("Halle"));
    ASSERT_TRUE(Open(QStringLiteral("Halle")));
    host.progress.events.clear();
    EXPECT_TRUE(commands.Export());

    EXPECT_THAT(Shown(prompter),
                ElementsAre("Exportvorgang erfolgreich abgeschlossen.\nSie können die Karte "_s
                            "jetzt mit dem Orvo!Engine Crafter öffnen. | Fertig | 64"_s));
    // Eleven CR LF lines per square, two squares in all. The first square's lines start with its
    // sector "halle" and the second's with "default".
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle/Halle.dat.2xe")),
              "halle\r\n\r\n\r\n\r\n1\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n"
              "default\r\n\r\n\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n");
    // The export's progress starts at 2 and reaches 2 in a single step.
    EXPECT_THAT(host.progress.events, ElementsAre("start 2"_s, "value 2"_s, "finish"_s));
}

TEST_F(MapMenuControllerTest, ConvertAllMaps) {
    const QString caption = QStringLiteral("Alle Karten konvertieren");
    const QString warning = QStringLiteral(
                                "Es wird empfohlen, dass Sie zuvor eine Sicherungskopie des "
                                "Kartenordners (%1) anlegen.\nKlicken Sie auf OK, um mit der "
                                "Konvertierung anzufangen. | Alle Karten konvertieren | 49")
                                .arg(state.MapDir);
    const QString done = QStringLiteral(
        "Alle Karten sind nun im neusten Format. | Konvertierung abgeschlossen | 64");

    // An empty folder: the two messages and nothing else.
    commands.ConvertAllMaps(caption);
    EXPECT_THAT(Shown(prompter), ElementsAre(warning, done));

    CopyFixture(QStringLiteral("Keller.inf"));
    CopyFixture(QStringLiteral("Keller/Keller.dat"));
    WriteCurrentMap(QStringLiteral("Halle"));
    const QByteArray halle = dir.read(QStringLiteral("Maps/Halle.inf"));

    prompter.clear();
    // Cancel on the warning stops everything; Keller gets no backup.
    prompter.queueButton(MsgAnswer::Cancel);
    commands.ConvertAllMaps(caption);
    EXPECT_THAT(Shown(prompter), ElementsAre(warning));
    EXPECT_FALSE(dir.exists(QStringLiteral("Maps/Keller/Keller.dat.bak.v1.1")));

    prompter.clear();
    commands.ConvertAllMaps(caption);
    EXPECT_THAT(Shown(prompter), ElementsAre(warning, done));
    // Keller is raised to 1.25, while Halle, already current, keeps its bytes.
    EXPECT_TRUE(dir.read(QStringLiteral("Maps/Keller.inf")).contains("Version=1.25\r\n"));
    EXPECT_EQ(dir.read(QStringLiteral("Maps/Halle.inf")), halle);
    // Conversion does not open maps or tell the host anything, but the last map converted becomes
    // LastMap.
    EXPECT_FALSE(state.IsMapOpen());
    EXPECT_THAT(host.calls, IsEmpty());
    EXPECT_EQ(LastMap(), "Keller"_s);

    // A map that cannot be converted is named, not covered by "all maps are current".
    dir.write(QStringLiteral("Maps/Bruch.inf"), "CountX=1\r\nVersion=1.1\r\n");
    prompter.clear();
    commands.ConvertAllMaps(caption);
    // The final notice lists each map that failed as "name: reason" under its heading, with style
    // 48.
    ASSERT_EQ(Shown(prompter).size(), 2);
    EXPECT_THAT(Shown(prompter)[1].toStdString(),
                ::testing::StartsWith("Diese Karten konnten nicht konvertiert werden:\nBruch: "));
    EXPECT_THAT(Shown(prompter)[1].toStdString(),
                ::testing::EndsWith(" | Konvertierung abgeschlossen | 48"));
}

}  // namespace
}  // namespace mapedit

namespace mapedit {
namespace {

// Maps saved where case does not count may be named "BURG.INF" with "BURG/BURG.DAT": the list
// shows them, and they open and convert with the files the list found.
TEST_F(MapMenuControllerTest, UpperCaseExtensionsOpenAndConvert) {
    WriteCurrentMap(QStringLiteral("Halle"));
    // Renames both files and the map folder to upper case, so only a case-insensitive lookup finds
    // them.
    ASSERT_TRUE(QFile::rename(state.MapDir + "/Halle.inf"_s, state.MapDir + "/HALLE.INF"_s));
    ASSERT_TRUE(
        QFile::rename(state.MapDir + "/Halle/Halle.dat"_s, state.MapDir + "/Halle/HALLE.DAT"_s));
    ASSERT_TRUE(QFile::rename(state.MapDir + "/Halle"_s, state.MapDir + "/HALLE"_s));
    CopyFixture(QStringLiteral("Keller.inf"));
    CopyFixture(QStringLiteral("Keller/Keller.dat"));
    // Keller gets a mixed-case .Inf and an upper-case .DAT.
    ASSERT_TRUE(QFile::rename(state.MapDir + "/Keller.inf"_s, state.MapDir + "/Keller.Inf"_s));
    ASSERT_TRUE(QFile::rename(state.MapDir + "/Keller/Keller.dat"_s,
                              state.MapDir + "/Keller/Keller.DAT"_s));
    // ListMapNames reports each map under the name its info file carries.
    ASSERT_THAT(ListMapNames(state.MapDir), ElementsAre("HALLE"_s, "Keller"_s));

    ASSERT_TRUE(Open(QStringLiteral("HALLE")));
    // The paths the open map uses are the files actually found, not ones built with lower-case
    // extensions.
    EXPECT_EQ(state.InfoFile, state.MapDir + "/HALLE.INF"_s);
    EXPECT_EQ(state.GeoFile, state.MapDir + "/HALLE/HALLE.DAT"_s);
    EXPECT_TRUE(state.Document.map()->Square(1, 1, 1).Wall(0).Enabled());
    prompter.queueButton(MsgAnswer::Yes);
    ASSERT_TRUE(commands.Close());

    const std::vector<MapMenuController::ConvertResult> results =
        commands.ConvertMaps({QStringLiteral("Keller")});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].run.outcome, ConversionRun::Outcome::Converted)
        << results[0].run.message.toStdString();
    EXPECT_EQ(results[0].oldVersion, "1.1"_s);
    // The converted files take the places of the ones found; no second map appears.
    EXPECT_THAT(QDir(state.MapDir + "/Keller"_s).entryList(QDir::Files, QDir::Name),
                ElementsAre("Keller.DAT"_s, "Keller.DAT.bak.v1.1"_s, "Map_Keller.pck"_s));
    EXPECT_TRUE(dir.read(QStringLiteral("Maps/Keller.Inf")).contains("Version=1.25\r\n"));
    // No second, lower-case info file is created.
    EXPECT_FALSE(dir.exists(QStringLiteral("Maps/Keller.inf")));
    ASSERT_TRUE(Open(QStringLiteral("Keller")));
    EXPECT_EQ(state.Document.map()->Title, "Alter Keller"_s);
}

// A host whose progress bar lets a test act where the window would process events.
class HookHost : public RecordingHost {
public:
    // processEvents calls the hook, if one is set, where the window would process events.
    class HookProgress : public RecordingHost::RecordingProgress {
    public:
        void processEvents() override {
            if (hook) hook();
        }
        std::function<void()> hook;
    };
    // HookHost declares its own progress, which hides the base's one. This override hands out the
    // hooked progress, so every operation reports to it.
    Progress& MapProgress() override { return progress; }
    // Logs the busy state changes as "busy" and "idle" among the other host calls.
    void SetMapMenuBusy(bool busy) override {
        calls.append(busy ? QStringLiteral("busy") : QStringLiteral("idle"));
    }
    HookProgress progress;
};

// While a conversion or an export processes events every map command is refused, and the
// running one keeps its own map's paths: "Öffnen..." from the progress hook cannot redirect it.
TEST_F(MapMenuControllerTest, CommandsStartedDuringLongOperationsAreRefused) {
    WriteCurrentMap(QStringLiteral("Halle"));
    CopyFixture(QStringLiteral("Keller.inf"));
    CopyFixture(QStringLiteral("Keller/Keller.dat"));
    // Enough lines for the 1.1 reader to process events on the way.
    dir.write(QStringLiteral("Maps/Keller/Keller.dat"),
              dir.read(QStringLiteral("Maps/Keller/Keller.dat")) + QByteArray(300, '\n'));
    HookHost hookHost;
    // A second controller over the same state, using the hooked host.
    MapMenuController busyCommands{state, prompter, settings, hookHost};
    QStringList seen;
    bool asked = false;
    // Each call of the hook records the busy flag and the open info file. It then tries every map
    // command, and each one must be refused.
    hookHost.progress.hook = [&] {
        seen.append(QStringLiteral("busy=%1 info=%2")
                        .arg(busyCommands.Busy())
                        .arg(QFileInfo(state.InfoFile).fileName()));
        // Had Open gone ahead, it would have called this chooser and set asked.
        busyCommands.Open([&] {
            asked = true;
            return QStringLiteral("Halle");
        });
        // ConvertAllMaps, New and Save return nothing. Their refusal shows later in the unchanged
        // transcript and in the absence of Neu.inf.
        busyCommands.ConvertAllMaps(QStringLiteral("Alle Karten konvertieren"));
        busyCommands.New();
        EXPECT_FALSE(busyCommands.LoadMap(QStringLiteral("Halle"), false));
        EXPECT_FALSE(busyCommands.SaveMap());
        EXPECT_FALSE(busyCommands.Export());
        EXPECT_FALSE(busyCommands.Close());
        EXPECT_FALSE(busyCommands.CreateMap(QStringLiteral("Neu"), 2, 2, 1));
        EXPECT_TRUE(busyCommands.ConvertMaps({QStringLiteral("Halle")}).empty());
        EXPECT_FALSE(busyCommands.ConfirmDiscard(QStringLiteral("Schließen")));
        EXPECT_FALSE(busyCommands.OpenRecent(QStringLiteral("Halle")));
        busyCommands.Save();
    };
    // Answers only for Keller's two conversion steps. Any prompt from a command inside the hook
    // would consume one and change the transcript.
    for (int answer : {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Yes, MsgAnswer::Ok}) {
        prompter.queueButton(answer);
    }
    busyCommands.Open([] { return QStringLiteral("Keller"); });

    // The running open keeps its own map and paths despite the Open of Halle in the hook.
    EXPECT_EQ(state.MapName, "Keller"_s);
    EXPECT_EQ(state.InfoFile, state.MapDir + "/Keller.inf"_s);
    EXPECT_EQ(state.Document.map()->Title, "Alter Keller"_s);
    // Both conversions and the reading of the converted map process events.
    ASSERT_GT(seen.size(), 3);
    // Every event arrived while busy, with Keller.inf as the open info file.
    ASSERT_THAT(seen, Each("busy=1 info=Keller.inf"_s));
    EXPECT_FALSE(asked);
    EXPECT_THAT(Shown(prompter),
                ElementsAre(kConvertQuestion11, kConverted, kConvertQuestion12, kConverted));
    // "busy" comes before the load's host calls and "idle" after them.
    EXPECT_THAT(hookHost.calls, ElementsAre("busy"_s, "status Karte geladen."_s, "menus open"_s,
                                            "opened"_s, "idle"_s));
    EXPECT_FALSE(busyCommands.Busy());
    EXPECT_FALSE(dir.exists(QStringLiteral("Maps/Neu.inf")));

    // The export processes events after every row.
    seen.clear();
    hookHost.calls.clear();
    prompter.clear();
    EXPECT_TRUE(busyCommands.Export());
    // This export processes events once, and the hook's commands are refused there too.
    EXPECT_THAT(seen, ElementsAre("busy=1 info=Keller.inf"_s));
    EXPECT_THAT(hookHost.calls, ElementsAre("busy"_s, "idle"_s));
    EXPECT_THAT(Shown(prompter), ElementsAre("Exportvorgang erfolgreich abgeschlossen.\nSie "_s
                                             "können die Karte jetzt mit dem Orvo!Engine "_s
                                             "Crafter öffnen. | Fertig | 64"_s));
    EXPECT_EQ(state.MapName, "Keller"_s);
    EXPECT_FALSE(asked);

    // So does the save, while it writes the geometry.
    seen.clear();
    hookHost.calls.clear();
    // The save also processes events while writing the geometry and is wrapped in busy and idle.
    EXPECT_TRUE(busyCommands.SaveMap());
    EXPECT_THAT(seen, Not(IsEmpty()));
    EXPECT_THAT(seen, Each("busy=1 info=Keller.inf"_s));
    EXPECT_THAT(hookHost.calls, ElementsAre("busy"_s, "status Karte gespeichert."_s, "idle"_s));
    EXPECT_FALSE(dir.exists(QStringLiteral("Maps/Neu.inf")));
}

}  // namespace
}  // namespace mapedit
