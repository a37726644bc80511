#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "document/map.h"

class QUndoCommand;

namespace mapedit {

class MapDocument;
class Prompter;

// The records of the recovery journal (NAME.recovery) and how each command kind is written
// and rebuilt. A record is one of:
//   push   a command put on the history (its own parameters, never a copy of the map)
//   index  the history moved to a step by undo or redo
//   keep   an object file's bytes as they were at the last save, before its first change
// Each command kind has one row in the table of journalrecords.cpp: its tag, how it is
// written and how it is rebuilt. A command the table does not know is written as a stop
// record: replay ends there and says so, it never guesses.
enum class JournalRecordType : quint8 { Push = 1, Index = 2, Keep = 3 };

// Writes records. Wall settings are written by value the first time the journal meets them
// and by their journal number after; the numbers are the journal's own, as the map's ids
// differ between runs.
class JournalEncoder {
public:
    explicit JournalEncoder(QString mapDir);
    ~JournalEncoder();
    // The record of `command`, pushed on `map`'s history; merged: it joined the step before.
    QByteArray PushRecord(const QUndoCommand& command, const Map& map, bool merged);
    // The last push record was not written: the settings it numbered are unwritten again.
    void Forget();
    static QByteArray IndexRecord(int index);
    // bytes nullopt: there was no file.
    QByteArray KeepRecord(const QString& path, const std::optional<QByteArray>& bytes) const;
    // The path as the journal stores it: relative to the maps folder where it is inside.
    QString StoredPath(const QString& path) const;

    struct SettingSeen {
        quint32 number = 0;  // 0: not written yet
        WallData data;
    };

private:
    friend struct JournalWriteContext;
    QString mapDir_;
    std::vector<SettingSeen> seen_;  // by the map's setting id
    quint32 nextNumber_ = 1;
    // What the last push record changed in seen_, for Forget.
    std::vector<std::pair<quint32, SettingSeen>> undo_;
    quint32 undoNext_ = 1;
};

// One record read back: its type and the payload after the type byte.
struct JournalRecord {
    JournalRecordType type;
    QByteArray body;
};

// Rebuilds the commands of push records in order, on the document's open map.
class JournalDecoder {
public:
    JournalDecoder(MapDocument& document, Prompter& prompter, QString mapDir);
    ~JournalDecoder();
    // The command of a push record's body; nullptr with the reason in *problem when the
    // record cannot be rebuilt (damaged, a kind this program does not know, outside the map).
    std::unique_ptr<QUndoCommand> Command(const QByteArray& body, bool* merged, QString* problem);
    // The step a command's first redo could not do, if any (object files).
    QString TakeFailure();
    // A stored path made absolute again; empty when it would leave the maps folder.
    QString ResolvedPath(const QString& stored) const;

private:
    friend struct JournalReadContext;
    MapDocument& document_;
    Prompter& prompter_;
    QString mapDir_;
    std::vector<WallData> settings_;  // by journal number - 1
    QString failure_;
};

// Reads the index of an index record and the path and bytes of a keep record; false when the
// body is damaged.
bool ReadIndexRecord(const QByteArray& body, int* index);
bool ReadKeepRecord(const QByteArray& body, QString* path, std::optional<QByteArray>* bytes);
// Whether a push record starts a step of its own (false: merged into the one before).
bool PushStartsStep(const QByteArray& body);

}  // namespace mapedit
