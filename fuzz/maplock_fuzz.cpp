// A map's lock file holding arbitrary bytes (a killed writer's half line, another machine's
// lock, a number that is this process): taking the lock never crashes or waits; a refusal says
// why, and a lock taken stands until unlock removes it.

#include <QByteArray>
#include <cstdint>

#include "document/filereplacement.h"
#include "document/maplock.h"
#include "fuzzsupport.h"

using namespace mapedit;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString maps = freshFolder("maplock_fuzz", QStringLiteral("Maps"));
    const QString path = MapLockPath(maps, QStringLiteral("M"));
    writeFile(path, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    QString message;
    {
        MapLock lock(maps, QStringLiteral("M"));
        const MapLock::Result result = lock.tryLock(&message);
        check(lock.isLocked() == (result == MapLock::Result::Locked));
        if (result == MapLock::Result::Locked) {
            // The stale or broken file was taken over: it is this process's now.
            check(readFile(path) != "(unreadable)");
            lock.unlock();
            check(!QFile::exists(path));
        } else {
            check(!message.isEmpty());
        }
    }
    return 0;
}
