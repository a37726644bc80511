// Feeds arbitrary bytes to the readers of the two old map formats: in memory to the pre-1.1
// and 1.1 readers, and, when bit 1 of the first byte is set, on disk through the converters in
// a temporary folder, as a pre-1.1 info file (bit 0 clear) or a 1.1 geometry file (bit 0 set).
// The disk round costs far more, so only some inputs take it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/convert.h"
#include "document/map.h"
#include "document/oldformats.h"
#include "toolkit/conv.h"
#include "toolkit/filetools.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"
#include "toolkit/textcodec.h"

namespace {

using namespace mapedit;

// Larger maps only cost time here; the map's own limits are fuzzed elsewhere.
constexpr qint64 kMaxSquares = 4096;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

qint32 dimension(const QString& info, const QString& key) {
    return Conv::toInt32(FileTools::ReadFileValue(info, key, QStringLiteral("0"))).value_or(0);
}

const QString& workFolder() {
    // A folder in memory where there is one: the converters sync what they write.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/oldformats_fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/oldformats_fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool asGeometry = data[0] & 1;
    const bool onDisk = data[0] & 2;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1,
                           static_cast<qsizetype>(size - 1));
    const QString text = TextCodec::decode(bytes);

    ScriptedPrompter prompter;
    NoProgress progress;
    std::vector<ConversionWarning> warnings;

    // In memory.
    OldFormats::ReadPre11(
        text, QStringLiteral("M.inf"), [] { return true; }, warnings, progress);
    {
        Map map;
        map.SetCountX(4);
        map.SetCountY(3);
        map.SetCountL(2);
        if (!map.CreateSquares(1)) __builtin_trap();
        OldFormats::Read11Geometry(text, QStringLiteral("M.dat"), map, warnings, progress);
    }

    if (!onDisk) return 0;
    // On disk, through the converters.
    const QString root = workFolder();
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    const QString info = root + QStringLiteral("/M.inf");
    const QString geo = root + QStringLiteral("/M/M.dat");
    ConversionContext ctx{prompter, progress, warnings};
    if (asGeometry) {
        writeFile(info, QByteArrayLiteral("CountX=4\r\nCountY=3\r\nCountL=2\r\n"));
        writeFile(geo, bytes);
    } else {
        writeFile(info, bytes);
        if (!ConvertPre11(info, ctx).ok) return 0;
        const qint64 squares = qint64(dimension(info, QStringLiteral("CountX"))) *
                               dimension(info, QStringLiteral("CountY")) *
                               dimension(info, QStringLiteral("CountL"));
        if (squares <= 0 || squares > kMaxSquares) return 0;
    }
    // The step checks itself that what it wrote reads back as a map.
    Convert11To12(geo, info, ctx);
    return 0;
}
