/*
 * Runs the main window hosted by a game engine through HostedEditor. A FakeGame set on the hook by
 * property name stands in for the engine's game object and records each StartTestGame call with
 * its arguments. RunHosted queues the steps on a zero timer and then calls the hook's HookProc, so
 * the steps run inside HookProc with the map "Burg" created and open; hiding the window at their
 * end lets HookProc return. Prompts go to the installation's scripted prompter, and the tests read
 * its transcript afterwards for the order, text, title and style of each message. The last test
 * runs the window stand-alone, where the test run stays off.
 */
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include "app/about.h"
#include "app/ui/frmloading.h"
#include "app/ui/frmmapeditmain.h"
#include "app/ui/hostededitor.h"
#include "catalogue/classcatalogue.h"
#include "document/modmapedit.h"
#include "editing/ui/frmpopupcontrol.h"
#include "support/installation.h"
#include "toolkit/latebinding.h"
#include "view/testrun.h"

// GoogleTest uses this overload to print a QString as quoted text in failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mapedit;
using mapedit::test::Installation;

// The game object of a hosting engine, with the test-run call recorded.
class FakeGame : public QObject {
    Q_OBJECT
public:
    // Records the six arguments, runs during while the call is still open and reports success, so
    // a test can look at the editor in the middle of a test run.
    Q_INVOKABLE QVariant StartTestGame(const QVariant& map, const QVariant& a, const QVariant& b,
                                       const QVariant& x, const QVariant& y, const QVariant& l) {
        calls.append(QVariantList{map, a, b, x, y, l});
        if (during) during();
        return true;
    }
    QList<QVariantList> calls;
    // Empty unless a test sets it; checked before it is called.
    std::function<void()> during;
};

namespace {

// The first prompt of a test run.
const char* const kStartHint =
    "Sie werden die Karte im Spiel auf dem Kartenfeld beginnen, das zuletzt hier im "
    "Karten-Editor ausgewählt wurde.";
// The second prompt, asked before the map is saved for the run.
const char* const kSaveQuestion = "Sie müssen die Karte jetzt speichern, um sie testen zu können.";
// Only the start of the third prompt, compared with startsWith.
const char* const kToolsHintStart = "Im Spiel stehen Ihnen einige zusätzliche Funktionen";

// The spontaneous flag makes the close event look like one from the window system, as a click on
// the title bar would send; notify delivers it at once, and isAccepted tells whether the window
// agreed to close.
bool CloseByUser(QWidget& window) {
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(&window, &event);
    return event.isAccepted();
}

class HostedTest : public ::testing::Test {
protected:
    HostedTest() {
        // The fake game gets the installation's game key and path and is then set on the hook by
        // name, so the editor finds it before any HookProc runs.
        game.setProperty("GameKey", inst.game());
        game.setProperty("GamePath", inst.gamePath());
        SetByName(&editor.Hook(), "OrvoGame", QVariant::fromValue(static_cast<QObject*>(&game)));
    }

    // Runs the editor hosted; steps run inside it with a map "Burg" open, then the window is
    // hidden as the engine's HookProc expects.
    void RunHosted(const std::function<void(frmMapEditMain&)>& steps, bool openMap = true) {
        // The zero timer fires only once HookProc processes events, so the steps run inside it;
        // capturing by reference works because HookProc returns before RunHosted does.
        QTimer::singleShot(0, [&] {
            frmMapEditMain& w = *editor.MainWindow();
            if (openMap) {
                EXPECT_TRUE(w.Commands().CreateMap(QStringLiteral("Burg"), 5, 4, 2));
                // Open takes a function that supplies the map name instead of asking for it.
                w.Commands().Open([] { return QStringLiteral("Burg"); });
                EXPECT_EQ(State().MapName, QStringLiteral("Burg"));
                // Clearing here leaves only the steps' prompts in the transcript.
                inst.prompter.clear();
            }
            steps(w);
            // Hiding the window lets HookProc return.
            w.hide();
        });
        // HookProc returns true after a run that ends with the window hidden.
        EXPECT_EQ(CallByName(&editor.Hook(), "HookProc"), QVariant(true));
    }

    // The state of the hosted session, the one the hosted window works on.
    ModMapEdit& State() { return editor.Session().state; }
    // Prompt titles in the order they were shown.
    QStringList Titles() const {
        QStringList titles;
        for (const PromptRecord& r : inst.prompter.transcript()) titles << r.title;
        return titles;
    }

    Installation inst;
    HostedEditor editor{inst.platform()};
    FakeGame game;
};

TEST_F(HostedTest, TestRunStartsTheGameOnTheSelectedSquare) {
    // Each flag starts at the opposite of its expected value, so a during or a step that never ran
    // fails the test.
    bool toolboxDuring = true, splashDuring = false;
    game.during = [&] {
        toolboxDuring = editor.MainWindow()->PopupControl().isVisible();
        // A message from the engine during the run shows on the splash's status label.
        CallByName(&editor.Hook(), "DebugMsg", {QStringLiteral("Spiel startet")});
        splashDuring = editor.Splash().isVisible();
    };
    bool toolboxAfter = false, splashAfter = true, geoSaved = false;
    RunHosted([&](frmMapEditMain& w) {
        // Deleting the geometry file lets the test show afterwards that the run saved the map
        // before starting the game.
        ASSERT_TRUE(QFile::remove(State().GeoFile));
        w.Selection().SelX = 3;
        w.Selection().SelY = 2;
        w.Selection().SelL = 1;
        // The selection is 3,2 on level 1; the game receives it as the start square.
        w.Action(QStringLiteral("mnuTestMap"))->trigger();
        toolboxAfter = w.PopupControl().isVisible();
        splashAfter = editor.Splash().isVisible();
        geoSaved = QFileInfo::exists(State().GeoFile);
    });

    ASSERT_EQ(game.calls.size(), 1);
    // The map name and two 1s, then the selection's x, y and level.
    EXPECT_EQ(game.calls[0], (QVariantList{QStringLiteral("Burg"), 1, 1, 3, 2, 1}));
    const auto& t = inst.prompter.transcript();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0].text, QString::fromUtf8(kStartHint));
    // The start hint is the kind of message the user can silence; its style and the others' are
    // pinned as given.
    EXPECT_EQ(t[0].kind, PromptRecord::Kind::MessageWithSilence);
    EXPECT_EQ(t[0].title, QStringLiteral("Startposition"));
    EXPECT_EQ(t[0].style, 64);
    EXPECT_EQ(t[1].text, QString::fromUtf8(kSaveQuestion));
    EXPECT_EQ(t[1].title, QStringLiteral("Karte testen"));
    EXPECT_EQ(t[1].style, 65);
    EXPECT_TRUE(t[2].text.startsWith(QString::fromUtf8(kToolsHintStart)));
    EXPECT_EQ(t[2].title, QStringLiteral("Hinweise zu Test-Tools"));
    EXPECT_EQ(t[2].style, 64);
    EXPECT_TRUE(geoSaved);
    // The toolbox is hidden while the game runs and shown again after it.
    EXPECT_FALSE(toolboxDuring);
    EXPECT_TRUE(toolboxAfter);
    EXPECT_TRUE(splashDuring);
    EXPECT_EQ(editor.Splash().findChild<QLabel*>(QStringLiteral("lblStatus"))->text(),
              QStringLiteral("Spiel startet"));
    // The splash is shown only during the run.
    EXPECT_FALSE(splashAfter);
}

TEST_F(HostedTest, KarteTestenWaitsWhileATestRunIsOn) {
    // As in the test above, the flags start opposite to what is expected.
    bool enabledDuring = true, enabledAfterSave = true, enabledAfter = false;
    bool toolboxAfter = false;
    QRect buttonRect, buttonPlace;
    RunHosted([&](frmMapEditMain& w) {
        QAction* test = w.Action(QStringLiteral("mnuTestMap"));
        bool playing = false;
        game.during = [&] {
            if (playing) return;  // a second run inside this one: counted, not repeated
            playing = true;
            enabledDuring = test->isEnabled();
            // F6 while the game plays, by its key and by the handler itself: no second run.
            w.activateWindow();
            // A key click reaches the action's shortcut only in the active window, so the test
            // waits for activation first.
            EXPECT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }));
            QTest::keyClick(&w, Qt::Key_F6);
            // A direct call does not pass through the disabled action, so only the handler's own
            // state can keep it from starting a second run.
            w.mnuTestMap_Click();
            // A save meanwhile sets the map commands again, but not this one.
            w.Action(QStringLiteral("mnuSave"))->trigger();
            // mnuSave sets the map commands again, yet the test-run item stays off while the run
            // is on.
            enabledAfterSave = test->isEnabled();
        };
        test->trigger();
        // Once StartTestGame has returned, the item is enabled again.
        enabledAfter = test->isEnabled();
        // The toolbox is back where it was and tells accessibility tools so.
        frmPopupControl& toolbox = w.PopupControl();
        toolboxAfter = toolbox.isVisible();
        // The toolbar button that shows the Wall0 action.
        QWidget* button = toolbox.findChild<QToolBar*>()->widgetForAction(
            toolbox.findChild<QAction*>(QStringLiteral("Wall0")));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        // The accessible rectangle must equal the button's place on screen once the toolbox is
        // shown again.
        buttonRect = accessible->rect();
        buttonPlace = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    });
    EXPECT_EQ(game.calls.size(), 1);
    EXPECT_FALSE(enabledDuring);
    EXPECT_FALSE(enabledAfterSave);
    EXPECT_TRUE(enabledAfter);
    EXPECT_TRUE(toolboxAfter);
    // A non-empty place keeps the comparison below from passing on two empty rectangles.
    EXPECT_FALSE(buttonPlace.isEmpty());
    EXPECT_EQ(buttonRect, buttonPlace);
}

TEST_F(HostedTest, NoSquareSelectedStartsOnZero) {
    // No square was selected, so the start square is sent as 0, 0, 0.
    RunHosted([&](frmMapEditMain& w) { w.Action(QStringLiteral("mnuTestMap"))->trigger(); });
    ASSERT_EQ(game.calls.size(), 1);
    EXPECT_EQ(game.calls[0], (QVariantList{QStringLiteral("Burg"), 1, 1, 0, 0, 0}));
}

TEST_F(HostedTest, SuppressedHintsStayAwayTheSaveQuestionDoesNot) {
    RunHosted([&](frmMapEditMain& w) {
        // Three answers in prompt order: silence the start hint, Ok to save, silence the tools
        // hint.
        inst.prompter.queue(ScriptedPrompter::Silenced{MsgAnswer::Ok, true});
        inst.prompter.queueButton(MsgAnswer::Ok);
        inst.prompter.queue(ScriptedPrompter::Silenced{MsgAnswer::Ok, true});
        w.Action(QStringLiteral("mnuTestMap"))->trigger();
        EXPECT_EQ(inst.prompter.transcript().size(), 3u);
        inst.prompter.clear();
        // The second run skips both silenced hints but still asks to save.
        w.Action(QStringLiteral("mnuTestMap"))->trigger();
        EXPECT_EQ(inst.prompter.texts(), QStringList{QString::fromUtf8(kSaveQuestion)});
    });
    // Both runs started the game.
    EXPECT_EQ(game.calls.size(), 2);
}

TEST_F(HostedTest, CancelAtTheSaveQuestionSavesNothing) {
    bool geoThere = true;
    RunHosted([&](frmMapEditMain& w) {
        // Removing the file first lets the test show that Cancel saves nothing.
        ASSERT_TRUE(QFile::remove(State().GeoFile));
        // Ok to the start hint, then Cancel to the save question.
        inst.prompter.queueButton(MsgAnswer::Ok);
        inst.prompter.queueButton(MsgAnswer::Cancel);
        w.Action(QStringLiteral("mnuTestMap"))->trigger();
        geoThere = QFileInfo::exists(State().GeoFile);
    });
    EXPECT_FALSE(geoThere);
    // Cancel stops the run before the game starts and before the tools hint.
    EXPECT_TRUE(game.calls.empty());
    EXPECT_EQ(inst.prompter.texts(),
              (QStringList{QString::fromUtf8(kStartHint), QString::fromUtf8(kSaveQuestion)}));
}

TEST_F(HostedTest, AFailedSaveIsSaidAndTheLastSavedMapIsTested) {
    RunHosted([&](frmMapEditMain& w) {
        // A folder where the geometry file belongs makes the save fail.
        ASSERT_TRUE(QFile::remove(State().GeoFile));
        ASSERT_TRUE(QDir().mkdir(State().GeoFile));
        // The run goes on after the failed save and still starts the game.
        w.Action(QStringLiteral("mnuTestMap"))->trigger();
    });
    EXPECT_EQ(game.calls.size(), 1);
    const QStringList titles = Titles();
    // At least five prompts: start hint, save question, the save's own message, the note below and
    // the tools hint.
    ASSERT_GE(titles.size(), 5);
    EXPECT_EQ(titles.first(), QStringLiteral("Startposition"));
    EXPECT_EQ(titles[1], QStringLiteral("Karte testen"));
    EXPECT_EQ(titles.last(), QStringLiteral("Hinweise zu Test-Tools"));
    // The note about the failed save comes just before the tools hint.
    EXPECT_EQ(inst.prompter.texts()[titles.size() - 2],
              QStringLiteral("Die Karte konnte nicht gespeichert werden. Im Spiel wird die Karte "
                             "so getestet, wie sie zuletzt gespeichert wurde."));
    EXPECT_TRUE(titles.contains(QStringLiteral("Speichern")));  // the save's own message
}

TEST_F(HostedTest, TheGameFunctionShowsTheAboutBoxOfTheHostingGame) {
    RunHosted(
        [&](frmMapEditMain&) {
            inst.prompter.clear();
            // Function 1 of the hosting game shows the About box; no map is opened for this test.
            CallByName(&editor.Hook(), "CallGameFunction", {1});
        },
        false);
    const auto& t = inst.prompter.transcript();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, AboutText(inst.game()));
    // Lines are separated by CR LF, with the game key on a line of its own.
    EXPECT_TRUE(t[0].text.contains(QStringLiteral("\r\nGame: ") + inst.game() + "\r\n"));
    EXPECT_EQ(t[0].title, QStringLiteral("Info"));
    EXPECT_EQ(t[0].style, 64);
}

TEST_F(HostedTest, ClosingTheWindowOnlyHidesItAndEndsHookProc) {
    QObject guard;
    guard.setProperty("Key", QStringLiteral("wache"));
    // A class object offered by the engine under the key "wache"; the catalogue must hold this
    // very object, as the pointer comparison below shows.
    SetByName(&editor.Hook(), "HClasses", QVariantList{QVariant::fromValue(&guard)});
    bool classBrowserEnabled = false, testMapEnabled = false, classTaken = false;
    // Without RunHosted, the steps run on a zero timer inside HookProc and end with a close
    // through the title bar.
    QTimer::singleShot(0, [&] {
        frmMapEditMain& w = *editor.MainWindow();
        const ClassRef* wache = CatalogueOf(State()).HClasses.Find(QStringLiteral("wache"));
        classTaken = wache && wache->Object == &guard;
        classBrowserEnabled = w.Action(QStringLiteral("mnuClassManager"))->isEnabled();
        // Outside an engine, opening the Tools menu switches the test run off for good; hosted, it
        // stays available once a map is loaded.
        emit w.Menu(QStringLiteral("mnuTools"))->aboutToShow();
        EXPECT_TRUE(w.Commands().CreateMap(QStringLiteral("Burg"), 5, 4, 2));
        EXPECT_TRUE(w.Commands().LoadMap(QStringLiteral("Burg"), false));
        testMapEnabled = w.Action(QStringLiteral("mnuTestMap"))->isEnabled();
        inst.prompter.clear();
        inst.prompter.queueButton(MsgAnswer::Yes);
        // Yes to "Beenden?" only hides the hosted window: the close is refused, and hiding ends
        // HookProc.
        EXPECT_FALSE(CloseByUser(w));
    });
    EXPECT_EQ(CallByName(&editor.Hook(), "HookProc"), QVariant(true));
    EXPECT_EQ(inst.prompter.texts(), QStringList{QStringLiteral("Beenden?")});
    EXPECT_TRUE(classBrowserEnabled);
    EXPECT_TRUE(testMapEnabled);
    EXPECT_TRUE(classTaken);
    // Once HookProc has returned, the main window is gone and the hook is released, while the
    // state still records that an engine hosts the editor.
    EXPECT_EQ(editor.MainWindow(), nullptr);
    EXPECT_EQ(State().CurrentHook, nullptr);
    EXPECT_TRUE(State().EngineHooked);
}

TEST(StandAloneTest, TestRunDisabledForGoodOnceExtrasOpened) {
    Installation inst;
    ModMapEdit state;
    // The game's key and paths are set by hand, outside any hook.
    state.GameKey = inst.game();
    state.GamePath = inst.gamePath();
    state.GameInfFile = inst.gameInfFile();
    state.ResPath = inst.resPath();
    frmMapEditMain w(state, inst.platform());
    w.Load();
    ASSERT_TRUE(w.Commands().CreateMap(QStringLiteral("Burg"), 5, 4, 2));
    ASSERT_TRUE(w.Commands().LoadMap(QStringLiteral("Burg"), false));
    QAction* testMap = w.Action(QStringLiteral("mnuTestMap"));
    EXPECT_TRUE(testMap->isEnabled());
    // Opening Extras switches the test run off; it stays off after the map is closed and opened
    // again.
    emit w.Menu(QStringLiteral("mnuTools"))->aboutToShow();
    EXPECT_FALSE(testMap->isEnabled());
    ASSERT_TRUE(w.Commands().Close());
    ASSERT_TRUE(w.Commands().LoadMap(QStringLiteral("Burg"), false));
    EXPECT_FALSE(testMap->isEnabled());
    // Even when triggered, nothing happens outside a game engine.
    inst.prompter.clear();
    // Enabling the item by hand and triggering it shows that the handler itself does nothing
    // outside an engine.
    testMap->setEnabled(true);
    testMap->trigger();
    EXPECT_TRUE(inst.prompter.transcript().empty());
}

}  // namespace

#include "hosted_test.moc"
