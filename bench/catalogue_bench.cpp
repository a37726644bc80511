// The class catalogue and the property editor.
//
//   catalogue_bench                                          every case
//   catalogue_bench --benchmark_filter=LoadClassCatalogue/0  the catalogue without pictures
//
// BM_LoadClassCatalogue/1 scans 10,000 class files over the six kinds (the game's and the
// shared data folders) and loads a 32 x 32 picture for each into both image lists;
// BM_LoadClassCatalogue/0 is the same catalogue whose classes name no picture.
// BM_PropEditOpen opens the property editor on a class file of a 200-line description file,
// writing the settings the file lacks.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "benchapp.h"
#include "catalogue/classcatalogue.h"
#include "catalogue/ui/frmpropedit.h"
#include "document/modmapedit.h"
#include "toolkit/launcher.h"
#include "toolkit/prompter.h"
#include "toolkit/registry.h"
#include "toolkit/settingskeys.h"
#include "toolkit/systools.h"

using namespace mapedit;

namespace {

constexpr int kClasses = 10000;

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("catalogue_bench: cannot write %s", qPrintable(path));
    }
}

// An installation with 10,000 class files: per kind its share, half of the creatures, items
// and sprites in the game's folder; with pictures, one 32 x 32 BMP per class.
struct Installation {
    QTemporaryDir dir;
    ConfigPaths paths;
    std::unique_ptr<Registry> registry;
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    std::unique_ptr<SysTools> sys;
    ModMapEdit state;

    explicit Installation(bool pictures) {
        paths.configDir = dir.path() + QStringLiteral("/config");
        paths.appDataDir = paths.configDir + QStringLiteral("/appdata");
        registry = std::make_unique<Registry>(paths.configDir);
        sys = std::make_unique<SysTools>(*registry, launcher, prompter, paths);
        const QString shared = dir.path() + QStringLiteral("/Shared");
        registry->WriteValue(Hive::LocalMachine, QString::fromLatin1(SettingsKeys::kEngineKey),
                             QStringLiteral("SharedPath"), shared);
        state.SharedPath = shared;
        state.GamePath = dir.path() + QStringLiteral("/Games/Demo");
        state.ResPath = dir.path() + QStringLiteral("/Resources");

        QImage picture(32, 32, QImage::Format_RGB32);
        // Per kind: its share of the classes and the data folder of each half.
        const int shares[] = {2000, 1000, 2000, 2000, 1500, 1500};
        int n = 0;
        for (ClassKind kind : kClassKinds) {
            const ClassKindInfo& info = KindInfo(kind);
            const int count = shares[static_cast<int>(kind)];
            for (int i = 0; i < count; ++i, ++n) {
                const bool inGame = info.inGame && (!info.inShared || i % 2 == 0);
                const QString base = inGame ? state.GamePath : shared;
                const QString key = QStringLiteral("k%1").arg(n);
                const QString icon = key + QStringLiteral(".bmp");
                Write(base + QStringLiteral("/Data/") + QLatin1String(info.folder) + u'/' +
                          QLatin1String(info.filePrefix) + key + QStringLiteral(".inf"),
                      ("Key=" + key + "\r\nTitle=Klasse " + key +
                       "\r\nIcon=" + (pictures ? icon : QString()) +
                       "\r\nLevel=3\r\nHitPoints=25\r\nSpeed=130\r\n")
                          .toLatin1());
                if (!pictures) continue;
                picture.fill(qRgb(n % 256, (n / 256) % 256, 90));
                const QString folder = inGame ? base + QStringLiteral("/Data/Images/")
                                              : base + QStringLiteral("/Images/");
                const QString path = folder + QLatin1String(info.pictureCategory) + u'/' + icon;
                QDir().mkpath(QFileInfo(path).path());
                if (!picture.save(path, "BMP")) qFatal("catalogue_bench: cannot write picture");
            }
        }
    }
};

void BM_LoadClassCatalogue(benchmark::State& st) {
    Installation inst(st.range(0) != 0);
    int pictures = 0;
    for (auto _ : st) {
        ClassCatalogue& catalogue = CatalogueOf(inst.state);
        catalogue.imlIconsSmall.Clear();
        catalogue.imlIconsLarge.Clear();
        LoadClassCatalogue(inst.state, *inst.sys, catalogue, false, true);
        pictures = catalogue.imlIconsLarge.Count();
    }
    int classes = 0;
    for (ClassKind kind : kClassKinds) classes += CatalogueOf(inst.state).List(kind).Count();
    if (classes != kClasses) st.SkipWithError("not every class file was found");
    st.counters["classes"] = classes;
    st.counters["pictures"] = pictures;
}

void BM_PropEditOpen(benchmark::State& st) {
    QTemporaryDir dir;
    ModMapEdit state;
    ScriptedPrompter prompter;
    state.ResPath = dir.path();
    QByteArray props;
    QByteArray classFile = "Key=wolf\r\n";
    for (int i = 0; i < 200; ++i) {
        props += "Setting" + QByteArray::number(i) + "|Einstellung " + QByteArray::number(i) +
                 "|string|" + QByteArray::number(i) + "|Beschreibung der Einstellung " +
                 QByteArray::number(i) + ".\r\n";
        if (i % 2) classFile += "Setting" + QByteArray::number(i) + "=x\r\n";
    }
    Write(dir.path() + QStringLiteral("/ccprops.txt"), props);
    const QString file = dir.path() + QStringLiteral("/cc_wolf.inf");
    for (auto _ : st) {
        st.PauseTiming();
        Write(file, classFile);  // every opening adds the missing hundred settings again
        st.ResumeTiming();
        frmPropEdit dialog(state, prompter);
        dialog.InitFromFile(file, QString(), QStringLiteral("cc"), true);
        benchmark::DoNotOptimize(dialog.GetValue(QStringLiteral("Setting199")));
    }
}

}  // namespace

BENCHMARK(BM_LoadClassCatalogue)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropEditOpen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return mapedit::RunBenchmarksInApplication(argc, argv);
}
