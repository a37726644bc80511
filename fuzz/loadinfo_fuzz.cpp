// InfoFile::Load on arbitrary bytes: it must refuse or accept without crashing, and a refused file
// must leave the map as it was.

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "document/map.h"
#include "document/mapinfofile.h"

using namespace mapedit;

namespace {

// tmpfs where there is one: rewriting a file on disk thousands of times a second is slow.
QString inputPath(const char* suffix) {
    const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir +
           QStringLiteral("/mapedit-fuzz-%1.%2").arg(static_cast<qint64>(getpid())).arg(suffix);
}

// The input file, removed when the fuzzer ends.
struct InputFile {
    explicit InputFile(QString p) : path(std::move(p)) {}
    ~InputFile() { QFile::remove(path); }
    QString path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString fileError;
    static const InputFile input(inputPath("inf"));
    const QString& path = input.path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    Map map;
    map.Title = QStringLiteral("before");
    map.Sectors().Add(QStringLiteral("before"));
    if (InfoFile::Load(map, path, &fileError)) {
        // An accepted file describes a map that can be created.
        if (!Map::DimensionsAllowed(map.CountX(), map.CountY(), map.CountL())) std::abort();
        if (!map.CreateSquares(1)) std::abort();
        for (int i = 1; i <= map.Sectors().Count(); ++i) (void)SectorText(map.Sectors().Item(i));
    } else {
        if (map.Title != QStringLiteral("before") || map.Sectors().Count() != 1 ||
            map.CountX() != 0 || fileError.isEmpty()) {
            std::abort();
        }
    }
    return 0;
}
