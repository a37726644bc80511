#include "document/mapdocument.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "document/journalrecords.h"
#include "document/map.h"
#include "document/maplock.h"
#include "document/modmapedit.h"
#include "document/recoveryjournal.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/syserror.h"

namespace mapedit {

MapDocument::MapDocument(ModMapEdit& state, QObject* parent) : QObject(parent), state_(state) {
    // indexChanged follows every push, undo and redo; a command dropped from the history
    // (the redo branch a push cuts off) has released its wall settings by then.
    connect(&stack_, &QUndoStack::indexChanged, this, [this] { Settle(); });
    connect(&stack_, &QUndoStack::cleanChanged, this, [this] { UpdateModified(); });
    connect(&stack_, &QUndoStack::indexChanged, this, [this] { JournalIndexMoved(); });
}

MapDocument::~MapDocument() {
    // Ending normally: the map's changes were saved or dropped after asking.
    DropJournal();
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
    DropJournal();
    journalPath_.clear();
    // The commands unpin their wall settings in the map they were made on, so they go first.
    stack_.clear();
    map_ = std::move(map);
    lock_ = std::move(lock);
    state_.MapName = name;
    Reset();
}

void MapDocument::Close() {
    DropJournal();
    journalPath_.clear();
    stack_.clear();
    map_.reset();
    lock_.reset();
    state_.GeoFile.clear();
    state_.MapName.clear();
    Reset();
}

void MapDocument::Push(QUndoCommand* command) {
    if (!command) return;
    if (!journal_ || !journal_->IsOpen() || !map_) {
        stack_.push(command);
        return;
    }
    // Written before the push, as a merge or a failed first redo deletes the command; the
    // record goes to the file once the outcome is known.
    const int before = stack_.index();
    const QUndoCommand* top = before > 0 ? stack_.command(before - 1) : nullptr;
    const bool mayMerge =
        top && top->id() != -1 && top->id() == command->id() && before != stack_.cleanIndex();
    QByteArray record = encoder_->PushRecord(*command, *map_, false);
    pushing_ = true;
    stack_.push(command);
    pushing_ = false;
    if (!encoder_) return;  // the journal stopped while the command ran
    const int after = stack_.index();
    if (after == before + 1 && stack_.command(before) == command) {
        journalTop_ = after - journalBase_;
    } else if (mayMerge && after == before) {
        record[1] = 1;  // joined the step before
    } else {
        encoder_->Forget();  // the command failed and left the history: nothing happened
        journalCount_ = stack_.count();
        return;
    }
    journalCount_ = stack_.count();
    JournalAppend(record);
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
    RestartJournal();
}

void MapDocument::Reset() {
    DropJournal();
    stack_.clear();
    savedObjectFiles_.clear();
    Settle();
    UpdateModified();
}

bool MapDocument::KeepSavedObjectFile(const QString& path, QString* error) {
    if (savedObjectFiles_.contains(path)) return true;
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        savedObjectFiles_.insert(path, std::nullopt);
        if (encoder_) JournalAppend(encoder_->KeepRecord(path, std::nullopt));
        return true;
    }
    QByteArray bytes;
    if (!AtomicFile::read(path, &bytes, error)) return false;
    savedObjectFiles_.insert(path, bytes);
    if (encoder_) JournalAppend(encoder_->KeepRecord(path, bytes));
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

void MapDocument::StartRecoveryJournal(const QString& path) {
    journalPath_ = path;
    RestartJournal();
}

QString MapDocument::RecoveryJournalFile() const {
    return journal_ ? journal_->Path() : QString();
}

void MapDocument::RestartJournal() {
    if (journalPath_.isEmpty() || !map_) return;
    DropJournal();
    encoder_ = std::make_unique<JournalEncoder>(state_.MapDir);
    journal_ = std::make_unique<RecoveryJournal>();
    journalBase_ = stack_.index();
    journalTop_ = 0;
    journalCount_ = stack_.count();
    QString error;
    if (!journal_->Start(journalPath_, StampOfFile(state_.InfoFile), StampOfFile(state_.GeoFile),
                         &error)) {
        StopJournal(error);
    }
}

void MapDocument::DropJournal() {
    if (journal_) journal_->Remove();
    journal_.reset();
    encoder_.reset();
}

void MapDocument::JournalAppend(const QByteArray& record) {
    if (!journal_ || !journal_->IsOpen()) return;
    QString error;
    if (!journal_->Append(record, &error)) StopJournal(error);
}

void MapDocument::JournalIndexMoved() {
    if (pushing_ || !journal_ || !journal_->IsOpen()) return;
    const int index = stack_.index();
    if (stack_.count() != journalCount_) {
        // A step that could not be undone or redone left the history.
        StopJournal(QStringLiteral("Ein Schritt konnte nicht ausgeführt werden."));
        return;
    }
    if (index < journalBase_ || index > journalBase_ + journalTop_) {
        StopJournal(
            QStringLiteral("Schritte vor dem letzten Speichern sind nicht aufgezeichnet."));
        return;
    }
    JournalAppend(JournalEncoder::IndexRecord(index - journalBase_));
}

void MapDocument::StopJournal(const QString& reason) {
    if (!journal_) return;
    journal_->Stop();
    encoder_.reset();
    emit recoveryUnavailable(reason);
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
