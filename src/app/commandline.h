#pragma once

namespace mapedit {

// Whether the arguments ask for the command line rather than the editor's windows: any
// argument does, so that a mistyped subcommand is reported instead of opening the editor.
bool WantsCommandLine(int argc, char** argv);

// Batch work on maps without a window or a display:
//   orvo-mapedit new MAPDIR NAME X Y L [--force]
//   orvo-mapedit info MAPDIR NAME
//   orvo-mapedit convert MAPDIR [NAME...] [--yes]
//   orvo-mapedit export MAPDIR NAME
//   orvo-mapedit diff OLD NEW [--stat]      (exit 0 equal, 1 different, 2 trouble)
//   orvo-mapedit dump MAPDIR NAME | dump GEOFILE
//   orvo-mapedit render MAPDIR NAME OUT [--level L] [--size N] [--view 2d|3d] ...
//   orvo-mapedit resize MAPDIR NAME X Y L [--anchor nw|n|ne|w|c|e|sw|s|se] [--yes]
//   orvo-mapedit --help | --version
// Returns the exit code: 0 success, 1 failure (reported on the error stream), 2 wrong usage.
// Creates a QCoreApplication when none exists yet.
int RunCommandLine(int argc, char** argv);

}  // namespace mapedit
