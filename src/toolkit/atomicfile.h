#pragma once

#include <QByteArray>
#include <QString>

namespace mapedit {

// Every file the editor writes goes through here: the new content goes to a temporary file in
// the same folder, which then replaces the target, so a failed write never leaves a half file
// and never touches the old one. Each write, the flush to the disk and the size of the file
// that took the target's place are checked; errors carry the system's reason in German
// ("Nicht genügend Speicherplatz"). Temporary files are named target + ".new-" + a random
// suffix, so a crash leaves nothing that could be taken for one of the user's files.
namespace AtomicFile {

// Writes bytes, forced to disk; false (with the reason in *error when given) if the file could
// not be written.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes text encoded in the editor's file code page; a text the code page cannot hold is
// refused before anything is written (*error: TextCodec::refusal).
bool writeText(const QString& path, const QString& text, QString* error = nullptr);

// Reads a whole regular file (RegularFile::read); false when it is missing, unreadable, no
// regular file or larger than the cap.
bool read(const QString& path, QByteArray* bytes, QString* error = nullptr);
bool readText(const QString& path, QString* text, QString* error = nullptr);

// Forces a folder's entries (new names, renames, removals) to disk.
bool syncFolder(const QString& folder, QString* error = nullptr);

// A temporary sibling name for target: target + "." + kind + "-" + a random suffix.
QString siblingName(const QString& target, const char* kind);

// True for a name that siblingName made (ends in ".new-..." or ".old-...").
bool isSiblingName(const QString& fileName);

// 0 when a file may be put in place of path, else the reason (an errno value): EACCES for a
// file the user may not write. Replacing goes through the folder, which the system would allow
// even for a write-protected file; a file without any write bit counts as protected for every
// user, root included, as it would on the platform the maps come from.
int replaceProblem(const QString& path);

// Renames from to `to` in one step, replacing `to` when replace is true and never otherwise,
// then forces both folders to disk, so a power cut afterwards finds the file under one of its
// two names, never neither. False with errno set on failure (EXDEV across file systems).
bool renameSynced(const QString& from, const QString& to, bool replace);

// Removes a file (never a folder) and forces its folder to disk. False with errno set.
bool removeSynced(const QString& path);

// Crash tests: when the environment variable MAPEDIT_KILL_AT_WRITE holds N, the process kills
// itself just before the Nth change that the checked writes make on disk (creating, writing,
// syncing, renaming or removing a file, syncing a folder), so tests can show that a kill at
// any of them loses nothing.
void killPointForTests();
// The counter behind such a kill point: the process kills itself at the call that brings
// `counted` to the number the environment variable holds.
void killAtCountedPoint(const char* variable, int& counted);

// Streams a file's new contents into a temporary file beside the target; commit puts it in
// place. Dropped without commit, it removes the temporary file and the target stays as it was.
class Writer {
public:
    explicit Writer(QString target);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    bool open(QString* error = nullptr);
    // False once any write failed; the first failure's reason is kept for commit.
    bool append(const char* data, qint64 size);
    bool append(const QByteArray& bytes) { return append(bytes.constData(), bytes.size()); }
    // With sync the data and the folder entry are forced to disk (a map's own files); without
    // it the file is still checked whole (a derived file that can be written again).
    bool commit(bool sync, QString* error = nullptr);
    // The temporary file's path while open.
    QString tempPath() const { return temp_; }

private:
    bool fail(int err);
    QString target_;
    QString temp_;
    int fd_ = -1;
    qint64 written_ = 0;
    int error_ = 0;
};

}  // namespace AtomicFile

}  // namespace mapedit
