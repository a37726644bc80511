/*
 * Implements the object a game engine drives by name to host the editor. It forwards window work
 * to a HookEditor and records the hosted game in the shared ModMapEdit state. HookProc runs a
 * local event loop until the main window is hidden and refuses to be re-entered.
 */
#include "view/enginehook.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "document/modmapedit.h"
#include "toolkit/latebinding.h"

namespace mapedit {

EngineHook::EngineHook(ModMapEdit& state, HookEditor& editor, QObject* parent)
    : QObject(parent), state_(state), editor_(editor) {
    setObjectName(QStringLiteral("EngineHook"));
}

EngineHook::~EngineHook() {
    // Clears the shared pointer only when it still names this hook, so a newer hook is left in
    // place.
    if (state_.CurrentHook == this) state_.CurrentHook = nullptr;
}

QVariant EngineHook::DebugMsg(const QVariant& text) {
    editor_.ShowSplash(text.toString());
    // Pending events run so the splash can show its text while the engine keeps working.
    QCoreApplication::processEvents();
    return {};
}

QVariant EngineHook::HookProc() {
    if (running_) return false;
    running_ = true;
    state_.EngineHooked = true;
    state_.CurrentHook = this;

    QObject* game = game_.data();
    state_.GameKey = CallByName(game, "GameKey").toString();
    state_.GamePath = CallByName(game, "GamePath").toString();
    state_.GameInfFile.clear();

    editor_.HideSplash();
    editor_.LoadCatalogueFromEngine();
    editor_.ShowMainWindow();
    // Waits for events instead of spinning and leaves once the main window is no longer visible.
    // The shared state and the running flag are reset only after the window is unloaded.
    while (editor_.MainWindowVisible()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    editor_.UnloadMainWindow();
    state_.CurrentHook = nullptr;
    running_ = false;
    return true;
}

QVariant EngineHook::GetGameFunctions(const QVariant& index) {
    // Index 0 answers with the number of functions, as text.
    switch (index.toInt()) {
        case 0:
            return QStringLiteral("1");
        case 1:
            return QStringLiteral("Über...");
        default:
            return QString();
    }
}

QVariant EngineHook::CallGameFunction(const QVariant& index) {
    if (index.toInt() == 1) editor_.ShowAbout();
    return {};
}

QVariant EngineHook::HideSplash() {
    editor_.HideSplash();
    return {};
}

QObject* HookedGame(QObject* hook) {
    if (!hook) return nullptr;
    return CallByName(hook, "OrvoGame").value<QObject*>();
}

QStringList GameMapNames(QObject* hook) {
    QStringList names;
    QObject* game = HookedGame(hook);
    if (!game) return names;
    // Items that are not objects are skipped, so the names keep the game's order without gaps.
    for (const QVariant& item : CallByName(game, "Maps").toList()) {
        if (auto* map = item.value<QObject*>())
            names.append(CallByName(map, "MapName").toString());
    }
    return names;
}

}  // namespace mapedit
