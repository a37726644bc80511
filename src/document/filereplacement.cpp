#include "document/filereplacement.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mapedit {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString lastSystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString uniqueSibling(const QString& target, const char* kind) {
    return target + u'.' + QLatin1String(kind) + u'-' +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

// Creates a new, empty file next to target that no one else has; its permissions follow the
// target's when there is one, else the process's defaults.
QString createSibling(const QString& target, QString* error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = uniqueSibling(target, "new");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            if (QFileInfo::exists(target)) file.setPermissions(QFile::permissions(target));
            return path;
        }
        if (!QFileInfo::exists(path)) {  // not a name clash: the folder takes no file
            if (error) *error = path + QStringLiteral(": ") + file.errorString();
            return {};
        }
    }
    if (error) *error = QStringLiteral("no free temporary name");
    return {};
}

}  // namespace

FileReplacement::~FileReplacement() {
    for (const Entry& e : entries_) {
        if (!e.placed && !e.temp.isEmpty()) QFile::remove(e.temp);
        if (!e.aside.isEmpty()) QFile::remove(e.aside);
    }
}

QString FileReplacement::stage(const QString& target, QString* error) {
    const QString temp = createSibling(target, error);
    if (temp.isEmpty()) return {};
    entries_.push_back({target, temp, {}, false, false});
    return temp;
}

QString FileReplacement::stageBytes(const QString& target, const QByteArray& bytes,
                                    QString* error) {
    const QString temp = stage(target, error);
    if (temp.isEmpty()) return {};
    QFile file(temp);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(bytes) == bytes.size() && file.flush();
    // A full disk may only show when the data reach it.
    ok = ok && ::fsync(file.handle()) == 0;
    if (!ok) {
        if (error) *error = file.errorString();
        file.close();
        return {};
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return {};
    }
    return temp;
}

bool FileReplacement::stageCopyOf(const QString& target, const QString& source, QString* error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temp = uniqueSibling(target, "new");
        if (::link(native(source).constData(), native(temp).constData()) == 0) {
            entries_.push_back({target, temp, {}, false, false});
            return true;
        }
        if (errno == EEXIST) continue;  // the random name is taken; draw another
        const QString why = lastSystemError();
        if (QFile::copy(source, temp)) {  // a file system without links
            entries_.push_back({target, temp, {}, false, false});
            return true;
        }
        if (error) *error = source + QStringLiteral(": ") + why;
        return false;
    }
    if (error) *error = QStringLiteral("no free temporary name");
    return false;
}

bool FileReplacement::commit(QString* error) {
    for (Entry& e : entries_) {
        const QByteArray target = native(e.target);
        e.existed = QFileInfo::exists(e.target) || QFileInfo(e.target).isSymLink();
        if (e.existed) {
            // A second name for the old target lets a failed commit put it back, and the target
            // never goes missing meanwhile.
            e.aside = uniqueSibling(e.target, "old");
            if (::link(target.constData(), native(e.aside).constData()) != 0 &&
                !QFile::copy(e.target, e.aside)) {  // copy where links are unknown
                const QString why = lastSystemError();
                e.aside.clear();
                if (error) *error = e.target + QStringLiteral(": ") + why;
                rollBack();
                return false;
            }
        }
        if (std::rename(native(e.temp).constData(), target.constData()) != 0) {
            if (error) *error = e.target + QStringLiteral(": ") + lastSystemError();
            rollBack();
            return false;
        }
        e.placed = true;
    }
    for (Entry& e : entries_) {
        if (!e.aside.isEmpty()) QFile::remove(e.aside);
        e.aside.clear();
    }
    return true;
}

void FileReplacement::rollBack() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!it->placed) continue;
        if (it->existed) {
            std::rename(native(it->aside).constData(), native(it->target).constData());
            it->aside.clear();
        } else {
            QFile::remove(it->target);
        }
        it->placed = false;
        it->temp.clear();  // it became the target and is gone or replaced again
    }
}

}  // namespace mapedit
