// Sector assignment as the user drives it on the main window: the toolbox's "Sektor des
// Kartenfelds wählen" with its popup or dialog, the sector range of "Sektor-Massenzuweisung",
// and the board and the sector editor following each change.
#include "editing/sectorassign.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <memory>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "editing/ui/frmpopupcontrol.h"
#include "editing/ui/frmsectorselect.h"
#include "editing/ui/tooltoolbar.h"
#include "sectors/ui/frmsectors.h"
#include "support/dialogs.h"
#include "support/mapwindow.h"
#include "support/mouse.h"
#include "view/boardcolors.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"

namespace mapedit {
namespace {

using test::Click;
using test::WhenDialogShown;

// An open map of 10 x 10 squares on two levels, every square in "default", on the main
// window's board; the sectors are the test's.
class SectorAssignment : public test::MapWindowTest {
protected:
    SectorAssignment() {
        // The shared path is set before OpenMapWindow so that the window opens with it.
        state.SharedPath = inst.sharedPath();
        OpenMapWindow();
    }

    // Replaces the whole sector list with these names, in this order. Squares keep the sector text
    // they already hold, so a square may name a sector that differs from a listed one only in
    // case, or one that is no longer listed.
    void Sectors(const QStringList& names) {
        map().Sectors().Clear();
        for (const QString& name : names) map().Sectors().Add(name);
    }
    QMenu* Popup() { return window->Menu("mnuSectorSelect"); }
    // The popup's shown elements in menu order, the bold one in brackets.
    QStringList PopupShown() {
        QStringList shown;
        for (QAction* a : Popup()->actions()) {
            // Hidden actions are skipped, so only the entries the popup really shows are counted.
            // The twenty-sector test depends on this count matching the number of sectors.
            if (!a->isVisible()) continue;
            shown << (a->font().bold() ? "[" + a->text() + "]" : a->text());
        }
        return shown;
    }
    // The level l defaults to 1, so a test on level 2 must pass the level.
    QString SectorAt(qint32 x, qint32 y, qint32 l = 1) { return map().Square(x, y, l).Sector(); }
    // Level l's first rows as sector initials.
    QString Rows(qint32 l, qint32 width = 5, qint32 height = 4) {
        QString out;
        for (qint32 y = 1; y <= height; ++y) {
            // Each square contributes only the first character of its sector. For example, a 5 x 4
            // block of "default" with "Attic" in its middle reads "ddddd|dAAAd|dAAAd|ddddd|".
            for (qint32 x = 1; x <= width; ++x) out += SectorAt(x, y, l)[0];
            out += u'|';
        }
        return out;
    }
    // QUndoStack::count also counts commands that have been undone and are still on the stack.
    // Undo and redo therefore leave the count unchanged; only new edits raise it.
    int Edits() { return state.Document.UndoStack().count(); }
};

TEST_F(SectorAssignment, PopupListsDefaultFirstAndTheSquaresSectorBold) {
    Sectors({"Hall", "default", "Cellar"});
    // The square holds "hall" in lower case, yet the popup bolds the listed "Hall" and makes it
    // the default action. The match is made without regard to case.
    map().Square(3, 4, 1).SetSector("hall");
    ClickSquare(3, 4);
    ClickTool("SelectSector");
    ASSERT_TRUE(Popup()->isVisible());
    EXPECT_EQ(PopupShown(), QStringList({"default", "[Hall]", "Cellar"}));
    EXPECT_EQ(Popup()->defaultAction()->text(), "Hall");

    // Element 2 is "Cellar" in the shown order (default, Hall, Cellar). Triggering it assigns the
    // sector at once, and the status panel then shows the new name.
    window->MenuElement("mnuSectorSelection", 2)->trigger();
    Popup()->hide();
    EXPECT_EQ(SectorAt(3, 4), "Cellar");
    EXPECT_EQ(window->PopupControl().PanelText(3), "Cellar");
    // Undo restores the square's own text "hall", not the listed spelling.
    state.Document.Undo();
    EXPECT_EQ(SectorAt(3, 4), "hall");
    state.Document.Redo();
    EXPECT_EQ(SectorAt(3, 4), "Cellar");

    // The next choice loads the elements afresh: "Default" is an ordinary entry, and
    // "default" is picked through element 0.
    Sectors({"Default", "default", "A&B"});
    ClickTool("SelectSector");
    // The "&" is doubled in the action text so that Qt does not read it as a shortcut mark. The
    // assignment on the next trigger still stores the plain "A&B".
    EXPECT_EQ(PopupShown(), QStringList({"default", "Default", "A&&B"}));
    // The square now holds "Cellar", which this list lacks, so no entry is the default.
    EXPECT_EQ(Popup()->defaultAction(), nullptr);
    window->MenuElement("mnuSectorSelection", 2)->trigger();
    EXPECT_EQ(SectorAt(3, 4), "A&B");
    window->MenuElement("mnuSectorSelection", 0)->trigger();
    Popup()->hide();
    EXPECT_EQ(SectorAt(3, 4), "default");
    // There are three commands: Cellar, A&B and default. The undo and redo earlier did not add
    // any.
    EXPECT_EQ(Edits(), 3);
}

TEST_F(SectorAssignment, TwentySectorsPopUpTwentyOneOpenTheDialog) {
    QStringList names = {"default"};
    // The list holds "default" plus S1 to S19: twenty names, the most the popup still takes.
    for (int i = 1; i < 20; ++i) names << QStringLiteral("S%1").arg(i);
    Sectors(names);
    // The sector is lower-case "s7" on level 2. The dialog later presets this exact text, not the
    // listed "S7".
    map().Square(3, 4, 2).SetSector("s7");
    // Both the level range and the view move to level 2, so that the click selects the square on
    // that level.
    window->PopupControl().SetLevelRange(2);
    View().SetLevel(2);
    ClickSquare(3, 4);
    ClickTool("SelectSector");
    EXPECT_TRUE(Popup()->isVisible());
    EXPECT_EQ(PopupShown().size(), 20);
    Popup()->hide();

    // The twenty-first sector makes the tool open the dialog instead of the popup.
    map().Sectors().Add("S20");
    QString square, preset;
    bool newShown = true;
    // The handler runs while the dialog is open, so its values are stored in locals and checked
    // once ClickTool has returned.
    WhenDialogShown(*window, "frmSectorSelect", [&](QWidget& dialog) {
        auto& d = static_cast<frmSectorSelect&>(dialog);
        square = d.txtMapSquare->text();
        preset = d.cmbSector->currentText();
        newShown = d.cmdNewSector->isVisible();
        EXPECT_EQ(d.cmbSector->count(), 21);
        d.cmbSector->setCurrentText("S20");
        d.cmdOK->click();
    });
    ClickTool("SelectSector");
    EXPECT_FALSE(Popup()->isVisible());
    // The square text gives the level first, then Y, then X.
    EXPECT_EQ(square, "L:2 - Y:4 - X:3");
    EXPECT_EQ(preset, "s7");
    EXPECT_FALSE(newShown);
    EXPECT_EQ(SectorAt(3, 4, 2), "S20");
    EXPECT_EQ(Edits(), 1);

    // The close box cancels.
    WhenDialogShown(*window, "frmSectorSelect", [](QWidget& dialog) { dialog.close(); });
    ClickTool("SelectSector");
    EXPECT_EQ(SectorAt(3, 4, 2), "S20");
    EXPECT_EQ(Edits(), 1);
}

TEST_F(SectorAssignment, OKWaitsForTheNameOfASector) {
    Sectors({"default", "Hall"});
    frmSectorSelect dialog(map().Sectors(), nullptr);
    // The dialog is prepared for a range, with no preset sector.
    dialog.Prepare(SectorRangeText(), QString(), true);
    struct Case {
        const char* text;
        bool enabled;
    };
    // OK is enabled only when the text equals a listed name without regard to case. Empty text, a
    // prefix such as "Hal", or a trailing space all keep it off.
    for (const Case& c : {Case{"", false}, Case{"Hal", false}, Case{"HALL", true},
                          Case{"Hall ", false}, Case{"default", true}}) {
        dialog.cmbSector->setEditText(c.text);
        EXPECT_EQ(dialog.cmdOK->isEnabled(), c.enabled) << c.text;
    }
    dialog.cmbSector->setEditText("hall");
    dialog.cmdOK->click();
    // Result gives the list's spelling "Hall", not the typed "hall".
    EXPECT_EQ(dialog.Result(), std::optional<QString>("Hall"));
}

TEST_F(SectorAssignment, ARangeInAnyCornerOrderGetsANewSectorInOneStep) {
    window->PopupControl().SetLevelRange(2);
    View().SetLevel(2);
    // After the mass action, the first click fixes one corner, and panel 4 asks for the other
    // corner.
    window->Action("mnuMassSelectSector")->trigger();
    ClickSquare(4, 3);
    EXPECT_EQ(window->PopupControl().PanelText(4), "Wähle Ende!");
    QString square, preset;
    bool okBefore = true, newShown = false;
    // The prompter answers the name request of the new-sector button with "Attic".
    inst.prompter.queueText("Attic");
    WhenDialogShown(*window, "frmSectorSelect", [&](QWidget& dialog) {
        auto& d = static_cast<frmSectorSelect&>(dialog);
        square = d.txtMapSquare->text();
        preset = d.cmbSector->currentText();
        okBefore = d.cmdOK->isEnabled();
        newShown = d.cmdNewSector->isVisible();
        d.cmdNewSector->click();
        EXPECT_EQ(d.cmbSector->currentText(), "Attic");
        d.cmdOK->click();
    });
    // With corners (4,3) and (2,2), x runs from 2 to 4 and y from 2 to 3. The corners may come in
    // any order.
    ClickSquare(2, 2);
    EXPECT_EQ(square, "(Bereich)");
    EXPECT_EQ(preset, "");
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(newShown);
    // The six squares inside the range change, on level 2 only.
    EXPECT_EQ(Rows(2), "ddddd|dAAAd|dAAAd|ddddd|");
    EXPECT_EQ(Rows(1), "ddddd|ddddd|ddddd|ddddd|");
    EXPECT_EQ(window->PopupControl().PanelText(4), "");
    // The range tool leaves selection mode 0 once the range is finished.
    EXPECT_EQ(window->Selection().SelectionMode, 0);
    EXPECT_EQ(state.Document.UndoStack().undoText(), "Sektor zuweisen");
    EXPECT_EQ(Edits(), 2);  // the new sector, then the squares
    // One undo takes back all six squares. The new sector stays, because it is an earlier command.
    state.Document.Undo();
    EXPECT_EQ(Rows(2), "ddddd|ddddd|ddddd|ddddd|");
    state.Document.Redo();
    EXPECT_EQ(Rows(2), "ddddd|dAAAd|dAAAd|ddddd|");

    // A range closed without a choice keeps every square's sector.
    window->Action("mnuMassSelectSector")->trigger();
    ClickSquare(1, 1);
    WhenDialogShown(*window, "frmSectorSelect", [](QWidget& dialog) { dialog.close(); });
    ClickSquare(5, 4);
    EXPECT_EQ(Rows(2), "ddddd|dAAAd|dAAAd|ddddd|");
    EXPECT_EQ(Edits(), 2);
}

TEST_F(SectorAssignment, TheBoardsColoursFollowAssignmentAndTheSectorList) {
    Sectors({"default", "Hall"});
    View().SectorColors = true;
    // Sector colours are switched on and the board is refreshed, so the cells carry sector colours
    // before the first check.
    View().UpdateMapCnt(true, true, false, false, false);
    const auto color = [&](qint32 x, qint32 y) {
        return View().Board().Cell(View().GetSquareIndexFromCoords(x, y)).BackColor;
    };
    const SectorColorArray& table = DefaultSectorColorTable();
    // The square in "default" shows table entry 1; after assignment, the square in "Hall" shows
    // entry 2.
    EXPECT_EQ(color(2, 2), table[1]);
    ClickSquare(2, 2);
    ClickTool("SelectSector");
    window->MenuElement("mnuSectorSelection", 1)->trigger();
    Popup()->hide();
    EXPECT_EQ(color(2, 2), table[2]);
    EXPECT_EQ(color(3, 2), table[1]);

    // The sector editor removes Hall: its square keeps the name, which no sector has now.
    window->Action("mnuViewSectors")->trigger();
    frmSectors& editor = window->SectorsWindow();
    ASSERT_TRUE(editor.isVisible());
    ASSERT_EQ(editor.lstSectors->count(), 2);
    editor.lstSectors->setCurrentRow(1);
    editor.mnuRemove->trigger();
    EXPECT_EQ(SectorAt(2, 2), "Hall");
    // Once no listed sector is called "Hall", the square is expected to show table entry 31.
    EXPECT_EQ(color(2, 2), table[31]);
    // Undo puts "Hall" back into the list, so its colour and the editor's two rows come back.
    state.Document.Undo();
    EXPECT_EQ(color(2, 2), table[2]);
    EXPECT_EQ(editor.lstSectors->count(), 2);
    // The same action closes the sector editor that it opened.
    window->Action("mnuViewSectors")->trigger();
    EXPECT_FALSE(editor.isVisible());
}

}  // namespace
}  // namespace mapedit
