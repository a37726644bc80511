// The main window's object list: "Objektliste" in "Ansicht", the class browser's two searches
// for a class's objects, and the jumps from a row to its square, on this map or another.
#include <QAction>
#include <QMenu>

#include "app/ui/frmmapeditmain.h"
#include "catalogue/ui/frmclasses.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "editing/ui/frmobjectlist.h"
#include "editing/ui/frmpopupcontrol.h"
#include "toolkit/ui/windowposition.h"
#include "view/ui/mapview.h"

namespace mapedit {

namespace {

// Only humans, creatures, items and sprites have objects on the map; floors, ceilings and any
// other kind give nullopt, and both class searches then do nothing.
std::optional<ObjectKind> ObjectKindOfClass(ClassKind kind) {
    switch (kind) {
        case ClassKind::Human:
            return ObjectKind::Human;
        case ClassKind::Creature:
            return ObjectKind::Creature;
        case ClassKind::Item:
            return ObjectKind::Item;
        case ClassKind::Sprite:
            return ObjectKind::Sprite;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The list window is created on first use and reused after; objectList_ stays null until some
// caller goes through here. It is loaded and wired before it first fills with the open map's
// objects.
frmObjectList& frmMapEditMain::ObjectList() {
    if (!objectList_) {
        objectList_ = new frmObjectList(state_, platform_, this);
        objectList_->Load();
        KeepOnScreenWhenShown(*objectList_);
        connect(objectList_, &frmObjectList::jumpRequested, this, &frmMapEditMain::JumpToSquare);
        connect(objectList_, &frmObjectList::openRequested, this,
                &frmMapEditMain::OpenMapAtSquare);
        objectList_->ShowOpenMap();
    }
    return *objectList_;
}

void frmMapEditMain::ConnectObjectList() {
    QAction* item = Action(QStringLiteral("mnuViewObjectList"));
    if (!item) return;
    item->setCheckable(true);
    // Checking the item builds the list if needed, shows it and brings it to the front; unchecking
    // hides it.
    connect(item, &QAction::triggered, this, [this](bool checked) {
        frmObjectList& list = ObjectList();
        list.setVisible(checked);
        if (checked) list.raise();
    });
    if (QMenu* menu = Menu(QStringLiteral("mnuView"))) {
        // The check mark is set afresh each time the menu opens, so a list hidden some other way,
        // or never created, shows unchecked.
        connect(menu, &QMenu::aboutToShow, this,
                [this, item] { item->setChecked(objectList_ && objectList_->isVisible()); });
    }
}

void frmMapEditMain::ConnectClassSearches(frmClasses& classes) {
    connect(&classes, &frmClasses::findClassUses, this,
            [this](ClassKind kind, const QString& key) {
                // A floor or ceiling class returns here before the list window is created, so such
                // a search opens nothing.
                const std::optional<ObjectKind> objectKind = ObjectKindOfClass(kind);
                if (!objectKind) return;
                frmObjectList& list = ObjectList();
                list.ShowClassUses(*objectKind, key);
                list.show();
                list.raise();
            });
    connect(&classes, &frmClasses::findClassInAllMaps, this,
            [this](ClassKind kind, const QString& key) {
                const std::optional<ObjectKind> objectKind = ObjectKindOfClass(kind);
                if (!objectKind) return;
                frmObjectList& list = ObjectList();
                list.ShowClassInAllMaps(*objectKind, key);
                list.show();
                list.raise();
            });
}

void frmMapEditMain::RefreshObjectList() {
    // Only a list showing the open map is rebuilt; one showing results from all maps keeps them,
    // and nothing is built before the list exists.
    if (objectList_ && !objectList_->Model().AllMaps()) objectList_->ShowOpenMap();
}

void frmMapEditMain::JumpToSquare(qint32 x, qint32 y, qint32 l) {
    const Map* map = state_.Document.map();
    if (!map) return;
    // Squares count from 1 up to the map's counts inclusive. For example, on a 10 × 10 map with 2
    // levels, (11, 3, 1) or (4, 4, 0) only sets the status text.
    if (x < 1 || y < 1 || l < 1 || x > map->CountX() || y > map->CountY() || l > map->CountL()) {
        SetStatusText(
            QStringLiteral("Das Objekt steht auf keinem Feld der Karte (%1, %2, Ebene %3).")
                .arg(x)
                .arg(y)
                .arg(l));
        return;
    }
    // The level changes only when it differs, and the square is then selected on that level.
    if (view_->Level != l) view_->SetLevel(l);
    SelectSquare(x, y);
}

void frmMapEditMain::OpenMapAtSquare(const QString& name, qint32 x, qint32 y, qint32 l) {
    // The name compares without regard to case. The open map is not opened again, and another map
    // must open through OpenRecent, or there is no jump. The bounds check then runs against the
    // map that is open now.
    const bool open = state_.IsMapOpen() && state_.MapName.compare(name, Qt::CaseInsensitive) == 0;
    if (!open && !commands_->OpenRecent(name)) return;
    JumpToSquare(x, y, l);
}

}  // namespace mapedit
