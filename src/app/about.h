#pragma once

#include <QString>

namespace mapedit {

class Prompter;

// The text of the about box: the program's name, its version from the build and the game.
QString AboutText(const QString& gameKey);

// The about box ("Info!"); the hosted editor shows it for the engine hook too, which is why it
// needs no window.
void ShowAbout(Prompter& prompter, const QString& gameKey);

}  // namespace mapedit
