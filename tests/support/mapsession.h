#pragma once

#include <QString>

#include "app/mapmenucontroller.h"
#include "document/modmapedit.h"
#include "toolkit/prompter.h"
#include "toolkit/settingsstore.h"

namespace mapedit::test {

// The map commands as the window runs them, on a maps folder, without a window: questions go
// to the scripted prompter and settings stay in memory.
struct MapSession {
    explicit MapSession(const QString& mapDir) { state.MapDir = mapDir; }
    ModMapEdit state;
    ScriptedPrompter prompter;
    MemorySettingsStore settings;
    HeadlessMapMenuHost host;
    MapMenuController commands{state, prompter, settings, host};
};

}  // namespace mapedit::test
