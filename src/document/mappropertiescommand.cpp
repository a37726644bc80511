/*
 * Builds and runs undoable changes of map-wide properties. Both factories read the open map once,
 * record each property's old and new text, and hand that list to MapPropertiesCommand. The
 * command's redo and undo replay the new or the old texts through Map::SetProperty, then notify
 * the document. The command holds the document by reference, so it must not outlive it.
 */
#include "document/mappropertiescommand.h"

#include <algorithm>

#include "document/map.h"
#include "document/mapdocument.h"

namespace mapedit {

MapPropertiesCommand::MapPropertiesCommand(MapDocument& document, const QString& text,
                                           QList<Change> changes)
    : QUndoCommand(text), document_(document), changes_(std::move(changes)) {}

void MapPropertiesCommand::undo() {
    Apply(false);
}

void MapPropertiesCommand::redo() {
    Apply(true);
}

// Sets every recorded property and notifies once, after the whole list. Without an open map it
// does nothing and notifies no one.
void MapPropertiesCommand::Apply(bool forward) {
    Map* map = document_.map();
    if (!map) return;
    for (const Change& c : changes_) map->SetProperty(c.name, forward ? c.newValue : c.oldValue);
    document_.NotifyMapProperties();
}

std::unique_ptr<MapPropertiesCommand> MakeMapPropertiesCommand(
    MapDocument& document, const QString& text, const QList<QPair<QString, QString>>& values) {
    const Map* map = document.map();
    if (!map) return nullptr;
    const QStringList names = map->PropertyNames();
    QList<MapPropertiesCommand::Change> changes;
    for (const QPair<QString, QString>& entry : values) {
        const QString& name = entry.first;
        const QString& value = entry.second;
        // Names are matched without regard to case, so "title" and "Title" address one property. A
        // name the map does not list is dropped.
        if (!names.contains(name, Qt::CaseInsensitive)) continue;
        const std::optional<QString> before = map->Property(name);
        const std::optional<QString> after = Map::NormalizedProperty(name, value);
        // A refused value is skipped. So is a value whose normalized text equals the stored one,
        // so a value differing only in spelling adds no change.
        if (!before || !after || *after == *before) continue;
        auto same = [&](const MapPropertiesCommand::Change& c) {
            return c.name.compare(name, Qt::CaseInsensitive) == 0;
        };
        // A name given twice keeps its first old value and takes the later new value, so undo
        // returns the map to where it started.
        if (auto it = std::find_if(changes.begin(), changes.end(), same); it != changes.end()) {
            it->newValue = *after;
        } else {
            changes.append({name, *before, *after});
        }
    }
    if (changes.isEmpty()) return nullptr;
    return std::make_unique<MapPropertiesCommand>(document, text, changes);
}

// Unlike MakeMapPropertiesCommand, this records all three coordinates even when they are
// unchanged, so a command is made whenever a map is open.
std::unique_ptr<MapPropertiesCommand> MakeCustomStartCommand(MapDocument& document, qint32 x,
                                                             qint32 y, qint32 l) {
    const Map* map = document.map();
    if (!map) return nullptr;
    QList<MapPropertiesCommand::Change> changes;
    const qint32 values[] = {x, y, l};
    const qint32 olds[] = {map->CustomStartX, map->CustomStartY, map->CustomStartL};
    const char* names[] = {"CustomStartX", "CustomStartY", "CustomStartL"};
    for (int i = 0; i < 3; ++i) {
        changes.append(
            {QString::fromLatin1(names[i]), QString::number(olds[i]), QString::number(values[i])});
    }
    return std::make_unique<MapPropertiesCommand>(
        document, QString::fromUtf8(kCustomStartCommandText), changes);
}

}  // namespace mapedit
