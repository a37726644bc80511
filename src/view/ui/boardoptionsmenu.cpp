/*
 * Connects the board option items of the view menu to the map view's overlay options. The options
 * are read from the settings store into the overlay, then each item the lookup finds is made
 * checkable. A trigger writes its value into the overlay, stores all options and redraws the
 * board. Items the lookup does not find are skipped throughout.
 */
#include "view/ui/boardoptionsmenu.h"

#include <QAction>
#include <QDebug>

#include "view/boardsettings.h"
#include "view/ui/mapview.h"

namespace mapedit {

BoardOptionsMenu::BoardOptionsMenu(MapView& view, ItemLookup items, SettingsStore& settings,
                                   QObject* parent)
    : QObject(parent), view_(view), settings_(settings) {
    objects_ = items(QStringLiteral("mnuViewObjects"), -1);
    levelBelow_ = items(QStringLiteral("mnuViewLevelBelow"), -1);
    grid_ = items(QStringLiteral("mnuViewGrid"), -1);
    for (int i = 0; i < 3; ++i) widths_[i] = items(QStringLiteral("mnuViewWallWidthN"), i);

    view_.Overlay().Options = ReadBoardOptions(settings_);
    // The flag is a pointer to member, so one helper serves the three on/off items, and the item's
    // new check state becomes that option.
    const auto toggle = [this](QAction* item, bool BoardOptions::*flag) {
        if (!item) return;
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, flag](bool checked) {
            view_.Overlay().Options.*flag = checked;
            Changed();
        });
    };
    toggle(objects_, &BoardOptions::ShowObjects);
    toggle(levelBelow_, &BoardOptions::ShowLevelBelow);
    toggle(grid_, &BoardOptions::ShowGrid);
    for (int i = 0; i < 3; ++i) {
        if (!widths_[i]) continue;
        widths_[i]->setCheckable(true);
        // Element i stands for width i + 1, so the second element sets WallWidth 2; the three act
        // as one group, so every width check is set again.
        connect(widths_[i], &QAction::triggered, this, [this, i] {
            view_.Overlay().Options.WallWidth = i + 1;
            UpdateChecks();
            Changed();
        });
    }
    // Runs after every item is checkable, so the options just read show as checks.
    UpdateChecks();
}

void BoardOptionsMenu::UpdateChecks() {
    const BoardOptions& options = view_.Overlay().Options;
    if (objects_) objects_->setChecked(options.ShowObjects);
    if (levelBelow_) levelBelow_->setChecked(options.ShowLevelBelow);
    if (grid_) grid_->setChecked(options.ShowGrid);
    for (int i = 0; i < 3; ++i) {
        if (widths_[i]) widths_[i]->setChecked(options.WallWidth == i + 1);
    }
}

void BoardOptionsMenu::Changed() {
    // A failed store is only reported, and the board is redrawn anyway.
    if (!WriteBoardOptions(settings_, view_.Overlay().Options)) {
        qWarning("Die Ansichtsoptionen des Bretts konnten nicht gespeichert werden.");
    }
    view_.UpdateMapCnt(true, true, false, false, false);
}

}  // namespace mapedit
