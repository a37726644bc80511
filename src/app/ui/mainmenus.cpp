// The main window's menu bar: every menu and item of the editor with its name, caption, shortcut
// and state at design time, the enabling of the two columns (map open or not) and the wiring of
// the commands that exist so far. Items whose commands come with later parts of the editor are
// in place and do nothing yet.
#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QMenu>
#include <QMenuBar>

#include "app/about.h"
#include "app/ui/frmmapeditmain.h"
#include "app/ui/frmselectmap.h"
#include "document/modmapedit.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "view/ui/viewmenu.h"

namespace mapedit {

namespace {

enum MenuFlag {
    kCheck = 1,     // a check item
    kDisabled = 2,  // disabled at design time
    kHidden = 4,    // invisible at design time
    kDefault = 8,   // the popup's default (bold) item
};

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

QMenu* frmMapEditMain::AddMenu(QWidget* owner, const char* name, const char* caption) {
    auto* menu = new QMenu(Text(caption), owner);
    menu->setObjectName(Text(name));
    menu->menuAction()->setObjectName(Text(name));
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) {
        bar->addMenu(menu);
    } else if (auto* parentMenu = qobject_cast<QMenu*>(owner)) {
        parentMenu->addMenu(menu);
    }
    return menu;
}

QAction* frmMapEditMain::AddItem(QMenu* menu, const char* name, const char* caption,
                                 const char* shortcut, int flags, int index) {
    auto* action = new QAction(Text(caption), menu ? static_cast<QObject*>(menu) : this);
    action->setObjectName(Text(name));
    if (shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    action->setCheckable(flags & kCheck);
    action->setEnabled(!(flags & kDisabled));
    action->setVisible(!(flags & kHidden));
    if (flags & kDefault) {
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
    }
    if (index >= 0) action->setProperty("index", index);
    if (menu) {
        menu->addAction(action);
    } else {
        menuBar()->addAction(action);  // a command on the menu bar itself
    }
    return action;
}

QAction* frmMapEditMain::AddSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(Text(name));
    return separator;
}

void frmMapEditMain::BuildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* mnuMap = AddMenu(bar, "mnuMap", "Karte");
    AddItem(mnuMap, "mnuNew", "Neu...", "Ctrl+N");
    AddItem(mnuMap, "mnuOpen", "Öffnen...", "Ctrl+O");
    AddItem(mnuMap, "mnuConvertAllMaps", "Alle Karten konvertieren");
    AddItem(mnuMap, "mnuSave", "Speichern", "Ctrl+S", kDisabled);
    AddItem(mnuMap, "mnuExport", "Exportieren für Orvo!Engine 2.0", nullptr, kDisabled);
    AddItem(mnuMap, "mnuClose", "Schließen", "Ctrl+X", kDisabled);

    QMenu* mnuEdit = AddMenu(bar, "mnuEdit", "Bearbeiten");
    AddItem(mnuEdit, "mnuMassSelectSector", "Sektor-Massenzuweisung", "F2");
    AddItem(mnuEdit, "mnuMassSelectWall", "Wand-Massenzuweisung", "F3");
    AddItem(mnuEdit, "mnuUndoLast", "Letztes Löschen rückgängig", nullptr, kDisabled);
    AddItem(mnuEdit, "mnuEditMapProperties", "Karten-Eigenschaften...", nullptr, kDisabled);

    QMenu* mnuView = AddMenu(bar, "mnuView", "Ansicht");
    AddItem(mnuView, "mnuViewMarkSelectedField", "Gewähltes Kartenfeld hervorheben", nullptr,
            kCheck);
    AddItem(mnuView, "mnuViewSectorColors", "Sektoren farblich markieren", nullptr, kCheck);
    AddSeparator(mnuView, "mnuViewSep1");
    AddItem(mnuView, "mnuViewToolbox", "Hilfmittel", nullptr, kCheck);
    AddItem(mnuView, "mnuViewSectors", "Sektoren", nullptr, kCheck);
    AddItem(mnuView, "mnuViewClasses", "Klassen", nullptr, kCheck);
    AddSeparator(mnuView, "mnuViewSep2");
    static const char* const kViewModes[7] = {
        "Allgemein",         "Humans (Menschen)", "Creatures (Kreaturen)", "Items (Gegenstände)",
        "Sprites (Objekte)", "Bodentexturen",     "Sektorenkarte",
    };
    auto* viewModes = new QActionGroup(mnuView);
    viewModes->setExclusive(true);
    for (int i = 0; i < 7; ++i) {
        viewModes->addAction(AddItem(mnuView, "mnuViewMode", kViewModes[i], nullptr, kCheck, i));
    }
    AddSeparator(mnuView, "mnuViewSep3");
    AddItem(mnuView, "mnuViewAddDisplay", "Grafische Ansicht hinzufügen...");
    QMenu* mnuViewRemoveDisplay =
        AddMenu(mnuView, "mnuViewRemoveDisplay", "Grafische Ansicht entfernen");
    AddItem(mnuViewRemoveDisplay, "mnuViewRemoveDisplayThis", "(Keine Displays vorhanden)",
            nullptr, 0, 0);
    AddSeparator(mnuView, "mnuViewSep4");

    AddItem(nullptr, "mnuUpdate", "Update!", "F5");

    QMenu* mnuTools = AddMenu(bar, "mnuTools", "Extras");
    AddItem(mnuTools, "mnuTestMap", "Karte testen", "F6");
    AddSeparator(mnuTools, "mnuToolsSep1");
    AddItem(mnuTools, "mnuToolsSetCustomStart", "Benutzerdefinierten Startpunkt festlegen");
    AddSeparator(mnuTools, "mnuToolsSep3");
    QMenu* mnuToolsScript = AddMenu(mnuTools, "mnuToolsScript", "Karten-Skript");
    AddItem(mnuToolsScript, "mnuToolsScriptEdit", "Bearbeiten");
    AddItem(mnuToolsScript, "mnuToolsScriptAddProc", "Prozedur hinzufügen...");
    AddItem(mnuToolsScript, "mnuToolsScriptEditor", "Orvo Skript-Editor", nullptr, kDisabled);
    AddSeparator(mnuTools, "mnuToolsSep2");
    AddItem(mnuTools, "mnuClassManager", "Klassen-Browser", nullptr, kDisabled);
    AddItem(mnuTools, "mnuToolsWindowsExplorer", "Windows-Explorer");
    AddItem(mnuTools, "mnuToolsDevCenter", "Orvo DevCenter");
    AddItem(mnuTools, "mnuToolsRegionEdit", "Orvo RegionEdit");
    QMenu* mnuToolsClassDB = AddMenu(mnuTools, "mnuToolsClassDB", "Klassen-Datenbank");
    static const char* const kClassDBs[4] = {
        "Humans (Menschen)",
        "Creatures (Kreaturen)",
        "Items (Gegenstände)",
        "Sprites (Objekte)",
    };
    for (int i = 0; i < 4; ++i) {
        AddItem(mnuToolsClassDB, "mnuShowClassDB", kClassDBs[i], nullptr, kDisabled, i);
    }
    AddSeparator(mnuToolsClassDB, "mnuToolsClassDBSep1");
    AddItem(mnuToolsClassDB, "mnuToolsSetClassDBs", "Festlegen...");

    AddItem(nullptr, "mnuAbout", "Info!");

    // Popup menus: on the menu bar but never visible there.
    QMenu* mnuSquare = AddMenu(bar, "mnuSquare", "Kartenfeld");
    mnuSquare->addAction(Text("Sektor"));

    QMenu* mnuWall = AddMenu(bar, "mnuWall", "Wand");
    AddItem(mnuWall, "mnuWallThickness", "Dicke");
    AddItem(mnuWall, "mnuWallColor", "Farbe");
    AddItem(mnuWall, "mnuWallNameID", "Namens-ID");
    AddItem(mnuWall, "mnuWallStability", "Stabilität");
    AddItem(mnuWall, "mnuWallHeat", "Hitze");

    QMenu* mnuSectorSelect = AddMenu(bar, "mnuSectorSelect", "Sektor wählen");
    AddItem(mnuSectorSelect, "mnuSectorSelection", "Sektor X", nullptr, 0, 0);

    QMenu* mnuInsObj = AddMenu(bar, "mnuInsObj", "Objekt Einfügen");
    mnuInsObj->setDefaultAction(AddItem(mnuInsObj, "mnuInsNew", "(Neu)", nullptr, kDefault));
    AddItem(mnuInsObj, "mnuEditOld", "\"...\" ändern", nullptr, kHidden, 0);
    QMenu* mnuDelObj = AddMenu(mnuInsObj, "mnuDelObj", "Löschen");
    AddItem(mnuDelObj, "mnuDelOld", "vvv    (bitte wählen)    vvv", nullptr, 0, 0);

    for (QMenu* popup : {mnuSquare, mnuWall, mnuSectorSelect, mnuInsObj}) {
        popup->menuAction()->setVisible(false);
    }
}

void frmMapEditMain::ConnectMenus() {
    auto on = [this](const char* name, auto handler) {
        connect(Action(Text(name)), &QAction::triggered, this, handler);
    };
    on("mnuNew", [this] { commands_->New(); });
    on("mnuOpen",
       [this] { commands_->Open([this] { return SelectMapDialog(this, state_.MapDir); }); });
    on("mnuConvertAllMaps",
       [this] { commands_->ConvertAllMaps(Action(QStringLiteral("mnuConvertAllMaps"))->text()); });
    on("mnuSave", [this] { commands_->Save(); });
    on("mnuExport", [this] { commands_->Export(); });
    on("mnuClose", [this] { commands_->Close(); });
    on("mnuAbout", [this] { ShowAbout(platform_.prompter, state_.GameKey); });
}

QAction* frmMapEditMain::Action(const QString& name) const {
    return findChild<QAction*>(name);
}

QAction* frmMapEditMain::MenuElement(const QString& name, int index) const {
    for (QAction* action : findChildren<QAction*>(name)) {
        const QVariant i = action->property("index");
        if (i.isValid() && i.toInt() == index) return action;
    }
    return nullptr;
}

QMenu* frmMapEditMain::Menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

void frmMapEditMain::SetMapMenus(bool mapOpen) {
    for (const char* name : {"mnuNew", "mnuOpen", "mnuConvertAllMaps"}) {
        Action(Text(name))->setEnabled(!mapOpen);
    }
    for (const char* name : {"mnuSave", "mnuExport", "mnuClose", "mnuEdit", "mnuView", "mnuUpdate",
                             "mnuToolsScript", "mnuTestMap", "mnuEditMapProperties"}) {
        Action(Text(name))->setEnabled(mapOpen);
    }
    UpdateTitle();
}

void frmMapEditMain::SetMapCommandsBusy(bool busy) {
    if (!busy) {
        SetMapMenus(state_.IsMapOpen());
        return;
    }
    for (const char* name :
         {"mnuNew", "mnuOpen", "mnuConvertAllMaps", "mnuSave", "mnuExport", "mnuClose"}) {
        Action(Text(name))->setEnabled(false);
    }
}

void frmMapEditMain::UpdateMenuView() {
    viewMenu_->UpdateMenuView();
}

void frmMapEditMain::EnableDisableClassDBMenus() {
    for (int i = 0; i < 4; ++i) {
        QAction* item = MenuElement(QStringLiteral("mnuShowClassDB"), i);
        item->setEnabled(FileTools::FileExists(item->data().toString()));
    }
}

}  // namespace mapedit
