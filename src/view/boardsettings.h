#pragma once

#include "view/boardoverlay.h"

namespace mapedit {

class SettingsStore;

// The board options in the settings store (application "OrvoEngine", section "MapEdit"):
// "ShowObjects", "ShowLevelBelow", "ShowGrid" as flags and "BoardWallWidth" as 1, 2 or 3.
// A missing or unreadable value reads as off (width 1), but for the grid: it is on in a new
// configuration, one that holds none of the view settings the editor writes when it closes,
// so a configuration made before the grid existed keeps the board it had.
BoardOptions ReadBoardOptions(const SettingsStore& store);
// False when a value could not be stored.
bool WriteBoardOptions(SettingsStore& store, const BoardOptions& options);

}  // namespace mapedit
