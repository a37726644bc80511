// The object list through the real main window on a copy of the demo game: its rows, search,
// kinds and sorting, the jump to a square, following the history's object edits, deleting
// several rows as one step, and the class browser's two searches.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/ui/frmmapeditmain.h"
#include "catalogue/classcatalogue.h"
#include "catalogue/ui/frmclasses.h"
#include "document/modmapedit.h"
#include "document/objectcommands.h"
#include "editing/ui/frmobjectlist.h"
#include "support/installation.h"
#include "support/printing.h"
#include "view/ui/mapview.h"

namespace mapedit {
namespace {

// Runs the object list window against a copy of the demo game and reads its table model row by row
// as strings. It checks the filters and header sorting, the jump from a row to its square, updates
// after object commands and their undo, multi-row deletion after one question, and the class
// browser's two class searches. CopyTree puts writable copies of the demo folders into the test
// installation, so tests can add, overwrite and delete object files. SetUp loads the class
// catalogue before it builds the window, then opens the Dorfplatz map and stops the view's timer.
// OpenList shows the list, and Rows, RowOfId and DoubleClick read and drive it.
const QString kDemo = QStringLiteral(MAPEDIT_SOURCE_DIR "/demo");

// Copies every file under from, at any depth, to the same relative path under to and creates
// folders as needed. file.mid(from.size()) strips the from prefix, so "<from>/Humans/h0001.inf"
// becomes "<to>/Humans/h0001.inf". Each copy gets owner read and write so the tests can change and
// delete it, whatever rights the source files had.
void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

class ObjectListTest : public ::testing::Test {
protected:
    void SetUp() override {
        inst.fillState(state);
        // Maps go to the installation's map folder, and the game and shared data go to their Data
        // folders, mirroring the layout of the demo tree.
        CopyTree(kDemo + QStringLiteral("/Games/Demo/Maps"), inst.mapDir());
        CopyTree(kDemo + QStringLiteral("/Games/Demo/Data"), inst.gamePath() + "/Data");
        CopyTree(kDemo + QStringLiteral("/Shared/Data"), inst.sharedPath() + "/Data");
        // The catalogue is loaded before the window, because the list's class title column and the
        // class browser read it.
        LoadClassCatalogue(state, inst.sysTools(), CatalogueOf(state), false, true);
        window = std::make_unique<frmMapEditMain>(state, inst.platform());
        window->Load();
        // A fixed size gives the table and its header the geometry that the clicks at computed
        // positions rely on.
        window->resize(700, 500);
        window->show();
        ASSERT_TRUE(window->Commands().OpenRecent(QStringLiteral("Dorfplatz")));
        // Stopping the timer keeps anything it triggers from running between a test's steps.
        window->View().tmrAutoUpdate()->stop();
        // Prompts raised while opening the map are cleared, so each test's transcript starts
        // empty.
        inst.prompter.clear();
    }

    frmObjectList& OpenList() {
        window->Action(QStringLiteral("mnuViewObjectList"))->trigger();
        EXPECT_TRUE(window->HasObjectList());
        // processEvents lets the newly shown window handle its pending events before the test
        // reads it.
        QCoreApplication::processEvents();
        return window->ObjectList();
    }
    // Every shown row, its cells joined by "|".
    static QStringList Rows(frmObjectList& list) {
        // Reads the model that the list shows, so the result follows its filter and sort; empty
        // cells leave adjacent bars, as in "Mensch|h0005.inf|||||".
        QStringList rows;
        const QAbstractItemModel& model = list.Model();
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c) {
                cells << model.index(r, c).data().toString();
            }
            rows << cells.join(u'|');
        }
        return rows;
    }
    // A double-click on a cell, after the click that makes it the pressed one.
    static void DoubleClick(frmObjectList& list, int row, int column) {
        QTableView& table = list.lsvObjects();
        // Both clicks land on the centre of the cell's rectangle, in viewport coordinates.
        const QPoint at = table.visualRect(list.Model().index(row, column)).center();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, at);
    }
    // Returns the shown row whose entry has this id, or -1 when no shown row has it, which lets
    // the tests check that a row is gone.
    static int RowOfId(frmObjectList& list, const QString& id) {
        for (int r = 0; r < list.Model().rowCount(); ++r) {
            if (list.Model().EntryAt(r).object.id == id) return r;
        }
        return -1;
    }
    QString Humans(const char* file) const {
        return inst.mapDir() + QStringLiteral("/Dorfplatz/Humans/") + QLatin1String(file);
    }

    test::Installation inst;
    ModMapEdit state;
    std::unique_ptr<frmMapEditMain> window;
};

TEST_F(ObjectListTest, ListsTheDemoMapsObjectsAndFiltersAndSortsThem) {
    frmObjectList& list = OpenList();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Objektliste"));
    QStringList headers;
    for (int c = 0; c < list.Model().columnCount(); ++c) {
        headers << list.Model().headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headers.join(u'|'), QStringLiteral("Art|ID|Klasse|Klassentitel|X|Y|Ebene"));
    EXPECT_EQ(Rows(list), (QStringList{
                              "Mensch|Wirt1|wirt|Wirt|11|4|1",
                              "Mensch|Wache1|wache|Stadtwache|5|5|1",
                              "Mensch|Fischer1|fischer|Fischer|13|9|1",
                              "Kreatur|Geist1|flussgeist|Flussgeist|15|4|1",
                              "Gegenstand|Fackel1|fackel|Fackel|10|2|1",
                              "Objekt|Truhe1|truhe|Truhe|12|3|2",
                              "Objekt|Laterne1|laterne|Laterne|6|5|1",
                          }));

    // Id, class and title, any case, part of the text: "WACHE" is Wache1's id and class, "he"
    // is in Fischer's id and the Fackel's title.
    QTest::keyClicks(&list.txtObjectSearch(), QStringLiteral("WACHE"));
    // The search ignores case, so "WACHE" finds both the lower-case class and the id Wache1.
    EXPECT_EQ(Rows(list), QStringList{"Mensch|Wache1|wache|Stadtwache|5|5|1"});
    list.txtObjectSearch().setText(QStringLiteral("stadt"));
    // Part of a class title alone also matches: "stadt" appears only in Stadtwache.
    EXPECT_EQ(Rows(list), QStringList{"Mensch|Wache1|wache|Stadtwache|5|5|1"});
    list.txtObjectSearch().setText(QStringLiteral("e1"));
    // "e1" matches the ids Wache1, Truhe1 and Laterne1; Fackel1 ends in "l1" and stays out.
    EXPECT_EQ(Rows(list), (QStringList{"Mensch|Wache1|wache|Stadtwache|5|5|1",
                                       "Objekt|Truhe1|truhe|Truhe|12|3|2",
                                       "Objekt|Laterne1|laterne|Laterne|6|5|1"}));
    // Kind and search filter together, so of the three "e1" rows only the two Objekt rows remain.
    list.cmbObjectKind().setCurrentIndex(4);  // "Objekt"
    EXPECT_EQ(list.cmbObjectKind().currentText(), QStringLiteral("Objekt"));
    EXPECT_EQ(Rows(list), (QStringList{"Objekt|Truhe1|truhe|Truhe|12|3|2",
                                       "Objekt|Laterne1|laterne|Laterne|6|5|1"}));
    list.txtObjectSearch().clear();
    // Index 0 clears the kind filter, and with the search empty all 7 rows are back.
    list.cmbObjectKind().setCurrentIndex(0);
    EXPECT_EQ(Rows(list).size(), 7);

    // A click on a header sorts by that column (numbers as numbers), a second one turns it.
    QHeaderView& header = *list.lsvObjects().horizontalHeader();
    auto click = [&](int column) {
        // Clicks 5 pixels into the column's section, inside the header's viewport.
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(column) + 5, 5));
    };
    auto column = [&](int c) {
        QStringList cells;
        for (int r = 0; r < list.Model().rowCount(); ++r) {
            cells << list.Model().index(r, c).data().toString();
        }
        return cells.join(u' ');
    };
    click(ObjectListModel::ColX);
    // The numeric sort puts 5 and 6 before 10, whereas a text sort would give 10 11 12 13 15 5 6.
    EXPECT_EQ(column(ObjectListModel::ColX), QStringLiteral("5 6 10 11 12 13 15"));
    click(ObjectListModel::ColX);
    EXPECT_EQ(column(ObjectListModel::ColX), QStringLiteral("15 13 12 11 10 6 5"));
    // The first click on another column sorts that column ascending.
    click(ObjectListModel::ColId);
    EXPECT_EQ(column(ObjectListModel::ColId),
              QStringLiteral("Fackel1 Fischer1 Geist1 Laterne1 Truhe1 Wache1 Wirt1"));
}

TEST_F(ObjectListTest, AnUnreadableFileAndAMissingClassAreMarkedWithTheReason) {
    QFile file(Humans("h0004.inf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("HID=Geist9\r\nClass=gibtsnicht\r\nPosX=2\r\nPosY=2\r\nPosL=1\r\n");
    file.close();
    ASSERT_TRUE(QDir().mkpath(Humans("h0005.inf")));  // a folder where a file belongs
    frmObjectList& list = OpenList();
    // There are 9 rows: the 7 demo objects plus the new file and the folder. Both new entries are
    // listed as humans after the three demo humans, at rows 3 and 4.
    ASSERT_EQ(list.Model().rowCount(), 9);
    const QAbstractItemModel& model = list.Model();
    EXPECT_EQ(model.index(3, 1).data().toString(), QStringLiteral("Geist9"));
    // The missing class shows as the tool tip of the class cell, and the kind cell carries a red
    // marker.
    EXPECT_EQ(model.index(3, 2).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Die Klasse \"gibtsnicht\" fehlt im Klassenkatalog."));
    EXPECT_EQ(model.index(3, 0).data(Qt::DecorationRole).value<QColor>(), QColor(Qt::red));
    // A file that cannot be read still gets a row, named by its file name, with all other cells
    // empty.
    EXPECT_EQ(Rows(list)[4], QStringLiteral("Mensch|h0005.inf|||||"));
    EXPECT_EQ(
        model.index(4, 0).data(Qt::ToolTipRole).toString(),
        QStringLiteral("Die Objektdatei kann nicht gelesen werden: keine gewöhnliche Datei"));
    // A readable row with a known class carries neither a tool tip nor a marker.
    EXPECT_FALSE(model.index(0, 0).data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).isValid());
}

TEST_F(ObjectListTest, DoubleClickAndEnterSelectTheSquareOnItsLevel) {
    frmObjectList& list = OpenList();
    QTableView& table = list.lsvObjects();
    // The list must be on screen before clicks at computed positions can reach the table.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    DoubleClick(list, RowOfId(list, QStringLiteral("Truhe1")), 1);
    // Truhe1 is on level 2, so the view changes level as well as selecting (12, 3).
    EXPECT_EQ(window->View().Level, 2);
    EXPECT_EQ(window->Selection().SelX, 12);
    EXPECT_EQ(window->Selection().SelY, 3);
    EXPECT_EQ(window->Selection().SelL, 2);

    // Return on the current row acts like the double-click and, for Geist1, brings the view back
    // to level 1.
    table.setCurrentIndex(list.Model().index(RowOfId(list, QStringLiteral("Geist1")), 0));
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(window->View().Level, 1);
    EXPECT_EQ(window->Selection().SelX, 15);
    EXPECT_EQ(window->Selection().SelY, 4);
    EXPECT_EQ(window->Selection().SelL, 1);

    // "Zum Feld springen" does the same for the selected row.
    table.selectRow(RowOfId(list, QStringLiteral("Wache1")));
    list.JumpToSelected();
    EXPECT_EQ(window->Selection().SelX, 5);
    EXPECT_EQ(window->Selection().SelY, 5);
}

TEST_F(ObjectListTest, FollowsAnInsertAMoveAndTheirUndoReadingOnlyTheChangedFile) {
    frmObjectList& list = OpenList();
    // This selection is checked at the end, to show that the updates keep it.
    list.lsvObjects().selectRow(RowOfId(list, QStringLiteral("Fischer1")));
    // This first call discards the reads made while opening the list, so each later call counts
    // only the reads since the call before it.
    list.Model().Scanner().TakeReadCount();

    PlacedObject wache = list.Model().EntryAt(RowOfId(list, QStringLiteral("Wache1"))).object;
    // Moving Wache1 rewrites its file; the list reads only that one file and updates row 1 in
    // place.
    ASSERT_EQ(window->Objects().Tool().Move(wache, 7, 8), ObjectTool::Result::Done);
    EXPECT_EQ(Rows(list)[1], QStringLiteral("Mensch|Wache1|wache|Stadtwache|7|8|1"));
    EXPECT_EQ(list.Model().Scanner().TakeReadCount(), 1);
    // Undo restores 5, 5, again reading only that one file.
    state.Document.Undo();
    EXPECT_EQ(Rows(list)[1], QStringLiteral("Mensch|Wache1|wache|Stadtwache|5|5|1"));
    EXPECT_EQ(list.Model().Scanner().TakeReadCount(), 1);

    PlacedObject neu;
    neu.kind = ObjectKind::Human;
    neu.id = QStringLiteral("Wache2");
    neu.path = Humans("h0004.inf");
    // The pushed insert writes h0004.inf. The list reads that one file and adds one row, the last
    // at index 7.
    state.Document.Push(new ObjectFileCommand(
        state.Document, inst.prompter, ObjectFileCommand::Change::Insert, neu, QString(),
        "HID=Wache2\r\nClass=wache\r\nPosX=3\r\nPosY=4\r\nPosL=2\r\n"));
    EXPECT_EQ(list.Model().rowCount(), 8);
    EXPECT_EQ(Rows(list)[7], QStringLiteral("Mensch|Wache2|wache|Stadtwache|3|4|2"));
    EXPECT_EQ(list.Model().Scanner().TakeReadCount(), 1);
    // Undoing the insert removes its row, leaving 7.
    state.Document.Undo();
    EXPECT_EQ(list.Model().rowCount(), 7);
    EXPECT_EQ(RowOfId(list, QStringLiteral("Wache2")), -1);
    // The user's selected row stayed through every change.
    EXPECT_EQ(list.SelectedRows(), QList<int>{RowOfId(list, QStringLiteral("Fischer1"))});
}

TEST_F(ObjectListTest, SeveralRowsAreDeletedAsOneStepAfterOneQuestion) {
    frmObjectList& list = OpenList();
    QTableView& table = list.lsvObjects();
    // Select together with Rows adds each whole row to the selection without clearing the earlier
    // one.
    table.selectionModel()->select(list.Model().index(RowOfId(list, QStringLiteral("Wirt1")), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(list.Model().index(RowOfId(list, QStringLiteral("Geist1")), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The stack count before deleting, used to show that the two deletions add only one step.
    const int steps = state.Document.UndoStack().count();

    // No leaves both rows and both files in place.
    inst.prompter.queueButton(MsgAnswer::No);
    list.DeleteSelected();
    EXPECT_EQ(list.Model().rowCount(), 7);

    inst.prompter.queueButton(MsgAnswer::Yes);
    list.DeleteSelected();
    // The transcript has two entries: the declined question and this one, which counts both
    // objects.
    ASSERT_EQ(inst.prompter.transcript().size(), 2u);
    EXPECT_EQ(inst.prompter.transcript()[1].text,
              QStringLiteral("2 Objekte löschen. Sind Sie sicher?"));
    EXPECT_EQ(inst.prompter.transcript()[1].title, QStringLiteral("Löschen"));
    EXPECT_EQ(inst.prompter.transcript()[1].style, MsgStyle::YesNo | MsgStyle::Question);
    // Deleting Wirt1's file h0001.inf leaves a .bak beside it, and Geist1's c0001.inf is gone as
    // well.
    EXPECT_FALSE(QFile::exists(Humans("h0001.inf")));
    EXPECT_TRUE(QFile::exists(Humans("h0001.bak")));
    EXPECT_FALSE(QFile::exists(inst.mapDir() + "/Dorfplatz/Creatures/c0001.inf"));
    EXPECT_EQ(list.Model().rowCount(), 5);
    // Both deletions form a single undo step, whose name gives the count.
    EXPECT_EQ(state.Document.UndoStack().count(), steps + 1);
    EXPECT_EQ(window->Action(QStringLiteral("mnuUndo"))->text(),
              QStringLiteral("Rückgängig: 2 Objekte löschen"));

    // One undo brings back both files and both rows.
    window->Action(QStringLiteral("mnuUndo"))->trigger();
    EXPECT_TRUE(QFile::exists(Humans("h0001.inf")));
    EXPECT_TRUE(QFile::exists(inst.mapDir() + "/Dorfplatz/Creatures/c0001.inf"));
    EXPECT_EQ(list.Model().rowCount(), 7);
}

TEST_F(ObjectListTest, TheClassBrowserFindsAClassOnThisMapAndOnEveryMap) {
    // A second guard on the other current map.
    QFile guard(inst.mapDir() + QStringLiteral("/Alte Muehle/Humans/0002.inf"));
    ASSERT_TRUE(guard.open(QIODevice::WriteOnly));
    // Its class is spelled "Wache", yet the all-maps search below lists it for "wache", so class
    // matching there ignores case.
    guard.write("HID=Wache2\r\nClass=Wache\r\nPosX=2\r\nPosY=5\r\nPosL=1\r\n");
    guard.close();

    window->Action(QStringLiteral("mnuViewClasses"))->trigger();
    frmClasses& browser = window->ClassBrowser();
    // The third top-level group holds the human classes, and the loop picks the wache item out of
    // it.
    QTreeWidgetItem* humans = browser.trvClasses().topLevelItem(2);
    QTreeWidgetItem* wache = nullptr;
    for (int i = 0; i < humans->childCount(); ++i) {
        if (humans->child(i)->text(0) == u"wache") wache = humans->child(i);
    }
    ASSERT_NE(wache, nullptr);
    browser.trvClasses().setCurrentItem(wache);
    QAction* uses = browser.Item(QStringLiteral("mnuFindClassUses"));
    ASSERT_NE(uses, nullptr);
    EXPECT_EQ(uses->text(), QStringLiteral("Verwendungen suchen"));
    // This search shows the object list restricted to the open map's uses of the class.
    uses->trigger();
    ASSERT_TRUE(window->HasObjectList());
    frmObjectList& list = window->ObjectList();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(Rows(list), QStringList{"Mensch|Wache1|wache|Stadtwache|5|5|1"});
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("lblObjectClass"))->text(),
              QStringLiteral("Verwendungen der Klasse \"wache\""));

    QAction* all = browser.Item(QStringLiteral("mnuFindClassAllMaps"));
    EXPECT_EQ(all->text(), QStringLiteral("In allen Karten suchen"));
    all->trigger();
    // Searching all maps adds a leading Karte column and lists the Alte Muehle row before the
    // Dorfplatz row.
    EXPECT_EQ(list.Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Karte"));
    EXPECT_EQ(Rows(list), (QStringList{"Alte Muehle|Mensch|Wache2|Wache|Stadtwache|2|5|1",
                                       "Dorfplatz|Mensch|Wache1|wache|Stadtwache|5|5|1"}));
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("lblObjectClass"))->text(),
              QStringLiteral("Klasse \"wache\" in allen Karten"));

    // The open map has a change: the other map opens after the question, and the square of
    // its guard is selected.
    PlacedObject wirt =
        PlacedObject{ObjectKind::Human, "Wirt1", "wirt", 11, 4, 1, Humans("h0001.inf")};
    ASSERT_EQ(window->Objects().Tool().Move(wirt, 2, 2), ObjectTool::Result::Done);
    inst.prompter.clear();
    // No answers the save question.
    inst.prompter.queueButton(MsgAnswer::No);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Double-clicking column 2 of row 0, the Alte Muehle guard, opens that map and selects the
    // guard's square 2, 5 on level 1.
    DoubleClick(list, 0, 2);
    // At least the save question must have been asked, and it must come first.
    ASSERT_GE(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(
        inst.prompter.transcript()[0].text,
        QStringLiteral("Die Karte wurde geändert. Sollen die Änderungen gespeichert werden?"));
    EXPECT_EQ(state.MapName, QStringLiteral("Alte Muehle"));
    EXPECT_EQ(window->Selection().SelX, 2);
    EXPECT_EQ(window->Selection().SelY, 5);
    EXPECT_EQ(window->Selection().SelL, 1);
    // "Nein" put the moved innkeeper back.
    QFile wirtFile(Humans("h0001.inf"));
    ASSERT_TRUE(wirtFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(wirtFile.readAll().startsWith("HID=Wirt1\r\nClass=wirt\r\nPosX=11\r\nPosY=4\r\n"));
}

}  // namespace
}  // namespace mapedit
