/*
 * Drives the editor's main window against a scratch installation: its menus with their captions,
 * keys and enabled states, the maps folder taken from the game's ini files, quitting and closing
 * with their questions, the settings it restores and saves, the toolbox's place and panels, and
 * opening, saving, exporting, converting and reopening maps through the menus. MainWindowTest
 * builds the window lazily in Window(), so a test can write settings or files first and have Load
 * read them; resetting window makes the next call build a new one, as on a new run. Prompts go to
 * the installation's scripted prompter, which answers from a queue and keeps a transcript.
 * kMenuItems and kEnabled are tables of expected item states, checked in loops.
 */
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <memory>

#include "app/ui/frmmapeditmain.h"
#include "app/ui/frmselectmap.h"
#include "app/ui/progressbar.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "editing/ui/frmpopupcontrol.h"
#include "sectors/ui/frmsectors.h"
#include "support/dialogs.h"
#include "support/edits.h"
#include "support/installation.h"
#include "toolkit/settingskeys.h"
#include "version.h"
#include "view/ui/mapview.h"

// Readable QString values in failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mapedit;
using mapedit::test::Installation;
using mapedit::test::WhenDialogShown;

namespace {

// Builds a QString from a UTF-8 literal, which the captions with umlauts need.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A missing file adds a failure but still returns, empty, so the test goes on and reports at its
// own checks.
QByteArray ReadFixture(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "fixture missing: " << path.toStdString();
    return f.readAll();
}

// A close through the title bar: the window system's close event is spontaneous, unlike the
// program's own close(). Returns whether the window agreed to close.
bool CloseByUser(QWidget& window) {
    // notify delivers the event at once; isAccepted afterwards is the window's answer.
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(&window, &event);
    return event.isAccepted();
}

// Each test gets its own installation and state; the window is built only when first needed.
class MainWindowTest : public ::testing::Test {
protected:
    // The state holds the installation's paths before any window reads it.
    MainWindowTest() { inst.fillState(state); }

    // The same window is returned until a test resets window.
    frmMapEditMain& Window() {
        if (!window) {
            window = std::make_unique<frmMapEditMain>(state, inst.platform());
            window->Load();
            window->show();
        }
        return *window;
    }
    // Looks an item up by its Latin-1 object name.
    QAction* Item(const char* name) { return Window().Action(QString::fromLatin1(name)); }
    QString Setting(const char* key) {
        return inst.settings().get(QStringLiteral("OrvoEngine"), QStringLiteral("MapEdit"),
                                   QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    void SetSetting(const char* key, const QString& value) {
        inst.settings().set(QStringLiteral("OrvoEngine"), QStringLiteral("MapEdit"),
                            QString::fromLatin1(key), value);
    }
    // The game's data file, which the info file's AppData entry names through %app%.
    void WriteDataIni(const QByteArray& bytes) {
        inst.dir().write(QStringLiteral("Games/Demo/Demo.ini"), bytes);
    }

    Installation inst;
    ModMapEdit state;
    // Null until Window() is first called; reset by tests that act out a new run.
    std::unique_ptr<frmMapEditMain> window;
};

struct ItemSpec {
    const char* name;
    int index;  // element of a menu array, -1 for none
    // An empty caption marks a separator.
    const char* caption;
    const char* shortcut;
    // The state expected right after Load, before any map is open.
    bool enabled;
    bool visible;
    bool checkable;
};

// Every item under its menu, in order, as the window shows it after its load.
const ItemSpec kMenuItems[] = {
    {"mnuNew", -1, "Neu...", "Ctrl+N", true, true, false},
    {"mnuOpen", -1, "Öffnen...", "Ctrl+O", true, true, false},
    {"mnuConvertAllMaps", -1, "Alle Karten konvertieren", "", true, true, false},
    {"mnuSave", -1, "Speichern", "Ctrl+S", false, true, false},
    {"mnuCompareSaved", -1, "Mit gespeicherter Fassung vergleichen", "", false, true, false},
    {"mnuExport", -1, "Exportieren für Orvo!Engine 2.0", "", false, true, false},
    {"mnuClose", -1, "Schließen", "Ctrl+X", false, true, false},
    {"mnuUndo", -1, "Rückgängig", "Ctrl+Z", false, true, false},
    {"mnuRedo", -1, "Wiederherstellen", "Ctrl+Y", false, true, false},
    {"mnuEditSep0", -1, "", "", true, true, false},
    {"mnuMassSelectSector", -1, "Sektor-Massenzuweisung", "F2", true, true, false},
    {"mnuMassSelectWall", -1, "Wand-Massenzuweisung", "F3", true, true, false},
    {"mnuUndoLast", -1, "Letztes Löschen rückgängig", "", false, true, false},
    {"mnuEditMapProperties", -1, "Karten-Eigenschaften...", "", false, true, false},
    {"mnuViewMarkSelectedField", -1, "Gewähltes Kartenfeld hervorheben", "", true, true, true},
    {"mnuViewSectorColors", -1, "Sektoren farblich markieren", "", true, true, true},
    {"mnuViewSep1", -1, "", "", true, true, false},
    {"mnuViewToolbox", -1, "Hilfmittel", "", true, true, true},
    {"mnuViewSectors", -1, "Sektoren", "", true, true, true},
    {"mnuViewClasses", -1, "Klassen", "", true, true, true},
    {"mnuViewObjectList", -1, "Objektliste", "", true, true, true},
    {"mnuViewSep2", -1, "", "", true, true, false},
    {"mnuViewMode", 0, "Allgemein", "", true, true, true},
    {"mnuViewMode", 1, "Humans (Menschen)", "", true, true, true},
    {"mnuViewMode", 2, "Creatures (Kreaturen)", "", true, true, true},
    {"mnuViewMode", 3, "Items (Gegenstände)", "", true, true, true},
    {"mnuViewMode", 4, "Sprites (Objekte)", "", true, true, true},
    {"mnuViewMode", 5, "Bodentexturen", "", true, true, true},
    {"mnuViewMode", 6, "Sektorenkarte", "", true, true, true},
    {"mnuViewSep3", -1, "", "", true, true, false},
    {"mnuViewAddDisplay", -1, "Grafische Ansicht hinzufügen...", "", true, true, false},
    {"mnuViewRemoveDisplay", -1, "Grafische Ansicht entfernen", "", true, true, false},
    {"mnuViewRemoveDisplayThis", 0, "(Keine Displays vorhanden)", "", true, true, false},
    {"mnuViewSep4", -1, "", "", true, true, false},
    {"mnuViewZoomIn", -1, "Vergrößern", "Ctrl++", true, true, false},
    {"mnuViewZoomOut", -1, "Verkleinern", "Ctrl+-", true, true, false},
    {"mnuViewZoomReset", -1, "Originalgröße", "Ctrl+0", true, true, false},
    {"mnuViewSep5", -1, "", "", true, true, false},
    {"mnuViewObjects", -1, "Objekte anzeigen", "", true, true, true},
    {"mnuViewLevelBelow", -1, "Ebene darunter anzeigen", "", true, true, true},
    {"mnuViewGrid", -1, "Gitter anzeigen", "", true, true, true},
    {"mnuViewWallWidth", -1, "Wandstärke auf dem Brett", "", true, true, false},
    {"mnuViewWallWidthN", 0, "1 Pixel", "", true, true, true},
    {"mnuViewWallWidthN", 1, "2 Pixel", "", true, true, true},
    {"mnuViewWallWidthN", 2, "3 Pixel", "", true, true, true},
    {"mnuTestMap", -1, "Karte testen", "F6", false, true, false},
    {"mnuToolsCheckMap", -1, "Karte prüfen...", "F7", false, true, false},
    {"mnuToolsSep1", -1, "", "", true, true, false},
    {"mnuToolsSetCustomStart", -1, "Benutzerdefinierten Startpunkt festlegen", "", true, true,
     false},
    {"mnuToolsSep3", -1, "", "", true, true, false},
    {"mnuToolsScript", -1, "Karten-Skript", "", false, true, false},
    {"mnuToolsScriptEdit", -1, "Bearbeiten", "", true, true, false},
    {"mnuToolsScriptAddProc", -1, "Prozedur hinzufügen...", "", true, true, false},
    {"mnuToolsScriptEditor", -1, "Orvo Skript-Editor", "", false, true, false},
    {"mnuToolsSep2", -1, "", "", true, true, false},
    {"mnuClassManager", -1, "Klassen-Browser", "", false, true, false},
    {"mnuToolsWindowsExplorer", -1, "Windows-Explorer", "", true, true, false},
    {"mnuToolsDevCenter", -1, "Orvo DevCenter", "", true, true, false},
    {"mnuToolsRegionEdit", -1, "Orvo RegionEdit", "", true, true, false},
    {"mnuToolsClassDB", -1, "Klassen-Datenbank", "", true, true, false},
    {"mnuShowClassDB", 0, "Humans (Menschen)", "", false, true, false},
    {"mnuShowClassDB", 1, "Creatures (Kreaturen)", "", false, true, false},
    {"mnuShowClassDB", 2, "Items (Gegenstände)", "", false, true, false},
    {"mnuShowClassDB", 3, "Sprites (Objekte)", "", false, true, false},
    {"mnuToolsClassDBSep1", -1, "", "", true, true, false},
    {"mnuToolsSetClassDBs", -1, "Festlegen...", "", true, true, false},
    {"mnuWallThickness", -1, "Dicke", "", true, true, false},
    {"mnuWallColor", -1, "Farbe", "", true, true, false},
    {"mnuWallNameID", -1, "Namens-ID", "", true, true, false},
    {"mnuWallStability", -1, "Stabilität", "", true, true, false},
    {"mnuWallHeat", -1, "Hitze", "", true, true, false},
    {"mnuSectorSelection", 0, "Sektor X", "", true, true, false},
    {"mnuInsNew", -1, "(Neu)", "", true, true, false},
    // A hidden action is never enabled in Qt.
    {"mnuEditOld", 0, "\"...\" ändern", "", false, false, false},
    {"mnuDelObj", -1, "Löschen", "", true, true, false},
    {"mnuDelOld", 0, "vvv    (bitte wählen)    vvv", "", true, true, false},
};

// The item names of a menu, in its order; an array element as name(index).
QStringList ItemNames(const QMenu& menu) {
    QStringList names;
    for (QAction* a : menu.actions()) {
        // Only the elements of a menu array carry an "index" property; on plain items it is
        // invalid.
        const QVariant index = a->property("index");
        names.append(index.isValid() ? a->objectName() + QStringLiteral("(%1)").arg(index.toInt())
                                     : a->objectName());
    }
    return names;
}

}  // namespace

TEST_F(MainWindowTest, TheMenuBarCarriesEveryMenuInOrderWithTheFourPopupsHidden) {
    QStringList names, captions, visible;
    // The menu bar's actions are the menus themselves, in bar order.
    for (QAction* a : Window().menuBar()->actions()) {
        names.append(a->objectName());
        captions.append(a->text());
        if (a->isVisible()) visible.append(a->objectName());
    }
    EXPECT_EQ(names.join(u' '),
              QStringLiteral("mnuMap mnuEdit mnuView mnuUpdate mnuTools mnuAbout "
                             "mnuSquare mnuWall mnuSectorSelect mnuInsObj"));
    EXPECT_EQ(captions.join(u'|'),
              U("Karte|Bearbeiten|Ansicht|Update!|Extras|Info!|Kartenfeld|Wand|Sektor wählen|"
                "Objekt Einfügen"));
    // The last four menus are in the bar but hidden.
    EXPECT_EQ(visible.join(u' '),
              QStringLiteral("mnuMap mnuEdit mnuView mnuUpdate mnuTools mnuAbout"));
    // The Update! menu has a key of its own.
    EXPECT_EQ(Item("mnuUpdate")->shortcut(), QKeySequence(QStringLiteral("F5")));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Orvo! Map Editor"));

    EXPECT_EQ(ItemNames(*Window().Menu(QStringLiteral("mnuView"))).join(u' '),
              QStringLiteral("mnuViewMarkSelectedField mnuViewSectorColors mnuViewSep1 "
                             "mnuViewToolbox mnuViewSectors mnuViewClasses mnuViewObjectList "
                             "mnuViewSep2 "
                             "mnuViewMode(0) mnuViewMode(1) mnuViewMode(2) mnuViewMode(3) "
                             "mnuViewMode(4) mnuViewMode(5) mnuViewMode(6) mnuViewSep3 "
                             "mnuViewAddDisplay mnuViewRemoveDisplay mnuViewSep4 "
                             "mnuViewZoomIn mnuViewZoomOut mnuViewZoomReset mnuViewSep5 "
                             "mnuViewObjects mnuViewLevelBelow mnuViewGrid mnuViewWallWidth"));
    EXPECT_EQ(ItemNames(*Window().Menu(QStringLiteral("mnuTools"))).join(u' '),
              QStringLiteral("mnuTestMap mnuToolsCheckMap mnuToolsSep1 mnuToolsSetCustomStart "
                             "mnuToolsSep3 "
                             "mnuToolsScript mnuToolsSep2 mnuClassManager "
                             "mnuToolsWindowsExplorer mnuToolsDevCenter mnuToolsRegionEdit "
                             "mnuToolsClassDB"));
    EXPECT_EQ(ItemNames(*Window().Menu(QStringLiteral("mnuInsObj"))).join(u' '),
              QStringLiteral("mnuInsNew mnuEditOld(0) mnuDelObj"));
    // mnuInsNew is the menu's default action.
    EXPECT_EQ(Window().Menu(QStringLiteral("mnuInsObj"))->defaultAction(), Item("mnuInsNew"));
    // The square menu holds one item, "Sektor".
    EXPECT_EQ(Window().Menu(QStringLiteral("mnuSquare"))->actions().size(), 1);
    EXPECT_EQ(Window().Menu(QStringLiteral("mnuSquare"))->actions()[0]->text(),
              QStringLiteral("Sektor"));
}

TEST_F(MainWindowTest, EveryItemHasItsCaptionShortcutAndStateAfterTheLoad) {
    for (const ItemSpec& item : kMenuItems) {
        const QString name = QString::fromLatin1(item.name);
        // Array elements are looked up by name and index, plain items by name alone.
        QAction* a =
            item.index < 0 ? Window().Action(name) : Window().MenuElement(name, item.index);
        ASSERT_NE(a, nullptr) << item.name << item.index;
        // Name and index for failure messages, e.g. "mnuViewMode(3)".
        const std::string what = std::string(item.name) + "(" + std::to_string(item.index) + ")";
        EXPECT_EQ(a->text(), U(item.caption)) << what;
        // Captions are empty exactly for separators.
        EXPECT_EQ(a->isSeparator(), *item.caption == 0) << what;
        // An empty shortcut string gives an empty key sequence, so an item listed without a key
        // must have none.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut))) << what;
        EXPECT_EQ(a->isEnabled(), item.enabled) << what;
        EXPECT_EQ(a->isVisible(), item.visible) << what;
        EXPECT_EQ(a->isCheckable(), item.checkable) << what;
    }
    // The view mode 0 carries the check mark; the check items start unchecked.
    for (int i = 0; i < 7; ++i) {
        // Only mode 0 is checked after Load.
        EXPECT_EQ(Window().MenuElement(QStringLiteral("mnuViewMode"), i)->isChecked(), i == 0)
            << i;
    }
    EXPECT_FALSE(Item("mnuViewMarkSelectedField")->isChecked());
}

// When each item is enabled: without a map, with a map open, and with a map open while a
// game engine hosts the editor. Items with a rule of their own (the undo history, deletions,
// class-database files) stay disabled here, with nothing to undo and no files.
struct EnabledSpec {
    // The expected enabled state in each of three situations, one column per field below.
    const char* name;
    int index;
    bool noMap;
    bool mapOpen;
    bool hostedMapOpen;
};

// mnuNew, mnuOpen and mnuConvertAllMaps work only without a map, the map commands only with one,
// and mnuClassManager only in the hosted column.
const EnabledSpec kEnabled[] = {
    {"mnuMap", -1, true, true, true},
    {"mnuNew", -1, true, false, false},
    {"mnuOpen", -1, true, false, false},
    {"mnuConvertAllMaps", -1, true, false, false},
    {"mnuSave", -1, false, true, true},
    {"mnuCompareSaved", -1, false, true, true},
    {"mnuExport", -1, false, true, true},
    {"mnuClose", -1, false, true, true},
    {"mnuEdit", -1, false, true, true},
    {"mnuUndo", -1, false, false, false},
    {"mnuRedo", -1, false, false, false},
    {"mnuMassSelectSector", -1, true, true, true},
    {"mnuMassSelectWall", -1, true, true, true},
    {"mnuUndoLast", -1, false, false, false},
    {"mnuEditMapProperties", -1, false, true, true},
    {"mnuView", -1, false, true, true},
    {"mnuViewMarkSelectedField", -1, true, true, true},
    {"mnuViewToolbox", -1, true, true, true},
    {"mnuViewMode", 0, true, true, true},
    {"mnuViewMode", 6, true, true, true},
    {"mnuViewAddDisplay", -1, true, true, true},
    {"mnuUpdate", -1, false, true, true},
    {"mnuTools", -1, true, true, true},
    {"mnuTestMap", -1, false, true, true},
    {"mnuToolsCheckMap", -1, false, true, true},
    {"mnuToolsSetCustomStart", -1, true, true, true},
    {"mnuToolsScript", -1, false, true, true},
    {"mnuToolsScriptEdit", -1, true, true, true},
    {"mnuToolsScriptEditor", -1, false, false, false},
    {"mnuClassManager", -1, false, false, true},
    {"mnuToolsWindowsExplorer", -1, true, true, true},
    {"mnuShowClassDB", 0, false, false, false},
    {"mnuToolsSetClassDBs", -1, true, true, true},
    {"mnuAbout", -1, true, true, true},
    {"mnuWallColor", -1, true, true, true},
    {"mnuInsNew", -1, true, true, true},
    {"mnuEditOld", 0, false, false, false},
};

TEST_F(MainWindowTest, EveryItemIsEnabledPerItsColumnWhenAMapOpensAndCloses) {
    // Names the three columns of kEnabled; the value is printed in failure messages.
    enum Column { NoMap, MapOpen, HostedMapOpen };
    auto expectColumn = [&](Column column) {
        for (const EnabledSpec& item : kEnabled) {
            const QString name = QString::fromLatin1(item.name);
            QAction* a =
                item.index < 0 ? Window().Action(name) : Window().MenuElement(name, item.index);
            ASSERT_NE(a, nullptr) << item.name;
            // Picks the table value for the column under test.
            const bool expected = column == NoMap     ? item.noMap
                                  : column == MapOpen ? item.mapOpen
                                                      : item.hostedMapOpen;
            EXPECT_EQ(a->isEnabled(), expected)
                << item.name << "(" << item.index << ") in column " << column;
        }
    };
    expectColumn(NoMap);  // as the window starts
    // SetMapMenus sets the items as for an open map without any document; only the enabled states
    // are looked at.
    Window().SetMapMenus(true);
    expectColumn(MapOpen);
    Window().SetMapMenus(false);
    expectColumn(NoMap);
    // EngineHooked is read when the menus are set, so it is set first.
    state.EngineHooked = true;
    Window().SetMapMenus(true);
    expectColumn(HostedMapOpen);

    // While a conversion, export or save runs, the six map commands wait; nothing else moves.
    state.Document.Open(std::make_unique<Map>(), QStringLiteral("Burg"));
    Window().SetMapMenuBusy(true);
    for (const EnabledSpec& item : kEnabled) {
        const QString name = QString::fromLatin1(item.name);
        // The six commands that must wait while busy.
        const bool mapCommand = QStringList{"mnuNew",  "mnuOpen",   "mnuConvertAllMaps",
                                            "mnuSave", "mnuExport", "mnuClose"}
                                    .contains(name);
        QAction* a =
            item.index < 0 ? Window().Action(name) : Window().MenuElement(name, item.index);
        // Busy turns those six off and leaves each other item in the table at its hosted column
        // value.
        EXPECT_EQ(a->isEnabled(), !mapCommand && item.hostedMapOpen) << item.name;
    }
    Window().SetMapMenuBusy(false);
    // After the busy state the hosted map-open column holds again.
    expectColumn(HostedMapOpen);
}

TEST_F(MainWindowTest, TheMapsFolderIsWorkedOutFromTheGamesIniFiles) {
    const QString elsewhere = inst.file(QStringLiteral("Elsewhere"));
    // A data file that sets MapEditDir under [Linker], with CR LF line ends.
    const QByteArray elsewhereText = "[Linker]\r\nMapEditDir=" + elsewhere.toUtf8() + "\r\n";
    // Only the first case moves the maps folder: the info file names the data file with a
    // lower-case %app%, and that file has MapEditDir; each other case keeps inst.mapDir().
    struct Case {
        const char* what;
        QByteArray infFile;
        QByteArray dataIni;
        QString mapDir;
    } cases[] = {
        {"MapEditDir of the data file", "[Engine1.0]\r\nAppData=%app%\\Demo.ini\r\n",
         elsewhereText, elsewhere},
        {"no MapEditDir", "[Engine1.0]\r\nAppData=%app%\\Demo.ini\r\n", "[Linker]\r\n",
         inst.mapDir()},
        {"no AppData", "[Engine1.0]\r\nTitle=Demo\r\n", elsewhereText, inst.mapDir()},
        {"%APP% is not %app%", "[Engine1.0]\r\nAppData=%APP%\\Demo.ini\r\n", elsewhereText,
         inst.mapDir()},
        {"no info file", QByteArray(), elsewhereText, inst.mapDir()},
    };
    for (const Case& c : cases) {
        // A null infFile makes the case delete the info file.
        if (c.infFile.isNull()) {
            QFile::remove(inst.gameInfFile());
        } else {
            inst.dir().write(QStringLiteral("Games/Demo/orvoengine.inf"), c.infFile);
        }
        WriteDataIni(c.dataIni);
        // The other folder exists in each case, so no question about creating it is asked and the
        // transcript stays empty.
        QDir().mkpath(elsewhere);
        inst.prompter.clear();
        // A new window per case, since the maps folder is worked out in Load.
        frmMapEditMain w(state, inst.platform());
        w.Load();
        EXPECT_EQ(state.MapDir, c.mapDir) << c.what;
        EXPECT_TRUE(inst.prompter.transcript().empty()) << c.what;
    }
}

TEST_F(MainWindowTest, AMissingMapsFolderIsCreatedOnlyWhenTheUserSaysYes) {
    // A two-level path under the installation that does not exist yet.
    const QString deep = inst.file(QStringLiteral("Karten/Neu"));
    WriteDataIni("[Linker]\r\nMapEditDir=" + deep.toUtf8() + "\r\n");
    // No comes first, so the folder is still missing when the Yes window asks.
    for (int answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        inst.prompter.clear();
        inst.prompter.queueButton(answer);
        frmMapEditMain w(state, inst.platform());
        w.Load();
        // Each new window asks once.
        ASSERT_EQ(inst.prompter.transcript().size(), 1u);
        const PromptRecord& asked = inst.prompter.transcript()[0];
        EXPECT_EQ(asked.text, QStringLiteral("Das Kartenverzeichnis ") + deep +
                                  QStringLiteral(" existiert nicht. Soll es erstellt werden?"));
        EXPECT_EQ(asked.title, QStringLiteral("Map path"));
        EXPECT_EQ(asked.style, 4);
        // Yes creates the whole path; No leaves it absent.
        EXPECT_EQ(QFileInfo(deep).isDir(), answer == MsgAnswer::Yes);
    }
}

TEST_F(MainWindowTest, QuittingThroughTheTitleBarAsksAndOnlyYesCloses) {
    // Building the window first keeps the queued answer for the close.
    Window();
    inst.prompter.queueButton(MsgAnswer::No);
    // No refuses the quit.
    EXPECT_FALSE(CloseByUser(Window()));
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(inst.prompter.transcript()[0].text, QStringLiteral("Beenden?"));
    EXPECT_EQ(inst.prompter.transcript()[0].title, QStringLiteral("Beenden"));
    EXPECT_EQ(inst.prompter.transcript()[0].style, 36);
    EXPECT_EQ(Setting("frmMapEditMain.Left"), QStringLiteral("<none>"));  // not unloaded

    inst.prompter.queueButton(MsgAnswer::Yes);
    EXPECT_TRUE(CloseByUser(Window()));
    EXPECT_EQ(inst.prompter.transcript().size(), 2u);
    // Yes closes, and the window writes its place as it unloads.
    EXPECT_NE(Setting("frmMapEditMain.Left"), QStringLiteral("<none>"));
}

TEST_F(MainWindowTest, TheProgramsOwnCloseAsksNothing) {
    // close() from the program is not spontaneous, so the window hides without a question.
    Window().close();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(inst.prompter.transcript().empty());
}

TEST_F(MainWindowTest, HostedByAnEngineTheWindowOnlyHidesAndOffersTheClassManager) {
    // Set before Window() so that Load sees the editor as hosted.
    state.EngineHooked = true;
    EXPECT_TRUE(Item("mnuClassManager")->isEnabled());
    inst.prompter.queueButton(MsgAnswer::Yes);
    // Even after Yes, the hosted window refuses the close and only hides.
    EXPECT_FALSE(CloseByUser(Window()));
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(inst.prompter.texts(), QStringList{QStringLiteral("Beenden?")});
}

TEST_F(MainWindowTest, PositionAndViewSettingsAreRestoredOnLoadAndSavedOnUnload) {
    // Place and view settings are written before the window exists, so Load restores them.
    SetSetting("frmMapEditMain.Left", QStringLiteral("40"));
    SetSetting("frmMapEditMain.Top", QStringLiteral("30"));
    SetSetting("frmMapEditMain.Width", QStringLiteral("640"));
    SetSetting("frmMapEditMain.Height", QStringLiteral("480"));
    // "Wahr" is read as true and "0" as false.
    SetSetting("MarkSelectedField", QStringLiteral("Wahr"));
    SetSetting("SectorColors", QStringLiteral("0"));
    SetSetting("Zoom", QStringLiteral("150"));
    EXPECT_EQ(Window().pos(), QPoint(40, 30));
    EXPECT_EQ(Window().size(), QSize(640, 480));
    EXPECT_TRUE(Window().View().MarkSelectedField);
    EXPECT_FALSE(Window().View().SectorColors);
    EXPECT_EQ(Window().View().Zoom(), 150);
    // One step in from 150 gives 200, the value saved below.
    Window().View().ZoomIn();

    Window().move(70, 50);
    Window().resize(700, 500);
    Window().View().MarkSelectedField = false;
    Window().View().SectorColors = true;
    // close() unloads the window, which writes the settings.
    Window().close();
    EXPECT_EQ(Setting("frmMapEditMain.Left"), QStringLiteral("70"));
    EXPECT_EQ(Setting("frmMapEditMain.Top"), QStringLiteral("50"));
    EXPECT_EQ(Setting("frmMapEditMain.Width"), QStringLiteral("700"));
    EXPECT_EQ(Setting("frmMapEditMain.Height"), QStringLiteral("500"));
    // Booleans are written as "True" or "False", whatever form they were read in.
    EXPECT_EQ(Setting("MarkSelectedField"), QStringLiteral("False"));
    EXPECT_EQ(Setting("SectorColors"), QStringLiteral("True"));
    EXPECT_EQ(Setting("Zoom"), QStringLiteral("200"));
}

TEST_F(MainWindowTest, EveryToolWindowShowsItsWholeFrameOnScreen) {
    // Places stored past the screen's edges, and the class browser's first place right of the
    // main window, which here ends at the screen's right edge.
    SetSetting("frmPopupControl.Left", QStringLiteral("5000"));
    // The stored places lie past the screen's top, right, left and bottom edges.
    SetSetting("frmPopupControl.Top", QStringLiteral("-300"));
    SetSetting("frmSectors.Left", QStringLiteral("-90"));
    SetSetting("frmSectors.Top", QStringLiteral("4000"));
    const QRect screen = Window().screen()->availableGeometry();
    Window().resize(400, 300);
    // Placing the frame's left at right - width + 1 makes its right edge the screen's right edge,
    // so any place right of the main window is off the screen.
    Window().move(screen.right() - Window().frameGeometry().width() + 1, screen.top());
    ASSERT_EQ(Window().frameGeometry().right(), screen.right());

    // Each item shows its tool window.
    for (const char* item : {"mnuViewToolbox", "mnuViewSectors", "mnuViewClasses"}) {
        Item(item)->trigger();
    }
    // Lets the windows be placed and shown before their frames are measured.
    QCoreApplication::processEvents();
    for (const char* name : {"frmPopupControl", "frmSectors", "frmClasses"}) {
        SCOPED_TRACE(name);
        auto* tool = Window().findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(tool->isVisible());
        const QRect frame = tool->frameGeometry();
        // Formats a rectangle as "x,y wxh" for failure messages.
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .toStdString();
        };
        EXPECT_TRUE(screen.contains(frame)) << text(frame) << " on " << text(screen);
        // The frame is the window's own plus the window system's edges: its buttons are in.
        EXPECT_TRUE(frame.contains(tool->geometry()));
    }
}

TEST_F(MainWindowTest, TheClassDatabasePathsSitInTheItemsAndEnableThemWhenPresent) {
    // The registry names a file for the Items database, and that file exists.
    inst.registry().WriteValue(Hive::LocalMachine,
                               QString::fromLatin1(SettingsKeys::kEngineClassDbKey),
                               QStringLiteral("Items"), inst.file(QStringLiteral("db/items.ods")));
    inst.dir().write(QStringLiteral("db/items.ods"), "x");
    // A Humans database in the game's own Information folder.
    inst.dir().write(QStringLiteral("Games/Demo/Information/Humans.xls"), "x");
    // Expected paths in menu order: Humans from the game folder, Creatures from the resource
    // folder, Items from the registry, Sprites from the resource folder.
    const QString expected[4] = {
        inst.gamePath() + QStringLiteral("/Information/Humans.xls"),
        inst.resPath() + QStringLiteral("/Information/Creatures.xls"),
        inst.file(QStringLiteral("db/items.ods")),
        inst.resPath() + QStringLiteral("/Information/Sprites.xls"),
    };
    // Only the entries whose file exists are enabled; the path is stored even when the file is
    // missing.
    const bool enabled[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        QAction* item = Window().MenuElement(QStringLiteral("mnuShowClassDB"), i);
        EXPECT_EQ(item->data().toString(), expected[i]) << i;
        EXPECT_EQ(item->isEnabled(), enabled[i]) << i;
    }
}

TEST_F(MainWindowTest, InfoShowsTheAboutBox) {
    // The About box is a single message with the program name, the version and the game.
    Item("mnuAbout")->trigger();
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    const PromptRecord& about = inst.prompter.transcript()[0];
    // Lines joined by CR LF, with the version from version.h and the game's key.
    EXPECT_EQ(about.text, QStringLiteral("Orvo!Engine Map Editor (Karten-Editor)\r\n\r\n"
                                         "Version: %1.%2.%3\r\nGame: Demo\r\n\r\n")
                              .arg(MAPEDIT_VERSION_MAJOR)
                              .arg(MAPEDIT_VERSION_MINOR)
                              .arg(MAPEDIT_VERSION_PATCH));
    EXPECT_EQ(about.title, QStringLiteral("Info"));
    EXPECT_EQ(about.style, 64);
    // MAPEDIT_VERSION must agree with its three parts.
    EXPECT_EQ(QStringLiteral("%1.%2.%3")
                  .arg(MAPEDIT_VERSION_MAJOR)
                  .arg(MAPEDIT_VERSION_MINOR)
                  .arg(MAPEDIT_VERSION_PATCH),
              QStringLiteral(MAPEDIT_VERSION));
}

TEST_F(MainWindowTest, SelectMapListsTheMapsAndReturnsOnlyAConfirmedName) {
    // Two maps by their .inf files, one with an upper-case extension, plus files that are not
    // maps: a .txt and a file inside a map's folder.
    inst.dir().write(QStringLiteral("Games/Demo/Maps/Burg.inf"), "");
    inst.dir().write(QStringLiteral("Games/Demo/Maps/alt.INF"), "");
    inst.dir().write(QStringLiteral("Games/Demo/Maps/notes.txt"), "");
    inst.dir().write(QStringLiteral("Games/Demo/Maps/Burg/Burg.dat"), "");
    frmSelectMap dialog;
    EXPECT_EQ(dialog.windowTitle(), U("Karte auswählen"));
    dialog.LookWhere = inst.mapDir();
    // Ready() fills the list from LookWhere.
    dialog.Ready();
    dialog.Ready();  // filling twice lists each map once
    auto* cmbMaps = dialog.findChild<QComboBox*>(QStringLiteral("cmbMaps"));
    auto* cmdOK = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    // Only the two .inf files count, named without their extension; "alt" before "Burg" shows that
    // the order ignores case, since by character codes "B" comes first.
    ASSERT_EQ(cmbMaps->count(), 2);
    EXPECT_EQ(cmbMaps->itemText(0), QStringLiteral("alt"));
    EXPECT_EQ(cmbMaps->itemText(1), QStringLiteral("Burg"));
    EXPECT_EQ(cmdOK->text(), QStringLiteral("OK"));

    dialog.show();
    dialog.reject();  // closed without "OK"
    // SelectedMap is set only through OK or a double click, so a rejected dialog leaves it empty.
    EXPECT_EQ(dialog.SelectedMap, QString());
    cmbMaps->setCurrentText(QStringLiteral("Getippt"));  // a typed name counts as it is
    cmdOK->click();
    // The typed text is taken as the name, and the dialog closes.
    EXPECT_EQ(dialog.SelectedMap, QStringLiteral("Getippt"));
    EXPECT_FALSE(dialog.isVisible());

    frmSelectMap again;
    again.LookWhere = inst.mapDir();
    again.Ready();
    again.show();
    auto* edit = again.findChild<QComboBox*>(QStringLiteral("cmbMaps"))->lineEdit();
    // A double click in the combo box's edit field; the first entry, "alt", is current at that
    // time.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), edit->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &dbl);
    // The double click takes the current entry and closes the dialog as OK does.
    EXPECT_EQ(again.SelectedMap, QStringLiteral("alt"));
    EXPECT_FALSE(again.isVisible());
}

// While the export lets the window process events, the map commands are disabled; afterwards
// they follow the open map again.
TEST_F(MainWindowTest, MapCommandsAreDisabledWhileAnExportRuns) {
    // A 5 x 4 map with 2 levels is created and opened from its files.
    ASSERT_TRUE(Window().Commands().CreateMap(QStringLiteral("Burg"), 5, 4, 2));
    ASSERT_TRUE(Window().Commands().LoadMap(QStringLiteral("Burg"), false));
    const char* const items[] = {"mnuNew",  "mnuOpen",   "mnuConvertAllMaps",
                                 "mnuSave", "mnuExport", "mnuClose"};
    QStringList enabledDuring;
    bool ran = false;
    // Queued on the window, it runs only when the export lets events through, and it records which
    // commands are enabled at that moment.
    QTimer::singleShot(0, &Window(), [&] {
        ran = true;
        for (const char* name : items) {
            if (Item(name)->isEnabled()) enabledDuring.append(QString::fromLatin1(name));
        }
    });
    Item("mnuExport")->trigger();
    // ran shows that the export did process events.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(enabledDuring.isEmpty()) << enabledDuring.join(u' ').toStdString();
    for (const char* name : items) {
        // After the export the commands follow the open map: Save, Export and Close on; New, Open
        // and Convert off.
        const bool mapOnly = QByteArray(name) == "mnuSave" || QByteArray(name) == "mnuExport" ||
                             QByteArray(name) == "mnuClose";
        EXPECT_EQ(Item(name)->isEnabled(), mapOnly) << name;
    }
}

TEST_F(MainWindowTest, OpenSaveCloseAndReopenAMapThroughTheMenus) {
    ASSERT_TRUE(Window().Commands().CreateMap(QStringLiteral("Burg"), 5, 4, 2));
    // Clearing after the create leaves only the open's prompts in the transcript.
    inst.prompter.clear();

    QObject scope;
    QStringList listed;
    // Answers the select dialog as it appears: records its entries and confirms the first.
    WhenDialogShown(scope, QStringLiteral("frmSelectMap"), [&](QWidget& dialog) {
        auto* cmbMaps = dialog.findChild<QComboBox*>(QStringLiteral("cmbMaps"));
        for (int i = 0; i < cmbMaps->count(); ++i) listed.append(cmbMaps->itemText(i));
        cmbMaps->setCurrentIndex(0);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    Item("mnuOpen")->trigger();
    // Only Burg exists in the maps folder.
    EXPECT_EQ(listed, QStringList{QStringLiteral("Burg")});
    ASSERT_EQ(state.MapName, QStringLiteral("Burg"));
    EXPECT_TRUE(inst.prompter.transcript().empty());
    // The open ends with one beep and no message.
    EXPECT_EQ(inst.prompter.beeps(), 1);
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Orvo! Map Editor - Burg"));
    EXPECT_TRUE(Item("mnuSave")->isEnabled());
    EXPECT_FALSE(Item("mnuOpen")->isEnabled());
    EXPECT_FALSE(Window().findChild<QProgressBar*>(QStringLiteral("pbrOp"))->isVisible());
    // The toolbox opens with the map.
    frmPopupControl& toolbox = Window().PopupControl();
    EXPECT_TRUE(toolbox.isVisible());
    EXPECT_EQ(toolbox.PanelText(4), QStringLiteral("Karte geladen."));
    EXPECT_EQ(toolbox.LevelText(), QStringLiteral("1"));
    // The level box's upper limit is the map's 2 levels.
    EXPECT_EQ(toolbox.findChild<UpDown*>(QStringLiteral("updLevel"))->Max(), 2);
    EXPECT_EQ(Window().View().Level, 1);

    // A change marks the title until it is saved.
    state.Document.map()->Square(2, 3, 2).Wall(0).SetEnabled(true);
    test::MakeMapChanged(state);
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Orvo! Map Editor - Burg *"));
    Item("mnuSave")->trigger();
    // Saving reports on panel 4 and drops the title's mark.
    EXPECT_EQ(toolbox.PanelText(4), QStringLiteral("Karte gespeichert."));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Orvo! Map Editor - Burg"));

    Item("mnuExport")->trigger();
    ASSERT_FALSE(inst.prompter.transcript().empty());
    // The export ends with a message titled "Fertig" and hides the progress bar again.
    EXPECT_EQ(inst.prompter.transcript().back().title, QStringLiteral("Fertig"));
    EXPECT_FALSE(Window().findChild<QProgressBar*>(QStringLiteral("pbrOp"))->isVisible());

    inst.prompter.clear();
    // Yes to "Karte schließen?"; with no changes, no second question follows.
    inst.prompter.queueButton(MsgAnswer::Yes);
    Item("mnuClose")->trigger();
    EXPECT_EQ(inst.prompter.texts(), QStringList{U("Karte schließen?")});
    EXPECT_EQ(state.MapName, QString());
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Orvo! Map Editor"));
    // Without a map, Open comes back while Save and the Edit menu go.
    EXPECT_TRUE(Item("mnuOpen")->isEnabled());
    EXPECT_FALSE(Item("mnuSave")->isEnabled());
    EXPECT_FALSE(Item("mnuEdit")->isEnabled());

    WhenDialogShown(scope, QStringLiteral("frmSelectMap"), [&](QWidget& dialog) {
        // The dialog takes a typed name.
        dialog.findChild<QComboBox*>(QStringLiteral("cmbMaps"))
            ->setCurrentText(QStringLiteral("Burg"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    Item("mnuOpen")->trigger();
    ASSERT_EQ(state.MapName, QStringLiteral("Burg"));
    // The saved wall is back on level 2, and level 1's square is untouched.
    EXPECT_TRUE(state.Document.map()->Square(2, 3, 2).Wall(0).Enabled());
    EXPECT_FALSE(state.Document.map()->Square(2, 3, 1).Wall(0).Enabled());
}

// What the window looks like each time the progress bar paints during a long open or save.
class ProgressWatch : public QObject {
public:
    // Watches paints of the progress bar and the map view; onFirstPaint runs on the bar's first
    // paint, while the work is still going.
    ProgressWatch(QWidget& bar, QWidget& board, std::function<void()> onFirstPaint)
        : bar_(bar), board_(board), onFirstPaint_(std::move(onFirstPaint)) {
        bar_.installEventFilter(this);
        board_.installEventFilter(this);
    }
    // Counts paints of the bar.
    int barPaints = 0;
    // Counts view paints while the bar is visible; a count above zero means the window repainted
    // during the work.
    int boardPaintsWhileBarShown = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Only paint events matter; the others pass straight through.
        if (event->type() != QEvent::Paint) return false;
        if (object == &bar_ && ++barPaints == 1) {
            onFirstPaint_();
            board_.update();  // must be painted before the work ends
        }
        if (object == &board_ && bar_.isVisible()) ++boardPaintsWhileBarShown;
        // Never consumes the event, so both widgets paint as usual.
        return false;
    }

private:
    QWidget& bar_;
    QWidget& board_;
    std::function<void()> onFirstPaint_;
};

// Opening and saving show the progress bar while they work; the window repaints meanwhile,
// the map commands are disabled, and a close through the title bar waits.
TEST_F(MainWindowTest, OpenAndSaveShowProgressWhileMapCommandsWait) {
    // A 40 x 30 map with 2 levels.
    ASSERT_TRUE(Window().Commands().CreateMap(QStringLiteral("Burg"), 40, 30, 2));
    inst.prompter.clear();
    // dynamic_cast to a reference throws if the window's progress is of another type.
    dynamic_cast<ProgressBarProgress&>(Window().MapProgress()).SetShowAfter(0);
    auto* bar = Window().findChild<QProgressBar*>(QStringLiteral("pbrOp"));
    // The test expects false to read as "=0": all four commands disabled.
    const QStringList kWaiting = {QStringLiteral("mnuOpen=0"), QStringLiteral("mnuSave=0"),
                                  QStringLiteral("mnuExport=0"), QStringLiteral("mnuClose=0")};
    QStringList seen;
    bool closed = true;
    // Runs on the bar's first paint: notes the four commands' states and tries a close through the
    // title bar.
    const auto look = [&] {
        for (const char* name : {"mnuOpen", "mnuSave", "mnuExport", "mnuClose"}) {
            seen.append(
                QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(Item(name)->isEnabled()));
        }
        closed = CloseByUser(Window());
    };
    {
        // The watch lives only for the open, so its filter stops counting once the open is done.
        ProgressWatch watch(*bar, Window().View(), look);
        // WhenDialogShown is scoped to the window here.
        WhenDialogShown(Window(), QStringLiteral("frmSelectMap"), [](QWidget& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("cmbMaps"))
                ->setCurrentText(QStringLiteral("Burg"));
            dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        Item("mnuOpen")->trigger();
        ASSERT_EQ(state.MapName, QStringLiteral("Burg"));
        EXPECT_GT(watch.boardPaintsWhileBarShown, 0);
    }
    EXPECT_EQ(seen, kWaiting);
    // The close tried during the open was refused.
    EXPECT_FALSE(closed);
    EXPECT_TRUE(inst.prompter.texts().isEmpty());  // not even "Beenden?"
    // The bar is hidden again once the open ends, and Save follows the open map.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(Item("mnuSave")->isEnabled());

    seen.clear();
    {
        // A new watch, so the save starts counting from zero.
        ProgressWatch watch(*bar, Window().View(), look);
        Item("mnuSave")->trigger();
        EXPECT_GT(watch.boardPaintsWhileBarShown, 0);
    }
    EXPECT_EQ(seen, kWaiting);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(inst.prompter.texts().isEmpty());
    // The save still reports on panel 4.
    EXPECT_EQ(Window().PopupControl().PanelText(4), QStringLiteral("Karte gespeichert."));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(Item("mnuSave")->isEnabled());
    EXPECT_TRUE(Item("mnuClose")->isEnabled());
}

TEST_F(MainWindowTest, UnsavedChangesAreAskedForWhenClosingAndWhenQuitting) {
    // A 3 x 3 map with 3 levels.
    ASSERT_TRUE(Window().Commands().CreateMap(QStringLiteral("Burg"), 3, 3, 3));
    ASSERT_TRUE(Window().Commands().LoadMap(QStringLiteral("Burg"), false));
    Window().MapOpened();
    // Selection 2,2,1, view mode 3, an undo file and mnuUndoLast on: state that closing the map
    // must reset.
    Window().Selection().SelX = 2;
    Window().Selection().SelY = 2;
    Window().Selection().SelL = 1;
    Window().View().ViewMode = 3;
    Window().UndoFile = QStringLiteral("x");
    Item("mnuUndoLast")->setEnabled(true);
    test::MakeMapChanged(state);
    inst.prompter.clear();
    const QString changed =
        QStringLiteral("Die Karte wurde geändert. Sollen die Änderungen gespeichert werden?");

    // Quitting: "Beenden?" first, then the changes; Cancel keeps everything.
    inst.prompter.queueButton(MsgAnswer::Yes);
    inst.prompter.queueButton(MsgAnswer::Cancel);
    // Yes to "Beenden?", then Cancel to the changes question: the close is refused.
    EXPECT_FALSE(CloseByUser(Window()));
    ASSERT_EQ(inst.prompter.transcript().size(), 2u);
    EXPECT_EQ(inst.prompter.transcript()[1].text, changed);
    EXPECT_EQ(inst.prompter.transcript()[1].title, U("Schließen"));
    EXPECT_EQ(inst.prompter.transcript()[1].style, 51);
    EXPECT_EQ(state.MapName, QStringLiteral("Burg"));
    // The window did not unload.
    EXPECT_EQ(Setting("frmMapEditMain.Left"), QStringLiteral("<none>"));

    // Closing the map: No drops the changes and resets the window's state.
    inst.prompter.clear();
    inst.prompter.queueButton(MsgAnswer::Yes);
    inst.prompter.queueButton(MsgAnswer::No);
    // Stepping the level box up to 2 lets the test show afterwards that closing resets it to 1.
    Window().PopupControl().findChild<UpDown*>(QStringLiteral("updLevel"))->StepUp();
    EXPECT_EQ(Window().PopupControl().LevelText(), QStringLiteral("2"));
    Item("mnuClose")->trigger();
    // Closing asks "Karte schließen?" and then about the changes; No closes without saving.
    EXPECT_EQ(inst.prompter.texts(), (QStringList{U("Karte schließen?"), changed}));
    EXPECT_EQ(state.MapName, QString());
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Orvo! Map Editor"));
    // Before the close the four values summed to 2 + 2 + 1 + 3 = 8; the expected sum afterwards is
    // 0.
    EXPECT_EQ(Window().Selection().SelX + Window().Selection().SelY + Window().Selection().SelL +
                  Window().View().ViewMode,
              0);
    EXPECT_TRUE(Window().MenuElement(QStringLiteral("mnuViewMode"), 0)->isChecked());
    EXPECT_EQ(Window().UndoFile, QString());
    EXPECT_FALSE(Item("mnuUndoLast")->isEnabled());
    EXPECT_EQ(Window().PopupControl().LevelText(), QStringLiteral("1"));

    // Without changes quitting asks only "Beenden?".
    inst.prompter.clear();
    inst.prompter.queueButton(MsgAnswer::Yes);
    // The map is closed, so quitting asks nothing about changes.
    EXPECT_TRUE(CloseByUser(Window()));
    EXPECT_EQ(inst.prompter.texts(), QStringList{QStringLiteral("Beenden?")});
}

TEST_F(MainWindowTest, TheToolboxStartsBelowTheMainWindowAndKeepsItsPlace) {
    Window().move(100, 80);
    Window().resize(600, 400);
    frmPopupControl& toolbox = Window().PopupControl();
    const QRect main = Window().frameGeometry();
    // The toolbox's top-left is placed at the bottom-left corner of the main window's frame, 80
    // plus the frame height down.
    EXPECT_EQ(toolbox.pos(), QPoint(main.left(), main.top() + main.height()));
    EXPECT_TRUE(toolbox.isWindow());
    // It is a window of its own and starts hidden.
    EXPECT_FALSE(toolbox.isVisible());

    const char* const tips[4] = {"Kartenfeld unter dem Mauszeiger", "Ausgewähltes Kartenfeld",
                                 "Sektor des gewählten Kartenfeldes", "Modus"};
    auto* sbrOne = toolbox.findChild<QStatusBar*>(QStringLiteral("sbrOne"));
    ASSERT_NE(sbrOne, nullptr);
    const auto panels = sbrOne->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 4);
    // Four panels with their tooltips, in order.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panels[i]->toolTip(), U(tips[i])) << i;
    // Panel numbers start at 1: panel 1 is panels[0].
    toolbox.SetPanelText(1, QStringLiteral("12 - 7"));
    EXPECT_EQ(panels[0]->text(), QStringLiteral("12 - 7"));
    // The toolbox's labels and buttons keep their captions.
    EXPECT_EQ(toolbox.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Tools"));
    EXPECT_EQ(toolbox.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("Ebene:"));
    EXPECT_EQ(toolbox.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->text(),
              QStringLiteral("Update"));

    toolbox.show();
    // cmdClose hides the toolbox.
    toolbox.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    EXPECT_FALSE(toolbox.isVisible());
    toolbox.move(300, 20);
    const QSize size = toolbox.size();
    // Unloading the main window stores the toolbox's place.
    Window().close();
    EXPECT_EQ(Setting("frmPopupControl.Left"), QStringLiteral("300"));
    EXPECT_EQ(Setting("frmPopupControl.Top"), QStringLiteral("20"));

    // The next run puts it back there, keeping its own size.
    SetSetting("frmPopupControl.Width", QStringLiteral("900"));
    // A new window, as on the next run, reads the stored place.
    window.reset();
    EXPECT_EQ(Window().PopupControl().pos(), QPoint(300, 20));
    EXPECT_EQ(Window().PopupControl().size(), size);
}

// Where the screen ends below the main window, the toolbox sits just above the main window's
// status line instead of being pushed up over it; what its own status bar reports is readable.
TEST_F(MainWindowTest, TheToolboxLeavesTheStatusLineVisibleAndItsReportsWhole) {
    // A large font, as on a screen set to read from afar.
    const QFont font = QApplication::font();
    QFont large = font;
    // A font 1.5 times the normal size.
    large.setPointSizeF(font.pointSizeF() * 1.5);
    QApplication::setFont(large);
    // The guard restores the font when the test ends, even if an assertion returns early.
    const auto restore = qScopeGuard([&] { QApplication::setFont(font); });
    const QRect screen = Window().screen()->availableGeometry();
    Window().resize(500, 300);
    // The window sits near the screen's bottom, leaving no room for the toolbox below it.
    Window().move(screen.left() + 20, screen.bottom() - 320);
    frmPopupControl& toolbox = Window().PopupControl();
    const auto* status = Window().findChild<QStatusBar*>(QStringLiteral("stbMain"));
    // The status bar's top in screen coordinates.
    const int statusTop = status->mapToGlobal(QPoint(0, 0)).y();
    toolbox.show();
    EXPECT_EQ(toolbox.frameGeometry().left(), Window().frameGeometry().left());
    // Just above it: at most the main window's frame apart, the guess for the toolbox's own.
    const int frame = Window().frameGeometry().height() - Window().height();
    // The toolbox's bottom does not cover the status bar and lies at most that far above it.
    EXPECT_LE(toolbox.frameGeometry().bottom() + 1, statusTop);
    EXPECT_GE(toolbox.frameGeometry().bottom() + 1, statusTop - frame);

    // The map commands' reports fit the toolbox's fourth panel whole.
    QLabel* mode = toolbox.findChild<QLabel*>(QStringLiteral("sbrOnePanel4"));
    for (const char* text : {"Karte geladen.", "Karte gespeichert.", "Karte erstellt."}) {
        toolbox.SetPanelText(4, U(text));
        QApplication::processEvents();
        // The panel's content width is at least the text's width in the panel's font.
        EXPECT_GE(mode->contentsRect().width(), mode->fontMetrics().horizontalAdvance(U(text)))
            << text;
    }
}

TEST_F(MainWindowTest, TheLevelArrowsStepWithinTheMapsLevels) {
    // No map is open; SetLevelRange sets the number of levels directly.
    frmPopupControl& toolbox = Window().PopupControl();
    auto* updLevel = toolbox.findChild<UpDown*>(QStringLiteral("updLevel"));
    QList<int> requested;
    // Collects the levels the toolbox asks for.
    QObject::connect(&toolbox, &frmPopupControl::LevelChangeRequested,
                     [&](int level) { requested.append(level); });
    // Levels 1 to 2.
    toolbox.SetLevelRange(2);
    auto arrows = updLevel->findChildren<QToolButton*>();
    // The up-down control has two arrows, up first.
    ASSERT_EQ(arrows.size(), 2);
    arrows[0]->click();  // up
    arrows[0]->click();  // already at the top: nothing
    EXPECT_EQ(toolbox.LevelText(), QStringLiteral("2"));
    arrows[1]->click();  // down
    EXPECT_EQ(toolbox.LevelText(), QStringLiteral("1"));
    // The click at the top asked for nothing.
    EXPECT_EQ(requested, (QList<int>{2, 1}));
    toolbox.SetLevelRange(5);
    toolbox.ResetLevel();
    EXPECT_EQ(requested.size(), 2);  // set from code: no request

    // The arrows step from a typed level that was not confirmed yet; a typed text that is no
    // level of the map is refused and the box shows the board's level again.
    auto* txtLevel = toolbox.findChild<QLineEdit*>(QStringLiteral("txtLevel"));
    requested.clear();
    // An unconfirmed 4 stepped up gives 5; " 2 " is trimmed and stepped down to 1.
    txtLevel->setText(QStringLiteral("4"));
    arrows[0]->click();
    EXPECT_EQ(toolbox.LevelText(), QStringLiteral("5"));
    txtLevel->setText(QStringLiteral(" 2 "));
    arrows[1]->click();
    EXPECT_EQ(toolbox.LevelText(), QStringLiteral("1"));
    // 6 is above the 5 levels, 0 is below 1, and "drei" and "" are no numbers: each is refused,
    // and the box shows 1 again without a request.
    for (const char* refused : {"6", "0", "drei", ""}) {
        txtLevel->setText(QString::fromLatin1(refused));
        arrows[0]->click();
        EXPECT_EQ(toolbox.LevelText(), QStringLiteral("1")) << refused;
    }
    EXPECT_EQ(requested, (QList<int>{5, 1}));
    // Level() stays on the last accepted level.
    EXPECT_EQ(toolbox.Level(), 1);
}

// On a screen of any size the toolbox opens where it can be reached, and its first two panels
// hold the largest square of the map, separated from each other by their sunken edges.
TEST_F(MainWindowTest, TheToolboxStaysOnTheScreenAndItsPanelsHoldTheLargestSquare) {
    const QRect screen = Window().screen()->availableGeometry();
    Window().resize(600, 400);
    // The window's frame starts 100 pixels above the screen's bottom, so the window itself reaches
    // past it.
    Window().move(screen.left() + 40, screen.bottom() - 100);  // below it is off the screen
    frmPopupControl& toolbox = Window().PopupControl();
    EXPECT_TRUE(screen.contains(toolbox.frameGeometry())) << toolbox.frameGeometry().y();
    // The left edge stays with the main window's; only the height is brought onto the screen.
    EXPECT_EQ(toolbox.x(), screen.left() + 40);

    // The largest square the panels must hold is 1999, 1999.
    toolbox.FitPanelsToMap(1999, 1999);
    toolbox.show();
    EXPECT_TRUE(screen.contains(toolbox.frameGeometry()));
    auto* sbrOne = toolbox.findChild<QStatusBar*>(QStringLiteral("sbrOne"));
    const auto panels = sbrOne->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 4);
    toolbox.SetPanelText(1, QStringLiteral("1999 - 1999"));
    toolbox.SetPanelText(2, QStringLiteral("1999 - 1999"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QLabel* panel = panels[i];
        EXPECT_GE(panel->contentsRect().width(),
                  panel->fontMetrics().horizontalAdvance(QStringLiteral("1999 - 1999")));
        // The grabbed panel's left edge has the palette's dark colour and its right edge the light
        // one, the look of a sunken frame.
        const QImage image = panel->grab().toImage();
        const int middle = image.height() / 2;
        EXPECT_EQ(image.pixel(0, middle), panel->palette().color(QPalette::Dark).rgb());
        EXPECT_EQ(image.pixel(image.width() - 1, middle),
                  panel->palette().color(QPalette::Light).rgb());
        // Three pixels in from the right is no longer the dark edge colour.
        EXPECT_NE(image.pixel(image.width() - 3, middle), image.pixel(0, middle));
    }
    // Panel 2 starts right of panel 1's last pixel, so the two do not overlap.
    EXPECT_GT(panels[1]->x(), panels[0]->x() + panels[0]->width() - 1);

    // A place stored on a larger screen is brought back onto this one.
    toolbox.move(screen.right() + 500, screen.bottom() + 300);
    Window().close();
    window.reset();
    const QRect restored = Window().PopupControl().frameGeometry();
    EXPECT_TRUE(screen.contains(restored)) << restored.x() << "," << restored.y();
    EXPECT_EQ(restored.right(), screen.right());
    EXPECT_EQ(restored.bottom(), screen.bottom());
}

TEST_F(MainWindowTest, NewRefusesBadAnswersAndOffersTheXValueForY) {
    // Each case gives the answers in question order (name, X, Y, level) and the refusal expected
    // last; "12abc" is read as 12, which the Y question then offers.
    struct Case {
        const char* what;
        QStringList answers;
        QString yPreset;  // preset of the Y question; empty when it is not asked
        QString refusal;
    } cases[] = {
        {"invalid name",
         {QStringLiteral("a/b")},
         QString(),
         U("Der gewählte Name kann nicht als Kartenname verwendet werden.")},
        {"X of 0",
         {QStringLiteral("Feld"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("1")},
         QStringLiteral("0"),
         U("Ungültige Daten.")},
        {"X of 12abc, L of 0",
         {QStringLiteral("Feld"), QStringLiteral("12abc"), QStringLiteral("7"),
          QStringLiteral("0")},
         QStringLiteral("12"),
         U("Ungültige Daten.")},
    };
    for (const Case& c : cases) {
        Window();
        inst.prompter.clear();
        // Answers are used in order, one per question asked.
        for (const QString& a : c.answers) inst.prompter.queueText(a);
        Item("mnuNew")->trigger();
        const auto& t = inst.prompter.transcript();
        ASSERT_FALSE(t.empty()) << c.what;
        // The name question names the maps folder.
        EXPECT_EQ(t[0].text, QStringLiteral("Kartenname (ohne Pfad = ") + inst.mapDir() + u')')
            << c.what;
        EXPECT_EQ(t[0].title, QStringLiteral("Neu")) << c.what;
        // X and Y are asked only once the name is accepted; X is offered as 20.
        if (!c.yPreset.isEmpty()) {
            ASSERT_GE(t.size(), 3u) << c.what;
            EXPECT_EQ(t[1].preset, QStringLiteral("20")) << c.what;
            EXPECT_EQ(t[2].text, QStringLiteral("Felder in Y-Richtung:")) << c.what;
            EXPECT_EQ(t[2].preset, c.yPreset) << c.what;
        }
        EXPECT_EQ(t.back().text, c.refusal) << c.what;
        EXPECT_EQ(t.back().title, QStringLiteral("Fehler")) << c.what;
        // The refusal comes as a message titled "Fehler".
        EXPECT_EQ(t.back().style, 48) << c.what;
        // Nothing is created in the maps folder, and no map is open.
        EXPECT_EQ(QDir(inst.mapDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList())
            << c.what;
        EXPECT_EQ(state.MapName, QString()) << c.what;
    }
}

TEST_F(MainWindowTest, AMapTwoVersionsOldOpensThroughTwoQuestionsUnlessTheUserSaysNo) {
    // A fixture map two formats old, copied into the maps folder.
    const QString from = QStringLiteral(MAPEDIT_TEST_DATA "/convert/v11_sectors");
    inst.dir().write(QStringLiteral("Games/Demo/Maps/Cave.inf"),
                     ReadFixture(from + QStringLiteral("/Cave.inf")));
    inst.dir().write(QStringLiteral("Games/Demo/Maps/Cave/Cave.dat"),
                     ReadFixture(from + QStringLiteral("/Cave/Cave.dat")));
    const QString question =
        U("Diese Karte liegt vermutlich in einem älteren Format (%1) vor. "
          "Soll sie konvertiert werden?");
    const QString done = QStringLiteral("Die Karte wurde konvertiert.");
    QObject scope;
    // Answers the next select dialog with "Cave".
    auto chooseCave = [&] {
        WhenDialogShown(scope, QStringLiteral("frmSelectMap"), [](QWidget& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("cmbMaps"))
                ->setCurrentText(QStringLiteral("Cave"));
            dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
    };

    Window();
    // No at the first question.
    inst.prompter.queueButton(MsgAnswer::No);
    chooseCave();
    Item("mnuOpen")->trigger();
    // No stops after the first question: no map, no toolbox, and Open enabled again.
    EXPECT_EQ(inst.prompter.texts(), QStringList{question.arg(QStringLiteral("1.1"))});
    EXPECT_EQ(state.MapName, QString());
    // HasPopupControl checks without creating the toolbox.
    EXPECT_FALSE(Window().HasPopupControl());
    EXPECT_TRUE(Item("mnuOpen")->isEnabled());

    inst.prompter.clear();
    chooseCave();
    Item("mnuOpen")->trigger();  // every question answered with its first button
    // Each format step asks and then reports: 1.1 first, then 1.2.
    EXPECT_EQ(inst.prompter.texts(), (QStringList{question.arg(QStringLiteral("1.1")), done,
                                                  question.arg(QStringLiteral("1.2")), done}));
    const auto& t = inst.prompter.transcript();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].title, QStringLiteral("Konvertieren?"));
    EXPECT_EQ(t[0].style, 36);
    EXPECT_EQ(t[1].title, QStringLiteral("Konvertierung abgeschlossen"));
    EXPECT_EQ(t[1].style, 64);
    // The converted map opens as Cave.
    EXPECT_EQ(state.MapName, QStringLiteral("Cave"));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Orvo! Map Editor - Cave"));
    EXPECT_EQ(Window().PopupControl().PanelText(4), QStringLiteral("Karte geladen."));
}

// Opening "Ansicht" only looks at the tool windows: it builds no sector editor and no class
// browser just to find them hidden. Their items make them when they are asked to show them.
TEST_F(MainWindowTest, TheViewMenuMakesToolWindowsOnlyToShowThem) {
    // Emitting aboutToShow runs what opening the menu runs.
    emit Window().Menu(QStringLiteral("mnuView"))->aboutToShow();
    // HasClassBrowser checks without creating the browser.
    EXPECT_FALSE(Window().HasClassBrowser());
    EXPECT_EQ(Window().findChild<frmSectors*>(), nullptr);
    EXPECT_FALSE(Item("mnuViewSectors")->isChecked());
    EXPECT_FALSE(Item("mnuViewClasses")->isChecked());

    // The item creates the sector editor in order to show it.
    Item("mnuViewSectors")->trigger();
    auto* sectors = Window().findChild<frmSectors*>();
    ASSERT_NE(sectors, nullptr);
    EXPECT_TRUE(sectors->isVisible());
    emit Window().Menu(QStringLiteral("mnuView"))->aboutToShow();
    EXPECT_TRUE(Item("mnuViewSectors")->isChecked());
    // Showing the sectors still builds no class browser.
    EXPECT_FALSE(Window().HasClassBrowser());
}

TEST_F(MainWindowTest, RecentMapsAreListedNewestFirstPerGameAndReopenAfterTheUnsavedQuestion) {
    for (const char* name : {"Burg", "Keller", "Wiese"}) {
        // Three 4 x 4 maps with one level each.
        ASSERT_TRUE(Window().Commands().CreateMap(QString::fromLatin1(name), 4, 4, 1));
    }
    QAction* recent = Item("mnuRecent");
    EXPECT_FALSE(recent->isEnabled());  // nothing opened yet in this game
    // Closes the open map first, answering Yes to its question, then opens the map by name.
    auto open = [&](const char* name) {
        if (!state.MapName.isEmpty()) {
            inst.prompter.queueButton(MsgAnswer::Yes);
            ASSERT_TRUE(Window().Commands().Close());
        }
        Window().Commands().Open([name] { return QString::fromLatin1(name); });
        ASSERT_EQ(state.MapName, QString::fromLatin1(name));
    };
    open("Burg");
    open("Keller");
    open("Burg");
    open("Wiese");
    // Newest first with no repeats: Burg, then Keller Burg, then Burg Keller once Burg is opened
    // again, then Wiese Burg Keller; stored under RecentMaps.<game>.
    EXPECT_EQ(Setting(("RecentMaps." + inst.game().toStdString()).c_str()),
              QStringLiteral("Wiese|Burg|Keller"));
    auto shown = [&] {
        QStringList items;
        // Up to eight menu elements; only the visible ones are listed.
        for (int i = 0; i < 8; ++i) {
            QAction* item = Window().MenuElement(QStringLiteral("mnuRecentMap"), i);
            if (item->isVisible()) items << item->text() + u' ' + item->shortcut().toString();
        }
        return items;
    };
    EXPECT_TRUE(recent->isEnabled());
    // Each entry gets Alt plus its position.
    EXPECT_EQ(shown(), (QStringList{"Wiese Alt+1", "Burg Alt+2", "Keller Alt+3"}));

    // With unsaved changes the question comes first; "Abbrechen" keeps the map open.
    inst.prompter.clear();
    test::MakeMapChanged(state);
    inst.prompter.queueButton(MsgAnswer::Cancel);
    // Alt+3 is Keller; the changes question comes first, and Cancel keeps Wiese open.
    QTest::keyClick(&Window(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(
        inst.prompter.texts(),
        QStringList{U("Die Karte wurde geändert. Sollen die Änderungen gespeichert werden?")});
    EXPECT_EQ(state.MapName, QStringLiteral("Wiese"));
    inst.prompter.queueButton(MsgAnswer::No);
    // No drops the changes, and Keller opens.
    QTest::keyClick(&Window(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(state.MapName, QStringLiteral("Keller"));
    // Keller moves to the front; the others keep their order.
    EXPECT_EQ(shown(), (QStringList{"Keller Alt+1", "Wiese Alt+2", "Burg Alt+3"}));

    // A map whose files are gone leaves the list when the menu opens, with a note.
    ASSERT_TRUE(QFile::remove(state.InfoFileFor(QStringLiteral("Burg"))));
    // Opening the menu drops the missing entry and says so on the status line.
    emit Window().Menu(QStringLiteral("mnuRecent"))->aboutToShow();
    EXPECT_EQ(shown(), (QStringList{"Keller Alt+1", "Wiese Alt+2"}));
    EXPECT_EQ(Window().StatusLine().currentMessage(),
              U("Nicht mehr vorhanden, aus \"Zuletzt geöffnet\" entfernt: Burg"));

    // Another game keeps a list of its own.
    EXPECT_EQ(SettingsKeys::ReadRecentMaps(inst.settings(), QStringLiteral("Anderes")),
              QStringList());
}
