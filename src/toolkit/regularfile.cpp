/*
 * Reads files only when they are regular files, within a size cap and optionally within line caps.
 * openRegular opens the path without blocking, then checks kind and size with fstat on that same
 * descriptor. readPieces reads 64 KiB at a time and counts the total, so a file that grows past
 * the cap still fails. read collects the bytes, and Stream keeps the open descriptor for callers
 * that read on their own. forEachLine and LinesProblem feed the pieces through LineSplitter, which
 * treats LF, CR and CR LF as line ends, even when a CR LF is split between two pieces.
 */
#include "toolkit/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <utility>

#include "toolkit/syserror.h"

namespace mapedit {

FileStamp FileStamp::From(const struct stat& info) {
    FileStamp stamp;
    stamp.size = static_cast<qint64>(info.st_size);
    stamp.inode = static_cast<qint64>(info.st_ino);
    // Seconds and nanoseconds are combined into one nanosecond count: 2 s and 5 ns give
    // 2000000005.
    stamp.mtimeNs = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.ctimeNs = static_cast<qint64>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace mapedit

namespace mapedit::RegularFile {

namespace {

Kind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return Kind::Regular;
    if (S_ISDIR(mode)) return Kind::Folder;
    return Kind::Other;
}

// Closes the descriptor however the read ends.
struct Descriptor {
    // -1 means no descriptor; only a non-negative one is closed.
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Kind KindOf(const QString& path) {
    struct stat st {};
    // stat follows symbolic links, and any failure, not only a missing file, is reported as
    // Missing.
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

namespace {

QString tooLargeText(qint64 size, qint64 maxBytes) {
    return QStringLiteral("Datei zu groß (%1 Bytes, höchstens %2)").arg(size).arg(maxBytes);
}

QString tooManyLinesText(qint64 maxLines) {
    return QStringLiteral("Datei zu groß (mehr als %1 Zeilen)").arg(maxLines);
}

QString lineTooLongText(qint64 line, qint64 maxLineBytes) {
    return QStringLiteral("Zeile %1 zu lang (mehr als %2 Bytes)").arg(line).arg(maxLineBytes);
}

// Opens path for reading if it is a regular file of at most maxBytes; *size is its size then.
bool openRegular(const QString& path, qint64 maxBytes, Descriptor* d, qint64* size,
                 QString* error) {
    // fail stores the reason and returns false, so each check can end with return fail(...).
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (path.isEmpty()) return fail(NotRegularReason(Kind::Missing));
    // Non-blocking, so that opening a FIFO without a writer returns at once; the descriptor is
    // only read after fstat has shown a regular file, which never blocks anyway.
    d->fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (d->fd < 0) {
        const int code = errno;
        // Only ENOENT reads as "not found"; other errors such as a refused permission keep the
        // system's text.
        return fail(code == ENOENT ? NotRegularReason(Kind::Missing) : SystemErrorText(code));
    }
    struct stat st {};
    // Kind and size come from the open descriptor, so they describe the file that will actually be
    // read.
    if (::fstat(d->fd, &st) != 0) return fail(SystemErrorText(errno));
    const Kind kind = kindOfMode(st.st_mode);
    if (kind != Kind::Regular) return fail(NotRegularReason(kind));
    if (st.st_size > maxBytes) return fail(tooLargeText(st.st_size, maxBytes));
    *size = st.st_size;
    return true;
}

// Reads the open file piece by piece; onPiece returns false to stop (its reason is its own).
// False when the read fails or the file grows past maxBytes while it is read.
template <typename OnPiece>
bool readPieces(int fd, qint64 maxBytes, QString* error, OnPiece onPiece) {
    // The buffer is on the stack and each piece passed on is a view into it, valid only during
    // onPiece.
    char buffer[1 << 16];
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = SystemErrorText(errno);
            return false;
        }
        if (n == 0) return true;
        total += n;
        // The running total is checked after each piece, so growth after fstat is still capped.
        if (total > maxBytes) {
            if (error) *error = tooLargeText(total, maxBytes);
            return false;
        }
        // onPiece returning false ends the read as a failure without setting *error; the caller
        // tells the two apart.
        if (!onPiece(QByteArrayView(buffer, n), total)) return false;
    }
}

// Splits pieces of a file into lines as they come, keeping only the line not yet ended.
class LineSplitter {
public:
    // caps and onLine are held by reference, so both must outlive the splitter, as the locals in
    // forEachLine and LinesProblem do.
    LineSplitter(const LineCaps& caps, const std::function<bool(QByteArrayView)>& onLine)
        : caps_(caps), onLine_(onLine) {}

    // False when onLine stopped or a cap was passed (*error says which).
    bool feed(QByteArrayView piece, QString* error) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            if (c != '\n' && c != '\r') continue;
            // With pieces "a" + CR and then LF + "b", the CR emits "a" and sets afterCr_. The LF
            // at the start of the next piece is then skipped, and "b" waits in pending_.
            if (c == '\n' && afterCr_ && i == 0 && pending_.isEmpty()) {
                afterCr_ = false;  // the LF of a CR LF split between two pieces
                start = 1;
                continue;
            }
            if (!emitTail(piece.sliced(start, i - start), error)) return false;
            afterCr_ = false;
            if (c == '\r') {
                // A CR LF inside one piece ends a single line; a CR at the piece's end waits to
                // see the next piece.
                if (i + 1 < piece.size()) {
                    if (piece[i + 1] == '\n') ++i;
                } else {
                    afterCr_ = true;
                }
            }
            start = i + 1;
        }
        if (start < piece.size()) {
            afterCr_ = false;
            const QByteArrayView rest = piece.sliced(start);
            // The cap is checked before appending, so pending_ never grows past maxLineBytes.
            if (pending_.size() + rest.size() > caps_.maxLineBytes) {
                return tooLong(error);
            }
            pending_.append(rest);
        }
        return true;
    }

    // True once onLine asked to stop.
    bool stopped() const { return stopped_; }

    // The last line when it has no line end.
    bool finish(QString* error) {
        // Nothing pending means no last line, so a final line end yields no empty line and an
        // empty file yields none at all.
        if (pending_.isEmpty()) return true;
        const QByteArray last = std::exchange(pending_, {});
        return emitLine(last, error);
    }

private:
    bool emitTail(QByteArrayView tail, QString* error) {
        if (pending_.isEmpty()) return emitLine(tail, error);
        if (pending_.size() + tail.size() > caps_.maxLineBytes) return tooLong(error);
        pending_.append(tail);
        const QByteArray line = std::exchange(pending_, {});
        return emitLine(line, error);
    }
    bool emitLine(QByteArrayView line, QString* error) {
        if (line.size() > caps_.maxLineBytes) return tooLong(error);
        // lines_ counts lines already passed on, so tooLong reports lines_ + 1, the line being
        // built.
        if (++lines_ > caps_.maxLines) {
            if (error) *error = tooManyLinesText(caps_.maxLines);
            return false;
        }
        if (!onLine_(line)) {
            // stopped_ tells a stop by onLine apart from a passed cap, since both return false.
            stopped_ = true;
            return false;
        }
        return true;
    }
    bool tooLong(QString* error) {
        if (error) *error = lineTooLongText(lines_ + 1, caps_.maxLineBytes);
        return false;
    }

    const LineCaps& caps_;
    const std::function<bool(QByteArrayView)>& onLine_;
    QByteArray pending_;
    qint64 lines_ = 0;
    bool afterCr_ = false;
    bool stopped_ = false;
};

}  // namespace

bool read(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes,
          const std::function<void(qint64 done, qint64 size)>& onRead) {
    Descriptor d{-1};
    qint64 size = 0;
    if (!openRegular(path, maxBytes, &d, &size, error)) return false;
    // The size is a hint only: the file may grow or shrink while it is read.
    QByteArray out;
    // The reserve follows the fstat size, but reading goes on to end of file up to maxBytes.
    out.reserve(static_cast<qsizetype>(size));
    const bool ok = readPieces(d.fd, maxBytes, error, [&](QByteArrayView piece, qint64 total) {
        out.append(piece);
        // total can exceed size when the file grows while it is read.
        if (onRead) onRead(total, size);
        return true;
    });
    if (!ok) return false;
    *bytes = std::move(out);
    return true;
}

Stream::~Stream() {
    if (fd_ >= 0) ::close(fd_);
}

bool Stream::open(const QString& path, qint64 maxBytes, QString* error) {
    Descriptor d{-1};
    // When opening fails, a descriptor already open stays open, and size_ keeps its value.
    if (!openRegular(path, maxBytes, &d, &size_, error)) return false;
    if (fd_ >= 0) ::close(fd_);
    // The exchange leaves -1 in d, so its destructor does not close the descriptor the stream now
    // owns.
    fd_ = std::exchange(d.fd, -1);
    return true;
}

qint64 Stream::read(char* to, qint64 n, QString* error) {
    // A stream that is not open reads as end of file (0); -1 means an error, and EINTR is retried.
    if (fd_ < 0) return 0;
    for (;;) {
        const ssize_t got = ::read(fd_, to, static_cast<size_t>(n));
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        if (error) *error = SystemErrorText(errno);
        return -1;
    }
}

bool forEachLine(const QString& path, const LineCaps& caps,
                 const std::function<bool(QByteArrayView line)>& onLine, QString* error) {
    Descriptor d{-1};
    qint64 size = 0;
    if (!openRegular(path, caps.maxBytes, &d, &size, error)) return false;
    LineSplitter lines(caps, onLine);
    QString why;
    const bool ok = readPieces(d.fd, caps.maxBytes, &why, [&](QByteArrayView piece, qint64) {
        return lines.feed(piece, &why);
    });
    // A stop asked for by onLine counts as success, even though the read loop reported false.
    if (lines.stopped()) return true;
    // finish passes on a last line without a line end, and it too may pass a cap or stop.
    if (!ok || !lines.finish(&why)) {
        if (lines.stopped()) return true;
        if (error) *error = why;
        return false;
    }
    return true;
}

QString LinesProblem(QByteArrayView bytes, const LineCaps& caps) {
    // Every line is accepted, so only the line count and line-length caps can fail; maxBytes is
    // not checked here. An empty result means no problem.
    const std::function<bool(QByteArrayView)> any = [](QByteArrayView) { return true; };
    LineSplitter lines(caps, any);
    QString why;
    if (!lines.feed(bytes, &why) || !lines.finish(&why)) return why;
    return {};
}

bool read(const QString& path, QByteArray* bytes, QString* error, const LineCaps& caps) {
    QByteArray out;
    // The size cap is applied while reading, and the line caps afterwards on the whole content.
    if (!read(path, &out, error, caps.maxBytes)) return false;
    if (const QString why = LinesProblem(out, caps); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    *bytes = std::move(out);
    return true;
}

}  // namespace mapedit::RegularFile
