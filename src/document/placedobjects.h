#pragma once

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "document/mapdocument.h"
#include "toolkit/regularfile.h"

namespace mapedit {

struct ModMapEdit;

// The four kinds of placed object, in the order of their view modes 1 to 4.
using ObjectKind = MapDocument::ObjectKind;
inline constexpr std::array<ObjectKind, 4> kObjectKinds = {ObjectKind::Human, ObjectKind::Creature,
                                                           ObjectKind::Item, ObjectKind::Sprite};

// What a kind's object files are: folder in the map folder, the key of the object's id, the
// letter of its file names (and of the toolbox key "InsH") and its template in the resource
// folder.
struct ObjectKindInfo {
    ObjectKind kind;
    QChar letter;        // 'h', 'c', 'i', 's'
    QString folderName;  // "Humans", "Creatures", "Items", "Sprites"
    QString idKey;       // "HID", "CID", "IID", "SID"
    QString TemplateName() const { return idKey + QStringLiteral("tpl.txt"); }
};
const ObjectKindInfo& KindInfo(ObjectKind kind);
// The kind of a letter ('h', 'c', 'i', 's', any case); nullopt for any other.
std::optional<ObjectKind> KindForLetter(QChar letter);
// "Mensch", "Kreatur", "Gegenstand", "Sprite": the kind in reports and listings.
QString ObjectKindName(ObjectKind kind);
// The kind a view mode shows (1 to 4); nullopt for the other modes.
std::optional<ObjectKind> KindForViewMode(int viewMode);
int ViewModeForKind(ObjectKind kind);

// What an object file may hold: the five lines the editor writes and a template of a few dozen
// settings stay far below these caps.
inline constexpr RegularFile::LineCaps kObjectFileCaps{
    qint64(16) << 20,  // bytes
    qint64(1) << 16,   // lines: 65,536
    qint64(1) << 16,   // bytes in one line: 65,536
};

// One placed object as its file reads: the id and class as written ("?" when the key is
// missing), the square and level as numbers (0 when missing or not a number), and the file.
struct PlacedObject {
    ObjectKind kind = ObjectKind::Human;
    QString id;
    QString className;
    qint32 x = 0;
    qint32 y = 0;
    qint32 l = 0;
    QString path;
    // "Guard1 [Soldier]": the object's caption in menus and tooltips.
    QString Caption() const;
    bool operator==(const PlacedObject&) const = default;
};

// The placed objects of the open map. Each is a small "*.inf" file in one of the map's four
// object folders; the files are found through the file seeker and read through the toolkit's
// key lookup, as the game reads them. A file's few keys are kept by path, size, inode and
// change times, so a pass reads again only files that changed (an edit in a text editor shows
// at the next pass) and a folder of 10,000 objects costs one listing and one stat per file.
// A folder on a local disk is also watched through the kernel's change notes: while it reports
// nothing for the folder, a pass takes the last listing's objects without listing or stat.
//
// It also holds the insert target: the kind (and class) the next object drop on the board
// inserts, set by the object menu and by a class drag.
class PlacedObjects {
public:
    explicit PlacedObjects(const ModMapEdit& state);
    ~PlacedObjects();

    // The kind's folder of the open map ("" while no map is open). Found without regard to
    // case, as the map's own files are.
    QString Folder(ObjectKind kind) const;
    // Whether path names a file directly inside one of the open map's four object folders,
    // and which kind's; nullopt otherwise (also for "..", links out and other folders).
    std::optional<ObjectKind> KindOfFile(const QString& path) const;

    // The object files of the kind ("*.inf", any case) in the order the file seeker reports
    // them: their full paths.
    QStringList FindFiles(ObjectKind kind);
    // Every object of the kind, in the order found.
    QList<PlacedObject> Objects(ObjectKind kind);
    // The objects of the kind on level `level` whose square lies in `squares` (map
    // coordinates), in the order found.
    QList<PlacedObject> ObjectsOn(ObjectKind kind, qint32 level, const QRect& squares);
    // The same for all four kinds: humans, creatures, items, sprites, each in the order found.
    QList<PlacedObject> ObjectsOn(qint32 level, const QRect& squares);
    // The objects of the kind on square (x, y) of level l, in the order found.
    QList<PlacedObject> ObjectsAt(ObjectKind kind, qint32 x, qint32 y, qint32 l);
    // One object file, through the cache; nullopt when it is not there or cannot be read.
    std::optional<PlacedObject> Read(ObjectKind kind, const QString& path);

    // Files read (not taken from the cache) since the last call: for tests and benchmarks.
    int TakeReadCount();
    void ClearCache();

    // The insert target. No kind until an object menu or a class drag chose one.
    struct InsertTarget {
        std::optional<ObjectKind> kind;
        QString classKey;  // the dragged class, "" from the object menu
    };
    const InsertTarget& Target() const { return target_; }
    void SetInsertTarget(ObjectKind kind, const QString& classKey = QString());
    void ClearInsertTarget() { target_ = InsertTarget{}; }

private:
    using Stamp = FileStamp;
    struct Entry {
        Stamp stamp;
        PlacedObject object;
        quint32 seen = 0;  // the last listing that found the file
    };
    using Cache = QHash<QString, Entry>;
    // The change watch on the object folders and what their last full listing found.
    struct Watch;

    // The entry of path, read afresh when its stamp changed; nullptr when it cannot be read or
    // has no stamp (it is gone or no regular file).
    Entry* Lookup(ObjectKind kind, const QString& path, const std::optional<Stamp>& stamp,
                  Cache& cache);
    // The stamp of the file `name` in the open folder (or AT_FDCWD and a path).
    static std::optional<Stamp> StampOf(int folder, const QByteArray& name);

    const ModMapEdit& state_;
    std::array<Cache, 4> caches_;
    int reads_ = 0;
    quint32 listing_ = 0;
    std::unique_ptr<Watch> watch_;
    InsertTarget target_;
};

}  // namespace mapedit
