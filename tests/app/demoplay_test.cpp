#include "app/demoplay.h"

#include <gtest/gtest.h>

#include <QImage>

#include "app/mapmenucontroller.h"
#include "document/modmapedit.h"
#include "support/tempdir.h"
#include "toolkit/prompter.h"
#include "toolkit/settingsstore.h"
#include "view/gfxpictures.h"
#include "view/gfxplacedobjects.h"

namespace mapedit {
namespace {

// The player on (2, 3) facing north sees a guard placed on (2, 2) exactly as the editor's
// graphic views draw it, and does not see one placed on another level.
TEST(DemoPlayTest, PlacedObjectsStandInThePlayersView) {
    test::TempDir dir;
    ModMapEdit state;
    state.MapDir = dir.path();
    ScriptedPrompter prompter;
    MemorySettingsStore settings;
    HeadlessMapMenuHost host;
    MapMenuController commands(state, prompter, settings, host);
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

}  // namespace
}  // namespace mapedit
