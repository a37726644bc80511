#include "document/maplock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>
#include <cerrno>

#include "document/filereplacement.h"
#include "toolkit/filetools.h"
#include "toolkit/regularfile.h"
#include "toolkit/syserror.h"

namespace mapedit {

namespace {

// The lock files this process holds.
QSet<QString>& heldHere() {
    static QSet<QString> held;
    return held;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the holder wrote into its lock file: its process id, program and host, one a line.
struct Holder {
    qint64 pid = 0;
    QString host;
};

Holder readHolder(int fd) {
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    const QList<QByteArray> lines = QByteArray(buffer, static_cast<qsizetype>(n)).split('\n');
    Holder holder;
    bool ok = false;
    holder.pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || holder.pid <= 0) return {};
    holder.host = QString::fromUtf8(lines.value(2).trimmed());
    return holder;
}

void writeHolder(int fd) {
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n' +
                            QCoreApplication::applicationName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    // Only the message for a second writer reads it; the system lock holds without it, so a
    // full disk that takes the file but not its text still locks the map.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.constData(), text.size(), 0);
}

// Earlier versions of the editor guarded the removal of a stale lock with a second lock file
// ".name.lock.rmlock"; one that a kill left behind is removed once nobody holds it.
void removeLeftRemovalLock(const QString& lockPath) {
    const QByteArray path = native(lockPath + QStringLiteral(".rmlock"));
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.constData());
    }
    ::close(fd);
}

}  // namespace

QString MapNameOnDisk(const QString& mapDir, const QString& name) {
    if (!FileTools::IsPlainName(name)) return name;
    const auto found = [](const QString& path) {
        struct stat st {};
        return ::lstat(native(path).constData(), &st) == 0;
    };
    const QString info = FileTools::FindAnyCase(mapDir, name + QStringLiteral(".inf"));
    if (found(info)) return QFileInfo(info).fileName().chopped(4);
    const QString folder = FileTools::FindAnyCase(mapDir, name);
    if (found(folder)) return QFileInfo(folder).fileName();
    return name;
}

QString MapLinkProblem(const QString& mapDir, const QString& name) {
    if (!FileTools::IsPlainName(name)) return {};
    const QString folder = FileTools::FindAnyCase(mapDir, name);
    const QString files[] = {
        FileTools::FindAnyCase(mapDir, name + QStringLiteral(".inf")),
        folder,
        FileTools::FindAnyCase(folder, name + QStringLiteral(".dat")),
    };
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isSymLink()) continue;
        return QStringLiteral(
                   "Die Karte \"%1\" kann nicht bearbeitet werden: %2 ist eine "
                   "Verknüpfung (auf %3). Karten, deren Dateien oder Ordner "
                   "Verknüpfungen sind, verändert der Editor nicht.")
            .arg(name, file, info.symLinkTarget());
    }
    return {};
}

MapLock::MapLock(const QString& mapDir, const QString& name)
    : mapDir_(mapDir), given_(name), name_(name) {}

MapLock::~MapLock() {
    unlock();
}

MapLock::Result MapLock::tryLock(QString* message) {
    if (locked_) return Result::Locked;
    const auto noLockFile = [&](const QString& why) {
        if (message) {
            *message =
                QStringLiteral("Die Sperrdatei der Karte kann nicht angelegt werden: ") + why;
        }
        return Result::NoLockFile;
    };
    // A few rounds at most: one more each time a holder removed its file between our open and
    // our lock, or files appeared under another spelling meanwhile.
    for (int round = 0; round < 16; ++round) {
        name_ = MapNameOnDisk(mapDir_, given_);
        // One spelling per map, so the process knows its own lock however the folder was named.
        path_ = QDir::cleanPath(QFileInfo(MapLockPath(mapDir_, name_)).absoluteFilePath());
        if (heldHere().contains(path_)) {
            locked_ = true;
            return Result::Locked;
        }
        const QByteArray path = native(path_);
        // Never through a link, and never waiting: a FIFO in its place opens at once and is
        // then refused as no regular file.
        const int flags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0644);
        // A lock file we may not write (another user's) is still locked through reading.
        if (fd < 0 && errno == EACCES) fd = ::open(path.constData(), O_RDONLY | flags);
        if (fd < 0) return noLockFile(SystemErrorFor(path_));
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            const int why = errno;
            ::close(fd);
            return noLockFile(SystemErrorFor(path_, why));
        }
        if (!S_ISREG(opened.st_mode)) {
            ::close(fd);
            const auto kind =
                S_ISDIR(opened.st_mode) ? RegularFile::Kind::Folder : RegularFile::Kind::Other;
            return noLockFile(path_ + QStringLiteral(": ") + RegularFile::NotRegularReason(kind));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            const Holder holder = why == EWOULDBLOCK ? readHolder(fd) : Holder{};
            ::close(fd);
            if (why != EWOULDBLOCK) return noLockFile(SystemErrorFor(path_, why));
            if (message) {
                *message =
                    QStringLiteral("Die Karte \"%1\" wird gerade an anderer Stelle bearbeitet")
                        .arg(name_);
                if (holder.pid > 0 && !holder.host.isEmpty()) {
                    *message +=
                        QStringLiteral(" (Prozess %1 auf %2)").arg(holder.pid).arg(holder.host);
                } else if (holder.pid > 0) {
                    *message += QStringLiteral(" (Prozess %1)").arg(holder.pid);
                }
                *message += QStringLiteral(". Sie wurde nicht verändert.");
            }
            return Result::HeldByOther;
        }
        // Its last holder may have removed the file between our open and our lock; the lock
        // then guards nothing, and the next round takes the file that is there now.
        struct stat now {};
        if (::lstat(path.constData(), &now) != 0 || !sameFile(now, opened)) {
            ::close(fd);
            continue;
        }
        // Files made meanwhile under another spelling belong to that spelling's lock.
        if (MapNameOnDisk(mapDir_, given_) != name_) {
            ::unlink(path.constData());
            ::close(fd);
            continue;
        }
        writeHolder(fd);
        removeLeftRemovalLock(path_);
        fd_ = fd;
        heldHere().insert(path_);
        locked_ = true;
        return Result::Locked;
    }
    return noLockFile(SystemErrorFor(path_, EBUSY));
}

void MapLock::unlock() {
    if (!locked_) return;
    locked_ = false;
    if (fd_ < 0) return;
    heldHere().remove(path_);
    // Removed while still locked, and only when it is still ours: a later writer never finds a
    // file whose lock ended but that still carries our name.
    struct stat mine {};
    struct stat there {};
    if (::fstat(fd_, &mine) == 0 && ::lstat(native(path_).constData(), &there) == 0 &&
        sameFile(mine, there)) {
        ::unlink(native(path_).constData());
    }
    ::close(fd_);
    fd_ = -1;
}

}  // namespace mapedit
