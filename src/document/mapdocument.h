#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <memory>
#include <optional>

namespace mapedit {

class JournalEncoder;
class Map;
class MapLock;
class RecoveryJournal;
struct ModMapEdit;

// The open map and the one path every change of it takes. The document owns the map (and the
// lock that keeps other writers away) from opening to closing: a map is open exactly while the
// document has one. Each edit is a command pushed onto the document's undo stack; the commands
// reach the map through the document, and the history is dropped whenever the map is replaced
// or closed, so no command ever outlives the map it was made on. The document tells whoever
// listens what changed.
//
// "Changed" means "not at the saved state": the undo stack away from its clean index. Object
// edits count like any other: their files are written when the edit is made, so the document
// keeps each object file's bytes as they were at the last save (or at opening) from its first
// change on, and discarding the changes puts them back.
class MapDocument : public QObject {
    Q_OBJECT
public:
    explicit MapDocument(ModMapEdit& state, QObject* parent = nullptr);
    ~MapDocument() override;

    // The run's state the document belongs to.
    ModMapEdit& State() const { return state_; }
    // The open map; nullptr while none is open.
    Map* map() const { return map_.get(); }
    // Makes `map` the open map under `name` (the state's MapName), held with `lock` when one is
    // given. The map open before goes, after its history; the history starts afresh.
    void Open(std::unique_ptr<Map> map, const QString& name);
    void Open(std::unique_ptr<Map> map, const QString& name, std::unique_ptr<MapLock> lock);
    // Drops the history, the map and its lock; the state's MapName and GeoFile are emptied.
    void Close();
    QUndoStack& UndoStack() { return stack_; }
    const QUndoStack& UndoStack() const { return stack_; }

    // Runs the command (its redo) and keeps it for undo. Takes ownership.
    void Push(QUndoCommand* command);
    void Undo();
    void Redo();

    bool IsModified() const;
    // The map was written: the present state is the saved one.
    void SetSaved();
    // The history and the changed state start afresh, on the same map.
    void Reset();

    // Called by an object command before it changes the file at path: the first time since
    // the last save, its bytes (or that there is none) are kept. False, with the reason in
    // *error, when the file is there but cannot be read; the command must then leave it.
    bool KeepSavedObjectFile(const QString& path, QString* error);
    // The user discarded the changes: every object file changed since the last save gets its
    // kept bytes back, a file that was not there is removed. The paths and reasons of those
    // that could not be put back come in *failures ("path: reason").
    bool RestoreSavedObjectFiles(QStringList* failures);

    // The recovery journal beside the map's files (path, NAME.recovery): it starts afresh on
    // the saved state (the state's InfoFile and GeoFile as they are now, and again at every
    // SetSaved), every push, undo and redo appends a record, and closing the map removes it.
    // Editing never waits for it: a journal that cannot be written stops, keeping the edits it
    // holds, and says so once through recoveryUnavailable.
    void StartRecoveryJournal(const QString& path);
    // The journal's file while there is one (written or stopped); empty otherwise.
    QString RecoveryJournalFile() const;

    // What kinds of sector change a notice tells of.
    enum class SectorChange { Added, Removed, Renamed, Values };
    // The kinds of placed object (Humans, Creatures, Items, Sprites).
    enum class ObjectKind { Human, Creature, Item, Sprite };

    // Called by the commands after they changed the map, so the listeners hear of it.
    void NotifySquares(qint32 level, const QRect& squares) { emit squaresChanged(level, squares); }
    void NotifyWalls(qint32 level, const QRect& squares) { emit wallsChanged(level, squares); }
    void NotifySectors(SectorChange change, const QString& name) {
        emit sectorsChanged(change, name);
    }
    void NotifyMapProperties() { emit mapPropertiesChanged(); }
    void NotifyObjects(ObjectKind kind, qint32 x, qint32 y, qint32 l) {
        emit objectsChanged(kind, x, y, l);
    }
    // The same for a change of one object file (made, moved, put aside or back): first the
    // file, for lists that follow single objects, then the square.
    void NotifyObjectFile(ObjectKind kind, const QString& path, qint32 x, qint32 y, qint32 l) {
        emit objectFileChanged(kind, path);
        emit objectsChanged(kind, x, y, l);
    }
    void NotifyMapResized() { emit mapResized(); }

signals:
    // Squares of one level changed (sector or texts); rect holds map coordinates, 1-based.
    void squaresChanged(qint32 level, QRect squares);
    // Walls of the squares in rect on that level changed.
    void wallsChanged(qint32 level, QRect squares);
    void sectorsChanged(mapedit::MapDocument::SectorChange change, QString name);
    void mapPropertiesChanged();
    void objectsChanged(mapedit::MapDocument::ObjectKind kind, qint32 x, qint32 y, qint32 l);
    // The object file at path changed: it may be new, moved or gone.
    void objectFileChanged(mapedit::MapDocument::ObjectKind kind, QString path);
    // The map's dimensions changed: every square may have moved.
    void mapResized();
    // The changed state moved (the title's " *").
    void modifiedChanged(bool modified);
    // The recovery journal could not be written (the reason in the user's words); the edits
    // after it cannot be recovered after a crash.
    void recoveryUnavailable(QString reason);

private:
    void Settle();
    void UpdateModified();
    void RestartJournal();
    void DropJournal();
    void JournalAppend(const QByteArray& record);
    void JournalIndexMoved();
    void StopJournal(const QString& reason);

    ModMapEdit& state_;
    // Declared before the stack, so the commands go before the map they refer to.
    std::unique_ptr<Map> map_;
    std::unique_ptr<MapLock> lock_;
    QUndoStack stack_;
    bool modified_ = false;  // as last told through modifiedChanged
    // Object files as they were at the last save; nullopt: there was none.
    QMap<QString, std::optional<QByteArray>> savedObjectFiles_;

    QString journalPath_;  // set by StartRecoveryJournal, kept across saves
    std::unique_ptr<RecoveryJournal> journal_;
    std::unique_ptr<JournalEncoder> encoder_;
    bool pushing_ = false;
    // The history the journal covers: from the index it started at up to journalTop_ steps
    // above it; a count other than journalCount_ means a step left the history unrecorded.
    int journalBase_ = 0, journalTop_ = 0, journalCount_ = 0;
};

}  // namespace mapedit
