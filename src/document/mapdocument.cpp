#include "document/mapdocument.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "document/map.h"
#include "document/maplock.h"
#include "document/modmapedit.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/syserror.h"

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

void MapDocument::Open(std::unique_ptr<Map> map, const QString& name) {
    Open(std::move(map), name, nullptr);
}

void MapDocument::Open(std::unique_ptr<Map> map, const QString& name,
                       std::unique_ptr<MapLock> lock) {
    // The commands unpin their wall settings in the map they were made on, so they go first.
    stack_.clear();
    map_ = std::move(map);
    lock_ = std::move(lock);
    state_.MapName = name;
    Reset();
}

void MapDocument::Close() {
    stack_.clear();
    map_.reset();
    lock_.reset();
    state_.GeoFile.clear();
    state_.MapName.clear();
    Reset();
}

void MapDocument::Push(QUndoCommand* command) {
    stack_.push(command);
}

void MapDocument::Undo() {
    stack_.undo();
}

void MapDocument::Redo() {
    stack_.redo();
}

bool MapDocument::IsModified() const {
    return !stack_.isClean();
}

void MapDocument::SetSaved() {
    savedObjectFiles_.clear();
    stack_.setClean();
    UpdateModified();
}

void MapDocument::Reset() {
    stack_.clear();
    savedObjectFiles_.clear();
    Settle();
    UpdateModified();
}

bool MapDocument::KeepSavedObjectFile(const QString& path, QString* error) {
    if (savedObjectFiles_.contains(path)) return true;
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        savedObjectFiles_.insert(path, std::nullopt);
        return true;
    }
    QByteArray bytes;
    if (!AtomicFile::read(path, &bytes, error)) return false;
    savedObjectFiles_.insert(path, bytes);
    return true;
}

bool MapDocument::RestoreSavedObjectFiles(QStringList* failures) {
    for (auto it = savedObjectFiles_.cbegin(); it != savedObjectFiles_.cend(); ++it) {
        const QString& path = it.key();
        QString error;
        if (!it.value()) {
            errno = 0;
            if (!FileTools::RemoveFile(path) && errno != ENOENT) {
                failures->append(SystemErrorFor(path, errno));
            }
            continue;
        }
        // A file already as it was keeps its inode and times.
        QByteArray now;
        if (QFileInfo(path).isFile() && AtomicFile::read(path, &now) && now == *it.value()) {
            continue;
        }
        if (!AtomicFile::write(path, *it.value(), &error)) {
            failures->append(path + QStringLiteral(": ") + error);
        }
    }
    savedObjectFiles_.clear();
    return failures->isEmpty();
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
