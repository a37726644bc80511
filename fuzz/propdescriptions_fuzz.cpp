// A property description file (`*props.txt`) of arbitrary bytes: reading never crashes, every
// line that is not blank gives a description or a warning naming it, and a new class file made
// from the descriptions has one "Name=Default" line per description, the key line holding the
// class key.

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>

#include "catalogue/classcatalogue.h"
#include "catalogue/propdescriptions.h"
#include "document/modmapedit.h"
#include "fuzzsupport.h"
#include "toolkit/prompter.h"
#include "toolkit/textcodec.h"

using namespace mapedit;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceQtMessages();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString res = freshFolder("propdescriptions_fuzz", QStringLiteral("Res"));
    const QString path = res + QStringLiteral("/hcprops.txt");
    writeFile(path, bytes);

    const PropDescriptions read = ReadPropDescriptions(path);
    check(read.Found);
    int filled = 0;
    for (const QString& line : TextCodec::splitLines(TextCodec::decode(bytes))) {
        if (!line.trimmed().isEmpty()) ++filled;
    }
    check(read.Lines.size() + read.Warnings.size() == filled);

    ModMapEdit state;
    state.ResPath = res;
    ScriptedPrompter prompter;
    const QString text =
        NewClassFileText(state, prompter, QStringLiteral("h"), QStringLiteral("K"));
    check(prompter.transcript().empty());
    const QStringList lines = TextCodec::splitLines(text);
    check(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
    check(lines.size() == read.Lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PropDescription& d = read.Lines[i];
        const bool key = d.Name.toLower() == QStringLiteral("key");
        check(lines[i] == d.Name + u'=' + (key ? QStringLiteral("K") : d.Default));
    }
    return 0;
}
