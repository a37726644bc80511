/*
 * Builds the toolbox's tool bar from one fixed table of button definitions, each giving an action
 * whose objectName is its key, a tooltip, whether it toggles, and the tool it stands for. Pictures
 * are loaded from the linked-in resource under the same keys and attached later through SetImages,
 * so a key without a picture leaves its button showing text. A click is sent out as two signals,
 * one with key and value and one that adds the tool. Lookups by key scan the bar's actions.
 */
#include "editing/ui/tooltoolbar.h"

#include <QAction>

// Resources of a static library must be registered by name from the global namespace.
static void InitToolIconResources() {
    // This must run before any ":/tools/" path can be read, which is why ToolImages calls it
    // first.
    Q_INIT_RESOURCE(toolicons);
}

namespace mapedit {

const QList<ToolButtonDef>& ToolButtonDefs() {
    using Kind = ToolId::Kind;
    // A function-local static, built once on first use and shared by ToolBar and ToolImages, so
    // both see the same keys in the same order. For the wall buttons the number in each tool is
    // the wall index that the key's digit also carries; for the Ins buttons the letter is the
    // object kind.
    static const QList<ToolButtonDef> defs = {
        {"Wall0", "Wand Norden", true, {Kind::WallSwitch, 0, QChar()}},
        {"Wall1", "Wand Süden", true, {Kind::WallSwitch, 1, QChar()}},
        {"Wall3", "Wand Westen", true, {Kind::WallSwitch, 3, QChar()}},
        {"Wall2", "Wand Osten", true, {Kind::WallSwitch, 2, QChar()}},
        {"Wall0Cfg", "Wand Norden ändern", false, {Kind::WallMenu, 0, QChar()}},
        {"Wall1Cfg", "Wand Süden ändern", false, {Kind::WallMenu, 1, QChar()}},
        {"Wall3Cfg", "Wand Westen ändern", false, {Kind::WallMenu, 3, QChar()}},
        {"Wall2Cfg", "Wand Osten ändern", false, {Kind::WallMenu, 2, QChar()}},
        {"SelectSector", "Sektor des Kartenfelds wählen", false, {Kind::SectorChoice, 0, QChar()}},
        {"InsH", "Mensch einfügen", false, {Kind::ObjectMenu, 0, u'h'}},
        {"InsC", "Kreatur einfügen", false, {Kind::ObjectMenu, 0, u'c'}},
        {"InsI", "Gegenstand einfügen", false, {Kind::ObjectMenu, 0, u'i'}},
        {"InsS", "Sprite einfügen", false, {Kind::ObjectMenu, 0, u's'}},
    };
    return defs;
}

QMap<QString, QIcon> ToolImages() {
    InitToolIconResources();
    QMap<QString, QIcon> images;
    for (const ToolButtonDef& def : ToolButtonDefs()) {
        const QString key = QString::fromLatin1(def.key);
        // A key without a PNG gives a null pixmap and is left out of the map, so its button keeps
        // its text.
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
        const ToolId tool = def.tool;
        tools_.insert(key, tool);
        // The value is read inside the slot, after Qt has already flipped the check state, so a
        // toggle reports its new state: a first click on "Wall0" gives 1 and a second gives 0.
        // Push buttons always give 0.
        connect(button, &QAction::triggered, this, [this, key, tool, button] {
            const int value = button->isCheckable() && button->isChecked() ? 1 : 0;
            emit ButtonClick(key, value);
            emit ToolClick(tool, key, value);
        });
    }
}

QAction* ToolBar::Button(const QString& key) const {
    for (QAction* button : actions()) {
        // The empty-key test keeps a call with "" from matching an action that has no objectName.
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
    // setChecked does not emit QAction::triggered, so the slot above stays quiet and no
    // ButtonClick or ToolClick is raised.
    if (button && button->isCheckable()) button->setChecked(value == 1);
}

ToolId ToolBar::Tool(const QString& key) const {
    // For an unknown key, QMap::value returns a default-constructed ToolId.
    return tools_.value(key);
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
