#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "document/map.h"
#include "document/placedobjects.h"

namespace mapedit {

// One placed object as a comparison or a dump of a map sees it.
struct SnapshotObject {
    ObjectKind kind = ObjectKind::Human;
    QString fileName;  // as on disk: "c0001.inf"
    QString id;        // "?" when the file names none, as the board reads it
    QString className;
    qint32 x = 0;
    qint32 y = 0;
    qint32 l = 0;
    // The file's lines, decoded, without their line ends and without the first PosX, PosY and
    // PosL lines, whose values are x, y and l: a move changes nothing here.
    QStringList lines;

    QString Stem() const;  // the file name without ".inf": "c0001"
};

// A map read from disk for looking at only: nothing is written, not even the recovery of an
// interrupted save, and no lock is taken.
struct MapSnapshot {
    std::unique_ptr<Map> map;             // set when the map could be read
    std::vector<SnapshotObject> objects;  // by kind (humans first), then file name
    bool withObjects = true;              // false for a geometry file read on its own
    QString error;                        // why there is no map
    QStringList warnings;                 // object files left out, each naming its file

    bool ok() const { return map != nullptr; }
};

// Splits a command line's map argument, MAPDIR/NAME or the info file's path MAPDIR/NAME.inf,
// into the maps folder and the map's name.
void SplitMapArgument(const QString& argument, QString* mapDir, QString* name);

// Reads the map NAME of the maps folder through the one map reader, and its object files. A
// map of an older format, and one whose last save was interrupted (its journal is still
// there), is not read: either would need a write first. Without objects only the map is read.
MapSnapshot ReadMapSnapshot(const QString& mapDir, const QString& name, bool withObjects = true);

// Reads a geometry file without its info file: the squares, of the size its header names, and
// no properties, sectors or objects. For tools that see one file at a time.
MapSnapshot ReadGeometrySnapshot(const QString& geoFile);

// The object files of a map folder's four object folders (each found without regard to case),
// by kind and then file name. A file that cannot be read is left out with a warning.
std::vector<SnapshotObject> ReadSnapshotObjects(const QString& mapFolder, QStringList* warnings);

}  // namespace mapedit
