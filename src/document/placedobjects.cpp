#include "document/placedobjects.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "document/modmapedit.h"
#include "document/objectfile.h"
#include "toolkit/atomicfile.h"
#include "toolkit/fileseek.h"
#include "toolkit/filetools.h"

namespace mapedit {

namespace {

const std::array<ObjectKindInfo, 4>& KindTable() {
    static const std::array<ObjectKindInfo, 4> table = {{
        {ObjectKind::Human, u'h', QStringLiteral("Humans"), QStringLiteral("HID")},
        {ObjectKind::Creature, u'c', QStringLiteral("Creatures"), QStringLiteral("CID")},
        {ObjectKind::Item, u'i', QStringLiteral("Items"), QStringLiteral("IID")},
        {ObjectKind::Sprite, u's', QStringLiteral("Sprites"), QStringLiteral("SID")},
    }};
    return table;
}

size_t KindIndex(ObjectKind kind) {
    return static_cast<size_t>(kind);
}

// The object files of a folder ("*.inf", any case) in the file seeker's order: full paths.
QStringList ListObjectFiles(const QString& folder) {
    QStringList files;
    if (folder.isEmpty()) return files;
    FileSeek seek;
    QObject::connect(
        &seek, &FileSeek::FoundFile,
        [&files](const QString& name, const QString& path) { files.append(path + name); });
    seek.StartSearch(folder, QStringLiteral("*.inf"), false, 0);
    return files;
}

// Filesystems every change of which passes through this machine's kernel, so its change notes
// miss none. A network or user-space filesystem may change behind its back: its folders are
// listed and stat'ed on every pass.
bool IsLocalFilesystem(const QByteArray& folder) {
    struct statfs info {};
    if (::statfs(folder.constData(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53UL:      // ext2, ext3, ext4
        case 0x58465342UL:  // xfs
        case 0x9123683EUL:  // btrfs
        case 0x01021994UL:  // tmpfs
        case 0xF2F52010UL:  // f2fs
        case 0x2FC12FC1UL:  // zfs
        case 0x794C7630UL:  // overlayfs
            return true;
        default:
            return false;
    }
}

// Every change of a file directly in the folder (contents, times, rights, names) and of the
// folder itself.
constexpr uint32_t kWatchMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ONLYDIR;

}  // namespace

struct PlacedObjects::Watch {
    struct Folder {
        int wd = -1;
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
        bool changed = true;  // a change note came since the last full listing
        bool whole = false;   // objects holds every file of the last full listing
        QList<PlacedObject> objects;
        // Files whose changes a note on the folder may miss: links and files with further names
        // in other folders. They are stat'ed on every pass.
        std::vector<std::pair<QByteArray, Stamp>> unwatched;
    };
    int fd = -1;
    std::array<Folder, 4> folders;

    Watch() = default;
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    ~Watch() {
        if (fd >= 0) ::close(fd);
    }

    // The stamp of the file `name` in the open folder, as StampOf, and whether every change of
    // the file shows as a note on the folder: not so for a link or a file with further names.
    static std::optional<Stamp> Probe(int folder, const QByteArray& name, bool* noted) {
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return std::nullopt;
        }
        if (S_ISLNK(info.st_mode)) {
            *noted = false;
            return StampOf(folder, name);
        }
        if (!S_ISREG(info.st_mode)) return std::nullopt;
        *noted = info.st_nlink == 1;
        return FileStamp::From(info);
    }

    // Reads the pending notes and marks the folders they are about.
    void Drain() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                // Nothing pending; on any other failure the notes cannot be trusted.
                if (got == 0 || errno != EAGAIN) {
                    for (Folder& folder : folders) folder.changed = true;
                }
                return;
            }
            for (ssize_t at = 0; at < got;) {
                inotify_event event{};
                std::memcpy(&event, buffer + at, sizeof event);
                for (Folder& folder : folders) {
                    const bool mine = folder.wd >= 0 && folder.wd == event.wd;
                    // A lost note may have been about any folder.
                    if (mine || (event.mask & IN_Q_OVERFLOW)) folder.changed = true;
                    if (mine && (event.mask & IN_IGNORED)) folder.wd = -1;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            }
        }
    }

    // The folder's record when nothing in it changed since its last full listing.
    const Folder* Unchanged(size_t kind, const QString& path) {
        if (fd < 0) return nullptr;
        Drain();
        const Folder& folder = folders[kind];
        if (folder.changed || !folder.whole || folder.wd < 0 || folder.path != path) {
            return nullptr;
        }
        // The notes follow the folder, not its name: another folder may have taken the name.
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0 ||
            info.st_dev != folder.device || info.st_ino != folder.inode) {
            return nullptr;
        }
        for (const auto& [file, stamp] : folder.unwatched) {
            const std::optional<Stamp> now = StampOf(AT_FDCWD, file);
            if (!now || *now != stamp) return nullptr;
        }
        return &folder;
    }

    void Unwatch(size_t kind) {
        Folder& folder = folders[kind];
        if (folder.wd < 0) return;
        bool shared = false;
        for (size_t other = 0; other < folders.size(); ++other) {
            shared = shared || (other != kind && folders[other].wd == folder.wd);
        }
        if (!shared) ::inotify_rm_watch(fd, folder.wd);
        folder.wd = -1;
    }

    // Before a full listing of the folder: forgets the last one and watches the folder when it
    // is on a local disk. The folder's record, nullptr when it cannot be watched.
    Folder* Begin(size_t kind, const QString& path) {
        Folder& folder = folders[kind];
        folder.whole = false;
        folder.changed = true;
        folder.objects.clear();
        folder.unwatched.clear();
        const QByteArray name = QFile::encodeName(path);
        if (fd < 0) fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0 || path.isEmpty() || !IsLocalFilesystem(name)) {
            if (fd >= 0) Unwatch(kind);
            return nullptr;
        }
        const int wd = ::inotify_add_watch(fd, name.constData(), kWatchMask);
        if (folder.wd >= 0 && folder.wd != wd) Unwatch(kind);
        if (wd < 0) return nullptr;
        folder.wd = wd;
        struct stat info {};
        if (::stat(name.constData(), &info) != 0) return nullptr;
        folder.path = path;
        folder.device = info.st_dev;
        folder.inode = info.st_ino;
        // Notes from before the listing are answered by it; any later one shows next pass.
        Drain();
        folder.changed = false;
        return &folder;
    }
};

const ObjectKindInfo& KindInfo(ObjectKind kind) {
    return KindTable()[KindIndex(kind)];
}

std::optional<ObjectKind> KindForLetter(QChar letter) {
    const QChar lower = letter.toLower();
    for (const ObjectKindInfo& info : KindTable()) {
        if (info.letter == lower) return info.kind;
    }
    return std::nullopt;
}

QString ObjectKindName(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Human:
            return QStringLiteral("Mensch");
        case ObjectKind::Creature:
            return QStringLiteral("Kreatur");
        case ObjectKind::Item:
            return QStringLiteral("Gegenstand");
        case ObjectKind::Sprite:
            break;
    }
    return QStringLiteral("Sprite");
}

std::optional<ObjectKind> KindForViewMode(int viewMode) {
    if (viewMode < 1 || viewMode > 4) return std::nullopt;
    return kObjectKinds[static_cast<size_t>(viewMode - 1)];
}

int ViewModeForKind(ObjectKind kind) {
    return static_cast<int>(KindIndex(kind)) + 1;
}

QString PlacedObject::Caption() const {
    return id + QStringLiteral(" [") + className + u']';
}

PlacedObjects::PlacedObjects(const ModMapEdit& state) : state_(state) {}

PlacedObjects::~PlacedObjects() = default;

QString PlacedObjects::Folder(ObjectKind kind) const {
    if (!state_.IsMapOpen()) return {};
    const QString mapFolder = state_.MapFolderFor(state_.MapName);
    if (mapFolder.isEmpty()) return {};
    return FileTools::FindAnyCase(mapFolder, KindInfo(kind).folderName);
}

std::optional<ObjectKind> PlacedObjects::KindOfFile(const QString& path) const {
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (name.isEmpty() || name == u"." || name == u"..") return std::nullopt;
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (parent.isEmpty()) return std::nullopt;
    for (ObjectKind kind : kObjectKinds) {
        const QString folder = Folder(kind);
        if (!folder.isEmpty() && QFileInfo(folder).canonicalFilePath() == parent) return kind;
    }
    return std::nullopt;
}

QStringList PlacedObjects::FindFiles(ObjectKind kind) {
    return ListObjectFiles(Folder(kind));
}

std::optional<PlacedObjects::Stamp> PlacedObjects::StampOf(int folder, const QByteArray& name) {
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, 0) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileStamp::From(info);
}

PlacedObjects::Entry* PlacedObjects::Lookup(ObjectKind kind, const QString& path,
                                            const std::optional<Stamp>& stamp, Cache& cache) {
    // The stamp is taken before the read: a change in between shows as a new stamp next time.
    if (!stamp) return nullptr;
    const auto found = cache.find(path);
    if (found != cache.end() && found->stamp == *stamp) return &*found;
    QByteArray bytes;
    if (!RegularFile::read(path, &bytes, nullptr, kObjectFileCaps)) return nullptr;
    ++reads_;
    const ObjectFile::Fields fields = ObjectFile::Read(bytes, KindInfo(kind).idKey);
    Entry& entry = found != cache.end() ? *found : cache[path];
    entry.stamp = *stamp;
    entry.object =
        PlacedObject{kind, fields.id, fields.className, fields.x, fields.y, fields.l, path};
    return &entry;
}

QList<PlacedObject> PlacedObjects::Objects(ObjectKind kind) {
    QList<PlacedObject> objects;
    const size_t index = KindIndex(kind);
    Cache& cache = caches_[index];
    const QString folder = Folder(kind);
    if (!watch_) watch_ = std::make_unique<Watch>();
    if (const Watch::Folder* same = watch_->Unchanged(index, folder)) return same->objects;
    // The watch starts before the listing, so a change while listing shows at the next pass.
    Watch::Folder* watched = watch_->Begin(index, folder);
    const QStringList files = ListObjectFiles(folder);
    if (files.isEmpty()) {
        cache.clear();
        if (watched) watched->whole = true;
        return objects;
    }
    objects.reserve(files.size());
    // Each file is looked at from its folder, so a stat resolves one name, not the whole path.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const quint32 listing = ++listing_;
    std::vector<std::pair<QByteArray, Stamp>> unwatched;
    for (const QString& path : files) {
        const QByteArray name = QFile::encodeName(path.mid(path.lastIndexOf(u'/') + 1));
        bool noted = true;
        const std::optional<Stamp> stamp = fd < 0    ? StampOf(AT_FDCWD, QFile::encodeName(path))
                                           : watched ? Watch::Probe(fd, name, &noted)
                                                     : StampOf(fd, name);
        if (Entry* entry = Lookup(kind, path, stamp, cache)) {
            entry->seen = listing;
            objects.append(entry->object);
            if (!noted) unwatched.emplace_back(QFile::encodeName(path), *stamp);
        }
    }
    if (fd >= 0) ::close(fd);
    // Only the files found now stay cached, so the cache follows the folder.
    if (cache.size() > objects.size()) {
        cache.removeIf([listing](const Cache::iterator& it) { return it->seen != listing; });
    }
    // A file that could not be read is tried again on every pass.
    if (watched && fd >= 0 && objects.size() == files.size()) {
        watched->objects = objects;
        watched->unwatched = std::move(unwatched);
        watched->whole = true;
    }
    return objects;
}

QList<PlacedObject> PlacedObjects::ObjectsOn(ObjectKind kind, qint32 level, const QRect& squares) {
    QList<PlacedObject> on;
    // Read only: the list may be shared with the last listing, and a copy of it costs more than
    // the filter.
    const QList<PlacedObject> all = Objects(kind);
    for (const PlacedObject& object : all) {
        if (object.l == level && squares.contains(object.x, object.y)) on.append(object);
    }
    return on;
}

QList<PlacedObject> PlacedObjects::ObjectsOn(qint32 level, const QRect& squares) {
    QList<PlacedObject> on;
    for (ObjectKind kind : kObjectKinds) on += ObjectsOn(kind, level, squares);
    return on;
}

QList<PlacedObject> PlacedObjects::ObjectsAt(ObjectKind kind, qint32 x, qint32 y, qint32 l) {
    return ObjectsOn(kind, l, QRect(x, y, 1, 1));
}

std::optional<PlacedObject> PlacedObjects::Read(ObjectKind kind, const QString& path) {
    const Entry* entry =
        Lookup(kind, path, StampOf(AT_FDCWD, QFile::encodeName(path)), caches_[KindIndex(kind)]);
    if (!entry) return std::nullopt;
    return entry->object;
}

int PlacedObjects::TakeReadCount() {
    const int reads = reads_;
    reads_ = 0;
    return reads;
}

void PlacedObjects::ClearCache() {
    for (Cache& cache : caches_) cache.clear();
    watch_.reset();
}

void PlacedObjects::SetInsertTarget(ObjectKind kind, const QString& classKey) {
    target_.kind = kind;
    target_.classKey = classKey;
}

}  // namespace mapedit
