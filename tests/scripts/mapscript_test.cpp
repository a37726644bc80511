/*
 * Checks how map scripts are put together: reading the event list and the event descriptions,
 * building and checking procedure headers, and the add-procedure dialog that appends a procedure
 * and opens the script. The fixture writes both resource files into a fresh installation, and the
 * static MapScript functions read them by path. The frmScriptAddProc dialog fills its type, object
 * and event lists from the same files, and its OK button either writes to
 * Games/Demo/Scripts/Castle.txt and starts the text editor, or shows a message through the
 * prompter. FakeGame stands in for a hooked engine, reached through state.CurrentHook.
 */
#include "scripts/mapscript.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "document/modmapedit.h"
#include "scripts/ui/frmscriptaddproc.h"
#include "support/installation.h"
#include "toolkit/launcher.h"

// Lets gtest print QString values as quoted text in failure messages instead of as raw bytes.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mapedit;
using mapedit::test::Installation;

namespace {

using Kind = RecordingLauncher::Call::Kind;

// Collects a combo box's entries in order, so a whole list can be compared in one expectation.
QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
}

// A game object whose "Maps" are objects with a "MapName", as the engine offers them.
struct FakeGame {
    // Carries the "Maps" list that the dialog reads once the engine is hooked.
    QObject game;
    // The object set as state.CurrentHook; its "OrvoGame" property leads to game.
    QObject hook;
    // Owns the map objects, so the raw pointers stored in the "Maps" variant list stay valid for
    // as long as FakeGame lives.
    std::vector<std::unique_ptr<QObject>> maps;
    explicit FakeGame(const QStringList& names) {
        QVariantList list;
        for (const QString& name : names) {
            maps.push_back(std::make_unique<QObject>());
            maps.back()->setProperty("MapName", name);
            list << QVariant::fromValue(maps.back().get());
        }
        // The list is set only after the loop, once it holds every map.
        game.setProperty("Maps", list);
        hook.setProperty("OrvoGame", QVariant::fromValue(&game));
    }
};

class MapScriptTest : public ::testing::Test {
protected:
    MapScriptTest() {
        // MapName "Castle" makes the script path Scripts/Castle.txt under the game path, which
        // Script() returns.
        state.GameKey = inst.game();
        state.GamePath = inst.gamePath();
        state.ResPath = inst.resPath();
        state.MapName = QStringLiteral("Castle");
        // Each line covers one case: a plain entry, a type written with spaces and in lower case,
        // a line without a separator, a second type, and a quoted type that contains the
        // separator.
        inst.dir().write(QStringLiteral("Resources/events.txt"),
                         "1|Map|OnEnter\r\n"
                         "2| map |OnLeave\r\n"
                         "a line without a separator\r\n"
                         "3|Human|OnTalk\r\n"
                         "7|\"Map|Part\"|OnSplit\r\n");
        // Lines take the form number=event|parameters|description. The third line repeats number
        // 1, and the \xe4 is a single byte, not UTF-8, which the tests expect to read as ä.
        inst.dir().write(QStringLiteral("Resources/evntdesc.txt"),
                         "1=OnEnter|Player|Ein Spieler betritt die Karte.\r\n"
                         "3=OnTalk|Player, Topic|Ein Spieler spricht \xe4hnlich.\r\n"
                         "1=OnEnter|Second|Never read\r\n");
        // Creates the Scripts folder, so it exists while Castle.txt does not.
        inst.dir().write(QStringLiteral("Games/Demo/Scripts/.keep"), "");
    }

    QString Script() const { return inst.gamePath() + QStringLiteral("/Scripts/Castle.txt"); }
    QString EventsFile() const { return inst.resPath() + QStringLiteral("/events.txt"); }
    QString DescFile() const { return inst.resPath() + QStringLiteral("/evntdesc.txt"); }

    Installation inst;
    ModMapEdit state;
};

// " map " counts as the type already seen, so "Map" is listed once, in first-seen order. The line
// without a separator gives no type, and the quoted field stays whole as "Map|Part".
TEST_F(MapScriptTest, EventListGivesTypesOnceAndEventsPerType) {
    EXPECT_EQ(
        MapScript::ObjectTypes(EventsFile()),
        (QStringList{QStringLiteral("Map"), QStringLiteral("Human"), QStringLiteral("Map|Part")}));
    // The query " MAP" is trimmed and matched without case, so it finds both the "Map" line and
    // the " map " line, each with its number.
    const QList<MapScript::Event> map = MapScript::EventsOf(EventsFile(), QStringLiteral(" MAP"));
    EXPECT_EQ(map, (QList<MapScript::Event>{{QStringLiteral("OnEnter"), 1},
                                            {QStringLiteral("OnLeave"), 2}}));
    EXPECT_EQ(MapScript::EventsOf(EventsFile(), QStringLiteral("Map|Part")),
              (QList<MapScript::Event>{{QStringLiteral("OnSplit"), 7}}));
    // A missing events file gives an empty list rather than an error.
    EXPECT_TRUE(MapScript::ObjectTypes(inst.file(QStringLiteral("none.txt"))).isEmpty());
}

TEST_F(MapScriptTest, DescriptionsByEventNumber) {
    // The parameters and the description are the second and third fields after "3=".
    const MapScript::EventDescription talk = MapScript::DescribeEvent(DescFile(), 3);
    EXPECT_EQ(talk.params, QStringLiteral("Player, Topic"));
    EXPECT_EQ(talk.description, QString::fromUtf8("Ein Spieler spricht ähnlich."));
    // The first line of a number counts; a number without a line gives empty texts.
    EXPECT_EQ(MapScript::DescribeEvent(DescFile(), 1).params, QStringLiteral("Player"));
    // Number 2 appears only in events.txt, so its description is empty.
    const MapScript::EventDescription none = MapScript::DescribeEvent(DescFile(), 2);
    EXPECT_EQ(none.params, QString());
    EXPECT_EQ(none.description, QString());
}

TEST_F(MapScriptTest, ProcedureNames) {
    // Object type and event are trimmed. An empty object leaves two underscores, and empty
    // parameters give "()".
    EXPECT_EQ(MapScript::ProcedureHeader(QStringLiteral(" Map"), QString(),
                                         QStringLiteral("OnEnter "), QString()),
              QStringLiteral("Sub Map__OnEnter()"));
    // Each entry is an object name. Spaces around it, an underscore, a digit, a non-ASCII letter
    // and the empty name pass. An inner space, a parenthesis, a line break or "|" fails.
    struct Case {
        const char* object;
        bool valid;
    } cases[] = {{"", true},       {"Castle", true}, {" Castle ", true},
                 {"Burg_2", true}, {"Mühle", true},  {"Alte Muehle", false},
                 {"a(b", false},   {"a)", false},    {"Cas\r\ntle", false},
                 {"x|y", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(
            MapScript::IsValidProcedureName(QStringLiteral("Map"), QString::fromUtf8(c.object),
                                            QStringLiteral("OnEnter")),
            c.valid)
            << c.object;
    }
    // An empty event fails even with a valid object.
    EXPECT_FALSE(MapScript::IsValidProcedureName(QStringLiteral("Map"), QStringLiteral("Castle"),
                                                 QString()));
}

TEST_F(MapScriptTest, AddProcedureAppendsFourLinesAndOpensTheScript) {
    // The script already exists and ends with a non-UTF-8 byte. The expected result below keeps
    // those bytes unchanged.
    inst.dir().write(QStringLiteral("Games/Demo/Scripts/Castle.txt"), "' Burg \xfc\r\n");
    // On construction the dialog selects the first type and the first event, and shows that
    // event's parameters and description.
    frmScriptAddProc dialog(state, inst.platform());
    dialog.cmbObject().setEditText(QStringLiteral("Castle"));
    EXPECT_EQ(dialog.cmbEvent().currentText(), QStringLiteral("OnEnter"));
    EXPECT_EQ(dialog.ProcParams, QStringLiteral("Player"));
    EXPECT_EQ(dialog.txtDesc().toPlainText(), QStringLiteral("Ein Spieler betritt die Karte."));

    dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();

    // Four lines are appended after a blank line: the header Map_Castle_OnEnter(Player), built
    // from the parameters "Player", then an empty line and End Sub, all ended by CR LF.
    EXPECT_EQ(inst.dir().read(QStringLiteral("Games/Demo/Scripts/Castle.txt")),
              QByteArray("' Burg \xfc\r\n\r\nSub Map_Castle_OnEnter(Player)\r\n\r\nEnd Sub\r\n"));
    // Exactly one launch, of the text editor on the script itself.
    ASSERT_EQ(inst.launcher.calls.size(), 1u);
    EXPECT_EQ(inst.launcher.calls[0].kind, Kind::TextEditor);
    EXPECT_EQ(inst.launcher.calls[0].target, Script());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A successful append shows no message.
    EXPECT_TRUE(inst.prompter.texts().isEmpty());
}

TEST_F(MapScriptTest, EmptyObjectAndAnEventWithoutDescription) {
    frmScriptAddProc dialog(state, inst.platform());
    // setCurrentIndex does not emit activated, which Qt raises only for a user's choice, so the
    // test emits it to run the dialog's update.
    dialog.cmbEvent().setCurrentIndex(1);  // OnLeave has no description line
    emit dialog.cmbEvent().activated(1);
    EXPECT_EQ(dialog.ProcParams, QString());
    EXPECT_EQ(dialog.txtDesc().toPlainText(), QString());

    dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();

    // The script did not exist before, so the file starts with the blank line. The empty object
    // and the missing parameters give Map__OnLeave().
    EXPECT_EQ(inst.dir().read(QStringLiteral("Games/Demo/Scripts/Castle.txt")),
              QByteArray("\r\nSub Map__OnLeave()\r\n\r\nEnd Sub\r\n"));
}

TEST_F(MapScriptTest, RefusalsWriteNothing) {
    {
        frmScriptAddProc dialog(state, inst.platform());
        // "Alte Muehle" has an inner space, which IsValidProcedureName refuses.
        dialog.cmbObject().setEditText(QStringLiteral("Alte Muehle"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // Style 48 is the style every refusal in these tests uses.
        EXPECT_EQ(inst.prompter.texts(), QStringList{QStringLiteral("Ungültige Daten.")});
        EXPECT_EQ(inst.prompter.transcript()[0].style, 48);
    }
    // Clearing the transcript lets the next refusal be checked at index 0.
    inst.prompter.clear();
    // With the Scripts folder gone, even a valid default entry is refused, and the message names
    // the missing folder.
    QDir(inst.gamePath() + QStringLiteral("/Scripts")).removeRecursively();
    {
        frmScriptAddProc dialog(state, inst.platform());
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        ASSERT_EQ(inst.prompter.transcript().size(), 1u);
        EXPECT_EQ(inst.prompter.transcript()[0].text,
                  QStringLiteral("Verzeichnis nicht gefunden: ") + inst.gamePath() +
                      QStringLiteral("/Scripts"));
        EXPECT_EQ(inst.prompter.transcript()[0].title, QStringLiteral("Skript"));
        EXPECT_EQ(inst.prompter.transcript()[0].style, 48);
    }
    // Neither refusal created the script or started the editor.
    EXPECT_FALSE(QFileInfo::exists(Script()));
    EXPECT_TRUE(inst.launcher.calls.empty());
}

TEST_F(MapScriptTest, AnObjectNameTheScriptCannotHoldIsNamedAndTheDialogStays) {
    frmScriptAddProc dialog(state, inst.platform());
    // The dialog is shown so that isVisible afterwards proves the refusal did not close it.
    dialog.show();
    dialog.cmbObject().setEditText(QString::fromUtf8("Ωmega"));
    dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    // The message names the characters the script file cannot hold, after a CR LF.
    EXPECT_EQ(inst.prompter.transcript()[0].text,
              QString::fromUtf8("Ungültige Daten.\r\nDiese Zeichen können nicht gespeichert "
                                "werden: Ω"));
    EXPECT_EQ(inst.prompter.transcript()[0].title, QString::fromUtf8("Skriptprozedur hinzufügen"));
    EXPECT_EQ(inst.prompter.transcript()[0].style, 48);
    EXPECT_TRUE(dialog.isVisible());
    // The typed name stays in the box, so the user can correct it.
    EXPECT_EQ(dialog.cmbObject().currentText(), QString::fromUtf8("Ωmega"));
    EXPECT_FALSE(QFileInfo::exists(Script()));
    EXPECT_TRUE(inst.launcher.calls.empty());

    // The append itself refuses such a header too.
    QString error;
    // The header passes the name checks, yet the append still refuses it with the same text and
    // does not create the file.
    EXPECT_FALSE(MapScript::AppendProcedure(
        Script(), QString::fromUtf8("Sub Map_Ωmega_OnEnter(Player)"), &error));
    EXPECT_EQ(error, inst.prompter.transcript()[0].text);
    EXPECT_FALSE(QFileInfo::exists(Script()));
}

TEST_F(MapScriptTest, HostedATypeTheGameHasNoObjectsOfSaysSo) {
    // Each case gives the game's maps, the index of the type to choose and the expected message.
    // Index 1 is Human, which has no objects even though a map exists. Index 0 with no maps gives
    // no Map objects either.
    const struct Case {
        QStringList maps;
        int type;
        const char* text;
    } cases[] = {
        {{QStringLiteral("Castle")}, 1, "Es gibt keine Objekte vom Typ \"Human\"."},
        {{}, 0, "Es gibt keine Objekte vom Typ \"Map\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FakeGame game(c.maps);
        // With the engine hooked, the dialog takes its objects from the hook's game instead of
        // leaving them to typing.
        state.EngineHooked = true;
        state.CurrentHook = &game.hook;
        inst.prompter.clear();
        frmScriptAddProc dialog(state, inst.platform());
        dialog.show();
        dialog.cmbObjectType().setCurrentIndex(c.type);
        emit dialog.cmbObjectType().activated(c.type);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        ASSERT_EQ(inst.prompter.transcript().size(), 1u);
        EXPECT_EQ(inst.prompter.transcript()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(inst.prompter.transcript()[0].title,
                  QString::fromUtf8("Skriptprozedur hinzufügen"));
        EXPECT_EQ(inst.prompter.transcript()[0].style, 48);
        EXPECT_TRUE(dialog.isVisible());
        // The hook is cleared before game is destroyed at the end of the iteration, because state
        // outlives the loop.
        state.CurrentHook = nullptr;
    }
    EXPECT_FALSE(QFileInfo::exists(Script()));
}

TEST_F(MapScriptTest, MissingEventListShowsEmptyLists) {
    // Without the events file the dialog still opens, with every list and the description empty.
    QFile::remove(EventsFile());
    frmScriptAddProc dialog(state, inst.platform());
    EXPECT_EQ(dialog.cmbObjectType().count(), 0);
    EXPECT_EQ(dialog.cmbEvent().count(), 0);
    EXPECT_EQ(dialog.txtDesc().toPlainText(), QString());
}

// The hooked game has two maps, which become the object list for type Map.
TEST_F(MapScriptTest, HostedMapTypeListsTheGamesMapsOnce) {
    FakeGame game({QStringLiteral("Castle"), QStringLiteral("Keller")});
    state.EngineHooked = true;
    state.CurrentHook = &game.hook;
    frmScriptAddProc dialog(state, inst.platform());
    const QStringList maps{QStringLiteral("Castle"), QStringLiteral("Keller")};
    EXPECT_EQ(Items(dialog.cmbObject()), maps);
    EXPECT_EQ(Items(dialog.cmbEvent()),
              (QStringList{QStringLiteral("OnEnter"), QStringLiteral("OnLeave")}));
    // Choosing the type again, and another type and back, lists the maps once.
    emit dialog.cmbObjectType().activated(0);
    EXPECT_EQ(Items(dialog.cmbObject()), maps);
    // Index 1 is Human, which the hosted game has no objects for.
    dialog.cmbObjectType().setCurrentIndex(1);
    emit dialog.cmbObjectType().activated(1);
    // Hosted, only maps are listed as objects; a type without objects lists no events.
    EXPECT_EQ(dialog.cmbObject().count(), 0);
    EXPECT_EQ(dialog.cmbEvent().count(), 0);
    // Going back to Map rebuilds the same two entries, not four.
    dialog.cmbObjectType().setCurrentIndex(0);
    emit dialog.cmbObjectType().activated(0);
    EXPECT_EQ(Items(dialog.cmbObject()), maps);
}

TEST_F(MapScriptTest, EditOpensTheScriptOrReportsTheMissingFolder) {
    // EditScript opens the text editor on the script path even when the file is missing.
    MapScript::EditScript(state, inst.sysTools(), inst.prompter);
    ASSERT_EQ(inst.launcher.calls.size(), 1u);
    EXPECT_EQ(inst.launcher.calls[0].kind, Kind::TextEditor);
    EXPECT_EQ(inst.launcher.calls[0].target, Script());
    // A missing script is made empty so the editor has a file to open.
    EXPECT_EQ(inst.dir().read(QStringLiteral("Games/Demo/Scripts/Castle.txt")), QByteArray());

    // Without the Scripts folder nothing is created or launched: the call count stays at 1, and
    // the single message names the folder.
    QDir(inst.gamePath() + QStringLiteral("/Scripts")).removeRecursively();
    MapScript::EditScript(state, inst.sysTools(), inst.prompter);
    EXPECT_EQ(inst.launcher.calls.size(), 1u);
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(inst.prompter.transcript()[0].text, QStringLiteral("Verzeichnis nicht gefunden: ") +
                                                      inst.gamePath() +
                                                      QStringLiteral("/Scripts"));
}

}  // namespace
