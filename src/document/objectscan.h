#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "document/placedobjects.h"

namespace mapedit {

// One object file as a listing shows it: the object as its file reads, or, when the file cannot
// be read, its kind and path with the reason in error (id and class then stay empty).
struct ObjectEntry {
    QString map;  // the map the file belongs to ("" when the caller did not say)
    PlacedObject object;
    QString error;
    bool operator==(const ObjectEntry&) const = default;
};

// Reads the object files of any map folder, not only of the open map: the object list, the
// search across a game's maps and the command line list objects through it. Each file's keys
// are kept by path, size, inode and change times, so a second look at a folder reads only the
// files that changed and costs one listing and one stat per file.
class ObjectFileScanner {
public:
    // The kind's "*.inf" files (any case) in the folder, sorted by name without regard to case.
    QList<ObjectEntry> ScanFolder(ObjectKind kind, const QString& folder, const QString& map = {});
    // The objects of a map folder (MapDir + "/" + name): humans, creatures, items, sprites, each
    // kind's folder found without regard to case; a missing folder holds none.
    QList<ObjectEntry> ScanMapFolder(const QString& mapFolder, const QString& map = {});
    // One file, read again only when it changed; nullopt when there is no such file.
    std::optional<ObjectEntry> ScanFile(ObjectKind kind, const QString& path,
                                        const QString& map = {});

    // Files read (not taken from the cache) since the last call: for tests and benchmarks.
    int TakeReadCount();
    void ClearCache() { cache_.clear(); }

private:
    struct Cached {
        FileStamp stamp;
        ObjectEntry entry;
    };
    // The entry of the file `name` in the open folder fd (path its full path).
    std::optional<ObjectEntry> Entry(ObjectKind kind, int fd, const QByteArray& name,
                                     const QString& path, const QString& map);

    QHash<QString, Cached> cache_;
    int reads_ = 0;
};

// The names of the maps of a maps folder: every "*.inf" file's name without its extension,
// sorted by name without regard to case.
QStringList MapNamesIn(const QString& mapDir);

// What a search of placed objects keeps. Empty texts and no kind let everything through.
struct ObjectFilter {
    std::optional<ObjectKind> kind;
    QString classKey;  // the whole class, without regard to case
    QString text;      // part of the id, the class or the title, without regard to case

    bool Accepts(const ObjectEntry& entry, const QString& title = {}) const;
};

// The objects of every map of the maps folder that the filter keeps, map by map in name order.
QList<ObjectEntry> SearchMaps(ObjectFileScanner& scanner, const QString& mapDir,
                              const ObjectFilter& filter);

// "Mensch", "Kreatur", "Gegenstand", "Objekt": the kind as the object list names it.
QString KindWord(ObjectKind kind);

}  // namespace mapedit
