// "Mit gespeicherter Fassung vergleichen": the open map's unsaved changes against its files,
// and a double-click that jumps to the square.
#include "app/ui/frmmapdiff.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QtTest/QTest>
#include <memory>

#include "app/ui/frmmapeditmain.h"
#include "document/modmapedit.h"
#include "support/installation.h"
#include "view/ui/mapview.h"

namespace mapedit {
namespace {

// Row texts in list order, so a whole list compares in one assertion.
QStringList Texts(QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

TEST(MapDiffWindowTest, ShowsUnsavedChangesAndJumpsToTheirSquare) {
    test::Installation inst;
    ModMapEdit state;
    inst.fillState(state);
    frmMapEditMain window(state, inst.platform());
    window.Load();
    window.show();
    // Creates a 5 x 4 map with 2 levels and opens it from its files, so the open map and the saved
    // one start out equal.
    ASSERT_TRUE(window.Commands().CreateMap(QStringLiteral("Burg"), 5, 4, 2));
    ASSERT_TRUE(window.Commands().LoadMap(QStringLiteral("Burg"), false));
    QAction* compare = window.Action(QStringLiteral("mnuCompareSaved"));
    ASSERT_TRUE(compare->isEnabled());

    compare->trigger();
    auto* shown = window.findChild<frmMapDiff*>(QStringLiteral("frmMapDiff"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Mit gespeicherter Fassung vergleichen"));
    // A map equal to its files gives a single line saying so, not an empty list.
    EXPECT_EQ(Texts(shown->Lines()),
              QStringList{QStringLiteral("Keine Unterschiede zur gespeicherten Fassung.")});
    shown->close();
    // Flushing deferred deletes removes the closed window, so the next findChild cannot return it
    // instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Two walls through the toolbox, the second on level 2; nothing saved.
    window.SelectSquare(3, 2);
    // Wall0 on 3,2 at level 1 becomes "Wand Norden an" and Wall2 on 4,3 at level 2 becomes "Wand
    // Osten an"; the view's level decides which level the selected square is on.
    window.ToolButtonClick(QStringLiteral("Wall0"), 1);
    window.View().SetLevel(2);
    window.SelectSquare(4, 3);
    window.ToolButtonClick(QStringLiteral("Wall2"), 1);
    window.View().SetLevel(1);
    // Ending on 1,1 at level 1 leaves the jump below both a square and a level to change.
    window.SelectSquare(1, 1);

    compare->trigger();
    shown = window.findChild<frmMapDiff*>(QStringLiteral("frmMapDiff"));
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QListWidget& list = shown->Lines();
    EXPECT_EQ(Texts(list), (QStringList{QStringLiteral("Feld 3,2,1: Wand Norden an"),
                                        QStringLiteral("Feld 4,3,2: Wand Osten an")}));

    // The second row's centre in viewport coordinates; the click selects the row, and the double
    // click then jumps to 4,3,2.
    const QPoint second = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(window.View().Level, 2);
    EXPECT_EQ(window.Selection().SelX, 4);
    EXPECT_EQ(window.Selection().SelY, 3);
    EXPECT_EQ(window.Selection().SelL, 2);
}

}  // namespace
}  // namespace mapedit
