/*
 * Builds the demo game's class packages from class files on disk and answers the editor's calls by
 * name. The constructor runs LoadPackage for each table entry: it takes the folders from
 * PackageFolders, lists matching files with ClassFiles, and turns each file into an object with
 * NewEngineClass. FillHook stores the hook, then ReloadClasses copies every package list onto it
 * as a property. ReloadPackage rebuilds only the game's own lists, so the hook sees the new
 * objects only after a later ReloadClasses. PictureFile turns a picture key into a package and an
 * image category, then looks the file up through GetPckFile.
 */
#include "app/demogame.h"

#include <QDirIterator>
#include <QFileInfo>

#include "app/mapmenucontroller.h"
#include "toolkit/filetools.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

// One package: name is both its folder under "/Data/" and the hook property, pattern picks its
// files, inGame and inShared choose the game or shared root, recurse includes sub-folders.
struct PackageInfo {
    const char* name;
    const char* pattern;
    bool inGame;
    bool inShared;
    bool recurse;
};

// The engine's packages in the hook's order of kinds.
const PackageInfo kPackages[] = {
    {"Bottoms", "b_*.inf", false, true, true},    {"Ceilings", "c_*.inf", false, true, true},
    {"HClasses", "hc_*.inf", true, false, false}, {"CClasses", "cc_*.inf", true, true, false},
    {"IClasses", "ic_*.inf", true, true, false},  {"SClasses", "sc_*.inf", true, true, false},
};

// Matches without regard to case and returns the table entry, so callers use info->name for the
// canonical spelling ("hclasses" gives "HClasses").
const PackageInfo* FindPackage(const QString& name) {
    for (const PackageInfo& p : kPackages) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return &p;
    }
    return nullptr;
}

// The class files of a folder matching pattern, by name without regard to case; with recurse
// each sub-folder's after the folder's own.
QStringList ClassFiles(const QString& folder, const QString& pattern, bool recurse) {
    QStringList files;
    // The pattern can also match folders, so only plain files are kept.
    for (const QString& name : FileTools::ListFiles(folder, pattern)) {
        if (QFileInfo(folder + u'/' + name).isFile()) files << folder + u'/' + name;
    }
    if (!recurse) return files;
    QStringList subfolders;
    // Without a sub-directories flag this lists only direct sub-folders; the recursive call below
    // reaches deeper levels.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) subfolders << it.next();
    // Sorting makes the order of classes independent of the file system's listing order.
    std::sort(subfolders.begin(), subfolders.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& sub : subfolders) files << ClassFiles(sub, pattern, true);
    return files;
}

// "hc_wache.inf" gives "wache".
QString KeyFromFileName(const QString& file) {
    QString name = QFileInfo(file).completeBaseName();
    // Everything after the first '_' is kept: "hc_a_b.inf" gives "a_b". With no '_', indexOf
    // returns -1 and mid(0) keeps the whole name.
    return name.mid(name.indexOf(u'_') + 1);
}

}  // namespace

// The defaults are set first so the file's own Key and Icon settings overwrite them.
// SourceDataFile always stays the path.
QObject* NewEngineClass(const QString& classFile, QObject* parent) {
    auto* object = new QObject(parent);
    object->setProperty("Key", KeyFromFileName(classFile));
    object->setProperty("Icon", QString());
    object->setProperty("SourceDataFile", classFile);
    // The first line of a setting counts, as for every reader of class files.
    QSet<QString> seen;
    for (const QString& line : TextCodec::splitLines(FileTools::ReadWholeFile(classFile))) {
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without '=' and lines that begin with it.
        if (eq <= 0) continue;
        const QString name = line.left(eq).trimmed();
        if (name.isEmpty() || seen.contains(name.toLower())) continue;
        seen.insert(name.toLower());
        // The name is already marked as seen, so no later line of any case can set SourceDataFile
        // either.
        if (name.compare(QLatin1String("SourceDataFile"), Qt::CaseInsensitive) == 0) continue;
        // "key=..." in another letter case still fills "Key".
        const QString property = name.compare(QLatin1String("Key"), Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("Key")
                                 : name.compare(QLatin1String("Icon"), Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("Icon")
                                     : name;
        QString value = line.mid(eq + 1);
        // An empty Key keeps the key taken from the file name. Because "key" is already marked
        // seen, a later non-empty Key line is ignored too.
        if (property == QLatin1String("Key") && value.trimmed().isEmpty()) continue;
        // The value stays untrimmed and is stored as text under the setting's own name.
        object->setProperty(property.toUtf8().constData(), value);
    }
    return object;
}

const QStringList& DemoGame::PackageNames() {
    // Built once, in table order, which is also the order ReloadClasses fills the hook.
    static const QStringList names = [] {
        QStringList n;
        for (const PackageInfo& p : kPackages) n << QString::fromLatin1(p.name);
        return n;
    }();
    return names;
}

DemoGame::DemoGame(const QString& gameKey, const QString& gamePath, const QString& sharedPath,
                   QObject* parent)
    : QObject(parent), gameKey_(gameKey), gamePath_(gamePath), sharedPath_(sharedPath) {
    setObjectName(QStringLiteral("OrvoGame"));
    // Packages are read before any hook exists; FillHook hands them over later.
    for (const QString& name : PackageNames()) LoadPackage(name);
}

QString DemoGame::MapDir() const {
    return gamePath_ + QStringLiteral("/Maps");
}

QVariantList DemoGame::Maps() {
    // Made afresh each time, so a map the editor just created is listed; the old objects go
    // once the caller is done with them.
    for (QObject* map : std::as_const(maps_)) map->deleteLater();
    maps_.clear();
    QVariantList list;
    for (const QString& name : ListMapNames(MapDir())) {
        // Parented to the game, so any object not yet removed by deleteLater is freed with it.
        auto* map = new QObject(this);
        map->setProperty("MapName", name);
        maps_ << map;
        list << QVariant::fromValue(map);
    }
    return list;
}

QList<QObject*> DemoGame::Package(const QString& name) const {
    const PackageInfo* info = FindPackage(name);
    // Returns a copy of the list, looked up under the canonical name.
    return info ? packages_.value(QString::fromLatin1(info->name)) : QList<QObject*>();
}

QObject* DemoGame::FindClass(const QString& package, const QString& key) const {
    // When two classes share a key, the first one in package order wins, with game folders before
    // shared ones.
    for (QObject* object : Package(package)) {
        if (object->property("Key").toString().compare(key, Qt::CaseInsensitive) == 0) {
            return object;
        }
    }
    return nullptr;
}

QStringList DemoGame::PackageFolders(const QString& name) const {
    QStringList folders;
    const PackageInfo* info = FindPackage(name);
    if (!info) return folders;
    const QString folder = QString::fromLatin1(info->name);
    // The game folder comes before the shared one. The folders are not checked for existence here.
    if (info->inGame) folders << gamePath_ + QStringLiteral("/Data/") + folder;
    if (info->inShared && !sharedPath_.isEmpty()) {
        folders << sharedPath_ + QStringLiteral("/Data/") + folder;
    }
    return folders;
}

void DemoGame::LoadPackage(const QString& name) {
    const PackageInfo* info = FindPackage(name);
    if (!info) return;
    // operator[] creates the entry, so every known package has a list, possibly empty.
    QList<QObject*>& package = packages_[QString::fromLatin1(info->name)];
    // The hook and the editor's catalogue may still hold the old objects until they are
    // handed the new lists.
    for (QObject* object : std::as_const(package)) object->deleteLater();
    package.clear();
    for (const QString& folder : PackageFolders(name)) {
        for (const QString& file :
             ClassFiles(folder, QString::fromLatin1(info->pattern), info->recurse)) {
            package << NewEngineClass(file, this);
        }
    }
}

void DemoGame::FillHook(QObject* hook) {
    hook_ = hook;
    // A null hook clears the stored one, so a later ReloadClasses returns false.
    if (!hook) return;
    hook->setProperty("OrvoGame", QVariant::fromValue(static_cast<QObject*>(this)));
    ReloadClasses();
}

QVariant DemoGame::StartTestGame(const QVariant& map, const QVariant&, const QVariant&,
                                 const QVariant& x, const QVariant& y, const QVariant& l) {
    // Without a play function the call reports false. The mode and view arguments are ignored.
    if (!play_) return false;
    play_(map.toString(), x.toInt(), y.toInt(), l.toInt());
    return true;
}

QVariant DemoGame::GetPckFile(const QVariant& category, const QVariant& icon) {
    const QString name = icon.toString();
    const QString kind = category.toString();
    // Both names are checked because both become path parts.
    if (name.isEmpty() || FileTools::IsInvalidFileName(name) ||
        FileTools::IsInvalidFileName(kind)) {
        return QString();
    }
    const QStringList folders = {
        FileTools::FindAnyCase(FileTools::FindAnyCase(sharedPath_, QStringLiteral("Images")),
                               kind),
        FileTools::FindAnyCase(
            FileTools::FindAnyCase(gamePath_ + QStringLiteral("/Data"), QStringLiteral("Images")),
            kind),
    };
    // The first existing file wins, so a shared picture hides a game picture of the same name.
    for (const QString& folder : folders) {
        const QString file = FileTools::FindAnyCase(folder, name);
        if (QFileInfo(file).isFile()) return file;
    }
    return QString();
}

QString DemoGame::PictureFile(const QString& pictureKey) {
    static const struct {
        const char* prefix;
        const char* package;
        const char* category;
    } kinds[] = {{"b_", "Bottoms", "Textures"},    {"d_", "Ceilings", "Textures"},
                 {"h_", "HClasses", "HumanIcons"}, {"c_", "CClasses", "CreatureIcons"},
                 {"i_", "IClasses", "ItemIcons"},  {"s_", "SClasses", "SpriteIcons"}};
    for (const auto& kind : kinds) {
        if (!pictureKey.startsWith(QLatin1String(kind.prefix), Qt::CaseInsensitive)) continue;
        // Every prefix has two characters, so mid(2) is the key: "H_Wache" looks up "Wache" in
        // HClasses and then in HumanIcons.
        QObject* object = FindClass(QString::fromLatin1(kind.package), pictureKey.mid(2));
        if (!object) return QString();
        // A class without an Icon setting keeps the empty default, and GetPckFile returns empty
        // for it.
        return GetPckFile(QString::fromLatin1(kind.category), object->property("Icon")).toString();
    }
    return QString();
}

QVariant DemoGame::ReloadPackage(const QVariant& name) {
    if (!FindPackage(name.toString())) return false;
    // The hook keeps the old lists until ReloadClasses runs, while the old objects are only queued
    // for deletion.
    LoadPackage(name.toString());
    return true;
}

QVariant DemoGame::ReloadClasses() {
    // hook_ is a QPointer, so a destroyed hook also gives false.
    if (!hook_) return false;
    for (const QString& name : PackageNames()) {
        QVariantList list;
        for (QObject* object : packages_.value(name)) list << QVariant::fromValue(object);
        hook_->setProperty(name.toLatin1().constData(), list);
    }
    return true;
}

QVariant DemoGame::ShowClassMgr(const QVariant& modal, const QVariant&) {
    // Only the value 1 counts as modal. The result is always an invalid QVariant.
    if (classManager_) classManager_(modal.toInt() == 1);
    return {};
}

QVariant DemoGame::GetPackageDefaultDir(const QVariant& name) {
    const PackageInfo* info = FindPackage(name.toString());
    if (!info) return QString();
    // Always the game's folder, even for Bottoms and Ceilings, whose classes are read only from
    // the shared root.
    return gamePath_ + QStringLiteral("/Data/") + QString::fromLatin1(info->name);
}

}  // namespace mapedit
