/*
 * Marks the open map as changed by pushing a title edit whose old and new values are both the
 * current title.
 */
#include "support/edits.h"

#include <gtest/gtest.h>

#include "document/map.h"
#include "document/mappropertiescommand.h"
#include "document/modmapedit.h"

namespace mapedit::test {

void MakeMapChanged(ModMapEdit& state) {
    const Map* map = state.Document.map();
    // ASSERT_NE returns from this void function when it fails, so nothing is pushed when no map is
    // open.
    ASSERT_NE(map, nullptr) << "no map open to change";
    const QList<MapPropertiesCommand::Change> changes = {
        {QStringLiteral("Title"), map->Title, map->Title}};
    state.Document.Push(
        new MapPropertiesCommand(state.Document, QStringLiteral("Titel"), changes));
}

}  // namespace mapedit::test
