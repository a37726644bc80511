// Map files: saving (info + geometry; the whole "Speichern"), loading (info, squares, geometry)
// and the export, for maps from 20 x 20 x 1 up to 2000 x 2000 x 4 squares.
//
//   mapfiles_bench                                   every size
//   mapfiles_bench --benchmark_filter=20x20x1        the tiny map only (CI)
//   mapfiles_bench --benchmark_filter=PerRead        load and save as multiples of reading and
//                                                    writing the geometry file's bytes
//   mapfiles_bench --rss 1000 1000 4                 peak memory of loading one map
//   mapfiles_bench --progress 4000 4000 4 [MAPDIR]   how often saving and loading one map
//                                                    let the window process events
//   MAPEDIT_BENCH_DIR=/dev/shm mapfiles_bench        files in memory, without the disk
//
// The maps are what a large real map looks like at worst: 16 sectors in blocks of 50 x 50
// squares, every wall on or off at random with one of 36 settings.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <random>
#include <tuple>

#include "app/mapmenucontroller.h"
#include "document/exportmap.h"
#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "document/mapreader.h"
#include "document/modmapedit.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"
#include "toolkit/regularfile.h"
#include "toolkit/settingsstore.h"

using namespace mapedit;

namespace {

using Size = std::tuple<int, int, int>;

void buildMap(Map& map, int cx, int cy, int cl) {
    map.SetCountX(cx);
    map.SetCountY(cy);
    map.SetCountL(cl);
    map.CreateSquares(1);
    map.SetNewMapDefaults();
    map.Title = QStringLiteral("Benchmark");
    QStringList names;
    for (int i = 1; i <= 16; ++i) {
        names << QStringLiteral("sector%1").arg(i);
        map.Sectors().Add(names.last()).Visibility = i;
    }
    std::vector<WallData> settings;
    const char* textures[] = {"", "brick", "stone", "wood"};
    for (int i = 0; i < 36; ++i) {
        settings.push_back(WallData{i % 2 == 0, 1 + i % 3, QString::number(i * 0x10101), i,
                                    100 - i, i % 5, QString::fromLatin1(textures[i % 4])});
    }
    std::mt19937 random(42);
    for (int l = 1; l <= cl; ++l) {
        for (int y = 1; y <= cy; ++y) {
            for (int x = 1; x <= cx; ++x) {
                Square sq = map.Square(x, y, l);
                sq.SetSector(names[((x - 1) / 50 + (y - 1) / 50 * 4) % 16]);
                for (int i = 0; i < 4; ++i) sq.Wall(i).SetData(settings[random() % 36]);
            }
        }
    }
}

// The files go to a temporary folder in $MAPEDIT_BENCH_DIR when set (e.g. /dev/shm, to time
// the code without the disk), else in the system's temporary folder.
QString tempTemplate() {
    const QString base = qEnvironmentVariable("MAPEDIT_BENCH_DIR");
    return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/mapfiles_bench-XXXXXX");
}

struct Fixture {
    QTemporaryDir dir{tempTemplate()};
    Map map;
    QString info, geo;
};

// One map per size, built and saved once.
Fixture& fixture(int cx, int cy, int cl) {
    static std::map<Size, std::unique_ptr<Fixture>> cache;
    auto& f = cache[{cx, cy, cl}];
    if (!f) {
        f = std::make_unique<Fixture>();
        buildMap(f->map, cx, cy, cl);
        f->info = f->dir.filePath(QStringLiteral("bench.inf"));
        QDir(f->dir.path()).mkdir(QStringLiteral("bench"));
        f->geo = f->dir.filePath(QStringLiteral("bench/bench.dat"));
        if (!InfoFile::Save(f->map, f->info) || !GeometryFile::Save(f->map, f->geo)) std::abort();
    }
    return *f;
}

void BM_Save(benchmark::State& state, int cx, int cy, int cl) {
    Fixture& f = fixture(cx, cy, cl);
    for (auto _ : state) {
        if (!InfoFile::Save(f.map, f.info) || !GeometryFile::Save(f.map, f.geo))
            state.SkipWithError("save");
    }
    state.counters["file_bytes_per_square"] =
        double(QFileInfo(f.geo).size()) / (double(cx) * cy * cl);
}

// "Speichern" as the window runs it: info, geometry and package file, forced to disk and put in
// place together (through the map's journal, where there is one).
void BM_SaveMap(benchmark::State& state, int cx, int cy, int cl) {
    QTemporaryDir dir{tempTemplate()};
    ModMapEdit mapState;
    mapState.MapDir = dir.path();
    mapState.Document.Open(std::make_unique<Map>(), QStringLiteral("bench"));
    mapState.InfoFile = mapState.InfoFileFor(mapState.MapName);
    mapState.GeoFile = mapState.GeoFileFor(mapState.MapName);
    QDir(dir.path()).mkdir(mapState.MapName);
    buildMap(*mapState.Document.map(), cx, cy, cl);
    ScriptedPrompter prompter;
    MemorySettingsStore settings;
    HeadlessMapMenuHost host;
    MapMenuController commands(mapState, prompter, settings, host);
    for (auto _ : state) {
        if (!commands.SaveMap()) state.SkipWithError("save");
    }
}

void BM_Load(benchmark::State& state, int cx, int cy, int cl) {
    Fixture& f = fixture(cx, cy, cl);
    qint64 memory = 0;
    for (auto _ : state) {
        std::unique_ptr<Map> map = ReadMap(f.info, f.geo).map;
        if (!map) {
            state.SkipWithError("load");
            break;
        }
        memory = map->SquareMemoryBytes();
        // Every load starts cold, as in the editor: without this, small maps reuse the memory
        // the last round freed and large ones do not, which looks like a cliff that is not ours.
        state.PauseTiming();
        map.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["memory_bytes_per_square"] = double(memory) / (double(cx) * cy * cl);
}

void BM_Export(benchmark::State& state, int cx, int cy, int cl) {
    Fixture& f = fixture(cx, cy, cl);
    NoProgress progress;
    const QString path = ExportFilePath(f.geo);
    for (auto _ : state) {
        if (!WriteExportFile(f.map, path, progress)) state.SkipWithError("export");
    }
    state.counters["export_bytes_per_square"] =
        double(QFileInfo(path).size()) / (double(cx) * cy * cl);
}

// Load and save against what the machine does at best with the same bytes: reading the
// geometry file from the page cache into memory, and writing its bytes to a new file in the
// same folder. Absolute times drift with a busy machine; these ratios do not, so a slowdown
// of the decoding (an index copied one by one instead of in blocks, a use counted twice)
// shows as a larger ratio. Each round times all four, so a busy spell hits them alike.
void BM_PerRead(benchmark::State& state, int cx, int cy, int cl) {
    Fixture& f = fixture(cx, cy, cl);
    const QString copy = f.dir.filePath(QStringLiteral("copy.dat"));
    double load = 0, read = 0, save = 0, write = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        std::unique_ptr<Map> map = ReadMap(f.info, f.geo).map;
        load += double(clock.nsecsElapsed());
        if (!map) {
            state.SkipWithError("load");
            break;
        }
        QByteArray bytes;
        clock.start();
        if (!RegularFile::read(f.geo, &bytes, nullptr, qint64(1) << 31)) {
            state.SkipWithError("read");
            break;
        }
        read += double(clock.nsecsElapsed());
        clock.start();
        if (!GeometryFile::Save(*map, f.geo)) state.SkipWithError("save");
        save += double(clock.nsecsElapsed());
        clock.start();
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size() || !out.flush() || fsync(out.handle()) != 0) {
            state.SkipWithError("write");
        }
        out.close();
        write += double(clock.nsecsElapsed());
        state.PauseTiming();
        map.reset();
        bytes = QByteArray();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["load_per_read"] = read > 0 ? load / read : 0;
    state.counters["save_per_write"] = write > 0 ? save / write : 0;
    state.counters["load_ms_per_Msquare"] =
        load / double(state.iterations()) / 1e6 / (double(cx) * cy * cl / 1e6);
}

// Named BM_Load/1000x1000x4 and so on, so a size can be picked with --benchmark_filter.
void registerAll() {
    const Size sizes[] = {{20, 20, 1}, {100, 100, 1}, {1000, 1000, 4}, {2000, 2000, 4}};
    const std::pair<const char*, void (*)(benchmark::State&, int, int, int)> runs[] = {
        {"BM_Save", BM_Save},
        {"BM_SaveMap", BM_SaveMap},
        {"BM_Load", BM_Load},
        {"BM_Export", BM_Export},
        {"BM_PerRead", BM_PerRead}};
    for (const auto& [name, run] : runs) {
        for (const auto& [cx, cy, cl] : sizes) {
            const std::string label = std::string(name) + "/" + std::to_string(cx) + "x" +
                                      std::to_string(cy) + "x" + std::to_string(cl);
            benchmark::RegisterBenchmark(label.c_str(), run, cx, cy, cl)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

long maxRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Peak resident memory that loading one map adds to the process, per square. The map is
// built and saved by a child process so its memory does not count.
int measureRss(int cx, int cy, int cl) {
    QTemporaryDir dir;
    const QString info = dir.filePath(QStringLiteral("m.inf"));
    const QString geo = dir.filePath(QStringLiteral("m.dat"));
    const pid_t child = fork();
    if (child == 0) {
        Map map;
        buildMap(map, cx, cy, cl);
        _exit(InfoFile::Save(map, info) && GeometryFile::Save(map, geo) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;

    const long before = maxRssKiB();
    const MapRead read = ReadMap(info, geo);
    if (!read.ok()) return 1;
    const Map& map = *read.map;
    const long after = maxRssKiB();
    const double n = double(cx) * cy * cl;
    std::printf(
        "%d x %d x %d: peak RSS while loading %.2f bytes/square, square storage "
        "%.2f bytes/square, geometry file %.2f bytes/square\n",
        cx, cy, cl, double(after - before) * 1024.0 / n, double(map.SquareMemoryBytes()) / n,
        double(QFileInfo(geo).size()) / n);
    return 0;
}

// Times the stretches between two passes of the event loop, as the window's progress bar
// would get them.
class GapProgress : public Progress {
public:
    void start(qint64) override {
        clock_.start();
        last_ = 0;
    }
    void setValue(qint64) override {}
    void finish() override { gap(); }
    void processEvents() override {
        gap();
        ++passes;
    }
    qint64 longestNs = 0;
    int passes = 0;
    qint64 totalNs() const { return clock_.nsecsElapsed(); }

private:
    void gap() {
        const qint64 now = clock_.nsecsElapsed();
        longestNs = std::max(longestNs, now - last_);
        last_ = now;
    }
    QElapsedTimer clock_;
    qint64 last_ = 0;
};

// With a maps folder the map stays there as "Gross", to be opened in the editor.
int measureProgress(int cx, int cy, int cl, const QString& mapDir) {
    QTemporaryDir dir{tempTemplate()};
    const QString folder = mapDir.isEmpty() ? dir.path() : mapDir;
    const QString info = folder + QStringLiteral("/Gross.inf");
    const QString geo = folder + QStringLiteral("/Gross/Gross.dat");
    if (!QDir(folder).mkpath(QStringLiteral("Gross"))) return 1;
    Map map;
    buildMap(map, cx, cy, cl);
    GapProgress save;
    if (!InfoFile::Save(map, info) || !GeometryFile::Save(map, geo, nullptr, &save)) return 1;
    GapProgress load;
    if (!ReadMap(info, geo, &load).ok()) return 1;
    for (const auto& [what, p] : {std::pair{"save", &save}, std::pair{"load", &load}}) {
        std::printf("%d x %d x %d %s: %.0f ms, %d event passes, longest stretch without %.1f ms\n",
                    cx, cy, cl, what, double(p->totalNs()) / 1e6, p->passes,
                    double(p->longestNs) / 1e6);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && QByteArray(argv[1]) == "--rss") {
        return measureRss(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    }
    if ((argc == 5 || argc == 6) && QByteArray(argv[1]) == "--progress") {
        return measureProgress(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]),
                               argc == 6 ? QString::fromLocal8Bit(argv[5]) : QString());
    }
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
