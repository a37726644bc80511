#pragma once

#include <QDialog>

class QTreeWidget;

namespace mapedit {

class DemoGame;

// The demo game's class manager: every class of the game's six packages, as "key - title".
class frmClassMgr : public QDialog {
    Q_OBJECT
public:
    explicit frmClassMgr(const DemoGame& game, QWidget* parent = nullptr);

    QTreeWidget& trvClasses() { return *trvClasses_; }

private:
    QTreeWidget* trvClasses_;
};

}  // namespace mapedit
