#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace mapedit {

class MapView;

// The "Ansicht" menu and "Update!" of the main window, wired onto the window's items as its
// menu table names them: the two view options, the three tool-window items, the seven view
// modes (the elements 0 to 6 of "mnuViewMode").
class ViewMenu : public QObject {
    Q_OBJECT
public:
    // The window's item of that objectName and element number (-1 for a single item).
    using ItemLookup = std::function<QAction*(const QString& name, int index)>;
    ViewMenu(QWidget& window, MapView& view, ItemLookup items, QObject* parent = nullptr);

    // The tool windows the check items show and hide: toolbox, sector editor, class browser.
    // Asked for each time, since they are made late: with make false only a window made
    // already is wanted (opening the menu must not build a class browser just to find it
    // hidden); a null answer is skipped.
    using WindowSource = std::function<QWidget*(bool make)>;
    void SetToolWindows(WindowSource toolbox, WindowSource sectors, WindowSource classes);

    QAction* ModeAction(int index) const { return modes_.at(index); }

    // Checks the mode element of the view's mode and unchecks the others.
    void UpdateMenuView();
    // The menu opens: the check marks follow the view options and the tool windows.
    void mnuView_Click();
    void mnuViewMode_Click(int index);
    void mnuUpdate_Click();

    // What a minimize and a restore of the main window do to the tool windows.
    void HideToolWindows();
    void RestoreToolWindows();

signals:
    // A mode change empties the first panel of the toolbox's status bar.
    void statusPanel1Cleared();

private:
    QAction* Find(const QString& name) const;
    void ToggleWindow(QAction* item, const WindowSource& source);
    void SetChecked(QAction* item, bool checked);
    bool IsShown(const WindowSource& source) const;
    void ShowWindow(const WindowSource& source, bool show);

    QWidget& window_;
    MapView& view_;
    ItemLookup items_;
    QMenu* menu_ = nullptr;
    QAction* markSelectedField_ = nullptr;
    QAction* sectorColors_ = nullptr;
    QAction* toolbox_ = nullptr;
    QAction* sectors_ = nullptr;
    QAction* classes_ = nullptr;
    QAction* update_ = nullptr;
    std::array<QAction*, 7> modes_{};
    WindowSource toolboxWindow_, sectorsWindow_, classesWindow_;
};

}  // namespace mapedit
