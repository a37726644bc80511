// The editing tools as the user drives them: clicks on real board cells of the main window, the
// toolbox's buttons and the wall menu, read back from the map, the toolbox and the painted board.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <memory>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/selection.h"
#include "editing/ui/frmpopupcontrol.h"
#include "editing/ui/tooltoolbar.h"
#include "editing/walltool.h"
#include "support/edits.h"
#include "support/mapwindow.h"
#include "support/mouse.h"
#include "view/boardcolors.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"

namespace mapedit {
namespace {

const QRgb Face = OleColorToRgb(ButtonFaceColor) | 0xFF000000u;
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Selected = SelectionOutlineColor | 0xFF000000u;  // the selected square's outline
const QRgb Range = RangeOutlineColor | 0xFF000000u;

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

using test::Click;
using test::SendMouse;

// An open map of 10 x 10 squares on two levels, every square in sector "default", every wall
// off with the colour "255" (red), shown on the main window's board from square (1, 1).
class EditingWindow : public test::MapWindowTest {
protected:
    EditingWindow() {
        inst.fillState(state);
        OpenMapWindow({.wallColor = QStringLiteral("255")});
    }

    Selection& Sel() { return window->Selection(); }
    frmPopupControl& Toolbox() { return window->PopupControl(); }
    QString Panel(int i) { return Toolbox().PanelText(i); }
    bool Modified() { return window->windowTitle().endsWith(QStringLiteral(" *")); }
    int ToolValue(const char* key) { return Toolbox().tbrOne().Value(QString::fromLatin1(key)); }
    QList<int> WallToggles() {
        return {ToolValue("Wall0"), ToolValue("Wall1"), ToolValue("Wall2"), ToolValue("Wall3")};
    }
    void Trigger(const char* item) { window->Action(QString::fromLatin1(item))->trigger(); }
    QImage Grab() {
        return View().lblSquare()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The middle pixel of a wall's edge in the painted cell of square (x, y).
    QRgb EdgePixel(const QImage& image, qint32 x, qint32 y, int wall) {
        const QPoint at = CellAt(x, y);
        const QPoint offsets[4] = {{12, 0}, {12, 23}, {23, 12}, {0, 12}};
        return image.pixel(at + offsets[wall]);
    }
    QStringList WallsOn(int index, qint32 l = 1) {
        QStringList on;
        for (qint32 y = 1; y <= 10; ++y)
            for (qint32 x = 1; x <= 10; ++x)
                if (map().Square(x, y, l).Wall(index).Enabled())
                    on << QStringLiteral("%1,%2").arg(x).arg(y);
        return on;
    }
};

TEST_F(EditingWindow, TheFirstClickFillsThePanelsAndMirrorsTheWalls) {
    map().Square(3, 4, 1).SetSector(U("Halle Süd"));
    map().Square(3, 4, 1).Wall(0).SetEnabled(true);
    map().Square(3, 4, 1).Wall(2).SetEnabled(true);
    map().Square(6, 2, 1).Wall(1).SetEnabled(true);

    SendMouse(View().lblSquare(), QEvent::MouseMove, CellAt(7, 9) + QPoint(3, 3), Qt::NoButton);
    EXPECT_EQ(Panel(1), QStringLiteral("7 - 9"));

    ClickSquare(3, 4);
    EXPECT_TRUE(Sel().Is(3, 4, 1));
    EXPECT_EQ(Panel(2), QStringLiteral("3 - 4"));
    EXPECT_EQ(Panel(3), U("Halle Süd"));
    EXPECT_EQ(Panel(4), QString());
    EXPECT_EQ(WallToggles(), (QList<int>{1, 0, 1, 0}));

    ClickSquare(6, 2);
    EXPECT_EQ(Panel(2), QStringLiteral("6 - 2"));
    EXPECT_EQ(Panel(3), QStringLiteral("default"));
    EXPECT_EQ(WallToggles(), (QList<int>{0, 1, 0, 0}));
    EXPECT_FALSE(Modified());

    // With the mark on, the click moves the grey mark at once.
    View().MarkSelectedField = true;
    ClickSquare(8, 8);
    const QImage image = Grab();
    EXPECT_EQ(image.pixel(CellAt(8, 8) + QPoint(5, 5)), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixel(CellAt(6, 2) + QPoint(5, 5)), Face);
}

TEST_F(EditingWindow, TheLevelControlsMoveTheBoardAndTheNextClickTakesTheNewLevel) {
    map().Square(2, 2, 2).Wall(0).SetEnabled(true);
    ClickSquare(2, 2);
    EXPECT_EQ(WallToggles(), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(EdgePixel(Grab(), 2, 2, 0), Selected);  // no wall: the selection's outline

    auto* updLevel = Toolbox().findChild<UpDown*>(QStringLiteral("updLevel"));
    updLevel->findChildren<QToolButton*>()[0]->click();  // up
    EXPECT_EQ(View().Level, 2);
    EXPECT_EQ(EdgePixel(Grab(), 2, 2, 0), Red);
    EXPECT_TRUE(Sel().Is(2, 2, 1));  // the selection stays where it was
    ClickSquare(2, 2);
    EXPECT_TRUE(Sel().Is(2, 2, 2));
    EXPECT_EQ(WallToggles(), (QList<int>{1, 0, 0, 0}));

    // "Update" repaints what changed behind the board's back.
    map().Square(5, 5, 2).Wall(3).SetEnabled(true);
    EXPECT_EQ(EdgePixel(Grab(), 5, 5, 3), Face);
    Toolbox().findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    EXPECT_EQ(EdgePixel(Grab(), 5, 5, 3), Red);
}

// What the user types into the level box counts once it is confirmed; until then, and when it
// is refused, the board and the box agree on the level shown.
TEST_F(EditingWindow, ATypedLevelIsAppliedOnEnterTabOrLeavingAndRefusedOutsideTheMap) {
    map().Square(2, 2, 2).Wall(0).SetEnabled(true);
    auto* txtLevel = Toolbox().findChild<QLineEdit*>(QStringLiteral("txtLevel"));
    auto type = [&](const QString& text) {
        txtLevel->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(txtLevel, &erase);
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(txtLevel, &key);
        }
    };
    auto confirm = [&](const char* how) {
        if (qstrcmp(how, "Enter") == 0) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(txtLevel, &key);
        } else {
            QFocusEvent out(QEvent::FocusOut,
                            qstrcmp(how, "Tab") == 0 ? Qt::TabFocusReason : Qt::MouseFocusReason);
            QApplication::sendEvent(txtLevel, &out);
        }
    };

    type(QStringLiteral("2"));
    EXPECT_EQ(View().Level, 1);  // typed, not yet confirmed
    confirm("Enter");
    EXPECT_EQ(View().Level, 2);
    EXPECT_EQ(EdgePixel(Grab(), 2, 2, 0), Red);
    ClickSquare(2, 2);
    EXPECT_TRUE(Sel().Is(2, 2, 2));

    type(QStringLiteral("1"));
    confirm("Tab");
    EXPECT_EQ(View().Level, 1);
    type(QStringLiteral("2"));
    confirm("leave");
    EXPECT_EQ(View().Level, 2);

    for (const char* refused : {"3", "0", "-1", "x", "1x", ""}) {
        SCOPED_TRACE(refused);
        type(QString::fromLatin1(refused));
        confirm("Enter");
        EXPECT_EQ(View().Level, 2);
        EXPECT_EQ(Toolbox().LevelText(), QStringLiteral("2"));
    }
}

TEST_F(EditingWindow, ClosingClearsThePanelsAndTheNextMapStartsWithTheWallTogglesReleased) {
    map().Square(3, 4, 1).Wall(1).SetEnabled(true);
    map().Square(3, 4, 1).Wall(3).SetEnabled(true);
    SendMouse(View().lblSquare(), QEvent::MouseMove, CellAt(4, 3) + QPoint(5, 5), Qt::NoButton);
    ClickSquare(3, 4);
    Trigger("mnuMassSelectWall");
    EXPECT_EQ(Panel(1), QStringLiteral("4 - 3"));
    EXPECT_EQ(Panel(2), QStringLiteral("3 - 4"));
    EXPECT_EQ(Panel(3), QStringLiteral("default"));
    EXPECT_EQ(Panel(4), U("Wähle Start!"));
    EXPECT_EQ(WallToggles(), (QList<int>{0, 1, 0, 1}));
    ASSERT_FALSE(View().lblSquare()->SelectedOutline().isNull());

    inst.prompter.queueButton(MsgAnswer::Yes);
    ASSERT_TRUE(window->Commands().Close());
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), QString()) << i;
    // The empty board shows no outline of the closed map's selection.
    EXPECT_TRUE(View().lblSquare()->SelectedOutline().isNull());
    EXPECT_TRUE(View().lblSquare()->RangeOutline().isNull());
    const QImage empty = Grab();
    EXPECT_EQ(empty.pixel(CellAt(3, 4)), Face);
    EXPECT_EQ(empty.pixel(CellAt(3, 4) + QPoint(23, 23)), Face);
    // The toggles keep showing the closed map's square; a click on a pressed one releases it
    // and says that no square is selected.
    EXPECT_EQ(WallToggles(), (QList<int>{0, 1, 0, 1}));
    inst.prompter.clear();
    ClickTool("Wall1");
    EXPECT_EQ(inst.prompter.texts(), QStringList{U("Kein Kartenfeld gewählt!")});
    EXPECT_EQ(WallToggles(), (QList<int>{0, 0, 0, 1}));

    // The next map opens with no square selected, so no wall may look switched on.
    state.Document.Open(std::make_unique<Map>(), QStringLiteral("Burg"));
    state.Document.map()->SetCountX(4);
    state.Document.map()->SetCountY(4);
    state.Document.map()->SetCountL(1);
    ASSERT_TRUE(state.Document.map()->CreateSquares());
    window->MapOpened();
    EXPECT_EQ(WallToggles(), (QList<int>{0, 0, 0, 0}));
}

TEST_F(EditingWindow, AToolBeforeAnySquareIsSelectedOnlyTellsSo) {
    for (const char* key : {"Wall0", "Wall3", "Wall1Cfg", "InsH", "SelectSector"}) {
        inst.prompter.clear();
        ClickTool(key);
        ASSERT_EQ(inst.prompter.transcript().size(), 1u) << key;
        EXPECT_EQ(inst.prompter.transcript()[0].text, U("Kein Kartenfeld gewählt!"));
        EXPECT_EQ(inst.prompter.transcript()[0].title, QStringLiteral("Info"));
        EXPECT_EQ(inst.prompter.transcript()[0].style, 48);
        EXPECT_EQ(ToolValue(key), 0) << key << " stays released";
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(WallsOn(i).isEmpty());
    EXPECT_FALSE(window->Menu(QStringLiteral("mnuWall"))->isVisible());
    EXPECT_FALSE(Modified());
}

TEST_F(EditingWindow, WandOstenSwitchesTheEastWallOfTheSelectedSquareOnly) {
    ClickSquare(5, 5);
    ClickTool("Wall2");
    EXPECT_EQ(ToolValue("Wall2"), 1);
    EXPECT_EQ(WallsOn(2), QStringList{"5,5"});
    EXPECT_TRUE(WallsOn(3).isEmpty());  // (6, 5)'s own west wall stays off
    EXPECT_TRUE(Modified());
    QImage image = Grab();
    EXPECT_EQ(EdgePixel(image, 5, 5, 2), Red);
    EXPECT_EQ(EdgePixel(image, 6, 5, 3), Face);
    EXPECT_EQ(EdgePixel(image, 5, 5, 3), Selected);

    ClickTool("Wall3");  // west: wall 3, although it stands before east on the bar
    EXPECT_EQ(WallsOn(3), QStringList{"5,5"});
    ClickTool("Wall2");
    EXPECT_TRUE(WallsOn(2).isEmpty());
    image = Grab();
    EXPECT_EQ(EdgePixel(image, 5, 5, 2), Selected);
    EXPECT_EQ(EdgePixel(image, 5, 5, 3), Red);
}

TEST_F(EditingWindow, AWallRangeSwitchesTheNorthWallsOfItsSquaresInEitherClickOrder) {
    const QStringList six = {"2,2", "3,2", "4,2", "2,3", "3,3", "4,3"};
    for (const bool reversed : {false, true}) {
        for (qint32 x = 1; x <= 10; ++x) map().Square(x, 2, 1).Wall(0).SetEnabled(false);
        map().Square(3, 3, 1).Wall(0).SetEnabled(true);

        Trigger("mnuMassSelectWall");
        EXPECT_EQ(Panel(4), U("Wähle Start!"));
        ClickSquare(reversed ? 4 : 2, reversed ? 3 : 2);
        EXPECT_EQ(Panel(4), U("Wähle Ende!"));
        ClickSquare(reversed ? 2 : 4, reversed ? 2 : 3);
        EXPECT_EQ(Panel(4), QStringLiteral("Wand jetzt bearbeiten."));
        EXPECT_EQ(Sel().SelectionMode, 13);

        EXPECT_EQ(ToolValue("Wall0"), 0);  // mirrors the second corner
        ClickTool("Wall0");
        EXPECT_EQ(WallsOn(0), six) << "reversed " << reversed;
        QImage image = Grab();
        for (qint32 y = 1; y <= 4; ++y) {
            for (qint32 x = 1; x <= 5; ++x) {
                EXPECT_EQ(EdgePixel(image, x, y, 0),
                          six.contains(QStringLiteral("%1,%2").arg(x).arg(y)) ? Red : Face)
                    << x << "," << y;
            }
        }
        // The range stays for the next tool: releasing switches all six off again.
        ClickTool("Wall0");
        EXPECT_TRUE(WallsOn(0).isEmpty());

        // A click on a cell ends the range without touching a wall and selects that square.
        ClickSquare(8, 8);
        EXPECT_EQ(Sel().SelectionMode, 0);
        EXPECT_EQ(Panel(4), QString());
        EXPECT_TRUE(Sel().Is(8, 8, 1));
        EXPECT_TRUE(WallsOn(0).isEmpty());
    }
}

TEST_F(EditingWindow, ASecondF2CancelsTheRangeAndKeepsTheSelection) {
    ClickSquare(4, 4);
    Trigger("mnuMassSelectSector");
    EXPECT_EQ(Panel(4), U("Wähle Start!"));
    EXPECT_EQ(Sel().SelectionMode, 1);
    Trigger("mnuMassSelectSector");
    EXPECT_EQ(Panel(4), QString());
    EXPECT_EQ(Sel().SelectionMode, 0);
    EXPECT_TRUE(Sel().Is(4, 4, 1));
    ClickSquare(5, 5);
    ClickSquare(6, 6);
    EXPECT_EQ(Sel().SelectionMode, 0);
    EXPECT_EQ(Panel(4), QString());

    // F3 while a sector range waits for its second corner cancels it as well.
    Trigger("mnuMassSelectSector");
    ClickSquare(2, 2);
    Trigger("mnuMassSelectWall");
    EXPECT_EQ(Sel().SelectionMode, 0);
    EXPECT_EQ(Panel(4), QString());
}

TEST_F(EditingWindow, FarbeOpensTheColourDialogPresetFromTheWallAndCancelKeepsIt) {
    ClickSquare(5, 5);
    map().Square(5, 5, 1).Wall(1).SetEnabled(true);
    QCursor::setPos(QPoint(240, 180));
    ClickTool("Wall1Cfg");
    QMenu* mnuWall = window->Menu(QStringLiteral("mnuWall"));
    EXPECT_TRUE(mnuWall->isVisible());
    EXPECT_EQ(mnuWall->pos(), QCursor::pos());
    EXPECT_EQ(window->Walls().CfgWall, 1);
    mnuWall->hide();

    inst.prompter.queue(quint32{0x00FF00});
    Trigger("mnuWallColor");
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(inst.prompter.transcript()[0].kind, PromptRecord::Kind::Color);
    EXPECT_EQ(inst.prompter.transcript()[0].preset, QStringLiteral("255"));
    EXPECT_EQ(map().Square(5, 5, 1).Wall(1).Color(), QStringLiteral("65280"));
    EXPECT_EQ(map().Square(5, 5, 1).Wall(0).Color(), QStringLiteral("255"));
    EXPECT_EQ(EdgePixel(Grab(), 5, 5, 1), Green);
    EXPECT_TRUE(Modified());

    state.Document.SetSaved();
    inst.prompter.queueCancel();
    Trigger("mnuWallColor");
    EXPECT_EQ(inst.prompter.transcript().back().preset, QStringLiteral("65280"));
    EXPECT_EQ(map().Square(5, 5, 1).Wall(1).Color(), QStringLiteral("65280"));
    EXPECT_FALSE(Modified());

    // For a range the dialog opens black; a cancel leaves the range's colours alone too.
    Trigger("mnuMassSelectWall");
    ClickSquare(2, 2);
    ClickSquare(4, 3);
    ClickTool("Wall1Cfg");
    window->Menu(QStringLiteral("mnuWall"))->hide();
    inst.prompter.queueCancel();
    Trigger("mnuWallColor");
    EXPECT_EQ(inst.prompter.transcript().back().preset, QStringLiteral("0"));
    EXPECT_EQ(map().Square(3, 3, 1).Wall(1).Color(), QStringLiteral("255"));
    inst.prompter.queue(quint32{0x00FF00});
    Trigger("mnuWallColor");
    for (qint32 y = 2; y <= 3; ++y)
        for (qint32 x = 2; x <= 4; ++x)
            EXPECT_EQ(map().Square(x, y, 1).Wall(1).Color(), QStringLiteral("65280"));
    EXPECT_EQ(map().Square(5, 3, 1).Wall(1).Color(), QStringLiteral("255"));
}

struct EditorCase {
    const char* item;
    const char* title;
    qint32 (Wall::*get)() const;
};

void PrintTo(const EditorCase& c, std::ostream* os) {
    *os << c.item;
}

class WallEditors : public EditingWindow, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(WallEditors, EditOneWallOrTheRangeAndRefuseWhatIsNoWholeNumber) {
    const EditorCase& c = GetParam();
    const qint32 before = (map().Square(1, 1, 1).Wall(3).*c.get)();
    ClickSquare(5, 5);
    ClickTool("Wall3Cfg");
    window->Menu(QStringLiteral("mnuWall"))->hide();

    inst.prompter.queueText(QStringLiteral("7"));
    Trigger(c.item);
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(inst.prompter.transcript()[0].text, QStringLiteral("Neuer Wert:"));
    EXPECT_EQ(inst.prompter.transcript()[0].title, U(c.title));
    EXPECT_EQ(inst.prompter.transcript()[0].preset, QString::number(before));
    EXPECT_EQ((map().Square(5, 5, 1).Wall(3).*c.get)(), 7);
    EXPECT_EQ((map().Square(5, 5, 1).Wall(2).*c.get)(), before);
    EXPECT_TRUE(Modified());

    state.Document.SetSaved();
    inst.prompter.clear();
    inst.prompter.queueText(QStringLiteral("7.5"));
    Trigger(c.item);
    ASSERT_EQ(inst.prompter.texts(),
              (QStringList{QStringLiteral("Neuer Wert:"), U("Ungültige Daten.")}));
    EXPECT_EQ(inst.prompter.transcript()[0].preset, QStringLiteral("7"));
    EXPECT_EQ(inst.prompter.transcript()[1].title, QStringLiteral("Fehler"));
    EXPECT_EQ(inst.prompter.transcript()[1].style, 48);
    EXPECT_EQ((map().Square(5, 5, 1).Wall(3).*c.get)(), 7);
    inst.prompter.queueCancel();
    Trigger(c.item);
    EXPECT_EQ((map().Square(5, 5, 1).Wall(3).*c.get)(), 7);
    EXPECT_FALSE(Modified());

    // The range, clicked from its lower right corner.
    Trigger("mnuMassSelectWall");
    ClickSquare(4, 3);
    ClickSquare(2, 2);
    ClickTool("Wall0Cfg");
    window->Menu(QStringLiteral("mnuWall"))->hide();
    inst.prompter.clear();
    // No wall is thinner than nothing; the other values may be negative.
    const qint32 typed = qstrcmp(c.item, "mnuWallThickness") == 0 ? 40 : -40;
    inst.prompter.queueText(QStringLiteral(" %1 ").arg(typed));
    Trigger(c.item);
    EXPECT_EQ(inst.prompter.transcript()[0].preset, QString());
    for (qint32 y = 1; y <= 4; ++y) {
        for (qint32 x = 1; x <= 5; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 3;
            EXPECT_EQ((map().Square(x, y, 1).Wall(0).*c.get)(), inside ? typed : before)
                << x << "," << y;
        }
    }
    EXPECT_TRUE(Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Items, WallEditors,
    ::testing::Values(EditorCase{"mnuWallThickness", "Dicke", &Wall::Thickness},
                      EditorCase{"mnuWallNameID", "Namens-ID", &Wall::NameID},
                      EditorCase{"mnuWallStability", "Stabilität", &Wall::Stability},
                      EditorCase{"mnuWallHeat", "Hitze", &Wall::Heat}),
    [](const auto& info) { return std::string(info.param.item); });

// A thicker wall shows on the board at once: the editor ends with a full redraw.
TEST_F(EditingWindow, ANewThicknessIsPaintedRightAway) {
    map().Square(3, 3, 1).Wall(0).SetEnabled(true);
    ClickSquare(3, 3);
    ClickTool("Wall0Cfg");
    window->Menu(QStringLiteral("mnuWall"))->hide();
    const QPoint at = CellAt(3, 3);
    EXPECT_EQ(Grab().pixel(at + QPoint(12, 2)), Face);
    inst.prompter.queueText(QStringLiteral("3"));
    Trigger("mnuWallThickness");
    const QImage image = Grab();
    for (int dy = 0; dy < 3; ++dy) EXPECT_EQ(image.pixel(at + QPoint(12, dy)), Red) << dy;
    EXPECT_EQ(image.pixel(at + QPoint(12, 3)), Face);
}

TEST_F(EditingWindow, DraggingTheToolboxTitleMovesItByThePointersMovement) {
    frmPopupControl& toolbox = Toolbox();
    toolbox.move(300, 200);
    auto* title = toolbox.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(title, nullptr);
    const QPoint start = toolbox.pos();
    const QPoint grab(6, 5);
    SendMouse(title, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    SendMouse(title, QEvent::MouseMove, grab + QPoint(37, -12), Qt::LeftButton);
    EXPECT_EQ(toolbox.pos(), start + QPoint(37, -12));
    // The label moved with the window: the same pointer spot is now at the grab point again.
    SendMouse(title, QEvent::MouseMove, grab + QPoint(-5, 20), Qt::LeftButton);
    EXPECT_EQ(toolbox.pos(), start + QPoint(32, 8));
    SendMouse(title, QEvent::MouseButtonRelease, grab + QPoint(-5, 20), Qt::NoButton);
    SendMouse(title, QEvent::MouseMove, grab + QPoint(50, 50), Qt::NoButton);
    EXPECT_EQ(toolbox.pos(), start + QPoint(32, 8));

    // The window itself drags the same way.
    SendMouse(&toolbox, QEvent::MouseButtonPress, QPoint(2, 60), Qt::LeftButton);
    SendMouse(&toolbox, QEvent::MouseMove, QPoint(12, 61), Qt::LeftButton);
    EXPECT_EQ(toolbox.pos(), start + QPoint(42, 9));
}

TEST_F(EditingWindow, ADropLandsOnTheCellsPlaceFromTheOrigin) {
    View().OriginX = 3;
    View().OriginY = 4;
    const int C = View().Columns();
    ASSERT_GT(C, 10);
    EXPECT_EQ(window->SquareAtCell(1), QPoint(3, 4));
    EXPECT_EQ(window->SquareAtCell(C + 1), QPoint(3, 5));
    EXPECT_EQ(window->SquareAtCell(2 * C), QPoint(C + 2, 5));
}

// The undo history through the "Bearbeiten" menu: after each step the map, the painted board
// and the two menu items show the same state.
TEST_F(EditingWindow, RangeEditsAreUndoneAndRedoneOneByOne) {
    const QStringList six = {"2,2", "3,2", "4,2", "2,3", "3,3", "4,3"};
    const char* const names[] = {"", "Wand umschalten", "Wandfarbe", "Wanddicke"};
    QAction* undo = window->Action(QStringLiteral("mnuUndo"));
    QAction* redo = window->Action(QStringLiteral("mnuRedo"));
    bool ranged = false;  // the wall range is chosen
    // Step k of the history: 1 the north walls on, 2 coloured green, 3 three pixels thick.
    auto expectStep = [&](int k, int redoable) {
        SCOPED_TRACE(k);
        const QImage image = Grab();
        for (qint32 y = 1; y <= 4; ++y) {
            for (qint32 x = 1; x <= 5; ++x) {
                const bool inside = six.contains(QStringLiteral("%1,%2").arg(x).arg(y));
                const WallData wall = map().Square(x, y, 1).Wall(0).Data();
                EXPECT_EQ(wall.Enabled, inside && k >= 1) << x << "," << y;
                EXPECT_EQ(wall.Color,
                          inside && k >= 2 ? QStringLiteral("65280") : QStringLiteral("255"));
                EXPECT_EQ(wall.Thickness, inside && k >= 3 ? 3 : 1);
                const QPoint at = CellAt(x, y);
                // The range stays outlined where no wall covers its edge.
                const QRgb none = ranged && inside && y == 2 ? Range : Face;
                const QRgb line = !inside || k == 0 ? none : (k == 1 ? Red : Green);
                EXPECT_EQ(image.pixel(at + QPoint(12, 0)), line) << x << "," << y;
                // Three pixels thick: the third line, clear of the cell's caption.
                EXPECT_EQ(image.pixel(at + QPoint(4, 2)), inside && k == 3 ? Green : Face)
                    << x << "," << y;
            }
        }
        EXPECT_EQ(WallsOn(0, 2), QStringList());
        EXPECT_EQ(undo->isEnabled(), k > 0);
        EXPECT_EQ(undo->text(), k > 0 ? U("Rückgängig: ") + U(names[k]) : U("Rückgängig"));
        EXPECT_EQ(redo->isEnabled(), redoable > k);
        EXPECT_EQ(redo->text(), redoable > k ? U("Wiederherstellen: ") + U(names[k + 1])
                                             : U("Wiederherstellen"));
        EXPECT_EQ(Modified(), k > 0);
    };
    expectStep(0, 0);

    Trigger("mnuMassSelectWall");
    ClickSquare(4, 3);
    ClickSquare(2, 2);
    ranged = true;
    ClickTool("Wall0");
    expectStep(1, 1);
    ClickTool("Wall0Cfg");
    window->Menu(QStringLiteral("mnuWall"))->hide();
    inst.prompter.queue(quint32{0x00FF00});
    Trigger("mnuWallColor");
    expectStep(2, 2);
    inst.prompter.queueText(QStringLiteral("3"));
    Trigger("mnuWallThickness");
    expectStep(3, 3);

    for (int k = 2; k >= 0; --k) {
        undo->trigger();
        expectStep(k, 3);
    }
    for (int k = 1; k <= 3; ++k) {
        redo->trigger();
        expectStep(k, 3);
    }
    // The toolbox follows the selected square (the range's last corner) through the history.
    EXPECT_EQ(ToolValue("Wall0"), 1);
    undo->trigger();
    undo->trigger();
    undo->trigger();
    EXPECT_EQ(ToolValue("Wall0"), 0);
}

TEST_F(EditingWindow, TheTitleMarkFollowsTheSavedStateThroughUndoAndRedo) {
    state.InfoFile = state.InfoFileFor(state.MapName);
    state.GeoFile = state.GeoFileFor(state.MapName);
    ASSERT_TRUE(QDir().mkpath(state.MapFolderFor(state.MapName)));
    QAction* undo = window->Action(QStringLiteral("mnuUndo"));
    QAction* redo = window->Action(QStringLiteral("mnuRedo"));
    const QString title = QStringLiteral("Orvo! Map Editor - Burg");

    ClickSquare(5, 5);
    ClickTool("Wall2");
    EXPECT_EQ(window->windowTitle(), title + QStringLiteral(" *"));
    Trigger("mnuSave");
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(Panel(4), QStringLiteral("Karte gespeichert."));
    ClickTool("Wall3");
    EXPECT_TRUE(Modified());

    undo->trigger();  // back at the saved state
    EXPECT_EQ(window->windowTitle(), title);
    undo->trigger();  // before the save
    EXPECT_TRUE(Modified());
    redo->trigger();
    EXPECT_FALSE(Modified());
    redo->trigger();
    EXPECT_TRUE(Modified());

    // Closing asks about the changes first; answered No, the history is gone with the map.
    inst.prompter.clear();
    inst.prompter.queueButton(MsgAnswer::Yes);
    inst.prompter.queueButton(MsgAnswer::No);
    Trigger("mnuClose");
    EXPECT_EQ(inst.prompter.texts(),
              (QStringList{U("Karte schließen?"),
                           U("Die Karte wurde geändert. Sollen die Änderungen gespeichert "
                             "werden?")}));
    EXPECT_EQ(state.Document.UndoStack().count(), 0);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->text(), U("Rückgängig"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvo! Map Editor"));
}

// The keys themselves, as a user presses them on the board: Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo.
TEST_F(EditingWindow, CtrlZUndoesAndCtrlYOrCtrlShiftZRedo) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ClickSquare(5, 5);
    ClickTool("Wall2");
    ClickTool("Wall3");
    ASSERT_EQ(map().Square(5, 5, 1).Wall(2).Enabled(), true);
    ASSERT_EQ(map().Square(5, 5, 1).Wall(3).Enabled(), true);

    QWidget* board = View().lblSquare();
    auto walls = [&] {
        return QList<bool>{map().Square(5, 5, 1).Wall(2).Enabled(),
                           map().Square(5, 5, 1).Wall(3).Enabled()};
    };
    QTest::keyClick(board, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(walls(), (QList<bool>{true, false}));
    QTest::keyClick(board, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(walls(), (QList<bool>{false, false}));
    EXPECT_FALSE(Modified());
    QTest::keyClick(board, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(walls(), (QList<bool>{true, false}));
    QTest::keyClick(board, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(walls(), (QList<bool>{true, true}));
    EXPECT_TRUE(Modified());
    // Nothing left to redo: the key does nothing.
    QTest::keyClick(board, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(walls(), (QList<bool>{true, true}));
}

TEST_F(EditingWindow, AFailedSaveLeavesTheMapMarkedChanged) {
    // The map's folder is a file: no geometry file can be written there.
    state.InfoFile = state.InfoFileFor(state.MapName);
    state.GeoFile = state.GeoFileFor(state.MapName);
    QFile blocker(state.MapFolderFor(state.MapName));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ClickSquare(5, 5);
    ClickTool("Wall2");
    Trigger("mnuSave");
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(inst.prompter.transcript()[0].title, QStringLiteral("Speichern"));
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(state.Document.IsModified());
    EXPECT_NE(Panel(4), QStringLiteral("Karte gespeichert."));
}

}  // namespace
}  // namespace mapedit

// Destroying the toolbox hides it, which takes the focus from a level box being typed in: no
// level is asked for by a toolbox that is going away.
TEST(PopupControlLifetime, DestroyingItWhileALevelIsTypedAsksForNoLevel) {
    mapedit::ModMapEdit state;
    const mapedit::Selection selection;
    QWidget main;
    main.show();
    auto* toolbox = new mapedit::frmPopupControl(state.Document, selection, &main);
    toolbox->SetLevelRange(5);
    toolbox->show();
    toolbox->activateWindow();
    QApplication::setActiveWindow(toolbox);
    auto* box = toolbox->findChild<QLineEdit*>(QStringLiteral("txtLevel"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolbox));
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("3"));
    ASSERT_EQ(box->text(), QStringLiteral("3"));
    int requests = 0;
    QObject listener;
    QObject::connect(toolbox, &mapedit::frmPopupControl::LevelChangeRequested, &listener,
                     [&requests] { ++requests; });
    delete toolbox;
    EXPECT_EQ(requests, 0);
}
