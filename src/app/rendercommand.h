#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace mapedit {

class ClassCatalogue;

// orvo-mapedit render MAPDIR NAME OUT [--level L] [--size N] [--view 2d|3d]
//                     [--at X,Y[,L]] [--facing n|e|s|w] [--game GAME]
//
// Draws one level of a map into a picture file, without a window, in the format OUT's suffix
// names (.png, .jpg or .jpeg, .bmp): 2D (default) the whole level from above, its longest side
// N pixels (default 8 per square, at most 8192); 3D the first-person view from --at (default
// the map's custom start point, else 1, 1) looking as --facing says (default north), N pixels
// wide at 4:3 (default 640 x 480). Floor and ceiling pictures come from the configured
// installation whenever there is one (its floor and ceiling classes and texture folder); flat
// colours otherwise. Placed objects show their class pictures with --game, else their kind's
// colour.
//
// args are the arguments after "render". Returns 0 on success, 1 for another suffix, when the
// map cannot be read or the picture not written, 2 for wrong usage; messages go to err, the
// result line to out.
int RunRender(const QStringList& args, QTextStream& out, QTextStream& err);

// The usage lines of the command, for the command line's help.
extern const char kRenderUsage[];

// The configured installation ($MAPEDIT_CONFIG_DIR) as render sees it, for the other commands:
// its texture folder (empty without one), and its class catalogue as the editor loads it, with
// the classes of `game` when one is named (false with the reason in *why; without an
// installation *why stays empty unless a game was asked for).
QString InstallationTextureFolder();
bool LoadInstallationCatalogue(const QString& game, ClassCatalogue& catalogue, QString* why);

}  // namespace mapedit
