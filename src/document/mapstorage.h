#pragma once

// The compact square storage behind Map, Square and Wall. Only the map's own files (map.cpp,
// the info and geometry files, the export, the dump and the comparison) include this header.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "document/map.h"

namespace mapedit {

// Upper bounds for a map's dimensions; the info file's reader and CreateSquares refuse larger
// maps, so no file can make the editor allocate more than a few hundred megabytes.
inline constexpr qint32 kMaxCount = 1000000;
inline constexpr qint64 kMaxSquares = qint64(1) << 28;

// The CRC-32 (zlib polynomial) that ends a geometry file. A long buffer may be summed in pieces:
// each piece continues from the sum of the ones before (0 before the first).
quint32 GeometryChecksum(const char* data, qsizetype size, quint32 before = 0);

// How a file's table indices become a loaded table's ids: shifted by offset, then the ids 0
// and swap exchanged (a swap of 0 exchanges nothing). Lets the default wall keep id 0.
struct IdMapping {
    quint32 offset = 0;
    quint32 swap = 0;
    quint32 operator()(quint32 v) const {
        const quint32 id = v + offset;
        return id == swap ? 0 : id == 0 ? swap : id;
    }
};

// One index per square into a table. A column whose squares all share one index holds no
// array at all; otherwise the array is as narrow as the table allows (1, 2 or 4 bytes) and
// widens when a larger index is stored.
class IndexColumn {
public:
    void reset(qint64 count, quint32 value = 0);
    quint32 get(qint64 i) const {
        switch (width_) {
            case 0:
                return constant_;
            case 1:
                return d8_[static_cast<size_t>(i)];
            case 2:
                return d16_[static_cast<size_t>(i)];
            default:
                return d32_[static_cast<size_t>(i)];
        }
    }
    void set(qint64 i, quint32 value);
    int width() const { return width_; }
    // Calls f with the index array (quint8, quint16 or quint32 elements); not for a constant
    // column.
    template <typename F>
    void visit(F&& f) const {
        if (width_ == 1)
            f(d8_.get());
        else if (width_ == 2)
            f(d16_.get());
        else
            f(d32_.get());
    }
    qint64 count() const { return count_; }
    qint64 memoryBytes() const { return count_ * width_; }

    // Bulk filling for the geometry reader: allocates the array for indices below tableSize.
    void allocateFor(qint64 count, quint32 tableSize);
    void fill(qint64 from, qint64 length, quint32 value);
    // Copies length little-endian indices of sourceWidth bytes each from bytes, mapped to
    // ids; returns the largest index read, so the caller can check them against the table in
    // one go. The column must be wide enough for the mapped ids.
    quint32 copyFrom(qint64 from, const char* bytes, qint64 length, int sourceWidth,
                     IdMapping mapping = {});
    // Turns an array whose values are all equal back into a constant column.
    void compactIfUniform();
    // Copies length indices of source from index `from` to index `to` of this column, which
    // must be wide enough for them (not constant).
    void copyRange(qint64 to, const IndexColumn& source, qint64 from, qint64 length);

    static int widthFor(quint32 tableSize) {
        return tableSize <= 0x100u ? 1 : (tableSize <= 0x10000u ? 2 : 4);
    }

private:
    void widenTo(int width);

    int width_ = 0;
    quint32 constant_ = 0;
    qint64 count_ = 0;
    // Allocated without initialising: every writer fills all of an array before it is read.
    std::unique_ptr<quint8[]> d8_;
    std::unique_ptr<quint16[]> d16_;
    std::unique_ptr<quint32[]> d32_;
};

// Distinct values, each stored once, found by value. Entries are never removed while the map
// lives (the writers drop unused ones), so an index once given stays valid.
template <typename T>
class InternTable {
public:
    quint32 intern(const T& value) {
        const auto it = index_.constFind(value);
        if (it != index_.constEnd()) return it.value();
        const auto i = static_cast<quint32>(items_.size());
        items_.push_back(value);
        index_.insert(value, i);
        return i;
    }
    // Appends without looking for an equal entry (a file may list one twice); the first of
    // equal entries is the one intern finds.
    void append(const T& value) {
        const auto i = static_cast<quint32>(items_.size());
        items_.push_back(value);
        if (!index_.contains(value)) index_.insert(value, i);
    }
    // Gives entry i another value, in place: whatever holds index i now reads the new value.
    // intern then finds i for the new value unless an equal entry was there first, and no
    // longer finds i for the old one.
    void relabel(quint32 i, const T& value) {
        const T old = items_[i];
        if (old == value) return;
        items_[i] = value;
        const auto it = index_.find(old);
        if (it != index_.end() && it.value() == i) {
            index_.erase(it);
            for (quint32 j = 0; j < size(); ++j) {
                if (items_[j] == old) {
                    index_.insert(old, j);
                    break;
                }
            }
        }
        if (!index_.contains(value)) index_.insert(value, i);
    }
    const T& at(quint32 i) const { return items_[i]; }
    quint32 size() const { return static_cast<quint32>(items_.size()); }
    void reserve(qsizetype n) {
        items_.reserve(static_cast<size_t>(n));
        index_.reserve(n);
    }

private:
    std::vector<T> items_;
    QHash<T, quint32> index_;
};

// One wall setting as the table holds it.
struct WallRecord {
    static constexpr quint32 kEnabledBit = 0x80000000u;
    qint32 thickness, nameId, stability, heat;
    quint32 color;
    quint32 texture;  // the top bit holds Enabled
    quint32 uses;     // walls holding the setting; the next free slot while free
    quint32 pins;     // kFree while the slot is free
    bool sameSetting(const WallRecord& o) const {
        return thickness == o.thickness && nameId == o.nameId && stability == o.stability &&
               heat == o.heat && color == o.color && texture == o.texture;
    }
    bool enabled() const { return (texture & kEnabledBit) != 0; }
    quint32 textureText() const { return texture & ~kEnabledBit; }
};
static_assert(sizeof(WallRecord) == 32, "a wall setting should stay small");

// The distinct wall settings of a map. A setting is one 32-byte record: its two texts as indices
// into a table of their own, how many walls hold it and how often it is pinned. A setting that
// neither walls nor pins use any more stays until reclaim() drops it; its slot is then reused,
// so ids in use never change. The index that finds a setting by value is built on the first
// intern, so loading a map does not pay for it, and kept up to date from then on.
class WallTable {
public:
    using Record = WallRecord;
    static constexpr quint32 kEnabledBit = WallRecord::kEnabledBit;
    static constexpr quint32 kFree = 0xFFFFFFFFu;
    static constexpr quint32 kNone = 0xFFFFFFFFu;

    WallTable();  // holds the default wall as id 0, which is pinned for good

    quint32 intern(const WallData& data);
    // intern for n settings at once: ids[i] is data[i]'s id. Faster than one by one when the
    // settings are many and new.
    void internAll(const WallData* data, quint32* ids, size_t n);
    // Room for `more` new settings beyond the free slots, so a bulk edit grows the table once.
    void reserveMore(quint64 more);
    // Slots, free ones included: every id is below.
    quint32 size() const { return static_cast<quint32>(records_.size()); }
    bool holds(quint32 id) const { return id < size() && records_[id].pins != kFree; }
    // The setting's values; the default wall for an id not held.
    WallData at(quint32 id) const;
    const Record& record(quint32 id) const { return records_[id]; }
    const QString& text(quint32 i) const { return texts_.at(i); }

    void addUses(quint32 id, quint64 n);
    void removeUses(quint32 id, quint64 n);
    void pin(quint32 id);
    void unpin(quint32 id);
    // Settings some wall or pin uses.
    quint32 live() const { return live_; }
    // Drops the unused settings once they are a sixteenth of the live ones (and at least a few
    // dozen), so the table stays close to what the map and its history use.
    void reclaim();
    // Bytes of the records, the index and the texts.
    qint64 memoryBytes() const;

    // Loading: texts and records appended as a file lists them (a file may list a setting
    // twice; intern then finds the first), then the uses added (addUses) as the columns are
    // read.
    void reserve(qsizetype n);
    quint32 internText(const QString& text) { return texts_.intern(text); }
    quint32 textCount() const { return texts_.size(); }
    void appendLoaded(const Record& r);

private:
    quint32 internTextCached(const QString& text, int which);
    void buildIndex();
    Record recordOf(const WallData& data);
    quint32 internRecord(const Record& r, quint64 hash);
    bool findIn(const Record& r, quint64 hash, quint32& id) const;
    void insertIntoIndex(quint32 id);
    void eraseFromIndex(quint32 id);
    bool compactTexts();

    std::vector<Record> records_;
    InternTable<QString> texts_;  // colours and textures
    quint32 firstFree_ = kNone;
    quint32 free_ = 0;  // free slots
    quint32 live_ = 0;
    // Open addressing, id + 1 per slot, 0 for an empty one; empty until first needed.
    std::vector<quint32> index_;
    quint32 indexed_ = 0;
    // The last colour and texture interned: a range edit gives every wall the same ones.
    QString lastText_[2];
    quint32 lastTextId_[2] = {kNone, kNone};
};

struct SquareTexts {
    QString Label;
    QString Script;
    bool operator==(const SquareTexts&) const = default;
};

inline size_t qHash(const SquareTexts& t, size_t seed = 0) {
    return qHashMulti(seed, t.Label, t.Script);
}

struct MapStorage {
    qint32 countX = 0, countY = 0, countL = 0;
    qint64 count = 0;
    InternTable<QString> sectorNames;  // index 0 is the empty name
    InternTable<SquareTexts> texts;    // index 0 is two empty texts
    WallTable walls;                   // id 0 is the default wall (off)
    IndexColumn sector;
    IndexColumn text;
    IndexColumn wall[4];

    // count squares of empty sector, empty texts and four default walls.
    void init(qint32 x, qint32 y, qint32 l);
    // Bytes held by the index columns.
    qint64 memoryBytes() const;

    // Stores a wall's setting id and keeps the settings' use counts.
    void setWall(int w, qint64 square, quint32 id) {
        const quint32 old = wall[w].get(square);
        if (old == id) return;
        walls.addUses(id, 1);
        walls.removeUses(old, 1);
        wall[w].set(square, id);
    }
};

}  // namespace mapedit
