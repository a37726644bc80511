/*
 * Tool window that lists placed objects through ObjectListModel. The search text, the kind combo
 * and the class filter feed the model, while double click, Enter, the Delete key and the context
 * menu act on the selected rows. A row of another map is sent out through openRequested, and a row
 * of the open map through jumpRequested. Editing goes to the text editor, and deletion goes to
 * DeleteObjects, which is allowed only for rows of the open map. Closing only hides the window
 * until Unload has run; Load restores the window position and Unload saves it.
 */
#include "editing/ui/frmobjectlist.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/modmapedit.h"
#include "toolkit/launcher.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

frmObjectList::frmObjectList(ModMapEdit& state, Platform& platform, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool),
      state_(state),
      platform_(platform),
      model_(new ObjectListModel(state, this)) {
    setObjectName(QStringLiteral("frmObjectList"));
    setWindowTitle(QStringLiteral("Objektliste"));
    resize(560, 360);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("txtObjectSearch"));
    search_->setPlaceholderText(QStringLiteral("Suchen (ID, Klasse, Klassentitel)"));
    search_->setClearButtonEnabled(true);
    kinds_ = new QComboBox(this);
    kinds_->setObjectName(QStringLiteral("cmbObjectKind"));
    // The item data -1 stands for all kinds, and the other items carry the enum value.
    // ShowClassUses selects index kind + 1, which matches this list when kObjectKinds runs in enum
    // order from 0.
    kinds_->addItem(QStringLiteral("Alle Arten"), -1);
    for (ObjectKind kind : kObjectKinds) kinds_->addItem(KindWord(kind), static_cast<int>(kind));
    classLabel_ = new QLabel(this);
    classLabel_->setObjectName(QStringLiteral("lblObjectClass"));
    classClear_ = new QToolButton(this);
    classClear_->setObjectName(QStringLiteral("cmdObjectClassClear"));
    classClear_->setText(QStringLiteral("Alle Klassen"));

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("lsvObjects"));
    table_->setModel(model_);
    table_->setSortingEnabled(true);
    // No column is sorted until the user clicks one: the rows stay in the files' order.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches Enter and Delete in the table before the view handles them.
    table_->installEventFilter(this);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("mnuObjectList"));
    edit_ = menu_->addAction(QStringLiteral("Bearbeiten"));
    edit_->setObjectName(QStringLiteral("mnuObjectEdit"));
    delete_ = menu_->addAction(QStringLiteral("Löschen"));
    delete_->setObjectName(QStringLiteral("mnuObjectDelete"));
    jump_ = menu_->addAction(QStringLiteral("Zum Feld springen"));
    jump_->setObjectName(QStringLiteral("mnuObjectJump"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(search_, 1);
    bar->addWidget(kinds_);
    auto* classBar = new QHBoxLayout;
    classBar->addWidget(classLabel_, 1);
    classBar->addWidget(classClear_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(classBar);
    layout->addWidget(table_, 1);
    SetClassLabel();

    connect(search_, &QLineEdit::textChanged, model_, &ObjectListModel::SetTextFilter);
    connect(kinds_, &QComboBox::currentIndexChanged, this, [this] {
        const int kind = kinds_->currentData().toInt();
        // A negative item value clears the kind filter.
        model_->SetKindFilter(kind < 0 ? std::nullopt
                                       : std::optional<ObjectKind>(static_cast<ObjectKind>(kind)));
    });
    // "Alle Klassen" goes back to the open map with no class filter.
    connect(classClear_, &QToolButton::clicked, this, &frmObjectList::ShowOpenMap);
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ActivateRow(index.row()); });
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // No menu appears without a selection. UpdateMenu runs first so the actions' enabled state
        // fits the rows.
        if (SelectedRows().isEmpty()) return;
        UpdateMenu();
        menu_->popup(table_->viewport()->mapToGlobal(pos));
    });
    connect(edit_, &QAction::triggered, this, &frmObjectList::EditSelected);
    connect(delete_, &QAction::triggered, this, &frmObjectList::DeleteSelected);
    connect(jump_, &QAction::triggered, this, &frmObjectList::JumpToSelected);
}

void frmObjectList::Load() {
    RestoreWindowPosition(*this, platform_.settings, true);
}

void frmObjectList::Unload() {
    // The flag is set before saving, so the close that follows is accepted rather than turned into
    // a hide.
    unloaded_ = true;
    SaveWindowPosition(*this, platform_.settings);
}

void frmObjectList::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    // The close is ignored and the window only hidden, so it keeps its filters and can be shown
    // again.
    event->ignore();
    hide();
}

bool frmObjectList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter acts on the current row only, not on the whole selection.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->currentIndex().isValid()) {
            ActivateRow(table_->currentIndex().row());
            return true;
        }
        if (key == Qt::Key_Delete && !SelectedRows().isEmpty()) {
            DeleteSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmObjectList::SetClassLabel() {
    // In the all-maps mode the class comes from the model's all-maps class, otherwise from the
    // filter. With no class, the label and its button are hidden.
    const QString& classKey =
        model_->AllMaps() ? model_->AllMapsClass() : model_->Filter().classKey;
    if (classKey.isEmpty()) {
        classLabel_->clear();
        classLabel_->hide();
        classClear_->hide();
        return;
    }
    classLabel_->setText(model_->AllMaps()
                             ? QStringLiteral("Klasse \"%1\" in allen Karten").arg(classKey)
                             : QStringLiteral("Verwendungen der Klasse \"%1\"").arg(classKey));
    classLabel_->show();
    classClear_->show();
}

void frmObjectList::ResetSortOnModeChange(bool allMaps) {
    // The columns shift by the map's column: a sort chosen in the other mode would name
    // another column.
    if (model_->AllMaps() != allMaps) {
        table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
}

void frmObjectList::ShowOpenMap() {
    // The open map's mode is always shown here, so the sort resets only when coming from the
    // all-maps mode.
    ResetSortOnModeChange(false);
    model_->SetClassFilter(QString());
    model_->ShowOpenMap();
    SetClassLabel();
}

void frmObjectList::ShowClassUses(ObjectKind kind, const QString& classKey) {
    ResetSortOnModeChange(false);
    kinds_->setCurrentIndex(static_cast<int>(kind) + 1);
    // The search is cleared so only the class and kind restrict the rows.
    search_->clear();
    model_->SetClassFilter(classKey);
    model_->ShowOpenMap();
    SetClassLabel();
}

void frmObjectList::ShowClassInAllMaps(ObjectKind kind, const QString& classKey) {
    ResetSortOnModeChange(true);
    kinds_->setCurrentIndex(static_cast<int>(kind) + 1);
    search_->clear();
    // The class goes to ShowAllMaps, so the class filter is cleared rather than applied twice.
    model_->SetClassFilter(QString());
    model_->ShowAllMaps(classKey);
    SetClassLabel();
}

QList<int> frmObjectList::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    // Rows come sorted ascending in the view's order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void frmObjectList::UpdateMenu() {
    const QList<int> rows = SelectedRows();
    bool ownMap = true;
    for (int row : rows) {
        const ObjectEntry& entry = model_->EntryAt(row);
        // One row of another map, or no open map at all, makes ownMap false. Map names compare
        // without regard to case.
        ownMap = ownMap && state_.IsMapOpen() &&
                 entry.map.compare(state_.MapName, Qt::CaseInsensitive) == 0;
    }
    edit_->setEnabled(rows.size() == 1);
    jump_->setEnabled(rows.size() == 1);
    // Only the open map's objects change, through its history.
    delete_->setEnabled(!rows.isEmpty() && ownMap);
}

void frmObjectList::ActivateRow(int row) {
    // Rows outside the model are ignored, for example -1 from an invalid index.
    if (row < 0 || row >= model_->rowCount()) return;
    const ObjectEntry& entry = model_->EntryAt(row);
    // A row that carries an error has no usable square, so activating it does nothing.
    if (!entry.error.isEmpty()) return;
    const PlacedObject& object = entry.object;
    if (!state_.IsMapOpen() || entry.map.compare(state_.MapName, Qt::CaseInsensitive) != 0) {
        emit openRequested(entry.map, object.x, object.y, object.l);
    } else {
        emit jumpRequested(object.x, object.y, object.l);
    }
}

void frmObjectList::JumpToSelected() {
    const QList<int> rows = SelectedRows();
    if (rows.size() == 1) ActivateRow(rows.front());
}

void frmObjectList::EditSelected() {
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1) return;
    // The file opens whether or not its map is the one open.
    const QString path = model_->EntryAt(rows.front()).object.path;
    if (!platform_.launcher.openInTextEditor(path)) {
        platform_.prompter.message(QStringLiteral("Der Texteditor konnte nicht gestartet werden."),
                                   MsgStyle::OkOnly | MsgStyle::Exclamation, QString());
    }
}

void frmObjectList::DeleteSelected() {
    // The Delete key does not go through the menu, so the enabled state is computed here first.
    UpdateMenu();
    if (!delete_->isEnabled()) return;
    QList<PlacedObject> objects;
    for (int row : SelectedRows()) {
        const ObjectEntry& entry = model_->EntryAt(row);
        // Rows with an error are left out, so the list handed on may be empty.
        if (entry.error.isEmpty()) objects.append(entry.object);
    }
    DeleteObjects(state_, platform_.prompter, objects);
}

}  // namespace mapedit
