#include "editing/mapproperties.h"

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/selection.h"
#include "toolkit/prompter.h"

namespace mapedit {

MapPropertiesCommand::MapPropertiesCommand(MapDocument& document, const QString& text,
                                           QList<Change> changes)
    : QUndoCommand(text),
      document_(document),
      map_(document.map()),
      changes_(std::move(changes)) {}

void MapPropertiesCommand::undo() {
    Apply(false);
}

void MapPropertiesCommand::redo() {
    Apply(true);
}

void MapPropertiesCommand::Apply(bool forward) {
    if (!map_ || map_ != document_.map()) return;
    for (const Change& c : changes_) map_->SetProperty(c.name, forward ? c.newValue : c.oldValue);
    document_.NotifyMapProperties();
}

std::optional<QVariant> MapPropertiesObject::Read(const QString& name) {
    const Map* map = state_.CurrentMap.get();
    if (!map || !state_.IsMapOpen()) return std::nullopt;
    const std::optional<QString> value = map->Property(name);
    if (!value) return std::nullopt;
    return *value;
}

void MapPropertiesObject::Assign(const QList<QPair<QString, QString>>& values) {
    Map* map = state_.Document.map();
    if (!map) return;
    // Each value is tried on the map and put back, so the change list holds the texts the map
    // makes of them ("1" for a flag reads back as the map writes flags) and only real changes.
    QList<MapPropertiesCommand::Change> changes;
    for (const auto& [name, text] : values) {
        const std::optional<QString> before = map->Property(name);
        if (!before || !map->PropertyNames().contains(name, Qt::CaseInsensitive)) continue;
        if (!map->SetProperty(name, text)) continue;
        const QString after = map->Property(name).value_or(*before);
        map->SetProperty(name, *before);
        if (after == *before) continue;
        bool merged = false;
        for (auto& c : changes) {
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
                c.newValue = after;
                merged = true;
            }
        }
        if (!merged) changes.append({name, *before, after});
    }
    if (changes.isEmpty()) return;
    state_.Document.Push(new MapPropertiesCommand(state_.Document, CommandText(), changes));
}

bool SetCustomStart(ModMapEdit& state, const Selection& selection, Prompter& prompter) {
    const QString title = QString::fromUtf8(kCustomStartCaption);
    Map* map = state.Document.map();
    if (selection.SelX < 1 || selection.SelY < 1 || selection.SelL < 1 || !map) {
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
    QList<MapPropertiesCommand::Change> changes;
    const qint32 values[] = {selection.SelX, selection.SelY, selection.SelL};
    const qint32 olds[] = {map->CustomStartX, map->CustomStartY, map->CustomStartL};
    const char* names[] = {"CustomStartX", "CustomStartY", "CustomStartL"};
    for (int i = 0; i < 3; ++i) {
        changes.append(
            {QString::fromLatin1(names[i]), QString::number(olds[i]), QString::number(values[i])});
    }
    state.Document.Push(new MapPropertiesCommand(
        state.Document, QString::fromUtf8(kCustomStartCommandText), changes));
    return true;
}

}  // namespace mapedit
