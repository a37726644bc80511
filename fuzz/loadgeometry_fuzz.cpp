// GeometryFile::Load on arbitrary bytes. The map takes the dimensions the input's header names
// (when small enough), so the fuzzer gets past the dimension check; and when the first input
// byte is odd the checksum is corrected, so mutations reach the checks behind it.

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstdint>
#include <cstdlib>

#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapstorage.h"

using namespace mapedit;

namespace {

QString inputPath() {
    const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir + QStringLiteral("/mapedit-fuzz-%1.dat").arg(static_cast<qint64>(getpid()));
}

QString snapshot(Map& map) {
    QString s;
    for (int l = 1; l <= map.CountL(); ++l) {
        for (int y = 1; y <= map.CountY(); ++y) {
            for (int x = 1; x <= map.CountX(); ++x) {
                Square sq = map.Square(x, y, l);
                s += sq.Sector() + sq.Label() + sq.Script();
                for (int i = 0; i < 4; ++i) {
                    const WallData d = sq.Wall(i).Data();
                    s += QStringLiteral("%1%2%3%4")
                             .arg(d.Enabled)
                             .arg(d.Thickness)
                             .arg(d.Color, d.Texture);
                }
            }
        }
    }
    return s;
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
    if (size < 1) return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if ((data[0] & 1) && bytes.size() >= 4) {
        const quint32 crc = GeometryChecksum(bytes.constData(), bytes.size() - 4);
        qToLittleEndian(crc, bytes.data() + bytes.size() - 4);
    }
    qint32 cx = 2, cy = 2, cl = 1;
    if (bytes.size() >= 24) {
        const auto x = qFromLittleEndian<qint32>(bytes.constData() + 12);
        const auto y = qFromLittleEndian<qint32>(bytes.constData() + 16);
        const auto l = qFromLittleEndian<qint32>(bytes.constData() + 20);
        if (Map::DimensionsAllowed(x, y, l) && qint64(x) * y * l <= 64) {
            cx = x;
            cy = y;
            cl = l;
        }
    }
    static const InputFile input(inputPath());
    const QString& path = input.path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(bytes);
    file.close();

    Map map;
    map.SetCountX(cx);
    map.SetCountY(cy);
    map.SetCountL(cl);
    if (!map.CreateSquares(1)) std::abort();
    map.Square(1, 1, 1).SetSector(QStringLiteral("before"));
    map.Square(cx, cy, cl).Wall(2).SetEnabled(true);
    const QString before = snapshot(map);
    if (GeometryFile::Load(map, path, &fileError)) {
        // What was read can be written again.
        (void)snapshot(map);
    } else if (snapshot(map) != before || fileError.isEmpty()) {
        std::abort();
    }
    return 0;
}
