/*
 * Puts files in place without ever leaving a half-written target. Writer::open creates a uniquely
 * named sibling with O_EXCL, append streams bytes into it, and commit syncs, checks the size,
 * closes and renames it over the target, then syncs the folder. The free helpers renameSynced,
 * removeSynced and syncFolder keep the same on-disk order for moves and removals made elsewhere.
 * Each step here that changes the disk first passes killPointForTests, so a counted crash can be
 * set between any two of them. A Writer must be opened before append; uncommitted, its destructor
 * deletes the temporary file.
 */
#include "toolkit/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "toolkit/regularfile.h"
#include "toolkit/syserror.h"
#include "toolkit/textcodec.h"

namespace mapedit::AtomicFile {

namespace {

// Converts to the file system's byte encoding with QFile::encodeName, so the POSIX calls see the
// same name Qt would use.
QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Leaves *error untouched when no pointer was given; callers that only want the bool pass null.
void setError(QString* error, int err) {
    if (error) *error = SystemErrorText(err);
}

}  // namespace

// Once the variable is set, every call counts. With value 3 the third call kills the process; 0, a
// negative value or text that atoi reads as 0 turns it off. SIGKILL leaves no handler or
// destructor a chance to tidy up.
void killAtCountedPoint(const char* variable, int& counted) {
    const char* value = std::getenv(variable);
    if (!value) return;
    const int at = std::atoi(value);
    if (at > 0 && ++counted == at) ::kill(::getpid(), SIGKILL);
}

// One counter for the whole process, shared by every kill point in this file.
void killPointForTests() {
    static int counted = 0;
    killAtCountedPoint("MAPEDIT_KILL_AT_WRITE", counted);
}

// Only an existing regular file can be refused; a missing path or a folder returns 0 and is left
// to the caller's own checks.
int replaceProblem(const QString& path) {
    const QByteArray name = native(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // No write bit at all refuses even root: mode 0444 gives EACCES before access() is asked.
    if ((st.st_mode & 0222) == 0) return EACCES;
    // access() answers for the real user; only its EACCES counts, and any other failure returns 0.
    return ::access(name.constData(), W_OK) == 0 || errno != EACCES ? 0 : EACCES;
}

bool renameSynced(const QString& from, const QString& to, bool replace) {
    const QByteArray a = native(from);
    const QByteArray b = native(to);
    // The kill point comes before the rename, so a test can stop the process with both names still
    // as they were.
    killPointForTests();
    if (replace) {
        if (std::rename(a.constData(), b.constData()) != 0) return false;
    } else if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) !=
               0) {
        // EINVAL or ENOSYS means the kernel or file system lacks RENAME_NOREPLACE; any other
        // error, such as EEXIST for a taken name, is returned.
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without the flag: a second name, then the first one goes.
        if (::link(a.constData(), b.constData()) != 0) return false;
        // If unlink fails the file keeps both names and false is returned.
        if (::unlink(a.constData()) != 0) return false;
    }
    const QString fromFolder = QFileInfo(from).path();
    const QString toFolder = QFileInfo(to).path();
    // The new name first: until it is on disk the old one must stay there.
    int err = 0;
    // Both folders are synced even after a failure; the first errno is kept, so a later success
    // cannot mask it.
    if (!syncFolder(toFolder)) err = errno;
    if (fromFolder != toFolder && !syncFolder(fromFolder) && err == 0) err = errno;
    // errno is 0 on success, so callers reading it see no stale value.
    errno = err;
    return err == 0;
}

bool removeSynced(const QString& path) {
    const QByteArray name = native(path);
    struct stat st {};
    // lstat rather than stat, so a symbolic link is judged and removed itself, not by what it
    // points to.
    if (::lstat(name.constData(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    killPointForTests();
    if (::unlink(name.constData()) != 0) return false;
    return syncFolder(QFileInfo(path).path());
}

// generate() yields 32 bits, which in base 36 is at most 7 lowercase characters, the length
// isSiblingName allows: "a.map" with kind "new" becomes "a.map.new-" plus up to 7 of 0-9a-z.
QString siblingName(const QString& target, const char* kind) {
    return target + u'.' + QLatin1String(kind) + u'-' +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

bool isSiblingName(const QString& fileName) {
    // Static, so the pattern is built once for all calls.
    static const QRegularExpression pattern(QStringLiteral("\\.(new|old)-[0-9a-z]{1,7}$"));
    return pattern.match(fileName).hasMatch();
}

bool syncFolder(const QString& folder, QString* error) {
    killPointForTests();
    // An empty folder name means the current directory.
    const int fd = ::open(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errno);
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL); their renames are as safe as they get.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // errno is saved before close, which may overwrite it.
    const int err = errno;
    ::close(fd);
    if (!ok) setError(error, err);
    errno = ok ? 0 : err;
    return ok;
}

Writer::Writer(QString target) : target_(std::move(target)) {}

// temp_ is cleared only after a successful rename, so a Writer that was never committed or failed
// unlinks its temporary file here.
Writer::~Writer() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.isEmpty()) ::unlink(native(temp_).constData());
}

// Only the first failure is kept; a zero errno is stored as EIO, so a failure can never read as
// success.
bool Writer::fail(int err) {
    if (error_ == 0) error_ = err ? err : EIO;
    return false;
}

bool Writer::open(QString* error) {
    struct stat old {};
    const bool existed = ::stat(native(target_).constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) {
        setError(error, EISDIR);
        return false;
    }
    // A staged file (a temporary name of ours) carries its target's mode, checked when staged.
    if (existed && !isSiblingName(QFileInfo(target_).fileName())) {
        if (const int why = replaceProblem(target_)) {
            setError(error, why);
            return false;
        }
    }
    // A new file gets the process's defaults, a replaced one keeps its permissions.
    const mode_t mode = existed ? (old.st_mode & 07777) : 0666;
    // O_EXCL fails on any existing name, so a leftover or concurrent temporary is never reused; 16
    // random names are tried before giving up with EEXIST.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temp = siblingName(target_, "new");
        killPointForTests();
        fd_ = ::open(native(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temp_ = temp;
            // The create mode is cut by the umask; fchmod restores the old file's exact bits,
            // including set-id and sticky bits.
            if (existed) ::fchmod(fd_, mode);
            return true;
        }
        if (errno != EEXIST) {
            setError(error, errno);
            return false;
        }
    }
    setError(error, EEXIST);
    return false;
}

bool Writer::append(const char* data, qint64 size) {
    // Once an error is kept, later appends fail at once without writing, so commit reports the
    // first cause.
    if (fd_ < 0 || error_ != 0) return fail(EBADF);
    while (size > 0) {
        killPointForTests();
        // write may take fewer bytes than asked; the loop advances by n, e.g. 10 bytes written as
        // 6 and then 4.
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        // A write of zero bytes with data left cannot progress and is taken as a full disk.
        if (n == 0) return fail(ENOSPC);
        data += n;
        size -= n;
        written_ += n;
    }
    return true;
}

bool Writer::commit(bool sync, QString* error) {
    // A commit without a successful open reports EBADF.
    if (fd_ < 0 && error_ == 0) error_ = EBADF;
    // A full disk may only show when the data reach it, so the sync is part of the write.
    if (error_ == 0 && sync) {
        killPointForTests();
        if (::fsync(fd_) != 0) fail(errno);
    }
    struct stat st {};
    if (error_ == 0 && ::fstat(fd_, &st) != 0) fail(errno);
    // A file shorter or longer than the bytes counted by append means data were lost on the way.
    if (error_ == 0 && st.st_size != written_) fail(ENOSPC);
    // The descriptor is closed even after an error, and a failing close is itself recorded, since
    // some file systems report write errors only there.
    if (fd_ >= 0 && ::close(fd_) != 0) fail(errno);
    fd_ = -1;
    if (error_ == 0) killPointForTests();
    // The rename is the single atomic step: before it the target is untouched, after it the target
    // holds the whole new content.
    if (error_ == 0 && std::rename(native(temp_).constData(), native(target_).constData()) != 0) {
        fail(errno);
    }
    if (error_ != 0) {
        setError(error, error_);
        return false;
    }
    // Clearing temp_ keeps the destructor from unlinking a name that now belongs to the target.
    temp_.clear();
    // What now carries the target's name must be what was written.
    if (::stat(native(target_).constData(), &st) != 0) {
        setError(error, errno);
        return false;
    }
    // A mismatch here returns EIO even though the new content already carries the target's name.
    if (st.st_size != written_) {
        setError(error, EIO);
        return false;
    }
    // A staged file (itself a temporary name) has its folder synced by whoever puts it in place.
    if (sync && !isSiblingName(QFileInfo(target_).fileName()) &&
        !syncFolder(QFileInfo(target_).path(), error)) {
        return false;
    }
    return true;
}

// append's result is not checked here; Writer keeps the failure and commit reports it, leaving the
// target unchanged.
bool write(const QString& path, const QByteArray& bytes, QString* error) {
    Writer writer(path);
    if (!writer.open(error)) return false;
    writer.append(bytes);
    return writer.commit(true, error);
}

bool writeText(const QString& path, const QString& text, QString* error) {
    // A refused text fails before the target is examined or any temporary file exists.
    if (const QString refused = TextCodec::refusal(text); !refused.isEmpty()) {
        if (error) *error = refused;
        return false;
    }
    return write(path, TextCodec::encode(text), error);
}

bool read(const QString& path, QByteArray* bytes, QString* error) {
    return RegularFile::read(path, bytes, error);
}

bool readText(const QString& path, QString* text, QString* error) {
    QByteArray bytes;
    if (!read(path, &bytes, error)) return false;
    *text = TextCodec::decode(bytes);
    return true;
}

}  // namespace mapedit::AtomicFile
