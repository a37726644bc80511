#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>

#include "document/mapcommands.h"

class QAction;
class QMenu;
class QProgressBar;

namespace mapedit {

class FileSeek;
class FileTools;
class ProgressBarProgress;
class frmPopupControl;
struct ModMapEdit;
struct Platform;

// The main editor window: the menu bar with every menu of the editor, the progress bar pbrOp,
// the view and selection state, and the toolbox it owns. It runs the map commands and is their
// host.
//
// Every menu and item carries its name as objectName; a menu's QMenu and its menuAction carry the
// same name, so both findChild<QMenu*> and findChild<QAction*> reach it. Elements of a menu array
// (mnuViewMode, mnuShowClassDB, ...) share the array's name and carry their element number in
// the dynamic property "index"; MenuElement finds one.
class frmMapEditMain : public QMainWindow, public MapCommandsHost {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Orvo! Map Editor";

    frmMapEditMain(ModMapEdit& state, Platform& platform, QWidget* parent = nullptr);
    ~frmMapEditMain() override;

    // The window's load: menus, maps folder, view settings, position, class-database paths.
    void Load();

    // The menu item or menu of that name; nullptr when there is none.
    QAction* Action(const QString& name) const;
    QAction* MenuElement(const QString& name, int index) const;
    QMenu* Menu(const QString& name) const;

    MapCommands& Commands() { return *commands_; }
    // The toolbox; made and placed on first use, like the original's implicit load.
    frmPopupControl& PopupControl();
    bool HasPopupControl() const { return popup_ != nullptr; }

    // MapCommandsHost
    void SetMapMenus(bool mapOpen) override;
    void SetStatusText(const QString& text) override;
    Progress& MapProgress() override;
    void MapOpened() override;
    void MapClosed() override;
    void MapModifiedChanged(bool modified) override;

    // Checks mnuViewMode(ViewMode) and unchecks the other elements.
    void UpdateMenuView();
    // Enables each class-database item whose document (the item's data) exists.
    void EnableDisableClassDBMenus();

    // View state.
    qint32 OriginX = 1;
    qint32 OriginY = 1;
    qint32 Level = 1;
    int ViewMode = 0;
    int PreviousViewMode = 0;
    bool MarkSelectedField = false;
    bool SectorColors = false;
    bool UpdateBusy = false;
    // Selection state: 0 in any of SelX, SelY, SelL means no square is selected.
    qint32 SelX = 0;
    qint32 SelY = 0;
    qint32 SelL = 0;
    int SelectionMode = 0;
    qint32 CfgWall = 0;
    // The last deleted object, for "Letztes Löschen rückgängig".
    QString UndoFile;
    QString UndoBakFile;
    QString UndoCaption;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Menu construction and wiring (mainmenus.cpp).
    void BuildMenus();
    void ConnectMenus();
    QMenu* AddMenu(QWidget* owner, const char* name, const char* caption);
    QAction* AddItem(QMenu* menu, const char* name, const char* caption,
                     const char* shortcut = nullptr, int flags = 0, int index = -1);
    QAction* AddSeparator(QMenu* menu, const char* name);

    // Closing: the question when the user closes the window; false keeps it open.
    bool QueryUnload(bool byUser);
    void Unload();

    void ResolveMapDir();
    void StoreClassDBPaths();
    void UpdateTitle();

    ModMapEdit& state_;
    Platform& platform_;
    std::unique_ptr<FileTools> fileTools_;
    std::unique_ptr<MapCommands> commands_;
    std::unique_ptr<FileSeek> FileSeek_;
    QProgressBar* pbrOp_;
    std::unique_ptr<ProgressBarProgress> progress_;
    frmPopupControl* popup_ = nullptr;  // a child: deleted with the window or by Unload
    bool unloaded_ = false;
};

}  // namespace mapedit
