#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/convert.h"
#include "document/convert_support.h"
#include "toolkit/prompter.h"

namespace mapedit {
namespace {

using namespace test;

const QString kBackupNote = QStringLiteral(
    "Zur Sicherheit wird ein Backup der alten Version der Karte erstellt. Es wird unter dem "
    "Dateinamen \"%1\" gespeichert.");
const QString kAllowTravelQuestion = QString::fromUtf8(
    "Der Wert für \"AllowTravel\" konnte nicht korrekt geladen werden. Vermutlich wurde die Karte "
    "mit einer anderssprachigen Version der VB-Runtime erstellt. Dies ist kein größeres Problem. "
    "Sie müssen lediglich den Wert neu angeben. Sie können das jetzt tun.\n\n"
    "Möchten Sie, dass ein Spieler von dieser Karte aus reisen kann?");

struct FixtureCase {
    const char* fixture;
    const char* name;
    QByteArray info;
    QByteArray geometry;
};

class Pre11Fixtures : public ::testing::TestWithParam<FixtureCase> {};

// Files from German and English systems convert without a question: flags become 1/0, map-wide
// keys get their current spelling, unknown ones and lines without "=" are dropped, the old file
// is kept byte for byte as the backup the note names.
TEST_P(Pre11Fixtures, SplitsInfoFileIntoInfoAndGeometry) {
    const FixtureCase& c = GetParam();
    TempDir dir;
    CopyConvertFixture(QString::fromUtf8(c.fixture), dir);
    const QString name = QString::fromUtf8(c.name);
    const QByteArray original = dir.read(name + ".inf");
    dir.write(name + ".bak", "backup of an earlier attempt");
    Converter conv;

    const ConversionResult result = ConvertPre11(dir.file(name + ".inf"), conv.ctx);

    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(dir.read(name + ".inf"), c.info);
    EXPECT_EQ(dir.read(name + "/" + name + ".dat"), c.geometry);
    EXPECT_EQ(dir.read(name + ".bak"), original);
    EXPECT_THAT(FilesBelow(dir.path()),
                ElementsAre(name + ".bak", name + ".inf", name + "/" + name + ".dat"));
    ASSERT_EQ(conv.prompter.transcript().size(), 1u);
    const PromptRecord& note = conv.prompter.transcript()[0];
    EXPECT_EQ(note.text, kBackupNote.arg(dir.path() + "/" + name + ".bak"));
    EXPECT_EQ(note.title, "Backup");
    EXPECT_EQ(note.style, 64);
    EXPECT_THAT(conv.warnings, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Systems, Pre11Fixtures,
    ::testing::Values(
        FixtureCase{
            "pre11_german", "Burg",
            CrLf({"CountX=3", "CountY=2", "CountL=1", "Title=Burg Dämmerstein", "Region=Nordmark",
                  "RegionPoint=12", "Ambience=wind", "AllowTravel=1", "BGImage=himmel.bmp"}),
            CrLf({"[sector:hof]",      "title=Innenhof",  "bottom=gras",     "ceiling=himmel",
                  "canenter=1",        "issecret=0",      "loopmiditheme=0", "visibility=80",
                  "weatherrain=5",     "[sector:keller]", "title=Gewölbe",   "canenter=0",
                  "issecret=1",        "[L1_Y1_X1]",      "wall1.enabled=1", "wall1.thickness=2",
                  "wall3.enabled=0",   "wall3.color=255", "sector=hof",      "[L1_Y2_X3]",
                  " Wall4.Enabled =1", "wall4.heat=5",    "sector=keller"})},
        FixtureCase{
            "pre11_english", "Field",
            CrLf({"Title=Open Field", "CountX=2", "CountY=2", "CountL=1", "AllowTravel=0",
                  "Ambience=birds"}),
            CrLf({"[Sector:meadow]", "Title=Meadow", "CanEnter=1", "IsSecret=0", "LoopMidiTheme=1",
                  "[L1_Y1_X2]", "wall2.enabled=1", "wall2.color=16711680", "sector=meadow"})}));

struct FlagCase {
    const char* allowTravel;    // the map-wide value
    std::optional<int> answer;  // to the question, when it comes
    const char* sectorFlag;     // a later canenter value
    const char* expectedTravel;
    const char* expectedCanEnter;
    int warningLine;  // 0: no warning
};

class Pre11Flags : public ::testing::TestWithParam<FlagCase> {};

// The question comes only for a value no known flag word or number reads; after it, later
// flags go through the tolerant reading ("juste" counts as true only then); what still cannot
// be read counts as 0 with a warning naming file and line.
TEST_P(Pre11Flags, AllowTravelQuestionAndLaterFlags) {
    const FlagCase& c = GetParam();
    TempDir dir;
    dir.write("M.inf", CrLf({"countx=1", "county=1", "countl=1",
                             (std::string("allowtravel=") + c.allowTravel).c_str(), "[sector:a]",
                             (std::string("canenter=") + c.sectorFlag).c_str()}));
    Converter conv;
    if (c.answer) conv.prompter.queueButton(*c.answer);

    ASSERT_TRUE(ConvertPre11(dir.file("M.inf"), conv.ctx).ok);

    EXPECT_EQ(dir.read("M.inf"), CrLf({"CountX=1", "CountY=1", "CountL=1", c.expectedTravel}));
    EXPECT_EQ(dir.read("M/M.dat"), CrLf({"[sector:a]", c.expectedCanEnter}));
    const auto& shown = conv.prompter.transcript();
    ASSERT_EQ(shown.size(), c.answer ? 2u : 1u);
    if (c.answer) {
        EXPECT_EQ(shown[0].text, kAllowTravelQuestion);
        EXPECT_EQ(shown[0].title, "Ladefehler");
        EXPECT_EQ(shown[0].style, 68);
    }
    if (c.warningLine == 0) {
        EXPECT_THAT(conv.warnings, IsEmpty());
    } else {
        ASSERT_EQ(conv.warnings.size(), 1u);
        EXPECT_EQ(conv.warnings[0].file, dir.file("M.inf"));
        EXPECT_EQ(conv.warnings[0].line, c.warningLine);
        EXPECT_TRUE(conv.warnings[0].text.contains(QString::fromUtf8(c.sectorFlag)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, Pre11Flags,
    ::testing::Values(FlagCase{"Wahr", std::nullopt, "Falsch", "AllowTravel=1", "canenter=0", 0},
                      FlagCase{"vrai", std::nullopt, "FAUX", "AllowTravel=1", "canenter=0", 0},
                      FlagCase{" -1 ", std::nullopt, "0", "AllowTravel=1", "canenter=0", 0},
                      FlagCase{"ja", MsgAnswer::Yes, "Falsch", "AllowTravel=1", "canenter=0", 0},
                      FlagCase{"", MsgAnswer::No, "True", "AllowTravel=0", "canenter=1", 0},
                      FlagCase{"ja", MsgAnswer::No, "juste", "AllowTravel=0", "canenter=1", 0},
                      FlagCase{"True", std::nullopt, "juste", "AllowTravel=1", "canenter=0", 6},
                      FlagCase{"ja", MsgAnswer::Yes, "nein", "AllowTravel=1", "canenter=0", 6}));

// The progress bar gets the line count, the line number every 100 lines with a chance for the
// window to repaint, and is hidden before the backup note.
TEST(ConvertPre11, ReportsProgressEveryHundredLines) {
    TempDir dir;
    QByteArray text = CrLf({"countx=1", "county=1", "countl=1", "[L1_Y1_X1]"});
    for (int i = 0; i < 246; ++i) text += "wall1.thickness=1\r\n";
    dir.write("M.inf", text);
    Converter conv;

    ASSERT_TRUE(ConvertPre11(dir.file("M.inf"), conv.ctx).ok);

    EXPECT_THAT(conv.progress.events,
                ElementsAre("start 250", "value 100", "events", "value 200", "events", "finish"));
}

TEST(ConvertPre11, MissingInfoFileChangesNothing) {
    TempDir dir;
    Converter conv;

    const ConversionResult result = ConvertPre11(dir.file("Gone.inf"), conv.ctx);

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(dir.file("Gone.inf")));
    EXPECT_THAT(conv.prompter.transcript(), IsEmpty());
    EXPECT_THAT(FilesBelow(dir.path()), IsEmpty());
}

// When the geometry file cannot be written the info file stays in its old format (so the map
// is still offered as one before 1.1) and no temporary file is left behind.
TEST(ConvertPre11, UnwritableGeometryLeavesMapInOldFormat) {
    TempDir dir;
    CopyConvertFixture("pre11_german", dir);
    const QByteArray original = dir.read("Burg.inf");
    QDir().mkpath(dir.file("Burg/Burg.dat/blocker"));
    Converter conv;

    const ConversionResult result = ConvertPre11(dir.file("Burg.inf"), conv.ctx);

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(dir.file("Burg.inf")));
    EXPECT_EQ(dir.read("Burg.inf"), original);
    EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("Burg.inf"));
}

TEST(ConvertPre11, ReadOnlyFolderLeavesMapInOldFormat) {
    TempDir dir;
    CopyConvertFixture("pre11_german", dir);
    if (test::WritesIgnorePermissions(dir)) GTEST_SKIP() << "folder permissions do not stop root";
    const QByteArray original = dir.read("Burg.inf");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    Converter conv;

    const ConversionResult result = ConvertPre11(dir.file("Burg.inf"), conv.ctx);

    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(dir.read("Burg.inf"), original);
    EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("Burg.inf"));
}

}  // namespace
}  // namespace mapedit
