#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "document/map.h"

namespace mapedit {

struct SnapshotObject;

// How the map's texts read in a dump and in a comparison. A name stands as it is when it is not
// empty and holds no blank, control character or one of " \ , ( ) = @ :; otherwise, and a
// text always, it stands in double quotes, with \" \\ \r \n \t and \xHH for the other
// control characters.
QString QuotedText(const QString& text);
QString ShownName(const QString& text);
// Whether a map-wide or sector property (by its key, "Title") holds a text rather than a
// number or flag: texts are shown quoted.
bool IsTextProperty(const QString& key);
// The text of a wall that differs from the default wall (off, thickness 1, colour 0, no
// texture...) as a dump writes it, after its letter: "" for on with default settings, "-" for
// off, then the other settings in parentheses: "(Color=255,Thickness=3)".
QString WallDumpText(const WallData& wall);

// The first line of every dump, naming its layout.
inline constexpr char kMapDumpHeader[] = "ORVO-MAP-DUMP 1";

// Writes the map as stable, line-oriented UTF-8 text with LF line ends (docs/formats.md): the
// header, the size, the map-wide properties and the sectors unless sizeOnly, one line per
// square that differs from a new map's square, and one line per object when objects is given.
// write receives the text in pieces of some kilobytes.
void WriteMapDump(const Map& map, bool sizeOnly, const std::vector<SnapshotObject>* objects,
                  const std::function<void(const QByteArray&)>& write);

}  // namespace mapedit
