#pragma once

#include <QStringList>

class QTextStream;

namespace mapedit {

// orvo-mapedit objects MAPDIR [NAME] [--class KEY] [--id TEXT] [--kind h|c|i|s] [--json]
//
// Lists the placed objects of the map NAME, or of every map of the folder, one line each: map,
// kind, id, class, x, y, level, separated by tabs, maps in name order and within a map humans,
// creatures, items and sprites by file name. --class keeps the objects of that class (the
// whole key), --id those whose id holds TEXT (both without regard to case), --kind one kind;
// --json writes one JSON array of objects instead.
//
// args are the arguments after "objects". Returns 0, 1 when a map or an object file cannot be
// read (named on err; the other objects are still listed), 2 for wrong usage.
int RunObjects(const QStringList& args, QTextStream& out, QTextStream& err);

extern const char kObjectsUsage[];

}  // namespace mapedit
