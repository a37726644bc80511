// The "Extras" menu's own behaviour: the test run, which only a hosting game engine offers.
#include <QAction>
#include <QMenu>
#include <QScopeGuard>

#include "app/ui/frmmapeditmain.h"
#include "document/modmapedit.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "view/testrun.h"
#include "view/ui/viewmenu.h"

namespace mapedit {

void frmMapEditMain::ConnectTools() {
    if (QMenu* tools = Menu(QStringLiteral("mnuTools"))) {
        connect(tools, &QMenu::aboutToShow, this, [this] { mnuTools_Click(); });
    }
}

void frmMapEditMain::mnuTools_Click() {
    // Stand-alone, the test run stays off for the rest of the run once the menu has opened.
    if (state_.EngineHooked) return;
    testMapBlocked_ = true;
    Action(QStringLiteral("mnuTestMap"))->setEnabled(false);
}

void frmMapEditMain::mnuTestMap_Click() {
    // The game plays while the editor's window stays live: one run at a time.
    if (testRunning_) return;
    testRunning_ = true;
    UpdateMenuStates();
    const auto ended = qScopeGuard([this] {
        testRunning_ = false;
        UpdateMenuStates();
    });
    class WindowHost : public TestRunHost {
    public:
        explicit WindowHost(frmMapEditMain& window) : w_(window) {}
        bool SaveMapForTest() override { return w_.commands_->SaveMap(); }
        void HideToolWindows() override { w_.viewMenu_->HideToolWindows(); }
        void RestoreToolWindows() override { w_.viewMenu_->RestoreToolWindows(); }

    private:
        frmMapEditMain& w_;
    } host(*this);
    RunTestMap(state_, *fileTools_, platform_.prompter, host, selection_,
               Action(QStringLiteral("mnuTestMap"))->text());
}

}  // namespace mapedit
