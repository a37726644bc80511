#pragma once

#include <span>

namespace mapedit {

class frmMapEditMain;

// When a menu item is enabled. The window sets every item but those with their own rule
// (Own) from the state each time a map opens or closes.
enum class EnabledWhen {
    Always,
    MapOpen,
    NoMapOpen,
    Hosted,  // while a game engine hosts the editor
    Own,     // starts disabled; its subsystem enables it (undo history, files, deletions)
};

bool IsEnabledWhen(EnabledWhen when, bool mapOpen, bool hosted);

enum MenuRowFlag {
    kMenuCheck = 1,        // a check item
    kMenuRadio = 2,        // a check item, one of the exclusive group of its name
    kMenuHidden = 4,       // invisible at design time
    kMenuDefault = 8,      // the popup's default (bold) item
    kMenuSubmenu = 16,     // a menu of its own; later rows name it as their parent
    kMenuPopup = 32,       // a menu shown only as a popup: on the bar, never visible there
    kMenuSeparator = 64,   // a separator line
    kMenuMapCommand = 128  // a map command: disabled while a conversion, export or save runs
};

// One item of the main window's menus: its objectName, where it hangs, caption, shortcuts,
// state and handler. Rows follow the menus' order; a parent row comes before its items.
struct MenuRow {
    const char* parent;          // objectName of the menu; "" for the menu bar
    const char* name;            // objectName ("" for an unnamed item)
    const char* caption = "";    // UTF-8; empty for a separator
    const char* shortcuts = "";  // "; " between several, "" for none
    int flags = 0;               // MenuRowFlag
    int index = -1;              // element number within a menu array, -1 for none
    EnabledWhen enabled = EnabledWhen::Always;
    void (*handler)(frmMapEditMain&) = nullptr;  // nullptr: its subsystem wires it
};

using MenuTable = std::span<const MenuRow>;

}  // namespace mapedit
