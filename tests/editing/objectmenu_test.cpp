// The object menu and the object edits as the user reaches them in the main window: the
// toolbox's object buttons, the menu's items, "Letztes Löschen rückgängig", drops on the board
// and the drag of an object from one cell to another.
#include "editing/ui/objectmenu.h"

#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "editing/ui/frmpopupcontrol.h"
#include "editing/ui/tooltoolbar.h"
#include "support/mapwindow.h"
#include "support/mouse.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"
#include "view/viewmodes.h"

namespace mapedit {
namespace {

// Turns a UTF-8 literal into a QString for the expected texts that contain umlauts.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

using test::SendMouse;

// The open map "Burg" of 40 x 30 squares on two levels in the main window, with the demo
// map's kind of object files: two humans on (5, 5), one without "PosL" there, one elsewhere.
class ObjectWindow : public test::MapWindowTest {
protected:
    // The state is filled first, then the object files are written and only afterwards is the map
    // opened. HIDtpl.txt is appended after a new human's own lines (see the insert test), and
    // h0003 has no PosL, so it does not show on (5, 5) of level 1 although its position matches.
    ObjectWindow() {
        inst.fillState(state);
        inst.dir().write("Resources/HIDtpl.txt", "Name=\r\nHealth=100\r\n");
        human("h0001.inf", "HID=Wirt1\r\nClass=wirt\r\nPosX=11\r\nPosY=4\r\nPosL=1\r\n");
        human("h0002.inf", "HID=Wache1\r\nClass=wache\r\nPosX=5\r\nPosY=5\r\nPosL=1\r\n");
        human("h0003.inf", "HID=Ohne\r\nClass=x\r\nPosX=5\r\nPosY=5\r\n");
        human("h0004.inf", "HID=Wache2\r\nClass=wache\r\nPosX=5\r\nPosY=5\r\nPosL=1\r\n");
        QDir().mkpath(inst.mapDir() + "/Burg/Sprites");

        OpenMapWindow({.countX = 40, .countY = 30, .squaresInDefault = false});
    }

    void human(const QString& name, const QByteArray& bytes) {
        inst.dir().write("Games/Demo/Maps/Burg/Humans/" + name, bytes);
    }
    // Absolute path below the map's folder, as the menu items' data and the dropped MIME data
    // carry it; read takes paths relative to that same folder.
    QString path(const QString& relative) const { return inst.mapDir() + "/Burg/" + relative; }
    QByteArray read(const QString& relative) const {
        return inst.dir().read("Games/Demo/Maps/Burg/" + relative);
    }
    QStringList files(const QString& folder) const {
        // Files only, sorted by name, so tests can compare exact ordered lists including backups
        // such as h0002.bak.
        return QDir(inst.mapDir() + "/Burg/" + folder).entryList(QDir::Files, QDir::Name);
    }
    frmPopupControl& Toolbox() { return window->PopupControl(); }
    QAction* Item(const char* name) { return window->Action(QString::fromLatin1(name)); }
    // Several menu actions share one object name, so an element is picked by name and index.
    QAction* Element(const char* name, int index) {
        return window->MenuElement(QString::fromLatin1(name), index);
    }
    // Opens the object menu of a toolbox button ("InsH") on square (x, y).
    void OpenMenu(qint32 x, qint32 y, const char* key) {
        // Clicking selects the square, the toolbox button then opens the object menu for it;
        // hiding the menu lets the test go on without a popup.
        ClickSquare(x, y);
        ClickTool(key);
        window->Menu("mnuInsObj")->hide();
    }
    // The visible items of the object menu or its "Löschen" submenu: "name(index) caption".
    QStringList MenuItems(const char* menu) {
        QStringList out;
        for (QAction* a : window->Menu(QString::fromLatin1(menu))->actions()) {
            // Hidden actions and separators are skipped; an action with an "index" property gets
            // it in brackets, giving "mnuEditOld(1) Wache1 [wache]", while one without gets just a
            // space, as in "mnuInsNew (Neu)".
            if (!a->isVisible() || a->isSeparator()) continue;
            const QVariant index = a->property("index");
            out << a->objectName() +
                       (index.isValid() ? QStringLiteral("(%1)").arg(index.toInt()) : QString()) +
                       u' ' + a->text();
        }
        return out;
    }
    // Every object file of the map with its bytes, by path below the map folder.
    QMap<QString, QByteArray> ObjectFiles() const {
        // Keyed by path relative to the map folder, so a comparison catches both changed bytes and
        // added, removed or renamed files.
        QMap<QString, QByteArray> all;
        for (const char* folder : {"Humans", "Sprites"}) {
            for (const QString& name : files(QLatin1String(folder))) {
                const QString relative = QLatin1String(folder) + u'/' + name;
                all.insert(relative, read(relative));
            }
        }
        return all;
    }
    QString Title() const { return window->windowTitle(); }
    // "Speichern" of the open map, its files named as opening names them.
    void Save() {
        // The file names are set as opening the map would set them before "Speichern" is
        // triggered; the title without " *" shows the save went through.
        state.InfoFile = state.InfoFileFor(state.MapName);
        state.GeoFile = state.GeoFileFor(state.MapName);
        Item("mnuSave")->trigger();
        ASSERT_EQ(Title(), "Orvo! Map Editor - Burg");
    }
    // The three object edits as the user makes them: a new human on (4, 9), Wirt1 dragged
    // from (11, 4) to (8, 2), Wache1 deleted from (5, 5).
    void Insert() {
        OpenMenu(4, 9, "InsH");
        // Queued answers are taken in order by the two text prompts: the ID, then the class, which
        // become HID and Class of the new file h0005.inf.
        inst.prompter.queueText("Guard1");
        inst.prompter.queueText("Soldier");
        Item("mnuInsNew")->trigger();
        ASSERT_TRUE(QFile::exists(path("Humans/h0005.inf")));
    }
    void Move() {
        QMimeData data;
        // The MIME data holds the absolute path of the object file; the drop rewrites that file's
        // PosX and PosY with the target square.
        data.setData(BoardWidget::kObjectMimeType, path("Humans/h0001.inf").toUtf8());
        Drop(View().GetSquareIndexFromCoords(8, 2), data);
        ASSERT_TRUE(read("Humans/h0001.inf").contains("PosX=8\r\nPosY=2\r\n"));
    }
    void Delete() {
        OpenMenu(5, 5, "InsH");
        inst.prompter.queueButton(MsgAnswer::Yes);
        // Yes answers the confirmation; index 1 is Wache1 because index 0 is the heading, and the
        // deleted file is kept as h0002.bak.
        Element("mnuDelOld", 1)->trigger();
        ASSERT_TRUE(QFile::exists(path("Humans/h0002.bak")));
    }
    // "Schließen", "Karte schließen?" answered Yes and the question about the changes with
    // `answer`; the prompts' texts.
    QStringList CloseAnswering(int answer) {
        // Cleared first so the returned texts are only this close's prompts; the first queued Yes
        // answers "Karte schließen?", the second answer goes to the question about saving.
        inst.prompter.clear();
        inst.prompter.queueButton(MsgAnswer::Yes);
        inst.prompter.queueButton(answer);
        Item("mnuClose")->trigger();
        return inst.prompter.texts();
    }

    void Drop(qint32 cellIndex, QMimeData& data) {
        const BoardCell& cell = View().Board().Cell(cellIndex);
        // A point 3 pixels inside the cell's top-left corner, so the drop lands within that cell.
        QDropEvent drop(QPointF(cell.Left + 3, cell.Top + 3), Qt::CopyAction | Qt::MoveAction,
                        &data, Qt::NoButton, Qt::NoModifier);
        // Straight to the widget: the application delivers drops only during a real drag.
        static_cast<QObject*>(View().lblSquare())->event(&drop);
    }
};

// Only Wache1 and Wache2 are listed for (5, 5), in file order, because h0003 lacks PosL; edit and
// delete items point at their files, "Neu" is the bold default, and the menu's data holds the ID
// key of the chosen kind.
TEST_F(ObjectWindow, TheMenuListsTheSquaresObjectsInSearchOrder) {
    OpenMenu(5, 5, "InsH");
    EXPECT_EQ(MenuItems("mnuInsObj"),
              (QStringList{"mnuInsNew (Neu)", "mnuEditOld(1) Wache1 [wache]",
                           "mnuEditOld(2) Wache2 [wache]", U("mnuDelObj Löschen")}));
    EXPECT_EQ(MenuItems("mnuDelObj"),
              (QStringList{"mnuDelOld(0) vvv    (bitte wählen)    vvv",
                           "mnuDelOld(1) Wache1 [wache]", "mnuDelOld(2) Wache2 [wache]"}));
    EXPECT_EQ(Element("mnuEditOld", 2)->data().toString(), path("Humans/h0004.inf"));
    EXPECT_EQ(Element("mnuDelOld", 1)->data().toString(), path("Humans/h0002.inf"));
    EXPECT_EQ(window->Menu("mnuInsObj")->defaultAction(), Item("mnuInsNew"));
    EXPECT_TRUE(Item("mnuInsNew")->font().bold());
    EXPECT_EQ(window->Menu("mnuInsObj")->menuAction()->data().toString(), "HID");
    EXPECT_EQ(Item("mnuInsNew")->data().toString(), path("Humans"));
    EXPECT_EQ(state.Objects.Target().kind, ObjectKind::Human);

    // The next menu replaces the copies: a square with one object, then another kind.
    OpenMenu(11, 4, "InsH");
    EXPECT_EQ(MenuItems("mnuDelObj"), (QStringList{"mnuDelOld(0) vvv    (bitte wählen)    vvv",
                                                   "mnuDelOld(1) Wirt1 [wirt]"}));
    OpenMenu(11, 4, "InsS");
    EXPECT_EQ(MenuItems("mnuInsObj"), (QStringList{"mnuInsNew (Neu)", U("mnuDelObj Löschen")}));
    EXPECT_EQ(window->Menu("mnuInsObj")->menuAction()->data().toString(), "SID");
    EXPECT_EQ(window->findChildren<QAction*>("mnuEditOld").size(), 1);
}

// The new file gets HID, Class, the clicked square's position, PosL 1, then the template's lines;
// the board caption follows through undo, which leaves no file and no backup, and redo.
TEST_F(ObjectWindow, NewObjectFromTheMenuShowsOnTheBoard) {
    View().ChangeViewMode(ViewHumans);
    OpenMenu(4, 9, "InsH");
    inst.prompter.queueText("Guard1");
    inst.prompter.queueText("Soldier");
    Item("mnuInsNew")->trigger();
    EXPECT_EQ(
        read("Humans/h0005.inf"),
        "HID=Guard1\r\nClass=Soldier\r\nPosX=4\r\nPosY=9\r\nPosL=1\r\nName=\r\nHealth=100\r\n");
    EXPECT_EQ(View().Board().Caption(View().GetSquareIndexFromCoords(4, 9)), "Guard1");
    // Undone and redone from the "Bearbeiten" menu, the board following; no backup is left.
    Item("mnuUndo")->trigger();
    EXPECT_EQ(files("Humans"), (QStringList{"h0001.inf", "h0002.inf", "h0003.inf", "h0004.inf"}));
    EXPECT_EQ(View().Board().Caption(View().GetSquareIndexFromCoords(4, 9)), "");
    Item("mnuRedo")->trigger();
    EXPECT_EQ(View().Board().Caption(View().GetSquareIndexFromCoords(4, 9)), "Guard1");
}

TEST_F(ObjectWindow, EveryObjectEditAfterASaveMarksTheTitle) {
    // Each lambda captures the fixture, so each edit runs on the same window and files.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"insert", [this] { Insert(); }},
        {"move", [this] { Move(); }},
        {"delete", [this] { Delete(); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        // Saved again in each round, after the previous round's redo, so each edit starts from a
        // clean title.
        Save();
        edit();
        EXPECT_EQ(Title(), "Orvo! Map Editor - Burg *");
        // Undone back to the save, the map is as saved again.
        Item("mnuUndo")->trigger();
        EXPECT_EQ(Title(), "Orvo! Map Editor - Burg");
        Item("mnuRedo")->trigger();
    }
}

// Saving, then inserting, moving and deleting, then closing with No: every object file is back as
// saved, so h0005.inf is gone, h0001 has its old position and h0002.inf is back in place of its
// backup.
TEST_F(ObjectWindow, ClosingWithNeinBringsTheObjectFilesBackAsSaved) {
    Save();
    const QMap<QString, QByteArray> saved = ObjectFiles();
    Insert();
    Move();
    Delete();
    EXPECT_EQ(CloseAnswering(MsgAnswer::No),
              (QStringList{U("Karte schließen?"),
                           U("Die Karte wurde geändert. Sollen die Änderungen gespeichert "
                             "werden?")}));
    EXPECT_EQ(state.MapName, "");
    EXPECT_EQ(ObjectFiles(), saved);
    EXPECT_FALSE(QFile::exists(path("Humans/h0005.inf")));
}

// With Yes the same three edits stay on disk as they were before the close.
TEST_F(ObjectWindow, ClosingWithJaKeepsTheObjectEdits) {
    Save();
    Insert();
    Move();
    Delete();
    const QMap<QString, QByteArray> edited = ObjectFiles();
    EXPECT_EQ(CloseAnswering(MsgAnswer::Yes).size(), 2);
    EXPECT_EQ(state.MapName, "");
    EXPECT_EQ(ObjectFiles(), edited);
    EXPECT_TRUE(QFile::exists(path("Humans/h0005.inf")));
}

// Reopening the open map asks only the question about saving; No restores the files, including the
// deletion made before an insert that was undone.
TEST_F(ObjectWindow, OpeningAMapWithNeinBringsTheObjectFilesBackAsSaved) {
    Save();
    const QMap<QString, QByteArray> saved = ObjectFiles();
    Delete();
    Insert();
    Item("mnuUndo")->trigger();  // the insert: no file and no backup left
    Move();
    inst.prompter.clear();
    inst.prompter.queueButton(MsgAnswer::No);
    ASSERT_TRUE(window->Commands().OpenRecent("Burg"));
    EXPECT_EQ(
        inst.prompter.texts(),
        QStringList{U("Die Karte wurde geändert. Sollen die Änderungen gespeichert werden?")});
    EXPECT_EQ(ObjectFiles(), saved);
    EXPECT_EQ(Title(), "Orvo! Map Editor - Burg");
}

TEST_F(ObjectWindow, EndingTheEditorWithNeinBringsTheObjectFilesBackAsSaved) {
    Save();
    const QMap<QString, QByteArray> saved = ObjectFiles();
    Insert();
    Move();
    inst.prompter.clear();
    inst.prompter.queueButton(MsgAnswer::Yes);
    inst.prompter.queueButton(MsgAnswer::No);
    QCloseEvent event;
    // Marked spontaneous so the window handles it as a close from the title bar; the window asks
    // "Beenden?" first, then about the changes, and the accepted event means it may close.
    QSpontaneKeyEvent::setSpontaneous(&event);  // the title bar's close, as the user does it
    QApplication::instance()->notify(window.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(inst.prompter.texts(),
              (QStringList{"Beenden?", U("Die Karte wurde geändert. Sollen die Änderungen "
                                         "gespeichert werden?")}));
    EXPECT_EQ(ObjectFiles(), saved);
}

// Index 2 is Wache2, so h0004.inf is handed to the text editor through the recording launcher.
TEST_F(ObjectWindow, EditOpensTheFileInTheTextEditor) {
    OpenMenu(5, 5, "InsH");
    Element("mnuEditOld", 2)->trigger();
    ASSERT_EQ(inst.launcher.calls.size(), 1u);
    EXPECT_EQ(inst.launcher.calls[0].kind, RecordingLauncher::Call::Kind::TextEditor);
    EXPECT_EQ(inst.launcher.calls[0].target, path("Humans/h0004.inf"));
}

// Deleting Wache1 leaves h0002.bak and enables "Letztes Löschen rückgängig" with Wache1's caption;
// the restore asks again, renames the backup back and disables the item, and both steps are on the
// history.
TEST_F(ObjectWindow, DeleteAndRestoreTheLastDeletionOnce) {
    EXPECT_FALSE(Item("mnuUndoLast")->isEnabled());
    OpenMenu(5, 5, "InsH");
    inst.prompter.queueButton(MsgAnswer::Yes);
    Element("mnuDelOld", 1)->trigger();
    EXPECT_EQ(files("Humans"), (QStringList{"h0001.inf", "h0002.bak", "h0003.inf", "h0004.inf"}));
    EXPECT_TRUE(Item("mnuUndoLast")->isEnabled());
    EXPECT_EQ(window->UndoCaption, "Wache1 [wache]");

    inst.prompter.queueButton(MsgAnswer::Yes);
    Item("mnuUndoLast")->trigger();
    EXPECT_EQ(files("Humans"), (QStringList{"h0001.inf", "h0002.inf", "h0003.inf", "h0004.inf"}));
    EXPECT_FALSE(Item("mnuUndoLast")->isEnabled());
    ASSERT_EQ(inst.prompter.transcript().size(), 2u);
    EXPECT_EQ(inst.prompter.transcript()[1].text,
              "Soll \"Wache1 [wache]\" wiederhergestellt werden?");
    EXPECT_EQ(inst.prompter.transcript()[1].title, U("Rückggängig"));
    // Both steps are on the history too; undoing the restore deletes again.
    Item("mnuUndo")->trigger();
    EXPECT_EQ(files("Humans"), (QStringList{"h0001.inf", "h0002.bak", "h0003.inf", "h0004.inf"}));
}

// The item follows the backup: undoing the deletion removes the backup and disables it, redo
// enables it again, and a backup removed outside the editor is noticed when the "Bearbeiten" menu
// is about to show.
TEST_F(ObjectWindow, LetztesLoeschenIsOfferedOnlyWhileItsBackupIsThere) {
    OpenMenu(5, 5, "InsH");
    inst.prompter.queueButton(MsgAnswer::Yes);
    Element("mnuDelOld", 1)->trigger();
    ASSERT_TRUE(Item("mnuUndoLast")->isEnabled());

    // The deletion undone from the history: the file is back and its backup gone.
    Item("mnuUndo")->trigger();
    ASSERT_EQ(files("Humans"), (QStringList{"h0001.inf", "h0002.inf", "h0003.inf", "h0004.inf"}));
    EXPECT_FALSE(Item("mnuUndoLast")->isEnabled());
    Item("mnuRedo")->trigger();
    EXPECT_TRUE(Item("mnuUndoLast")->isEnabled());

    // A backup removed outside the editor: the menu shows the item disabled when it opens.
    ASSERT_TRUE(QFile::remove(path("Humans/h0002.bak")));
    emit window->Menu(QStringLiteral("mnuEdit"))->aboutToShow();
    EXPECT_FALSE(Item("mnuUndoLast")->isEnabled());
}

// Index 0 is the heading: triggering it prompts nothing, deletes nothing and leaves the item
// disabled.
TEST_F(ObjectWindow, TheHeadingDoesNothing) {
    OpenMenu(5, 5, "InsH");
    Element("mnuDelOld", 0)->trigger();
    EXPECT_TRUE(inst.prompter.transcript().empty());
    EXPECT_EQ(files("Humans").size(), 4);
    EXPECT_FALSE(Item("mnuUndoLast")->isEnabled());
}

// Closing the map clears both remembered file names and disables the item even though the backup
// of Wache2 is still there.
TEST_F(ObjectWindow, ClosingTheMapForgetsTheLastDeletion) {
    OpenMenu(5, 5, "InsH");
    inst.prompter.queueButton(MsgAnswer::Yes);
    Element("mnuDelOld", 2)->trigger();
    ASSERT_TRUE(Item("mnuUndoLast")->isEnabled());
    window->MapClosed();
    EXPECT_FALSE(Item("mnuUndoLast")->isEnabled());
    EXPECT_EQ(window->UndoFile, "");
    EXPECT_EQ(window->UndoBakFile, "");
}

// A dropped class name with no object kind chosen yet only sets a hint in panel 4; no prompt, no
// file.
TEST_F(ObjectWindow, ADropBeforeAnyKindWasChosenWritesNothing) {
    QMimeData data;
    data.setText("soldier");
    Drop(1, data);
    EXPECT_EQ(Toolbox().PanelText(4),
              U("Zuerst eine Objektart wählen (Objekt-Menü oder Klasse ziehen)!"));
    EXPECT_TRUE(inst.prompter.transcript().empty());
    EXPECT_EQ(files("Humans").size(), 4);
    EXPECT_EQ(files("Sprites"), QStringList());
}

TEST_F(ObjectWindow, ADropInsertsTheDroppedClassOnTheCellsSquare) {
    // Choosing the sprite button on (1, 1) sets the kind; the board is updated after the origin
    // moves to (3, 4), and the cell at index Columns() + 1 then lies on square (3, 5), the
    // position written to the file.
    OpenMenu(1, 1, "InsS");
    View().OriginX = 3;
    View().OriginY = 4;
    View().UpdateMapCnt(true, true, false, false, false);
    QMimeData data;
    data.setText("truhe");
    // Only the ID is asked; the class is taken from the dropped text, so the transcript holds one
    // prompt.
    inst.prompter.queueText("Truhe1");
    Drop(View().Columns() + 1, data);
    EXPECT_EQ(read("Sprites/s0001.inf"),
              "SID=Truhe1\r\nClass=truhe\r\nPosX=3\r\nPosY=5\r\nPosL=1\r\n");
    EXPECT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_TRUE(window->Selection().Is(1, 1, 1));  // the drop does not select
}

TEST_F(ObjectWindow, DraggingAnIdMovesTheFirstObjectOfTheSquare) {
    View().ChangeViewMode(ViewHumans);
    std::unique_ptr<QMimeData> dragged;
    // The drag runner takes ownership of the MIME data instead of running a real drag, so the test
    // can inspect and drop it.
    window->Objects().SetDragRunner([&](QMimeData* data) { dragged.reset(data); });
    const QByteArray wache1 = read("Humans/h0002.inf");

    // Pressing on the cell and moving the drag distance starts the drag of the first object.
    BoardWidget* board = View().lblSquare();
    // Moving the press by the start distance starts the drag of the square's first object, Wache1
    // in h0002.inf, carrying only its path under the object MIME type and no text.
    const QPoint from = CellAt(5, 5) + QPoint(5, 5);
    SendMouse(board, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(board, QEvent::MouseMove, from + QPoint(QApplication::startDragDistance(), 0),
              Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonRelease, from, Qt::NoButton);
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->formats(), QStringList{BoardWidget::kObjectMimeType});
    EXPECT_FALSE(dragged->hasText());
    EXPECT_EQ(QString::fromUtf8(dragged->data(BoardWidget::kObjectMimeType)),
              path("Humans/h0002.inf"));

    // After the drop Wache1 is on (8, 2) and Wache2 alone on (5, 5); undo restores the file byte
    // for byte and both captions on (5, 5).
    Drop(View().GetSquareIndexFromCoords(8, 2), *dragged);
    EXPECT_EQ(read("Humans/h0002.inf"),
              "HID=Wache1\r\nClass=wache\r\nPosX=8\r\nPosY=2\r\nPosL=1\r\n");
    EXPECT_EQ(View().Board().Caption(View().GetSquareIndexFromCoords(8, 2)), "Wache1");
    EXPECT_EQ(View().Board().Caption(View().GetSquareIndexFromCoords(5, 5)), "Wache2");
    EXPECT_EQ(Item("mnuUndo")->text(), U("Rückgängig: Objekt \"Wache1\" verschieben"));
    Item("mnuUndo")->trigger();
    EXPECT_EQ(read("Humans/h0002.inf"), wache1);
    EXPECT_EQ(View().Board().Caption(View().GetSquareIndexFromCoords(5, 5)), "Wache1\r\nWache2");

    // Outside the object views nothing is dragged.
    dragged.reset();
    // In the general view the same press and move start no drag.
    View().ChangeViewMode(ViewGeneral);
    SendMouse(board, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(board, QEvent::MouseMove, from + QPoint(20, 0), Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonRelease, from, Qt::NoButton);
    EXPECT_EQ(dragged, nullptr);
}

TEST_F(ObjectWindow, DraggingAnObjectDrawsNoWalls) {
    // Walls 2 and 3 on (5, 5) are enabled up front, so any other enabled wall afterwards was drawn
    // during the drag.
    map().Square(5, 5, 1).Wall(2).SetEnabled(true);
    map().Square(5, 5, 1).Wall(3).SetEnabled(true);
    ClickSquare(5, 5);
    View().ChangeViewMode(ViewHumans);
    std::unique_ptr<QMimeData> dragged;
    window->Objects().SetDragRunner([&](QMimeData* data) { dragged.reset(data); });
    // Lists every enabled wall of level 1 over all 40 x 30 squares as "x,y:wall".
    const auto wallsOn = [this] {
        QStringList on;
        for (qint32 y = 1; y <= 30; ++y)
            for (qint32 x = 1; x <= 40; ++x)
                for (int i = 0; i < 4; ++i)
                    if (map().Square(x, y, 1).Wall(i).Enabled())
                        on << QStringLiteral("%1,%2:%3").arg(x).arg(y).arg(i);
        return on;
    };

    // Pressed near the cell's right edge, the pointer is over the next cell before it has
    // moved the drag distance; after the drag the window system may still report moves.
    BoardWidget* board = View().lblSquare();
    // Pressed near the cell's right edge: the first 4-pixel move already reaches the next cell,
    // the second move reaches the drag distance, and the later moves and the release come after
    // the drag has started.
    const QPoint from = CellAt(5, 5) + QPoint(22, 12);
    SendMouse(board, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(board, QEvent::MouseMove, from + QPoint(4, 0), Qt::LeftButton);
    SendMouse(board, QEvent::MouseMove, from + QPoint(QApplication::startDragDistance(), 0),
              Qt::LeftButton);
    ASSERT_NE(dragged, nullptr);
    SendMouse(board, QEvent::MouseMove, CellAt(7, 3) + QPoint(5, 5), Qt::LeftButton);
    SendMouse(board, QEvent::MouseMove, CellAt(8, 2) + QPoint(5, 5), Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonRelease, CellAt(8, 2) + QPoint(5, 5), Qt::NoButton);
    Drop(View().GetSquareIndexFromCoords(8, 2), *dragged);

    EXPECT_EQ(read("Humans/h0002.inf"),
              "HID=Wache1\r\nClass=wache\r\nPosX=8\r\nPosY=2\r\nPosL=1\r\n");
    // Only the two walls set up front are on, the move is the last history entry and the selection
    // stays on (5, 5).
    EXPECT_EQ(wallsOn(), (QStringList{"5,5:2", "5,5:3"}));
    EXPECT_EQ(Item("mnuUndo")->text(), U("Rückgängig: Objekt \"Wache1\" verschieben"));
    EXPECT_TRUE(window->Selection().Is(5, 5, 1));
}

TEST_F(ObjectWindow, DroppedObjectDataFromOutsideTheMapsFoldersMovesNothing) {
    // A file outside the map's folders, dropped under the object MIME type, keeps its bytes and
    // adds no history entry.
    inst.dir().write("elsewhere.inf", "HID=X\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");
    QMimeData data;
    data.setData(BoardWidget::kObjectMimeType, inst.file("elsewhere.inf").toUtf8());
    Drop(View().GetSquareIndexFromCoords(8, 2), data);
    EXPECT_EQ(inst.dir().read("elsewhere.inf"), "HID=X\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");
    EXPECT_EQ(state.Document.UndoStack().count(), 0);
}

}  // namespace
}  // namespace mapedit
