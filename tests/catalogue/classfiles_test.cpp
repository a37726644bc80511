// New, copy and delete of class files: the questions, the files written and what is refused.

#include "catalogue/classfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <map>
#include <vector>

#include "document/modmapedit.h"
#include "support/installation.h"
#include "support/killpoints.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"

using namespace mapedit;
using mapedit::test::Installation;

namespace {

// Builds a QString from UTF-8 bytes, so expected messages with non-ASCII letters compare equal to
// what the prompter recorded.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The kind letter goes in front of "|Key=" in the text, so each written file shows which kind was
// asked for. OnClassesChanged only counts. PackageDefaultDir logs the folder asked for and returns
// engineDir, which is empty unless a test sets it.
class FakeHost : public ClassFilesHost {
public:
    QString NewClassFileText(const QString& kindLetter, const QString& key) override {
        return kindLetter + QStringLiteral("|Key=") + key + QStringLiteral("\r\nTitle=\r\n");
    }
    void OnClassesChanged() override { ++changes; }
    QString PackageDefaultDir(const QString& kindFolder) override {
        asked << kindFolder;
        return engineDir;
    }
    int changes = 0;
    QStringList asked;
    QString engineDir;
};

// GamePath is set in the constructor body, which runs after every member is built, so it is in
// place before any test calls files.
class ClassFilesTest : public ::testing::Test {
protected:
    ClassFilesTest() { state.GamePath = inst.gamePath(); }

    // Names of the files and folders directly inside the relative folder, without "." and "..". A
    // stray file or folder left behind would show up here.
    QStringList Files(const QString& relative) const {
        return QDir(inst.file(relative))
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // The i-th prompt shown since the prompter was last cleared; at() stops the test on a bad
    // index instead of reading past the end.
    const PromptRecord& Prompt(size_t i) const { return inst.prompter.transcript().at(i); }

    Installation inst;
    ModMapEdit state;
    FakeHost host;
    ClassFiles files{state, inst.prompter, inst.settings(), host};
};

// Kind index 1 and the name "wolf" end up as Games/Demo/Data/CClasses/cc_wolf.inf, holding the
// host's text for letter "c", and the host hears of the change once.
TEST_F(ClassFilesTest, NewClassAsksForANameAndWritesTheKindsFileInTheGamesFolder) {
    inst.prompter.queueText(QStringLiteral("wolf"));
    EXPECT_TRUE(files.NewClass(1));
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(Prompt(0).kind, PromptRecord::Kind::Input);
    EXPECT_EQ(Prompt(0).text, QStringLiteral("Geben Sie den neuen Klassennamen ein:"));
    EXPECT_EQ(Prompt(0).title, QStringLiteral("Neue Klasse"));
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/CClasses/cc_wolf.inf"), "c|Key=wolf\r\nTitle=\r\n");
    EXPECT_EQ(host.changes, 1);
    EXPECT_TRUE(host.asked.isEmpty());  // stand-alone never asks the engine

    // The other three kinds each get their own folder and prefix.
    const char* expected[] = {"Data/HClasses/hc_a.inf", "Data/IClasses/ic_a.inf",
                              "Data/SClasses/sc_a.inf"};
    // Index 0 is human, 2 item and 3 the S kind, in the order of expected above; index 1,
    // creature, was covered first.
    const int indexes[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        inst.prompter.queueText(QStringLiteral("a"));
        EXPECT_TRUE(files.NewClass(indexes[i]));
        EXPECT_TRUE(inst.dir().exists(QStringLiteral("Games/Demo/") + expected[i])) << i;
    }
    EXPECT_EQ(host.changes, 4);
}

// With an engine hooked, the kind's folder is asked of the host and the file is written there. An
// empty answer falls back to the game's Data folder for that kind.
TEST_F(ClassFilesTest, NewClassInsideTheEngineUsesTheEnginesFolderAndFallsBackWhenItHasNone) {
    state.EngineHooked = true;
    host.engineDir = inst.file(QStringLiteral("Engine/Humans"));
    inst.prompter.queueText(QStringLiteral("wache"));
    EXPECT_TRUE(files.NewClass(0));
    EXPECT_EQ(host.asked, QStringList{QStringLiteral("HClasses")});
    EXPECT_EQ(inst.dir().read("Engine/Humans/hc_wache.inf"), "h|Key=wache\r\nTitle=\r\n");

    host.engineDir.clear();
    inst.prompter.queueText(QStringLiteral("fackel"));
    EXPECT_TRUE(files.NewClass(3));
    EXPECT_EQ(host.asked.last(), QStringLiteral("SClasses"));
    EXPECT_TRUE(inst.dir().exists(QStringLiteral("Games/Demo/Data/SClasses/sc_fackel.inf")));
}

// A file that exists already brings an overwrite question. No returns false, leaves the file as it
// was and reports no change; Yes replaces the whole content.
TEST_F(ClassFilesTest, AnExistingClassIsOverwrittenOnlyAfterYes) {
    inst.dir().write("Games/Demo/Data/IClasses/ic_axt.inf", "Key=axt\r\nGewicht=3\r\n");
    inst.prompter.queueText(QStringLiteral("axt"));
    inst.prompter.queueButton(MsgAnswer::No);
    EXPECT_FALSE(files.NewClass(2));
    ASSERT_EQ(inst.prompter.transcript().size(), 2u);
    EXPECT_EQ(Prompt(1).text, U("Diese Klasse scheint bereits zu existieren.\r\n"
                                "Möchten Sie sie überschreiben?"));
    EXPECT_EQ(Prompt(1).title, U("Überschreiben?"));
    EXPECT_EQ(Prompt(1).style, 4 + 48 + 256);
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/IClasses/ic_axt.inf"), "Key=axt\r\nGewicht=3\r\n");
    EXPECT_EQ(host.changes, 0);

    inst.prompter.queueText(QStringLiteral("axt"));
    inst.prompter.queueButton(MsgAnswer::Yes);
    EXPECT_TRUE(files.NewClass(2));
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/IClasses/ic_axt.inf"), "i|Key=axt\r\nTitle=\r\n");
    EXPECT_EQ(host.changes, 1);
}

// Cancel on a new class and an empty answer on a copy both return false without a further message.
// Only the two input prompts are recorded, no Data folder is created, and no change is counted.
TEST_F(ClassFilesTest, CancelOrAnEmptyAnswerEndsWithoutAWord) {
    inst.prompter.queueCancel();
    EXPECT_FALSE(files.NewClass(0));
    inst.prompter.queueText(QString());
    EXPECT_FALSE(files.CopyClass(ClassKind::Human, QStringLiteral("x"), inst.file("x.inf")));
    EXPECT_EQ(inst.prompter.transcript().size(), 2u);
    EXPECT_FALSE(inst.dir().exists(QStringLiteral("Games/Demo/Data")));
    EXPECT_EQ(host.changes, 0);
}

// Names that would reach outside the class folder, or that no file can carry, are refused with
// a message, for new classes and copies alike, and nothing is written.
TEST_F(ClassFilesTest, UnusableClassNamesAreRefusedAndNothingIsWritten) {
    // Each name goes through a new class and a copy. The names cover: all blanks, a path with
    // "..", a backslash, a colon, a trailing dot, a tab, a question mark, a name of UTF-8 bytes
    // and 300 letters.
    inst.dir().write("Shared/Data/Bottoms/b_grass.inf", "Key=grass\r\n");
    const QString grass = inst.file(QStringLiteral("Shared/Data/Bottoms/b_grass.inf"));
    const QString names[] = {QStringLiteral("   "),   QStringLiteral("../../evil"),
                             QStringLiteral("a\\b"),  QStringLiteral("a:b"),
                             QStringLiteral("x."),    QStringLiteral("tab\there"),
                             QStringLiteral("wolf?"), U("\xE7\x8B\xBC"),
                             QString(300, u'n')};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Clearing per name makes each round start its transcript at 0: input, refusal, input,
        // refusal.
        inst.prompter.clear();
        inst.prompter.queueText(name);
        EXPECT_FALSE(files.NewClass(1));
        inst.prompter.queueText(name);
        EXPECT_FALSE(files.CopyClass(ClassKind::Bottom, QStringLiteral("grass"), grass));
        ASSERT_EQ(inst.prompter.transcript().size(), 4u);
        // The refusal quotes the name trimmed, so the all-blank name shows up as "".
        const QString refusal =
            U("\"%1\" ist kein gültiger Klassenname.\r\nEin Klassenname darf nicht leer sein, "
              "keines der Zeichen \\ / : * ? \" < > | und keine Zeichen außerhalb des "
              "westeuropäischen Zeichensatzes enthalten, nicht auf einen Punkt enden und nicht "
              "zu lang sein.")
                .arg(name.trimmed());
        EXPECT_EQ(Prompt(1).text, refusal);
        EXPECT_EQ(Prompt(1).title, QStringLiteral("Neue Klasse"));
        EXPECT_EQ(Prompt(1).style, 48);
        EXPECT_EQ(Prompt(3).text, refusal);
        EXPECT_EQ(Prompt(3).title, QStringLiteral("Klasse kopieren"));
    }
    // Nothing was created in the game folder or outside Shared/Data, and the bottoms folder still
    // holds only grass.
    EXPECT_FALSE(inst.dir().exists(QStringLiteral("Games/Demo/Data")));
    EXPECT_EQ(Files("Shared/Data/Bottoms"), QStringList{QStringLiteral("b_grass.inf")});
    EXPECT_EQ(Files("Shared"), QStringList{QStringLiteral("Data")});
    EXPECT_EQ(host.changes, 0);
}

// Blanks around a typed name are removed before it becomes the key and the file name.
TEST_F(ClassFilesTest, ATypedNameIsTrimmed) {
    inst.prompter.queueText(QStringLiteral("  wolf "));
    EXPECT_TRUE(files.NewClass(1));
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/CClasses/cc_wolf.inf"), "c|Key=wolf\r\nTitle=\r\n");
}

// The copy lands in the same subfolder as the source, named with the kind prefix and the new key.
// Only the line whose name is exactly Key changes, so Key2 stays, and the source file is left
// unchanged.
TEST_F(ClassFilesTest, CopyingAFloorTextureGivesTheCopyItsNewKeyBesideTheOriginal) {
    inst.dir().write("Shared/Data/Bottoms/Natur/b_grass.inf",
                     "Key=grass\r\nIcon=gras.bmp\r\nKey2=x\r\n");
    const QString grass = inst.file(QStringLiteral("Shared/Data/Bottoms/Natur/b_grass.inf"));
    inst.prompter.queueText(QStringLiteral("stone"));
    EXPECT_TRUE(files.CopyClass(ClassKind::Bottom, QStringLiteral("grass"), grass));
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(Prompt(0).text, QStringLiteral("Die Klasse \"grass\" soll kopiert werden.\r\n"
                                             "Geben Sie der neuen Klasse bitte einen anderen "
                                             "Namen."));
    EXPECT_EQ(Prompt(0).title, QStringLiteral("Klasse kopieren"));
    EXPECT_EQ(inst.dir().read("Shared/Data/Bottoms/Natur/b_stone.inf"),
              "Key=stone\r\nIcon=gras.bmp\r\nKey2=x\r\n");
    EXPECT_EQ(inst.dir().read("Shared/Data/Bottoms/Natur/b_grass.inf"),
              "Key=grass\r\nIcon=gras.bmp\r\nKey2=x\r\n");
    EXPECT_EQ(host.changes, 1);

    // A class file without a key line gets one.
    inst.dir().write("Games/Demo/Data/CClasses/cc_wolf.inf", "Title=Wolf");
    inst.prompter.queueText(QStringLiteral("hund"));
    EXPECT_TRUE(
        files.CopyClass(ClassKind::Creature, QStringLiteral("(wolf)"),
                        inst.file(QStringLiteral("Games/Demo/Data/CClasses/cc_wolf.inf"))));
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/CClasses/cc_hund.inf"),
              "Title=Wolf\r\nKey=hund\r\n");
}

// A copy never overwrites: an existing target gives an error without a question. A source that
// does not exist gives a message naming the path and the reason. In both cases the folder keeps
// its two files.
TEST_F(ClassFilesTest, CopyingOntoAnExistingClassOrFromAMissingFileWritesNothing) {
    inst.dir().write("Shared/Data/Ceilings/c_holz.inf", "Key=holz\r\n");
    inst.dir().write("Shared/Data/Ceilings/c_stein.inf", "Key=stein\r\n");
    inst.prompter.queueText(QStringLiteral("stein"));
    EXPECT_FALSE(files.CopyClass(ClassKind::Ceiling, QStringLiteral("holz"),
                                 inst.file(QStringLiteral("Shared/Data/Ceilings/c_holz.inf"))));
    ASSERT_EQ(inst.prompter.transcript().size(), 2u);
    EXPECT_EQ(Prompt(1).text, QStringLiteral("Diese Klasse scheint bereits zu existieren."));
    EXPECT_EQ(Prompt(1).title, QStringLiteral("Fehler"));
    EXPECT_EQ(Prompt(1).style, 48);
    EXPECT_EQ(inst.dir().read("Shared/Data/Ceilings/c_stein.inf"), "Key=stein\r\n");

    inst.prompter.clear();
    inst.prompter.queueText(QStringLiteral("lehm"));
    const QString gone = inst.file(QStringLiteral("Shared/Data/Ceilings/c_gone.inf"));
    EXPECT_FALSE(files.CopyClass(ClassKind::Ceiling, QStringLiteral("gone"), gone));
    ASSERT_EQ(inst.prompter.transcript().size(), 2u);
    EXPECT_EQ(Prompt(1).text, U("Die Klasse konnte nicht kopiert werden:\r\n") + gone +
                                  QStringLiteral(": Datei nicht gefunden"));
    EXPECT_EQ(Files("Shared/Data/Ceilings"),
              (QStringList{QStringLiteral("c_holz.inf"), QStringLiteral("c_stein.inf")}));
    EXPECT_EQ(host.changes, 0);
}

// Class keys compare without case, as on the game's platform, where "cc_Wolf.inf" is the file
// "cc_wolf.inf": a name differing only in case meets the class that is there.
TEST_F(ClassFilesTest, ANameDifferingOnlyInCaseIsTheExistingClass) {
    inst.dir().write("Games/Demo/Data/CClasses/cc_wolf.inf", "Key=wolf\r\nTitle=Wolf\r\n");
    inst.dir().write("Games/Demo/Data/CClasses/cc_hund.inf", "Key=hund\r\n");
    const QString wolf = inst.file(QStringLiteral("Games/Demo/Data/CClasses/cc_wolf.inf"));
    const QString hund = inst.file(QStringLiteral("Games/Demo/Data/CClasses/cc_hund.inf"));
    const QString overwrite =
        U("Diese Klasse scheint bereits zu existieren.\r\nMöchten Sie sie überschreiben?");
    const QString exists = QStringLiteral("Diese Klasse scheint bereits zu existieren.");
    const QStringList both{QStringLiteral("cc_hund.inf"), QStringLiteral("cc_wolf.inf")};

    inst.prompter.queueText(QStringLiteral("Wolf"));
    inst.prompter.queueButton(MsgAnswer::No);
    EXPECT_FALSE(files.NewClass(1));
    // mid(1) skips the input prompt, so only what followed it is compared.
    EXPECT_EQ(inst.prompter.texts().mid(1), QStringList{overwrite});
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/CClasses/cc_wolf.inf"),
              "Key=wolf\r\nTitle=Wolf\r\n");

    for (const QString& from : {wolf, hund}) {
        inst.prompter.clear();
        inst.prompter.queueText(QStringLiteral("WOLF"));
        EXPECT_FALSE(files.CopyClass(ClassKind::Creature, QStringLiteral("x"), from));
        EXPECT_EQ(inst.prompter.texts().mid(1), QStringList{exists});
    }
    EXPECT_EQ(Files("Games/Demo/Data/CClasses"), both);
    EXPECT_EQ(host.changes, 0);

    // Overwritten, the class keeps its file's spelling, as that platform keeps it.
    inst.prompter.queueText(QStringLiteral("Wolf"));
    inst.prompter.queueButton(MsgAnswer::Yes);
    // The overwrite writes Key=Wolf into the existing cc_wolf.inf; no second file with another
    // spelling appears.
    EXPECT_TRUE(files.NewClass(1));
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/CClasses/cc_wolf.inf"), "c|Key=Wolf\r\nTitle=\r\n");
    EXPECT_EQ(Files("Games/Demo/Data/CClasses"), both);
}

// The class file carries no kind prefix, so a delete can only act on the path it is given.
class DeleteClassTest : public ClassFilesTest {
protected:
    // Every delete test starts from this one class file in the game's CClasses folder.
    DeleteClassTest() { inst.dir().write("Games/Demo/Data/CClasses/wolf.inf", kWolf); }
    QString Wolf() const { return inst.file(QStringLiteral("Games/Demo/Data/CClasses/wolf.inf")); }
    static constexpr const char* kWolf = "Key=wolf\r\nTitle=Wolf\r\n";
};

// A warning comes first, then a question with Yes, No and Cancel. Yes writes the content to
// wolf.bak, with the .inf extension replaced, before wolf.inf goes. The class name appears in the
// question exactly as passed, blanks and all.
TEST_F(DeleteClassTest, YesKeepsABackupBesideTheDeletedFile) {
    inst.prompter.queueButton(MsgAnswer::Ok);
    inst.prompter.queueButton(MsgAnswer::Yes);
    EXPECT_TRUE(files.DeleteClass(QStringLiteral("wolf      (Wolf)"), Wolf()));
    ASSERT_EQ(inst.prompter.transcript().size(), 2u);
    EXPECT_EQ(Prompt(0).kind, PromptRecord::Kind::MessageWithSilence);
    EXPECT_EQ(Prompt(0).text,
              U("Bedenken Sie:\r\nWenn Sie eine Klasse löschen, werden alle Instanzen der "
                "Klasse, die sich auf irgendeiner Karte befinden, nicht mehr funktionieren! Sie "
                "müssen diese Objekte dann manuell entfernen."));
    EXPECT_EQ(Prompt(0).title, QStringLiteral("Warnung"));
    EXPECT_EQ(Prompt(0).style, 48);
    EXPECT_EQ(Prompt(1).text,
              U("Die Klasse \"wolf      (Wolf)\" soll gelöscht werden. Möchten Sie noch eine "
                "Sicherungskopie (.bak) anlegen?\r\n\r\nKlicken Sie auf \"Abbrechen\", wenn Sie "
                "die Klasse doch nicht löschen möchten."));
    EXPECT_EQ(Prompt(1).title, U("Klasse löschen"));
    EXPECT_EQ(Prompt(1).style, 3 + 32);
    EXPECT_EQ(Files("Games/Demo/Data/CClasses"), QStringList{QStringLiteral("wolf.bak")});
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/CClasses/wolf.bak"), kWolf);
    EXPECT_EQ(host.changes, 1);
}

// Cancel on the second question keeps the file and returns false; No deletes it without a backup
// and reports the change.
TEST_F(DeleteClassTest, NoDeletesWithoutCopyAndCancelKeepsTheClass) {
    inst.prompter.queueButton(MsgAnswer::Ok);
    inst.prompter.queueButton(MsgAnswer::Cancel);
    EXPECT_FALSE(files.DeleteClass(QStringLiteral("wolf"), Wolf()));
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/CClasses/wolf.inf"), kWolf);
    EXPECT_EQ(host.changes, 0);

    inst.prompter.queueButton(MsgAnswer::Ok);
    inst.prompter.queueButton(MsgAnswer::No);
    EXPECT_TRUE(files.DeleteClass(QStringLiteral("wolf"), Wolf()));
    EXPECT_EQ(Files("Games/Demo/Data/CClasses"), QStringList());
    EXPECT_EQ(host.changes, 1);
}

// The Silenced answer with true turns the warning off. The second delete shows only the question,
// so its transcript has one prompt titled for the delete.
TEST_F(DeleteClassTest, TheWarningCanBeSilencedForGood) {
    inst.prompter.queue(ScriptedPrompter::Silenced{MsgAnswer::Ok, true});
    inst.prompter.queueButton(MsgAnswer::Cancel);
    files.DeleteClass(QStringLiteral("wolf"), Wolf());
    inst.prompter.clear();
    inst.prompter.queueButton(MsgAnswer::Cancel);
    files.DeleteClass(QStringLiteral("wolf"), Wolf());
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(Prompt(0).title, U("Klasse löschen"));
}

// If the backup cannot be written, the delete stops: a third message names the backup path and the
// reason, and wolf.inf stays.
TEST_F(DeleteClassTest, AFailedBackupKeepsTheClassAndSaysSo) {
    // A folder where the backup belongs cannot be replaced by a file.
    QDir().mkpath(inst.file(QStringLiteral("Games/Demo/Data/CClasses/wolf.bak")));
    inst.prompter.queueButton(MsgAnswer::Ok);
    inst.prompter.queueButton(MsgAnswer::Yes);
    EXPECT_FALSE(files.DeleteClass(QStringLiteral("wolf"), Wolf()));
    ASSERT_EQ(inst.prompter.transcript().size(), 3u);
    EXPECT_EQ(Prompt(2).text,
              U("Die Sicherungskopie konnte nicht angelegt werden; die Klasse wurde nicht "
                "gelöscht:\r\n") +
                  inst.file(QStringLiteral("Games/Demo/Data/CClasses/wolf.bak")) +
                  QStringLiteral(": Ein Ordner steht an Stelle der Datei"));
    EXPECT_EQ(Prompt(2).title, U("Klasse löschen"));
    EXPECT_EQ(Prompt(2).style, 48);
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/CClasses/wolf.inf"), kWolf);
    EXPECT_EQ(host.changes, 0);
}

// Answering No on a path that does not exist leads to a message with the path and the reason, and
// no change is reported.
TEST_F(DeleteClassTest, AClassFileThatIsGoneIsReportedNotDeleted) {
    const QString gone = inst.file(QStringLiteral("Games/Demo/Data/CClasses/gone.inf"));
    inst.prompter.queueButton(MsgAnswer::Ok);
    inst.prompter.queueButton(MsgAnswer::No);
    EXPECT_FALSE(files.DeleteClass(QStringLiteral("gone"), gone));
    ASSERT_EQ(inst.prompter.transcript().size(), 3u);
    EXPECT_EQ(Prompt(2).text, U("Die Klasse konnte nicht gelöscht werden:\r\n") + gone +
                                  U(": Datei oder Ordner nicht gefunden"));
    EXPECT_EQ(host.changes, 0);
}

}  // namespace

// A kill at every change on disk of a class copy, a delete with its backup and a key rename
// (the rename the property editor makes) leaves the class whole under one of its names, never
// under none; the last change of each is the folder's sync.
TEST_F(ClassFilesTest, AKillAtEveryWriteLeavesTheClassUnderOneOfItsNames) {
    // For each operation, the test is rerun with a kill at its first, second, … change, until a
    // run completes without being killed. After each kill, cc_wolf.inf must still be there, or the
    // folder must already match the final state. Every file present holds either its final bytes
    // or the untouched class.
    const QByteArray wolf = "Key=wolf\r\nTitle=Wolf\r\n";
    using Snapshot = std::map<QString, QByteArray>;
    const QString folder = QStringLiteral("Games/Demo/Data/CClasses");
    struct Case {
        const char* what;
        std::function<void()> op;
        Snapshot after;
        int changes;
    };
    // changes is the number of kills that land on a change: 5 for the copy, 7 for the delete with
    // a backup and 2 for the rename.
    const std::vector<Case> cases = {
        {"copy",
         [this] {
             inst.prompter.queueText(QStringLiteral("hund"));
             files.CopyClass(ClassKind::Creature, QStringLiteral("wolf"),
                               inst.file(QStringLiteral("Games/Demo/Data/CClasses/cc_wolf.inf")));
         },
         {{"cc_wolf.inf", wolf}, {"cc_hund.inf", "Key=hund\r\nTitle=Wolf\r\n"}},
         5},
        {"delete with a backup",
         [this] {
             inst.prompter.queueButton(MsgAnswer::Ok);
             inst.prompter.queueButton(MsgAnswer::Yes);
             files.DeleteClass(QStringLiteral("wolf"),
                                 inst.file(QStringLiteral("Games/Demo/Data/CClasses/cc_wolf.inf")));
         },
         {{"cc_wolf.bak", wolf}},
         7},  // the backup written (5), the class removed, the folder synced
        {"key rename",
         [this] {
             FileTools::MoveFile(inst.file(QStringLiteral("Games/Demo/Data/CClasses/cc_wolf.inf")),
                                 inst.file(QStringLiteral("Games/Demo/Data/CClasses/cc_wulf.inf")),
                                 true);
         },
         {{"cc_wulf.inf", wolf}},
         2},
    };
    // Files named by AtomicFile::isSiblingName sit beside a target while it is being written; they
    // are left out, so only real class files are compared.
    const auto present = [&] {
        Snapshot found;
        for (const QString& name : Files(folder)) {
            if (!AtomicFile::isSiblingName(name)) found[name] = inst.dir().read(folder + u'/' + name);
        }
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int killed = 0;
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(n);
            // Each run starts from a folder holding only cc_wolf.inf and a cleared prompter, so
            // queued answers and files from the last run cannot carry over.
            QDir(inst.file(folder)).removeRecursively();
            inst.dir().write(folder + QStringLiteral("/cc_wolf.inf"), wolf);
            inst.prompter.clear();
            // KilledAtWrite returns false when the operation ended before its n-th change. That
            // run is complete, so the folder must match the final state.
            if (!test::KilledAtWrite(n, [&] { c.op(); })) {
                EXPECT_EQ(present(), c.after);
                break;
            }
            ++killed;
            const Snapshot now = present();
            EXPECT_TRUE(now.count("cc_wolf.inf") || now == c.after);
            for (const auto& [name, bytes] : now) {
                // A file named in the final state must already hold its final bytes; any other
                // file must hold the untouched class. A half-written cc_hund.inf or cc_wolf.bak
                // fails here.
                EXPECT_EQ(bytes, c.after.count(name) ? c.after.at(name) : wolf)
                    << name.toStdString();
            }
            // The last change is the folder's sync, so a kill there finds every file already in
            // its final form.
            if (n == c.changes) {
                EXPECT_EQ(now, c.after);
            }
        }
        // Exactly changes runs were killed, so an operation with a change more or fewer fails the
        // count.
        EXPECT_EQ(killed, c.changes);
    }
}
