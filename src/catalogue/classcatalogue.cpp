/*
 * Holds and fills the class catalogue: per kind, a list of class files found in the game and
 * shared data folders, or of objects handed over by a hosting engine, plus small and large picture
 * lists keyed by picture letter and class key. A stand-alone load searches each kind's folders
 * with FileSeek, then looks for each class's Icon in the picture folders. An engine load copies
 * the engine's lists and asks the game for each picture file. A full load from either source
 * refreshes the description warnings and emits Loaded. When classes change, the engine's packages
 * and the catalogue are reloaded; stand-alone, the user is only told to restart.
 */
#include "catalogue/classcatalogue.h"

#include <QPainter>
#include <QPainterPath>

#include "catalogue/propdescriptions.h"
#include "document/modmapedit.h"
#include "toolkit/fileseek.h"
#include "toolkit/filetools.h"
#include "toolkit/inifile.h"
#include "toolkit/latebinding.h"
#include "toolkit/picturefiles.h"
#include "toolkit/prompter.h"
#include "toolkit/regularfile.h"
#include "toolkit/settingskeys.h"
#include "toolkit/systools.h"

namespace mapedit {

namespace {

// KindInfo reads these rows by the integer value of ClassKind, so the row order must follow the
// enum's order.
constexpr ClassKindInfo kKindInfo[] = {
    {"Bottoms", "Bottoms", "b_*.inf", false, true, true, "b", "Textures", "b_"},
    {"Ceilings", "Ceilings", "c_*.inf", false, true, true, "d", "Textures", "c_"},
    {"HClasses", "HClasses", "hc_*.inf", true, false, false, "h", "HumanIcons", "hc_"},
    {"CClasses", "CClasses", "cc_*.inf", true, true, false, "c", "CreatureIcons", "cc_"},
    {"IClasses", "IClasses", "ic_*.inf", true, true, false, "i", "ItemIcons", "ic_"},
    {"SClasses", "SClasses", "sc_*.inf", true, true, false, "s", "SpriteIcons", "sc_"},
};

// Class pictures are small icons; anything larger is refused before its pixels are allocated.
constexpr int kMaxPictureSide = 1024;

// The files of the picture folders by lower-case name, each folder listed once per load, and
// each picture file decoded once however many classes name it.
class PictureFolders {
public:
    QString Find(const QString& folder, const QString& name) { return files_.Find(folder, name); }

    // Failed reads are cached as null images too, so a bad file is decoded at most once per
    // PictureFolders.
    QImage Load(const QString& path) {
        auto found = pictures_.constFind(path);
        if (found != pictures_.constEnd()) return *found;
        QImage image = PictureFiles::Read(path, kMaxPictureSide);
        pictures_.insert(path, image);
        return image;
    }

private:
    FolderIndex files_;
    QHash<QString, QImage> pictures_;
};

void AddClassPicture(ClassCatalogue& catalogue, const QString& pictureKey, const QImage& picture,
                     const QString& path) {
    // Null pictures are dropped; a good one goes into both the small and the large list under the
    // same key.
    if (picture.isNull()) return;
    catalogue.imlIconsSmall.Add(pictureKey, picture, path);
    catalogue.imlIconsLarge.Add(pictureKey, picture, path);
}

void LoadStandAlonePictures(ClassCatalogue& catalogue, const QString& sharedPath,
                            const QString& gamePath) {
    PictureFolders folders;
    for (ClassKind kind : kClassKinds) {
        const ClassKindInfo& info = KindInfo(kind);
        const QString category = QString::fromLatin1(info.pictureCategory);
        QStringList searched;
        // The shared folder is searched before the game's, and the first folder holding a
        // decodable picture wins.
        if (!sharedPath.isEmpty()) searched << sharedPath + QStringLiteral("/Images/") + category;
        if (!gamePath.isEmpty()) {
            searched << gamePath + QStringLiteral("/Data/Images/") + category;
        }
        const QString letter = QString::fromLatin1(info.pictureLetter);
        for (const ClassRef& ref : catalogue.List(kind)) {
            QByteArray bytes;
            // Unreadable class files are skipped silently.
            if (!RegularFile::read(ref.File, &bytes)) continue;
            const IniFile file = IniFile::parse(bytes);
            const QString key =
                file.flatValue(QStringLiteral("Key")).value_or(QString()).trimmed();
            const QString icon =
                file.flatValue(QStringLiteral("Icon")).value_or(QString()).trimmed();
            // Classes without a key, or whose Icon is not a plain file name, get no picture.
            if (key.isEmpty() || !FileTools::IsPlainName(icon)) continue;
            const QString pictureKey = ClassPictureKey(letter, key);
            // A picture key that already has a picture keeps it, so among classes sharing a key
            // the first one's icon is used.
            if (catalogue.imlIconsSmall.Contains(pictureKey)) continue;
            for (const QString& folder : searched) {
                const QString path = folders.Find(folder, icon);
                if (path.isEmpty()) continue;
                const QImage picture = folders.Load(path);
                if (picture.isNull()) continue;
                AddClassPicture(catalogue, pictureKey, picture, path);
                break;
            }
        }
    }
}

QObject* GameObject(const ModMapEdit& state) {
    // Without a hook there is no game object, and every caller then skips the game's calls.
    if (!state.CurrentHook) return nullptr;
    return qvariant_cast<QObject*>(CallByName(state.CurrentHook, "OrvoGame"));
}

// The five built-in icons, drawn in the toolbox's manner: a dark outline around flat colours.
QImage DrawBuiltInIcon(char kind) {
    // A 16 × 16 transparent image; antialiasing is off so that the outlines stay crisp pixels.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x20, 0x20, 0x20));
    switch (kind) {
        case 'h':  // a person: head and body
            p.setBrush(QColor(0xF0, 0xC0, 0x90));
            p.drawEllipse(5, 1, 5, 5);
            p.setBrush(QColor(0x30, 0x60, 0xC0));
            p.drawRect(4, 7, 7, 7);
            break;
        case 'c': {  // a creature: a green body on four legs with an eye
            p.setBrush(QColor(0x40, 0xA0, 0x40));
            p.drawEllipse(2, 4, 11, 7);
            p.drawRect(3, 11, 1, 3);
            p.drawRect(6, 11, 1, 3);
            p.drawRect(9, 11, 1, 3);
            p.drawRect(11, 11, 1, 3);
            p.setBrush(Qt::white);
            p.drawRect(9, 6, 2, 2);
            break;
        }
        case 'i':  // an item: a golden pouch with a string
            p.setBrush(QColor(0xE0, 0xB0, 0x20));
            p.drawEllipse(3, 5, 10, 9);
            p.drawRect(6, 2, 4, 3);
            p.drawLine(5, 5, 11, 5);
            break;
        case 's':  // a sprite: a wooden barrel with two hoops
            p.setBrush(QColor(0xA0, 0x60, 0x20));
            p.drawRect(3, 2, 9, 12);
            p.drawLine(3, 5, 12, 5);
            p.drawLine(3, 11, 12, 11);
            break;
        // Reached for 'd' and for any letter not listed above.
        default: {  // anything: a grey tile with a question mark's dot and hook
            p.setBrush(QColor(0xC0, 0xC0, 0xC0));
            p.drawRect(1, 1, 13, 13);
            QPainterPath hook;
            hook.moveTo(5, 6);
            hook.cubicTo(5, 2, 11, 2, 11, 6);
            hook.cubicTo(11, 8, 8, 8, 8, 10);
            p.setBrush(Qt::NoBrush);
            p.drawPath(hook);
            p.drawRect(8, 12, 0, 0);
            break;
        }
    }
    return image;
}

}  // namespace

const ClassKindInfo& KindInfo(ClassKind kind) {
    return kKindInfo[static_cast<int>(kind)];
}

const ClassRef* ClassList::Find(const QString& key) const {
    // The lookup ignores case. Only engine objects added with a non-empty key are indexed, so file
    // entries are never found here. The pointer points into items_, and a later add or Clear can
    // invalidate it.
    const auto found = byKey_.constFind(key.toLower());
    return found == byKey_.constEnd() ? nullptr : &items_[*found];
}

QStringList ClassList::Files() const {
    QStringList files;
    files.reserve(items_.size());
    for (const ClassRef& ref : items_) files << ref.File;
    return files;
}

void ClassList::AddFile(const QString& file) {
    items_.append(ClassRef{file, nullptr, QString()});
}

bool ClassList::AddObject(QObject* object, const QString& key) {
    // A null object is refused. A key already present in any case is refused and the first entry
    // stays. An empty key is always accepted and left out of the index.
    if (!object) return false;
    if (!key.isEmpty()) {
        if (byKey_.contains(key.toLower())) return false;
        // The index is recorded before the append, so it is the new item's position.
        byKey_.insert(key.toLower(), static_cast<int>(items_.size()));
    }
    items_.append(ClassRef{QString(), object, key});
    return true;
}

void ClassList::Clear() {
    items_.clear();
    byKey_.clear();
}

ClassCatalogue::ClassCatalogue() {
    // These fallback icons go into the small list only.
    for (const char* key : {"default", "h_default", "c_default", "i_default", "s_default"}) {
        imlIconsSmall.Add(QString::fromLatin1(key), BuiltInIcon(QString::fromLatin1(key)));
    }
}

ClassCatalogue& CatalogueOf(ModMapEdit& state) {
    // The catalogue is created on first request and shared from then on.
    if (!state.CatalogueSlot) state.CatalogueSlot = std::make_shared<ClassCatalogue>();
    return *state.CatalogueSlot;
}

ClassList& ClassCatalogue::List(ClassKind kind) {
    switch (kind) {
        case ClassKind::Bottom:
            return Bottoms;
        case ClassKind::Ceiling:
            return Ceilings;
        case ClassKind::Human:
            return HClasses;
        case ClassKind::Creature:
            return CClasses;
        case ClassKind::Item:
            return IClasses;
        case ClassKind::Sprite:
            // Sprite, and any value not listed, returns the sprite list.
            break;
    }
    return SClasses;
}

const ClassList& ClassCatalogue::List(ClassKind kind) const {
    // Const is cast away only to reuse the switch; the list returned is const.
    return const_cast<ClassCatalogue*>(this)->List(kind);
}

QImage ClassCatalogue::BuiltInIcon(const QString& key) {
    // Only nine-character keys pick their drawing by their first letter: "h_default" gives 'h',
    // while "default" and any other key give 'd', the grey tile.
    return DrawBuiltInIcon(key.size() == 9 ? key.at(0).toLatin1() : 'd');
}

void LoadClassCatalogue(const ModMapEdit& state, const SysTools& sys, ClassCatalogue& catalogue,
                        bool imagesOnly, bool keepFlag) {
    if (!imagesOnly) {
        // An empty folder setting must not turn into a search from the file system's root.
        const QString sharedPath = SettingsKeys::ReadSharedPath(sys);
        // A game path of "?" counts as no game, so no game folders are searched.
        const QString gamePath = state.GamePath == u"?" ? QString() : state.GamePath;
        const QString gameData =
            gamePath.isEmpty() ? QString() : gamePath + QStringLiteral("/Data");
        const QString sharedData =
            sharedPath.isEmpty() ? QString() : sharedPath + QStringLiteral("/Data");

        FileSeek seeker;
        ClassList* fileCol = nullptr;
        // Each found file is added to the list fileCol points at, which the loop sets to the
        // current kind's list before that kind's searches.
        QObject::connect(&seeker, &FileSeek::FoundFile,
                         [&fileCol](const QString& fileName, const QString& path) {
                             fileCol->AddFile(path + fileName);
                         });
        for (ClassKind kind : kClassKinds) {
            const ClassKindInfo& info = KindInfo(kind);
            fileCol = &catalogue.List(kind);
            // Clearing first makes a reload replace the list. Game files are searched before
            // shared ones, so they come first in catalogue order.
            fileCol->Clear();
            const QString pattern = QString::fromLatin1(info.pattern);
            const QString folder = u'/' + QString::fromLatin1(info.folder);
            if (info.inGame && !gameData.isEmpty()) {
                seeker.StartSearch(gameData + folder, pattern, info.recurse, 0);
            }
            if (info.inShared && !sharedData.isEmpty()) {
                seeker.StartSearch(sharedData + folder, pattern, info.recurse, 0);
            }
        }
        // Pictures are looked up only after every kind's list is filled.
        LoadStandAlonePictures(catalogue, sharedPath, gamePath);
        catalogue.DescriptionWarnings = DescriptionFileWarnings(state);
    }
    // keepFlag leaves ClassImagesLoaded as it was. An images-only call sets at most this flag and
    // emits nothing.
    if (!keepFlag) catalogue.ClassImagesLoaded = true;
    if (!imagesOnly) emit catalogue.Loaded();
}

ClassList CopyEngineList(const QVariant& source, bool byKey) {
    ClassList list;
    // An invalid or null source gives an empty list, and items that are not objects are skipped.
    // With byKey, a repeated key (in any case) keeps only its first object.
    if (!source.isValid() || source.isNull()) return list;
    const QVariantList items = source.value<QVariantList>();
    for (const QVariant& item : items) {
        QObject* object = qvariant_cast<QObject*>(item);
        if (!object) continue;
        if (byKey) {
            list.AddObject(object, CallByName(object, "Key").toString());
        } else {
            list.AddObject(object, QString());
        }
    }
    return list;
}

void LoadClassImages(ModMapEdit& state, const QString& letter, const QString& category,
                     const ClassList& list) {
    QObject* game = GameObject(state);
    // The picture cache lasts for one kind's list only.
    PictureFolders pictures;
    for (const ClassRef& ref : list) {
        if (!ref.Object) continue;
        bool ok = false;
        const QString key = CallByName(ref.Object, "Key", {}, &ok).toString().trimmed();
        // A class is skipped when a call fails, its key is empty, or there is no game; a null
        // picture is dropped when it is added.
        if (!ok || key.isEmpty()) continue;
        const QVariant icon = CallByName(ref.Object, "Icon", {}, &ok);
        if (!ok || !game) continue;
        const QString path = CallByName(game, "GetPckFile", {category, icon}, &ok).toString();
        if (!ok) continue;
        AddClassPicture(CatalogueOf(state), ClassPictureKey(letter, key), pictures.Load(path),
                        path);
    }
}

void LoadCatalogueFromEngine(ModMapEdit& state, bool withImages) {
    ClassCatalogue& catalogue = CatalogueOf(state);
    for (ClassKind kind : kClassKinds) {
        const ClassKindInfo& info = KindInfo(kind);
        const QVariant source =
            state.CurrentHook ? CallByName(state.CurrentHook, info.listName) : QVariant();
        catalogue.List(kind) = CopyEngineList(source, true);
        if (withImages) {
            LoadClassImages(state, QString::fromLatin1(info.pictureLetter),
                            QString::fromLatin1(info.pictureCategory), catalogue.List(kind));
        }
    }
    // The flag is set even when withImages is false and no pictures were loaded.
    catalogue.ClassImagesLoaded = true;
    catalogue.DescriptionWarnings = DescriptionFileWarnings(state);
    emit catalogue.Loaded();
}

QString ClassPictureKey(const QString& letter, const QString& key) {
    // Only the key is trimmed. For example, ("c", " troll ") gives "c_troll".
    return letter + u'_' + key.trimmed();
}

QString GetClassSetting(const ClassRef& ref, const QString& settingName,
                        const QString& defaultValue) {
    // An engine object is asked for the setting by name, and a failed call gives the default. A
    // file entry reads the value from its file, and an entry with neither gives the default.
    if (ref.Object) {
        bool ok = false;
        const QVariant value = CallByName(ref.Object, settingName.toUtf8().constData(), {}, &ok);
        return ok ? value.toString() : defaultValue;
    }
    if (ref.File.isEmpty()) return defaultValue;
    return FileTools::ReadFileValue(ref.File, settingName, defaultValue);
}

QString GetClassSourceFile(const ClassRef& ref) {
    // An engine object's source file is whatever its SourceDataFile returns.
    if (ref.Object) return CallByName(ref.Object, "SourceDataFile").toString();
    return ref.File;
}

QString PropsFileFor(const ModMapEdit& state, const QString& objType) {
    // For example, ResPath "/res" and objType "hc" give "/res/hcprops.txt".
    return state.ResPath + u'/' + objType + QStringLiteral("props.txt");
}

QStringList DescriptionFileKinds() {
    return {QStringLiteral("hc"), QStringLiteral("cc"), QStringLiteral("ic"), QStringLiteral("sc"),
            QStringLiteral("map")};
}

QStringList DescriptionFileWarnings(const ModMapEdit& state) {
    QStringList warnings;
    // With no resource path, no description file is read and there are no warnings.
    if (state.ResPath.isEmpty()) return warnings;
    for (const QString& kind : DescriptionFileKinds()) {
        warnings << ReadPropDescriptions(PropsFileFor(state, kind)).Warnings;
    }
    return warnings;
}

QString NewClassFileText(const ModMapEdit& state, Prompter& prompter, const QString& kindLetter,
                         const QString& key) {
    // The kind letter plus "c" names the props file, e.g. "h" reads "hcprops.txt".
    const QString path = PropsFileFor(state, kindLetter + u'c');
    QString classKey = key;
    // An empty key is replaced by a unique name without its first and last character.
    if (classKey.isEmpty()) {
        const QString guid = SysTools::UniqueName();
        classKey = guid.mid(1, guid.size() - 2);
    }
    const PropDescriptions descriptions = ReadPropDescriptions(path);
    // Without a props file the user is told, and the text holds only the Key line; every line ends
    // with CR LF.
    if (!descriptions.Found) {
        prompter.message(QStringLiteral("Prop-file not found: \r\n") + path, MsgStyle::OkOnly,
                         QString());
        return QStringLiteral("Key=") + classKey + QStringLiteral("\r\n");
    }
    QString text;
    for (const PropDescription& line : descriptions.Lines) {
        // Every described setting is written in the file's order with its default, except a "key"
        // line in any case, which gets the class key.
        const QString value = line.Name.toLower() == u"key" ? classKey : line.Default;
        text += line.Name + u'=' + value + QStringLiteral("\r\n");
    }
    return text;
}

void OnClassesChanged(ModMapEdit& state, Prompter& prompter) {
    // Stand-alone, the catalogue is not reloaded; only the message is shown.
    if (!state.EngineHooked) {
        prompter.message(
            QStringLiteral("Die Klassen-Informationen haben sich geändert.\r\nSie müssen den "
                           "Karten-Editor neu starten, damit neue Klassen angezeigt und "
                           "gelöschte Klassen nicht mehr angezeigt werden."),
            MsgStyle::OkOnly | MsgStyle::Information, QStringLiteral("Klassen geändert"));
        return;
    }
    // All six packages are reloaded before the classes, then the catalogue is read again without
    // pictures and the views are asked to update.
    if (QObject* game = GameObject(state)) {
        for (const char* list :
             {"HClasses", "CClasses", "IClasses", "SClasses", "Bottoms", "Ceilings"}) {
            CallByName(game, "ReloadPackage", {QString::fromLatin1(list)});
        }
        CallByName(game, "ReloadClasses");
    }
    if (state.CurrentHook) CallByName(state.CurrentHook, "HideSplash");
    LoadCatalogueFromEngine(state, false);
    emit CatalogueOf(state).UpdateViewRequested();
}

}  // namespace mapedit
