/*
 * Tool window for editing the open map's sectors, with the sector list above and the twelve
 * setting rows below. Choosing a sector fills the values through FillValues. Edits come from the
 * in-place delegate, the right-click menus or the texture picker and go to SectorEditing, which
 * pushes document commands. The window does not change its own rows on success; it rebuilds them
 * when the document's sectorsChanged signal arrives, keeping or moving the selection. An event
 * filter supplies the right-click menus and the Enter/F2 editing keys.
 */
#include "sectors/ui/frmsectors.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/ui/frmgridimageview.h"
#include "document/modmapedit.h"
#include "toolkit/platform.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

namespace {

// Column 0 stores the row's key under this role, so rows are found by key rather than by their
// shown text.
constexpr int kKeyRole = Qt::UserRole;

}  // namespace

// The editor of a value in place: a choice of "True" and "False" for the flags, a line for the
// numbers and texts. What is typed goes to the sector editor as a command for the sector that
// was selected when the editor opened, whichever is selected by the time it closes; the row
// shows the sector's value again when the document tells of the change.
class SectorValueDelegate : public QStyledItemDelegate {
public:
    // Parented to the window, which therefore deletes the delegate.
    explicit SectorValueDelegate(frmSectors& window)
        : QStyledItemDelegate(&window), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Only the value column gets an editor; the setting name cannot be edited.
        if (index.column() != 1) return nullptr;
        const QString key = index.siblingAtColumn(0).data(kKeyRole).toString();
        QWidget* editor = nullptr;
        if (SectorRows::TypeOf(key) == SectorRows::Type::Flag) {
            auto* choice = new QComboBox(parent);
            choice->setObjectName(QStringLiteral("cmbValue"));
            choice->addItems({QStringLiteral("True"), QStringLiteral("False")});
            editor = choice;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            editor->setObjectName(QStringLiteral("txtValue"));
        }
        // The sector selected now is stored on the editor, so the commit goes to that sector even
        // if the selection changes while editing.
        editor->setProperty(kSectorProperty, window_.SelectedSector());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* choice = qobject_cast<QComboBox*>(editor)) {
            choice->setCurrentText(index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // The model is ignored and the item's text is not written; the row changes only through the
    // document's signal or through FillValues after a refusal.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        QString text;
        if (auto* choice = qobject_cast<QComboBox*>(editor)) {
            text = choice->currentText();
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            text = line->text();
        } else {
            // An editor of another kind commits nothing.
            return;
        }
        const QString key = index.siblingAtColumn(0).data(kKeyRole).toString();
        const QString sector = editor->property(kSectorProperty).toString();
        // After the editor has closed: a refusal's message box must not open inside the
        // view's commit.
        QMetaObject::invokeMethod(
            &window_, [w = &window_, sector, key, text] { w->CommitValue(sector, key, text); },
            Qt::QueuedConnection);
    }

private:
    static constexpr const char* kSectorProperty = "sector";
    frmSectors& window_;
};

// A Qt::Tool window owned by the main window; editing_ shares the platform's prompter for all its
// questions.
frmSectors::frmSectors(ModMapEdit& state, MapDocument& document, Platform& platform,
                       QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool),
      state_(state),
      platform_(platform),
      editing_(state, platform.prompter) {
    setObjectName(QStringLiteral("frmSectors"));
    setWindowTitle(QStringLiteral("Sektoren"));
    resize(260, 420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    lstSectors = new QListWidget(this);
    lstSectors->setObjectName(QStringLiteral("lstSectors"));
    layout->addWidget(lstSectors, 2);

    lsvSData = new QTreeWidget(this);
    lsvSData->setObjectName(QStringLiteral("lsvSData"));
    lsvSData->setColumnCount(2);
    lsvSData->setHeaderLabels({QStringLiteral("Einstellung"), QStringLiteral("Wert")});
    lsvSData->setRootIsDecorated(false);
    lsvSData->setItemsExpandable(false);
    lsvSData->setAllColumnsShowFocus(true);
    lsvSData->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Double-click, Enter and F2 open the value's editor, wherever in the row they land.
    lsvSData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click goes through EditValue, which opens nothing on a row that FillValues has made
    // read-only.
    connect(lsvSData, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditValue(item); });
    lsvSData->setItemDelegate(new SectorValueDelegate(*this));
    layout->addWidget(lsvSData, 3);

    mnuSector = new QMenu(QStringLiteral("Sektor"), this);
    mnuSector->setObjectName(QStringLiteral("mnuSector"));
    mnuAdd = mnuSector->addAction(QStringLiteral("Hinzufügen..."));
    mnuAdd->setObjectName(QStringLiteral("mnuAdd"));
    mnuRemove = mnuSector->addAction(QStringLiteral("Entfernen"));
    mnuRemove->setObjectName(QStringLiteral("mnuRemove"));
    mnuRename = mnuSector->addAction(QStringLiteral("Umbenennen..."));
    mnuRename->setObjectName(QStringLiteral("mnuRename"));
    // Shown only for the "Bottom" row, from eventFilter.
    mnuCProps = new QMenu(QStringLiteral("ContextPropeties"), this);
    mnuCProps->setObjectName(QStringLiteral("mnuCProps"));
    mnuCustom = mnuCProps->addAction(QStringLiteral("Benutzerdefiniert..."));
    mnuCustom->setObjectName(QStringLiteral("mnuCustom"));
    connect(mnuAdd, &QAction::triggered, this, &frmSectors::mnuAdd_Click);
    connect(mnuRemove, &QAction::triggered, this, &frmSectors::mnuRemove_Click);
    connect(mnuRename, &QAction::triggered, this, &frmSectors::mnuRename_Click);
    connect(mnuCustom, &QAction::triggered, this, &frmSectors::mnuCustom_Click);

    // Mouse presses reach the viewports, key presses the tree itself, so each is filtered where it
    // arrives.
    lstSectors->viewport()->installEventFilter(this);
    lsvSData->viewport()->installEventFilter(this);
    lsvSData->installEventFilter(this);
    // FillLists blocks this signal while rebuilding and calls FillValues itself.
    connect(lstSectors, &QListWidget::currentRowChanged, this, [this] { FillValues(); });
    connect(&document, &MapDocument::sectorsChanged, this, &frmSectors::SectorsChanged);

    // Opens the same texture folder, pattern and sizes as the plain viewer in mnuCustom_Click,
    // giving the chosen entry or nothing on cancel.
    picker_ = [this](QWidget* parent) {
        return ChooseGridImage(state_.SharedPath + QStringLiteral("/Images/Textures"),
                               QStringLiteral("*.bmp"), 36, 36, parent);
    };
}

frmSectors::~frmSectors() = default;

void frmSectors::Load() {
    // The position is restored before the lists are filled.
    RestoreWindowPosition(*this, platform_.settings, true);
    FillLists();
}

void frmSectors::Unload() {
    SaveWindowPosition(*this, platform_.settings);
}

void frmSectors::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Checked after every show, so a restored position cannot leave the window off screen.
    KeepOnScreen(*this);
}

// The selected name and row are read before the clear wipes them. The blocker lasts to the end of
// the function, so clear, setCurrentRow and SelectSector do not call FillValues; it runs once at
// the end.
void frmSectors::FillLists() {
    const QString selected = SelectedSector();
    const int row = lstSectors->currentRow();
    const QSignalBlocker block(lstSectors);
    lstSectors->clear();
    lsvSData->clear();
    Map* map = state_.Document.map();
    // With no map, both lists stay empty.
    if (!map) return;
    for (int i = 1; i <= map->Sectors().Count(); ++i) {
        lstSectors->addItem(map->Sectors().Item(i).Name);
    }
    for (const QString& key : SectorRows::Keys()) {
        // Rows are recreated editable on every rebuild; FillValues removes that flag when no
        // sector is selected.
        auto* item = new QTreeWidgetItem(lsvSData, QStringList{key, QString()});
        item->setData(0, kKeyRole, key);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // The same sector stays selected, found at its old place first (names may repeat).
    if (row >= 0 && row < lstSectors->count() && lstSectors->item(row)->text() == selected) {
        lstSectors->setCurrentRow(row);
    } else if (!selected.isEmpty()) {
        // SelectSector takes the first exact match, which is why the old row is tried first.
        SelectSector(selected);
    }
    FillValues();
}

void frmSectors::SelectSector(const QString& name) {
    const auto found = lstSectors->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty()) lstSectors->setCurrentItem(found.first());
}

void frmSectors::FillValues() {
    Map* map = state_.Document.map();
    const int row = lstSectors->currentRow();
    const Sector* sector =
        map && row >= 0 && row < map->Sectors().Count() ? &map->Sectors().Item(row + 1) : nullptr;
    for (int i = 0; i < lsvSData->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lsvSData->topLevelItem(i);
        const QString key = item->data(0, kKeyRole).toString();
        item->setText(1, sector ? SectorRows::ValueText(*sector, key) : QString());
        // Without a sector there is nothing to edit.
        item->setFlags(sector ? item->flags() | Qt::ItemIsEditable
                              : item->flags() & ~Qt::ItemIsEditable);
    }
}

void frmSectors::SectorsChanged(MapDocument::SectorChange change, const QString& name) {
    FillLists();
    // Other changes keep the selection FillLists restored. The blocker has ended here, so this
    // selection change refills the values through currentRowChanged.
    if (change == MapDocument::SectorChange::Added ||
        change == MapDocument::SectorChange::Renamed) {
        SelectSector(name);
    }
}

QString frmSectors::SelectedSector() const {
    const QListWidgetItem* item = lstSectors->currentItem();
    // A current item that is not selected counts as none. The menus then pass an empty name, and
    // SectorEditing does nothing with it.
    return item && item->isSelected() ? item->text() : QString();
}

QString frmSectors::SelectedKey() const {
    const QTreeWidgetItem* item = lsvSData->currentItem();
    return item && item->isSelected() ? item->data(0, kKeyRole).toString() : QString();
}

QTreeWidgetItem* frmSectors::Row(const QString& key) const {
    for (int i = 0; i < lsvSData->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lsvSData->topLevelItem(i);
        if (item->data(0, kKeyRole).toString() == key) return item;
    }
    return nullptr;
}

QString frmSectors::AddSector() {
    return editing_.AddSector();
}

void frmSectors::mnuAdd_Click() {
    AddSector();
}

void frmSectors::mnuRemove_Click() {
    editing_.RemoveSector(SelectedSector());
}

void frmSectors::mnuRename_Click() {
    editing_.RenameSector(SelectedSector());
}

void frmSectors::mnuCustom_Click() {
    // Only the "Bottom" row has a custom editor, matching the menu shown in eventFilter.
    if (SelectedKey() != u"Bottom") return;
    const QString sector = SelectedSector();
    if (sector.isEmpty()) {
        // No sector to give the texture: the viewer only shows the pictures.
        ShowImageGrid(state_.SharedPath + QStringLiteral("/Images/Textures"),
                      QStringLiteral("*.bmp"), 36, 36, this);
        return;
    }
    // The picked entry goes through SetValue as a text row, so it gets the same line-break and
    // code-page checks as typed text.
    const std::optional<QString> number = picker_(this);
    if (number) editing_.SetValue(sector, QStringLiteral("Bottom"), *number);
}

void frmSectors::EditValue(QTreeWidgetItem* item) {
    // The value column opens the delegate's createEditor.
    if (item && (item->flags() & Qt::ItemIsEditable)) lsvSData->editItem(item, 1);
}

void frmSectors::CommitValue(const QString& sector, const QString& key, const QString& text) {
    // An editor opened with no sector selected commits nothing. On success the document's signal
    // refreshes the rows.
    if (sector.isEmpty()) return;
    if (!editing_.SetValue(sector, key, text)) FillValues();  // back to the sector's value
}

bool frmSectors::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint at = mouse->position().toPoint();
            const QPoint global = mouse->globalPosition().toPoint();
            if (watched == lstSectors->viewport()) {
                // A right-click first makes the row under the pointer current, so the menu acts on
                // it; a click on empty space keeps the current selection.
                if (QListWidgetItem* item = lstSectors->itemAt(at))
                    lstSectors->setCurrentItem(item);
                mnuSector->popup(global);
                // Returning true consumes the press, so the view never handles the right button
                // itself.
                return true;
            }
            if (watched == lsvSData->viewport()) {
                if (QTreeWidgetItem* item = lsvSData->itemAt(at)) lsvSData->setCurrentItem(item);
                // The press is consumed on every row, but the menu opens only for "Bottom".
                if (SelectedKey() == u"Bottom") mnuCProps->popup(global);
                return true;
            }
        }
    }
    // While a value is edited its editor has the keys, not the list.
    if (watched == lsvSData && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QTreeWidgetItem* item = lsvSData->currentItem();
        // Only these keys are taken; all others pass to the tree as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
            EditValue(item);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace mapedit
