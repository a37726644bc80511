#pragma once

#include <QString>
#include <memory>

#include "support/tempdir.h"
#include "toolkit/configpaths.h"
#include "toolkit/inisettingsstore.h"
#include "toolkit/launcher.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/registry.h"
#include "toolkit/systools.h"

namespace mapedit {
struct ModMapEdit;
}

namespace mapedit::test {

// A complete installation in a temporary folder, with the platform services a test drives it
// through: the configuration folder with both registry hives and the settings store, the shared
// folder, the resource folder and one registered game with its "orvoengine.inf", its data INI
// file (whose "MapEditDir" names the maps folder) and an empty maps folder.
//
//   <root>/config/registry/HKEY_LOCAL_MACHINE.ini, HKEY_CURRENT_USER.ini; config/settings.ini
//   <root>/config/appdata              the per-user application data
//   <root>/Shared/Data, <root>/Resources
//   <root>/Games/<game>/orvoengine.inf ([Engine1.0] AppData=%app%\<game>.ini)
//   <root>/Games/<game>/<game>.ini     ([Linker] MapEditDir=<maps folder>)
//   <root>/Games/<game>/Maps
//
// The prompter is scripted and the launcher records; nothing reaches the user's home folder.
class Installation {
public:
    struct Options {
        QString game = QStringLiteral("Demo");
        bool sharedPath = true;    // "SharedPath" registered
        bool resPath = true;       // "ResPath" registered
        bool registerGame = true;  // the game under the games key
        bool mapsFolder = true;    // the maps folder exists
    };

    Installation() : Installation(Options{}) {}
    explicit Installation(const Options& options);

    QString root() const { return dir_.path(); }
    // Path below the root ("Games/Demo/Maps").
    QString file(const QString& relative) const { return dir_.file(relative); }
    const TempDir& dir() const { return dir_; }

    QString sharedPath() const { return file(QStringLiteral("Shared")); }
    QString resPath() const { return file(QStringLiteral("Resources")); }
    QString gamePath() const { return file(QStringLiteral("Games/") + game_); }
    QString gameInfFile() const { return gamePath() + QStringLiteral("/orvoengine.inf"); }
    QString dataIniFile() const { return gamePath() + u'/' + game_ + QStringLiteral(".ini"); }
    QString mapDir() const { return gamePath() + QStringLiteral("/Maps"); }
    QString game() const { return game_; }

    // The chosen game and its folders, as the start-up leaves them in the editor's state.
    void fillState(ModMapEdit& state) const;

    // Registers a further game (its folder is not created).
    void registerGame(const QString& name, const QString& path);

    ScriptedPrompter prompter;
    RecordingLauncher launcher;

    ConfigPaths& paths() { return paths_; }
    Registry& registry() { return *registry_; }
    IniSettingsStore& settings() { return *settings_; }
    SysTools& sysTools() { return *sysTools_; }
    Platform& platform() { return *platform_; }

private:
    TempDir dir_;
    QString game_;
    ConfigPaths paths_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<IniSettingsStore> settings_;
    std::unique_ptr<SysTools> sysTools_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace mapedit::test
