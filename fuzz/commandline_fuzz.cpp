// The command line on arbitrary arguments: the input, cut at NUL bytes, gives up to eight
// arguments after the program name. The maps folder argument is taken inside a scratch folder
// that is emptied before each run and then holds "Maps" with the 1.1 map "M"
// (fuzz/corpus/commandline has a seed per command). Arguments lose leading "/" and "..", and
// numbers above 64 are cut to 64 so that "new" stays small. The run must end with exit code 0, 1
// or 2.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/commandline.h"
#include "toolkit/conv.h"

namespace {

const QString& workFolder() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/commandline_fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/commandline_fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

QByteArray tame(QByteArray arg) {
    while (arg.startsWith('/')) arg.remove(0, 1);
    arg.replace("..", "__");
    if (mapedit::Conv::leadingNumber(QString::fromLatin1(arg)) > 64) arg = "64";
    return arg;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    // The runs print a lot; the fuzzer and the sanitizers keep their own stream (descriptor 2).
    stdout = std::fopen("/dev/null", "w");
    stderr = std::fopen("/dev/null", "w");
    if (!stdout || !stderr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<QByteArray> args = input.split('\0');
    if (args.size() > 8) return 0;

    const QDir work(workFolder());
    for (const QFileInfo& entry : work.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
    // A maps folder with a 1.1 map, so the commands get past "not found" and convert.
    QDir().mkpath(work.filePath(QStringLiteral("Maps/M/Humans")));
    QFile info(work.filePath(QStringLiteral("Maps/M.inf")));
    QFile geometry(work.filePath(QStringLiteral("Maps/M/M.dat")));
    if (!info.open(QIODevice::WriteOnly) || !geometry.open(QIODevice::WriteOnly) ||
        info.write("CountX=2\r\nCountY=2\r\nCountL=1\r\nVersion=1.1\r\n") < 0 ||
        geometry.write("[sector:hof]\r\n[L1_Y1_X2]\r\nwall1.enabled=1\r\nsector=hof\r\n") < 0) {
        std::abort();
    }
    info.close();
    geometry.close();

    std::vector<QByteArray> owned;
    owned.emplace_back("orvo-mapedit");
    // The maps folder, the first argument after the command that is no option, lies in the
    // scratch folder; map names cannot leave it (the name check refuses separators).
    bool mapDirSeen = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QByteArray arg = tame(args[i]);
        if (i > 0 && !mapDirSeen && !arg.startsWith("--")) {
            arg = QFile::encodeName(workFolder()) + '/' + arg;
            mapDirSeen = true;
        }
        owned.push_back(arg);
    }
    std::vector<char*> argv;
    for (QByteArray& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const int code = mapedit::RunCommandLine(static_cast<int>(owned.size()), argv.data());
    if (code < 0 || code > 2) std::abort();
    return 0;
}
