#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

class QObject;

namespace mapedit {

// One setting of the property editor and where its value is kept: a line of a file (File,
// with Section for INI files, none for plain Name=Value class files), or nothing (object mode,
// where the editor assigns the values to the object when it is left).
class PropSetting {
public:
    QString File;
    QString Section;
    QString Setting;
    QVariant DefaultValue;
    bool SaveChanges = false;

    QVariant Value() const { return value_; }
    // Stores the value; with SaveChanges it is written to File at once, atomically, every other
    // byte of the file kept. False when that write failed: the value stays as it was.
    bool SetValue(const QVariant& value);
    // The value from File (the default when the file lacks it), stored through SetValue.
    bool LoadValue();
    // Stores without writing. An "AudioEnvironment" object stands for its "Key".
    void SetInitialValue(const QVariant& value);

private:
    QVariant value_;
};

// Loads the values of several settings of one file (File and Section as in PropSetting) with
// one read and, when they save changes and the file lacks some of them, one write: the same
// bytes as LoadValue setting by setting, without a write per setting. False when that write
// failed; the values are loaded all the same.
bool LoadPropSettings(QList<PropSetting>& settings);

// What the property editor edits in object mode: properties read and assigned by name.
class PropertyObject {
public:
    virtual ~PropertyObject() = default;
    // The property's value; nullopt when the object has no such property.
    virtual std::optional<QVariant> Read(const QString& name) = 0;
    // Assigns the values (name, text) in their order; a property the object lacks or refuses
    // is skipped.
    virtual void Assign(const QList<QPair<QString, QString>>& values) = 0;
};

// A live object reached by member name (an engine class object, a fake in tests): properties
// are read with CallByName and written with SetByName; "AudioEnv" sets the "Key" of the
// object's AudioEnv member.
class LateBoundProperties : public PropertyObject {
public:
    explicit LateBoundProperties(QObject* object) : object_(object) {}
    std::optional<QVariant> Read(const QString& name) override;
    void Assign(const QList<QPair<QString, QString>>& values) override;

private:
    QObject* object_;
};

}  // namespace mapedit
