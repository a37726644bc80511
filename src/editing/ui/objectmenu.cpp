/*
 * Wires the main window's object commands: the insert and delete menus built for the selected
 * square, one-step undo of a deletion through a backup file, and dragging objects between board
 * squares. BuildItems rebuilds the numbered edit and delete entries and fills items_, which the
 * numbered click handlers index from 1, so the menu must be built before those entries fire. The
 * last deletion's file, backup and caption live on the host window and decide whether mnuUndoLast
 * is enabled. File work is done by tool_; this class turns menu picks, drags and drops into its
 * calls and shows prompts in the toolbox's panel 4.
 */
#include "editing/ui/objectmenu.h"

#include <QAction>
#include <QCursor>
#include <QDrag>
#include <QMenu>
#include <QMimeData>

#include "document/modmapedit.h"
#include "document/selection.h"
#include "editing/ui/frmpopupcontrol.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "toolkit/tooltips.h"
#include "view/objectoverlay.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"

namespace mapedit {

// Paints the visible range with a fresh tooltip set styled for objects, refreshes the view, and
// activates the view's live tooltips when it has any.
void RunObjectOverlay(MapView& view, const VisibleRange& range, PlacedObjects& objects) {
    ToolTips& tips = view.NewToolTips();
    SetObjectTipStyle(tips);
    const OverlayArea area{range.x0, range.x1, range.y0, range.y1, range.Level, range.Columns};
    DrawObjectOverlay(view.Board(), tips, view.WindowId(), area, view.ViewMode, objects);
    view.UpdateMapCnt(false, true, false, true, false);
    if (ToolTips* live = view.TT()) live->Activate();
}

namespace {

// Object names shared by every generated entry; their "index" property tells them apart, and index
// 0 is the fixed heading.
const QString kEditOld = QStringLiteral("mnuEditOld");
const QString kDelOld = QStringLiteral("mnuDelOld");

}  // namespace

ObjectMenu::ObjectMenu(ObjectMenuHost& window, ModMapEdit& state, Platform& platform,
                       QObject* parent)
    : QObject(parent),
      window_(window),
      state_(state),
      platform_(platform),
      tool_(state, platform.prompter, platform.launcher) {
    // The drag starts from the board widget and exec blocks until it ends; deleteLater frees the
    // QDrag once control returns to the event loop.
    dragRunner_ = [this](QMimeData* data) {
        auto* drag = new QDrag(window_.View().lblSquare());
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        drag->deleteLater();
    };
    connect(window_.Action(QStringLiteral("mnuInsNew")), &QAction::triggered, this,
            &ObjectMenu::mnuInsNew_Click);
    connect(window_.Action(QStringLiteral("mnuUndoLast")), &QAction::triggered, this,
            &ObjectMenu::mnuUndoLast_Click);
    // mnuDelOld(0) is the heading "vvv    (bitte wählen)    vvv": choosing it does nothing.

    MapView& view = window_.View();
    // The overlay reads state_.Objects at each drawing, so it shows the objects as they are then.
    view.SetObjectOverlay([this](MapView& v, const VisibleRange& range) {
        RunObjectOverlay(v, range, state_.Objects);
    });
    BoardWidget* board = view.lblSquare();
    connect(board, &BoardWidget::cellDragStarted, this, &ObjectMenu::StartDrag);
    connect(board, &BoardWidget::objectDropped, this, &ObjectMenu::DropObject);
    // An undo or redo can bring a backup back or make a new one (the board follows by itself).
    connect(&state_.Document, &MapDocument::objectsChanged, this, &ObjectMenu::UpdateUndoLast);
    // A backup can also go outside the editor; the menu shows the item as it is now.
    if (QMenu* edit = window_.Menu(QStringLiteral("mnuEdit"))) {
        connect(edit, &QMenu::aboutToShow, this, &ObjectMenu::UpdateUndoLast);
    }
}

void ObjectMenu::UpdateUndoLast() {
    // Enabled only while a backup name is recorded and that file still exists.
    window_.Action(QStringLiteral("mnuUndoLast"))
        ->setEnabled(!window_.UndoBakFile.isEmpty() && FileTools::FileExists(window_.UndoBakFile));
}

QPoint ObjectMenu::SquareOfCell(int Index) const {
    return window_.SquareAtCell(Index);
}

void ObjectMenu::SetStatus(const QString& text) {
    window_.PopupControl().SetPanelText(4, text);
}

void ObjectMenu::BuildItems(QChar kindLetter) {
    QMenu* menu = window_.Menu(QStringLiteral("mnuInsObj"));
    QMenu* del = window_.Menu(QStringLiteral("mnuDelObj"));
    for (QAction* item : menu->actions() + del->actions()) {
        const QVariant index = item->property("index");
        // Removes only generated entries, named as above with an index of 1 or more; the heading
        // at index 0 and the fixed items stay.
        if ((item->objectName() == kEditOld || item->objectName() == kDelOld) && index.isValid() &&
            index.toInt() >= 1) {
            delete item;
        }
    }
    items_.clear();

    // An unknown letter leaves both menus with their fixed items only and items_ empty.
    const std::optional<ObjectKind> kind = KindForLetter(kindLetter);
    if (!kind) return;
    const ObjectKindInfo& info = KindInfo(*kind);
    state_.Objects.SetInsertTarget(*kind);
    menu->menuAction()->setData(info.idKey);
    window_.Action(QStringLiteral("mnuInsNew"))->setData(state_.Objects.Folder(*kind));

    const Selection& sel = window_.Selection();
    items_ = state_.Objects.ObjectsAt(*kind, sel.SelX, sel.SelY, sel.SelL);
    QAction* before = del->menuAction();
    // Entry k stands for items_[k - 1]; each lambda keeps its own k. Edit entries go into
    // mnuInsObj just before the delete submenu's item, delete entries at the end of mnuDelObj.
    for (int k = 1; k <= items_.size(); ++k) {
        const PlacedObject& object = items_[k - 1];
        for (const QString& name : {kEditOld, kDelOld}) {
            auto* item = new QAction(object.Caption(), name == kEditOld ? menu : del);
            item->setObjectName(name);
            item->setProperty("index", k);
            item->setData(object.path);
            if (name == kEditOld) {
                menu->insertAction(before, item);
                connect(item, &QAction::triggered, this, [this, k] { mnuEditOld_Click(k); });
            } else {
                del->addAction(item);
                connect(item, &QAction::triggered, this, [this, k] { mnuDelOld_Click(k); });
            }
        }
    }
}

void ObjectMenu::Show(QChar kindLetter) {
    BuildItems(kindLetter);
    QMenu* menu = window_.Menu(QStringLiteral("mnuInsObj"));
    // mnuInsNew as default is drawn as the menu's main choice; the menu opens at the pointer.
    menu->setDefaultAction(window_.Action(QStringLiteral("mnuInsNew")));
    menu->popup(QCursor::pos());
}

void ObjectMenu::mnuInsNew_Click() {
    const Selection& sel = window_.Selection();
    InsertNewThing(QString(), sel.SelX, sel.SelY);
}

void ObjectMenu::InsertNewThing(const QString& NewClass, qint32 X, qint32 Y) {
    // NoKind means no object kind was chosen yet; the prompt goes to the toolbox's panel 4.
    if (tool_.InsertNewThing(NewClass, X, Y, window_.View().Level) == ObjectTool::Result::NoKind) {
        SetStatus(ObjectTool::ChooseKindFirstText());
    }
}

void ObjectMenu::DropText(int Index, const QString& text) {
    // The dropped text is the new object's class; a null point, (0, 0), ends the call.
    const QPoint square = SquareOfCell(Index);
    if (square.isNull()) return;
    InsertNewThing(text, square.x(), square.y());
}

void ObjectMenu::mnuEditOld_Click(int k) {
    // The check keeps an entry's k within items_ as it stands now, since items_ is rebuilt by each
    // BuildItems.
    if (k < 1 || k > items_.size()) return;
    tool_.Edit(items_[k - 1].path);
}

void ObjectMenu::mnuDelOld_Click(int k) {
    if (k < 1 || k > items_.size()) return;
    const PlacedObject object = items_[k - 1];
    QString backup;
    // Only a completed deletion is recorded; the record holds one deletion, so a new one replaces
    // the last.
    if (tool_.Delete(object, &backup) != ObjectTool::Result::Done) return;
    window_.UndoFile = object.path;
    window_.UndoBakFile = backup;
    window_.UndoCaption = object.Caption();
    UpdateUndoLast();
}

void ObjectMenu::mnuUndoLast_Click() {
    // Restores from the recorded trio; UpdateUndoLast then checks again whether the backup file
    // still exists.
    tool_.Restore(window_.UndoFile, window_.UndoBakFile, window_.UndoCaption);
    UpdateUndoLast();
}

void ObjectMenu::StartDrag(int Index) {
    const MapView& view = window_.View();
    // The kind comes from the view mode; no kind, no square, no open map or no object at the
    // square means no drag, and the press stays the board's.
    const std::optional<ObjectKind> kind = KindForViewMode(view.ViewMode);
    const QPoint square = SquareOfCell(Index);
    if (!kind || square.isNull() || !state_.IsMapOpen()) return;
    const QList<PlacedObject> objects =
        state_.Objects.ObjectsAt(*kind, square.x(), square.y(), view.Level);
    if (objects.isEmpty()) return;
    // The press is the object's now: moving it paints no wall and its release is no click.
    window_.View().lblSquare()->TakePress();
    auto* data = new QMimeData;
    // The file's path only, no text: a drop elsewhere must not take it for a class.
    data->setData(QString::fromLatin1(BoardWidget::kObjectMimeType),
                  objects.first().path.toUtf8());
    // Only the first object at the square is dragged.
    dragRunner_(data);
}

void ObjectMenu::DropObject(int Index, const QByteArray& data) {
    const QString path = QString::fromUtf8(data);
    // The kind is worked out from the dragged file's path; an unknown kind, no square or an
    // unreadable file ends the drop, and otherwise the object moves to the square under the cell.
    const std::optional<ObjectKind> kind = state_.Objects.KindOfFile(path);
    const QPoint square = SquareOfCell(Index);
    if (!kind || square.isNull()) return;
    const std::optional<PlacedObject> object = state_.Objects.Read(*kind, path);
    if (!object) return;
    tool_.Move(*object, square.x(), square.y());
}

}  // namespace mapedit
