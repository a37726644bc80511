/*
 * Lets the user pick the game to edit from the games listed in the settings, or register a new one
 * by name and folder. A choice comes from a click on a list item or Enter on the list.
 * lstGames_Click checks that the game has a stored path, that the folder exists and that it holds
 * orvoengine.inf; only then does it mark the choice and close. Results go straight into the shared
 * ModMapEdit state, and closeEvent clears GameKey whenever the window closes without such a
 * choice. The list stays empty until Load fills it.
 */
#include "app/ui/frmselectgame.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "document/modmapedit.h"
#include "toolkit/filetools.h"
#include "toolkit/platform.h"
#include "toolkit/prompter.h"
#include "toolkit/settingskeys.h"
#include "toolkit/systools.h"

namespace mapedit {

frmSelectGame::frmSelectGame(ModMapEdit& state, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), platform_(platform) {
    setObjectName(QStringLiteral("frmSelectGame"));
    setWindowTitle(QStringLiteral("Please select a game"));

    lstGames_ = new QListWidget(this);
    lstGames_->setObjectName(QStringLiteral("lstGames"));
    cmdRegister_ = new QPushButton(QStringLiteral("Register new game..."), this);
    cmdRegister_->setObjectName(QStringLiteral("cmdRegister"));
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRegister_);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstGames_, 1);
    layout->addLayout(buttons);
    resize(320, 260);

    connect(lstGames_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // std::exchange reads and clears the flag in one step, so the click that follows a double
        // click is skipped once and the next click counts again.
        if (std::exchange(doubleClick_, false)) return;
        lstGames_Click(item->text());
    });
    lstGames_->installEventFilter(this);
    lstGames_->viewport()->installEventFilter(this);
    connect(cmdRegister_, &QPushButton::clicked, this, &frmSelectGame::cmdRegister_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmSelectGame::cmdCancel_Click);
}

bool frmSelectGame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstGames_->viewport()) {
        // Mouse events arrive at the viewport, not the list itself. A fresh press clears any
        // leftover flag, so it cannot swallow a later single click.
        if (event->type() == QEvent::MouseButtonPress) doubleClick_ = false;
        if (event->type() == QEvent::MouseButtonDblClick) doubleClick_ = true;
    } else if (watched == lstGames_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QListWidgetItem* item = lstGames_->currentItem()) lstGames_Click(item->text());
            // The key is consumed so the list does not also handle Enter, even when no item is
            // current.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSelectGame::Load() {
    lstGames_->clear();
    lstGames_->addItems(SettingsKeys::ListGames(platform_.sysTools));
    // From the keyboard, Enter alone then chooses the first game.
    if (lstGames_->count() > 0) lstGames_->setCurrentRow(0);
    lstGames_->setFocus();
}

void frmSelectGame::lstGames_Click(const QString& text) {
    if (text.isEmpty()) return;
    state_.GameKey = text;
    state_.GamePath = SettingsKeys::ReadGamePath(platform_.sysTools, text);
    // A path equal to kGamePathDefault counts as an unregistered game.
    if (state_.GamePath == QLatin1String(SettingsKeys::kGamePathDefault)) {
        platform_.prompter.message(QStringLiteral("Game not registered."), MsgStyle::OkOnly, {});
        // Each failed check leaves the window open with chosen_ still false. The state fields
        // filled so far stay set, but closing the window clears GameKey.
        return;
    }
    if (!FileTools::FolderExists(state_.GamePath)) {
        platform_.prompter.message(QStringLiteral("Game dir not found: ") + state_.GamePath,
                                   MsgStyle::OkOnly, {});
        return;
    }
    state_.GameInfFile = state_.GamePath + QStringLiteral("/orvoengine.inf");
    if (!FileTools::FileExists(state_.GameInfFile)) {
        platform_.prompter.message(
            QStringLiteral("Game .inf file not found: ") + state_.GameInfFile, MsgStyle::OkOnly,
            {});
        return;
    }
    chosen_ = true;
    close();
}

void frmSelectGame::cmdRegister_Click() {
    const QString title = QStringLiteral("Register game");
    const QString name =
        platform_.prompter
            .input(QStringLiteral("Name? (must be name of game's .inf file)"), title, QString())
            .value_or(QString());
    if (name.isEmpty()) return;
    const QString folder = platform_.sysTools.BrowseForFolder(
        QStringLiteral("Game path? (must be where game's .inf file is located)"), 17, 1);
    if (folder.isEmpty()) return;
    if (!SettingsKeys::WriteGamePath(platform_.sysTools, name, folder)) {
        // A name the registry cannot hold, or a configuration that cannot be written: say so
        // rather than claim success.
        platform_.prompter.message(QStringLiteral("Registry entries could not be added."),
                                   MsgStyle::OkOnly | MsgStyle::Exclamation, title);
        return;
    }
    platform_.prompter.message(QStringLiteral("Registry entries added."),
                               MsgStyle::OkOnly | MsgStyle::Information, title);
    // Reloads the list so the new game shows in it and the first row is current again.
    Load();
}

void frmSelectGame::cmdCancel_Click() {
    state_.GameKey.clear();
    chosen_ = false;
    // close() runs closeEvent, which, with chosen_ false, clears GameKey once more.
    close();
}

void frmSelectGame::closeEvent(QCloseEvent* event) {
    // Closed without a usable choice (the title bar, or after a failed click): no game, so the
    // start-up never goes on with a game whose folder or info file is missing.
    if (!chosen_) state_.GameKey.clear();
    event->accept();
}

}  // namespace mapedit
