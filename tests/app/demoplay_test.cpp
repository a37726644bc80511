#include "app/demoplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include "app/mapmenucontroller.h"
#include "app/ui/frmplaytest.h"
#include "document/modmapedit.h"
#include "support/tempdir.h"
#include "toolkit/prompter.h"
#include "toolkit/settingsstore.h"
#include "view/gfxpictures.h"
#include "view/gfxplacedobjects.h"

namespace mapedit {
namespace {

// A maps folder of its own and the map menu's commands on it.
struct DemoPlayTest : ::testing::Test {
    test::TempDir dir;
    ModMapEdit state;
    ScriptedPrompter prompter;
    MemorySettingsStore settings;
    HeadlessMapMenuHost host;
    MapMenuController commands{state, prompter, settings, host};
    DemoPlayTest() { state.MapDir = dir.path(); }
};

// The player on (2, 3) facing north sees a guard placed on (2, 2) exactly as the editor's
// graphic views draw it, and does not see one placed on another level.
TEST_F(DemoPlayTest, PlacedObjectsStandInThePlayersView) {
    ASSERT_TRUE(commands.CreateMap(QStringLiteral("Burg"), 3, 3, 2));
    const auto guard = [&](const char* file, int level) {
        dir.write(QStringLiteral("Burg/Humans/") + QLatin1String(file),
                  QStringLiteral("HID=Wache\r\nClass=Soldat\r\nPosX=2\r\nPosY=2\r\nPosL=%1\r\n")
                      .arg(level)
                      .toLatin1());
    };
    const auto frame = [&] {
        QString error;
        const std::unique_ptr<DemoPlay> play =
            DemoPlay::Open(dir.path(), QStringLiteral("Burg"), 2, 3, 1, &error);
        EXPECT_TRUE(play) << error.toStdString();
        QImage image(160, 120, QImage::Format_RGB32);
        if (play) play->Render(GfxPictureFiles(), image);
        return image;
    };

    guard("h0002.inf", 2);
    const QImage empty = frame();

    guard("h0001.inf", 1);
    const QImage withGuard = frame();
    EXPECT_NE(withGuard, empty);

    // The editor's views, from the same square, on the same objects.
    ASSERT_TRUE(commands.LoadMap(QStringLiteral("Burg"), false));
    const GfxPlacedObjects objects(state.Objects);
    Render3DOptions options;
    options.Objects = &objects;
    QImage expected(160, 120, QImage::Format_RGB32);
    Render3D(*state.Document.map(), GfxPictureFiles(), ViewerPos{2, 3, 1, GfxFacing::North},
             expected, options);
    EXPECT_EQ(withGuard, expected);
}

// Keys held down at full screen come faster than frames: every key moves the player, and the
// keys that arrive before the window paints are drawn as one frame of where they led.
TEST_F(DemoPlayTest, KeysThatComeFasterThanFramesAllMoveThePlayerAndAreDrawnOnce) {
    ASSERT_TRUE(commands.CreateMap(QStringLiteral("Halle"), 6, 6, 1));
    QString error;
    std::unique_ptr<DemoPlay> play =
        DemoPlay::Open(dir.path(), QStringLiteral("Halle"), 1, 6, 1, &error);
    ASSERT_TRUE(play) << error.toStdString();
    frmPlayTest window(std::move(play), std::make_unique<GfxPictureFiles>());
    window.resize(1920, 1080);
    window.show();
    QApplication::processEvents();
    const int before = window.FramesDrawn();

    // Three left turns from north face east; then four steps east and two back.
    const Qt::Key keys[] = {Qt::Key_A,  Qt::Key_Left, Qt::Key_A,    Qt::Key_Up, Qt::Key_W,
                            Qt::Key_Up, Qt::Key_W,    Qt::Key_Down, Qt::Key_S};
    for (Qt::Key key : keys) {
        QApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    }
    QApplication::processEvents();
    const ViewerPos at = window.Play().Position();
    EXPECT_EQ(at.x, 3);
    EXPECT_EQ(at.y, 6);
    EXPECT_EQ(int(at.facing), int(GfxFacing::East));
    EXPECT_LE(window.FramesDrawn() - before, 1);

    // The frame shows the place the keys led to, at the window's drawing size.
    const QImage frame = window.Frame();
    ASSERT_EQ(frame.size(), QSize(800, 450));
    QImage expected(800, 450, QImage::Format_RGB32);
    window.Play().Render(GfxPictureFiles(), expected);
    EXPECT_EQ(frame, expected);
}

}  // namespace
}  // namespace mapedit
