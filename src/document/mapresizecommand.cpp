/*
 * Resizes the open map around one of nine anchors. PlanMapResize works out, without changing
 * anything, how far kept squares shift and which squares, objects and custom start are lost.
 * ResizeLossText and ResizeQuestion put that loss into words for the user. ResizeMapCommand
 * carries the plan out: it first deletes and moves placed objects through their own commands,
 * undoing them all on the first failure, and only then resizes the squares, adjusts the custom
 * start and adds the "default" sector. ResizeOpenMap pushes the command and reports a failure of
 * its first redo.
 */
#include "document/mapresizecommand.h"

#include <algorithm>

#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/objectcommands.h"
#include "document/objectfile.h"
#include "toolkit/prompter.h"

namespace mapedit {

namespace {

const QString kDefaultSector = QStringLiteral("default");

// Column (0 west, 1 middle, 2 east) and row (0 north, 1 middle, 2 south) of an anchor.
int AnchorColumn(ResizeAnchor anchor) {
    // Anchors are numbered row by row, from nw 0 to se 8, as ResizeAnchorFromName counts them. For
    // example, e (5) gives column 5 % 3 = 2 and row 5 / 3 = 1.
    return static_cast<int>(anchor) % 3;
}
int AnchorRow(ResizeAnchor anchor) {
    return static_cast<int>(anchor) / 3;
}

// Gives how far kept squares move along one axis: not at all when anchored at the start, by the
// whole difference at the end, and by half in the middle. Growing 10 to 15 from the middle moves
// them by 5 / 2 = 2. Shrinking 10 to 5 moves them by -5 / 2 = -2, since integer division rounds
// toward zero.
qint32 Shift(int part, qint32 oldCount, qint32 newCount) {
    if (part == 0) return 0;
    if (part == 2) return newCount - oldCount;
    return (newCount - oldCount) / 2;
}

// Coordinates count from 1, so a custom start of 0, 0, 0 is never inside.
bool Inside(qint32 x, qint32 y, qint32 l, qint32 cx, qint32 cy, qint32 cl) {
    return x >= 1 && x <= cx && y >= 1 && y <= cy && l >= 1 && l <= cl;
}

QString Counted(qint64 n, const char* one, const char* many) {
    return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? one : many);
}

}  // namespace

std::optional<ResizeAnchor> ResizeAnchorFromName(const QString& name) {
    // The name is compared after lowering its case, so "NE" and "ne" give the same anchor. An
    // unknown name gives nullopt.
    static const char* const names[] = {"nw", "n", "ne", "w", "c", "e", "sw", "s", "se"};
    const QString key = name.toLower();
    for (int i = 0; i < 9; ++i) {
        if (key == QLatin1String(names[i])) return static_cast<ResizeAnchor>(i);
    }
    return std::nullopt;
}

QPoint ResizeShift(ResizeAnchor anchor, qint32 oldX, qint32 oldY, qint32 newX, qint32 newY) {
    return QPoint(Shift(AnchorColumn(anchor), oldX, newX), Shift(AnchorRow(anchor), oldY, newY));
}

std::optional<MapResizePlan> PlanMapResize(ModMapEdit& state, qint32 x, qint32 y, qint32 l,
                                           ResizeAnchor anchor, QString* error) {
    const Map* map = state.Document.map();
    if (!map) {
        *error = QStringLiteral("Es ist keine Karte geöffnet.");
        return std::nullopt;
    }
    if (!Map::DimensionsAllowed(x, y, l)) {
        *error = QStringLiteral("Ungültige Kartengröße %1 x %2 x %3.").arg(x).arg(y).arg(l);
        return std::nullopt;
    }
    MapResizePlan plan;
    plan.oldX = map->CountX();
    plan.oldY = map->CountY();
    plan.oldL = map->CountL();
    plan.newX = x;
    plan.newY = y;
    plan.newL = l;
    plan.anchor = anchor;
    // Only x and y shift. Levels never move, so shrinking the level count loses the levels above
    // the new count.
    const QPoint shift = ResizeShift(anchor, plan.oldX, plan.oldY, x, y);
    plan.dx = shift.x();
    plan.dy = shift.y();
    plan.squares = map->LossOfResize(x, y, l, plan.dx, plan.dy);
    // Each object on the old map lands in at most one list. It is removed when its shifted square
    // falls outside the new size, moved when it stays but the shift is non-zero, and left out
    // otherwise.
    for (ObjectKind kind : kObjectKinds) {
        for (const PlacedObject& object : state.Objects.Objects(kind)) {
            // Objects off the map stay where they are: the map never showed them.
            if (!Inside(object.x, object.y, object.l, plan.oldX, plan.oldY, plan.oldL)) continue;
            if (!Inside(object.x + plan.dx, object.y + plan.dy, object.l, x, y, l)) {
                plan.removed.append(object);
            } else if (plan.dx != 0 || plan.dy != 0) {
                plan.moved.append(object);
            }
        }
    }
    const qint32 sx = map->CustomStartX, sy = map->CustomStartY, sl = map->CustomStartL;
    // A start that was not on the old map is never counted as lost.
    plan.startLost = Inside(sx, sy, sl, plan.oldX, plan.oldY, plan.oldL) &&
                     !Inside(sx + plan.dx, sy + plan.dy, sl, x, y, l);
    return plan;
}

QString ResizeLossText(const MapResizePlan& plan) {
    // Empty when nothing is lost, and ResizeQuestion then returns empty too.
    if (!plan.LosesAnything()) return {};
    QStringList parts;
    if (plan.squares.wallsOn > 0) {
        parts << Counted(plan.squares.wallsOn, "eingeschaltete Wand", "eingeschaltete Wände");
    }
    if (plan.squares.sectorSquares > 0) {
        parts << Counted(plan.squares.sectorSquares, "Sektor-Zuweisung", "Sektor-Zuweisungen") +
                     QStringLiteral(" (außer \"default\")");
    }
    if (!plan.removed.isEmpty()) {
        parts << Counted(plan.removed.size(), "platziertes Objekt", "platzierte Objekte");
    }
    QString text = QStringLiteral("Bei der neuen Kartengröße fallen Felder weg.");
    // Joins the parts as a German list: three parts give "a, b und c", and one part gives just
    // that part.
    if (!parts.isEmpty()) {
        QString list = parts.takeLast();
        if (!parts.isEmpty())
            list = parts.join(QStringLiteral(", ")) + QStringLiteral(" und ") + list;
        text += QStringLiteral(" Dabei gehen %1 verloren.").arg(list);
    }
    if (!plan.removed.isEmpty()) {
        text += QStringLiteral(" Die Objekte werden als Sicherung (.bak) aufbewahrt.");
    }
    if (plan.startLost) {
        text += QStringLiteral(
            " Der benutzerdefinierte Startpunkt liegt auf einem wegfallenden "
            "Feld und wird zurückgesetzt.");
    }
    return text;
}

QString ResizeQuestion(const MapResizePlan& plan) {
    const QString loss = ResizeLossText(plan);
    return loss.isEmpty() ? loss : loss + QStringLiteral("\r\n\r\nKartengröße trotzdem ändern?");
}

QString ResizeCommandText(const MapResizePlan& plan) {
    return QStringLiteral("Kartengröße ändern (%1 x %2 x %3 -> %4 x %5 x %6)")
        .arg(plan.oldX)
        .arg(plan.oldY)
        .arg(plan.oldL)
        .arg(plan.newX)
        .arg(plan.newY)
        .arg(plan.newL);
}

// The object commands are built once, deletions before moves, and all report through
// objectFailure_. They only run when this command's redo runs. A deleted object keeps its backup
// name.
ResizeMapCommand::ResizeMapCommand(ModMapEdit& state, Prompter& prompter,
                                   const MapResizePlan& plan, QString* failure)
    : QUndoCommand(ResizeCommandText(plan)),
      state_(state),
      prompter_(prompter),
      plan_(plan),
      failure_(failure) {
    MapDocument& document = state.Document;
    for (const PlacedObject& object : plan_.removed) {
        objects_.push_back(std::make_unique<ObjectFileCommand>(
            document, prompter, ObjectFileCommand::Change::Delete, object,
            ObjectFile::BackupName(object.path), QByteArray(), &objectFailure_));
    }
    for (const PlacedObject& object : plan_.moved) {
        objects_.push_back(
            std::make_unique<MoveObjectCommand>(document, prompter, object, object.x + plan_.dx,
                                                object.y + plan_.dy, &objectFailure_));
    }
}

ResizeMapCommand::~ResizeMapCommand() = default;

// Runs the object commands in order. A command that marks itself obsolete counts as failed, and
// its reason is read from objectFailure_, which is cleared before each command so it holds only
// that command's text.
bool ResizeMapCommand::RedoObjects(QString* reason) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        objectFailure_.clear();
        objects_[i]->redo();
        if (objects_[i]->isObsolete()) {
            *reason = objectFailure_;
            // What was done goes back, so the map and its objects stay as they were.
            UndoObjects(i);
            return false;
        }
    }
    return true;
}

// Undoes the first count commands in reverse order. RedoObjects passes the failed command's index,
// so the failed command itself is not undone.
void ResizeMapCommand::UndoObjects(size_t count) {
    for (size_t i = count; i-- > 0;) objects_[i]->undo();
}

void ResizeMapCommand::redo() {
    // failure_ serves only the first redo, the one Push runs for ResizeOpenMap. Later redos from
    // the undo stack report through the prompter instead.
    QString* failure = failure_;
    failure_ = nullptr;
    Map* map = state_.Document.map();
    QString reason;
    if (!map) {
        setObsolete(true);
        return;
    }
    if (!RedoObjects(&reason)) {
        if (failure) {
            *failure = reason;
        } else if (!reason.isEmpty()) {
            prompter_.message(QStringLiteral("Wiederherstellen nicht möglich: ") + reason,
                              MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
        }
        setObsolete(true);
        return;
    }
    // New squares belong to "default", which the map must then list, as a new map does.
    const qint64 keptX = std::min(plan_.newX, plan_.oldX + plan_.dx) - std::max(0, plan_.dx);
    const qint64 keptY = std::min(plan_.newY, plan_.oldY + plan_.dy) - std::max(0, plan_.dy);
    const qint64 kept =
        std::max<qint64>(0, keptX) * std::max<qint64>(0, keptY) * std::min(plan_.oldL, plan_.newL);
    const bool grows = kept < qint64(plan_.newX) * plan_.newY * plan_.newL;
    // The flag remembers whether this redo added "default", so undo removes the sector only in
    // that case.
    addedDefaultSector_ = grows && map->Sectors().Find(kDefaultSector) == nullptr;
    if (addedDefaultSector_) map->Sectors().Add(kDefaultSector);
    // What the resize takes away goes into removedSquares_, which undo hands to RestoreSquares.
    map->ResizeSquares(plan_.newX, plan_.newY, plan_.newL, plan_.dx, plan_.dy, kDefaultSector,
                       true, &removedSquares_);
    // The start is saved before it is changed, so undo restores it even after a reset to 0.
    oldStart_[0] = map->CustomStartX;
    oldStart_[1] = map->CustomStartY;
    oldStart_[2] = map->CustomStartL;
    if (Inside(oldStart_[0], oldStart_[1], oldStart_[2], plan_.oldX, plan_.oldY, plan_.oldL)) {
        if (plan_.startLost) {
            map->CustomStartX = map->CustomStartY = map->CustomStartL = 0;
        } else {
            map->CustomStartX += plan_.dx;
            map->CustomStartY += plan_.dy;
        }
    }
    MapDocument& document = state_.Document;
    if (addedDefaultSector_) {
        document.NotifySectors(MapDocument::SectorChange::Added, kDefaultSector);
    }
    document.NotifyMapResized();
}

void ResizeMapCommand::undo() {
    Map* map = state_.Document.map();
    if (!map) return;
    // With saved squares, undo restores them in one step. Otherwise it resizes back with the
    // opposite shift.
    if (removedSquares_) {
        map->RestoreSquares(std::move(removedSquares_));
    } else {
        map->ResizeSquares(plan_.oldX, plan_.oldY, plan_.oldL, -plan_.dx, -plan_.dy,
                           kDefaultSector, false);
    }
    map->CustomStartX = oldStart_[0];
    map->CustomStartY = oldStart_[1];
    map->CustomStartL = oldStart_[2];
    MapDocument& document = state_.Document;
    if (addedDefaultSector_) {
        // Only when redo added "default", this removes the sector at position Count(), the last
        // one.
        map->Sectors().Remove(map->Sectors().Count());
        document.NotifySectors(MapDocument::SectorChange::Removed, kDefaultSector);
    }
    document.NotifyMapResized();
    // Objects go back after the squares, the reverse of redo's order. Any object command left
    // obsolete by its undo makes the whole command obsolete.
    UndoObjects(objects_.size());
    for (const auto& object : objects_) {
        if (object->isObsolete()) setObsolete(true);
    }
}

// Push runs redo at once, and only that first redo fills failure. A non-empty text therefore means
// the resize did not happen and the command marked itself obsolete.
bool ResizeOpenMap(ModMapEdit& state, Prompter& prompter, const MapResizePlan& plan,
                   QString* error) {
    if (!state.Document.map()) {
        *error = QStringLiteral("Es ist keine Karte geöffnet.");
        return false;
    }
    QString failure;
    state.Document.Push(new ResizeMapCommand(state, prompter, plan, &failure));
    if (!failure.isEmpty()) {
        *error = failure;
        return false;
    }
    return true;
}

}  // namespace mapedit
