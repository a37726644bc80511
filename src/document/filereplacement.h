#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace mapedit {

// Replaces several files all or nothing. Each new content is first written to a temporary file
// next to its target and forced to disk; only when every one is there do they take their
// targets' places. With a journal (the map's files), the intended renames are recorded in the
// journal file first, so a crash half way is finished by RecoverMapFiles at the next load; a
// rename that fails while the program runs puts back the files already replaced. Until commit
// nothing the user sees has changed; temporaries left over are removed with the object.
class FileReplacement {
public:
    FileReplacement() = default;
    // journal: where the renames are recorded during commit; every staged path must lie in
    // its folder or below.
    explicit FileReplacement(QString journal) : journal_(std::move(journal)) {}
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // A fresh temporary file next to target for a writer that takes a path; it replaces target
    // on commit. Empty (with the reason in *error) when the folder takes no new file.
    QString stage(const QString& target, QString* error);
    // Writes bytes to a fresh temporary file next to target; returns its path, empty on failure.
    QString stageBytes(const QString& target, const QByteArray& bytes, QString* error);

    // Stages the present contents of source to take target's place as well (a backup):
    // a second name for the file where the file system allows it, else a copy.
    bool stageCopyOf(const QString& target, const QString& source, QString* error);

    // Renames from to `to` on commit, never over an existing file.
    void stageMove(const QString& from, const QString& to);

    // The temporary file that will replace target, empty when none is staged for it.
    QString stagedFor(const QString& target) const;

    // Puts every staged file in place of its target, in the order staged. False when one could
    // not be placed; every target is then as it was before.
    bool commit(QString* error);

    // As commit, but the old files stay at hand until keep() or undo(): a caller that checks the
    // result once it is in place can still take it back. Dropped without either, it keeps.
    bool commitHeld(QString* error);
    void keep();
    void undo();

private:
    struct Entry {
        QString target;
        QString temp;  // the new file, or for a move the file to rename
        bool move = false;
        qint64 size = -1;
        QString aside;  // the old target kept until commit succeeds
        bool existed = false;
        bool placed = false;
    };
    struct JournalLine {
        bool move;
        qint64 size;
        QString from;
        QString to;
    };
    void rollBack();
    bool writeJournal(QString* error);
    bool writeJournal(const std::vector<JournalLine>& lines, QString* error);
    void removeJournal();
    QString journal_;
    bool journalWritten_ = false;
    bool held_ = false;
    std::vector<Entry> entries_;
};

// What RecoverMapFiles found and did.
struct MapRecovery {
    bool ok = true;
    bool finished = false;    // an interrupted journal was carried out
    bool rolledBack = false;  // an interrupted journal's new files were incomplete and removed
    int removedLeftovers = 0;
    QString message;  // why the map's files could not be put in order
};

// The journal and the lock file of a map, hidden next to its info file (".name.journal",
// ".name.lock").
QString MapJournalPath(const QString& mapDir, const QString& name);
QString MapLockPath(const QString& mapDir, const QString& name);

// Puts a map's files in order before anything reads or converts them: finishes the renames of
// an interrupted save or conversion step recorded in its journal (or, when the new files are
// not all there, removes them and the journal, so the map stays the old one), then removes the
// temporary files ("*.new-*", "*.old-*") that a killed run left. Takes the map's lock for the
// time it works unless this process holds it already; when another process holds it, changes
// nothing. Every load and conversion path calls it first.
MapRecovery RecoverMapFiles(const QString& mapDir, const QString& name);

// Crash tests: when the environment variable MAPEDIT_KILL_AT_RENAME holds N, the process kills
// itself just before the Nth step of putting map files in place (counted from when the
// variable is first seen), so tests can show that the next load repairs the map.
void CrashPointForTests();

}  // namespace mapedit
