/*
 * Resolves a map name to its files under MapDir, and refuses any name that is not plain before it
 * looks anything up.
 */
#include "document/modmapedit.h"

#include "toolkit/filetools.h"

namespace mapedit {

QString ModMapEdit::MapFolderFor(const QString& name) const {
    if (!FileTools::IsPlainName(name)) return {};
    return FileTools::FindAnyCase(MapDir, name);
}

QString ModMapEdit::InfoFileFor(const QString& name) const {
    if (!FileTools::IsPlainName(name)) return {};
    return FileTools::FindAnyCase(MapDir, name + QStringLiteral(".inf"));
}

QString ModMapEdit::GeoFileFor(const QString& name) const {
    if (!FileTools::IsPlainName(name)) return {};
    // The .dat file lies inside the map's own folder, while the .inf file sits beside that folder
    // in MapDir.
    return FileTools::FindAnyCase(MapFolderFor(name), name + QStringLiteral(".dat"));
}

}  // namespace mapedit
