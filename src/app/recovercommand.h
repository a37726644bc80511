#pragma once

#include <QStringList>

class QTextStream;

namespace mapedit {

// orvo-mapedit recover MAPDIR NAME [--discard]
//
// For a map whose editor is gone: replays the unsaved changes its recovery journal
// (MAPDIR/NAME.recovery) holds and saves the map, as "Ja" to the question at opening and
// "Speichern" would; with --discard sets the journal aside as NAME.recovery.old and puts the
// object files back as saved, as "Nein" would. args are the arguments after "recover".
// Returns 0 on success, 1 when there is no journal or the map cannot be opened or saved, 2 for
// wrong usage; messages go to err, the result line to out.
int RunRecover(const QStringList& args, QTextStream& out, QTextStream& err);

extern const char kRecoverUsage[];

}  // namespace mapedit
