/*
 * Drives the map-properties dialog and the custom-start command through the main window's menu
 * items, in a temporary installation that holds the demo's property list. Triggering
 * "mnuEditMapProperties" runs the property editor modally and returns only once it closes, so a
 * polling timer set up beforehand finds the dialog, fills and saves fields, then closes it. Each
 * test then checks the map's fields, the undo history, the modified flag and the texts the
 * recording prompter collected, often through a save, close and reload of the map.
 */
#include "editing/mapproperties.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/mapmenucontroller.h"
#include "app/ui/frmmapeditmain.h"
#include "catalogue/ui/frmpropedit.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "support/installation.h"

using namespace mapedit;
using mapedit::test::Installation;

namespace {

const QString kCaption = QString::fromUtf8("Benutzerdefinierten Startpunkt festlegen");

// Members are built in declaration order and destroyed in reverse, so the window is destroyed
// before the state and the installation it was built from.
struct MapProps : ::testing::Test {
    Installation inst;
    ModMapEdit state;
    std::unique_ptr<frmMapEditMain> window;

    // The demo's mapprops.txt is copied into the installation before fillState, so the state is
    // filled from a folder that already has the property list; an ASSERT failing in SetUp skips
    // the test body.
    void SetUp() override {
        QFile props(QStringLiteral(MAPEDIT_SOURCE_DIR "/demo/Resources/mapprops.txt"));
        ASSERT_TRUE(props.open(QIODevice::ReadOnly));
        inst.dir().write("Resources/mapprops.txt", props.readAll());
        inst.fillState(state);
        window = std::make_unique<frmMapEditMain>(state, inst.platform());
        window->Load();
        window->show();
    }
    // Creates and loads "Karte", then clears the prompter so later checks on its texts see only
    // prompts the test itself causes; an ASSERT failing here leaves only this helper, not the
    // test.
    void OpenNewMap() {
        ASSERT_TRUE(window->Commands().CreateMap("Karte", 16, 12, 2));
        ASSERT_TRUE(window->Commands().LoadMap("Karte", false));
        inst.prompter.clear();
    }
    void Trigger(const char* item) { window->Action(QString::fromLatin1(item))->trigger(); }
    // Runs action on the property editor once it shows modally, then closes it by its box.
    void WhenPropEditShown(std::function<void(frmPropEdit&)> action) {
        // Parented to the window, the timer is deleted with it even if no dialog ever shows.
        auto* timer = new QTimer(window.get());
        timer->setInterval(5);
        // Runs inside the dialog's modal loop; while no frmPropEdit is the active modal widget,
        // each 5 ms tick returns and waits for the next.
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            auto* dialog = qobject_cast<frmPropEdit*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // Stopped and scheduled for deletion before the action runs, so a later tick cannot
            // run the action again on the same dialog; deleteLater because the timer is still
            // inside its own timeout.
            timer->stop();
            timer->deleteLater();
            action(*dialog);
            // Closing ends the modal loop and lets Trigger return, and the tests expect the saved
            // settings to be applied only when the dialog is left.
            dialog->close();
        });
        timer->start();
    }
};

// Picks the first combo entry starting with `name`; callers pass the property followed by a space
// so the prefix has to cover the whole property name. A missing entry fails the test but only
// returns from this helper.
void SaveSetting(frmPropEdit& dialog, const QString& name, const QString& text) {
    auto* combo = dialog.findChild<QComboBox*>("cmbProperty");
    const int index = combo->findText(name, Qt::MatchStartsWith);
    ASSERT_GE(index, 0) << name.toStdString();
    combo->setCurrentIndex(index);
    dialog.findChild<QLineEdit*>("txtValue")->setText(text);
    dialog.findChild<QPushButton*>("cmdSave")->click();
}

}  // namespace

// Two accepted saves, one refused with a prompt and one unchanged become a single undo entry and a
// single notice; Undo and Redo each add one more, so the count reaches 3.
TEST_F(MapProps, ThePropertiesBecomeOneUndoableEditWhenTheDialogIsLeft) {
    OpenNewMap();
    Map* map = state.Document.map();
    int notices = 0;
    QObject::connect(&state.Document, &MapDocument::mapPropertiesChanged, [&] { ++notices; });
    QString caption, shownTravel;
    WhenPropEditShown([&](frmPropEdit& dialog) {
        caption = dialog.windowTitle();
        shownTravel = dialog.GetValue("AllowTravel");
        SaveSetting(dialog, "Title ", "Am Fluss");
        SaveSetting(dialog, "AllowTravel ", "0");
        SaveSetting(dialog, "CustomStartY ", "nicht");  // refused: not a number
        SaveSetting(dialog, "Region ", "");             // unchanged: no part of the edit
    });
    Trigger("mnuEditMapProperties");
    EXPECT_EQ(caption, "Karten-Eigenschaften...");
    EXPECT_EQ(shownTravel, "1");  // a new map allows travel: the flag shows as its number
    EXPECT_EQ(inst.prompter.texts(), QStringList{QString::fromUtf8("Ungültige Daten.")});
    EXPECT_EQ(map->Title, "Am Fluss");
    EXPECT_FALSE(map->AllowTravel);
    EXPECT_EQ(map->CustomStartY, 0);
    const QUndoStack& history = state.Document.UndoStack();
    // One entry for both accepted settings, not one per save.
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.undoText(), "Karten-Eigenschaften");
    EXPECT_TRUE(window->Commands().Modified());
    EXPECT_EQ(notices, 1);

    state.Document.Undo();
    EXPECT_EQ(map->Title, "Karte");  // a new map is titled after its name
    EXPECT_TRUE(map->AllowTravel);
    // Undoing back to the state the map was loaded in clears the modified flag.
    EXPECT_FALSE(window->Commands().Modified());
    state.Document.Redo();
    EXPECT_EQ(notices, 3);

    // Saving, closing and loading again shows the edit went through the map's info file.
    ASSERT_TRUE(window->Commands().SaveMap());
    ASSERT_TRUE(window->Commands().Close());
    ASSERT_TRUE(window->Commands().LoadMap("Karte", false));
    EXPECT_EQ(state.Document.map()->Title, "Am Fluss");
    EXPECT_FALSE(state.Document.map()->AllowTravel);
}

// A title with a character the info file cannot store is refused at its save: the prompt names the
// character, the dialog stays open with the text kept, and neither map nor history changes.
TEST_F(MapProps, ATitleTheInfoFileCannotHoldIsRefusedInTheDialog) {
    OpenNewMap();
    bool stillOpen = false;
    QString kept;
    WhenPropEditShown([&](frmPropEdit& dialog) {
        SaveSetting(dialog, "Title ", QString::fromUtf8("Ωmega Platz"));
        // Read inside the action, before the timer's lambda closes the dialog.
        stillOpen = dialog.isVisible();
        kept = dialog.findChild<QLineEdit*>("txtValue")->text();
    });
    Trigger("mnuEditMapProperties");
    EXPECT_EQ(inst.prompter.texts(),
              QStringList{QString::fromUtf8("Ungültige Daten.\r\nDiese Zeichen können nicht "
                                            "gespeichert werden: Ω")});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(kept, QString::fromUtf8("Ωmega Platz"));
    EXPECT_EQ(state.Document.map()->Title, "Karte");
    EXPECT_EQ(state.Document.UndoStack().count(), 0);
}

TEST_F(MapProps, LeavingWithoutASaveChangesNothing) {
    OpenNewMap();
    WhenPropEditShown([](frmPropEdit&) {});
    Trigger("mnuEditMapProperties");
    EXPECT_EQ(state.Document.UndoStack().count(), 0);
    EXPECT_FALSE(window->Commands().Modified());
}

TEST_F(MapProps, CustomStartAsksForTheSelectedSquareAndSurvivesSaveAndLoad) {
    // Before any map and any selection: the message.
    Trigger("mnuToolsSetCustomStart");
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(inst.prompter.transcript()[0].text,
              QString::fromUtf8("Wählen Sie erst ein Kartenfeld aus."));
    EXPECT_EQ(inst.prompter.transcript()[0].title, kCaption);
    // The notice without a selection and the yes/no question below carry different style values,
    // both compared as plain numbers.
    EXPECT_EQ(inst.prompter.transcript()[0].style, 48);

    OpenNewMap();
    Selection& selection = window->Selection();
    // The selection is set directly; the question echoes it as (12, 7, 1).
    selection.SelX = 12;
    selection.SelY = 7;
    selection.SelL = 1;
    const QString question = QString::fromUtf8(
        "Soll das Kartenfeld (12, 7, 1) als Startpunkt für den benutzerdefinierten Modus "
        "festgelegt werden?");
    // The queued answer goes to the next prompt, so No leaves the start at 0, as a new map has it,
    // and adds nothing to the history.
    inst.prompter.queueButton(MsgAnswer::No);
    Trigger("mnuToolsSetCustomStart");
    EXPECT_EQ(inst.prompter.texts(), QStringList{question});
    EXPECT_EQ(inst.prompter.transcript()[0].title, kCaption);
    EXPECT_EQ(inst.prompter.transcript()[0].style, 36);
    EXPECT_EQ(state.Document.map()->CustomStartX, 0);
    EXPECT_EQ(state.Document.UndoStack().count(), 0);

    // Yes sets all three coordinates as one undoable command.
    inst.prompter.queueButton(MsgAnswer::Yes);
    Trigger("mnuToolsSetCustomStart");
    EXPECT_EQ(state.Document.map()->CustomStartX, 12);
    EXPECT_EQ(state.Document.map()->CustomStartY, 7);
    EXPECT_EQ(state.Document.map()->CustomStartL, 1);
    EXPECT_EQ(state.Document.UndoStack().undoText(), "Benutzerdefinierter Startpunkt");
    state.Document.Undo();
    EXPECT_EQ(state.Document.map()->CustomStartX, 0);
    state.Document.Redo();

    ASSERT_TRUE(window->Commands().SaveMap());
    ASSERT_TRUE(window->Commands().Close());
    inst.prompter.clear();
    Trigger("mnuToolsSetCustomStart");  // closing the map dropped the selection
    EXPECT_EQ(inst.prompter.texts(),
              QStringList{QString::fromUtf8("Wählen Sie erst ein Kartenfeld aus.")});
    ASSERT_TRUE(window->Commands().LoadMap("Karte", false));
    EXPECT_EQ(state.Document.map()->CustomStartX, 12);
    EXPECT_EQ(state.Document.map()->CustomStartY, 7);
    EXPECT_EQ(state.Document.map()->CustomStartL, 1);

    // A map whose info file has no start lines has none.
    ASSERT_TRUE(window->Commands().Close());
    // Each start line must be in the saved info file exactly as written, with CRLF, before it is
    // removed; a map loaded without them gets 0 for all three.
    QByteArray info = inst.dir().read("Games/Demo/Maps/Karte.inf");
    for (const char* line : {"CustomStartX=12\r\n", "CustomStartY=7\r\n", "CustomStartL=1\r\n"}) {
        ASSERT_TRUE(info.contains(line)) << line;
        info.replace(line, "");
    }
    inst.dir().write("Games/Demo/Maps/Karte.inf", info);
    ASSERT_TRUE(window->Commands().LoadMap("Karte", false));
    EXPECT_EQ(state.Document.map()->CustomStartX, 0);
    EXPECT_EQ(state.Document.map()->CustomStartY, 0);
    EXPECT_EQ(state.Document.map()->CustomStartL, 0);
}
