#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace mapedit::test {

// A temporary folder with helpers to write and read files by relative path.
class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.path() + u'/' + relative; }
    // Writes bytes, creating missing folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

}  // namespace mapedit::test
