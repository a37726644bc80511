#include "catalogue/checklookups.h"

#include <QDir>
#include <QSet>
#include <array>
#include <memory>

#include "catalogue/classbrowser.h"
#include "catalogue/classcatalogue.h"
#include "catalogue/objectclasskind.h"
#include "toolkit/filetools.h"

namespace mapedit {

namespace {

// A class's key: the engine object's, else the class file's "Key", else the name derived from
// the file name, as the class browser shows it.
QString KeyOf(const ClassRef& ref, ClassKind kind) {
    if (ref.IsEngineObject()) return ref.Key;
    return GetClassSetting(ref, QStringLiteral("Key"), ClassBrowser::DerivedName(ref.File, kind))
        .trimmed();
}

}  // namespace

MapCheckLookups MakeCheckLookups(const ClassCatalogue* catalogue, const QString& textureFolder) {
    MapCheckLookups lookups;
    if (catalogue) {
        // Each class file is read once here, not once per object.
        auto keys = std::make_shared<std::array<QSet<QString>, 4>>();
        for (ObjectKind kind : kObjectKinds) {
            const ClassKind classKind = ClassKindOf(kind);
            for (const ClassRef& ref : catalogue->List(classKind)) {
                (*keys)[size_t(kind)].insert(KeyOf(ref, classKind).toLower());
            }
        }
        lookups.classExists = [keys](ObjectKind kind, const QString& name) {
            // The board shows a class saved as " kerze " as the class "kerze".
            return (*keys)[size_t(kind)].contains(name.trimmed().toLower());
        };
    }
    if (textureFolder.isEmpty() || !QDir(textureFolder).exists()) return lookups;
    // The folder is listed once; names compare without regard to case, as the views find them.
    QSet<QString> files;
    for (const QString& name : QDir(textureFolder).entryList(QDir::Files)) {
        files.insert(name.toLower());
    }
    // Floor and ceiling keys whose class has a picture.
    auto pictured = std::make_shared<std::array<QSet<QString>, 2>>();
    if (catalogue) {
        for (int ceiling = 0; ceiling < 2; ++ceiling) {
            const ClassKind kind = ceiling ? ClassKind::Ceiling : ClassKind::Bottom;
            const QString letter = ceiling ? QStringLiteral("d") : QStringLiteral("b");
            for (const ClassRef& ref : catalogue->List(kind)) {
                const QString key = KeyOf(ref, kind);
                const QString icon = GetClassSetting(ref, QStringLiteral("Icon"), QString());
                const bool inFolder =
                    FileTools::IsPlainName(icon) && files.contains(icon.toLower());
                const bool fromEngine = ref.IsEngineObject() && catalogue->imlIconsSmall.Contains(
                                                                    ClassPictureKey(letter, key));
                if (inFolder || fromEngine) (*pictured)[size_t(ceiling)].insert(key.toLower());
            }
        }
    }
    lookups.textureExists = [pictured, files](bool ceiling, const QString& name) {
        if ((*pictured)[ceiling ? 1 : 0].contains(name.trimmed().toLower())) return true;
        return FileTools::IsPlainName(name) &&
               files.contains(name.toLower() + QStringLiteral(".bmp"));
    };
    return lookups;
}

}  // namespace mapedit
