/*
 * Tests the chain that brings a stored map up to the current format. ConversionStepFor picks the
 * first step from the stored version text and whether a geometry file exists. ConvertToCurrent
 * runs the steps in order from there, calling the optional beforeStep hook with the step and the
 * version read at that moment, and the afterStep hook once the step has run. It reports an
 * outcome, the number of steps run and a message. The last test covers FileReplacement, which
 * stages writes and moves and applies them on commit, either all together or not at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include "document/convert.h"
#include "document/convert_support.h"
#include "document/filereplacement.h"
#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "toolkit/prompter.h"

namespace mapedit {
namespace {

using namespace test;
using Outcome = ConversionRun::Outcome;

TEST(ConversionSteps, StepFollowsStoredVersionAndGeometryFile) {
    const struct {
        const char* version;
        bool geoFile;
        ConversionStep step;
    } cases[] = {
        {"1.25", false, ConversionStep::None},  {"1.2", false, ConversionStep::From12},
        {"1.1", false, ConversionStep::From11}, {"1.1", true, ConversionStep::From11},
        {"", true, ConversionStep::From11},     {"", false, ConversionStep::Pre11},
        {"1.0", false, ConversionStep::Pre11},  {"1.3", true, ConversionStep::From11},
    };
    // The cases show that with a geometry file present, any version other than "1.2" or "1.25"
    // picks From11, even "" and "1.3". Without one, "" and "1.0" both start at Pre11.
    for (const auto& c : cases) {
        EXPECT_EQ(ConversionStepFor(c.version, c.geoFile), c.step)
            << c.version << " " << c.geoFile;
    }
}

// A map from before 1.1 goes through all three steps, one question and one confirmation each,
// and opens as a current map afterwards; every backup is still there.
TEST(ConversionSteps, OldestMapBecomesCurrent) {
    QString fileError;
    TempDir dir;
    CopyConvertFixture("pre11_german", dir);
    Converter conv;
    QStringList calls;
    ConversionHooks hooks;
    // Records each step with the version it was handed; returning true lets every step run.
    hooks.beforeStep = [&](ConversionStep step, const QString& version) {
        calls << QStringLiteral("before %1 '%2'").arg(static_cast<int>(step)).arg(version);
        return true;
    };
    hooks.afterStep = [&](ConversionStep step) {
        calls << QStringLiteral("after %1").arg(static_cast<int>(step));
    };

    const ConversionRun run =
        ConvertToCurrent(dir.file("Burg.inf"), dir.file("Burg/Burg.dat"), "Burg", conv.ctx, hooks);

    EXPECT_EQ(run.outcome, Outcome::Converted) << run.message.toStdString();
    EXPECT_EQ(run.stepsRun, 3);
    // The version is read again before each step: the first two steps see an empty text, and only
    // the third sees the "1.2" left by the second.
    EXPECT_THAT(calls, ElementsAre("before 0 ''", "after 0", "before 1 ''", "after 1",
                                   "before 2 '1.2'", "after 2"));
    // "1.25" is the version ConversionStepFor maps to None, so the map now needs no further step.
    EXPECT_EQ(StoredMapVersion(dir.file("Burg.inf")), "1.25");
    // The backups written along the way, Burg.bak and Burg.dat.bak.v1.1, stay next to the
    // converted files.
    EXPECT_THAT(FilesBelow(dir.path()),
                ElementsAre("Burg.bak", "Burg.inf", "Burg/Burg.dat", "Burg/Burg.dat.bak.v1.1",
                            "Burg/Map_Burg.pck"));

    Map map;
    ASSERT_TRUE(InfoFile::Load(map, dir.file("Burg.inf"), &fileError)) << fileError.toStdString();
    // Squares are created between reading the info file and reading the geometry, the same order
    // LoadConverted in the 1.1 tests uses.
    ASSERT_TRUE(map.CreateSquares(1));
    ASSERT_TRUE(GeometryFile::Load(map, dir.file("Burg/Burg.dat"), &fileError))
        << fileError.toStdString();
    EXPECT_EQ(map.Title, QString::fromUtf8("Burg Dämmerstein"));
    EXPECT_EQ(map.RegionPoint, "12");
    EXPECT_EQ(map.BGImage, "himmel.bmp");
    EXPECT_TRUE(map.AllowTravel);
    ASSERT_EQ(map.Sectors().Count(), 2);
    const Sector& yard = map.Sectors().Item(1);
    EXPECT_EQ(yard.Name, "hof");
    EXPECT_EQ(yard.Bottom, "gras");
    EXPECT_EQ(yard.Visibility, 80);
    EXPECT_TRUE(yard.CanEnter);
    EXPECT_EQ(yard.Weather.PrecipitationAmount, 5);
    const Sector& cellar = map.Sectors().Item(2);
    EXPECT_EQ(cellar.Title, QString::fromUtf8("Gewölbe"));
    EXPECT_FALSE(cellar.CanEnter);
    EXPECT_TRUE(cellar.IsSecret);
    EXPECT_EQ(map.Square(1, 1, 1).Wall(0).Data(), (WallData{true, 2, "0", 0, 0, 0, {}}));
    EXPECT_EQ(map.Square(1, 1, 1).Wall(3).Data(), (WallData{false, 1, "255", 0, 0, 0, {}}));
    EXPECT_EQ(map.Square(3, 2, 1).Wall(2).Data(), (WallData{true, 1, "0", 0, 0, 5, {}}));
    EXPECT_EQ(map.Square(3, 2, 1).Sector(), "keller");
}

// The batch asks nothing; a map that is current already is left alone.
TEST(ConversionSteps, BatchRunAsksNothingAndLeavesCurrentMapsAlone) {
    TempDir dir;
    CopyConvertFixture("v11_nosectors", dir);
    Converter conv;

    // No hooks are passed here, so no step asks; the empty prompter transcript checked below
    // confirms it.
    ConversionRun run =
        ConvertToCurrent(dir.file("Plain.inf"), dir.file("Plain/Plain.dat"), "Plain", conv.ctx);
    EXPECT_EQ(run.outcome, Outcome::Converted);
    // The fixture starts at 1.1, so two steps run: From11 and then From12.
    EXPECT_EQ(run.stepsRun, 2);
    // Snapshot after the first run, so the second run can be shown to change neither file names
    // nor bytes.
    const QStringList files = FilesBelow(dir.path());
    const QByteArray info = dir.read("Plain.inf");

    run = ConvertToCurrent(dir.file("Plain.inf"), dir.file("Plain/Plain.dat"), "Plain", conv.ctx);

    EXPECT_EQ(run.outcome, Outcome::AlreadyCurrent);
    EXPECT_EQ(run.stepsRun, 0);
    EXPECT_EQ(FilesBelow(dir.path()), files);
    EXPECT_EQ(dir.read("Plain.inf"), info);
    EXPECT_THAT(conv.prompter.transcript(), IsEmpty());
}

TEST(ConversionSteps, DeclinedStepStopsWithMapAtThatVersion) {
    TempDir dir;
    CopyConvertFixture("pre11_english", dir);
    Converter conv;
    int asked = 0;
    ConversionHooks hooks;
    // Agrees only on the first call. The second step is asked and declined, so one step has run
    // and the question was put twice.
    hooks.beforeStep = [&](ConversionStep, const QString&) { return ++asked == 1; };

    const ConversionRun run = ConvertToCurrent(dir.file("Field.inf"), dir.file("Field/Field.dat"),
                                               "Field", conv.ctx, hooks);

    EXPECT_EQ(run.outcome, Outcome::Declined);
    EXPECT_EQ(run.stepsRun, 1);
    EXPECT_EQ(asked, 2);
    // The map stays at the version the first step produced, and the next run would start at
    // From11.
    EXPECT_EQ(StoredConversionStep(dir.file("Field.inf"), dir.file("Field/Field.dat")),
              ConversionStep::From11);
}

// A failed step, or one that did not move the map on, is never run again.
TEST(ConversionSteps, StepThatDidNotMoveTheMapOnIsNotRepeated) {
    TempDir dir;
    CopyConvertFixture("pre11_english", dir);
    Converter conv;
    int asked = 0;
    ConversionHooks hooks;
    // Agrees on the first nine calls, so the hook never ends these runs; asked staying at 1 shows
    // the converter stopped by itself.
    hooks.beforeStep = [&](ConversionStep, const QString&) { return ++asked < 10; };

    // The caller names a geometry file other than the one the first step writes, so the stored
    // format still reads as before 1.1 after it. The step's files are taken back: a map that
    // was not converted is not changed either.
    const QStringList files = FilesBelow(dir.path());
    const QByteArray info = dir.read("Field.inf");
    ConversionRun run = ConvertToCurrent(dir.file("Field.inf"), dir.file("elsewhere.dat"), "Field",
                                         conv.ctx, hooks);
    EXPECT_EQ(run.outcome, Outcome::Failed);
    // A step that leaves the stored step unchanged does not count as run, even though it was asked
    // for.
    EXPECT_EQ(run.stepsRun, 0);
    EXPECT_EQ(dir.read("Field.inf"), info);
    EXPECT_EQ(FilesBelow(dir.path()), files);
    EXPECT_EQ(asked, 1);
    // The message names the info file so the user can tell which map failed.
    EXPECT_TRUE(run.message.contains(dir.file("Field.inf")));

    asked = 0;
    // Gone.inf does not exist, yet the hook is still asked once before the run fails.
    run =
        ConvertToCurrent(dir.file("Gone.inf"), dir.file("Gone/Gone.dat"), "Gone", conv.ctx, hooks);
    EXPECT_EQ(run.outcome, Outcome::Failed);
    EXPECT_EQ(run.stepsRun, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(run.message.contains(dir.file("Gone.inf")));
}

// All or nothing: when one file cannot take its place, nothing is replaced, new files do not
// appear, and no temporary file is left.
TEST(FileReplacement, FailedCommitPutsEverythingBack) {
    TempDir dir;
    dir.write("a.txt", "old a");
    QString error;
    {
        // This instance gets a journal path; the second block below uses the default constructor.
        FileReplacement files(dir.file(".m.journal"));
        // stageBytes returns a non-empty text on success, so an empty result here would mean the
        // staging failed.
        ASSERT_FALSE(files.stageBytes(dir.file("a.txt"), "new a", &error).isEmpty());
        ASSERT_FALSE(files.stageBytes(dir.file("b.txt"), "new b", &error).isEmpty());
        ASSERT_FALSE(files.stageBytes(dir.file("c.txt"), "new c", &error).isEmpty());
        files.stageMove(dir.file("a.txt"), dir.file("d.txt"));
        // A folder takes the last file's name after it was staged.
        QDir().mkpath(dir.file("c.txt/inside"));
        // Staging alone leaves the target untouched.
        EXPECT_EQ(dir.read("a.txt"), "old a");

        EXPECT_FALSE(files.commit(&error));
        EXPECT_EQ(error, dir.file("c.txt") + ": Ein Ordner steht an Stelle der Datei");
    }
    EXPECT_EQ(dir.read("a.txt"), "old a");
    // After the failed commit and the destructor, only the original a.txt is left. There is no
    // b.txt, d.txt, journal or temporary file. The folder c.txt holds no file, so it is not
    // listed.
    EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("a.txt"));
    // Removes the blocking folder so the listing in the second block shows only the two files it
    // writes.
    QDir(dir.file("c.txt")).removeRecursively();

    {
        FileReplacement files;
        ASSERT_FALSE(files.stageBytes(dir.file("a.txt"), "new a", &error).isEmpty());
        ASSERT_FALSE(files.stageBytes(dir.file("b.txt"), "new b", &error).isEmpty());
        EXPECT_TRUE(files.commit(&error));
    }
    EXPECT_EQ(dir.read("a.txt"), "new a");
    EXPECT_EQ(dir.read("b.txt"), "new b");
    EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("a.txt", "b.txt"));
}

}  // namespace
}  // namespace mapedit
