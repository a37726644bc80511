// The main window's class items of "Extras": "Klassen-Browser", the four "Klassen-Datenbank"
// documents and "Festlegen...".

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTreeWidget>
#include <QVariant>
#include <memory>

#include "app/ui/frmmapeditmain.h"
#include "catalogue/ui/frmclasses.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "support/installation.h"
#include "toolkit/registry.h"
#include "toolkit/settingskeys.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"

using namespace mapedit;
using mapedit::test::Installation;

// A game object that records the calls of its class manager.
class FakeGame : public QObject {
    Q_OBJECT
public:
    // Appends one entry per call, the text forms of both arguments joined by a comma, so a test
    // can compare the whole call history with a single list; the returned QVariant is always
    // empty.
    Q_INVOKABLE QVariant ShowClassMgr(const QVariant& mode, const QVariant& modal) {
        calls << QStringLiteral("%1,%2").arg(mode.toString(), modal.toString());
        return {};
    }
    // Calls in arrival order, empty until the window triggers the class manager.
    QStringList calls;
};

namespace {

// Turns UTF-8 bytes into a QString so captions and messages with umlauts compare equal to the
// prompter's recorded text.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class ClassItemsTest : public ::testing::Test {
protected:
    // The state is filled from the test installation before any window exists, so a window built
    // later reads that installation's paths and registry.
    ClassItemsTest() { inst.fillState(state); }
    // Builds and loads the window only on first use; after window.reset() the next call builds a
    // fresh one that reads the stored settings again, as a new start would.
    frmMapEditMain& Window() {
        if (!window) {
            window = std::make_unique<frmMapEditMain>(state, inst.platform());
            window->Load();
        }
        return *window;
    }
    // Index 0 to 3 follows the order of the four prompts: humans, creatures, items, sprites.
    QAction* Db(int index) {
        return Window().MenuElement(QStringLiteral("mnuShowClassDB"), index);
    }
    QString RegValue(const QString& key, const char* name) {
        return inst.registry().ReadValue(Hive::LocalMachine, key, QLatin1String(name),
                                         QStringLiteral("<none>"));
    }

    Installation inst;
    ModMapEdit state;
    // Null until Window() first runs.
    std::unique_ptr<frmMapEditMain> window;
};

// Creatures, Items and Sprites are stored under this key; Humans goes under kGameDb, as the tests
// below check.
const QString kEngineDb = QStringLiteral("Software\\Vorlan-Games\\OrvoEngine\\Dev\\ClassDB");
const QString kGameDb =
    QStringLiteral("Software\\Vorlan-Games\\OrvoEngine\\Games\\Demo\\Dev\\ClassDB");

// Without a hooked engine the class manager item is disabled; with a hook that carries the game
// object, triggering it makes exactly one call with arguments 1 and true and shows no prompt.
TEST_F(ClassItemsTest, TheClassManagerIsTheEnginesAndOffOutsideIt) {
    Window().Action(QStringLiteral("mnuClassManager"))->trigger();
    EXPECT_FALSE(Window().Action(QStringLiteral("mnuClassManager"))->isEnabled());

    FakeGame game;
    QObject hook;
    hook.setProperty("OrvoGame", QVariant::fromValue<QObject*>(&game));
    state.CurrentHook = &hook;
    state.EngineHooked = true;
    // The window is rebuilt so that the new one sees the hook and the EngineHooked flag set just
    // above.
    window.reset();
    QAction* manager = Window().Action(QStringLiteral("mnuClassManager"));
    EXPECT_TRUE(manager->isEnabled());
    manager->trigger();
    EXPECT_EQ(game.calls, QStringList{QStringLiteral("1,true")});
    EXPECT_TRUE(inst.prompter.transcript().empty());
}

// Even the Humans and Items documents, whose preset files exist, end up with empty data and
// disabled after the prompts are cancelled.
TEST_F(ClassItemsTest, FourCancelledPromptsStoreFourEmptyPathsAndDisableTheDocuments) {
    // These two presets exist on disk, so items 0 and 2 start enabled; the cancels must still
    // disable them.
    inst.dir().write("Games/Demo/Information/Humans.xls", "x");
    inst.dir().write("Resources/Information/Items.xls", "x");
    ASSERT_TRUE(Db(0)->isEnabled());
    ASSERT_TRUE(Db(2)->isEnabled());
    // One cancel for each of the four prompts, which come in a fixed order.
    for (int i = 0; i < 4; ++i) inst.prompter.queueCancel();
    Window().Action(QStringLiteral("mnuToolsSetClassDBs"))->trigger();

    const auto& prompts = inst.prompter.transcript();
    ASSERT_EQ(prompts.size(), 4u);
    const char* captions[] = {"Humans (Menschen)", "Creatures (Kreaturen)", "Items (Gegenstände)",
                              "Sprites (Objekte)"};
    // The Humans preset lies below the game folder; the other three lie below the resources
    // folder.
    const QString presets[] = {inst.gamePath() + QStringLiteral("/Information/Humans.xls"),
                               inst.resPath() + QStringLiteral("/Information/Creatures.xls"),
                               inst.resPath() + QStringLiteral("/Information/Items.xls"),
                               inst.resPath() + QStringLiteral("/Information/Sprites.xls")};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(prompts[i].kind, PromptRecord::Kind::Input);
        EXPECT_EQ(prompts[i].text, U(captions[i]));
        EXPECT_EQ(prompts[i].title, QStringLiteral("Klassen-DB"));
        EXPECT_EQ(prompts[i].preset, presets[i]);
        EXPECT_EQ(Db(static_cast<int>(i))->data().toString(), QString());
        EXPECT_FALSE(Db(static_cast<int>(i))->isEnabled());
    }
    EXPECT_EQ(RegValue(kGameDb, "Humans"), QString());
    EXPECT_EQ(RegValue(kEngineDb, "Creatures"), QString());
    EXPECT_EQ(RegValue(kEngineDb, "Items"), QString());
    EXPECT_EQ(RegValue(kEngineDb, "Sprites"), QString());
}

TEST_F(ClassItemsTest, TypedPathsGoToTheGamesAndTheEnginesKeysAndOpenThroughTheLauncher) {
    const QString humans = inst.file(QStringLiteral("db/Menschen.ods"));
    const QString sprites = inst.file(QStringLiteral("db/Objekte mit Leerzeichen.ods"));
    inst.dir().write("db/Menschen.ods", "x");
    inst.dir().write("db/Objekte mit Leerzeichen.ods", "x");
    inst.prompter.queueText(humans);
    // A path to a file that does not exist is stored as typed, but its item stays disabled.
    inst.prompter.queueText(QStringLiteral("/nirgends/Kreaturen.ods"));
    // Cancelling the third prompt stores an empty path for Items.
    inst.prompter.queueCancel();
    inst.prompter.queueText(sprites);
    Window().Action(QStringLiteral("mnuToolsSetClassDBs"))->trigger();

    EXPECT_EQ(RegValue(kGameDb, "Humans"), humans);
    EXPECT_EQ(RegValue(kEngineDb, "Creatures"), QStringLiteral("/nirgends/Kreaturen.ods"));
    EXPECT_EQ(RegValue(kEngineDb, "Items"), QString());
    EXPECT_EQ(RegValue(kEngineDb, "Sprites"), sprites);
    EXPECT_EQ(RegValue(kEngineDb, "Humans"), QStringLiteral("<none>"));
    // The enabled state follows whether the stored file exists: humans and sprites exist, the
    // creatures path does not, and the items path is empty.
    const bool enabled[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Db(i)->isEnabled(), enabled[i]) << i;

    // The next start reads them back.
    window.reset();
    // A fresh window reads the stored path back unchanged, blanks in the file name included.
    EXPECT_EQ(Db(3)->data().toString(), sprites);

    // Each enabled item passes its stored path unchanged to the launcher as a document.
    Db(0)->trigger();
    Db(3)->trigger();
    using Call = RecordingLauncher::Call;
    ASSERT_EQ(inst.launcher.calls.size(), 2u);
    EXPECT_EQ(inst.launcher.calls[0], (Call{Call::Kind::Document, humans, {}, {}}));
    EXPECT_EQ(inst.launcher.calls[1], (Call{Call::Kind::Document, sprites, {}, {}}));
}

TEST_F(ClassItemsTest, AnUnwritableRegistryIsReportedAndThePathsHoldForTheRun) {
    // A folder where the machine-wide hive belongs: nothing can be written there.
    const QString hive = inst.registry().hiveFile(Hive::LocalMachine);
    // The window is built first, so it loads while the hive is still a readable file.
    Window();
    ASSERT_TRUE(QFile::remove(hive));
    // With a folder at the hive file's path, registry writes fail.
    ASSERT_TRUE(QDir().mkpath(hive));
    inst.dir().write("db/h.ods", "x");
    inst.prompter.queueText(inst.file(QStringLiteral("db/h.ods")));
    for (int i = 0; i < 3; ++i) inst.prompter.queueCancel();
    Window().Action(QStringLiteral("mnuToolsSetClassDBs"))->trigger();
    // Four input prompts and then one message about the failed save.
    ASSERT_EQ(inst.prompter.transcript().size(), 5u);
    EXPECT_EQ(inst.prompter.transcript()[4].text,
              U("Die Pfade der Klassen-Datenbanken konnten nicht in der Registrierung "
                "gespeichert werden; sie gelten nur bis zum Beenden."));
    EXPECT_EQ(inst.prompter.transcript()[4].style, 48);
    // The typed path still enables Humans for this running window even though it was not saved.
    EXPECT_TRUE(Db(0)->isEnabled());
}

// The whole way of a class onto the map: "Klassen" shows the browser, a creature dragged from
// its tree and dropped on a board cell becomes an object file of that class on the cell's
// square; a floor texture dropped there changes nothing.
TEST_F(ClassItemsTest, AClassDraggedFromTheBrowserOntoABoardCellIsPlacedThere) {
    // A creature class in the game's data and a floor texture in the shared data; the drops below
    // find them as the first child of top-level items 3 and 0.
    inst.dir().write("Games/Demo/Data/CClasses/cc_wolf.inf", "Key=wolf\r\nTitle=Wolf\r\n");
    inst.dir().write("Shared/Data/Bottoms/b_gras.inf", "Key=gras\r\n");
    LoadClassCatalogue(state, inst.sysTools(), CatalogueOf(state), false, true);
    // The map's Creatures folder is created beforehand so the dropped creature's file can be
    // written into it.
    QDir().mkpath(inst.mapDir() + QStringLiteral("/Burg/Creatures"));
    // The window is sized and shown so the board has laid-out cells whose Left and Top the drop
    // can use.
    Window().resize(600, 500);
    Window().show();
    // A 20 by 20 map with one level and the single sector "default", built in memory under the
    // name "Burg".
    state.Document.Open(std::make_unique<Map>(), QStringLiteral("Burg"));
    state.Document.map()->SetCountX(20);
    state.Document.map()->SetCountY(20);
    state.Document.map()->SetCountL(1);
    state.Document.map()->CreateSquares();
    state.Document.map()->Sectors().Add(QStringLiteral("default"));
    Window().SetMapMenus(true);
    Window().MapOpened();

    Window().Action(QStringLiteral("mnuViewClasses"))->trigger();
    ASSERT_TRUE(Window().HasClassBrowser());
    frmClasses& browser = Window().ClassBrowser();
    EXPECT_TRUE(browser.isVisible());
    QTreeWidget& tree = browser.trvClasses();
    // Selects the node, checks that the drag starts as a copy, takes the browser's mime data, and
    // drops it 3 pixels inside the top-left corner of the cell for square (x, y).
    auto drop = [&](QTreeWidgetItem* node, qint32 x, qint32 y) {
        tree.setCurrentItem(node);
        ASSERT_EQ(browser.trvClasses_OLEStartDrag(), Qt::CopyAction);
        const std::unique_ptr<QMimeData> data = browser.trvClasses_OLESetData();
        MapView& view = Window().View();
        const BoardCell& cell = view.Board().Cell(view.GetSquareIndexFromCoords(x, y));
        QDropEvent event(QPointF(cell.Left + 3, cell.Top + 3), Qt::CopyAction, data.get(),
                         Qt::NoButton, Qt::NoModifier);
        // The call goes through QObject because QWidget::event is protected; virtual dispatch
        // still reaches the label's own handler.
        static_cast<QObject*>(view.lblSquare())->event(&event);
    };
    // Cleared so that the counts below cover only prompts raised by the drops.
    inst.prompter.clear();
    // The creature drop asks once for an ID, and "Wolf1" becomes the object's CID.
    inst.prompter.queueText(QStringLiteral("Wolf1"));
    drop(tree.topLevelItem(3)->child(0), 4, 6);
    // PosX and PosY come from the target square, PosL=1 from the single level, and the name c0001
    // from this being the first creature.
    EXPECT_EQ(inst.dir().read("Games/Demo/Maps/Burg/Creatures/c0001.inf"),
              "CID=Wolf1\r\nClass=wolf\r\nPosX=4\r\nPosY=6\r\nPosL=1\r\n");
    EXPECT_EQ(inst.prompter.transcript().size(), 1u);

    // A floor texture dropped on the board asks nothing and writes no file.
    drop(tree.topLevelItem(0)->child(0), 5, 6);
    EXPECT_EQ(QDir(inst.mapDir() + QStringLiteral("/Burg/Creatures")).entryList(QDir::Files),
              QStringList{QStringLiteral("c0001.inf")});
    EXPECT_EQ(inst.prompter.transcript().size(), 1u);

    // Triggering the item a second time hides the browser again.
    Window().Action(QStringLiteral("mnuViewClasses"))->trigger();
    EXPECT_FALSE(browser.isVisible());
}

}  // namespace

#include "classitems_test.moc"
