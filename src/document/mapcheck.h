#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "document/placedobjects.h"

namespace mapedit {

class Map;

// How bad a finding is: an error breaks the game or loses data, a warning is probably a
// mistake, a hint is a matter of style.
enum class CheckSeverity { Error, Warning, Hint };
// "Fehler", "Warnung", "Hinweis".
QString SeverityText(CheckSeverity severity);

// The checks by id, in the order findings are listed.
const QStringList& MapCheckIds();
CheckSeverity SeverityOfCheck(const QString& id);

// A square of the map, 1-based.
struct CheckSquare {
    qint32 x = 0, y = 0, l = 0;
    bool operator==(const CheckSquare&) const = default;
};

// A placed object as the checks see it: what its file says, or why it could not be read.
struct CheckObject {
    ObjectKind kind = ObjectKind::Human;
    QString path;
    QString id;
    QString className;
    qint32 x = 0, y = 0, l = 0;
    QString readError;  // not empty: the file could not be read, for this reason
};

// One thing a check found.
struct CheckFinding {
    QString check;  // "sector-undefined"
    CheckSeverity severity = CheckSeverity::Hint;
    CheckSquare at;  // the square to show; all 0 when the finding has none
    QString message;
    qint64 count = 0;                  // squares concerned (sector-undefined, unreachable)
    std::vector<CheckSquare> squares;  // the first squares concerned (sector-undefined)
    QString sector;                    // the sector name (sector and texture checks)
    int wall = -1;                     // wall-one-sided: the wall (0 north ... 3 west)
    bool hasObject = false;
    CheckObject object;  // object checks: the object

    bool HasSquare() const { return at.x != 0 || at.y != 0 || at.l != 0; }
    // "Fehler sector-undefined 3,4,1: Sektor "gruft" ist nicht definiert (12 Felder)".
    QString Line() const;
};

// What the checks need to know beyond the map: whether the game's catalogue has a class, and
// whether a floor (ceiling false) or ceiling texture names a picture. An empty function skips
// its check: without a catalogue no class is missing, without a texture folder no texture.
struct MapCheckLookups {
    std::function<bool(ObjectKind kind, const QString& className)> classExists;
    std::function<bool(bool ceiling, const QString& name)> textureExists;
};

// At most this many squares are listed with an undefined sector.
inline constexpr int kCheckFirstSquares = 5;

// Runs the checks (all of them, or those in `only`) on the map and its placed objects. The
// findings come by check in MapCheckIds' order, each check's in the map's order.
std::vector<CheckFinding> CheckMap(const Map& map, const std::vector<CheckObject>& objects,
                                   const MapCheckLookups& lookups, const QSet<QString>& only = {});

// The placed objects of the open map, each file read through the document's object cache;
// a file that cannot be read comes with its reason.
std::vector<CheckObject> CollectCheckObjects(PlacedObjects& placed);

// Whether any finding is an error.
bool HasCheckErrors(const std::vector<CheckFinding>& findings);

// One map's findings as a JSON object: {"map": name, "errors": n, "findings": [...]}
// (docs/formats.md, "Map check").
QJsonObject CheckFindingsJson(const QString& mapName, const std::vector<CheckFinding>& findings);

}  // namespace mapedit
