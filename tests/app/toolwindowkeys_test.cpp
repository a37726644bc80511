// Keys pressed in the main window's tool windows, as a user presses them there: the tool
// window's own use of a key comes first, the main window's shortcut only where it has none.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "app/ui/frmmapeditmain.h"
#include "catalogue/ui/frmclasses.h"
#include "document/selection.h"
#include "editing/ui/frmpopupcontrol.h"
#include "sectors/ui/frmsectors.h"
#include "support/mapwindow.h"
#include "view/ui/mapview.h"

namespace mapedit {
namespace {

class ToolWindowKeysTest : public test::MapWindowTest {
protected:
    ToolWindowKeysTest() {
        inst.fillState(state);
        OpenMapWindow();
        QObject::connect(window->Action(QStringLiteral("mnuUpdate")), &QAction::triggered,
                         [this] { ++updates; });
    }

    // Makes the tool window the active one with the focus on `widget`, then presses the key.
    void Press(QWidget* tool, QWidget* widget, Qt::Key key) {
        tool->show();
        tool->activateWindow();
        // A tool window counts as active with its owner; wait for it to be the one.
        ASSERT_TRUE(QTest::qWaitFor([tool] { return QApplication::activeWindow() == tool; }));
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
        QTest::keyClick(widget, key);
    }
    qint16 Mode() { return window->Selection().SelectionMode; }

    int updates = 0;
};

TEST_F(ToolWindowKeysTest, F2InSektorenEditsTheValueAndStartsNoMassAssignment) {
    frmSectors& sectors = window->SectorsWindow();
    auto* list = sectors.findChild<QListWidget*>(QStringLiteral("lstSectors"));
    auto* values = sectors.findChild<QTreeWidget*>(QStringLiteral("lsvSData"));
    list->setCurrentRow(0);
    values->setCurrentItem(values->topLevelItem(6));  // "Title"
    Press(&sectors, values, Qt::Key_F2);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(window->PopupControl().PanelText(4), QString());
    auto* editor = values->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(ToolWindowKeysTest, KeysAToolWindowDoesNotTakeReachTheMainWindow) {
    const struct {
        const char* where;
        Qt::Key key;
        qint16 mode;
        int updates;
    } cases[] = {
        // The sector list has no F2 of its own; neither window has F3 or F5.
        {"lstSectors", Qt::Key_F2, 1, 0},
        {"lsvSData", Qt::Key_F3, 11, 0},
        {"lsvSData", Qt::Key_F5, 0, 1},
        {"txtLevel", Qt::Key_F2, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const bool toolbox = QByteArray(c.where) == "txtLevel";
        QWidget* tool = toolbox ? static_cast<QWidget*>(&window->PopupControl())
                                : static_cast<QWidget*>(&window->SectorsWindow());
        auto* widget = tool->findChild<QWidget*>(QString::fromLatin1(c.where));
        ASSERT_NE(widget, nullptr);
        window->Selection().SelectionMode = 0;
        updates = 0;
        Press(tool, widget, c.key);
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(updates, c.updates);
    }
}

TEST_F(ToolWindowKeysTest, F5InKlassenReloadsTheClassesOnly) {
    frmClasses& classes = window->ClassBrowser();
    int reloads = 0;
    QObject::connect(classes.Item(QStringLiteral("mnuClassReload")), &QAction::triggered,
                     [&] { ++reloads; });
    Press(&classes, classes.findChild<QTreeWidget*>(QStringLiteral("trvClasses")), Qt::Key_F5);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(updates, 0);

    // In the main window F5 is still "Update!".
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
    window->View().setFocus();
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(reloads, 1);
}

}  // namespace
}  // namespace mapedit
