/*
 * Builds the board's undoable edits over a rectangle of one level: closing a room with walls,
 * filling a walled-in area with a sector name, and clearing walls, sectors and objects. Each
 * builder either collects child commands under a GroupCommand or builds one SectorAssignCommand,
 * and returns nullptr when nothing would change. MakeFillCommand relies on ReachableSquares, a
 * flood fill over open walls whose result holds one byte per square of the level in row order.
 */
#include "editing/boardedits.h"

#include <vector>

#include "document/groupcommand.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/objectcommands.h"
#include "document/objectfile.h"
#include "document/sectorcommands.h"
#include "document/selection.h"
#include "document/wallcommand.h"

namespace mapedit {

QString RoomText() {
    return QStringLiteral("Raum zeichnen");
}

QString FillText() {
    return QString::fromUtf8("Sektor füllen");
}

QString ClearText() {
    return QStringLiteral("Auswahl leeren");
}

QString CutText() {
    return QStringLiteral("Ausschneiden");
}

QString PasteText() {
    return QString::fromUtf8("Einfügen");
}

// The count is taken as qint64 so a large selection's width times height cannot overflow int;
// QRect's right() and bottom() are inclusive, so a 5 by 4 rectangle at 3, 2 ends at 7, 5 and has
// 20 squares.
QString RectStatusText(const QRect& r) {
    return QStringLiteral("Auswahl: %1 bis %2 (%3 Felder)")
        .arg(CoordText(r.left(), r.top()), CoordText(r.right(), r.bottom()))
        .arg(qint64(r.width()) * r.height());
}

std::unique_ptr<QUndoCommand> MakeRoomCommand(MapDocument& document, qint32 level,
                                              const QRect& r) {
    if (!document.map() || r.isEmpty()) return nullptr;
    auto group = std::make_unique<GroupCommand>(RoomText());
    const auto on = [](WallData& wall) { wall.Enabled = true; };
    // Wall index: 0 north, 1 south, 2 east, 3 west; each strip with the wall that faces it.
    const struct {
        QRect strip;
        int wall;
    } strips[] = {
        {QRect(r.left(), r.top(), r.width(), 1), 0},
        {QRect(r.left(), r.bottom(), r.width(), 1), 1},
        {QRect(r.right(), r.top(), 1, r.height()), 2},
        {QRect(r.left(), r.top(), 1, r.height()), 3},
        {QRect(r.left(), r.top() - 1, r.width(), 1), 1},
        {QRect(r.left(), r.bottom() + 1, r.width(), 1), 0},
        {QRect(r.right() + 1, r.top(), 1, r.height()), 3},
        {QRect(r.left() - 1, r.top(), 1, r.height()), 2},
    };
    // The first four strips are the rectangle's own border rows and columns with their outward
    // wall; the last four lie just outside it with the wall facing back in, so for a rectangle
    // with top 2, row 1 gets its south wall too and the room is closed from both sides.
    for (const auto& s : strips) {
        AddWallCommand(group.get(), document, RoomText(), level, s.strip, s.wall, on);
    }
    // An empty group means no strip added a child command.
    if (group->childCount() == 0) return nullptr;
    return group;
}

std::vector<quint8> ReachableSquares(const Map& map, qint32 level, QPoint start) {
    const qint32 cx = map.CountX(), cy = map.CountY();
    // A start outside the map or level gives an empty vector, not one sized to the level.
    if (!map.Contains(start.x(), start.y(), level)) return {};
    const qint64 count = qint64(cx) * cy;
    // Whether a wall setting is on, looked up once per id.
    std::vector<qint8> enabled(map.WallSettingSlots(), -1);
    // The cache holds -1 for not yet looked up, then 0 or 1; an id past the slot count grows it
    // instead of indexing out of range.
    const auto isOn = [&](qint32 x, qint32 y, int wall) {
        const WallSettingId id = map.WallSettingAt(x, y, level, wall);
        if (id >= enabled.size()) enabled.resize(id + 1, -1);
        qint8& e = enabled[id];
        if (e < 0) e = map.WallSettingData(id).Enabled ? 1 : 0;
        return e != 0;
    };
    std::vector<quint8> reached(static_cast<size_t>(count), 0);
    std::vector<quint32> todo;
    // Squares are 1-based and the vector 0-based in row order: with cx 10, square 3, 2 is index
    // 12, and the inverse below gives 12 % 10 + 1 = 3 and 12 / 10 + 1 = 2.
    const auto at = [cx](qint32 x, qint32 y) { return qint64(y - 1) * cx + (x - 1); };
    reached[static_cast<size_t>(at(start.x(), start.y()))] = 1;
    todo.push_back(static_cast<quint32>(at(start.x(), start.y())));
    // Flood fill with an explicit stack: a square is marked when pushed, so each is pushed at most
    // once and the visiting order does not change the result.
    while (!todo.empty()) {
        const quint32 i = todo.back();
        todo.pop_back();
        const auto x = static_cast<qint32>(i % cx) + 1, y = static_cast<qint32>(i / cx) + 1;
        // Neighbour, the wall towards it and the neighbour's wall back.
        const struct {
            qint32 dx, dy;
            int wall, back;
        } steps[] = {{0, -1, 0, 1}, {0, 1, 1, 0}, {1, 0, 2, 3}, {-1, 0, 3, 2}};
        // Steps follow the wall indices: north is dy -1 through wall 0, whose facing wall on the
        // neighbour is 1 (south); east is dx 1 through wall 2 against the neighbour's 3.
        for (const auto& s : steps) {
            const qint32 nx = x + s.dx, ny = y + s.dy;
            if (nx < 1 || ny < 1 || nx > cx || ny > cy) continue;
            const auto n = static_cast<size_t>(at(nx, ny));
            // A step is barred if the current square's wall or the neighbour's opposite wall is
            // on, so a wall set on only one side still blocks.
            if (reached[n] || isOn(x, y, s.wall) || isOn(nx, ny, s.back)) continue;
            reached[n] = 1;
            todo.push_back(static_cast<quint32>(n));
        }
    }
    return reached;
}

std::unique_ptr<SectorAssignCommand> MakeFillCommand(MapDocument& document, qint32 level,
                                                     QPoint start, const QString& sector,
                                                     qint64* changed) {
    *changed = 0;
    Map* map = document.map();
    // *changed is already zero when this returns nullptr for a missing map or a start off the
    // level.
    if (!map || !map->Contains(start.x(), start.y(), level)) return nullptr;
    const std::vector<quint8> reached = ReachableSquares(*map, level, start);
    // The name is interned to an id so squares compare by id; squares already carrying it are left
    // out.
    const Map::SectorNameId newId = map->InternSectorName(sector);
    const qint32 cx = map->CountX(), cy = map->CountY();
    std::vector<SectorAssignCommand::Run> runs;
    // The bounding box starts inverted (left past the last column, right at 0) so the first
    // changed square sets all four sides; it becomes the command's rectangle.
    qint32 left = cx + 1, top = cy + 1, right = 0, bottom = 0;
    // first is the map-wide index of square 1, 1 on this level; adding the level-local offset row
    // + x - 1 gives each square's map index, matching the layout of reached.
    const qint64 first = map->SquareIndex(1, 1, level);
    for (qint32 y = 1; y <= cy; ++y) {
        const qint64 row = qint64(y - 1) * cx;
        for (qint32 x = 1; x <= cx; ++x) {
            if (!reached[static_cast<size_t>(row + x - 1)]) continue;
            const auto square = static_cast<quint32>(first + row + x - 1);
            const Map::SectorNameId old = map->SectorNameIdAt(square);
            if (old == newId) continue;
            ++*changed;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            SectorAssignCommand::AddSquare(runs, square, old);
        }
    }
    if (runs.empty()) return nullptr;
    auto command = std::make_unique<SectorAssignCommand>(
        document, level, QRect(QPoint(left, top), QPoint(right, bottom)), newId, std::move(runs));
    command->setText(FillText());
    return command;
}

std::unique_ptr<QUndoCommand> MakeClearCommand(MapDocument& document, Prompter& prompter,
                                               const QString& text, qint32 level,
                                               const QRect& squares,
                                               const QList<PlacedObject>& objects,
                                               QString* failure) {
    if (!document.map()) return nullptr;
    auto group = std::make_unique<GroupCommand>(text);
    // All four walls of every square in the rectangle are switched off, not just those on its
    // border.
    for (int wall = 0; wall < 4; ++wall) {
        AddWallCommand(group.get(), document, text, level, squares, wall,
                       [](WallData& w) { w.Enabled = false; });
    }
    AddAssignSector(group.get(), document, level, squares, QStringLiteral("default"));
    for (const PlacedObject& object : objects) {
        // Each object gets a Delete command with its backup file name, built with the group as
        // parent so it becomes one of the group's children; failure is handed on to the command.
        new ObjectFileCommand(document, prompter, ObjectFileCommand::Change::Delete, object,
                              ObjectFile::BackupName(object.path), {}, failure, group.get());
    }
    // With no children, neither walls, sectors nor objects would change.
    if (group->childCount() == 0) return nullptr;
    return group;
}

}  // namespace mapedit
