#pragma once

#include <QString>
#include <QUndoCommand>

namespace mapedit {

// One step of the history made of several changes: its children (wall, sector and object
// commands made with this command as their parent) run in order and are undone in reverse.
// A child that cannot be done (an object file the disk refuses) takes the whole step back: the
// children done before it are undone again and the step leaves the history, so the map never
// keeps half of it.
class GroupCommand : public QUndoCommand {
public:
    explicit GroupCommand(const QString& text);
    void redo() override;
    void undo() override;
};

}  // namespace mapedit
