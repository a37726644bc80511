// "Kartengröße ändern..." in the real main window: the dialog with its nine anchors, the board,
// toolbox and status line following the new size, the question before a shrink, and undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/mapresizecommand.h"
#include "document/modmapedit.h"
#include "editing/ui/frmpopupcontrol.h"
#include "support/dialogs.h"
#include "support/mapwindow.h"
#include "view/boardcolors.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"

namespace mapedit {
namespace {

// Drives the map-resize menu item of a live main window on a 4 x 3 x 2 map. It checks the result
// in the map itself, in pixels grabbed from the board, in the level spin box's maximum, in status
// panel 4 and in the undo item's text. ResizeWindow builds the map for each test.
// ResizeThroughDialog registers a handler for the dialog before it triggers the item, because
// triggering is what opens the dialog. Every test that changes the size undoes it again, so each
// case of the anchor loop starts from the same 4 x 3 x 2 map.
const QRgb Face = OleColorToRgb(ButtonFaceColor) | 0xFF000000u;
// qRgb already sets alpha to 255, which matches the pixels of the RGB32 images that Grab returns;
// Face gets the same opaque alpha from the OR above.
const QRgb Red = qRgb(255, 0, 0);

// The map of 4 x 3 squares on two levels, every wall off in red, with the north wall of square
// (1, 1) on level 1 switched on.
class ResizeWindow : public test::MapWindowTest {
protected:
    ResizeWindow() {
        inst.fillState(state);
        OpenMapWindow({.countX = 4, .countY = 3, .countL = 2, .wallColor = QStringLiteral("255")});
        // Only this one wall is on, so a red north edge on the board can come only from square (1,
        // 1) or from wherever a resize moved it.
        map().Square(1, 1, 1).Wall(0).SetEnabled(true);
    }
    // Builds the size in the same "X x Y x L" form that the status and undo texts use.
    QString Size() {
        return QStringLiteral("%1 x %2 x %3")
            .arg(map().CountX())
            .arg(map().CountY())
            .arg(map().CountL());
    }
    // Chooses "Kartengröße ändern..." and fills the dialog: the size and the anchor's name.
    void ResizeThroughDialog(int x, int y, int l, const QString& anchor) {
        // The handler is registered before the trigger below, because the trigger opens the dialog
        // and the handler must fill it and press OK while it is shown.
        test::WhenDialogShown(*window, QStringLiteral("frmMapResize"), [=](QWidget& dialog) {
            dialog.findChild<QSpinBox*>(QStringLiteral("updCountX"))->setValue(x);
            dialog.findChild<QSpinBox*>(QStringLiteral("updCountY"))->setValue(y);
            dialog.findChild<QSpinBox*>(QStringLiteral("updCountL"))->setValue(l);
            // The anchor's name completes the radio button's object name, so "SE" gives
            // optAnchorSE.
            dialog.findChild<QRadioButton*>(QStringLiteral("optAnchor") + anchor)->click();
            dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        QAction* item = window->Action(QStringLiteral("mnuMapResize"));
        // The item must be enabled, which it is only while a map is open; the cancel test shows it
        // disabled after the map closes.
        ASSERT_TRUE(item->isEnabled());
        ASSERT_EQ(item->text(), QStringLiteral("Kartengröße ändern..."));
        item->trigger();
    }
    QImage Grab() {
        // Converting to RGB32 makes pixel() return opaque values that compare directly with Face
        // and Red.
        return View().lblSquare()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRgb NorthEdge(const QImage& image, qint32 x, qint32 y) {
        // Samples the point 12 pixels right of the point that CellAt returns for the square, on
        // the row where the test expects the square's north wall to be drawn.
        return image.pixel(CellAt(x, y) + QPoint(12, 0));
    }
    UpDown& LevelControl() {
        return *window->PopupControl().findChild<UpDown*>(QStringLiteral("updLevel"));
    }
};

TEST_F(ResizeWindow, EachAnchorMovesTheBoardAndUndoBringsItBack) {
    const struct {
        const char* anchor;
        QPoint wall;  // where square (1, 1) is after growing to 6 x 5
    } cases[] = {{"NW", {1, 1}}, {"N", {2, 1}},  {"NE", {3, 1}}, {"W", {1, 2}}, {"C", {2, 2}},
                 {"E", {3, 2}},  {"SW", {1, 3}}, {"S", {2, 3}},  {"SE", {3, 3}}};
    // Growing by 2 columns and 2 rows places the new squares by anchor. NW puts them all east and
    // south, so (1, 1) stays. N and C split the 2 columns 1 and 1, which moves x from 1 to 2. NE
    // puts both columns on the west, which moves x to 3. The rows follow the same rule for y.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        ResizeThroughDialog(6, 5, 3, QString::fromLatin1(c.anchor));
        EXPECT_EQ(Size(), "6 x 5 x 3");
        EXPECT_TRUE(map().Square(c.wall.x(), c.wall.y(), 1).Wall(0).Enabled());
        EXPECT_EQ(window->PopupControl().PanelText(4), "Kartengröße geändert: 6 x 5 x 3.");
        EXPECT_EQ(window->Action(QStringLiteral("mnuUndo"))->text(),
                  "Rückgängig: Kartengröße ändern (4 x 3 x 2 -> 6 x 5 x 3)");
        // The level spin box follows the new count of 3 levels.
        EXPECT_EQ(LevelControl().Max(), 3);
        // The board shows the new squares: the wall on its new square, none on the old one.
        QImage board = Grab();
        EXPECT_EQ(NorthEdge(board, c.wall.x(), c.wall.y()), Red);
        // For NW the wall's new square is the old one, so there is no emptied square to check.
        if (c.wall != QPoint(1, 1)) {
            EXPECT_EQ(NorthEdge(board, 1, 1), Face);
        }

        // Undo restores the 4 x 3 x 2 size and the wall on (1, 1), which gives the next case its
        // starting map.
        window->Action(QStringLiteral("mnuUndo"))->trigger();
        EXPECT_EQ(Size(), "4 x 3 x 2");
        EXPECT_TRUE(map().Square(1, 1, 1).Wall(0).Enabled());
        EXPECT_EQ(LevelControl().Max(), 2);
        board = Grab();
        EXPECT_EQ(NorthEdge(board, 1, 1), Red);
        if (c.wall != QPoint(1, 1)) {
            EXPECT_EQ(NorthEdge(board, c.wall.x(), c.wall.y()), Face);
        }
    }
    // No case asked a question, because growing drops no squares.
    EXPECT_EQ(inst.prompter.texts(), QStringList());
}

TEST_F(ResizeWindow, ShrinkAsksFirstAndTheBoardLeavesTheGoneLevel) {
    // The view is put on level 2, the level that the shrink removes, so the test can see it fall
    // back to level 1.
    View().SetLevel(2);
    ASSERT_EQ(window->PopupControl().LevelText(), "2");
    const QString question = QStringLiteral(
        "Bei der neuen Kartengröße fallen Felder weg. Dabei gehen 1 eingeschaltete Wand "
        "verloren.\r\n\r\nKartengröße trotzdem ändern?");

    // The queued No answers the question about the lost squares.
    inst.prompter.queueButton(MsgAnswer::No);
    // With SE, shrinking 4 x 3 to 3 x 2 drops the west column and the north row. Square (1, 1) and
    // its one enabled wall fall away, which is what the question counts.
    ResizeThroughDialog(3, 2, 1, QStringLiteral("SE"));
    EXPECT_EQ(inst.prompter.texts(), QStringList{question});
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(inst.prompter.transcript()[0].title, "Kartengröße ändern");
    EXPECT_EQ(inst.prompter.transcript()[0].style, 4 + 32 + 256);
    EXPECT_EQ(Size(), "4 x 3 x 2");
    // After No nothing was pushed, so undo stays disabled.
    EXPECT_FALSE(window->Action(QStringLiteral("mnuUndo"))->isEnabled());

    // Clearing the transcript lets the second check see only this run's question.
    inst.prompter.clear();
    inst.prompter.queueButton(MsgAnswer::Yes);
    ResizeThroughDialog(3, 2, 1, QStringLiteral("SE"));
    EXPECT_EQ(inst.prompter.texts(), QStringList{question});
    EXPECT_EQ(Size(), "3 x 2 x 1");
    // Level 2 no longer exists, so the view, the level text and the spin box maximum all move to
    // 1.
    EXPECT_EQ(View().Level, 1);
    EXPECT_EQ(window->PopupControl().LevelText(), "1");
    EXPECT_EQ(LevelControl().Max(), 1);
    // The trailing " *" marks the map as changed.
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));

    // Undo brings back the dropped column, row and level together with the wall on (1, 1), and the
    // board draws that wall again.
    window->Action(QStringLiteral("mnuUndo"))->trigger();
    EXPECT_EQ(Size(), "4 x 3 x 2");
    EXPECT_TRUE(map().Square(1, 1, 1).Wall(0).Enabled());
    EXPECT_EQ(NorthEdge(Grab(), 1, 1), Red);
}

TEST_F(ResizeWindow, CancelledDialogChangesNothingAndNoMapNoItem) {
    // The dialog opens with the current size and the NW anchor checked. Changing X and then
    // pressing Cancel must leave both the map and the undo stack untouched.
    test::WhenDialogShown(*window, QStringLiteral("frmMapResize"), [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Kartengröße ändern");
        EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("updCountX"))->value(), 4);
        EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("updCountL"))->value(), 2);
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("optAnchorNW"))->isChecked());
        dialog.findChild<QSpinBox*>(QStringLiteral("updCountX"))->setValue(9);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    window->Action(QStringLiteral("mnuMapResize"))->trigger();
    EXPECT_EQ(Size(), "4 x 3 x 2");
    EXPECT_EQ(state.Document.UndoStack().count(), 0);

    inst.prompter.queueButton(MsgAnswer::Yes);  // "Karte schließen?"
    // Once Close has shut the map and no map is open, the resize item is disabled.
    ASSERT_TRUE(window->Commands().Close());
    EXPECT_FALSE(window->Action(QStringLiteral("mnuMapResize"))->isEnabled());
}

}  // namespace
}  // namespace mapedit
