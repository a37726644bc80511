// Unsaved work of an editor killed with SIGKILL comes back through the main window, and the
// command line applies or sets aside a journal.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <map>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/mappropertiescommand.h"
#include "document/objectcommands.h"
#include "document/sectorcommands.h"
#include "document/wallcommand.h"
#include "editing/ui/frmpopupcontrol.h"
#include "support/installation.h"
#include "support/mapsession.h"
#include "support/program.h"

using namespace mapedit;
using namespace mapedit::test;

namespace {

using Files = std::map<QString, QByteArray>;

// Tests crash recovery by running a second copy of this test program as an editor. The editor
// makes a fixed list of edits and kills itself with SIGKILL. The map is then opened again in this
// process, either through the main window or through the info and recover commands. SetUp creates
// map Burg with one human file and keeps a snapshot of every map file in original. MapFiles and
// PutBack take and restore such snapshots, leaving the lock and journal files aside. Edit is
// shared by the child editor and by the uncrashed reference run, so both make the same seven
// steps.
const QString kName = QStringLiteral("Burg");

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        MapSession maker(inst.mapDir());
        // A map of 8 x 6 squares on 2 levels, large enough for the wall rectangle and the sector
        // area used in Edit.
        ASSERT_TRUE(maker.commands.CreateMap(kName, 8, 6, 2));
        QDir().mkpath(inst.mapDir() + QStringLiteral("/Burg/Humans"));
        // Paths given to inst.dir() are relative to the installation root, where Games/Demo/Maps
        // is the map folder.
        inst.dir().write(QStringLiteral("Games/Demo/Maps/Burg/Humans/H0001.inf"),
                         "[Object]\r\nClass=Soldier\r\nPosX=2\r\nPosY=2\r\nPosL=1\r\n");
        // This snapshot, taken before any edit, is used to reset the folder and to check that No
        // leaves the saved map untouched.
        original = MapFiles();
    }

    // Every file of the maps folder but the lock's and the journal's.
    Files MapFiles() const {
        Files files;
        const QDir dir(inst.mapDir());
        // Hidden is included so that files starting with a dot are compared too; files that cannot
        // be opened are left out.
        QDirIterator it(inst.mapDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = dir.relativeFilePath(path);
            // Any path containing "lock" or ".recovery" is skipped, which also covers
            // Burg.recovery.old.
            if (name.contains(QStringLiteral("lock")) ||
                name.contains(QStringLiteral(".recovery")))
                continue;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) files[name] = f.readAll();
        }
        return files;
    }

    void PutBack(const Files& files) const {
        // Files missing from the snapshot are removed first, and then every snapshot file is
        // written back with its bytes.
        for (const auto& [name, bytes] : MapFiles()) {
            if (!files.count(name)) QFile::remove(inst.mapDir() + u'/' + name);
        }
        for (const auto& [name, bytes] : files) {
            inst.dir().write(QStringLiteral("Games/Demo/Maps/") + name, bytes);
        }
    }

    std::unique_ptr<frmMapEditMain> Window(ModMapEdit& state) {
        inst.fillState(state);
        auto window = std::make_unique<frmMapEditMain>(state, inst.platform());
        window->Load();
        window->show();
        return window;
    }

    // Walls, sectors, a property and an object, with an undo among them.
    void Edit(ModMapEdit& state) {
        MapDocument& doc = state.Document;
        // Steps 1 to 4 are a wall change, a new sector, the sector's assignment to a 2 x 2 area,
        // and a property change.
        doc.Push(MakeWallCommand(doc, QStringLiteral("Wand umschalten"), 1, QRect(1, 1, 8, 6), 2,
                                 [](WallData& d) { d.Enabled = true; })
                     .release());
        doc.Push(MakeAddSector(doc, QStringLiteral("Halle")).release());
        doc.Push(MakeAssignSector(doc, 2, QRect(3, 3, 2, 2), QStringLiteral("Halle")).release());
        doc.Push(MakeMapPropertiesCommand(doc, QStringLiteral("Eigenschaften"),
                                          {{QStringLiteral("Title"), QStringLiteral("Gruft")}})
                     .release());
        // Step 5 undoes the property change. The next push discards that change from the undo
        // stack, so after the seven steps the stack holds 5 commands.
        doc.Undo();
        PlacedObject guard;
        guard.kind = ObjectKind::Human;
        guard.id = QStringLiteral("H0001");
        guard.x = 2;
        guard.y = 2;
        guard.l = 1;
        guard.path = state.MapDir + QStringLiteral("/Burg/Humans/H0001.inf");
        // Step 6 moves the human from 2, 2 to 7, 5.
        doc.Push(new MoveObjectCommand(doc, inst.prompter, guard, 7, 5));
        // Step 7 inserts a second human file, and its command text is the undo text expected after
        // recovery.
        doc.Push(new ObjectFileCommand(
            doc, inst.prompter, ObjectFileCommand::Change::Insert,
            PlacedObject{ObjectKind::Human, QStringLiteral("H0002"), QStringLiteral("Wache"), 1, 1,
                         1, state.MapDir + QStringLiteral("/Burg/Humans/H0002.inf")},
            {}, "[Object]\r\nClass=Wache\r\nPosX=1\r\nPosY=1\r\n"));
    }

    // An editor of its own process (this program, running KilledEditor below) that opens the
    // map, makes the edits and is killed with SIGKILL. A fork would inherit a painter's thread
    // pool without its threads.
    void KilledEditor() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable tells the child which maps folder to open, and by being set it also marks
        // the run as the child.
        env.insert(QString::fromLatin1(kChildMaps), inst.mapDir());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        // The filter makes the child run only the KilledEditor test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=RecoveryTest.KilledEditor")});
        // Waits up to 60 seconds. CrashExit confirms that the child ended by the signal rather
        // than by finishing the test.
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << child.readAllStandardOutput().toStdString();
    }
    static constexpr char kChildMaps[] = "MAPEDIT_TEST_KILLED_EDITOR_MAPS";

    Installation inst;
    Files original;
};

// The editor that KilledEditor runs; nothing to do in a run of the tests themselves.
TEST_F(RecoveryTest, KilledEditor) {
    const QString maps = qEnvironmentVariable(kChildMaps);
    // Outside a child run the variable is empty, so the test is skipped.
    if (maps.isEmpty()) GTEST_SKIP() << "run by the other tests";
    ModMapEdit state;
    auto window = Window(state);
    // MapDir is set after Window has filled the state, which replaces the child's own installation
    // folder with the parent's.
    state.MapDir = maps;
    ASSERT_TRUE(window->Commands().OpenRecent(kName));
    // The kill right after the edits leaves the journal behind with no save and no orderly close.
    Edit(state);
    ::kill(::getpid(), SIGKILL);
}

TEST_F(RecoveryTest, YesAfterAKillSavesWhatAnUncrashedRunSaves) {
    // The reference holds what saving the same edits without a crash writes.
    Files reference;
    {
        ModMapEdit state;
        auto window = Window(state);
        ASSERT_TRUE(window->Commands().OpenRecent(kName));
        Edit(state);
        ASSERT_TRUE(window->Commands().SaveMap());
        state.Document.Close();
        reference = MapFiles();
    }
    // The edits must change the files; otherwise the comparison after recovery would show nothing.
    ASSERT_NE(reference, original);
    // The folder is reset so the killed editor starts from the same files as the reference run.
    PutBack(original);

    KilledEditor();
    // The killed editor left a journal next to the map.
    ASSERT_TRUE(QFile::exists(inst.mapDir() + QStringLiteral("/Burg.recovery")));
    ModMapEdit state;
    auto window = Window(state);
    inst.prompter.clear();
    // Yes accepts the recovery question that is asked while the map opens.
    inst.prompter.queueButton(MsgAnswer::Yes);
    ASSERT_TRUE(window->Commands().OpenRecent(kName));
    ASSERT_EQ(inst.prompter.transcript().size(), 1u)
        << inst.prompter.texts().join(u'\n').toStdString();
    const QString question = inst.prompter.texts()[0];
    EXPECT_TRUE(
        question.startsWith(QStringLiteral("Für diese Karte gibt es ungesicherte "
                                           "Änderungen vom ")));
    // Seven steps: six pushes and one undo.
    EXPECT_TRUE(question.endsWith(QStringLiteral(" (7 Schritte). Wiederherstellen?")))
        << question.toStdString();
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")))
        << window->windowTitle().toStdString();
    EXPECT_EQ(state.Document.UndoStack().undoText(), QStringLiteral("Objekt \"H0002\" einfügen"));
    ASSERT_TRUE(window->Commands().SaveMap());
    // Saving the recovered map writes exactly the reference files.
    EXPECT_EQ(MapFiles(), reference);
    state.Document.Close();
    // Closing after the save removes the journal.
    EXPECT_FALSE(QFile::exists(inst.mapDir() + QStringLiteral("/Burg.recovery")));
}

TEST_F(RecoveryTest, NoAfterAKillOpensTheSavedMapAndKeepsTheJournalAside) {
    KilledEditor();
    // The journal's bytes are kept to compare with the file it is set aside to.
    const QByteArray journal = inst.dir().read(QStringLiteral("Games/Demo/Maps/Burg.recovery"));
    ModMapEdit state;
    auto window = Window(state);
    inst.prompter.clear();
    inst.prompter.queueButton(MsgAnswer::No);
    ASSERT_TRUE(window->Commands().OpenRecent(kName));
    EXPECT_EQ(inst.prompter.transcript().size(), 1u);
    // No opens the saved map unchanged, so the title carries no change marker.
    EXPECT_FALSE(window->windowTitle().endsWith(QStringLiteral(" *")));
    EXPECT_EQ(state.Document.map()->Sectors().IndexOf(QStringLiteral("Halle")), 0);
    EXPECT_EQ(MapFiles(), original);
    // The journal is kept byte for byte as Burg.recovery.old.
    EXPECT_EQ(inst.dir().read(QStringLiteral("Games/Demo/Maps/Burg.recovery.old")), journal);
}

TEST_F(RecoveryTest, AFullDiskShowsInTheStatusLineAndEditingGoesOn) {
    // The fault variable is set only while the map opens and is edited, and it is removed before
    // the checks.
    qputenv("MAPEDIT_RECOVERY_FAULT", "4:28");
    ModMapEdit state;
    auto window = Window(state);
    ASSERT_TRUE(window->Commands().OpenRecent(kName));
    Edit(state);
    qunsetenv("MAPEDIT_RECOVERY_FAULT");
    // The journal failure is shown in status panel 4.
    EXPECT_EQ(window->PopupControl().PanelText(4),
              QStringLiteral("Wiederherstellung nicht möglich: Nicht genügend Speicherplatz"));
    // The edits still went through: the stack holds 5 commands, as after a normal Edit, and the
    // map is marked changed.
    EXPECT_EQ(state.Document.UndoStack().count(), 5);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));
}

// The command line: info names the pending journal, recover replays it and saves the map.
TEST_F(RecoveryTest, TheCommandLineRecoversAMapWhoseEditorIsGone) {
    KilledEditor();
    const QString dir = inst.mapDir();
    // info reports the pending journal together with its step count.
    const ProgramResult info = RunProgram({"info"_s, dir, kName});
    EXPECT_EQ(info.code, 0) << info.err.toStdString();
    EXPECT_TRUE(
        info.out.contains(QStringLiteral("Wiederherstellung: ungesicherte Änderungen vom ")))
        << info.out.toStdString();
    EXPECT_TRUE(info.out.endsWith(QStringLiteral(" (7 Schritte)\n"))) << info.out.toStdString();

    // recover replays the journal, saves the map and removes the journal.
    const ProgramResult recover = RunProgram({"recover"_s, dir, kName});
    EXPECT_EQ(recover.code, 0) << recover.err.toStdString();
    EXPECT_EQ(recover.out, "Burg: ungesicherte Änderungen wiederhergestellt und gespeichert\n"_s);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/Burg.recovery")));
    // With the journal gone, recover --discard fails with code 1 and names the missing file.
    const ProgramResult again = RunProgram({"recover"_s, dir, kName, "--discard"_s});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err, "orvo-mapedit: Keine ungesicherten Änderungen gefunden: "_s + dir +
                             "/Burg.recovery\n"_s);
    const ProgramResult after = RunProgram({"info"_s, dir, kName});
    // Afterwards info no longer mentions a recovery.
    EXPECT_FALSE(after.out.contains(QStringLiteral("Wiederherstellung")));
}

}  // namespace
