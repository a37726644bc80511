#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUndoCommand>
#include <memory>

namespace mapedit {

class MapDocument;

// An undoable change of map-wide properties (Map::PropertyNames): each property's old and new
// text. Its redo and undo tell the document's listeners through mapPropertiesChanged.
class MapPropertiesCommand : public QUndoCommand {
public:
    struct Change {
        QString name;
        QString oldValue;
        QString newValue;
    };
    MapPropertiesCommand(MapDocument& document, const QString& text, QList<Change> changes);

    void undo() override;
    void redo() override;
    const QList<Change>& Changes() const { return changes_; }

private:
    void Apply(bool forward);

    MapDocument& document_;
    QList<Change> changes_;
};

// The command that gives the open map's properties the values (name, text) as the map stores
// them ("1" for a flag reads back as the map writes flags), worked out without touching the
// map. Values the map refuses, names it does not list and values it already has are left out;
// of a name given twice with new values the last counts. nullptr when nothing would change or
// no map is open.
std::unique_ptr<MapPropertiesCommand> MakeMapPropertiesCommand(
    MapDocument& document, const QString& text, const QList<QPair<QString, QString>>& values);

// The command that makes square (x, y, l) the open map's custom start
// ("Benutzerdefinierter Startpunkt"); nullptr when no map is open.
std::unique_ptr<MapPropertiesCommand> MakeCustomStartCommand(MapDocument& document, qint32 x,
                                                             qint32 y, qint32 l);
inline constexpr const char* kCustomStartCommandText = "Benutzerdefinierter Startpunkt";

}  // namespace mapedit
