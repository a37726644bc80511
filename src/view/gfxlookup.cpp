/*
 * Resolves a map's sector names and wall settings into the looks the engine draws, each on first
 * use, and hands out slots into the look vectors. Resolved slots are remembered by name index or
 * setting id, so later squares that share them cost one array or hash lookup. The light and fog
 * helpers translate a sector's Lighting and Visibility.
 */
#include "view/gfxlookup.h"

#include <algorithm>

#include "document/map.h"
#include "view/boardcolors.h"

namespace mapedit {

namespace {

// Ids below this are found through a plain array.
constexpr quint32 kDirectIds = 1u << 16;

quint32 Opaque(QRgb rgb) {
    return 0xFF000000u | (rgb & 0x00FFFFFFu);
}

// Scales each colour channel to the given percent of itself, so 45 turns red 200 into 90, and
// forces full alpha.
quint32 Darker(quint32 argb, int percent) {
    const int r = qRed(argb) * percent / 100, g = qGreen(argb) * percent / 100,
              b = qBlue(argb) * percent / 100;
    return Opaque(qRgb(r, g, b));
}

}  // namespace

int GfxLightFor(qint32 lighting) {
    if (lighting <= 0) return 96;
    if (lighting == 1) return 256;
    return 330;
}

// Visibility 100 gives 16 squares; 5 gives 0.8, which is raised to 1.5; 300 is first cut to 200,
// which gives 32.
double GfxFogDistanceFor(qint32 visibility) {
    const double distance = std::clamp<qint32>(visibility, 0, 200) * 0.16;
    return std::clamp(distance, 1.5, 32.0);
}

GfxLookup::GfxLookup(const Map& map, const GfxPictures& pictures)
    : map_(map), pictures_(pictures) {
    // Slot 0 exists from the start so that kNoWall names an off wall; resolved settings start at
    // slot 1.
    walls_.push_back(GfxWallLook{});  // slot 0: the default wall, off
}

int GfxLookup::SectorSlot(qint32 x, qint32 y, qint32 l) {
    if (!map_.Contains(x, y, l)) return -1;
    const quint32 name = map_.SectorNameIndexAt(x, y, l);
    if (name < sectorByName_.size() && sectorByName_[name] != 0) return sectorByName_[name] - 1;
    return ResolveSector(name);
}

int GfxLookup::ResolveSector(quint32 nameIndex) {
    const QString name = map_.SectorNameAt(nameIndex);
    const Sectors& list = map_.Sectors();
    const int index = list.IndexOf(name);
    const SectorColorArray& colors = DefaultSectorColorTable();
    const int last = static_cast<int>(colors.size()) - 1;  // the colour of unknown sectors
    GfxSectorLook look;
    // Index 0 takes the table's last colour, and listed sectors cycle through entries 1 to last -
    // 1; with last 9, index 9 gives 8 % 8 + 1 = 1.
    look.FlatFloor = Opaque(OleColorToRgb(colors[index == 0 ? last : (index - 1) % (last - 1) + 1]));
    look.FlatCeiling = Darker(look.FlatFloor, 45);
    // Sectors not in the list keep the struct defaults: no pictures, normal light, fog at 16
    // squares, enterable.
    if (index > 0) {
        const mapedit::Sector& sector = list.Item(index);
        look.Known = true;
        look.Floor = pictures_.Floor(sector.Bottom);
        look.Ceiling = pictures_.Ceiling(sector.Ceiling);
        look.Light = GfxLightFor(sector.Lighting);
        look.FogDistance = GfxFogDistanceFor(sector.Visibility);
        look.CanEnter = sector.CanEnter;
    }
    const int slot = static_cast<int>(sectors_.size());
    sectors_.push_back(look);
    if (nameIndex < kDirectIds) {
        if (nameIndex >= sectorByName_.size()) sectorByName_.resize(nameIndex + 1, 0);
        sectorByName_[nameIndex] = slot + 1;
    }
    return slot;
}

int GfxLookup::WallSlot(qint32 x, qint32 y, qint32 l, int wall) {
    const WallSettingId id = map_.WallSettingAt(x, y, l, wall);
    // Setting id 0 answers slot 0 without being resolved or stored.
    if (id == 0) return kNoWall;
    if (id < wallById_.size() && wallById_[id] != 0) return wallById_[id] - 1;
    if (id >= kDirectIds) {
        const auto found = wallByLargeId_.constFind(id);
        if (found != wallByLargeId_.constEnd()) return *found;
    }
    return ResolveWall(id);
}

int GfxLookup::ResolveWall(quint32 id) {
    const WallData data = map_.WallSettingData(id);
    GfxWallLook look;
    look.Enabled = data.Enabled;
    look.Thickness = data.Thickness;
    look.Color = Opaque(OleColorToRgb(WallColorFromText(data.Color)));
    if (!data.Texture.isEmpty()) look.Texture = pictures_.WallTexture(data.Texture);
    const int slot = static_cast<int>(walls_.size());
    walls_.push_back(look);
    if (id < kDirectIds) {
        if (id >= wallById_.size()) wallById_.resize(id + 1, 0);
        wallById_[id] = slot + 1;
    } else {
        // The hash stores the slot itself rather than slot + 1, because a found entry needs no
        // not-yet-resolved marker.
        wallByLargeId_.insert(id, slot);
    }
    return slot;
}

}  // namespace mapedit
