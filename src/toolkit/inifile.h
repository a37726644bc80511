#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace mapedit {

// An INI or key=value text file held as its lines with their raw bytes, so that a change to one
// value rewrites only that line and every other byte of the file stays as it was (line ends,
// Windows-1252 bytes, odd bytes, comments).
//
// Reading follows the rules of Windows' private-profile functions: "[name]" starts a section,
// ";" at the start of a line (after blanks) makes a comment, "name=value" is a key; lines end in
// CR LF, LF or CR alone; section and key names compare without regard to case; blanks (space,
// tab) around names and values in the file are ignored; the first match wins, and of two
// sections of the same name only the first is searched. Keys before the first section belong
// to no section.
class IniFile {
public:
    IniFile() = default;
    static IniFile parse(const QByteArray& bytes);

    // The file's bytes: unchanged lines byte for byte, changed and new lines with CR LF.
    QByteArray bytes() const;

    // The value of key in section, or nullopt. The value is trimmed, and then a matching outer
    // pair of double or single quotes is removed ("val" and 'val' read as val, blanks inside
    // kept; "val' reads as written). The section given loses the spaces around it but not a
    // tab, the key both.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces the first matching key's value or adds the key: after the section's last key (or
    // other content line) so trailing blank lines and comments stay in front of the next section,
    // or as a new section at the end of the file. A last line without line end gets one first.
    // False, with nothing changed, for a name or value the file cannot hold: an empty name, a
    // line break anywhere, "]" in a section name or a tab at either end of it, "=" in a key or
    // a key that would read as a section or comment.
    bool setValue(const QString& section, const QString& key, const QString& value);

    // The sections in file order, each name once (first spelling), and the keys of the first
    // section of a name.
    QStringList sectionNames() const;
    QStringList keyNames(const QString& section) const;

    // Section-less lookup for plain key=value files: the text after the first "=" of the first
    // line whose text before that "=" equals key (trimmed, any case). The value is returned as
    // written, blanks included, so that a value written and read back is the same text.
    std::optional<QString> flatValue(const QString& key) const;

    // Replaces that line (keeping the key as written there) or appends "key=value". False for an
    // empty key, a key with "=" and a key or value with a line break.
    bool setFlatValue(const QString& key, const QString& value);

    int lineCount() const { return static_cast<int>(lines_.size()); }

private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    struct Line {
        QByteArray raw;  // the line without its line end
        QByteArray end;  // "\r\n", "\n", "\r" or empty for a last line without line end
        Kind kind = Kind::Other;
        QString name;  // trimmed section or key name
    };

    static Line classify(QByteArray raw, QByteArray end);
    // Index of the line holding key in section, or -1.
    int findKey(const QString& section, const QString& key) const;
    int findSection(const QString& section) const;
    int findFlatKey(const QString& key) const;
    // Inserts a new line at index, giving the line before it a line end if it has none.
    void insertLine(int index, const QByteArray& raw);
    static bool hasLineBreak(const QString& text);

    std::vector<Line> lines_;
};

}  // namespace mapedit
