/*
 * These tests cover ToolButtonClick, which takes a tool key, the button's value, the selection,
 * the wall tools and the prompter, and returns a ToolOutcome telling what the click led to. When
 * no square is selected, it shows one notice and asks for no redraw. Otherwise keys are matched
 * without regard to case: "WallN" switches wall N of the selected square, "WallNCfg" stores N in
 * CfgWall for the wall menu, "Ins" keys report their lower-cased last letter as the object kind,
 * and any other key gives None. Each case builds a fresh EditFixture, so no walls, prompts or
 * CfgWall carry over between cases.
 */
#include "editing/tooldispatch.h"

#include <gmock/gmock.h>

#include "editing/editfixture.h"

namespace mapedit {
namespace {

using Kind = ToolOutcome::Kind;

TEST(ToolButtonClick, WithoutASelectedSquareOnlyReportsIt) {
    // The key does not matter here: switch, Cfg, insert and sector keys all stop at the missing
    // square.
    for (const char* key : {"Wall0", "Wall2Cfg", "InsH", "SelectSector"}) {
        test::EditFixture f;
        f.selection.SelX = 3;
        f.selection.SelY = 3;  // SelL still 0: no square
        const ToolOutcome out =
            ToolButtonClick(QString::fromUtf8(key), 1, f.selection, f.walls, f.prompter);
        EXPECT_EQ(out.kind, Kind::NoSquare) << key;
        // Only the no-square case asks for no redraw; every other case below expects one.
        EXPECT_FALSE(out.redraw);
        ASSERT_EQ(f.prompter.transcript().size(), 1u);
        EXPECT_EQ(f.prompter.transcript()[0].text, QStringLiteral("Kein Kartenfeld gewählt!"));
        EXPECT_EQ(f.prompter.transcript()[0].title, QStringLiteral("Info"));
        EXPECT_EQ(f.prompter.transcript()[0].style, 48);
        EXPECT_TRUE(f.wallsOn(0).isEmpty());
        // The Cfg wall is never recorded when there is no square.
        EXPECT_EQ(f.walls.CfgWall, 0);
    }
}

TEST(ToolButtonClick, DispatchesByKeyWithoutRegardToCase) {
    struct Case {
        const char* key;
        Kind kind;
        int wall;  // WallSwitched: the wall now on at (5, 5); WallMenu: CfgWall
        char16_t objectKind;
    };
    // Wall numbers above 3 and unknown letters after "Ins" give None, just as an empty key does.
    const Case cases[] = {
        {"Wall0", Kind::WallSwitched, 0, 0},
        {"WALL0", Kind::WallSwitched, 0, 0},
        {"Wall1", Kind::WallSwitched, 1, 0},
        {"Wall2", Kind::WallSwitched, 2, 0},
        {"wall3", Kind::WallSwitched, 3, 0},
        {"Wall3Cfg", Kind::WallMenu, 3, 0},
        {"wall1cfg", Kind::WallMenu, 1, 0},
        {"InsH", Kind::ObjectMenu, 0, u'h'},
        {"INSC", Kind::ObjectMenu, 0, u'c'},
        {"InsI", Kind::ObjectMenu, 0, u'i'},
        {"InsS", Kind::ObjectMenu, 0, u's'},
        {"SelectSector", Kind::SectorChoice, 0, 0},
        {"selectSECTOR", Kind::SectorChoice, 0, 0},
        {"Wall7", Kind::None, 0, 0},
        {"WallX", Kind::None, 0, 0},
        {"Wall9Cfg", Kind::None, 0, 0},
        {"InsX", Kind::None, 0, 0},
        {"", Kind::None, 0, 0},
    };
    for (const Case& c : cases) {
        test::EditFixture f;
        f.select(5, 5);
        const ToolOutcome out =
            ToolButtonClick(QString::fromUtf8(c.key), 1, f.selection, f.walls, f.prompter);
        EXPECT_EQ(out.kind, c.kind) << c.key;
        // A redraw is requested even for an unknown key, as long as a square is selected.
        EXPECT_TRUE(out.redraw) << c.key;
        EXPECT_TRUE(f.prompter.transcript().empty()) << c.key;
        QStringList on;
        for (int i = 0; i < 4; ++i) {
            if (f.wall(5, 5, i).Enabled()) on << QString::number(i);
        }
        if (c.kind == Kind::WallSwitched) {
            EXPECT_EQ(on, QStringList{QString::number(c.wall)}) << c.key;
        } else {
            EXPECT_TRUE(on.isEmpty()) << c.key;
        }
        // CfgWall changes only for Cfg keys; switch keys leave it at 0.
        EXPECT_EQ(f.walls.CfgWall, c.kind == Kind::WallMenu ? c.wall : 0) << c.key;
        EXPECT_EQ(out.objectKind, QChar(c.objectKind)) << c.key;
    }
}

TEST(ToolButtonClick, ReleasedToggleSwitchesTheRangeOff) {
    test::EditFixture f;
    // The range covers x 2 to 4 on y 2 and 3. Row 2 has its north wall on from x 1 to 8
    // beforehand.
    f.selectWallRange(2, 2, 4, 3);
    for (qint32 x = 1; x <= 8; ++x) f.wall(x, 2, 0).SetEnabled(true);
    // Value 0 turns wall 0 off across the range, so x 2, 3 and 4 of row 2 go off, and x 1 and 5 to
    // 8 stay on.
    ToolButtonClick(QStringLiteral("Wall0"), 0, f.selection, f.walls, f.prompter);
    EXPECT_EQ(f.wallsOn(0), QStringList({"1,2", "5,2", "6,2", "7,2", "8,2"}));
}

// The wall menu's colour works on the wall of the last "...ändern" button.
TEST(ToolButtonClick, WallMenuColourFollowsTheLastCfgButton) {
    test::EditFixture f;
    f.select(5, 5);
    // Value 0 for a Cfg push button still stores wall 1 in CfgWall.
    ToolButtonClick(QStringLiteral("Wall1Cfg"), 0, f.selection, f.walls, f.prompter);
    // The queued 255 answers the colour box. It is written as the text "255" to wall 1 only, and
    // the other three walls keep "0".
    f.prompter.queue(quint32{255});
    f.walls.EditColor(f.walls.CfgWall);
    EXPECT_EQ(f.wall(5, 5, 1).Color(), QStringLiteral("255"));
    for (int i : {0, 2, 3}) EXPECT_EQ(f.wall(5, 5, i).Color(), QStringLiteral("0"));
}

}  // namespace
}  // namespace mapedit
