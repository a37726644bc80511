// Board editing through the main window: the rectangle selected by dragging and Shift+click,
// the tools over it, copy and paste between two maps, "Auswahl leeren", "Raum zeichnen",
// "Sektor füllen..." and the board's context menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QUndoStack>
#include <QtTest/QTest>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/selection.h"
#include "editing/mapclip.h"
#include "editing/ui/frmpopupcontrol.h"
#include "editing/ui/frmsectorselect.h"
#include "support/dialogs.h"
#include "support/mapwindow.h"
#include "support/mouse.h"
#include "toolkit/prompter.h"
#include "view/boardcolors.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"
#include "view/viewmodes.h"

namespace mapedit {
namespace {

using test::Drag;
using test::WhenDialogShown;

// Wraps QString::fromUtf8 so that expected texts with umlauts or ß are compared as decoded UTF-8.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The map "Burg" of 10 x 10 squares on two levels, the sectors default and Keller (whose
// Visibility is 40), and two humans on square (5, 5) of level 1 and one on (9, 9).
class BoardEdit : public test::MapWindowTest {
protected:
    // The human files are written before OpenMapWindow. Wache1 and Wirt share square (5, 5), so
    // the rectangles (4, 4)-(6, 5) and (4, 4)-(6, 6) used below each hold exactly two objects.
    // Weit on (9, 9) lies outside every rectangle in these tests.
    BoardEdit() {
        inst.fillState(state);
        human("Burg", "h0001.inf", "HID=Wache1\r\nClass=wache\r\nPosX=5\r\nPosY=5\r\nPosL=1\r\n");
        human("Burg", "h0002.inf",
              "HID=Wirt\r\nClass=wirt\r\nPosX=5\r\nPosY=5\r\nPosL=1\r\nName=M\xfcller\r\n");
        human("Burg", "h0003.inf", "HID=Weit\r\nClass=x\r\nPosX=9\r\nPosY=9\r\nPosL=1\r\n");
        auto m = test::MakeTestMap({.countX = 10, .countY = 10, .sectors = {"Keller"}});
        // A distinct Visibility lets the paste test check that the sector's settings travel with
        // the clip into a map that has no Keller yet.
        m->Sectors().Find("Keller")->Visibility = 40;
        OpenMapWindow(std::move(m));
    }

    // Paths are relative to inst.dir(), under Games/Demo/Maps/<map>/Humans/.
    void human(const QString& mapName, const QString& name, const QByteArray& bytes) {
        inst.dir().write("Games/Demo/Maps/" + mapName + "/Humans/" + name, bytes);
    }
    QByteArray read(const QString& relative) const {
        return inst.dir().read("Games/Demo/Maps/" + relative);
    }
    // Only files are listed, sorted by name, so the .inf and .bak names can be compared as ordered
    // lists.
    QStringList files(const QString& folder) const {
        return QDir(inst.mapDir() + "/" + folder).entryList(QDir::Files, QDir::Name);
    }
    Selection& Sel() { return window->Selection(); }
    BoardWidget* Board() { return View().lblSquare(); }
    // The centre of the cell, in board pixels, so a press lands on the square itself and not on a
    // border between two squares.
    QPoint At(qint32 x, qint32 y) { return View().Geometry().CellRect(x, y).center(); }
    QString Field(const char* name) {
        // Looks the label up by its object name among the status line's children.
        return window->StatusLine().findChild<QLabel*>(QLatin1String(name))->text();
    }
    QAction* Item(const char* name) { return window->Action(QString::fromLatin1(name)); }
    // The document's undo stack; its count shows how many undoable commands an action pushed.
    QUndoStack& Stack() { return state.Document.UndoStack(); }
    // Rows of level 1 from the top: '#' where wall `wall` is on, '.' where it is off.
    QString Walls(int wall, qint32 level = 1) {
        QString rows;
        for (qint32 y = 1; y <= map().CountY(); ++y) {
            for (qint32 x = 1; x <= map().CountX(); ++x) {
                rows += map().Square(x, y, level).Wall(wall).Enabled() ? u'#' : u'.';
            }
            rows += u'|';
        }
        return rows;
    }
    // Rows of level 1: the first letter of each square's sector.
    QString Sectors() {
        QString rows;
        for (qint32 y = 1; y <= map().CountY(); ++y) {
            for (qint32 x = 1; x <= map().CountX(); ++x) {
                // Only the first letter is kept, so default shows as 'd' and Keller as 'K'.
                rows += map().Square(x, y, 1).Sector().left(1);
            }
            rows += u'|';
        }
        return rows;
    }
};

TEST_F(BoardEdit, ADragSelectsARectangleShiftClickExtendsItEscapeAndAClickClearIt) {
    // The press at (3, 2) keeps that square selected. The rectangle spans columns 3 to 7 and rows
    // 2 to 5, which is 5 × 4 = 20 squares.
    Drag(Board(), {At(3, 2), At(5, 3), At(7, 5)});
    EXPECT_TRUE(Sel().Is(3, 2, 1));
    EXPECT_EQ(Sel().Rect, QRect(QPoint(3, 2), QPoint(7, 5)));
    EXPECT_EQ(Field("lblStatusSelected"), "Auswahl: 3 - 2 bis 7 - 5 (20 Felder)");
    // With 24-pixel cells from square (1, 1), the outline starts at x = (3 - 1) × 24 = 48 and y =
    // (2 - 1) × 24 = 24, and is 5 cells wide and 4 cells high.
    EXPECT_EQ(Board()->RangeOutline(), QRect(2 * 24, 24, 5 * 24, 4 * 24));
    const QImage frame = Board()->grab().toImage();
    // x = 7 × 24 - 1 = 167 is the outline's rightmost pixel column (48 + 120 - 1). The colour
    // constant gets an opaque alpha so it matches the grabbed pixel.
    EXPECT_EQ(frame.pixel(7 * 24 - 1, 60), RangeOutlineColor | 0xFF000000u);
    EXPECT_EQ(Stack().count(), 0);  // no wall drawn

    // Escape drops only the rectangle; the selected square (3, 2) stays.
    QTest::keyClick(Board(), Qt::Key_Escape);
    EXPECT_TRUE(Sel().Rect.isNull());
    EXPECT_TRUE(Board()->RangeOutline().isNull());
    EXPECT_EQ(Field("lblStatusSelected"), "Auswahl: 3 - 2");

    // Shift+click: from the selected square to the clicked one, either way round.
    test::SendMouse(Board(), QEvent::MouseButtonPress, At(1, 4), Qt::LeftButton,
                    Qt::ShiftModifier);
    // The span runs from the selected square (3, 2) to the clicked (1, 4): columns 1 to 3 and rows
    // 2 to 4, 9 squares. The selected square itself does not move.
    test::SendMouse(Board(), QEvent::MouseButtonRelease, At(1, 4), Qt::NoButton,
                    Qt::ShiftModifier);
    EXPECT_TRUE(Sel().Is(3, 2, 1));
    EXPECT_EQ(Field("lblStatusSelected"), "Auswahl: 1 - 2 bis 3 - 4 (9 Felder)");
    // A plain click ends the rectangle and selects the clicked square.
    ClickSquare(8, 8);
    EXPECT_TRUE(Sel().Rect.isNull());
    EXPECT_TRUE(Sel().Is(8, 8, 1));
    EXPECT_EQ(Field("lblStatusSelected"), "Auswahl: 8 - 8");

    // A key that moves the selected square ends the rectangle too.
    Drag(Board(), {At(2, 2), At(4, 4)});
    // The arrow moves the selected square from the drag's start (2, 2) to (3, 2).
    QTest::keyClick(Board(), Qt::Key_Right);
    EXPECT_TRUE(Sel().Rect.isNull());
    EXPECT_TRUE(Sel().Is(3, 2, 1));

    // The object views keep their drags: no rectangle there.
    View().ChangeViewMode(ViewHumans);
    Drag(Board(), {At(2, 2), At(4, 4)});
    EXPECT_TRUE(Sel().Rect.isNull());
    EXPECT_TRUE(Sel().Is(3, 2, 1));
}

TEST_F(BoardEdit, AWallToggleOverTheRectangleSetsTheOppositeOfMostAndAgainFlipsThemBack) {
    // Wall 0 (north) is switched on for four of the six squares that the rectangle below covers.
    for (const QPoint p : {QPoint(2, 2), QPoint(3, 2), QPoint(4, 2), QPoint(2, 3)}) {
        map().Square(p.x(), p.y(), 1).Wall(0).SetEnabled(true);
    }
    Drag(Board(), {At(2, 2), At(4, 3)});  // 6 squares, 4 of them with the north wall
    // Four of six have the wall, so the first toggle switches it off everywhere. The second toggle
    // then finds none on and switches all six on.
    ClickTool("Wall0");
    // Each row is CountX characters plus '|', so 11 per row here; left(33) takes rows 1 to 3.
    EXPECT_EQ(Walls(0).left(33), "..........|..........|..........|");
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Stack().undoText(), "Wand umschalten");
    ClickTool("Wall0");
    EXPECT_EQ(Walls(0).left(33), "..........|.###......|.###......|");
    EXPECT_EQ(Stack().count(), 2);
    // Two undos give back the start: north walls on (2..4, 2) and (2, 3) only.
    Stack().undo();
    Stack().undo();
    EXPECT_EQ(Walls(0).left(33), "..........|.###......|.#........|");

    // The toolbox's sector choice gives the whole rectangle the sector picked.
    ClickTool("SelectSector");
    // The rectangle (2, 2)-(4, 3) survives the undos. Entry 1 of the sector choice is Keller, as
    // the 'K's show.
    window->MenuElement("mnuSectorSelection", 1)->trigger();
    EXPECT_EQ(Sectors().left(33), "dddddddddd|dKKKdddddd|dKKKdddddd|");
    EXPECT_EQ(Stack().undoText(), "Sektor zuweisen");
}

TEST_F(BoardEdit, CopyAndPasteIntoAnotherMapCarriesWallsSectorsAndRenumberedObjects) {
    Map& burg = map();
    // The seven fields of wall 1 on (4, 4) are checked field for field at (2, 3), where the clip's
    // top-left square lands.
    burg.Square(4, 4, 1).Wall(1).SetData(
        {true, 3, QStringLiteral("255"), 7, 8, 9, QStringLiteral("Stein")});
    burg.Square(5, 5, 1).SetSector("Keller");
    burg.Square(6, 5, 1).SetSector("Keller");
    // A rectangle of 3 × 2 = 6 squares that contains (5, 5), so both humans standing there are
    // copied.
    Drag(Board(), {At(4, 4), At(6, 5)});
    Item("mnuCopy")->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    // The header is followed by the size: 3 columns, then 2 rows.
    EXPECT_TRUE(text.startsWith("OrvoMapEdit-Ausschnitt 1\r\nGröße 3 2\r\n"))
        << text.toStdString();
    EXPECT_EQ(window->StatusLine().currentMessage(), "Kopiert: 6 Felder, 2 Objekte.");

    // The second map: 6 x 6, a human of its own, no sector Keller.
    human("Feste", "h0001.inf", "HID=Alt\r\nClass=alt\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");
    // Feste replaces Burg in the document; MapOpened lets the window take up the new map. Feste's
    // own human is already h0001.
    state.Document.Open(test::MakeTestMap({.countX = 6, .countY = 6}), "Feste");
    window->MapOpened();
    // Another editor's copy: the text only, read back from the clipboard.
    QGuiApplication::clipboard()->setText(text + "\r\n");
    ClickSquare(2, 3);
    // Pasted at (2, 3), the clip moves by (-2, -1). Keller's (5, 5) and (6, 5) become (3, 4) and
    // (4, 4), giving row 4 "ddKKdd". The humans move from (5, 5) to (3, 4).
    Item("mnuPaste")->trigger();
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Stack().undoText(), U("Einfügen"));
    EXPECT_EQ(map().Square(2, 3, 1).Wall(1).Data(),
              (WallData{true, 3, QStringLiteral("255"), 7, 8, 9, QStringLiteral("Stein")}));
    EXPECT_EQ(Sectors(), "dddddd|dddddd|dddddd|ddKKdd|dddddd|dddddd|");
    // The missing sector is created in Feste with the copied Visibility.
    ASSERT_NE(map().Sectors().Find("Keller"), nullptr);
    EXPECT_EQ(map().Sectors().Find("Keller")->Visibility, 40);
    // After the paste the pasted area becomes the rectangle: (2, 3) to (4, 4).
    EXPECT_EQ(Sel().Rect, QRect(QPoint(2, 3), QPoint(4, 4)));
    // The pasted humans take the next free file numbers, h0002 and h0003; h0001 is left as it was.
    EXPECT_EQ(files("Feste/Humans"), QStringList({"h0001.inf", "h0002.inf", "h0003.inf"}));
    // Each pasted file's HID is replaced by a braced 36-character identifier of hex digits and
    // dashes. The rest of the file is compared verbatim.
    const QRegularExpression id("^HID=(\\{[0-9A-F-]{36}\\})\r\n");
    const QByteArray wache = read("Feste/Humans/h0002.inf");
    const QByteArray wirt = read("Feste/Humans/h0003.inf");
    const auto match = id.match(QString::fromLatin1(wache));
    ASSERT_TRUE(match.hasMatch()) << wache.toStdString();
    EXPECT_EQ(wache, "HID=" + match.captured(1).toLatin1() +
                         "\r\nClass=wache\r\nPosX=3\r\nPosY=4\r\nPosL=1\r\n");
    const QString wirtId = id.match(QString::fromLatin1(wirt)).captured(1);
    // The two pasted objects get different identifiers.
    EXPECT_NE(wirtId, match.captured(1));
    EXPECT_EQ(wirt, "HID=" + wirtId.toLatin1() +
                        "\r\nClass=wirt\r\nPosX=3\r\nPosY=4\r\nPosL=1\r\nName=M\xfcller\r\n");
    EXPECT_EQ(read("Feste/Humans/h0001.inf"),
              "HID=Alt\r\nClass=alt\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");

    // Undo takes all of it back, files included; redo brings it again.
    Stack().undo();
    EXPECT_EQ(files("Feste/Humans"), QStringList({"h0001.inf"}));
    EXPECT_EQ(map().Sectors().Find("Keller"), nullptr);
    EXPECT_EQ(Sectors(), "dddddd|dddddd|dddddd|dddddd|dddddd|dddddd|");
    EXPECT_EQ(map().Square(2, 3, 1).Wall(1).Data(), WallData{});
    // Redo writes the same bytes again, identifier included.
    Stack().redo();
    EXPECT_EQ(read("Feste/Humans/h0002.inf"), wache);
    EXPECT_EQ(Sectors(), "dddddd|dddddd|dddddd|ddKKdd|dddddd|dddddd|");

    // Near the edge the squares outside are left out, with one message saying how many.
    inst.prompter.clear();
    // At (5, 6) on a 6 × 6 map the 3 × 2 clip would cover columns 5 to 7 and rows 6 to 7. Only (5,
    // 6) and (6, 6) fit, so 4 squares are left out. The humans' square would fall on (6, 7), so no
    // files are added.
    ClickSquare(5, 6);
    Item("mnuPaste")->trigger();
    EXPECT_EQ(inst.prompter.texts(),
              QStringList{U("4 Felder liegen außerhalb der Karte und wurden ausgelassen.")});
    EXPECT_EQ(Sel().Rect, QRect(QPoint(5, 6), QPoint(6, 6)));
    EXPECT_EQ(files("Feste/Humans").size(), 3);  // the objects' square fell outside

    // Not a clip: said, nothing changes.
    inst.prompter.clear();
    QGuiApplication::clipboard()->setText("Hallo");
    // The count is kept to show that a failed paste pushes nothing.
    const int count = Stack().count();
    Item("mnuPaste")->trigger();
    EXPECT_EQ(inst.prompter.texts(),
              QStringList{U("Die Zwischenablage enthält keinen Kartenausschnitt.")});
    EXPECT_EQ(Stack().count(), count);
}

TEST_F(BoardEdit, ClearingAsksNamingTheObjectsAndUndoRestoresWallsSectorsAndFiles) {
    // All three changes lie inside the rectangle (4, 4)-(6, 6) dragged below, together with both
    // humans on (5, 5).
    map().Square(5, 5, 1).SetSector("Keller");
    map().Square(4, 5, 1).Wall(2).SetEnabled(true);
    map().Square(5, 5, 1).Wall(0).SetEnabled(true);
    const QByteArray wache = read("Burg/Humans/h0001.inf");
    Drag(Board(), {At(4, 4), At(6, 6)});

    // With No, walls and sectors are still cleared; only the object files stay.
    inst.prompter.queueButton(MsgAnswer::No);  // the objects stay
    Item("mnuClearSelection")->trigger();
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(inst.prompter.transcript()[0].text,
              "Auf der Auswahl liegen 2 Objekte. Sollen sie gelöscht werden?");
    EXPECT_EQ(inst.prompter.transcript()[0].title, "Auswahl leeren");
    EXPECT_EQ(inst.prompter.transcript()[0].style, MsgStyle::YesNo | MsgStyle::Question);
    EXPECT_FALSE(map().Square(4, 5, 1).Wall(2).Enabled());
    EXPECT_EQ(map().Square(5, 5, 1).Sector(), "default");
    EXPECT_EQ(files("Burg/Humans"), QStringList({"h0001.inf", "h0002.inf", "h0003.inf"}));
    // Undo first, so that the second clearing starts from the same state.
    Stack().undo();

    inst.prompter.queueButton(MsgAnswer::Yes);
    Item("mnuClearSelection")->trigger();
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Stack().undoText(), "Auswahl leeren");
    // Deleted objects have their .inf renamed to .bak. Weit, outside the rectangle, keeps its
    // file.
    EXPECT_EQ(files("Burg/Humans"), QStringList({"h0001.bak", "h0002.bak", "h0003.inf"}));
    EXPECT_EQ(Walls(0).mid(44, 1), ".");
    Stack().undo();
    EXPECT_EQ(files("Burg/Humans"), QStringList({"h0001.inf", "h0002.inf", "h0003.inf"}));
    // Undo brings back the original .inf bytes.
    EXPECT_EQ(read("Burg/Humans/h0001.inf"), wache);
    EXPECT_EQ(map().Square(5, 5, 1).Sector(), "Keller");
    EXPECT_TRUE(map().Square(4, 5, 1).Wall(2).Enabled());
    EXPECT_TRUE(map().Square(5, 5, 1).Wall(0).Enabled());

    // "Ausschneiden" copies first and clears without asking: the objects are in the clip.
    inst.prompter.clear();
    // The clip text stores each object file's line breaks percent-encoded, as %0D%0A.
    Item("mnuCut")->trigger();
    EXPECT_EQ(inst.prompter.texts(), QStringList());
    EXPECT_EQ(Stack().undoText(), "Ausschneiden");
    EXPECT_EQ(files("Burg/Humans"), QStringList({"h0001.bak", "h0002.bak", "h0003.inf"}));
    EXPECT_EQ(map().Square(5, 5, 1).Sector(), "default");
    ASSERT_NE(window->LastClip(), nullptr);
    EXPECT_EQ(window->LastClip()->objects.size(), 2u);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Objekt h 1 1 HID=Wache1%0D%0A"));
}

TEST_F(BoardEdit, ARoomIsClosedFromBothSidesAndTheFillStopsAtItsWalls) {
    // The room covers columns 3 to 5 and rows 3 to 4. Each edge is drawn on both sides: the room's
    // own square and its neighbour outside.
    Drag(Board(), {At(3, 3), At(5, 4)});
    Item("mnuDrawRoom")->trigger();
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Stack().undoText(), "Raum zeichnen");
    // The north edge is wall 0 of row 3 and wall 1 of row 2; the south edge is wall 1 of row 4 and
    // wall 0 of row 5.
    EXPECT_EQ(Walls(0),
              "..........|..........|..###.....|..........|..###.....|..........|"
              "..........|..........|..........|..........|");
    EXPECT_EQ(Walls(1),
              "..........|..###.....|..........|..###.....|..........|..........|"
              "..........|..........|..........|..........|");
    // Wall 2 is the east wall: on column 5 at the room's east edge, and on column 2 facing the
    // room's west edge. Wall 3, the west wall, mirrors this on columns 3 and 6.
    EXPECT_EQ(Walls(2),
              "..........|..........|.#..#.....|.#..#.....|..........|..........|"
              "..........|..........|..........|..........|");
    EXPECT_EQ(Walls(3),
              "..........|..........|..#..#....|..#..#....|..........|..........|"
              "..........|..........|..........|..........|");

    // Inside the room the fill reaches its six squares only.
    ClickSquare(4, 4);
    WhenDialogShown(*window, "frmSectorSelect", [](QWidget& dialog) {
        auto& d = static_cast<frmSectorSelect&>(dialog);
        d.cmbSector->setEditText("Keller");
        d.cmdOK->click();
    });
    Item("mnuFillSector")->trigger();
    EXPECT_EQ(Sectors(),
              "dddddddddd|dddddddddd|ddKKKddddd|ddKKKddddd|dddddddddd|dddddddddd|"
              "dddddddddd|dddddddddd|dddddddddd|dddddddddd|");
    EXPECT_EQ(window->StatusLine().currentMessage(), U("Sektor füllen: 6 Felder geändert."));
    EXPECT_EQ(Stack().undoText(), U("Sektor füllen"));

    // One wall of a pair is enough to stop it; outside, the map's edge does.
    Stack().undo();
    map().Square(5, 3, 1).Wall(2).SetEnabled(false);  // (6, 3)'s west wall still stands
    map().Square(5, 4, 1).Wall(2).SetEnabled(false);
    // Between (5, 3) and (6, 3) one wall still stands, but between (5, 4) and (6, 4) both are
    // gone. The fill leaks out there and reaches all 10 × 10 squares, stopped only by the map's
    // edge.
    map().Square(6, 4, 1).Wall(3).SetEnabled(false);  // now open between (5, 4) and (6, 4)
    WhenDialogShown(*window, "frmSectorSelect", [](QWidget& dialog) {
        auto& d = static_cast<frmSectorSelect&>(dialog);
        d.cmbSector->setEditText("Keller");
        d.cmdOK->click();
    });
    Item("mnuFillSector")->trigger();
    EXPECT_EQ(window->StatusLine().currentMessage(), U("Sektor füllen: 100 Felder geändert."));
}

TEST_F(BoardEdit, TheContextMenuSelectsTheSquareAndOffersItsTools) {
    map().Square(7, 2, 1).Wall(3).SetEnabled(true);
    const QPoint at = At(7, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, Board()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Board()->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Board(), &press);
    QApplication::sendEvent(Board(), &release);
    // A right click selects the square under the pointer.
    EXPECT_TRUE(Sel().Is(7, 2, 1));
    QMenu& menu = window->BoardMenu();
    QStringList items;
    // Separators are written as "-", and checkable items show their state as [x] or [ ].
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            items << "-";
        } else {
            items << a->text() + (a->isCheckable() ? (a->isChecked() ? " [x]" : " [ ]") : "");
        }
    }
    // The checks follow the selected square's walls. Only wall 3 is on, and it shows as Westen,
    // the third item.
    EXPECT_EQ(items,
              QStringList({U("Wand Norden [ ]"), U("Wand Süden [ ]"), U("Wand Westen [x]"),
                           U("Wand Osten [ ]"), "Sektor...", "-", U("Mensch einfügen"),
                           U("Kreatur einfügen"), U("Gegenstand einfügen"), U("Sprite einfügen"),
                           "-", "Kopieren", U("Einfügen"), "Raum zeichnen", U("Sektor füllen..."),
                           "-", "Als Startpunkt festlegen"}));
    menu.hide();

    // A check item switches the wall; the start point asks the custom start's question.
    menu.actions()[0]->trigger();
    EXPECT_TRUE(map().Square(7, 2, 1).Wall(0).Enabled());
    inst.prompter.queueButton(MsgAnswer::Yes);
    // The last item, answered Yes, takes (7, 2) as the custom start.
    menu.actions().last()->trigger();
    EXPECT_EQ(inst.prompter.texts(),
              QStringList{U("Soll das Kartenfeld (7, 2, 1) als Startpunkt für den "
                            "benutzerdefinierten Modus festgelegt werden?")});
    EXPECT_EQ(map().CustomStartX, 7);

    // Inside the selected rectangle the right click keeps it.
    Drag(Board(), {At(2, 2), At(8, 3)});
    QApplication::sendEvent(Board(), &press);
    QApplication::sendEvent(Board(), &release);
    menu.hide();
    EXPECT_EQ(Sel().Rect, QRect(QPoint(2, 2), QPoint(8, 3)));
    EXPECT_TRUE(Sel().Is(2, 2, 1));
}

}  // namespace
}  // namespace mapedit
