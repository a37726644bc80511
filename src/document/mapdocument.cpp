#include "document/mapdocument.h"

#include <algorithm>

#include "document/map.h"
#include "document/modmapedit.h"

namespace mapedit {

MapDocument::MapDocument(ModMapEdit& state, QObject* parent) : QObject(parent), state_(state) {
    // indexChanged follows every push, undo and redo; a command dropped from the history
    // (the redo branch a push cuts off) has released its wall settings by then.
    connect(&stack_, &QUndoStack::indexChanged, this, [this] { Settle(); });
    connect(&stack_, &QUndoStack::cleanChanged, this, [this] { UpdateModified(); });
}

MapDocument::~MapDocument() {
    // The commands unpin their wall settings in their destructors; the map must still be
    // there when they do. Nobody is told: the document is going away.
    stack_.blockSignals(true);
    stack_.clear();
}

Map* MapDocument::map() const {
    return state_.CurrentMap ? state_.CurrentMap.get() : nullptr;
}

void MapDocument::CheckMap() {
    if (historyMap_ == map()) return;
    orphaned_ = true;
    stack_.clear();
    orphaned_ = false;
    historyMap_ = map();
}

void MapDocument::Push(QUndoCommand* command) {
    // The command was made on the open map; a history of another map cannot stay beside it.
    CheckMap();
    stack_.push(command);
}

void MapDocument::Undo() {
    CheckMap();
    stack_.undo();
}

void MapDocument::Redo() {
    CheckMap();
    stack_.redo();
}

bool MapDocument::IsModified() const {
    if (changedOutside_) return true;
    const int clean = stack_.cleanIndex();
    if (clean < 0) return true;
    // Between the saved state and now, only commands that changed the map itself count.
    const int from = std::min(clean, stack_.index()), to = std::max(clean, stack_.index());
    for (int i = from; i < to; ++i) {
        if (!dynamic_cast<const FileOnlyCommand*>(stack_.command(i))) return true;
    }
    return false;
}

void MapDocument::SetSaved() {
    changedOutside_ = false;
    stack_.setClean();
    UpdateModified();
}

void MapDocument::MarkChanged() {
    changedOutside_ = true;
    UpdateModified();
}

void MapDocument::Reset() {
    CheckMap();
    stack_.clear();
    changedOutside_ = false;
    Settle();
    UpdateModified();
}

void MapDocument::Settle() {
    if (Map* m = map()) m->ReclaimWallSettings();
    UpdateModified();
}

void MapDocument::UpdateModified() {
    const bool modified = IsModified();
    if (modified == modified_) return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

}  // namespace mapedit
