// Changing the map's size through the undo history: growing a map by a quarter on each side
// (2000 x 2000 x 4 to 2500 x 2500 x 4, anchored in the centre) and undoing it, and shrinking
// it by a quarter and undoing that.
//
//   resize_bench                                  every case
//   resize_bench --benchmark_filter=/100$         the small map only (CI)
//
// The argument is the map's side (the map has 4 levels). The counter history_bytes is what the
// resize command keeps to undo it: nothing for a grow, the old squares for a shrink.

#include <benchmark/benchmark.h>

#include <memory>

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/mapresizecommand.h"
#include "document/modmapedit.h"
#include "toolkit/prompter.h"

using namespace mapedit;

namespace {

constexpr qint32 Levels = 4;

// A map of side x side x 4 squares in "default", with walls of a few settings and a second
// sector scattered over it, so its squares are index arrays rather than constants.
void OpenMap(ModMapEdit& state, qint32 side) {
    auto map = std::make_unique<Map>();
    map->SetCountX(side);
    map->SetCountY(side);
    map->SetCountL(Levels);
    map->CreateNewMapSquares();
    map->Sectors().Add(QStringLiteral("halle"));
    for (qint32 l = 1; l <= Levels; ++l) {
        for (qint32 i = 1; i <= side; i += 7) {
            map->Square(i, i, l).Wall(0).SetEnabled(true);
            map->Square(i, side + 1 - i, l).Wall(2).SetColor(QString::number(i % 13));
            map->Square(side + 1 - i, i, l).SetSector(QStringLiteral("halle"));
        }
    }
    state.Document.Open(std::move(map), QStringLiteral("Bench"));
}

// Resizes the open map to `to` per side with the centre anchored; times the resize (timeUndo
// false) or its undo (true).
void Resize(benchmark::State& st, qint32 to, bool timeUndo) {
    const auto side = static_cast<qint32>(st.range(0));
    ModMapEdit state;
    ScriptedPrompter prompter;
    OpenMap(state, side);
    qint64 historyBytes = 0;
    for (auto _ : st) {
        if (timeUndo) st.PauseTiming();
        QString error;
        const std::optional<MapResizePlan> plan =
            PlanMapResize(state, to, to, Levels, ResizeAnchor::Center, &error);
        if (!plan || !ResizeOpenMap(state, prompter, *plan, &error)) {
            st.SkipWithError(error.toUtf8().constData());
            break;
        }
        const auto* command =
            static_cast<const ResizeMapCommand*>(state.Document.UndoStack().command(0));
        historyBytes = command->RemovedSquares() ? command->RemovedSquares()->MemoryBytes() : 0;
        if (timeUndo) {
            st.ResumeTiming();
        } else {
            st.PauseTiming();
        }
        state.Document.Undo();
        if (!timeUndo) st.ResumeTiming();
        st.PauseTiming();
        state.Document.Reset();  // the next round's resize is the history's only command
        st.ResumeTiming();
    }
    st.counters["history_bytes"] = static_cast<double>(historyBytes);
}

void BM_Grow(benchmark::State& st) {
    Resize(st, static_cast<qint32>(st.range(0) * 5 / 4), false);
}
void BM_GrowUndo(benchmark::State& st) {
    Resize(st, static_cast<qint32>(st.range(0) * 5 / 4), true);
}
void BM_Shrink(benchmark::State& st) {
    Resize(st, static_cast<qint32>(st.range(0) * 3 / 4), false);
}
void BM_ShrinkUndo(benchmark::State& st) {
    Resize(st, static_cast<qint32>(st.range(0) * 3 / 4), true);
}

}  // namespace

BENCHMARK(BM_Grow)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrowUndo)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Shrink)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShrinkUndo)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
