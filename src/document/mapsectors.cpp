// The squares' sector names by id, and the sector list's insertion (see map.h).

#include <algorithm>

#include "document/map.h"
#include "document/mapstorage.h"

namespace mapedit {

// The index counts from 1 and is clamped to 1..Count()+1, so 0 or a negative index inserts first
// and a too-large one appends. The returned reference points into a heap-held Sector, so inserting
// other sectors later does not move it.
Sector& Sectors::Insert(int index, const Sector& sector) {
    const int at = std::clamp(index, 1, Count() + 1);
    auto item = std::make_unique<Sector>(sector);
    Sector& added = *item;
    items_.insert(items_.begin() + (at - 1), std::move(item));
    return added;
}

// Squares run layer by layer, then row by row, then column. On a 10 x 5 map, square (3, 2, 1) is
// ((1-1)*5 + (2-1))*10 + (3-1) = 12. A position outside the map gives -1.
qint64 Map::SquareIndex(qint32 x, qint32 y, qint32 l) const {
    if (!Contains(x, y, l)) return -1;
    return ((qint64(l) - 1) * countY_ + (y - 1)) * countX_ + (x - 1);
}

// With no squares or an index out of range, the answer is 0, which is the empty name.
Map::SectorNameId Map::SectorNameIdAt(qint64 square) const {
    if (!HasSquares() || square < 0 || square >= storage_->count) return 0;
    return storage_->sector.get(square);
}

void Map::SetSectorNameIdAt(qint64 square, SectorNameId id) {
    if (!HasSquares() || square < 0 || square >= storage_->count) return;
    // An id the name table does not hold is ignored, so the column never stores an index that
    // SectorNameText cannot resolve.
    if (id >= storage_->sectorNames.size()) return;
    storage_->sector.set(square, id);
}

Map::SectorNameId Map::InternSectorName(const QString& name) {
    return storage_ ? storage_->sectorNames.intern(name) : 0;
}

QString Map::SectorNameText(SectorNameId id) const {
    if (!storage_ || id >= storage_->sectorNames.size()) return {};
    return storage_->sectorNames.at(id);
}

// Can return several ids, because entries that differ only in case, or appended twice, each keep
// their own id.
std::vector<Map::SectorNameId> Map::SectorNameIdsLike(const QString& name) const {
    std::vector<SectorNameId> ids;
    if (!storage_) return ids;
    const InternTable<QString>& names = storage_->sectorNames;
    for (quint32 i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) ids.push_back(i);
    }
    return ids;
}

void Map::RelabelSectorName(SectorNameId id, const QString& name) {
    if (!storage_ || id >= storage_->sectorNames.size()) return;
    storage_->sectorNames.relabel(id, name);
}

// Marks every matching id in a flag table, then sums the flags over the column in one pass, with
// no string comparison per square.
qint64 Map::CountSquaresInSector(const QString& name) const {
    if (!HasSquares()) return 0;
    const IndexColumn& column = storage_->sector;
    std::vector<quint8> like(storage_->sectorNames.size(), 0);
    bool any = false;
    for (SectorNameId id : SectorNameIdsLike(name)) {
        like[id] = 1;
        any = true;
    }
    if (!any) return 0;
    // A constant column stores no array: all squares share the id at index 0, so either every
    // square counts or none does.
    if (column.width() == 0) return like[column.get(0)] ? column.count() : 0;
    qint64 n = 0;
    column.visit([&](const auto* d) {
        const quint8* match = like.data();
        for (qint64 i = 0, count = column.count(); i < count; ++i) n += match[d[i]];
    });
    return n;
}

}  // namespace mapedit
