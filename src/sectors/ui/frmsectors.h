#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "document/mapdocument.h"
#include "sectors/sectorediting.h"

class QListWidget;
class QMenu;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace mapedit {

struct ModMapEdit;
struct Platform;

// The sector editor: a tool window beside the board with the open map's sectors (lstSectors)
// and the twelve settings of the selected one (lsvSData, "Einstellung" and "Wert"). A value is
// edited in place (double-click, Enter or F2); the popups on the two lists add, remove and
// rename sectors and pick the floor texture from the image grid viewer. Every change is a
// command on the map's undo history, and the window follows the notices of the document it
// shows.
class frmSectors : public QWidget {
    Q_OBJECT
public:
    frmSectors(ModMapEdit& state, MapDocument& document, Platform& platform, QWidget* mainWindow);
    ~frmSectors() override;

    // Restores the position; fills the lists, or leaves them empty while no map is open.
    void Load();
    // Saves the position.
    void Unload();
    // Reads the map afresh: the sector list, keeping the selected sector where it still is,
    // and the settings rows.
    void FillLists();

    // Asks for a new sector's name and adds it; the name, or an empty text.
    QString AddSector();

    void mnuAdd_Click();
    void mnuRemove_Click();
    void mnuRename_Click();
    void mnuCustom_Click();

    // The name selected in lstSectors; empty for none.
    QString SelectedSector() const;
    // The key of the selected row of lsvSData; empty for none.
    QString SelectedKey() const;
    // The row of a setting's key.
    QTreeWidgetItem* Row(const QString& key) const;

    // Picks a floor texture's number text for "Benutzerdefiniert..."; by default the image grid
    // viewer in choosing mode on SharedPath/Images/Textures, "*.bmp", 36 x 36.
    using TexturePicker = std::function<std::optional<QString>(QWidget* parent)>;
    void SetTexturePicker(TexturePicker picker) { picker_ = std::move(picker); }

    QListWidget* lstSectors;
    QTreeWidget* lsvSData;
    QMenu* mnuSector;
    QMenu* mnuCProps;
    QAction* mnuAdd;
    QAction* mnuRemove;
    QAction* mnuRename;
    QAction* mnuCustom;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class SectorValueDelegate;
    void FillValues();
    void SelectSector(const QString& name);
    void SectorsChanged(MapDocument::SectorChange change, const QString& name);
    // Opens the editor of the row's value, when a sector is selected.
    void EditValue(QTreeWidgetItem* item);
    // A value typed into row `key` for `sector`, the sector selected when the editor opened.
    void CommitValue(const QString& sector, const QString& key, const QString& text);

    ModMapEdit& state_;
    Platform& platform_;
    SectorEditing editing_;
    TexturePicker picker_;
};

}  // namespace mapedit
