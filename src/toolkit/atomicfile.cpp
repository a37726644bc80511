#include "toolkit/atomicfile.h"

#include <QFile>
#include <QSaveFile>

#include "toolkit/textcodec.h"

namespace mapedit::AtomicFile {

bool write(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // Without this, QSaveFile falls back to writing in place where the folder is read-only.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool writeText(const QString& path, const QString& text, QString* error) {
    return write(path, TextCodec::encode(text), error);
}

bool read(const QString& path, QByteArray* bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool readText(const QString& path, QString* text, QString* error) {
    QByteArray bytes;
    if (!read(path, &bytes, error)) return false;
    *text = TextCodec::decode(bytes);
    return true;
}

}  // namespace mapedit::AtomicFile
