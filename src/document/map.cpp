/*
 * Keeps a map's squares as columns of small indices into shared pools, and wraps them in handle
 * objects. Each IndexColumn holds one index per square, either as a single constant or as an array
 * of 1, 2 or 4 bytes per entry that widens when a larger index is stored. MapStorage groups a
 * sector-name column, a text column and four wall columns with their pools, and keeps a use count
 * per wall setting. Wall and Square are handles that look up the storage on each call and fall
 * back to defaults when detached. Map owns the storage, the sector list and map-wide properties,
 * and resizes the grid by building new columns and adjusting wall use counts. A resize can hand
 * the old columns to a SquaresBackup, which pins their settings until it is restored or destroyed.
 */
#include "document/map.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/mapstorage.h"
#include "toolkit/conv.h"

namespace mapedit {

// ---- storage -------------------------------------------------------------------------------

void IndexColumn::reset(qint64 count, quint32 value) {
    // Width 0 marks a constant column: every one of the count entries reads as constant_ and no
    // array is held, so all three arrays are freed.
    width_ = 0;
    constant_ = value;
    count_ = count;
    d8_.reset();
    d16_.reset();
    d32_.reset();
}

// Copies the current entries into an array of the new width and frees the narrower one. The
// branches handle only growth from a constant or narrower column. A constant column is expanded by
// filling every entry with constant_, so get() returns the same values as before.
void IndexColumn::widenTo(int width) {
    const auto n = static_cast<size_t>(count_);
    if (width == 1) {  // only ever from a constant column
        d8_.reset(new quint8[n]);
        std::fill(d8_.get(), d8_.get() + n, static_cast<quint8>(constant_));
    } else if (width == 2) {  // from a constant or a 1-byte column
        std::unique_ptr<quint16[]> wide(new quint16[n]);
        if (width_ == 0) {
            std::fill(wide.get(), wide.get() + n, static_cast<quint16>(constant_));
        } else {
            for (size_t i = 0; i < n; ++i) wide[i] = d8_[i];
        }
        d16_ = std::move(wide);
        d8_.reset();
    } else {
        // Width 4 is also taken for any width argument other than 1 or 2.
        std::unique_ptr<quint32[]> wide(new quint32[n]);
        if (width_ == 0) {
            std::fill(wide.get(), wide.get() + n, constant_);
        } else if (width_ == 1) {
            for (size_t i = 0; i < n; ++i) wide[i] = d8_[i];
        } else {
            for (size_t i = 0; i < n; ++i) wide[i] = d16_[i];
        }
        d32_ = std::move(wide);
        d8_.reset();
        d16_.reset();
    }
    width_ = width;
}

// Stores value at entry i, widening first when it does not fit. On a constant column a differing
// value forces an array wide enough for both the value and the old constant. With constant 3 and
// value 300, the wider of widthFor(301) and widthFor(4) is used, the array is filled with 3, and
// then entry i becomes 300. i is not range-checked.
void IndexColumn::set(qint64 i, quint32 value) {
    if (width_ == 0) {
        if (value == constant_) return;
        widenTo(std::max(widthFor(value + 1), widthFor(constant_ + 1)));
    } else if (value >= (width_ == 1 ? 0x100u : width_ == 2 ? 0x10000u : 0xFFFFFFFFu)) {
        widenTo(widthFor(value + 1));
    }
    const auto k = static_cast<size_t>(i);
    switch (width_) {
        case 1:
            d8_[k] = static_cast<quint8>(value);
            break;
        case 2:
            d16_[k] = static_cast<quint16>(value);
            break;
        default:
            d32_[k] = value;
            break;
    }
}

// Sets up an array for count entries at the width widthFor gives for tableSize and leaves its
// contents uninitialised. fill, copyFrom or copyRange must write every entry before it is read.
// The reset zeroes constant_.
void IndexColumn::allocateFor(qint64 count, quint32 tableSize) {
    reset(count, 0);
    const auto n = static_cast<size_t>(count);
    width_ = widthFor(tableSize);
    if (width_ == 1)
        d8_.reset(new quint8[n]);
    else if (width_ == 2)
        d16_.reset(new quint16[n]);
    else
        d32_.reset(new quint32[n]);
}

// Writes value into entries from through from + length - 1, truncated to the column's width. On a
// constant column it does nothing, so the column must already hold an array for the fill to take
// effect.
void IndexColumn::fill(qint64 from, qint64 length, quint32 value) {
    const auto a = static_cast<size_t>(from), b = static_cast<size_t>(from + length);
    switch (width_) {
        case 0:
            break;
        case 1:
            std::fill(d8_.get() + a, d8_.get() + b, static_cast<quint8>(value));
            break;
        case 2:
            std::fill(d16_.get() + a, d16_.get() + b, static_cast<quint16>(value));
            break;
        default:
            std::fill(d32_.get() + a, d32_.get() + b, value);
            break;
    }
}

namespace {

// Decodes n little-endian values of type Source and stores each mapped value, narrowed to Dest. It
// returns the largest raw value before mapping, so the caller can compare it with its table size.
template <typename Source, typename Dest>
quint32 copyIndices(Dest* dst, const char* bytes, size_t n, IdMapping mapping) {
    Source largest = 0;
    for (size_t i = 0; i < n; ++i) {
        const Source v = qFromLittleEndian<Source>(bytes + sizeof(Source) * i);
        largest = std::max(largest, v);
        dst[i] = static_cast<Dest>(mapping(v));
    }
    return largest;
}

#if defined(__SSE2__)
// The common case of a map's walls: one-byte indices in the file and in memory, shifted by
// the mapping. Sixteen at a time; the largest index comes back for the table check.
quint32 copyBytesMapped(quint8* dst, const char* bytes, size_t n, IdMapping mapping) {
    // Offset and swap are truncated to their low byte; copyFrom only takes this path when both are
    // below 256. Byte addition wraps modulo 256. Example with offset 1 and swap 5: byte 2 becomes
    // 3, byte 4 becomes 5 and then 0, and byte 255 becomes 0 and then 5.
    const auto offset = static_cast<char>(mapping.offset);
    const auto swap = static_cast<char>(mapping.swap);
    const __m128i add = _mm_set1_epi8(offset), to = _mm_set1_epi8(swap),
                  zero = _mm_setzero_si128();
    __m128i largest = zero;
    size_t i = 0;
    // The vector loop tracks the unsigned maximum of the raw bytes lane by lane. After the loop
    // the lanes are reduced to one value, and the fewer than 16 leftover bytes go through
    // mapping() one at a time.
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        largest = _mm_max_epu8(largest, v);
        const __m128i id = _mm_add_epi8(v, add);
        // id == swap becomes 0, id == 0 becomes swap: the two exchanged.
        const __m128i isSwap = _mm_cmpeq_epi8(id, to), isZero = _mm_cmpeq_epi8(id, zero);
        const __m128i out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(isSwap, isZero), id),
                                         _mm_and_si128(isZero, to));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    alignas(16) quint8 lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), largest);
    quint8 m = *std::max_element(lanes, lanes + 16);
    for (; i < n; ++i) {
        const auto v = static_cast<quint8>(bytes[i]);
        m = std::max(m, v);
        dst[i] = static_cast<quint8>(mapping(v));
    }
    return m;
}
#endif

// Picks the decoder by the file's index width; any width other than 1 or 2 is read as four bytes.
template <typename Dest>
quint32 copyIndicesTo(Dest* dst, const char* bytes, size_t n, int sourceWidth, IdMapping mapping) {
    if (sourceWidth == 1) return copyIndices<quint8>(dst, bytes, n, mapping);
    if (sourceWidth == 2) return copyIndices<quint16>(dst, bytes, n, mapping);
    return copyIndices<quint32>(dst, bytes, n, mapping);
}

}  // namespace

// Fills length entries starting at from with indices read from bytes of sourceWidth bytes each,
// passed through mapping. It returns the largest raw index read. The column must already hold an
// array, as allocateFor gives; a constant column copies nothing and returns 0.
quint32 IndexColumn::copyFrom(qint64 from, const char* bytes, qint64 length, int sourceWidth,
                              IdMapping mapping) {
    const auto a = static_cast<size_t>(from);
    const auto n = static_cast<size_t>(length);
    // With zero offset and swap, the shortcut copies the bytes unchanged with memcpy and takes the
    // maximum from the copied bytes. An empty run returns 0 instead of dereferencing the end
    // iterator.
    if (width_ == 1 && sourceWidth == 1 && mapping.offset == 0 && mapping.swap == 0) {
        quint8* dst = d8_.get() + a;
        std::memcpy(dst, bytes, n);
        return n == 0 ? 0 : *std::max_element(dst, dst + n);
    }
#if defined(__SSE2__)
    // Equal to the loop below for every index in the table; one past it may map otherwise,
    // but the caller refuses the column for it anyway.
    if (width_ == 1 && sourceWidth == 1 && mapping.offset < 256 && mapping.swap < 256) {
        return copyBytesMapped(d8_.get() + a, bytes, n, mapping);
    }
#endif
    if (width_ == 1) return copyIndicesTo(d8_.get() + a, bytes, n, sourceWidth, mapping);
    if (width_ == 2) return copyIndicesTo(d16_.get() + a, bytes, n, sourceWidth, mapping);
    if (width_ == 4) return copyIndicesTo(d32_.get() + a, bytes, n, sourceWidth, mapping);
    return 0;
}

// Turns an array column back into a constant one, freeing the array, when every entry equals entry
// 0. A column with any differing entry, an empty column or an already constant one is left as it
// is.
void IndexColumn::compactIfUniform() {
    if (width_ == 0 || count_ == 0) return;
    const quint32 first = get(0);
    for (qint64 i = 1; i < count_; ++i) {
        if (get(i) != first) return;
    }
    reset(count_, first);
}

namespace {

// Equal element sizes copy raw bytes. Otherwise each value is converted, which truncates when Dest
// is narrower, so the destination width must hold every source value.
template <typename Dest, typename Source>
void CopyIndices(Dest* dst, const Source* src, size_t n) {
    if constexpr (sizeof(Dest) == sizeof(Source)) {
        std::memcpy(dst, src, n * sizeof(Dest));
    } else {
        for (size_t i = 0; i < n; ++i) dst[i] = static_cast<Dest>(src[i]);
    }
}

}  // namespace

// Copies length entries of source, starting at from, into this column starting at to, converting
// between the two widths. A constant source becomes a fill, which has no effect when this column
// is itself constant. A length of zero or less does nothing.
void IndexColumn::copyRange(qint64 to, const IndexColumn& source, qint64 from, qint64 length) {
    if (length <= 0) return;
    if (source.width_ == 0) {
        fill(to, length, source.constant_);
        return;
    }
    const auto n = static_cast<size_t>(length);
    const auto a = static_cast<size_t>(to), b = static_cast<size_t>(from);
    // visit calls the lambda with a pointer to source's entries; because the lambda is generic, it
    // is compiled for each element type it receives.
    source.visit([&](const auto* src) {
        if (width_ == 1)
            CopyIndices(d8_.get() + a, src + b, n);
        else if (width_ == 2)
            CopyIndices(d16_.get() + a, src + b, n);
        else
            CopyIndices(d32_.get() + a, src + b, n);
    });
}

// Sizes fresh storage for x × y × l squares, computing the count in 64 bits so the product does
// not overflow int32. The empty sector name and empty texts are interned before the columns are
// reset, so those pools hold them from the start.
void MapStorage::init(qint32 x, qint32 y, qint32 l) {
    countX = x;
    countY = y;
    countL = l;
    count = qint64(x) * y * l;
    sectorNames.intern(QString());
    texts.intern(SquareTexts{});
    sector.reset(count);
    text.reset(count);
    for (auto& w : wall) w.reset(count);
    // Four uses per square are booked on setting 0, one for each wall: a 10 × 10 × 2 map books
    // 800.
    walls.addUses(0, 4 * quint64(count));
}

// Counts only the index columns. The wall pool's memory is reported separately by
// WallSettingMemoryBytes.
qint64 MapStorage::memoryBytes() const {
    qint64 bytes = sector.memoryBytes() + text.memoryBytes();
    for (const auto& w : wall) bytes += w.memoryBytes();
    return bytes;
}

// ---- Wall ----------------------------------------------------------------------------------

namespace {

// A default-constructed setting, created once on first use and shared by every detached wall.
const WallData& defaultWall() {
    static const WallData wall;
    return wall;
}

}  // namespace

// Resolves the storage again on every call, so a handle that outlives a change to the storage does
// not dangle, though after a resize the same index may name another square. It returns null when
// there is no map, the wall number is outside 0 to 3, the map has no storage or the square index
// is outside the current count.
MapStorage* Wall::storage() const {
    if (!map_ || index_ < 0 || index_ > 3) return nullptr;
    MapStorage* s = map_->storage_.get();
    return s && square_ >= 0 && square_ < s->count ? s : nullptr;
}

// Copies the setting the square's wall points at, or the default setting when the handle is
// detached.
WallData Wall::Data() const {
    const MapStorage* s = storage();
    return s ? s->walls.at(s->wall[index_].get(square_)) : defaultWall();
}

// Interns the whole setting and points the wall at the resulting id. A detached handle ignores the
// call.
void Wall::SetData(const WallData& data) {
    if (MapStorage* s = storage()) s->setWall(index_, square_, s->walls.intern(data));
}

// The single values come straight from the record, without building the whole setting.
const WallRecord* Wall::record() const {
    const MapStorage* s = storage();
    return s ? &s->walls.record(s->wall[index_].get(square_)) : nullptr;
}

bool Wall::Enabled() const {
    const auto* r = record();
    return r ? r->enabled() : defaultWall().Enabled;
}
qint32 Wall::Thickness() const {
    const auto* r = record();
    return r ? r->thickness : defaultWall().Thickness;
}
QString Wall::Color() const {
    // record() repeats the same storage check, so it is not null whenever s is not.
    const MapStorage* s = storage();
    return s ? s->walls.text(record()->color) : defaultWall().Color;
}
qint32 Wall::NameID() const {
    const auto* r = record();
    return r ? r->nameId : defaultWall().NameID;
}
qint32 Wall::Stability() const {
    const auto* r = record();
    return r ? r->stability : defaultWall().Stability;
}
qint32 Wall::Heat() const {
    const auto* r = record();
    return r ? r->heat : defaultWall().Heat;
}
QString Wall::Texture() const {
    const MapStorage* s = storage();
    return s ? s->walls.text(record()->textureText()) : defaultWall().Texture;
}

// Each setter reads the whole setting, changes one field and interns the result. Every change
// therefore goes through the pool and may yield a different setting id instead of editing one that
// other walls share.
#define MAPEDIT_WALL_SETTER(Setter, Field, Type) \
    void Wall::Setter(Type value) {              \
        WallData d = Data();                     \
        d.Field = value;                         \
        SetData(d);                              \
    }
MAPEDIT_WALL_SETTER(SetEnabled, Enabled, bool)
MAPEDIT_WALL_SETTER(SetThickness, Thickness, qint32)
MAPEDIT_WALL_SETTER(SetColor, Color, const QString&)
MAPEDIT_WALL_SETTER(SetNameID, NameID, qint32)
MAPEDIT_WALL_SETTER(SetStability, Stability, qint32)
MAPEDIT_WALL_SETTER(SetHeat, Heat, qint32)
MAPEDIT_WALL_SETTER(SetTexture, Texture, const QString&)
#undef MAPEDIT_WALL_SETTER

// ---- Square --------------------------------------------------------------------------------

MapStorage* Square::storage() const {
    // Null when the handle has no map, the map has no storage, or the index is outside the current
    // count.
    if (!map_) return nullptr;
    MapStorage* s = map_->storage_.get();
    return s && index_ >= 0 && index_ < s->count ? s : nullptr;
}

QString Square::Sector() const {
    const MapStorage* s = storage();
    return s ? s->sectorNames.at(s->sector.get(index_)) : QString();
}

void Square::SetSector(const QString& value) {
    // Interns the name in the pool, adding it if new, and stores its index. The Sectors list is
    // not touched.
    if (MapStorage* s = storage()) s->sector.set(index_, s->sectorNames.intern(value));
}

QString Square::Label() const {
    const MapStorage* s = storage();
    return s ? s->texts.at(s->text.get(index_)).Label : QString();
}

// Label and script share one pooled entry per square. The pair is copied, changed and interned
// again, so the other text of the pair is kept.
void Square::SetLabel(const QString& value) {
    if (MapStorage* s = storage()) {
        SquareTexts t = s->texts.at(s->text.get(index_));
        t.Label = value;
        s->text.set(index_, s->texts.intern(t));
    }
}

QString Square::Script() const {
    const MapStorage* s = storage();
    return s ? s->texts.at(s->text.get(index_)).Script : QString();
}

void Square::SetScript(const QString& value) {
    if (MapStorage* s = storage()) {
        SquareTexts t = s->texts.at(s->text.get(index_));
        t.Script = value;
        s->text.set(index_, s->texts.intern(t));
    }
}

// A square without storage gives a wall with no map, which then reads defaults. Wall checks the
// wall number itself.
mapedit::Wall Square::Wall(int index) const {
    return mapedit::Wall(storage() ? map_ : nullptr, index_, index);
}

// ---- Sectors -------------------------------------------------------------------------------

namespace {

// What Item gives for an index out of range: a throw-away sector, so a caller's slip reads
// defaults and changes nothing instead of crashing.
Sector& spareSector() {
    // Reset on each call, so anything written through an earlier reference is discarded at the
    // next out-of-range lookup on the same thread.
    thread_local Sector spare;
    spare = Sector{};
    return spare;
}

}  // namespace

// Adds without checking for an existing name; IndexOf then finds the first of any duplicates.
// Items are held by unique_ptr, so the returned reference stays valid while the vector grows,
// until that sector is removed.
Sector& Sectors::Add(const QString& name) {
    auto sector = std::make_unique<Sector>();
    sector->Name = name;
    items_.push_back(std::move(sector));
    return *items_.back();
}

// Indices are 1-based: 1 is the first sector and Count() the last.
Sector& Sectors::Item(int index) {
    Q_ASSERT(index >= 1 && index <= Count());
    if (index < 1 || index > Count()) return spareSector();
    return *items_[static_cast<size_t>(index - 1)];
}

const Sector& Sectors::Item(int index) const {
    Q_ASSERT(index >= 1 && index <= Count());
    if (index < 1 || index > Count()) return spareSector();
    return *items_[static_cast<size_t>(index - 1)];
}

// Returns false for an index outside 1 to Count(). This covers the 0 that IndexOf gives for an
// unknown name.
bool Sectors::Remove(int index) {
    if (index < 1 || index > Count()) return false;
    items_.erase(items_.begin() + (index - 1));
    return true;
}

bool Sectors::Remove(const QString& name) {
    return Remove(IndexOf(name));
}

// Matches names ignoring case and returns the 1-based position of the first match, or 0 when
// nothing matches.
int Sectors::IndexOf(const QString& name) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

Sector* Sectors::Find(const QString& name) {
    const int i = IndexOf(name);
    return i > 0 ? items_[static_cast<size_t>(i - 1)].get() : nullptr;
}

const Sector* Sectors::Find(const QString& name) const {
    const int i = IndexOf(name);
    return i > 0 ? items_[static_cast<size_t>(i - 1)].get() : nullptr;
}

// ---- Map -----------------------------------------------------------------------------------

Map::Map() = default;
Map::~Map() = default;

void Map::SetNewMapDefaults() {
    Ambience = QStringLiteral("default");
    AllowTravel = true;
    IsIndoor = false;
}

// Validates the current dimensions, then replaces any existing storage with a fresh one; the mode
// argument is ignored. On failure lastError_ names the rejected size and the old storage stays.
bool Map::CreateSquares(int /*mode*/) {
    if (!DimensionsAllowed(countX_, countY_, countL_)) {
        lastError_ = QStringLiteral("Ungültige Kartengröße %1 x %2 x %3.")
                         .arg(countX_)
                         .arg(countY_)
                         .arg(countL_);
        return false;
    }
    auto storage = std::make_unique<MapStorage>();
    storage->init(countX_, countY_, countL_);
    storage_ = std::move(storage);
    return true;
}

// After the squares are created, adds a sector named default unless one exists, ignoring case. The
// sector column then becomes a constant pointing at that name, so every square starts in it.
bool Map::CreateNewMapSquares() {
    if (!CreateSquares(1)) return false;
    const QString name = QStringLiteral("default");
    if (sectors_.Find(name) == nullptr) sectors_.Add(name);
    storage_->sector.reset(storage_->count, storage_->sectorNames.intern(name));
    return true;
}

// Changing any dimension drops the storage, so HasSquares is false until CreateSquares or
// AdoptSquares supplies squares of the new size. Setting the same size keeps the squares.
void Map::SetDimensions(qint32 x, qint32 y, qint32 l) {
    if (storage_ && (storage_->countX != x || storage_->countY != y || storage_->countL != l)) {
        storage_.reset();
    }
    countX_ = x;
    countY_ = y;
    countL_ = l;
}

const MapStorage* Map::SquareStorage() const {
    return HasSquares() ? storage_.get() : nullptr;
}

// Takes the storage only when its dimensions match the map's and its count equals their product.
// Otherwise the argument is destroyed and the old storage stays.
bool Map::AdoptSquares(std::unique_ptr<MapStorage> squares) {
    if (!squares || squares->countX != countX_ || squares->countY != countY_ ||
        squares->countL != countL_ || squares->count != qint64(countX_) * countY_ * countL_) {
        return false;
    }
    storage_ = std::move(squares);
    return true;
}

// Each dimension must lie in 1 to kMaxCount, and both one level and the whole grid must hold at
// most kMaxSquares squares. The products are taken in 64 bits.
bool Map::DimensionsAllowed(qint64 x, qint64 y, qint64 l) {
    if (x < 1 || y < 1 || l < 1 || x > kMaxCount || y > kMaxCount || l > kMaxCount) return false;
    return x * y <= kMaxSquares && x * y * l <= kMaxSquares;
}

// Storage whose dimensions no longer match the map counts as absent for every accessor that checks
// this.
bool Map::HasSquares() const {
    return storage_ && storage_->countX == countX_ && storage_->countY == countY_ &&
           storage_->countL == countL_;
}

bool Map::Contains(qint32 x, qint32 y, qint32 l) const {
    return HasSquares() && x >= 1 && x <= countX_ && y >= 1 && y <= countY_ && l >= 1 &&
           l <= countL_;
}

// Coordinates are 1-based, and the index runs fastest in x, then y, then level. On a 10 × 8 map,
// (3, 2, 2) gives ((2 − 1) × 8 + 1) × 10 + 2 = 92. Outside the grid the square is detached with
// index -1.
mapedit::Square Map::Square(qint32 x, qint32 y, qint32 l) {
    if (!Contains(x, y, l)) return mapedit::Square(nullptr, -1);
    const qint64 index = ((qint64(l) - 1) * countY_ + (y - 1)) * countX_ + (x - 1);
    return mapedit::Square(this, index);
}

// Returns 0 outside the grid, the same value as a square whose sector name has index 0.
quint32 Map::SectorNameIndexAt(qint32 x, qint32 y, qint32 l) const {
    if (!Contains(x, y, l)) return 0;
    const qint64 index = ((qint64(l) - 1) * countY_ + (y - 1)) * countX_ + (x - 1);
    return storage_->sector.get(index);
}

// Checked against the pool size; an index past it gives an empty string.
QString Map::SectorNameAt(quint32 index) const {
    if (!storage_ || index >= storage_->sectorNames.size()) return {};
    return storage_->sectorNames.at(index);
}

qint64 Map::SquareMemoryBytes() const {
    return storage_ ? storage_->memoryBytes() : 0;
}

// ---- walls by setting id -------------------------------------------------------------------

WallSettingId Map::WallSettingAt(qint32 x, qint32 y, qint32 l, int wall) const {
    // Returns setting 0 for a position outside the grid or a wall number outside 0 to 3.
    if (!Contains(x, y, l) || wall < 0 || wall > 3) return 0;
    const qint64 index = ((qint64(l) - 1) * countY_ + (y - 1)) * countX_ + (x - 1);
    return storage_->wall[wall].get(index);
}

void Map::SetWallSettingAt(qint32 x, qint32 y, qint32 l, int wall, WallSettingId id) {
    // Ids the pool does not hold are ignored, as are positions outside the grid and wall numbers
    // outside 0 to 3.
    if (!Contains(x, y, l) || wall < 0 || wall > 3 || !storage_->walls.holds(id)) return;
    const qint64 index = ((qint64(l) - 1) * countY_ + (y - 1)) * countX_ + (x - 1);
    storage_->setWall(wall, index, id);
}

WallSettingId Map::InternWallSetting(const WallData& data) {
    return storage_ ? storage_->walls.intern(data) : 0;
}

void Map::ReserveWallSettings(quint64 more) {
    if (storage_) storage_->walls.reserveMore(more);
}

// Without storage every output id is 0, matching InternWallSetting.
void Map::InternWallSettings(const WallData* data, WallSettingId* ids, size_t n) {
    if (!storage_) {
        std::fill(ids, ids + n, WallSettingId(0));
        return;
    }
    storage_->walls.internAll(data, ids, n);
}

quint32 Map::WallSettingSlots() const {
    return storage_ ? storage_->walls.size() : 0;
}

WallData Map::WallSettingData(WallSettingId id) const {
    return storage_ ? storage_->walls.at(id) : WallData{};
}

void Map::PinWallSettings(const WallSettingId* ids, qsizetype n) {
    if (!storage_) return;
    for (qsizetype i = 0; i < n; ++i) storage_->walls.pin(ids[i]);
}

void Map::UnpinWallSettings(const WallSettingId* ids, qsizetype n) {
    if (!storage_) return;
    for (qsizetype i = 0; i < n; ++i) storage_->walls.unpin(ids[i]);
}

void Map::ReclaimWallSettings() {
    if (storage_) storage_->walls.reclaim();
}

qint64 Map::WallSettingMemoryBytes() const {
    return storage_ ? storage_->walls.memoryBytes() : 0;
}

// ---- map-wide properties by name -----------------------------------------------------------

namespace {

QString flagValue(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

// Lists the map-wide properties shown by name. The dimensions and Name can be read through
// Property but are not listed.
QStringList Map::PropertyNames() const {
    return {QStringLiteral("Title"),        QStringLiteral("Region"),
            QStringLiteral("RegionPoint"),  QStringLiteral("Ambience"),
            QStringLiteral("AllowTravel"),  QStringLiteral("BGImage"),
            QStringLiteral("IsIndoor"),     QStringLiteral("CustomStartX"),
            QStringLiteral("CustomStartY"), QStringLiteral("CustomStartL")};
}

std::optional<QString> Map::Property(const QString& name) const {
    // Keys are trimmed and compared in lower case, so " Title " and TITLE both read Title. Flags
    // read as "1" or "0", and an unknown key gives no value.
    const QString key = name.trimmed().toLower();
    if (key == u"countx") return QString::number(countX_);
    if (key == u"county") return QString::number(countY_);
    if (key == u"countl") return QString::number(countL_);
    if (key == u"name") return Name;
    if (key == u"title") return Title;
    if (key == u"region") return Region;
    if (key == u"regionpoint") return RegionPoint;
    if (key == u"ambience") return Ambience;
    if (key == u"allowtravel") return flagValue(AllowTravel);
    if (key == u"bgimage") return BGImage;
    if (key == u"isindoor") return flagValue(IsIndoor);
    if (key == u"customstartx") return QString::number(CustomStartX);
    if (key == u"customstarty") return QString::number(CustomStartY);
    if (key == u"customstartl") return QString::number(CustomStartL);
    return std::nullopt;
}

namespace {

enum class PropertyKind { None, Text, Flag, Number };

// Sorts a lower-case key by how its value is checked.
PropertyKind KindOfProperty(const QString& key) {
    static const QStringList texts = {"name",        "title",    "region",
                                      "regionpoint", "ambience", "bgimage"};
    if (texts.contains(key)) return PropertyKind::Text;
    if (key == u"allowtravel" || key == u"isindoor") return PropertyKind::Flag;
    if (key == u"customstartx" || key == u"customstarty" || key == u"customstartl") {
        return PropertyKind::Number;
    }
    // The dimensions change only with SetCountX/Y/L and CreateSquares.
    return PropertyKind::None;
}

}  // namespace

// Returns the text SetProperty would store: text values unchanged, flags as "1" or "0", and
// numbers in the decimal form QString::number gives. It returns no value when the key cannot be
// set or Conv rejects the value.
std::optional<QString> Map::NormalizedProperty(const QString& name, const QString& value) {
    switch (KindOfProperty(name.trimmed().toLower())) {
        case PropertyKind::Text:
            return value;
        case PropertyKind::Flag:
            if (const auto v = Conv::toFlag(value)) return flagValue(*v);
            return std::nullopt;
        case PropertyKind::Number:
            if (const auto v = Conv::toWholeInt32(value)) return QString::number(*v);
            return std::nullopt;
        case PropertyKind::None:
            break;
    }
    return std::nullopt;
}

// Normalises first, so a rejected value changes nothing. The key names are distinct, so at most
// one of the three pointers is set and only that field is written. Flags compare against "1", and
// numbers are parsed back from the normalised text.
bool Map::SetProperty(const QString& name, const QString& value) {
    const QString key = name.trimmed().toLower();
    const std::optional<QString> text = NormalizedProperty(key, value);
    if (!text) return false;
    QString* texts = key == u"name"          ? &Name
                     : key == u"title"       ? &Title
                     : key == u"region"      ? &Region
                     : key == u"regionpoint" ? &RegionPoint
                     : key == u"ambience"    ? &Ambience
                     : key == u"bgimage"     ? &BGImage
                                             : nullptr;
    bool* flag = key == u"allowtravel" ? &AllowTravel : key == u"isindoor" ? &IsIndoor : nullptr;
    qint32* number = key == u"customstartx"   ? &CustomStartX
                     : key == u"customstarty" ? &CustomStartY
                     : key == u"customstartl" ? &CustomStartL
                                              : nullptr;
    if (texts) *texts = *text;
    if (flag) *flag = *text == u"1";
    if (number) *number = text->toInt();
    return true;
}

// ---- resizing -----------------------------------------------------------------------------

namespace {

// The squares of one grid that a resize keeps, in that grid's 0-based coordinates: columns
// x0 to x1 - 1, rows y0 to y1 - 1, levels 0 to l1 - 1.
struct KeptBox {
    // Empty means no square is kept; Count multiplies the three spans.
    qint64 x0 = 0, x1 = 0, y0 = 0, y1 = 0, l1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1 || l1 <= 0; }
    qint64 Count() const { return Empty() ? 0 : (x1 - x0) * (y1 - y0) * l1; }
};

// The kept squares in the old grid (shift -dx, -dy) or the new one (shift 0).
KeptBox KeptIn(qint64 oldX, qint64 oldY, qint64 oldL, qint64 newX, qint64 newY, qint64 newL,
               qint64 dx, qint64 dy, bool inNew) {
    // Old column i lands at column i + dx of the new grid, and rows likewise with dy; levels are
    // not shifted. Example: old width 10, new width 8 and dx −3 give new columns 0 to 6 (x0 0, x1
    // 7), which shifted back are old columns 3 to 9. Without overlap x0 ≥ x1 and the box is empty.
    KeptBox b;
    b.x0 = std::max<qint64>(0, dx);
    b.x1 = std::min<qint64>(newX, oldX + dx);
    b.y0 = std::max<qint64>(0, dy);
    b.y1 = std::min<qint64>(newY, oldY + dy);
    b.l1 = std::min(oldL, newL);
    if (!inNew) {
        b.x0 -= dx;
        b.x1 -= dx;
        b.y0 -= dy;
        b.y1 -= dy;
    }
    return b;
}

// Calls f(first, length) for each run of square indices of a grid outside the box.
template <typename F>
void ForEachOutside(qint64 cx, qint64 cy, qint64 cl, const KeptBox& b, F&& f) {
    // Runs come in ascending index order. A level at or above l1, or every level when the box is
    // empty, is one whole run. A row outside y0 to y1 − 1 is one run; otherwise the parts left and
    // right of the box are. A row of 5 with x0 1 and x1 3 gives f(row, 1) and f(row + 3, 2).
    const qint64 plane = cx * cy;
    for (qint64 l = 0; l < cl; ++l) {
        if (b.Empty() || l >= b.l1) {
            f(l * plane, plane);
            continue;
        }
        for (qint64 y = 0; y < cy; ++y) {
            const qint64 row = l * plane + y * cx;
            if (y < b.y0 || y >= b.y1) {
                f(row, cx);
                continue;
            }
            if (b.x0 > 0) f(row, b.x0);
            if (b.x1 < cx) f(row + b.x1, cx - b.x1);
        }
    }
}

// Calls f(index, id) for each index of the column in the run.
template <typename F>
void ForEachIndex(const IndexColumn& column, qint64 first, qint64 length, F&& f) {
    // A constant column reports its constant for every index, or 0 when it has no entries.
    if (column.width() == 0) {
        const quint32 id = column.count() > 0 ? column.get(0) : 0;
        for (qint64 i = first; i < first + length; ++i) f(i, id);
        return;
    }
    column.visit([&](const auto* d) {
        for (qint64 i = first; i < first + length; ++i) f(i, quint32(d[i]));
    });
}

// The smallest table size whose width holds every index of the column and `value`.
quint32 TableSizeFor(const IndexColumn& column, quint32 value) {
    // Saturates at 0xFFFFFFFF instead of wrapping to 0. An array column contributes a size calling
    // for at least its current width, 0x10001 being the first size past two bytes, so the copy
    // never narrows. Example: constant 7 and value 300 give max(301, 8) = 301.
    quint32 size = value == 0xFFFFFFFFu ? value : value + 1;
    if (column.width() == 0) {
        const quint32 c = column.count() > 0 ? column.get(0) : 0;
        return std::max(size, c == 0xFFFFFFFFu ? c : c + 1);
    }
    const quint32 widthSize = column.width() == 1   ? 0x100u
                              : column.width() == 2 ? 0x10000u
                                                    : 0x10001u;
    return std::max(size, widthSize);
}

// The column of the new grid: the kept squares copied from source, the others `fill`.
void ResizeColumn(const IndexColumn& source, IndexColumn& target, qint64 oldX, qint64 oldY,
                  qint64 newX, qint64 newY, qint64 newL, const KeptBox& kept, qint64 dx, qint64 dy,
                  quint32 fill) {
    // When the source is constant and either the whole new grid is kept or the constant equals
    // fill, the result is that constant with no array. Otherwise the target is allocated wide
    // enough for both source and fill, and set to fill wherever squares are new. Each kept row is
    // then copied; a constant source differing from fill arrives through copyRange as a fill of
    // the kept runs.
    const qint64 count = newX * newY * newL;
    const bool allKept = kept.Count() == count;
    if (source.width() == 0) {
        const quint32 c = source.count() > 0 ? source.get(0) : fill;
        if (allKept || c == fill) {
            target.reset(count, c);
            return;
        }
    }
    target.allocateFor(count, TableSizeFor(source, allKept ? 0 : fill));
    if (!allKept) target.fill(0, count, fill);
    if (kept.Empty()) return;
    const qint64 width = kept.x1 - kept.x0;
    for (qint64 l = 0; l < kept.l1; ++l) {
        for (qint64 y = kept.y0; y < kept.y1; ++y) {
            // Row y of level l in the new grid came from row y − dy of the same level in the old
            // grid, and column x0 from x0 − dx.
            const qint64 to = (l * newY + y) * newX + kept.x0;
            const qint64 from = (l * oldY + (y - dy)) * oldX + (kept.x0 - dx);
            target.copyRange(to, source, from, width);
        }
    }
}

}  // namespace

// Releases the pins taken when the backup was made.
SquaresBackup::~SquaresBackup() {
    if (map_ && !pinned_.empty()) {
        map_->UnpinWallSettings(pinned_.data(), qsizetype(pinned_.size()));
    }
}

qint64 SquaresBackup::MemoryBytes() const {
    return squares_ ? squares_->memoryBytes() : 0;
}

// Builds every new column before the storage is changed. It then takes one use off each setting on
// a wall of a removed square, and books four uses of setting 0 per new square. With keep and at
// least one removed square, the old columns move into a backup with the old size and shift, and
// every setting above 0 on a removed wall is pinned. Otherwise the old columns are dropped and
// *backup stays null.
bool Map::ResizeSquares(qint32 x, qint32 y, qint32 l, qint32 dx, qint32 dy,
                        const QString& newSector, bool keep,
                        std::unique_ptr<SquaresBackup>* backup) {
    if (backup) backup->reset();
    if (!HasSquares() || !DimensionsAllowed(x, y, l)) return false;
    MapStorage& s = *storage_;
    const qint64 ox = countX_, oy = countY_, ol = countL_;
    const KeptBox keptNew = KeptIn(ox, oy, ol, x, y, l, dx, dy, true);
    const KeptBox keptOld = KeptIn(ox, oy, ol, x, y, l, dx, dy, false);
    const qint64 newCount = qint64(x) * y * l;

    // Interned even when no square ends up in the new sector, so the name may stay in the pool.
    const quint32 sectorFill = s.sectorNames.intern(newSector);
    IndexColumn sector, text, walls[4];
    ResizeColumn(s.sector, sector, ox, oy, x, y, l, keptNew, dx, dy, sectorFill);
    ResizeColumn(s.text, text, ox, oy, x, y, l, keptNew, dx, dy, 0);
    for (int w = 0; w < 4; ++w) {
        ResizeColumn(s.wall[w], walls[w], ox, oy, x, y, l, keptNew, dx, dy, 0);
    }

    // The walls of the squares that go no longer use their settings; a backup pins them.
    const bool removes = keptOld.Count() < s.count;
    std::vector<quint8> seen;
    // seen holds one flag per wall setting slot. It stays empty when no backup will be made, and
    // the loops below test that to skip marking.
    if (keep && removes) seen.assign(s.walls.size(), 0);
    for (int w = 0; w < 4; ++w) {
        ForEachOutside(ox, oy, ol, keptOld, [&](qint64 first, qint64 length) {
            if (s.wall[w].width() == 0) {
                // A constant wall column holds a single id, so the whole run comes off it at once.
                const quint32 id = s.wall[w].get(0);
                s.walls.removeUses(id, quint64(length));
                if (!seen.empty()) seen[id] = 1;
                return;
            }
            ForEachIndex(s.wall[w], first, length, [&](qint64, quint32 id) {
                s.walls.removeUses(id, 1);
                if (!seen.empty()) seen[id] = 1;
            });
        });
    }
    // Growing 10 × 10 × 1 to 12 × 10 × 1 with no shift keeps 100 of 120 squares and books 80 uses.
    s.walls.addUses(0, 4 * quint64(newCount - keptNew.Count()));

    std::unique_ptr<SquaresBackup> kept;
    if (keep && removes) {
        kept.reset(new SquaresBackup);
        kept->map_ = this;
        kept->countX_ = countX_;
        kept->countY_ = countY_;
        kept->countL_ = countL_;
        kept->dx_ = dx;
        kept->dy_ = dy;
        kept->squares_ = std::make_unique<MapStorage>();
        MapStorage& old = *kept->squares_;
        old.countX = countX_;
        old.countY = countY_;
        old.countL = countL_;
        old.count = s.count;
        // The columns are moved out of s here, before the new columns replace them below. dx_ and
        // dy_ let RestoreSquares rebuild both boxes.
        old.sector = std::move(s.sector);
        old.text = std::move(s.text);
        for (int w = 0; w < 4; ++w) old.wall[w] = std::move(s.wall[w]);
        // Starts at id 1, so setting 0 is never pinned.
        for (quint32 id = 1; id < seen.size(); ++id) {
            if (seen[id]) kept->pinned_.push_back(id);
        }
        PinWallSettings(kept->pinned_.data(), qsizetype(kept->pinned_.size()));
    }

    s.sector = std::move(sector);
    s.text = std::move(text);
    for (int w = 0; w < 4; ++w) s.wall[w] = std::move(walls[w]);
    s.countX = countX_ = x;
    s.countY = countY_ = y;
    s.countL = countL_ = l;
    s.count = newCount;
    if (backup) *backup = std::move(kept);
    return true;
}

// Rebuilds the boxes from the current dimensions and the backup's shift, so the map must still
// have the size the resize produced. Walls of squares the resize added lose their uses, and walls
// of squares it removed regain theirs from the old columns. The old columns and dimensions are
// then put back.
void Map::RestoreSquares(std::unique_ptr<SquaresBackup> backup) {
    if (!backup || !backup->squares_ || !HasSquares()) return;
    MapStorage& s = *storage_;
    MapStorage& old = *backup->squares_;
    const qint64 nx = countX_, ny = countY_, nl = countL_;
    const qint64 ox = old.countX, oy = old.countY, ol = old.countL;
    const KeptBox keptNew = KeptIn(ox, oy, ol, nx, ny, nl, backup->dx_, backup->dy_, true);
    const KeptBox keptOld = KeptIn(ox, oy, ol, nx, ny, nl, backup->dx_, backup->dy_, false);
    for (int w = 0; w < 4; ++w) {
        ForEachOutside(nx, ny, nl, keptNew, [&](qint64 first, qint64 length) {
            ForEachIndex(s.wall[w], first, length,
                         [&](qint64, quint32 id) { s.walls.removeUses(id, 1); });
        });
        ForEachOutside(ox, oy, ol, keptOld, [&](qint64 first, qint64 length) {
            if (old.wall[w].width() == 0) {
                s.walls.addUses(old.wall[w].get(0), quint64(length));
                return;
            }
            ForEachIndex(old.wall[w], first, length,
                         [&](qint64, quint32 id) { s.walls.addUses(id, 1); });
        });
    }
    s.sector = std::move(old.sector);
    s.text = std::move(old.text);
    for (int w = 0; w < 4; ++w) s.wall[w] = std::move(old.wall[w]);
    s.countX = countX_ = old.countX;
    s.countY = countY_ = old.countY;
    s.countL = countL_ = old.countL;
    s.count = old.count;
    // The backup's pins go with it.
}

// Counts, without changing anything, what a resize with these arguments would discard in the
// squares outside the kept box. It counts squares whose sector name is not default, ignoring case,
// so an empty name counts too. It also counts walls whose setting is held and enabled.
SquareLoss Map::LossOfResize(qint32 x, qint32 y, qint32 l, qint32 dx, qint32 dy) const {
    SquareLoss loss;
    if (!HasSquares()) return loss;
    const MapStorage& s = *storage_;
    const KeptBox keptOld = KeptIn(countX_, countY_, countL_, x, y, l, dx, dy, false);
    std::vector<quint8> otherSector(s.sectorNames.size());
    for (quint32 i = 0; i < s.sectorNames.size(); ++i) {
        otherSector[i] = s.sectorNames.at(i).compare(u"default", Qt::CaseInsensitive) != 0;
    }
    std::vector<quint8> on(s.walls.size());
    for (quint32 i = 0; i < s.walls.size(); ++i) {
        on[i] = s.walls.holds(i) && s.walls.record(i).enabled();
    }
    ForEachOutside(countX_, countY_, countL_, keptOld, [&](qint64 first, qint64 length) {
        ForEachIndex(s.sector, first, length,
                     [&](qint64, quint32 id) { loss.sectorSquares += otherSector[id]; });
        for (const IndexColumn& column : s.wall) {
            ForEachIndex(column, first, length,
                         [&](qint64, quint32 id) { loss.wallsOn += on[id]; });
        }
    });
    return loss;
}

}  // namespace mapedit
