#include "app/ui/toolwindowkeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace mapedit {

namespace {

bool HasShortcut(const QAction& action, const QKeySequence& sequence) {
    for (const QKeySequence& shortcut : action.shortcuts()) {
        if (shortcut.matches(sequence) == QKeySequence::ExactMatch) return true;
    }
    return false;
}

}  // namespace

QAction* ActionForKey(const QList<QAction*>& actions, const QKeyEvent& key) {
    const int code = key.key();
    if (code == 0 || code == Qt::Key_unknown || code == Qt::Key_Shift || code == Qt::Key_Control ||
        code == Qt::Key_Alt || code == Qt::Key_Meta) {
        return nullptr;
    }
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    // "Ctrl++" is typed with Shift on many layouts; the key without Shift counts as well.
    QList<QKeySequence> sequences{QKeySequence(QKeyCombination(mods, Qt::Key(code)))};
    if (mods & Qt::ShiftModifier) {
        sequences << QKeySequence(QKeyCombination(mods & ~Qt::ShiftModifier, Qt::Key(code)));
    }
    for (const QKeySequence& sequence : sequences) {
        for (QAction* action : actions) {
            if (action && action->isEnabled() && HasShortcut(*action, sequence)) return action;
        }
    }
    return nullptr;
}

ToolWindowKeys::ToolWindowKeys(QWidget& mainWindow, ActionList items)
    : QObject(&mainWindow), main_(mainWindow), items_(std::move(items)) {
    qApp->installEventFilter(this);
}

ToolWindowKeys::~ToolWindowKeys() {
    qApp->removeEventFilter(this);
}

QWidget* ToolWindowKeys::ToolWindowOf(QObject* object) const {
    if (!object || !object->isWidgetType()) return nullptr;
    QWidget* window = static_cast<QWidget*>(object)->window();
    if (window == &main_ || window->windowType() != Qt::Tool) return nullptr;
    const QWidget* owner = window->parentWidget();
    return owner && owner->window() == &main_ ? window : nullptr;
}

bool ToolWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    QWidget* tool = ToolWindowOf(watched);
    if (!tool) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    QAction* item = ActionForKey(items_(), key);
    if (!item) return false;  // no main window item has the key: Qt's own order is right

    if (type == QEvent::ShortcutOverride) {
        // No shortcut acts from here: the key comes to the tool window as a key press.
        event->accept();
        return true;
    }
    // The key press passes its receivers from the focused widget up to the tool window.
    if (watched == QApplication::focusWidget() || watched == tool) {
        if (QAction* own = ActionForKey(tool->findChildren<QAction*>(), key)) {
            own->trigger();
            return true;
        }
    }
    if (watched != tool) return false;  // the widget and its parents take it if they can
    item->trigger();
    return true;
}

}  // namespace mapedit
