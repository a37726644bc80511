/*
 * HiveDocument parses hive text into a list of lines, each sorted into a kind. Each line keeps its
 * original text, so serialize writes untouched lines back as they were, and only unreadable lines
 * are dropped. Lookups scan the lines and compare case-folded key paths and names. Registry loads
 * the hive file afresh on every call. Writes go through modify, which applies one change to the
 * parsed document and writes the file only if the document changed. When the document is damaged,
 * modify first copies the original bytes to a .bak file.
 */
#include "toolkit/registry.h"

#include <QDir>
#include <QFileInfo>

#include "toolkit/atomicfile.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

// Only space and tab count as blanks; other whitespace is kept as part of names and values.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Control characters other than the tab make a line unreadable; CR and LF never reach here
// because they end lines.
bool hasControl(const QString& s, bool allowLineEnds = false) {
    // setValue passes allowLineEnds, because a value may hold CR or LF; escapeValue turns them
    // into text before they reach the file.
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 || u == u'\t') continue;
        if (allowLineEnds && (u == u'\r' || u == u'\n')) continue;
        return true;
    }
    return false;
}

QString withoutLeadingBlanks(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return s.mid(i);
}

QString withoutTrailingBlanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && isBlank(s[n - 1])) --n;
    return s.left(n);
}

}  // namespace

// ---- HiveDocument ---------------------------------------------------------------------------

QString HiveDocument::canonicalKey(const QString& key) {
    // Empty parts are dropped, so a leading, trailing or doubled backslash disappears. A key made
    // only of backslashes becomes empty.
    return key.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool HiveDocument::encodable(const QString& s) {
    // A string is encodable when it survives an encode and decode through TextCodec unchanged.
    return TextCodec::decode(TextCodec::encode(s)) == s;
}

bool HiveDocument::validKeyPath(const QString& canonical) {
    return !canonical.isEmpty() && !hasControl(canonical) && encodable(canonical);
}

bool HiveDocument::validName(const QString& name) {
    // A name holding "=" would be split at that sign when parsed again. A first "[" or ";" would
    // make the line read as a header or comment. A leading blank would be stripped by parse, so
    // the name would no longer match.
    if (name.contains(u'=') || hasControl(name) || !encodable(name)) return false;
    if (name.isEmpty()) return true;  // the key's default value
    const QChar first = name[0];
    return first != u'[' && first != u';' && !isBlank(first);
}

HiveDocument HiveDocument::parse(const QByteArray& bytes) {
    HiveDocument doc;
    const QStringList raw = TextCodec::splitLines(TextCodec::decode(bytes));
    doc.lines_.reserve(raw.size());
    // The section the following values belong to; empty before the first header and after a
    // header that cannot be read, whose values then have no key to go to.
    QString key;
    QString folded;
    for (const QString& text : raw) {
        // Every line starts as Unreadable and only takes another kind once it is recognised, so
        // any case not handled below marks the document as damaged.
        Line line{Kind::Unreadable, text, {}, {}, {}, {}};
        const QString body = withoutLeadingBlanks(text);
        // The whole raw line is checked, leading blanks included, before anything else.
        if (hasControl(text)) {
            line.kind = Kind::Unreadable;
        } else if (body.isEmpty()) {
            line.kind = Kind::Blank;
        } else if (body.startsWith(u';')) {
            line.kind = Kind::Comment;
        } else if (body.startsWith(u'[')) {
            // Trailing blanks after "]" are allowed: "[Software\A]  " gives the path "Software\A".
            // "[]" or a header without a closing "]" gives an empty path, which validKeyPath
            // rejects.
            const QString header = withoutTrailingBlanks(body);
            const QString path =
                header.endsWith(u']') ? canonicalKey(header.mid(1, header.size() - 2)) : QString();
            if (header.size() >= 2 && validKeyPath(path)) {
                line.kind = Kind::Header;
                key = path;
                folded = fold(path);
                line.key = key;
                line.folded = folded;
            } else {
                // After a header that cannot be read, the key is cleared, so the values below it
                // stay Unreadable rather than joining the previous section.
                key.clear();
                folded.clear();
            }
        } else {
            // The name is everything before the first "=" and the stored value is everything after
            // it, with spaces kept. "Name = x" gives the name "Name " and the stored value " x".
            const qsizetype eq = body.indexOf(u'=');
            if (eq >= 0 && !key.isEmpty()) {
                line.kind = Kind::Value;
                line.key = key;
                line.folded = folded;
                line.name = body.left(eq);
                line.stored = body.mid(eq + 1);
            }
        }
        // A line without "=", a value outside any readable section and a bad header all end up
        // here.
        if (line.kind == Kind::Unreadable) doc.damaged_ = true;
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

QByteArray HiveDocument::serialize() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines_.size()));
    for (const Line& line : lines_) {
        // Dropping unreadable lines is why a write keeps a .bak copy of a damaged file.
        if (line.kind != Kind::Unreadable) out.append(line.text);
    }
    return TextCodec::encode(TextCodec::joinLines(out));
}

std::optional<QString> HiveDocument::value(const QString& key, const QString& name) const {
    const QString fk = fold(canonicalKey(key));
    const QString fn = fold(name);
    for (const Line& line : lines_) {
        // When a name appears more than once, or a key has several sections, the first matching
        // line in file order wins.
        if (line.kind == Kind::Value && line.folded == fk && fold(line.name) == fn) {
            return unescapeValue(line.stored);
        }
    }
    return std::nullopt;
}

bool HiveDocument::keyExists(const QString& key) const {
    const QString fk = fold(canonicalKey(key));
    // An empty path is the hive's root, which counts as existing even in an empty document.
    if (fk.isEmpty()) return true;
    // The trailing backslash keeps "Soft" from matching the section "Software".
    const QString prefix = fk + u'\\';
    for (const Line& line : lines_) {
        if (line.kind == Kind::Header && (line.folded == fk || line.folded.startsWith(prefix))) {
            return true;
        }
    }
    return false;
}

QStringList HiveDocument::subKeys(const QString& key) const {
    const QString fk = fold(canonicalKey(key));
    const QString prefix = fk.isEmpty() ? QString() : fk + u'\\';
    // depth is how many parts the key has. It indexes the child part of a deeper header: for the
    // key "Software" (depth 1), the header "Software\A\B" gives "A". For the root, depth is 0 and
    // every header's first part is a child.
    const qsizetype depth = fk.isEmpty() ? 0 : fk.count(u'\\') + 1;
    QStringList names;
    QStringList seen;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Header || !line.folded.startsWith(prefix)) continue;
        // Splitting the unfolded key keeps each child in its spelling from the file, while seen
        // holds folded forms to drop duplicates.
        const QStringList parts = line.key.split(u'\\');
        // The key's own section has no part at index depth, so it adds no child.
        if (parts.size() <= depth) continue;
        const QString child = parts[depth];
        const QString foldedChild = fold(child);
        if (!seen.contains(foldedChild)) {
            seen.append(foldedChild);
            names.append(child);
        }
    }
    return names;
}

bool HiveDocument::setValue(const QString& key, const QString& name, const QString& value,
                            bool* changed) {
    if (changed) *changed = false;
    const QString path = canonicalKey(key);
    if (!validKeyPath(path) || !validName(name)) return false;
    if (hasControl(value, true) || !encodable(value)) return false;
    const QString stored = escapeValue(value);
    const QString fk = fold(path);
    const QString fn = fold(name);

    qsizetype header = -1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        if (line.kind == Kind::Value && line.folded == fk && fold(line.name) == fn) {
            // The same stored text means no change; changed stays false, so Registry leaves the
            // file alone.
            if (line.stored == stored) return true;
            // The name keeps the spelling it has in the file.
            line.stored = stored;
            // The line is rebuilt from name and stored text, so leading blanks the old line had
            // are not kept.
            line.text = line.name + u'=' + stored;
            if (changed) *changed = true;
            return true;
        }
        // The first section of the key is remembered in case no value line matches.
        if (header < 0 && line.kind == Kind::Header && line.folded == fk) {
            header = static_cast<qsizetype>(i);
        }
    }

    Line added{Kind::Value, name + u'=' + stored, path, fk, name, stored};
    if (header >= 0) {
        // After the last value of the key's first section, so comments below it stay below.
        std::size_t at = static_cast<std::size_t>(header) + 1;
        // at moves past each value line up to the next header. With the header at 3, values at 4
        // and 5 and a comment at 6, the new value goes in at 6, above the comment.
        for (std::size_t i = at; i < lines_.size() && lines_[i].kind != Kind::Header; ++i) {
            if (lines_[i].kind == Kind::Value) at = i + 1;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
    } else {
        // With no section for the key, a new one in canonical form is appended at the end of the
        // document.
        lines_.push_back({Kind::Header, u'[' + path + u']', path, fk, {}, {}});
        lines_.push_back(std::move(added));
    }
    if (changed) *changed = true;
    return true;
}

bool HiveDocument::createKey(const QString& key, bool* changed) {
    if (changed) *changed = false;
    const QString path = canonicalKey(key);
    if (path.isEmpty()) return true;  // the hive's root always exists
    if (!validKeyPath(path)) return false;
    // keyExists is also true when only a descendant's section exists, so no header is added for
    // such a key.
    if (keyExists(path)) return true;
    lines_.push_back({Kind::Header, u'[' + path + u']', path, fold(path), {}, {}});
    if (changed) *changed = true;
    return true;
}

QString HiveDocument::escapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    const qsizetype n = value.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = value[i];
        if (c == u'\\') {
            qsizetype j = i;
            while (j < n && value[j] == u'\\') ++j;
            const bool beforeEscape = j < n && (value[j] == u'r' || value[j] == u'n' ||
                                                value[j] == u'\r' || value[j] == u'\n');
            // Only runs before r, n, CR or LF are doubled. "C:\Temp" stays as it is. One backslash
            // before the letter n becomes two, so unescapeValue reads the letter back rather than
            // a line feed.
            out += QString(beforeEscape ? 2 * (j - i) : j - i, u'\\');
            i = j;
            continue;
        }
        if (c == u'\r') {
            // A real CR or LF becomes backslash plus letter. A backslash right before a real LF is
            // doubled first, giving three backslashes and n, which decodes to one backslash and an
            // LF.
            out += QLatin1String("\\r");
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

QString HiveDocument::unescapeValue(const QString& stored) {
    QString out;
    out.reserve(stored.size());
    const qsizetype n = stored.size();
    qsizetype i = 0;
    while (i < n) {
        if (stored[i] != u'\\') {
            out += stored[i++];
            continue;
        }
        qsizetype j = i;
        while (j < n && stored[j] == u'\\') ++j;
        const qsizetype run = j - i;
        // Before r or n, each pair of backslashes gives one backslash. An odd run leaves one more
        // backslash that turns the letter into CR or LF: a run of 2 gives one backslash and the
        // letter, a run of 3 gives one backslash and the control character.
        if (j < n && (stored[j] == u'r' || stored[j] == u'n')) {
            out += QString(run / 2, u'\\');
            if (run % 2 == 1) {
                out += stored[j] == u'r' ? u'\r' : u'\n';
            } else {
                out += stored[j];
            }
            i = j + 1;
        } else {
            // A run before any other character, or at the end, is copied unchanged, which keeps
            // plain Windows paths readable.
            out += QString(run, u'\\');
            i = j;
        }
    }
    return out;
}

// ---- Registry -------------------------------------------------------------------------------

Registry::Registry(const QString& configDir) : folder_(configDir + QLatin1String("/registry")) {}

// An unknown hive gives an empty name; readers then return their fallback or nothing, and writers
// fail.
QString Registry::hiveFile(quint32 hive) const {
    switch (hive) {
        case Hive::CurrentUser:
            return folder_ + QLatin1String("/HKEY_CURRENT_USER.ini");
        case Hive::LocalMachine:
            return folder_ + QLatin1String("/HKEY_LOCAL_MACHINE.ini");
        default:
            return {};
    }
}

// A missing file gives an empty, readable document, so a write creates the file. A folder, a file
// over kMaxHiveBytes or a failed read marks the file unreadable, so modify refuses to replace it.
Registry::Loaded Registry::load(const QString& file) const {
    Loaded loaded;
    const QFileInfo info(file);
    if (!info.exists()) return loaded;
    if (info.isDir() || info.size() > kMaxHiveBytes) {
        loaded.readable = false;
        return loaded;
    }
    if (!AtomicFile::read(file, &loaded.bytes)) {
        loaded.readable = false;
        return loaded;
    }
    loaded.doc = HiveDocument::parse(loaded.bytes);
    return loaded;
}

template <typename Change>
bool Registry::modify(quint32 hive, Change change) {
    const QString file = hiveFile(hive);
    if (file.isEmpty()) {
        // The hive number is shown in hexadecimal: 0x80000003 appears as 80000003.
        lastError_ = QStringLiteral("Unbekannter Registrierungszweig: %1").arg(hive, 0, 16);
        return false;
    }
    Loaded loaded = load(file);
    if (!loaded.readable) {
        // Replacing a file we could not read would lose whatever it holds.
        lastError_ = QStringLiteral("Datei kann nicht gelesen werden: %1").arg(file);
        return false;
    }
    bool changed = false;
    // The change returns false only for input the document cannot hold; nothing is written then.
    if (!change(loaded.doc, &changed)) {
        lastError_ = QStringLiteral("Ungültiger Schlüssel, Name oder Wert");
        return false;
    }
    // Without a change, neither the folder nor the file is touched.
    if (!changed) return true;
    if (!QDir().mkpath(folder_)) {
        lastError_ = QStringLiteral("Verzeichnis kann nicht erstellt werden: %1").arg(folder_);
        return false;
    }
    QString error;
    // The original bytes go to the .bak file before the rewrite drops unreadable lines. If that
    // copy fails, the hive file is left as it was.
    if (loaded.doc.damaged() &&
        !AtomicFile::write(file + QLatin1String(".bak"), loaded.bytes, &error)) {
        lastError_ = error;
        return false;
    }
    if (!AtomicFile::write(file, loaded.doc.serialize(), &error)) {
        lastError_ = error;
        return false;
    }
    return true;
}

QString Registry::ReadValue(quint32 hive, const QString& key, const QString& name,
                            const QString& fallback) const {
    const QString file = hiveFile(hive);
    if (file.isEmpty()) return fallback;
    // An unreadable file also yields an empty document, so the fallback is returned just as for a
    // missing value.
    return load(file).doc.value(key, name).value_or(fallback);
}

bool Registry::WriteValue(quint32 hive, const QString& key, const QString& name,
                          const QString& value) {
    return modify(hive, [&](HiveDocument& doc, bool* changed) {
        return doc.setValue(key, name, value, changed);
    });
}

bool Registry::CreateKey(quint32 hive, const QString& key) {
    return modify(hive,
                  [&](HiveDocument& doc, bool* changed) { return doc.createKey(key, changed); });
}

QStringList Registry::ListKeys(quint32 hive, const QString& key) const {
    const QString file = hiveFile(hive);
    if (file.isEmpty()) return {};
    return load(file).doc.subKeys(key);
}

bool Registry::KeyExists(quint32 hive, const QString& key) const {
    const QString file = hiveFile(hive);
    if (file.isEmpty()) return false;
    // For a known hive, an empty key path is true even when the file does not exist.
    return load(file).doc.keyExists(key);
}

}  // namespace mapedit
