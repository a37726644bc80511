#pragma once

// What the fuzz targets share: a scratch folder on tmpfs where there is one (rewriting files on
// disk thousands of times a second is slow), plain file helpers that bypass the code under test,
// and a check that stops the fuzzer at a broken promise.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>

namespace fuzzsupport {

// Qt's warnings about bad input would drown the fuzzer's own output.
inline void silenceQtMessages() {
    static const bool quiet =
        (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}),
         true);
    (void)quiet;
}

inline void check(bool condition) {
    if (!condition) std::abort();
}

// A scratch folder for the whole run, removed when the fuzzer ends.
inline const QString& scratch(const char* name) {
    static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/")
                                  : QDir::tempPath() + u'/') +
                             QLatin1String(name) + QStringLiteral("-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

// An empty folder below the scratch folder for one input.
inline QString freshFolder(const char* name, const QString& sub) {
    const QString folder = scratch(name) + u'/' + sub;
    QDir(folder).removeRecursively();
    check(QDir().mkpath(folder));
    return folder;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Every file below root (hidden ones too) by relative path, with its bytes.
inline std::map<QString, QByteArray> filesBelow(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(root).relativeFilePath(path)] = readFile(path);
    }
    return files;
}

}  // namespace fuzzsupport
