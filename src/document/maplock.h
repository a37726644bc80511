#pragma once

#include <QString>

namespace mapedit {

// The name of a map as its files are spelled on disk: the info file's name without ".inf" when
// one is found (without regard to case, an exact name first, as the readers find it), else the
// map folder's name, else the name as given. Locks, journals and the package file all go by
// it, so "hof" and "HOF" are one map whenever their files are.
QString MapNameOnDisk(const QString& mapDir, const QString& name);

// Why the map's files may not be written because one of them is a symbolic link: a save
// replaces a linked info file with a file of its own (the rename takes the link's place) but
// writes the geometry through a linked folder, which splits a map shared with another folder;
// and a map reached under two names has two locks. The info file, the map folder and the
// geometry file are looked at, wherever their links point. Empty when none is a link.
QString MapLinkProblem(const QString& mapDir, const QString& name);

// One writer per map: a lock file hidden next to the map's info file (".name.lock", the name as
// its files are spelled) while a window has the map open or a command writes it. The lock is a
// system lock on that open file, which ends with its holder however it ends: a lock file
// that nobody holds (a killed holder's, an empty one) is taken over, whatever it says. Within
// one process a map locked once counts as locked for every later MapLock, so the recovery and
// the conversion run inside the window's own lock.
class MapLock {
public:
    MapLock(const QString& mapDir, const QString& name);
    MapLock(const MapLock&) = delete;
    MapLock& operator=(const MapLock&) = delete;
    ~MapLock();

    enum class Result {
        Locked,       // this process holds the map now
        HeldByOther,  // another process works on it; *message says which
        NoLockFile,   // the lock file cannot be made (read-only folder, full disk, a FIFO there)
    };
    Result tryLock(QString* message);
    void unlock();
    bool isLocked() const { return locked_; }
    QString path() const { return path_; }
    // The map's name as its files are spelled (MapNameOnDisk), as of the last tryLock.
    QString name() const { return name_; }

private:
    QString mapDir_;
    QString given_;
    QString name_;
    QString path_;
    int fd_ = -1;  // set only in the MapLock that made the lock
    bool locked_ = false;
};

}  // namespace mapedit
