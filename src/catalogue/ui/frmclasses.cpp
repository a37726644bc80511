/*
 * Implements the class browser window: a tree of every class kind, or a large-icon list of one
 * kind, plus a floor preview label and the menus that act on the selected class. ClassTree passes
 * presses, double-clicks and drag starts to frmClasses. UpdateView picks BuildClassTree or
 * BuildKindList by the checked Ansicht item, and both read the catalogue of the shared ModMapEdit.
 * Creating, copying and deleting class files go to ClassFiles, which calls back through the
 * ClassFilesHost overrides. The searches leave through the findClass signals, and closeEvent only
 * hides the window until Unload has run.
 */
#include "catalogue/ui/frmclasses.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>

#include "catalogue/classbrowser.h"
#include "catalogue/classcatalogue.h"
#include "catalogue/ui/frmpropedit.h"
#include "document/modmapedit.h"
#include "document/placedobjects.h"
#include "toolkit/filetools.h"
#include "toolkit/latebinding.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/systools.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

namespace {

// Reads the literal as UTF-8, so captions with umlauts keep their characters.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Passed to ShowMessageOnce as the identity of the note shown before a class is edited.
const char* const kEditNoteKey = "{91A15170-78B3-4d35-826A-2A5CDBC34330}";

// The kinds of the list view, in the order of the "Ansicht" menu's kind items.
constexpr ClassKind kListKinds[] = {ClassKind::Bottom, ClassKind::Human, ClassKind::Creature,
                                    ClassKind::Item, ClassKind::Sprite};

// Size of the preview box when a floor has no picture that can be loaded.
constexpr QSize kEmptyPreview(64, 64);

}  // namespace

ClassTree::ClassTree(frmClasses& browser, QWidget* parent)
    : QTreeWidget(parent), browser_(browser) {}

void ClassTree::mousePressEvent(QMouseEvent* event) {
    // The press selects the node under the pointer first; the menus act on the selected node.
    QTreeWidget::mousePressEvent(event);
    browser_.trvClasses_MouseDown(event->button(), event->globalPosition().toPoint());
}

void ClassTree::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    // The base call runs for every button; only a left double-click edits a class or shows a
    // preview.
    if (event->button() == Qt::LeftButton) browser_.trvClasses_DblClick();
}

// The actions Qt offers are ignored and the browser decides instead; IgnoreAction, for a root or
// an empty selection, starts no drag. The QDrag is parented to the tree, release hands the mime
// data over to it, and a drop defaults to copy.
void ClassTree::startDrag(Qt::DropActions) {
    const Qt::DropActions allowed = browser_.trvClasses_OLEStartDrag();
    if (allowed == Qt::IgnoreAction) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(browser_.trvClasses_OLESetData().release());
    drag->exec(allowed, Qt::CopyAction);
}

// Builds the widgets by hand: no layout is used, so LayoutArea sets the geometry of the three
// overlapping children of area_. The view itself is not built here.
frmClasses::frmClasses(ModMapEdit& state, Platform& platform, QWidget* mainWindow)
    : QMainWindow(mainWindow, Qt::Tool),
      state_(state),
      platform_(platform),
      files_(state, platform.prompter, platform.settings, *this) {
    setObjectName(QStringLiteral("frmClasses"));
    setWindowTitle(QStringLiteral("Klassen"));
    resize(280, 420);

    area_ = new QWidget(this);
    setCentralWidget(area_);

    trvClasses_ = new ClassTree(*this, area_);
    trvClasses_->setObjectName(QStringLiteral("trvClasses"));
    trvClasses_->setHeaderHidden(true);
    trvClasses_->setSelectionMode(QAbstractItemView::SingleSelection);
    trvClasses_->setDragEnabled(true);
    // The tree is a drag source only, never a drop target.
    trvClasses_->setDragDropMode(QAbstractItemView::DragOnly);
    trvClasses_->setIconSize(QSize(16, 16));
    trvClasses_->setUniformRowHeights(true);

    lsvLargeIcons_ = new QListWidget(area_);
    lsvLargeIcons_->setObjectName(QStringLiteral("lsvLargeIcons"));
    lsvLargeIcons_->setViewMode(QListView::IconMode);
    lsvLargeIcons_->setIconSize(QSize(32, 32));
    lsvLargeIcons_->setMovement(QListView::Static);
    lsvLargeIcons_->setResizeMode(QListView::Adjust);
    lsvLargeIcons_->setUniformItemSizes(true);
    // The list starts hidden, which matches the tree item that BuildMenus checks first.
    lsvLargeIcons_->hide();

    picBottomPreview_ = new QLabel(area_);
    picBottomPreview_->setObjectName(QStringLiteral("picBottomPreview"));
    picBottomPreview_->setFrameShape(QFrame::Box);
    picBottomPreview_->setAutoFillBackground(true);
    picBottomPreview_->resize(kEmptyPreview);
    // Stays hidden until a floor class is double-clicked.
    picBottomPreview_->hide();
    // Only now: the filter lays out and compares against all three children.
    area_->installEventFilter(this);
    picBottomPreview_->installEventFilter(this);

    BuildMenus();
    // A catalogue reload asks for UpdateView; if the request arrives during a rebuild, UpdateView
    // defers it.
    connect(&CatalogueOf(state_), &ClassCatalogue::UpdateViewRequested, this,
            &frmClasses::UpdateView);
}

frmClasses::~frmClasses() = default;

// Item and Menu find the entries built here by objectName, so these names matter elsewhere; items
// built from one caption array share a name and differ only by their index property.
void frmClasses::BuildMenus() {
    auto addMenu = [this](const char* name, const char* caption) {
        QMenu* menu = menuBar()->addMenu(U(caption));
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        return menu;
    };
    auto addItem = [this](QMenu* menu, const char* name, const char* caption, int index = -1) {
        QAction* item = menu->addAction(U(caption));
        item->setObjectName(QLatin1String(name));
        // Only array items get an index, and Item with index -1 matches only items that have none.
        if (index >= 0) item->setProperty("index", index);
        return item;
    };

    QMenu* newMenu = addMenu("mnuClassNew", "Neue Klasse");
    const char* const newCaptions[] = {
        "Neue Menschenklasse (HumanClass)", "Neue Kreaturenklasse (CreatureClass)",
        "Neue Gegenstandsklasse (ItemClass)", "Neue Objektklasse (SpriteClass)"};
    // The index passed to NewClass follows the caption order: human, creature, item, sprite.
    for (int i = 0; i < 4; ++i) {
        connect(addItem(newMenu, "mnuNewXClass", newCaptions[i], i), &QAction::triggered, this,
                [this, i] { files_.NewClass(i); });
    }

    QMenu* viewMenu = addMenu("mnuClassView", "Ansicht");
    viewGroup_ = new QActionGroup(this);
    viewGroup_->setExclusive(true);
    QAction* tree = addItem(viewMenu, "mnuClassViewTree", "Alle Klassen (Baumansicht)");
    viewGroup_->addAction(tree);
    viewMenu->addSeparator()->setObjectName(QStringLiteral("mnuClassViewSep1"));
    const char* const kindCaptions[] = {"Bottoms", "Humans", "Creatures", "Items", "Sprites"};
    // Indices 0 to 4 follow kListKinds, so the index of the checked item names the list's kind.
    for (int i = 0; i < 5; ++i)
        viewGroup_->addAction(addItem(viewMenu, "mnuClassViewThis", kindCaptions[i], i));
    for (QAction* item : viewGroup_->actions()) {
        item->setCheckable(true);
        // Every view item rebuilds the view when triggered, even the one already checked.
        connect(item, &QAction::triggered, this, [this, item] {
            SetViewChecked(item);
            UpdateView();
        });
    }
    tree->setChecked(true);
    // A user told that the classes changed can see the change without a restart.
    viewMenu->addSeparator()->setObjectName(QStringLiteral("mnuClassViewSep2"));
    QAction* reload = addItem(viewMenu, "mnuClassReload", "Klassen neu laden");
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    connect(reload, &QAction::triggered, this, &frmClasses::mnuClassReload_Click);

    QMenu* editMenu = addMenu("mnuClassEdit", "Objekt...");
    connect(addItem(editMenu, "mnuCopyClass", "Klasse kopieren..."), &QAction::triggered, this,
            &frmClasses::mnuCopyClass_Click);
    connect(addItem(editMenu, "mnuKillClass", "Klasse löschen"), &QAction::triggered, this,
            &frmClasses::mnuKillClass_Click);
    // Where the class stands on the maps: the object list finds its placed objects.
    editMenu->addSeparator()->setObjectName(QStringLiteral("mnuClassEditSep1"));
    connect(addItem(editMenu, "mnuFindClassUses", "Verwendungen suchen"), &QAction::triggered,
            this, [this] { FindClass(false); });
    connect(addItem(editMenu, "mnuFindClassAllMaps", "In allen Karten suchen"),
            &QAction::triggered, this, [this] { FindClass(true); });
}

// Searches every child action of that objectName, menu actions included. Index -1 takes the first
// action without an index property, and any other index takes the one whose property equals it;
// for example, Item("mnuClassViewThis", 2) returns the Creatures item.
QAction* frmClasses::Item(const QString& name, int index) const {
    for (QAction* action : findChildren<QAction*>(name)) {
        const QVariant i = action->property("index");
        if (index < 0 ? !i.isValid() : (i.isValid() && i.toInt() == index)) return action;
    }
    return nullptr;
}

QMenu* frmClasses::Menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

void frmClasses::SetViewChecked(QAction* item) {
    // The group keeps exactly one mark; a mark cleared from code must not leave none.
    item->setChecked(true);
}

int frmClasses::CheckedKindIndex() const {
    QAction* checked = viewGroup_->checkedAction();
    const QVariant index = checked ? checked->property("index") : QVariant();
    // No checked action, or the tree item, which has no index, gives 0, the floors.
    return index.isValid() ? index.toInt() : 0;
}

void frmClasses::Load() {
    // A stored position wins; without one the window sits just right of the main window's frame,
    // aligned with its top.
    if (!RestoreWindowPosition(*this, platform_.settings, false) && parentWidget()) {
        const QRect main = parentWidget()->frameGeometry();
        move(main.right() + 1, main.top());
    }
    KeepOnScreen(*this);
}

void frmClasses::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show builds the view; later changes reach it through the catalogue signal or
    // the menus.
    if (!built_) UpdateView();
}

void frmClasses::Unload() {
    // The guard makes a second Unload save nothing.
    if (unloaded_) return;
    unloaded_ = true;
    SaveWindowPosition(*this, platform_.settings);
}

void frmClasses::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    // Before Unload the close box only hides the window, which keeps it and its view for the next
    // show.
    event->ignore();
    hide();
}

// A resize of the area lays out its children again; a press on the preview hides it, and returning
// true consumes that press.
bool frmClasses::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize) {
        LayoutArea();
    } else if (watched == picBottomPreview_ && event->type() == QEvent::MouseButtonPress) {
        picBottomPreview_->hide();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Tree and list both fill the area, and the preview is centred. For example, a 280x400 area and
// the 64x64 empty preview put it at (108, 168); a preview larger than the area gets negative
// offsets.
void frmClasses::LayoutArea() {
    const QSize inner = area_->size();
    trvClasses_->setGeometry(0, 0, inner.width(), inner.height());
    lsvLargeIcons_->setGeometry(0, 0, inner.width(), inner.height());
    const QSize preview = picBottomPreview_->size();
    picBottomPreview_->move((inner.width() - preview.width()) / 2,
                            (inner.height() - preview.height()) / 2);
}

// processEvents runs here and in BuildClassTree, so UpdateView can be entered again during a
// build. Such a call only sets updatePending_, and the running call loops until a build finishes
// with no request pending. Builds therefore never nest, and a request made during a build still
// gets its own rebuild.
void frmClasses::UpdateView() {
    if (updating_) {
        updatePending_ = true;
        return;
    }
    updating_ = true;
    built_ = true;
    FileTools tools(platform_.prompter, platform_.settings);
    do {
        updatePending_ = false;
        const int note = tools.ShowBusyNote(U("Klassenstruktur wird erstellt..."));
        // Lets the busy note paint before the build, which can take long.
        QCoreApplication::processEvents();
        if (Item(QStringLiteral("mnuClassViewTree"))->isChecked()) {
            BuildClassTree();
        } else {
            BuildKindList();
        }
        tools.CloseBusyNote(note);
    } while (updatePending_);
    updating_ = false;
}

// Clears and refills every root, then restores expansion, the current node and the scroll position
// that were read before the clear.
void frmClasses::BuildClassTree() {
    QCoreApplication::processEvents();
    lsvLargeIcons_->hide();
    // A rebuild (a save in the property editor, a reload) keeps the kinds the user opened, the
    // class chosen and the place scrolled to.
    QSet<QString> expanded;
    for (int r = 0; r < trvClasses_->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* root = trvClasses_->topLevelItem(r);
        if (root->isExpanded()) expanded.insert(root->data(0, KeyRole).toString());
    }
    const QTreeWidgetItem* current = trvClasses_->currentItem();
    // Being current and being selected are recorded apart: with NoUpdate the node becomes current
    // again without being selected.
    const bool wasSelected = current && current->isSelected();
    const QString currentRoot =
        !current ? QString()
                 : (current->parent() ? current->parent() : current)->data(0, KeyRole).toString();
    const QString currentTag =
        current && current->parent() ? current->data(0, TagRole).toString() : QString();
    const QString currentText = current ? current->text(0) : QString();
    const int scrolled = trvClasses_->verticalScrollBar()->value();
    trvClasses_->clear();
    const ImageList& pictures = CatalogueOf(state_).imlIconsSmall;
    // Many classes share a picture key; each icon is made once per build.
    QHash<QString, QIcon> icons;
    // Returns null when the image list has no picture under key. Only icons that were found are
    // cached, so a missing key is looked up again on each call.
    auto icon = [&](const QString& key) -> const QIcon* {
        auto it = icons.find(key);
        if (it == icons.end()) {
            const QImage* picture = pictures.Find(key);
            if (!picture) return nullptr;
            it = icons.insert(key, QIcon(QPixmap::fromImage(*picture)));
        }
        return &*it;
    };
    for (const BrowserKindInfo& info : BrowserKinds()) {
        auto* root = new QTreeWidgetItem(QStringList{U(info.rootText)});
        root->setData(0, KeyRole, QLatin1String(info.rootKey));
        trvClasses_->addTopLevelItem(root);
        const QList<ClassNode> nodes = ClassBrowser::Nodes(CatalogueOf(state_), info.kind);
        const QString defaultImage = QLatin1String(info.defaultImage);
        QList<QTreeWidgetItem*> children;
        children.reserve(nodes.size());
        for (const ClassNode& node : nodes) {
            auto* child = new QTreeWidgetItem(QStringList{node.text});
            child->setData(0, TagRole, node.tag);
            // Without a picture of its own the class keeps its kind's default.
            const QIcon* own = icon(node.imageKey);
            const QIcon* shown = own ? own : icon(defaultImage);
            // ImageKeyRole holds the key chosen for display, even when that default has no picture
            // either.
            child->setData(0, ImageKeyRole, own ? node.imageKey : defaultImage);
            if (shown) child->setIcon(0, *shown);
            children.append(child);
        }
        root->addChildren(children);
        if (expanded.contains(root->data(0, KeyRole).toString())) root->setExpanded(true);
    }
    // Nothing becomes current when the node's class file is no longer in the catalogue.
    if (QTreeWidgetItem* again = FindNode(currentRoot, currentTag, currentText)) {
        trvClasses_->setCurrentItem(
            again, 0,
            wasSelected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    }
    // Laying out first gives the scroll bar its full range, so the old value is not clamped to the
    // range of the emptied tree.
    trvClasses_->doItemsLayout();
    trvClasses_->verticalScrollBar()->setValue(scrolled);
    trvClasses_->show();
}

QTreeWidgetItem* frmClasses::FindNode(const QString& rootKey, const QString& tag,
                                      const QString& text) const {
    for (int r = 0; r < trvClasses_->topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = trvClasses_->topLevelItem(r);
        if (root->data(0, KeyRole).toString() != rootKey) continue;
        // With an empty tag, a root whose text matches is returned before its children are
        // checked.
        if (tag.isEmpty() && text == root->text(0)) return root;
        // A class is found by its file; a saved title changes its text. An engine class
        // without a source file is found by its text.
        for (int c = 0; c < root->childCount(); ++c) {
            QTreeWidgetItem* child = root->child(c);
            const QString childTag = child->data(0, TagRole).toString();
            // A nonempty tag never matches a class without a file, and an empty tag never matches
            // a class with one.
            if (tag.isEmpty() ? childTag.isEmpty() && child->text(0) == text : childTag == tag)
                return child;
        }
    }
    return nullptr;
}

void frmClasses::BuildKindList() {
    // CheckedKindIndex is 0 to 4 by construction, a valid index of kListKinds.
    const ClassKind kind = kListKinds[CheckedKindIndex()];
    ClassCatalogue& catalogue = CatalogueOf(state_);
    // When ClassImagesLoaded is false, the catalogue is loaded before the list reads
    // imlIconsLarge.
    if (!catalogue.ClassImagesLoaded) {
        LoadClassCatalogue(state_, platform_.sysTools, catalogue, true, false);
    }
    trvClasses_->hide();
    lsvLargeIcons_->clear();
    QHash<QString, QIcon> icons;
    for (const ClassNode& node : ClassBrowser::Nodes(catalogue, kind, true)) {
        auto* item = new QListWidgetItem(node.text);
        item->setData(TagRole, node.tag);
        item->setData(ImageKeyRole, node.imageKey);
        // No default icon here: a class without a picture shows none.
        if (const QImage* picture = catalogue.imlIconsLarge.Find(node.imageKey)) {
            auto it = icons.find(node.imageKey);
            if (it == icons.end()) {
                it = icons.insert(node.imageKey, QIcon(QPixmap::fromImage(*picture)));
            }
            item->setIcon(*it);
        }
        lsvLargeIcons_->addItem(item);
    }
    lsvLargeIcons_->show();
}

std::optional<ClassKind> frmClasses::SelectedNodeKind() const {
    const QTreeWidgetItem* node = trvClasses_->currentItem();
    if (!node || !node->isSelected() || !node->parent()) return std::nullopt;
    return KindOfRootKey(node->parent()->data(0, KeyRole).toString());
}

std::optional<frmClasses::Selected> frmClasses::SelectedClass() const {
    // isVisibleTo(this) tests whether the list is shown within the window, so the answer holds
    // while the window itself is hidden.
    if (lsvLargeIcons_->isVisibleTo(const_cast<frmClasses*>(this))) {
        const QListWidgetItem* item = lsvLargeIcons_->currentItem();
        if (!item || !item->isSelected()) return std::nullopt;
        // A list item's kind is the kind of the checked view; the item does not store it.
        return Selected{kListKinds[CheckedKindIndex()], item->text(),
                        item->data(TagRole).toString()};
    }
    const std::optional<ClassKind> kind = SelectedNodeKind();
    if (!kind) return std::nullopt;
    const QTreeWidgetItem* node = trvClasses_->currentItem();
    return Selected{*kind, node->text(0), node->data(0, TagRole).toString()};
}

// A placeable class opens the editor and a floor shows its picture in the preview; roots and other
// kinds do nothing.
void frmClasses::trvClasses_DblClick() {
    const std::optional<ClassKind> kind = SelectedNodeKind();
    if (!kind) return;
    const QTreeWidgetItem* node = trvClasses_->currentItem();
    const QString file = node->data(0, TagRole).toString();
    if (IsPlaceable(*kind)) {
        // The list is not reloaded when a class is deleted; its file must not come back as a
        // file of defaults from the editor's write-through.
        if (!FileTools::FileExists(file)) {
            ReportMissingClassFile(platform_.prompter, file);
            return;
        }
        FileTools(platform_.prompter, platform_.settings)
            .ShowMessageOnce(
                QLatin1String(kEditNoteKey),
                U("Sie haben auf einer Klasse doppelgeklickt. Im folgenden Dialogfeld können "
                  "Sie die Eigenschaften dieser Klasse ändern. Dies wirkt sich auf alle Spiele "
                  "aus, in denen die Klasse verwendet wird."),
                MsgStyle::Information, QString());
        // The kind key passed on is the parent root's KeyRole value, for example "hc".
        const QString kindKey = node->parent()->data(0, KeyRole).toString();
        const QString caption = QStringLiteral("Eigenschaften von ") + node->text(0);
        // A set EditClass replaces the modal editor, so its owner decides how to open the class.
        if (EditClass) {
            EditClass(file, kindKey, caption);
            return;
        }
        // Leaving the editor saves, renames the file after a key change and refreshes this view.
        frmPropEdit editor(state_, platform_.prompter, this);
        editor.setWindowTitle(caption);
        editor.InitFromFile(file, QString(), kindKey, true);
        editor.exec();
        editor.Unload();
        return;
    }
    // Any other kind that is not placeable ends here with no action.
    if (*kind != ClassKind::Bottom) return;
    // The floor's Key comes from its class file, and the picture's path is the tag the small image
    // list stores under its "b" picture key.
    const QString key = FileTools::ReadFileValue(file, QStringLiteral("Key"), QString());
    picBottomPreview_->clear();
    QPixmap picture;
    const QString pictureFile =
        CatalogueOf(state_).imlIconsSmall.Tag(ClassPictureKey(QStringLiteral("b"), key));
    // The picture file as it is on disk, not the list's small copy.
    if (!key.trimmed().isEmpty() && !pictureFile.isEmpty() && picture.load(pictureFile)) {
        picBottomPreview_->setPixmap(picture);
        picBottomPreview_->resize(picture.size());
    } else {
        picBottomPreview_->resize(kEmptyPreview);
    }
    picBottomPreview_->show();
    // Centres the preview at its new size.
    LayoutArea();
}

// Any press hides the preview. A right press on a selected root opens the New menu, a right press
// on a selected placeable class opens the Objekt menu, and any other press does nothing more.
void frmClasses::trvClasses_MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    picBottomPreview_->hide();
    if (button != Qt::RightButton) return;
    const QTreeWidgetItem* node = trvClasses_->currentItem();
    if (!node || !node->isSelected()) return;
    if (!node->parent()) {
        Menu(QStringLiteral("mnuClassNew"))->popup(globalPos);
        return;
    }
    const std::optional<ClassKind> kind = SelectedNodeKind();
    if (kind && IsPlaceable(*kind)) Menu(QStringLiteral("mnuClassEdit"))->popup(globalPos);
}

Qt::DropActions frmClasses::trvClasses_OLEStartDrag() {
    const std::optional<ClassKind> kind = SelectedNodeKind();
    if (!kind) return Qt::IgnoreAction;
    if (IsPlaceable(*kind)) {
        // The drop inserts an object of this kind, as the toolbox's object buttons choose it.
        state_.Objects.SetInsertTarget(
            kObjectKinds[static_cast<size_t>(*kind) - static_cast<size_t>(ClassKind::Human)],
            ClassBrowser::DragText(trvClasses_->currentItem()->text(0)));
    }
    // Classes that are not placeable also start a copy drag, but without an insert target.
    return Qt::CopyAction;
}

std::unique_ptr<QMimeData> frmClasses::trvClasses_OLESetData() const {
    const std::optional<ClassKind> kind = SelectedNodeKind();
    // Uses the same test as OLEStartDrag, so a drag that starts never gets null data.
    if (!kind) return nullptr;
    auto data = std::make_unique<QMimeData>();
    if (IsPlaceable(*kind))
        data->setText(ClassBrowser::DragText(trvClasses_->currentItem()->text(0)));
    return data;
}

void frmClasses::mnuCopyClass_Click() {
    if (const std::optional<Selected> selected = SelectedClass()) {
        files_.CopyClass(selected->kind, selected->text, selected->file);
    }
}

void frmClasses::FindClass(bool allMaps) {
    const std::optional<Selected> selected = SelectedClass();
    if (!selected || !IsPlaceable(selected->kind)) return;
    // The key is the node text up to its first blank, as a drag carries it; a class without a
    // key shows its derived name in brackets.
    QString key = selected->text.section(u' ', 0, 0);
    if (key.size() > 2 && key.startsWith(u'(') && key.endsWith(u')'))
        key = key.mid(1, key.size() - 2);
    if (allMaps) {
        emit findClassInAllMaps(selected->kind, key);
    } else {
        emit findClassUses(selected->kind, key);
    }
}

void frmClasses::mnuKillClass_Click() {
    if (const std::optional<Selected> selected = SelectedClass()) {
        files_.DeleteClass(selected->text, selected->file);
    }
}

void frmClasses::mnuClassReload_Click() {
    // With the engine hooked, the reload goes through OnClassesChanged; otherwise the catalogue is
    // reloaded from disk and the view rebuilt here.
    if (state_.EngineHooked) {
        OnClassesChanged();
        return;
    }
    LoadClassCatalogue(state_, platform_.sysTools, CatalogueOf(state_), false, true);
    UpdateView();
}

// The ClassFilesHost callbacks call the free functions of the same name with this window's state
// and prompter.
QString frmClasses::NewClassFileText(const QString& kindLetter, const QString& key) {
    return mapedit::NewClassFileText(state_, platform_.prompter, kindLetter, key);
}

void frmClasses::OnClassesChanged() {
    mapedit::OnClassesChanged(state_, platform_.prompter);
}

QString frmClasses::PackageDefaultDir(const QString& kindFolder) {
    // The game object is reached by name through the hooked engine; without it the result is an
    // empty path.
    QObject* game = CallByName(state_.CurrentHook, "OrvoGame").value<QObject*>();
    if (!game) return {};
    return CallByName(game, "GetPackageDefaultDir", {kindFolder}).toString();
}

}  // namespace mapedit
