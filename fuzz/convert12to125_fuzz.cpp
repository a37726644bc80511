// The step from 1.2 to 1.25 on a map folder built from arbitrary bytes: the input, cut at NUL
// bytes, gives the info file and then object files (first byte: the object folder and whether
// ".inf" is added; the rest: the name). A step that succeeds must have given every listed object
// file its kind's letter (or kept it under a warning when that name was taken) and must leave a
// map that no step converts again; a step that fails must leave every object file and the info
// file as they were.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "document/convert.h"
#include "toolkit/filetools.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"
#include "toolkit/textcodec.h"

using namespace mapedit;

namespace {

const char* const kFolders[] = {"Humans", "Creatures", "Items", "Sprites"};
const char kLetters[] = {'h', 'c', 'i', 's'};

const QString& workFolder() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/convert12to125_fuzz-XXXXXX")
                                 : QDir::tempPath() +
                                       QStringLiteral("/convert12to125_fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Every object file by folder-relative path, with its bytes.
std::map<QString, QByteArray> objectFiles(const QString& mapFolder) {
    std::map<QString, QByteArray> out;
    for (const char* folder : kFolders) {
        const QString dir = mapFolder + u'/' + QLatin1String(folder);
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
            out[QLatin1String(folder) + u'/' + name] = readFile(dir + u'/' + name);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = input.split('\0');
    if (parts.size() > 64) return 0;  // many files only cost time

    const QString root = workFolder();
    QDir(root).removeRecursively();
    const QString mapFolder = root + QStringLiteral("/M");
    for (const char* folder : kFolders) {
        if (!QDir().mkpath(mapFolder + u'/' + QLatin1String(folder))) std::abort();
    }
    const QString infoFile = root + QStringLiteral("/M.inf");
    const QString geoFile = mapFolder + QStringLiteral("/M.dat");
    if (!writeFile(infoFile, parts[0])) std::abort();

    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].isEmpty()) continue;
        const auto how = static_cast<uint8_t>(parts[i][0]);
        QString name = TextCodec::decode(parts[i].mid(1));
        if (how & 4) name += QStringLiteral(".inf");
        if (FileTools::IsInvalidFileName(name)) continue;
        const QString path = mapFolder + u'/' + QLatin1String(kFolders[how & 3]) + u'/' + name;
        if (!writeFile(path, "Class=" + QByteArray::number(i) + "\r\n")) std::abort();
    }
    const std::map<QString, QByteArray> before = objectFiles(mapFolder);

    ScriptedPrompter prompter;
    NoProgress progress;
    std::vector<ConversionWarning> warnings;
    ConversionContext ctx{prompter, progress, warnings};
    const ConversionResult result = Convert12To125(geoFile, infoFile, QStringLiteral("M"), ctx);
    const std::map<QString, QByteArray> after = objectFiles(mapFolder);

    if (!result.ok) {
        if (result.message.isEmpty() || after != before || readFile(infoFile) != parts[0]) {
            std::abort();
        }
        return 0;
    }
    // Each listed file is now under its letter, or kept (with a warning) where that was taken.
    std::map<QString, QByteArray> expected;
    size_t kept = 0;
    for (const auto& [path, bytes] : before) {
        const qsizetype slash = path.indexOf(u'/');
        const QString folder = path.left(slash);
        const QString name = path.mid(slash + 1);
        int index = 0;
        while (folder != QLatin1String(kFolders[index])) ++index;
        const QString renamed = folder + u'/' + QLatin1Char(kLetters[index]) + name;
        if (!FileTools::MatchesPattern(name, QStringLiteral("*.inf"))) {
            expected[path] = bytes;
        } else if (after.count(renamed) && after.at(renamed) == bytes) {
            expected[renamed] = bytes;
        } else {
            expected[path] = bytes;
            ++kept;
        }
    }
    if (after != expected || warnings.size() < kept) std::abort();
    if (StoredConversionStep(infoFile, geoFile) == ConversionStep::From12) std::abort();
    return 0;
}
