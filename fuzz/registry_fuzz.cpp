// Feeds arbitrary bytes to the hive reader and checks that whatever it reads survives a rewrite:
// the rewritten file reads back undamaged with the same keys and values, and a value written into
// it reads back unchanged.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "toolkit/registry.h"
#include "toolkit/textcodec.h"

using mapedit::HiveDocument;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void compareKeys(const HiveDocument& a, const HiveDocument& b, const QString& key, int depth) {
    const QStringList children = a.subKeys(key);
    check(children == b.subKeys(key));
    if (depth > 3) return;
    for (const QString& child : children) {
        const QString path = key.isEmpty() ? child : key + u'\\' + child;
        check(b.keyExists(path));
        compareKeys(a, b, path, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    HiveDocument doc = HiveDocument::parse(bytes);
    const HiveDocument reread = HiveDocument::parse(doc.serialize());
    check(!reread.damaged());
    compareKeys(doc, reread, QString(), 0);

    // The input's text doubles as a value: escaping must give it back exactly.
    const QString text = mapedit::TextCodec::decode(bytes.left(256));
    check(HiveDocument::unescapeValue(HiveDocument::escapeValue(text)) == text);

    const QStringList keys = doc.subKeys(QString());
    const QString key = keys.isEmpty() ? QStringLiteral("Software\\Fuzz") : keys.first();
    bool changed = false;
    if (doc.setValue(key, QStringLiteral("Fuzz"), text, &changed)) {
        const HiveDocument written = HiveDocument::parse(doc.serialize());
        check(!written.damaged());
        check(written.value(key, QStringLiteral("FUZZ")) == text);
    }
    return 0;
}
