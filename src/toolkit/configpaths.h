#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace mapedit {

// Where the editor keeps its configuration: the registry hives, the settings store and the
// per-user application data. Everything hangs off $MAPEDIT_CONFIG_DIR when it is set, so tests
// and demo runs never touch the user's home folder.
struct ConfigPaths {
    QString configDir;   // registry/ and settings.ini live here
    QString appDataDir;  // special folder 26, the per-user application data
    QString systemDir;   // special folder 36, the Windows folder of system programs

    QString settingsFile() const { return configDir + QLatin1String("/settings.ini"); }
    QString registryDir() const { return configDir + QLatin1String("/registry"); }

    // $MAPEDIT_CONFIG_DIR, else $XDG_CONFIG_HOME/Vorlan-Games/OrvoEngine (XDG_CONFIG_HOME
    // defaulting to ~/.config); application data in $MAPEDIT_CONFIG_DIR/appdata, else the XDG
    // data home ($XDG_DATA_HOME, default ~/.local/share).
    static ConfigPaths fromEnvironment(
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

    static constexpr const char* kConfigDirVariable = "MAPEDIT_CONFIG_DIR";
    static constexpr const char* kSystemDir = "/usr/bin";
};

}  // namespace mapedit
