#pragma once

#include <QHash>
#include <QString>

namespace mapedit {

// The per-user application-settings store, addressed by application, section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString get(const QString& app, const QString& section, const QString& key,
                        const QString& fallback) const = 0;
    // False when the value could not be stored.
    virtual bool set(const QString& app, const QString& section, const QString& key,
                     const QString& value) = 0;
};

// A store that lives in memory only, for tests and for runs without a configuration folder.
class MemorySettingsStore : public SettingsStore {
public:
    QString get(const QString& app, const QString& section, const QString& key,
                const QString& fallback) const override {
        return values_.value(id(app, section, key), fallback);
    }
    bool set(const QString& app, const QString& section, const QString& key,
             const QString& value) override {
        values_.insert(id(app, section, key), value);
        return true;
    }

private:
    static QString id(const QString& app, const QString& section, const QString& key) {
        return (app + u'\x1f' + section + u'\x1f' + key).toLower();
    }
    QHash<QString, QString> values_;
};

}  // namespace mapedit
