// The toolbox on its own, given a document and a selection: its wall toggles and its sector
// panel follow the commands pushed on the document for the selected square.
#include "editing/ui/frmpopupcontrol.h"

#include <gtest/gtest.h>

#include "document/map.h"
#include "document/mapdocument.h"
#include "document/modmapedit.h"
#include "document/sectorcommands.h"
#include "document/selection.h"
#include "document/wallcommand.h"
#include "editing/ui/tooltoolbar.h"
#include "support/printing.h"
#include "support/testmap.h"

namespace mapedit {
namespace {

class ToolboxOnADocument : public ::testing::Test {
protected:
    ToolboxOnADocument() {
        state.Document.Open(test::MakeTestMap({.countX = 4, .countY = 4, .sectors = {"Hall"}}),
                            QStringLiteral("Burg"));
    }

    void SwitchWall(qint32 x, qint32 y, qint32 level, int wall) {
        state.Document.Push(MakeWallCommand(state.Document, QStringLiteral("Wand"), level,
                                            QRect(x, y, 1, 1), wall,
                                            [](WallData& data) { data.Enabled = true; })
                                .release());
    }
    void Assign(const QRect& squares, qint32 level, const char* sector) {
        state.Document.Push(
            MakeAssignSector(state.Document, level, squares, QString::fromLatin1(sector))
                .release());
    }
    // Panel 3 and the four toggles, as "sector 0101".
    QString Shown() {
        QString walls;
        for (int i = 0; i < 4; ++i) {
            walls += QString::number(toolbox.tbrOne().Value(QStringLiteral("Wall%1").arg(i)));
        }
        return toolbox.PanelText(3) + u' ' + walls;
    }

    ModMapEdit state;
    Selection selection{2, 3, 1};
    frmPopupControl toolbox{state.Document, selection, nullptr};
};

TEST_F(ToolboxOnADocument, ShowsTheSelectedSquareAsCommandsChangeItAndAsTheyAreUndone) {
    SwitchWall(2, 3, 1, 2);
    EXPECT_EQ(Shown(), "default 0010");
    Assign(QRect(1, 1, 4, 4), 1, "Hall");
    EXPECT_EQ(Shown(), "Hall 0010");
    state.Document.Undo();
    EXPECT_EQ(Shown(), "default 0010");
    state.Document.Undo();
    EXPECT_EQ(Shown(), "default 0000");
}

TEST_F(ToolboxOnADocument, ChangesBesideTheSelectedSquareLeaveItAsShown) {
    toolbox.SetPanelText(3, QStringLiteral("kept"));
    SwitchWall(3, 3, 1, 0);                // another square
    SwitchWall(2, 3, 2, 0);                // the same square on another level
    Assign(QRect(1, 1, 4, 2), 1, "Hall");  // squares above it
    EXPECT_EQ(Shown(), "kept 0000");
    selection = Selection();
    SwitchWall(2, 3, 1, 1);  // no square selected
    EXPECT_EQ(Shown(), "kept 0000");
}

}  // namespace
}  // namespace mapedit
