#pragma once

#include <QString>

#include "document/mapdocument.h"
#include "document/placedobjects.h"

namespace mapedit {

class Prompter;

// The undoable changes of placed objects. Each acts on the object's file at once, so each is
// made after its change was carried out: the first redo only tells the board. A later undo or
// redo that cannot be done (the file went, its name is taken again, the disk refuses) says why
// and leaves the history without the command, changing nothing.

// An object file that is there (`file`) or moved aside to its backup (`backup`, the name with
// ".bak" in place of "inf"), as a deletion leaves it. Insert, delete and restore are the three
// ways of going between the two; each goes the other way on undo.
class ObjectFileCommand : public FileOnlyCommand {
public:
    enum class Change { Insert, Delete, Restore };

    ObjectFileCommand(MapDocument& document, Prompter& prompter, Change change,
                      const PlacedObject& object, const QString& backup);

    void undo() override;
    void redo() override;

    Change Kind() const { return change_; }

private:
    // Puts the file in place (true) or aside (false); false when that failed and was said.
    bool Place(bool present, bool undo);

    MapDocument& document_;
    Prompter& prompter_;
    Change change_;
    PlacedObject object_;
    QString backup_;
    bool done_ = true;  // carried out before it was pushed
};

// An object moved to another square: only the values of its "PosX" and "PosY" lines change,
// every other byte of the file stays.
class MoveObjectCommand : public FileOnlyCommand {
public:
    MoveObjectCommand(MapDocument& document, Prompter& prompter, const PlacedObject& object,
                      const QString& oldX, const QString& oldY, qint32 newX, qint32 newY);

    void undo() override;
    void redo() override;

private:
    bool Write(const QString& x, const QString& y, bool undo);

    MapDocument& document_;
    Prompter& prompter_;
    PlacedObject object_;
    QString oldX_, oldY_;
    qint32 newX_, newY_;
    bool done_ = true;
};

// Gives the file's "PosX" and "PosY" lines the values x and y, keeping every other byte, in
// one atomic write. The old values come back in *oldX and *oldY when given. False, with the
// reason in *error, when the file cannot be read or written or lacks one of the two lines.
bool WriteObjectPosition(const QString& path, const QString& x, const QString& y,
                         QString* oldX = nullptr, QString* oldY = nullptr,
                         QString* error = nullptr);

// The undo history's names of the object changes: "Objekt \"Guard1\" einfügen" and so on.
QString ObjectChangeText(ObjectFileCommand::Change change, const QString& id);
QString ObjectMoveText(const QString& id);

}  // namespace mapedit
