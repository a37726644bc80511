// The recovery journal's cost on a 1000 x 1000 x 4 map:
//
//   BM_SquareEdit/0 and /1     one square's wall switch pushed without and with the journal;
//                              the difference is what journalling adds to an edit
//   BM_RangeEdit/0 and /1      a wall switch over a 1000 x 1000 range (a million walls), without
//                              and with the journal; bytes_per_wall is what the journal grew by
//                              per changed wall
//   BM_Replay                  reading and replaying a journal of 10,000 single edits
//
//   recovery_bench --benchmark_filter=Square     the small cases only (CI)

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/recoveryjournal.h"
#include "document/sectorcommands.h"
#include "document/wallcommand.h"
#include "toolkit/prompter.h"

using namespace mapedit;

namespace {

constexpr qint32 kSide = 1000;
constexpr qint32 kLevels = 4;

std::unique_ptr<Map> BigMap() {
    auto map = std::make_unique<Map>();
    map->SetCountX(kSide);
    map->SetCountY(kSide);
    map->SetCountL(kLevels);
    map->CreateSquares();
    map->Sectors().Add(QStringLiteral("default"));
    map->Sectors().Add(QStringLiteral("Halle"));
    return map;
}

// A state with the big map open, journalled into dir when journal is true.
struct Open {
    Open(const QTemporaryDir& dir, bool journal) {
        state.MapDir = dir.path();
        state.Document.Open(BigMap(), QStringLiteral("Burg"));
        if (journal) state.Document.StartRecoveryJournal(Path(dir));
    }
    static QString Path(const QTemporaryDir& dir) {
        return RecoveryJournalPath(dir.path(), QStringLiteral("Burg"));
    }
    ModMapEdit state;
};

void Switch(MapDocument& doc, const QRect& squares, bool on) {
    doc.Push(
        MakeWallCommand(doc, QStringLiteral("Wand umschalten"), 1, squares, 0, [on](WallData& d) {
            d.Enabled = on;
        }).release());
}

void BM_SquareEdit(benchmark::State& st) {
    QTemporaryDir dir;
    Open open(dir, st.range(0) != 0);
    MapDocument& doc = open.state.Document;
    qint64 n = 0;
    for (auto _ : st) {
        const auto x = qint32(n % kSide) + 1;
        const auto y = qint32((n / kSide) % kSide) + 1;
        Switch(doc, QRect(x, y, 1, 1), (n / (qint64(kSide) * kSide)) % 2 == 0);
        ++n;
    }
    st.counters["journal_bytes"] = double(QFileInfo(Open::Path(dir)).size());
}
BENCHMARK(BM_SquareEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RangeEdit(benchmark::State& st) {
    QTemporaryDir dir;
    Open open(dir, st.range(0) != 0);
    MapDocument& doc = open.state.Document;
    qint64 grown = 0, walls = 0;
    for (auto _ : st) {
        const qint64 before = QFileInfo(Open::Path(dir)).size();
        Switch(doc, QRect(1, 1, kSide, kSide), true);
        st.PauseTiming();
        grown += QFileInfo(Open::Path(dir)).size() - before;
        walls += qint64(kSide) * kSide;
        doc.Undo();  // the next switch changes every wall again
        st.ResumeTiming();
    }
    if (st.range(0) != 0) st.counters["bytes_per_wall"] = double(grown) / double(walls);
}
BENCHMARK(BM_RangeEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Replay(benchmark::State& st) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("edits.recovery"));
    int steps = 0;
    {
        Open open(dir, true);
        MapDocument& doc = open.state.Document;
        for (int i = 0; i < 10000; ++i) {
            const qint32 x = (i * 37) % kSide + 1, y = (i * 101) % kSide + 1;
            const qint32 l = 1 + (i / 7) % kLevels;
            std::unique_ptr<QUndoCommand> command;
            if (i % 2 == 0) {
                command =
                    MakeWallCommand(doc, QStringLiteral("Wand umschalten"), l, QRect(x, y, 1, 1),
                                    i % 4, [](WallData& d) { d.Enabled = !d.Enabled; });
            } else {
                const QString sector = (i / 2) % 2 ? QStringLiteral("Halle") : QString();
                command = MakeAssignSector(doc, l, QRect(x, y, 1, 1), sector);
            }
            if (command) {
                doc.Push(command.release());
                ++steps;
            }
        }
        QFile::copy(Open::Path(dir), kept);
    }
    ScriptedPrompter prompter;
    for (auto _ : st) {
        st.PauseTiming();
        auto open = std::make_unique<Open>(dir, true);
        st.ResumeTiming();
        JournalContents contents;
        QString error;
        ReadRecoveryJournal(kept, &contents, &error);
        const JournalReplay replay =
            ReplayRecoveryJournal(contents, open->state.Document, prompter, dir.path());
        if (!replay.complete || replay.steps != steps) st.SkipWithError("replay incomplete");
        st.PauseTiming();
        open.reset();
        st.ResumeTiming();
    }
    st.counters["steps"] = steps;
}
// steps: the edits that changed something, nearly all of the 10,000.
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
