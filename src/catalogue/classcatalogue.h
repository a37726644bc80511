#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "catalogue/imagelist.h"

namespace mapedit {

struct ModMapEdit;
class Prompter;
class SysTools;

// One class of the catalogue. A stand-alone run refers to a class by its class file (File, no
// Key); an engine-hosted run by the engine's class object, stored under its Key. Engine objects
// are reached by member name only (CallByName), so a fake QObject serves in tests.
struct ClassRef {
    QString File;
    QPointer<QObject> Object;
    QString Key;
    bool IsEngineObject() const { return !Object.isNull(); }
};

// One kind's list, in the order the classes were found (stand-alone) or the engine listed them.
// Keys compare without regard to case; a key already present is not added again, so the first
// of two engine classes with one key is kept.
class ClassList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.isEmpty(); }
    const ClassRef& Item(int index) const { return items_[index]; }  // 0-based
    // The class stored under key; nullptr when there is none.
    const ClassRef* Find(const QString& key) const;
    // The class files of a stand-alone list, in list order.
    QStringList Files() const;

    void AddFile(const QString& file);
    // False (and nothing added) for a null object or a key that is present.
    bool AddObject(QObject* object, const QString& key);
    void Clear();

    QList<ClassRef>::const_iterator begin() const { return items_.begin(); }
    QList<ClassRef>::const_iterator end() const { return items_.end(); }

private:
    QList<ClassRef> items_;
    QHash<QString, int> byKey_;  // lower-case key to position
};

// The six kinds, in the order every catalogue routine visits them.
enum class ClassKind { Bottom, Ceiling, Human, Creature, Item, Sprite };
inline constexpr ClassKind kClassKinds[] = {ClassKind::Bottom, ClassKind::Ceiling,
                                            ClassKind::Human,  ClassKind::Creature,
                                            ClassKind::Item,   ClassKind::Sprite};

struct ClassKindInfo {
    const char* listName;         // "Bottoms": the catalogue list and the engine hook's member
    const char* folder;           // "Bottoms": folder below a data folder
    const char* pattern;          // "b_*.inf"
    bool inGame;                  // searched in the game's data folder (first)
    bool inShared;                // searched in the shared data folder
    bool recurse;                 // sub-folders too
    const char* pictureLetter;    // "b": picture keys are letter + "_" + class key
    const char* pictureCategory;  // "Textures": the picture folder of the kind
    const char* filePrefix;       // "b_": class files are prefix + key + ".inf"
};
const ClassKindInfo& KindInfo(ClassKind kind);

// The class catalogue: one list per kind and the class pictures in two image lists,
// imlIconsSmall (16 x 16, with the five built-in icons "default", "h_default", "c_default",
// "i_default" and "s_default") and imlIconsLarge (32 x 32, empty at start). ModMapEdit holds
// the one catalogue of a run; CatalogueOf reaches it.
class ClassCatalogue : public QObject {
    Q_OBJECT
public:
    ClassCatalogue();

    ClassList Bottoms;   // floor textures, shared data only (sub-folders included)
    ClassList Ceilings;  // ceiling textures, shared data only (sub-folders included)
    ClassList HClasses;  // humans, the game's data only
    ClassList CClasses;  // creatures, the game's data first, then the shared data
    ClassList IClasses;  // items, likewise
    ClassList SClasses;  // sprites, likewise

    ImageList imlIconsSmall{16};
    ImageList imlIconsLarge{32};

    // True once the picture step has run; never reset.
    bool ClassImagesLoaded = false;

    // What the last load found wrong in the property description files (DescriptionFileKinds),
    // one text per line skipped for having fewer than five fields, naming file and line.
    QStringList DescriptionWarnings;

    ClassList& List(ClassKind kind);
    const ClassList& List(ClassKind kind) const;

    // Our artwork for the five built-in icons, 16 x 16; key is one of the five built-in keys.
    static QImage BuiltInIcon(const QString& key);

signals:
    // The class browser shows the lists afresh (its UpdateView).
    void UpdateViewRequested();
    // LoadClassCatalogue (not for pictures only) or LoadCatalogueFromEngine has run.
    void Loaded();
};

// The run's catalogue, which the state holds; made on the first call.
ClassCatalogue& CatalogueOf(ModMapEdit& state);

// Scans the class folders of the game's data folder (GamePath + "/Data") and of the shared data
// folder (the registry's "SharedPath", read afresh, + "/Data"). Unless imagesOnly, the six
// lists are replaced by what the scan finds and each class's picture is loaded into both image
// lists under its picture key: the file its "Icon" names, looked up without regard to case in
// SharedPath + "/Images/" + category, then GamePath + "/Data/Images/" + category. A class
// without a key, without an icon or whose picture cannot be read keeps its kind's built-in icon;
// the first of two classes of one picture key keeps its picture; the description files are
// checked into DescriptionWarnings and Loaded is emitted. Unless keepFlag, ClassImagesLoaded
// becomes true.
void LoadClassCatalogue(const ModMapEdit& state, const SysTools& sys, ClassCatalogue& catalogue,
                        bool imagesOnly, bool keepFlag);

// Replaces the six lists by copies of the engine hook's lists (ModMapEdit::CurrentHook, its
// members "Bottoms" ... "SClasses"), each class stored under its "Key". withImages: each class's
// picture, the file the game object's GetPckFile(category, icon) names, goes into both image
// lists. Sets ClassImagesLoaded and DescriptionWarnings, then emits Loaded. Without a hook, the
// lists become empty.
void LoadCatalogueFromEngine(ModMapEdit& state, bool withImages);

// A copy of an engine list (a QVariantList of class objects, or anything that converts to one);
// byKey stores each under its "Key". An unset source gives an empty list.
ClassList CopyEngineList(const QVariant& source, bool byKey);

// The pictures of one kind from the engine: for each class of list with a key, its "Icon"
// through the game object's GetPckFile, loaded into both image lists. A class whose picture
// fails is skipped.
void LoadClassImages(ModMapEdit& state, const QString& letter, const QString& category,
                     const ClassList& list);

// The key a class's picture is stored and looked up under: the kind's picture letter, "_" and
// the class key without the blanks around it (a key saved as " kerze " is the class "kerze",
// and the image lists ignore case as the keys do).
QString ClassPictureKey(const QString& letter, const QString& key);

// A named setting of a class: the engine object's member of that name, or the class file's line
// of that name; defaultValue when there is none.
QString GetClassSetting(const ClassRef& ref, const QString& settingName,
                        const QString& defaultValue);
// The file a class was read from: the engine object's "SourceDataFile" (empty when it has none)
// or the class file itself.
QString GetClassSourceFile(const ClassRef& ref);

// The text of a new class file of kind letter "h", "c", "i" or "s": one line Setting=Default
// (CR LF) per line of the kind's description file (ResPath + "/" + letter + "cprops.txt"), the
// "key" setting holding key. An empty key becomes a new GUID without its braces. Without the
// description file: the message "Prop-file not found: " CR LF + path, and "Key=" + key CR LF.
// A description line of fewer than five fields is skipped with a warning naming file and line.
QString NewClassFileText(const ModMapEdit& state, Prompter& prompter, const QString& kindLetter,
                         const QString& key);

// After a class file was created, copied, deleted or renamed. Engine-hosted: the game object
// reloads the six packages and its classes, the hook's splash window is hidden (its member
// "HideSplash", when it has one), the lists are copied afresh without pictures and the browser
// is told (UpdateViewRequested). Stand-alone: the message that a restart is needed.
void OnClassesChanged(ModMapEdit& state, Prompter& prompter);

// The description file of a kind ("hc", "map"...): ResPath + "/" + objType + "props.txt".
QString PropsFileFor(const ModMapEdit& state, const QString& objType);

// The kinds whose description files a load checks: "hc", "cc", "ic", "sc" and "map".
QStringList DescriptionFileKinds();
// The warnings of those description files (ReadPropDescriptions), file by file in that order;
// a missing file gives none.
QStringList DescriptionFileWarnings(const ModMapEdit& state);

}  // namespace mapedit
