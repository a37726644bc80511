// The event list, the event descriptions and a map's script of arbitrary bytes (the input cut
// at NUL bytes: events.txt, evntdesc.txt, the script, then the object, event and parameters of
// a procedure): the lists read without crashing, each object type once whatever its case, every
// event of a type under that type; appending a procedure adds exactly its four lines after the
// script's bytes, and a refused name writes nothing.

#include <QByteArray>
#include <QSet>
#include <cstdint>

#include "fuzzsupport.h"
#include "scripts/mapscript.h"
#include "toolkit/textcodec.h"

using namespace mapedit;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split('\0');
    const QString res = freshFolder("scriptlists_fuzz", QStringLiteral("Res"));
    const QString events = MapScript::EventsFile(res);
    const QString descs = MapScript::EventDescFile(res);
    const QString script = res + QStringLiteral("/Scripts/M.txt");
    writeFile(events, parts.value(0));
    writeFile(descs, parts.value(1));
    const bool hasScript = parts.size() > 2;
    if (hasScript) writeFile(script, parts.value(2));

    const QStringList types = MapScript::ObjectTypes(events);
    QSet<QString> folded;
    for (const QString& type : types) {
        check(type == type.trimmed());
        check(!folded.contains(type.toLower()));
        folded.insert(type.toLower());
        for (const MapScript::Event& event : MapScript::EventsOf(events, type)) {
            (void)MapScript::DescribeEvent(descs, event.number);
        }
    }

    const QString type = types.value(0, QStringLiteral("Map"));
    const QString object = TextCodec::decode(parts.value(3));
    const QString event = TextCodec::decode(parts.value(4));
    const MapScript::EventDescription description =
        MapScript::DescribeEvent(descs, parts.value(5).size());
    const QString header = MapScript::ProcedureHeader(type, object, event, description.params);
    if (!MapScript::IsValidProcedureName(type, object, event)) return 0;
    QString error;
    const QByteArray before = hasScript ? readFile(script) : QByteArray();
    if (MapScript::AppendProcedure(script, header, &error)) {
        check(readFile(script) ==
              before + TextCodec::encode(QStringLiteral("\r\n") + header +
                                         QStringLiteral("\r\n\r\nEnd Sub\r\n")));
    } else {
        check(!error.isEmpty());
        check(hasScript ? readFile(script) == before : !QFile::exists(script));
    }
    return 0;
}
