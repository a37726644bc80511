#pragma once

#include <QString>

namespace mapedit {

class FileTools;
class Prompter;
struct ModMapEdit;
struct Selection;

// What the test run needs of the main window.
class TestRunHost {
public:
    virtual ~TestRunHost() = default;
    // "Speichern"; false when the map could not be saved (the save has said why).
    virtual bool SaveMapForTest() = 0;
    // The view menu's check marks brought up to date, then the class browser, the toolbox and
    // the sector editor hidden.
    virtual void HideToolWindows() = 0;
    // Each of the three shown again as its check mark says.
    virtual void RestoreToolWindows() = 0;
};

// The two hints of the test run, suppressible for good under their keys.
inline constexpr const char* kStartHintKey = "{BAAD5951-9623-4622-B657-7C134A9AF6DD}";
inline constexpr const char* kToolsHintKey = "{419DFCAA-A55F-42c6-8C65-C662FCEE6925}";

// "Karte testen": only while a game engine hosts the editor and a map is open. The start hint,
// the save question (Cancel ends here, nothing saved), the save, the test-tools hint, then the
// game's "StartTestGame"(MapName, 1, 1, SelX, SelY, SelL) with the tool windows hidden; when
// it returns, the hook's splash is hidden and the tool windows come back. A failed save is
// said once more before the game starts, since the game plays the map as last saved. caption
// is the item's caption, the save question's title. True when the game was started.
bool RunTestMap(ModMapEdit& state, FileTools& fileTools, Prompter& prompter, TestRunHost& host,
                const Selection& selection, const QString& caption);

}  // namespace mapedit
