/*
 * Drives the editor's entry routine end to end against a throwaway Installation. Each test seeds
 * registry values and data files, arms a timer that acts on the game choice window once it
 * appears, and calls RunEntryRoutine. It then checks the returned flag, the EditorSession's state
 * and main window, the prompts the scripted prompter recorded, and what landed on disk. The
 * prompter answers in queue order and keeps a transcript, so the order of prompts is asserted too.
 * The choice is answered while RunEntryRoutine is still running, so WhenGameChoiceShown has to be
 * called before it in every test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <functional>

#include "app/ui/entryroutine.h"
#include "app/ui/frmmapeditmain.h"
#include "catalogue/classcatalogue.h"
#include "support/installation.h"
#include "toolkit/settingskeys.h"

// Readable QString values in failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mapedit;
using mapedit::test::Installation;

namespace {

// Expected text of the only prompt shown when the shared or resource path is missing. It is
// compared whole, so any change in wording must be matched here.
const QString kSharedFoldersMissing = QString::fromUtf8(
    "Die Verzeichnisse für gemeinsam genutzte Ressourcen wurden nicht korrekt eingerichtet. "
    "Führen Sie diesen Vorgang manuell aus oder starten Sie ein Programm, welches die "
    "Orvo!Engine benutzt, um alle Einstellungen automatisch vorzunehmen.");
// Expected text of the loading note that precedes the catalogue load. Several tests compare it
// directly and through prompter.texts().
const QString kLoadingNote = QString::fromUtf8(
    "Es werden jetzt einige Klassen-Informationen und Grafiken geladen. Der Startvorgang kann "
    "etwas Zeit in Anspruch nehmen.");

// Scans the application's top-level widgets linearly for one with this object name that is also
// shown. A hidden or closed window of that name yields nullptr, which is how tests check that the
// choice went away.
QWidget* VisibleTopLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) return w;
    }
    return nullptr;
}

// Runs action on the game choice as soon as the entry routine shows it; the watch ends with
// scope at the latest. A choice the action left open is cancelled, so a failing test ends
// instead of waiting.
void WhenGameChoiceShown(QObject& scope, std::function<void(QWidget&)> action) {
    // Parenting to scope deletes the timer together with scope, so polling stops when the test
    // returns even if the window never appeared.
    auto* timer = new QTimer(&scope);
    // Polls every 5 ms, and each tick costs one scan of the top-level widgets.
    timer->setInterval(5);
    // action is captured by value because the lambda outlives this call.
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* w = VisibleTopLevel(QStringLiteral("frmSelectGame"))) {
            // The timer is stopped and scheduled for deletion before action runs, so a prompt or
            // event loop inside action cannot fire it again and act a second time. deleteLater is
            // used rather than delete because this code runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            action(*w);
            // Closing a choice that action left open makes RunEntryRoutine return instead of
            // waiting forever.
            if (w->isVisible()) w->close();
        }
    });
    timer->start();
}

// A real mouse click on the list entry with that text.
void ClickGame(QWidget& window, const QString& text) {
    // findChild searches all descendants, so the list is found however deep the layout nests it.
    auto* list = window.findChild<QListWidget*>(QStringLiteral("lstGames"));
    // An ASSERT in a void helper returns only from the helper; the test itself goes on with a
    // recorded fatal failure.
    ASSERT_NE(list, nullptr);
    const auto found = list->findItems(text, Qt::MatchExactly);
    // Exactly one exact match is required, so a duplicate or missing entry fails here with the
    // text in the message.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // The item's rectangle is in viewport coordinates, so its centre is the point the press is
    // sent to.
    const QPoint at = list->visualItemRect(found.first()).center();
    QWidget* viewport = list->viewport();
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    // The press carries LeftButton as both the button and the held buttons. The release carries
    // NoButton as held, because no button is down after it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The events go to the viewport, where an item view takes its mouse input. sendEvent delivers
    // them synchronously, so the selection has happened when this returns.
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
}

void PressButton(QWidget& window, const char* name) {
    auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    // click() emits clicked synchronously, so the button's handler has run before the next line of
    // the caller.
    button->click();
}

QString ScrollingModeValue(Installation& inst) {
    return inst.registry().ReadValue(Hive::CurrentUser,
                                     QString::fromLatin1(SettingsKeys::kMapEditorKey),
                                     QStringLiteral("ScrollingMode"), QStringLiteral("<none>"));
}

}  // namespace

TEST(StartupTest, MissingSharedFoldersEndTheProgramWithTheCriticalMessageAndTouchNothing) {
    struct Case {
        const char* what;
        bool shared;
        bool res;
        const char* resValue;  // written over ResPath when not null
    } cases[] = {
        {"both missing", false, false, nullptr},
        {"ResPath missing", true, false, nullptr},
        {"SharedPath missing", false, true, nullptr},
        {"ResPath empty", true, true, ""},
    };
    // Each case gets a fresh Installation, so a user hive or folder made by one case cannot hide a
    // failure in the next.
    for (const Case& c : cases) {
        Installation::Options options;
        options.sharedPath = c.shared;
        options.resPath = c.res;
        Installation inst(options);
        // Writing an empty ResPath over the one the Installation created checks that a present but
        // empty value counts as missing.
        if (c.resValue) {
            inst.registry().WriteValue(Hive::LocalMachine,
                                       QString::fromLatin1(SettingsKeys::kEngineKey),
                                       QStringLiteral("ResPath"), QString::fromUtf8(c.resValue));
        }
        EditorSession session;
        EXPECT_FALSE(RunEntryRoutine(inst.platform(), session)) << c.what;
        // Exactly one prompt: the routine ends right after the message, without asking anything
        // else.
        ASSERT_EQ(inst.prompter.transcript().size(), 1u) << c.what;
        const PromptRecord& shown = inst.prompter.transcript()[0];
        EXPECT_EQ(shown.text, kSharedFoldersMissing) << c.what;
        EXPECT_EQ(shown.title, QStringLiteral("Karten-Editor")) << c.what;
        EXPECT_EQ(shown.style, 16) << c.what;
        EXPECT_EQ(session.mainWindow, nullptr) << c.what;
        // Ended before the per-user set-up: no user hive, no editor folder.
        EXPECT_FALSE(inst.dir().exists(QStringLiteral("config/registry/HKEY_CURRENT_USER.ini")))
            << c.what;
        EXPECT_FALSE(inst.dir().exists(QStringLiteral("config/appdata"))) << c.what;
    }
}

TEST(StartupTest, CancelledGameChoiceEndsWithoutWindowAfterThePerUserSetUp) {
    Installation inst;
    // A value that is not a number, used to check how the per-user set-up reads and rewrites it.
    inst.registry().WriteValue(Hive::CurrentUser, QString::fromLatin1(SettingsKeys::kMapEditorKey),
                               QStringLiteral("ScrollingMode"), QStringLiteral("abc"));
    bool listed = false;
    QObject scope;
    WhenGameChoiceShown(scope, [&](QWidget& w) {
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lstGames"));
        // The default Installation lists a single game, "Demo". The flag is set inside the action
        // because the window is gone once RunEntryRoutine returns.
        listed = list && list->count() == 1 && list->item(0)->text() == QStringLiteral("Demo");
        PressButton(w, "cmdCancel");
    });
    EditorSession session;
    EXPECT_FALSE(RunEntryRoutine(inst.platform(), session));
    EXPECT_TRUE(listed);
    EXPECT_EQ(session.mainWindow, nullptr);
    EXPECT_EQ(VisibleTopLevel(QStringLiteral("frmSelectGame")), nullptr);
    // No prompt at all shows that the loading note comes only after a game is chosen.
    EXPECT_TRUE(inst.prompter.transcript().empty());
    EXPECT_EQ(session.state.GameKey, QString());
    // A scrolling mode that is no number reads as 0 and is written back as "0".
    EXPECT_EQ(session.state.ScrollingMode, 0);
    EXPECT_EQ(ScrollingModeValue(inst), QStringLiteral("0"));
    // The per-user set-up ran before the choice: the editor folder exists under config/appdata and
    // its path is in the state.
    EXPECT_EQ(session.state.ConfigDir,
              inst.file(QStringLiteral("config/appdata/Vorlan-Games/OrvoEngine/Map Editor")));
    EXPECT_TRUE(
        inst.dir().exists(QStringLiteral("config/appdata/Vorlan-Games/OrvoEngine/Map Editor")));
    EXPECT_EQ(session.state.SharedPath, inst.sharedPath());
    EXPECT_EQ(session.state.ResPath, inst.resPath());
}

TEST(StartupTest, ChoosingAGameOpensTheMainWindowAfterTheNoteAndTheCatalogue) {
    Installation inst;
    // Bottoms are found in a subfolder (Stein) of the shared data as well.
    inst.dir().write(QStringLiteral("Shared/Data/Bottoms/Stein/b_fels.inf"), "Key=fels\r\n");
    inst.dir().write(QStringLiteral("Shared/Data/CClasses/cc_wolf.inf"), "Key=wolf\r\n");
    inst.dir().write(QStringLiteral("Games/Demo/Data/CClasses/cc_geist.inf"), "Key=geist\r\n");
    inst.dir().write(QStringLiteral("Games/Demo/Data/HClasses/hc_wirt.inf"), "Key=wirt\r\n");
    // Humans come from the game only.
    inst.dir().write(QStringLiteral("Shared/Data/HClasses/hc_fremd.inf"), "Key=fremd\r\n");

    QObject scope;
    // Clicking an entry is enough to pick a game; no OK button is pressed.
    WhenGameChoiceShown(scope, [](QWidget& w) { ClickGame(w, QStringLiteral("Demo")); });
    EditorSession session;
    ASSERT_TRUE(RunEntryRoutine(inst.platform(), session));
    ASSERT_NE(session.mainWindow, nullptr);
    EXPECT_TRUE(session.mainWindow->isVisible());
    EXPECT_EQ(session.mainWindow->windowTitle(), QStringLiteral("Orvo! Map Editor"));
    EXPECT_EQ(VisibleTopLevel(QStringLiteral("frmSelectGame")), nullptr);
    EXPECT_EQ(session.state.GameKey, QStringLiteral("Demo"));
    EXPECT_EQ(session.state.GamePath, inst.gamePath());
    EXPECT_EQ(session.state.GameInfFile, inst.gameInfFile());
    EXPECT_EQ(session.state.MapDir, inst.mapDir());
    // With no value stored beforehand, the scrolling mode becomes 1 and is written back as "1".
    EXPECT_EQ(session.state.ScrollingMode, 1);
    EXPECT_EQ(ScrollingModeValue(inst), QStringLiteral("1"));

    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    const PromptRecord& note = inst.prompter.transcript()[0];
    // The note can be silenced, as TheLoadingNoteStaysAwayOnceSilenced checks.
    EXPECT_EQ(note.kind, PromptRecord::Kind::MessageWithSilence);
    EXPECT_EQ(note.text, kLoadingNote);
    EXPECT_EQ(note.style, 64);

    const ClassCatalogue& cat = session.catalogue;
    EXPECT_EQ(cat.Bottoms.Files(),
              QStringList{inst.file(QStringLiteral("Shared/Data/Bottoms/Stein/b_fels.inf"))});
    EXPECT_EQ(cat.HClasses.Files(),
              QStringList{inst.file(QStringLiteral("Games/Demo/Data/HClasses/hc_wirt.inf"))});
    // Creature files merge both sources, the game's file listed before the shared one.
    EXPECT_EQ(cat.CClasses.Files(),
              (QStringList{inst.file(QStringLiteral("Games/Demo/Data/CClasses/cc_geist.inf")),
                           inst.file(QStringLiteral("Shared/Data/CClasses/cc_wolf.inf"))}));
    EXPECT_TRUE(cat.Ceilings.IsEmpty());
    EXPECT_TRUE(cat.IClasses.IsEmpty());
    EXPECT_TRUE(cat.SClasses.IsEmpty());
    // Class pictures are not loaded at start.
    EXPECT_FALSE(cat.ClassImagesLoaded);
    // Closing the main window keeps it from lingering as a top-level widget in later tests.
    session.mainWindow->close();
}

// The property editor skips a description line of fewer than five fields; the user learns of
// it once for each load of the catalogue, without opening the editor.
TEST(StartupTest, ShortDescriptionLinesAreNamedInTheStatusLineWhenTheCatalogueLoads) {
    Installation inst;
    inst.dir().write(QStringLiteral("Resources/hcprops.txt"),
                     "Key|Schl\xfcssel|string||K\r\nTitle|Titel\r\n");
    inst.dir().write(QStringLiteral("Resources/ccprops.txt"), "Key|K|string||K\r\n");
    inst.dir().write(QStringLiteral("Resources/mapprops.txt"), "\r\nTitle|Titel|string\r\n");
    QObject scope;
    WhenGameChoiceShown(scope, [](QWidget& w) { ClickGame(w, QStringLiteral("Demo")); });
    EditorSession session;
    ASSERT_TRUE(RunEntryRoutine(inst.platform(), session));
    ASSERT_NE(session.mainWindow, nullptr);
    // Messages from several files are joined in one status line, each ending in a full stop and
    // separated by a space: hcprops first, then mapprops.
    const QString shown =
        inst.resPath() +
        QString::fromUtf8(
            "/hcprops.txt, Zeile 2: weniger als fünf Felder, "
            "Zeile übersprungen. ") +
        inst.resPath() +
        QString::fromUtf8("/mapprops.txt, Zeile 2: weniger als fünf Felder, Zeile übersprungen.");
    EXPECT_EQ(session.mainWindow->StatusLine().currentMessage(), shown);

    // A reload shows them again, and only a reload.
    session.mainWindow->StatusLine().clearMessage();
    // After this write, mapprops has five fields on its only line, so only hcprops is left to
    // report.
    inst.dir().write(QStringLiteral("Resources/mapprops.txt"), "Title|Titel|string||T\r\n");
    // With these arguments the load shows nothing. With the next call's arguments only the
    // remaining hcprops line is shown.
    LoadClassCatalogue(session.state, inst.sysTools(), session.catalogue, true, false);
    EXPECT_EQ(session.mainWindow->StatusLine().currentMessage(), QString());
    LoadClassCatalogue(session.state, inst.sysTools(), session.catalogue, false, true);
    EXPECT_EQ(session.mainWindow->StatusLine().currentMessage(),
              inst.resPath() + QString::fromUtf8("/hcprops.txt, Zeile 2: weniger als fünf "
                                                 "Felder, Zeile übersprungen."));
    session.mainWindow->close();
}

TEST(StartupTest, TheLoadingNoteStaysAwayOnceSilenced) {
    Installation inst;
    // Both runs share one Installation, so the silence stored in run 0 is what keeps the note away
    // in run 1.
    for (int run = 0; run < 2; ++run) {
        // The transcript is cleared so each run's texts are compared on their own.
        inst.prompter.clear();
        // Run 0 answers the note with OK and ticks its silence box.
        if (run == 0) inst.prompter.queue(ScriptedPrompter::Silenced{MsgAnswer::Ok, true});
        // A fresh scope per run is needed because the previous run's timer deleted itself after
        // acting.
        QObject scope;
        WhenGameChoiceShown(scope, [](QWidget& w) { ClickGame(w, QStringLiteral("Demo")); });
        EditorSession session;
        ASSERT_TRUE(RunEntryRoutine(inst.platform(), session));
        EXPECT_EQ(inst.prompter.texts(), run == 0 ? QStringList{kLoadingNote} : QStringList{})
            << run;
        session.mainWindow->close();
    }
}

TEST(StartupTest, AFailedClickKeepsTheChoiceOpenAndARegisteredGameCanThenBeChosen) {
    Installation inst;
    // The folder registered for "Verloren" is never created, so clicking it fails.
    inst.registerGame(QStringLiteral("Verloren"), inst.file(QStringLiteral("Games/Verloren")));
    inst.dir().write(QStringLiteral("Games/Neu/orvoengine.inf"), "[Engine1.0]\r\n");
    const QString newMaps = inst.file(QStringLiteral("Games/Neu/Maps"));
    // The queued answers are consumed in the order the prompts appear, as the texts() check below
    // confirms.
    inst.prompter.queueButton(MsgAnswer::Ok);  // "Game dir not found"
    inst.prompter.queueText(QStringLiteral("Neu"));
    inst.prompter.queueText(inst.file(QStringLiteral("Games/Neu")));
    inst.prompter.queueButton(MsgAnswer::Ok);  // "Registry entries added."
    inst.prompter.queueButton(MsgAnswer::Ok);  // the loading note
    inst.prompter.queueButton(MsgAnswer::No);  // no maps folder yet: leave it missing

    QObject scope;
    // In one visit: the failed click leaves the choice open, registering adds "Neu" to the list,
    // and clicking "Neu" then chooses it.
    WhenGameChoiceShown(scope, [&](QWidget& w) {
        ClickGame(w, QStringLiteral("Verloren"));
        PressButton(w, "cmdRegister");
        ClickGame(w, QStringLiteral("Neu"));
    });
    EditorSession session;
    ASSERT_TRUE(RunEntryRoutine(inst.platform(), session));
    EXPECT_EQ(session.state.GameKey, QStringLiteral("Neu"));
    EXPECT_EQ(session.state.GamePath, inst.file(QStringLiteral("Games/Neu")));
    EXPECT_EQ(
        inst.prompter.texts(),
        (QStringList{
            QStringLiteral("Game dir not found: ") + inst.file(QStringLiteral("Games/Verloren")),
            QStringLiteral("Name? (must be name of game's .inf file)"),
            QStringLiteral("Game path? (must be where game's .inf file is located)"),
            QStringLiteral("Registry entries added."), kLoadingNote,
            QStringLiteral("Das Kartenverzeichnis ") + newMaps +
                QStringLiteral(" existiert nicht. Soll es erstellt werden?")}));
    // Without "MapEditDir" in a data file the maps are in the game's folder.
    EXPECT_EQ(session.state.MapDir, newMaps);
    // Answering No to the maps-folder question leaves the folder uncreated even though MapDir
    // points at it.
    EXPECT_FALSE(QFileInfo::exists(newMaps));
    session.mainWindow->close();
}

TEST(StartupTest, AHostedStartStopsAfterThePerUserSetUp) {
    Installation inst;
    bool gameChoiceShown = false;
    // Should the choice show after all, cancel it so the test fails instead of waiting.
    QObject scope;
    WhenGameChoiceShown(scope, [&](QWidget& w) {
        gameChoiceShown = true;
        PressButton(w, "cmdCancel");
    });
    EditorSession session;
    // With the third argument false the routine returns true without showing the choice or opening
    // a window.
    EXPECT_TRUE(RunEntryRoutine(inst.platform(), session, false));
    // Runs queued events, so that a choice window shown after the call could still be acted on
    // before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(gameChoiceShown);
    EXPECT_EQ(session.mainWindow, nullptr);
    EXPECT_TRUE(inst.prompter.transcript().empty());
    // "1" was written, so the per-user set-up still ran.
    EXPECT_EQ(ScrollingModeValue(inst), QStringLiteral("1"));
}
