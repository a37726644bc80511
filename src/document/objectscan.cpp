/*
 * Lists and reads the object files of map folders with POSIX calls, caching each file's parsed
 * entry by path. ScanFolder opens the folder once, collects names ending in .inf in any case,
 * sorts them and hands each one to Entry together with the open descriptor. Entry stats the file
 * relative to that descriptor and reuses the cached entry when stamp and kind match; otherwise it
 * reads and parses the file. ScanMapFolder runs this for each kind's subfolder, and SearchMaps
 * runs that over every map and filters the results.
 */
#include "document/objectscan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstring>

#include "document/objectfile.h"
#include "toolkit/filetools.h"

namespace mapedit {

namespace {

bool IsObjectFileName(const char* name) {
    const size_t length = std::strlen(name);
    // A name of exactly four characters, ".inf" itself, still passes.
    if (length < 4) return false;
    const char* end = name + length - 4;
    // OR-ing with 0x20 lowers 'I', 'N' and 'F' and leaves their lower-case forms unchanged, so
    // ".INF" and ".inf" both match.
    return end[0] == '.' && (end[1] | 0x20) == 'i' && (end[2] | 0x20) == 'n' &&
           (end[3] | 0x20) == 'f';
}

}  // namespace

std::optional<ObjectEntry> ObjectFileScanner::Entry(ObjectKind kind, int fd,
                                                    const QByteArray& name, const QString& path,
                                                    const QString& map) {
    struct stat info {};
    // With flags 0, fstatat follows links, so a link to a regular file counts as one; a name that
    // has vanished since the listing yields nullopt and is left out.
    if (::fstatat(fd, name.constData(), &info, 0) != 0) return std::nullopt;
    const FileStamp stamp = FileStamp::From(info);
    const auto found = cache_.constFind(path);
    // The kind is compared too, so the same path scanned under another kind is read again rather
    // than handed out with the wrong kind.
    if (found != cache_.constEnd() && found->stamp == stamp && found->entry.object.kind == kind) {
        ObjectEntry entry = found->entry;
        // map is not part of the cache key, so it is set on every call.
        entry.map = map;
        return entry;
    }
    ObjectEntry entry;
    entry.map = map;
    entry.object.kind = kind;
    entry.object.path = path;
    QByteArray bytes;
    // A directory or other non-regular entry named *.inf gets an error entry instead of being
    // read.
    if (!S_ISREG(info.st_mode)) {
        entry.error = QStringLiteral("keine gewöhnliche Datei");
    } else if (RegularFile::read(path, &bytes, &entry.error, kObjectFileCaps)) {
        const ObjectFile::Fields fields = ObjectFile::Read(bytes, KindInfo(kind).idKey);
        entry.object.id = fields.id;
        entry.object.className = fields.className;
        entry.object.x = fields.x;
        entry.object.y = fields.y;
        entry.object.l = fields.l;
    } else if (entry.error.isEmpty()) {
        // A failed read always ends up with a non-empty reason, which SearchMaps uses to tell
        // unreadable files apart.
        entry.error = QStringLiteral("nicht lesbar");
    }
    // Error entries are cached and counted too, so an unreadable file is not tried again until its
    // stamp changes.
    ++reads_;
    cache_.insert(path, Cached{stamp, entry});
    return entry;
}

QList<ObjectEntry> ObjectFileScanner::ScanFolder(ObjectKind kind, const QString& folder,
                                                 const QString& map) {
    QList<ObjectEntry> entries;
    if (folder.isEmpty()) return entries;
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return entries;
    QList<QByteArray> names;
    // readdir works on a duplicate so that closedir does not close fd, which Entry still needs for
    // fstatat.
    if (DIR* dir = ::fdopendir(::dup(fd))) {
        while (const dirent* item = ::readdir(dir)) {
            if (IsObjectFileName(item->d_name)) names.append(QByteArray(item->d_name));
        }
        ::closedir(dir);
    }
    // Names sort as the map list does, so every listing shows the files in one order.
    std::sort(names.begin(), names.end(), [](const QByteArray& a, const QByteArray& b) {
        // Comparing without regard to case comes first; a byte comparison breaks ties, so "A.inf"
        // and "a.inf" always keep one fixed order.
        const int c = qstricmp(a.constData(), b.constData());
        return c != 0 ? c < 0 : a < b;
    });
    // A trailing slash is not doubled.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    entries.reserve(names.size());
    for (const QByteArray& name : names) {
        if (std::optional<ObjectEntry> entry =
                Entry(kind, fd, name, prefix + QFile::decodeName(name), map)) {
            entries.append(std::move(*entry));
        }
    }
    ::close(fd);
    return entries;
}

QList<ObjectEntry> ObjectFileScanner::ScanMapFolder(const QString& mapFolder, const QString& map) {
    QList<ObjectEntry> entries;
    if (mapFolder.isEmpty()) return entries;
    for (ObjectKind kind : kObjectKinds) {
        // ScanFolder returns no entries for an empty folder name or one that cannot be opened as a
        // directory.
        const QString folder = FileTools::FindAnyCase(mapFolder, KindInfo(kind).folderName);
        entries += ScanFolder(kind, folder, map);
    }
    return entries;
}

std::optional<ObjectEntry> ObjectFileScanner::ScanFile(ObjectKind kind, const QString& path,
                                                       const QString& map) {
    // AT_FDCWD makes fstatat resolve path on its own, relative to the working folder when the path
    // is not absolute.
    std::optional<ObjectEntry> entry = Entry(kind, AT_FDCWD, QFile::encodeName(path), path, map);
    // Dropping the entry of a file that is gone keeps the cache from holding paths that no longer
    // exist.
    if (!entry) cache_.remove(path);
    return entry;
}

int ObjectFileScanner::TakeReadCount() {
    const int reads = reads_;
    reads_ = 0;
    return reads;
}

QStringList MapNamesIn(const QString& mapDir) {
    QStringList names;
    for (const QString& file : FileTools::ListFiles(mapDir, QStringLiteral("*.inf"))) {
        // Cuts off the last four characters, the ".inf" the pattern matched.
        names.append(file.left(file.size() - 4));
    }
    return names;
}

bool ObjectFilter::Accepts(const ObjectEntry& entry, const QString& title) const {
    const PlacedObject& object = entry.object;
    // Each condition left empty passes; the text may match the id, the class or the caller's
    // title.
    if (kind && object.kind != *kind) return false;
    if (!classKey.isEmpty() && object.className.compare(classKey, Qt::CaseInsensitive) != 0) {
        return false;
    }
    if (text.isEmpty()) return true;
    return object.id.contains(text, Qt::CaseInsensitive) ||
           object.className.contains(text, Qt::CaseInsensitive) ||
           title.contains(text, Qt::CaseInsensitive);
}

QList<ObjectEntry> SearchMaps(ObjectFileScanner& scanner, const QString& mapDir,
                              const ObjectFilter& filter) {
    QList<ObjectEntry> found;
    for (const QString& name : MapNamesIn(mapDir)) {
        // Names that could lead outside mapDir are skipped before any lookup.
        if (!FileTools::IsPlainName(name)) continue;
        const QString folder = FileTools::FindAnyCase(mapDir, name);
        for (ObjectEntry& entry : scanner.ScanMapFolder(folder, name)) {
            // A file that cannot be read is kept: its reason must reach the user.
            const bool unreadable =
                !entry.error.isEmpty() && (!filter.kind || *filter.kind == entry.object.kind);
            if (unreadable || filter.Accepts(entry)) found.append(std::move(entry));
        }
    }
    return found;
}

QString KindWord(ObjectKind kind) {
    // Sprites are called "Objekt"; every other kind takes its ObjectKindName.
    return kind == ObjectKind::Sprite ? QStringLiteral("Objekt") : ObjectKindName(kind);
}

}  // namespace mapedit
