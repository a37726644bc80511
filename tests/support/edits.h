#pragma once

namespace mapedit {
struct ModMapEdit;
}

namespace mapedit::test {

// Makes the open map count as changed through a real edit on the document's history: the
// title is given the value it has, so the map's files come out as before when it is saved.
void MakeMapChanged(ModMapEdit& state);

}  // namespace mapedit::test
