/*
 * Runs the demo game that hosts the editor. RunDemoGameApp sets up the desktop platform and calls
 * RunDemoGame, which checks the editor, picks and validates a registered game, builds a DemoGame
 * and fills the editor's engine hook before HookProc runs. Test runs and class-browser requests
 * come back through the two functions set on the game. PlayTestGame shows a full-screen play
 * window and blocks in a local event loop until it finishes; ShowClassManager opens the class
 * manager either modal or free-standing. The lambdas capture game, platform and sharedPath by
 * reference, so they stay valid only while RunDemoGame is inside HookProc.
 */
#include "app/ui/demogameapp.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

#include "app/demogame.h"
#include "app/demoplay.h"
#include "app/ui/frmclassmgr.h"
#include "app/ui/frmplaytest.h"
#include "app/ui/hostededitor.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/settingskeys.h"
#include "toolkit/ui/desktopplatform.h"
#include "view/gfxpictures.h"

namespace mapedit {

namespace {

const QString kTitle = QStringLiteral("Orvo! Demo");

// The play window of one test run; returns when the player pressed Escape.
void PlayTestGame(DemoGame& game, Prompter& prompter, const QString& sharedPath,
                  const QString& map, qint32 x, qint32 y, qint32 l) {
    QString error;
    // When Open fails it fills error; the message shows that reason and the test run ends without
    // a window.
    std::unique_ptr<DemoPlay> play = DemoPlay::Open(game.MapDir(), map, x, y, l, &error);
    if (!play) {
        prompter.message(QStringLiteral("Die Karte kann nicht gespielt werden:\r\n") + error,
                         MsgStyle::OkOnly | MsgStyle::Exclamation, kTitle);
        return;
    }
    // Textures come from <shared>/Images/Textures, with each part matched in any letter case.
    // Other pictures are looked up by key through the game, and an unknown key gives an empty
    // image.
    auto pictures = std::make_unique<GfxPictureFiles>();
    pictures->SetTextureFolder(FileTools::FindAnyCase(
        FileTools::FindAnyCase(sharedPath, QStringLiteral("Images")), QStringLiteral("Textures")));
    pictures->SetCatalogue([&game](const QString& key) {
        const QString file = game.PictureFile(key);
        return file.isEmpty() ? QImage() : GfxPictureFiles::ReadPicture(file);
    });
    frmPlayTest window(std::move(play), std::move(pictures));
    window.setWindowTitle(QStringLiteral("Orvo! Test - ") + map);
    // The local loop keeps this function from returning until the window emits finished. The
    // window, the play object and the pictures live on this stack frame until then.
    QEventLoop loop;
    QObject::connect(&window, &frmPlayTest::finished, &loop, &QEventLoop::quit);
    window.showFullScreen();
    window.activateWindow();
    window.setFocus();
    loop.exec();
}

void ShowClassManager(DemoGame& game, bool modal) {
    // In the modal case exec blocks and the dialog is destroyed on return. Otherwise the window
    // lives on its own and deletes itself when closed.
    if (modal) {
        frmClassMgr dialog(game);
        dialog.exec();
        return;
    }
    auto* window = new frmClassMgr(game);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

}  // namespace

int RunDemoGame(Platform& platform, const QString& gameKey) {
    HostedEditor editor(platform);
    // An editor that is not Ready ends the program with exit code 1, before any game is read.
    if (!editor.Ready()) return 1;

    // An empty gameKey falls back to the first game that SettingsKeys lists. If none is
    // registered, the program ends with 1.
    QString key = gameKey;
    if (key.isEmpty()) {
        const QStringList games = SettingsKeys::ListGames(platform.sysTools);
        if (games.isEmpty()) {
            platform.prompter.message(QStringLiteral("Es ist kein Spiel registriert."),
                                      MsgStyle::OkOnly | MsgStyle::Critical, kTitle);
            return 1;
        }
        key = games.first();
    }
    const QString path = SettingsKeys::ReadGamePath(platform.sysTools, key);
    // A "?" from ReadGamePath and a folder that does not exist both count as an unregistered game.
    if (path == QLatin1String("?") || !FileTools::FolderExists(path)) {
        platform.prompter.message(QStringLiteral("Das Spiel ist nicht registriert: ") + key,
                                  MsgStyle::OkOnly | MsgStyle::Critical, kTitle);
        return 1;
    }

    EngineHook& hook = editor.Hook();
    hook.DebugMsg(QStringLiteral("Klassen werden geladen..."));
    const QString sharedPath = editor.Session().state.SharedPath;
    DemoGame game(key, path, sharedPath);
    game.SetPlayFunction([&](const QString& map, qint32 x, qint32 y, qint32 l) {
        PlayTestGame(game, platform.prompter, sharedPath, map, x, y, l);
    });
    game.SetClassManagerFunction([&game](bool modal) { ShowClassManager(game, modal); });
    game.FillHook(&hook);
    hook.DebugMsg(QStringLiteral("Karten-Editor wird gestartet..."));
    // HookProc drives the editor; RunDemoGame returns 0 only after HookProc returns.
    hook.HookProc();
    return 0;
}

int RunDemoGameApp(QApplication& app, const QStringList& arguments) {
    // desktop owns the platform that RunDemoGame uses, so it has to outlive that call. With no
    // argument after the program's name, the game key is empty.
    DesktopPlatform desktop;
    // The splash and the editor's windows come and go; the game ends when HookProc returns.
    app.setQuitOnLastWindowClosed(false);
    return RunDemoGame(desktop.platform(), arguments.size() > 1 ? arguments.at(1) : QString());
}

}  // namespace mapedit
