#pragma once

#include "toolkit/configpaths.h"
#include "toolkit/inisettingsstore.h"
#include "toolkit/launcher.h"
#include "toolkit/platform.h"
#include "toolkit/registry.h"
#include "toolkit/systools.h"
#include "toolkit/ui/qtprompter.h"

namespace mapedit {

// The platform services of a program run on the desktop: the configuration the environment
// names, its registry and settings, message boxes and the desktop's launcher. The editor and
// the demo game start from it.
class DesktopPlatform {
public:
    DesktopPlatform()
        : paths_(ConfigPaths::fromEnvironment()),
          registry_(paths_.configDir),
          settings_(paths_.settingsFile()),
          sysTools_(registry_, launcher_, prompter_, paths_),
          platform_{prompter_, launcher_, settings_, registry_, sysTools_, paths_} {}
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    Platform& platform() { return platform_; }
    // The message boxes, to be given the main window as their parent once it exists.
    QtPrompter& prompter() { return prompter_; }

private:
    ConfigPaths paths_;
    Registry registry_;
    DesktopLauncher launcher_;
    QtPrompter prompter_;
    IniSettingsStore settings_;
    SysTools sysTools_;
    Platform platform_;
};

}  // namespace mapedit
