/*
 * Tests ToolTips, a table of tools keyed by window and id, each holding a rectangle and a text.
 * Texts are looked up by id at any time, and by point only while the table is activated. Delay and
 * style settings are stored and read back.
 */
#include "toolkit/tooltips.h"

#include <gtest/gtest.h>

using namespace mapedit;

namespace {
// Two distinct window handles; their values mean nothing beyond being different.
constexpr quintptr kMain = 0x1001;
constexpr quintptr kOther = 0x2002;
}  // namespace

// An unknown id or window reads as "" and cannot be set. AddTool takes the id as its last
// argument, while GetToolText and SetToolText take it first.
TEST(ToolTipsTest, ToolsAreFoundByWindowAndId) {
    ToolTips tips;
    EXPECT_EQ(tips.GetToolText(1, kMain), "");
    EXPECT_FALSE(tips.SetToolText(1, kMain, "x"));
    EXPECT_EQ(tips.ToolCount(), 0);

    tips.AddTool(kMain, 0, 0, 10, 10, "h0001 [ritter]", 128, 1);
    tips.AddTool(kOther, 0, 0, 10, 10, "other window", 128, 1);
    EXPECT_EQ(tips.GetToolText(1, kMain), "h0001 [ritter]");
    EXPECT_EQ(tips.GetToolText(1, kOther), "other window");
    EXPECT_EQ(tips.GetToolText(2, kMain), "");

    EXPECT_TRUE(tips.SetToolText(1, kMain, "h0001 [ritter]\r\nc0002 [wolf]"));
    EXPECT_EQ(tips.GetToolText(1, kMain), "h0001 [ritter]\r\nc0002 [wolf]");
    EXPECT_EQ(tips.GetToolText(1, kOther), "other window");

    // Added again under the same window and id: the new rectangle and text replace the old.
    tips.AddTool(kMain, 20, 20, 30, 30, "moved", 128, 1);
    // Re-adding replaced the tool, so the count is still 2.
    EXPECT_EQ(tips.ToolCount(), 2);
    tips.Activate();
    // (5, 5) lay only in the replaced rectangle, so nothing is found there.
    EXPECT_EQ(tips.ToolTextAt(kMain, 5, 5), "");
    EXPECT_EQ(tips.ToolTextAt(kMain, 25, 25), "moved");
}

// Rectangles are left, top, right, bottom with right and bottom excluded, so (10, 20, 30, 40)
// covers x 10 to 29 and y 20 to 39. Where two overlap, the tool added later wins: (29, 39) gives
// "on top", and (24, 39) lies left of it and gives "cell".
TEST(ToolTipsTest, LookupByPoint) {
    ToolTips tips;
    tips.AddTool(kMain, 10, 20, 30, 40, "cell", 128, 1);
    tips.AddTool(kMain, 25, 35, 50, 60, "on top", 128, 2);
    EXPECT_EQ(tips.ToolTextAt(kMain, 15, 25), "") << "no tips before Activate";
    tips.Activate();
    struct Case {
        quintptr window;
        int x, y;
        const char* text;
    } cases[] = {
        {kMain, 10, 20, "cell"},   {kMain, 29, 39, "on top"}, {kMain, 24, 39, "cell"},
        {kMain, 30, 25, ""},       {kMain, 15, 40, ""},       {kMain, 9, 25, ""},
        {kMain, 49, 59, "on top"}, {kMain, 50, 59, ""},       {kOther, 15, 25, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tips.ToolTextAt(c.window, c.x, c.y), c.text) << c.x << "," << c.y;
    }
    tips.Activate(false);
    EXPECT_EQ(tips.ToolTextAt(kMain, 15, 25), "");
}

// Builds a 200 × 100 grid of 12-pixel cells with ids row * 200 + col + 1. Pixel (687, 515) is
// column 57, row 42, so id 8458. (2399, 1199) is the last cell, and x 2400 lies past the board.
TEST(ToolTipsTest, AFullBoardOfTools) {
    // The overlay asks for each cell's text before adding or extending it, 20,000 times a pass.
    ToolTips tips;
    for (int row = 0; row < 100; ++row) {
        for (int col = 0; col < 200; ++col) {
            const int id = row * 200 + col + 1;
            const QString text = QString::number(id);
            if (tips.GetToolText(id, kMain).isEmpty()) {
                tips.AddTool(kMain, col * 12, row * 12, col * 12 + 12, row * 12 + 12, text, 128,
                             id);
            }
        }
    }
    EXPECT_TRUE(tips.SetToolText(20000, kMain, tips.GetToolText(20000, kMain) + "\r\nzwei"));
    tips.Activate();
    EXPECT_EQ(tips.ToolCount(), 20000);
    EXPECT_EQ(tips.ToolTextAt(kMain, 0, 0), "1");
    EXPECT_EQ(tips.ToolTextAt(kMain, 12 * 57 + 3, 12 * 42 + 11), QString::number(42 * 200 + 58));
    EXPECT_EQ(tips.ToolTextAt(kMain, 2399, 1199), "20000\r\nzwei");
    EXPECT_EQ(tips.ToolTextAt(kMain, 2400, 0), "");
}

// Reading type 3 returns DelayInitial's value. Setting DelayAutomatic to 1000 sets the initial
// delay to 1000, auto-pop to 10000 and reshow to 200. An unknown type 7 stores nothing and reads
// 0.
TEST(ToolTipsTest, StoredSettings) {
    ToolTips tips;
    tips.SetTipStyle(64);
    tips.SetMaxTipWidth(300);
    tips.SetMargins(2, 3, 4, 5);
    tips.SetDelayTime(ToolTips::DelayInitial, 200);
    EXPECT_EQ(tips.TipStyle(), 64);
    EXPECT_EQ(tips.MaxTipWidth(), 300);
    EXPECT_EQ(tips.Margins(), QMargins(2, 3, 4, 5));
    EXPECT_EQ(tips.DelayTime(3), 200);
    tips.SetDelayTime(ToolTips::DelayAutomatic, 1000);
    EXPECT_EQ(tips.DelayTime(ToolTips::DelayInitial), 1000);
    EXPECT_EQ(tips.DelayTime(ToolTips::DelayAutoPop), 10000);
    EXPECT_EQ(tips.DelayTime(ToolTips::DelayReshow), 200);
    tips.SetDelayTime(7, 5);
    EXPECT_EQ(tips.DelayTime(7), 0);
}
