// Wall edits through the undo history: a wall switch over a range of a 1000 x 1000 x 4 map as
// one command, its undo and its redo, next to the same switch written straight into the map as
// the editor did before it had a history; and one square's edit through the main window with
// its change notice and the board's update.
//
//   edit_bench                                    every case
//   edit_bench --benchmark_filter=/100$           the small range only (CI)
//
// The argument is the side of the square range edited on level 1 (the map is always
// 1000 x 1000 x 4). The counter history_bytes_per_wall is what the edit's command keeps per
// changed wall.
//
// The Distinct cases edit a map whose walls all carry their own NameID, so every wall of the
// range has a setting of its own and the edit interns and pins one new setting per square.
// Their argument is the number of squares edited (a range of whole rows of a 1000 x 1000 x 1
// map); the counter per_square is the time per edited square, which stays flat as the range
// grows.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/ui/frmmapeditmain.h"
#include "benchapp.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/wallcommand.h"
#include "editing/walltool.h"
#include "toolkit/inisettingsstore.h"
#include "toolkit/launcher.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/registry.h"
#include "toolkit/systools.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"

using namespace mapedit;

namespace {

constexpr qint32 MapSide = 1000;
constexpr qint32 MapLevels = 4;

// The open map of the benchmarks: 1000 x 1000 x 4 squares, every wall off, and a few walls
// with their own colour so the edited range holds more than one setting.
ModMapEdit& State() {
    static ModMapEdit state;
    if (!state.Document.map()) {
        auto map = std::make_unique<Map>();
        map->SetCountX(MapSide);
        map->SetCountY(MapSide);
        map->SetCountL(MapLevels);
        map->CreateSquares();
        map->Sectors().Add(QStringLiteral("default"));
        for (qint32 i = 1; i <= MapSide; i += 97) {
            map->Square(i, i, 1).Wall(0).SetColor(QString::number(i));
        }
        state.Document.Open(std::move(map), QStringLiteral("Bench"));
    }
    return state;
}

QRect Range(const benchmark::State& st) {
    const auto side = static_cast<int>(st.range(0));
    return QRect(1, 1, side, side);
}

// The switch as the editor wrote it before every edit became a command: through the square
// and wall handles, straight into the map.
void BM_RangeSwitchDirect(benchmark::State& st) {
    Map& map = *State().Document.map();
    const QRect range = Range(st);
    bool on = false;
    for (auto _ : st) {
        on = !on;
        for (qint32 y = range.top(); y <= range.bottom(); ++y) {
            for (qint32 x = range.left(); x <= range.right(); ++x) {
                Wall wall = map.Square(x, y, 1).Wall(0);
                if (wall.Enabled() != on) wall.SetEnabled(on);
            }
        }
    }
    // Leave every wall off for the next case.
    if (on) {
        for (qint32 y = range.top(); y <= range.bottom(); ++y)
            for (qint32 x = range.left(); x <= range.right(); ++x)
                map.Square(x, y, 1).Wall(0).SetEnabled(false);
    }
}

std::unique_ptr<WallCommand> SwitchOn(const QRect& range) {
    return MakeWallCommand(State().Document, QStringLiteral("Wand umschalten"), 1, range, 0,
                           [](WallData& wall) { wall.Enabled = true; });
}

// The edit: the command is built (reading every wall of the range) and pushed (writing them).
void BM_RangeSwitchCommand(benchmark::State& st) {
    MapDocument& document = State().Document;
    const QRect range = Range(st);
    double bytesPerWall = 0;
    for (auto _ : st) {
        auto command = SwitchOn(range);
        bytesPerWall = double(command->HistoryBytes()) / double(command->ChangeCount());
        document.Push(command.release());
        st.PauseTiming();
        document.Undo();
        document.Reset();
        st.ResumeTiming();
    }
    st.counters["history_bytes_per_wall"] = bytesPerWall;
}

// Times the undo (or the redo) of one pushed command; the step back is not timed. The history
// is empty again afterwards.
void TimeUndo(benchmark::State& st, MapDocument& document, QUndoCommand* command) {
    document.Push(command);
    for (auto _ : st) {
        document.Undo();
        st.PauseTiming();
        document.Redo();
        st.ResumeTiming();
    }
    document.Undo();
    document.Reset();
}

void TimeRedo(benchmark::State& st, MapDocument& document, QUndoCommand* command) {
    document.Push(command);
    document.Undo();
    for (auto _ : st) {
        document.Redo();
        st.PauseTiming();
        document.Undo();
        st.ResumeTiming();
    }
    document.Reset();
}

void BM_RangeSwitchUndo(benchmark::State& st) {
    TimeUndo(st, State().Document, SwitchOn(Range(st)).release());
}

void BM_RangeSwitchRedo(benchmark::State& st) {
    TimeRedo(st, State().Document, SwitchOn(Range(st)).release());
}

// A 1000 x 1000 x 1 map in a document of its own whose wall 0 is on with NameID = the
// square's index everywhere: a million distinct settings.
ModMapEdit& DistinctState() {
    static ModMapEdit state;
    if (!state.Document.map()) {
        auto map = std::make_unique<Map>();
        map->SetCountX(MapSide);
        map->SetCountY(MapSide);
        map->SetCountL(1);
        map->CreateSquares();
        map->Sectors().Add(QStringLiteral("default"));
        WallData data;
        data.Enabled = true;
        for (qint32 y = 1; y <= MapSide; ++y) {
            for (qint32 x = 1; x <= MapSide; ++x) {
                data.NameID = (y - 1) * MapSide + x;
                map->SetWallSettingAt(x, y, 1, 0, map->InternWallSetting(data));
            }
        }
        state.Document.Open(std::move(map), QStringLiteral("Distinct"));
    }
    return state;
}

// Whole rows from the top holding st.range(0) squares (a multiple of the map's side).
QRect DistinctRange(const benchmark::State& st) {
    return QRect(1, 1, MapSide, static_cast<int>(st.range(0) / MapSide));
}

std::unique_ptr<WallCommand> ThickenDistinct(const QRect& range) {
    return MakeWallCommand(DistinctState().Document, QStringLiteral("Wandstärke"), 1, range, 0,
                           [](WallData& wall) { wall.Thickness = 7; });
}

void PerSquare(benchmark::State& st) {
    st.counters["per_square"] =
        benchmark::Counter(double(st.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

void BM_DistinctThicknessCommand(benchmark::State& st) {
    MapDocument& document = DistinctState().Document;
    const QRect range = DistinctRange(st);
    for (auto _ : st) {
        auto command = ThickenDistinct(range);
        if (!command || command->ChangeCount() != st.range(0)) {
            st.SkipWithError("the edit changed the wrong number of walls");
            break;
        }
        document.Push(command.release());
        st.PauseTiming();
        document.Undo();
        document.Reset();
        st.ResumeTiming();
    }
    PerSquare(st);
}

void BM_DistinctThicknessUndo(benchmark::State& st) {
    TimeUndo(st, DistinctState().Document, ThickenDistinct(DistinctRange(st)).release());
    PerSquare(st);
}

void BM_DistinctThicknessRedo(benchmark::State& st) {
    TimeRedo(st, DistinctState().Document, ThickenDistinct(DistinctRange(st)).release());
    PerSquare(st);
}

// The platform services of a main window that shows no dialog and starts no program.
struct BenchPlatform {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    ConfigPaths paths{dir.path(), dir.path() + QStringLiteral("/appdata"),
                      dir.path() + QStringLiteral("/system")};
    Registry registry{paths.configDir};
    IniSettingsStore settings{paths.settingsFile()};
    SysTools sysTools{registry, launcher, prompter, paths};
    Platform platform{prompter, launcher, settings, registry, sysTools, paths};
};

// One square's wall switched from the toolbox's dispatcher: the command, its notice, and the
// board's redraw pass that the notice starts; with /paint also the board's repaint.
void SingleSquareEdit(benchmark::State& st, bool paint) {
    static BenchPlatform services;
    ModMapEdit& state = State();
    frmMapEditMain window(state, services.platform);
    window.Load();
    window.resize(1280, 1024);
    window.show();
    window.SetMapMenus(true);
    window.MapOpened();
    window.View().tmrAutoUpdate()->stop();
    QCoreApplication::processEvents();
    window.Selection().SelX = 5;
    window.Selection().SelY = 5;
    window.Selection().SelL = 1;
    int value = 0;
    for (auto _ : st) {
        value = 1 - value;
        window.ToolButtonClick(QStringLiteral("Wall0"), value);
        if (paint) window.View().lblSquare()->repaint();
    }
    state.Document.Reset();
    state.Document.map()->Square(5, 5, 1).Wall(0).SetEnabled(false);
}

void BM_SingleSquareEdit(benchmark::State& st) {
    SingleSquareEdit(st, false);
}

void BM_SingleSquareEditAndPaint(benchmark::State& st) {
    SingleSquareEdit(st, true);
}

}  // namespace

BENCHMARK(BM_RangeSwitchDirect)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeSwitchCommand)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeSwitchUndo)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeSwitchRedo)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctThicknessCommand)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(250000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctThicknessUndo)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(250000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctThicknessRedo)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(250000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleSquareEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SingleSquareEditAndPaint)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return mapedit::RunBenchmarksInApplication(argc, argv);
}
