#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <initializer_list>

namespace mapedit::test {

// A mouse event sent straight to the widget, as the window system delivers it: a press, release
// or double click of the left button, or a move; buttons are those held after the event.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A left-button drag from one point to another through the points between, released at `to`.
inline void Drag(QWidget* widget, std::initializer_list<QPoint> points,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint* p = points.begin();
    SendMouse(widget, QEvent::MouseButtonPress, *p, Qt::LeftButton, modifiers);
    for (++p; p != points.end(); ++p) {
        SendMouse(widget, QEvent::MouseMove, *p, Qt::LeftButton, modifiers);
    }
    SendMouse(widget, QEvent::MouseButtonRelease, *(points.end() - 1), Qt::NoButton, modifiers);
}

// A left click: press and release at the same point.
inline void Click(QWidget* widget, QPoint at) {
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

}  // namespace mapedit::test
