/*
 * File helpers on the temporary folder; every relative path is resolved through file() against its
 * root.
 */
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace mapedit::test {

void TempDir::write(const QString& relative, const QByteArray& bytes) const {
    const QString p = file(relative);
    // Creates every missing parent folder of the target.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file " + p.toStdString());
    }
}

QByteArray TempDir::read(const QString& relative) const {
    QFile f(file(relative));
    // A missing or unreadable file reads as empty bytes, the same as an empty file; exists() tells
    // them apart.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool TempDir::exists(const QString& relative) const {
    // Also true for a folder.
    return QFileInfo::exists(file(relative));
}

}  // namespace mapedit::test
