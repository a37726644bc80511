#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "document/map.h"
#include "editing/rangeselection.h"

namespace mapedit {

class Map;
class MapDocument;
class Prompter;
struct ModMapEdit;

// The whole-number values of a wall that the wall menu edits besides its colour.
enum class WallValue { Thickness, NameID, Stability, Heat };

// The wall menu's caption for a value, which is also its input box's title: "Dicke",
// "Namens-ID", "Stabilität", "Hitze".
QString WallValueTitle(WallValue value);

// The wall tools: switching walls on or off and the editors of the wall menu, for the selected
// square or, in wall-range state 13, for the same wall of every square of the range (walked
// from the smaller to the larger corner, whichever was clicked first) on level SelL.
//
// Every edit that changes a wall is one command on the document's undo stack, named after the
// tool (WallCommandText). Nothing happens while no map is open or no square is selected.
class WallTool {
public:
    WallTool(ModMapEdit& state, Selection& selection, Prompter& prompter);

    // The wall the wall menu works on: the index of the last "Wall0Cfg".."Wall3Cfg" pressed.
    qint32 CfgWall = 0;

    // The wall toggle with wall index `index` now has `value` (1 pressed: on; else off).
    // True when a wall changed.
    bool SwitchWall(int index, int value);

    // "Farbe": the colour dialog preset with the wall's colour (0 for a range, and for a
    // colour text that holds no 32-bit number); the chosen colour is written as decimal text.
    // Cancel changes nothing, for one wall and for a range. True when a wall changed.
    bool EditColor(int index);

    // "Dicke", "Namens-ID", "Stabilität", "Hitze": an input box "Neuer Wert:" preset with the
    // wall's value (empty for a range). Cancel or an empty answer changes nothing; an answer
    // that is no whole number is refused with "Ungültige Daten." and changes nothing. True
    // when a wall changed.
    bool EditValue(WallValue value, int index);

    // Painting by drag: switches on (or, `on` false, off) the walls in `walls` (bit i for wall
    // i) of square (x, y) on `level`. Every call with the same non-zero `drag` joins one undo
    // step ("Wände zeichnen", "Wände entfernen"). True when a wall changed.
    bool PaintWalls(qint32 x, qint32 y, qint32 level, unsigned walls, quint32 drag,
                    bool on = true);

private:
    // Pushes the command that gives wall `index` of the targets what `edit` makes of it; false
    // when no wall changes.
    bool Edit(const QString& text, int index, const std::function<void(WallData&)>& edit);

    ModMapEdit& state_;
    Selection& selection_;
    Prompter& prompter_;
};

// Whether more than half of wall `wall` of the squares (clipped to the map) on `level` is on.
bool MostWallsOn(const Map& map, qint32 level, const QRect& squares, int wall);

// The undo history's name of a wall edit: "Wand umschalten", "Wandfarbe", "Wanddicke",
// "Wand-Namens-ID", "Wandstabilität", "Wandhitze".
QString WallSwitchText();
QString WallColorText();
QString WallPaintText();
QString WallEraseText();
QString WallValueText(WallValue value);

}  // namespace mapedit
