/*
 * Keeps an INI file as a vector of Line records, one per physical line, each holding its raw
 * bytes, its own line end, and a kind and decoded name that classify works out. parse splits the
 * bytes into these records and bytes joins them back. Every lookup (findSection, findKey,
 * findFlatKey) walks the vector from the top, so the first match wins. The setters either rewrite
 * the raw bytes of one record or insert a new record through insertLine, which classifies it at
 * once, so later lookups see the change.
 */
#include "toolkit/inifile.h"

#include <QSet>

#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

// Only space and tab count as blanks: a no-break space (byte 0xA0) is part of a value.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Walks inward from both ends past spaces and tabs; an empty or all-blank array gives an empty one
// because begin meets end.
QByteArray trimBlanks(const QByteArray& bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin])) ++begin;
    while (end > begin && isBlank(bytes[end - 1])) --end;
    return bytes.mid(begin, end - begin);
}

// The same trimming for decoded text, so names passed in by callers match names trimmed from the
// file's bytes.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    return text.mid(begin, end - begin);
}

// A section name given to a read or write loses the spaces around it; a tab stays part of it.
QString trimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    return text.mid(begin, end - begin);
}

// A value in a matching pair of double or single quotes loses that outer pair.
QByteArray withoutQuotes(const QByteArray& value) {
    const qsizetype n = value.size();
    // n >= 2 keeps a lone quote from pairing with itself: a value of just " stays as it is, while
    // "" becomes empty.
    if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0]) {
        return value.mid(1, n - 2);
    }
    return value;
}

// Case-insensitive comparison, the matching rule for every section and key lookup here.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The line end given to every inserted line, and to a last line that gets a line after it.
const QByteArray kCrLf("\r\n");

}  // namespace

// Scans once for CR or LF; each break ends one Line, with the text before it as raw and the break
// itself as end. For "a\r\nb\rc" the lines are a with CR LF, b with CR, and c with an empty end,
// so bytes() rebuilds the input exactly.
IniFile IniFile::parse(const QByteArray& bytes) {
    IniFile file;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r') continue;
        // A CR directly followed by LF is one two-byte line end; LF followed by CR counts as two
        // line ends, with an empty line between them.
        qsizetype endLength = (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        file.lines_.push_back(classify(bytes.mid(start, i - start), bytes.mid(i, endLength)));
        // Skips the LF of a CR LF pair so it is not taken as another break.
        i += endLength - 1;
        start = i + 1;
    }
    // Bytes after the last break form a final line with no end; input that ends in a break adds no
    // empty line, and empty input gives no lines.
    if (start < n) file.lines_.push_back(classify(bytes.mid(start), QByteArray()));
    return file;
}

// The first non-blank byte decides the kind: nothing left is Blank, ';' is Comment, '[' with a
// later ']' is Section, otherwise any '=' makes a Key, and anything else stays Other with an empty
// name. For "  [ Main ]x" the name is Main, and the text after ']' is ignored.
IniFile::Line IniFile::classify(QByteArray raw, QByteArray end) {
    Line line;
    line.raw = std::move(raw);
    line.end = std::move(end);
    const QByteArray& r = line.raw;
    qsizetype first = 0;
    while (first < r.size() && isBlank(r[first])) ++first;
    if (first == r.size()) {
        line.kind = Kind::Blank;
    } else if (r[first] == ';') {
        line.kind = Kind::Comment;
    } else if (r[first] == '[' && r.indexOf(']', first + 1) >= 0) {
        const qsizetype close = r.indexOf(']', first + 1);
        line.kind = Kind::Section;
        line.name = TextCodec::decode(trimBlanks(r.mid(first + 1, close - first - 1)));
    } else if (const qsizetype eq = r.indexOf('='); eq >= 0) {
        line.kind = Kind::Key;
        line.name = TextCodec::decode(trimBlanks(r.left(eq)));
    }
    return line;
}

// Sums the sizes first so the output is allocated once.
QByteArray IniFile::bytes() const {
    qsizetype size = 0;
    for (const Line& line : lines_) size += line.raw.size() + line.end.size();
    QByteArray out;
    out.reserve(size);
    for (const Line& line : lines_) {
        out += line.raw;
        out += line.end;
    }
    return out;
}

int IniFile::findSection(const QString& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && sameName(lines_[i].name, section)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int IniFile::findKey(const QString& section, const QString& key) const {
    // Only the first section of that name counts; a later one of the same name is never read.
    const int header = findSection(section);
    if (header < 0) return -1;
    // Searches only the lines up to the next Section line, so keys before the first section are
    // never found here.
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) break;
        if (line.kind == Kind::Key && sameName(line.name, key)) return static_cast<int>(i);
    }
    return -1;
}

// Ignores kinds: any line holding '=' is tested, comments and headers included, with the name
// taken from the text before its first '='. For "; a=b" the name is "; a".
int IniFile::findFlatKey(const QString& key) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const qsizetype eq = line.raw.indexOf('=');
        if (eq < 0) continue;
        const QString name =
            line.kind == Kind::Key ? line.name : TextCodec::decode(trimBlanks(line.raw.left(eq)));
        if (sameName(name, key)) return static_cast<int>(i);
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const int index = findKey(trimSpaces(section), trimBlanks(key));
    if (index < 0) return std::nullopt;
    const QByteArray& raw = lines_[index].raw;
    // Takes everything after the first '=', trims blanks, then removes one matching quote pair: "k
    // =  'a b' " gives a b with its inner space kept.
    return TextCodec::decode(withoutQuotes(trimBlanks(raw.mid(raw.indexOf('=') + 1))));
}

std::optional<QString> IniFile::flatValue(const QString& key) const {
    const int index = findFlatKey(trimBlanks(key));
    if (index < 0) return std::nullopt;
    const QByteArray& raw = lines_[index].raw;
    // No trimming or quote removal, so "k= x " yields " x ".
    return TextCodec::decode(raw.mid(raw.indexOf('=') + 1));
}

bool IniFile::hasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

void IniFile::insertLine(int index, const QByteArray& raw) {
    // A last line with an empty end gets CR LF so that bytes() does not join the new line onto it.
    if (index > 0 && lines_[index - 1].end.isEmpty()) lines_[index - 1].end = kCrLf;
    lines_.insert(lines_.begin() + index, classify(raw, kCrLf));
}

// All checks come before any edit, so a refused call leaves lines_ untouched; then an existing key
// line is rewritten in place or new lines are inserted.
bool IniFile::setValue(const QString& sectionName, const QString& keyName, const QString& value) {
    const QString section = trimSpaces(sectionName);
    const QString key = trimBlanks(keyName);
    // A tab at either end of a section name would be lost when the header is read back, and
    // the name written could then never be found again.
    if (section.isEmpty() || section.startsWith(u'\t') || section.endsWith(u'\t') ||
        key.isEmpty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        section.contains(u']') || key.contains(u'=') || key.startsWith(u';') ||
        key.startsWith(u'[')) {
        return false;
    }
    QByteArray encoded = TextCodec::encode(value);
    // A read drops the blanks around a value and one matching pair of quotes; a value that
    // would lose something that way is written in double quotes, so it reads back whole.
    if (withoutQuotes(trimBlanks(encoded)) != encoded) encoded = '"' + encoded + '"';
    if (const int index = findKey(section, key); index >= 0) {
        Line& line = lines_[index];
        // Keeps the key text, the '=' and any blanks right after it as written, so "Name = old"
        // becomes "Name = new".
        qsizetype keep = line.raw.indexOf('=') + 1;
        while (keep < line.raw.size() && isBlank(line.raw[keep])) ++keep;
        line.raw = line.raw.left(keep) + encoded;
        return true;
    }
    const QByteArray newLine = TextCodec::encode(key) + '=' + encoded;
    const int header = findSection(section);
    // For a missing section, a header and then the key are appended; the second insert lands right
    // after the first.
    if (header < 0) {
        const int end = static_cast<int>(lines_.size());
        insertLine(end, '[' + TextCodec::encode(section) + ']');
        insertLine(end + 1, newLine);
        return true;
    }
    // Blank and comment lines are skipped when looking for the section's last content line; with
    // none, the key goes right after the header.
    int last = header;
    for (int i = header + 1; i < static_cast<int>(lines_.size()); ++i) {
        const Kind kind = lines_[i].kind;
        if (kind == Kind::Section) break;
        if (kind == Kind::Key || kind == Kind::Other) last = i;
    }
    insertLine(last + 1, newLine);
    return true;
}

// Unlike setValue, the value is written without quoting, since flatValue reads it back untrimmed.
bool IniFile::setFlatValue(const QString& keyName, const QString& value) {
    const QString key = trimBlanks(keyName);
    if (key.isEmpty() || key.contains(u'=') || hasLineBreak(key) || hasLineBreak(value)) {
        return false;
    }
    const QByteArray encoded = TextCodec::encode(value);
    if (const int index = findFlatKey(key); index >= 0) {
        Line& line = lines_[index];
        // Everything up to and including the first '=' stays as written, including any leading
        // comment or header text.
        line.raw = line.raw.left(line.raw.indexOf('=') + 1) + encoded;
        // A comment or section line that held the key reads as a key line from now on.
        line = classify(std::move(line.raw), std::move(line.end));
        return true;
    }
    insertLine(static_cast<int>(lines_.size()), TextCodec::encode(key) + '=' + encoded);
    return true;
}

// Case is folded only for the duplicate check; the first spelling met is the one listed.
QStringList IniFile::sectionNames() const {
    QStringList names;
    QSet<QString> seen;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section) continue;
        if (!seen.contains(line.name.toCaseFolded())) {
            seen.insert(line.name.toCaseFolded());
            names.append(line.name);
        }
    }
    return names;
}

QStringList IniFile::keyNames(const QString& sectionName) const {
    QStringList names;
    const int header = findSection(trimSpaces(sectionName));
    if (header < 0) return names;
    QSet<QString> seen;
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) break;
        // An empty key name, as from "=x", is left out, and a name repeated in another case
        // appears once.
        if (line.kind == Kind::Key && !line.name.isEmpty() &&
            !seen.contains(line.name.toCaseFolded())) {
            seen.insert(line.name.toCaseFolded());
            names.append(line.name);
        }
    }
    return names;
}

}  // namespace mapedit
