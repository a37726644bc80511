#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QUndoCommand>
#include <memory>
#include <optional>
#include <vector>

#include "document/map.h"
#include "document/placedobjects.h"

namespace mapedit {

class ObjectCommand;
class Prompter;
struct ModMapEdit;

// Which part of the map stays in place when its size changes: a corner, the middle of a side
// or the centre.
enum class ResizeAnchor {
    NorthWest,
    North,
    NorthEast,
    West,
    Center,
    East,
    SouthWest,
    South,
    SouthEast
};

// "nw", "n", "ne", "w", "c", "e", "sw", "s", "se" (any case); nullopt for any other.
std::optional<ResizeAnchor> ResizeAnchorFromName(const QString& name);
// How far the squares move when a map of oldX x oldY becomes newX x newY: added or removed
// columns and rows go on the side away from the anchor, half on each side for a middle (the
// odd one on the right or the bottom).
QPoint ResizeShift(ResizeAnchor anchor, qint32 oldX, qint32 oldY, qint32 newX, qint32 newY);

// A change of the open map's size, worked out without touching anything.
struct MapResizePlan {
    qint32 oldX = 0, oldY = 0, oldL = 0;
    qint32 newX = 0, newY = 0, newL = 0;
    ResizeAnchor anchor = ResizeAnchor::NorthWest;
    qint32 dx = 0, dy = 0;
    SquareLoss squares;           // what goes with the squares that go
    QList<PlacedObject> removed;  // objects on squares that go: to their backups
    QList<PlacedObject> moved;    // objects that stay, on a square that moves
    bool startLost = false;       // the custom start lies on a square that goes
    bool LosesAnything() const {
        return squares.wallsOn > 0 || squares.sectorSquares > 0 || !removed.isEmpty() || startLost;
    }
    bool Changes() const { return oldX != newX || oldY != newY || oldL != newL; }
};

// The plan for giving the open map the size x, y, l; nullopt with the reason in *error when no
// map is open or the size is not allowed.
std::optional<MapResizePlan> PlanMapResize(ModMapEdit& state, qint32 x, qint32 y, qint32 l,
                                           ResizeAnchor anchor, QString* error);

// What a resize loses, in words; empty when nothing goes.
QString ResizeLossText(const MapResizePlan& plan);
// The question before a resize that loses something: the loss and whether to go on.
QString ResizeQuestion(const MapResizePlan& plan);
inline constexpr const char* kResizeTitle = "Kartengröße ändern";

// The map's size changed, with all its squares, objects and the custom start moving with the
// anchor. Its state: the old and new size, the anchor's shift, the squares it removed (kept
// whole while any went), the removed and moved objects (their files' commands), the old custom
// start and whether it added the sector "default" for the new squares. Undo restores all of it
// exactly.
class ResizeMapCommand : public QUndoCommand {
public:
    ResizeMapCommand(ModMapEdit& state, Prompter& prompter, const MapResizePlan& plan,
                     QString* failure = nullptr);
    ~ResizeMapCommand() override;

    void redo() override;
    void undo() override;

    const MapResizePlan& Plan() const { return plan_; }
    // The squares the last redo took off (nullptr when none went).
    const SquaresBackup* RemovedSquares() const { return removedSquares_.get(); }

private:
    bool RedoObjects(QString* reason);
    void UndoObjects(size_t count);

    ModMapEdit& state_;
    Prompter& prompter_;
    MapResizePlan plan_;
    QString* failure_;
    QString objectFailure_;
    std::vector<std::unique_ptr<ObjectCommand>> objects_;
    std::unique_ptr<SquaresBackup> removedSquares_;
    qint32 oldStart_[3] = {0, 0, 0};
    bool addedDefaultSector_ = false;
};

// The history's name of a resize: "Kartengröße ändern (20 x 15 x 2 -> 24 x 15 x 2)".
QString ResizeCommandText(const MapResizePlan& plan);

// Pushes the resize on the open map's history. False with the reason in *error when it could
// not be done (an object file that cannot be moved); the map is then unchanged.
bool ResizeOpenMap(ModMapEdit& state, Prompter& prompter, const MapResizePlan& plan,
                   QString* error);

}  // namespace mapedit
