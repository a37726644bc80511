#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "view/gfxpictures.h"

namespace mapedit {

class Map;

// The fog colour: what lies beyond the view distance or outside the map.
inline constexpr quint32 kGfxFogColor = 0xFF303030u;

// A sector as the engine draws it.
struct GfxSectorLook {
    bool Known = false;            // the name is in the map's sector list
    quint32 FlatFloor = 0;         // 0xFFRRGGBB, when there is no floor picture
    quint32 FlatCeiling = 0;       // likewise for the ceiling
    const GfxTexture* Floor = nullptr;
    const GfxTexture* Ceiling = nullptr;
    int Light = 256;               // brightness, 256 = as the picture is
    double FogDistance = 16.0;     // squares at which the fog hides everything
    bool CanEnter = true;
};

// A wall setting as the engine draws it.
struct GfxWallLook {
    bool Enabled = false;
    int Thickness = 1;
    quint32 Color = 0xFF000000u;  // 0xFFRRGGBB
    const GfxTexture* Texture = nullptr;
};

// How a sector's "Lighting" and "Visibility" show: Lighting 0 or less is dark, 1 is normal
// light, 2 and more bright; Visibility is the view distance in hundredths of 16 squares
// (100: fog complete at 16 squares), kept between 1.5 and 32 squares.
int GfxLightFor(qint32 lighting);
double GfxFogDistanceFor(qint32 visibility);

// Resolves the squares of one map to looks, each sector name and wall setting once: squares
// share their sector name and wall setting, so a frame resolves a handful of each. Lives for
// one frame or one cached picture; the map must not change meanwhile.
class GfxLookup {
public:
    GfxLookup(const Map& map, const GfxPictures& pictures);

    // Slots of the square's sector and walls; a square outside the map has sector slot -1.
    int SectorSlot(qint32 x, qint32 y, qint32 l);
    int WallSlot(qint32 x, qint32 y, qint32 l, int wall);
    const GfxSectorLook& Sector(int slot) const { return sectors_[static_cast<size_t>(slot)]; }
    const GfxWallLook& Wall(int slot) const { return walls_[static_cast<size_t>(slot)]; }
    // Slot 0 is the default wall (off).
    static constexpr int kNoWall = 0;

    const Map& map() const { return map_; }

private:
    int ResolveSector(quint32 nameIndex);
    int ResolveWall(quint32 id);

    const Map& map_;
    const GfxPictures& pictures_;
    std::vector<GfxSectorLook> sectors_;
    std::vector<GfxWallLook> walls_;
    // Name index or setting id to slot + 1 (0: not yet resolved); ids past the vector's reach
    // go through the hash, so a map with millions of settings costs no huge array.
    std::vector<int> sectorByName_;
    std::vector<int> wallById_;
    QHash<quint32, int> wallByLargeId_;
};

}  // namespace mapedit
