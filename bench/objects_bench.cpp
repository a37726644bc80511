// The placed-object overlay of a redraw pass in the humans view: the folder search, the keys of
// every object file, and the ids and tooltips of the objects on the shown squares.
//
//   objects_bench                                   every case
//   objects_bench --benchmark_filter=/100$          the small folder only (CI)
//
// The argument is the number of object files in the map's Humans folder; a tenth of them stand
// on the 40 x 25 squares the board shows, the rest elsewhere on the map. BM_OverlayPassCached is
// a pass once the files have been read (on a local disk the folder's change notes say nothing
// changed, elsewhere each file is stat'ed), BM_OverlayPassFirst the first pass, which reads every
// file.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "document/modmapedit.h"
#include "toolkit/tooltips.h"
#include "view/boardmodel.h"
#include "view/objectoverlay.h"
#include "view/viewmodes.h"

using namespace mapedit;

namespace {

constexpr int Columns = 40;
constexpr int Rows = 25;

// A maps folder with the map "Bench" whose Humans folder holds `files` object files.
struct Folder {
    QTemporaryDir dir;
    ModMapEdit state;

    explicit Folder(int files) {
        state.MapDir = dir.path();
        state.Document.Open(std::make_unique<Map>(), QStringLiteral("Bench"));
        const QString humans = dir.path() + QStringLiteral("/Bench/Humans");
        QDir().mkpath(humans);
        const int shown = files / 10;
        for (int n = 1; n <= files; ++n) {
            // Shown ones spread over the board's squares; the others far off to the right.
            const int i = n - 1;
            const int x = n <= shown ? 1 + i % Columns : 100 + i % 800;
            const int y = n <= shown ? 1 + (i / Columns) % Rows : 1 + i / 800;
            QFile file(humans + QStringLiteral("/h%1.inf").arg(n, 5, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly)) std::abort();
            file.write(QStringLiteral("HID=Guard%1\r\nClass=soldier\r\nPosX=%2\r\nPosY=%3\r\n"
                                      "PosL=1\r\nName=\r\nDirection=1\r\nHealth=100\r\n"
                                      "Respawn=0\r\nScript=\r\n")
                           .arg(n)
                           .arg(x)
                           .arg(y)
                           .toLatin1());
        }
    }
};

Folder& FolderFor(int files) {
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& folder = folders[files];
    if (!folder) folder = std::make_unique<Folder>(files);
    return *folder;
}

// One overlay pass onto a board of Columns x Rows cells whose captions the contents pass has
// just emptied; returns the objects put.
int Pass(PlacedObjects& objects, BoardModel& board) {
    for (int i = 1; i <= board.CellCount(); ++i) board.Cell(i).Caption.clear();
    ToolTips tips;
    SetObjectTipStyle(tips);
    const OverlayArea area{1, Columns, 1, Rows, 1, Columns};
    const int put = DrawObjectOverlay(board, tips, 1, area, ViewHumans, objects);
    tips.Activate();
    return put;
}

void BM_OverlayPassCached(benchmark::State& st) {
    Folder& folder = FolderFor(static_cast<int>(st.range(0)));
    BoardModel board;
    board.LoadGrid(Columns, Rows);
    PlacedObjects& objects = folder.state.Objects;
    Pass(objects, board);
    objects.TakeReadCount();
    int put = 0;
    for (auto _ : st) put = Pass(objects, board);
    st.counters["shown"] = put;
    st.counters["reads"] = objects.TakeReadCount();
}

void BM_OverlayPassFirst(benchmark::State& st) {
    Folder& folder = FolderFor(static_cast<int>(st.range(0)));
    BoardModel board;
    board.LoadGrid(Columns, Rows);
    int put = 0;
    for (auto _ : st) {
        PlacedObjects objects(folder.state);
        put = Pass(objects, board);
    }
    st.counters["shown"] = put;
}

}  // namespace

BENCHMARK(BM_OverlayPassCached)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayPassFirst)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
