// The map checks on a 2000 x 2000 x 4 map (16 million squares) with 200 sectors and 10,000
// placed objects.
//
//   mapcheck_bench                                   every case
//   mapcheck_bench --benchmark_filter=Reach          the reachability check alone
//
// The sectors lie in blocks of 100 x 100 squares; every 50th row and column is a wall, drawn
// from both sides, with a doorway in each room's side, so the levels are one region each but
// the walk meets a wall at every room. One sector cannot be entered. The objects stand on the
// map in memory (the checks get them as the object files read); ObjectFiles reads 10,000 files
// from a folder, again and again as the window does after an object edit.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "document/map.h"
#include "document/mapcheck.h"
#include "document/modmapedit.h"

using namespace mapedit;

namespace {

constexpr qint32 kSide = 2000;
constexpr qint32 kLevels = 4;
constexpr int kSectors = 200;
constexpr int kObjects = 10000;

struct BigMap {
    Map map;
    std::vector<CheckObject> objects;
    MapCheckLookups lookups;

    BigMap() {
        map.SetCountX(kSide);
        map.SetCountY(kSide);
        map.SetCountL(kLevels);
        if (!map.CreateNewMapSquares()) std::abort();
        std::vector<Map::SectorNameId> ids;
        for (int i = 0; i < kSectors; ++i) {
            const QString name = QStringLiteral("s%1").arg(i);
            Sector& sector = map.Sectors().Add(name);
            sector.CanEnter = i != 7;
            ids.push_back(map.InternSectorName(name));
        }
        for (qint32 l = 1; l <= kLevels; ++l) {
            for (qint32 y = 1; y <= kSide; ++y) {
                for (qint32 x = 1; x <= kSide; ++x) {
                    const int block = ((x - 1) / 100 + (y - 1) / 100 * 20 + l) % kSectors;
                    map.SetSectorNameIdAt(map.SquareIndex(x, y, l), ids[size_t(block)]);
                }
            }
        }
        WallData wall;
        wall.Enabled = true;
        const WallSettingId on = map.InternWallSetting(wall);
        for (qint32 l = 1; l <= kLevels; ++l) {
            for (qint32 line = 50; line < kSide; line += 50) {
                for (qint32 i = 1; i <= kSide; ++i) {
                    if (i % 50 == 25) continue;  // the doorway
                    map.SetWallSettingAt(line, i, l, 2, on);
                    map.SetWallSettingAt(line + 1, i, l, 3, on);
                    map.SetWallSettingAt(i, line, l, 1, on);
                    map.SetWallSettingAt(i, line + 1, l, 0, on);
                }
            }
        }
        for (int i = 0; i < kObjects; ++i) {
            CheckObject o;
            o.kind = kObjectKinds[size_t(i % 4)];
            o.path = QStringLiteral("/objects/o%1.inf").arg(i);
            o.id = QStringLiteral("id%1").arg(i);
            o.className = QStringLiteral("class%1").arg(i % 50);
            o.x = 1 + (i * 7919) % kSide;
            o.y = 1 + (i * 104729) % kSide;
            o.l = 1 + i % kLevels;
            objects.push_back(o);
        }
        lookups.classExists = [](ObjectKind, const QString& name) { return name != u"class13"; };
        lookups.textureExists = [](bool, const QString& name) { return name == u"default"; };
    }
};

BigMap& Big() {
    static BigMap big;
    return big;
}

void BM_AllChecks(benchmark::State& state) {
    BigMap& big = Big();
    size_t findings = 0;
    for (auto _ : state) {
        const std::vector<CheckFinding> found = CheckMap(big.map, big.objects, big.lookups);
        findings = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["findings"] = double(findings);
}
BENCHMARK(BM_AllChecks)->Name("AllChecks/2000x2000x4")->Unit(benchmark::kMillisecond);

void BM_Reachability(benchmark::State& state) {
    BigMap& big = Big();
    const QSet<QString> only = {QStringLiteral("unreachable")};
    for (auto _ : state) {
        const std::vector<CheckFinding> found = CheckMap(big.map, {}, {}, only);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_Reachability)->Name("Reachability/2000x2000x4")->Unit(benchmark::kMillisecond);

void BM_ObjectFiles(benchmark::State& state) {
    QTemporaryDir dir;
    ModMapEdit edit;
    edit.MapDir = dir.path();
    auto map = std::make_unique<Map>();
    map->SetDimensions(100, 100, 1);
    map->CreateNewMapSquares();
    edit.Document.Open(std::move(map), QStringLiteral("Big"));
    const char* folders[] = {"Humans", "Creatures", "Items", "Sprites"};
    const char* keys[] = {"HID", "CID", "IID", "SID"};
    for (int k = 0; k < 4; ++k) QDir(dir.path()).mkpath(QStringLiteral("Big/") + folders[k]);
    for (int i = 0; i < kObjects; ++i) {
        const int k = i % 4;
        QFile file(dir.path() + QStringLiteral("/Big/%1/o%2.inf").arg(folders[k]).arg(i));
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(QStringLiteral("%1=id%2\r\nClass=c\r\nPosX=5\r\nPosY=5\r\nPosL=1\r\n")
                       .arg(keys[k])
                       .arg(i)
                       .toUtf8());
    }
    for (auto _ : state) {
        const std::vector<CheckObject> objects = CollectCheckObjects(edit.Objects);
        if (objects.size() != size_t(kObjects)) std::abort();
    }
}
BENCHMARK(BM_ObjectFiles)->Name("ObjectFiles/10000")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
