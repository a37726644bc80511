/*
 * Implements the recover command, which opens one map through MapMenuController with no user
 * present. RecoverPrompter answers the recovery question Yes, or No with --discard, so LoadMap
 * either replays the journal or sets it aside; after Yes, SaveMap writes the replayed state.
 * Whether the question came at all shows whether the journal matched the map's files. After a
 * successful load the document is closed before returning.
 */
#include "app/recovercommand.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "app/mapmenucontroller.h"
#include "app/recoveryoffer.h"
#include "document/modmapedit.h"
#include "toolkit/filetools.h"
#include "toolkit/prompter.h"
#include "toolkit/settingsstore.h"

namespace mapedit {

// One entry for the program's help listing.
const char kRecoverUsage[] =
    "  orvo-mapedit recover MAPDIR NAME [--discard]   stellt ungesicherte Änderungen wieder her\n"
    "                                                 und speichert die Karte\n";

namespace {

// Answers the recovery question as the command line asked, every other question No (a
// conversion is never made here), and writes what the editor would show on the error stream.
class RecoverPrompter : public Prompter {
public:
    RecoverPrompter(int answer, QTextStream& err) : answer_(answer), err_(err) {}
    int message(const QString& text, int style, const QString& title) override {
        // The recovery question is recognised only by the start of its text, which must match the
        // question RecoveryOffer::Ask asks. If that wording changes, Asked stays false and recover
        // always fails.
        if (text.startsWith(QStringLiteral("Für diese Karte gibt es ungesicherte Änderungen"))) {
            asked_ = true;
            return answer_;
        }
        err_ << QStringLiteral("orvo-mapedit: ") << (title.isEmpty() ? QString() : title + ": ")
             << text << '\n'
             << Qt::flush;
        // The low three bits of the style select the buttons. A message that offers Ok is
        // acknowledged with Ok, and every other question gets No, so nothing beyond the recovery
        // question is agreed to.
        const int buttons = style & 7;
        return buttons == MsgStyle::OkOnly || buttons == MsgStyle::OkCancel ? MsgAnswer::Ok
                                                                            : MsgAnswer::No;
    }
    int messageWithSilence(const QString& text, int style, const QString& title,
                           bool* silence) override {
        *silence = false;
        return message(text, style, title);
    }
    // No text, colour or folder is ever chosen, and busy indicators show nothing.
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<quint32> pickColor(quint32) override { return std::nullopt; }
    QString browseForFolder(const QString&) override { return {}; }
    int showBusy(const QString&) override { return 0; }
    void closeBusy(int) override {}
    bool Asked() const { return asked_; }

private:
    int answer_;
    QTextStream& err_;
    bool asked_ = false;
};

}  // namespace

int RunRecover(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList positional;
    bool discard = false;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--discard")) {
            discard = true;
        } else if (arg.startsWith(QStringLiteral("--"))) {
            err << "orvo-mapedit: unbekannte Option für recover: " << arg << '\n' << Qt::flush;
            return 2;
        } else {
            positional.append(arg);
        }
    }
    if (positional.size() != 2) {
        err << "orvo-mapedit: recover erwartet MAPDIR NAME [--discard]\n" << Qt::flush;
        return 2;
    }
    ModMapEdit state;
    // The cleaned folder is used both for the journal path and by the controller, so both refer to
    // the same files.
    state.MapDir = QDir::cleanPath(positional[0]);
    const QString name = positional[1];
    // Checked before the name is used to build the journal path.
    if (FileTools::IsInvalidFileName(name)) {
        err << "orvo-mapedit: Ungültiger Kartenname: " << name << '\n' << Qt::flush;
        return 1;
    }
    const QString journal = RecoveryJournalPath(state.MapDir, name);
    // Without a journal there is nothing to recover, and the map is neither opened nor saved.
    if (!QFileInfo::exists(journal)) {
        err << "orvo-mapedit: Keine ungesicherten Änderungen gefunden: " << journal << '\n'
            << Qt::flush;
        return 1;
    }
    RecoverPrompter prompter(discard ? MsgAnswer::No : MsgAnswer::Yes, err);
    MemorySettingsStore settings;
    HeadlessMapMenuHost host;
    // The controller gets settings that live only in memory for this run and a host without a
    // window.
    MapMenuController commands(state, prompter, settings, host);
    if (!commands.LoadMap(name, false)) return 1;
    const QString aside = QFileInfo(SetAsidePath(journal)).fileName();
    int result = 0;
    // No question means Ask either set the journal aside, with its message sent to err, or removed
    // it because it held no whole step. Nothing was recovered, so the result is 1.
    if (!prompter.Asked()) {
        // Set aside with its reason on the error stream: it did not belong to these files.
        result = 1;
    } else if (discard) {
        out << name << ": ungesicherte Änderungen verworfen, beiseitegelegt als " << aside << '\n';
    } else if (commands.SaveMap()) {
        out << name << ": ungesicherte Änderungen wiederhergestellt und gespeichert\n";
    } else {
        result = 1;
    }
    out.flush();
    // Saved or discarded: the map closes normally, and its new journal goes with it.
    state.Document.Close();
    return result;
}

}  // namespace mapedit
