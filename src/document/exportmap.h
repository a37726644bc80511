#pragma once

#include <QByteArray>
#include <QString>

namespace mapedit {

class Map;
class Progress;

// The package file for the game engine: "Map_" + mapName + ".pck" in the geometry file's
// folder, eleven lines naming the geometry file and the four object folders. False (and the
// old file untouched) when it cannot be written.
bool WritePackageFile(const QString& geoFile, const QString& mapName, QString* error = nullptr);
QString PackageFilePath(const QString& geoFile, const QString& mapName);
// The package file's bytes, for writers that put it in place together with other files.
QByteArray PackageFileBytes(const QString& mapName);

// The export file of a map: eleven lines per square (sector, label, script, then texture and
// enabled flag of walls 0 to 3), level by level, row by row, column by column. Progress runs
// from 0 to the number of squares and is advanced once per row. False when the map has no
// squares, a text holds a line break (it would shift every later line), or the file cannot be
// written; an existing file then stays as it was.
bool WriteExportFile(const Map& map, const QString& path, Progress& progress,
                     QString* error = nullptr);
// The export file's path: the geometry file's path + ".2xe".
QString ExportFilePath(const QString& geoFile);

}  // namespace mapedit
