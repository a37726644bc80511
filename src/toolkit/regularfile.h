#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace mapedit {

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

// The reason read gives for what is at path when it is no regular file ("" for a regular file).
QString NotRegularReason(Kind kind);

}  // namespace RegularFile

}  // namespace mapedit
