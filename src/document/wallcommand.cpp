#include "document/wallcommand.h"

#include <QHash>
#include <algorithm>

#include "document/mapdocument.h"

namespace mapedit {

namespace {

// Calls pin(ids, n) with the old and new id of every change, a buffer at a time: each change
// holds one pin on each of its two settings, so pinning costs the same whatever the settings.
template <typename Pin>
void ForEachChangeId(const std::vector<WallCommand::Change>& changes, Pin pin) {
    constexpr size_t kBatch = 1024;
    WallSettingId ids[2 * kBatch];
    for (size_t first = 0; first < changes.size(); first += kBatch) {
        const size_t n = std::min(kBatch, changes.size() - first);
        for (size_t i = 0; i < n; ++i) {
            ids[2 * i] = changes[first + i].oldId;
            ids[2 * i + 1] = changes[first + i].newId;
        }
        pin(ids, static_cast<qsizetype>(2 * n));
    }
}

}  // namespace

WallCommand::WallCommand(MapDocument& document, const QString& text, qint32 level,
                         const QRect& squares, std::vector<Change> changes, QUndoCommand* parent)
    : QUndoCommand(text, parent),
      document_(document),
      level_(level),
      squares_(squares),
      changes_(std::move(changes)) {
    changes_.shrink_to_fit();
    if (Map* map = document_.map()) {
        ForEachChangeId(changes_, [map](const WallSettingId* ids, qsizetype n) {
            map->PinWallSettings(ids, n);
        });
    }
}

WallCommand::~WallCommand() {
    // The document drops its history before its map goes, so this is the map pinned in.
    if (Map* map = document_.map()) {
        ForEachChangeId(changes_, [map](const WallSettingId* ids, qsizetype n) {
            map->UnpinWallSettings(ids, n);
        });
    }
}

qsizetype WallCommand::HistoryBytes() const {
    return static_cast<qsizetype>(sizeof(*this) + changes_.capacity() * sizeof(Change));
}

void WallCommand::undo() {
    Apply(false);
}

void WallCommand::redo() {
    Apply(true);
}

bool WallCommand::mergeWith(const QUndoCommand* other) {
    const auto* o = dynamic_cast<const WallCommand*>(other);
    if (!o || mergeKey_ == 0 || o->mergeKey_ != mergeKey_ || o->level_ != level_) return false;
    // The other command unpins its changes when it goes; this one pins them again as its own.
    if (Map* map = document_.map()) {
        ForEachChangeId(o->changes_, [map](const WallSettingId* ids, qsizetype n) {
            map->PinWallSettings(ids, n);
        });
    }
    changes_.insert(changes_.end(), o->changes_.begin(), o->changes_.end());
    squares_ = squares_.united(o->squares_);
    return true;
}

void WallCommand::Apply(bool forward) {
    Map* map = document_.map();
    if (!map) return;
    const qint64 countX = map->CountX(), countY = map->CountY();
    // Backwards on undo, so a wall changed twice gets its first old setting back.
    const auto apply = [&](const Change& c) {
        const qint64 square = c.place >> 2;
        const auto x = static_cast<qint32>(square % countX) + 1;
        const qint64 rest = square / countX;
        const auto y = static_cast<qint32>(rest % countY) + 1;
        const auto l = static_cast<qint32>(rest / countY) + 1;
        map->SetWallSettingAt(x, y, l, static_cast<int>(c.place & 3u),
                              forward ? c.newId : c.oldId);
    };
    if (forward) {
        for (const Change& c : changes_) apply(c);
    } else {
        for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) apply(*it);
    }
    document_.NotifyWalls(level_, squares_);
}

std::unique_ptr<WallCommand> MakeWallCommand(MapDocument& document, const QString& text,
                                             qint32 level, const QRect& squares, int wall,
                                             const std::function<void(WallData&)>& edit) {
    Map* map = document.map();
    if (!map || wall < 0 || wall > 3 || level < 1 || level > map->CountL()) return nullptr;
    const QRect area = squares.intersected(QRect(1, 1, map->CountX(), map->CountY()));
    if (area.isEmpty()) return nullptr;

    // Settings repeat: each distinct one is edited and interned once. Where the range holds
    // about as many walls as the map has settings, the distinct settings are gathered first,
    // then edited and interned together (the table grows once for all of them), and the new
    // ids go in a list by old id; else a hash finds the ones already edited.
    const qint64 countX = map->CountX(), countY = map->CountY();
    if (!map->SquareStorage()) return nullptr;  // no squares, no walls
    const quint32 settingSlots = map->WallSettingSlots();
    std::vector<quint32> byOld;
    if (settingSlots <= 4 * quint64(area.width()) * quint64(area.height()) + 4096) {
        constexpr quint32 kUnseen = 0xFFFFFFFFu;
        byOld.assign(settingSlots, kUnseen);
        std::vector<quint32> distinct;
        for (qint32 y = area.top(); y <= area.bottom(); ++y) {
            for (qint32 x = area.left(); x <= area.right(); ++x) {
                const quint32 oldId = map->WallSettingAt(x, y, level, wall);
                if (byOld[oldId] != kUnseen) continue;
                byOld[oldId] = 0;
                distinct.push_back(oldId);
            }
        }
        map->ReserveWallSettings(distinct.size());
        constexpr size_t kBatch = 256;
        std::vector<WallData> data(std::min(kBatch, distinct.size()));
        quint32 ids[kBatch];
        for (size_t base = 0; base < distinct.size(); base += kBatch) {
            const size_t n = std::min(kBatch, distinct.size() - base);
            for (size_t k = 0; k < n; ++k) {
                data[k] = map->WallSettingData(distinct[base + k]);
                edit(data[k]);
            }
            map->InternWallSettings(data.data(), ids, n);
            for (size_t k = 0; k < n; ++k) byOld[distinct[base + k]] = ids[k];
        }
    }
    QHash<quint32, quint32> edited;
    quint32 lastOld = 0, lastNew = 0;
    bool haveLast = false;
    auto editedId = [&](quint32 oldId) {
        if (!byOld.empty()) return byOld[oldId];  // the walls hold only ids below its size
        if (haveLast && oldId == lastOld) return lastNew;
        auto it = edited.constFind(oldId);
        quint32 newId;
        if (it != edited.constEnd()) {
            newId = it.value();
        } else {
            WallData data = map->WallSettingData(oldId);
            edit(data);
            newId = map->InternWallSetting(data);
            edited.insert(oldId, newId);
        }
        lastOld = oldId;
        lastNew = newId;
        haveLast = true;
        return newId;
    };

    std::vector<WallCommand::Change> changes;
    for (qint32 y = area.top(); y <= area.bottom(); ++y) {
        const qint64 row = ((qint64(level) - 1) * countY + (y - 1)) * countX;
        for (qint32 x = area.left(); x <= area.right(); ++x) {
            const quint32 oldId = map->WallSettingAt(x, y, level, wall);
            const quint32 newId = editedId(oldId);
            if (newId == oldId) continue;
            const auto place = static_cast<quint32>((row + (x - 1)) * 4 + wall);
            changes.push_back({place, oldId, newId});
        }
    }
    if (changes.empty()) return nullptr;
    return std::make_unique<WallCommand>(document, text, level, area, std::move(changes));
}

}  // namespace mapedit
