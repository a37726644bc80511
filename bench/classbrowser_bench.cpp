// The class browser's two views over a catalogue of 10,000 classes, each class file read for
// its key (and title), as UpdateView builds them.
//
//   classbrowser_bench                                  both views
//   classbrowser_bench --benchmark_filter=Tree          the tree only
//
// Every class has a picture (fifty files shared in turn), so each node shows its own icon.
// BM_BuildClassTree: the tree of all six kinds, the 10,000 classes spread over them.
// BM_BuildKindList: the large-icon list of one kind holding all 10,000 (creatures).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <span>

#include "benchapp.h"
#include "catalogue/classcatalogue.h"
#include "catalogue/ui/frmclasses.h"
#include "document/modmapedit.h"
#include "toolkit/inisettingsstore.h"
#include "toolkit/launcher.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/registry.h"
#include "toolkit/settingskeys.h"
#include "toolkit/systools.h"

using namespace mapedit;

namespace {

constexpr int kClasses = 10000;
constexpr int kPictures = 50;

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

// An installation with its platform services, a game and kClasses class files.
struct Installation {
    explicit Installation(bool oneKind) {
        const QString root = dir.path();
        paths.configDir = root + QStringLiteral("/config");
        paths.appDataDir = root + QStringLiteral("/config/appdata");
        paths.systemDir = root + QStringLiteral("/system");
        registry = std::make_unique<Registry>(paths.configDir);
        settings = std::make_unique<IniSettingsStore>(paths.settingsFile());
        sys = std::make_unique<SysTools>(*registry, launcher, prompter, paths);
        platform.reset(new Platform{prompter, launcher, *settings, *registry, *sys, paths});
        registry->WriteValue(Hive::LocalMachine, QString::fromLatin1(SettingsKeys::kEngineKey),
                             QStringLiteral("SharedPath"), root + QStringLiteral("/Shared"));
        state.GameKey = QStringLiteral("Demo");
        state.GamePath = root + QStringLiteral("/Games/Demo");
        state.SharedPath = root + QStringLiteral("/Shared");

        // Kinds by share: floors and ceilings in the shared data, the others in the game's.
        struct Kind {
            const char* folder;
            const char* prefix;
            int count;
        };
        const Kind spread[] = {{"Shared/Data/Bottoms/", "b_", 1000},
                               {"Shared/Data/Ceilings/", "c_", 1000},
                               {"Games/Demo/Data/HClasses/", "hc_", 2000},
                               {"Games/Demo/Data/CClasses/", "cc_", 2000},
                               {"Games/Demo/Data/IClasses/", "ic_", 2000},
                               {"Games/Demo/Data/SClasses/", "sc_", 2000}};
        const Kind creatures[] = {{"Games/Demo/Data/CClasses/", "cc_", kClasses}};
        // Fifty pictures per category, shared by the classes in turn.
        for (const char* category : {"Shared/Images/Textures/", "Shared/Images/HumanIcons/",
                                     "Shared/Images/CreatureIcons/", "Shared/Images/ItemIcons/",
                                     "Shared/Images/SpriteIcons/"}) {
            QDir().mkpath(root + u'/' + QLatin1String(category));
            for (int i = 0; i < kPictures; ++i) {
                QImage picture(32, 32, QImage::Format_RGB32);
                picture.fill(qRgb(i * 5, 255 - i * 5, 128));
                picture.save(root + u'/' + QLatin1String(category) +
                             QStringLiteral("icon%1.bmp").arg(i));
            }
        }
        for (const Kind& kind :
             oneKind ? std::span<const Kind>(creatures) : std::span<const Kind>(spread)) {
            for (int i = 0; i < kind.count; ++i) {
                const QByteArray key = "class" + QByteArray::number(i);
                Write(root + u'/' + QLatin1String(kind.folder) + QLatin1String(kind.prefix) +
                          QLatin1String(key) + QStringLiteral(".inf"),
                      "Key=" + key + "\r\nTitle=Klasse " + QByteArray::number(i) +
                          "\r\nIcon=icon" + QByteArray::number(i % kPictures) +
                          ".bmp\r\nGewicht=12\r\nStaerke=4\r\nBeschreibung=Eine "
                          "Klasse mit einigen Zeilen, wie sie die Spiele haben\r\n");
            }
        }
        LoadClassCatalogue(state, *sys, CatalogueOf(state), false, true);
        browser = std::make_unique<frmClasses>(state, *platform, nullptr);
    }

    QTemporaryDir dir;
    ConfigPaths paths;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<IniSettingsStore> settings;
    std::unique_ptr<SysTools> sys;
    std::unique_ptr<Platform> platform;
    ModMapEdit state;
    std::unique_ptr<frmClasses> browser;
};

// Built once per view; they go before the application object does (main clears them).
std::unique_ptr<Installation>& Spread() {
    static std::unique_ptr<Installation> installation;
    return installation;
}
std::unique_ptr<Installation>& OneKind() {
    static std::unique_ptr<Installation> installation;
    return installation;
}

void BM_BuildClassTree(benchmark::State& st) {
    if (!Spread()) Spread() = std::make_unique<Installation>(false);
    frmClasses& browser = *Spread()->browser;
    for (auto _ : st) browser.BuildClassTree();
    int classes = 0;
    for (int r = 0; r < browser.trvClasses().topLevelItemCount(); ++r) {
        classes += browser.trvClasses().topLevelItem(r)->childCount();
    }
    st.counters["classes"] = classes;
}

void BM_BuildKindList(benchmark::State& st) {
    if (!OneKind()) OneKind() = std::make_unique<Installation>(true);
    frmClasses& browser = *OneKind()->browser;
    browser.Item(QStringLiteral("mnuClassViewThis"), 2)->setChecked(true);
    for (auto _ : st) browser.BuildKindList();
    st.counters["classes"] = browser.lsvLargeIcons().count();
}

}  // namespace

BENCHMARK(BM_BuildClassTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildKindList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return mapedit::RunBenchmarksInApplication(argc, argv, [] {
        Spread().reset();
        OneKind().reset();
    });
}
