/*
 * Runs the children of a QUndoCommand as one step, in one of two modes chosen at construction:
 * either a child that marks itself obsolete makes the group reverse the children already run and
 * mark itself obsolete, or such children are skipped and the group is obsolete only when none did
 * anything.
 */
#include "document/groupcommand.h"

namespace mapedit {

namespace {

// child() returns a const pointer; the cast lets the group run redo and undo on its own children.
QUndoCommand* Part(QUndoCommand& group, int i) {
    return const_cast<QUndoCommand*>(group.child(i));
}

}  // namespace

GroupCommand::GroupCommand(const QString& text, OnFailure onFailure)
    : QUndoCommand(text), onFailure_(onFailure) {}

void GroupCommand::redo() {
    if (onFailure_ == OnFailure::LeaveOut) return RedoLeavingOut();
    const int n = childCount();
    for (int i = 0; i < n; ++i) {
        QUndoCommand* part = Part(*this, i);
        part->redo();
        if (!part->isObsolete()) continue;
        // The failed child's flag is cleared so only the group carries it; earlier children are
        // undone newest first, e.g. with children 0, 1, 2 and child 2 failing, 1 then 0.
        part->setObsolete(false);
        for (int j = i - 1; j >= 0; --j) Part(*this, j)->undo();
        setObsolete(true);
        return;
    }
}

void GroupCommand::undo() {
    if (onFailure_ == OnFailure::LeaveOut) return UndoLeavingOut();
    const int n = childCount();
    for (int i = n - 1; i >= 0; --i) {
        QUndoCommand* part = Part(*this, i);
        part->undo();
        if (!part->isObsolete()) continue;
        part->setObsolete(false);
        // Undo fails the same way in mirror: children after the failed one are redone oldest
        // first.
        for (int j = i + 1; j < n; ++j) Part(*this, j)->redo();
        setObsolete(true);
        return;
    }
}

void GroupCommand::RedoLeavingOut() {
    bool any = false;
    for (int i = 0; i < childCount(); ++i) {
        QUndoCommand* part = Part(*this, i);
        if (part->isObsolete()) continue;
        part->redo();
        any = any || !part->isObsolete();
    }
    // The group counts as done as long as at least one child stayed.
    if (!any) setObsolete(true);
}

void GroupCommand::UndoLeavingOut() {
    for (int i = childCount() - 1; i >= 0; --i) {
        QUndoCommand* part = Part(*this, i);
        // Children skipped on redo stay obsolete, so undo skips them as well.
        if (!part->isObsolete()) part->undo();
    }
}

}  // namespace mapedit
