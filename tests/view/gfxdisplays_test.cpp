/*
 * Checks GfxDisplays, which runs the graphic view windows from the view menu. A dialog picks an
 * engine from the registry, and one engine serves all views; it starts with the first view and
 * shuts down after the last one closes. RecordingEngine and RecordingView write each call into a
 * shared CallLog, whose flags can make engine start, view creation or view setup fail. The fixture
 * opens the main window on a map and registers the recording engine. A last test drives
 * GfxDisplays directly on a document, with no main window.
 */
#include "view/ui/gfxdisplays.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/sectorcommands.h"
#include "document/selection.h"
#include "document/wallcommand.h"
#include "support/mapwindow.h"
#include "view/gfxlookup.h"
#include "view/gfxrender2d.h"
#include "view/gfxsoftware.h"
#include "view/ui/frmdisplay.h"
#include "view/ui/frmnewdisplay.h"
#include "view/ui/mapview.h"

namespace mapedit::test {
namespace {

// Registered beside the standard engines, so the dialog lists it third.
const QString kTestEngine = QStringLiteral("Test.Engine");

// What a recording engine and its views were asked, in order.
struct CallLog {
    QStringList calls;
    QStringList changes;  // the map changes the views were told of
    // Read by InitEngine for its ok result; false makes the engine fail to start.
    bool initOk = true;
    // When false, CreateView returns no view.
    bool makeViews = true;
    // Read by InitView for its ok result; false makes a created view fail to start.
    bool viewsReady = true;
};

class RecordingView : public GfxView {
public:
    RecordingView(CallLog& log, QString name) : log_(log), name_(std::move(name)) {}
    // Logs width, height and style, so "InitView 400 300 2" means a 400 x 300 view of style 2, and
    // it notes a missing surface or window.
    void InitView(int width, int height, GfxSurface* picOut, QObject* window, int style,
                  bool& ok) override {
        log_.calls << QStringLiteral("InitView %1 %2 %3%4%5")
                          .arg(width)
                          .arg(height)
                          .arg(style)
                          .arg(picOut ? QString() : QStringLiteral(" no picOut"))
                          .arg(window ? QString() : QStringLiteral(" no window"));
        ok = log_.viewsReady;
    }
    void RenderView() override {}
    void CloseView() override { log_.calls << QStringLiteral("CloseView ") + name_; }
    void MapChanged(const GfxChange& change) override {
        // kKinds is indexed by the kind's integer value, so its order must follow the enumerators
        // of GfxChange::Kind.
        static const char* const kKinds[] = {"Squares", "Walls", "Sectors", "Properties",
                                             "Objects"};
        const QRect& r = change.squares;
        // One entry per change, as "kind level x,y widthxheight" of the changed squares.
        log_.changes << QStringLiteral("%1 %2 %3,%4 %5x%6")
                            .arg(QLatin1String(kKinds[static_cast<int>(change.kind)]))
                            .arg(change.level)
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height());
    }

private:
    CallLog& log_;
    QString name_;
};

class RecordingEngine : public GfxEngine {
public:
    explicit RecordingEngine(CallLog& log) : log_(log) {}
    // Logs whether a reference object was given and all five numbers; the displays are expected to
    // pass 36 36 100 100 150.
    void SetupEngine(QObject* reference, int a, int b, int c, int d, int e) override {
        log_.calls << QStringLiteral("SetupEngine %1 %2 %3 %4 %5 %6")
                          .arg(reference ? QStringLiteral("object") : QStringLiteral("none"))
                          .arg(a)
                          .arg(b)
                          .arg(c)
                          .arg(d)
                          .arg(e);
    }
    void InitEngine(GfxHost* mainWindow, const QString& keyPath, bool& ok) override {
        log_.calls << QStringLiteral("InitEngine ") + keyPath +
                          (mainWindow ? QString() : QStringLiteral(" no window"));
        ok = log_.initOk;
    }
    // The counter grows on every call, even when no view is made, so each view's name is its
    // creation number and CloseView logs that number.
    std::unique_ptr<GfxView> CreateView(const QString& name, int mode) override {
        log_.calls << QStringLiteral("CreateView %1").arg(mode) +
                          (name.isEmpty() ? QStringLiteral(" no name") : QString());
        ++views_;
        if (!log_.makeViews) return nullptr;
        return std::make_unique<RecordingView>(log_, QString::number(views_));
    }
    void ShutdownEngine() override { log_.calls << QStringLiteral("ShutdownEngine"); }

private:
    CallLog& log_;
    int views_ = 0;
};

// The answers given in the new-view dialog.
struct Choice {
    // The display name and engine are only set when non-empty; mode and style are combo indices.
    QString engine;  // empty: as preset
    int mode = 0, style = 0;
    QString name;  // empty: as preset
    bool ok = true;
};

// The main window with an open 10 x 10 map of two levels, and the test engine registered.
class GraphicDisplays : public MapWindowTest {
protected:
    GraphicDisplays() {
        inst.fillState(state);
        OpenMapWindow();
        Displays().Registry().Register(kTestEngine,
                                       [this] { return std::make_unique<RecordingEngine>(log); });
    }
    // Base members are destroyed after the members of this class, and log goes first. Destroying
    // the window here closes the views while the log their references point at still exists.
    ~GraphicDisplays() override { window.reset(); }

    GfxDisplays& Displays() { return window->Displays(); }

    // "Grafische Ansicht hinzufügen..." answered with the choice; the dialog's state as shown
    // goes to *seen when given.
    void Add(const Choice& choice, QStringList* seen = nullptr) {
        // The runner stands in for showing the dialog and is called when the menu action below is
        // triggered. It fills the controls from the choice and presses OK or Cancel.
        Displays().SetDialogRunner([&](frmNewDisplay& dialog) {
            if (seen) {
                QStringList engines;
                for (int i = 0; i < dialog.cmbEngine()->count(); ++i)
                    engines << dialog.cmbEngine()->itemText(i);
                *seen << engines.join(u'|') + (dialog.cmbEngine()->isEnabled()
                                                   ? QString()
                                                   : QStringLiteral(" (disabled)"));
            }
            if (!choice.engine.isEmpty()) {
                // findText matches the whole engine name exactly.
                dialog.cmbEngine()->setCurrentIndex(dialog.cmbEngine()->findText(choice.engine));
            }
            dialog.cmbViewMode()->setCurrentIndex(choice.mode);
            dialog.cmbViewStyle()->setCurrentIndex(choice.style);
            if (!choice.name.isEmpty()) dialog.txtDisplayName()->setText(choice.name);
            (choice.ok ? dialog.cmdOK() : dialog.cmdCancel())->click();
        });
        window->Action(QStringLiteral("mnuViewAddDisplay"))->trigger();
    }
    QStringList Titles() {
        QStringList titles;
        for (frmDisplay* display : Displays().Displays()) titles << display->Title();
        return titles;
    }
    // The removal list as the view menu shows it: visible entries with their captions.
    QStringList RemoveList() {
        // Emitting aboutToShow makes the view menu rebuild its removal entries; unused entries
        // stay hidden, which is why only visible ones are collected.
        emit window->Menu(QStringLiteral("mnuView"))->aboutToShow();
        QStringList shown;
        for (QAction* item : window->Menu(QStringLiteral("mnuViewRemoveDisplay"))->actions()) {
            if (item->isVisible()) {
                shown << QStringLiteral("%1:%2")
                             .arg(item->property("index").toInt())
                             .arg(item->text());
            }
        }
        return shown;
    }
    // Windows closed by the user are deleted later, so the posted deletions are run here before
    // QPointer checks.
    static void FlushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CallLog log;
};

// The dialog's labels, defaults and button texts as shown. Cancel leaves Apply false and starts no
// engine, adds no display and shows no message.
TEST_F(GraphicDisplays, DialogShowsItsControlsAndCancelAddsNothing) {
    Displays().SetDialogRunner([](frmNewDisplay& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmNewDisplay"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neue grafische Ansicht"));
        QStringList labels;
        for (const char* name : {"lblEngine", "lblViewMode", "lblViewStyle", "lblDisplayName"}) {
            labels << dialog.findChild<QLabel*>(QString::fromLatin1(name))->text();
        }
        EXPECT_EQ(labels,
                  QStringList({QStringLiteral("Grafikengine:"), QStringLiteral("Sichtmodus:"),
                               QStringLiteral("Ansichtsstil:"), QStringLiteral("Fenstername:")}));
        EXPECT_EQ(dialog.cmbEngine()->currentText(), QStringLiteral("OrvoGE_DDraw7.Engine"));
        EXPECT_EQ(dialog.cmbEngine()->itemText(1), QStringLiteral("OrvoGE_DXG8.Engine"));
        EXPECT_TRUE(dialog.cmbEngine()->isEnabled());
        EXPECT_EQ(dialog.cmbViewMode()->currentText(), QStringLiteral("2D Modus"));
        EXPECT_EQ(dialog.cmbViewMode()->itemText(1), QStringLiteral("3D Modus"));
        EXPECT_EQ(dialog.cmbViewStyle()->currentText(), QStringLiteral("Standard"));
        EXPECT_EQ(dialog.cmbViewStyle()->itemText(1), QStringLiteral("Mini-Karte"));
        EXPECT_EQ(dialog.txtDisplayName()->text(), QStringLiteral("Grafische Ansicht"));
        EXPECT_EQ(dialog.cmdOK()->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog.cmdCancel()->text(), QStringLiteral("Abbrechen"));
        dialog.cmdCancel()->click();
        EXPECT_FALSE(dialog.Apply);
        EXPECT_FALSE(dialog.isVisible());
    });
    window->Action(QStringLiteral("mnuViewAddDisplay"))->trigger();
    EXPECT_EQ(Displays().Engine(), nullptr);
    EXPECT_TRUE(state.Displays.isEmpty());
    EXPECT_TRUE(inst.prompter.transcript().empty());
}

// The first view starts the engine: SetupEngine, then InitEngine with the settings key, then a
// view. The combo indices are one below the values passed, so mode index 1 gives CreateView 2 and
// style index 1 gives InitView style 2. The second view only creates and sets up a view, and the
// dialog's engine list is disabled, holding just the already-loaded entry.
TEST_F(GraphicDisplays, SecondViewSkipsTheEngineChoiceAndUsesTheLoadedEngine) {
    QStringList seen;
    Add({kTestEngine, 1, 1, QStringLiteral("Nord")}, &seen);
    ASSERT_EQ(state.Displays.size(), 1);
    EXPECT_NE(Displays().Engine(), nullptr);
    EXPECT_EQ(log.calls,
              QStringList({QStringLiteral("SetupEngine none 36 36 100 100 150"),
                           QStringLiteral("InitEngine SOFTWARE\\Vorlan-Games\\OrvoEngine\\Tools\\"
                                          "Map Editor\\GE"),
                           QStringLiteral("CreateView 2"), QStringLiteral("InitView 400 300 2")}));
    frmDisplay* first = Displays().Displays().at(0);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->Title(), QStringLiteral("Nord"));

    log.calls.clear();
    Add({QString(), 0, 0, QStringLiteral("Süd")}, &seen);
    EXPECT_EQ(seen.at(0),
              QStringLiteral("OrvoGE_DDraw7.Engine|OrvoGE_DXG8.Engine|") + kTestEngine);
    EXPECT_EQ(seen.at(1), QStringLiteral("(Engine bereits geladen) (disabled)"));
    EXPECT_EQ(log.calls,
              QStringList({QStringLiteral("CreateView 1"), QStringLiteral("InitView 400 300 1")}));
    EXPECT_EQ(Titles(), QStringList({QStringLiteral("Nord"), QString::fromUtf8("Süd")}));
}

TEST_F(GraphicDisplays, EngineShutsDownOnceAfterTheLastOfThreeViews) {
    for (const char* name : {"A", "B", "C"}) Add({kTestEngine, 0, 0, QString::fromLatin1(name)});
    ASSERT_EQ(Titles(), QStringList({"A", "B", "C"}));
    log.calls.clear();

    // The second through the removal list, the first by its window's close box.
    window->MenuElement(QStringLiteral("mnuViewRemoveDisplayThis"), 2);
    // Entries are numbered from 1 in the order the displays were added.
    EXPECT_EQ(RemoveList(), QStringList({"1:A", "2:B", "3:C"}));
    // Removing entry 2 closes view 2 (B), and closing A's window closes view 1; the engine stays
    // for C.
    window->MenuElement(QStringLiteral("mnuViewRemoveDisplayThis"), 2)->trigger();
    QPointer<frmDisplay> a = Displays().Displays().at(0);
    a->close();
    FlushDeletes();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(Titles(), QStringList({"C"}));
    EXPECT_EQ(log.calls, QStringList({"CloseView 2", "CloseView 1"}));
    EXPECT_NE(Displays().Engine(), nullptr);

    // C is now the only entry, so index 1 removes it, and the last view's close is followed by
    // ShutdownEngine.
    window->MenuElement(QStringLiteral("mnuViewRemoveDisplayThis"), 1)->trigger();
    EXPECT_EQ(log.calls,
              QStringList({"CloseView 2", "CloseView 1", "CloseView 3", "ShutdownEngine"}));
    EXPECT_EQ(Displays().Engine(), nullptr);
    // With no displays the list shows one placeholder entry at index 0.
    EXPECT_EQ(RemoveList(), QStringList({QStringLiteral("0:(Keine Displays vorhanden)")}));
}

// A factory that returns no engine and an engine whose start fails each give an error box with
// style 48 and their own text. The engine that failed to start is shut down and dropped, so the
// next dialog offers the choice again.
TEST_F(GraphicDisplays, EnginesThatFailToLoadOrStartAreReportedAndAddNoView) {
    Displays().Registry().Register(QStringLiteral("Kaputt.Engine"), [] { return nullptr; });
    Add({QStringLiteral("Kaputt.Engine"), 0, 0, QString()});
    log.initOk = false;
    Add({kTestEngine, 0, 0, QString()});
    ASSERT_EQ(inst.prompter.transcript().size(), 2u);
    const PromptRecord& load = inst.prompter.transcript()[0];
    EXPECT_EQ(load.text, QStringLiteral("Konnte Grafik-Engine nicht laden."));
    EXPECT_EQ(load.title, QStringLiteral("Fehler"));
    EXPECT_EQ(load.style, 48);
    const PromptRecord& init = inst.prompter.transcript()[1];
    EXPECT_EQ(init.text, QStringLiteral("Konnte Grafik-Engine laden, aber nicht initialisieren."));
    EXPECT_EQ(init.title, QStringLiteral("Fehler"));
    EXPECT_EQ(init.style, 48);
    EXPECT_TRUE(state.Displays.isEmpty());
    // The engine that did not start is not kept: the next request offers the choice again.
    EXPECT_EQ(Displays().Engine(), nullptr);
    EXPECT_EQ(log.calls.last(), QStringLiteral("ShutdownEngine"));
    QStringList seen;
    log.initOk = true;
    Add({kTestEngine, 0, 0, QString()}, &seen);
    EXPECT_FALSE(seen.at(0).endsWith(QStringLiteral("(disabled)")));
    EXPECT_EQ(state.Displays.size(), 1);
}

// A view that is not made and a view that fails setup add no window and no display and show no
// message. Each attempt shuts the engine down again, which is why ShutdownEngine is logged twice.
TEST_F(GraphicDisplays, ViewsThatAreNotMadeOrNotReadyLeaveNoTrace) {
    log.makeViews = false;
    Add({kTestEngine, 0, 0, QString()});
    log.makeViews = true;
    log.viewsReady = false;
    Add({kTestEngine, 0, 0, QString()});
    EXPECT_TRUE(state.Displays.isEmpty());
    EXPECT_TRUE(window->findChildren<frmDisplay*>().isEmpty());
    EXPECT_EQ(Displays().Engine(), nullptr);
    EXPECT_TRUE(inst.prompter.transcript().empty());
    EXPECT_EQ(log.calls.filter(QStringLiteral("ShutdownEngine")).size(), 2);
}

// Closing the map, once its question is answered Yes, closes the views in the order they were
// added and then the engine once, and deletes their windows.
TEST_F(GraphicDisplays, ClosingTheMapClosesEveryViewAndTheEngineOnce) {
    Add({kTestEngine, 0, 0, QStringLiteral("A")});
    Add({kTestEngine, 1, 0, QStringLiteral("B")});
    QPointer<frmDisplay> b = Displays().Displays().at(1);
    log.calls.clear();
    inst.prompter.queueButton(MsgAnswer::Yes);  // "Karte schließen?"
    window->Action(QStringLiteral("mnuClose"))->trigger();
    FlushDeletes();
    EXPECT_EQ(log.calls, QStringList({"CloseView 1", "CloseView 2", "ShutdownEngine"}));
    EXPECT_TRUE(state.Displays.isEmpty());
    EXPECT_EQ(Displays().Engine(), nullptr);
    EXPECT_TRUE(b.isNull());
}

// A resize sets up the view again at the picture box's new size; style index 1 is passed as style
// 2.
TEST_F(GraphicDisplays, ResizedWindowInitialisesItsViewAtTheNewSize) {
    Add({kTestEngine, 0, 1, QString()});
    frmDisplay* display = Displays().Displays().at(0);
    log.calls.clear();
    display->resize(500, 200);
    QApplication::processEvents();
    EXPECT_EQ(display->picOut()->geometry(), QRect(0, 0, 500, 200));
    EXPECT_EQ(log.calls, QStringList({"InitView 500 200 2"}));
}

// The first standard engine draws mode index 0 as a 400 x 300 picture of the board's level. After
// NotifyWalls for square (2, 2) on level 1, the enabled wall with colour "255" shows as red. A 3D
// view placed at the selected square sees that wall down its centre column, and the right arrow
// turns it to face east.
TEST_F(GraphicDisplays, OurEngineDrawsTheBoardsLevelAndFollowsEdits) {
    Add({QStringLiteral("OrvoGE_DDraw7.Engine"), 0, 0, QString()});
    ASSERT_EQ(state.Displays.size(), 1);
    frmDisplay* display = Displays().Displays().at(0);
    auto grab = [&] {
        return display->picOut()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QImage image = grab();
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(image.pixel(36, 30), 0xFFFFFFFFu);  // square 2, 2: the first sector's colour

    // A wall edit through the document: the view repaints with it.
    Wall wall = state.Document.map()->Square(2, 2, 1).Wall(0);
    wall.SetEnabled(true);
    wall.SetColor(QStringLiteral("255"));
    state.Document.NotifyWalls(1, QRect(2, 2, 1, 1));
    image = grab();
    EXPECT_EQ(image.pixel(36, 24), 0xFFFF0000u);

    // A 3D view from the selected square faces that wall.
    window->Selection().SelX = 2;
    window->Selection().SelY = 2;
    window->Selection().SelL = 1;
    Add({QString(), 1, 0, QString()});
    frmDisplay* view3d = Displays().Displays().at(1);
    const QImage frame = view3d->picOut()->grab().toImage();
    for (int y = 0; y < frame.height(); y += 50) EXPECT_EQ(frame.pixel(200, y), 0xFFFF0000u) << y;
    QKeyEvent turn(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(view3d, &turn);
    EXPECT_EQ(static_cast<GfxView3D*>(view3d->View())->Position(),
              (ViewerPos{2, 2, 1, GfxFacing::East}));
}

// The views follow the document they are given, with no main window in between: each
// command's notice, and its undo's, reaches them as a map change.
TEST(GraphicDisplaysOnADocument, TellTheirViewsOfEveryChangeOfTheDocument) {
    Installation inst;
    ModMapEdit state;
    inst.fillState(state);
    state.Document.Open(MakeTestMap({.sectors = {"Hall"}}), QStringLiteral("Burg"));
    MapView board(state, state.Document);
    QWidget mainWindow;
    Selection selection;
    GfxDisplays displays(state, state.Document, inst.prompter, board, selection, mainWindow,
                         [](const QString&, int) -> QAction* { return nullptr; });
    CallLog log;
    displays.Registry().Register(kTestEngine,
                                 [&log] { return std::make_unique<RecordingEngine>(log); });
    displays.SetDialogRunner([](frmNewDisplay& dialog) {
        dialog.cmbEngine()->setCurrentIndex(dialog.cmbEngine()->findText(kTestEngine));
        dialog.cmdOK()->click();
    });
    displays.mnuViewAddDisplay_Click();
    ASSERT_EQ(displays.Displays().size(), 1);

    MapDocument& document = state.Document;
    // The wall command reports its level and rectangle, the sector assignment the squares it
    // covers, and adding a sector reports no squares. Its undo is reported as a second Sectors
    // change. NotifyObjects takes x, y and level, which becomes a 1 x 1 rectangle.
    document.Push(MakeWallCommand(document, QStringLiteral("Wand"), 2, QRect(2, 3, 1, 1), 0,
                                  [](WallData& wall) { wall.Enabled = true; })
                      .release());
    document.Push(
        MakeAssignSector(document, 1, QRect(1, 1, 3, 2), QStringLiteral("Hall")).release());
    document.Push(MakeAddSector(document, QStringLiteral("Turm")).release());
    document.Undo();
    document.NotifyMapProperties();
    document.NotifyObjects(MapDocument::ObjectKind::Item, 4, 5, 2);
    EXPECT_EQ(log.changes,
              QStringList({"Walls 2 2,3 1x1", "Squares 1 1,1 3x2", "Sectors 0 0,0 0x0",
                           "Sectors 0 0,0 0x0", "Properties 0 0,0 0x0", "Objects 2 4,5 1x1"}));
    // log is declared after displays and so is destroyed first; closing the views and the engine
    // here keeps their log references valid.
    displays.CloseAll();
}

}  // namespace
}  // namespace mapedit::test
