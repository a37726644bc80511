// Wall settings: loading a map whose every wall carries its own "Namens-ID", and range edits
// through the setting-id API with an undo history's pins, then the history cleared.
//
//   wallsettings_bench                                  load times (Google Benchmark)
//   wallsettings_bench --load 500 500 4                 memory of loading one such map
//   wallsettings_bench --edits                          the range edits, memory before/after
//
// Memory is what the storage reports (squares' index arrays plus the settings' table) and the
// process's resident memory.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "document/map.h"
#include "document/mapgeometryfile.h"

using namespace mapedit;

namespace {

using Size = std::tuple<int, int, int>;

bool createSquares(Map& map, int cx, int cy, int cl) {
    map.SetCountX(cx);
    map.SetCountY(cy);
    map.SetCountL(cl);
    return map.CreateSquares(1);
}

// Every wall on, each with its own "Namens-ID" (or, with heat, its own "Hitze").
bool buildDistinct(Map& map, int cx, int cy, int cl, bool heat = false) {
    if (!createSquares(map, cx, cy, cl)) return false;
    WallData d;
    d.Enabled = true;
    qint32 n = 0;
    for (int l = 1; l <= cl; ++l) {
        for (int y = 1; y <= cy; ++y) {
            for (int x = 1; x <= cx; ++x) {
                for (int w = 0; w < 4; ++w) {
                    (heat ? d.Heat : d.NameID) = ++n;
                    map.SetWallSettingAt(x, y, l, w, map.InternWallSetting(d));
                }
            }
        }
    }
    return true;
}

// Builds and saves in a child process, so none of its memory stays with the measurements.
bool saveDistinct(const QString& geo, int cx, int cy, int cl) {
    const pid_t child = fork();
    if (child == 0) {
        Map map;
        _exit(buildDistinct(map, cx, cy, cl) && GeometryFile::Save(map, geo) ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double rssBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

double peakRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0;
}

double storageBytes(const Map& map) {
    return double(map.SquareMemoryBytes() + map.WallSettingMemoryBytes());
}

QTemporaryDir& tempDir() {
    static QTemporaryDir dir;
    return dir;
}

QString savedMap(int cx, int cy, int cl) {
    static std::map<Size, QString> files;
    QString& geo = files[{cx, cy, cl}];
    if (geo.isEmpty()) {
        geo = tempDir().filePath(QStringLiteral("distinct-%1x%2x%3.dat").arg(cx).arg(cy).arg(cl));
        if (!saveDistinct(geo, cx, cy, cl)) std::abort();
    }
    return geo;
}

void BM_LoadDistinct(benchmark::State& state, int cx, int cy, int cl) {
    const QString geo = savedMap(cx, cy, cl);
    double bytes = 0;
    for (auto _ : state) {
        auto map = std::make_unique<Map>();
        if (!createSquares(*map, cx, cy, cl) || !GeometryFile::Load(*map, geo)) {
            state.SkipWithError("load");
            break;
        }
        bytes = storageBytes(*map);
        state.PauseTiming();
        map.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["storage_bytes_per_wall"] = bytes / (4.0 * cx * cy * cl);
}

// One load of the every-wall-distinct map: its time, the storage's own figure and resident
// memory, per wall; then the same after the first intern has built the lookup index.
int measureLoad(int cx, int cy, int cl) {
    const QString geo = savedMap(cx, cy, cl);
    malloc_trim(0);
    const double before = rssBytes(), peakBefore = peakRssBytes();
    const double walls = 4.0 * cx * cy * cl;
    Map map;
    const auto start = std::chrono::steady_clock::now();
    if (!createSquares(map, cx, cy, cl) || !GeometryFile::Load(map, geo)) return 1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%d x %d x %d (%.0f walls, %.0f settings): load %.3f s; storage %.1f bytes/wall, "
        "RSS %.1f bytes/wall (peak while loading %.1f)\n",
        cx, cy, cl, walls, walls + 1, seconds, storageBytes(map) / walls,
        (rssBytes() - before) / walls, (peakRssBytes() - peakBefore) / walls);
    const auto first = std::chrono::steady_clock::now();
    WallData d;
    d.NameID = -1;
    map.InternWallSetting(d);
    const double indexSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    std::printf(
        "  first intern (builds the index) %.3f s; then storage %.1f bytes/wall, "
        "RSS %.1f bytes/wall\n",
        indexSeconds, storageBytes(map) / walls, (rssBytes() - before) / walls);
    return 0;
}

// What an undo history keeps of a range edit, as far as the storage is concerned: the old and
// new id of every changed wall, pinned while the command lives. Runs of equal ids are kept
// once, so the history itself does not dominate the process's memory.
struct Command {
    int wall = 0;
    std::vector<std::pair<WallSettingId, quint32>> oldRuns, newRuns;
};

void addRun(std::vector<std::pair<WallSettingId, quint32>>& runs, WallSettingId id) {
    if (!runs.empty() && runs.back().first == id)
        ++runs.back().second;
    else
        runs.emplace_back(id, 1);
}

void unpinRuns(Map& map, const std::vector<std::pair<WallSettingId, quint32>>& runs) {
    for (const auto& [id, count] : runs) {
        for (quint32 i = 0; i < count; ++i) map.UnpinWallSettings(&id, 1);
    }
}

void unpin(Map& map, const Command& c) {
    unpinRuns(map, c.oldRuns);
    unpinRuns(map, c.newRuns);
}

// Sets "Namens-ID" to value on one wall of every square of a range of level 1, as a range
// command would: old id, new setting interned (once per run of equal old ones), new id set,
// both pinned.
Command rangeEdit(Map& map, int range, int wall, qint32 value) {
    Command c;
    c.wall = wall;
    WallSettingId lastOld = 0, lastNew = 0;
    bool first = true;
    std::vector<WallSettingId> olds, news;
    olds.reserve(size_t(range) * range);
    news.reserve(size_t(range) * range);
    for (int y = 1; y <= range; ++y) {
        for (int x = 1; x <= range; ++x) {
            const WallSettingId old = map.WallSettingAt(x, y, 1, wall);
            if (first || old != lastOld) {
                WallData d = map.WallSettingData(old);
                d.NameID = value;
                lastOld = old;
                lastNew = map.InternWallSetting(d);
                first = false;
            }
            map.SetWallSettingAt(x, y, 1, wall, lastNew);
            olds.push_back(old);
            news.push_back(lastNew);
            addRun(c.oldRuns, old);
            addRun(c.newRuns, lastNew);
        }
    }
    map.PinWallSettings(olds.data(), qsizetype(olds.size()));
    map.PinWallSettings(news.data(), qsizetype(news.size()));
    return c;
}

void undo(Map& map, int range, const Command& c) {
    auto run = c.oldRuns.begin();
    quint32 used = 0;
    for (int y = 1; y <= range; ++y) {
        for (int x = 1; x <= range; ++x) {
            map.SetWallSettingAt(x, y, 1, c.wall, run->first);
            if (++used == run->second) {
                ++run;
                used = 0;
            }
        }
    }
}

void report(const char* when, const Map& map, double walls, double storage0, double rss0) {
    malloc_trim(0);
    const double storage = storageBytes(map), rss = rssBytes();
    std::printf(
        "  %-34s storage %7.1f MB (%+6.1f %%), RSS %7.1f MB (%+6.1f %%), %.1f bytes/wall\n", when,
        storage / 1e6, 100.0 * (storage - storage0) / storage0, rss / 1e6,
        100.0 * (rss - rss0) / rss0, storage / walls);
}

// 100 range edits of "Namens-ID" over 1000 x 1000 squares of a 1000 x 1000 x 1 map, each
// pinned as an undo history would, then the history cleared. Two maps: walls that differ only
// in their "Namens-ID" (an edit makes the range's walls equal), and walls that each carry
// their own "Hitze" (every edited wall becomes a new setting); on the second the edits are
// also undone one by one, as a user trying values would, which the next edit then discards.
int measureEdits() {
    constexpr int kSide = 1000, kEdits = 100;
    const double walls = 4.0 * kSide * kSide;
    for (const bool heat : {false, true}) {
        Map map;
        if (!buildDistinct(map, kSide, kSide, 1, heat)) return 1;
        map.ReclaimWallSettings();
        malloc_trim(0);
        const double storage0 = storageBytes(map), rss0 = rssBytes();
        std::printf("%s, %d range edits of 1000 x 1000 walls:\n",
                    heat ? "every wall its own Hitze, edit and undo"
                         : "every wall its own Namens-ID, edits kept",
                    kEdits);
        report("start", map, walls, storage0, rss0);
        const auto start = std::chrono::steady_clock::now();
        std::vector<Command> history;
        if (!heat) {
            for (int k = 1; k <= kEdits; ++k) {
                history.push_back(rangeEdit(map, kSide, (k - 1) % 4, k));
                map.ReclaimWallSettings();
            }
        } else {
            for (int k = 1; k <= kEdits; ++k) {
                // The undone command is discarded by the next push.
                if (!history.empty()) {
                    unpin(map, history.back());
                    history.pop_back();
                }
                history.push_back(rangeEdit(map, kSide, (k - 1) % 4, k));
                map.ReclaimWallSettings();
                undo(map, kSide, history.back());
                map.ReclaimWallSettings();
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        report("after the edits, history held", map, walls, storage0, rss0);
        for (const Command& c : history) unpin(map, c);
        history.clear();
        map.ReclaimWallSettings();
        report("history cleared", map, walls, storage0, rss0);
        std::printf("  %.2f s for the edits\n", seconds);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && QByteArray(argv[1]) == "--load") {
        return measureLoad(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    }
    if (argc == 2 && QByteArray(argv[1]) == "--edits") return measureEdits();
    for (const auto& [cx, cy, cl] : {Size{20, 20, 1}, Size{500, 500, 4}, Size{1000, 1000, 4}}) {
        const std::string label = "BM_LoadDistinct/" + std::to_string(cx) + "x" +
                                  std::to_string(cy) + "x" + std::to_string(cl);
        benchmark::RegisterBenchmark(label.c_str(), BM_LoadDistinct, cx, cy, cl)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
