/*
 * Creates the map-check window the first time it is needed and shows it for "Karte prüfen...". The
 * window is kept in mapCheck_ as a child of the main window and reused afterwards; each command
 * refreshes its findings before showing it and raising it.
 */
#include "app/ui/frmmapcheck.h"
#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "toolkit/platform.h"
#include "toolkit/ui/windowposition.h"
#include "view/ui/mapview.h"

namespace mapedit {

frmMapCheck& frmMapEditMain::MapCheckWindow() {
    if (!mapCheck_) {
        // A finding's square is shown as a click on it would: its level, then the square.
        auto jump = [this](qint32 x, qint32 y, qint32 l) {
            const Map* map = state_.Document.map();
            if (!map || !map->Contains(x, y, l)) return;
            if (view_->Level != l) view_->SetLevel(l);
            SelectSquare(x, y);
        };
        mapCheck_ = new frmMapCheck(state_, platform_.prompter, jump, this);
        KeepOnScreenWhenShown(*mapCheck_);
    }
    return *mapCheck_;
}

void frmMapEditMain::mnuToolsCheckMap_Click() {
    // Without an open map the command does nothing.
    if (!state_.IsMapOpen()) return;
    frmMapCheck& window = MapCheckWindow();
    window.Refresh();
    window.show();
    window.raise();
}

}  // namespace mapedit
