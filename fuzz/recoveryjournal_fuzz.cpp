// A recovery journal of arbitrary bytes read and replayed onto a small open map, the way "Ja"
// does: it never crashes or hangs, never touches a file outside the maps folder, and a replay
// that stops says why.

#include <QByteArray>
#include <cstdint>

#include "document/map.h"
#include "document/modmapedit.h"
#include "document/recoveryjournal.h"
#include "fuzzsupport.h"
#include "toolkit/prompter.h"

using namespace mapedit;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceQtMessages();
    const QString root = freshFolder("recoveryjournal_fuzz", QStringLiteral("root"));
    const QString maps = root + QStringLiteral("/Maps");
    writeFile(root + QStringLiteral("/outside.inf"), "outside");
    writeFile(maps + QStringLiteral("/M/Humans/H0001.inf"), "[Object]\r\nPosX=1\r\nPosY=1\r\n");
    const QString journal = RecoveryJournalPath(maps, QStringLiteral("M"));
    writeFile(journal,
              QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    JournalContents contents;
    QString error;
    if (ReadRecoveryJournal(journal, &contents, &error) == JournalReadResult::Read) {
        ModMapEdit state;
        state.MapDir = maps;
        auto map = std::make_unique<Map>();
        map->SetCountX(4);
        map->SetCountY(3);
        map->SetCountL(2);
        map->CreateSquares();
        map->Sectors().Add(QStringLiteral("default"));
        state.Document.Open(std::move(map), QStringLiteral("M"));
        QStringList failures;
        RestoreJournalObjectFiles(contents, maps, &failures);
        ScriptedPrompter prompter;
        const JournalReplay replay =
            ReplayRecoveryJournal(contents, state.Document, prompter, maps);
        check(replay.complete || !replay.problem.isEmpty());
        // Every replayed step undoes and redoes again.
        QUndoStack& stack = state.Document.UndoStack();
        const int index = stack.index();
        stack.setIndex(0);
        stack.setIndex(index);
    }
    check(readFile(root + QStringLiteral("/outside.inf")) == "outside");
    return 0;
}
