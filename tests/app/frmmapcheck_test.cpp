// "Karte prüfen..." in the real main window: its rows, the jump to a finding's square and each
// fix, undone and redone through "Bearbeiten".
#include "app/ui/frmmapcheck.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "app/ui/frmmapeditmain.h"
#include "catalogue/classcatalogue.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "support/checkfixture.h"
#include "support/mapwindow.h"
#include "support/program.h"
#include "view/ui/mapview.h"

namespace mapedit {
namespace {

using namespace test;

// The fixture map open as "Burg", with one more one-sided wall on level 2 (north of 4,5,2),
// its objects and the installation's classes and textures loaded.
class MapCheckWindow : public MapWindowTest {
protected:
    // The steps run in this order: the state takes the installation's paths, the check classes are
    // written and loaded into the state's catalogue, and the object files go into the map's
    // folder. Only then is the map opened and the check started, so the check runs on a fully
    // prepared installation.
    MapCheckWindow() {
        inst.fillState(state);
        WriteCheckClasses(inst);
        LoadClassCatalogue(state, inst.sysTools(), CatalogueOf(state), false, true);
        WriteCheckObjects(inst.mapDir() + "/Burg"_s, false);
        std::unique_ptr<Map> map = MakeCheckMap(false);
        // Wall(0) of 4,5,2 is what the list later reads as "Wand Norden ohne Gegenstück auf
        // 4,4,2", so the counterpart it lacks sits on the square one lower in Y on the same level.
        map->Square(4, 5, 2).Wall(0).SetEnabled(true);
        OpenMapWindow(std::move(map));
        // Triggering the menu item opens the check window as a child of the main window; findChild
        // leaves check null if it did not appear, which the first test asserts before anything
        // else.
        window->Action("mnuToolsCheckMap"_s)->trigger();
        check = window->findChild<frmMapCheck*>("frmMapCheck"_s);
    }

    // The list as it reads: each check's row, then its findings' rows indented, the square
    // after " | ".
    QStringList Rows() {
        // Pending events are delivered first, so any update the check window has posted reaches
        // the tree before it is read.
        QCoreApplication::processEvents();
        QStringList rows;
        QTreeWidget& tree = check->Findings();
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* group = tree.topLevelItem(i);
            // A check's row text is its id followed by the finding count in brackets, e.g.
            // "wall-one-sided (2)".
            rows << group->text(0);
            for (int j = 0; j < group->childCount(); ++j) {
                // Column 0 holds the finding's text and column 1 its square as x,y,level; a
                // finding without a square gives an empty column, so its row ends in " | ".
                rows << "  "_s + group->child(j)->text(0) + " | "_s + group->child(j)->text(1);
            }
        }
        return rows;
    }
    QStringList Lines() {
        QCoreApplication::processEvents();
        QStringList lines;
        // Reads Results() instead of the tree. Each Line() carries severity, check id, square and
        // text in one string, the form the repair cases' gone values use, e.g. "Fehler
        // sector-undefined 3,4,1: ...".
        for (const CheckFinding& f : check->Results()) lines << f.Line();
        return lines;
    }
    QTreeWidgetItem* Group(const QString& id) {
        QTreeWidget& tree = check->Findings();
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            // The id must be followed by " (", so a shorter prefix such as "sector-un" matches
            // neither "sector-undefined" nor "sector-unused" and each id finds only its own row.
            if (tree.topLevelItem(i)->text(0).startsWith(id + " ("_s)) return tree.topLevelItem(i);
        }
        // No row matched; callers assert the result before using it.
        return nullptr;
    }

    // Set by the constructor; stays null if the check window was not found.
    frmMapCheck* check = nullptr;
};

TEST_F(MapCheckWindow, ListsTheFindingsByCheckWithCountsAndFiltersBySeverity) {
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(window->Action("mnuToolsCheckMap"_s)->text(), "Karte prüfen..."_s);
    EXPECT_EQ(window->Action("mnuToolsCheckMap"_s)->shortcut(), QKeySequence(Qt::Key_F7));
    // The checks come in a fixed order, each with its findings beneath it. The findings of
    // sector-unused, object-off-map and texture-missing have no square.
    EXPECT_THAT(
        Rows(),
        ::testing::ElementsAre(
            "sector-undefined (1)"_s,
            R"(  Sektor "gruft" ist nicht definiert (2 Felder) | 3,4,1)"_s, "sector-unused (1)"_s,
            R"(  Sektor "keller" wird von keinem Feld benutzt | )"_s, "object-class-missing (1)"_s,
            "  Kreatur c0001 (drache): Klasse fehlt im Katalog des Spiels | 2,2,1"_s,
            "object-off-map (1)"_s,
            "  Gegenstand i0001 (fackel): liegt auf 25,3,1 außerhalb der Karte (10 x 8 x 2) | "_s,
            "object-id-duplicate (1)"_s,
            R"(  Mensch h0002 (soldat): Kennung "wache" hat auch h0001 | 6,2,1)"_s,
            "texture-missing (1)"_s, R"(  Sektor "halle": Boden "marmorx" hat kein Bild | )"_s,
            "unreachable (1)"_s,
            "  1 Feld ist vom Startpunkt 1,1,1 aus nicht erreichbar | 8,2,1"_s,
            "wall-one-sided (2)"_s, "  Wand Osten ohne Gegenstück auf 3,6,1 | 2,6,1"_s,
            "  Wand Norden ohne Gegenstück auf 4,4,2 | 4,5,2"_s, "walled-in (1)"_s,
            "  Feld ist auf allen vier Seiten zugemauert, mit 1 Objekt | 8,2,1"_s,
            "start-invalid (1)"_s,
            "  Startpunkt liegt außerhalb der Karte (10 x 8 x 2) | 12,3,1"_s));
    // 4 errors, 3 warnings and 4 hints add up to the 11 findings that Lines() returns in the
    // repair test.
    EXPECT_EQ(check->Summary().text(), "4 Fehler, 3 Warnungen, 4 Hinweise"_s);

    check->SeverityFilter().setCurrentIndex(1);  // "Fehler"
    // With only errors shown, the four checks holding error findings remain; the other checks
    // leave the tree instead of staying as empty rows.
    EXPECT_THAT(Rows(),
                ::testing::ElementsAre(
                    "sector-undefined (1)"_s,
                    R"(  Sektor "gruft" ist nicht definiert (2 Felder) | 3,4,1)"_s,
                    "object-class-missing (1)"_s,
                    "  Kreatur c0001 (drache): Klasse fehlt im Katalog des Spiels | 2,2,1"_s,
                    "object-off-map (1)"_s,
                    "  Gegenstand i0001 (fackel): liegt auf 25,3,1 außerhalb der Karte "
                    "(10 x 8 x 2) | "_s,
                    "start-invalid (1)"_s,
                    "  Startpunkt liegt außerhalb der Karte (10 x 8 x 2) | 12,3,1"_s));
    // The filter keeps showing the entry that was chosen.
    EXPECT_EQ(check->SeverityFilter().currentText(), "Fehler"_s);
}

TEST_F(MapCheckWindow, DoubleClickSelectsTheSquareOnItsLevel) {
    // The window must be on screen for visualItemRect and the mouse events to hit the item.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(check));
    QTreeWidget& tree = check->Findings();
    // Row 1 of wall-one-sided is the finding on 4,5,2, the only finding on level 2.
    QTreeWidgetItem* item = Group("wall-one-sided"_s)->child(1);
    // Scrolling first keeps the item's rectangle inside the viewport, where the clicks are
    // delivered.
    tree.scrollToItem(item);
    const QPoint at = tree.visualItemRect(item).center();
    // A click selects the item before the double click, as a user's double click does; the
    // positions are in viewport coordinates.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    // The jump changes the board's level as well as the selected square.
    EXPECT_EQ(View().Level, 2);
    EXPECT_EQ(window->Selection().SelX, 4);
    EXPECT_EQ(window->Selection().SelY, 5);
    EXPECT_EQ(window->Selection().SelL, 2);

    // A finding without a square stays where the board is.
    QTreeWidgetItem* unused = Group("sector-unused"_s)->child(0);
    tree.scrollToItem(unused);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(unused).center());
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(unused).center());
    // Level and selection still show 4,5,2 from the first jump.
    EXPECT_EQ(View().Level, 2);
    EXPECT_EQ(window->Selection().SelX, 4);
}

// Each fix is one step of the history: the findings it repairs go, "Rückgängig" brings map,
// files and list back, "Wiederherstellen" repairs again.
TEST_F(MapCheckWindow, EachFixIsUndoneAndRedoneThroughTheMainWindow) {
    // ObjectToBackup moves this object file aside. Its bytes are kept before the loop, so the end
    // of the test can show that undoing put back the same content.
    const QString objectFile = inst.mapDir() + "/Burg/Items/i0001.inf"_s;
    // One repair per case: the button to press, the selection it needs, the single Lines() entry
    // it removes and a test on the map or files that holds only while the repair is in effect.
    const struct {
        CheckFix fix;
        QString check;
        int row;  // the finding's row, -1: the check's row (all of its findings)
        QString gone;
        std::function<bool(Map&)> fixed;
    } cases[] = {
        {CheckFix::AssignDefault, "sector-undefined"_s, -1,
         R"(Fehler sector-undefined 3,4,1: Sektor "gruft" ist nicht definiert (2 Felder))"_s,
         [](Map& m) {
             // Applied to the whole check row, so both squares of "gruft" ("2 Felder") are
             // reassigned: 3,4,1 and 4,4,1.
             return m.Square(3, 4, 1).Sector() == u"default" &&
                    m.Square(4, 4, 1).Sector() == u"default";
         }},
        {CheckFix::AddSector, "sector-undefined"_s, 0,
         R"(Fehler sector-undefined 3,4,1: Sektor "gruft" ist nicht definiert (2 Felder))"_s,
         [](Map& m) {
             // The fixture has three sectors. Adding "gruft" makes four, with the new one as
             // Item(4), and the squares keep their sector name, which is now defined; the
             // RemoveSector case below goes from three to two.
             return m.Sectors().Count() == 4 && m.Sectors().Item(4).Name == u"gruft" &&
                    m.Square(3, 4, 1).Sector() == u"gruft";
         }},
        {CheckFix::RemoveSector, "sector-unused"_s, -1,
         R"(Hinweis sector-unused: Sektor "keller" wird von keinem Feld benutzt)"_s,
         [](Map& m) { return m.Sectors().Count() == 2 && !m.Sectors().Find("keller"_s); }},
        {CheckFix::AddFacingWall, "wall-one-sided"_s, 0,
         "Hinweis wall-one-sided 2,6,1: Wand Osten ohne Gegenstück auf 3,6,1"_s,
         [](Map& m) {
             // Only row 0 is selected, so the counterpart appears on 3,6,1, while 4,4,2, the
             // neighbour of the level-2 finding, stays without its wall.
             return m.Square(3, 6, 1).Wall(3).Enabled() && !m.Square(4, 4, 2).Wall(1).Enabled();
         }},
        {CheckFix::ObjectToBackup, "object-off-map"_s, -1,
         "Fehler object-off-map: Gegenstand i0001 (fackel): liegt auf 25,3,1 außerhalb der "
         "Karte (10 x 8 x 2)"_s,
         [&](Map&) {
             // Captures objectFile and inst by reference. The map is ignored because this repair
             // works on files: the .inf goes and a .bak of the same name appears.
             return !QFile::exists(objectFile) &&
                    QFile::exists(inst.mapDir() + "/Burg/Items/i0001.bak"_s);
         }},
    };
    // Taken once: each case ends undone, so each case starts from these same findings.
    const QStringList before = Lines();
    // 11 is the summary's 4 + 3 + 4.
    ASSERT_EQ(before.size(), 11);
    // objectFile is built from inst.mapDir(); the state must point at the same folder for the
    // repair to act on that file.
    ASSERT_EQ(state.MapDir, inst.mapDir());
    QByteArray objectBytes;
    {
        QFile file(objectFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        objectBytes = file.readAll();
    }
    for (const auto& c : cases) {
        // Names the repair in failure messages, since all cases share one loop.
        SCOPED_TRACE(CheckFixText(c.fix).toStdString());
        QTreeWidgetItem* group = Group(c.check);
        ASSERT_NE(group, nullptr);
        // Clearing first makes the row selected next the whole selection, instead of adding it to
        // the previous case's.
        check->Findings().clearSelection();
        (c.row < 0 ? group : group->child(c.row))->setSelected(true);
        QPushButton& button = check->FixButton(c.fix);
        // The button is enabled only for a selection its repair applies to; the end of the test
        // shows the opposite for unreachable.
        ASSERT_TRUE(button.isEnabled());
        button.click();
        QStringList after = before;
        // removeOne drops the one matching entry and keeps the others in their order, the order
        // Lines() must show.
        after.removeOne(c.gone);
        EXPECT_EQ(Lines(), after);
        // map() is read after the click, so the predicate sees the repaired document.
        EXPECT_TRUE(c.fixed(map()));
        // The undo item names the repair after "Karte prüfen: ", so each repair is a history step
        // of its own.
        EXPECT_EQ(window->Action("mnuUndo"_s)->text(),
                  "Rückgängig: Karte prüfen: "_s + CheckFixText(c.fix));

        // Undo, redo, undo: the list follows each step, and the last undo restores map and files
        // for the next case.
        window->Action("mnuUndo"_s)->trigger();
        EXPECT_EQ(Lines(), before);
        EXPECT_FALSE(c.fixed(map()));
        window->Action("mnuRedo"_s)->trigger();
        EXPECT_EQ(Lines(), after);
        EXPECT_TRUE(c.fixed(map()));
        window->Action("mnuUndo"_s)->trigger();
        EXPECT_EQ(Lines(), before);
    }
    // Read after all cases: undoing ObjectToBackup wrote the file back byte for byte.
    QFile file(objectFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), objectBytes);
    // Each repair was undone, so the history holds nothing more to undo.
    EXPECT_FALSE(window->Action("mnuUndo"_s)->isEnabled());
    // No fix for a check that has none.
    check->Findings().clearSelection();
    // unreachable offers no repair, so with its row selected each of the five repair buttons stays
    // disabled.
    Group("unreachable"_s)->setSelected(true);
    for (CheckFix fix : {CheckFix::AssignDefault, CheckFix::AddSector, CheckFix::RemoveSector,
                         CheckFix::AddFacingWall, CheckFix::ObjectToBackup}) {
        EXPECT_FALSE(check->FixButton(fix).isEnabled());
    }
}

}  // namespace
}  // namespace mapedit
