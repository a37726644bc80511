/*
 * Turns the wall buttons and the wall menu into undoable document edits. Each editor works out its
 * target squares from the selection: the wall range first, then a rectangle, then the single
 * square. It describes the change as a lambda on WallData, which Edit hands to MakeWallCommand and
 * pushes onto the document's stack. For a single square, the Prompter's dialogs are preset with
 * that wall's current value. MostWallsOn decides which way a switch over a rectangle goes, and
 * PaintWalls pushes one command per wall, tagged with the drag id so that a drag merges.
 */
#include "editing/walltool.h"

#include <vector>

#include "document/map.h"
#include "document/modmapedit.h"
#include "document/wallcommand.h"
#include "toolkit/conv.h"
#include "toolkit/prompter.h"

namespace mapedit {

namespace {

// Supplies the input box's preset; the final return 0 is reached only by a value outside the four
// enumerators.
qint32 Get(const Wall& wall, WallValue value) {
    switch (value) {
        case WallValue::Thickness:
            return wall.Thickness();
        case WallValue::NameID:
            return wall.NameID();
        case WallValue::Stability:
            return wall.Stability();
        case WallValue::Heat:
            return wall.Heat();
    }
    return 0;
}

}  // namespace

QString WallValueTitle(WallValue value) {
    switch (value) {
        case WallValue::Thickness:
            return QStringLiteral("Dicke");
        case WallValue::NameID:
            return QStringLiteral("Namens-ID");
        case WallValue::Stability:
            return QStringLiteral("Stabilität");
        case WallValue::Heat:
            return QStringLiteral("Hitze");
    }
    return {};
}

QString WallSwitchText() {
    return QStringLiteral("Wand umschalten");
}

QString WallPaintText() {
    return QString::fromUtf8("Wände zeichnen");
}

QString WallEraseText() {
    return QString::fromUtf8("Wände entfernen");
}

QString WallColorText() {
    return QStringLiteral("Wandfarbe");
}

QString WallValueText(WallValue value) {
    // Named after the wall like the switch and the colour, so the history reads alike.
    switch (value) {
        case WallValue::Thickness:
            return QStringLiteral("Wanddicke");
        case WallValue::NameID:
            return QStringLiteral("Wand-Namens-ID");
        case WallValue::Stability:
            return QStringLiteral("Wandstabilität");
        case WallValue::Heat:
            break;
    }
    // Heat breaks out of the switch to share this return, which also covers any value outside the
    // enum.
    return QStringLiteral("Wandhitze");
}

bool MostWallsOn(const Map& map, qint32 level, const QRect& squares, int wall) {
    // Clipping to the map, whose squares start at 1, keeps every lookup inside it; a rectangle
    // lying wholly outside gives an empty area and false.
    const QRect area = squares.intersected(QRect(1, 1, map.CountX(), map.CountY()));
    if (area.isEmpty() || wall < 0 || wall > 3) return false;
    // One look at the settings' table per id, then one per wall.
    std::vector<qint8> enabled(map.WallSettingSlots(), -1);
    qint64 on = 0;
    for (qint32 y = area.top(); y <= area.bottom(); ++y) {
        for (qint32 x = area.left(); x <= area.right(); ++x) {
            const WallSettingId id = map.WallSettingAt(x, y, level, wall);
            // The cache starts at WallSettingSlots entries but grows with -1 for any id beyond
            // that, so each id is still looked up only once.
            if (id >= enabled.size()) enabled.resize(id + 1, -1);
            qint8& e = enabled[id];
            // -1 marks an id not looked up yet; after the first look it holds 0 or 1, so adding e
            // counts the walls that are on.
            if (e < 0) e = map.WallSettingData(id).Enabled ? 1 : 0;
            on += e;
        }
    }
    // Strictly more than half: in a 2×2 area, 2 walls on gives 4 > 4, which is false, and 3 gives
    // 6 > 4, which is true, so a tie counts as mostly off.
    return 2 * on > qint64(area.width()) * area.height();
}

WallTool::WallTool(ModMapEdit& state, Selection& selection, Prompter& prompter)
    : state_(state), selection_(selection), prompter_(prompter) {}

bool WallTool::Edit(const QString& text, int index, const std::function<void(WallData&)>& edit) {
    // The order of these checks is the precedence: a wall range beats a rectangle, which beats a
    // single square; with no selection nothing is done.
    QRect squares;
    if (const auto range = WallRange(selection_)) {
        if (range->IsEmpty()) return false;
        squares = QRect(QPoint(range->Left, range->Top), QPoint(range->Right, range->Bottom));
    } else if (selection_.HasRect()) {
        squares = selection_.Rect;
    } else if (selection_.HasSquare()) {
        squares = QRect(selection_.SelX, selection_.SelY, 1, 1);
    } else {
        return false;
    }
    auto command = MakeWallCommand(state_.Document, text, selection_.SelL, squares, index, edit);
    // A null command means no wall would change, so no empty step enters the undo history.
    if (!command) return false;
    // release() hands the command over to Push.
    state_.Document.Push(command.release());
    return true;
}

bool WallTool::PaintWalls(qint32 x, qint32 y, qint32 level, unsigned walls, quint32 drag,
                          bool on) {
    if (!state_.Document.map()) return false;
    bool changed = false;
    // Bits 0 to 3 pick the walls: walls = 5 (binary 0101) pushes commands for walls 0 and 2 only;
    // higher bits are never looked at.
    for (int i = 0; i < 4; ++i) {
        if (!(walls & (1u << i))) continue;
        auto command =
            MakeWallCommand(state_.Document, on ? WallPaintText() : WallEraseText(), level,
                            QRect(x, y, 1, 1), i, [on](WallData& wall) { wall.Enabled = on; });
        if (!command) continue;
        // Each command of one drag carries the same key, so the stack can join them into a single
        // undo step.
        command->SetMergeKey(drag);
        state_.Document.Push(command.release());
        changed = true;
    }
    return changed;
}

bool WallTool::SwitchWall(int index, int value) {
    Map* map = state_.Document.map();
    if (!map) return false;
    bool on = value == 1;
    // Over a rectangle the button's own state means little: the walls go opposite to what
    // most of them show, so pressing again flips them all back.
    if (selection_.HasRect() && !WallRange(selection_)) {
        // For example, with 3 of 4 walls on, on becomes false and the switch turns all four off.
        on = !MostWallsOn(*map, selection_.SelL, selection_.Rect, index);
    }
    return Edit(WallSwitchText(), index, [on](WallData& wall) { wall.Enabled = on; });
}

bool WallTool::EditColor(int index) {
    Map* map = state_.Document.map();
    if (!map) return false;
    // A range or rectangle has no single wall to read a preset from, so the preset stays 0 there.
    const bool range = WallRange(selection_).has_value() || selection_.HasRect();
    if (!range && !selection_.HasSquare()) return false;

    qint32 preset = 0;
    if (!range) {
        const Wall wall =
            map->Square(selection_.SelX, selection_.SelY, selection_.SelL).Wall(index);
        preset = Conv::toInt32Or(wall.Color(), 0);
    }
    const std::optional<quint32> chosen = prompter_.pickColor(static_cast<quint32>(preset));
    // The old design wrote the default back on cancel, which blackened a whole range; a
    // cancel here leaves every wall as it was.
    if (!chosen) return false;
    // The unsigned colour is stored as signed decimal text, the same form the preset is read back
    // from with toInt32Or; 4294967295 is written as "-1".
    const QString text = QString::number(static_cast<qint32>(*chosen));
    return Edit(WallColorText(), index, [&text](WallData& wall) { wall.Color = text; });
}

bool WallTool::EditValue(WallValue value, int index) {
    Map* map = state_.Document.map();
    if (!map) return false;
    const bool range = WallRange(selection_).has_value() || selection_.HasRect();
    if (!range && !selection_.HasSquare()) return false;

    QString preset;
    if (!range) {
        const Wall wall =
            map->Square(selection_.SelX, selection_.SelY, selection_.SelL).Wall(index);
        // The preset is the current value in decimal, so OK without typing writes the same number
        // back.
        preset = QString::number(Get(wall, value));
    }
    const std::optional<QString> answer =
        prompter_.input(QStringLiteral("Neuer Wert:"), WallValueTitle(value), preset);
    // An input box cannot tell OK on an empty field from Cancel; both leave the walls alone.
    if (!answer || answer->trimmed().isEmpty()) return false;
    const std::optional<qint32> number = Conv::parseWholeNumber(*answer);
    // A wall cannot be thinner than nothing; a file's negative value is kept as it is.
    if (!number || (value == WallValue::Thickness && *number < 0)) {
        prompter_.message(QStringLiteral("Ungültige Daten."), MsgStyle::Exclamation,
                          QStringLiteral("Fehler"));
        return false;
    }
    const qint32 n = *number;
    // Only the field chosen by value is written; the other three values and the colour stay as
    // they were.
    return Edit(WallValueText(value), index, [value, n](WallData& wall) {
        switch (value) {
            case WallValue::Thickness:
                wall.Thickness = n;
                break;
            case WallValue::NameID:
                wall.NameID = n;
                break;
            case WallValue::Stability:
                wall.Stability = n;
                break;
            case WallValue::Heat:
                wall.Heat = n;
                break;
        }
    });
}

}  // namespace mapedit
