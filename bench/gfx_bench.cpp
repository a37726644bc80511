// The graphic views' software engine and the render command.
//
//   gfx_bench                                    every case
//   gfx_bench --benchmark_filter=/64$            the small map only (CI)
//
// The argument is the map's width and height (4 levels). Walls stand around rooms of 8 x 8
// squares, in four colours; sectors are twelve stripes with floor pictures of 32 x 32 pixels.
//   BM_Render3D          one first-person frame at 640 x 480 (must cost the same on any map)
//   BM_Render3DFrame     one frame of the large map at WIDTH x HEIGHT drawn by THREADS
//                        threads (0: one per core), e.g. BM_Render3DFrame/1920/1080/1
//   BM_Render2D          one top-down frame of the board's area at 1024 x 768, 24 px a square
//   BM_MiniMapFirst      the whole level fitted into 1024 x 768, drawn cold
//   BM_MiniMapAfterEdit  the same after one square's wall changed
//   BM_RenderCommand     "orvo-mapedit render" of a level into a 1024-pixel PNG, run as a
//                        program: process start, map reading, drawing and the PNG included

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "view/gfxengine.h"
#include "view/gfxpictures.h"
#include "view/gfxrender2d.h"
#include "view/gfxrender3d.h"
#include "view/gfxsoftware.h"

using namespace mapedit;

namespace {

constexpr int Floors = 12;
constexpr int Room = 8;

const QString& TextureFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString textures = dir.path() + QStringLiteral("/Textures");
        QDir().mkpath(textures);
        for (int i = 1; i <= Floors; ++i) {
            QImage image(32, 32, QImage::Format_RGB32);
            image.fill(qRgb(20 * i, 255 - 20 * i, 128));
            QPainter(&image).drawLine(0, 0, 31, 31);
            image.save(textures + QStringLiteral("/floor%1.bmp").arg(i));
        }
        return textures;
    }();
    return path;
}

void BuildLevels(Map& map, int size, int levels) {
    map.SetCountX(size);
    map.SetCountY(size);
    map.SetCountL(levels);
    map.SetNewMapDefaults();
    map.CreateNewMapSquares();
    for (int i = 1; i <= Floors; ++i) {
        map.Sectors().Add(QStringLiteral("sector%1").arg(i)).Bottom =
            QStringLiteral("floor%1").arg(i);
    }
    WallSettingId walls[4];
    for (int i = 0; i < 4; ++i) {
        WallData data;
        data.Enabled = true;
        data.Thickness = 2;
        data.Color = QString::number(0x40 << (i * 4));
        walls[i] = map.InternWallSetting(data);
    }
    for (int l = 1; l <= levels; ++l) {
        for (int y = 1; y <= size; ++y) {
            for (int x = 1; x <= size; ++x) {
                if (l == 1) {
                    map.Square(x, y, l).SetSector(
                        QStringLiteral("sector%1").arg((x / 64 + y / 48) % Floors + 1));
                }
                // A door in the middle of every room's north and west wall.
                if (y % Room == 1 && x % Room != Room / 2) {
                    map.SetWallSettingAt(x, y, l, 0, walls[(x / Room) % 4]);
                }
                if (x % Room == 1 && y % Room != Room / 2) {
                    map.SetWallSettingAt(x, y, l, 3, walls[(y / Room) % 4]);
                }
            }
        }
    }
}

Map& MapOf(int size) {
    static std::map<int, std::unique_ptr<Map>> maps;
    auto& map = maps[size];
    if (!map) {
        map = std::make_unique<Map>();
        BuildLevels(*map, size, 4);
    }
    return *map;
}

const GfxPictures& Pictures() {
    static GfxPictureFiles pictures = [] {
        GfxPictureFiles p;
        p.SetTextureFolder(TextureFolder());
        return p;
    }();
    return pictures;
}

class BenchHost : public GfxHost {
public:
    explicit BenchHost(Map& map) : map_(map) {}
    const Map* OpenMap() const override { return &map_; }
    GfxBoardState BoardState() const override {
        GfxBoardState board;
        board.Visible = QRect(map_.CountX() / 2, map_.CountY() / 2, 40, 30);
        return board;
    }
    const GfxPictures& Pictures() const override { return ::Pictures(); }
    const GfxObjects* Objects() const override { return nullptr; }
    void ScrollBoardTo(qint32, qint32) override {}

private:
    Map& map_;
};

void BM_Render3D(benchmark::State& st) {
    Map& map = MapOf(static_cast<int>(st.range(0)));
    QImage out(640, 480, QImage::Format_RGB32);
    // In a room with a door ahead: walls near and far, floors to the fog.
    const qint32 c = map.CountX() / 2 / Room * Room + Room / 2;
    for (auto _ : st) {
        Render3D(map, Pictures(), ViewerPos{c, c, 1, GfxFacing::North}, out);
        benchmark::DoNotOptimize(out.constBits());
    }
}

void BM_Render2D(benchmark::State& st) {
    Map& map = MapOf(static_cast<int>(st.range(0)));
    QImage out(1024, 768, QImage::Format_RGB32);
    View2D view;
    view.OffsetX = -(map.CountX() / 2) * view.Scale;
    view.OffsetY = -(map.CountY() / 2) * view.Scale;
    for (auto _ : st) {
        Render2D(map, Pictures(), view, out);
        DrawMarks2D(view, QRect(map.CountX() / 2 + 2, map.CountY() / 2 + 2, 30, 20),
                    QPoint(map.CountX() / 2 + 5, map.CountY() / 2 + 5), out);
        benchmark::DoNotOptimize(out.constBits());
    }
}

struct MiniMap {
    BenchHost host;
    GfxView2D view{host};
    explicit MiniMap(Map& map) : host(map) {
        bool ok = false;
        view.InitView(1024, 768, nullptr, nullptr, 2, ok);
    }
};

void BM_MiniMapFirst(benchmark::State& st) {
    Map& map = MapOf(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        auto mini = std::make_unique<MiniMap>(map);
        st.ResumeTiming();
        mini->view.RenderView();
        benchmark::DoNotOptimize(mini->view.Frame().constBits());
        st.PauseTiming();
        mini.reset();
        st.ResumeTiming();
    }
}

void BM_MiniMapAfterEdit(benchmark::State& st) {
    Map& map = MapOf(static_cast<int>(st.range(0)));
    MiniMap mini(map);
    mini.view.RenderView();
    const qint32 x = map.CountX() / 3, y = map.CountY() / 3;
    const WallSettingId before = map.WallSettingAt(x, y, 1, 1);
    WallData data;
    data.Enabled = true;
    data.Color = QStringLiteral("255");
    const WallSettingId on = map.InternWallSetting(data);
    bool flip = false;
    for (auto _ : st) {
        map.SetWallSettingAt(x, y, 1, 1, (flip = !flip) ? on : before);
        mini.view.MapChanged({GfxChange::Kind::Walls, 1, QRect(x, y, 1, 1)});
        mini.view.RenderView();
        benchmark::DoNotOptimize(mini.view.Frame().constBits());
    }
}

// A level of size x size squares saved as map "Bench" in a temporary maps folder.
const QString& SavedMapFolder(int size) {
    QString fileError;
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    static std::map<int, QString> paths;
    auto& dir = dirs[size];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        Map map;
        map.Name = map.Title = QStringLiteral("Bench");
        BuildLevels(map, size, 1);
        QDir().mkpath(dir->path() + QStringLiteral("/Bench"));
        if (!InfoFile::Save(map, dir->path() + QStringLiteral("/Bench.inf"), &fileError) ||
            !GeometryFile::Save(map, dir->path() + QStringLiteral("/Bench/Bench.dat"),
                                &fileError)) {
            qFatal("cannot save the benchmark map: %s", qPrintable(fileError));
        }
        paths[size] = dir->path();
    }
    return paths[size];
}

void BM_RenderCommand(benchmark::State& st) {
    const int size = static_cast<int>(st.range(0));
    const QString& maps = SavedMapFolder(size);
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../orvo-mapedit");
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MAPEDIT_CONFIG_DIR"), config.path());
    for (auto _ : st) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, {QStringLiteral("render"), maps, QStringLiteral("Bench"),
                                config.path() + QStringLiteral("/bench.png"),
                                QStringLiteral("--size"), QStringLiteral("1024")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            st.SkipWithError("render failed");
            break;
        }
    }
    // The peer tile editor's rasterizer: about 250 ms per million cells for the same image.
    st.counters["peer_ms"] = 250.0 * size * size / 1e6;
}

}  // namespace

BENCHMARK(BM_Render3D)->Arg(64)->Arg(2000)->Unit(benchmark::kMillisecond);
// The view at display sizes, on one thread and on all: the cost per pixel should not grow with
// the size, and the threads should divide it.
void BM_Render3DFrame(benchmark::State& st) {
    Map& map = MapOf(2000);
    QImage out(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)), QImage::Format_RGB32);
    const qint32 c = map.CountX() / 2 / Room * Room + Room / 2;
    Render3DOptions options;
    options.Threads = static_cast<int>(st.range(2));
    for (auto _ : st) {
        Render3D(map, Pictures(), ViewerPos{c, c, 1, GfxFacing::North}, out, options);
        benchmark::DoNotOptimize(out.constBits());
    }
    st.counters["time_per_pixel"] = benchmark::Counter(
        double(out.width()) * out.height(),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Render3DFrame)
    ->ArgsProduct({{640}, {480}, {1, 0}})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Render2D)->Arg(64)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MiniMapFirst)->Arg(64)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MiniMapAfterEdit)->Arg(64)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCommand)->Arg(64)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
