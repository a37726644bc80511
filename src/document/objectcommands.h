#pragma once

#include <QByteArray>
#include <QString>
#include <QUndoCommand>
#include <optional>

#include "document/mapdocument.h"
#include "document/placedobjects.h"

namespace mapedit {

class Prompter;

// The undoable changes of placed objects. Each redo changes the object's file on disk through
// the checked writes (a game sees the change at once) and each undo puts back the bytes that
// were there. Before a file first changes after a save the document keeps its bytes, so
// discarding the changes brings it back. A redo or undo that cannot be done (the file went,
// its name is taken again, the disk refuses) changes nothing and leaves the history without
// the command: later ones say why; the first redo leaves the reason in *failure instead, for
// the edit that made the command to say in its own words.
class ObjectCommand : public QUndoCommand {
public:
    void undo() override;
    void redo() override;

protected:
    ObjectCommand(MapDocument& document, Prompter& prompter, const QString& text, QString* failure,
                  QUndoCommand* parent = nullptr);
    // The change (redo) or its reverse (undo); false with the reason in *reason.
    virtual bool Apply(bool undo, QString* reason) = 0;
    // Tells the listeners where the object is after the change or its reverse.
    virtual void Notify(bool undo) = 0;

    MapDocument& document_;

private:
    Prompter& prompter_;
    QString* failure_;
};

// An object file made, moved aside to its backup (the name with ".bak" in place of "inf") or
// put back from it. Insert writes the new file and its undo removes it again (no backup is
// left, so its number is free again); delete renames the file to its backup, keeping the bytes
// of an older backup it replaces, which its undo restores; restore renames the backup back.
class ObjectFileCommand : public ObjectCommand {
public:
    enum class Change { Insert, Delete, Restore };

    // bytes: the new file's content (Insert only). With a parent the command is one part of
    // the parent's step.
    ObjectFileCommand(MapDocument& document, Prompter& prompter, Change change,
                      const PlacedObject& object, const QString& backup,
                      const QByteArray& bytes = {}, QString* failure = nullptr,
                      QUndoCommand* parent = nullptr);

    Change Kind() const { return change_; }
    const PlacedObject& Object() const { return object_; }
    const QString& Backup() const { return backup_; }
    // Insert: the new file's content until the first redo has written it.
    const QByteArray& Bytes() const { return bytes_; }

protected:
    bool Apply(bool undo, QString* reason) override;
    void Notify(bool undo) override;

private:
    // Puts the file in place (true) or aside (false).
    bool Place(bool present, QString* reason);
    bool PlaceAside(QString* reason);
    bool PlaceBack(QString* reason);

    Change change_;
    PlacedObject object_;
    QString backup_;
    QByteArray bytes_;                       // Insert: the file's content while it is not there
    std::optional<QByteArray> olderBackup_;  // the backup the file replaced while aside
};

// An object moved to another square: only the values of its "PosX" and "PosY" lines change,
// every other byte of the file stays; undo puts the file's bytes back as they were.
class MoveObjectCommand : public ObjectCommand {
public:
    MoveObjectCommand(MapDocument& document, Prompter& prompter, const PlacedObject& object,
                      qint32 newX, qint32 newY, QString* failure = nullptr);
    const PlacedObject& Object() const { return object_; }
    qint32 NewX() const { return newX_; }
    qint32 NewY() const { return newY_; }

protected:
    bool Apply(bool undo, QString* reason) override;
    void Notify(bool undo) override;

private:
    PlacedObject object_;
    qint32 newX_, newY_;
    QString oldX_, oldY_;
    QByteArray before_, after_;
};

// "3 Objekte löschen": the history's name of deleting several objects at once.
QString ObjectsDeleteText(int count);

// The undo history's names of the object changes: "Objekt \"Guard1\" einfügen" and so on.
QString ObjectChangeText(ObjectFileCommand::Change change, const QString& id);
QString ObjectMoveText(const QString& id);

}  // namespace mapedit
