/*
 * Checks OutsideTools' launchers against a RecordingLauncher. Each call resolves a program or a
 * folder under state.ResPath; if it exists, one launch is recorded instead of starting anything.
 * If it is missing, nothing is recorded and a single prompt names the path looked for. The fixture
 * sets GameKey and ResPath, and MakeProgram creates the files the lookups must find.
 */
#include "app/tools.h"

#include <gtest/gtest.h>

#include <QFile>

#include "document/modmapedit.h"
#include "support/installation.h"

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mapedit;
using mapedit::test::Installation;

namespace {

using Call = RecordingLauncher::Call;

class ToolsTest : public ::testing::Test {
protected:
    ToolsTest() {
        // The game key contains a blank; the expected call below passes it whole as one argument.
        state.GameKey = QStringLiteral("Mein Spiel");
        state.ResPath = inst.resPath();
    }
    void MakeProgram(const QString& name) {
        const QString path = inst.resPath() + u'/' + name;
        inst.dir().write(QStringLiteral("Resources/") + name, "#!/bin/sh\n");
        // Adds owner execute permission to the written script.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }

    Installation inst;
    ModMapEdit state;
};

TEST_F(ToolsTest, SiblingProgramsStartWithTheirArguments) {
    MakeProgram(QStringLiteral("Orvo DevCenter.exe"));
    MakeProgram(QStringLiteral("Orvo RegionEdit"));  // found without its ".exe" too
    EXPECT_TRUE(OutsideTools::RunDevCenter(state, inst.sysTools(), inst.prompter,
                                           QStringLiteral("Orvo DevCenter")));
    EXPECT_TRUE(OutsideTools::RunRegionEdit(state, inst.sysTools(), inst.prompter,
                                            QStringLiteral("Orvo RegionEdit")));
    EXPECT_TRUE(OutsideTools::ExploreResources(state, inst.sysTools(), inst.prompter,
                                               QStringLiteral("Windows-Explorer")));
    // RegionEdit receives the game key as its one argument, DevCenter receives none, and the
    // resource folder is opened as a Folder call.
    const std::vector<Call> expected = {
        {Call::Kind::Program, inst.resPath() + QStringLiteral("/Orvo DevCenter.exe"), {}, {}},
        {Call::Kind::Program,
         inst.resPath() + QStringLiteral("/Orvo RegionEdit"),
         {QStringLiteral("Mein Spiel")},
         {}},
        {Call::Kind::Folder, inst.resPath(), {}, {}},
    };
    EXPECT_EQ(inst.launcher.calls, expected);
    EXPECT_TRUE(inst.prompter.transcript().empty());
}

TEST_F(ToolsTest, AMissingProgramIsReported) {
    EXPECT_FALSE(OutsideTools::RunRegionEdit(state, inst.sysTools(), inst.prompter,
                                             QStringLiteral("Orvo RegionEdit")));
    EXPECT_TRUE(inst.launcher.calls.empty());
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    const PromptRecord& shown = inst.prompter.transcript()[0];
    // The message names the ".exe" path even though a program without that suffix would also be
    // found.
    EXPECT_EQ(shown.text, QStringLiteral("Programm nicht gefunden: ") + inst.resPath() +
                              QStringLiteral("/Orvo RegionEdit.exe"));
    EXPECT_EQ(shown.title, QStringLiteral("Orvo RegionEdit"));
    // The prompt's title is the tool name passed in.
    EXPECT_EQ(shown.style, 48);
}

TEST_F(ToolsTest, AMissingResourceFolderIsReported) {
    // The folder is never created, so the check fails before anything is launched.
    state.ResPath = inst.file(QStringLiteral("Nowhere"));
    EXPECT_FALSE(OutsideTools::ExploreResources(state, inst.sysTools(), inst.prompter,
                                                QStringLiteral("Windows-Explorer")));
    EXPECT_TRUE(inst.launcher.calls.empty());
    EXPECT_EQ(inst.prompter.texts(),
              QStringList{QStringLiteral("Verzeichnis nicht gefunden: ") + state.ResPath});
}

}  // namespace
