#pragma once

#include <QRect>
#include <QString>
#include <QUndoCommand>
#include <memory>
#include <utility>
#include <vector>

#include "document/map.h"

namespace mapedit {

class MapDocument;

// The undoable changes of sectors: the sector list (add, remove, rename, values) and the
// squares' sector names (assignment to a rectangle). Sectors are held by their position in
// the list, which the linear history keeps stable. Each command stores only what it changed and
// reaches the map through the document, which drops its history with the map.
class SectorCommand : public QUndoCommand {
public:
    SectorCommand(MapDocument& document, const QString& text, QUndoCommand* parent = nullptr);

protected:
    // The open map; nullptr only for a command made while none was open.
    Map* Target() const;
    MapDocument& document_;
};

// Adds a sector at a position, or removes the one there (the squares that name it keep their
// names).
class SectorListCommand : public SectorCommand {
public:
    enum class Kind { Add, Remove };
    SectorListCommand(MapDocument& document, Kind kind, int index, Sector sector,
                      QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;
    Kind ListKind() const { return kind_; }
    int Index() const { return index_; }
    const Sector& Values() const { return sector_; }

private:
    void Insert();
    void Take();
    Kind kind_;
    int index_;
    Sector sector_;
};

// Renames a sector, and the squares that named it (compared without regard to case) follow:
// the names the squares share are relabelled in place, so the command costs nothing per square.
class SectorRenameCommand : public SectorCommand {
public:
    SectorRenameCommand(MapDocument& document, int index, QString newName);
    void undo() override;
    void redo() override;
    int Index() const { return index_; }
    const QString& NewName() const { return newName_; }

private:
    void Apply(bool forward);
    int index_;
    QString oldName_, newName_;
    // The squares' names that followed, with what each read before.
    std::vector<std::pair<Map::SectorNameId, QString>> relabelled_;
};

// Gives a sector new values (its name stays).
class SectorValueCommand : public SectorCommand {
public:
    SectorValueCommand(MapDocument& document, const QString& text, int index, Sector before,
                       Sector after);
    void undo() override;
    void redo() override;
    int Index() const { return index_; }
    const Sector& Before() const { return before_; }
    const Sector& After() const { return after_; }

private:
    void Apply(const Sector& values);
    int index_;
    Sector before_, after_;
};

// Gives every square of a rectangle on one level a sector name. Keeps the squares that changed
// as runs of equal old names, so a rectangle that held one sector costs a few bytes a row.
class SectorAssignCommand : public SectorCommand {
public:
    struct Run {
        quint32 square;  // index of the first square (Map::SquareIndex)
        quint32 length;
        Map::SectorNameId oldId;
    };
    // Adds a square whose old name is oldId to runs, lengthening the last run where the square
    // follows it with the same name.
    static void AddSquare(std::vector<Run>& runs, quint32 square, Map::SectorNameId oldId);
    SectorAssignCommand(MapDocument& document, qint32 level, const QRect& squares,
                        Map::SectorNameId newId, std::vector<Run> runs,
                        QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

    qsizetype RunCount() const { return static_cast<qsizetype>(runs_.size()); }
    qint32 Level() const { return level_; }
    const QRect& Squares() const { return squares_; }
    Map::SectorNameId NewId() const { return newId_; }
    const std::vector<Run>& Runs() const { return runs_; }
    // What the command keeps in memory, its own object included.
    qsizetype HistoryBytes() const;

private:
    qint32 level_;
    QRect squares_;
    Map::SectorNameId newId_;
    std::vector<Run> runs_;
};

// The history's names of the sector edits.
QString SectorAddText();     // "Sektor hinzufügen"
QString SectorRemoveText();  // "Sektor entfernen"
QString SectorRenameText();  // "Sektor umbenennen"
QString SectorAssignText();  // "Sektor zuweisen"
// "Sektor Hall: Bottom"
QString SectorValueText(const QString& sector, const QString& key);

// The commands, checked against the open map; nullptr when no map is open or nothing would
// change. Names are taken as given: the callers check them (SectorNameProblem).
std::unique_ptr<QUndoCommand> MakeAddSector(MapDocument& document, const QString& name);
// The sector of that name (without regard to case).
std::unique_ptr<QUndoCommand> MakeRemoveSector(MapDocument& document, const QString& name);
std::unique_ptr<QUndoCommand> MakeRenameSector(MapDocument& document, const QString& name,
                                               const QString& newName);
// `after` holds the sector's new values; its Name is ignored.
std::unique_ptr<QUndoCommand> MakeSectorValues(MapDocument& document, const QString& name,
                                               const Sector& after, const QString& text);
// Every square of `squares` (map coordinates, clipped to the map) on `level` names `sector`.
std::unique_ptr<SectorAssignCommand> MakeAssignSector(MapDocument& document, qint32 level,
                                                      const QRect& squares, const QString& sector);
// The same as a part of `parent`'s step; nullptr (and no part) when no square would change.
SectorAssignCommand* AddAssignSector(QUndoCommand* parent, MapDocument& document, qint32 level,
                                     const QRect& squares, const QString& sector);

}  // namespace mapedit
