#pragma once

#include <memory>

#include "app/ui/entryroutine.h"
#include "view/enginehook.h"

namespace mapedit {

class frmLoading;
struct Platform;

// The editor as a game engine hosts it: the engine makes one, fills the members of its Hook()
// and calls HookProc. It owns the editor's state, the hook, the hook's splash window and the
// main window while HookProc runs.
class HostedEditor : public HookEditor {
public:
    // Runs the entry routine's part for a hosted start (the shared folders, the per-user
    // set-up); Ready() is false when the shared folders are not set up (the message has been
    // shown) and the hook must not be called.
    explicit HostedEditor(Platform& platform);
    ~HostedEditor() override;

    bool Ready() const { return ready_; }
    EngineHook& Hook() { return *hook_; }
    EditorSession& Session() { return session_; }
    frmLoading& Splash() { return *splash_; }
    // The main window while HookProc runs; nullptr otherwise.
    frmMapEditMain* MainWindow() { return session_.mainWindow.get(); }

    // HookEditor
    void ShowSplash(const QString& text) override;
    void HideSplash() override;
    void LoadCatalogueFromEngine() override;
    void ShowMainWindow() override;
    bool MainWindowVisible() const override;
    void UnloadMainWindow() override;
    void ShowAbout() override;

private:
    Platform& platform_;
    EditorSession session_;
    std::unique_ptr<frmLoading> splash_;
    std::unique_ptr<EngineHook> hook_;
    bool ready_ = false;
};

}  // namespace mapedit
