/*
 * Connects the view menu's items to the MapView. Each item is looked up by objectName through the
 * window's lookup function. The option, tool-window and mode items are made checkable. The two
 * view options set a MapView field and run a redraw pass at once. The tool-window items toggle
 * windows obtained through the WindowSource callbacks, and the mode items go through
 * mnuViewMode_Click to ChangeViewMode. The option and tool-window check marks are refreshed each
 * time the menu opens. On a minimize, those marks first record which tool windows are shown; on a
 * restore, the windows are shown again as the marks say.
 */
#include "view/ui/viewmenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "view/ui/mapview.h"
#include "view/viewmodes.h"

namespace mapedit {

ViewMenu::ViewMenu(QWidget& window, MapView& view, ItemLookup items, QObject* parent)
    : QObject(parent), window_(window), view_(view), items_(std::move(items)) {
    // item->menu() may be null; without a submenu nothing is connected to aboutToShow, and the
    // marks are not refreshed when the menu opens.
    if (QAction* item = Find(QStringLiteral("mnuView"))) menu_ = item->menu();
    markSelectedField_ = Find(QStringLiteral("mnuViewMarkSelectedField"));
    sectorColors_ = Find(QStringLiteral("mnuViewSectorColors"));
    toolbox_ = Find(QStringLiteral("mnuViewToolbox"));
    sectors_ = Find(QStringLiteral("mnuViewSectors"));
    classes_ = Find(QStringLiteral("mnuViewClasses"));
    update_ = Find(QStringLiteral("mnuUpdate"));
    // Mode i is element i of the "mnuViewMode" array; a missing element stays null and is skipped
    // everywhere by the null tests.
    for (int i = 0; i < ViewModeCount; ++i) modes_[i] = items_(QStringLiteral("mnuViewMode"), i);

    for (QAction* item : {markSelectedField_, sectorColors_, toolbox_, sectors_, classes_}) {
        if (item) item->setCheckable(true);
    }
    for (QAction* item : modes_) {
        if (item) item->setCheckable(true);
    }

    // Refreshing when the menu opens catches a tool window that was closed by its own close button
    // since the last look.
    if (menu_) connect(menu_, &QMenu::aboutToShow, this, &ViewMenu::mnuView_Click);
    // Both options change what the cells show: the board follows at once.
    if (markSelectedField_) {
        connect(markSelectedField_, &QAction::triggered, this, [this](bool checked) {
            view_.MarkSelectedField = checked;
            // Contents and Lines on; NoDoevents, InnerCall and OnePassPaint off: an ordinary outer
            // pass that may yield.
            view_.UpdateMapCnt(true, true, false, false, false);
        });
    }
    if (sectorColors_) {
        connect(sectorColors_, &QAction::triggered, this, [this](bool checked) {
            view_.SectorColors = checked;
            view_.UpdateMapCnt(true, true, false, false, false);
        });
    }
    if (toolbox_) {
        // The lambdas read the WindowSource members when triggered, so SetToolWindows may be
        // called after construction.
        connect(toolbox_, &QAction::triggered, this,
                [this] { ToggleWindow(toolbox_, toolboxWindow_); });
    }
    if (sectors_) {
        connect(sectors_, &QAction::triggered, this,
                [this] { ToggleWindow(sectors_, sectorsWindow_); });
    }
    if (classes_) {
        connect(classes_, &QAction::triggered, this,
                [this] { ToggleWindow(classes_, classesWindow_); });
    }
    for (int i = 0; i < ViewModeCount; ++i) {
        if (modes_[i]) {
            // i is captured by value, so each item passes its own index.
            connect(modes_[i], &QAction::triggered, this, [this, i] { mnuViewMode_Click(i); });
        }
    }
    if (update_) connect(update_, &QAction::triggered, this, &ViewMenu::mnuUpdate_Click);
    connect(&view_, &MapView::minimizedFromNormal, this, &ViewMenu::HideToolWindows);
    connect(&view_, &MapView::restoredFromMinimized, this, &ViewMenu::RestoreToolWindows);
    // Marks the mode item of the view's starting ViewMode.
    UpdateMenuView();
}

QAction* ViewMenu::Find(const QString& name) const {
    return items_(name, -1);
}

void ViewMenu::SetToolWindows(WindowSource toolbox, WindowSource sectors, WindowSource classes) {
    toolboxWindow_ = std::move(toolbox);
    sectorsWindow_ = std::move(sectors);
    classesWindow_ = std::move(classes);
}

void ViewMenu::SetChecked(QAction* item, bool checked) {
    if (item) item->setChecked(checked);
}

bool ViewMenu::IsShown(const WindowSource& source) const {
    // Asks with make false, so a window that was never built counts as hidden and is not created
    // just to be queried.
    QWidget* window = source ? source(false) : nullptr;
    return window && window->isVisible();
}

void ViewMenu::ShowWindow(const WindowSource& source, bool show) {
    // Showing passes make true so the window can be built on first use; hiding passes false, so
    // nothing is built only to be hidden.
    QWidget* window = source ? source(show) : nullptr;
    if (!window) return;
    if (show) {
        window->setWindowModality(Qt::NonModal);
        window->show();
    } else {
        window->hide();
    }
}

void ViewMenu::UpdateMenuView() {
    // A ViewMode outside 0..6 leaves every mode item unchecked.
    for (int i = 0; i < ViewModeCount; ++i) SetChecked(modes_[i], i == view_.ViewMode);
}

void ViewMenu::mnuView_Click() {
    SetChecked(markSelectedField_, view_.MarkSelectedField);
    SetChecked(sectorColors_, view_.SectorColors);
    SetChecked(toolbox_, IsShown(toolboxWindow_));
    SetChecked(sectors_, IsShown(sectorsWindow_));
    SetChecked(classes_, IsShown(classesWindow_));
}

void ViewMenu::ToggleWindow(QAction* item, const WindowSource& source) {
    ShowWindow(source, !IsShown(source));
    // The mark is read back from the window, not set to the wished state, so a source that yields
    // no window leaves the item unchecked.
    SetChecked(item, IsShown(source));
}

void ViewMenu::mnuViewMode_Click(int index) {
    // An index out of range returns before the signal is emitted or any mark is touched.
    if (index < 0 || index >= ViewModeCount) return;
    emit statusPanel1Cleared();
    // Clears all the marks and then sets one, so at most one mode item stays checked.
    for (QAction* item : modes_) SetChecked(item, false);
    SetChecked(modes_[index], true);
    view_.ChangeViewMode(index);
}

void ViewMenu::mnuUpdate_Click() {
    view_.UpdateMapCnt(true, true, false, false, false);
}

void ViewMenu::HideToolWindows() {
    // Must run before the windows are hidden. RestoreToolWindows reads these marks later, and
    // hiding first would record every window as hidden.
    mnuView_Click();
    ShowWindow(classesWindow_, false);
    ShowWindow(toolboxWindow_, false);
    ShowWindow(sectorsWindow_, false);
}

void ViewMenu::RestoreToolWindows() {
    // A missing item counts as unchecked, so its window stays hidden.
    ShowWindow(classesWindow_, classes_ && classes_->isChecked());
    ShowWindow(toolboxWindow_, toolbox_ && toolbox_->isChecked());
    ShowWindow(sectorsWindow_, sectors_ && sectors_->isChecked());
}

}  // namespace mapedit
