#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "document/map.h"
#include "view/gfxrender3d.h"

namespace mapedit {

class GfxPictures;
class GfxPlacedObjects;
struct ModMapEdit;

// One test game of the demo game: the map as last saved, a player on one of its squares who
// steps and turns as the software engine's movement rule allows, and the title of each sector
// the player enters.
class DemoPlay {
public:
    // Reads map name of mapDir. The player starts on (x, y, l) when that is a square of the
    // map; otherwise (nothing selected) on the map's custom start point when that is one, else
    // on (1, 1, 1); facing north. nullptr with the reason in *error when the map cannot be read.
    static std::unique_ptr<DemoPlay> Open(const QString& mapDir, const QString& name, qint32 x,
                                          qint32 y, qint32 l, QString* error);

    const ViewerPos& Position() const { return at_; }
    const Map& GameMap() const { return *map_; }

    // One square forward (back), the facing kept; false, and the player stays, when a wall or
    // a sector that cannot be entered is in the way or the map ends.
    bool Step(bool forward);
    void Turn(bool left);

    // The title of the sector the player stands in; Entered() is true after the start and
    // after each step into another sector, until TakeEntered() is called.
    QString SectorTitle() const;
    bool Entered() const { return entered_; }
    QString TakeEntered();

    // The player's view into all of out, with the objects placed on the map.
    void Render(const GfxPictures& pictures, QImage& out) const;

    ~DemoPlay();

private:
    DemoPlay(std::unique_ptr<Map> map, ViewerPos at, const QString& mapDir, const QString& name);
    QString SectorNameAt(const ViewerPos& at) const;

    // The map, open in a state of its own, through which its object files are found and read.
    std::unique_ptr<ModMapEdit> files_;
    Map* map_;  // files_'s open map
    std::unique_ptr<GfxPlacedObjects> objects_;
    ViewerPos at_;
    QString sector_;
    bool entered_ = true;
};

}  // namespace mapedit
