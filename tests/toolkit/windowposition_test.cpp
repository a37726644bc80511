#include "toolkit/ui/windowposition.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "toolkit/settingsstore.h"

using namespace mapedit;

namespace {

void store4(SettingsStore& store, const QString& form, const QString& left, const QString& top,
            const QString& width, const QString& height) {
    store.set("OrvoEngine", "MapEdit", form + ".Left", left);
    store.set("OrvoEngine", "MapEdit", form + ".Top", top);
    store.set("OrvoEngine", "MapEdit", form + ".Width", width);
    store.set("OrvoEngine", "MapEdit", form + ".Height", height);
}

struct Window {
    QWidget widget;
    explicit Window(const char* name) {
        widget.setObjectName(name);
        widget.move(10, 20);
        widget.resize(300, 200);
    }
    QRect place() const { return QRect(widget.pos(), widget.size()); }
};

}  // namespace

TEST(WindowPositionTest, RestoreMovesAndSizesFromTheStoredTexts) {
    struct Case {
        QString left, top, width, height;
        bool positionOnly;
        bool result;
        QRect place;
    } cases[] = {
        {"-1", "50", "640", "480", false, false, {10, 20, 300, 200}},  // never saved
        {"-1.2", "50", "640", "480", false, false, {10, 20, 300, 200}},
        {"100", "50", "640", "480", false, true, {100, 50, 640, 480}},
        {"100", "50", "640", "480", true, true, {100, 50, 300, 200}},
        {"120.5", "121.5px", "640.5", "&H1E0", false, true, {120, 122, 640, 480}},
        {"-40", "0", "0", "-1", false, true, {-40, 0, 300, 200}},
        {"99999999999", "0", "640", "480", false, false, {10, 20, 300, 200}},
    };
    for (const auto& c : cases) {
        MemorySettingsStore store;
        store4(store, "frmClasses", c.left, c.top, c.width, c.height);
        Window w("frmClasses");
        EXPECT_EQ(RestoreWindowPosition(w.widget, store, c.positionOnly), c.result)
            << c.left.toStdString();
        EXPECT_EQ(w.place(), c.place) << c.left.toStdString();
    }

    // Nothing stored at all, or values of another window.
    MemorySettingsStore store;
    store4(store, "frmSectors", "5", "6", "70", "80");
    Window w("frmClasses");
    EXPECT_FALSE(RestoreWindowPosition(w.widget, store, false));
    EXPECT_EQ(w.place(), QRect(10, 20, 300, 200));
}

TEST(WindowPositionTest, SaveWritesDecimalTextsThatRestoreTheSamePlace) {
    MemorySettingsStore store;
    Window saved("frmMapEditMain");
    saved.widget.move(-8, 33);
    saved.widget.resize(812, 590);
    ASSERT_TRUE(SaveWindowPosition(saved.widget, store));
    EXPECT_EQ(store.get("OrvoEngine", "MapEdit", "frmMapEditMain.Left", ""), "-8");
    EXPECT_EQ(store.get("OrvoEngine", "MapEdit", "frmMapEditMain.Top", ""), "33");
    EXPECT_EQ(store.get("OrvoEngine", "MapEdit", "frmMapEditMain.Width", ""), "812");
    EXPECT_EQ(store.get("OrvoEngine", "MapEdit", "frmMapEditMain.Height", ""), "590");

    Window restored("frmMapEditMain");
    ASSERT_TRUE(RestoreWindowPosition(restored.widget, store, false));
    EXPECT_EQ(restored.place(), QRect(-8, 33, 812, 590));

    // A window without a name has no keys.
    QWidget anonymous;
    EXPECT_FALSE(SaveWindowPosition(anonymous, store));
    EXPECT_FALSE(RestoreWindowPosition(anonymous, store, false));
}

TEST(WindowPositionTest, FitInsideMovesAFrameOntoASmallScreenByAsLittleAsNeeded) {
    const QRect screen(0, 0, 1366, 728);  // 1366 x 768 less a panel of 40 pixels at the bottom
    const struct {
        QRect frame;
        QPoint placed;
    } cases[] = {
        {{100, 50, 400, 150}, {100, 50}},      // inside: stays
        {{0, 768, 400, 150}, {0, 578}},        // below a maximised main window
        {{1200, 700, 400, 150}, {966, 578}},   // past the right and the bottom edge
        {{-300, -20, 400, 150}, {0, 0}},       // past the left and the top edge
        {{3000, 2000, 400, 150}, {966, 578}},  // stored on a larger screen
        {{966, 578, 400, 150}, {966, 578}},    // exactly in the corner
        {{50, 50, 1500, 800}, {0, 0}},         // larger than the screen: its top-left shows
    };
    for (const auto& c : cases) {
        const QRect placed = FitInside(c.frame, screen);
        EXPECT_EQ(placed.topLeft(), c.placed) << c.frame.x() << "," << c.frame.y();
        EXPECT_EQ(placed.size(), c.frame.size());
    }
    // An area that does not start at the origin (a second screen, a panel on the left).
    EXPECT_EQ(FitInside(QRect(0, 0, 200, 100), QRect(1366, 30, 1920, 1050)).topLeft(),
              QPoint(1366, 30));
}
