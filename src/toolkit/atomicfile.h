#pragma once

#include <QByteArray>
#include <QString>

namespace mapedit {

// Every file the editor writes goes through here: the new content goes to a temporary file in
// the same folder, which then replaces the target, so a failed write never leaves a half file
// and never touches the old one.
namespace AtomicFile {

// Writes bytes; false (with the reason in *error when given) if the file could not be written.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes text encoded in the editor's file code page.
bool writeText(const QString& path, const QString& text, QString* error = nullptr);

// Reads a whole file; false when it is missing or unreadable.
bool read(const QString& path, QByteArray* bytes, QString* error = nullptr);
bool readText(const QString& path, QString* text, QString* error = nullptr);

}  // namespace AtomicFile

}  // namespace mapedit
