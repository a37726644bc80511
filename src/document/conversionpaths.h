#pragma once

#include <QString>

namespace mapedit {

// The files of a map as the converters derive them from its info file: the map's name is the
// info file's name without ".inf", its folder and geometry file sit next to the info file.
struct MapPaths {
    QString mapDir;  // the folder of the info file
    QString name;
    QString mapFolder;  // mapDir/name
    QString geoFile;    // mapDir/name/name.dat
    QString backup;     // mapDir/name.bak
};

MapPaths MapPathsOfInfoFile(const QString& infoFile);

}  // namespace mapedit
