#include "document/mapreader.h"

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
    if (!map->LoadInfo(infoFile, 0)) {
        read.failure = MapRead::Failure::InfoFile;
        read.error = map->LastError();
        return read;
    }
    if (!map->CreateSquares(1) || !map->LoadGeometry(geoFile, progress)) {
        read.failure = MapRead::Failure::GeometryFile;
        read.error = map->LastError();
        return read;
    }
    read.map = std::move(map);
    return read;
}

}  // namespace mapedit
