#pragma once

#include <QListWidget>
#include <QMainWindow>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>

#include "catalogue/classfiles.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMimeData;

namespace mapedit {

class frmClasses;
struct ModMapEdit;
struct Platform;

// The tree of all classes: a drag source for text, and the mouse presses and double-clicks the
// browser acts on.
class ClassTree : public QTreeWidget {
    Q_OBJECT
public:
    ClassTree(frmClasses& browser, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    frmClasses& browser_;
};

// The class browser: the catalogue as one tree of all kinds (trvClasses) or as a large-icon
// list of one kind (lsvLargeIcons), a floor texture's preview (picBottomPreview), and the menus
// that create, copy and delete class files. A tool window of the main window; its close box
// only hides it.
//
// Tree nodes: a root carries its kind's key in KeyRole ("b", "c", "hc", "cc", "ic", "sc"); a
// class node has no key, its class file in TagRole and the key of the picture it shows in
// ImageKeyRole (its own, or its kind's default). List items carry TagRole and their class's
// icon key in ImageKeyRole, whether or not a picture is stored under it.
class frmClasses : public QMainWindow, private ClassFilesHost {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int ImageKeyRole = Qt::UserRole + 2;

    // Shows the catalogue of state (ModMapEdit::Catalogue) and follows its reloads.
    frmClasses(ModMapEdit& state, Platform& platform, QWidget* mainWindow);
    ~frmClasses() override;

    // Position and size as last time. The view is built when the window first shows, so the
    // main window can ask a browser nobody opened whether it is shown, or hide it, for free.
    void Load();
    // Remembers position and size; afterwards the close box closes for good.
    void Unload();

    // Rebuilds the view the "Ansicht" check marks select, under the busy note.
    void UpdateView();
    void BuildClassTree();
    void BuildKindList();

    QTreeWidget& trvClasses() { return *trvClasses_; }
    QListWidget& lsvLargeIcons() { return *lsvLargeIcons_; }
    QLabel& picBottomPreview() { return *picBottomPreview_; }
    // The menu or item of that objectName (element index of a menu array, or -1).
    QAction* Item(const QString& name, int index = -1) const;
    QMenu* Menu(const QString& name) const;

    // What the tree's events do, callable by name as the window's handlers.
    void trvClasses_DblClick();
    void trvClasses_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    // A drag of the selected node starts: the effects it allows (none for a root or nothing);
    // a placeable class sets the main window's insert target.
    Qt::DropActions trvClasses_OLEStartDrag();
    // The data a drag carries: the class key as plain text for a placeable class, no text for
    // a floor or ceiling texture.
    std::unique_ptr<QMimeData> trvClasses_OLESetData() const;

    // A double-click on a class with settings edits it: class file, kind key, caption. Left
    // unset, the property editor opens modally on the class file.
    std::function<void(const QString& file, const QString& kindKey, const QString& caption)>
        EditClass;

signals:
    // "Verwendungen suchen" and "In allen Karten suchen" on a placeable class: its kind and key.
    void findClassUses(mapedit::ClassKind kind, const QString& classKey);
    void findClassInAllMaps(mapedit::ClassKind kind, const QString& classKey);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ClassFilesHost
    QString NewClassFileText(const QString& kindLetter, const QString& key) override;
    void OnClassesChanged() override;
    QString PackageDefaultDir(const QString& kindFolder) override;

    void BuildMenus();
    void LayoutArea();
    // The kind the check marks select for the list: 0 floors ... 4 sprites.
    int CheckedKindIndex() const;
    void SetViewChecked(QAction* item);
    // The class the menus act on: the selected node of the tree, or the selected item of the
    // list while the list is shown. nullopt for a root or nothing selected.
    struct Selected {
        ClassKind kind;
        QString text;
        QString file;
    };
    std::optional<Selected> SelectedClass() const;
    // The tree node under the root of rootKey whose class file is tag; with an empty tag the
    // root itself or a class without file, by its text. nullptr when there is none.
    QTreeWidgetItem* FindNode(const QString& rootKey, const QString& tag,
                              const QString& text) const;
    // The selected tree node's kind when it is a class node.
    std::optional<ClassKind> SelectedNodeKind() const;
    void mnuCopyClass_Click();
    void mnuKillClass_Click();
    // The two searches for the selected class's placed objects.
    void FindClass(bool allMaps);
    void mnuClassReload_Click();

    ModMapEdit& state_;
    Platform& platform_;
    ClassFiles files_;
    QWidget* area_ = nullptr;
    ClassTree* trvClasses_ = nullptr;
    QListWidget* lsvLargeIcons_ = nullptr;
    QLabel* picBottomPreview_ = nullptr;
    QActionGroup* viewGroup_ = nullptr;
    bool unloaded_ = false;
    bool built_ = false;  // UpdateView has run
    // UpdateView lets events run; a rebuild asked for meanwhile runs when it is done.
    bool updating_ = false;
    bool updatePending_ = false;
};

}  // namespace mapedit
