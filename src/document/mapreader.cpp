/*
 * Reads a map in a fixed order: the geometry file must exist, and the info file sets the
 * dimensions and properties. The squares are then made from those dimensions, and only after that
 * does the geometry file fill them. The first step that fails sets its Failure and leaves map
 * unset.
 */
#include "document/mapreader.h"

#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "toolkit/filetools.h"

namespace mapedit {

MapRead ReadMap(const QString& infoFile, const QString& geoFile, Progress* progress) {
    MapRead read;
    if (!FileTools::FileExists(geoFile)) {
        read.failure = MapRead::Failure::GeometryMissing;
        read.error = QStringLiteral("Datei nicht gefunden: ") + geoFile;
        return read;
    }
    auto map = std::make_unique<Map>();
    if (!InfoFile::Load(*map, infoFile, &read.error)) {
        read.failure = MapRead::Failure::InfoFile;
        return read;
    }
    if (!map->CreateSquares(1)) {
        read.failure = MapRead::Failure::GeometryFile;
        read.error = map->LastError();
        return read;
    }
    if (!GeometryFile::Load(*map, geoFile, &read.error, progress)) {
        read.failure = MapRead::Failure::GeometryFile;
        return read;
    }
    read.map = std::move(map);
    return read;
}

}  // namespace mapedit
