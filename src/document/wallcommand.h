#pragma once

#include <QRect>
#include <QString>
#include <QUndoCommand>
#include <functional>
#include <memory>
#include <vector>

#include "document/map.h"

namespace mapedit {

class MapDocument;

// An undoable change of walls: for every wall it changed, the wall's place and its old and new
// setting id (12 bytes), never a copy of the map. Every change pins its old and its new id in
// the map while the command lives, so reclaiming unused settings never takes one it may put
// back; a pin per change keeps the cost of an edit linear however many settings it touches.
class WallCommand : public QUndoCommand {
public:
    struct Change {
        quint32 place;  // square index * 4 + wall index
        quint32 oldId;
        quint32 newId;
    };

    // `squares` (map coordinates) and `level` bound the changes, for the change notice.
    // With a parent the command is one part of the parent's step.
    WallCommand(MapDocument& document, const QString& text, qint32 level, const QRect& squares,
                std::vector<Change> changes, QUndoCommand* parent = nullptr);
    ~WallCommand() override;

    void undo() override;
    void redo() override;

    // Commands with the same non-zero merge key (one wall-painting drag) become one step: the
    // later one's changes are taken into the earlier one on the undo stack.
    void SetMergeKey(quint32 key) { mergeKey_ = key; }
    int id() const override { return mergeKey_ != 0 ? kMergeId : -1; }
    bool mergeWith(const QUndoCommand* other) override;

    qsizetype ChangeCount() const { return static_cast<qsizetype>(changes_.size()); }
    qint32 Level() const { return level_; }
    const QRect& Squares() const { return squares_; }
    const std::vector<Change>& Changes() const { return changes_; }
    quint32 MergeKey() const { return mergeKey_; }
    // What the command keeps in memory, its own object included.
    qsizetype HistoryBytes() const;

private:
    void Apply(bool forward);

    MapDocument& document_;  // reaches the map the command was made on
    qint32 level_;
    QRect squares_;
    std::vector<Change> changes_;
    quint32 mergeKey_ = 0;
    static constexpr int kMergeId = 0x57616c6c;
};

// Builds the command that gives wall `wall` of every square in `squares` on `level` (clipped
// to the map) what `edit` makes of its present setting. `edit` runs once per distinct setting.
// nullptr when no wall would change, or no map is open.
std::unique_ptr<WallCommand> MakeWallCommand(MapDocument& document, const QString& text,
                                             qint32 level, const QRect& squares, int wall,
                                             const std::function<void(WallData&)>& edit);
// The same as a part of `parent`'s step; nullptr (and no part) when no wall would change.
WallCommand* AddWallCommand(QUndoCommand* parent, MapDocument& document, const QString& text,
                            qint32 level, const QRect& squares, int wall,
                            const std::function<void(WallData&)>& edit);

}  // namespace mapedit
