/*
 * Decides, when a map is opened, what becomes of the recovery journal beside it. Ask reads the
 * journal once into contents_ and compares the info and geometry stamps it recorded with the files
 * on disk. It then removes an empty journal, sets aside a damaged or mismatched one, or asks the
 * user. Only Yes sets replay_, which the later Replay call uses up to restore the object files and
 * replay the steps into the opened document. PendingText reads the journal the same way for a
 * one-line status and changes nothing.
 */
#include "app/recoveryoffer.h"

#include <QFileInfo>
#include <cerrno>

#include "document/mapdocument.h"
#include "toolkit/atomicfile.h"
#include "toolkit/prompter.h"
#include "toolkit/syserror.h"

namespace mapedit {

namespace {

// Joins lists of failures inside a message.
const QString kLineBreak = QStringLiteral("\r\n");

QString Title() {
    return QStringLiteral("Wiederherstellen");
}

// The singular is used only for exactly one step; 0 gives "0 Schritte".
QString StepsText(int steps) {
    return steps == 1 ? QStringLiteral("1 Schritt") : QStringLiteral("%1 Schritte").arg(steps);
}

QString FileName(const QString& path) {
    return QFileInfo(path).fileName();
}

}  // namespace

// Shown in local time, day first, to the minute.
QString RecoveryTimeText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The journal path is derived once from the folder and name; the info and geometry paths are kept
// for the stamp comparisons.
RecoveryOffer::RecoveryOffer(const QString& mapDir, const QString& name, const QString& infoFile,
                             const QString& geoFile)
    : mapDir_(mapDir),
      path_(RecoveryJournalPath(mapDir, name)),
      infoFile_(infoFile),
      geoFile_(geoFile) {}

bool RecoveryOffer::SetAside(Prompter& prompter) {
    // Renames the journal to its set-aside path and replaces an older set-aside file. errno is
    // read straight after a failed rename so the message gives that call's reason.
    if (AtomicFile::renameSynced(path_, SetAsidePath(path_), true)) return true;
    prompter.message(QStringLiteral("Die Datei %1 konnte nicht beiseitegelegt werden: %2")
                         .arg(path_, SystemErrorText(errno)),
                     MsgStyle::Exclamation, Title());
    return false;
}

RecoveryOffer::Answer RecoveryOffer::Ask(Prompter& prompter) {
    // Reset so that a Yes from an earlier Ask cannot carry over into Replay.
    replay_ = false;
    QString error;
    const JournalReadResult read = ReadRecoveryJournal(path_, &contents_, &error);
    // No journal: the map opens as saved with no message.
    if (read == JournalReadResult::Missing) return Answer::OpenSaved;
    const QString aside = FileName(SetAsidePath(path_));
    // The message names the set-aside file before SetAside runs; if the rename then fails, a
    // second message follows.
    if (read == JournalReadResult::Damaged) {
        prompter.message(
            QStringLiteral("Die ungesicherten Änderungen dieser Karte sind beschädigt (%1). Sie "
                           "wurden als \"%2\" beiseitegelegt; die Karte wird wie gespeichert "
                           "geöffnet.")
                .arg(error, aside),
            MsgStyle::Exclamation, Title());
        SetAside(prompter);
        return Answer::OpenSaved;
    }
    // The journal counts as following the files only when both stamps match. A change to either
    // file since it was written makes it foreign.
    const bool follows =
        contents_.info == StampOfFile(infoFile_) && contents_.geo == StampOfFile(geoFile_);
    QStringList failures;
    if (contents_.Steps() == 0) {
        // Killed before a step was recorded whole (or while saving): nothing to offer. An
        // object file a step had begun to change goes back when the files are still the ones
        // the journal followed.
        if (follows) RestoreJournalObjectFiles(contents_, mapDir_, &failures);
        // The journal is removed even when restoring an object file failed; such failures are not
        // shown.
        AtomicFile::removeSynced(path_);
        return Answer::OpenSaved;
    }
    // A journal with steps but other files is never offered: its steps were recorded against files
    // that are no longer there.
    if (!follows) {
        prompter.message(
            QStringLiteral("Die ungesicherten Änderungen dieser Karte gehören nicht zu ihren "
                           "gespeicherten Dateien: die Karte wurde inzwischen anderswo "
                           "gespeichert oder konvertiert. Sie wurden als \"%1\" "
                           "beiseitegelegt; die Karte wird wie gespeichert geöffnet.")
                .arg(aside),
            MsgStyle::Exclamation, Title());
        SetAside(prompter);
        return Answer::OpenSaved;
    }
    const int answer = prompter.message(
        QStringLiteral("Für diese Karte gibt es ungesicherte Änderungen vom %1 (%2). "
                       "Wiederherstellen?")
            .arg(RecoveryTimeText(contents_.lastWritten), StepsText(contents_.Steps())),
        MsgStyle::YesNoCancel | MsgStyle::Question, Title());
    // Cancel leaves the journal where it is, so the next opening asks again.
    if (answer == MsgAnswer::Cancel) return Answer::Cancel;
    if (answer == MsgAnswer::Yes) {
        // Aside first, so a crash while replaying still finds it there.
        SetAside(prompter);
        // contents_ and replay_ carry this answer to Replay. Calling Ask again in between clears
        // replay_.
        replay_ = true;
        return Answer::Replay;
    }
    // "Nein" drops the changes as closing without saving does, object files included.
    if (!RestoreJournalObjectFiles(contents_, mapDir_, &failures)) {
        prompter.message(QStringLiteral("Die Objektdateien konnten nicht auf den gespeicherten "
                                        "Stand zurückgesetzt werden:") +
                             kLineBreak + failures.join(kLineBreak),
                         MsgStyle::Exclamation, QStringLiteral("Fehler"));
    }
    SetAside(prompter);
    return Answer::OpenSaved;
}

void RecoveryOffer::Replay(MapDocument& document, Prompter& prompter) {
    // Acts only after a Yes in Ask, and clears the flag first so a second call does nothing.
    if (!replay_) return;
    replay_ = false;
    // The replay starts from the saved state, object files included, and writes them again.
    QStringList failures;
    // When the object files cannot be restored, nothing is replayed and the set-aside copy stays.
    if (!RestoreJournalObjectFiles(contents_, mapDir_, &failures)) {
        prompter.message(QStringLiteral("Die Objektdateien konnten nicht auf den gespeicherten "
                                        "Stand zurückgesetzt werden; es wird nichts "
                                        "wiederhergestellt:") +
                             kLineBreak + failures.join(kLineBreak),
                         MsgStyle::Exclamation, Title());
        return;
    }
    const JournalReplay replay = ReplayRecoveryJournal(contents_, document, prompter, mapDir_);
    // The steps replayed before the failure stay in the document; the set-aside copy is kept.
    if (!replay.complete) {
        prompter.message(QStringLiteral("%1 wiederhergestellt; danach ging es nicht weiter: %2")
                             .arg(StepsText(replay.steps), replay.problem),
                         MsgStyle::Exclamation, Title());
        return;
    }
    // Trailing bytes are an incomplete step at the end that was not replayed. The message reports
    // it and the set-aside copy is kept.
    if (contents_.trailingBytes > 0) {
        prompter.message(QStringLiteral("Die ungesicherten Änderungen waren unvollständig; %1 "
                                        "wiederhergestellt.")
                             .arg(StepsText(replay.steps)),
                         MsgStyle::Exclamation, Title());
        return;
    }
    // Everything is back and journalled afresh; the copy set aside is no longer needed.
    AtomicFile::removeSynced(SetAsidePath(path_));
}

QString RecoveryOffer::PendingText(const QString& mapDir, const QString& name,
                                   const QString& infoFile, const QString& geoFile) {
    const QString path = RecoveryJournalPath(mapDir, name);
    JournalContents contents;
    QString error;
    switch (ReadRecoveryJournal(path, &contents, &error)) {
        case JournalReadResult::Missing:
            return {};
        case JournalReadResult::Damaged:
            return QStringLiteral("Wiederherstellung: beschädigt (%1)").arg(error);
        case JournalReadResult::Read:
            break;
    }
    // The same stamp test as Ask, but PendingText reports the result and does not act on it. A
    // journal with no whole step still shows as pending, with "0 Schritte".
    if (!(contents.info == StampOfFile(infoFile)) || !(contents.geo == StampOfFile(geoFile))) {
        return QStringLiteral("Wiederherstellung: gehört nicht zu den gespeicherten Dateien");
    }
    return QStringLiteral("Wiederherstellung: ungesicherte Änderungen vom %1 (%2)")
        .arg(RecoveryTimeText(contents.lastWritten), StepsText(contents.Steps()));
}

}  // namespace mapedit
