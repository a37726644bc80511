#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "document/placedobjects.h"
#include "editing/objecttool.h"

class QAction;
class QMenu;
class QMimeData;

namespace mapedit {

class MapView;
class frmPopupControl;
struct ModMapEdit;
struct Platform;
struct Selection;
struct VisibleRange;

// What the object menu needs of the window it lives in: the board, the menus and items it fills
// and enables (found by objectName), the selected square, the toolbox's status panel, and the
// object that "Letztes Löschen rückgängig" brings back.
class ObjectMenuHost {
public:
    virtual ~ObjectMenuHost() = default;
    virtual MapView& View() = 0;
    virtual QAction* Action(const QString& name) const = 0;
    virtual QMenu* Menu(const QString& name) const = 0;
    // The square a board cell stands for; null outside the map.
    virtual QPoint SquareAtCell(int Index) const = 0;
    virtual mapedit::Selection& Selection() = 0;
    virtual frmPopupControl& PopupControl() = 0;

    // The last deleted object: its file, the backup it was moved to and its caption.
    QString UndoFile;
    QString UndoBakFile;
    QString UndoCaption;
};

// The placed-object overlay of a redraw pass (installed as the board's object overlay): fresh
// tooltips in the object views' style, the ids of the mode's objects on their cells (none read
// outside the modes 1 to 4), a nested pass that paints the walls again, then the tips go live.
void RunObjectOverlay(MapView& view, const VisibleRange& range, PlacedObjects& objects);

// The main window's object menu mnuInsObj and the object edits the user reaches from the board:
// the menu the toolbox's four object buttons open on the selected square ("(Neu)", one
// "... ändern" and one delete item per object of the square), "Letztes Löschen rückgängig",
// the drop of a class on a cell and the drag of an object from one cell to another.
class ObjectMenu : public QObject {
    Q_OBJECT
public:
    ObjectMenu(ObjectMenuHost& window, ModMapEdit& state, Platform& platform,
               QObject* parent = nullptr);

    ObjectTool& Tool() { return tool_; }

    // The object menu of kind letter ('h', 'c', 'i', 's') for the selected square: the items
    // are built (BuildItems) and the menu pops up at the mouse pointer.
    void Show(QChar kindLetter);
    // Steps before the popup: the last menu's copies go, the kind becomes the insert target
    // (its id key and folder the tags of mnuInsObj and mnuInsNew), and each object of the kind
    // on the selected square gets an edit and a delete item captioned "id [class]" whose data
    // is its file.
    void BuildItems(QChar kindLetter);

    // A new object on square (X, Y) of the level shown, of the insert target's kind.
    void InsertNewThing(const QString& NewClass, qint32 X, qint32 Y);
    // Text dropped on board cell Index: a new object of that class on the cell's square.
    void DropText(int Index, const QString& text);

    // The start of a drag on board cell Index: in an object view the first object of the
    // shown kind on the cell's square is dragged.
    void StartDrag(int Index);
    // Dragged object data dropped on board cell Index: the object moves to the cell's square.
    void DropObject(int Index, const QByteArray& data);
    // Runs a drag of the data (the default: a QDrag from the board); tests record it instead.
    using DragRunner = std::function<void(QMimeData*)>;
    void SetDragRunner(DragRunner runner) { dragRunner_ = std::move(runner); }

    void mnuInsNew_Click();
    void mnuEditOld_Click(int k);
    void mnuDelOld_Click(int k);
    void mnuUndoLast_Click();
    // "Letztes Löschen rückgängig" is enabled exactly while the backup it would restore is
    // there: an undone deletion, a restore or a backup gone outside the editor disable it.
    void UpdateUndoLast();

private:
    QPoint SquareOfCell(int Index) const;
    void SetStatus(const QString& text);

    ObjectMenuHost& window_;
    ModMapEdit& state_;
    Platform& platform_;
    ObjectTool tool_;
    QList<PlacedObject> items_;  // the objects behind mnuEditOld(k) and mnuDelOld(k), k - 1
    DragRunner dragRunner_;
};

}  // namespace mapedit
