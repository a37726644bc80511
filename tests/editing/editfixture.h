#pragma once

#include <QString>
#include <memory>
#include <ostream>

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/selection.h"
#include "editing/walltool.h"
#include "support/printing.h"
#include "support/testmap.h"
#include "toolkit/prompter.h"

namespace mapedit::test {

// An open map of 8 x 8 squares on two levels, every square in sector "default" with its
// walls off, and the wall tools working on it through a scripted prompter.
struct EditFixture {
    ModMapEdit state;
    Selection selection;
    ScriptedPrompter prompter;
    WallTool walls{state, selection, prompter};

    EditFixture() {
        state.Document.Open(MakeTestMap({.countX = 8, .countY = 8}), QStringLiteral("Test"));
    }

    Map& map() { return *state.Document.map(); }
    // The edits made so far: the commands on the undo stack.
    int changes() const { return state.Document.UndoStack().count(); }
    QString lastEdit() const { return state.Document.UndoStack().undoText(); }
    Wall wall(qint32 x, qint32 y, int index, qint32 l = 1) {
        return map().Square(x, y, l).Wall(index);
    }
    void select(qint32 x, qint32 y, qint32 l = 1) {
        selection.SelX = x;
        selection.SelY = y;
        selection.SelL = l;
    }
    // The wall range state 13 between two corners, clicked in the order given, on level l.
    void selectWallRange(qint32 x1, qint32 y1, qint32 x2, qint32 y2, qint32 l = 1) {
        select(x2, y2, l);
        selection.SelectionMode = 13;
        selection.RangeStartX = x1;
        selection.RangeStartY = y1;
        selection.RangeEndX = x2;
        selection.RangeEndY = y2;
    }
    // Every square of level l whose wall `index` is on, as "x,y" in row order.
    QStringList wallsOn(int index, qint32 l = 1) {
        QStringList on;
        for (qint32 y = 1; y <= 8; ++y)
            for (qint32 x = 1; x <= 8; ++x)
                if (wall(x, y, index, l).Enabled()) on << QStringLiteral("%1,%2").arg(x).arg(y);
        return on;
    }
};

}  // namespace mapedit::test
