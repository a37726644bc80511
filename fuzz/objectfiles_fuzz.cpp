// A placed object's file of arbitrary bytes: reading it never crashes; a file past the object
// caps is left out; a move rewrites only the values of its PosX and PosY lines, reads back at
// the new square and, moved back, gives the file byte for byte; a refused move changes nothing.

#include <QByteArray>
#include <cstdint>

#include "document/modmapedit.h"
#include "document/objectfile.h"
#include "document/placedobjects.h"
#include "fuzzsupport.h"
#include "toolkit/atomicfile.h"

using namespace mapedit;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString maps = freshFolder("objectfiles_fuzz", QStringLiteral("Maps"));
    const QString file = maps + QStringLiteral("/M/Humans/h0001.inf");
    writeFile(file, bytes);

    ModMapEdit state;
    state.MapDir = maps;
    state.Document.Open(std::make_unique<Map>(), QStringLiteral("M"));
    const QList<PlacedObject> objects = state.Objects.Objects(ObjectKind::Human);
    const bool withinCaps = RegularFile::LinesProblem(bytes, kObjectFileCaps).isEmpty() &&
                            bytes.size() <= kObjectFileCaps.maxBytes;
    check(objects.size() == (withinCaps ? 1 : 0));
    if (objects.isEmpty()) return 0;
    check(objects.front().path == file);

    QString oldX, oldY, error;
    QByteArray target = bytes;
    if (!ObjectFile::SetPosition(&target, file, QStringLiteral("7"), QStringLiteral("3"), &oldX,
                                 &oldY, &error)) {
        check(!error.isEmpty());
        check(target == bytes);
        return 0;
    }
    // As the move command writes it: a new file in its place.
    check(AtomicFile::write(file, target));
    const QList<PlacedObject> moved = state.Objects.Objects(ObjectKind::Human);
    check(moved.size() == 1 && moved.front().x == 7 && moved.front().y == 3);
    check(moved.front().id == objects.front().id);
    check(moved.front().className == objects.front().className);
    check(moved.front().l == objects.front().l);
    QByteArray back = target;
    check(ObjectFile::SetPosition(&back, file, oldX, oldY, nullptr, nullptr, &error));
    check(back == bytes);
    return 0;
}
