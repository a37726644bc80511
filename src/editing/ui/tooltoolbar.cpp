#include "editing/ui/tooltoolbar.h"

#include <QAction>

// Resources of a static library must be registered by name from the global namespace.
static void InitToolIconResources() {
    Q_INIT_RESOURCE(toolicons);
}

namespace mapedit {

const QList<ToolButtonDef>& ToolButtonDefs() {
    static const QList<ToolButtonDef> defs = {
        {"Wall0", "Wand Norden", true},
        {"Wall1", "Wand Süden", true},
        {"Wall3", "Wand Westen", true},
        {"Wall2", "Wand Osten", true},
        {"Wall0Cfg", "Wand Norden ändern", false},
        {"Wall1Cfg", "Wand Süden ändern", false},
        {"Wall3Cfg", "Wand Westen ändern", false},
        {"Wall2Cfg", "Wand Osten ändern", false},
        {"SelectSector", "Sektor des Kartenfelds wählen", false},
        {"InsH", "Mensch einfügen", false},
        {"InsC", "Kreatur einfügen", false},
        {"InsI", "Gegenstand einfügen", false},
        {"InsS", "Sprite einfügen", false},
    };
    return defs;
}

QMap<QString, QIcon> ToolImages() {
    InitToolIconResources();
    QMap<QString, QIcon> images;
    for (const ToolButtonDef& def : ToolButtonDefs()) {
        const QString key = QString::fromLatin1(def.key);
        const QPixmap picture(QStringLiteral(":/tools/%1.png").arg(key));
        if (!picture.isNull()) images.insert(key, QIcon(picture));
    }
    return images;
}

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("tbrOne"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    for (const ToolButtonDef& def : ToolButtonDefs()) {
        const QString key = QString::fromLatin1(def.key);
        QAction* button = addAction(QString::fromUtf8(def.tip));
        button->setObjectName(key);
        button->setToolTip(QString::fromUtf8(def.tip));
        button->setCheckable(def.toggle);
        connect(button, &QAction::triggered, this, [this, key, button] {
            emit ButtonClick(key, button->isCheckable() && button->isChecked() ? 1 : 0);
        });
    }
}

QAction* ToolBar::Button(const QString& key) const {
    for (QAction* button : actions()) {
        if (!key.isEmpty() && button->objectName() == key) return button;
    }
    return nullptr;
}

int ToolBar::Value(const QString& key) const {
    const QAction* button = Button(key);
    return button && button->isCheckable() && button->isChecked() ? 1 : 0;
}

void ToolBar::SetValue(const QString& key, int value) {
    QAction* button = Button(key);
    if (button && button->isCheckable()) button->setChecked(value == 1);
}

bool ToolBar::IsToggle(const QString& key) const {
    const QAction* button = Button(key);
    return button && button->isCheckable();
}

void ToolBar::SetImages(const QMap<QString, QIcon>& images) {
    for (QAction* button : actions()) {
        const QString key = button->objectName();
        if (!key.isEmpty() && images.contains(key)) button->setIcon(images.value(key));
    }
}

}  // namespace mapedit
