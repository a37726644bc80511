// The main window's two commands on the open map as a whole.
#include "app/ui/frmmapeditmain.h"
#include "catalogue/ui/frmpropedit.h"
#include "document/modmapedit.h"
#include "editing/mapproperties.h"
#include "toolkit/platform.h"

namespace mapedit {

void frmMapEditMain::mnuEditMapProperties_Click() {
    if (!state_.IsMapOpen() || !state_.Document.map()) return;
    MapPropertiesObject map(state_);
    frmPropEdit dialog(state_, platform_.prompter, this);
    dialog.setWindowTitle(QStringLiteral("Karten-Eigenschaften..."));
    dialog.InitFromObject(map, QStringLiteral("map"), state_.MapName);
    dialog.exec();
    dialog.Unload();
}

void frmMapEditMain::mnuToolsSetCustomStart_Click() {
    SetCustomStart(state_, selection_, platform_.prompter);
}

}  // namespace mapedit
