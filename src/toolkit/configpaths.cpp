/*
 * Derives the editor's configuration, data and system folders from an environment snapshot: an
 * explicit override folder wins outright; otherwise the XDG base directories are used, falling
 * back to folders under HOME.
 */
#include "toolkit/configpaths.h"

#include <QDir>

namespace mapedit {

namespace {

// An XDG variable counts only when it holds an absolute path, as the base directory rules say.
QString xdgDir(const QProcessEnvironment& env, const char* variable, const QString& home,
               const char* fallback) {
    const QString value = env.value(QString::fromLatin1(variable));
    // A relative value such as "cfg" is ignored, so the folder under HOME is used instead.
    if (QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::cleanPath(home + u'/' + QLatin1String(fallback));
}

}  // namespace

ConfigPaths ConfigPaths::fromEnvironment(const QProcessEnvironment& env) {
    ConfigPaths paths;
    paths.systemDir = QString::fromLatin1(kSystemDir);
    const QString override = env.value(QString::fromLatin1(kConfigDirVariable));
    if (!override.isEmpty()) {
        // A relative override is made absolute against the current directory, e.g. "tmp" in /work
        // becomes /work/tmp, with appdata inside it.
        paths.configDir = QDir::cleanPath(QDir(override).absolutePath());
        paths.appDataDir = paths.configDir + QLatin1String("/appdata");
        return paths;
    }
    QString home = env.value(QStringLiteral("HOME"));
    if (home.isEmpty()) home = QDir::homePath();
    paths.configDir = xdgDir(env, "XDG_CONFIG_HOME", home, ".config") +
                      QLatin1String("/Vorlan-Games/OrvoEngine");
    paths.appDataDir = xdgDir(env, "XDG_DATA_HOME", home, ".local/share");
    return paths;
}

}  // namespace mapedit
