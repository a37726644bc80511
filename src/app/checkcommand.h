#pragma once

#include <QStringList>

class QTextStream;

namespace mapedit {

// orvo-mapedit check MAPDIR [NAME] [--game GAME] [--json] [--only ID,...]
//
// Runs the map checks on one map, or on every map of the folder when NAME is left out, and
// prints the findings one line each ("Fehler sector-undefined 3,4,1: ...", a folder's lines
// led by the map's name and ": "), or with --json one JSON document (docs/formats.md). The
// catalogue of GAME, a game registered in the configured installation, decides which classes
// exist; without --game no class is reported missing. Textures are looked up in the
// installation's texture folder whenever there is one.
//
// args are the arguments after "check". Returns 0 when no finding is a "Fehler", 1 when one is
// or a map cannot be read, 2 for wrong usage.
int RunCheck(const QStringList& args, QTextStream& out, QTextStream& err);

extern const char kCheckUsage[];

}  // namespace mapedit
