// The board's redraw: a full pass (UpdateMapCnt with contents and walls, then the board widget's
// paint into an offscreen image) on a 1920 x 1080 board surface, and one scroll step.
//
//   board_bench                                  every case
//   board_bench --benchmark_filter=/100$         the small map only (CI)
//
// The argument is the map's width and height; walls are on at every square, so every visible
// square draws four walls. The pass must cost the same on every map size, and with walls of
// thickness 1000 (BM_FullPassThickWalls) no more than with walls of thickness 1 or 2.
// BM_FullPassOptions and BM_FullPassObjects time the board options (see there).
// BM_FullPassZoomed takes the zoom in percent as its second argument; BM_RangeOutlineMove is
// one pointer move while a range follows the pointer: the hover, the outline and the repaint
// of what it changed, without a pass.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <tuple>

#include "benchapp.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "document/selection.h"
#include "view/boardoverlay.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"
#include "view/viewmodes.h"

using namespace mapedit;

namespace {

constexpr int SurfaceWidth = 1920;
constexpr int SurfaceHeight = 1080;
constexpr int Floors = 12;

// Twelve 32 x 32 floor pictures in a temporary shared folder.
const QString& SharedFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString textures = dir.path() + QStringLiteral("/Images/Textures");
        QDir().mkpath(textures);
        for (int i = 1; i <= Floors; ++i) {
            QImage image(32, 32, QImage::Format_RGB32);
            image.fill(qRgb(20 * i, 255 - 20 * i, 128));
            QPainter(&image).drawLine(0, 0, 31, 31);
            image.save(textures + QStringLiteral("/%1.bmp").arg(i, 4, 10, QLatin1Char('0')));
        }
        return dir.path();
    }();
    return path;
}

// A square map with walls on at every square and twelve sectors in stripes. Walls are 1 or 2
// pixels thick, or all of the given thickness.
std::unique_ptr<Map> BuildMap(int size, int thickness) {
    auto map = std::make_unique<Map>();
    map->SetCountX(size);
    map->SetCountY(size);
    map->SetCountL(1);
    map->CreateSquares();
    for (int i = 1; i <= Floors; ++i) {
        map->Sectors().Add(QStringLiteral("sector%1").arg(i)).Bottom =
            QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    }
    QStringList names;
    for (int i = 1; i <= Floors; ++i) names << QStringLiteral("sector%1").arg(i);
    for (int y = 1; y <= size; ++y) {
        for (int x = 1; x <= size; ++x) {
            Square square = map->Square(x, y, 1);
            square.SetSector(names[(x / 7 + y / 5) % Floors]);
            for (int i = 0; i < 4; ++i) {
                Wall wall = square.Wall(i);
                wall.SetEnabled(true);
                wall.SetThickness(thickness > 0 ? thickness : 1 + (x + i) % 2);
                wall.SetColor(QString::number(0x20 * i));
            }
        }
    }
    return map;
}

struct Board {
    ModMapEdit state;
    std::unique_ptr<MapView> view;
    QImage image{SurfaceWidth, SurfaceHeight, QImage::Format_ARGB32_Premultiplied};

    Selection selection;

    Board(int mapSize, int mode, int thickness, int zoom) {
        state.SharedPath = SharedFolder();
        state.ScrollingMode = 0;
        state.Document.Open(BuildMap(mapSize, thickness), QStringLiteral("Bench"));
        view = std::make_unique<MapView>(state, state.Document);
        view->ViewMode = static_cast<qint16>(mode);
        view->SectorColors = true;
        view->SetSelection(&selection);
        view->ZoomAround(zoom, 1, 1, QPoint(0, 0));
        view->resize(SurfaceWidth + view->ScrollBarExtent(),
                     SurfaceHeight + view->ScrollBarExtent());
        view->show();
        view->UpdateMapBase();
        view->tmrAutoUpdate()->stop();
        // Start inside the map so scrolling can go both ways.
        view->OriginX = view->OriginY = std::max(1, mapSize / 2 - 100);
    }

    void Paint() { view->lblSquare()->render(&image); }

    // Outside the timing: the screen repaint the pass asked for, which the event loop would do
    // before the next pass; without it the next pass's yield would do it.
    static void Settle(benchmark::State& st) {
        st.PauseTiming();
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
};

// Lazily built boards, one per map size, mode and wall thickness (0: 1 or 2): building a
// 1000 x 1000 map takes a while.
// They go before the application object does (main clears them): a widget outliving it crashes.
std::map<std::tuple<int, int, int, int>, std::unique_ptr<Board>>& Boards() {
    static std::map<std::tuple<int, int, int, int>, std::unique_ptr<Board>> boards;
    return boards;
}

Board& BoardFor(int mapSize, int mode, int thickness = 0, int zoom = 100) {
    auto& board = Boards()[{mapSize, mode, thickness, zoom}];
    if (!board) board = std::make_unique<Board>(mapSize, mode, thickness, zoom);
    return *board;
}

void FullPass(benchmark::State& st, int mode, int thickness = 0) {
    Board& board = BoardFor(static_cast<int>(st.range(0)), mode, thickness);
    for (auto _ : st) {
        board.view->UpdateMapCnt(true, true, false, false, false);
        board.Paint();
        Board::Settle(st);
    }
    st.counters["cells"] = board.view->Board().CellCount();
    st.counters["walls"] = static_cast<double>(board.view->WallRects().size());
}

void BM_FullPassZoomed(benchmark::State& st) {
    Board& board =
        BoardFor(static_cast<int>(st.range(0)), ViewGeneral, 0, static_cast<int>(st.range(1)));
    for (auto _ : st) {
        board.view->UpdateMapCnt(true, true, false, false, false);
        board.Paint();
        Board::Settle(st);
    }
    st.counters["cells"] = board.view->Board().CellCount();
    st.counters["walls"] = static_cast<double>(board.view->WallRects().size());
}

// The first corner of a wall range in the board's middle; the pointer moves between two cells
// far from it, so the outline spans most of the board. Each move goes through the window
// system's path: the mouse event, then the repaint the event loop does.
void BM_RangeOutlineMove(benchmark::State& st) {
    Board& board =
        BoardFor(static_cast<int>(st.range(0)), ViewGeneral, 0, static_cast<int>(st.range(1)));
    board.view->UpdateMapCnt(true, true, false, false, false);
    QCoreApplication::processEvents();
    const QRect middle =
        board.view->Geometry().CellRect(board.view->OriginX + 20, board.view->OriginY + 10);
    const auto corner = board.view->SquareAt(middle.center());
    board.selection = Selection{corner->x(), corner->y(), 1, 12, corner->x(), corner->y()};
    board.view->SelectionChanged();
    BoardWidget* widget = board.view->lblSquare();
    const QPoint far[2] = {QPoint(SurfaceWidth - 30, SurfaceHeight - 30),
                           QPoint(SurfaceWidth - 70, SurfaceHeight - 60)};
    int step = 0;
    for (auto _ : st) {
        const QPoint at = far[step++ & 1];
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QCoreApplication::processEvents();
    }
    st.counters["outline_px"] = widget->RangeOutline().width() + widget->RangeOutline().height();
}

void BM_FullPassGeneral(benchmark::State& st) {
    FullPass(st, ViewGeneral);
}
void BM_FullPassSectorMap(benchmark::State& st) {
    FullPass(st, ViewSectorMap);
}
void BM_FullPassFloorTextures(benchmark::State& st) {
    FullPass(st, ViewFloorTextures);
}
// Every wall of the full board 1000 pixels thick: each reaches far over the others.
void BM_FullPassThickWalls(benchmark::State& st) {
    FullPass(st, ViewGeneral, 1000);
}

// One step of the horizontal bar: the contents-only pass and the paint, alternating between two
// origins so every step shows other squares.
void BM_ScrollStepContents(benchmark::State& st) {
    Board& board = BoardFor(static_cast<int>(st.range(0)), ViewGeneral);
    const qint32 start = board.view->OriginX;
    int step = 0;
    for (auto _ : st) {
        board.view->OriginX = start + (step++ & 1);
        board.view->UpdateMapCnt(true, false, true, false, false);
        board.Paint();
        Board::Settle(st);
    }
}

// The whole change of an arrow click: contents pass, wall pass, paint.
void BM_ScrollStepWithWalls(benchmark::State& st) {
    Board& board = BoardFor(static_cast<int>(st.range(0)), ViewGeneral);
    const qint32 start = board.view->OriginX;
    int step = 0;
    for (auto _ : st) {
        board.view->OriginX = start + (step++ & 1);
        board.view->UpdateMapCnt(true, false, true, false, false);
        board.view->UpdateMapCnt(false, true, true, false, false);
        board.Paint();
        Board::Settle(st);
    }
}

// The two halves of a full pass in the coordinate mode, apart.
void BM_PassOnlyGeneral(benchmark::State& st) {
    Board& board = BoardFor(static_cast<int>(st.range(0)), ViewGeneral);
    for (auto _ : st) {
        board.view->UpdateMapCnt(true, true, true, false, false);
        Board::Settle(st);
    }
}

void PaintOnly(benchmark::State& st, int thickness) {
    Board& board = BoardFor(static_cast<int>(st.range(0)), ViewGeneral, thickness);
    board.view->UpdateMapCnt(true, true, true, false, false);
    for (auto _ : st) {
        board.view->lblSquare()->Invalidate();
        board.Paint();
        Board::Settle(st);
    }
}

void BM_PaintOnlyGeneral(benchmark::State& st) {
    PaintOnly(st, 0);
}
void BM_PaintOnlyThickWalls(benchmark::State& st) {
    PaintOnly(st, 1000);
}

// The board options on a two-level map whose walls are on at every square of both levels,
// shown on level 2: BM_FullPassOptions(size, zoom, on) is a full pass with the objects, the
// level below, the grid and three-pixel walls all on (on = 1) or all off (on = 0), with no
// object files; BM_FullPassObjects(size, objects) a full pass at 100 % with only "Objekte
// anzeigen" on, the given number of humans on level 2 spread over the shown squares (two or
// three a square, some over four).
struct OptionsBoard {
    ModMapEdit state;
    QTemporaryDir maps;
    std::unique_ptr<MapView> view;
    QImage image{SurfaceWidth, SurfaceHeight, QImage::Format_ARGB32_Premultiplied};

    OptionsBoard(int mapSize, int zoom, int objects) {
        auto map = std::make_unique<Map>();
        map->SetCountX(mapSize);
        map->SetCountY(mapSize);
        map->SetCountL(2);
        map->CreateSquares();
        for (int i = 1; i <= Floors; ++i) {
            map->Sectors().Add(QStringLiteral("sector%1").arg(i)).Bottom =
                QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        }
        for (int l = 1; l <= 2; ++l) {
            for (int y = 1; y <= mapSize; ++y) {
                for (int x = 1; x <= mapSize; ++x) {
                    Square square = map->Square(x, y, l);
                    square.SetSector(QStringLiteral("sector%1").arg((x / 7 + y / 5) % Floors + 1));
                    for (int i = 0; i < 4; ++i) {
                        Wall wall = square.Wall(i);
                        wall.SetEnabled((x + y + i + l) % 3 != 0);
                        wall.SetThickness(1 + (x + i) % 2);
                        wall.SetColor(QString::number(0x20 * i + 0x400000 * l));
                    }
                }
            }
        }
        const int origin = std::max(1, mapSize / 2 - 100);
        map->CustomStartX = map->CustomStartY = origin + 5;
        map->CustomStartL = 2;
        state.MapDir = maps.path();
        QDir().mkpath(maps.path() + QStringLiteral("/Bench/Humans"));
        for (int i = 0; i < objects; ++i) {
            QFile file(maps.path() +
                       QStringLiteral("/Bench/Humans/h%1.inf").arg(i, 5, 10, QChar('0')));
            if (!file.open(QIODevice::WriteOnly)) std::abort();
            const QByteArray text = QStringLiteral(
                                        "HID=H%1\r\nClass=Class%2\r\nPosX=%3\r\n"
                                        "PosY=%4\r\nPosL=2\r\n")
                                        .arg(i)
                                        .arg(i % 20)
                                        .arg(origin + i % 80)
                                        .arg(origin + (i / 80) % 45)
                                        .toLatin1();
            if (file.write(text) != text.size()) std::abort();
        }
        state.SharedPath = SharedFolder();
        state.ScrollingMode = 0;
        state.Document.Open(std::move(map), QStringLiteral("Bench"));
        view = std::make_unique<MapView>(state, state.Document);
        view->SectorColors = true;
        view->Level = 2;
        view->ZoomAround(zoom, 1, 1, QPoint(0, 0));
        view->resize(SurfaceWidth + view->ScrollBarExtent(),
                     SurfaceHeight + view->ScrollBarExtent());
        view->show();
        view->UpdateMapBase();
        view->tmrAutoUpdate()->stop();
        view->OriginX = view->OriginY = origin;
    }
};

std::map<std::tuple<int, int, int>, std::unique_ptr<OptionsBoard>>& OptionsBoards() {
    static std::map<std::tuple<int, int, int>, std::unique_ptr<OptionsBoard>> boards;
    return boards;
}

OptionsBoard& OptionsBoardFor(int mapSize, int zoom, int objects) {
    auto& board = OptionsBoards()[{mapSize, zoom, objects}];
    if (!board) board = std::make_unique<OptionsBoard>(mapSize, zoom, objects);
    return *board;
}

void OptionsPass(benchmark::State& st, OptionsBoard& board, const BoardOptions& options) {
    board.view->Overlay().Options = options;
    for (auto _ : st) {
        board.view->UpdateMapCnt(true, true, false, false, false);
        board.view->lblSquare()->render(&board.image);
        Board::Settle(st);
    }
    st.counters["walls"] = static_cast<double>(board.view->WallRects().size());
    st.counters["below"] = static_cast<double>(board.view->Overlay().BelowWalls().size());
}

void BM_FullPassOptions(benchmark::State& st) {
    OptionsBoard& board =
        OptionsBoardFor(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)), 0);
    const bool on = st.range(2) != 0;
    OptionsPass(st, board, BoardOptions{on, on, on, on ? 3 : 1});
}

void BM_FullPassObjects(benchmark::State& st) {
    OptionsBoard& board =
        OptionsBoardFor(static_cast<int>(st.range(0)), 100, static_cast<int>(st.range(1)));
    OptionsPass(st, board, BoardOptions{true, false, false, 1});
    int shown = 0;
    for (int i = 1; i < board.view->Board().Count(); ++i) {
        shown += board.view->Overlay().ObjectCount(i);
    }
    st.counters["objects"] = shown;
}

}  // namespace

BENCHMARK(BM_FullPassOptions)
    ->Args({100, 100, 0})
    ->Args({100, 100, 1})
    ->Args({2000, 50, 0})
    ->Args({2000, 50, 1})
    ->Args({2000, 100, 0})
    ->Args({2000, 100, 1})
    ->Args({2000, 400, 0})
    ->Args({2000, 400, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassObjects)
    ->Args({100, 100})
    ->Args({100, 10000})
    ->Args({2000, 10000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassOnlyGeneral)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOnlyGeneral)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOnlyThickWalls)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassGeneral)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassSectorMap)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassFloorTextures)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassThickWalls)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassZoomed)
    ->Args({100, 50})
    ->Args({2000, 50})
    ->Args({2000, 100})
    ->Args({2000, 400})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeOutlineMove)->Args({2000, 100})->Args({2000, 50})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStepContents)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStepWithWalls)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return mapedit::RunBenchmarksInApplication(argc, argv, [] {
        Boards().clear();
        OptionsBoards().clear();
    });
}
