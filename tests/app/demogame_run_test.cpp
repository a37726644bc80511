#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/demoplay.h"
#include "app/mapmenucontroller.h"
#include "app/ui/demogameapp.h"
#include "app/ui/frmmapeditmain.h"
#include "app/ui/frmplaytest.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "editing/ui/frmpopupcontrol.h"
#include "support/installation.h"

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mapedit;
using mapedit::test::Installation;

namespace {

template <typename T>
T* TopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return qobject_cast<T*>(w);
    }
    return nullptr;
}

// The map "Burg" of 4 x 4 squares in the game's maps folder: the north wall of (2, 3) on,
// square (3, 3) in the sector "Halle" titled "Große Halle", square (1, 3) in the sector "Gitter"
// that cannot be entered.
void WriteTestMap(const Installation& inst) {
    ModMapEdit state;
    state.MapDir = inst.mapDir();
    HeadlessMapMenuHost host;
    MapMenuController commands(state, const_cast<Installation&>(inst).prompter,
                               const_cast<Installation&>(inst).settings(), host);
    ASSERT_TRUE(commands.CreateMap(QStringLiteral("Burg"), 4, 4, 1));
    ASSERT_TRUE(commands.LoadMap(QStringLiteral("Burg"), false));
    Map& map = *state.Document.map();
    map.Square(2, 3, 1).Wall(0).SetEnabled(true);
    map.Sectors().Add(QStringLiteral("Halle")).Title = QString::fromUtf8("Große Halle");
    map.Square(3, 3, 1).SetSector(QStringLiteral("Halle"));
    map.Sectors().Add(QStringLiteral("Gitter")).CanEnter = false;
    map.Square(1, 3, 1).SetSector(QStringLiteral("Gitter"));
    ASSERT_TRUE(commands.SaveMap());
    ASSERT_TRUE(commands.Close());
}

// Runs steps on the editor's main window once the game has shown it, then hides the window,
// which ends the game's HookProc (also when a step failed).
void WhenEditorShown(QObject& scope, std::function<void(frmMapEditMain&)> steps) {
    auto* timer = new QTimer(&scope);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, steps] {
        auto* w = TopLevel<frmMapEditMain>("frmMapEditMain");
        if (!w) return;
        timer->stop();
        steps(*w);
        w->hide();
    });
    timer->start();
}

QString Where(const DemoPlay& play) {
    const ViewerPos& p = play.Position();
    return QStringLiteral("%1,%2,%3 %4").arg(p.x).arg(p.y).arg(p.l).arg(int(p.facing));
}

TEST(DemoGameRun, TestRunWalksTheSavedMapAndEscapeReturnsToTheEditor) {
    Installation inst;
    WriteTestMap(inst);
    inst.prompter.clear();
    QStringList steps;
    bool editorBack = false, toolboxBack = false, playClosed = false;
    QImage frame;

    QObject scope;
    WhenEditorShown(scope, [&](frmMapEditMain& editor) {
        frmMapEditMain* w = &editor;
        w->Commands().Open([] { return QStringLiteral("Burg"); });
        // The play window is driven once the test run has opened it; the save before it lets
        // timers run too, so the driver waits for the window.
        auto* driver = new QTimer(&scope);
        driver->setInterval(5);
        QObject::connect(driver, &QTimer::timeout, [&, driver] {
            auto* play = TopLevel<frmPlayTest>("frmPlayTest");
            if (!play) return;
            driver->stop();
            frame = play->Frame();
            auto record = [&] {
                steps << Where(play->Play()) + QStringLiteral(" ") + play->ShownTitle();
            };
            record();                           // the chosen square
            QTest::keyClick(play, Qt::Key_Up);  // the wall
            record();
            QTest::keyClick(play, Qt::Key_A);  // west: the sector behind bars
            QTest::keyClick(play, Qt::Key_W);
            record();
            QTest::keyClick(play, Qt::Key_Right);
            QTest::keyClick(play, Qt::Key_D);  // east
            QTest::keyClick(play, Qt::Key_Up);
            record();  // in the hall
            QTest::keyClick(play, Qt::Key_Down);
            QTest::keyClick(play, Qt::Key_Left);  // north
            QTest::keyClick(play, Qt::Key_S);     // south, backwards
            record();
            QTest::keyClick(play, Qt::Key_Escape);
            playClosed = !play->isVisible();
        });
        driver->start();
        w->Selection().SelX = 2;
        w->Selection().SelY = 3;
        w->Selection().SelL = 1;
        w->Action(QStringLiteral("mnuTestMap"))->trigger();
        editorBack = w->isVisible() && !TopLevel<frmPlayTest>("frmPlayTest");
        toolboxBack = w->PopupControl().isVisible();
    });
    EXPECT_EQ(RunDemoGame(inst.platform(), QStringLiteral("Demo")), 0);

    // Facing: 0 north, 1 east, 2 south, 3 west.
    EXPECT_EQ(steps, (QStringList{
                         QStringLiteral("2,3,1 0 unknown"),
                         QStringLiteral("2,3,1 0 unknown"),
                         QStringLiteral("2,3,1 3 unknown"),
                         QString::fromUtf8("3,3,1 1 Große Halle"),
                         QStringLiteral("2,4,1 0 unknown"),
                     }));
    EXPECT_TRUE(playClosed);
    EXPECT_TRUE(editorBack);
    EXPECT_TRUE(toolboxBack);
    EXPECT_FALSE(frame.isNull());
}

TEST(DemoGameRun, AnUnknownGameIsReported) {
    Installation inst;
    EXPECT_EQ(RunDemoGame(inst.platform(), QStringLiteral("Fremd")), 1);
    EXPECT_EQ(inst.prompter.texts(),
              QStringList{QStringLiteral("Das Spiel ist nicht registriert: Fremd")});
}

}  // namespace
