/*
 * Connects the map property editor and the custom start action to the open map's document. Reads
 * come straight from the map's properties, while every change is built as a command and pushed
 * onto the document's history, so it can be undone.
 */
#include "editing/mapproperties.h"

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/selection.h"
#include "toolkit/prompter.h"

namespace mapedit {

std::optional<QVariant> MapPropertiesObject::Read(const QString& name) {
    const Map* map = state_.Document.map();
    // With no map open, and with a property the map lacks, the editor gets the same empty answer.
    if (!map) return std::nullopt;
    const std::optional<QString> value = map->Property(name);
    if (!value) return std::nullopt;
    return *value;
}

void MapPropertiesObject::Assign(const QList<QPair<QString, QString>>& values) {
    // A null command means no value changed, so nothing is pushed and the history stays as it was.
    if (auto command = MakeMapPropertiesCommand(state_.Document, CommandText(), values)) {
        state_.Document.Push(command.release());
    }
}

bool SetCustomStart(ModMapEdit& state, const Selection& selection, Prompter& prompter) {
    const QString title = QString::fromUtf8(kCustomStartCaption);
    // Any coordinate below 1 counts as no square selected, and so does a closed map; both get the
    // same message and leave the map unchanged.
    if (selection.SelX < 1 || selection.SelY < 1 || selection.SelL < 1 || !state.IsMapOpen()) {
        prompter.message(QStringLiteral("Wählen Sie erst ein Kartenfeld aus."),
                         MsgStyle::OkOnly | MsgStyle::Exclamation, title);
        return false;
    }
    const QString question = QStringLiteral(
                                 "Soll das Kartenfeld (%1, %2, %3) als Startpunkt für "
                                 "den benutzerdefinierten Modus festgelegt werden?")
                                 .arg(selection.SelX)
                                 .arg(selection.SelY)
                                 .arg(selection.SelL);
    if (prompter.message(question, MsgStyle::YesNo | MsgStyle::Question, title) !=
        MsgAnswer::Yes) {
        return false;
    }
    // Only reached after Yes; the selected square's three coordinates go into the command
    // unchanged.
    state.Document.Push(
        MakeCustomStartCommand(state.Document, selection.SelX, selection.SelY, selection.SelL)
            .release());
    return true;
}

}  // namespace mapedit
