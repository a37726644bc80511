#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/mapmenucontroller.h"
#include "app/ui/menutable.h"
#include "document/selection.h"
#include "editing/ui/objectmenu.h"

class QAction;
class QMenu;
class QLabel;
class QProgressBar;
class QStatusBar;

namespace mapedit {

class FileSeek;
class FileTools;
class GfxDisplays;
class MapView;
class ProgressBarProgress;
class ViewMenu;
class WallTool;
struct MapClip;
class frmClasses;
class frmMapCheck;
class frmObjectList;
class frmPopupControl;
class frmSectors;
struct SquareRange;
struct ToolId;
enum class WallValue;
enum class ResizeAnchor;
struct ModMapEdit;
struct Platform;

// The main editor window: the menu bar with every menu of the editor, the board (MapView, which
// holds the view state), the progress bar pbrOp, the selection, and the toolbox it owns. It runs
// the map commands and is their host, and it dispatches the clicks on the board and the toolbox.
//
// Every menu and item carries its name as objectName; a menu's QMenu and its menuAction carry the
// same name, so both findChild<QMenu*> and findChild<QAction*> reach it. Elements of a menu array
// (mnuViewMode, mnuShowClassDB, ...) share the array's name and carry their element number in
// the dynamic property "index"; MenuElement finds one.
class frmMapEditMain : public QMainWindow, public MapMenuHost, public ObjectMenuHost {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Orvo! Map Editor";

    frmMapEditMain(ModMapEdit& state, Platform& platform, QWidget* parent = nullptr);
    ~frmMapEditMain() override;

    // The window's load: menus, maps folder, view settings, position, class-database paths.
    void Load();

    // Every menu table in the menu bar's order.
    static const std::vector<MenuTable>& MenuTables();

    // The menu item or menu of that name; nullptr when there is none.
    QAction* Action(const QString& name) const override;
    QAction* MenuElement(const QString& name, int index) const;
    QMenu* Menu(const QString& name) const override;

    MapMenuController& Commands() { return *commands_; }
    // The toolbox; made and placed the first time anything uses it.
    frmPopupControl& PopupControl() override;
    bool HasPopupControl() const { return popup_ != nullptr; }
    // The class browser; made and loaded on first use (classmenus.cpp).
    frmClasses& ClassBrowser();
    bool HasClassBrowser() const { return classes_ != nullptr; }
    // The sector editor; made on first use, shown and hidden by "Sektoren".
    frmSectors& SectorsWindow();
    // "Objektliste"; made on first use (objectlistmenus.cpp).
    frmObjectList& ObjectList();
    bool HasObjectList() const { return objectList_ != nullptr; }
    // A row of the object list: selects square (x, y) on level l, switching the level; with
    // another map's row that map is opened first, as "Zuletzt geöffnet" opens one.
    void JumpToSquare(qint32 x, qint32 y, qint32 l);
    void OpenMapAtSquare(const QString& name, qint32 x, qint32 y, qint32 l);

    // MapMenuHost
    void SetMapMenus(bool mapOpen) override;
    void SetStatusText(const QString& text) override;
    Progress& MapProgress() override;
    void MapOpened() override;
    void MapClosed() override;
    void MapModifiedChanged(bool modified) override;
    void SetMapMenuBusy(bool busy) override;

    // "Zuletzt geöffnet": the game's recent maps as items Alt+1 to Alt+8 (dropMissing: maps
    // whose info file is gone leave the list, with a note in the status line).
    static constexpr int kRecentMapCount = 8;
    void RefreshRecentMenu(bool dropMissing);
    // Opens recent map `index` as "Öffnen..." does, after the open map's unsaved-changes
    // question; a map that is gone is dropped from the list instead.
    void OpenRecentMap(int index);

    // Checks mnuViewMode(ViewMode) and unchecks the other elements.
    void UpdateMenuView();
    // Enables each class-database item whose document (the item's data) exists.
    void EnableDisableClassDBMenus();
    // The class items of "Extras": the engine's class manager, a class-database document, and
    // "Festlegen..." for the four documents' paths.
    void mnuClassManager_Click();
    void mnuShowClassDB_Click(int index);
    void mnuToolsSetClassDBs_Click();

    // The board with the view state (OriginX, OriginY, Level, ViewMode, MarkSelectedField,
    // SectorColors) and the redraw entry points.
    MapView& View() override { return *view_; }
    // The selected square and the range selection; 0 in any of SelX, SelY, SelL: none.
    mapedit::Selection& Selection() override { return selection_; }
    // The wall tools; CfgWall is the wall the wall menu works on.
    WallTool& Walls() { return *walls_; }
    // The graphic views and their engine.
    GfxDisplays& Displays() { return *displays_; }
    // Opens one graphic view (Name, 1 2D / 2 3D, 1 standard / 2 mini map) with the loaded
    // engine; false when none is loaded or it made no view.
    bool CreateDisplay(const QString& Name, int VMode, int VStyle);

    // A click on board cell Index: selects its square, mirrors its walls on the toolbox and
    // steps the range selection.
    void lblSquare_Click(int Index);
    // Text dropped on board cell Index: a new object of that class on the cell's square.
    void lblSquare_DragDrop(int Index, const QString& text);
    // A new object of the insert target's kind on square (X, Y) of the level shown; NewClass
    // empty: the class is asked for.
    void InsertNewThing(const QString& NewClass, qint32 X, qint32 Y);
    // The object menu, its edits and the object drag on the board.
    ObjectMenu& Objects() { return *objects_; }
    // The square a board cell stands for by its place on the board: (column, row) from the
    // origin, whatever its Tag says.
    QPoint SquareAtCell(int Index) const override;
    // The board's keys: arrows move the selected square by one, Page Up and Page Down change
    // the level, Home selects square (1, 1), Escape cancels a range waiting for a corner.
    void BoardKey(int key);
    // Selects square (x, y) on the board's level as a click does, without stepping the range
    // selection, and scrolls the board to show it.
    void SelectSquare(qint32 x, qint32 y);
    // The status line stbMain: square under the pointer, selected square, level, zoom, sector.
    QStatusBar& StatusLine() { return *stbMain_; }
    // "Sektor-Massenzuweisung" and "Wand-Massenzuweisung".
    void mnuMassSelectSector_Click();
    void mnuMassSelectWall_Click();
    // Every tool bar button of the toolbox ends here, with the button's tool and key.
    void ToolClick(const ToolId& tool, const QString& Key, int Value);
    // The same for a button known only by its key.
    void ToolButtonClick(const QString& Key, int Value);
    // "Sektor des Kartenfelds wählen": the popup mnuSectorSelect with the sectors for fewer
    // than 21 of them, the dialog frmSectorSelect from 21 on.
    void ChooseSquareSector();
    // A sector picked in the popup: the selected square gets it.
    void mnuSectorSelection_Click(int Index);
    // The second corner of a sector range: the dialog, then one assignment on level SelL.
    void AssignSectorRange(const SquareRange& range);
    // The colour dialog preset with Default (a BGR colour); the chosen colour, or Default when
    // the dialog was cancelled.
    quint32 PickColor(quint32 Default);

    // "Extras" opens: stand-alone, "Karte testen" is disabled for the rest of the run.
    void mnuTools_Click();
    // "Karte testen": the open map in the hosting game (toolsmenu.cpp).
    void mnuTestMap_Click();
    // "Karte prüfen...": the map check window, made on first use (mapcheckmenu.cpp).
    void mnuToolsCheckMap_Click();
    frmMapCheck& MapCheckWindow();

    // "Karten-Eigenschaften...": the property editor on the open map, its values one undoable
    // edit. "Benutzerdefinierten Startpunkt festlegen": the selected square as the custom start.
    void mnuEditMapProperties_Click();
    void mnuToolsSetCustomStart_Click();

    // Board editing over the selected rectangle (boardediting.cpp). A drag in the views
    // without placed objects selects a rectangle, Shift+click extends it from the selected
    // square, Escape or a plain click clears it; a right click opens the board's menu.
    void BoardClicked(int index, Qt::MouseButton button, QPoint globalPos);
    void BoardDragged(qint32 x, qint32 y);
    // The rectangle of the selected square's level (null: none); the outline and the status
    // line follow.
    void SetSelectedRect(const QRect& squares);
    // The squares the board's edits act on: the rectangle, else the selected square.
    QRect TargetSquares() const;
    // "Wände zeichnen" (W): a drag switches on the chosen wall of every square it passes,
    // Shift+drag switches it off; the wall toggles choose the wall while it is on.
    void SetPaintWalls(bool on);
    bool PaintingWalls() const { return paintWalls_; }
    int PaintSide() const { return paintSide_; }
    void mnuCopy_Click();
    void mnuCut_Click();
    void mnuPaste_Click();
    void mnuClearSelection_Click();
    void mnuDrawRoom_Click();
    void mnuFillSector_Click();
    // The board's context menu for square (x, y), shown at globalPos (made on first use).
    QMenu& BoardMenu();
    void ShowBoardMenu(qint32 x, qint32 y, QPoint globalPos);
    // The clip the last "Kopieren" or "Ausschneiden" made in this window (none before).
    const MapClip* LastClip() const { return clip_.get(); }
    // "Kartengröße ändern...": the dialog, then ResizeMap. ResizeMap asks before anything on
    // the squares that go is lost and changes the size as one edit; true when it did.
    void mnuMapResize_Click();
    bool ResizeMap(qint32 x, qint32 y, qint32 l, ResizeAnchor anchor);

    // "Rückgängig" and "Wiederherstellen"; the item is followed by ": " and the command's
    // text while there is one.
    static QString UndoItemCaption() { return QStringLiteral("Rückgängig"); }
    static QString RedoItemCaption() { return QStringLiteral("Wiederherstellen"); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The menu tables, one per subsystem, and the menu bar built from them (mainmenus.cpp).
    static MenuTable MapMenuRows();
    static MenuTable EditMenuRows();
    static MenuTable ViewMenuRows();
    static MenuTable ToolsMenuRows();
    static MenuTable PopupMenuRows();
    void BuildMenus();
    // Every item from its row's "enabled when", for the present state.
    void UpdateMenuStates();

    // Closing: the question when the user closes the window; false keeps it open.
    bool QueryUnload(bool byUser);
    void Unload();

    void ConnectBoard();
    void ConnectTools();
    // The document's notices for what the window shows itself: the status line follows the
    // selected square, "Rückgängig" and "Wiederherstellen" follow the undo history.
    void ConnectDocument();
    void SquaresChanged(qint32 level, const QRect& squares);
    // The map's size changed: selection, toolbox levels and panels follow (mapresizemenu.cpp).
    void MapResized();
    // A wall menu item: the editor of that value for wall CfgWall, then a full redraw.
    void EditWall(std::optional<WallValue> value);
    void FullRedraw();
    // The toolbox's panels 2 and 3, its wall toggles and the status line follow the selection.
    void ShowSelection();
    void UpdateStatusLine();
    // The opened map goes to the top of the game's recent maps.
    void RememberRecentMap(const QString& name);
    // The mode's note in the status line and the toolbox's wall toggles.
    void ShowPaintWalls();
    // Copies the target squares to the clipboard; false (and told why) when there is none.
    bool CopyTarget();

    // The object list's item, the class browser's searches and the list following the map.
    void ConnectObjectList();
    void ConnectClassSearches(frmClasses& classes);
    void RefreshObjectList();

    void ResolveMapDir();
    void StoreClassDBPaths();
    void UpdateTitle();

    ModMapEdit& state_;
    Platform& platform_;
    std::unique_ptr<FileTools> fileTools_;
    std::unique_ptr<MapMenuController> commands_;
    std::unique_ptr<FileSeek> FileSeek_;
    QProgressBar* pbrOp_;
    QStatusBar* stbMain_;
    QLabel* statusPointer_;
    QLabel* statusSelected_;
    QLabel* statusLevel_;
    QLabel* statusZoom_;
    QLabel* statusSector_;
    // A wall-painting drag is on; its number joins its edits into one undo step.
    bool dragging_ = false;
    quint32 dragNumber_ = 0;
    bool paintWalls_ = false;
    int paintSide_ = 0;  // the wall a painting drag draws
    bool dragErases_ = false;
    bool rectDrag_ = false;  // a drag selecting a rectangle is on
    QLabel* statusMode_ = nullptr;
    QMenu* boardMenu_ = nullptr;
    std::unique_ptr<MapClip> clip_;
    QString clipText_;  // the text it put on the system clipboard
    std::unique_ptr<ProgressBarProgress> progress_;
    MapView* view_;
    ViewMenu* viewMenu_ = nullptr;
    GfxDisplays* displays_ = nullptr;  // a child: closes its views when the window goes
    mapedit::Selection selection_;
    std::unique_ptr<WallTool> walls_;
    std::unique_ptr<ObjectMenu> objects_;
    frmPopupControl* popup_ = nullptr;  // a child: deleted with the window or by Unload
    frmClasses* classes_ = nullptr;     // likewise
    frmSectors* sectors_ = nullptr;     // likewise
    frmMapCheck* mapCheck_ = nullptr;   // likewise

    frmObjectList* objectList_ = nullptr;  // a child as well
    bool unloaded_ = false;
    // The column of the menu table in force, and whether a map command runs (the others
    // wait for it).
    bool menusMapOpen_ = false;
    bool menusBusy_ = false;
    // "Karte testen" was disabled for good (the "Extras" menu opened stand-alone).
    bool testMapBlocked_ = false;
    // A test run is on: "Karte testen" waits for it to end.
    bool testRunning_ = false;
    // (objectName, element) to item.
    QHash<std::pair<QString, int>, QAction*> menuItems_;
};

}  // namespace mapedit
