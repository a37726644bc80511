#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "document/mapsnapshot.h"

namespace mapedit {

// One line of a map comparison and the square it is about (the first of a run of squares, an
// object's square), 0, 0, 0 for lines about the whole map.
struct MapDiffLine {
    QString text;
    qint32 x = 0;
    qint32 y = 0;
    qint32 l = 0;
};

// How many changes of each kind a comparison found: squares, walls and objects one by one.
struct MapDiffCounts {
    int size = 0;
    int properties = 0;
    int sectorsNew = 0;
    int sectorsRemoved = 0;
    int sectorsChanged = 0;
    qint64 squareSectors = 0;
    qint64 squareTexts = 0;
    qint64 wallsOn = 0;
    qint64 wallsOff = 0;
    qint64 wallsChanged = 0;  // other settings only, switched neither on nor off
    int objectsNew = 0;
    int objectsRemoved = 0;
    int objectsMoved = 0;
    int objectsChanged = 0;
    // "Wände an: 15", one line per kind that occurs, in a fixed order.
    QStringList Lines() const;
};

struct MapDiff {
    // In the map's own terms: the size, the map-wide properties, the sectors (by name), the
    // squares (by level, row and column; runs of squares of a row with the same change on one
    // line), the objects (by level, row and column of their square), each object's changed
    // lines following it.
    std::vector<MapDiffLine> lines;
    MapDiffCounts counts;
    bool Equal() const { return lines.empty(); }
    QStringList Texts() const;
};

// What changed from oldMap to newMap. Objects are compared when both lists are given; an object
// is the same object in both when its kind and file name are. Squares that only one of two
// maps of different size has are compared with a new map's square (sector "default", no
// texts, walls off).
MapDiff DiffMaps(const Map& oldMap, const std::vector<SnapshotObject>* oldObjects,
                 const Map& newMap, const std::vector<SnapshotObject>* newObjects);

}  // namespace mapedit
