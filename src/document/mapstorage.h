#pragma once

// The compact square storage behind Map, Square and Wall. Only the map's own files (map.cpp,
// the info, geometry and export writers) include this header.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "document/map.h"

namespace mapedit {

// Upper bounds for a map's dimensions; LoadInfo and CreateSquares refuse larger maps, so no
// file can make the editor allocate more than a few hundred megabytes.
inline constexpr qint32 kMaxCount = 1000000;
inline constexpr qint64 kMaxSquares = qint64(1) << 28;

size_t qHash(const WallData& wall, size_t seed = 0);

// The CRC-32 (zlib polynomial) that ends a geometry file.
quint32 GeometryChecksum(const char* data, qsizetype size);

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
    // Copies length little-endian indices of the column's width from bytes; returns the
    // largest, so the caller can check them against the table in one go.
    quint32 copyFrom(qint64 from, const char* bytes, qint64 length);
    // Turns an array whose values are all equal back into a constant column.
    void compactIfUniform();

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
    InternTable<WallData> walls;       // index 0 is the default wall (off)
    IndexColumn sector;
    IndexColumn text;
    IndexColumn wall[4];
    std::vector<quint32> wallPins;  // per wall setting, how often it is pinned

    // count squares of empty sector, empty texts and four default walls.
    void init(qint32 x, qint32 y, qint32 l);
    // Bytes held by the index columns (the tables are small next to them).
    qint64 memoryBytes() const;
};

}  // namespace mapedit
