#pragma once

#include <QString>
#include <memory>

#include "document/map.h"

namespace mapedit::test {

class Installation;

// The map "Gruft" for the map checks: 10 x 8 x 2 squares in "default" with exactly one problem
// of each kind the checks know, or with none (clean):
//   squares 3,4,1 and 4,4,1 in the undefined sector "gruft" (clean: "default");
//   the sector "keller", which no square names (clean: not there);
//   the sector "halle" on 8,6,1 and 9,6,1, floor "marmorx", which has no picture (clean:
//   "marmor"); square 8,2,1 walled in on all four sides from both squares (clean: no walls), with
//   the sprite s0001 (fass) on it; the east wall of 2,6,1 without a west wall on 3,6,1 (clean:
//   both); the custom start 12,3,1, off the map (clean: 2,2,1); the creature c0001 (class
//   "drache", not in the catalogue; clean: "ratte") on 2,2,1; the item i0001 (fackel) on 25,3,1
//   (clean: 5,3,1); the humans h0001 and h0002 (soldat) on 5,2,1 and 6,2,1, both with the id
//   "wache" (clean: h0002 is "wache2").
std::unique_ptr<Map> MakeCheckMap(bool clean);
// The object files of the map into the map's folder (MAPDIR/Gruft).
void WriteCheckObjects(const QString& mapFolder, bool clean);
// Info file, geometry file and object files of "Gruft" in mapDir.
void WriteCheckMap(const QString& mapDir, bool clean);
// What the installation offers the map: the classes soldat, ratte, fackel and fass of its game,
// the floor and ceiling classes "default" (picture 0001.bmp) and "marmor" (0002.bmp), and the
// two pictures in its texture folder.
void WriteCheckClasses(const Installation& inst);

}  // namespace mapedit::test
