/*
 * Hosts the editor's main window. The constructor builds the board, the progress bar, the status
 * fields, the menus and the helper objects, and Load then finds the maps folder from the game's
 * INI files and restores the view settings. The toolbox and the sector editor are built lazily on
 * first access. Unload, which runs once, tears them down and writes the view settings back. Board
 * clicks, keys and tool buttons all work on the shared selection_ and then refresh the toolbox
 * panels and the status line. Document and undo-stack signals keep the status line and the undo
 * captions current. Closing runs closeEvent, then QueryUnload, then Unload.
 */
#include "app/ui/frmmapeditmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/frmmapcheck.h"
#include "app/ui/progressbar.h"
#include "app/ui/toolwindowkeys.h"
#include "catalogue/ui/frmclasses.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "editing/boardedits.h"
#include "editing/mapclip.h"
#include "editing/rangeselection.h"
#include "editing/sectorassign.h"
#include "editing/tooldispatch.h"
#include "editing/ui/frmobjectlist.h"
#include "editing/ui/frmpopupcontrol.h"
#include "editing/ui/frmsectorselect.h"
#include "editing/ui/objectmenu.h"
#include "editing/ui/tooltoolbar.h"
#include "editing/walltool.h"
#include "sectors/sectorediting.h"
#include "sectors/ui/frmsectors.h"
#include "toolkit/fileseek.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/settingskeys.h"
#include "toolkit/systools.h"
#include "toolkit/ui/windowposition.h"
#include "view/ui/boardoptionsmenu.h"
#include "view/ui/gfxdisplays.h"
#include "view/ui/mapview.h"
#include "view/ui/viewmenu.h"
#include "view/viewmodes.h"

namespace mapedit {

namespace {

// Paths inside the game's INI files are written with Windows' "\" separator.
QString LocalPath(QString path) {
    // Only the copy taken by value changes: "..\Maps" becomes "../Maps".
    return path.replace(u'\\', u'/');
}

}  // namespace

// commands_ receives this window as its host before the body has built the view, the menus or the
// tool objects.
frmMapEditMain::frmMapEditMain(ModMapEdit& state, Platform& platform, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      platform_(platform),
      fileTools_(std::make_unique<FileTools>(platform.prompter, platform.settings)),
      commands_(std::make_unique<MapMenuController>(state, platform.prompter, platform.settings,
                                                    *this)) {
    setObjectName(QStringLiteral("frmMapEditMain"));
    setWindowTitle(QString::fromLatin1(kCaption));
    resize(800, 600);

    // The board takes the area above the progress bar.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The view reads selection_ through the pointer it is given, so it always sees the current
    // selection. SelectionChanged is still called after edits to make it repaint.
    view_ = new MapView(state_, state_.Document, central);
    view_->setObjectName(QStringLiteral("MapView"));
    view_->SetSelection(&selection_);
    // Floors show the catalogue's floor pictures: the files their "b_" keys were loaded from.
    view_->SetPictureResolver(
        [this](const QString& key) { return CatalogueOf(state_).imlIconsLarge.Tag(key); });
    view_->Overlay().SetPictureSource(CataloguePictures(state_));
    layout->addWidget(view_, 1);
    pbrOp_ = new QProgressBar(central);
    pbrOp_->setObjectName(QStringLiteral("pbrOp"));
    pbrOp_->setTextVisible(false);
    pbrOp_->hide();
    layout->addWidget(pbrOp_);
    setCentralWidget(central);
    // progress_ wraps pbrOp_ and is what MapProgress hands to the map commands.
    progress_ = std::make_unique<ProgressBarProgress>(*pbrOp_);

    // The status line: notes on the left, the board's state in fixed fields on the right.
    stbMain_ = new QStatusBar(this);
    stbMain_->setObjectName(QStringLiteral("stbMain"));
    setStatusBar(stbMain_);
    // Permanent widgets sit on the right and are not covered by showMessage, so notes never hide
    // these fields.
    const auto field = [this](const char* name, const char* tip) {
        auto* label = new QLabel(stbMain_);
        label->setObjectName(QLatin1String(name));
        label->setToolTip(QString::fromUtf8(tip));
        stbMain_->addPermanentWidget(label);
        return label;
    };
    statusPointer_ = field("lblStatusPointer", "Kartenfeld unter dem Mauszeiger");
    statusSelected_ = field("lblStatusSelected", "Ausgewähltes Kartenfeld");
    statusLevel_ = field("lblStatusLevel", "Angezeigte Ebene");
    statusZoom_ = field("lblStatusZoom", "Vergrößerung");
    statusSector_ = field("lblStatusSector", "Sektor des gewählten Kartenfeldes");
    statusMode_ = field("lblStatusMode", "Modus");
    // The mode's note takes the room there is; it never widens the window.
    statusMode_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // WallTool works on the same selection_ by reference, so its edits target the square the board
    // shows as selected.
    walls_ = std::make_unique<WallTool>(state_, selection_, platform_.prompter);

    // Must run before the lookups below: MenuElement and Action find items by name and return
    // nullptr until the menus exist.
    BuildMenus();
    // The popup's designed element; the elements loaded later are wired as they come.
    connect(MenuElement(QStringLiteral("mnuSectorSelection"), 0), &QAction::triggered, this,
            [this] { mnuSectorSelection_Click(0); });
    // ConnectBoard creates displays_, and PopupControl connects level changes to displays_
    // whenever the toolbox is first built.
    ConnectBoard();
    ConnectDocument();
    objects_ = std::make_unique<ObjectMenu>(*this, state_, platform_, this);
    ConnectTools();
    // The lambda reads menuItems_ each time it is called, so it sees the items as they stand then,
    // not at construction.
    new ToolWindowKeys(*this, [this] { return menuItems_.values(); });
}

frmMapEditMain::~frmMapEditMain() = default;

void frmMapEditMain::Load() {
    // Made on every Load and released in Unload.
    FileSeek_ = std::make_unique<FileSeek>();
    UpdateMenuStates();

    ResolveMapDir();
    // If the user answers No, the missing folder is left as it is and loading continues.
    if (!FileTools::FolderExists(state_.MapDir)) {
        const int answer = platform_.prompter.message(
            QStringLiteral("Das Kartenverzeichnis ") + state_.MapDir +
                QStringLiteral(" existiert nicht. Soll es erstellt werden?"),
            MsgStyle::YesNo, QStringLiteral("Map path"));
        if (answer == MsgAnswer::Yes) FileTools::EnsureDirectory(state_.MapDir);
    }

    UpdateMenuView();
    // These three settings are written back in Unload, so a run's changes persist. The stored zoom
    // passes through ValidZoom before the view gets it.
    view_->MarkSelectedField = SettingsKeys::ReadMarkSelectedField(platform_.settings);
    view_->SectorColors = SettingsKeys::ReadSectorColors(platform_.settings);
    view_->SetZoom(ValidZoom(SettingsKeys::ReadZoom(platform_.settings)));
    RestoreWindowPosition(*this, platform_.settings, false);
    // The paths must be stored in the items' data before EnableDisableClassDBMenus checks them.
    StoreClassDBPaths();
    EnableDisableClassDBMenus();
    // Each time the menu opens it is refreshed with dropMissing set, so missing maps leave it. The
    // first fill below keeps them.
    connect(Menu(QStringLiteral("mnuRecent")), &QMenu::aboutToShow, this,
            [this] { RefreshRecentMenu(true); });
    ConnectObjectList();
    RefreshRecentMenu(false);
    // Description lines the property editor skips are named once for each load of the
    // catalogue, the one at start-up included.
    const auto showDescriptionWarnings = [this] {
        const QStringList& warnings = CatalogueOf(state_).DescriptionWarnings;
        if (!warnings.isEmpty()) StatusLine().showMessage(warnings.join(u' '));
    };
    connect(&CatalogueOf(state_), &ClassCatalogue::Loaded, this, showDescriptionWarnings);
    // The call here covers the catalogue already loaded at start-up. The connection above handles
    // every later load.
    showDescriptionWarnings();
}

// For example, AppData "%app%\Data\data.ini" with GamePath "/games/x" becomes
// "/games/x/Data/data.ini" after LocalPath. Its Linker/MapEditDir is then read, with
// "/games/x/Maps" as the fallback.
void frmMapEditMain::ResolveMapDir() {
    // "AppData" names the game's data INI file, "%app%" standing for the game's folder (only in
    // exactly this spelling); its "MapEditDir" is the maps folder.
    QString dataFile = FileTools::ReadIniValue(state_.GameInfFile, QStringLiteral("Engine1.0"),
                                               QStringLiteral("AppData"), QString());
    dataFile.replace(QStringLiteral("%app%"), state_.GamePath, Qt::CaseSensitive);
    const QString fallback = state_.GamePath + QStringLiteral("/Maps");
    // An empty name reads no file: the maps folder is then the default.
    const QString mapDir =
        dataFile.isEmpty() ? fallback
                           : FileTools::ReadIniValue(LocalPath(dataFile), QStringLiteral("Linker"),
                                                     QStringLiteral("MapEditDir"), fallback);
    // Both the INI value and the fallback go through LocalPath, so MapDir always uses "/".
    state_.MapDir = LocalPath(mapDir);
}

void frmMapEditMain::StoreClassDBPaths() {
    const auto paths = SettingsKeys::ReadClassDbPaths(platform_.sysTools, state_.GameKey,
                                                      state_.GamePath, state_.ResPath)
                           .inMenuOrder();
    // Element i of mnuShowClassDB keeps path i as its data. EnableDisableClassDBMenus and the
    // click read it back from there.
    for (int i = 0; i < 4; ++i) {
        MenuElement(QStringLiteral("mnuShowClassDB"), i)->setData(paths[static_cast<size_t>(i)]);
    }
}

frmPopupControl& frmMapEditMain::PopupControl() {
    // The first call builds the toolbox, loads its saved settings and wires it up. Every later
    // call returns the same window.
    if (!popup_) {
        popup_ = new frmPopupControl(state_.Document, selection_, this);
        popup_->Load(platform_.settings);
        popup_->SetPaintWallsAction(Action(QStringLiteral("mnuPaintWalls")));
        KeepOnScreenWhenShown(*popup_);
        // Each button carries its tool; the click needs no parsing of its key.
        connect(&popup_->tbrOne(), &ToolBar::ToolClick, this, &frmMapEditMain::ToolClick);
        // The view and the graphic views both follow the toolbox's level choice. Qt calls them in
        // this connection order.
        connect(popup_, &frmPopupControl::LevelChangeRequested, view_, &MapView::SetLevel);
        connect(popup_, &frmPopupControl::LevelChangeRequested, displays_,
                &GfxDisplays::BoardChanged);
        connect(popup_, &frmPopupControl::UpdateRequested, this, [this] {
            FullRedraw();
            update();
        });
    }
    return *popup_;
}

frmSectors& frmMapEditMain::SectorsWindow() {
    if (!sectors_) {
        sectors_ = new frmSectors(state_, state_.Document, platform_, this);
        sectors_->Load();
        KeepOnScreenWhenShown(*sectors_);
    }
    return *sectors_;
}

void frmMapEditMain::closeEvent(QCloseEvent* event) {
    // A save or load in progress lets the window repaint, and the window system's close can
    // arrive meanwhile; it waits, since ending now would drop the map being written or read.
    if (event->spontaneous() && commands_->Busy()) {
        platform_.prompter.beep();
        event->ignore();
        return;
    }
    // Only the window system's close (title bar, system menu) is the user's; the program's own
    // closing asks nothing.
    if (!QueryUnload(event->spontaneous())) {
        event->ignore();
        return;
    }
    // Unload runs only when QueryUnload has agreed to close.
    Unload();
    event->accept();
}

// The questions come in order: first "Beenden?", then the unsaved-changes question, then the
// engine check. Declining either question keeps the window.
bool frmMapEditMain::QueryUnload(bool byUser) {
    if (!byUser) return true;
    if (platform_.prompter.message(QStringLiteral("Beenden?"),
                                   MsgStyle::YesNo | MsgStyle::Question,
                                   QStringLiteral("Beenden")) != MsgAnswer::Yes) {
        return false;
    }
    // ConfirmDiscard is asked only when a map is open and modified.
    if (state_.IsMapOpen() && commands_->Modified() &&
        !commands_->ConfirmDiscard(QString::fromUtf8("Schließen"))) {
        return false;
    }
    if (state_.EngineHooked) {
        // The hosting engine decides when the editor ends; closing only hides the window.
        hide();
        // When an engine is hooked, both questions have already been answered, yet false keeps the
        // program running with the window hidden. DiscardObjectChanges is not reached in this
        // case.
        return false;
    }
    // The program ends: what was not saved is dropped, the object files' changes too.
    if (state_.IsMapOpen()) commands_->DiscardObjectChanges();
    return true;
}

void frmMapEditMain::Unload() {
    // A second call returns at once, so the tool windows and settings are handled only once.
    if (unloaded_) return;
    unloaded_ = true;
    // The window position is saved while all tool windows still exist.
    SaveWindowPosition(*this, platform_.settings);
    if (popup_) {
        // Each tool window writes its own state before it is deleted. Nulling the pointer makes
        // the Has* queries report false afterwards.
        popup_->Unload(platform_.settings);
        delete popup_;
        popup_ = nullptr;
    }
    if (classes_) {
        classes_->Unload();
        delete classes_;
        classes_ = nullptr;
    }
    if (sectors_) {
        sectors_->Unload();
        delete sectors_;
        sectors_ = nullptr;
    }
    if (objectList_) {
        objectList_->Unload();
        delete objectList_;
        objectList_ = nullptr;
    }
    // The settings written here are the ones Load read back into the view.
    displays_->CloseAll();
    SettingsKeys::WriteMarkSelectedField(platform_.settings, view_->MarkSelectedField);
    SettingsKeys::WriteSectorColors(platform_.settings, view_->SectorColors);
    SettingsKeys::WriteZoom(platform_.settings, view_->Zoom());
    FileSeek_.reset();
}

void frmMapEditMain::SetStatusText(const QString& text) {
    // Builds the toolbox if it does not exist yet. Panel 4 carries the map commands' notes.
    PopupControl().SetPanelText(4, text);
}

Progress& frmMapEditMain::MapProgress() {
    return *progress_;
}

void frmMapEditMain::MapOpened() {
    // Squares and levels count from 1, so a fresh map shows its top-left corner on level 1.
    view_->OriginX = 1;
    view_->OriginY = 1;
    view_->Level = 1;
    frmPopupControl& popup = PopupControl();
    popup.show();
    const Map* map = state_.Document.map();
    // The level range falls back to 1 when the document holds no map.
    popup.SetLevelRange(map ? map->CountL() : 1);
    // The toggles mirror the selected square's walls; a fresh map has no square selected, so
    // none may still show the last map's walls. (After "Schließen" they stay as they were
    // until the next map or a click on them.)
    for (int i = 0; i < 4; ++i) popup.tbrOne().SetValue(QStringLiteral("Wall%1").arg(i), 0);
    if (map) popup.FitPanelsToMap(map->CountX(), map->CountY());
    UpdateTitle();
    view_->UpdateMapBase();
    UpdateStatusLine();
    view_->setFocus();
    // After the title and board are set up, the map is recorded among the recent maps and the
    // windows that exist are refreshed. Windows not made yet fill themselves when first built.
    RememberRecentMap(state_.MapName);
    if (sectors_) sectors_->FillLists();
    if (mapCheck_) mapCheck_->Refresh();
    RefreshObjectList();
}

void frmMapEditMain::MapClosed() {
    displays_->CloseAll();
    // A fresh Selection drops both the square and the rectangle, so nothing refers to the closed
    // map.
    selection_ = mapedit::Selection();
    walls_->CfgWall = 0;
    view_->ClearBoard();
    view_->ViewMode = view_->PreviousViewMode = 0;
    UpdateMenuView();
    UndoFile.clear();
    UndoBakFile.clear();
    UndoCaption.clear();
    // Nothing is left to restore once the map is gone.
    Action(QStringLiteral("mnuUndoLast"))->setEnabled(false);
    if (popup_) {
        popup_->ResetLevel();
        popup_->ClearPanels();
    }
    // Clears the drag flags and switches wall painting off, so a drag cut short by closing cannot
    // carry on into the next map.
    dragging_ = false;
    rectDrag_ = false;
    SetPaintWalls(false);
    if (sectors_) sectors_->FillLists();
    if (mapCheck_) mapCheck_->Refresh();
    RefreshObjectList();
    UpdateTitle();
    UpdateStatusLine();
}

void frmMapEditMain::MapModifiedChanged(bool) {
    UpdateTitle();
}

// With map "Hafen" modified, the title reads "Orvo! Map Editor - Hafen *". Without a map it is
// only kCaption.
void frmMapEditMain::UpdateTitle() {
    QString title = QString::fromLatin1(kCaption);
    if (state_.IsMapOpen()) {
        title += QStringLiteral(" - ") + state_.MapName;
        if (commands_->Modified()) title += QStringLiteral(" *");
    }
    setWindowTitle(title);
}

void frmMapEditMain::ConnectBoard() {
    // ViewMenu, BoardOptionsMenu and GfxDisplays receive a lookup lambda instead of items, so they
    // resolve menu elements when they need them.
    viewMenu_ = new ViewMenu(
        *this, *view_, [this](const QString& name, int index) { return MenuElement(name, index); },
        this);
    // Each lambda builds the window when make is true. Otherwise it returns the current pointer,
    // which may be null, so the view menu can check a window without creating it.
    viewMenu_->SetToolWindows(
        [this](bool make) -> QWidget* { return make ? &PopupControl() : popup_; },
        [this](bool make) -> QWidget* { return make ? &SectorsWindow() : sectors_; },
        [this](bool make) -> QWidget* { return make ? &ClassBrowser() : classes_; });
    new BoardOptionsMenu(
        *view_, [this](const QString& name, int index) { return MenuElement(name, index); },
        platform_.settings, this);
    connect(viewMenu_, &ViewMenu::statusPanel1Cleared, this,
            [this] { PopupControl().SetPanelText(1, QString()); });
    // Writing panel 1 builds the toolbox if needed; the status field shows the same coordinates.
    connect(view_, &MapView::squareHovered, this, [this](qint32 x, qint32 y) {
        PopupControl().SetPanelText(1, CoordText(x, y));
        statusPointer_->setText(QStringLiteral("Zeiger: ") + CoordText(x, y));
    });
    connect(view_, &MapView::levelChanged, this, [this](qint32 level) {
        // Only a toolbox that already exists is told the level; a level change never builds one.
        if (popup_) popup_->ShowLevel(level);
        UpdateStatusLine();
    });
    connect(view_, &MapView::zoomChanged, this, &frmMapEditMain::UpdateStatusLine);
    connect(view_, &MapView::boardKey, this, &frmMapEditMain::BoardKey);
    connect(view_, &MapView::squareDragged, this, &frmMapEditMain::BoardDragged);
    connect(view_, &MapView::dragFinished, this, [this] {
        dragging_ = false;
        rectDrag_ = false;
        if (paintWalls_) ShowPaintWalls();  // the wall notices set the toggles to the square
    });
    connect(view_, &MapView::cellClicked, this, &frmMapEditMain::BoardClicked);
    connect(view_, &MapView::textDropped, this, &frmMapEditMain::lblSquare_DragDrop);
    // Created last in ConnectBoard. PopupControl connects to it, so the toolbox is wired to it
    // once it exists.
    displays_ = new GfxDisplays(
        state_, state_.Document, platform_.prompter, *view_, selection_, *this,
        [this](const QString& name, int index) { return MenuElement(name, index); }, this);
}

bool frmMapEditMain::CreateDisplay(const QString& Name, int VMode, int VStyle) {
    return displays_->CreateDisplay(Name, VMode, VStyle);
}

void frmMapEditMain::ConnectDocument() {
    // The board, the toolbox, the sector editor and the graphic views follow the document
    // themselves; the window keeps its own status line and undo items in step.
    MapDocument& document = state_.Document;
    connect(&document, &MapDocument::wallsChanged, this, &frmMapEditMain::SquaresChanged);
    connect(&document, &MapDocument::squaresChanged, this, &frmMapEditMain::SquaresChanged);
    connect(&document, &MapDocument::mapResized, this, &frmMapEditMain::MapResized);

    QUndoStack& stack = document.UndoStack();
    QAction* undo = Action(QStringLiteral("mnuUndo"));
    QAction* redo = Action(QStringLiteral("mnuRedo"));
    // For example, undoText "Wand setzen" gives the caption "Rückgängig: Wand setzen". An empty
    // text leaves the bare caption. Enabling follows canUndo and canRedo.
    auto update = [this, undo, redo, &stack] {
        const QString undoText = stack.undoText(), redoText = stack.redoText();
        const QString colon = QStringLiteral(": ");
        undo->setText(undoText.isEmpty() ? UndoItemCaption()
                                         : UndoItemCaption() + colon + undoText);
        redo->setText(redoText.isEmpty() ? RedoItemCaption()
                                         : RedoItemCaption() + colon + redoText);
        undo->setEnabled(stack.canUndo());
        redo->setEnabled(stack.canRedo());
    };
    // All five signals run the same refresh, so captions and enabling never drift apart.
    connect(&stack, &QUndoStack::indexChanged, this, update);
    connect(&stack, &QUndoStack::canUndoChanged, this, update);
    connect(&stack, &QUndoStack::canRedoChanged, this, update);
    connect(&stack, &QUndoStack::undoTextChanged, this, update);
    connect(&stack, &QUndoStack::redoTextChanged, this, update);
    // Sets the captions and enabled states before the stack has changed for the first time.
    update();
}

// Changes elsewhere, or on another level, leave the status line alone. Only a change covering the
// selected square can alter the sector it shows.
void frmMapEditMain::SquaresChanged(qint32 level, const QRect& squares) {
    // The status line names the selected square's sector.
    if (state_.IsMapOpen() && selection_.HasSquare() && selection_.SelL == level &&
        squares.contains(selection_.SelX, selection_.SelY)) {
        UpdateStatusLine();
    }
}

void frmMapEditMain::FullRedraw() {
    view_->UpdateMapCnt(true, true, false, false, false);
}

void frmMapEditMain::lblSquare_Click(int Index) {
    const BoardModel& board = view_->Board();
    // Cells outside the map carry no tag and are ignored.
    if (!board.IsCell(Index) || !board.Cell(Index).HasTag) return;
    const BoardCell& cell = board.Cell(Index);
    Map* map = state_.Document.map();
    selection_.Rect = QRect();  // a plain click ends the rectangle
    // map may be null; ClickSquare receives it as it is.
    const CellClick click =
        ClickSquare(selection_, map, cell.TagX, cell.TagY, view_->Level, view_->MarkSelectedField);

    frmPopupControl& popup = PopupControl();
    popup.SetPanelText(2, click.Panel2);
    popup.SetPanelText(3, click.Panel3);
    for (int i = 0; i < 4; ++i) {
        popup.tbrOne().SetValue(QStringLiteral("Wall%1").arg(i), click.Walls[i] ? 1 : 0);
    }
    // The sector dialog for a completed range runs between the two redraws. Panel 4 is written
    // after it, from the click's result.
    if (click.MarkRedraw) FullRedraw();
    if (click.SectorRange) AssignSectorRange(*click.SectorRange);
    popup.SetPanelText(4, click.Panel4);
    if (click.RangeRedraw) FullRedraw();
    // The view is told last, after the selection and the panels are final.
    view_->SelectionChanged();
    UpdateStatusLine();
}

void frmMapEditMain::ShowSelection() {
    Map* map = state_.Document.map();
    // Needs both a map and a selected square; otherwise the panels keep their text.
    if (!map || !selection_.HasSquare()) return;
    frmPopupControl& popup = PopupControl();
    popup.SetPanelText(2, CoordText(selection_.SelX, selection_.SelY));
    const Square square = map->Square(selection_.SelX, selection_.SelY, selection_.SelL);
    popup.SetPanelText(3, square.Sector());
    for (int i = 0; i < 4; ++i) {
        popup.tbrOne().SetValue(QStringLiteral("Wall%1").arg(i), square.Wall(i).Enabled() ? 1 : 0);
    }
    UpdateStatusLine();
}

void frmMapEditMain::UpdateStatusLine() {
    Map* map = state_.Document.map();
    // Coordinates must also lie inside the map. For example, after a 20x20 map shrinks to 10x10, a
    // selection at (15, 3) shows empty fields instead of reading a square that is gone.
    const bool selected = map && selection_.HasSquare() && selection_.SelX <= map->CountX() &&
                          selection_.SelY <= map->CountY() && selection_.SelL <= map->CountL();
    statusSelected_->setText(!selected ? QString()
                             : selection_.HasRect()
                                 ? RectStatusText(selection_.Rect)
                                 : QStringLiteral("Auswahl: ") +
                                       CoordText(selection_.SelX, selection_.SelY));
    statusSector_->setText(
        selected ? QStringLiteral("Sektor: ") +
                       map->Square(selection_.SelX, selection_.SelY, selection_.SelL).Sector()
                 : QString());
    statusLevel_->setText(
        map ? QStringLiteral("Ebene %1 von %2").arg(view_->Level).arg(map->CountL()) : QString());
    // Zoom is shown even without a map, while the pointer field is cleared then.
    statusZoom_->setText(QStringLiteral("Zoom: %1 %").arg(view_->Zoom()));
    if (!map) statusPointer_->clear();
}

void frmMapEditMain::SelectSquare(qint32 x, qint32 y) {
    // The level always comes from the board, so the square is selected on the level being shown.
    selection_.Rect = QRect();  // as a plain click: the rectangle ends
    selection_.SelX = x;
    selection_.SelY = y;
    selection_.SelL = view_->Level;
    ShowSelection();
    const bool scrolled = view_->EnsureVisible(x, y);
    // When the board did not scroll and the selected field is marked, the board is redrawn so the
    // mark moves.
    if (!scrolled && view_->MarkSelectedField) FullRedraw();
    view_->SelectionChanged();
}

void frmMapEditMain::BoardKey(int key) {
    Map* map = state_.Document.map();
    if (!map) return;
    switch (key) {
        case Qt::Key_Escape: {
            const qint16 mode = selection_.SelectionMode;
            if (mode == 1 || mode == 2 || mode == 11 || mode == 12) {
                // As a second F2 or F3: the range is cancelled, the selection stays.
                PopupControl().SetPanelText(4, MassSelect(selection_, RangeKind::Sector));
                view_->SelectionChanged();
            } else if (!selection_.Rect.isNull()) {
                SetSelectedRect(QRect());
            }
            return;
        }
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // For example, Page Up on level 3 of 3 clamps to 3. The level is then unchanged and
            // SetLevel is not called.
            const qint32 level = std::clamp<qint32>(
                view_->Level + (key == Qt::Key_PageUp ? 1 : -1), 1, map->CountL());
            if (level != view_->Level) view_->SetLevel(level);
            return;
        }
        case Qt::Key_Home:
            SelectSquare(1, 1);
            return;
        default:
            break;
    }
    // Only the arrow keys get past this point; any other key returns.
    const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    if (dx == 0 && dy == 0) return;
    // Without a selection the first key selects the square in the top-left cell.
    const qint64 x = selection_.HasSquare() ? qint64(selection_.SelX) + dx : view_->OriginX;
    const qint64 y = selection_.HasSquare() ? qint64(selection_.SelY) + dy : view_->OriginY;
    SelectSquare(static_cast<qint32>(std::clamp<qint64>(x, 1, map->CountX())),
                 static_cast<qint32>(std::clamp<qint64>(y, 1, map->CountY())));
}

// Cells are numbered from 1, row by row. For example, with 10 columns and origin (5, 3), cell 12
// gives (11 % 10 + 5, 11 / 10 + 3), which is (6, 4). With no columns, or an index below 1, the
// result is a null point.
QPoint frmMapEditMain::SquareAtCell(int Index) const {
    const int C = view_->Columns();
    if (C <= 0 || Index < 1) return {};
    return QPoint((Index - 1) % C + view_->OriginX, (Index - 1) / C + view_->OriginY);
}

void frmMapEditMain::lblSquare_DragDrop(int Index, const QString& text) {
    objects_->DropText(Index, text);
}

void frmMapEditMain::InsertNewThing(const QString& NewClass, qint32 X, qint32 Y) {
    objects_->InsertNewThing(NewClass, X, Y);
}

void frmMapEditMain::mnuMassSelectSector_Click() {
    PopupControl().SetPanelText(4, MassSelect(selection_, RangeKind::Sector));
    view_->SelectionChanged();
}

void frmMapEditMain::mnuMassSelectWall_Click() {
    PopupControl().SetPanelText(4, MassSelect(selection_, RangeKind::Wall));
    view_->SelectionChanged();
}

void frmMapEditMain::ToolButtonClick(const QString& Key, int Value) {
    // Turns the key into a tool so both paths share one dispatch.
    ToolClick(ToolIdForKey(Key), Key, Value);
}

void frmMapEditMain::ToolClick(const ToolId& tool, const QString& Key, int Value) {
    // While walls are being painted, the wall toggles are taken over here and never reach the
    // ordinary tool dispatch.
    if (paintWalls_ && tool.kind == ToolId::Kind::WallSwitch) {
        // While walls are painted the toggles choose the wall a drag draws.
        paintSide_ = tool.wall;
        ShowPaintWalls();
        return;
    }
    const ToolOutcome outcome =
        mapedit::ToolButtonClick(tool, Value, selection_, *walls_, platform_.prompter);
    switch (outcome.kind) {
        case ToolOutcome::Kind::NoSquare: {
            ToolBar& tools = PopupControl().tbrOne();
            // With no selected square, a toggle is reset so it does not stay pressed.
            if (tools.IsToggle(Key)) tools.SetValue(Key, 0);
            return;
        }
        case ToolOutcome::Kind::WallMenu:
            Menu(QStringLiteral("mnuWall"))->popup(QCursor::pos());
            break;
        case ToolOutcome::Kind::ObjectMenu:
            objects_->Show(outcome.objectKind);
            break;
        case ToolOutcome::Kind::SectorChoice:
            ChooseSquareSector();
            break;
        case ToolOutcome::Kind::WallSwitched:
            // The document's notice has repainted what changed.
            return;
        case ToolOutcome::Kind::None:
            break;
    }
    // Only the outcomes that break out of the switch can ask for a full redraw.
    if (outcome.redraw) FullRedraw();
}

void frmMapEditMain::ChooseSquareSector() {
    Map* map = state_.Document.map();
    if (!map || !selection_.HasSquare()) return;
    const Sectors& sectors = map->Sectors();
    const QString current =
        map->Square(selection_.SelX, selection_.SelY, selection_.SelL).Sector();

    // At kSectorDialogFrom sectors or more, the dialog replaces the popup. Its choice is assigned
    // over TargetSquares on level SelL.
    if (sectors.Count() >= kSectorDialogFrom) {
        const QRect target = TargetSquares();
        const std::optional<QString> chosen =
            SelectSector(sectors,
                         selection_.HasRect()
                             ? SectorRangeText()
                             : SectorSquareText(selection_.SelX, selection_.SelY, selection_.SelL),
                         current, false, nullptr, this);
        if (chosen) {
            AssignSector(
                state_.Document, selection_.SelL,
                SquareRange::Between(target.left(), target.top(), target.right(), target.bottom()),
                *chosen);
        }
        return;
    }

    QMenu* menu = Menu(QStringLiteral("mnuSectorSelect"));
    QAction* first = MenuElement(QStringLiteral("mnuSectorSelection"), 0);
    if (!menu || !first) return;
    // The elements built for the last popup are deleted. The designed first element keeps its
    // connection from the constructor.
    for (QAction* element : menu->actions()) {
        if (element != first) delete element;
    }
    const SectorPopup popup = SectorPopupFor(sectors, current);
    // Captions show names as they are: an "&" is no shortcut mark here.
    const auto caption = [](QString name) { return name.replace(u'&', QStringLiteral("&&")); };
    first->setText(caption(QStringLiteral("default")));
    first->setData(QStringLiteral("default"));
    first->setVisible(popup.DefaultShown);
    for (qsizetype k = 0; k < popup.Others.size(); ++k) {
        auto* element = new QAction(caption(popup.Others[k]), menu);
        element->setObjectName(QStringLiteral("mnuSectorSelection"));
        // Elements are numbered from 1, after the "default" element. Each lambda captures its own
        // number, which is the index mnuSectorSelection_Click receives.
        element->setProperty("index", static_cast<int>(k + 1));
        element->setData(popup.Others[k]);
        const int index = static_cast<int>(k + 1);
        connect(element, &QAction::triggered, this,
                [this, index] { mnuSectorSelection_Click(index); });
        menu->addAction(element);
    }
    for (QAction* element : menu->actions()) {
        QFont font = element->font();
        // The element whose index equals popup.Chosen is bold and becomes the default action. A
        // Chosen below 0 marks none.
        font.setBold(element->property("index").toInt() == popup.Chosen);
        element->setFont(font);
    }
    menu->setDefaultAction(popup.Chosen >= 0
                               ? MenuElement(QStringLiteral("mnuSectorSelection"), popup.Chosen)
                               : nullptr);
    menu->popup(QCursor::pos());
}

void frmMapEditMain::mnuSectorSelection_Click(int Index) {
    QAction* element = MenuElement(QStringLiteral("mnuSectorSelection"), Index);
    // The sector name comes from the element's data, for example "default" for the first element.
    // It is assigned to the rectangle, or else to the selected square.
    if (!element || !state_.IsMapOpen() || !selection_.HasSquare()) return;
    const QRect target = TargetSquares();
    AssignSector(
        state_.Document, selection_.SelL,
        SquareRange::Between(target.left(), target.top(), target.right(), target.bottom()),
        element->data().toString());
}

void frmMapEditMain::AssignSectorRange(const SquareRange& range) {
    Map* map = state_.Document.map();
    if (!map) return;
    // The editor lives only for this call and lets the dialog add a new sector before one is
    // chosen.
    SectorEditing editing(state_, platform_.prompter);
    const std::optional<QString> chosen = SelectSector(
        map->Sectors(), SectorRangeText(), QString(), true,
        [&editing] { return editing.AddSector(); }, this);
    // Cancelled, or closed without a sector: every square keeps its own.
    if (chosen) AssignSector(state_.Document, selection_.SelL, range, *chosen);
}

void frmMapEditMain::EditWall(std::optional<WallValue> value) {
    // Without a value, the wall's colour is edited instead of one of its values.
    if (value) {
        walls_->EditValue(*value, walls_->CfgWall);
    } else {
        walls_->EditColor(walls_->CfgWall);
    }
}

quint32 frmMapEditMain::PickColor(quint32 Default) {
    // Cancelling the dialog gives Default back unchanged.
    return platform_.prompter.pickColor(Default).value_or(Default);
}

}  // namespace mapedit
