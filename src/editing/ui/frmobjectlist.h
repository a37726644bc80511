#pragma once

#include <QWidget>
#include <optional>

#include "editing/objectlist.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;

namespace mapedit {

struct ModMapEdit;
struct Platform;

// "Objektliste": the table of the open map's placed objects (lsvObjects) with its search field
// (txtObjectSearch), the choice of kinds (cmbObjectKind) and, after "Verwendungen suchen" or
// "In allen Karten suchen", the class it shows (lblObjectClass, cleared by cmdObjectClassClear).
// A tool window of the main window; its close box only hides it.
//
// Double-click or Enter on a row jumps to the object's square (jumpRequested), for an object of
// another map after opening it (openRequested). The context menu mnuObjectList offers
// "Bearbeiten" (the text editor), "Löschen" (the selected rows as one step of the history) and
// "Zum Feld springen".
class frmObjectList : public QWidget {
    Q_OBJECT
public:
    frmObjectList(ModMapEdit& state, Platform& platform, QWidget* mainWindow);

    // Position and size as last time / remembers them.
    void Load();
    void Unload();

    ObjectListModel& Model() { return *model_; }
    QTableView& lsvObjects() { return *table_; }
    QLineEdit& txtObjectSearch() { return *search_; }
    QComboBox& cmbObjectKind() { return *kinds_; }
    QMenu& mnuObjectList() { return *menu_; }

    // The open map's objects afresh (a map opened or closed, the list shown).
    void ShowOpenMap();
    // "Verwendungen suchen": the open map's objects of the class.
    void ShowClassUses(ObjectKind kind, const QString& classKey);
    // "In allen Karten suchen": the class's objects on every map of the maps folder.
    void ShowClassInAllMaps(ObjectKind kind, const QString& classKey);

    // What a double-click or Enter does to a row: jump, or open its map and jump.
    void ActivateRow(int row);
    // The context menu's actions on the selected rows.
    void EditSelected();
    void DeleteSelected();
    void JumpToSelected();
    // The shown rows that are selected, top to bottom.
    QList<int> SelectedRows() const;

signals:
    // Select square (x, y) of level l of the open map.
    void jumpRequested(qint32 x, qint32 y, qint32 l);
    // Open map `map` (after the question about the open map's changes) and select the square.
    void openRequested(const QString& map, qint32 x, qint32 y, qint32 l);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetClassLabel();
    void ResetSortOnModeChange(bool allMaps);
    void UpdateMenu();

    ModMapEdit& state_;
    Platform& platform_;
    ObjectListModel* model_;
    QLineEdit* search_;
    QComboBox* kinds_;
    QLabel* classLabel_;
    QToolButton* classClear_;
    QTableView* table_;
    QMenu* menu_;
    QAction* edit_;
    QAction* delete_;
    QAction* jump_;
    bool unloaded_ = false;
};

}  // namespace mapedit
