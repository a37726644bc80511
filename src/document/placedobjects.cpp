#include "document/placedobjects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/modmapedit.h"
#include "toolkit/atomicfile.h"
#include "toolkit/conv.h"
#include "toolkit/fileseek.h"
#include "toolkit/filetools.h"
#include "toolkit/inifile.h"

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

// A position key: the leading number of its text, rounded half to even; 0 when there is none
// or it does not fit, so such an object lies on no square of the board.
qint32 Position(const IniFile& file, const char* key) {
    return Conv::toInt32Or(file.flatValue(QString::fromLatin1(key)).value_or(QStringLiteral("0")),
                           0);
}

}  // namespace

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
    QStringList files;
    const QString folder = Folder(kind);
    if (folder.isEmpty()) return files;
    FileSeek seek;
    QObject::connect(
        &seek, &FileSeek::FoundFile,
        [&files](const QString& name, const QString& path) { files.append(path + name); });
    seek.StartSearch(folder, QStringLiteral("*.inf"), false, 0);
    return files;
}

std::optional<PlacedObjects::Stamp> PlacedObjects::StampOf(int folder, const QByteArray& name) {
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, 0) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    Stamp stamp;
    stamp.size = static_cast<qint64>(info.st_size);
    stamp.inode = static_cast<qint64>(info.st_ino);
    stamp.mtimeNs = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.ctimeNs = static_cast<qint64>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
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
    const IniFile file = IniFile::parse(bytes);
    Entry& entry = found != cache.end() ? *found : cache[path];
    entry.stamp = *stamp;
    entry.object.kind = kind;
    entry.object.path = path;
    entry.object.l = Position(file, "PosL");
    entry.object.x = Position(file, "PosX");
    entry.object.y = Position(file, "PosY");
    entry.object.className = file.flatValue(QStringLiteral("Class")).value_or(QStringLiteral("?"));
    entry.object.id = file.flatValue(KindInfo(kind).idKey).value_or(QStringLiteral("?"));
    return &entry;
}

QList<PlacedObject> PlacedObjects::Objects(ObjectKind kind) {
    QList<PlacedObject> objects;
    Cache& cache = caches_[KindIndex(kind)];
    const QStringList files = FindFiles(kind);
    if (files.isEmpty()) {
        cache.clear();
        return objects;
    }
    objects.reserve(files.size());
    // Each file is looked at from its folder, so a stat resolves one name, not the whole path.
    const QString folder = Folder(kind);
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const quint32 listing = ++listing_;
    for (const QString& path : files) {
        const QByteArray name = QFile::encodeName(path.mid(path.lastIndexOf(u'/') + 1));
        const std::optional<Stamp> stamp =
            fd >= 0 ? StampOf(fd, name) : StampOf(AT_FDCWD, QFile::encodeName(path));
        if (Entry* entry = Lookup(kind, path, stamp, cache)) {
            entry->seen = listing;
            objects.append(entry->object);
        }
    }
    if (fd >= 0) ::close(fd);
    // Only the files found now stay cached, so the cache follows the folder.
    if (cache.size() > objects.size()) {
        cache.removeIf([listing](const Cache::iterator& it) { return it->seen != listing; });
    }
    return objects;
}

QList<PlacedObject> PlacedObjects::ObjectsOn(ObjectKind kind, qint32 level, const QRect& squares) {
    QList<PlacedObject> on;
    for (PlacedObject& object : Objects(kind)) {
        if (object.l == level && squares.contains(object.x, object.y))
            on.append(std::move(object));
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
}

void PlacedObjects::SetInsertTarget(ObjectKind kind, const QString& classKey) {
    target_.kind = kind;
    target_.classKey = classKey;
}

}  // namespace mapedit
