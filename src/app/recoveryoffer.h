#pragma once

#include <QString>

#include "document/recoveryjournal.h"

namespace mapedit {

class MapDocument;
class Prompter;

// What opening a map does with the recovery journal a crashed or killed editor left beside its
// files. A journal that follows the files as they are is offered back ("Ja" replays it, "Nein"
// sets it aside as NAME.recovery.old and puts the object files back as saved, "Abbrechen"
// opens nothing); one that follows other files, or is damaged, is set aside with one message
// and the map opens as saved. The map's own files are never written here.
class RecoveryOffer {
public:
    enum class Answer { OpenSaved, Replay, Cancel };

    RecoveryOffer(const QString& mapDir, const QString& name, const QString& infoFile,
                  const QString& geoFile);

    // Before the saved map is opened: asks when there is something to offer.
    Answer Ask(Prompter& prompter);
    // After the saved map was opened in the document (and its new journal started): replays
    // what "Ja" took, and says how far it got when it did not get through.
    void Replay(MapDocument& document, Prompter& prompter);

    const QString& JournalPath() const { return path_; }

    // One line about a pending journal for the command line's info ("" when there is none).
    static QString PendingText(const QString& mapDir, const QString& name, const QString& infoFile,
                               const QString& geoFile);

private:
    // The journal goes aside as NAME.recovery.old (an older one there is replaced).
    bool SetAside(Prompter& prompter);

    QString mapDir_;
    QString path_;
    QString infoFile_, geoFile_;
    JournalContents contents_;
    bool replay_ = false;
};

// "13.12.2026 14:30"
QString RecoveryTimeText(const QDateTime& time);

}  // namespace mapedit
