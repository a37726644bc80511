/*
 * These tests cover ToolBar, whose thirteen actions are built from ToolButtonDefs with each
 * action's object name as its key. Tool maps a key to a ToolId: the kind, a wall number and an
 * object letter. ToolClick reports that ToolId together with the key and the value, while
 * ButtonClick reports only the key and the value. The four wall switches are checkable and report
 * their checked state after the click; push buttons always report 0. SetValue sets a switch from
 * code without emitting a click, and ToolImages supplies one distinct 16 x 16 picture per key for
 * SetImages.
 */
#include "editing/ui/tooltoolbar.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QToolButton>

// This is declared at global scope, next to QString, so argument-dependent lookup lets gtest print
// QString values as quoted text when an expectation fails.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace mapedit {
namespace {

// Each button carries the tool its key names, and a click hands that tool on.
TEST(ToolBar, EveryButtonCarriesTheToolOfItsKey) {
    using Kind = ToolId::Kind;
    ToolBar bar;
    QList<std::pair<ToolId, int>> clicked;
    QObject::connect(&bar, &ToolBar::ToolClick,
                     [&](const ToolId& tool, const QString&, int value) {
                         clicked.append({tool, value});
                     });
    const std::pair<const char*, ToolId> expected[] = {
        {"Wall0", {Kind::WallSwitch, 0, QChar()}},
        {"Wall2", {Kind::WallSwitch, 2, QChar()}},
        {"Wall3", {Kind::WallSwitch, 3, QChar()}},
        {"Wall1Cfg", {Kind::WallMenu, 1, QChar()}},
        {"Wall3Cfg", {Kind::WallMenu, 3, QChar()}},
        {"SelectSector", {Kind::SectorChoice, 0, QChar()}},
        {"InsC", {Kind::ObjectMenu, 0, u'c'}},
        {"InsS", {Kind::ObjectMenu, 0, u's'}},
    };
    for (const auto& [key, tool] : expected) {
        EXPECT_EQ(bar.Tool(QString::fromLatin1(key)), tool) << key;
    }
    // Beyond the listed keys, every action's Tool must agree with ToolIdForKey on its object name.
    for (QAction* button : bar.actions()) {
        EXPECT_EQ(bar.Tool(button->objectName()), ToolIdForKey(button->objectName()))
            << button->objectName().toStdString();
    }
    bar.Button(QStringLiteral("Wall3"))->trigger();
    bar.Button(QStringLiteral("InsI"))->trigger();
    // "Wall3" starts unchecked, so the trigger checks it and reports 1. "InsI" is a push button
    // and reports 0.
    EXPECT_EQ(clicked, (QList<std::pair<ToolId, int>>{
                           {{Kind::WallSwitch, 3, QChar()}, 1},
                           {{Kind::ObjectMenu, 0, u'i'}, 0},
                       }));
    EXPECT_EQ(bar.Tool(QStringLiteral("Nothing")).kind, Kind::None);
}

TEST(ToolBar, HoldsTheThirteenButtonsInOrderWithTipsAndKinds) {
    ToolBar bar;
    QStringList rows;
    // The expected order is north, south, west, east, so wall numbers run 0, 1, 3, 2 and not in
    // numeric order.
    for (QAction* button : bar.actions()) {
        rows << QStringLiteral("%1|%2|%3")
                    .arg(button->objectName(), button->toolTip(),
                         button->isCheckable() ? "toggle" : "push");
    }
    EXPECT_EQ(rows, QStringList({
                        "Wall0|Wand Norden|toggle",
                        "Wall1|Wand Süden|toggle",
                        "Wall3|Wand Westen|toggle",
                        "Wall2|Wand Osten|toggle",
                        "Wall0Cfg|Wand Norden ändern|push",
                        "Wall1Cfg|Wand Süden ändern|push",
                        "Wall3Cfg|Wand Westen ändern|push",
                        "Wall2Cfg|Wand Osten ändern|push",
                        "SelectSector|Sektor des Kartenfelds wählen|push",
                        "InsH|Mensch einfügen|push",
                        "InsC|Kreatur einfügen|push",
                        "InsI|Gegenstand einfügen|push",
                        "InsS|Sprite einfügen|push",
                    }));
}

TEST(ToolBar, EveryKeyHasItsOwnPicture) {
    const QMap<QString, QIcon> images = ToolImages();
    ASSERT_EQ(images.size(), 13);
    QList<QImage> seen;
    for (const ToolButtonDef& def : ToolButtonDefs()) {
        const QString key = QString::fromLatin1(def.key);
        ASSERT_TRUE(images.contains(key)) << def.key;
        // Each icon is rendered at 16 x 16 so that pictures can be compared pixel for pixel.
        const QImage picture = images.value(key).pixmap(16, 16).toImage();
        EXPECT_EQ(picture.size(), QSize(16, 16)) << def.key;
        // Two keys with pixel-identical pictures would fail here.
        EXPECT_FALSE(seen.contains(picture)) << def.key << " looks like another tool";
        seen << picture;
    }
    ToolBar bar;
    bar.SetImages(images);
    for (QAction* button : bar.actions()) EXPECT_FALSE(button->icon().isNull());
}

TEST(ToolBar, ClicksReportTheValueAfterTheClick) {
    ToolBar bar;
    bar.show();
    QStringList clicks;
    QObject::connect(&bar, &ToolBar::ButtonClick, [&](const QString& key, int value) {
        clicks << QStringLiteral("%1=%2").arg(key).arg(value);
    });
    auto click = [&](const char* key) {
        auto* widget = qobject_cast<QToolButton*>(bar.widgetForAction(bar.Button(key)));
        ASSERT_NE(widget, nullptr);
        const QPointF at(4, 4);
        // A press carrying LeftButton followed by a release with no button held makes one full
        // click, which QToolButton acts on at the release.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    };
    // The first click checks "Wall2" (value 1), the second unchecks it (0), and the Cfg push
    // button reports 0.
    click("Wall2");
    click("Wall2");
    click("Wall2Cfg");
    bar.SetValue(QStringLiteral("Wall1"), 1);  // from code: no click reported
    // SetValue on a push button leaves its value at 0, as the check below shows.
    bar.SetValue(QStringLiteral("InsH"), 1);   // a push button has no pressed state
    EXPECT_EQ(clicks, QStringList({"Wall2=1", "Wall2=0", "Wall2Cfg=0"}));
    EXPECT_EQ(bar.Value(QStringLiteral("Wall1")), 1);
    EXPECT_EQ(bar.Value(QStringLiteral("InsH")), 0);
    EXPECT_EQ(bar.Value(QStringLiteral("Wall2")), 0);
}

}  // namespace
}  // namespace mapedit
