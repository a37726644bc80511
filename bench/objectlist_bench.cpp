// The object list on a map of many placed objects and the search of a class across a game's
// maps.
//
//   objectlist_bench                                   every case
//   objectlist_bench --benchmark_filter=/100$          the small sizes only (CI)
//
// BM_OpenList fills the list and its table view with every object of the map, the files known
// from an earlier listing (each only checked for a change). BM_FilterKeystroke is one key typed
// into the search field: the rows shown follow the text. BM_UndoMoveListUpdate is the list
// following the notice of an undone (or redone) move: one file read again and its row put in
// place under the sort by ID; BM_UndoMove the whole undo or redo with the list attached,
// including the object file's checked write. BM_SearchMapsCold and BM_SearchMapsWarm search a
// class on every map of a maps folder (arguments: maps, objects per map) with a fresh scanner
// and with one that has seen the files; the system's file cache is warm in both.

#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "benchapp.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "document/objectcommands.h"
#include "editing/objectlist.h"
#include "toolkit/prompter.h"

using namespace mapedit;

namespace {

const char* const kClasses[] = {"soldier", "wolf", "torch", "barrel", "guard", "rat"};

// Object files for `count` objects in a map folder, spread over the four kinds.
void WriteObjects(const QString& mapFolder, int count) {
    for (ObjectKind kind : kObjectKinds) {
        QDir().mkpath(mapFolder + u'/' + KindInfo(kind).folderName);
    }
    for (int n = 0; n < count; ++n) {
        const ObjectKindInfo& kind = KindInfo(kObjectKinds[static_cast<size_t>(n % 4)]);
        QFile file(mapFolder + u'/' + kind.folderName +
                   QStringLiteral("/%1%2.inf").arg(kind.letter).arg(n + 1, 5, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(QStringLiteral("%1=Guard%2\r\nClass=%3\r\nPosX=%4\r\nPosY=%5\r\nPosL=1\r\n"
                                  "Name=\r\nDirection=1\r\nHealth=100\r\nRespawn=0\r\n")
                       .arg(kind.idKey)
                       .arg(n + 1)
                       .arg(QLatin1String(kClasses[n % 6]))
                       .arg(1 + n % 200)
                       .arg(1 + n / 200)
                       .toLatin1());
    }
}

// A maps folder with the open map "Bench" of `files` objects.
struct OpenMap {
    QTemporaryDir dir;
    ModMapEdit state;

    explicit OpenMap(int files) {
        state.MapDir = dir.path();
        auto map = std::make_unique<Map>();
        map->SetCountX(200);
        map->SetCountY(200);
        map->SetCountL(1);
        map->CreateSquares();
        state.Document.Open(std::move(map), QStringLiteral("Bench"));
        WriteObjects(dir.path() + QStringLiteral("/Bench"), files);
    }
};

OpenMap& OpenMapFor(int files) {
    static std::map<int, std::unique_ptr<OpenMap>> maps;
    auto& map = maps[files];
    if (!map) map = std::make_unique<OpenMap>(files);
    return *map;
}

// A maps folder of `maps` maps with `perMap` objects each.
struct Game {
    QTemporaryDir dir;
    explicit Game(int maps, int perMap) {
        for (int m = 1; m <= maps; ++m) {
            const QString name = QStringLiteral("Karte%1").arg(m, 3, 10, QChar(u'0'));
            QFile info(dir.path() + u'/' + name + QStringLiteral(".inf"));
            if (!info.open(QIODevice::WriteOnly)) std::abort();
            info.write("[General]\r\nCountX=200\r\nCountY=200\r\nCountL=1\r\n");
            WriteObjects(dir.path() + u'/' + name, perMap);
        }
    }
};

Game& GameFor(int maps, int perMap) {
    static std::map<std::pair<int, int>, std::unique_ptr<Game>> games;
    auto& game = games[{maps, perMap}];
    if (!game) game = std::make_unique<Game>(maps, perMap);
    return *game;
}

void BM_OpenList(benchmark::State& st) {
    OpenMap& map = OpenMapFor(static_cast<int>(st.range(0)));
    ObjectListModel model(map.state);
    QTableView view;
    view.setModel(&model);
    view.resize(600, 400);
    model.ShowOpenMap();
    model.Scanner().TakeReadCount();
    for (auto _ : st) {
        model.ShowOpenMap();
        view.viewport()->repaint();
    }
    st.counters["rows"] = model.rowCount();
    st.counters["reads"] = model.Scanner().TakeReadCount();
}

void BM_FilterKeystroke(benchmark::State& st) {
    OpenMap& map = OpenMapFor(static_cast<int>(st.range(0)));
    ObjectListModel model(map.state);
    QTableView view;
    view.setModel(&model);
    model.ShowOpenMap();
    // Typing "guard12" and taking it back, a key at a time.
    const QString word = QStringLiteral("guard12");
    QStringList steps;
    for (int i = 1; i <= word.size(); ++i) steps << word.left(i);
    for (int i = word.size() - 1; i >= 0; --i) steps << word.left(i);
    qsizetype step = 0;
    for (auto _ : st) {
        model.SetTextFilter(steps[step]);
        step = (step + 1) % steps.size();
    }
    st.counters["rows"] = model.rowCount();
}

struct MoveSetup {
    OpenMap& map;
    ObjectListModel model;
    PlacedObject object;
    ScriptedPrompter prompter;

    explicit MoveSetup(int files) : map(OpenMapFor(files)), model(map.state) {
        model.ShowOpenMap();
        model.sort(ObjectListModel::ColId);
        object = model.EntryAt(model.rowCount() / 2).object;
        map.state.Document.Push(
            new MoveObjectCommand(map.state.Document, prompter, object, object.x + 1, object.y));
    }
    ~MoveSetup() { map.state.Document.Reset(); }
};

void BM_UndoMoveListUpdate(benchmark::State& st) {
    MoveSetup setup(static_cast<int>(st.range(0)));
    // The list hears of the change by hand here, so only its part is timed.
    QObject::disconnect(&setup.map.state.Document, nullptr, &setup.model, nullptr);
    bool undone = false;
    for (auto _ : st) {
        st.PauseTiming();
        undone ? setup.map.state.Document.Redo() : setup.map.state.Document.Undo();
        undone = !undone;
        st.ResumeTiming();
        setup.model.ObjectFileChanged(setup.object.kind, setup.object.path);
    }
    st.counters["reads"] = setup.model.Scanner().TakeReadCount();
    if (undone) setup.map.state.Document.Redo();
}

void BM_UndoMove(benchmark::State& st) {
    MoveSetup setup(static_cast<int>(st.range(0)));
    bool undone = false;
    for (auto _ : st) {
        undone ? setup.map.state.Document.Redo() : setup.map.state.Document.Undo();
        undone = !undone;
    }
    if (undone) setup.map.state.Document.Redo();
}

void BM_SearchMapsCold(benchmark::State& st) {
    Game& game = GameFor(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    ObjectFilter filter;
    filter.classKey = QStringLiteral("wolf");
    qsizetype found = 0;
    for (auto _ : st) {
        ObjectFileScanner scanner;
        found = SearchMaps(scanner, game.dir.path(), filter).size();
    }
    st.counters["found"] = static_cast<double>(found);
}

void BM_SearchMapsWarm(benchmark::State& st) {
    Game& game = GameFor(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    ObjectFilter filter;
    filter.classKey = QStringLiteral("wolf");
    ObjectFileScanner scanner;
    SearchMaps(scanner, game.dir.path(), filter);
    scanner.TakeReadCount();
    qsizetype found = 0;
    for (auto _ : st) found = SearchMaps(scanner, game.dir.path(), filter).size();
    st.counters["found"] = static_cast<double>(found);
    st.counters["reads"] = scanner.TakeReadCount();
}

}  // namespace

BENCHMARK(BM_OpenList)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeystroke)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMoveListUpdate)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMove)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMapsCold)->Args({4, 100})->Args({100, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMapsWarm)->Args({4, 100})->Args({100, 1000})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarksInApplication(argc, argv);
}
