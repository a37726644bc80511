// Class files of arbitrary bytes in a game's class folders (the input cut at its first two NUL
// bytes: a human class, a creature class, the name typed for a copy): the catalogue loads them
// without crashing, one entry per file, with a picture of the list's size where one was found;
// a copy carries the typed key and every other line of its source, a refused copy writes
// nothing; a delete with its backup leaves the class's bytes in the backup.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <cstdint>

#include "catalogue/classcatalogue.h"
#include "catalogue/classfiles.h"
#include "document/modmapedit.h"
#include "fuzzsupport.h"
#include "toolkit/configpaths.h"
#include "toolkit/inifile.h"
#include "toolkit/launcher.h"
#include "toolkit/prompter.h"
#include "toolkit/registry.h"
#include "toolkit/settingsstore.h"
#include "toolkit/systools.h"
#include "toolkit/textcodec.h"

using namespace mapedit;
using namespace fuzzsupport;

namespace {

class Host : public ClassFilesHost {
public:
    QString NewClassFileText(const QString&, const QString& key) override {
        return QStringLiteral("Key=") + key + QStringLiteral("\r\n");
    }
    void OnClassesChanged() override {}
    QString PackageDefaultDir(const QString&) override { return {}; }
};

QByteArray picture() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceQtMessages();
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    const QByteArray human = parts.value(0), creature = parts.value(1);
    const QString typed = TextCodec::decode(parts.value(2));

    const QString root = freshFolder("classfiles_fuzz", QStringLiteral("root"));
    const QString game = root + QStringLiteral("/Game");
    const QString hFile = game + QStringLiteral("/Data/HClasses/hc_a.inf");
    const QString cFile = game + QStringLiteral("/Data/CClasses/cc_b.inf");
    writeFile(hFile, human);
    writeFile(cFile, creature);
    writeFile(game + QStringLiteral("/Data/Images/HumanIcons/Face.BMP"), picture());

    ConfigPaths paths;
    paths.configDir = root + QStringLiteral("/config");
    Registry registry(paths.configDir);
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    MemorySettingsStore settings;
    SysTools sys(registry, launcher, prompter, paths);
    ModMapEdit state;
    state.GamePath = game;
    LoadClassCatalogue(state, sys, CatalogueOf(state), false, false);
    check(CatalogueOf(state).HClasses.Count() == 1 && CatalogueOf(state).CClasses.Count() == 1);
    for (const ImageList* list :
         {&CatalogueOf(state).imlIconsSmall, &CatalogueOf(state).imlIconsLarge}) {
        for (const QString& key : list->Keys()) {
            const QImage* image = list->Find(key);
            check(image && image->width() == list->Side() && image->height() == list->Side());
        }
    }

    Host host;
    ClassFiles files(state, prompter, settings, host);
    prompter.queueText(typed);
    const QString copyName = typed.trimmed();
    const bool copied = files.CopyClass(ClassKind::Human, QStringLiteral("a"), hFile);
    const QString copy =
        game + QStringLiteral("/Data/HClasses/hc_") + copyName + QStringLiteral(".inf");
    check(readFile(hFile) == human);
    if (copied) {
        IniFile expected = IniFile::parse(human);
        check(expected.setFlatValue(QStringLiteral("Key"), copyName));
        check(readFile(copy) == expected.bytes());
    } else {
        check(QDir(game + QStringLiteral("/Data/HClasses")).entryList(QDir::Files).size() == 1);
    }

    prompter.clear();
    prompter.queueButton(MsgAnswer::Ok);
    prompter.queueButton(MsgAnswer::Yes);
    check(files.DeleteClass(QStringLiteral("b"), cFile));
    check(!QFile::exists(cFile));
    check(readFile(game + QStringLiteral("/Data/CClasses/cc_b.bak")) == creature);
    return 0;
}
