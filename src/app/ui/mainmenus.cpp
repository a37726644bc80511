// The main window's menus, declared once: one table per subsystem, each row an item with its
// name, caption, shortcuts, when it is enabled and its handler. The menu bar is built from the
// tables, and opening or closing a map sets every item from its row.
#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/about.h"
#include "app/tools.h"
#include "app/ui/frmmapdiff.h"
#include "app/ui/frmmapeditmain.h"
#include "app/ui/frmselectmap.h"
#include "app/ui/menutable.h"
#include "document/modmapedit.h"
#include "editing/walltool.h"
#include "scripts/mapscript.h"
#include "scripts/ui/frmscriptaddproc.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "toolkit/settingskeys.h"
#include "view/ui/mapview.h"
#include "view/ui/viewmenu.h"

namespace mapedit {

// Decides one row's enabled state from its rule; for example, MapOpen with mapOpen true gives
// true, NoMapOpen gives false, and Own always gives false, because those items are set only by
// their subsystem.
bool IsEnabledWhen(EnabledWhen when, bool mapOpen, bool hosted) {
    switch (when) {
        case EnabledWhen::Always:
            return true;
        case EnabledWhen::MapOpen:
            return mapOpen;
        case EnabledWhen::NoMapOpen:
            return !mapOpen;
        case EnabledWhen::Hosted:
            return hosted;
        case EnabledWhen::Own:
            return false;
    }
    // Reached only for an enumerator value that none of the cases above covers.
    return false;
}

namespace {

// The tables hold UTF-8 byte strings, such as "Öffnen...", so every caption and name goes through
// fromUtf8 rather than the Latin-1 conversion.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

using E = EnabledWhen;

}  // namespace

// "Karte" and "Info!": the map commands.
MenuTable frmMapEditMain::MapMenuRows() {
    // A function-level static array, so the MenuTable span returned below stays valid for the
    // whole program.
    static const MenuRow rows[] = {
        {"", "mnuMap", "Karte", "", kMenuSubmenu},
        {"mnuMap", "mnuNew", "Neu...", "Ctrl+N", kMenuMapCommand, -1, E::NoMapOpen,
         [](frmMapEditMain& w) { w.commands_->New(); }},
        {"mnuMap", "mnuOpen", "Öffnen...", "Ctrl+O", kMenuMapCommand, -1, E::NoMapOpen,
         [](frmMapEditMain& w) {
             // Open is given a callback rather than a name, so the dialog on the map folder
             // appears only when Open asks for it; the header says the callback yields "" when the
             // user chose nothing.
             w.commands_->Open([&w] { return SelectMapDialog(&w, w.state_.MapDir); });
         }},
        // The last eight maps opened in this game, newest first; filled as the list changes.
        {"mnuMap", "mnuRecent", "Zuletzt geöffnet", "", kMenuSubmenu, -1, E::Own},
        {"mnuRecent", "mnuRecentMap", "", "Alt+1", kMenuHidden | kMenuMapCommand, 0, E::Own,
         [](frmMapEditMain& w) { w.OpenRecentMap(0); }},
        {"mnuRecent", "mnuRecentMap", "", "Alt+2", kMenuHidden | kMenuMapCommand, 1, E::Own,
         [](frmMapEditMain& w) { w.OpenRecentMap(1); }},
        {"mnuRecent", "mnuRecentMap", "", "Alt+3", kMenuHidden | kMenuMapCommand, 2, E::Own,
         [](frmMapEditMain& w) { w.OpenRecentMap(2); }},
        {"mnuRecent", "mnuRecentMap", "", "Alt+4", kMenuHidden | kMenuMapCommand, 3, E::Own,
         [](frmMapEditMain& w) { w.OpenRecentMap(3); }},
        {"mnuRecent", "mnuRecentMap", "", "Alt+5", kMenuHidden | kMenuMapCommand, 4, E::Own,
         [](frmMapEditMain& w) { w.OpenRecentMap(4); }},
        {"mnuRecent", "mnuRecentMap", "", "Alt+6", kMenuHidden | kMenuMapCommand, 5, E::Own,
         [](frmMapEditMain& w) { w.OpenRecentMap(5); }},
        {"mnuRecent", "mnuRecentMap", "", "Alt+7", kMenuHidden | kMenuMapCommand, 6, E::Own,
         [](frmMapEditMain& w) { w.OpenRecentMap(6); }},
        {"mnuRecent", "mnuRecentMap", "", "Alt+8", kMenuHidden | kMenuMapCommand, 7, E::Own,
         [](frmMapEditMain& w) { w.OpenRecentMap(7); }},
        {"mnuMap", "mnuConvertAllMaps", "Alle Karten konvertieren", "", kMenuMapCommand, -1,
         E::NoMapOpen,
         [](frmMapEditMain& w) {
             // The handler looks its own item up by name and hands its caption to ConvertAllMaps.
             w.commands_->ConvertAllMaps(w.Action(QStringLiteral("mnuConvertAllMaps"))->text());
         }},
        {"mnuMap", "mnuSave", "Speichern", "Ctrl+S", kMenuMapCommand, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.commands_->Save(); }},
        {"mnuMap", "mnuCompareSaved", "Mit gespeicherter Fassung vergleichen", "", 0, -1,
         E::MapOpen,
         [](frmMapEditMain& w) {
             // The comparison needs the map in memory; without one the command does nothing.
             const Map* open = w.state_.Document.map();
             if (!open) return;
             ShowMapDiff(
                 *open, w.state_.MapDir, w.state_.MapName,
                 [&w](qint32 x, qint32 y, qint32 l) {
                     const Map* map = w.state_.Document.map();
                     if (!map || !map->Contains(x, y, l)) return;
                     if (w.view_->Level != l) w.view_->SetLevel(l);
                     w.SelectSquare(x, y);
                 },
                 &w);
         }},
        {"mnuMap", "mnuMapResize", "Kartengröße ändern...", "", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuMapResize_Click(); }},
        {"mnuMap", "mnuExport", "Exportieren für Orvo!Engine 2.0", "", kMenuMapCommand, -1,
         E::MapOpen, [](frmMapEditMain& w) { w.commands_->Export(); }},
        {"mnuMap", "mnuClose", "Schließen", "Ctrl+X", kMenuMapCommand, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.commands_->Close(); }},
    };
    return rows;
}

// "Bearbeiten": the undo history, the range selections and the map's properties.
MenuTable frmMapEditMain::EditMenuRows() {
    static const MenuRow rows[] = {
        {"", "mnuEdit", "Bearbeiten", "", kMenuSubmenu, -1, E::MapOpen},
        {"mnuEdit", "mnuUndo", "Rückgängig", "Ctrl+Z", 0, -1, E::Own,
         [](frmMapEditMain& w) { w.state_.Document.Undo(); }},
        {"mnuEdit", "mnuRedo", "Wiederherstellen", "Ctrl+Y; Ctrl+Shift+Z", 0, -1, E::Own,
         [](frmMapEditMain& w) { w.state_.Document.Redo(); }},
        {"mnuEdit", "mnuEditSep0", "", "", kMenuSeparator},
        {"mnuEdit", "mnuMassSelectSector", "Sektor-Massenzuweisung", "F2", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.mnuMassSelectSector_Click(); }},
        {"mnuEdit", "mnuMassSelectWall", "Wand-Massenzuweisung", "F3", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.mnuMassSelectWall_Click(); }},
        {"mnuEdit", "mnuUndoLast", "Letztes Löschen rückgängig", "", 0, -1, E::Own},
        {"mnuEdit", "mnuEditMapProperties", "Karten-Eigenschaften...", "", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuEditMapProperties_Click(); }},
        // Board editing over the selected rectangle (boardediting.cpp).
        {"mnuEdit", "mnuEditSep1", "", "", kMenuSeparator},
        {"mnuEdit", "mnuPaintWalls", "Wände zeichnen", "W", kMenuCheck, -1, E::MapOpen,
         [](frmMapEditMain& w) {
             // QAction emits triggered after a checkable item has toggled, so isChecked() already
             // holds the new state that is passed on.
             w.SetPaintWalls(w.Action(QStringLiteral("mnuPaintWalls"))->isChecked());
         }},
        {"mnuEdit", "mnuCopy", "Kopieren", "Ctrl+C", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuCopy_Click(); }},
        {"mnuEdit", "mnuCut", "Ausschneiden", "Shift+Del", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuCut_Click(); }},
        {"mnuEdit", "mnuPaste", "Einfügen", "Ctrl+V", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuPaste_Click(); }},
        {"mnuEdit", "mnuClearSelection", "Auswahl leeren", "Del", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuClearSelection_Click(); }},
        {"mnuEdit", "mnuDrawRoom", "Raum zeichnen", "", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuDrawRoom_Click(); }},
        {"mnuEdit", "mnuFillSector", "Sektor füllen...", "", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuFillSector_Click(); }},
    };
    return rows;
}

// "Ansicht" and "Update!": the view's options, tool windows and modes (ViewMenu wires them).
MenuTable frmMapEditMain::ViewMenuRows() {
    // Rows with no handler here, such as the view options and the view modes, are wired by
    // ViewMenu, which looks them up by name and index.
    static const MenuRow rows[] = {
        {"", "mnuView", "Ansicht", "", kMenuSubmenu, -1, E::MapOpen},
        {"mnuView", "mnuViewMarkSelectedField", "Gewähltes Kartenfeld hervorheben", "",
         kMenuCheck},
        {"mnuView", "mnuViewSectorColors", "Sektoren farblich markieren", "", kMenuCheck},
        {"mnuView", "mnuViewSep1", "", "", kMenuSeparator},
        {"mnuView", "mnuViewToolbox", "Hilfmittel", "", kMenuCheck},
        {"mnuView", "mnuViewSectors", "Sektoren", "", kMenuCheck},
        {"mnuView", "mnuViewClasses", "Klassen", "", kMenuCheck},
        {"mnuView", "mnuViewObjectList", "Objektliste", "", kMenuCheck},
        {"mnuView", "mnuViewSep2", "", "", kMenuSeparator},
        {"mnuView", "mnuViewMode", "Allgemein", "", kMenuRadio, 0},
        {"mnuView", "mnuViewMode", "Humans (Menschen)", "", kMenuRadio, 1},
        {"mnuView", "mnuViewMode", "Creatures (Kreaturen)", "", kMenuRadio, 2},
        {"mnuView", "mnuViewMode", "Items (Gegenstände)", "", kMenuRadio, 3},
        {"mnuView", "mnuViewMode", "Sprites (Objekte)", "", kMenuRadio, 4},
        {"mnuView", "mnuViewMode", "Bodentexturen", "", kMenuRadio, 5},
        {"mnuView", "mnuViewMode", "Sektorenkarte", "", kMenuRadio, 6},
        {"mnuView", "mnuViewSep3", "", "", kMenuSeparator},
        {"mnuView", "mnuViewAddDisplay", "Grafische Ansicht hinzufügen..."},
        {"mnuView", "mnuViewRemoveDisplay", "Grafische Ansicht entfernen", "", kMenuSubmenu},
        {"mnuViewRemoveDisplay", "mnuViewRemoveDisplayThis", "(Keine Displays vorhanden)", "", 0,
         0},
        {"mnuView", "mnuViewSep4", "", "", kMenuSeparator},
        {"mnuView", "mnuViewZoomIn", "Vergrößern", "Ctrl++; Ctrl+=", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.View().ZoomIn(); }},
        {"mnuView", "mnuViewZoomOut", "Verkleinern", "Ctrl+-", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.View().ZoomOut(); }},
        {"mnuView", "mnuViewZoomReset", "Originalgröße", "Ctrl+0", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.View().ZoomReset(); }},
        {"mnuView", "mnuViewSep5", "", "", kMenuSeparator},
        {"mnuView", "mnuViewObjects", "Objekte anzeigen", "", kMenuCheck},
        {"mnuView", "mnuViewLevelBelow", "Ebene darunter anzeigen", "", kMenuCheck},
        {"mnuView", "mnuViewGrid", "Gitter anzeigen", "", kMenuCheck},
        {"mnuView", "mnuViewWallWidth", "Wandstärke auf dem Brett", "", kMenuSubmenu},
        {"mnuViewWallWidth", "mnuViewWallWidthN", "1 Pixel", "", kMenuRadio, 0},
        {"mnuViewWallWidth", "mnuViewWallWidthN", "2 Pixel", "", kMenuRadio, 1},
        {"mnuViewWallWidth", "mnuViewWallWidthN", "3 Pixel", "", kMenuRadio, 2},
        {"", "mnuUpdate", "Update!", "F5", 0, -1, E::MapOpen},
    };
    return rows;
}

// "Extras": test run, custom start, scripts, the class tools and the sibling programs.
MenuTable frmMapEditMain::ToolsMenuRows() {
    // mnuClassManager is enabled only while an engine hosts the editor (Hosted), and the four
    // class database items are Own and follow EnableDisableClassDBMenus.
    static const MenuRow rows[] = {
        {"", "mnuTools", "Extras", "", kMenuSubmenu},
        {"mnuTools", "mnuTestMap", "Karte testen", "F6", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuTestMap_Click(); }},
        {"mnuTools", "mnuToolsCheckMap", "Karte prüfen...", "F7", 0, -1, E::MapOpen,
         [](frmMapEditMain& w) { w.mnuToolsCheckMap_Click(); }},
        {"mnuTools", "mnuToolsSep1", "", "", kMenuSeparator},
        {"mnuTools", "mnuToolsSetCustomStart", "Benutzerdefinierten Startpunkt festlegen", "", 0,
         -1, E::Always, [](frmMapEditMain& w) { w.mnuToolsSetCustomStart_Click(); }},
        {"mnuTools", "mnuToolsSep3", "", "", kMenuSeparator},
        {"mnuTools", "mnuToolsScript", "Karten-Skript", "", kMenuSubmenu, -1, E::MapOpen},
        {"mnuToolsScript", "mnuToolsScriptEdit", "Bearbeiten", "", 0, -1, E::Always,
         [](frmMapEditMain& w) {
             MapScript::EditScript(w.state_, w.platform_.sysTools, w.platform_.prompter);
         }},
        {"mnuToolsScript", "mnuToolsScriptAddProc", "Prozedur hinzufügen...", "", 0, -1, E::Always,
         [](frmMapEditMain& w) {
             // A modal dialog on the stack: exec() blocks until it closes, and the dialog is
             // destroyed when the handler returns.
             frmScriptAddProc dialog(w.state_, w.platform_, &w);
             dialog.exec();
         }},
        {"mnuToolsScript", "mnuToolsScriptEditor", "Orvo Skript-Editor", "", 0, -1, E::Own},
        {"mnuTools", "mnuToolsSep2", "", "", kMenuSeparator},
        {"mnuTools", "mnuClassManager", "Klassen-Browser", "", 0, -1, E::Hosted,
         [](frmMapEditMain& w) { w.mnuClassManager_Click(); }},
        {"mnuTools", "mnuToolsWindowsExplorer", "Windows-Explorer", "", 0, -1, E::Always,
         [](frmMapEditMain& w) {
             // Each outside tool gets the item's caption as a fixed string alongside the state,
             // the system tools and the prompter.
             OutsideTools::ExploreResources(w.state_, w.platform_.sysTools, w.platform_.prompter,
                                            Text("Windows-Explorer"));
         }},
        {"mnuTools", "mnuToolsDevCenter", "Orvo DevCenter", "", 0, -1, E::Always,
         [](frmMapEditMain& w) {
             OutsideTools::RunDevCenter(w.state_, w.platform_.sysTools, w.platform_.prompter,
                                        Text("Orvo DevCenter"));
         }},
        {"mnuTools", "mnuToolsRegionEdit", "Orvo RegionEdit", "", 0, -1, E::Always,
         [](frmMapEditMain& w) {
             OutsideTools::RunRegionEdit(w.state_, w.platform_.sysTools, w.platform_.prompter,
                                         Text("Orvo RegionEdit"));
         }},
        {"mnuTools", "mnuToolsClassDB", "Klassen-Datenbank", "", kMenuSubmenu},
        {"mnuToolsClassDB", "mnuShowClassDB", "Humans (Menschen)", "", 0, 0, E::Own,
         [](frmMapEditMain& w) { w.mnuShowClassDB_Click(0); }},
        {"mnuToolsClassDB", "mnuShowClassDB", "Creatures (Kreaturen)", "", 0, 1, E::Own,
         [](frmMapEditMain& w) { w.mnuShowClassDB_Click(1); }},
        {"mnuToolsClassDB", "mnuShowClassDB", "Items (Gegenstände)", "", 0, 2, E::Own,
         [](frmMapEditMain& w) { w.mnuShowClassDB_Click(2); }},
        {"mnuToolsClassDB", "mnuShowClassDB", "Sprites (Objekte)", "", 0, 3, E::Own,
         [](frmMapEditMain& w) { w.mnuShowClassDB_Click(3); }},
        {"mnuToolsClassDB", "mnuToolsClassDBSep1", "", "", kMenuSeparator},
        {"mnuToolsClassDB", "mnuToolsSetClassDBs", "Festlegen...", "", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.mnuToolsSetClassDBs_Click(); }},
        {"", "mnuAbout", "Info!", "", 0, -1, E::Always,
         [](frmMapEditMain& w) { ShowAbout(w.platform_.prompter, w.state_.GameKey); }},
    };
    return rows;
}

// The popup menus of the board and the toolbox: on the menu bar, never visible there.
MenuTable frmMapEditMain::PopupMenuRows() {
    // The kMenuPopup menus hang on the menu bar with their menu action hidden, so they can be
    // built and looked up like any other menu and then shown only as popups.
    static const MenuRow rows[] = {
        {"", "mnuSquare", "Kartenfeld", "", kMenuSubmenu | kMenuPopup},
        {"mnuSquare", "", "Sektor"},
        {"", "mnuWall", "Wand", "", kMenuSubmenu | kMenuPopup},
        {"mnuWall", "mnuWallThickness", "Dicke", "", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.EditWall(WallValue::Thickness); }},
        {"mnuWall", "mnuWallColor", "Farbe", "", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.EditWall(std::nullopt); }},
        {"mnuWall", "mnuWallNameID", "Namens-ID", "", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.EditWall(WallValue::NameID); }},
        {"mnuWall", "mnuWallStability", "Stabilität", "", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.EditWall(WallValue::Stability); }},
        {"mnuWall", "mnuWallHeat", "Hitze", "", 0, -1, E::Always,
         [](frmMapEditMain& w) { w.EditWall(WallValue::Heat); }},
        {"", "mnuSectorSelect", "Sektor wählen", "", kMenuSubmenu | kMenuPopup},
        {"mnuSectorSelect", "mnuSectorSelection", "Sektor X", "", 0, 0},
        {"", "mnuInsObj", "Objekt Einfügen", "", kMenuSubmenu | kMenuPopup},
        {"mnuInsObj", "mnuInsNew", "(Neu)", "", kMenuDefault},
        {"mnuInsObj", "mnuEditOld", "\"...\" ändern", "", kMenuHidden, 0, E::Own},
        {"mnuInsObj", "mnuDelObj", "Löschen", "", kMenuSubmenu},
        {"mnuDelObj", "mnuDelOld", "vvv    (bitte wählen)    vvv", "", 0, 0},
    };
    return rows;
}

// Built once, on the first call. The order of the tables is the order of the menus on the bar, and
// within each table a parent row precedes its items.
const std::vector<MenuTable>& frmMapEditMain::MenuTables() {
    static const std::vector<MenuTable> tables = {MapMenuRows(), EditMenuRows(), ViewMenuRows(),
                                                  ToolsMenuRows(), PopupMenuRows()};
    return tables;
}

// Turns every row into a QMenu, a separator or a QAction, in table order. Each action is named,
// given its shortcuts, its check and radio state, its visibility and its starting enabled state,
// connected to its handler, and recorded under (name, index) in menuItems_.
void frmMapEditMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    QHash<QString, QMenu*> menus;
    QHash<QString, QActionGroup*> groups;
    for (const MenuTable& table : MenuTables()) {
        for (const MenuRow& row : table) {
            const QString name = Text(row.name);
            // The parent is looked up among the submenus built so far, so a row naming a menu that
            // comes later in the tables gets nullptr and lands on the menu bar.
            QMenu* parent = *row.parent ? menus.value(Text(row.parent)) : nullptr;
            QAction* action = nullptr;
            if (row.flags & kMenuSubmenu) {
                // The parent widget owns the menu: a submenu belongs to its parent menu, and a
                // top-level menu belongs to the bar.
                auto* menu = new QMenu(Text(row.caption), parent ? static_cast<QWidget*>(parent)
                                                                 : static_cast<QWidget*>(bar));
                menu->setObjectName(name);
                action = menu->menuAction();
                if (parent) {
                    parent->addMenu(menu);
                } else {
                    bar->addMenu(menu);
                }
                menus.insert(name, menu);
            } else if (row.flags & kMenuSeparator) {
                // A separator needs a parent menu; every separator row in the tables names one.
                action = parent->addSeparator();
            } else {
                action =
                    new QAction(Text(row.caption), parent ? static_cast<QObject*>(parent) : this);
                if (parent) {
                    parent->addAction(action);
                } else {
                    bar->addAction(action);  // a command on the menu bar itself
                }
            }
            action->setObjectName(name);
            if (*row.shortcuts) {
                // listFromString splits on "; ", so "Ctrl+Y; Ctrl+Shift+Z" gives the item two key
                // sequences.
                action->setShortcuts(QKeySequence::listFromString(Text(row.shortcuts)));
            }
            // The flag test is nonzero for both check items and radio items; it is converted to
            // bool.
            action->setCheckable(row.flags & (kMenuCheck | kMenuRadio));
            if (row.flags & kMenuRadio) {
                // Radio rows share one exclusive group per name. For example, the seven
                // mnuViewMode rows form one group and the three mnuViewWallWidthN rows form
                // another, and each group is owned by the menu of the first row.
                QActionGroup*& group = groups[name];
                if (!group) {
                    group = new QActionGroup(parent);
                    group->setExclusive(true);
                }
                group->addAction(action);
            }
            // The index property lets MenuElement find items that were added under the same name
            // without being stored in menuItems_.
            if (row.index >= 0) action->setProperty("index", row.index);
            // Hidden rows, like the recent-map slots, and popup menus start invisible on the bar.
            action->setVisible(!(row.flags & (kMenuHidden | kMenuPopup)));
            if (row.flags & kMenuDefault) {
                QFont bold = action->font();
                bold.setBold(true);
                action->setFont(bold);
                // The popup's default item is shown in bold and set as its menu's default action;
                // a kMenuDefault row therefore needs a parent menu.
                parent->setDefaultAction(action);
            }
            // The program starts in the column for no open map.
            action->setEnabled(IsEnabledWhen(row.enabled, false, false));
            if (row.handler) {
                const auto handler = row.handler;
                // The handler, a plain function pointer, is captured by value and called with this
                // window, so the static tables need no window of their own.
                connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
            }
            // Plain items are stored under index -1; array items under their element number, such
            // as ("mnuRecentMap", 3).
            menuItems_.insert({name, row.index}, action);
        }
    }
}

// Only items stored with index -1 are found directly. An array item, or an item added later at run
// time, falls through to findChild, which returns one of the children with that name.
QAction* frmMapEditMain::Action(const QString& name) const {
    if (QAction* item = menuItems_.value({name, -1}, nullptr)) return item;
    return findChild<QAction*>(name);  // an item its subsystem added at run time
}

// An exact (name, index) hit comes first. Otherwise the children of that name are searched for a
// matching index property, and nullptr is returned when none has it.
QAction* frmMapEditMain::MenuElement(const QString& name, int index) const {
    if (QAction* item = menuItems_.value({name, index}, nullptr)) return item;
    for (QAction* action : findChildren<QAction*>(name)) {
        const QVariant i = action->property("index");
        if (i.isValid() && i.toInt() == index) return action;
    }
    return nullptr;
}

// Submenus are stored as their menu action, so the QMenu is reached through the action; for a
// plain item menu() gives nullptr.
QMenu* frmMapEditMain::Menu(const QString& name) const {
    QAction* item = Action(name);
    return item ? item->menu() : nullptr;
}

// Records whether a map is open so that UpdateMenuStates and later refreshes use it, then
// recomputes every rule-driven item and the title.
void frmMapEditMain::SetMapMenus(bool mapOpen) {
    menusMapOpen_ = mapOpen;
    UpdateMenuStates();
    UpdateTitle();
}

// The recent-map slots are refreshed in both directions because they are Own items that
// UpdateMenuStates skips. Leaving the busy state re-reads whether a map is open, so a save, open
// or close that finished meanwhile shows up.
void frmMapEditMain::SetMapMenuBusy(bool busy) {
    menusBusy_ = busy;
    RefreshRecentMenu(false);
    if (!busy) {
        SetMapMenus(state_.IsMapOpen());
        return;
    }
    UpdateMenuStates();
}

void frmMapEditMain::UpdateMenuStates() {
    // While a conversion, export or save runs, the map commands wait for it.
    for (const MenuTable& table : MenuTables()) {
        for (const MenuRow& row : table) {
            if (row.enabled == EnabledWhen::Own) continue;
            if (QAction* item = MenuElement(Text(row.name), row.index)) {
                // A map command is disabled while busy, whatever its rule. For example, during a
                // save with a map open, mnuSave (map command, MapOpen) goes off while
                // mnuCompareSaved (no flag, MapOpen) stays on.
                item->setEnabled(!(menusBusy_ && (row.flags & kMenuMapCommand)) &&
                                 IsEnabledWhen(row.enabled, menusMapOpen_, state_.EngineHooked));
            }
        }
    }
    // Runs after the loop, so a blocked or running test keeps mnuTestMap disabled even when its
    // MapOpen rule would enable it.
    if (testMapBlocked_ || testRunning_) Action(QStringLiteral("mnuTestMap"))->setEnabled(false);
}

// Rebuilds the recent-map slots from the list stored for this game. Invalid names and repeats are
// skipped, and with dropMissing set, names whose info file is gone are dropped too. The kept names
// fill the slots in order; for example, a stored list "a", "a", "b" shows "a" and "b" in slots 0
// and 1 and hides the rest.
void frmMapEditMain::RefreshRecentMenu(bool dropMissing) {
    QStringList names;
    QStringList dropped;
    for (const QString& name : SettingsKeys::ReadRecentMaps(platform_.settings, state_.GameKey)) {
        if (FileTools::IsInvalidFileName(name) || names.contains(name)) continue;
        if (dropMissing && !FileTools::FileExists(state_.InfoFileFor(name))) {
            dropped.append(name);
            continue;
        }
        names.append(name);
    }
    names = names.mid(0, kRecentMapCount);
    // The stored list is rewritten only when missing maps were dropped, and the status line then
    // names them. Skipped duplicates or invalid names alone leave the stored list as it is.
    if (!dropped.isEmpty()) {
        SettingsKeys::WriteRecentMaps(platform_.settings, state_.GameKey, names);
        StatusLine().showMessage(
            QString::fromUtf8("Nicht mehr vorhanden, aus \"Zuletzt geöffnet\" entfernt: ") +
            dropped.join(QStringLiteral(", ")));
    }
    for (int i = 0; i < kRecentMapCount; ++i) {
        QAction* item = MenuElement(QStringLiteral("mnuRecentMap"), i);
        const bool shown = i < names.size();
        item->setText(shown ? names[i] : QString());
        item->setVisible(shown);
        // A slot is enabled only when it shows a name and no conversion, export or save is
        // running.
        item->setEnabled(shown && !menusBusy_);
    }
    Action(QStringLiteral("mnuRecent"))->setEnabled(!names.isEmpty() && !menusBusy_);
}

// Moves the name to the front without duplicating it and keeps at most kRecentMapCount names. For
// example, "b", "a", "c" with "a" remembered becomes "a", "b", "c".
void frmMapEditMain::RememberRecentMap(const QString& name) {
    QStringList names = SettingsKeys::ReadRecentMaps(platform_.settings, state_.GameKey);
    names.removeAll(name);
    names.prepend(name);
    SettingsKeys::WriteRecentMaps(platform_.settings, state_.GameKey,
                                  names.mid(0, kRecentMapCount));
    RefreshRecentMenu(false);
}

void frmMapEditMain::OpenRecentMap(int index) {
    QAction* item = MenuElement(QStringLiteral("mnuRecentMap"), index);
    // A hidden slot carries no name, so a stray Alt+n shortcut on it does nothing.
    if (!item || !item->isVisible()) return;
    const QString name = item->text();
    if (!FileTools::FileExists(state_.InfoFileFor(name))) {
        // The map's info file is gone: instead of opening, the list is cleaned and the name is
        // reported in the status line.
        RefreshRecentMenu(true);
        return;
    }
    commands_->OpenRecent(name);
}

void frmMapEditMain::UpdateMenuView() {
    viewMenu_->UpdateMenuView();
}

// The four class database items, indices 0 to 3, are enabled only when the path held in their data
// names an existing file.
void frmMapEditMain::EnableDisableClassDBMenus() {
    for (int i = 0; i < 4; ++i) {
        QAction* item = MenuElement(QStringLiteral("mnuShowClassDB"), i);
        item->setEnabled(FileTools::FileExists(item->data().toString()));
    }
}

}  // namespace mapedit
