// Range wall edits through the history, checked against the wall table: every setting's uses
// and pins must be what the walls and the commands alive at the time account for.

#include "document/wallcommand.h"

#include <gtest/gtest.h>

#include <map>

#include "document/mapdocument.h"
#include "document/mapstorage.h"
#include "document/modmapedit.h"
#include "support/testmap.h"

using namespace mapedit;

namespace {

constexpr qint32 kSideX = 40, kSideY = 30;

// Wall 0 of every square on with a NameID of its own, except row 10 (one shared setting)
// and column 4 (already as thick as the edit makes it, so never changed).
std::unique_ptr<Map> DistinctWalls(qint32 sideX = kSideX, qint32 sideY = kSideY) {
    auto map = test::MakeTestMap({.countX = sideX, .countY = sideY, .countL = 1});
    for (qint32 y = 1; y <= sideY; ++y) {
        for (qint32 x = 1; x <= sideX; ++x) {
            WallData d;
            d.Enabled = true;
            d.NameID = y == 10 ? 5000 : (y - 1) * sideX + x;
            if (x == 4) d.Thickness = 7;
            map->Square(x, y, 1).Wall(0).SetData(d);
        }
    }
    return map;
}

using Ids = std::vector<WallSettingId>;  // wall 0 of every square, row by row

Ids WallIds(const Map& map) {
    const qint32 sideX = map.CountX(), sideY = map.CountY();
    Ids ids;
    for (qint32 y = 1; y <= sideY; ++y)
        for (qint32 x = 1; x <= sideX; ++x) ids.push_back(map.WallSettingAt(x, y, 1, 0));
    return ids;
}

std::vector<WallData> WallDatas(const Map& map) {
    const qint32 sideX = map.CountX(), sideY = map.CountY();
    std::vector<WallData> data;
    for (qint32 y = 1; y <= sideY; ++y)
        for (qint32 x = 1; x <= sideX; ++x)
            data.push_back(map.WallSettingData(map.WallSettingAt(x, y, 1, 0)));
    return data;
}

// Pins by id: what the table held before the history, plus one on the old and one on the new
// setting of every wall each live step changed, found by comparing the walls square by square.
using Pins = std::map<WallSettingId, quint32>;

void AddStep(Pins& pins, const Ids& before, const Ids& after) {
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        ++pins[before[i]];
        ++pins[after[i]];
    }
}

// Every setting the table holds has exactly the uses the walls give it and the pins expected;
// every id a wall or a pin needs is held.
void ExpectTable(const Map& map, const Pins& pins) {
    const WallTable& table = map.SquareStorage()->walls;
    const qint32 sideX = map.CountX(), sideY = map.CountY();
    std::map<WallSettingId, quint32> uses;
    for (qint32 y = 1; y <= sideY; ++y) {
        for (qint32 x = 1; x <= sideX; ++x) {
            for (int w = 0; w < 4; ++w) ++uses[map.WallSettingAt(x, y, 1, w)];
        }
    }
    for (const auto& [id, n] : uses) {
        EXPECT_TRUE(table.holds(id)) << "used id " << id;
    }
    for (const auto& [id, n] : pins) {
        if (n != 0) {
            EXPECT_TRUE(table.holds(id)) << "pinned id " << id;
        }
    }
    for (WallSettingId id = 0; id < table.size(); ++id) {
        if (!table.holds(id)) continue;
        const auto u = uses.find(id);
        const auto p = pins.find(id);
        EXPECT_EQ(table.record(id).uses, u == uses.end() ? 0u : u->second) << "id " << id;
        EXPECT_EQ(table.record(id).pins, p == pins.end() ? 0u : p->second) << "id " << id;
    }
}

Pins TablePins(const Map& map) {
    const WallTable& table = map.SquareStorage()->walls;
    Pins pins;
    for (WallSettingId id = 0; id < table.size(); ++id) {
        if (table.holds(id) && table.record(id).pins != 0) pins[id] = table.record(id).pins;
    }
    return pins;
}

void Push(ModMapEdit& state, const QRect& range, qint32 thickness, quint32 mergeKey = 0) {
    auto command = MakeWallCommand(state.Document, QStringLiteral("Wandstärke"), 1, range, 0,
                                   [thickness](WallData& d) { d.Thickness = thickness; });
    ASSERT_NE(command, nullptr);
    command->SetMergeKey(mergeKey);
    state.Document.Push(command.release());
}

// The walls as a per-square reference says after giving `range` the thickness.
std::vector<WallData> Thickened(std::vector<WallData> data, const QRect& range, qint32 t,
                                qint32 sideX = kSideX) {
    for (qint32 y = range.top(); y <= range.bottom(); ++y)
        for (qint32 x = range.left(); x <= range.right(); ++x)
            data[size_t((y - 1) * sideX + (x - 1))].Thickness = t;
    return data;
}

TEST(WallCommandPins, RangeEditUndoRedoAndDestructionKeepPinsAndIdsExact) {
    ModMapEdit state;
    state.Document.Open(DistinctWalls(), QStringLiteral("Burg"));
    Map& map = *state.Document.map();
    const Pins base = TablePins(map);
    const Ids original = WallIds(map);
    const std::vector<WallData> originalData = WallDatas(map);
    const QRect range(3, 2, 35, 25);  // holds row 10 and column 4, clipped by nothing

    Push(state, range, 7);
    const Ids edited = WallIds(map);
    EXPECT_EQ(WallDatas(map), Thickened(originalData, range, 7));
    Pins pins = base;
    AddStep(pins, original, edited);
    ExpectTable(map, pins);
    // Row 10's 34 changed walls share one setting before and one after, the one its square
    // in column 4 already had: each is pinned once per change.
    const size_t row10 = 9 * kSideX;
    EXPECT_EQ(edited[row10 + 5], original[row10 + 3]);
    EXPECT_EQ(pins[original[row10 + 5]], 34u);
    EXPECT_EQ(pins[original[row10 + 3]], 34u);

    state.Document.Undo();  // the history's settings stay pinned through the reclaim after it
    EXPECT_EQ(WallIds(map), original);
    EXPECT_EQ(WallDatas(map), originalData);
    ExpectTable(map, pins);

    state.Document.Redo();
    EXPECT_EQ(WallIds(map), edited);
    ExpectTable(map, pins);

    state.Document.Reset();  // the command goes: its pins with it, the old settings reclaimed
    EXPECT_EQ(WallIds(map), edited);
    ExpectTable(map, base);
    EXPECT_FALSE(map.SquareStorage()->walls.holds(original[2 * kSideX + 5]));
}

TEST(WallCommandPins, MergedEditsPinEachChangeOnceAndGiveAllBackWhenDropped) {
    ModMapEdit state;
    state.Document.Open(DistinctWalls(), QStringLiteral("Burg"));
    Map& map = *state.Document.map();
    const Pins base = TablePins(map);
    const Ids original = WallIds(map);
    const std::vector<WallData> originalData = WallDatas(map);
    const QRect first(1, 1, 20, 12), second(10, 8, 25, 20);

    Push(state, first, 7, 99);
    const Ids afterFirst = WallIds(map);
    Push(state, second, 9, 99);  // merged into the first: one step
    ASSERT_EQ(state.Document.UndoStack().count(), 1);
    const Ids afterSecond = WallIds(map);
    EXPECT_EQ(WallDatas(map), Thickened(Thickened(originalData, first, 7), second, 9));
    Pins pins = base;
    AddStep(pins, original, afterFirst);
    AddStep(pins, afterFirst, afterSecond);
    ExpectTable(map, pins);

    state.Document.Undo();
    EXPECT_EQ(WallIds(map), original);
    ExpectTable(map, pins);
    state.Document.Redo();
    EXPECT_EQ(WallIds(map), afterSecond);
    ExpectTable(map, pins);

    state.Document.Reset();
    ExpectTable(map, base);
}

TEST(WallCommandPins, SmallEditOnAMapOfManySettingsKeepsPinsAndIdsExact) {
    // Far more settings than the edit touches: the edit looks its settings up one by one.
    ModMapEdit state;
    state.Document.Open(DistinctWalls(90, 60), QStringLiteral("Burg"));
    Map& map = *state.Document.map();
    ASSERT_GT(map.SquareStorage()->walls.size(), 4u * 9 + 4096);
    const Pins base = TablePins(map);
    const Ids original = WallIds(map);
    const std::vector<WallData> originalData = WallDatas(map);
    const QRect range(3, 9, 3, 3);  // rows 9 to 11, columns 3 to 5

    Push(state, range, 7);
    const Ids edited = WallIds(map);
    EXPECT_EQ(WallDatas(map), Thickened(originalData, range, 7, 90));
    Pins pins = base;
    AddStep(pins, original, edited);
    EXPECT_EQ(pins[original[9 * 90 + 2]], 2u);  // row 10's shared setting, columns 3 and 5
    ExpectTable(map, pins);

    state.Document.Undo();
    EXPECT_EQ(WallIds(map), original);
    ExpectTable(map, pins);
    state.Document.Redo();
    EXPECT_EQ(WallIds(map), edited);
    ExpectTable(map, pins);
    state.Document.Reset();
    ExpectTable(map, base);
}

}  // namespace
