#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace mapedit::test {

// Runs action on the modal dialog named name as soon as it shows; the polling timer belongs to
// scope, so it ends with it.
inline void WhenDialogShown(QObject& scope, const QString& name,
                            std::function<void(QWidget&)> action) {
    auto* timer = new QTimer(&scope);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name) {
            timer->stop();
            action(*modal);
        }
    });
    timer->start();
}

}  // namespace mapedit::test
