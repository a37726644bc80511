#pragma once

#include <QHash>
#include <QRgb>
#include <QString>
#include <array>

namespace mapedit {

class Map;
class Sectors;

// Colours on the board are 32-bit BGR values (&H00BBGGRR); values with the high byte &H80 name a
// system colour by its index in the low byte.
constexpr quint32 ButtonFaceColor = 0x8000000Fu;     // cells and the empty board surface
constexpr quint32 SelectedFieldColor = 0x00808080u;  // the marked selected square
constexpr quint32 TemplateCellColor = 0x00E0E0E0u;   // the design colour of cell 0

// The outlines of the selection: the selected square's thin one under the walls, and the range's
// wider one over everything.
constexpr QRgb SelectionOutlineColor = 0xFF0078D7u;
constexpr int SelectionOutlineWidth = 1;
constexpr QRgb RangeOutlineColor = 0xFFFF8C00u;
constexpr int RangeOutlineWidth = 2;

// The screen colour of a BGR or system colour value.
QRgb OleColorToRgb(quint32 color);

// A wall's colour text as a colour. The text must be a number as a whole (decimal, with sign,
// fraction or exponent, or "&H"/"&O"); anything else, or a number outside 32 bits, gives black.
quint32 WallColorFromText(const QString& text);

// Sector colours, indices 1 to 31 (0 unused). 1 to 30 are cycled through by the sectors in
// list order; 31 marks a square whose sector is not in the list.
using SectorColorArray = std::array<quint32, 32>;
const SectorColorArray& DefaultSectorColorTable();

// The colour of a square's sector name against one sector list. Built once per redraw pass so
// that a pass costs one hash lookup per cell, not a walk of the sector list.
class SectorColorLookup {
public:
    void Reset(const Sectors& sectors, const SectorColorArray& table);
    quint32 ColorFor(const QString& sectorName);

private:
    SectorColorArray table_{};
    QHash<QString, int> indexByLowerName_;  // the last sector of a name wins
    // Answers by the name's character data: squares share their sector name's text, so this
    // hashes a pointer instead of the characters. The name is kept, so its data stays alive.
    struct Memo {
        QString name;
        quint32 color;
    };
    QHash<const void*, Memo> memo_;
};

// The back colour of the cell of square (x, y, l): the button-face colour unless sector colours
// are on; else the sector's colour from the lookup.
quint32 GetFieldBackColor(Map& map, qint32 x, qint32 y, qint32 l, bool sectorColors,
                          SectorColorLookup& lookup);

}  // namespace mapedit
