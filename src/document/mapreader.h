#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <memory>

#include "document/map.h"

namespace mapedit {

class Progress;

// The map format this editor writes, and opens without converting: the info file's "Version".
inline constexpr QLatin1String kCurrentMapVersion("1.25");

// What reading a map's two files gave: the map, or why there is none.
struct MapRead {
    enum class Failure {
        None,
        GeometryMissing,  // no geometry file at the path
        InfoFile,         // the info file could not be read
        GeometryFile,     // the geometry file could not be read
    };
    std::unique_ptr<Map> map;  // set exactly when failure is None
    Failure failure = Failure::None;
    QString error;         // the reader's reason, naming the file and what is wrong
    QStringList warnings;  // what was skipped or repaired on the way, each naming its place

    bool ok() const { return failure == Failure::None; }
};

// Reads a map of the current format from its info and geometry file: the one way every part of
// the editor (opening, the command line, the conversion's check, the benchmarks) reads a map.
// Never touches anything but the returned map. The caller puts the map's files in order first
// (RecoverMapFiles), once, before it also reads the version.
// progress, when given, follows the geometry file and processes events on the way.
MapRead ReadMap(const QString& infoFile, const QString& geoFile, Progress* progress = nullptr);

}  // namespace mapedit
