#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUndoCommand>
#include <memory>

#include "document/placedobjects.h"

namespace mapedit {

class Map;
class MapDocument;
class Prompter;
class SectorAssignCommand;

// The history's names of the board's edits over a selected rectangle.
QString RoomText();   // "Raum zeichnen"
QString FillText();   // "Sektor füllen"
QString ClearText();  // "Auswahl leeren"
QString CutText();    // "Ausschneiden"
QString PasteText();  // "Einfügen"

// "Raum zeichnen": the outer walls of the rectangle's border squares on `level` and the facing
// walls of the squares around it, so the room is closed from both sides. nullptr when every
// one of them is on already.
std::unique_ptr<QUndoCommand> MakeRoomCommand(MapDocument& document, qint32 level,
                                              const QRect& squares);

// The squares of `level` reachable from `start` through open walls: a step to a neighbour is
// barred when either square's wall between them is on, and the map's edge stops it. One byte
// per square of the level, 1 for reached.
std::vector<quint8> ReachableSquares(const Map& map, qint32 level, QPoint start);

// "Sektor füllen...": every reachable square names `sector`; *changed gets how many did not
// before. nullptr when none changes.
std::unique_ptr<SectorAssignCommand> MakeFillCommand(MapDocument& document, qint32 level,
                                                     QPoint start, const QString& sector,
                                                     qint64* changed);

// "Auswahl leeren" (and the map's part of "Ausschneiden", named `text`): the rectangle's walls
// switched off, its squares in the sector "default", and the given objects moved to their
// backups. An object file that cannot be moved leaves the whole step undone, its reason in
// *failure. nullptr when nothing would change.
std::unique_ptr<QUndoCommand> MakeClearCommand(MapDocument& document, Prompter& prompter,
                                               const QString& text, qint32 level,
                                               const QRect& squares,
                                               const QList<PlacedObject>& objects,
                                               QString* failure);

// The selection's status text: "Auswahl: 3 - 2 bis 7 - 5 (20 Felder)".
QString RectStatusText(const QRect& squares);

}  // namespace mapedit
