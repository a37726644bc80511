/*
 * Starts the editor. RunEditor builds the desktop platform and a session, runs RunEntryRoutine and
 * then the Qt event loop. RunEntryRoutine fills the session's ModMapEdit state in a fixed order:
 * shared and resource paths, the per-user registry key and configuration folder, then the
 * scrolling mode. Only in a stand-alone start does it go on to the game choice, the class
 * catalogue and the main window, which the session owns.
 */
#include "app/ui/entryroutine.h"

#include <QApplication>
#include <QEventLoop>

#include "app/ui/frmmapeditmain.h"
#include "app/ui/frmselectgame.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/settingskeys.h"
#include "toolkit/systools.h"
#include "toolkit/ui/desktopplatform.h"

namespace mapedit {

// Defined here, where frmMapEditMain is a complete type, so the session's unique_ptr can destroy
// it; the header only forward-declares it.
EditorSession::EditorSession() = default;
EditorSession::~EditorSession() = default;

namespace {

const char* const kSharedFoldersMissing =
    "Die Verzeichnisse für gemeinsam genutzte Ressourcen wurden nicht korrekt eingerichtet. "
    "Führen Sie diesen Vorgang manuell aus oder starten Sie ein Programm, welches die "
    "Orvo!Engine benutzt, um alle Einstellungen automatisch vorzunehmen.";
const char* const kLoadingNoteKey = "{174FD57A-8106-41a9-A80C-F029E502F7F2}";
const char* const kLoadingNote =
    "Es werden jetzt einige Klassen-Informationen und Grafiken geladen. Der Startvorgang kann "
    "etwas Zeit in Anspruch nehmen.";

}  // namespace

bool RunEntryRoutine(Platform& platform, EditorSession& session, bool standAlone) {
    ModMapEdit& state = session.state;
    SysTools& sys = platform.sysTools;

    state.SharedPath = SettingsKeys::ReadSharedPath(sys);
    state.ResPath = SettingsKeys::ReadResPath(sys);
    // Either path being empty stops the start with a message, before anything is created.
    if (state.SharedPath.isEmpty() || state.ResPath.isEmpty()) {
        platform.prompter.message(QString::fromUtf8(kSharedFoldersMissing),
                                  MsgStyle::OkOnly | MsgStyle::Critical,
                                  QStringLiteral("Karten-Editor"));
        return false;
    }

    // The map editor's registry key and the per-user configuration folder are created before any
    // setting is read from or written there.
    sys.CreateRegistryKey(Hive::CurrentUser, QString::fromLatin1(SettingsKeys::kMapEditorKey));
    state.ConfigDir = sys.GetSpecialFolder(SysTools::kAppDataFolder) +
                      QStringLiteral("/Vorlan-Games/OrvoEngine/Map Editor");
    sys.CreateFolder(state.ConfigDir);
    state.ScrollingMode = SettingsKeys::ReadScrollingMode(sys);

    if (!standAlone) return true;

    {
        frmSelectGame selectGame(state, platform);
        selectGame.Load();
        selectGame.show();
        while (selectGame.isVisible()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // No game key after the choice ends the start, and no window stays open.
    if (state.GameKey.isEmpty()) return false;

    // Shown only once; the settings remember it under kLoadingNoteKey.
    FileTools(platform.prompter, platform.settings)
        .ShowMessageOnce(QString::fromLatin1(kLoadingNoteKey), QString::fromUtf8(kLoadingNote),
                         MsgStyle::Information, QString());

    LoadClassCatalogue(state, sys, session.catalogue, false, true);

    session.mainWindow = std::make_unique<frmMapEditMain>(state, platform);
    session.mainWindow->Load();
    session.mainWindow->show();
    return true;
}

int RunEditor(QApplication& app) {
    DesktopPlatform desktop;

    // The game choice closes its window before the main window opens; that must not end the
    // program.
    app.setQuitOnLastWindowClosed(false);
    EditorSession session;
    // A start that ends early still returns exit code 0.
    if (!RunEntryRoutine(desktop.platform(), session)) return 0;
    // Message boxes from here on are parented to the main window.
    desktop.prompter().setParentWidget(session.mainWindow.get());
    // From here, closing the main window ends app.exec.
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}

}  // namespace mapedit
