/*
 * Carries out the HookEditor calls through which the engine's hook drives the editor: the splash
 * status, loading the class catalogue, the main window's life and the About box. The constructor
 * builds the splash, then the hook over the session's state and this object, and then runs the
 * entry routine. The main window lives in session_.mainWindow from ShowMainWindow until
 * UnloadMainWindow. The destructor drops the hook before unloading any main window still open.
 */
#include "app/ui/hostededitor.h"

#include "app/about.h"
#include "app/ui/frmloading.h"
#include "app/ui/frmmapeditmain.h"
#include "catalogue/classcatalogue.h"
#include "toolkit/platform.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

HostedEditor::HostedEditor(Platform& platform)
    : platform_(platform), splash_(std::make_unique<frmLoading>()) {
    // The hook is built after session_ and splash_ because it takes session_.state and this
    // editor, whose splash calls need splash_.
    hook_ = std::make_unique<EngineHook>(session_.state, *this);
    ready_ = RunEntryRoutine(platform_, session_, false);
}

HostedEditor::~HostedEditor() {
    // The hook goes first: it lets go of the state that CurrentHook names.
    hook_.reset();
    if (session_.mainWindow) UnloadMainWindow();
}

void HostedEditor::ShowSplash(const QString& text) {
    splash_->SetStatus(text);
    splash_->show();
    KeepOnScreen(*splash_);
}

void HostedEditor::HideSplash() {
    splash_->hide();
}

void HostedEditor::LoadCatalogueFromEngine() {
    mapedit::LoadCatalogueFromEngine(session_.state, true);
}

void HostedEditor::ShowMainWindow() {
    // Assigning a new window here destroys any earlier one held in mainWindow, without close()
    // being run on it.
    session_.mainWindow = std::make_unique<frmMapEditMain>(session_.state, platform_);
    session_.mainWindow->Load();
    session_.mainWindow->show();
}

bool HostedEditor::MainWindowVisible() const {
    return session_.mainWindow && session_.mainWindow->isVisible();
}

void HostedEditor::UnloadMainWindow() {
    if (!session_.mainWindow) return;
    // The program's own close asks nothing and runs the window's unload.
    session_.mainWindow->close();
    // close() runs first so the window's own unload happens while the object still exists; reset
    // then destroys it.
    session_.mainWindow.reset();
}

void HostedEditor::ShowAbout() {
    mapedit::ShowAbout(platform_.prompter, session_.state.GameKey);
}

}  // namespace mapedit
