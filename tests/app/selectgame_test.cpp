/*
 * Drives the game selection window against a test installation that already has a game named
 * "Demo" registered. The fixture builds the window over a ModMapEdit state and the installation's
 * platform, fills the list with Load and shows it. Tests then call lstGames_Click directly, send
 * key and mouse events to the list, or press its buttons. The installation's prompter records
 * every dialog and answers input dialogs from queued texts or cancels, so each test can read back
 * what was shown and check the game fields of the state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "app/ui/frmselectgame.h"
#include "document/modmapedit.h"
#include "support/installation.h"
#include "toolkit/settingskeys.h"

// Readable QString values in failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mapedit;
using mapedit::test::Installation;

namespace {

class SelectGameTest : public ::testing::Test {
protected:
    // The window is built from state and inst, so both are declared before it, because members are
    // constructed in declaration order.
    SelectGameTest() : window(state, inst.platform()) {
        window.Load();
        window.show();
    }

    // Reads the row texts of the list named "lstGames" in the order they are shown.
    QStringList Listed() const {
        QStringList names;
        auto* list = window.findChild<QListWidget*>(QStringLiteral("lstGames"));
        for (int i = 0; i < list->count(); ++i) names.append(list->item(i)->text());
        return names;
    }
    // An unregistered name gives "?", as the registration test relies on.
    QString RegisteredPath(const QString& game) {
        return SettingsKeys::ReadGamePath(inst.sysTools(), game);
    }

    Installation inst;
    ModMapEdit state;
    frmSelectGame window;
};

}  // namespace

TEST_F(SelectGameTest, ShowsItsControlsAndListsTheGamesInStoredOrder) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Please select a game"));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("cmdRegister"))->text(),
              QStringLiteral("Register new game..."));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(),
              QStringLiteral("Cancel"));
    // Zeta is registered before Alpha, and after Load the list keeps that order behind Demo
    // instead of sorting by name.
    inst.registerGame(QStringLiteral("Zeta"), inst.file(QStringLiteral("Games/Zeta")));
    inst.registerGame(QStringLiteral("Alpha"), inst.file(QStringLiteral("Games/Alpha")));
    window.Load();
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Zeta"),
                                     QStringLiteral("Alpha")}));
}

TEST_F(SelectGameTest, AClickOnAnUnusableGameNamesTheFaultAndStays) {
    // "Frage" stores "?" as its path, which counts as not registered, like "Nirgends", which has
    // no entry at all.
    inst.registerGame(QStringLiteral("Frage"), QStringLiteral("?"));
    inst.registerGame(QStringLiteral("Fort"), inst.file(QStringLiteral("Games/Fort")));
    // "Leer" gets a real folder holding only a text file, so the folder is found but the game's
    // .inf file is not.
    inst.dir().write(QStringLiteral("Games/Leer/readme.txt"), "");
    inst.registerGame(QStringLiteral("Leer"), inst.file(QStringLiteral("Games/Leer")));
    struct Case {
        const char* game;
        QString message;
    } cases[] = {
        {"Frage", QStringLiteral("Game not registered.")},
        {"Nirgends", QStringLiteral("Game not registered.")},  // no "Path" at all
        {"Fort", QStringLiteral("Game dir not found: ") + inst.file(QStringLiteral("Games/Fort"))},
        {"Leer", QStringLiteral("Game .inf file not found: ") +
                     inst.file(QStringLiteral("Games/Leer/orvoengine.inf"))},
    };
    for (const Case& c : cases) {
        inst.prompter.clear();
        window.lstGames_Click(QString::fromLatin1(c.game));
        ASSERT_EQ(inst.prompter.transcript().size(), 1u) << c.game;
        EXPECT_EQ(inst.prompter.transcript()[0].text, c.message) << c.game;
        EXPECT_EQ(inst.prompter.transcript()[0].style, 0) << c.game;
        EXPECT_TRUE(window.isVisible()) << c.game;
        // GameKey keeps the clicked name even though the game could not be used, and the window
        // stays open.
        EXPECT_EQ(state.GameKey, QString::fromLatin1(c.game));
    }
    // Leaving through the title bar after a failed click does not go on with that game.
    window.close();
    EXPECT_EQ(state.GameKey, QString());
}

TEST_F(SelectGameTest, AUsableGameIsChosenAndTheWindowCloses) {
    window.lstGames_Click(QString());  // an empty line does nothing
    EXPECT_TRUE(window.isVisible());
    // A usable game closes the window with no message and takes its folder and .inf file from the
    // installation.
    window.lstGames_Click(QStringLiteral("Demo"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(inst.prompter.transcript().empty());
    EXPECT_EQ(state.GameKey, QStringLiteral("Demo"));
    EXPECT_EQ(state.GamePath, inst.gamePath());
    EXPECT_EQ(state.GameInfFile, inst.gameInfFile());
}

// Enter on the current game and a double click on a game choose it once, as a click does.
TEST_F(SelectGameTest, EnterAndADoubleClickChooseAGameOnce) {
    // Fort is on row 1 and its folder does not exist, so each attempt to choose it shows exactly
    // one countable message.
    inst.registerGame(QStringLiteral("Fort"), inst.file(QStringLiteral("Games/Fort")));
    window.Load();
    auto* list = window.findChild<QListWidget*>(QStringLiteral("lstGames"));
    const QString fortMissing =
        QStringLiteral("Game dir not found: ") + inst.file(QStringLiteral("Games/Fort"));
    auto enter = [&](int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
    };
    // Sends a real double click's events to the viewport: press, release, press, double click,
    // release, with the button held on every event except the releases.
    auto doubleClick = [&](int row) {
        QWidget* viewport = list->viewport();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        const QPoint global = viewport->mapToGlobal(at);
        for (QEvent::Type type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    };
    auto shown = [&] {
        QStringList texts;
        for (const PromptRecord& r : inst.prompter.transcript()) texts.append(r.text);
        return texts;
    };

    list->setCurrentRow(1);  // Fort
    enter(Qt::Key_Return);
    enter(Qt::Key_Enter);
    // Return and the keypad's Enter each choose once: two keys, two messages.
    EXPECT_EQ(shown(), (QStringList{fortMissing, fortMissing}));
    inst.prompter.clear();
    doubleClick(1);
    // The five events of a double click give one message, not one per press.
    EXPECT_EQ(shown(), QStringList{fortMissing});
    EXPECT_TRUE(window.isVisible());

    inst.prompter.clear();
    window.Load();  // the first game is the current one: Enter alone chooses it
    enter(Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(state.GameKey, QStringLiteral("Demo"));
    EXPECT_TRUE(shown().isEmpty());

    // GameKey is cleared so the next check proves that the double click chose Demo, not the Enter
    // before it.
    state.GameKey.clear();
    window.show();
    doubleClick(0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(state.GameKey, QStringLiteral("Demo"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(SelectGameTest, CancelLeavesWithoutAGame) {
    // Choosing Demo sets GameKey, so the check after Cancel shows that Cancel clears it again.
    window.lstGames_Click(QStringLiteral("Demo"));
    window.show();
    window.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(state.GameKey, QString());
}

TEST_F(SelectGameTest, RegistrationWritesThePathAndListsTheGame) {
    auto* cmdRegister = window.findChild<QPushButton*>(QStringLiteral("cmdRegister"));
    const QString folder = inst.file(QStringLiteral("Games/Neu"));
    // Queued answers are used in order: the name goes to the input dialog, the folder to the
    // folder dialog.
    inst.prompter.queueText(QStringLiteral("Neu"));
    inst.prompter.queueText(folder);
    cmdRegister->click();

    ASSERT_EQ(inst.prompter.transcript().size(), 3u);
    const auto& t = inst.prompter.transcript();
    EXPECT_EQ(t[0].kind, PromptRecord::Kind::Input);
    EXPECT_EQ(t[0].text, QStringLiteral("Name? (must be name of game's .inf file)"));
    EXPECT_EQ(t[0].title, QStringLiteral("Register game"));
    EXPECT_EQ(t[0].preset, QString());
    EXPECT_EQ(t[1].kind, PromptRecord::Kind::Folder);
    EXPECT_EQ(t[1].text, QStringLiteral("Game path? (must be where game's .inf file is located)"));
    EXPECT_EQ(t[2].text, QStringLiteral("Registry entries added."));
    EXPECT_EQ(t[2].title, QStringLiteral("Register game"));
    // The confirmation uses style 64; the failed write below uses 48, and the click messages 0.
    EXPECT_EQ(t[2].style, 64);
    EXPECT_EQ(RegisteredPath(QStringLiteral("Neu")), folder);
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Neu")}));

    // The same name again replaces its folder.
    inst.prompter.queueText(QStringLiteral("Neu"));
    // Registering "Neu" again with another folder overwrites the stored path and adds no second
    // row.
    inst.prompter.queueText(inst.file(QStringLiteral("Games/Anders")));
    cmdRegister->click();
    EXPECT_EQ(RegisteredPath(QStringLiteral("Neu")), inst.file(QStringLiteral("Games/Anders")));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Neu")}));
}

TEST_F(SelectGameTest, RegistrationEndsQuietlyOnAnEmptyAnswerAndReportsAFailedWrite) {
    auto* cmdRegister = window.findChild<QPushButton*>(QStringLiteral("cmdRegister"));
    // Cancelling the name ends registration after one dialog, and an empty folder after a name
    // ends it after two: three dialogs in all and no message.
    inst.prompter.queueCancel();  // no name
    cmdRegister->click();
    inst.prompter.queueText(QStringLiteral("Neu"));
    inst.prompter.queueText(QString());  // no folder
    cmdRegister->click();
    EXPECT_EQ(inst.prompter.transcript().size(), 3u);
    // Neither attempt stored anything for "Neu".
    EXPECT_EQ(RegisteredPath(QStringLiteral("Neu")), QStringLiteral("?"));

    // A name with "\" would register a nested key: refused, not reported as added.
    inst.prompter.clear();
    inst.prompter.queueText(QStringLiteral("Neu\\Tief"));
    inst.prompter.queueText(inst.file(QStringLiteral("Games/Tief")));
    cmdRegister->click();
    ASSERT_EQ(inst.prompter.transcript().size(), 3u);
    EXPECT_EQ(inst.prompter.transcript()[2].text,
              QStringLiteral("Registry entries could not be added."));
    // The failure has a different style from the success, and the list still holds only Demo.
    EXPECT_EQ(inst.prompter.transcript()[2].style, 48);
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Demo")});
}
