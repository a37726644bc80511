#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Texts and bytes in failure messages as they read, not as gtest's dump of their storage.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
