// The board's editing over a selected rectangle: the rectangle itself (drag, Shift+click,
// Escape), painting walls as a mode, copy, cut, paste and clearing, rooms, the sector fill and
// the board's context menu. The edits are built in editing/ (boardedits, mapclip) as one
// command each; here they are asked for, pushed and reported.
#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>

#include "app/ui/frmmapeditmain.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/sectorcommands.h"
#include "editing/boardedits.h"
#include "editing/mapclip.h"
#include "editing/sectorassign.h"
#include "editing/ui/frmpopupcontrol.h"
#include "editing/ui/frmsectorselect.h"
#include "editing/ui/objectmenu.h"
#include "editing/ui/tooltoolbar.h"
#include "editing/walltool.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"
#include "view/viewmodes.h"

namespace mapedit {

namespace {

// The toolbox's wall toggles in their order on the bar, with the wall each switches.
const struct {
    // wall is the index that Square::Wall and SwitchWall take. The order on the bar is north,
    // south, west, east, so position and index differ: east is 2 but comes last.
    int wall;
    const char* caption;
} kWallItems[] = {{0, "Wand Norden"}, {1, "Wand Süden"}, {3, "Wand Westen"}, {2, "Wand Osten"}};

// Looks the caption up by wall index. An index not in the table gives an empty name, which leaves
// the status text's %1 blank.
QString WallName(int wall) {
    for (const auto& item : kWallItems) {
        if (item.wall == wall) return QString::fromUtf8(item.caption);
    }
    return {};
}

// A pen pointing at the square under its tip (the tip is the hot spot, bottom left).
QCursor PenCursor() {
    // The pen is drawn twice, a wide white stroke under a narrower black one, so it stays visible
    // on light and dark squares. The hot spot (1, 22) lies just past the stroke's lower-left end
    // at (3, 20).
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(3, 20, 19, 4);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(3, 20, 19, 4);
    p.end();
    return QCursor(pixmap, 1, 22);
}

// Turns two corners given in any order into an inclusive rectangle. For example, (5, 2) and (3, 4)
// give left 3, top 2, right 5, bottom 4, which is 3 x 3 squares.
QRect Between(qint32 x1, qint32 y1, qint32 x2, qint32 y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2), std::max(y1, y2)));
}

}  // namespace

// Returns the selected rectangle if there is one, else the selected square as 1 x 1, else a null
// rectangle. Callers treat the null rectangle as nothing selected.
QRect frmMapEditMain::TargetSquares() const {
    if (selection_.HasRect()) return selection_.Rect;
    if (selection_.HasSquare()) return QRect(selection_.SelX, selection_.SelY, 1, 1);
    return {};
}

// Every rectangle change goes through here, so the view redraws the selection and the status line
// follows.
void frmMapEditMain::SetSelectedRect(const QRect& squares) {
    selection_.Rect = squares;
    view_->SelectionChanged();
    UpdateStatusLine();
}

void frmMapEditMain::BoardClicked(int index, Qt::MouseButton button, QPoint globalPos) {
    const BoardModel& board = view_->Board();
    // Only cells that carry a map coordinate tag react to clicks.
    if (!board.IsCell(index) || !board.Cell(index).HasTag) return;
    const qint32 x = board.Cell(index).TagX, y = board.Cell(index).TagY;
    // A right click inside the current rectangle on the shown level keeps the rectangle, so the
    // menu acts on all of it. Anywhere else, the rectangle is dropped and the clicked square
    // selected first, so the menu's wall checks and commands apply to that square.
    if (button == Qt::RightButton) {
        if (!state_.IsMapOpen()) return;
        const bool inRect = selection_.HasRect() && selection_.SelL == view_->Level &&
                            selection_.Rect.contains(x, y);
        if (!inRect) {
            selection_.Rect = QRect();
            SelectSquare(x, y);
            if (paintWalls_) ShowPaintWalls();
        }
        ShowBoardMenu(x, y, globalPos);
        return;
    }
    if (button != Qt::LeftButton) return;  // a cell label raised its click for the left only
    const bool shift = view_->lblSquare()->PressModifiers() & Qt::ShiftModifier;
    // Shift+click stretches a rectangle from the selected square to the clicked one. This happens
    // only when SelectionMode is 0 and the selection is on the shown level; otherwise it is
    // handled as an ordinary click.
    if (shift && selection_.HasSquare() && selection_.SelectionMode == 0 &&
        selection_.SelL == view_->Level) {
        SetSelectedRect(Between(selection_.SelX, selection_.SelY, x, y));
        return;
    }
    lblSquare_Click(index);
    if (paintWalls_) ShowPaintWalls();
}

// Called for each square a drag passes over. In wall-painting mode it paints; otherwise the first
// call anchors a rectangle at the square and each later call stretches it.
void frmMapEditMain::BoardDragged(qint32 x, qint32 y) {
    Map* map = state_.Document.map();
    if (!map) return;
    if (paintWalls_) {
        // The sector map shows no walls, so a drag there draws none.
        if (view_->ViewMode == ViewSectorMap) return;
        if (!dragging_) {
            dragging_ = true;
            // Each drag gets a number that PaintWalls receives with every square of that drag.
            // After UINT32_MAX it wraps to 1, never 0. Whether Shift is held at the start decides
            // whether the whole drag erases or draws.
            dragNumber_ = dragNumber_ == UINT32_MAX ? 1 : dragNumber_ + 1;
            dragErases_ = view_->lblSquare()->PressModifiers() & Qt::ShiftModifier;
        }
        // 1u << paintSide_ turns the wall index into a one-bit mask; side 3 (west), for example,
        // gives 8. The last argument is true to draw and false to erase.
        walls_->PaintWalls(x, y, view_->Level, 1u << paintSide_, dragNumber_, !dragErases_);
        return;
    }
    // The object views keep their drags for the objects; a drag there changes nothing else.
    if (KindForViewMode(view_->ViewMode)) return;
    if (!rectDrag_) {
        const qint16 mode = selection_.SelectionMode;
        // Only SelectionMode 0 and 13 may start a rectangle; any other mode leaves the drag
        // without effect.
        if (mode != 0 && mode != 13) return;  // a range waits for its corners
        if (mode == 13) {
            // As a click would: the wall range ends.
            selection_.SelectionMode = 0;
            PopupControl().SetPanelText(4, QString());
        }
        // The drag's first square becomes both the selected square and the rectangle's fixed
        // corner, and later calls stretch the rectangle from it to the current square.
        rectDrag_ = true;
        selection_.SelX = x;
        selection_.SelY = y;
        selection_.SelL = view_->Level;
        ShowSelection();
        SetSelectedRect(QRect(x, y, 1, 1));
        return;
    }
    SetSelectedRect(Between(selection_.SelX, selection_.SelY, x, y));
}

// Keeps the menu item's check mark, the board cursor, the status text and the toolbox toggles in
// step with the mode.
void frmMapEditMain::SetPaintWalls(bool on) {
    const bool was = paintWalls_;
    paintWalls_ = on;
    if (QAction* item = Action(QStringLiteral("mnuPaintWalls"))) item->setChecked(on);
    if (on) {
        view_->lblSquare()->setCursor(PenCursor());
    } else {
        view_->lblSquare()->unsetCursor();
    }
    ShowPaintWalls();
    // This runs only when the mode is switched off. The toggles, which showed the paint side, go
    // back to the selected square's walls, or are all cleared when there is no square or no open
    // map.
    if (was && !on && popup_) {
        // The toggles mirror the selected square's walls again.
        if (selection_.HasSquare() && state_.IsMapOpen()) {
            ShowSelection();
        } else {
            for (int i = 0; i < 4; ++i)
                popup_->tbrOne().SetValue(QStringLiteral("Wall%1").arg(i), 0);
        }
    }
}

void frmMapEditMain::ShowPaintWalls() {
    // The status text names the side being painted. Outside the mode the text is cleared and the
    // toggles are left as they are; inside it, exactly one toggle, the paint side, is set.
    statusMode_->setText(paintWalls_ ? QString::fromUtf8("Wände zeichnen: %1 "
                                                         "(Umschalt+Ziehen entfernt)")
                                           .arg(WallName(paintSide_))
                                     : QString());
    if (!paintWalls_) return;
    for (int i = 0; i < 4; ++i) {
        PopupControl().tbrOne().SetValue(QStringLiteral("Wall%1").arg(i), i == paintSide_ ? 1 : 0);
    }
}

// Copies into both the internal clip and the system clipboard as text. clipText_ keeps that text
// so a later paste can tell its own copy from foreign text. Returns false, with a message, when
// there is no map or no target.
bool frmMapEditMain::CopyTarget() {
    Map* map = state_.Document.map();
    const QRect target = TargetSquares();
    if (!map || target.isNull()) {
        platform_.prompter.message(QStringLiteral("Kein Kartenfeld gewählt!"),
                                   MsgStyle::Exclamation, QStringLiteral("Info"));
        return false;
    }
    clip_ = std::make_unique<MapClip>(CopyClip(*map, state_.Objects, selection_.SelL, target));
    clipText_ = ClipText(*clip_);
    QGuiApplication::clipboard()->setText(clipText_);
    StatusLine().showMessage(QStringLiteral("Kopiert: %1 Felder, %2 Objekte.")
                                 .arg(clip_->Squares())
                                 .arg(clip_->objects.size()));
    return true;
}

void frmMapEditMain::mnuCopy_Click() {
    CopyTarget();
}

void frmMapEditMain::mnuCut_Click() {
    // Cut is a copy followed by a clear of the same squares that also takes every object on them.
    // If the copy fails, nothing is cleared.
    if (!CopyTarget()) return;
    const QRect target = TargetSquares();
    QString failure;
    auto command =
        MakeClearCommand(state_.Document, platform_.prompter, CutText(), selection_.SelL, target,
                         state_.Objects.ObjectsOn(selection_.SelL, target), &failure);
    // Any command that was built is pushed before any failure is reported, and each case is
    // handled without the other.
    if (command) state_.Document.Push(command.release());
    if (!failure.isEmpty()) {
        platform_.prompter.message(QStringLiteral("Ausschneiden nicht möglich: ") + failure,
                                   MsgStyle::Critical, QStringLiteral("Fehler"));
    }
}

void frmMapEditMain::mnuClearSelection_Click() {
    const QRect target = TargetSquares();
    if (!state_.IsMapOpen() || target.isNull()) {
        platform_.prompter.message(QStringLiteral("Kein Kartenfeld gewählt!"),
                                   MsgStyle::Exclamation, QStringLiteral("Info"));
        return;
    }
    // The objects are listed first so the user is asked once, with their count. Answering anything
    // but Yes empties the list, so only walls and sectors are cleared.
    QList<PlacedObject> objects = state_.Objects.ObjectsOn(selection_.SelL, target);
    if (!objects.isEmpty()) {
        const QString question =
            objects.size() == 1
                ? QStringLiteral("Auf der Auswahl liegt 1 Objekt. Soll es gelöscht werden?")
                : QStringLiteral("Auf der Auswahl liegen %1 Objekte. Sollen sie gelöscht werden?")
                      .arg(objects.size());
        if (platform_.prompter.message(question, MsgStyle::YesNo | MsgStyle::Question,
                                       ClearText()) != MsgAnswer::Yes) {
            objects.clear();  // the walls and sectors still go; the objects stay
        }
    }
    QString failure;
    auto command = MakeClearCommand(state_.Document, platform_.prompter, ClearText(),
                                    selection_.SelL, target, objects, &failure);
    if (command) state_.Document.Push(command.release());
    if (!failure.isEmpty()) {
        platform_.prompter.message(QStringLiteral("Auswahl leeren nicht möglich: ") + failure,
                                   MsgStyle::Critical, QStringLiteral("Fehler"));
    }
}

void frmMapEditMain::mnuPaste_Click() {
    if (!state_.IsMapOpen() || !selection_.HasSquare()) {
        platform_.prompter.message(QStringLiteral("Kein Kartenfeld gewählt!"),
                                   MsgStyle::Exclamation, QStringLiteral("Info"));
        return;
    }
    const QString text = QGuiApplication::clipboard()->text();
    std::optional<MapClip> parsed;
    const MapClip* clip = nullptr;
    // The internal clip is used only while the clipboard holds exactly the text this window put
    // there. Any other text is parsed, and a parse error ends the paste with a message.
    if (clip_ && text == clipText_) {
        clip = clip_.get();  // our own copy: no need to read it back
    } else {
        QString error;
        parsed = ParseClip(text, &error);
        if (!parsed) {
            platform_.prompter.message(error, MsgStyle::Exclamation, PasteText());
            return;
        }
        clip = &*parsed;
    }
    // The paste goes to the shown level at the selected square. SelL is then set to that level, so
    // the pasted rectangle is selected on the right level.
    const qint32 level = view_->Level;
    QString failure;
    Paste paste = MakePasteCommand(state_.Document, state_.Objects, platform_.prompter, *clip,
                                   level, QPoint(selection_.SelX, selection_.SelY), &failure);
    // paste.error ends the paste before anything is pushed. failure is checked only after the
    // push.
    if (!paste.error.isEmpty()) {
        platform_.prompter.message(QString::fromUtf8("Einfügen nicht möglich: ") + paste.error,
                                   MsgStyle::Critical, QStringLiteral("Fehler"));
        return;
    }
    if (paste.command) state_.Document.Push(paste.command.release());
    if (!failure.isEmpty()) {
        platform_.prompter.message(QString::fromUtf8("Einfügen nicht möglich: ") + failure,
                                   MsgStyle::Critical, QStringLiteral("Fehler"));
        return;
    }
    selection_.SelL = level;
    if (!paste.squares.isNull()) SetSelectedRect(paste.squares);
    // Squares of the clip that fell outside the map were left out. The paste still stands, and an
    // informational note gives how many were dropped.
    if (paste.leftOut > 0) {
        platform_.prompter.message(
            QStringLiteral("%1 Felder liegen außerhalb der Karte und wurden ausgelassen.")
                .arg(paste.leftOut),
            MsgStyle::Information, PasteText());
    }
}

void frmMapEditMain::mnuDrawRoom_Click() {
    const QRect target = TargetSquares();
    if (!state_.IsMapOpen() || target.isNull()) {
        platform_.prompter.message(QStringLiteral("Kein Kartenfeld gewählt!"),
                                   MsgStyle::Exclamation, QStringLiteral("Info"));
        return;
    }
    // When MakeRoomCommand returns null, nothing is pushed and nothing is reported.
    if (auto command = MakeRoomCommand(state_.Document, selection_.SelL, target)) {
        state_.Document.Push(command.release());
    }
}

void frmMapEditMain::mnuFillSector_Click() {
    Map* map = state_.Document.map();
    if (!map || !selection_.HasSquare()) {
        platform_.prompter.message(QStringLiteral("Kein Kartenfeld gewählt!"),
                                   MsgStyle::Exclamation, QStringLiteral("Info"));
        return;
    }
    // The square's current sector is passed to the dialog; a cancelled dialog (nullopt) changes
    // nothing.
    const QString current =
        map->Square(selection_.SelX, selection_.SelY, selection_.SelL).Sector();
    const std::optional<QString> chosen = SelectSector(
        map->Sectors(), SectorSquareText(selection_.SelX, selection_.SelY, selection_.SelL),
        current, false, nullptr, this);
    if (!chosen) return;
    // changed is filled by MakeFillCommand and shown even when no command was built, so a fill
    // that touches nothing reports 0 squares.
    qint64 changed = 0;
    auto command = MakeFillCommand(state_.Document, selection_.SelL,
                                   QPoint(selection_.SelX, selection_.SelY), *chosen, &changed);
    if (command) state_.Document.Push(command.release());
    StatusLine().showMessage(QString::fromUtf8("Sektor füllen: %1 Felder geändert.").arg(changed));
}

// The menu is built once on first use and then kept. It holds the four wall items, each with its
// wall index in the "index" property for ShowBoardMenu, then the sector dialog and one insert item
// per object-menu tool button. After those come the main window's Copy, Paste, Room and Fill
// actions, and last the start point.
QMenu& frmMapEditMain::BoardMenu() {
    if (boardMenu_) return *boardMenu_;
    boardMenu_ = new QMenu(QStringLiteral("Kartenfeld"), this);
    boardMenu_->setObjectName(QStringLiteral("mnuBoard"));
    const auto add = [this](const QString& caption, const char* name, int index) {
        auto* item = new QAction(caption, boardMenu_);
        item->setObjectName(QLatin1String(name));
        if (index >= 0) item->setProperty("index", index);
        boardMenu_->addAction(item);
        return item;
    };
    for (const auto& w : kWallItems) {
        QAction* item = add(QString::fromUtf8(w.caption), "mnuBoardWall", w.wall);
        item->setCheckable(true);
        const int wall = w.wall;
        connect(item, &QAction::triggered, this,
                [this, wall](bool checked) { walls_->SwitchWall(wall, checked ? 1 : 0); });
    }
    connect(add(QStringLiteral("Sektor..."), "mnuBoardSector", -1), &QAction::triggered, this,
            [this] { ChooseSquareSector(); });
    boardMenu_->addSeparator();
    for (const ToolButtonDef& def : ToolButtonDefs()) {
        if (def.tool.kind != ToolId::Kind::ObjectMenu) continue;
        const QChar letter = def.tool.object;
        connect(add(QString::fromUtf8(def.tip), "mnuBoardInsert", -1), &QAction::triggered, this,
                [this, letter] { objects_->Show(letter); });
    }
    boardMenu_->addSeparator();
    // These are the main window's own action objects, shared rather than copied, so their enabled
    // state is the same as in the main menu. ShowBoardMenu relies on this for Paste.
    for (const char* name : {"mnuCopy", "mnuPaste", "mnuDrawRoom", "mnuFillSector"}) {
        boardMenu_->addAction(Action(QLatin1String(name)));
    }
    boardMenu_->addSeparator();
    connect(add(QStringLiteral("Als Startpunkt festlegen"), "mnuBoardSetStart", -1),
            &QAction::triggered, this, [this] { mnuToolsSetCustomStart_Click(); });
    return *boardMenu_;
}

void frmMapEditMain::ShowBoardMenu(qint32 x, qint32 y, QPoint globalPos) {
    Map* map = state_.Document.map();
    if (!map) return;
    QMenu& menu = BoardMenu();
    // The wall checks are refreshed on each showing. Over a rectangle, an item is checked when
    // MostWallsOn reports so for its wall; otherwise it shows that wall on the clicked square.
    for (QAction* item : menu.actions()) {
        if (item->objectName() != QLatin1String("mnuBoardWall")) continue;
        const int wall = item->property("index").toInt();
        item->setChecked(selection_.HasRect()
                             ? MostWallsOn(*map, selection_.SelL, selection_.Rect, wall)
                             : map->Square(x, y, selection_.SelL).Wall(wall).Enabled());
    }
    // While the menu is up, Paste is enabled only if the clipboard text looks like a clip. The
    // single-shot connection sets it back to "map open" when the menu hides and then drops itself,
    // so connections do not pile up over repeated showings.
    Action(QStringLiteral("mnuPaste"))
        ->setEnabled(LooksLikeClip(QGuiApplication::clipboard()->text()));
    connect(
        &menu, &QMenu::aboutToHide, this,
        [this] { Action(QStringLiteral("mnuPaste"))->setEnabled(state_.IsMapOpen()); },
        Qt::SingleShotConnection);
    menu.popup(globalPos);
}

}  // namespace mapedit
