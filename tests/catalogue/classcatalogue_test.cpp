/*
 * Tests the class catalogue, which is filled either from class files on disk or from the lists of
 * a hosting engine. The tests also cover the two icon lists, the reading of class settings, the
 * text of new class files and what happens when classes change. CatalogueStandAlone points a
 * ModMapEdit at the game, shared and resource folders of a temporary installation, so loading
 * reads .inf files and pictures. CatalogueEngine hangs a FakeHook on the state instead. The hook's
 * list properties hold QObjects, and its game property leads to a FakeGame that hands out package
 * files and logs each call in order. Tests then compare that exact call sequence.
 */
#include "catalogue/classcatalogue.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>

#include "catalogue/propdescriptions.h"
#include "document/modmapedit.h"
#include "support/installation.h"

using namespace mapedit;
using namespace mapedit::test;

namespace {

// A picture of one colour, as PNG bytes.
QByteArray PictureBytes(int side, QRgb color) {
    // RGB32 carries no alpha, so after the PNG round trip each pixel compares equal to the plain
    // qRgb colour the tests expect.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into bytes, and QImage::save needs the device open for writing
    // before it is called.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Stand-alone loading: the state only knows the folders of a temporary installation, and no engine
// is hooked.
struct CatalogueStandAlone : ::testing::Test {
    Installation inst;
    ModMapEdit state;

    // The three paths must be on the state before any Load, since loading finds the Data, Images
    // and Resources folders through them.
    void SetUp() override {
        state.GamePath = inst.gamePath();
        state.SharedPath = inst.sharedPath();
        state.ResPath = inst.resPath();
    }
    // Loads into the catalogue the state owns. The first test calls the same function with the two
    // flags the other way round, and only that call leaves ClassImagesLoaded true.
    void Load() { LoadClassCatalogue(state, inst.sysTools(), CatalogueOf(state), false, true); }
};

// The game object of a hosting engine: its package files and its reload calls.
class FakeGame : public QObject {
    Q_OBJECT
public:
    // The lookup key is "category/icon". An unknown pair yields a QVariant holding an empty
    // string, but the call is logged either way, so tests can see requests that found no file.
    Q_INVOKABLE QVariant GetPckFile(const QVariant& category, const QVariant& icon) {
        calls << QStringLiteral("GetPckFile(%1, %2)").arg(category.toString(), icon.toString());
        return files.value(category.toString() + u'/' + icon.toString());
    }
    Q_INVOKABLE QVariant ReloadPackage(const QVariant& name) {
        calls << QStringLiteral("ReloadPackage(%1)").arg(name.toString());
        return {};
    }
    // onReload runs inside the reload call, so a test can change the hook's lists at the moment
    // the engine would reread its classes.
    Q_INVOKABLE QVariant ReloadClasses() {
        calls << QStringLiteral("ReloadClasses");
        if (onReload) onReload();
        return {};
    }
    // Filled by CatalogueEngine::Package with absolute paths of pictures written into the
    // fixture's temporary folder.
    QHash<QString, QString> files;  // category/icon to file
    QStringList calls;
    std::function<void()> onReload;
};

// The hook object whose properties carry the engine's class lists. HideSplash is logged into the
// game's call list, so its place after the reload calls can be checked.
class FakeHook : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void HideSplash() { game->calls << QStringLiteral("HideSplash"); }
    FakeGame* game = nullptr;
};

struct CatalogueEngine : ::testing::Test {
    TempDir dir;
    ModMapEdit state;
    FakeGame game;
    FakeHook hook;
    std::vector<std::unique_ptr<QObject>> classes;

    void SetUp() override {
        hook.game = &game;
        // The catalogue reaches the game only through this property, which holds a QObject*
        // wrapped in a QVariant.
        hook.setProperty("OrvoGame", QVariant::fromValue<QObject*>(&game));
        // Every list starts as an empty QVariantList. A test that wants an unset list has to
        // overwrite one with an invalid QVariant, as the first engine test does with IClasses.
        for (const char* list :
             {"Bottoms", "Ceilings", "HClasses", "CClasses", "IClasses", "SClasses"}) {
            hook.setProperty(list, QVariantList{});
        }
        state.EngineHooked = true;
        state.CurrentHook = &hook;
    }
    // Builds a class object with Key, Icon and SourceDataFile as dynamic properties. The fixture's
    // vector owns it, so the pointers handed to the hook stay valid until the test ends.
    QObject* Class(const QString& key, const QString& icon, const QString& source = {}) {
        classes.push_back(std::make_unique<QObject>());
        QObject* c = classes.back().get();
        c->setProperty("Key", key);
        c->setProperty("Icon", icon);
        c->setProperty("SourceDataFile", source);
        return c;
    }
    // Replaces the named hook property with a list of QObject* variants, in the order given.
    void SetList(const char* list, const QList<QObject*>& objects) {
        QVariantList items;
        for (QObject* o : objects) items << QVariant::fromValue(o);
        hook.setProperty(list, items);
    }
    // A picture file the engine's package hands out for category/icon.
    void Package(const QString& category, const QString& icon, QRgb color) {
        // The relative path, for example "Textures/0002.bmp", is both the file's place under dir
        // and the key GetPckFile answers to.
        const QString relative = category + u'/' + icon;
        dir.write(relative, PictureBytes(32, color));
        game.files.insert(relative, dir.file(relative));
    }
};

// Collects the keys of a class list in order, empty keys included, so tests can compare whole
// lists at once.
QStringList Keys(const ClassList& list) {
    QStringList keys;
    for (const ClassRef& ref : list) keys << ref.Key;
    return keys;
}

}  // namespace

// ImageList(16) compares keys without regard to case, and the first add wins. It refuses an empty
// key and a null image, and it scales every picture to its side. A 32-pixel, one-colour picture
// becomes 16x16 and keeps its colour at (7,7). Tag returns the path given with Add, or an empty
// string for an unknown key.
TEST(ImageListTest, KeysAnyCaseFirstAddWinsPicturesScaled) {
    ImageList list(16);
    QImage big(32, 32, QImage::Format_RGB32);
    big.fill(qRgb(10, 20, 30));
    EXPECT_TRUE(list.Add(QStringLiteral("h_Wirt"), big, QStringLiteral("/a.bmp")));
    // "H_WIRT" equals "h_Wirt" ignoring case, so the add is refused, and Keys keeps the spelling
    // that came first.
    EXPECT_FALSE(list.Add(QStringLiteral("H_WIRT"), QImage(16, 16, QImage::Format_RGB32)));
    EXPECT_FALSE(list.Add(QString(), big));
    EXPECT_FALSE(list.Add(QStringLiteral("x"), QImage()));
    EXPECT_TRUE(list.Add(QStringLiteral("d_wirt"), big));
    EXPECT_EQ(list.Keys(), (QStringList{"h_Wirt", "d_wirt"}));
    ASSERT_NE(list.Find(QStringLiteral("h_wirt")), nullptr);
    EXPECT_EQ(list.Find(QStringLiteral("h_wirt"))->size(), QSize(16, 16));
    EXPECT_EQ(list.Find(QStringLiteral("h_wirt"))->pixel(7, 7), qRgb(10, 20, 30));
    EXPECT_EQ(list.Tag(QStringLiteral("H_wirt")), QStringLiteral("/a.bmp"));
    EXPECT_EQ(list.Find(QStringLiteral("c_wirt")), nullptr);
    EXPECT_EQ(list.Tag(QStringLiteral("c_wirt")), QString());
}

// No Bottoms or Ceilings files exist, so those lists stay empty. Files are listed in name order,
// and a file without a Key line is listed too. When a creature file of the same name sits in both
// folders, both are kept, the game's copy first.
TEST_F(CatalogueStandAlone, ListsKindsInOrderWithoutTexturesAndCreaturesOfBothFolders) {
    inst.dir().write("Games/Demo/Data/HClasses/hc_wirt.inf", "Key=wirt\r\n");
    inst.dir().write("Games/Demo/Data/HClasses/hc_ohne.inf", "Title=Ohne Schluessel\r\n");
    inst.dir().write("Games/Demo/Data/CClasses/cc_wolf.inf", "Key=wolf\r\n");
    inst.dir().write("Shared/Data/CClasses/cc_wolf.inf", "Key=wolf\r\n");
    inst.dir().write("Shared/Data/IClasses/ic_fackel.inf", "Key=fackel\r\n");
    inst.dir().write("Shared/Data/SClasses/sc_fass.inf", "Key=fass\r\n");
    Load();
    const ClassCatalogue& cat = CatalogueOf(state);
    EXPECT_TRUE(cat.Bottoms.IsEmpty());
    EXPECT_TRUE(cat.Ceilings.IsEmpty());
    // hc_ohne comes before hc_wirt by name, although it has no Key line.
    EXPECT_EQ(cat.HClasses.Files(),
              (QStringList{inst.file("Games/Demo/Data/HClasses/hc_ohne.inf"),
                           inst.file("Games/Demo/Data/HClasses/hc_wirt.inf")}));
    EXPECT_EQ(cat.CClasses.Files(), (QStringList{inst.file("Games/Demo/Data/CClasses/cc_wolf.inf"),
                                                 inst.file("Shared/Data/CClasses/cc_wolf.inf")}));
    EXPECT_EQ(cat.IClasses.Files(), QStringList{inst.file("Shared/Data/IClasses/ic_fackel.inf")});
    EXPECT_EQ(cat.SClasses.Files(), QStringList{inst.file("Shared/Data/SClasses/sc_fass.inf")});
    EXPECT_FALSE(cat.ClassImagesLoaded);
    // Only the built-in icons: no class names a picture.
    EXPECT_EQ(cat.imlIconsSmall.Keys(),
              (QStringList{"default", "h_default", "c_default", "i_default", "s_default"}));
    EXPECT_EQ(cat.imlIconsLarge.Count(), 0);
    // Five pictures of our own, one per placeable kind and one for anything else.
    const QStringList builtIn = cat.imlIconsSmall.Keys();
    // Each built-in picture is 16x16, equals BuiltInIcon for its key and differs from every
    // picture before it in the list.
    for (int i = 0; i < builtIn.size(); ++i) {
        const QImage* icon = cat.imlIconsSmall.Find(builtIn[i]);
        EXPECT_EQ(icon->size(), QSize(16, 16));
        EXPECT_EQ(*icon, ClassCatalogue::BuiltInIcon(builtIn[i]));
        for (int j = 0; j < i; ++j) EXPECT_NE(*icon, *cat.imlIconsSmall.Find(builtIn[j]));
    }

    // A second load with the flags swapped marks the class pictures as loaded. HClasses still
    // counts 2, so loading again does not add the files twice.
    LoadClassCatalogue(state, inst.sysTools(), CatalogueOf(state), true, false);
    EXPECT_TRUE(cat.ClassImagesLoaded);
    EXPECT_EQ(cat.HClasses.Count(), 2);
}

// Bottom pictures come from Textures under key "b_". Ceiling pictures also come from Textures, but
// under "d_". Creature pictures use CreatureIcons with "c_", and human pictures use HumanIcons
// with "h_". A missing picture, an empty Icon line or an Icon path with ".." yields no entry.
TEST_F(CatalogueStandAlone, LoadsClassPicturesSharedFolderFirstThenTheGame) {
    inst.dir().write("Shared/Data/Bottoms/b_gras.inf", "Key=gras\r\nIcon=0002.bmp\r\n");
    // The Icon value "0012.BMP" still finds the file 0012.bmp, and the tag below records the
    // file's own spelling.
    inst.dir().write("Shared/Data/Ceilings/c_wolf.inf", "Key=wolf\r\nIcon=0012.BMP\r\n");
    inst.dir().write("Shared/Data/CClasses/cc_wolf.inf", "Key=wolf\r\nIcon=wolf.png\r\n");
    inst.dir().write("Games/Demo/Data/HClasses/hc_wirt.inf", "Key=wirt\r\nIcon=wirt.png\r\n");
    inst.dir().write("Games/Demo/Data/HClasses/hc_fehlt.inf", "Key=fehlt\r\nIcon=fehlt.png\r\n");
    inst.dir().write("Games/Demo/Data/HClasses/hc_leer.inf", "Key=leer\r\nIcon=\r\n");
    inst.dir().write("Games/Demo/Data/HClasses/hc_flucht.inf",
                     "Key=flucht\r\nIcon=../../Data/HClasses/wirt.png\r\n");
    inst.dir().write("Shared/Images/Textures/0002.bmp", PictureBytes(32, qRgb(0, 200, 0)));
    inst.dir().write("Shared/Images/Textures/0012.bmp", PictureBytes(32, qRgb(120, 60, 0)));
    inst.dir().write("Shared/Images/CreatureIcons/wolf.png", PictureBytes(32, qRgb(90, 90, 90)));
    // The game's own picture of the same name comes second.
    inst.dir().write("Games/Demo/Data/Images/CreatureIcons/wolf.png", PictureBytes(32, 0));
    inst.dir().write("Games/Demo/Data/Images/HumanIcons/wirt.png",
                     PictureBytes(16, qRgb(1, 2, 3)));
    Load();
    const ClassCatalogue& cat = CatalogueOf(state);
    // Entries follow the kinds in the order bottoms, ceilings, humans, creatures, whatever folder
    // each picture came from. The small list appends them after the five built-in pictures.
    EXPECT_EQ(cat.imlIconsLarge.Keys(), (QStringList{"b_gras", "d_wolf", "h_wirt", "c_wolf"}));
    EXPECT_EQ(cat.imlIconsSmall.Keys(),
              (QStringList{"default", "h_default", "c_default", "i_default", "s_default", "b_gras",
                           "d_wolf", "h_wirt", "c_wolf"}));
    struct Case {
        const char* key;
        const char* file;
        QRgb color;
    } cases[] = {
        {"b_gras", "Shared/Images/Textures/0002.bmp", qRgb(0, 200, 0)},
        {"d_wolf", "Shared/Images/Textures/0012.bmp", qRgb(120, 60, 0)},
        {"c_wolf", "Shared/Images/CreatureIcons/wolf.png", qRgb(90, 90, 90)},
        {"h_wirt", "Games/Demo/Data/Images/HumanIcons/wirt.png", qRgb(1, 2, 3)},
    };
    // Each picture is in both lists, scaled to that list's side. The 16-pixel human picture is
    // scaled just like the 32-pixel ones, and because each picture is a single colour, pixel (3,3)
    // still shows it.
    for (const Case& c : cases) {
        for (const ImageList* list : {&cat.imlIconsSmall, &cat.imlIconsLarge}) {
            const QImage* picture = list->Find(c.key);
            ASSERT_NE(picture, nullptr) << c.key;
            EXPECT_EQ(picture->size(), QSize(list->Side(), list->Side())) << c.key;
            EXPECT_EQ(picture->pixel(3, 3), c.color) << c.key;
            EXPECT_EQ(list->Tag(c.key), inst.file(c.file)) << c.key;
        }
    }
}

// Copies each engine list into the catalogue by key. "WOLF" duplicates "wolf" ignoring case and is
// dropped. The keyless class is kept but its picture is never requested. "ratte" is requested but
// no file comes back. An invalid IClasses value yields an empty list.
TEST_F(CatalogueEngine, CopiesTheEngineListsByKeyWithPictures) {
    Package("Textures", "0002.bmp", qRgb(0, 200, 0));
    Package("Textures", "0012.bmp", qRgb(120, 60, 0));
    Package("CreatureIcons", "wolf.bmp", qRgb(90, 90, 90));
    QObject* gras = Class("gras", "0002.bmp");
    QObject* wolfCeiling = Class("wolf", "0012.bmp");
    QObject* wolf = Class("wolf", "wolf.bmp");
    QObject* wolfAgain = Class("WOLF", "0002.bmp");
    QObject* keyless = Class("", "wolf.bmp");
    QObject* noPicture = Class("ratte", "ratte.bmp");
    SetList("Bottoms", {gras});
    SetList("Ceilings", {wolfCeiling});
    SetList("CClasses", {wolf, wolfAgain, keyless, noPicture});
    hook.setProperty("IClasses", QVariant());  // an unset list

    LoadCatalogueFromEngine(state, true);
    const ClassCatalogue& cat = CatalogueOf(state);
    EXPECT_TRUE(cat.ClassImagesLoaded);
    EXPECT_EQ(Keys(cat.Bottoms), QStringList{"gras"});
    EXPECT_EQ(Keys(cat.Ceilings), QStringList{"wolf"});
    // The second "wolf" is a duplicate and dropped; a class without key is kept without one.
    EXPECT_EQ(Keys(cat.CClasses), (QStringList{"wolf", "", "ratte"}));
    // Find matches without regard to case and returns the first object added under that key.
    EXPECT_EQ(cat.CClasses.Find("Wolf")->Object, wolf);
    EXPECT_TRUE(cat.IClasses.IsEmpty());
    // Bottom and ceiling pictures are requested from Textures and creature pictures from
    // CreatureIcons, in list order, once per kept class with a key.
    EXPECT_EQ(game.calls,
              (QStringList{"GetPckFile(Textures, 0002.bmp)", "GetPckFile(Textures, 0012.bmp)",
                           "GetPckFile(CreatureIcons, wolf.bmp)",
                           "GetPckFile(CreatureIcons, ratte.bmp)"}));
    EXPECT_EQ(cat.imlIconsLarge.Keys(), (QStringList{"b_gras", "d_wolf", "c_wolf"}));
    EXPECT_EQ(cat.imlIconsSmall.Find("d_wolf")->pixel(0, 0), qRgb(120, 60, 0));
    EXPECT_EQ(cat.imlIconsSmall.Find("c_wolf")->pixel(0, 0), qRgb(90, 90, 90));
    EXPECT_EQ(cat.imlIconsLarge.Tag("c_wolf"), dir.file("CreatureIcons/wolf.bmp"));

    // With no hook set, loading from the engine leaves the lists empty.
    state.CurrentHook = nullptr;
    LoadCatalogueFromEngine(state, false);
    EXPECT_TRUE(cat.CClasses.IsEmpty());
}

// For a class object, GetClassSetting reads the dynamic property with a case-insensitive name
// ("speed" finds "Speed") and turns 130 into "130". For a file, it reads the Key=value line and
// keeps the value's spaces. A setting that is absent gives the default passed in. The source file
// is either SourceDataFile or the file's own path.
TEST_F(CatalogueEngine, SettingsAndSourceFilesOfBothKindsOfReference) {
    QObject* wolf = Class("wolf", "", "/data/cc_wolf.inf");
    wolf->setProperty("Speed", 130);
    ClassList engine;
    engine.AddObject(wolf, "wolf");
    const ClassRef& objectRef = engine.Item(0);
    EXPECT_EQ(GetClassSetting(objectRef, "Speed", "x"), QStringLiteral("130"));
    EXPECT_EQ(GetClassSetting(objectRef, "speed", "x"), QStringLiteral("130"));
    EXPECT_EQ(GetClassSetting(objectRef, "Title", "kein"), QStringLiteral("kein"));
    EXPECT_EQ(GetClassSourceFile(objectRef), QStringLiteral("/data/cc_wolf.inf"));

    dir.write("cc_ratte.inf", "Key=ratte\r\nTitle= Ratte \r\n");
    ClassList files;
    files.AddFile(dir.file("cc_ratte.inf"));
    EXPECT_EQ(GetClassSetting(files.Item(0), "Title", "kein"), QStringLiteral(" Ratte "));
    EXPECT_EQ(GetClassSetting(files.Item(0), "Speed", "kein"), QStringLiteral("kein"));
    EXPECT_EQ(GetClassSourceFile(files.Item(0)), dir.file("cc_ratte.inf"));
}

TEST_F(CatalogueStandAlone, NewClassFileTextFollowsTheDescriptionFile) {
    inst.dir().write("Resources/ccprops.txt",
                     "key|Schl\xfc"
                     "ssel|string|alt|Der Name.\r\n"
                     "Title|Titel|string||\"Anzeige | Name\"\r\n"
                     "\r\n"
                     "Kurz|zu wenig|string\r\n"
                     "Speed|Tempo|int|\"1|0\"|Schritte.\r\n");
    EXPECT_EQ(NewClassFileText(state, inst.prompter, "c", "wolf"),
              QStringLiteral("key=wolf\r\nTitle=\r\nSpeed=1|0\r\n"));
    EXPECT_TRUE(inst.prompter.texts().isEmpty());
    EXPECT_EQ(ReadPropDescriptions(inst.file("Resources/ccprops.txt")).Warnings,
              QStringList{inst.file("Resources/ccprops.txt") +
                          ", Zeile 4: weniger als fünf Felder, Zeile übersprungen."});

    // With an empty key, a GUID is written. mid(4, size - 6) strips the four characters of "Key="
    // and the two of "\r\n", leaving 36 characters: five groups of 8-4-4-4-12 upper-case hex
    // digits.
    inst.dir().write("Resources/scprops.txt", "Key|Schluessel|string||x\r\n");
    const QString text = NewClassFileText(state, inst.prompter, "s", "");
    ASSERT_TRUE(text.startsWith("Key=")) << text.toStdString();
    ASSERT_TRUE(text.endsWith("\r\n"));
    const QString guid = text.mid(4, text.size() - 6);
    EXPECT_EQ(guid.size(), 36);
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(guid).hasMatch())
        << guid.toStdString();
}

// Without hcprops.txt, the text holds only the key line, and one message names the path the
// description file was looked for at.
TEST_F(CatalogueStandAlone, NewClassFileTextWithoutDescriptionFile) {
    EXPECT_EQ(NewClassFileText(state, inst.prompter, "h", "wirt"), QStringLiteral("Key=wirt\r\n"));
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    const PromptRecord& shown = inst.prompter.transcript()[0];
    EXPECT_EQ(shown.text, "Prop-file not found: \r\n" + inst.resPath() + "/hcprops.txt");
    EXPECT_EQ(shown.style, 0);
    EXPECT_EQ(shown.title, QString());
}

// In stand-alone mode, a change only shows the restart message. The new cc_ratte.inf is not
// loaded, and no view update is asked for.
TEST_F(CatalogueStandAlone, ClassesChangedAsksForARestart) {
    inst.dir().write("Shared/Data/CClasses/cc_wolf.inf", "Key=wolf\r\n");
    Load();
    inst.dir().write("Shared/Data/CClasses/cc_ratte.inf", "Key=ratte\r\n");
    int updates = 0;
    QObject::connect(&CatalogueOf(state), &ClassCatalogue::UpdateViewRequested,
                     [&] { ++updates; });
    OnClassesChanged(state, inst.prompter);
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    const PromptRecord& shown = inst.prompter.transcript()[0];
    EXPECT_EQ(shown.text,
              "Die Klassen-Informationen haben sich geändert.\r\nSie müssen den Karten-Editor "
              "neu starten, damit neue Klassen angezeigt und gelöschte Klassen nicht mehr "
              "angezeigt werden.");
    EXPECT_EQ(shown.title, "Klassen geändert");
    EXPECT_EQ(shown.style, 64);
    EXPECT_EQ(CatalogueOf(state).CClasses.Count(), 1);
    EXPECT_EQ(updates, 0);
}

// With an engine, each package is reloaded in the kind order shown, then ReloadClasses runs and
// the splash is hidden. The lists are then reread, so fischer appears, one view update is sent and
// no message is shown.
TEST_F(CatalogueEngine, ClassesChangedReloadsTheEngineAndTheLists) {
    ScriptedPrompter prompter;
    SetList("HClasses", {Class("wirt", "")});
    LoadCatalogueFromEngine(state, false);
    QObject* fischer = Class("fischer", "");
    // The reloaded list keeps the first class object, so "wirt" stays first and "fischer" follows
    // it.
    game.onReload = [&] { SetList("HClasses", {classes[0].get(), fischer}); };
    int updates = 0;
    QObject::connect(&CatalogueOf(state), &ClassCatalogue::UpdateViewRequested,
                     [&] { ++updates; });
    OnClassesChanged(state, prompter);
    EXPECT_EQ(game.calls, (QStringList{"ReloadPackage(HClasses)", "ReloadPackage(CClasses)",
                                       "ReloadPackage(IClasses)", "ReloadPackage(SClasses)",
                                       "ReloadPackage(Bottoms)", "ReloadPackage(Ceilings)",
                                       "ReloadClasses", "HideSplash"}));
    EXPECT_EQ(Keys(CatalogueOf(state).HClasses), (QStringList{"wirt", "fischer"}));
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

#include "classcatalogue_test.moc"
