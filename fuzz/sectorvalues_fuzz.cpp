// Values typed into the sector editor (the input: a byte choosing the row, then the text; or,
// for row 12 and 13, a new sector's name or a rename): a value or name is either refused with
// the sector as it was, or taken, and then the map saves and loads back with exactly that
// sector, so nothing the editor accepts can break or shift the info file.

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "document/map.h"
#include "document/mapinfofile.h"
#include "document/modmapedit.h"
#include "fuzzsupport.h"
#include "sectors/sectorediting.h"
#include "toolkit/prompter.h"
#include "toolkit/textcodec.h"

using namespace mapedit;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int row = data[0] % 14;
    // Typed texts are UTF-16 in the window: take the bytes as UTF-8 as well as Windows-1252.
    const QByteArray raw(reinterpret_cast<const char*>(data + 1),
                         static_cast<qsizetype>(size - 1));
    const QString text = (data[0] & 0x80) ? QString::fromUtf8(raw) : TextCodec::decode(raw);

    ModMapEdit state;
    state.Document.Open(std::make_unique<Map>(), QStringLiteral("M"));
    Map& map = *state.Document.map();
    map.SetCountX(2);
    map.SetCountY(2);
    map.SetCountL(1);
    check(map.CreateSquares(1));
    map.Sectors().Add(QStringLiteral("default"));
    map.Sectors().Add(QStringLiteral("Hof"));
    std::vector<Sector> before;
    for (int i = 1; i <= map.Sectors().Count(); ++i) before.push_back(map.Sectors().Item(i));

    ScriptedPrompter prompter;
    SectorEditing editing(state, prompter);
    bool changed = false;
    if (row < 12) {
        changed = editing.SetValue(QStringLiteral("Hof"), SectorRows::Keys()[row], text);
        if (changed) {
            const Sector* hof = map.Sectors().Find(QStringLiteral("Hof"));
            check(hof != nullptr);
            if (SectorRows::TypeOf(SectorRows::Keys()[row]) == SectorRows::Type::Text) {
                check(SectorRows::ValueText(*hof, SectorRows::Keys()[row]) == text);
            }
        }
    } else {
        prompter.queueText(text);
        const QString name =
            row == 12 ? editing.AddSector() : editing.RenameSector(QStringLiteral("Hof"));
        changed = !name.isEmpty();
        if (changed) {
            check(name == text);
            check(map.Sectors().Find(name) != nullptr);
        }
    }
    if (!changed) {
        check(map.Sectors().Count() == static_cast<int>(before.size()));
        for (int i = 1; i <= map.Sectors().Count(); ++i)
            check(map.Sectors().Item(i) == before[i - 1]);
        return 0;
    }

    const QString folder = freshFolder("sectorvalues_fuzz", QStringLiteral("Maps"));
    check(InfoFile::Save(map, folder + QStringLiteral("/M.inf")));
    Map loaded;
    check(InfoFile::Load(loaded, folder + QStringLiteral("/M.inf")));
    check(loaded.Sectors().Count() == map.Sectors().Count());
    for (int i = 1; i <= map.Sectors().Count(); ++i) {
        check(loaded.Sectors().Item(i) == map.Sectors().Item(i));
    }
    return 0;
}
