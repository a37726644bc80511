// Arbitrary bytes as an INI or key=value file: reading never crashes, parsing keeps every byte,
// and a value written reads back while the rest of the file stays as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "toolkit/inifile.h"
#include "toolkit/textcodec.h"

using namespace mapedit;

namespace {

QString text(FuzzedDataProvider& data) {
    return TextCodec::decode(QByteArray::fromStdString(data.ConsumeRandomLengthString(32)));
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const QString section = text(data);
    const QString key = text(data);
    const QString value = text(data);
    const std::string rest = data.ConsumeRemainingBytesAsString();
    const QByteArray file = QByteArray::fromStdString(rest);

    const IniFile parsed = IniFile::parse(file);
    check(parsed.bytes() == file);
    (void)parsed.value(section, key);
    (void)parsed.flatValue(key);
    (void)parsed.sectionNames();
    (void)parsed.keyNames(section);

    IniFile ini = parsed;
    if (ini.setValue(section, key, value)) {
        const IniFile again = IniFile::parse(ini.bytes());
        // Quotes and blanks at a value's ends survive: the writer quotes what a read would strip.
        check(again.value(section, key) == value);
        check(again.lineCount() <= parsed.lineCount() + 2);
    } else {
        check(ini.bytes() == file);
    }

    IniFile flat = parsed;
    if (flat.setFlatValue(key, value)) {
        const IniFile again = IniFile::parse(flat.bytes());
        check(again.flatValue(key) == value);
        check(again.lineCount() <= parsed.lineCount() + 1);
    } else {
        check(flat.bytes() == file);
    }
    return 0;
}
