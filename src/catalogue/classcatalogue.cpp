#include "catalogue/classcatalogue.h"

#include "document/modmapedit.h"
#include "toolkit/fileseek.h"
#include "toolkit/settingskeys.h"

namespace mapedit {

namespace {

struct Kind {
    QStringList ClassCatalogue::*list;
    const char* folder;
    const char* pattern;
    bool inGame;
    bool inShared;
    bool recurse;
};

// The six kinds in the order every catalogue routine visits them.
constexpr Kind kKinds[] = {
    {&ClassCatalogue::Bottoms, "/Bottoms", "b_*.inf", false, true, true},
    {&ClassCatalogue::Ceilings, "/Ceilings", "c_*.inf", false, true, true},
    {&ClassCatalogue::HClasses, "/HClasses", "hc_*.inf", true, false, false},
    {&ClassCatalogue::CClasses, "/CClasses", "cc_*.inf", true, true, false},
    {&ClassCatalogue::IClasses, "/IClasses", "ic_*.inf", true, true, false},
    {&ClassCatalogue::SClasses, "/SClasses", "sc_*.inf", true, true, false},
};

}  // namespace

void LoadClassCatalogue(const ModMapEdit& state, const SysTools& sys, ClassCatalogue& catalogue,
                        bool imagesOnly, bool keepFlag) {
    if (!imagesOnly) {
        // An empty folder setting must not turn into a search from the file system's root.
        const QString sharedPath = SettingsKeys::ReadSharedPath(sys);
        const QString gameData =
            state.GamePath.isEmpty() ? QString() : state.GamePath + QStringLiteral("/Data");
        const QString sharedData =
            sharedPath.isEmpty() ? QString() : sharedPath + QStringLiteral("/Data");

        FileSeek seeker;
        QStringList* fileCol = nullptr;
        QObject::connect(&seeker, &FileSeek::FoundFile,
                         [&fileCol](const QString& fileName, const QString& path) {
                             fileCol->append(path + fileName);
                         });
        for (const Kind& kind : kKinds) {
            fileCol = &(catalogue.*kind.list);
            fileCol->clear();
            const QString pattern = QString::fromLatin1(kind.pattern);
            const QString folder = QString::fromLatin1(kind.folder);
            if (kind.inGame && !gameData.isEmpty()) {
                seeker.StartSearch(gameData + folder, pattern, kind.recurse, 0);
            }
            if (kind.inShared && !sharedData.isEmpty()) {
                seeker.StartSearch(sharedData + folder, pattern, kind.recurse, 0);
            }
        }
    }
    if (!keepFlag) catalogue.ClassImagesLoaded = true;
}

}  // namespace mapedit
