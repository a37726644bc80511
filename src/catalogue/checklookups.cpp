#include "catalogue/checklookups.h"

#include <QDir>
#include <QSet>
#include <memory>

#include "catalogue/classcatalogue.h"
#include "toolkit/filetools.h"

namespace mapedit {

namespace {

const ClassList& ListOf(const ClassCatalogue& catalogue, ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Human:
            return catalogue.HClasses;
        case ObjectKind::Creature:
            return catalogue.CClasses;
        case ObjectKind::Item:
            return catalogue.IClasses;
        case ObjectKind::Sprite:
            break;
    }
    return catalogue.SClasses;
}

}  // namespace

MapCheckLookups MakeCheckLookups(const ClassCatalogue* catalogue, const QString& textureFolder) {
    MapCheckLookups lookups;
    if (catalogue) {
        lookups.classExists = [catalogue](ObjectKind kind, const QString& name) {
            const ClassList& list = ListOf(*catalogue, kind);
            // The board shows a class saved as " kerze " as the class "kerze".
            return list.Find(name) != nullptr || list.Find(name.trimmed()) != nullptr;
        };
    }
    if (textureFolder.isEmpty() || !QDir(textureFolder).exists()) return lookups;
    // The folder is listed once; names compare without regard to case, as the views find them.
    auto files = std::make_shared<QSet<QString>>();
    for (const QString& name : QDir(textureFolder).entryList(QDir::Files)) {
        files->insert(name.toLower());
    }
    lookups.textureExists = [catalogue, files](bool ceiling, const QString& name) {
        if (catalogue) {
            const ClassList& list = ceiling ? catalogue->Ceilings : catalogue->Bottoms;
            if (const ClassRef* ref = list.Find(name)) {
                if (ref->IsEngineObject()) {
                    const QString key = ClassPictureKey(ceiling ? QStringLiteral("d")
                                                                : QStringLiteral("b"),
                                                        name);
                    if (catalogue->imlIconsSmall.Contains(key)) return true;
                }
                const QString icon = GetClassSetting(*ref, QStringLiteral("Icon"), QString());
                if (FileTools::IsPlainName(icon) && files->contains(icon.toLower())) return true;
            }
        }
        return FileTools::IsPlainName(name) &&
               files->contains(name.toLower() + QStringLiteral(".bmp"));
    };
    return lookups;
}

}  // namespace mapedit
