#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace mapedit {

// One writer per map: a lock file hidden next to the map's info file (".name.lock") while a window
// has the map open or a command writes it. A lock left by a process that no longer runs is taken
// over. Within one process a map locked once counts as locked for every later MapLock, so the
// recovery and the conversion run inside the window's own lock.
class MapLock {
public:
    MapLock(const QString& mapDir, const QString& name);
    MapLock(const MapLock&) = delete;
    MapLock& operator=(const MapLock&) = delete;
    ~MapLock();

    enum class Result {
        Locked,       // this process holds the map now
        HeldByOther,  // another process works on it; *message says which
        NoLockFile,   // the lock file cannot be made (read-only folder, full disk)
    };
    Result tryLock(QString* message);
    void unlock();
    bool isLocked() const { return locked_; }
    QString path() const { return path_; }

private:
    QString path_;
    QString name_;
    std::unique_ptr<QLockFile> file_;  // set only in the MapLock that made the lock file
    bool locked_ = false;
};

}  // namespace mapedit
