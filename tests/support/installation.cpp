/*
 * Builds the test installation in its temporary folder in a fixed order: the config paths, then
 * the registry and settings store on them, then SysTools and the Platform that refers to all of
 * them. The constructor then writes the folders and the game's two INI files and registers
 * whatever Options asks for. A failed step throws std::runtime_error, either through require or
 * through TempDir::write.
 */
#include "support/installation.h"

#include <QDir>
#include <stdexcept>

#include "document/modmapedit.h"
#include "toolkit/settingskeys.h"

namespace mapedit::test {

namespace {

// Turns a false result into an exception whose text names the step, e.g. "test installation:
// cannot make the resource folder".
void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test installation: cannot ") + what);
}

}  // namespace

// file() depends on dir_, which is declared before the other members and so exists before this
// body runs.
Installation::Installation(const Options& options) : game_(options.game) {
    paths_.configDir = file(QStringLiteral("config"));
    paths_.appDataDir = file(QStringLiteral("config/appdata"));
    paths_.systemDir = file(QStringLiteral("system"));
    // This order cannot change: the registry and settings use paths_, sysTools_ holds *registry_,
    // and platform_ holds references to all of these.
    registry_ = std::make_unique<Registry>(paths_.configDir);
    settings_ = std::make_unique<IniSettingsStore>(paths_.settingsFile());
    sysTools_ = std::make_unique<SysTools>(*registry_, launcher, prompter, paths_);
    platform_ = std::unique_ptr<Platform>(
        new Platform{prompter, launcher, *settings_, *registry_, *sysTools_, paths_});
    // A new configuration shows the board's grid; the tests see the board as the view modes
    // paint it, and those of the grid turn it on themselves.
    require(settings_->set(QString::fromLatin1(SettingsKeys::kApp),
                           QString::fromLatin1(SettingsKeys::kSection), QStringLiteral("ShowGrid"),
                           QStringLiteral("False")),
            "switch the grid off");

    require(QDir().mkpath(sharedPath() + QStringLiteral("/Data")), "make the shared folder");
    require(QDir().mkpath(resPath()), "make the resource folder");
    // For the game "Demo" this writes AppData=%app%\Demo.ini under [Engine1.0].
    dir_.write(QStringLiteral("Games/") + game_ + QStringLiteral("/orvoengine.inf"),
               "[Engine1.0]\r\nAppData=%app%\\" + game_.toLatin1() + ".ini\r\n");
    // The maps folder is written with "\", as the game's files on Windows have it.
    const QByteArray mapDirText = mapDir().toLatin1().replace('/', '\\');
    dir_.write(QStringLiteral("Games/") + game_ + u'/' + game_ + QStringLiteral(".ini"),
               "[Linker]\r\nMapEditDir=" + mapDirText + "\r\n");
    // The INI names the maps folder even when mapsFolder is false, so a test can meet a folder
    // that is named but missing.
    if (options.mapsFolder) require(QDir().mkpath(mapDir()), "make the maps folder");

    const QString engineKey = QString::fromLatin1(SettingsKeys::kEngineKey);
    // SharedPath and ResPath go under the engine key in the LocalMachine hive; an unset option
    // leaves that value unregistered.
    if (options.sharedPath) {
        require(registry_->WriteValue(Hive::LocalMachine, engineKey, QStringLiteral("SharedPath"),
                                      sharedPath()),
                "register SharedPath");
    }
    if (options.resPath) {
        require(registry_->WriteValue(Hive::LocalMachine, engineKey, QStringLiteral("ResPath"),
                                      resPath()),
                "register ResPath");
    }
    if (options.registerGame) registerGame(game_, gamePath());
}

void Installation::registerGame(const QString& name, const QString& path) {
    require(registry_->WriteValue(Hive::LocalMachine, SettingsKeys::GameRegistryKey(name),
                                  QStringLiteral("Path"), path),
            "register the game");
}

// Sets only these five game and folder fields of the state.
void Installation::fillState(ModMapEdit& state) const {
    state.GameKey = game();
    state.GamePath = gamePath();
    state.GameInfFile = gameInfFile();
    state.SharedPath = sharedPath();
    state.ResPath = resPath();
}

}  // namespace mapedit::test
