#pragma once

#include <QString>
#include <QStringList>

namespace mapedit {

struct ModMapEdit;
class SysTools;

// The class catalogue of a stand-alone run: per kind, the full paths of its class files in the
// order the file seeker reported them.
struct ClassCatalogue {
    QStringList Bottoms;   // floor textures, shared data only (sub-folders included)
    QStringList Ceilings;  // ceiling textures, shared data only (sub-folders included)
    QStringList HClasses;  // humans, the game's data only
    QStringList CClasses;  // creatures, the game's data first, then the shared data
    QStringList IClasses;  // items, likewise
    QStringList SClasses;  // sprites, likewise
    // True once the picture step has run; never reset.
    bool ClassImagesLoaded = false;
};

// Scans the class folders of the game's data folder (GamePath + "/Data") and of the shared data
// folder (the registry's "SharedPath", read afresh, + "/Data"). Unless imagesOnly, the six
// lists are replaced by what the scan finds; an installation without class folders gets six
// empty lists. Pictures are never loaded here; unless keepFlag, ClassImagesLoaded becomes true.
//
// Engine-hosted runs take their lists from the engine instead; that loader and the class
// pictures belong with the class browser and are added there.
void LoadClassCatalogue(const ModMapEdit& state, const SysTools& sys, ClassCatalogue& catalogue,
                        bool imagesOnly, bool keepFlag);

}  // namespace mapedit
