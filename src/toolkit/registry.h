#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace mapedit {

// The two registry hives the editor uses, by their Windows numbers.
namespace Hive {
inline constexpr quint32 CurrentUser = 0x80000001;
inline constexpr quint32 LocalMachine = 0x80000002;
}  // namespace Hive

// One hive file in memory. A key is a section "[Software\Maker\Product]" holding "Name=Value"
// lines; key paths and value names compare without regard to case. Lines that cannot be read
// (control bytes, a header without "]", a line without "=", values under such a header or
// before any header) are skipped and mark the hive as damaged; everything else is kept as
// written, comments and blank lines included, so a rewrite changes only what was changed.
class HiveDocument {
public:
    static HiveDocument parse(const QByteArray& bytes);

    // CR LF lines in Windows-1252; the lines that could not be read are left out.
    QByteArray serialize() const;

    bool damaged() const { return damaged_; }

    std::optional<QString> value(const QString& key, const QString& name) const;
    // A key exists when its section or the section of one of its descendants exists.
    bool keyExists(const QString& key) const;
    // The direct sub-keys in the order their first section (or a descendant's) appears.
    QStringList subKeys(const QString& key) const;

    // Both return false, changing nothing, for a name or key the file cannot hold: an empty key
    // path, control characters, characters outside Windows-1252, a name containing "=" or
    // starting with "[", ";" or a blank. *changed tells whether the document differs now.
    bool setValue(const QString& key, const QString& name, const QString& value,
                  bool* changed = nullptr);
    bool createKey(const QString& key, bool* changed = nullptr);

    // A CR or LF in a value is written as "\r" or "\n"; a run of backslashes that stands before
    // a literal "r" or "n" is doubled. Everything else, Windows paths included, stays as it is.
    static QString escapeValue(const QString& value);
    static QString unescapeValue(const QString& stored);

    // The key path without empty parts ("Software\\A\" is "Software\A").
    static QString canonicalKey(const QString& key);

private:
    enum class Kind { Blank, Comment, Header, Value, Unreadable };
    struct Line {
        Kind kind;
        QString text;    // as read, for blank and comment lines
        QString key;     // canonical path of a header, or of the section a value belongs to
        QString folded;  // case-folded key, for comparisons
        QString name;    // value name
        QString stored;  // value as stored (escaped)
    };

    static QString fold(const QString& s) { return s.toCaseFolded(); }
    static bool encodable(const QString& s);
    static bool validKeyPath(const QString& canonical);
    static bool validName(const QString& name);

    std::vector<Line> lines_;
    bool damaged_ = false;
};

// The Windows registry, kept as one INI-like file per hive in the
// configuration folder: registry/HKEY_CURRENT_USER.ini and registry/HKEY_LOCAL_MACHINE.ini.
// Every call reads the file afresh, so changes by other tools show at once. A damaged file is
// read as far as it can be and left untouched until a write, which first copies it to
// "<file>.bak" and then replaces it atomically.
class Registry {
public:
    explicit Registry(const QString& configDir);

    QString ReadValue(quint32 hive, const QString& key, const QString& name,
                      const QString& fallback) const;
    // Creates the key if needed. False when the hive is unknown, the file could not be read or
    // written, or the name or value cannot be stored (see HiveDocument::setValue).
    bool WriteValue(quint32 hive, const QString& key, const QString& name, const QString& value);
    bool CreateKey(quint32 hive, const QString& key);
    QStringList ListKeys(quint32 hive, const QString& key) const;
    bool KeyExists(quint32 hive, const QString& key) const;

    // The file of a hive; empty for an unknown hive number.
    QString hiveFile(quint32 hive) const;
    QString folder() const { return folder_; }
    // Why the last failed write failed, for messages.
    QString lastError() const { return lastError_; }

    // A hive file larger than this is not read at all (and not overwritten).
    static constexpr qint64 kMaxHiveBytes = 16 * 1024 * 1024;

private:
    struct Loaded {
        HiveDocument doc;
        QByteArray bytes;
        bool readable = true;  // false: exists but cannot be read; writes must not replace it
    };
    Loaded load(const QString& file) const;
    template <typename Change>
    bool modify(quint32 hive, Change change);

    QString folder_;
    QString lastError_;
};

}  // namespace mapedit
