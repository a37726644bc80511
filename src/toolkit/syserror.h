#pragma once

#include <QString>

namespace mapedit {

// The reason behind a failed system call, in the user's words: "Nicht genügend Speicherplatz",
// "Zugriff verweigert", ... Every message about a file that could not be written or read ends
// with it, so a full disk never shows as "Unknown error".
QString SystemErrorText(int error);

// "path: reason" for the current errno.
QString SystemErrorFor(const QString& path);
QString SystemErrorFor(const QString& path, int error);

}  // namespace mapedit
