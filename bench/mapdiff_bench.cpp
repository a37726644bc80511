// Comparing and dumping maps (orvo-mapedit diff and dump), for maps from 20 x 20 x 1 up to
// 2000 x 2000 x 4 squares:
//
//   mapdiff_bench                                   every size
//   mapdiff_bench --benchmark_filter=20x20x1        the tiny maps only (CI)
//
// BM_LoadBoth reads the two maps, BM_Diff reads them and compares them (all that diff does),
// so BM_Diff / BM_LoadBoth is what comparing adds to loading. BM_Dump reads one map and writes
// its dump into memory; its counter dump_bytes_per_square is per square the dump writes.
//
// The maps look like a large real map: rooms of 12 x 12 squares in blocks of 16 x 16, each in
// one of eight sectors and walled in on its edges, corridors of the sector "default" between
// them. The new map differs from the old in 1,000 squares (a wall, a sector or both).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <random>
#include <tuple>

#include "document/map.h"
#include "document/mapdiff.h"
#include "document/mapdump.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "document/mapreader.h"

using namespace mapedit;

namespace {

using Size = std::tuple<int, int, int>;

const char* const kRooms[] = {"wiese",  "platz", "fluss", "taverne",
                              "keller", "halle", "gruft", "turm"};

void buildMap(Map& map, int cx, int cy, int cl) {
    map.SetDimensions(cx, cy, cl);
    map.CreateNewMapSquares();
    map.SetNewMapDefaults();
    map.Title = QStringLiteral("Benchmark");
    Map::SectorNameId rooms[8];
    for (int i = 0; i < 8; ++i) {
        map.Sectors().Add(QString::fromLatin1(kRooms[i]));
        rooms[i] = map.InternSectorName(QString::fromLatin1(kRooms[i]));
    }
    WallData on;
    on.Enabled = true;
    const WallSettingId wall = map.InternWallSetting(on);
    for (int l = 1; l <= cl; ++l) {
        for (int y = 1; y <= cy; ++y) {
            const int ry = (y - 1) % 16;
            if (ry >= 12) continue;
            for (int x = 1; x <= cx; ++x) {
                const int rx = (x - 1) % 16;
                if (rx >= 12) continue;
                const int room = ((x - 1) / 16 + (y - 1) / 16 * 3 + l) % 8;
                map.SetSectorNameIdAt(map.SquareIndex(x, y, l), rooms[room]);
                if (ry == 0) map.SetWallSettingAt(x, y, l, 0, wall);
                if (ry == 11) map.SetWallSettingAt(x, y, l, 1, wall);
                if (rx == 11) map.SetWallSettingAt(x, y, l, 2, wall);
                if (rx == 0) map.SetWallSettingAt(x, y, l, 3, wall);
            }
        }
    }
}

// 1,000 squares (fewer on a small map) get another wall, another sector or both.
void changeSquares(Map& map) {
    std::mt19937 random(7);
    const int n = std::min<qint64>(1000, qint64(map.CountX()) * map.CountY() * map.CountL() / 4);
    WallData red;
    red.Enabled = true;
    red.Color = QStringLiteral("255");
    const WallSettingId wall = map.InternWallSetting(red);
    const Map::SectorNameId hall = map.InternSectorName(QStringLiteral("halle"));
    for (int i = 0; i < n; ++i) {
        const int x = 1 + int(random() % quint32(map.CountX()));
        const int y = 1 + int(random() % quint32(map.CountY()));
        const int l = 1 + int(random() % quint32(map.CountL()));
        if (i % 3 != 1) map.SetWallSettingAt(x, y, l, int(random() % 4), wall);
        if (i % 3 != 0) map.SetSectorNameIdAt(map.SquareIndex(x, y, l), hall);
    }
}

// Two versions of a map saved in a temporary folder ($MAPEDIT_BENCH_DIR when set, e.g.
// /dev/shm), made once per size.
struct Maps {
    std::unique_ptr<QTemporaryDir> dir;
    QString info[2];
    QString geo[2];
};

Maps& mapsOf(int cx, int cy, int cl) {
    static std::map<Size, std::unique_ptr<Maps>> made;
    auto& maps = made[{cx, cy, cl}];
    if (!maps) {
        const QString base = qEnvironmentVariable("MAPEDIT_BENCH_DIR");
        maps = std::make_unique<Maps>();
        maps->dir = std::make_unique<QTemporaryDir>((base.isEmpty() ? QDir::tempPath() : base) +
                                                    QStringLiteral("/mapdiff_bench-XXXXXX"));
        Map map;
        buildMap(map, cx, cy, cl);
        for (int i = 0; i < 2; ++i) {
            const QString folder =
                maps->dir->filePath(i == 0 ? QStringLiteral("old") : QStringLiteral("new"));
            QDir().mkpath(folder + QStringLiteral("/Gruft"));
            maps->info[i] = folder + QStringLiteral("/Gruft.inf");
            maps->geo[i] = folder + QStringLiteral("/Gruft/Gruft.dat");
            if (i == 1) changeSquares(map);
            if (!InfoFile::Save(map, maps->info[i]) || !GeometryFile::Save(map, maps->geo[i])) {
                std::abort();
            }
        }
    }
    return *maps;
}

void BM_LoadBoth(benchmark::State& state, int cx, int cy, int cl) {
    Maps& maps = mapsOf(cx, cy, cl);
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            MapRead read = ReadMap(maps.info[i], maps.geo[i]);
            if (!read.ok()) state.SkipWithError("load");
            benchmark::DoNotOptimize(read.map);
        }
    }
}

void BM_Diff(benchmark::State& state, int cx, int cy, int cl) {
    Maps& maps = mapsOf(cx, cy, cl);
    size_t lines = 0;
    for (auto _ : state) {
        MapRead a = ReadMap(maps.info[0], maps.geo[0]);
        MapRead b = ReadMap(maps.info[1], maps.geo[1]);
        if (!a.ok() || !b.ok()) state.SkipWithError("load");
        const MapDiff diff = DiffMaps(*a.map, nullptr, *b.map, nullptr);
        lines = diff.lines.size();
    }
    state.counters["lines"] = double(lines);
}

void BM_Dump(benchmark::State& state, int cx, int cy, int cl) {
    Maps& maps = mapsOf(cx, cy, cl);
    qint64 bytes = 0, lines = 0, head = 0;
    for (auto _ : state) {
        MapRead read = ReadMap(maps.info[1], maps.geo[1]);
        if (!read.ok()) state.SkipWithError("load");
        bytes = lines = 0;
        WriteMapDump(*read.map, false, nullptr, [&](const QByteArray& piece) {
            bytes += piece.size();
            lines += piece.count('\n');
        });
        // What stands before the squares: the header, size, properties and sectors.
        head = 1 + 3 + read.map->PropertyNames().size() + read.map->Sectors().Count();
    }
    state.counters["dump_MB"] = double(bytes) / 1e6;
    state.counters["dump_bytes_per_square"] = double(bytes) / double(lines - head);
}

// Named BM_Diff/2000x2000x4 and so on, so a size can be picked with --benchmark_filter.
void registerAll() {
    const Size sizes[] = {{20, 20, 1}, {1000, 1000, 4}, {2000, 2000, 4}};
    const std::pair<const char*, void (*)(benchmark::State&, int, int, int)> runs[] = {
        {"BM_LoadBoth", BM_LoadBoth}, {"BM_Diff", BM_Diff}, {"BM_Dump", BM_Dump}};
    for (const auto& [cx, cy, cl] : sizes) {
        for (const auto& [name, run] : runs) {
            const std::string label = std::string(name) + "/" + std::to_string(cx) + "x" +
                                      std::to_string(cy) + "x" + std::to_string(cl);
            benchmark::RegisterBenchmark(label.c_str(), run, cx, cy, cl)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
