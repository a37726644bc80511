/*
 * Keeps property-editor setting values in files or in a live object. PropSetting reads and writes
 * one value through FileTools, using the INI form when Section is set and the flat Name=Value form
 * otherwise. LoadPropSettings loads many settings grouped by file through one IniFile held in
 * memory, and writes a file only when its bytes change. LateBoundProperties reads and assigns the
 * properties of a QObject by name.
 */
#include "catalogue/propsetting.h"

#include <QFileInfo>
#include <QObject>

#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/inifile.h"
#include "toolkit/latebinding.h"
#include "toolkit/regularfile.h"

namespace mapedit {

namespace {

// nullopt when the file lacks the setting; LoadPropSettings replaces that with the default.
std::optional<QString> ReadSetting(const IniFile& file, const PropSetting& s) {
    return s.Section.isEmpty() ? file.flatValue(s.Setting) : file.value(s.Section, s.Setting);
}

bool WriteSetting(IniFile& file, const PropSetting& s, const QString& text) {
    return s.Section.isEmpty() ? file.setFlatValue(s.Setting, text)
                               : file.setValue(s.Section, s.Setting, text);
}

}  // namespace

bool PropSetting::SetValue(const QVariant& value) {
    if (SaveChanges) {
        const QString text = value.toString();
        const bool written = Section.isEmpty()
                                 ? FileTools::WriteFileValue(File, Setting, text)
                                 : FileTools::WriteIniValue(File, Section, Setting, text);
        // Returning before value_ is assigned keeps the stored value equal to what the file holds.
        if (!written) return false;
    }
    value_ = value;
    return true;
}

bool PropSetting::LoadValue() {
    const QString fallback = DefaultValue.toString();
    const QString text = Section.isEmpty()
                             ? FileTools::ReadFileValue(File, Setting, fallback)
                             : FileTools::ReadIniValue(File, Section, Setting, fallback);
    // With SaveChanges, SetValue writes the loaded text back, so a setting missing from the file
    // is added with its default.
    return SetValue(text);
}

void PropSetting::SetInitialValue(const QVariant& value) {
    QObject* object = value.metaType().flags().testFlag(QMetaType::PointerToQObject)
                          ? value.value<QObject*>()
                          : nullptr;
    // Only an object whose class name is exactly AudioEnvironment is replaced by its Key; any
    // other value, other objects included, is stored as toString().
    if (object && qstrcmp(object->metaObject()->className(), "AudioEnvironment") == 0) {
        value_ = CallByName(object, "Key").toString();
        return;
    }
    value_ = value.toString();
}

bool LoadPropSettings(QList<PropSetting>& settings) {
    // Settings of one dialog share their file; each file is read once and written at most once.
    QList<QString> files;
    for (const PropSetting& s : settings) {
        if (!files.contains(s.File)) files << s.File;
    }
    bool allWritten = true;
    for (const QString& path : files) {
        QByteArray before;
        const bool existed = !path.isEmpty() && QFileInfo::exists(path);
        // A file that is there but cannot be read is never replaced by one of defaults.
        const bool readable = existed && RegularFile::read(path, &before);
        if (existed && !readable) allWritten = false;
        // A missing or unreadable file leaves before empty, so every setting of that file falls
        // back to its default.
        IniFile file = IniFile::parse(before);
        bool anySaves = false;
        for (PropSetting& s : settings) {
            if (s.File != path) continue;
            const QString text = ReadSetting(file, s).value_or(s.DefaultValue.toString());
            if (s.SaveChanges) {
                anySaves = true;
                // Writing back a value the file already has leaves the bytes as they were; only
                // settings the file lacked make after differ from before.
                WriteSetting(file, s, text);
            }
            s.SetInitialValue(text);
        }
        if (!anySaves || path.isEmpty() || (existed && !readable)) continue;
        const QByteArray after = file.bytes();
        // An existing file with unchanged bytes is not rewritten, while a missing file is created
        // whenever one of its settings saves changes.
        if (existed && after == before) continue;
        if (!AtomicFile::write(path, after)) allWritten = false;
    }
    return allWritten;
}

std::optional<QVariant> LateBoundProperties::Read(const QString& name) {
    bool ok = false;
    const QVariant value = CallByName(object_, name.toUtf8().constData(), {}, &ok);
    if (!ok) return std::nullopt;
    return value;
}

void LateBoundProperties::Assign(const QList<QPair<QString, QString>>& values) {
    for (const auto& [name, text] : values) {
        // AudioEnv is matched case-insensitively and never set directly: the text goes to the Key
        // of the object that the AudioEnv member returns, and it is dropped when that object is
        // null.
        if (name.compare(QStringLiteral("AudioEnv"), Qt::CaseInsensitive) == 0) {
            QObject* env = qvariant_cast<QObject*>(CallByName(object_, "AudioEnv"));
            if (env) SetByName(env, "Key", text);
            continue;
        }
        SetByName(object_, name.toUtf8().constData(), text);
    }
}

}  // namespace mapedit
