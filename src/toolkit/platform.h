#pragma once

#include "toolkit/configpaths.h"

namespace mapedit {

class Launcher;
class Prompter;
class Registry;
class SettingsStore;
class SysTools;

// The platform services of one run, handed to whoever needs them. The application (or a test)
// owns every object referred to here and keeps it alive for as long as the bundle is used.
struct Platform {
    Prompter& prompter;
    Launcher& launcher;
    SettingsStore& settings;
    Registry& registry;
    SysTools& sysTools;  // works over registry, launcher and prompter above
    ConfigPaths paths;
};

}  // namespace mapedit
