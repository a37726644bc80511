#include "toolkit/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "toolkit/syserror.h"

namespace mapedit::RegularFile {

namespace {

Kind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return Kind::Regular;
    if (S_ISDIR(mode)) return Kind::Folder;
    return Kind::Other;
}

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Kind KindOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return Kind::Missing;
    }
    return kindOfMode(st.st_mode);
}

QString NotRegularReason(Kind kind) {
    switch (kind) {
        case Kind::Missing:
            return QStringLiteral("Datei nicht gefunden");
        case Kind::Folder:
            return QStringLiteral("ein Ordner, keine Datei");
        case Kind::Other:
            return QStringLiteral("keine gewöhnliche Datei (Gerät, FIFO oder Socket)");
        case Kind::Regular:
            break;
    }
    return {};
}

bool read(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes,
          const std::function<void(qint64 done, qint64 size)>& onRead) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (path.isEmpty()) return fail(NotRegularReason(Kind::Missing));
    // Non-blocking, so that opening a FIFO without a writer returns at once; the descriptor is
    // only read after fstat has shown a regular file, which never blocks anyway.
    Descriptor d{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (d.fd < 0) {
        const int code = errno;
        return fail(code == ENOENT ? NotRegularReason(Kind::Missing) : SystemErrorText(code));
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) return fail(SystemErrorText(errno));
    const Kind kind = kindOfMode(st.st_mode);
    if (kind != Kind::Regular) return fail(NotRegularReason(kind));
    const auto tooLarge = [&](qint64 size) {
        return fail(
            QStringLiteral("Datei zu groß (%1 Bytes, höchstens %2)").arg(size).arg(maxBytes));
    };
    if (st.st_size > maxBytes) return tooLarge(st.st_size);

    // The size is a hint only: the file may grow or shrink while it is read.
    QByteArray out;
    out.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(SystemErrorText(errno));
        }
        if (n == 0) break;
        if (out.size() + n > maxBytes) return tooLarge(out.size() + n);
        out.append(buffer, static_cast<qsizetype>(n));
        if (onRead) onRead(out.size(), st.st_size);
    }
    *bytes = std::move(out);
    return true;
}

}  // namespace mapedit::RegularFile
