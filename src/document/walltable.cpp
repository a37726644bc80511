// The table of a map's distinct wall settings (see mapstorage.h).

#include <algorithm>

#include "document/mapstorage.h"

namespace mapedit {

namespace {

quint64 mix(quint64 x) {
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ull;
    x ^= x >> 27;
    x *= 0x81dadef4bc2dd44dull;
    x ^= x >> 33;
    return x;
}

quint64 hashOf(const WallTable::Record& r) {
    const quint64 a = quint64(quint32(r.thickness)) | quint64(quint32(r.nameId)) << 32;
    const quint64 b = quint64(quint32(r.stability)) | quint64(quint32(r.heat)) << 32;
    const quint64 c = quint64(r.color) | quint64(r.texture) << 32;
    return mix(a ^ mix(b ^ mix(c)));
}

// Below this many unused settings a reclaim is not worth a pass over the table.
constexpr quint32 kMinReclaim = 64;

}  // namespace

WallTable::WallTable() {
    const WallData d;
    Record r{d.Thickness,
             d.NameID,
             d.Stability,
             d.Heat,
             texts_.intern(d.Color),
             texts_.intern(d.Texture),
             0,
             1};
    records_.push_back(r);
    live_ = 1;
}

quint32 WallTable::internTextCached(const QString& text, int which) {
    if (lastTextId_[which] == kNone || lastText_[which] != text) {
        lastText_[which] = text;
        lastTextId_[which] = texts_.intern(text);
    }
    return lastTextId_[which];
}

WallTable::Record WallTable::recordOf(const WallData& data) {
    Record r{data.Thickness,
             data.NameID,
             data.Stability,
             data.Heat,
             internTextCached(data.Color, 0),
             internTextCached(data.Texture, 1),
             0,
             0};
    if (data.Enabled) r.texture |= kEnabledBit;
    return r;
}

quint32 WallTable::intern(const WallData& data) {
    const Record r = recordOf(data);
    if (index_.empty()) buildIndex();
    return internRecord(r, hashOf(r));
}

void WallTable::internAll(const WallData* data, quint32* ids, size_t n) {
    if (n == 0) return;
    if (index_.empty()) buildIndex();
    // Distinct settings land in random slots of an index far larger than the caches: the slots
    // of a batch are fetched together, then the records they name, so the misses overlap.
    constexpr size_t kBatch = 16;
    Record r[kBatch];
    quint64 hash[kBatch];
    for (size_t base = 0; base < n; base += kBatch) {
        const size_t m = std::min(kBatch, n - base);
        const size_t mask = index_.size() - 1;
        for (size_t k = 0; k < m; ++k) {
            r[k] = recordOf(data[base + k]);
            hash[k] = hashOf(r[k]);
            __builtin_prefetch(&index_[hash[k] & mask]);
        }
        for (size_t k = 0; k < m; ++k) {
            const quint32 v = index_[hash[k] & mask];
            if (v != 0) __builtin_prefetch(&records_[v - 1]);
        }
        for (size_t k = 0; k < m; ++k) ids[base + k] = internRecord(r[k], hash[k]);
    }
}

quint32 WallTable::internRecord(const Record& r, quint64 hash) {
    quint32 id;
    if (findIn(r, hash, id)) return id;
    if (firstFree_ != kNone) {
        id = firstFree_;
        firstFree_ = records_[id].uses;
        --free_;
        records_[id] = r;
    } else {
        // A quarter more, not twice: the table may be most of the map's memory.
        if (records_.size() == records_.capacity()) records_.reserve(size() + size() / 4 + 16);
        id = size();
        records_.push_back(r);
    }
    insertIntoIndex(id);
    return id;
}

void WallTable::reserveMore(quint64 more) {
    if (more <= free_) return;
    const quint64 need = quint64(size()) + (more - free_);
    if (need <= records_.capacity()) return;
    records_.reserve(std::max<quint64>(need, size() + size() / 4 + 16));
}

WallData WallTable::at(quint32 id) const {
    if (!holds(id)) return WallData{};
    const Record& r = records_[id];
    return WallData{r.enabled(), r.thickness, texts_.at(r.color),        r.nameId,
                    r.stability, r.heat,      texts_.at(r.textureText())};
}

void WallTable::addUses(quint32 id, quint64 n) {
    if (!holds(id) || n == 0) return;
    Record& r = records_[id];
    if (r.uses == 0 && r.pins == 0) ++live_;
    r.uses += static_cast<quint32>(n);
}

void WallTable::removeUses(quint32 id, quint64 n) {
    if (!holds(id)) return;
    Record& r = records_[id];
    if (r.uses == 0) return;
    r.uses -= static_cast<quint32>(std::min<quint64>(n, r.uses));
    if (r.uses == 0 && r.pins == 0) --live_;
}

void WallTable::pin(quint32 id) {
    if (!holds(id)) return;
    Record& r = records_[id];
    if (r.uses == 0 && r.pins == 0) ++live_;
    // A count that would reach the free mark stays where it is: that setting is never dropped.
    if (r.pins + 1 != kFree) ++r.pins;
}

void WallTable::unpin(quint32 id) {
    if (!holds(id)) return;
    Record& r = records_[id];
    if (r.pins == 0) return;
    --r.pins;
    if (r.uses == 0 && r.pins == 0) --live_;
}

void WallTable::reclaim() {
    const quint32 unused = size() - free_ - live_;
    if (unused < std::max(kMinReclaim, live_ / 16)) return;
    // Id 0, the default wall, stays even if a caller unpinned it once too often.
    for (quint32 id = 1; id < size(); ++id) {
        Record& r = records_[id];
        if (r.uses != 0 || r.pins != 0 || r.pins == kFree) continue;
        if (!index_.empty()) eraseFromIndex(id);
        r.pins = kFree;
    }
    while (records_.size() > 1 && records_.back().pins == kFree) records_.pop_back();
    // Lowest ids first, so the squares' index arrays stay as narrow as they can.
    firstFree_ = kNone;
    free_ = 0;
    for (quint32 id = size(); id-- > 1;) {
        Record& r = records_[id];
        if (r.pins != kFree) continue;
        r.uses = firstFree_;
        firstFree_ = id;
        ++free_;
    }
    // Memory goes back once the table is well below what it holds room for.
    if (records_.capacity() > records_.size() + records_.size() / 8 + 64) {
        records_.shrink_to_fit();
    }
    // New text ids change the settings' hashes: the index is then built again when needed.
    // An index grown for settings since dropped is built again at the table's size now.
    if (compactTexts()) {
        std::vector<quint32>().swap(index_);
        indexed_ = 0;
    } else if (!index_.empty() && index_.size() > 4 * (quint64(indexed_) + 64)) {
        buildIndex();
    }
}

bool WallTable::compactTexts() {
    std::vector<quint32> remap(texts_.size(), kNone);
    quint32 used = 0;
    for (const Record& r : records_) {
        if (r.pins == kFree) continue;
        for (quint32 t : {r.color, r.textureText()}) {
            if (remap[t] == kNone) {
                remap[t] = 0;
                ++used;
            }
        }
    }
    if (texts_.size() < 2 * used + kMinReclaim) return false;
    InternTable<QString> next;
    std::fill(remap.begin(), remap.end(), kNone);
    for (Record& r : records_) {
        if (r.pins == kFree) continue;
        if (remap[r.color] == kNone) remap[r.color] = next.intern(texts_.at(r.color));
        const quint32 t = r.textureText();
        if (remap[t] == kNone) remap[t] = next.intern(texts_.at(t));
        r.color = remap[r.color];
        r.texture = remap[t] | (r.texture & kEnabledBit);
    }
    texts_ = std::move(next);
    lastTextId_[0] = lastTextId_[1] = kNone;
    return true;
}

qint64 WallTable::memoryBytes() const {
    qint64 bytes = qint64(records_.capacity()) * qint64(sizeof(Record)) +
                   qint64(index_.capacity()) * qint64(sizeof(quint32));
    // A text: its entry in the list, its hash node and its characters.
    for (quint32 i = 0; i < texts_.size(); ++i) {
        bytes += 2 * qint64(sizeof(QString)) + 16 + 2 * (texts_.at(i).size() + 1);
    }
    return bytes;
}

void WallTable::reserve(qsizetype n) {
    records_.reserve(static_cast<size_t>(n));
}

void WallTable::appendLoaded(const Record& r) {
    Record copy = r;
    copy.uses = 0;
    copy.pins = 0;
    records_.push_back(copy);
}

void WallTable::buildIndex() {
    const quint64 held = size() - free_;
    size_t capacity = 64;
    while (capacity < 2 * held + 2) capacity <<= 1;
    std::vector<quint32>(capacity, 0).swap(index_);
    indexed_ = 0;
    const size_t mask = capacity - 1;
    // The slots of a batch are fetched together: a large table misses the cache on nearly
    // every insert, and the misses then overlap instead of queueing.
    constexpr quint32 kBatch = 16;
    size_t slot[kBatch];
    for (quint32 base = 0; base < size(); base += kBatch) {
        const quint32 n = std::min(kBatch, size() - base);
        for (quint32 k = 0; k < n; ++k) {
            slot[k] = hashOf(records_[base + k]) & mask;
            __builtin_prefetch(&index_[slot[k]]);
        }
        for (quint32 k = 0; k < n; ++k) {
            const quint32 id = base + k;
            const Record& r = records_[id];
            if (r.pins == kFree) continue;
            for (size_t i = slot[k];; i = (i + 1) & mask) {
                const quint32 v = index_[i];
                if (v == 0) {
                    index_[i] = id + 1;
                    ++indexed_;
                    break;
                }
                if (records_[v - 1].sameSetting(r)) break;  // a file listed it twice
            }
        }
    }
}

// Backward-shift deletion: the entries after the freed slot that probed past it move up, so
// lookups never need markers for deleted entries.
void WallTable::eraseFromIndex(quint32 id) {
    const size_t mask = index_.size() - 1;
    size_t i = hashOf(records_[id]) & mask;
    while (index_[i] != id + 1) {
        if (index_[i] == 0) return;  // a duplicate a file listed, never indexed
        i = (i + 1) & mask;
    }
    for (size_t j = (i + 1) & mask; index_[j] != 0; j = (j + 1) & mask) {
        const size_t home = hashOf(records_[index_[j] - 1]) & mask;
        // The entry at j may fill the hole at i unless its home lies cyclically in (i, j].
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (stays) continue;
        index_[i] = index_[j];
        i = j;
    }
    index_[i] = 0;
    --indexed_;
}

bool WallTable::findIn(const Record& r, quint64 hash, quint32& id) const {
    const size_t mask = index_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint32 v = index_[i];
        if (v == 0) return false;
        if (records_[v - 1].sameSetting(r)) {
            id = v - 1;
            return true;
        }
    }
}

void WallTable::insertIntoIndex(quint32 id) {
    if (2 * (quint64(indexed_) + 1) > index_.size()) {
        buildIndex();  // sized for the table, which already holds id
        return;
    }
    const size_t mask = index_.size() - 1;
    size_t i = hashOf(records_[id]) & mask;
    while (index_[i] != 0) i = (i + 1) & mask;
    index_[i] = id + 1;
    ++indexed_;
}

}  // namespace mapedit
