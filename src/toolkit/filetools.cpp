/*
 * Implements FileTools: path and text helpers, INI and key=value file access, copying, moving and
 * removing files, wildcard listing, and messages through the Prompter and SettingsStore. Reads go
 * through AtomicFile and RegularFile; an edit goes through editFile, which parses the file into an
 * IniFile, applies one change and writes back only when the bytes differ. Copies stream into an
 * AtomicFile::Writer beside the target. Listing reads directory entries directly, and one
 * case-folded name per entry serves both the match and the sort.
 */
#include "toolkit/filetools.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringView>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "toolkit/atomicfile.h"
#include "toolkit/conv.h"
#include "toolkit/inifile.h"
#include "toolkit/prompter.h"
#include "toolkit/regularfile.h"
#include "toolkit/settingsstore.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

// Caps PadNumber's width, so a huge width cannot build a huge string.
constexpr int kMaxPadWidth = 1024;
const QString kSilencedApp = QStringLiteral("OrvoEngine");
const QString kSilencedSection = QStringLiteral("SilencedMessages");

bool isSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

// Either separator counts; -1 when neither occurs, so FileNameOf's +1 gives the whole path.
qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

// A broken link is not exists() but is still an entry at that name, so CopyFile and MoveFile treat
// it as a target that is there.
bool isThere(const QFileInfo& info) {
    return info.exists() || info.isSymLink();
}

// Reads the file (missing counts as empty), lets edit change it and writes it back atomically.
// A file that is there but cannot be read is never rewritten.
template <typename Edit>
bool editFile(const QString& path, Edit edit) {
    const QFileInfo info(path);
    QByteArray before;
    const bool existed = isThere(info);
    // A folder, or a file that cannot be read, fails before parsing, so its contents are never
    // replaced by an edit of an empty file.
    if (existed && (!info.isFile() || !AtomicFile::read(path, &before))) return false;
    IniFile file = IniFile::parse(before);
    if (!edit(file)) return false;
    const QByteArray after = file.bytes();
    // An unchanged existing file is not rewritten; a file that did not exist is written even when
    // empty, so it comes into being.
    if (existed && after == before) return true;
    return AtomicFile::write(path, after);
}

IniFile readIni(const QString& path) {
    QByteArray bytes;
    // Missing, non-regular or unreadable files all give an empty IniFile, so every lookup falls
    // back.
    if (!QFileInfo(path).isFile() || !AtomicFile::read(path, &bytes)) return {};
    return IniFile::parse(bytes);
}

// Streams from into a temporary file beside to, which then replaces to.
bool copyThroughTemp(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return false;
    AtomicFile::Writer out(to);
    if (!out.open()) return false;
    // 1 << 16 is a 65,536-byte chunk; the source is never held whole in memory.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        // A read error (n < 0) or a failed append returns before commit.
        if (n < 0 || (n > 0 && !out.append(buffer.constData(), n))) return false;
        // n == 0 is the end of the file; an empty source gives an empty target.
        if (n == 0) break;
    }
    return out.commit(true);
}

bool isReservedDeviceName(const QString& name) {
    // The part before the first dot, so "con.txt" and "COM1.tar.gz" reduce to their device part;
    // trailing spaces are dropped too, so "NUL .txt" is caught.
    QString base = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    while (base.endsWith(u' ')) base.chop(1);
    base = base.toUpper();
    if (base == u"CON" || base == u"PRN" || base == u"AUX" || base == u"NUL") return true;
    // Exactly four characters ending in 1-9: "COM1" and "lpt9" count, "COM0" and "COM10" do not.
    return base.size() == 4 && (base.startsWith(u"COM") || base.startsWith(u"LPT")) &&
           base[3] >= u'1' && base[3] <= u'9';
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs are dropped; line ends and other whitespace stay.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

// The wildcard match of a name and a pattern both already case-folded.
bool MatchesFolded(const QString& s, const QString& p) {
    // Greedy matching with backtracking to the last "*": star is its pattern position and mark the
    // name position it has swallowed up to. On a mismatch the star takes one more character:
    // "*.txt" against "ab.txt" tries the star as "", "a", then "ab", after which ".txt" matches to
    // the end.
    qsizetype i = 0, j = 0, star = -1, mark = 0;
    while (i < s.size()) {
        if (j < p.size() && (p[j] == u'?' || p[j] == s[i])) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == u'*') {
            star = j++;
            mark = i;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == u'*') ++j;
    // An empty pattern matches nothing, an empty name included.
    return j == p.size() && !p.isEmpty();
}

}  // namespace

FileTools::FileTools(Prompter& prompter, SettingsStore& settings)
    : prompter_(prompter), settings_(settings) {}

bool FileTools::FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool FileTools::FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FileTools::EnsureDirectory(const QString& path) {
    // mkpath also returns true when the folder already exists.
    return !path.isEmpty() && QDir().mkpath(path);
}

QString FileTools::ReadWholeFile(const QString& path, bool* ok) {
    QString text;
    // A folder or missing path is not read; text comes back only when the whole read succeeded.
    const bool read = QFileInfo(path).isFile() && AtomicFile::readText(path, &text);
    if (ok) *ok = read;
    return read ? text : QString();
}

bool FileTools::WriteWholeFile(const QString& path, const QString& text) {
    return !path.isEmpty() && AtomicFile::writeText(path, text);
}

int FileTools::CountLines(const QString& path) {
    return static_cast<int>(TextCodec::splitLines(ReadWholeFile(path)).size());
}

QString FileTools::ReadFileValue(const QString& file, const QString& key,
                                 const QString& fallback) {
    // Line by line up to the first match, the rules of IniFile::flatValue: a file of millions
    // of lines costs no more memory than its longest line.
    const QString wanted = trimBlanks(key);
    // A byte-level blank test, as the lines stay raw bytes until a name matches.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::optional<QString> found;
    const bool read = RegularFile::forEachLine(file, {}, [&](QByteArrayView line) {
        // Lines without "=" are skipped; the first "=" splits, so a value may itself hold "=".
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) return true;
        QByteArrayView left = line.first(eq);
        while (!left.isEmpty() && blank(left.front())) left = left.sliced(1);
        while (!left.isEmpty() && blank(left.back())) left.chop(1);
        // One byte per character in the file's code page: only names of the key's length can be.
        if (left.size() != wanted.size() ||
            TextCodec::decode(left.toByteArray())
                    .compare(wanted, Qt::CaseInsensitive) != 0) {
            return true;
        }
        // The value is everything after the first "=", decoded but not trimmed; returning false
        // stops the read, so a repeated key gives its first value.
        found = TextCodec::decode(line.sliced(eq + 1).toByteArray());
        return false;
    });
    // A read that fails gives the fallback even if a match was seen before the failure.
    return read && found ? *found : fallback;
}

bool FileTools::WriteFileValue(const QString& file, const QString& key, const QString& value) {
    // Checked before the file is opened, so a text the code page cannot hold leaves the file as it
    // was.
    if (!TextCodec::canEncode(key + value)) return false;
    return editFile(file, [&](IniFile& ini) { return ini.setFlatValue(key, value); });
}

QString FileTools::ReadIniValue(const QString& file, const QString& section, const QString& key,
                                const QString& fallback) {
    // An empty value present in the file comes back as ""; only a missing key falls back.
    if (std::optional<QString> value = readIni(file).value(section, key)) return *value;
    // The fallback comes back as Windows returns it: without trailing spaces, leading ones kept.
    qsizetype end = fallback.size();
    while (end > 0 && fallback[end - 1] == u' ') --end;
    // A fallback of "  x  " gives "  x".
    return fallback.left(end);
}

bool FileTools::WriteIniValue(const QString& file, const QString& section, const QString& key,
                              const QString& value) {
    if (!TextCodec::canEncode(section + key + value)) return false;
    return editFile(file, [&](IniFile& ini) { return ini.setValue(section, key, value); });
}

bool FileTools::CopyFile(const QString& from, const QString& to, bool overwrite) {
    if (!QFileInfo(from).isFile() || to.isEmpty()) return false;
    const QFileInfo target(to);
    // A folder target fails even with overwrite; a broken link counts as a target that is there.
    if (isThere(target) && (!overwrite || target.isDir())) return false;
    return copyThroughTemp(from, to);
}

bool FileTools::DuplicateFile(const QString& from, const QString& to, bool overwrite) {
    return CopyFile(from, to, overwrite);
}

bool FileTools::MoveFile(const QString& from, const QString& to, bool overwrite) {
    const QFileInfo source(from);
    const QFileInfo target(to);
    // A missing source or empty target sets ENOENT, as the system's rename would for a missing
    // source.
    if (!isThere(source) || to.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    // An existing target blocks a folder source even with overwrite, so a folder never replaces
    // anything.
    if (isThere(target) && (!overwrite || target.isDir() || source.isDir())) {
        errno = target.isDir() ? EISDIR : EEXIST;
        return false;
    }
    // One rename, replacing an existing target in the same step, so the file always has one of
    // its two names; both folders are synced before this returns.
    if (AtomicFile::renameSynced(from, to, overwrite)) return true;
    // Only a cross-device failure (EXDEV) of a regular file falls back to copying; any other
    // failure keeps the errno set by the rename, and folders cannot cross file systems.
    if (errno != EXDEV || !source.isFile()) return false;
    // Across file systems: the copy is whole and on disk before the source goes.
    if (!copyThroughTemp(from, to)) return false;
    // When removal fails, false is returned with the complete copy at to and the source still in
    // place.
    return AtomicFile::removeSynced(from);
}

bool FileTools::RemoveFile(const QString& path) {
    return AtomicFile::removeSynced(path);
}

QString FileTools::FileNameOf(const QString& path) {
    // No separator gives the whole path; a trailing separator gives "".
    return path.mid(lastSeparator(path) + 1);
}

QString FileTools::FolderOf(const QString& path) {
    const qsizetype cut = lastSeparator(path);
    if (cut < 0) return {};
    QString folder = path.left(cut);
    while (!folder.isEmpty() && isSeparator(folder.back())) folder.chop(1);
    // Stripping may leave nothing when the path starts at a separator: "/a" and "//a" give their
    // first character, "/", as the folder.
    return folder.isEmpty() ? path.left(1) : folder;
}

QString FileTools::ExtensionOf(const QString& path) {
    const QString name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the name is searched, so "dir.d/file" gives "" and "a.tar.gz" gives "gz"; "a." gives
    // "".
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString FileTools::TextAfter(const QString& text, int n) {
    if (n <= 0) return text;
    return n >= text.size() ? QString() : text.mid(n);
}

QString FileTools::CutRight(const QString& text, int n) {
    if (n <= 0) return text;
    return n >= text.size() ? QString() : text.left(text.size() - n);
}

QString FileTools::PadNumber(const QString& text, int width) {
    width = std::min(width, kMaxPadWidth);
    const bool signed_ = text.startsWith(u'-') || text.startsWith(u'+');
    const QStringView digits = QStringView(text).sliced(signed_ ? 1 : 0);
    // A lone sign, an empty text or one already at width comes back unchanged; a width of zero or
    // less never pads.
    if (digits.isEmpty() || text.size() >= width) return text;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return text;
    }
    // "-7" at width 3: the sign, 3 - 2 = 1 zero, then the digits, giving "-07".
    return text.left(signed_ ? 1 : 0) + QString(width - text.size(), u'0') + digits.toString();
}

QStringList FileTools::SplitFields(const QString& text, const QString& separator, bool trim,
                                   int maxFields, QChar quote) {
    QStringList fields;
    if (text.isEmpty()) return fields;
    QString field;
    bool quoted = false;
    // The stretch of field that came from inside quotes, which trimming must not touch.
    qsizetype protectedBegin = -1;
    qsizetype protectedEnd = -1;
    auto finish = [&] {
        // A quote still open at a field's end protects up to that end.
        if (quoted) protectedEnd = field.size();
        if (trim) {
            qsizetype end = field.size();
            // Trimming stops at the protected stretch: with quote '"' and separator ",", the text
            // ' " x " ,y' gives " x " and "y".
            const qsizetype minEnd = protectedBegin < 0 ? 0 : protectedEnd;
            while (end > minEnd && isBlank(field[end - 1])) --end;
            qsizetype begin = 0;
            const qsizetype maxBegin = protectedBegin < 0 ? end : protectedBegin;
            while (begin < maxBegin && isBlank(field[begin])) ++begin;
            field = field.mid(begin, end - begin);
        }
        fields.append(field);
        field.clear();
        protectedBegin = protectedEnd = -1;
    };
    const QStringView view(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull() && c == quote) {
            quoted = !quoted;
            if (quoted && protectedBegin < 0) protectedBegin = field.size();
            if (!quoted) protectedEnd = field.size();
            continue;
        }
        // The last allowed field takes the rest: maxFields 2 turns "a,b,c" into "a" and "b,c",
        // though quote characters in it are still dropped.
        const bool mayCut = maxFields <= 0 || fields.size() < maxFields - 1;
        if (!quoted && mayCut && !separator.isEmpty() && view.sliced(i).startsWith(separator)) {
            finish();
            // Skips the rest of a separator longer than one character.
            i += separator.size() - 1;
            continue;
        }
        field += c;
    }
    // The last field is added even when empty, so "a," gives "a" and "", and "," gives two empty
    // fields.
    finish();
    return fields;
}

bool FileTools::IsInvalidFileName(const QString& name) {
    // The limit is in UTF-8 bytes: 100 characters of three bytes each (300 bytes) fail.
    if (name.isEmpty() || name.toUtf8().size() > kMaxNameBytes) return true;
    for (QChar c : name) {
        // Characters below 32 are the control characters.
        if (c.unicode() < 32 || QStringView(u"\\/:*?\"<>|").contains(c)) return true;
    }
    if (name.endsWith(u'.') || name.endsWith(u' ')) return true;
    return isReservedDeviceName(name);
}

bool FileTools::IsPlainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

QString FileTools::FindAnyCase(const QString& folder, const QString& name) {
    const QString prefix = folder.isEmpty() ? QString() : folder + u'/';
    const QString exact = prefix + name;
    // The exact path wins when anything is there, a broken link too; an empty name gives the
    // prefix alone.
    if (name.isEmpty() || isThere(QFileInfo(exact))) return exact;
    const QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return prefix + entry;
    }
    return exact;
}

bool FileTools::IsInvalidMapName(const QString& name) {
    return IsInvalidFileName(name) || !TextCodec::canEncode(name);
}

bool FileTools::MatchesPattern(const QString& name, const QString& pattern) {
    // "*.*" matches every name, even one without a dot, which the general match would refuse.
    if (pattern == u"*.*") return true;
    // Both sides are case-folded, so "BURG.INF" matches "*.inf".
    return !pattern.isEmpty() && MatchesFolded(name.toCaseFolded(), pattern.toCaseFolded());
}

QStringList FileTools::ListFiles(const QString& folder, const QString& pattern) {
    QStringList names;
    if (!FolderExists(folder) || pattern.isEmpty()) return names;
    // Read with the directory's own entry types rather than QDir, which builds a file info for
    // every entry: an object folder of 10,000 files is listed on every redraw of its view.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    const int fd = ::dirfd(dir);
    const bool everything = pattern == u"*.*" || pattern == u"*";
    const QString foldedPattern = pattern.toCaseFolded();
    // Each name is folded once, character by character as a case-blind comparison folds them,
    // and the folded name serves both the match and the order.
    std::vector<std::pair<QString, QString>> found;  // folded, name
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        // Skips "." and ".." without building a string.
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
        QString name = QFile::decodeName(raw);
        QString folded = name;
        for (QChar& c : folded) c = c.toCaseFolded();
        if (!everything && !MatchesFolded(folded, foldedPattern)) continue;
        // Regular files only; folders, devices and the like are left out.
        bool file = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link counts as what it leads to; a broken one is no file.
            struct stat info {};
            // flags 0 follows the link, relative to the open directory, so a broken link or a link
            // to a folder is not a file.
            file = ::fstatat(fd, raw, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (file) found.emplace_back(std::move(folded), std::move(name));
    }
    ::closedir(dir);
    // Sorted by folded name, ties by exact name, so "A" and "a" keep a fixed order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        const int c = QStringView(a.first).compare(QStringView(b.first));
        return c != 0 ? c < 0 : a.second < b.second;
    });
    names.reserve(static_cast<qsizetype>(found.size()));
    for (auto& entry : found) names.append(std::move(entry.second));
    return names;
}

int FileTools::ShowMessageOnce(const QString& key, const QString& text, int style,
                               const QString& title) {
    // An empty key is never silenced; a stored value toFlag cannot read counts as not silenced.
    if (!key.isEmpty() &&
        Conv::toFlag(settings_.get(kSilencedApp, kSilencedSection, key, "0")).value_or(false)) {
        // The message is not shown and the settings are not touched.
        return MsgAnswer::Ok;
    }
    bool silence = false;
    const int answer = prompter_.messageWithSilence(text, style, title, &silence);
    // A message that cannot be remembered just shows again next time.
    if (silence && !key.isEmpty()) settings_.set(kSilencedApp, kSilencedSection, key, "1");
    return answer;
}

int FileTools::ShowBusyNote(const QString& text) {
    return prompter_.showBusy(text);
}

void FileTools::CloseBusyNote(int handle) {
    prompter_.closeBusy(handle);
}

QString FileTools::GetText(int number) {
    return number == 107 ? QStringLiteral("Orvo! Map Editor") : QString();
}

}  // namespace mapedit
