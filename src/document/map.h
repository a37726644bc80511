#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/regularfile.h"

namespace mapedit {

class Map;
// The compact square storage behind Map; only the map and its file formats see its definition.
struct MapStorage;
struct WallRecord;

// One distinct wall setting (WallData) of a map; 0 is the default wall (off).
using WallSettingId = quint32;

// The settings of one wall, as a value.
struct WallData {
    bool Enabled = false;
    qint32 Thickness = 1;
    QString Color = QStringLiteral("0");  // decimal text of a BGR colour
    qint32 NameID = 0;
    qint32 Stability = 0;
    qint32 Heat = 0;
    QString Texture;  // the wall's texture name; the editor only copies it into the export
    bool operator==(const WallData&) const = default;
};

// A handle onto one wall of one square. Cheap to copy; valid while its map lives. A handle of a
// square outside the map reads defaults and ignores writes.
class Wall {
public:
    bool Enabled() const;
    void SetEnabled(bool value);
    qint32 Thickness() const;
    void SetThickness(qint32 value);
    QString Color() const;
    void SetColor(const QString& value);
    qint32 NameID() const;
    void SetNameID(qint32 value);
    qint32 Stability() const;
    void SetStability(qint32 value);
    qint32 Heat() const;
    void SetHeat(qint32 value);
    QString Texture() const;
    void SetTexture(const QString& value);
    WallData Data() const;
    void SetData(const WallData& data);

private:
    friend class Square;
    Wall(Map* map, qint64 square, int index) : map_(map), square_(square), index_(index) {}
    MapStorage* storage() const;  // when this handle names a wall of the map, else nullptr
    const WallRecord* record() const;
    Map* map_;
    qint64 square_;
    int index_;
};

// A handle onto one square; see Wall for its validity.
class Square {
public:
    bool IsValid() const { return map_ != nullptr && index_ >= 0; }
    QString Sector() const;
    void SetSector(const QString& value);
    // Two further texts the editor only copies into the export: a label naming the place and
    // the script procedure run when a player enters the square.
    QString Label() const;
    void SetLabel(const QString& value);
    QString Script() const;
    void SetScript(const QString& value);
    // 0 north, 1 south, 2 east, 3 west.
    mapedit::Wall Wall(int index) const;

private:
    friend class Map;
    Square(Map* map, qint64 index) : map_(map), index_(index) {}
    MapStorage* storage() const;  // when this handle names a square of the map, else nullptr
    Map* map_;
    qint64 index_;
};

struct Weather {
    qint32 WeatherTemperature = 1500;
    qint32 WeatherWind = 10;
    qint32 PrecipitationKind = 1;  // 1 rain, 2 snow
    qint32 PrecipitationAmount = 0;
    bool operator==(const Weather&) const = default;
};

struct Sector {
    QString Name;
    QString Title = QStringLiteral("unknown");
    QString Bottom = QStringLiteral("default");
    QString Ceiling = QStringLiteral("default");
    QString AudioEnv = QStringLiteral("default");
    qint32 Visibility = 100;
    qint32 Lighting = 1;
    bool CanEnter = true;
    bool IsSecret = false;
    mapedit::Weather Weather;
    bool operator==(const Sector&) const = default;
};

// The sector's properties as key lines ("Title=unknown"), CR LF between lines, none after the
// last: the text the info file carries in the sector's section.
QString SectorText(const Sector& sector);
// Property access by key name (the names of SectorText), without regard to case.
QStringList SectorPropertyNames();
std::optional<QString> SectorProperty(const Sector& sector, const QString& name);
bool SetSectorProperty(Sector& sector, const QString& name, const QString& value);

// The most sectors a map may have; every reader refuses a file with more.
inline constexpr int kMaxSectors = 65535;

// What an info file may hold: 65,535 sectors of 15 lines each (about a million lines) and
// texts of a few hundred characters stay far below these caps.
inline constexpr RegularFile::LineCaps kInfoFileCaps{
    qint64(64) << 20,  // bytes
    qint64(1) << 21,   // lines: 2,097,152
    qint64(1) << 16,   // bytes in one line: 65,536
};

// The map's sectors in insertion order, indexed from 1.
class Sectors {
public:
    Sector& Add(const QString& name);
    Sector& Item(int index);  // 1-based; the caller checks the range with Count
    const Sector& Item(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }
    // Puts a sector at 1-based position index (Count() + 1 appends), moving the later ones up.
    Sector& Insert(int index, const Sector& sector);
    bool Remove(int index);
    bool Remove(const QString& name);
    // The sector a square's name refers to, compared in lower case; nullptr when none.
    Sector* Find(const QString& name);
    const Sector* Find(const QString& name) const;
    int IndexOf(const QString& name) const;  // 1-based, 0 when none
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<Sector>> items_;
};

// The squares of a map as they were before a resize took some of them off, kept so that
// undoing the resize puts them back exactly. While it lives, the wall settings only those
// squares hold stay in the map's table; it must go before its map.
class SquaresBackup {
public:
    ~SquaresBackup();
    SquaresBackup(const SquaresBackup&) = delete;
    SquaresBackup& operator=(const SquaresBackup&) = delete;
    qint32 CountX() const { return countX_; }
    qint32 CountY() const { return countY_; }
    qint32 CountL() const { return countL_; }
    // Bytes the kept squares take.
    qint64 MemoryBytes() const;

private:
    friend class Map;
    SquaresBackup() = default;
    Map* map_ = nullptr;
    qint32 countX_ = 0, countY_ = 0, countL_ = 0;
    qint32 dx_ = 0, dy_ = 0;  // the shift of the resize that made it
    std::unique_ptr<MapStorage> squares_;
    std::vector<WallSettingId> pinned_;
};

// What a resize would take off a map: walls that are on and squares of a sector other than
// "default", on the squares that would go.
struct SquareLoss {
    qint64 wallsOn = 0;
    qint64 sectorSquares = 0;
};

class Map {
public:
    Map();
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    qint32 CountX() const { return countX_; }
    qint32 CountY() const { return countY_; }
    qint32 CountL() const { return countL_; }
    // Setting a dimension creates no squares; CreateSquares does.
    void SetCountX(qint32 value) { countX_ = value; }
    void SetCountY(qint32 value) { countY_ = value; }
    void SetCountL(qint32 value) { countL_ = value; }

    // Map-wide properties.
    QString Name, Title, Region, RegionPoint, Ambience, BGImage;
    bool AllowTravel = false;
    bool IsIndoor = false;  // indoor maps show no sky and no weather
    qint32 CustomStartX = 0, CustomStartY = 0, CustomStartL = 0;

    // Gives a new map the three map-wide defaults the editor sets: Ambience "default",
    // AllowTravel true, IsIndoor false.
    void SetNewMapDefaults();

    // Map-wide properties by key name (as in the info file's [General] section), any case.
    QStringList PropertyNames() const;
    std::optional<QString> Property(const QString& name) const;
    bool SetProperty(const QString& name, const QString& value);
    // The text Property(name) gives after SetProperty(name, value) succeeds ("1" for a flag
    // given as "True"), without a map; nullopt for a value or name SetProperty refuses.
    static std::optional<QString> NormalizedProperty(const QString& name, const QString& value);

    // Allocates CountX x CountY x CountL squares with empty sector and walls off. False when a
    // dimension is below 1 or the map would be too large to hold.
    bool CreateSquares(int mode = 1);
    // The squares of a brand-new map: as CreateSquares, with the standard sector "default"
    // added to the sector list and every square in it, so no square of a new map is outside
    // every sector.
    bool CreateNewMapSquares();
    // Whether a map of these dimensions may be created: each at least 1 and at most 1,000,000,
    // and at most 2^28 squares in all.
    static bool DimensionsAllowed(qint64 x, qint64 y, qint64 l);
    bool HasSquares() const;
    bool Contains(qint32 x, qint32 y, qint32 l) const;
    // 1-based; outside the map (or before CreateSquares) an invalid handle.
    mapedit::Square Square(qint32 x, qint32 y, qint32 l);

    mapedit::Sectors& Sectors() { return sectors_; }
    const mapedit::Sectors& Sectors() const { return sectors_; }

    // Sets the three dimensions at once. Squares of other dimensions are dropped; CreateSquares
    // makes new ones.
    void SetDimensions(qint32 x, qint32 y, qint32 l);

    // The squares, for the file formats beside the map (mapinfofile.h, mapgeometryfile.h,
    // exportmap.h; mapstorage.h defines them). nullptr when the map has no squares of its
    // dimensions.
    const MapStorage* SquareStorage() const;
    // Puts squares a reader built in place of the present ones. False, and the map unchanged,
    // unless they have the map's dimensions.
    bool AdoptSquares(std::unique_ptr<MapStorage> squares);

    // Why CreateSquares failed.
    QString LastError() const { return lastError_; }

    // A square's sector name as an index into the map's names (squares of one name share
    // it; an index stays valid while the map lives), and the name of an index. For views that
    // look a sector up once per name rather than once per square. Outside the map the index
    // is 0, the empty name; an index the map lacks names the empty name too.
    quint32 SectorNameIndexAt(qint32 x, qint32 y, qint32 l) const;
    QString SectorNameAt(quint32 index) const;

    // Bytes the squares take in memory (their index arrays; the shared tables not counted).
    qint64 SquareMemoryBytes() const;

    // Walls by setting id, for edits that remember what they changed. Positions are 1-based,
    // walls 0 to 3; outside the map WallSettingAt gives 0 and SetWallSettingAt does nothing,
    // as does setting an id the map does not hold.
    WallSettingId WallSettingAt(qint32 x, qint32 y, qint32 l, int wall) const;
    void SetWallSettingAt(qint32 x, qint32 y, qint32 l, int wall, WallSettingId id);
    // The id of a setting equal to data, added when the map has none yet.
    WallSettingId InternWallSetting(const WallData& data);
    // Room for `more` new settings, so a bulk edit grows the table once.
    void ReserveWallSettings(quint64 more);
    // InternWallSetting for n settings at once (ids[i] is data[i]'s); faster than one by one
    // when the settings are many and new.
    void InternWallSettings(const WallData* data, WallSettingId* ids, size_t n);
    // Slots of the settings' table, free ones included: every id the walls hold is below.
    quint32 WallSettingSlots() const;
    // The setting's values; the default wall for an id the map does not hold.
    WallData WallSettingData(WallSettingId id) const;
    // Ids that something outside the map still refers to (the undo history) stay valid, and
    // keep their data, until unpinned the same number of times.
    void PinWallSettings(const WallSettingId* ids, qsizetype n);
    void UnpinWallSettings(const WallSettingId* ids, qsizetype n);
    // Drops settings neither the squares nor a pin use any more, when that is worth it (they
    // have reached a sixteenth of the live ones). Ids in use or pinned never change. Never
    // called by the functions above, so an edit can intern, set and pin in any order.
    void ReclaimWallSettings();
    // Bytes the wall settings take in memory (their table, its index and texts).
    qint64 WallSettingMemoryBytes() const;

    // Squares' sector names by id, for edits that remember what they changed. Each distinct
    // name the squares hold is stored once; an id stays valid, and keeps its name unless
    // relabelled, while the map lives. Squares are addressed by their index
    // ((l - 1) * CountY + (y - 1)) * CountX + (x - 1), as SquareIndex gives it.
    using SectorNameId = quint32;
    qint64 SquareIndex(qint32 x, qint32 y, qint32 l) const;  // -1 outside the map
    SectorNameId SectorNameIdAt(qint64 square) const;        // 0 outside the map
    void SetSectorNameIdAt(qint64 square, SectorNameId id);
    SectorNameId InternSectorName(const QString& name);
    QString SectorNameText(SectorNameId id) const;
    // The ids whose names equal `name` without regard to case: the names of the squares that
    // belong to the sector of that name.
    std::vector<SectorNameId> SectorNameIdsLike(const QString& name) const;
    // Gives the id another name: every square holding it now names `name`.
    void RelabelSectorName(SectorNameId id, const QString& name);
    // The squares (all levels) whose sector name equals `name` without regard to case.
    qint64 CountSquaresInSector(const QString& name) const;

    // Gives the map the dimensions x, y, l (DimensionsAllowed): square (sx, sy, sl) moves to
    // (sx + dx, sy + dy, sl) with all it holds, squares moved outside go, and new squares are a
    // new map's (sector `newSector`, walls off, no texts). With keep, the squares as they were
    // come back when any went, for RestoreSquares; nullptr otherwise. False, and the map
    // unchanged, for dimensions not allowed or a map without squares.
    bool ResizeSquares(qint32 x, qint32 y, qint32 l, qint32 dx, qint32 dy,
                       const QString& newSector, bool keep,
                       std::unique_ptr<SquaresBackup>* backup = nullptr);
    // Undoes the resize that made backup: the map must hold the squares that resize left.
    void RestoreSquares(std::unique_ptr<SquaresBackup> backup);
    // What ResizeSquares(x, y, l, dx, dy) would take off (on the squares it drops).
    SquareLoss LossOfResize(qint32 x, qint32 y, qint32 l, qint32 dx, qint32 dy) const;

    using Storage = MapStorage;

private:
    friend class mapedit::Square;
    friend class mapedit::Wall;

    qint32 countX_ = 0, countY_ = 0, countL_ = 0;
    mapedit::Sectors sectors_;
    std::unique_ptr<Storage> storage_;
    mutable QString lastError_;
};

}  // namespace mapedit
