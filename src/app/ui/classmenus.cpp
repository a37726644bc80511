// The main window's class browser and its class items of "Extras": the engine's class manager
// and the four class-database documents.
#include <QAction>

#include "app/classdb.h"
#include "app/ui/frmmapeditmain.h"
#include "catalogue/ui/frmclasses.h"
#include "document/modmapedit.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/systools.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

// Creates the class browser on first use and keeps it in classes_. Later calls return the same
// window, so its Load, on-screen placement and search connections happen only once.
frmClasses& frmMapEditMain::ClassBrowser() {
    if (!classes_) {
        classes_ = new frmClasses(state_, platform_, this);
        classes_->Load();
        KeepOnScreenWhenShown(*classes_);
        ConnectClassSearches(*classes_);
    }
    return *classes_;
}

void frmMapEditMain::mnuClassManager_Click() {
    // Without a hooked engine there is no CurrentHook to hand to the class manager, so the item
    // does nothing.
    if (!state_.EngineHooked) return;
    ClassDb::ShowClassManager(state_.CurrentHook);
}

void frmMapEditMain::mnuShowClassDB_Click(int index) {
    // index picks one of the mnuShowClassDB items; if there is no such item, the click ends
    // quietly.
    QAction* item = MenuElement(QStringLiteral("mnuShowClassDB"), index);
    if (!item) return;
    const QString document = item->data().toString();
    // The item's data holds the document's path. A failed launch is reported with the item's
    // caption as the message title.
    if (!platform_.sysTools.RunProgram(document, 0, QString(), QString(), QString(), 1)) {
        platform_.prompter.message(
            QStringLiteral("Das Dokument \"%1\" konnte nicht geöffnet werden.").arg(document),
            MsgStyle::OkOnly | MsgStyle::Exclamation, item->text());
    }
}

void frmMapEditMain::mnuToolsSetClassDBs_Click() {
    ClassDb::Paths captions, paths;
    // The loop dereferences each item without a null check, so all four mnuShowClassDB items
    // (indices 0 to 3) must exist. Their captions and paths seed the dialog.
    for (int i = 0; i < 4; ++i) {
        QAction* item = MenuElement(QStringLiteral("mnuShowClassDB"), i);
        captions[static_cast<size_t>(i)] = item->text();
        paths[static_cast<size_t>(i)] = item->data().toString();
    }
    paths = ClassDb::AskPaths(platform_.prompter, captions, paths);
    // The menu gets the new paths before they are stored, so they apply for this run even when
    // StorePaths fails.
    for (int i = 0; i < 4; ++i) {
        MenuElement(QStringLiteral("mnuShowClassDB"), i)->setData(paths[static_cast<size_t>(i)]);
    }
    if (!ClassDb::StorePaths(platform_.sysTools, state_.GameKey, paths)) {
        platform_.prompter.message(
            QStringLiteral("Die Pfade der Klassen-Datenbanken konnten nicht in der "
                           "Registrierung gespeichert werden; sie gelten nur bis zum Beenden."),
            MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Klassen-DB"));
    }
    // Refreshes the enabled state of the class-DB menus now that the paths may have changed.
    EnableDisableClassDBMenus();
}

}  // namespace mapedit
