#pragma once

#include <QString>
#include <QUndoCommand>

namespace mapedit {

// One step of the history made of several changes: its children (wall, sector and object
// commands made with this command as their parent) run in order and are undone in reverse.
class GroupCommand : public QUndoCommand {
public:
    // What a child that cannot be done (an object file the disk refuses) does to the step.
    enum class OnFailure {
        // The children done before it are undone again and the step leaves the history, so
        // the map never keeps half of it: for edits whose parts belong together (a paste).
        TakeAllBack,
        // The child changed nothing and is left out from then on; the step leaves the history
        // only when none of its children could be done: for independent changes done at once
        // (several objects deleted, a fix of several findings).
        LeaveOut,
    };

    explicit GroupCommand(const QString& text, OnFailure onFailure = OnFailure::TakeAllBack);
    void redo() override;
    void undo() override;

private:
    void RedoLeavingOut();
    void UndoLeavingOut();

    OnFailure onFailure_;
};

}  // namespace mapedit
