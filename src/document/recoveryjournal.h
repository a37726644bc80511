#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "document/journalrecords.h"

namespace mapedit {

class MapDocument;
class Prompter;

// A saved map file as the journal remembers it: the journal follows exactly these bytes.
struct SavedFileStamp {
    qint64 size = -1;  // -1: no such file
    qint64 modifiedMs = 0;
    QByteArray checksum;  // SHA-1 of the content
    bool operator==(const SavedFileStamp&) const = default;
};
SavedFileStamp StampOfFile(const QString& path);

// MAPDIR/NAME.recovery, and where a journal not taken goes: NAME.recovery.old.
QString RecoveryJournalPath(const QString& mapDir, const QString& name);
QString SetAsidePath(const QString& journalPath);

// The journal being written for the open map: a header naming the saved files it follows,
// then one record per write(2), each with its length and checksum, so a process killed in the
// middle of a write leaves at most a torn last record, which reading drops. Nothing is
// buffered: a killed process loses at most the edit it was making.
class RecoveryJournal {
public:
    RecoveryJournal() = default;
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // Starts afresh at path (replacing a journal there), following the two saved files.
    bool Start(const QString& path, const SavedFileStamp& info, const SavedFileStamp& geo,
               QString* error);
    bool Append(const QByteArray& record, QString* error);
    // Closes the file and writes no more; what it holds stays a whole prefix of the edits.
    void Stop();
    // Closes and removes the file.
    void Remove();
    bool IsOpen() const { return fd_ >= 0; }
    const QString& Path() const { return path_; }

private:
    bool WriteAll(const QByteArray& bytes, QString* error);
    int fd_ = -1;
    int writes_ = 0;  // since Start, for the test faults
    QString path_;
};

// A journal read back: its header and its whole records; what follows the last whole record
// (a torn write, damage) is counted in trailingBytes and dropped.
struct JournalContents {
    SavedFileStamp info, geo;
    QDateTime lastWritten;  // the file's modification time
    std::vector<JournalRecord> records;
    qint64 trailingBytes = 0;
    // Steps as the user made them: pushes that started a step, undos and redos.
    int Steps() const;
};

enum class JournalReadResult { Missing, Read, Damaged };
JournalReadResult ReadRecoveryJournal(const QString& path, JournalContents* contents,
                                      QString* error);

// Object files kept by the journal get the bytes they had at the last save (a file that was
// not there is removed); what could not be put back comes in *failures ("path: reason").
bool RestoreJournalObjectFiles(const JournalContents& contents, const QString& mapDir,
                               QStringList* failures);

// Replays the records on the document's open map (freshly opened from the saved files whose
// object files are as at the save): pushes the rebuilt commands and moves the history as
// recorded. Stops at the first record it cannot rebuild.
struct JournalReplay {
    int steps = 0;         // steps replayed
    bool complete = true;  // every whole record was replayed
    QString problem;       // why it stopped
};
JournalReplay ReplayRecoveryJournal(const JournalContents& contents, MapDocument& document,
                                    Prompter& prompter, const QString& mapDir);

}  // namespace mapedit
