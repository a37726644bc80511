// Sector edits on a 2000 x 2000 x 4 map (16 million squares), and the image grid viewer.
//
//   sectors_bench                                    every case
//   sectors_bench --benchmark_filter=Grid            the image grid viewer only
//
// Level 1 is the sector "Hall" (4 million squares), levels 2 to 4 "default"; on level 2 the
// squares of the first 1000 x 1000 alternate between "default" and "Cellar", so an assignment
// there must remember a million single-square runs. The argument of the assignment cases is
// the level: 1 for a range of one old sector, 2 for the alternating one.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "benchapp.h"
#include "catalogue/ui/frmgridimageview.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "document/sectorcommands.h"

using namespace mapedit;

namespace {

constexpr qint32 kSide = 2000;
constexpr qint32 kLevels = 4;
const QRect kRange(1, 1, 1000, 1000);

struct BigMap {
    ModMapEdit state;
    BigMap() {
        state.Document.Open(std::make_unique<Map>(), QStringLiteral("Big"));
        Map& m = *state.Document.map();
        m.SetCountX(kSide);
        m.SetCountY(kSide);
        m.SetCountL(kLevels);
        if (!m.CreateNewMapSquares()) std::abort();
        m.Sectors().Add(QStringLiteral("Hall"));
        m.Sectors().Add(QStringLiteral("Cellar"));
        const Map::SectorNameId hall = m.InternSectorName(QStringLiteral("Hall"));
        const Map::SectorNameId cellar = m.InternSectorName(QStringLiteral("Cellar"));
        for (qint64 i = 0; i < qint64(kSide) * kSide; ++i) m.SetSectorNameIdAt(i, hall);
        for (qint32 y = 1; y <= 1000; ++y) {
            for (qint32 x = 1 + (y & 1); x <= 1000; x += 2) {
                m.SetSectorNameIdAt(m.SquareIndex(x, y, 2), cellar);
            }
        }
    }
    MapDocument& document() { return state.Document; }
};

// Built once: 16 million squares take a while.
BigMap& Big() {
    static BigMap map;
    return map;
}

void BM_AssignRange(benchmark::State& st) {
    BigMap& big = Big();
    const auto level = static_cast<qint32>(st.range(0));
    for (auto _ : st) {
        auto command = MakeAssignSector(big.document(), level, kRange, QStringLiteral("Vault"));
        if (!command) st.SkipWithError("nothing to assign");
        st.counters["runs"] = static_cast<double>(command->RunCount());
        st.counters["history_bytes"] = static_cast<double>(command->HistoryBytes());
        big.document().Push(command.release());
        st.PauseTiming();
        big.document().Undo();
        st.ResumeTiming();
    }
    big.document().Reset();
}

void BM_AssignRangeUndo(benchmark::State& st) {
    BigMap& big = Big();
    const auto level = static_cast<qint32>(st.range(0));
    for (auto _ : st) {
        st.PauseTiming();
        big.document().Push(
            MakeAssignSector(big.document(), level, kRange, QStringLiteral("Vault")).release());
        st.ResumeTiming();
        big.document().Undo();
    }
    big.document().Reset();
}

// Renaming the sector that all 4 million squares of level 1 name, and back.
void BM_RenameSector(benchmark::State& st) {
    BigMap& big = Big();
    for (auto _ : st) {
        big.document().Push(
            MakeRenameSector(big.document(), QStringLiteral("Hall"), QStringLiteral("Aula"))
                .release());
        big.document().Undo();
    }
    if (big.state.Document.map()->Square(5, 5, 1).Sector() != QStringLiteral("Hall"))
        st.SkipWithError("rename not taken back");
    big.document().Reset();
}

void BM_CountSquaresInSector(benchmark::State& st) {
    BigMap& big = Big();
    qint64 n = 0;
    for (auto _ : st) {
        n = big.state.Document.map()->CountSquaresInSector(QStringLiteral("hall"));
        benchmark::DoNotOptimize(n);
    }
    st.counters["squares"] = static_cast<double>(n);
}

// A folder of 10,000 numbered 32 x 32 pictures.
const QString& PictureFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(32, 32, QImage::Format_RGB32);
        for (int i = 0; i < 10000; ++i) {
            image.fill(qRgb(i % 256, (i / 256) % 256, 128));
            const QString name =
                QStringLiteral("%1/tex%2.bmp").arg(dir.path()).arg(i, 4, 10, QChar(u'0'));
            if (!image.save(name, "BMP")) std::abort();
        }
        return dir.path();
    }();
    return path;
}

void BM_GridViewerOpen(benchmark::State& st) {
    const QString& folder = PictureFolder();
    for (auto _ : st) {
        frmGridImageView view(folder, QStringLiteral("*.bmp"), 36, 36, true);
        benchmark::DoNotOptimize(view.Files().Count());
    }
}

}  // namespace

BENCHMARK(BM_AssignRange)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignRangeUndo)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameSector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountSquaresInSector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridViewerOpen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return mapedit::RunBenchmarksInApplication(argc, argv);
}
