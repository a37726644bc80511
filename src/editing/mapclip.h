#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUndoCommand>
#include <memory>
#include <optional>
#include <vector>

#include "document/map.h"
#include "document/placedobjects.h"

namespace mapedit {

class MapDocument;
class Prompter;

// A copied rectangle of squares: every wall with all its values, the sector names with the
// values of the sectors they name, and the placed objects on the squares with their files'
// bytes. Squares are kept as runs of equal squares within a row, so an area of few kinds of
// square costs a few bytes a row. docs/formats.md ("Map clipboard") gives its text form.
struct MapClip {
    qint32 width = 0;
    qint32 height = 0;
    std::vector<WallData> walls = {WallData{}};  // 0 is the default wall (off)
    QStringList names;                           // the squares' sector names
    std::vector<std::optional<Sector>> sectors;  // per name: the sector's values, if any
    struct Run {
        quint32 count;
        quint32 name;     // into names
        quint32 wall[4];  // into walls
    };
    std::vector<Run> runs;  // row by row from the top; no run passes a row's end
    struct Object {
        ObjectKind kind;
        qint32 dx, dy;  // from the rectangle's top-left square
        QByteArray bytes;
    };
    std::vector<Object> objects;

    qint64 Squares() const { return qint64(width) * height; }
    // Bytes the clip keeps in memory.
    qint64 MemoryBytes() const;
};

// The squares of `squares` (clipped to the map) on `level`, and the objects on them.
MapClip CopyClip(const Map& map, PlacedObjects& objects, qint32 level, const QRect& squares);

// The clip as the text the system clipboard carries, and back. ParseClip refuses a text that
// is no clip, or a damaged one, with the reason in *error.
QString ClipText(const MapClip& clip);
std::optional<MapClip> ParseClip(const QString& text, QString* error);
// Whether a text starts as a clip does (cheap; for enabling "Einfügen").
bool LooksLikeClip(const QString& text);

// What a paste would do and its command.
struct Paste {
    std::unique_ptr<QUndoCommand> command;  // nullptr when nothing changes or it failed
    QRect squares;                          // the pasted squares on the map
    qint64 leftOut = 0;                     // squares that fell outside the map
    QString error;                          // why no command could be made (a folder)
};

// "Einfügen": the clip's top-left square on `at` of `level`; squares outside the map are left
// out. Sectors the clip names that the map lacks are added with their values; each object
// becomes a new object file (the next free number of its folder) with a new id and its
// position moved with the paste. An object file that cannot be written takes the whole step
// back, the reason in *failure (which must live until the command has been pushed).
Paste MakePasteCommand(MapDocument& document, PlacedObjects& objects, Prompter& prompter,
                       const MapClip& clip, qint32 level, QPoint at, QString* failure);

// Gives the first line of `key` (any case) in an object file's bytes the value; a file
// without the key gets it as its first line.
void SetObjectValue(QByteArray* bytes, const QString& key, const QString& value);

}  // namespace mapedit
