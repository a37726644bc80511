// Walls by setting id: interning, setting, pinning and reclaiming the distinct wall settings.

#include <gtest/gtest.h>

#include "document/map.h"

using namespace mapedit;

namespace {

void makeMap(Map& map, qint32 x, qint32 y, qint32 l) {
    map.SetCountX(x);
    map.SetCountY(y);
    map.SetCountL(l);
    ASSERT_TRUE(map.CreateSquares(1));
}

WallData named(qint32 nameId) {
    WallData d;
    d.Enabled = true;
    d.NameID = nameId;
    return d;
}

}  // namespace

TEST(WallSettingsTest, InternSetAndReadBack) {
    Map map;
    makeMap(map, 3, 2, 2);
    EXPECT_EQ(map.InternWallSetting(WallData{}), 0u);
    EXPECT_EQ(map.WallSettingAt(3, 2, 2, 3), 0u);

    WallData brick{true, 3, "255", 7, -2, 40, "brick"};
    const WallSettingId a = map.InternWallSetting(brick);
    const WallSettingId b = map.InternWallSetting(named(9));
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(map.InternWallSetting(brick), a);  // equal data, same id
    EXPECT_EQ(map.WallSettingData(a), brick);
    EXPECT_EQ(map.WallSettingData(b), named(9));

    map.SetWallSettingAt(2, 1, 2, 3, a);
    map.SetWallSettingAt(3, 2, 1, 0, b);
    EXPECT_EQ(map.WallSettingAt(2, 1, 2, 3), a);
    EXPECT_EQ(map.WallSettingAt(3, 2, 1, 0), b);
    EXPECT_EQ(map.WallSettingAt(2, 1, 2, 2), 0u);
    EXPECT_EQ(map.Square(2, 1, 2).Wall(3).Data(), brick);
    EXPECT_EQ(map.Square(3, 2, 1).Wall(0).NameID(), 9);

    // Walls set through the square handles have ids too.
    map.Square(1, 1, 1).Wall(1).SetData(brick);
    EXPECT_EQ(map.WallSettingAt(1, 1, 1, 1), a);

    // Outside the map, an unknown wall or an unknown id: nothing read, nothing changed.
    EXPECT_EQ(map.WallSettingAt(0, 1, 1, 0), 0u);
    EXPECT_EQ(map.WallSettingAt(4, 1, 1, 0), 0u);
    EXPECT_EQ(map.WallSettingAt(2, 1, 2, 4), 0u);
    map.SetWallSettingAt(4, 1, 1, 0, a);
    map.SetWallSettingAt(1, 1, 1, -1, a);
    map.SetWallSettingAt(1, 1, 1, 0, 999);
    EXPECT_EQ(map.WallSettingAt(1, 1, 1, 0), 0u);
    EXPECT_EQ(map.WallSettingData(999), WallData{});
}
