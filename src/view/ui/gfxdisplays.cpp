/*
 * Keeps the graphic view windows and the one engine they share. The engine is made for the first
 * added view and shut down when the last listed view closes, or when a view fails with none open.
 * Document signals become GfxChange notices, and scrolling, board rebuilds and board clicks become
 * BoardChanged calls, both passed to every listed window's view. The list lives in
 * state_.Displays; the view menu's removal list is rebuilt from it each time that menu opens. The
 * object passes itself to InitEngine and provides the open map, the board's visible part, the
 * selection and the pictures.
 */
#include "view/ui/gfxdisplays.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

#include "catalogue/classcatalogue.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/selection.h"
#include "toolkit/prompter.h"
#include "toolkit/ui/windowposition.h"
#include "view/gfxcatalogue.h"
#include "view/gfxplacedobjects.h"
#include "view/ui/frmdisplay.h"
#include "view/ui/frmnewdisplay.h"
#include "view/ui/mapview.h"

namespace mapedit {

namespace {

const QString kRemoveItem = QStringLiteral("mnuViewRemoveDisplayThis");

}  // namespace

GfxDisplays::GfxDisplays(ModMapEdit& state, MapDocument& document, Prompter& prompter,
                         MapView& view, const Selection& selection, QWidget& mainWindow,
                         ItemLookup items, QObject* parent)
    : QObject(parent),
      state_(state),
      prompter_(prompter),
      view_(view),
      selection_(selection),
      mainWindow_(mainWindow),
      items_(std::move(items)),
      runner_([](frmNewDisplay& dialog) { dialog.exec(); }),
      placedObjects_(std::make_unique<GfxPlacedObjects>(state.Objects)) {
    objects_ = placedObjects_.get();
    pictures_.SetCatalogue(
        [this](const QString& key) { return GfxCataloguePicture(CatalogueOf(state_), key); });
    // The catalogue was loaded afresh: its pictures may have changed.
    connect(&CatalogueOf(state_), &ClassCatalogue::UpdateViewRequested, this, [this] {
        pictures_.Clear();
        // The same notice a document sector change sends, level 0 and a null rectangle.
        Notify({GfxChange::Kind::Sectors, 0, QRect()});
    });
    if (QAction* add = items_(QStringLiteral("mnuViewAddDisplay"), -1)) {
        connect(add, &QAction::triggered, this, &GfxDisplays::mnuViewAddDisplay_Click);
    }
    if (QAction* remove = items_(QStringLiteral("mnuViewRemoveDisplay"), -1)) {
        removeMenu_ = remove->menu();
    }
    if (QAction* menu = items_(QStringLiteral("mnuView"), -1); menu && menu->menu()) {
        connect(menu->menu(), &QMenu::aboutToShow, this, &GfxDisplays::UpdateRemoveList);
    }
    ConnectDocument(document);
    // Scrolling either bar, a rebuilt board and a board click all tell the views the board
    // changed; BoardState then gives them the new visible part and selection.
    connect(view_.hscVP(), &QScrollBar::valueChanged, this, &GfxDisplays::BoardChanged);
    connect(view_.vscVP(), &QScrollBar::valueChanged, this, &GfxDisplays::BoardChanged);
    connect(&view_, &MapView::boardRebuilt, this, &GfxDisplays::BoardChanged);
    connect(&view_, &MapView::cellClicked, this, &GfxDisplays::BoardChanged);
}

GfxDisplays::~GfxDisplays() {
    CloseAll();
}

QString GfxDisplays::EngineKeyPath() {
    return QStringLiteral("SOFTWARE\\Vorlan-Games\\OrvoEngine\\Tools\\Map Editor") +
           QStringLiteral("\\GE");
}

void GfxDisplays::ConnectDocument(MapDocument& document) {
    connect(&document, &MapDocument::squaresChanged, this, [this](qint32 level, QRect squares) {
        Notify({GfxChange::Kind::Squares, level, squares});
    });
    connect(&document, &MapDocument::wallsChanged, this, [this](qint32 level, QRect squares) {
        Notify({GfxChange::Kind::Walls, level, squares});
    });
    connect(&document, &MapDocument::sectorsChanged, this, [this] {
        Notify({GfxChange::Kind::Sectors, 0, QRect()});
    });
    connect(&document, &MapDocument::mapPropertiesChanged, this, [this] {
        Notify({GfxChange::Kind::Properties, 0, QRect()});
    });
    connect(&document, &MapDocument::objectsChanged, this,
            [this](MapDocument::ObjectKind, qint32 x, qint32 y, qint32 l) {
                // An object change covers one square, a 1 by 1 rectangle at x, y on level l; the
                // object kind is not passed on.
                Notify({GfxChange::Kind::Objects, l, QRect(x, y, 1, 1)});
            });
    // A new size changes the whole picture, as new map-wide values do.
    connect(&document, &MapDocument::mapResized, this, [this] {
        Notify({GfxChange::Kind::Properties, 0, QRect()});
    });
}

void GfxDisplays::Notify(const GfxChange& change) {
    for (frmDisplay* display : Displays()) {
        if (GfxView* view = display->View()) view->MapChanged(change);
    }
}

void GfxDisplays::BoardChanged() {
    for (frmDisplay* display : Displays()) {
        if (GfxView* view = display->View()) view->BoardChanged();
    }
}

void GfxDisplays::SetPictureCatalogue(GfxPictureFiles::Catalogue catalogue) {
    pictures_.SetCatalogue(std::move(catalogue));
}

void GfxDisplays::mnuViewAddDisplay_Click() {
    // With an engine running the dialog offers no engine choice, and cmbEngine is read only when
    // none runs.
    frmNewDisplay dialog(registry_.Names(), engine_ != nullptr, &mainWindow_);
    runner_(dialog);
    if (!dialog.Apply) return;
    if (!engine_) {
        engine_ = registry_.Create(dialog.cmbEngine()->currentText());
        if (!engine_) {
            prompter_.message(QStringLiteral("Konnte Grafik-Engine nicht laden."),
                              MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
            return;
        }
        engine_->SetupEngine(nullptr, 36, 36, 100, 100, 150);
        bool ok = false;
        engine_->InitEngine(this, EngineKeyPath(), ok);
        if (!ok) {
            prompter_.message(
                QStringLiteral("Konnte Grafik-Engine laden, aber nicht initialisieren."),
                MsgStyle::OkOnly | MsgStyle::Exclamation, QStringLiteral("Fehler"));
            // An engine that did not start would make no view; the next request chooses anew.
            DropEngine();
            return;
        }
    }
    // The combo indexes count from 0, mode and style from 1: the second entry of each gives 2 (3D,
    // mini map).
    CreateDisplay(dialog.txtDisplayName()->text(), dialog.cmbViewMode()->currentIndex() + 1,
                  dialog.cmbViewStyle()->currentIndex() + 1);
}

bool GfxDisplays::CreateDisplay(const QString& Name, int VMode, int VStyle) {
    if (!engine_) return false;
    auto* display = new frmDisplay(&mainWindow_);
    display->SetTitle(Name);
    if (!display->Create(*engine_, VMode, VStyle)) {
        display->Terminate();
        delete display;
        // The engine lives only while a view is open.
        if (state_.Displays.isEmpty()) DropEngine();
        return false;
    }
    connect(display, &frmDisplay::closedByUser, this, &GfxDisplays::CloseDisplay);
    display->show();
    KeepOnScreen(*display);
    // Listed only once Create succeeded, so a failed window never enters the list.
    state_.Displays.append(display);
    return true;
}

void GfxDisplays::CloseDisplay(frmDisplay* display) {
    if (!display) return;
    display->Terminate();
    // A window no longer listed, such as one closed twice, leaves the engine alone. deleteLater is
    // used because this can run inside the window's own closeEvent.
    const bool listed = state_.Displays.removeOne(display);
    display->hide();
    display->deleteLater();
    if (listed && state_.Displays.isEmpty()) DropEngine();
}

void GfxDisplays::mnuViewRemoveDisplayThis_Click(int index) {
    // The menu numbers windows from 1; a number outside the current list does nothing.
    if (index < 1 || index > state_.Displays.size()) return;
    CloseDisplay(qobject_cast<frmDisplay*>(state_.Displays.at(index - 1)));
}

void GfxDisplays::CloseAll() {
    // Entries that are not frmDisplay windows are dropped here; CloseDisplay removes each window's
    // own entry, so the loop ends. The engine is dropped even when nothing was listed.
    while (!state_.Displays.isEmpty()) {
        auto* display = qobject_cast<frmDisplay*>(state_.Displays.first());
        if (!display) {
            state_.Displays.removeFirst();
            continue;
        }
        CloseDisplay(display);
    }
    DropEngine();
}

void GfxDisplays::DropEngine() {
    if (!engine_) return;
    engine_->ShutdownEngine();
    engine_.reset();
}

QList<frmDisplay*> GfxDisplays::Displays() const {
    QList<frmDisplay*> displays;
    for (QObject* object : state_.Displays) {
        if (auto* display = qobject_cast<frmDisplay*>(object)) displays.append(display);
    }
    return displays;
}

void GfxDisplays::UpdateRemoveList() {
    // Element 0 of the removal items is the placeholder, shown only when no window is open.
    QAction* none = items_(kRemoveItem, 0);
    if (none) none->setVisible(true);
    if (!removeMenu_) return;
    const QList<QAction*> actions = removeMenu_->actions();
    // Items built before carry an index of 1 or more and are removed; any other item stays.
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        QAction* item = *it;
        if (item->objectName() == kRemoveItem && item->property("index").toInt() >= 1) {
            removeMenu_->removeAction(item);
            delete item;
        }
    }
    const QList<frmDisplay*> displays = Displays();
    // Each item's number is its 1-based place in the list now, so the trigger closes the window at
    // that place.
    for (int i = 1; i <= displays.size(); ++i) {
        auto* item = new QAction(displays.at(i - 1)->Title(), removeMenu_);
        item->setObjectName(kRemoveItem);
        item->setProperty("index", i);
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, i] { mnuViewRemoveDisplayThis_Click(i); });
        removeMenu_->addAction(item);
    }
    if (none) none->setVisible(displays.isEmpty());
}

const Map* GfxDisplays::OpenMap() const {
    return state_.Document.map();
}

GfxBoardState GfxDisplays::BoardState() const {
    GfxBoardState board;
    board.Level = view_.Level;
    if (const Map* map = OpenMap()) {
        // The visible part is clipped to the map: a 20-column view at origin 15 on a map 30 wide
        // gives min(20, 30 - 15 + 1) = 16 columns, x 15 to 30.
        const int columns =
            std::min<qint64>(view_.Columns(), qint64(map->CountX()) - view_.OriginX + 1);
        const int rows = std::min<qint64>(view_.Rows(), qint64(map->CountY()) - view_.OriginY + 1);
        // An origin past the map's end leaves Visible null.
        if (columns > 0 && rows > 0)
            board.Visible = QRect(view_.OriginX, view_.OriginY, columns, rows);
    }
    if (selection_.HasSquare()) {
        board.SelX = selection_.SelX;
        board.SelY = selection_.SelY;
        board.SelL = selection_.SelL;
    }
    return board;
}

const GfxPictures& GfxDisplays::Pictures() const {
    // Set at each call, so a changed shared path takes effect; an empty path gives an empty
    // folder.
    pictures_.SetTextureFolder(state_.SharedPath.isEmpty()
                                   ? QString()
                                   : state_.SharedPath + QStringLiteral("/Images/Textures"));
    return pictures_;
}

void GfxDisplays::ScrollBoardTo(qint32 x, qint32 y) {
    // The bars keep the value within their range; a bar that cannot move shows all anyway.
    if (view_.hscVP()->isEnabled()) view_.hscVP()->setValue(x - view_.Columns() / 2);
    if (view_.vscVP()->isEnabled()) view_.vscVP()->setValue(y - view_.Rows() / 2);
    // Called as well, since a bar whose value does not change emits no valueChanged.
    BoardChanged();
}

}  // namespace mapedit
