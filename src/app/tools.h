#pragma once

#include <QString>

namespace mapedit {

class Prompter;
class SysTools;
struct ModMapEdit;

// The sibling programs and the file manager of the "Extras" menu. A program that is not there
// is reported ("Programm nicht gefunden: " and its path, titled with the item's caption)
// rather than failing unseen.
namespace OutsideTools {

// ResPath + "/Orvo DevCenter.exe" and "/Orvo RegionEdit.exe".
QString DevCenterFile(const QString& resPath);
QString RegionEditFile(const QString& resPath);

// "Orvo DevCenter": the program without parameters.
bool RunDevCenter(const ModMapEdit& state, SysTools& sys, Prompter& prompter,
                  const QString& caption);
// "Orvo RegionEdit": the program with the game key as its parameter.
bool RunRegionEdit(const ModMapEdit& state, SysTools& sys, Prompter& prompter,
                   const QString& caption);
// "Windows-Explorer": the resource folder in the file manager.
bool ExploreResources(const ModMapEdit& state, SysTools& sys, Prompter& prompter,
                      const QString& caption);

}  // namespace OutsideTools

}  // namespace mapedit
