#pragma once

#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace mapedit {

struct ModMapEdit;
struct Platform;

// The choice of the game to edit, from the games registered on this machine, and the
// registration of a new one. A usable choice fills GameKey, GamePath and GameInfFile and closes
// the window; "Cancel" or closing the window leaves GameKey empty.
class frmSelectGame : public QWidget {
    Q_OBJECT
public:
    frmSelectGame(ModMapEdit& state, Platform& platform, QWidget* parent = nullptr);

    // Lists the registered games.
    void Load();

    void lstGames_Click(const QString& text);
    void cmdRegister_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter on the list chooses the current game; a double click chooses once, by its first
    // click, not once more for its second.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModMapEdit& state_;
    Platform& platform_;
    QListWidget* lstGames_;
    QPushButton* cmdRegister_;
    QPushButton* cmdCancel_;
    bool chosen_ = false;
    bool doubleClick_ = false;  // the click that ends a double click is no choice of its own
};

}  // namespace mapedit
