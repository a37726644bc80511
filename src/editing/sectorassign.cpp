/*
 * Supports choosing a sector for squares. SectorPopupFor builds the popup's entries from the
 * 1-based Sectors list, and SectorNamed resolves a typed name to a list entry. AssignSector turns
 * a finished range into one command on the map document's history.
 */
#include "editing/sectorassign.h"

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/sectorcommands.h"

namespace mapedit {

SectorPopup SectorPopupFor(const Sectors& sectors, const QString& current) {
    SectorPopup popup;
    const QString lower = current.toLower();
    for (int i = 1; i <= sectors.Count(); ++i) {
        const QString& name = sectors.Item(i).Name;
        // The bold element is matched ignoring case, and a later match replaces an earlier one.
        const bool chosen = name.toLower() == lower;
        if (name == u"default") {
            popup.DefaultShown = true;
            if (chosen) popup.Chosen = 0;
        } else {
            popup.Others << name;
            // The index is taken after the append, so it counts from 1. With "a" and "b" in
            // Others, choosing "b" gives 2.
            if (chosen) popup.Chosen = static_cast<int>(popup.Others.size());
        }
    }
    return popup;
}

QString SectorSquareText(qint32 x, qint32 y, qint32 l) {
    return QStringLiteral("L:%1 - Y:%2 - X:%3").arg(l).arg(y).arg(x);
}

QString SectorRangeText() {
    return QStringLiteral("(Bereich)");
}

std::optional<QString> SectorNamed(const Sectors& sectors, const QString& text) {
    for (int i = 1; i <= sectors.Count(); ++i) {
        // An exact name wins over Find, which may match another case first.
        if (sectors.Item(i).Name == text) return text;
    }
    if (const Sector* sector = sectors.Find(text)) return sector->Name;
    return std::nullopt;
}

bool AssignSector(MapDocument& document, qint32 level, const SquareRange& range,
                  const QString& sector) {
    // An empty range pushes nothing and reports no change.
    if (range.IsEmpty()) return false;
    const QRect squares(QPoint(range.Left, range.Top), QPoint(range.Right, range.Bottom));
    auto command = MakeAssignSector(document, level, squares, sector);
    // No command means no square would change, so nothing enters the history.
    if (!command) return false;
    document.Push(command.release());
    return true;
}

}  // namespace mapedit
