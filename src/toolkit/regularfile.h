#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

struct stat;

namespace mapedit {

// What tells that a file changed without reading it: its size, inode and change times. Two
// equal stamps of one path mean the same content as far as any editor's write goes.
struct FileStamp {
    qint64 size = -1;
    qint64 inode = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
    static FileStamp From(const struct stat& info);
};

// Reading a file that may be hostile: only a regular file is read (a folder, a FIFO, a device or
// a link to one is refused before a byte is read, so nothing waits for a writer that never
// comes), and never more than a cap, so no file can make a reader allocate without bound.
namespace RegularFile {

// The cap for text and INI files read whole: far above any map, class or settings file.
inline constexpr qint64 kDefaultMaxBytes = qint64(512) << 20;

enum class Kind { Missing, Regular, Folder, Other };
// What is at path, links followed.
Kind KindOf(const QString& path);

// Reads the whole file into *bytes. False, with a German reason in *error, for anything that is
// not a regular file, for a file larger than maxBytes, and for a read that fails.
// onRead, when given, hears after every piece how many bytes are in and how many the file had
// when it was opened.
bool read(const QString& path, QByteArray* bytes, QString* error = nullptr,
          qint64 maxBytes = kDefaultMaxBytes,
          const std::function<void(qint64 done, qint64 size)>& onRead = {});

// A regular file read piece by piece into the caller's memory, with the checks of read: only a
// regular file of at most maxBytes is opened.
class Stream {
public:
    Stream() = default;
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // False, with the reason of read in *error, when the file cannot or may not be read.
    bool open(const QString& path, qint64 maxBytes, QString* error = nullptr);
    // The file's size when it was opened.
    qint64 size() const { return size_; }
    // Reads up to n bytes into to: how many were read, 0 at the file's end, -1 (with the
    // system's reason in *error) when the read failed.
    qint64 read(char* to, qint64 n, QString* error = nullptr);

private:
    int fd_ = -1;
    qint64 size_ = 0;
};

// The reason read gives for what is at path when it is no regular file ("" for a regular file).
QString NotRegularReason(Kind kind);

// Caps of a text file read line by line. A file of short lines costs far more to hold as lines
// than its bytes, so the number of lines is capped as well as the bytes, and so is the length
// of one line. The defaults are far above any text file the editor reads; readers of a kind of
// file with a smaller bound of its own pass tighter caps.
struct LineCaps {
    qint64 maxBytes = kDefaultMaxBytes;
    qint64 maxLines = qint64(1) << 22;      // 4,194,304
    qint64 maxLineBytes = qint64(1) << 20;  // 1 MiB
};

// Calls onLine with every line of a regular file, without its line end (CR LF, LF or a lone
// CR; a last line end adds no empty line), as the file is read, never holding more of it than
// one line; onLine returns false to stop there. False, with a German reason in *error, for
// what read refuses and for a file past the caps as far as it was read: "Datei zu groß (mehr
// als N Zeilen)", "Zeile N zu lang (mehr als M Bytes)".
bool forEachLine(const QString& path, const LineCaps& caps,
                 const std::function<bool(QByteArrayView line)>& onLine, QString* error = nullptr);

// As read, and false as well for a file past the caps' lines.
bool read(const QString& path, QByteArray* bytes, QString* error, const LineCaps& caps);

// Why bytes are past the caps' lines (the reasons of forEachLine); empty when they are not.
QString LinesProblem(QByteArrayView bytes, const LineCaps& caps);

}  // namespace RegularFile

}  // namespace mapedit
