// RecoverMapFiles on a map whose journal holds arbitrary bytes: it never crashes or hangs,
// never touches a file outside the maps folder, only renames or removes files (no content is
// ever made up), and removes the journal exactly when it reports success.

#include <QByteArray>
#include <QSet>
#include <cstdint>

#include "document/filereplacement.h"
#include "fuzzsupport.h"

using namespace mapedit;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString root = freshFolder("journal_fuzz", QStringLiteral("root"));
    const QString maps = root + QStringLiteral("/Maps");
    // Files a journal may name: the map's own, staged and kept ones, an object file, and one
    // beside the maps folder that no journal may reach.
    writeFile(root + QStringLiteral("/outside.inf"), "outside");
    writeFile(maps + QStringLiteral("/M.inf"), "info");
    writeFile(maps + QStringLiteral("/M.inf.new-a1"), "info new");
    writeFile(maps + QStringLiteral("/M/M.dat"), "geometry");
    writeFile(maps + QStringLiteral("/M/M.dat.new-b2"), "geometry new");
    writeFile(maps + QStringLiteral("/M/M.dat.old-c3"), "geometry old");
    writeFile(maps + QStringLiteral("/M/Humans/x.inf"), "object");
    const QString journal = MapJournalPath(maps, QStringLiteral("M"));
    writeFile(journal, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    QSet<QByteArray> contents;
    for (const auto& [name, bytes] : filesBelow(maps)) {
        if (name != QStringLiteral(".M.journal")) contents.insert(bytes);
    }

    const MapRecovery recovery = RecoverMapFiles(maps, QStringLiteral("M"));

    check(readFile(root + QStringLiteral("/outside.inf")) == "outside");
    for (const auto& [name, bytes] : filesBelow(maps)) {
        if (name == QStringLiteral(".M.journal")) continue;
        check(contents.contains(bytes));
    }
    check(recovery.ok == !QFile::exists(journal));
    check(recovery.ok || !recovery.message.isEmpty());
    return 0;
}
