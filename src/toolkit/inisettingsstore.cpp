/*
 * Maps each app and section pair onto one INI section and passes every read and write straight to
 * FileTools with the stored path, so nothing is kept between calls.
 */
#include "toolkit/inisettingsstore.h"

#include <QFileInfo>

#include "toolkit/filetools.h"

namespace mapedit {

IniSettingsStore::IniSettingsStore(QString path) : path_(std::move(path)) {}

// App A and section B give the section A\B.
QString IniSettingsStore::sectionName(const QString& app, const QString& section) {
    return app + u'\\' + section;
}

QString IniSettingsStore::get(const QString& app, const QString& section, const QString& key,
                              const QString& fallback) const {
    return FileTools::ReadIniValue(path_, sectionName(app, section), key, fallback);
}

bool IniSettingsStore::set(const QString& app, const QString& section, const QString& key,
                           const QString& value) {
    // The first setting of a fresh user account also makes the configuration folder.
    if (!FileTools::EnsureDirectory(QFileInfo(path_).absolutePath())) return false;
    return FileTools::WriteIniValue(path_, sectionName(app, section), key, value);
}

}  // namespace mapedit
