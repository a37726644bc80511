#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

#include "editing/rangeselection.h"

namespace mapedit {

class MapDocument;
class Sectors;

// What the popup "Sektor wählen" shows for the selected square: element 0 stands for the
// sector "default" (exactly that name) and comes first wherever the list holds it; elements
// 1 and up are the other sectors in list order ("Default" among them).
struct SectorPopup {
    bool DefaultShown = false;  // the list holds "default": element 0 shows it
    QStringList Others;         // the captions of elements 1, 2, ...
    // The element shown bold: the one whose name equals the square's sector in lower case (the
    // last such), -1 for none.
    int Chosen = -1;
};
SectorPopup SectorPopupFor(const Sectors& sectors, const QString& current);

// From this many sectors on the square's sector is chosen in the dialog, not the popup.
inline constexpr int kSectorDialogFrom = 21;

// The dialog's "Kartenfeld:" for one square, "L:1 - Y:7 - X:12", and for a range.
QString SectorSquareText(qint32 x, qint32 y, qint32 l);
QString SectorRangeText();  // "(Bereich)"

// The sector of the list a text means: the one of exactly that name, else the first equal to
// it without regard to case; nullopt when none. The dialog's "OK" waits for such a text, and the
// squares get the sector's own name.
std::optional<QString> SectorNamed(const Sectors& sectors, const QString& text);

// Every square of the rectangle between the two corners (in any order, clipped to the map) on
// `level` names `sector`: one command on the history. False when no square changed.
bool AssignSector(MapDocument& document, qint32 level, const SquareRange& range,
                  const QString& sector);

}  // namespace mapedit
