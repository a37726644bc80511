// The board's edits over a selected rectangle of a 2000 x 2000 x 4 map: a wall toggle over a
// 1000 x 1000 rectangle (the majority read, the command built and pushed), copying that
// rectangle and pasting it elsewhere, and the sector fill of a closed room of 1000 x 1000
// squares.
//
//   boardedit_bench                                   every case
//   boardedit_bench --benchmark_filter=/100$          the small sizes only (CI)
//
// The argument is the side of the rectangle (and of the filled room). The counter
// bytes_per_square of the copy and paste is what the clip (its squares and its text on the
// clipboard) and the paste's step in the undo history keep, per square copied.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "benchapp.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/sectorcommands.h"
#include "document/selection.h"
#include "document/wallcommand.h"
#include "editing/boardedits.h"
#include "editing/mapclip.h"
#include "editing/walltool.h"
#include "toolkit/prompter.h"

using namespace mapedit;

namespace {

constexpr qint32 MapSide = 2000;
constexpr qint32 MapLevels = 4;

// The open map: 2000 x 2000 x 4 squares in the sector "default", every wall off, and a few
// walls of their own colour so a rectangle holds more than one setting.
ModMapEdit& State() {
    static QTemporaryDir folder;
    static ModMapEdit state;
    if (!state.Document.map()) {
        state.MapDir = folder.path();
        auto map = std::make_unique<Map>();
        map->SetCountX(MapSide);
        map->SetCountY(MapSide);
        map->SetCountL(MapLevels);
        map->CreateNewMapSquares();
        for (qint32 i = 1; i <= MapSide; i += 97) {
            map->Square(i, i, 1).Wall(0).SetColor(QString::number(i));
        }
        state.Document.Open(std::move(map), QStringLiteral("Bench"));
    }
    return state;
}

QRect Rect(const benchmark::State& st) {
    const auto side = static_cast<int>(st.range(0));
    return QRect(1, 1, side, side);
}

// The history of one step: its own commands and what they keep.
qint64 HistoryBytes(const QUndoCommand& command) {
    qint64 bytes = sizeof(command);
    if (const auto* walls = dynamic_cast<const WallCommand*>(&command)) {
        bytes = walls->HistoryBytes();
    } else if (const auto* sectors = dynamic_cast<const SectorAssignCommand*>(&command)) {
        bytes = sectors->HistoryBytes();
    }
    for (int i = 0; i < command.childCount(); ++i) bytes += HistoryBytes(*command.child(i));
    return bytes;
}

// "Wand Norden" over the selected rectangle: every north wall of it is off, so it goes on.
void BM_RectNorthWalls(benchmark::State& st) {
    ModMapEdit& state = State();
    ScriptedPrompter prompter;
    Selection selection;
    selection.SelX = selection.SelY = selection.SelL = 1;
    selection.Rect = Rect(st);
    WallTool walls(state, selection, prompter);
    for (auto _ : st) {
        if (!walls.SwitchWall(0, 0)) st.SkipWithError("no wall switched");
        st.PauseTiming();
        state.Document.Undo();
        state.Document.Reset();
        st.ResumeTiming();
    }
}

// Copy of the rectangle (its north walls on, half of it in the sector "Halle"), its text for
// the clipboard, and the paste of the text's clip beside it, pushed.
void BM_CopyAndPaste(benchmark::State& st) {
    ModMapEdit& state = State();
    MapDocument& document = state.Document;
    ScriptedPrompter prompter;
    const QRect rect = Rect(st);
    auto on = MakeWallCommand(document, QStringLiteral("an"), 1, rect, 0,
                              [](WallData& w) { w.Enabled = true; });
    document.Push(on.release());
    document.Push(MakeAssignSector(document, 1, QRect(1, 1, rect.width() / 2, rect.height()),
                                   QStringLiteral("Halle"))
                      .release());
    double bytesPerSquare = 0;
    for (auto _ : st) {
        const MapClip clip = CopyClip(*document.map(), state.Objects, 1, rect);
        const QString text = ClipText(clip);
        QString failure;
        Paste paste = MakePasteCommand(document, state.Objects, prompter, clip, 1,
                                       QPoint(rect.width() + 1, rect.height() + 1), &failure);
        if (!paste.command) st.SkipWithError("nothing pasted");
        const qint64 history = HistoryBytes(*paste.command);
        document.Push(paste.command.release());
        st.PauseTiming();
        bytesPerSquare =
            double(clip.MemoryBytes() + text.size() * 2 + history) / double(clip.Squares());
        document.Undo();
        st.ResumeTiming();
    }
    st.counters["bytes_per_square"] = bytesPerSquare;
    document.Undo();
    document.Undo();
    document.Reset();
}

// The fill from inside a closed room of side x side squares.
void BM_FloodFill(benchmark::State& st) {
    ModMapEdit& state = State();
    MapDocument& document = state.Document;
    const QRect rect = Rect(st);
    document.Push(MakeRoomCommand(document, 1, rect).release());
    qint64 changed = 0;
    for (auto _ : st) {
        auto fill = MakeFillCommand(document, 1, rect.center(), QStringLiteral("Halle"), &changed);
        document.Push(fill.release());
        st.PauseTiming();
        document.Undo();
        st.ResumeTiming();
    }
    if (changed != qint64(rect.width()) * rect.height()) st.SkipWithError("fill leaked");
    st.counters["squares"] = double(changed);
    document.Undo();
    document.Reset();
}

}  // namespace

BENCHMARK(BM_RectNorthWalls)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAndPaste)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFill)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return mapedit::RunBenchmarksInApplication(argc, argv);
}
