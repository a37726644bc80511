#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QKeyEvent;
class QWidget;

namespace mapedit {

// Routes the keys pressed in the main window's tool windows (the toolbox, "Sektoren",
// "Klassen": windows of type Qt::Tool owned by it). Qt lets a main window's shortcuts act
// while one of its tool windows is active, ahead of the tool window's widgets and beside its
// own actions, so F2 in "Sektoren" would start a mass assignment and F5 in "Klassen" would be
// ambiguous. Here a key that one of the main window's items also has goes to the tool window
// first: its own action with that key, else its focused widget; only a key that neither takes
// reaches the main window's item. Keys no main window item has are left to Qt.
class ToolWindowKeys : public QObject {
public:
    using ActionList = std::function<QList<QAction*>()>;

    // Watches the whole application's key events for the tool windows of mainWindow; items
    // lists the main window's own menu items.
    ToolWindowKeys(QWidget& mainWindow, ActionList items);
    ~ToolWindowKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tool window of mainWindow that the widget is in; nullptr for any other window.
    QWidget* ToolWindowOf(QObject* object) const;

    QWidget& main_;
    ActionList items_;
};

// The enabled action among `actions` that has the event's key as one of its shortcuts.
QAction* ActionForKey(const QList<QAction*>& actions, const QKeyEvent& key);

}  // namespace mapedit
