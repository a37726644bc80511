#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace mapedit {

struct Platform;

// The demo game "orvo-demogame", a small engine of ours that hosts the editor: it reads a
// registered game (gameKey, or the first registered game when empty), makes the engine's class
// objects from the game's class files, fills the editor's engine hook and calls HookProc. A
// test run of the editor opens the play window on the saved map; "Klassen-Browser" opens the
// game's class manager. Returns the exit code: 0 once the editor has ended, 1 when the game
// could not start (the reason has been shown).
int RunDemoGame(Platform& platform, const QString& gameKey);

// The program: the platform of this machine (as the editor's), the game named by the first
// argument after the program's name, if any.
int RunDemoGameApp(QApplication& app, const QStringList& arguments);

}  // namespace mapedit
