#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/placedobjects.h"

namespace mapedit {

class ClassCatalogue;

// The editor's state for the whole run: the chosen game, its folders and the open map. One
// object, owned by the application and handed to whoever needs it.
struct ModMapEdit {
    QString GameKey;                         // the chosen game's name under the games key
    QString GamePath = QStringLiteral("?");  // its folder; "?" while it is not registered
    QString GameInfFile;                     // GamePath + "/orvoengine.inf"
    QString SharedPath;                      // shared-resources folder
    QString ResPath;                         // resource folder, base of the class-database paths
    QString ConfigDir;                       // per-user editor folder
    qint16 ScrollingMode = 1;                // scrolling behaviour of the map view
    bool EngineHooked = false;               // a running game engine has taken control
    QString MapDir;                          // folder holding all maps of the game
    QString MapName;                         // the open map's name, set by Document.Open
    QString InfoFile;                        // InfoFileFor(MapName)
    QString GeoFile;                         // GeoFileFor(MapName); emptied by close
    // The open map, its lock, its undo history and change notices. A map is open while the
    // document has one.
    MapDocument Document{*this};
    // The open map's placed objects (their files, read through a cache) and the insert target.
    PlacedObjects Objects{*this};
    QList<QObject*> Displays;        // the open graphic views of the map
    QObject* CurrentHook = nullptr;  // the engine hook while a game engine hosts the editor
    // The class lists and class pictures of the run (stand-alone or from the engine). Only held
    // here: the catalogue layer makes it on first use and reaches it through CatalogueOf.
    std::shared_ptr<ClassCatalogue> CatalogueSlot;

    bool IsMapOpen() const { return Document.map() != nullptr; }

    // The map files of a map name, joined with "/" (empty MapDir: relative to the working
    // folder). Files and folders that are there are found without regard to case, as the map
    // list finds "BURG.INF" (FileTools::FindAnyCase). Empty for a name that is not a plain file
    // name (empty, ".", "..", or holding "/" or "\"), so no name can reach outside the maps
    // folder.
    QString InfoFileFor(const QString& name) const;
    QString GeoFileFor(const QString& name) const;
    QString MapFolderFor(const QString& name) const;
};

}  // namespace mapedit
