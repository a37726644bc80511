#include "editing/walltool.h"

#include "document/map.h"
#include "document/modmapedit.h"
#include "document/wallcommand.h"
#include "toolkit/conv.h"
#include "toolkit/prompter.h"

namespace mapedit {

namespace {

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
    return QStringLiteral("Wandhitze");
}

WallTool::WallTool(ModMapEdit& state, Selection& selection, Prompter& prompter)
    : state_(state), selection_(selection), prompter_(prompter) {}

bool WallTool::Edit(const QString& text, int index, const std::function<void(WallData&)>& edit) {
    QRect squares;
    if (const auto range = WallRange(selection_)) {
        if (range->IsEmpty()) return false;
        squares = QRect(QPoint(range->Left, range->Top), QPoint(range->Right, range->Bottom));
    } else if (selection_.HasSquare()) {
        squares = QRect(selection_.SelX, selection_.SelY, 1, 1);
    } else {
        return false;
    }
    auto command = MakeWallCommand(state_.Document, text, selection_.SelL, squares, index, edit);
    if (!command) return false;
    state_.Document.Push(command.release());
    return true;
}

bool WallTool::PaintWalls(qint32 x, qint32 y, qint32 level, unsigned walls, quint32 drag) {
    if (!state_.Document.map()) return false;
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        if (!(walls & (1u << i))) continue;
        auto command = MakeWallCommand(state_.Document, WallPaintText(), level, QRect(x, y, 1, 1),
                                       i, [](WallData& wall) { wall.Enabled = true; });
        if (!command) continue;
        command->SetMergeKey(drag);
        state_.Document.Push(command.release());
        changed = true;
    }
    return changed;
}

bool WallTool::SwitchWall(int index, int value) {
    if (!state_.Document.map()) return false;
    const bool on = value == 1;
    return Edit(WallSwitchText(), index, [on](WallData& wall) { wall.Enabled = on; });
}

bool WallTool::EditColor(int index) {
    Map* map = state_.Document.map();
    if (!map) return false;
    const bool range = WallRange(selection_).has_value();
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
    const QString text = QString::number(static_cast<qint32>(*chosen));
    return Edit(WallColorText(), index, [&text](WallData& wall) { wall.Color = text; });
}

bool WallTool::EditValue(WallValue value, int index) {
    Map* map = state_.Document.map();
    if (!map) return false;
    const bool range = WallRange(selection_).has_value();
    if (!range && !selection_.HasSquare()) return false;

    QString preset;
    if (!range) {
        const Wall wall =
            map->Square(selection_.SelX, selection_.SelY, selection_.SelL).Wall(index);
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
