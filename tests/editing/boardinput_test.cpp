// The board as the user works it with keys, the pointer and the status line: selection by
// keys with scrolling, levels by Page Up and Page Down, Escape on a range, the range outline
// following the pointer, the status line's texts and painting walls by dragging in the
// "Wände zeichnen" mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest/QTest>
#include <algorithm>
#include <memory>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/selection.h"
#include "editing/ui/frmpopupcontrol.h"
#include "editing/ui/tooltoolbar.h"
#include "support/mapwindow.h"
#include "support/mouse.h"
#include "toolkit/prompter.h"
#include "view/boardcolors.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"
#include "view/viewmodes.h"

namespace mapedit {
namespace {

const QRgb Face = OleColorToRgb(ButtonFaceColor) | 0xFF000000u;
const QRgb Red = qRgb(255, 0, 0);
const QRgb Range = RangeOutlineColor | 0xFF000000u;

using test::Click;
using test::SendMouse;

// An open map of 40 x 30 squares on four levels, walls off and red, on the main window's
// board of 24-pixel cells from square (1, 1).
class BoardInput : public test::MapWindowTest {
protected:
    BoardInput() {
        inst.fillState(state);
        auto m = test::MakeTestMap({.countX = 40,
                                    .countY = 30,
                                    .countL = 4,
                                    .sectors = {QStringLiteral("Keller")},
                                    .wallColor = QStringLiteral("255")});
        m->Square(3, 2, 1).SetSector(QStringLiteral("Keller"));
        OpenMapWindow(std::move(m));
    }

    Selection& Sel() { return window->Selection(); }
    BoardWidget* Board() { return View().lblSquare(); }
    QString Field(const char* name) {
        auto* label = window->StatusLine().findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    QPoint CellCentre(qint32 x, qint32 y) { return View().Geometry().CellRect(x, y).center(); }
    void ClickSquare(qint32 x, qint32 y) { Click(Board(), CellCentre(x, y)); }
    void Key(int key) { QTest::keyClick(Board(), static_cast<Qt::Key>(key)); }
    QImage Grab() { return Board()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(BoardInput, ArrowKeysMoveTheSelectionAndScrollAtTheBoardsEdge) {
    const int columns = View().Columns(), rows = View().Rows();
    ASSERT_LT(columns, 40);
    ASSERT_LT(rows, 30);
    Key(Qt::Key_Right);  // no selection yet: the top-left square
    EXPECT_TRUE(Sel().Is(1, 1, 1));
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_TRUE(Sel().Is(2, 2, 1));
    EXPECT_EQ(window->PopupControl().PanelText(2), QStringLiteral("2 - 2"));
    Key(Qt::Key_Right);
    EXPECT_EQ(window->PopupControl().PanelText(3), QStringLiteral("Keller"));
    EXPECT_EQ(Field("lblStatusSelected"), QStringLiteral("Auswahl: 3 - 2"));
    EXPECT_EQ(Field("lblStatusSector"), QStringLiteral("Sektor: Keller"));

    // To the last column shown: no scrolling; one further: the board moves by one.
    for (qint32 x = 3; x < columns; ++x) Key(Qt::Key_Right);
    EXPECT_TRUE(Sel().Is(columns, 2, 1));
    EXPECT_EQ(View().OriginX, 1);
    Key(Qt::Key_Right);
    EXPECT_TRUE(Sel().Is(columns + 1, 2, 1));
    EXPECT_EQ(View().OriginX, 2);
    EXPECT_EQ(View().hscVP()->value(), 2);
    EXPECT_EQ(View().SquareAt(QPoint((columns - 1) * 24 + 5, 30)), QPoint(columns + 1, 2));

    // At the map's edge the selection stops.
    for (int i = 0; i < 50; ++i) Key(Qt::Key_Right);
    EXPECT_TRUE(Sel().Is(40, 2, 1));
    EXPECT_EQ(View().OriginX, 40 - columns + 1);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Up);
    EXPECT_TRUE(Sel().Is(40, 1, 1));

    // Home: square (1, 1), scrolled back into view.
    for (int i = 0; i < rows + 2; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(View().OriginY, 4);
    Key(Qt::Key_Home);
    EXPECT_TRUE(Sel().Is(1, 1, 1));
    EXPECT_EQ(View().OriginX, 1);
    EXPECT_EQ(View().OriginY, 1);
    EXPECT_EQ(Field("lblStatusSelected"), QStringLiteral("Auswahl: 1 - 1"));
}

TEST_F(BoardInput, PageKeysChangeTheLevelWithinTheMapAndTheToolboxFollows) {
    EXPECT_EQ(Field("lblStatusLevel"), QStringLiteral("Ebene 1 von 4"));
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(View().Level, 3);
    EXPECT_EQ(window->PopupControl().LevelText(), QStringLiteral("3"));
    EXPECT_EQ(Field("lblStatusLevel"), QStringLiteral("Ebene 3 von 4"));
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(View().Level, 4);
    for (int i = 0; i < 5; ++i) Key(Qt::Key_PageDown);
    EXPECT_EQ(View().Level, 1);
    EXPECT_EQ(window->PopupControl().LevelText(), QStringLiteral("1"));
    // The next key on the board takes the level shown.
    Key(Qt::Key_PageUp);
    Key(Qt::Key_Home);
    EXPECT_TRUE(Sel().Is(1, 1, 2));
}

TEST_F(BoardInput, TheStatusLineShowsPointerSelectionLevelZoomAndSector) {
    EXPECT_EQ(Field("lblStatusPointer"), QString());
    EXPECT_EQ(Field("lblStatusSelected"), QString());
    EXPECT_EQ(Field("lblStatusZoom"), QStringLiteral("Zoom: 100 %"));
    SendMouse(Board(), QEvent::MouseMove, CellCentre(12, 7), Qt::NoButton);
    EXPECT_EQ(Field("lblStatusPointer"), QStringLiteral("Zeiger: 12 - 7"));
    ClickSquare(3, 2);
    EXPECT_EQ(Field("lblStatusSelected"), QStringLiteral("Auswahl: 3 - 2"));
    EXPECT_EQ(Field("lblStatusSector"), QStringLiteral("Sektor: Keller"));
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(View().Zoom(), 150);
    EXPECT_EQ(Field("lblStatusZoom"), QStringLiteral("Zoom: 150 %"));
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Field("lblStatusZoom"), QStringLiteral("Zoom: 100 %"));
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Field("lblStatusZoom"), QStringLiteral("Zoom: 75 %"));

    // A sector change of the selected square through the document shows at once.
    map().Square(3, 2, 1).SetSector(QStringLiteral("default"));
    state.Document.NotifySquares(1, QRect(3, 2, 1, 1));
    EXPECT_EQ(Field("lblStatusSector"), QStringLiteral("Sektor: default"));

    inst.prompter.queueButton(MsgAnswer::Yes);  // "Karte schließen?"
    window->Commands().Close();
    EXPECT_EQ(Field("lblStatusSelected"), QString());
    EXPECT_EQ(Field("lblStatusLevel"), QString());
    EXPECT_EQ(Field("lblStatusSector"), QString());
    EXPECT_EQ(Field("lblStatusPointer"), QString());
}

TEST_F(BoardInput, TheRangeOutlineFollowsThePointerStaysAfterTheSecondCornerAndEscapeCancels) {
    window->Action(QStringLiteral("mnuMassSelectWall"))->trigger();
    ClickSquare(2, 3);
    SendMouse(Board(), QEvent::MouseMove, CellCentre(5, 4), Qt::NoButton);
    EXPECT_EQ(Board()->RangeOutline(), QRect(24, 48, 4 * 24, 2 * 24));
    SendMouse(Board(), QEvent::MouseMove, CellCentre(6, 6), Qt::NoButton);
    EXPECT_EQ(Board()->RangeOutline(), QRect(24, 48, 5 * 24, 4 * 24));
    EXPECT_EQ(Grab().pixel(6 * 24 - 1, 80), Range);

    ClickSquare(4, 5);  // the second corner
    SendMouse(Board(), QEvent::MouseMove, CellCentre(9, 9), Qt::NoButton);
    EXPECT_EQ(Board()->RangeOutline(), QRect(24, 48, 3 * 24, 3 * 24));
    Key(Qt::Key_Escape);  // no corner is awaited: the range stays
    EXPECT_EQ(Sel().SelectionMode, 13);
    ClickSquare(9, 9);  // ends it
    EXPECT_TRUE(Board()->RangeOutline().isNull());
    EXPECT_EQ(Grab().pixel(6 * 24 - 1, 80), Face);

    // Escape while a corner is awaited cancels, as a second F3 would.
    window->Action(QStringLiteral("mnuMassSelectWall"))->trigger();
    ClickSquare(2, 3);
    ASSERT_EQ(window->PopupControl().PanelText(4), QString::fromUtf8("Wähle Ende!"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Sel().SelectionMode, 0);
    EXPECT_EQ(window->PopupControl().PanelText(4), QString());
    EXPECT_TRUE(Board()->RangeOutline().isNull());
    EXPECT_TRUE(Sel().Is(2, 3, 1));
}

// Every square of level 1 with wall `wall` on, as "x,y", row by row.
QStringList WallsOn(Map& map, int wall) {
    QStringList on;
    for (qint32 y = 1; y <= map.CountY(); ++y) {
        for (qint32 x = 1; x <= map.CountX(); ++x) {
            if (map.Square(x, y, 1).Wall(wall).Enabled())
                on << QStringLiteral("%1,%2").arg(x).arg(y);
        }
    }
    return on;
}

TEST_F(BoardInput, PaintingWallsIsAModeWhoseDragDrawsTheChosenWallAndShiftDragErases) {
    QUndoStack& stack = state.Document.UndoStack();
    QAction* mode = window->Action(QStringLiteral("mnuPaintWalls"));
    ASSERT_EQ(mode->shortcut(), QKeySequence(QStringLiteral("W")));
    auto* button = window->PopupControl().findChild<QToolButton*>(QStringLiteral("cmdPaintWalls"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), mode);
    const auto at = [this](qint32 x, qint32 y) { return CellCentre(x, y); };

    button->click();
    EXPECT_TRUE(mode->isChecked());
    EXPECT_EQ(Board()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(Field("lblStatusMode"),
              QString::fromUtf8("Wände zeichnen: Wand Norden (Umschalt+Ziehen entfernt)"));
    // The wall toggles choose the wall, without a selected square and without switching one.
    ClickTool("Wall1");
    EXPECT_EQ(Field("lblStatusMode"),
              QString::fromUtf8("Wände zeichnen: Wand Süden (Umschalt+Ziehen entfernt)"));
    ToolBar& tools = window->PopupControl().tbrOne();
    EXPECT_EQ(QStringList(
                  {QString::number(tools.Value("Wall0")), QString::number(tools.Value("Wall1")),
                   QString::number(tools.Value("Wall2")), QString::number(tools.Value("Wall3"))}),
              QStringList({"0", "1", "0", "0"}));
    EXPECT_EQ(inst.prompter.texts(), QStringList());
    EXPECT_EQ(stack.count(), 0);

    // The same drag now draws the south wall of every square it passes, jumps filled in.
    test::Drag(Board(), {at(2, 4), at(3, 4), at(6, 4)});
    EXPECT_EQ(WallsOn(map(), 1), (QStringList{"2,4", "3,4", "4,4", "5,4", "6,4"}));
    EXPECT_EQ(WallsOn(map(), 0), QStringList());
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QString::fromUtf8("Wände zeichnen"));
    EXPECT_FALSE(Sel().HasSquare());  // a drag is no click
    EXPECT_EQ(Grab().pixel(CellCentre(4, 4).x(), 4 * 24 - 1), Red);

    // Shift+drag switches them off again, one step too; a column works alike.
    test::Drag(Board(), {at(3, 4), at(5, 4)}, Qt::ShiftModifier);
    EXPECT_EQ(WallsOn(map(), 1), (QStringList{"2,4", "6,4"}));
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.undoText(), QString::fromUtf8("Wände entfernen"));
    ClickTool("Wall3");
    test::Drag(Board(), {at(12, 2), at(12, 5)});
    EXPECT_EQ(WallsOn(map(), 3), (QStringList{"12,2", "12,3", "12,4", "12,5"}));
    stack.undo();
    stack.undo();
    EXPECT_EQ(WallsOn(map(), 1), (QStringList{"2,4", "3,4", "4,4", "5,4", "6,4"}));
    EXPECT_EQ(WallsOn(map(), 3), QStringList());

    // A press moved less than the drag distance draws nothing, nor does the sector map.
    const int count = stack.count();
    const QPoint edge = View().Geometry().CellRect(2, 12).topLeft() + QPoint(22, 5);
    test::Drag(Board(), {edge, edge + QPoint(4, 0)});
    View().ChangeViewMode(ViewSectorMap);
    test::Drag(Board(), {at(2, 14), at(9, 14)});
    EXPECT_EQ(stack.count(), count);
    View().ChangeViewMode(ViewGeneral);

    // Off again: the pointer and the status line are as before, and a drag draws nothing.
    mode->trigger();
    EXPECT_FALSE(mode->isChecked());
    EXPECT_FALSE(Board()->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(Field("lblStatusMode"), QString());
    test::Drag(Board(), {at(2, 8), at(6, 8)});
    EXPECT_EQ(stack.count(), count);
    EXPECT_EQ(WallsOn(map(), 1), (QStringList{"2,4", "3,4", "4,4", "5,4", "6,4"}));
}

}  // namespace
}  // namespace mapedit
