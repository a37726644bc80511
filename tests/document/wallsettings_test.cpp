// Walls by setting id: interning, setting, pinning and reclaiming the distinct wall settings.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "support/tempdir.h"

using namespace mapedit;
using mapedit::test::TempDir;

namespace {

void makeMap(Map& map, qint32 x, qint32 y, qint32 l) {
    map.SetCountX(x);
    map.SetCountY(y);
    map.SetCountL(l);
    ASSERT_TRUE(map.CreateSquares(1));
}

WallData named(qint32 nameId, const QString& color = QStringLiteral("0")) {
    WallData d;
    d.Enabled = true;
    d.NameID = nameId;
    d.Color = color;
    return d;
}

// Interns settings nothing uses, so that a reclaim has something to drop.
void addUnused(Map& map, int n, int first = 100000) {
    for (int i = 0; i < n; ++i) map.InternWallSetting(named(first + i, QString::number(i)));
}

QByteArray savedGeometry(const Map& map, const TempDir& dir, const QString& name) {
    QString fileError;
    EXPECT_TRUE(GeometryFile::Save(map, dir.file(name), &fileError)) << fileError.toStdString();
    return dir.read(name);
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

TEST(WallSettingsTest, ReclaimKeepsUsedAndPinnedSettingsAndReusesFreedIds) {
    Map map;
    makeMap(map, 4, 4, 1);
    for (int i = 1; i <= 200; ++i) ASSERT_EQ(map.InternWallSetting(named(i)), WallSettingId(i));
    map.SetWallSettingAt(1, 1, 1, 0, 5);
    const WallSettingId pinned[] = {7, 7, 9};
    map.PinWallSettings(pinned, 3);
    // Unpinning what was never pinned must not drop a setting the walls still hold.
    const WallSettingId stray[] = {5, 5, 0, 0, 4711};
    map.UnpinWallSettings(stray, 5);

    map.ReclaimWallSettings();
    EXPECT_EQ(map.WallSettingData(0), WallData{});
    EXPECT_EQ(map.WallSettingData(5), named(5));
    EXPECT_EQ(map.WallSettingData(7), named(7));
    EXPECT_EQ(map.WallSettingData(9), named(9));
    EXPECT_EQ(map.WallSettingData(6), WallData{});  // dropped
    EXPECT_EQ(map.WallSettingData(200), WallData{});
    EXPECT_EQ(map.Square(1, 1, 1).Wall(0).Data(), named(5));
    // A dropped id is no longer a setting a wall can take.
    map.SetWallSettingAt(2, 1, 1, 0, 6);
    EXPECT_EQ(map.WallSettingAt(2, 1, 1, 0), 0u);

    // Existing settings are found again; new ones take the lowest free ids, then grow the table.
    EXPECT_EQ(map.InternWallSetting(named(9)), 9u);
    std::vector<WallSettingId> ids;
    for (int i = 0; i < 7; ++i) ids.push_back(map.InternWallSetting(named(1000 + i)));
    EXPECT_EQ(ids, (std::vector<WallSettingId>{1, 2, 3, 4, 6, 8, 10}));
    EXPECT_EQ(map.WallSettingData(6), named(1004));

    // A setting stays while any of its pins is left.
    map.SetWallSettingAt(1, 1, 1, 0, 1);  // 5 now unused
    const WallSettingId once[] = {7, 9};
    map.UnpinWallSettings(once, 2);
    map.SetWallSettingAt(2, 2, 1, 3, 2);
    map.PinWallSettings(&ids[2], 5);  // keeps 3, 4, 6, 8, 10
    addUnused(map, 200);
    map.ReclaimWallSettings();
    EXPECT_EQ(map.WallSettingData(7), named(7));
    EXPECT_EQ(map.WallSettingData(9), WallData{});
    EXPECT_EQ(map.WallSettingData(5), WallData{});
    EXPECT_EQ(map.WallSettingData(1), named(1000));
    EXPECT_EQ(map.WallSettingData(2), named(1001));
    EXPECT_EQ(map.WallSettingData(10), named(1006));
    EXPECT_EQ(map.InternWallSetting(named(-1)), 5u);
}

TEST(WallSettingsTest, FewUnusedSettingsAreNotWorthAReclaim) {
    Map map;
    makeMap(map, 2, 2, 1);
    const WallSettingId id = map.InternWallSetting(named(3));
    map.ReclaimWallSettings();
    EXPECT_EQ(map.WallSettingData(id), named(3));
    EXPECT_EQ(map.InternWallSetting(named(3)), id);
}

TEST(WallSettingsTest, ReclaimedMapSavesTheSameGeometryAsAFreshOne) {
    TempDir dir;
    const auto finalWall = [](int x, int y, int w) {
        return named(x * 10 + y, QString::number((x + w) % 3 * 255));
    };
    Map fresh;
    makeMap(fresh, 6, 5, 2);
    for (int y = 1; y <= 5; ++y) {
        for (int x = 1; x <= 6; ++x) {
            for (int w = 0; w < 4; w += 3)
                fresh.Square(x, y, 2).Wall(w).SetData(finalWall(x, y, w));
        }
    }

    Map edited;
    makeMap(edited, 6, 5, 2);
    std::vector<WallSettingId> history;
    for (int round = 0; round < 3; ++round) {
        for (int y = 1; y <= 5; ++y) {
            for (int x = 1; x <= 6; ++x) {
                for (int w = 0; w < 4; ++w) {
                    // Many settings and colours that only the edits in between ever used.
                    const WallSettingId old = edited.WallSettingAt(x, y, 2, w);
                    const WallSettingId id = edited.InternWallSetting(named(
                        round * 1000 + x * 100 + y * 10 + w, QString::number(round * 99 + x)));
                    edited.SetWallSettingAt(x, y, 2, w, id);
                    edited.SetWallSettingAt(x, y, 1, w, id);
                    edited.PinWallSettings(&old, 1);
                    history.push_back(old);
                }
            }
        }
        edited.ReclaimWallSettings();
    }
    for (int y = 1; y <= 5; ++y) {
        for (int x = 1; x <= 6; ++x) {
            for (int w = 0; w < 4; ++w) {
                const WallData d = w % 3 == 0 ? finalWall(x, y, w) : WallData{};
                edited.SetWallSettingAt(x, y, 2, w, edited.InternWallSetting(d));
                edited.SetWallSettingAt(x, y, 1, w, 0);
            }
        }
    }
    const QByteArray expected = savedGeometry(fresh, dir, "fresh.dat");
    EXPECT_EQ(savedGeometry(edited, dir, "pinned.dat"), expected);
    edited.UnpinWallSettings(history.data(), qsizetype(history.size()));
    edited.ReclaimWallSettings();
    EXPECT_EQ(edited.WallSettingData(200), WallData{});
    EXPECT_EQ(savedGeometry(edited, dir, "reclaimed.dat"), expected);
}

TEST(WallSettingsTest, EveryWallDistinctLoadsBackWithTheDefaultAsIdZero) {
    QString fileError;
    // Tables on both sides of the widths the squares' indices take (256 and 65536 entries);
    // the loaded map holds one more, the default wall ahead of the file's settings.
    for (const int distinct : {3, 256, 65536}) {
        SCOPED_TRACE(distinct);
        TempDir dir;
        const int squares = distinct + 1;
        Map map;
        makeMap(map, squares / 2 + 1, 2, 1);
        int made = 0;
        for (int y = 1; y <= 2; ++y) {
            for (int x = 1; x <= map.CountX(); ++x) {
                // Every setting but the default on its own wall; the rest stay default.
                if (made == distinct - 1) continue;
                map.Square(x, y, 1).Wall(made % 4).SetData(named(made + 1));
                ++made;
            }
        }
        ASSERT_EQ(made, distinct - 1);
        const QByteArray bytes = savedGeometry(map, dir, "m.dat");

        Map loaded;
        makeMap(loaded, map.CountX(), 2, 1);
        ASSERT_TRUE(GeometryFile::Load(loaded, dir.file("m.dat"), &fileError))
            << fileError.toStdString();
        for (int y = 1; y <= 2; ++y) {
            for (int x = 1; x <= map.CountX(); ++x) {
                for (int w = 0; w < 4; ++w) {
                    ASSERT_EQ(loaded.Square(x, y, 1).Wall(w).Data(),
                              map.Square(x, y, 1).Wall(w).Data())
                        << x << "," << y << "," << w;
                }
            }
        }
        EXPECT_EQ(loaded.InternWallSetting(WallData{}), 0u);
        EXPECT_EQ(loaded.WallSettingAt(map.CountX(), 2, 1, 0), 0u);
        EXPECT_EQ(savedGeometry(loaded, dir, "again.dat"), bytes);

        // The loaded walls count as uses: clearing them frees their settings for new ones.
        const WallSettingId first = loaded.WallSettingAt(1, 1, 1, 0);
        EXPECT_EQ(loaded.WallSettingData(first), named(1));
        addUnused(loaded, 100);
        loaded.ReclaimWallSettings();
        EXPECT_EQ(loaded.WallSettingData(first), named(1));
        for (int y = 1; y <= 2; ++y) {
            for (int x = 1; x <= map.CountX(); ++x) {
                for (int w = 0; w < 4; ++w) loaded.SetWallSettingAt(x, y, 1, w, 0);
            }
        }
        addUnused(loaded, 100, 200000);
        loaded.ReclaimWallSettings();
        EXPECT_EQ(loaded.InternWallSetting(named(-5)), first);
    }
}

TEST(WallSettingsTest, RandomEditsKeepWallsPinsAndLookupsConsistent) {
    // Edits, pins and unpins in a random order against a plain model of what each wall and
    // each pin should read; reclaims in between must drop nothing in use and leave the lookup
    // finding every setting under the id its walls hold.
    Map map;
    makeMap(map, 8, 8, 1);
    std::mt19937 random(7);
    std::map<int, WallData> walls;  // by x + 8 * y + 64 * wall; missing means default
    std::vector<std::pair<WallSettingId, WallData>> pins;
    const auto key = [](int x, int y, int w) { return x + 8 * y + 64 * w; };
    for (int step = 1; step <= 4000; ++step) {
        const int x = 1 + int(random() % 8), y = 1 + int(random() % 8), w = int(random() % 4);
        switch (random() % 4) {
            case 0:
            case 1: {
                const WallData d = named(int(random() % 500), QString::number(random() % 90));
                map.SetWallSettingAt(x, y, 1, w, map.InternWallSetting(d));
                walls[key(x, y, w)] = d;
                break;
            }
            case 2: {
                const WallSettingId id = map.WallSettingAt(x, y, 1, w);
                map.PinWallSettings(&id, 1);
                pins.emplace_back(id, map.WallSettingData(id));
                break;
            }
            default:
                if (!pins.empty()) {
                    const size_t i = random() % pins.size();
                    map.UnpinWallSettings(&pins[i].first, 1);
                    pins.erase(pins.begin() + qsizetype(i));
                }
                break;
        }
        if (step % 40 != 0) continue;
        map.ReclaimWallSettings();
        for (int wy = 1; wy <= 8; ++wy) {
            for (int wx = 1; wx <= 8; ++wx) {
                for (int ww = 0; ww < 4; ++ww) {
                    const auto it = walls.find(key(wx, wy, ww));
                    const WallData want = it == walls.end() ? WallData{} : it->second;
                    const WallSettingId id = map.WallSettingAt(wx, wy, 1, ww);
                    ASSERT_EQ(map.WallSettingData(id), want) << step;
                    ASSERT_EQ(map.InternWallSetting(want), id) << step;
                }
            }
        }
        for (const auto& [id, data] : pins) {
            ASSERT_EQ(map.WallSettingData(id), data) << step;
            ASSERT_EQ(map.InternWallSetting(data), id) << step;
        }
    }
}
