#include "document/recoveryjournal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUndoCommand>
#include <cerrno>
#include <map>

#include "document/groupcommand.h"
#include "document/map.h"
#include "document/mapdump.h"
#include "document/mappropertiescommand.h"
#include "document/mapresizecommand.h"
#include "document/objectcommands.h"
#include "document/sectorcommands.h"
#include "document/wallcommand.h"
#include "support/killpoints.h"
#include "support/mapsession.h"
#include "support/tempdir.h"
#include "support/testmap.h"

using namespace mapedit;
using mapedit::test::MapSession;
using mapedit::test::TempDir;

namespace {

const QString kName = QStringLiteral("Burg");
const QString kQuestionStart =
    QStringLiteral("Für diese Karte gibt es ungesicherte Änderungen vom ");

// A host that keeps what the status line was told.
class StatusHost : public HeadlessMapMenuHost {
public:
    void SetStatusText(const QString& text) override { texts.append(text); }
    QStringList texts;
};

struct Session : MapSession {
    using MapSession::MapSession;
    StatusHost status;
    MapMenuController statusCommands{state, prompter, settings, status};
};

// What the user can see of the map: the map as dumped, and every file of the maps folder but
// the journal's and the lock's.
struct State {
    QByteArray dump;
    std::map<QString, QByteArray> files;
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& os, const State& s) {
    os << s.dump.toStdString();
    for (const auto& [path, bytes] : s.files) {
        os << path.toStdString() << ": " << bytes.toStdString() << "\n";
    }
    return os;
}

State StateOf(const ModMapEdit& state, const QString& dir) {
    State s;
    WriteMapDump(*state.Document.map(), false, nullptr,
                 [&](const QByteArray& piece) { s.dump.append(piece); });
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(dir).relativeFilePath(path);
        if (name.contains(QStringLiteral(".recovery")) || name.contains(QStringLiteral("lock")) ||
            (name.endsWith(QStringLiteral(".inf")) && !name.contains(u'/'))) {
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        s.files[name] = f.readAll();
    }
    return s;
}

class RecoveryJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        MapSession maker(dir.path());
        ASSERT_TRUE(maker.commands.CreateMap(kName, 6, 5, 2));
        QDir().mkpath(dir.file(QStringLiteral("Burg/Humans")));
        dir.write(QStringLiteral("Burg/Humans/H0001.inf"),
                  "[Object]\r\nClass=Soldier\r\nPosX=2\r\nPosY=2\r\nPosL=1\r\n");
        dir.write(QStringLiteral("Burg/Humans/H0002.inf"),
                  "[Object]\r\nClass=Bauer\r\nPosX=4\r\nPosY=1\r\nPosL=1\r\n");
    }

    QString Journal() const { return dir.file(QStringLiteral("Burg.recovery")); }

    PlacedObject Human(const QString& id, qint32 x, qint32 y) const {
        PlacedObject o;
        o.kind = ObjectKind::Human;
        o.id = id;
        o.className = QStringLiteral("Soldier");
        o.x = x;
        o.y = y;
        o.l = 1;
        o.path = dir.file(QStringLiteral("Burg/Humans/") + id + QStringLiteral(".inf"));
        return o;
    }

    // The edits of a working session, one of each kind, with an undo and a redo between them;
    // after each one `seen` gets the state (the first entry: the saved state).
    void Edit(Session& s, std::vector<State>* seen) {
        MapDocument& doc = s.state.Document;
        const auto note = [&] {
            if (seen) seen->push_back(StateOf(s.state, dir.path()));
        };
        note();
        const auto on = [](WallData& d) {
            d.Enabled = true;
            d.Color = QStringLiteral("255");
        };
        doc.Push(
            MakeWallCommand(doc, QStringLiteral("Wand umschalten"), 1, QRect(1, 1, 6, 5), 0, on)
                .release());
        note();
        doc.Push(MakeAddSector(doc, QStringLiteral("Halle")).release());
        note();
        doc.Push(MakeAssignSector(doc, 1, QRect(2, 2, 3, 2), QStringLiteral("Halle")).release());
        note();
        Sector values = doc.map()->Sectors().Item(doc.map()->Sectors().Count());
        values.Title = QStringLiteral("Große Halle");
        doc.Push(
            MakeSectorValues(doc, QStringLiteral("Halle"), values,
                             SectorValueText(QStringLiteral("Halle"), QStringLiteral("Title")))
                .release());
        note();
        doc.Push(MakeRenameSector(doc, QStringLiteral("Halle"), QStringLiteral("Saal")).release());
        note();
        doc.Push(MakeMapPropertiesCommand(doc, QStringLiteral("Eigenschaften"),
                                          {{QStringLiteral("Title"), QStringLiteral("Gruft")}})
                     .release());
        note();
        doc.Push(
            new MoveObjectCommand(doc, s.prompter, Human(QStringLiteral("H0001"), 2, 2), 5, 4));
        note();
        doc.Push(new ObjectFileCommand(doc, s.prompter, ObjectFileCommand::Change::Insert,
                                       Human(QStringLiteral("H0003"), 3, 3), {},
                                       "[Object]\r\nClass=Wache\r\nPosX=3\r\nPosY=3\r\n"));
        note();
        doc.Push(new ObjectFileCommand(doc, s.prompter, ObjectFileCommand::Change::Delete,
                                       Human(QStringLiteral("H0002"), 4, 1),
                                       dir.file(QStringLiteral("Burg/Humans/H0002.bak"))));
        note();
        doc.Undo();  // the deletion again
        note();
        doc.Undo();  // the new object
        note();
        doc.Redo();
        note();
        // The walls of a painting drag become one step.
        for (qint32 x = 1; x <= 3; ++x) {
            auto wall = MakeWallCommand(doc, QStringLiteral("Wand umschalten"), 2,
                                        QRect(x, 1, 1, 1), 1, on);
            wall->SetMergeKey(7);
            doc.Push(wall.release());
            note();
        }
    }

    // Opens the map again in a new session with the answer to the question (none: no
    // question expected).
    std::unique_ptr<Session> Reopen(std::optional<int> answer) {
        auto s = std::make_unique<Session>(dir.path());
        if (answer) s->prompter.queueButton(*answer);
        s->statusCommands.LoadMap(kName, false);
        return s;
    }

    // The map as it opens with no journal beside it.
    State Saved() {
        auto s = Reopen(std::nullopt);
        EXPECT_TRUE(s->state.IsMapOpen());
        EXPECT_TRUE(s->prompter.transcript().empty())
            << s->prompter.texts().join(u'|').toStdString();
        return StateOf(s->state, dir.path());
    }

    TempDir dir;
};

TEST_F(RecoveryJournalTest, YesAfterACrashGivesTheStateBeforeItAndUndoStepsBackToTheSave) {
    std::vector<State> seen;
    QByteArray journal;
    {
        Session s(dir.path());
        ASSERT_TRUE(s.statusCommands.LoadMap(kName, false));
        Edit(s, &seen);
        journal = dir.read(QStringLiteral("Burg.recovery"));
        // A crash: the session ends without closing, the journal stays as it was.
    }
    dir.write(QStringLiteral("Burg.recovery"), journal);

    auto s = Reopen(MsgAnswer::Yes);
    ASSERT_TRUE(s->state.IsMapOpen()) << s->prompter.texts().join(u'\n').toStdString();
    ASSERT_EQ(s->prompter.transcript().size(), 1u)
        << s->prompter.texts().join(u'\n').toStdString();
    const PromptRecord& question = s->prompter.transcript()[0];
    // Nine pushed steps, two undos, one redo and one wall drag of three merged pushes.
    EXPECT_TRUE(question.text.startsWith(kQuestionStart)) << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith(QStringLiteral(" (13 Schritte). Wiederherstellen?")))
        << question.text.toStdString();
    EXPECT_EQ(question.title, QStringLiteral("Wiederherstellen"));
    EXPECT_EQ(question.style, MsgStyle::YesNoCancel | MsgStyle::Question);
    EXPECT_EQ(StateOf(s->state, dir.path()), seen.back());
    EXPECT_TRUE(s->state.Document.IsModified());
    // Replayed in full, the copy set aside goes; the map has a journal of its own again.
    EXPECT_FALSE(dir.exists(QStringLiteral("Burg.recovery.old")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Burg.recovery")));

    // Each recovered step undoes; back at the start are the saved map and its object files.
    QUndoStack& stack = s->state.Document.UndoStack();
    // The drag's step cut off the deletion undone before it.
    ASSERT_EQ(stack.index(), 9);
    ASSERT_EQ(stack.count(), 9);
    stack.setIndex(0);
    EXPECT_EQ(StateOf(s->state, dir.path()), seen.front());
    EXPECT_FALSE(s->state.Document.IsModified());
    stack.setIndex(9);
    EXPECT_EQ(StateOf(s->state, dir.path()), seen.back());
    // Closed with "Nein" to saving: the object files are as saved, the journal goes.
    s->prompter.queueButton(MsgAnswer::Yes);
    s->prompter.queueButton(MsgAnswer::No);
    ASSERT_TRUE(s->statusCommands.Close());
    EXPECT_FALSE(dir.exists(QStringLiteral("Burg.recovery")));
    s.reset();
    EXPECT_EQ(Saved(), seen.front());
}

TEST_F(RecoveryJournalTest, AKillAtEveryJournalWriteReplaysToAPrefixOfTheEdits) {
    std::vector<State> seen;
    {
        Session s(dir.path());
        ASSERT_TRUE(s.statusCommands.LoadMap(kName, false));
        Edit(s, &seen);
        s.prompter.queueButton(MsgAnswer::Yes);
        s.prompter.queueButton(MsgAnswer::No);
        ASSERT_TRUE(s.statusCommands.Close());
    }
    ASSERT_EQ(Saved(), seen.front());
    size_t lastPrefix = 0;  // the state the last kill gave, as a place in `seen`
    int kills = 0;
    for (int n = 1;; ++n) {
        const bool killed = test::KilledAt("MAPEDIT_KILL_AT_JOURNAL_WRITE", n, [&] {
            Session s(dir.path());
            if (!s.statusCommands.LoadMap(kName, false)) return;
            Edit(s, nullptr);
            ::_exit(0);  // as a crash after the last edit
        });
        if (!killed) break;
        ++kills;
        auto s = Reopen(MsgAnswer::Yes);
        ASSERT_TRUE(s->state.IsMapOpen());
        const State now = StateOf(s->state, dir.path());
        const auto it = std::find(seen.begin(), seen.end(), now);
        ASSERT_NE(it, seen.end()) << "kill at write " << n << " gave\n" << now;
        lastPrefix = size_t(it - seen.begin());
        // Back to the saved state for the next run.
        s->prompter.queueButton(MsgAnswer::Yes);
        s->prompter.queueButton(MsgAnswer::No);
        ASSERT_TRUE(s->statusCommands.Close());
        ASSERT_EQ(Saved(), seen.front()) << "after the kill at write " << n;
    }
    // The header, fifteen records of steps and four of object files kept: killed before the
    // last, the replay stops one wall short.
    EXPECT_EQ(kills, 20);
    EXPECT_EQ(lastPrefix, seen.size() - 2);
}

// The map edits alone, so that any piece of the journal goes with object files as they were.
TEST_F(RecoveryJournalTest, AJournalCutAtAnyByteReplaysUpToItsLastWholeRecord) {
    std::vector<State> seen;
    QByteArray journal;
    {
        Session s(dir.path());
        ASSERT_TRUE(s.statusCommands.LoadMap(kName, false));
        MapDocument& doc = s.state.Document;
        const auto note = [&] { seen.push_back(StateOf(s.state, dir.path())); };
        note();
        doc.Push(MakeWallCommand(doc, QStringLiteral("Wand umschalten"), 2, QRect(2, 1, 4, 5), 3,
                                 [](WallData& d) { d.Thickness = 4; })
                     .release());
        note();
        doc.Push(MakeAddSector(doc, QStringLiteral("Kammer")).release());
        note();
        doc.Push(MakeAssignSector(doc, 2, QRect(1, 1, 2, 2), QStringLiteral("Kammer")).release());
        note();
        doc.Undo();
        note();
        journal = dir.read(QStringLiteral("Burg.recovery"));
    }
    std::vector<size_t> reached;
    for (qsizetype cut = 0; cut <= journal.size(); ++cut) {
        dir.write(QStringLiteral("Burg.recovery"), journal.left(cut));
        auto s = Reopen(MsgAnswer::Yes);
        ASSERT_TRUE(s->state.IsMapOpen()) << cut;
        const auto it = std::find(seen.begin(), seen.end(), StateOf(s->state, dir.path()));
        ASSERT_NE(it, seen.end()) << "cut at " << cut;
        reached.push_back(size_t(it - seen.begin()));
        s->state.Document.Close();
    }
    // Every state is reached by some cut, and the whole journal gives the last one: the undo's,
    // which is the state after the sector was added.
    for (size_t step = 0; step + 1 < seen.size(); ++step) {
        EXPECT_NE(std::find(reached.begin(), reached.end(), step), reached.end()) << step;
    }
    ASSERT_EQ(seen[4], seen[2]);
    EXPECT_EQ(reached.back(), 2u);
    // A cut inside the header is a damaged journal: said once, set aside, the map as saved.
    dir.write(QStringLiteral("Burg.recovery"), journal.left(12));
    auto s = Reopen(std::nullopt);
    EXPECT_EQ(
        s->prompter.texts(),
        QStringList{
            QStringLiteral(
                "Die ungesicherten Änderungen dieser Karte sind beschädigt (%1: Kopf der Datei "
                "beschädigt). Sie wurden als \"Burg.recovery.old\" beiseitegelegt; die Karte "
                "wird wie gespeichert geöffnet.")
                .arg(Journal())});
    EXPECT_EQ(dir.read(QStringLiteral("Burg.recovery.old")), journal.left(12));
    EXPECT_EQ(StateOf(s->state, dir.path()), seen.front());
    // A cut inside a record: the steps before it, and a word that the rest was lost.
    s.reset();
    dir.write(QStringLiteral("Burg.recovery"), journal.left(journal.size() - 1));
    s = Reopen(MsgAnswer::Yes);
    ASSERT_EQ(s->prompter.texts().size(), 2);
    EXPECT_TRUE(
        s->prompter.texts()[0].endsWith(QStringLiteral("(3 Schritte). Wiederherstellen?")));
    EXPECT_EQ(s->prompter.texts()[1],
              QStringLiteral("Die ungesicherten Änderungen waren unvollständig; 3 Schritte "
                             "wiederhergestellt."));
    EXPECT_EQ(StateOf(s->state, dir.path()), seen[3]);
    EXPECT_TRUE(dir.exists(QStringLiteral("Burg.recovery.old")));
}

TEST_F(RecoveryJournalTest, NoSetsTheJournalAsideAndPutsTheObjectFilesBackCancelOpensNothing) {
    const State saved = Saved();
    QByteArray journal;
    {
        Session s(dir.path());
        ASSERT_TRUE(s.statusCommands.LoadMap(kName, false));
        Edit(s, nullptr);
        journal = dir.read(QStringLiteral("Burg.recovery"));
    }
    dir.write(QStringLiteral("Burg.recovery"), journal);
    {
        auto s = Reopen(MsgAnswer::Cancel);
        EXPECT_FALSE(s->state.IsMapOpen());
        EXPECT_EQ(s->prompter.transcript().size(), 1u);
        EXPECT_EQ(dir.read(QStringLiteral("Burg.recovery")), journal);
        EXPECT_TRUE(dir.exists(QStringLiteral("Burg/Humans/H0003.inf")));  // nothing touched
    }
    dir.write(QStringLiteral("Burg.recovery.old"), "an older one");
    auto s = Reopen(MsgAnswer::No);
    ASSERT_TRUE(s->state.IsMapOpen());
    EXPECT_EQ(s->prompter.transcript().size(), 1u);
    EXPECT_FALSE(s->state.Document.IsModified());
    EXPECT_EQ(StateOf(s->state, dir.path()), saved);
    EXPECT_EQ(dir.read(QStringLiteral("Burg.recovery.old")), journal);
    // The map open now has a fresh journal of its own.
    JournalContents contents;
    QString error;
    ASSERT_EQ(ReadRecoveryJournal(Journal(), &contents, &error), JournalReadResult::Read);
    EXPECT_EQ(contents.records.size(), 0u);
}

TEST_F(RecoveryJournalTest, AJournalOfOtherSavedFilesIsSetAsideWithOneMessage) {
    {
        Session s(dir.path());
        ASSERT_TRUE(s.statusCommands.LoadMap(kName, false));
        s.state.Document.Push(MakeAddSector(s.state.Document, QStringLiteral("Gang")).release());
        const QByteArray journal = dir.read(QStringLiteral("Burg.recovery"));
        // Saved elsewhere since: the same map with another title.
        s.state.Document.Push(
            MakeMapPropertiesCommand(s.state.Document, QStringLiteral("T"),
                                     {{QStringLiteral("Title"), QStringLiteral("Anders")}})
                .release());
        ASSERT_TRUE(s.statusCommands.SaveMap());
        s.state.Document.Close();
        dir.write(QStringLiteral("Burg.recovery"), journal);
    }
    auto s = Reopen(std::nullopt);
    ASSERT_TRUE(s->state.IsMapOpen());
    EXPECT_EQ(s->prompter.texts(),
              QStringList{QStringLiteral(
                  "Die ungesicherten Änderungen dieser Karte gehören nicht zu ihren gespeicherten "
                  "Dateien: die Karte wurde inzwischen anderswo gespeichert oder konvertiert. Sie "
                  "wurden als \"Burg.recovery.old\" beiseitegelegt; die Karte wird wie "
                  "gespeichert geöffnet.")});
    EXPECT_EQ(s->state.Document.map()->Title, QStringLiteral("Anders"));
    // The saved map has the sector once; the journal's step was not taken again.
    EXPECT_EQ(s->state.Document.map()->Sectors().Count(), 2);
    EXPECT_TRUE(dir.exists(QStringLiteral("Burg.recovery.old")));
}

// A step of a kind the journal cannot rebuild ends the replay there, with what came before.
TEST_F(RecoveryJournalTest, AStepOfAnUnknownKindStopsTheReplayThere) {
    class Foreign : public QUndoCommand {
    public:
        Foreign() : QUndoCommand(QStringLiteral("Fremder Schritt")) {}
    };
    {
        Session s(dir.path());
        ASSERT_TRUE(s.statusCommands.LoadMap(kName, false));
        MapDocument& doc = s.state.Document;
        doc.Push(MakeAddSector(doc, QStringLiteral("Gang")).release());
        // A group with a part of an unknown kind is unknown as a whole.
        auto* group = new QUndoCommand(QStringLiteral("Gruppe"));
        new QUndoCommand(QStringLiteral("Teil"), group);
        doc.Push(group);
        doc.Push(new Foreign());
        doc.Push(MakeAddSector(doc, QStringLiteral("Keller")).release());
        const QByteArray journal = dir.read(QStringLiteral("Burg.recovery"));
        s.state.Document.Close();
        dir.write(QStringLiteral("Burg.recovery"), journal);
    }
    auto s = Reopen(MsgAnswer::Yes);
    ASSERT_EQ(s->prompter.texts().size(), 2);
    EXPECT_EQ(s->prompter.texts()[1],
              QStringLiteral("1 Schritt wiederhergestellt; danach ging es nicht weiter: Der "
                             "Schritt \"Gruppe\" kann nicht wiederhergestellt werden"));
    const Sectors& sectors = s->state.Document.map()->Sectors();
    EXPECT_EQ(sectors.Item(sectors.Count()).Name, QStringLiteral("Gang"));
    EXPECT_EQ(s->state.Document.UndoStack().count(), 1);
    EXPECT_TRUE(dir.exists(QStringLiteral("Burg.recovery.old")));
}

// Steps made of several parts (a room's walls) and a resize that sends an object to its
// backup replay to the same map and files, and undo back to the save.
TEST_F(RecoveryJournalTest, AGroupStepAndAResizeReplay) {
    State saved, edited;
    QByteArray journal;
    {
        Session s(dir.path());
        ASSERT_TRUE(s.statusCommands.LoadMap(kName, false));
        saved = StateOf(s.state, dir.path());
        MapDocument& doc = s.state.Document;
        const auto on = [](WallData& d) { d.Enabled = true; };
        auto* room = new GroupCommand(QStringLiteral("Raum zeichnen"));
        ASSERT_NE(AddWallCommand(room, doc, QString(), 1, QRect(1, 1, 3, 1), 0, on), nullptr);
        ASSERT_NE(AddWallCommand(room, doc, QString(), 1, QRect(1, 1, 1, 3), 3, on), nullptr);
        doc.Push(room);
        QString error;
        const std::optional<MapResizePlan> plan =
            PlanMapResize(s.state, 3, 5, 2, ResizeAnchor::NorthWest, &error);
        ASSERT_TRUE(plan) << error.toStdString();
        ASSERT_EQ(plan->removed.size(), 1);  // H0002 at 4, 1
        ASSERT_TRUE(ResizeOpenMap(s.state, s.prompter, *plan, &error)) << error.toStdString();
        edited = StateOf(s.state, dir.path());
        ASSERT_NE(edited, saved);
        journal = dir.read(QStringLiteral("Burg.recovery"));
    }
    dir.write(QStringLiteral("Burg.recovery"), journal);

    auto s = Reopen(MsgAnswer::Yes);
    ASSERT_TRUE(s->state.IsMapOpen());
    ASSERT_EQ(s->prompter.transcript().size(), 1u)
        << s->prompter.texts().join(u'\n').toStdString();
    EXPECT_TRUE(s->prompter.transcript()[0].text.endsWith(
        QStringLiteral(" (2 Schritte). Wiederherstellen?")));
    EXPECT_EQ(StateOf(s->state, dir.path()), edited);
    QUndoStack& stack = s->state.Document.UndoStack();
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(0), QStringLiteral("Raum zeichnen"));
    EXPECT_EQ(stack.text(1), QStringLiteral("Kartengröße ändern (6 x 5 x 2 -> 3 x 5 x 2)"));
    stack.setIndex(0);
    EXPECT_EQ(StateOf(s->state, dir.path()), saved);
}

// A full disk or a read-only folder: editing goes on, the status line says so once, and the
// journal keeps the edits it holds (a prefix) or is not there at all.
TEST_F(RecoveryJournalTest, AJournalThatCannotBeWrittenNeverStopsEditing) {
    struct Case {
        const char* fault;
        const char* reason;
        int stepsKept;  // -1: no journal at all
    };
    const Case cases[] = {
        {"3:28", "Nicht genügend Speicherplatz", 1},  // ENOSPC at the second record
        {"1:13", "Zugriff verweigert", -1},           // EACCES at the header: a read-only folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        qputenv("MAPEDIT_RECOVERY_FAULT", c.fault);
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        QByteArray journal;
        {
            Session s(dir.path());
            ASSERT_TRUE(s.statusCommands.LoadMap(kName, false));
            MapDocument& doc = s.state.Document;
            for (const char* name : {"A", "B", "C"}) {
                doc.Push(MakeAddSector(doc, QString::fromLatin1(name)).release());
            }
            EXPECT_EQ(doc.map()->Sectors().Count(), 4);
            EXPECT_EQ(doc.UndoStack().count(), 3);
            doc.Undo();
            EXPECT_EQ(doc.map()->Sectors().Count(), 3);
            EXPECT_EQ(s.status.texts.filter(QStringLiteral("Wiederherstellung")),
                      QStringList{QStringLiteral("Wiederherstellung nicht möglich: ") +
                                  QString::fromUtf8(c.reason)});
            EXPECT_TRUE(s.prompter.transcript().empty());
            if (c.stepsKept >= 0) journal = dir.read(QStringLiteral("Burg.recovery"));
            QStringList now = QDir(dir.path()).entryList(QDir::Files);
            now.removeAll(QStringLiteral("Burg.recovery"));
            EXPECT_EQ(now, before);
        }
        qunsetenv("MAPEDIT_RECOVERY_FAULT");
        if (c.stepsKept < 0) continue;
        JournalContents contents;
        QString error;
        dir.write(QStringLiteral("Burg.recovery"), journal);
        ASSERT_EQ(ReadRecoveryJournal(Journal(), &contents, &error), JournalReadResult::Read);
        EXPECT_EQ(contents.Steps(), c.stepsKept);
        EXPECT_EQ(contents.trailingBytes, 0);
        QFile::remove(Journal());
    }
}

// The fuzzer's seed is a journal written by hand from docs/formats.md: every kind of record
// there is read and replayed as the document says.
TEST(RecoveryJournalFormat, TheDocumentedLayoutReplays) {
    TempDir dir;
    dir.write(QStringLiteral("M/Humans/H0001.inf"), "[Object]\r\nPosX=1\r\nPosY=1\r\n");
    JournalContents contents;
    QString error;
    ASSERT_EQ(ReadRecoveryJournal(
                  QStringLiteral(MAPEDIT_SOURCE_DIR "/fuzz/corpus/recoveryjournal/steps.recovery"),
                  &contents, &error),
              JournalReadResult::Read)
        << error.toStdString();
    EXPECT_EQ(contents.trailingBytes, 0);
    EXPECT_EQ(contents.info.size, -1);
    ASSERT_EQ(contents.records.size(), 8u);
    EXPECT_EQ(contents.Steps(), 7);

    ModMapEdit state;
    state.MapDir = dir.path();
    state.Document.Open(test::MakeTestMap({.countX = 4, .countY = 3, .countL = 2}),
                        QStringLiteral("M"));
    const QString title = state.Document.map()->Title;
    ScriptedPrompter prompter;
    const JournalReplay replay =
        ReplayRecoveryJournal(contents, state.Document, prompter, dir.path());
    EXPECT_TRUE(replay.complete) << replay.problem.toStdString();
    EXPECT_EQ(replay.steps, 7);
    Map& map = *state.Document.map();
    // Sector "Halle" added at 2 and renamed "Saal" by the group; the squares it was given
    // follow the name.
    EXPECT_EQ(map.Sectors().Item(2).Name, QStringLiteral("Saal"));
    EXPECT_EQ(map.Square(1, 1, 1).Sector(), QStringLiteral("Saal"));
    EXPECT_EQ(map.Square(2, 1, 1).Sector(), QStringLiteral("Saal"));
    EXPECT_EQ(map.Square(3, 1, 1).Sector(), QStringLiteral("default"));
    // Wall 0 of squares (1, 1) and (2, 1) on, the rest off.
    EXPECT_TRUE(map.Square(1, 1, 1).Wall(0).Enabled());
    EXPECT_TRUE(map.Square(2, 1, 1).Wall(0).Enabled());
    EXPECT_FALSE(map.Square(3, 1, 1).Wall(0).Enabled());
    // The title and the move were undone by the index record, and cut off by the group.
    EXPECT_EQ(map.Title, title);
    EXPECT_EQ(dir.read(QStringLiteral("M/Humans/H0001.inf")), "[Object]\r\nPosX=1\r\nPosY=1\r\n");
    EXPECT_EQ(state.Document.UndoStack().count(), 4);
}

}  // namespace
