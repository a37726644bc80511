/*
 * Builds the undoable sector edits on the open map: adding, removing, renaming and revaluing a
 * sector, and assigning a sector name to a rectangle of squares. Each Make function finds the
 * sector by name, returns nullptr when nothing would change, and otherwise records only what undo
 * needs: a list position, old values, old names or runs of old name ids. The commands fetch the
 * map through Target on every redo and undo, so they do nothing while no map is open. The
 * position-based commands also do nothing when their 1-based index is out of range. After changing
 * the map, each command tells the document through NotifySectors or NotifySquares.
 */
#include "document/sectorcommands.h"

#include "document/mapdocument.h"

namespace mapedit {

namespace {

// The sector a name means: the one of exactly that name, else the first that matches without
// regard to case (as squares find theirs). 0 when none.
int FindSector(const Sectors& sectors, const QString& name) {
    // The exact, case-sensitive pass comes first, so an exact match wins over an earlier sector
    // whose name differs only in case.
    for (int i = 1; i <= sectors.Count(); ++i) {
        if (sectors.Item(i).Name == name) return i;
    }
    return sectors.IndexOf(name);
}

QRect WholeLevel(const Map& map) {
    // The level as 1-based map coordinates: a 40 by 30 map gives (1,1) to (40,30). It is used to
    // clip requests and to repaint whole levels.
    return QRect(1, 1, map.CountX(), map.CountY());
}

}  // namespace

QString SectorAddText() {
    return QStringLiteral("Sektor hinzufügen");
}

QString SectorRemoveText() {
    return QStringLiteral("Sektor entfernen");
}

QString SectorRenameText() {
    return QStringLiteral("Sektor umbenennen");
}

QString SectorAssignText() {
    return QStringLiteral("Sektor zuweisen");
}

QString SectorValueText(const QString& sector, const QString& key) {
    return QStringLiteral("Sektor %1: %2").arg(sector, key);
}

// ---- SectorCommand -------------------------------------------------------------------------

SectorCommand::SectorCommand(MapDocument& document, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), document_(document) {}

// The map is fetched from the document on each call rather than kept, so callers check for nullptr
// every time.
Map* SectorCommand::Target() const {
    return document_.map();
}

// ---- add and remove ------------------------------------------------------------------------

SectorListCommand::SectorListCommand(MapDocument& document, Kind kind, int index, Sector sector,
                                     QUndoCommand* parent)
    : SectorCommand(document, kind == Kind::Add ? SectorAddText() : SectorRemoveText(), parent),
      kind_(kind),
      index_(index),
      sector_(std::move(sector)) {}

// Add and Remove mirror each other: what redo does for one, undo does for the other, using the
// same stored sector_.
void SectorListCommand::redo() {
    if (kind_ == Kind::Add)
        Insert();
    else
        Take();
}

void SectorListCommand::undo() {
    if (kind_ == Kind::Add)
        Take();
    else
        Insert();
}

void SectorListCommand::Insert() {
    Map* map = Target();
    if (!map) return;
    // No range check here. For a command from MakeAddSector, index_ is Count()+1, so the sector is
    // appended.
    map->Sectors().Insert(index_, sector_);
    document_.NotifySectors(MapDocument::SectorChange::Added, sector_.Name);
}

void SectorListCommand::Take() {
    Map* map = Target();
    // An index outside 1..Count leaves the list untouched and sends no notice.
    if (!map || index_ < 1 || index_ > map->Sectors().Count()) return;
    map->Sectors().Remove(index_);
    document_.NotifySectors(MapDocument::SectorChange::Removed, sector_.Name);
}

// ---- rename --------------------------------------------------------------------------------

SectorRenameCommand::SectorRenameCommand(MapDocument& document, int index, QString newName)
    : SectorCommand(document, SectorRenameText()), index_(index), newName_(std::move(newName)) {
    // Captured once against the map as it is before the first redo. With a bad index, oldName_ and
    // relabelled_ stay empty and Apply later does nothing.
    const Map* map = Target();
    if (!map || index_ < 1 || index_ > map->Sectors().Count()) return;
    oldName_ = map->Sectors().Item(index_).Name;
    // Each matching name id is kept with its exact text. For example, ids reading "hall" and
    // "HALL" both take newName_ on redo and get their own spellings back on undo.
    for (Map::SectorNameId id : map->SectorNameIdsLike(oldName_)) {
        relabelled_.emplace_back(id, map->SectorNameText(id));
    }
}

void SectorRenameCommand::redo() {
    Apply(true);
}

void SectorRenameCommand::undo() {
    Apply(false);
}

void SectorRenameCommand::Apply(bool forward) {
    Map* map = Target();
    if (!map || index_ < 1 || index_ > map->Sectors().Count()) return;
    map->Sectors().Item(index_).Name = forward ? newName_ : oldName_;
    for (const auto& [id, before] : relabelled_) {
        map->RelabelSectorName(id, forward ? newName_ : before);
    }
    document_.NotifySectors(MapDocument::SectorChange::Renamed, forward ? newName_ : oldName_);
    // Squares need repainting only when some of their names were relabelled. Those ids may be used
    // on any level, so every level is notified over its whole rectangle.
    if (relabelled_.empty()) return;
    for (qint32 l = 1; l <= map->CountL(); ++l) document_.NotifySquares(l, WholeLevel(*map));
}

// ---- values --------------------------------------------------------------------------------

SectorValueCommand::SectorValueCommand(MapDocument& document, const QString& text, int index,
                                       Sector before, Sector after)
    : SectorCommand(document, text),
      index_(index),
      before_(std::move(before)),
      after_(std::move(after)) {}

void SectorValueCommand::redo() {
    Apply(after_);
}

void SectorValueCommand::undo() {
    Apply(before_);
}

void SectorValueCommand::Apply(const Sector& values) {
    Map* map = Target();
    if (!map || index_ < 1 || index_ > map->Sectors().Count()) return;
    Sector& sector = map->Sectors().Item(index_);
    // The current name survives the whole-struct copy, so a value change never renames the sector.
    const QString name = sector.Name;
    sector = values;
    sector.Name = name;
    document_.NotifySectors(MapDocument::SectorChange::Values, name);
}

// ---- assignment ----------------------------------------------------------------------------

void SectorAssignCommand::AddSquare(std::vector<Run>& runs, quint32 square,
                                    Map::SectorNameId oldId) {
    if (!runs.empty()) {
        Run& last = runs.back();
        // A run grows only by the very next index with the same old id. Squares 10, 11 and 12 with
        // old id 3 give {10, 3, 3}; square 13 with id 4, or square 15, starts a new run.
        if (last.oldId == oldId && last.square + last.length == square) {
            ++last.length;
            return;
        }
    }
    runs.push_back({square, 1, oldId});
}

SectorAssignCommand::SectorAssignCommand(MapDocument& document, qint32 level, const QRect& squares,
                                         Map::SectorNameId newId, std::vector<Run> runs,
                                         QUndoCommand* parent)
    : SectorCommand(document, SectorAssignText(), parent),
      level_(level),
      squares_(squares),
      newId_(newId),
      runs_(std::move(runs)) {
    // HistoryBytes counts capacity, so spare room is released first.
    runs_.shrink_to_fit();
}

qsizetype SectorAssignCommand::HistoryBytes() const {
    return static_cast<qsizetype>(sizeof(*this) + runs_.capacity() * sizeof(Run));
}

void SectorAssignCommand::redo() {
    Map* map = Target();
    if (!map) return;
    for (const Run& run : runs_) {
        // Runs hold only squares whose old id differed from newId_, so every write here is a real
        // change.
        for (quint32 i = 0; i < run.length; ++i) map->SetSectorNameIdAt(run.square + i, newId_);
    }
    document_.NotifySquares(level_, squares_);
}

void SectorAssignCommand::undo() {
    Map* map = Target();
    if (!map) return;
    for (const Run& run : runs_) {
        // Each square gets back the id it held before, one run at a time.
        for (quint32 i = 0; i < run.length; ++i) map->SetSectorNameIdAt(run.square + i, run.oldId);
    }
    document_.NotifySquares(level_, squares_);
}

// ---- making them ---------------------------------------------------------------------------

std::unique_ptr<QUndoCommand> MakeAddSector(MapDocument& document, const QString& name) {
    Map* map = document.map();
    if (!map) return nullptr;
    Sector sector;
    sector.Name = name;
    // Position Count()+1 puts the new sector after the last one; an empty list gives position 1.
    return std::make_unique<SectorListCommand>(document, SectorListCommand::Kind::Add,
                                               map->Sectors().Count() + 1, std::move(sector));
}

std::unique_ptr<QUndoCommand> MakeRemoveSector(MapDocument& document, const QString& name) {
    Map* map = document.map();
    if (!map) return nullptr;
    const int index = FindSector(map->Sectors(), name);
    if (index == 0) return nullptr;
    return std::make_unique<SectorListCommand>(document, SectorListCommand::Kind::Remove, index,
                                               map->Sectors().Item(index));
}

std::unique_ptr<QUndoCommand> MakeRenameSector(MapDocument& document, const QString& name,
                                               const QString& newName) {
    Map* map = document.map();
    if (!map) return nullptr;
    const int index = FindSector(map->Sectors(), name);
    // Only an exact repeat of the name gives no command. A change of case alone still makes one,
    // because the comparison is case-sensitive.
    if (index == 0 || map->Sectors().Item(index).Name == newName) return nullptr;
    return std::make_unique<SectorRenameCommand>(document, index, newName);
}

std::unique_ptr<QUndoCommand> MakeSectorValues(MapDocument& document, const QString& name,
                                               const Sector& after, const QString& text) {
    Map* map = document.map();
    if (!map) return nullptr;
    const int index = FindSector(map->Sectors(), name);
    if (index == 0) return nullptr;
    const Sector& before = map->Sectors().Item(index);
    // The current name is copied in so that only the values are compared; identical values give no
    // command.
    Sector values = after;
    values.Name = before.Name;
    if (values == before) return nullptr;
    return std::make_unique<SectorValueCommand>(document, text, index, before, values);
}

namespace {

// The squares of `squares` on `level` (clipped to the map: *area) whose name differs from
// `sector`, as runs; *newId gets the name's id.
std::vector<SectorAssignCommand::Run> AssignRuns(MapDocument& document, qint32 level,
                                                 const QRect& squares, const QString& sector,
                                                 QRect* clipped, Map::SectorNameId* newIdOut) {
    Map* map = document.map();
    // On any early return the runs are empty and *clipped and *newIdOut stay as the caller set
    // them.
    if (!map || !map->HasSquares() || level < 1 || level > map->CountL()) return {};
    const QRect area = squares.intersected(WholeLevel(*map));
    if (area.isEmpty()) return {};
    // The id is needed before the scan, because squares are compared with it by id.
    const Map::SectorNameId newId = map->InternSectorName(sector);
    *clipped = area;
    *newIdOut = newId;

    std::vector<SectorAssignCommand::Run> runs;
    for (qint32 y = area.top(); y <= area.bottom(); ++y) {
        // A row's squares are addressed as first + i. Consecutive indices with the same old id
        // join one run, and a run can carry on into the next row only if that row's first index
        // follows on.
        const qint64 first = map->SquareIndex(area.left(), y, level);
        const qint64 width = area.width();
        for (qint64 i = 0; i < width; ++i) {
            const auto square = static_cast<quint32>(first + i);
            const Map::SectorNameId old = map->SectorNameIdAt(square);
            // Squares that already hold the sector are left out, so a repeated assignment yields
            // no runs.
            if (old == newId) continue;
            SectorAssignCommand::AddSquare(runs, square, old);
        }
    }
    return runs;
}

}  // namespace

std::unique_ptr<SectorAssignCommand> MakeAssignSector(MapDocument& document, qint32 level,
                                                      const QRect& squares,
                                                      const QString& sector) {
    QRect area;
    // Read only when runs is non-empty, and AssignRuns sets it in exactly that case.
    Map::SectorNameId newId = 0;
    std::vector<SectorAssignCommand::Run> runs =
        AssignRuns(document, level, squares, sector, &area, &newId);
    // Empty runs cover no map, a bad level, a rectangle off the map, or no square that would
    // change.
    if (runs.empty()) return nullptr;
    return std::make_unique<SectorAssignCommand>(document, level, area, newId, std::move(runs));
}

SectorAssignCommand* AddAssignSector(QUndoCommand* parent, MapDocument& document, qint32 level,
                                     const QRect& squares, const QString& sector) {
    QRect area;
    Map::SectorNameId newId = 0;
    std::vector<SectorAssignCommand::Run> runs =
        AssignRuns(document, level, squares, sector, &area, &newId);
    if (runs.empty()) return nullptr;
    // The parent owns the new command through QUndoCommand's parent-child ownership, so the caller
    // must not delete it.
    return new SectorAssignCommand(document, level, area, newId, std::move(runs), parent);
}

}  // namespace mapedit
