#pragma once

#include <QString>

#include "toolkit/settingsstore.h"

namespace mapedit {

// The per-user settings store kept as one INI file (the configuration folder's settings.ini).
// Application and section name the INI section application + "\" + section, for example
// "[OrvoEngine\MapEdit]". Every call reads the file afresh, so two stores on the same file (or a
// user editing it) never see stale values; a missing or unreadable file reads as the fallbacks.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(QString path);

    QString get(const QString& app, const QString& section, const QString& key,
                const QString& fallback) const override;
    // Writes atomically; creates the file and its folder when missing.
    bool set(const QString& app, const QString& section, const QString& key,
             const QString& value) override;

    const QString& path() const { return path_; }

private:
    static QString sectionName(const QString& app, const QString& section);
    QString path_;
};

}  // namespace mapedit
