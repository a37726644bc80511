#pragma once

#include <QString>
#include <array>

class QObject;

namespace mapedit {

class Prompter;
class SysTools;

// The class items of the main window's "Extras" menu: the engine's class manager and the four
// class-database documents (humans, creatures, items, sprites, in the menu's order).
namespace ClassDb {

using Paths = std::array<QString, 4>;

// "Festlegen...": one input box per document, titled "Klassen-DB", with the item's caption as
// prompt and its path as preset. A cancelled box gives an empty path.
Paths AskPaths(Prompter& prompter, const Paths& captions, const Paths& paths);

// Makes sure the registry keys exist (the engine's, then the game's) and writes the paths:
// "Humans" under the game's "Dev\ClassDB" key, the other three under the engine's. False when
// a key or value could not be written; the others are still tried.
bool StorePaths(SysTools& sys, const QString& gameKey, const Paths& paths);

// "Klassen-Browser": the hook's game object shows its class manager (ShowClassMgr 1, True).
// False when there is no game object or the call failed.
bool ShowClassManager(QObject* hook);

}  // namespace ClassDb

}  // namespace mapedit
