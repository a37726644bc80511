#pragma once

#include <QStringList>

class QTextStream;

namespace mapedit {

// orvo-mapedit resize MAPDIR NAME X Y L [--anchor nw|n|ne|w|c|e|sw|s|se] [--yes]
//
// Gives a map of the current format the size X x Y x L as "Kartengröße ändern..." does and
// saves it as "Speichern" does. The anchor (default nw) is the part that stays in place. A
// resize that would lose walls that are on, sector assignments other than "default", placed
// objects or the custom start is refused unless --yes is given.
//
// args are the arguments after "resize". Returns 0 on success, 1 when the map cannot be read,
// the resize is refused or the map not saved, 2 for wrong usage; messages go to err, the
// result line to out.
int RunResize(const QStringList& args, QTextStream& out, QTextStream& err);

// The usage line of the command, for the command line's help.
extern const char kResizeUsage[];

}  // namespace mapedit
