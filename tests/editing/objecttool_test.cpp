// The object edits: the files InsertNewThing writes, the refused inputs, deleting to a backup,
// restoring, moving, and each of them taken back and done again through the undo history.
#include "editing/objecttool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <vector>

#include "document/map.h"
#include "document/modmapedit.h"
#include "document/objectcommands.h"
#include "support/installation.h"
#include "support/killpoints.h"
#include "toolkit/atomicfile.h"

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace mapedit {
namespace {

// Matches a whole string that is an uppercase hexadecimal GUID in braces, in groups of 8-4-4-4-12
// digits; the ID prompt's preset is checked only for this shape, never for its value.
const QRegularExpression kGuid(
    QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

// An open map "Burg" in a temporary installation, its object folders made and the templates
// in the resource folder; the tool works through the installation's scripted prompter.
struct ToolFixture {
    // Owns the temporary folder tree, the scripted prompter and the launcher. It is declared
    // first, so it is built before state and tool and torn down after them.
    test::Installation inst;
    ModMapEdit state;
    // Built from state and from inst's prompter and launcher, so it must be declared after both
    // members; members are initialised in declaration order.
    ObjectTool tool{state, inst.prompter, inst.launcher};

    ToolFixture() {
        // The map and resource folders are set before the document opens, so every later path
        // resolves inside the temporary installation.
        state.MapDir = inst.mapDir();
        state.ResPath = inst.resPath();
        // Opens an empty map named "Burg", 10 by 10 squares on two levels; CreateSquares is called
        // only after all three counts are set.
        state.Document.Open(std::make_unique<Map>(), QStringLiteral("Burg"));
        state.Document.map()->SetCountX(10);
        state.Document.map()->SetCountY(10);
        state.Document.map()->SetCountL(2);
        state.Document.map()->CreateSquares();
        // Creates the four object folders up front, so files() can list them and the tool can
        // write into them; mkpath also creates the Burg folder above them.
        for (const char* folder : {"Humans", "Creatures", "Items", "Sprites"}) {
            QDir().mkpath(folder_(QLatin1String(folder)));
        }
    }
    // folder_ and path build absolute paths from mapDir(), while write and read pass inst.dir() a
    // path relative to the installation. The tests rely on "Games/Demo/Maps" being where mapDir()
    // points.
    QString folder_(const QString& name) const { return inst.mapDir() + "/Burg/" + name; }
    QString path(const QString& relative) const { return inst.mapDir() + "/Burg/" + relative; }
    void write(const QString& relative, const QByteArray& bytes) {
        inst.dir().write("Games/Demo/Maps/Burg/" + relative, bytes);
    }
    QByteArray read(const QString& relative) const {
        return inst.dir().read("Games/Demo/Maps/Burg/" + relative);
    }
    bool exists(const QString& relative) const { return QFile::exists(path(relative)); }
    // Lists only files, sorted by name, so subfolders are left out and comparisons with
    // QStringList literals do not depend on directory order.
    QStringList files(const QString& folder) const {
        return QDir(folder_(folder)).entryList(QDir::Files, QDir::Name);
    }
    QUndoStack& stack() { return state.Document.UndoStack(); }
    // The transcript as "title|text|style" lines (inputs: "title|text|preset").
    QStringList shown() const {
        QStringList out;
        for (const PromptRecord& r : inst.prompter.transcript()) {
            // An input record contributes its preset and any other record its style number, so one
            // string comparison covers both kinds.
            out << r.title + u'|' + r.text + u'|' +
                       (r.kind == PromptRecord::Kind::Input ? r.preset : QString::number(r.style));
        }
        return out;
    }
    // Reads the object at a file of the map as a Human; value() means the test relies on the read
    // succeeding.
    PlacedObject object(const QString& relative) {
        return state.Objects.Read(ObjectKind::Human, path(relative)).value();
    }
};

// Two answers are queued, the ID first and then the class. h0001 and h0003 already exist, so the
// first free number is 2 and the new file is h0002.inf. The five written lines take the arguments
// 4, 9, 2 as PosX, PosY and PosL, and the template follows them.
TEST(ObjectTool, InsertWritesTheFiveLinesThenTheTemplate) {
    ToolFixture f;
    // The template is copied byte for byte: LF line ends and a Windows-1252 umlaut stay.
    f.inst.dir().write("Resources/HIDtpl.txt", "Name=M\xfcller\nHealth=100\n");
    f.state.Objects.SetInsertTarget(ObjectKind::Human);
    f.write("Humans/h0001.inf", "HID=A\r\n");
    f.write("Humans/h0003.inf", "HID=C\r\n");
    f.inst.prompter.queueText("Guard1");
    f.inst.prompter.queueText("Soldier");
    QString written;
    // The class is passed empty, so the tool asks for it as a second input.
    ASSERT_EQ(f.tool.InsertNewThing(QString(), 4, 9, 2, &written), ObjectTool::Result::Done);
    EXPECT_EQ(written, f.path("Humans/h0002.inf"));
    EXPECT_EQ(f.read("Humans/h0002.inf"),
              "HID=Guard1\r\nClass=Soldier\r\nPosX=4\r\nPosY=9\r\nPosL=2\r\n"
              "Name=M\xfcller\nHealth=100\n");
    const auto& t = f.inst.prompter.transcript();
    ASSERT_EQ(t.size(), 2u);
    // The ID prompt names the square as "x - y", here "4 - 9", with CR LF line breaks, and leaves
    // out the level.
    EXPECT_EQ(t[0].text, "Kennung (ID):\r\n\r\n(Feld: 4 - 9)");
    EXPECT_EQ(t[0].title, QString::fromUtf8("Einfügen"));
    EXPECT_TRUE(kGuid.match(t[0].preset).hasMatch()) << t[0].preset.toStdString();
    // The class prompt is an input whose preset is "default".
    EXPECT_EQ(f.shown()[1], QString::fromUtf8("Einfügen|Klasse:|default"));
    // The undo entry's text quotes the ID that was entered.
    EXPECT_EQ(f.stack().undoText(), QString::fromUtf8("Objekt \"Guard1\" einfügen"));
    // Written at once, and still a change of the map like any other edit.
    EXPECT_TRUE(f.state.Document.IsModified());
}

// The class is passed in as "truhe", so only the ID is asked. The UTF-8 ä typed in becomes the
// single byte 0xE4 in the file. No HIDtpl-style template is written to Resources here, so the file
// ends after the PosL line. The first sprite file is s0001.
TEST(ObjectTool, AGivenClassIsNotAskedForAndAMissingTemplateAddsNothing) {
    ToolFixture f;
    f.state.Objects.SetInsertTarget(ObjectKind::Sprite);
    f.inst.prompter.queueText(QString::fromUtf8("Truhe \xc3\xa4"));
    ASSERT_EQ(f.tool.InsertNewThing("truhe", 1, 2, 1), ObjectTool::Result::Done);
    EXPECT_EQ(f.read("Sprites/s0001.inf"),
              "SID=Truhe \xe4\r\nClass=truhe\r\nPosX=1\r\nPosY=2\r\nPosL=1\r\n");
    EXPECT_EQ(f.inst.prompter.transcript().size(), 1u);
}

TEST(ObjectTool, CancelledOrRefusedInputWritesNothing) {
    struct Case {
        const char* name;
        std::vector<ScriptedPrompter::Answer> answers;
        ObjectTool::Result result;
        // The expected titles, in the order the prompter recorded them.
        QStringList shown;  // titles of what was shown
    };
    // The text shown by every refusal.
    const QString bad = QString::fromUtf8("Ungültige Daten.");
    // Cancelling either input, or an empty ID, gives Cancelled with no error shown. A CR or LF in
    // the ID or the class, an ID starting with '=', or a character Windows-1252 lacks (ő) gives
    // Refused after an error box. A line break would otherwise add its own key line, such as
    // PosL=1, to the file.
    const std::vector<Case> cases = {
        {"id cancelled",
         {ScriptedPrompter::Cancelled{}},
         ObjectTool::Result::Cancelled,
         {"Einfügen"}},
        {"id empty", {QString()}, ObjectTool::Result::Cancelled, {"Einfügen"}},
        {"class cancelled",
         {QString("G"), ScriptedPrompter::Cancelled{}},
         ObjectTool::Result::Cancelled,
         {"Einfügen", "Einfügen"}},
        {"id with a line break",
         {QString("Guard\r\nPosL=1")},
         ObjectTool::Result::Refused,
         {"Einfügen", "Fehler"}},
        {"id with a lone LF",
         {QString("Guard\n1")},
         ObjectTool::Result::Refused,
         {"Einfügen", "Fehler"}},
        {"id starting with =",
         {QString("=Guard")},
         ObjectTool::Result::Refused,
         {"Einfügen", "Fehler"}},
        {"id outside the code page",
         {QString::fromUtf8("Gu\xc5\x91rd")},
         ObjectTool::Result::Refused,
         {"Einfügen", "Fehler"}},
        {"class with a line break",
         {QString("G"), QString("Soldier\rPosX=9")},
         ObjectTool::Result::Refused,
         {"Einfügen", "Einfügen", "Fehler"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so no file, prompt or history carries over from the last
        // one.
        ToolFixture f;
        f.state.Objects.SetInsertTarget(ObjectKind::Human);
        for (const auto& answer : c.answers) f.inst.prompter.queue(answer);
        EXPECT_EQ(f.tool.InsertNewThing(QString(), 4, 9, 1), c.result);
        EXPECT_EQ(f.files("Humans"), QStringList());
        QStringList titles;
        for (const PromptRecord& r : f.inst.prompter.transcript()) titles << r.title;
        QStringList expected;
        for (const QString& t : c.shown) expected << QString::fromUtf8(t.toUtf8());
        EXPECT_EQ(titles, expected);
        // Only a refusal ends with the error box, so only then are its text and style checked.
        if (c.result == ObjectTool::Result::Refused) {
            EXPECT_EQ(f.inst.prompter.transcript().back().text, bad);
            EXPECT_EQ(f.inst.prompter.transcript().back().style, 48);
        }
        // Nothing written means nothing is pushed onto the undo history.
        EXPECT_EQ(f.stack().count(), 0);
    }
}

// A class the caller passes in goes through the same line-break check as a typed one, and nothing
// is written.
TEST(ObjectTool, ADroppedClassWithALineBreakIsRefused) {
    ToolFixture f;
    f.state.Objects.SetInsertTarget(ObjectKind::Creature);
    f.inst.prompter.queueText("Wolf1");
    EXPECT_EQ(f.tool.InsertNewThing("wolf\nPosL=3", 2, 2, 1), ObjectTool::Result::Refused);
    EXPECT_EQ(f.files("Creatures"), QStringList());
}

// With no insert target set, the tool returns NoKind before showing any prompt or touching any
// folder.
TEST(ObjectTool, WithoutAChosenKindNothingIsAskedOrWritten) {
    ToolFixture f;
    EXPECT_EQ(f.tool.InsertNewThing("Soldier", 1, 1, 1), ObjectTool::Result::NoKind);
    EXPECT_TRUE(f.inst.prompter.transcript().empty());
    for (const char* folder : {"Humans", "Creatures", "Items", "Sprites"}) {
        EXPECT_EQ(f.files(QLatin1String(folder)), QStringList());
    }
}

// Undoing an insert removes the file outright instead of renaming it to h0001.bak. The folder is
// then empty, and the next insert takes number 1 again.
TEST(ObjectTool, AnUndoneInsertLeavesNoBackupSoItsNumberIsFreeAgain) {
    ToolFixture f;
    f.state.Objects.SetInsertTarget(ObjectKind::Human);
    f.inst.prompter.queueText("Guard1");
    ASSERT_EQ(f.tool.InsertNewThing("Soldier", 4, 9, 2), ObjectTool::Result::Done);
    const QByteArray bytes = f.read("Humans/h0001.inf");
    f.state.Document.Undo();
    EXPECT_EQ(f.files("Humans"), QStringList());
    // The insert was the only edit, so undoing it returns the document to its unmodified state.
    EXPECT_FALSE(f.state.Document.IsModified());
    f.state.Document.Redo();
    EXPECT_EQ(f.files("Humans"), QStringList{"h0001.inf"});
    // Redo writes back exactly the bytes the first insert produced.
    EXPECT_EQ(f.read("Humans/h0001.inf"), bytes);

    // The undo is followed by a new insert, which pushes a new command. QUndoStack drops the
    // undone entry at that point, so the number is reused rather than reserved.
    f.state.Document.Undo();
    f.inst.prompter.queueText("Guard2");
    QString written;
    ASSERT_EQ(f.tool.InsertNewThing("Soldier", 1, 1, 1, &written), ObjectTool::Result::Done);
    EXPECT_EQ(written, f.path("Humans/h0001.inf"));
    EXPECT_EQ(f.files("Humans"), QStringList{"h0001.inf"});
}

// Delete asks for confirmation. Answered No, it returns Cancelled and both files stay.
TEST(ObjectTool, DeleteAsksThenRenamesToTheBackupAndUndoRestores) {
    ToolFixture f;
    f.write("Humans/h0002.inf", "HID=Wache1\r\nClass=wache\r\nPosX=5\r\nPosY=5\r\nPosL=1\r\n");
    f.write("Humans/h0002.bak", "HID=Older\r\n");
    f.inst.prompter.queueButton(MsgAnswer::No);
    EXPECT_EQ(f.tool.Delete(f.object("Humans/h0002.inf")), ObjectTool::Result::Cancelled);
    EXPECT_EQ(f.files("Humans"), (QStringList{"h0002.bak", "h0002.inf"}));

    f.inst.prompter.queueButton(MsgAnswer::Yes);
    QString backup;
    // The backup path is reported through the out parameter; it is the same number with .bak
    // instead of .inf.
    EXPECT_EQ(f.tool.Delete(f.object("Humans/h0002.inf"), &backup), ObjectTool::Result::Done);
    EXPECT_EQ(backup, f.path("Humans/h0002.bak"));
    EXPECT_EQ(f.shown(), (QStringList{QString::fromUtf8("Löschen|Sind Sie sicher?|36"),
                                      QString::fromUtf8("Löschen|Sind Sie sicher?|36")}));
    // The older backup of the same name is replaced.
    EXPECT_EQ(f.files("Humans"), QStringList{"h0002.bak"});
    // The first 11 bytes are enough to tell the deleted object's text from the older
    // "HID=Older\r\n".
    EXPECT_EQ(f.read("Humans/h0002.bak").left(11), "HID=Wache1\r");
    EXPECT_EQ(f.stack().undoText(), QString::fromUtf8("Objekt \"Wache1\" löschen"));

    // Undone, the file is back and so is the older backup it replaced, byte for byte.
    f.state.Document.Undo();
    EXPECT_EQ(f.files("Humans"), (QStringList{"h0002.bak", "h0002.inf"}));
    EXPECT_EQ(f.read("Humans/h0002.bak"), "HID=Older\r\n");
    EXPECT_EQ(f.read("Humans/h0002.inf").left(11), "HID=Wache1\r");
    // Redo repeats the rename over the older backup that the undo had put back.
    f.state.Document.Redo();
    EXPECT_EQ(f.files("Humans"), QStringList{"h0002.bak"});
    EXPECT_EQ(f.read("Humans/h0002.bak").left(11), "HID=Wache1\r");
}

// Restore takes the file path, the backup path and a label that is quoted in the question. No
// leaves the backup; Yes renames it to the .inf name, and Undo renames it back.
TEST(ObjectTool, RestoreAsksAndRenamesBack) {
    ToolFixture f;
    f.write("Humans/h0002.bak", "HID=Wache1\r\nClass=wache\r\nPosX=5\r\nPosY=5\r\nPosL=1\r\n");
    const QString file = f.path("Humans/h0002.inf"), backup = f.path("Humans/h0002.bak");
    f.inst.prompter.queueButton(MsgAnswer::No);
    EXPECT_EQ(f.tool.Restore(file, backup, "Wache1 [wache]"), ObjectTool::Result::Cancelled);
    EXPECT_EQ(f.files("Humans"), QStringList{"h0002.bak"});
    f.inst.prompter.queueButton(MsgAnswer::Yes);
    EXPECT_EQ(f.tool.Restore(file, backup, "Wache1 [wache]"), ObjectTool::Result::Done);
    EXPECT_EQ(f.files("Humans"), QStringList{"h0002.inf"});
    EXPECT_EQ(f.shown().last(), QString::fromUtf8("Rückggängig|Soll \"Wache1 [wache]\" "
                                                  "wiederhergestellt werden?|36"));
    EXPECT_EQ(f.stack().undoText(), QString::fromUtf8("Objekt \"Wache1\" wiederherstellen"));
    f.state.Document.Undo();
    EXPECT_EQ(f.files("Humans"), QStringList{"h0002.bak"});
}

// Both failures show only the error box and ask no question. The first case has no backup at all;
// the second finds the .inf name already taken. In both cases the files keep their bytes and
// nothing is pushed onto the history.
TEST(ObjectTool, RestoreWithoutBackupOrWithTheNameTakenChangesNothing) {
    ToolFixture f;
    const QString file = f.path("Humans/h0002.inf"), backup = f.path("Humans/h0002.bak");
    EXPECT_EQ(f.tool.Restore(file, backup, "Wache1 [wache]"), ObjectTool::Result::Failed);
    EXPECT_EQ(f.shown(),
              QStringList{"Fehler|Die Sicherung \"" + backup +
                          "\" ist nicht mehr vorhanden; es gibt nichts wiederherzustellen.|48"});

    // Clears the transcript so that shown() lists only the second attempt.
    f.inst.prompter.clear();
    f.write("Humans/h0002.bak", "HID=Wache1\r\n");
    f.write("Humans/h0002.inf", "HID=Newer\r\n");
    EXPECT_EQ(f.tool.Restore(file, backup, "Wache1 [wache]"), ObjectTool::Result::Failed);
    EXPECT_EQ(f.shown(),
              QStringList{"Fehler|Der Name \"" + file + "\" ist wieder belegt; die Sicherung \"" +
                          backup + "\" bleibt erhalten.|48"});
    EXPECT_EQ(f.read("Humans/h0002.inf"), "HID=Newer\r\n");
    EXPECT_EQ(f.read("Humans/h0002.bak"), "HID=Wache1\r\n");
    EXPECT_EQ(f.stack().count(), 0);
}

// Move rewrites only the values of PosX and PosY and keeps everything else byte for byte. That
// includes the key, any spaces before '=', a leading space before the key, the line's own ending
// and the missing final line end. Spaces after '=' go with the old value. So "PosX = 4\r\n"
// becomes "PosX =12\r\n", and " PosY=  9\n" becomes " PosY=3\n"; PosL is left as it was.
TEST(ObjectTool, MoveRewritesOnlyThePositionValues) {
    ToolFixture f;
    // LF and CR LF lines, blanks, a comment, Windows-1252 bytes, no last line end.
    const QByteArray before =
        "HID=W\xe4"
        "chter\r\n; note\nPosX = 4\r\nClass=wache\r\n PosY=  9\nPosL=1\nName=J\xf6rg";
    f.write("Humans/h0001.inf", before);
    EXPECT_EQ(f.tool.Move(f.object("Humans/h0001.inf"), 12, 3), ObjectTool::Result::Done);
    const QByteArray moved =
        "HID=W\xe4"
        "chter\r\n; note\nPosX =12\r\nClass=wache\r\n PosY=3\nPosL=1\nName=J\xf6rg";
    EXPECT_EQ(f.read("Humans/h0001.inf"), moved);
    // The undo text shows the ID decoded from Windows-1252, so byte 0xE4 appears as ä.
    EXPECT_EQ(f.stack().undoText(), QString::fromUtf8("Objekt \"W\xc3\xa4"
                                                      "chter\" verschieben"));
    f.state.Document.Undo();
    // Undo restores the exact earlier bytes, including the spacing the move changed.
    EXPECT_EQ(f.read("Humans/h0001.inf"), before);
    f.state.Document.Redo();
    EXPECT_EQ(f.read("Humans/h0001.inf"), moved);
    EXPECT_TRUE(f.state.Document.IsModified());
}

// The inserted file is removed from outside the tool, so undoing the insert finds nothing to
// delete. The undo shows why and removes the entry, leaving the stack count at 0 instead of
// keeping a step that would fail again.
TEST(ObjectTool, AnUndoThatCannotBeDoneSaysWhyAndLeavesTheHistory) {
    ToolFixture f;
    f.state.Objects.SetInsertTarget(ObjectKind::Human);
    f.inst.prompter.queueText("Guard1");
    ASSERT_EQ(f.tool.InsertNewThing("Soldier", 4, 9, 2), ObjectTool::Result::Done);
    ASSERT_TRUE(QFile::remove(f.path("Humans/h0001.inf")));
    // Clears the transcript so the insert's ID prompt does not appear in shown().
    f.inst.prompter.clear();
    f.state.Document.Undo();
    EXPECT_EQ(f.shown(),
              QStringList{QString::fromUtf8("Fehler|Rückgängig nicht möglich: Die "
                                            "Datei \"") +
                          f.path("Humans/h0001.inf") + "\" ist nicht mehr vorhanden.|48"});
    EXPECT_EQ(f.stack().count(), 0);
    EXPECT_EQ(f.files("Humans"), QStringList());
}

// Every file of the map's Humans folder with its bytes.
QMap<QString, QByteArray> Snapshot(const ToolFixture& f) {
    QMap<QString, QByteArray> files;
    for (const QString& name : f.files("Humans")) files.insert(name, f.read("Humans/" + name));
    return files;
}

// Reset after the files are written makes this folder the baseline. RestoreSavedObjectFiles then
// undoes all four edits on disk, including the deleted file, the older backup it replaced and the
// restored one, and reports no failures.
TEST(ObjectTool, DiscardingBringsEveryObjectFileBackAsAtTheLastSave) {
    ToolFixture f;
    f.write("Humans/h0001.inf", "HID=Wirt\r\nPosX = 3\r\nPosY=3\r\nPosL=1\r\n");
    f.write("Humans/h0002.inf", "HID=Wache1\r\nPosX=5\r\nPosY=5\r\nPosL=1\r\n");
    f.write("Humans/h0002.bak", "HID=Older\r\n");
    f.write("Humans/h0003.bak", "HID=Koch\r\nPosX=2\r\nPosY=2\r\nPosL=1\r\n");
    f.state.Document.Reset();
    const QMap<QString, QByteArray> opened = Snapshot(f);

    // Insert, move, delete over an older backup and restore, each an edit of the map.
    f.state.Objects.SetInsertTarget(ObjectKind::Human);
    f.inst.prompter.queueText("Neu1");
    ASSERT_EQ(f.tool.InsertNewThing("Soldier", 4, 9, 1), ObjectTool::Result::Done);
    ASSERT_EQ(f.tool.Move(f.object("Humans/h0001.inf"), 7, 8), ObjectTool::Result::Done);
    f.inst.prompter.queueButton(MsgAnswer::Yes);
    ASSERT_EQ(f.tool.Delete(f.object("Humans/h0002.inf")), ObjectTool::Result::Done);
    f.inst.prompter.queueButton(MsgAnswer::Yes);
    ASSERT_EQ(f.tool.Restore(f.path("Humans/h0003.inf"), f.path("Humans/h0003.bak"), "Koch"),
              ObjectTool::Result::Done);
    ASSERT_NE(Snapshot(f), opened);
    EXPECT_TRUE(f.state.Document.IsModified());
    QStringList failures;
    EXPECT_TRUE(f.state.Document.RestoreSavedObjectFiles(&failures));
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(Snapshot(f), opened);

    // After a save only what changed since goes back.
    f.state.Document.Reset();
    f.inst.prompter.queueText("Neu1");
    ASSERT_EQ(f.tool.InsertNewThing("Soldier", 4, 9, 1), ObjectTool::Result::Done);
    f.state.Document.SetSaved();
    const QMap<QString, QByteArray> saved = Snapshot(f);
    ASSERT_EQ(f.tool.Move(f.object("Humans/h0001.inf"), 1, 2), ObjectTool::Result::Done);
    f.state.Document.Undo();
    f.state.Document.Undo();  // the insert, made before the save
    EXPECT_TRUE(f.state.Document.IsModified());
    EXPECT_TRUE(f.state.Document.RestoreSavedObjectFiles(&failures));
    EXPECT_EQ(Snapshot(f), saved);
}

// A kill at every change on disk of a delete, a restore, an undone delete and a move leaves the
// object whole under its own name or its backup's, never neither and never half written; the
// last change of each is the folder's sync, so a power cut after it keeps the new name.
TEST(ObjectTool, AKillAtEveryWriteLeavesTheObjectOrItsBackup) {
    // wache and moved differ only in their PosX and PosY values.
    const QByteArray wache = "HID=Wache1\r\nClass=wache\r\nPosX=5\r\nPosY=5\r\nPosL=1\r\n";
    const QByteArray moved = "HID=Wache1\r\nClass=wache\r\nPosX=7\r\nPosY=2\r\nPosL=1\r\n";
    using Files = std::map<QString, QByteArray>;
    // before is written first, prepare runs in this process, and op runs in the child killed at
    // its n-th change on disk. after is what must stand once op completes.
    struct Case {
        const char* what;
        Files before;
        std::function<void(ToolFixture&)> prepare;  // in this process, before the kill
        std::function<void(ToolFixture&)> op;       // in the child that is killed
        Files after;
        int changes;  // the changes on disk op makes
    };
    const std::vector<Case> cases = {
        {"delete over an older backup",
         {{"h0002.inf", wache}, {"h0002.bak", "HID=Older\r\n"}},
         {},
         [](ToolFixture& f) {
             f.inst.prompter.queueButton(MsgAnswer::Yes);
             f.tool.Delete(f.object("Humans/h0002.inf"));
         },
         {{"h0002.bak", wache}},
         2},
        {"restore",
         {{"h0002.bak", wache}},
         {},
         [](ToolFixture& f) {
             f.inst.prompter.queueButton(MsgAnswer::Yes);
             f.tool.Restore(f.path("Humans/h0002.inf"), f.path("Humans/h0002.bak"), "W");
         },
         {{"h0002.inf", wache}},
         2},
        // No older backup: undoing the delete is then the one rename back.
        {"delete undone",
         {},
         [&](ToolFixture& f) {
             f.write("Humans/h0002.inf", wache);
             f.inst.prompter.queueButton(MsgAnswer::Yes);
             ASSERT_EQ(f.tool.Delete(f.object("Humans/h0002.inf")), ObjectTool::Result::Done);
         },
         [](ToolFixture& f) { f.state.Document.Undo(); },
         {{"h0002.inf", wache}},
         2},
        {"move",
         {{"h0002.inf", wache}},
         {},
         [](ToolFixture& f) { f.tool.Move(f.object("Humans/h0002.inf"), 7, 2); },
         {{"h0002.inf", moved}},
         5},  // the temporary file made, written, synced, renamed; the folder synced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reads the Humans folder into a sorted map, skipping AtomicFile's temporary sibling
        // names.
        const auto humans = [](const ToolFixture& f) {
            Files files;
            for (const QString& name : f.files("Humans")) {
                // A killed write's temporary file is swept by the next load of the map.
                if (!AtomicFile::isSiblingName(name)) files[name] = f.read("Humans/" + name);
            }
            return files;
        };
        // Counts the runs in which the kill struck.
        int killed = 0;
        // n counts the change at which the child is killed. The first n past op's last change lets
        // op finish; that result is checked against after, and the loop ends. For the move: n 1 to
        // 4 leave before, n 5 (the folder sync) leaves moved, and n 6 completes, so killed ends at
        // 5. The bound of 10 is above every case's count.
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(n);
            ToolFixture f;
            for (const auto& [name, bytes] : c.before) f.write("Humans/" + name, bytes);
            // prepare runs here, outside the child, so its own writes are not counted among op's
            // changes. For "delete undone" it leaves the history holding the delete that op then
            // undoes.
            if (c.prepare) c.prepare(f);
            // Taken after prepare, so for "delete undone" the baseline is the backup alone:
            // {h0002.bak: wache}.
            const Files before = humans(f);
            if (!test::KilledAtWrite(n, [&] { c.op(f); })) {
                EXPECT_EQ(humans(f), c.after);
                break;
            }
            ++killed;
            const Files now = humans(f);
            // Killed before its last change the old files stand; before the folder's sync
            // (the last change) the new ones do.
            if (n < c.changes) {
                EXPECT_EQ(now, before);
            } else {
                EXPECT_EQ(now, c.after);
            }
        }
        // The kill struck exactly as many times as op makes changes, so no change went unvisited
        // and none was extra.
        EXPECT_EQ(killed, c.changes);
    }
}

}  // namespace
}  // namespace mapedit
