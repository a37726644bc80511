#pragma once

#include <QIcon>
#include <QMap>
#include <QString>
#include <QToolBar>

#include "editing/tooldispatch.h"

class QAction;

namespace mapedit {

// One button of the toolbox's tool bar: its key (what ToolButtonClick dispatches on), its
// tooltip, and whether it is a toggle (value 1 pressed, 0 released) or a push button.
struct ToolButtonDef {
    const char* key;
    const char* tip;
    bool toggle;
    ToolId tool;  // what the button does
};

// The thirteen buttons in their order on the bar. The west wall stands before the east wall,
// but the keys keep the wall indices (east 2, west 3).
const QList<ToolButtonDef>& ToolButtonDefs();

// imlTools: one picture per tool button, keyed with the button's key.
QMap<QString, QIcon> ToolImages();

// tbrOne, the toolbox's tool bar. Each button is an action whose objectName is its key.
class ToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr);

    QAction* Button(const QString& key) const;
    // The button's value: 1 pressed, 0 released; push buttons are always 0.
    int Value(const QString& key) const;
    // Shows a toggle pressed (1) or released (anything else) without raising ButtonClick.
    void SetValue(const QString& key, int value);
    bool IsToggle(const QString& key) const;
    // Gives every button whose key is not empty the picture of that key, where there is one.
    void SetImages(const QMap<QString, QIcon>& images);

    // The tool of the button with that key; no tool for an unknown key.
    ToolId Tool(const QString& key) const;

signals:
    // A button was clicked; value is its value after the click.
    void ButtonClick(const QString& key, int value);
    // The same click with the button's tool.
    void ToolClick(const mapedit::ToolId& tool, const QString& key, int value);

private:
    QMap<QString, ToolId> tools_;
};

}  // namespace mapedit
