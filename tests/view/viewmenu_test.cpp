/*
 * Tests ViewMenu against a QMainWindow built to look like the real one: a "mnuView" menu of option
 * items, tool window items and exclusive mode items, with the board's view as the central widget.
 * ViewMenu finds its items only through the lookup callback passed to its constructor, so the
 * fixture decides how names and element numbers match. Tool window getters and the
 * statusPanel1Cleared counter are hooked up after construction. The tests drive the menu by
 * triggering actions or emitting aboutToShow, then read the view's flags, its cells' colours, its
 * rebuild count and the check marks.
 */
#include "view/ui/viewmenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "document/selection.h"
#include "view/boardfixture.h"
#include "view/ui/mapview.h"
#include "view/viewmodes.h"

using namespace mapedit;
using mapedit::test::Bgr;
using mapedit::test::BoardFixture;

namespace {

// A main window with the view menu's items named as the real one names them, the board as its
// central area and three tool windows.
struct MenuFixture {
    // A 10 x 10 map on 10 x 10 cells; its view leaves the fixture's ownership below and becomes
    // the window's central widget.
    BoardFixture board{10, 10, 10, 10};
    QMainWindow window;
    QMenu* menu = nullptr;
    QWidget toolbox, sectors, classes;
    std::unique_ptr<ViewMenu> viewMenu;
    // Counts statusPanel1Cleared signals; the mode test expects exactly one per mode switch, even
    // when nothing is rebuilt.
    int panel1Cleared = 0;

    // Mode elements share one name and carry their number in the property "index", unless
    // modeName holds a place for the number or byIndex is false.
    explicit MenuFixture(const QString& modeName = QStringLiteral("mnuViewMode"),
                         bool byIndex = true) {
        menu = window.menuBar()->addMenu(QStringLiteral("Ansicht"));
        menu->setObjectName(QStringLiteral("mnuView"));
        Add(QStringLiteral("mnuViewMarkSelectedField"), "Gewähltes Kartenfeld hervorheben");
        Add(QStringLiteral("mnuViewSectorColors"), "Sektoren farblich markieren");
        menu->addSeparator();
        Add(QStringLiteral("mnuViewToolbox"), "Hilfmittel");
        Add(QStringLiteral("mnuViewSectors"), "Sektoren");
        Add(QStringLiteral("mnuViewClasses"), "Klassen");
        menu->addSeparator();
        // The group makes the mode items exclusive, so checking one unchecks the rest and
        // CheckedModes can only ever return a single mode.
        auto* group = new QActionGroup(menu);
        for (int i = 0; i < ViewModeCount; ++i) {
            QAction* item = menu->addAction(ViewModeCaption(i));
            // A name holding a place gets the number filled in, so "mnuViewMode%1" makes
            // "mnuViewMode0", "mnuViewMode1" and so on; any other name is shared by all mode
            // items.
            item->setObjectName(modeName.contains(u'%') ? modeName.arg(i) : modeName);
            if (byIndex) item->setProperty("index", i);
            item->setCheckable(true);
            group->addAction(item);
        }
        QAction* update = window.menuBar()->addAction(QStringLiteral("Update!"));
        update->setObjectName(QStringLiteral("mnuUpdate"));

        // The view is detached first and then released from the fixture's unique_ptr, so that only
        // the window owns and deletes it.
        board.view->setParent(nullptr);
        window.setCentralWidget(board.view.release());
        // The real window looks its items up in its menu table; this one by objectName and
        // element number.
        viewMenu = std::make_unique<ViewMenu>(
            window, View(), [this](const QString& name, int index) -> QAction* {
                // The menu itself is looked up by name and returned as its menuAction.
                if (name == QStringLiteral("mnuView")) return menu->menuAction();
                for (QAction* item : window.findChildren<QAction*>(name)) {
                    const QVariant number = item->property("index");
                    // A negative index takes the first item with the name; otherwise the item's
                    // "index" property must equal it. Items built with byIndex false carry no
                    // property, so they are found only with a negative index.
                    if (index < 0 || (number.isValid() && number.toInt() == index)) return item;
                }
                return nullptr;
            });
        // Each getter ignores its bool and returns the same fixture widget, so the tests see the
        // exact widgets ViewMenu shows and hides.
        viewMenu->SetToolWindows([this](bool) { return &toolbox; },
                                 [this](bool) { return &sectors; },
                                 [this](bool) { return &classes; });
        QObject::connect(viewMenu.get(), &ViewMenu::statusPanel1Cleared,
                         [this] { ++panel1Cleared; });
    }

    void Add(const QString& name, const char* caption) {
        menu->addAction(QString::fromUtf8(caption))->setObjectName(name);
    }
    // Valid only once the constructor has made the board's view the central widget.
    MapView& View() { return *static_cast<MapView*>(window.centralWidget()); }
    QAction* Item(const QString& name) { return window.findChild<QAction*>(name); }
    // Reads the check marks through ViewMenu's own mode actions, which shows whether it found the
    // right items.
    std::vector<int> CheckedModes() {
        std::vector<int> checked;
        for (int i = 0; i < ViewModeCount; ++i) {
            if (viewMenu->ModeAction(i)->isChecked()) checked.push_back(i);
        }
        return checked;
    }
};

}  // namespace

TEST(ViewMenu, OptionTogglesRedrawTheBoardAtOnce) {
    MenuFixture f;
    MapView& view = f.View();
    // Room for 10 cells of 24 pixels in each direction plus a scroll bar, so the whole board can
    // be grabbed.
    view.resize(10 * 24 + view.ScrollBarExtent(), 10 * 24 + view.ScrollBarExtent());
    Selection selection;
    selection.SelX = 2;
    selection.SelY = 1;
    selection.SelL = 1;
    // The selected square (2, 1) is shown in cell 2, which is where the highlight is expected.
    view.SetSelection(&selection);
    f.window.show();
    view.UpdateMapBase();
    // The option toggles must repaint without a rebuild; the count is compared again after the
    // last step.
    const int rebuilds = view.RebuildCount();
    const auto pixel = [&view](int index) {
        const QImage frame =
            view.lblSquare()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Samples the middle of a top-row cell: cell 2 gives x = 24 * 1 + 12 = 36, y = 12.
        return frame.pixel(24 * (index - 1) + 12, 12);
    };
    ASSERT_EQ(pixel(1), Bgr(ButtonFaceColor));
    ASSERT_EQ(pixel(2), Bgr(ButtonFaceColor));

    // Cell 1 shows square (1, 1), cell 2 the selected square (2, 1).
    const struct {
        const char* item;
        bool sectorColors, mark;
        quint32 cell1, cell2;
    } steps[] = {
        {"mnuViewSectorColors", true, false, 0x00FFFFFFu, 0x00FFFFFFu},
        {"mnuViewMarkSelectedField", true, true, 0x00FFFFFFu, SelectedFieldColor},
        {"mnuViewSectorColors", false, true, ButtonFaceColor, SelectedFieldColor},
        {"mnuViewMarkSelectedField", false, false, ButtonFaceColor, ButtonFaceColor},
    };
    // Each step toggles one option, and the steps depend on one another's state. In step 2 the
    // selected cell takes SelectedFieldColor although sector colours are on. In step 3, turning
    // sector colours off returns only cell 1 to ButtonFaceColor.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item);
        f.Item(QString::fromLatin1(step.item))->trigger();
        EXPECT_EQ(view.SectorColors, step.sectorColors);
        EXPECT_EQ(view.MarkSelectedField, step.mark);
        EXPECT_EQ(view.Board().Cell(1).BackColor, step.cell1);
        EXPECT_EQ(view.Board().Cell(2).BackColor, step.cell2);
        // Both the stored BackColor and the pixel actually painted are checked, so a model change
        // that never reaches the screen still fails.
        EXPECT_EQ(pixel(1), Bgr(step.cell1));
        EXPECT_EQ(pixel(2), Bgr(step.cell2));
    }
    EXPECT_EQ(view.RebuildCount(), rebuilds);
}

TEST(ViewMenu, OpeningTheMenuSetsTheCheckMarksFromTheViewAndTheToolWindows) {
    MenuFixture f;
    f.View().MarkSelectedField = true;
    f.sectors.show();
    // Emitting aboutToShow runs the check-mark update without having to open the menu.
    emit f.menu->aboutToShow();
    EXPECT_TRUE(f.Item(QStringLiteral("mnuViewMarkSelectedField"))->isChecked());
    EXPECT_FALSE(f.Item(QStringLiteral("mnuViewSectorColors"))->isChecked());
    EXPECT_FALSE(f.Item(QStringLiteral("mnuViewToolbox"))->isChecked());
    EXPECT_TRUE(f.Item(QStringLiteral("mnuViewSectors"))->isChecked());
    EXPECT_FALSE(f.Item(QStringLiteral("mnuViewClasses"))->isChecked());
    // Mode 0 is the only checked mode for a fresh fixture.
    EXPECT_EQ(f.CheckedModes(), std::vector<int>{0});
}

TEST(ViewMenu, ModeChangesRebuildOnlyWhenTheCellSizeChanges) {
    const struct {
        int from, to;
        bool rebuilds;
    } cases[] = {
        {1, 3, false}, {1, 5, true},  {5, 6, true},  {6, 0, true},
        {5, 0, true},  {0, 0, false}, {6, 6, false}, {2, 6, true},
    };
    // Each case starts from a fresh fixture. 0 -> 0 and 6 -> 6 keep their mode and must not
    // rebuild. 1 -> 3 must not rebuild either, while 1 -> 5 must.
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        MenuFixture f;
        MapView& view = f.View();
        f.window.show();
        // Calling the click handler directly puts the view into the starting mode, and the
        // baselines are taken only after that.
        f.viewMenu->mnuViewMode_Click(c.from);
        const int rebuilds = view.RebuildCount();
        const int panelClears = f.panel1Cleared;
        f.viewMenu->ModeAction(c.to)->trigger();
        EXPECT_EQ(view.RebuildCount(), rebuilds + (c.rebuilds ? 1 : 0));
        EXPECT_EQ(view.ViewMode, c.to);
        // The switch records the mode it came from.
        EXPECT_EQ(view.PreviousViewMode, c.from);
        EXPECT_EQ(f.CheckedModes(), std::vector<int>{c.to});
        EXPECT_EQ(f.panel1Cleared, panelClears + 1);
        EXPECT_EQ(view.Board().CellWidth(), CellSizeForViewMode(c.to));
    }
}

TEST(ViewMenu, ToolWindowsFollowTheirItemsAndTheMainWindowsMinimize) {
    MenuFixture f;
    f.window.show();
    f.Item(QStringLiteral("mnuViewToolbox"))->trigger();
    f.Item(QStringLiteral("mnuViewClasses"))->trigger();
    // Sectors is triggered twice, so it ends hidden and unchecked while the other two stay shown.
    f.Item(QStringLiteral("mnuViewSectors"))->trigger();
    f.Item(QStringLiteral("mnuViewSectors"))->trigger();
    EXPECT_TRUE(f.toolbox.isVisible());
    EXPECT_TRUE(f.classes.isVisible());
    EXPECT_FALSE(f.sectors.isVisible());
    EXPECT_TRUE(f.Item(QStringLiteral("mnuViewToolbox"))->isChecked());
    EXPECT_FALSE(f.Item(QStringLiteral("mnuViewSectors"))->isChecked());

    // Minimizing the main window hides its tool windows, and restoring it shows again only the
    // ones that were shown before; Sectors stays hidden.
    f.window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(f.toolbox.isVisible());
    EXPECT_FALSE(f.classes.isVisible());
    EXPECT_TRUE(f.Item(QStringLiteral("mnuViewToolbox"))->isChecked());  // noted before hiding
    f.window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(f.toolbox.isVisible());
    EXPECT_TRUE(f.classes.isVisible());
    EXPECT_FALSE(f.sectors.isVisible());
}
