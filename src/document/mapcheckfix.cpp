/*
 * Builds the undoable repairs for map-check findings. MakeCheckFix uses Of to pick out the
 * findings of the fix's own check and hands them to one helper per fix. Each helper reads the
 * current map and creates ordinary edit commands as children of one GroupCommand; nothing is
 * applied while the command is being built. The helpers check each finding against the map as it
 * is now, so a finding that has gone stale since the check adds no command, and a fix with no
 * child command yields nullptr. The object fix also fills the caller's failure list, which has one
 * slot per finding.
 */
#include "document/mapcheckfix.h"

#include <QFileInfo>
#include <QHash>
#include <QRect>
#include <QSet>
#include <algorithm>
#include <map>

#include "document/groupcommand.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/objectcommands.h"
#include "document/objectfile.h"
#include "document/sectorcommands.h"
#include "document/wallcommand.h"

namespace mapedit {

namespace {

// The sector name AssignDefault gives to squares whose sector is undefined; it is added to the
// sector list first when the map lacks it.
const QString kDefault = QStringLiteral("default");

// Pointers into `findings`, in its order; they stay valid only while that vector is neither
// changed nor destroyed.
std::vector<const CheckFinding*> Of(const std::vector<CheckFinding>& findings,
                                    const QString& check) {
    std::vector<const CheckFinding*> out;
    for (const CheckFinding& f : findings) {
        if (f.check == check) out.push_back(&f);
    }
    return out;
}

// Every square named by one of the ids becomes `newId`: one assignment per level, holding
// only the runs of squares it changes.
void AssignNames(MapDocument& document, Map& map, const QSet<Map::SectorNameId>& ids,
                 Map::SectorNameId newId, QUndoCommand* parent) {
    // Squares are numbered level by level, row by row: on a 10 x 8 map, level 2 starts at 80, and
    // its i = 23 is x = 4, y = 3.
    const qint64 perLevel = qint64(map.CountX()) * map.CountY();
    for (qint32 l = 1; l <= map.CountL(); ++l) {
        std::vector<SectorAssignCommand::Run> runs;
        // The bounds start inverted (left at the far right, top at the bottom) so the first
        // matching square sets them; the rectangle then covers every changed square of the level.
        qint32 left = map.CountX(), right = 1, top = map.CountY(), bottom = 1;
        const qint64 first = (qint64(l) - 1) * perLevel;
        for (qint64 i = 0; i < perLevel; ++i) {
            const auto square = quint32(first + i);
            const Map::SectorNameId old = map.SectorNameIdAt(square);
            if (!ids.contains(old)) continue;
            const auto x = qint32(i % map.CountX()) + 1, y = qint32(i / map.CountX()) + 1;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            // AddSquare records the square together with its old id in `runs`.
            SectorAssignCommand::AddSquare(runs, square, old);
        }
        if (runs.empty()) continue;
        // Handed to `parent` as a QUndoCommand child, which owns it; a level without matching
        // squares gets no command.
        new SectorAssignCommand(document, l, QRect(QPoint(left, top), QPoint(right, bottom)),
                                newId, std::move(runs), parent);
    }
}

void AssignDefault(MapDocument& document, Map& map, const std::vector<const CheckFinding*>& of,
                   QUndoCommand* parent) {
    // Every id SectorNameIdsLike gives for an undefined name is collected, so all of them are
    // moved to "default" at once.
    QSet<Map::SectorNameId> ids;
    for (const CheckFinding* f : of) {
        // Undefined names only: a sector of that name added since the check keeps its squares.
        if (map.Sectors().Find(f->sector)) continue;
        for (Map::SectorNameId id : map.SectorNameIdsLike(f->sector)) ids.insert(id);
    }
    if (ids.isEmpty()) return;
    // The "default" sector is created as a child before the assignments, appended after the
    // current last position.
    if (!map.Sectors().Find(kDefault)) {
        Sector sector;
        sector.Name = kDefault;
        new SectorListCommand(document, SectorListCommand::Kind::Add, map.Sectors().Count() + 1,
                              sector, parent);
    }
    // InternSectorName gives the id the squares will carry.
    AssignNames(document, map, ids, map.InternSectorName(kDefault), parent);
}

void AddSectors(MapDocument& document, Map& map, const std::vector<const CheckFinding*>& of,
                QUndoCommand* parent) {
    // Lower-cased names of the sectors this fix adds, so two findings whose names differ only in
    // case add one sector.
    QSet<QString> added;
    // Positions are 1-based: the new sectors go after the current last, at Count() + 1, Count() +
    // 2 and so on.
    int index = map.Sectors().Count();
    for (const CheckFinding* f : of) {
        if (map.Sectors().Find(f->sector) || added.contains(f->sector.toLower())) continue;
        added.insert(f->sector.toLower());
        Sector sector;
        sector.Name = f->sector;
        new SectorListCommand(document, SectorListCommand::Kind::Add, ++index, sector, parent);
    }
}

void RemoveSectors(MapDocument& document, Map& map, const std::vector<const CheckFinding*>& of,
                   QUndoCommand* parent) {
    // From the last position down, so each removal leaves the earlier positions in place.
    std::vector<int> indices;
    for (const CheckFinding* f : of) {
        // IndexOf gives 0 when no sector of that name exists, for example when it was removed
        // after the check.
        const int index = map.Sectors().IndexOf(f->sector);
        // A sector the squares have named since the check stays.
        if (index == 0 || map.CountSquaresInSector(f->sector) > 0) continue;
        if (std::find(indices.begin(), indices.end(), index) == indices.end()) {
            indices.push_back(index);
        }
    }
    // Example: with positions 2 and 5, removing 5 first leaves 2 where it was; removing 2 first
    // would move the old 5 to 4.
    std::sort(indices.rbegin(), indices.rend());
    for (int index : indices) {
        // The sector's data is read now, from the list before any removal, at the positions
        // collected above.
        new SectorListCommand(document, SectorListCommand::Kind::Remove, index,
                              map.Sectors().Item(index), parent);
    }
}

void AddFacingWalls(MapDocument& document, Map& map, const std::vector<const CheckFinding*>& of,
                    QUndoCommand* parent) {
    // Indexed by wall number (0 north, 1 south, 2 east, 3 west): the neighbour's offset, where
    // north is y - 1, and the neighbour's side that faces back, where north's is its south, 1.
    static const int dx[] = {0, 0, 1, -1}, dy[] = {-1, 1, 0, 0}, facing[] = {1, 0, 3, 2};
    struct Level {
        std::vector<WallCommand::Change> changes;
        QRect area;
    };
    // One WallCommand per level; std::map visits the levels in ascending order.
    std::map<qint32, Level> levels;
    for (const CheckFinding* f : of) {
        const int w = f->wall;
        if (w < 0 || w > 3) continue;
        const qint32 x = f->at.x, y = f->at.y, l = f->at.l;
        // Example: a finding at 3,4,1 with wall 2 (east) looks at 4,4,1 and sets that square's
        // west side, 3.
        const qint32 nx = x + dx[w], ny = y + dy[w];
        // Both squares must still lie on the map, so a wall on the map's edge, which has no
        // neighbour, is skipped.
        if (!map.Contains(x, y, l) || !map.Contains(nx, ny, l)) continue;
        const WallData wall = map.WallSettingData(map.WallSettingAt(x, y, l, w));
        const WallSettingId oldId = map.WallSettingAt(nx, ny, l, facing[w]);
        // Only while the wall is still there and its neighbour still has none facing it.
        if (!wall.Enabled || map.WallSettingData(oldId).Enabled) continue;
        // The neighbour gets a wall equal in every value to this one.
        const WallSettingId newId = map.InternWallSetting(wall);
        // A wall place is the square index times 4 plus its side.
        const auto place = quint32(map.SquareIndex(nx, ny, l) * 4 + facing[w]);
        Level& level = levels[l];
        // Two findings naming the same place would give two changes for one wall; only the first
        // is kept.
        if (std::any_of(level.changes.begin(), level.changes.end(),
                        [place](const WallCommand::Change& c) { return c.place == place; })) {
            continue;
        }
        level.changes.push_back({place, oldId, newId});
        const QRect square(nx, ny, 1, 1);
        // A default QRect is null, so the first square sets the area and each later one widens it.
        level.area = level.area.isNull() ? square : level.area.united(square);
    }
    for (auto& [l, level] : levels) {
        new WallCommand(document, CheckFixText(CheckFix::AddFacingWall), l, level.area,
                        std::move(level.changes), parent);
    }
}

void ObjectsToBackup(MapDocument& document, Prompter& prompter,
                     const std::vector<const CheckFinding*>& of, std::vector<QString>* failures,
                     QUndoCommand* parent) {
    if (failures) {
        failures->clear();
        // Every step keeps a pointer to its slot: the vector never grows after this.
        failures->resize(of.size());
    }
    for (size_t i = 0; i < of.size(); ++i) {
        const CheckObject& o = of[i]->object;
        // A file that cannot be read cannot be kept for undo either: it stays where it is.
        if (!of[i]->hasObject || !o.readError.isEmpty()) continue;
        // The PlacedObject is rebuilt from the fields the check read from the object's file.
        PlacedObject object;
        object.kind = o.kind;
        object.id = o.id;
        object.className = o.className;
        object.x = o.x, object.y = o.y, object.l = o.l;
        object.path = o.path;
        // Deletes the object file and keeps it under ObjectFile::BackupName(path); if this fails
        // when the command runs, slot i of *failures gets the reason.
        new ObjectFileCommand(document, prompter, ObjectFileCommand::Change::Delete, object,
                              ObjectFile::BackupName(o.path), {},
                              failures ? &(*failures)[i] : nullptr, parent);
    }
}
}  // namespace

std::vector<CheckFix> FixesForCheck(const QString& check) {
    // A check with no repair gives an empty list.
    if (check == u"sector-undefined") return {CheckFix::AssignDefault, CheckFix::AddSector};
    if (check == u"sector-unused") return {CheckFix::RemoveSector};
    if (check == u"wall-one-sided") return {CheckFix::AddFacingWall};
    if (check == u"object-off-map") return {CheckFix::ObjectToBackup};
    return {};
}

QString CheckFixText(CheckFix fix) {
    switch (fix) {
        case CheckFix::AssignDefault:
            return QStringLiteral("\"default\" zuweisen");
        case CheckFix::AddSector:
            return QStringLiteral("Sektor hinzufügen");
        case CheckFix::RemoveSector:
            return QStringLiteral("Sektor entfernen");
        case CheckFix::AddFacingWall:
            return QStringLiteral("Gegenwand setzen");
        case CheckFix::ObjectToBackup:
            // ObjectToBackup leaves the switch and reaches the return below, which also serves any
            // value outside the enum.
            break;
    }
    return QStringLiteral("In Sicherung verschieben");
}

std::unique_ptr<QUndoCommand> MakeCheckFix(MapDocument& document, Prompter& prompter, CheckFix fix,
                                           const std::vector<CheckFinding>& findings,
                                           std::vector<QString>* failures) {
    Map* map = document.map();
    // Without an open map there is nothing to repair.
    if (!map) return nullptr;
    auto parent = std::make_unique<GroupCommand>(
        QStringLiteral("Karte prüfen: ") + CheckFixText(fix), GroupCommand::OnFailure::LeaveOut);
    switch (fix) {
        case CheckFix::AssignDefault:
            AssignDefault(document, *map, Of(findings, QStringLiteral("sector-undefined")),
                          parent.get());
            break;
        case CheckFix::AddSector:
            AddSectors(document, *map, Of(findings, QStringLiteral("sector-undefined")),
                       parent.get());
            break;
        case CheckFix::RemoveSector:
            RemoveSectors(document, *map, Of(findings, QStringLiteral("sector-unused")),
                          parent.get());
            break;
        case CheckFix::AddFacingWall:
            AddFacingWalls(document, *map, Of(findings, QStringLiteral("wall-one-sided")),
                           parent.get());
            break;
        case CheckFix::ObjectToBackup:
            ObjectsToBackup(document, prompter, Of(findings, QStringLiteral("object-off-map")),
                            failures, parent.get());
            break;
    }
    // Every helper may skip all its findings as stale; an empty group would be an undo step that
    // changes nothing, so none is returned.
    if (parent->childCount() == 0) return nullptr;
    return parent;
}

}  // namespace mapedit
