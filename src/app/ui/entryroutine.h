#pragma once

#include <memory>

#include "catalogue/classcatalogue.h"
#include "document/modmapedit.h"

class QApplication;

namespace mapedit {

class frmMapEditMain;
struct Platform;

// What one run of the editor owns: its state, the class catalogue and the main window.
struct EditorSession {
    EditorSession();
    ~EditorSession();

    ModMapEdit state;
    ClassCatalogue& catalogue = CatalogueOf(state);  // the state's, named for the session
    std::unique_ptr<frmMapEditMain> mainWindow;
};

// The start of the editor up to its main window standing open without a map: the shared
// folders, the per-user set-up, the game choice, the class catalogue and the main window.
// Returns false when the program ends here (the shared folders are not set up, or no game was
// chosen); no window is left open then. A start that is not stand-alone (a game engine hosts
// the editor) stops after the per-user set-up and returns true; the engine drives the rest.
bool RunEntryRoutine(Platform& platform, EditorSession& session, bool standAlone = true);

// The program with windows: the platform of this machine (configuration folder, registry,
// settings store, Qt dialogs, desktop launcher), the entry routine, then the event loop until
// the main window has been closed. Returns the exit code.
int RunEditor(QApplication& app);

}  // namespace mapedit
