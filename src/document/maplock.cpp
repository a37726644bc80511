#include "document/maplock.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <cerrno>

#include "document/filereplacement.h"
#include "toolkit/syserror.h"

namespace mapedit {

namespace {

// The lock files this process holds.
QSet<QString>& heldHere() {
    static QSet<QString> held;
    return held;
}

// QLockFile does not tell why it could not make its file; a probe beside it does.
int probeCreate(const QString& lockPath) {
    const QByteArray probe = QFile::encodeName(lockPath + QStringLiteral(".new-probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const char data[64] = {};
    int err = 0;
    if (::write(fd, data, sizeof data) != static_cast<ssize_t>(sizeof data)) err = errno;
    ::close(fd);
    ::unlink(probe.constData());
    return err;
}

}  // namespace

MapLock::MapLock(const QString& mapDir, const QString& name)
    // One spelling per map, so the process knows its own lock however the folder was named.
    : path_(QDir::cleanPath(QFileInfo(MapLockPath(mapDir, name)).absoluteFilePath())),
      name_(name) {}

MapLock::~MapLock() {
    unlock();
}

MapLock::Result MapLock::tryLock(QString* message) {
    if (locked_) return Result::Locked;
    if (heldHere().contains(path_)) {
        locked_ = true;
        return Result::Locked;
    }
    file_ = std::make_unique<QLockFile>(path_);
    // A map stays open for hours; only a dead owner makes a lock stale, never its age.
    file_->setStaleLockTime(0);
    if (file_->tryLock(0)) {
        heldHere().insert(path_);
        locked_ = true;
        return Result::Locked;
    }
    const QLockFile::LockError error = file_->error();
    qint64 pid = 0;
    QString host, app;
    const bool known = file_->getLockInfo(&pid, &host, &app);
    file_.reset();
    if (error == QLockFile::LockFailedError) {
        if (message) {
            *message = QStringLiteral("Die Karte \"%1\" wird gerade an anderer Stelle bearbeitet")
                           .arg(name_);
            if (known) *message += QStringLiteral(" (Prozess %1 auf %2)").arg(pid).arg(host);
            *message += QStringLiteral(". Sie wurde nicht verändert.");
        }
        return Result::HeldByOther;
    }
    if (message) {
        *message = QStringLiteral("Die Sperrdatei der Karte kann nicht angelegt werden: ") +
                   SystemErrorFor(path_, probeCreate(path_));
    }
    return Result::NoLockFile;
}

void MapLock::unlock() {
    if (!locked_) return;
    locked_ = false;
    if (file_) {
        heldHere().remove(path_);
        file_->unlock();
        file_.reset();
    }
}

}  // namespace mapedit
