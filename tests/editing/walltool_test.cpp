/*
 * These tests cover the wall tools reached through f.walls. SwitchWall turns one side of the
 * selected square on or off, or that side of every square in a selected range; EditColor asks for
 * a colour and EditValue asks for a number, then write it to that side. Each edit that changes
 * something becomes one named WallCommand on the document's undo stack and is announced through
 * wallsChanged with its level and square rectangle. The EditFixture's prompter answers boxes from
 * a queue, in order, and records each box shown in its transcript. Without a map or a square
 * nothing happens; cancelled or refused input leaves the walls and the history as they were.
 */
#include "editing/walltool.h"

#include <gmock/gmock.h>

#include "document/wallcommand.h"
#include "editing/editfixture.h"

namespace mapedit {
namespace {

using Kind = PromptRecord::Kind;

TEST(WallSwitch, ChangesOnlyTheSelectedSquaresWall) {
    test::EditFixture f;
    // Wall 3 of the east neighbour is set, to show that switching wall 2 here does not also affect
    // it.
    f.wall(6, 5, 3).SetEnabled(true);
    f.select(5, 5);

    // The call returns true only when a wall actually changed.
    EXPECT_TRUE(f.walls.SwitchWall(2, 1));
    EXPECT_TRUE(f.wall(5, 5, 2).Enabled());
    EXPECT_TRUE(f.wall(6, 5, 3).Enabled());  // the neighbour's own west wall is untouched
    EXPECT_EQ(f.wallsOn(2), QStringList({"5,5"}));
    EXPECT_EQ(f.changes(), 1);

    EXPECT_TRUE(f.walls.SwitchWall(2, 0));
    EXPECT_TRUE(f.wallsOn(2).isEmpty());
    EXPECT_FALSE(f.walls.SwitchWall(2, 0));  // already off: nothing changed, no mark
    // Two changes were made; the refused third switch added none.
    EXPECT_EQ(f.changes(), 2);
}

TEST(WallSwitch, RangeSwitchesTheSameWallOfEverySquareOnTheSelectedLevel) {
    // Reversed corners must give the same range.
    for (const bool reversed : {false, true}) {
        test::EditFixture f;
        f.wall(3, 2, 0).SetEnabled(true);
        f.wall(5, 2, 0).SetEnabled(true);  // outside the range
        if (reversed)
            f.selectWallRange(4, 3, 2, 2);
        else
            f.selectWallRange(2, 2, 4, 3);

        EXPECT_TRUE(f.walls.SwitchWall(0, 1));
        // (3,2) was already on and stays on; (5,2) lies outside the range and keeps its own state.
        EXPECT_EQ(f.wallsOn(0), QStringList({"2,2", "3,2", "4,2", "5,2", "2,3", "3,3", "4,3"}));
        EXPECT_TRUE(f.wallsOn(0, 2).isEmpty());
        EXPECT_TRUE(f.wallsOn(1).isEmpty());

        // Releasing switches off all six, also where the wall was already off.
        f.wall(3, 3, 0).SetEnabled(false);
        EXPECT_TRUE(f.walls.SwitchWall(0, 0));
        EXPECT_EQ(f.wallsOn(0), QStringList({"5,2"}));
        EXPECT_EQ(f.selection.SelectionMode, 13);  // the range stays for the next tool
        // Switching on and then off counts as two changes, whatever state the single walls were
        // in.
        EXPECT_EQ(f.changes(), 2);
    }
}

TEST(WallSwitch, RangeOnLevelTwoLeavesLevelOneAlone) {
    test::EditFixture f;
    // The fifth argument puts the range (1,1) to (2,1) on level 2.
    f.selectWallRange(1, 1, 2, 1, 2);
    f.walls.SwitchWall(3, 1);
    EXPECT_EQ(f.wallsOn(3, 2), QStringList({"1,1", "2,1"}));
    EXPECT_TRUE(f.wallsOn(3, 1).isEmpty());
}

TEST(WallTools, DoNothingWithoutAMapOrASelectedSquare) {
    test::EditFixture f;
    // No square has been selected yet.
    EXPECT_FALSE(f.walls.SwitchWall(0, 1));
    EXPECT_FALSE(f.walls.EditColor(0));
    EXPECT_FALSE(f.walls.EditValue(WallValue::Heat, 0));
    EXPECT_TRUE(f.wallsOn(0).isEmpty());
    f.select(1, 1);
    f.state.Document.Close();  // the map goes with its document
    EXPECT_FALSE(f.walls.SwitchWall(0, 1));
    EXPECT_FALSE(f.walls.EditColor(0));
    // No box is shown in either case.
    EXPECT_TRUE(f.prompter.transcript().empty());
    EXPECT_EQ(f.changes(), 0);
}

TEST(EditColor, PresetsTheDialogFromTheStoredColourText) {
    struct Case {
        const char* stored;
        const char* preset;
    };
    // The stored text is read as a number. Text that is not a number, empty text, and
    // "99999999999", which is above the 32-bit range, all preset 0.
    for (const Case c : {Case{"255", "255"}, Case{"16711680", "16711680"}, Case{"abc", "0"},
                         Case{"99999999999", "0"}, Case{"", "0"}}) {
        test::EditFixture f;
        f.wall(5, 5, 1).SetColor(QString::fromUtf8(c.stored));
        f.select(5, 5);
        f.prompter.queue(quint32{0x00FF00});
        EXPECT_TRUE(f.walls.EditColor(1)) << c.stored;
        ASSERT_EQ(f.prompter.transcript().size(), 1u);
        EXPECT_EQ(f.prompter.transcript()[0].kind, Kind::Color);
        EXPECT_EQ(f.prompter.transcript()[0].preset, QString::fromUtf8(c.preset)) << c.stored;
        // The answer 0x00FF00 is stored as its decimal text, 65280.
        EXPECT_EQ(f.wall(5, 5, 1).Color(), QStringLiteral("65280"));
        // The other sides keep the default text "0".
        EXPECT_EQ(f.wall(5, 5, 0).Color(), QStringLiteral("0"));
        EXPECT_EQ(f.changes(), 1);
    }
}

TEST(EditColor, CancelKeepsTheOldColourOfOneWallAndOfARange) {
    test::EditFixture f;
    f.wall(5, 5, 1).SetColor(QStringLiteral("not a colour"));
    f.select(5, 5);
    f.prompter.queueCancel();
    EXPECT_FALSE(f.walls.EditColor(1));
    EXPECT_EQ(f.wall(5, 5, 1).Color(), QStringLiteral("not a colour"));

    f.wall(2, 2, 1).SetColor(QStringLiteral("255"));
    f.selectWallRange(2, 2, 4, 3);
    f.prompter.queueCancel();
    EXPECT_FALSE(f.walls.EditColor(1));
    EXPECT_EQ(f.wall(2, 2, 1).Color(), QStringLiteral("255"));
    // Squares of the range that were not preset keep "0"; nothing was written.
    EXPECT_EQ(f.wall(3, 2, 1).Color(), QStringLiteral("0"));
    EXPECT_EQ(f.changes(), 0);
}

TEST(EditColor, RangeOpensBlackAndColoursTheWallOfEverySquare) {
    test::EditFixture f;
    f.wall(3, 3, 2).SetColor(QStringLiteral("255"));
    // Reversed corners select x 2 to 4 and y 2 to 3.
    f.selectWallRange(4, 3, 2, 2);
    f.prompter.queue(quint32{0xFF0000});
    EXPECT_TRUE(f.walls.EditColor(2));
    // A range presets "0" even though (3,3) holds "255".
    EXPECT_EQ(f.prompter.transcript()[0].preset, QStringLiteral("0"));
    for (qint32 y = 1; y <= 4; ++y) {
        for (qint32 x = 1; x <= 5; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 3;
            // 0xFF0000 is written as "16711680" to wall 2 inside the range only.
            EXPECT_EQ(f.wall(x, y, 2).Color(),
                      inside ? QStringLiteral("16711680") : QStringLiteral("0"))
                << x << "," << y;
            EXPECT_EQ(f.wall(x, y, 3).Color(), QStringLiteral("0"));
        }
    }
}

// Every wall of both levels, in square order, as the map holds it.
std::vector<WallData> AllWalls(test::EditFixture& f) {
    // Covers x and y 1 to 8 on both levels, four walls each: 512 entries.
    std::vector<WallData> all;
    for (qint32 l = 1; l <= 2; ++l)
        for (qint32 y = 1; y <= 8; ++y)
            for (qint32 x = 1; x <= 8; ++x)
                for (int i = 0; i < 4; ++i) all.push_back(f.wall(x, y, i, l).Data());
    return all;
}

TEST(WallEdits, EachIsOneNamedCommandThatUndoesAndRedoesExactly) {
    struct Case {
        const char* text;
        std::function<bool(test::EditFixture&)> edit;
    };
    const Case cases[] = {
        {"Wand umschalten", [](test::EditFixture& f) { return f.walls.SwitchWall(1, 1); }},
        {"Wandfarbe",
         [](test::EditFixture& f) {
             f.prompter.queue(quint32{0x0000FF});
             return f.walls.EditColor(1);
         }},
        {"Wanddicke",
         [](test::EditFixture& f) {
             f.prompter.queueText(QStringLiteral("3"));
             return f.walls.EditValue(WallValue::Thickness, 1);
         }},
        {"Wand-Namens-ID",
         [](test::EditFixture& f) {
             f.prompter.queueText(QStringLiteral("17"));
             return f.walls.EditValue(WallValue::NameID, 1);
         }},
        {"Wandstabilität",
         [](test::EditFixture& f) {
             f.prompter.queueText(QStringLiteral("-4"));
             return f.walls.EditValue(WallValue::Stability, 1);
         }},
        {"Wandhitze",
         [](test::EditFixture& f) {
             f.prompter.queueText(QStringLiteral("250"));
             return f.walls.EditValue(WallValue::Heat, 1);
         }},
    };
    for (const Case& c : cases) {
        test::EditFixture f;
        // Walls that differ from each other inside the range, and one already as the edit
        // leaves it, so the command has to put back several distinct settings.
        f.wall(3, 3, 1).SetEnabled(true);
        f.wall(3, 3, 1).SetColor(QStringLiteral("255"));
        f.wall(4, 3, 1).SetThickness(5);
        f.wall(2, 4, 1).SetNameID(9);
        f.wall(3, 4, 1).SetHeat(250);
        f.wall(3, 3, 1, 2).SetEnabled(true);  // the same square on level 2
        const std::vector<WallData> before = AllWalls(f);
        // Reversed corners give x 2 to 4 and y 3 to 4 on level 1. This takes in the prepared walls
        // at (3,3), (4,3), (2,4) and (3,4), and leaves level 2 out.
        f.selectWallRange(4, 4, 2, 3);

        ASSERT_TRUE(c.edit(f)) << c.text;
        const std::vector<WallData> after = AllWalls(f);
        EXPECT_NE(after, before) << c.text;
        EXPECT_EQ(f.changes(), 1) << c.text;
        EXPECT_EQ(f.lastEdit(), QString::fromUtf8(c.text));

        QUndoStack& stack = f.state.Document.UndoStack();
        // The document counts as modified after the edit and as unmodified once it is undone.
        EXPECT_TRUE(f.state.Document.IsModified());
        f.state.Document.Undo();
        EXPECT_EQ(AllWalls(f), before) << c.text;
        EXPECT_FALSE(f.state.Document.IsModified()) << c.text;
        // After undo, the command's text is offered for redo.
        EXPECT_EQ(stack.redoText(), QString::fromUtf8(c.text));
        f.state.Document.Redo();
        EXPECT_EQ(AllWalls(f), after) << c.text;
        f.state.Document.Undo();
        f.state.Document.Undo();  // nothing more to undo
        EXPECT_EQ(AllWalls(f), before) << c.text;
    }
}

// Settings that only the history still refers to survive the reclaiming that follows every
// push, undo and redo, so each undo puts back exactly what was there.
TEST(WallEdits, TheHistoryKeepsTheSettingsItMayPutBack) {
    test::EditFixture f;
    // Every level-2 square gets its own name ID, 1000 + 8y + x, so (4,5) holds 1044 and all 64
    // settings differ.
    for (qint32 y = 1; y <= 8; ++y)
        for (qint32 x = 1; x <= 8; ++x) f.wall(x, y, 2).SetNameID(1000 + 8 * y + x);
    const std::vector<WallData> before = AllWalls(f);
    f.selectWallRange(1, 1, 8, 8);
    // Three whole-level edits to 7, 8 and 9 stack three commands.
    for (const char* id : {"7", "8", "9"}) {
        f.prompter.queueText(QString::fromLatin1(id));
        ASSERT_TRUE(f.walls.EditValue(WallValue::NameID, 2));
    }
    EXPECT_EQ(f.wall(4, 5, 2).NameID(), 9);
    f.state.Document.Undo();
    f.state.Document.Undo();
    // Two undos go back from 9 through 8 to 7.
    EXPECT_EQ(f.wall(4, 5, 2).NameID(), 7);
    // A new edit cuts off the two undone ones; what only they held may go now.
    f.prompter.queueText(QStringLiteral("5"));
    ASSERT_TRUE(f.walls.EditValue(WallValue::NameID, 2));
    f.state.Document.Undo();
    f.state.Document.Undo();
    // The original 64 distinct IDs are all put back after undoing "5" and then "7".
    EXPECT_EQ(AllWalls(f), before);
    f.state.Document.Redo();
    f.state.Document.Redo();
    EXPECT_EQ(f.wall(8, 8, 2).NameID(), 5);
    // After redo every square holds the same settings, so (8,8) and (1,1) are equal.
    EXPECT_EQ(f.wall(8, 8, 2).Data(), f.wall(1, 1, 2).Data());
}

TEST(WallEdits, ARangeCommandKeepsAtMostSixteenBytesPerChangedWall) {
    test::EditFixture f;
    // Only (2,2) is on beforehand, so 63 of the 64 squares change.
    f.wall(2, 2, 0).SetEnabled(true);  // already on: not a change
    f.selectWallRange(1, 1, 8, 8);
    ASSERT_TRUE(f.walls.SwitchWall(0, 1));
    const auto* command =
        dynamic_cast<const WallCommand*>(f.state.Document.UndoStack().command(0));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->ChangeCount(), 63);
    // The command's size beyond sizeof(WallCommand) may be at most 16 bytes per change: 63 * 16 =
    // 1008.
    EXPECT_LE(command->HistoryBytes() - qsizetype(sizeof(WallCommand)), 63 * 16);
}

TEST(WallEdits, TheNoticeNamesTheLevelAndTheSquaresOfTheEdit) {
    test::EditFixture f;
    QList<std::pair<qint32, QRect>> notices;
    QObject::connect(&f.state.Document, &MapDocument::wallsChanged,
                     [&](qint32 level, QRect squares) {
                         notices.append({level, squares});
                     });
    // Corners (6,5) and (3,2) on level 2 give the rectangle from (3,2) to (6,5).
    f.selectWallRange(6, 5, 3, 2, 2);
    f.walls.SwitchWall(2, 1);
    f.state.Document.Undo();
    // The mode is reset so that select picks a single square instead of extending the range.
    f.selection.SelectionMode = 0;
    f.select(7, 8);
    f.walls.SwitchWall(3, 1);
    const QRect range(QPoint(3, 2), QPoint(6, 5));
    // Undo repeats the same notice; the single square (7,8) on level 1 gives a 1 x 1 rectangle.
    EXPECT_EQ(notices,
              (QList<std::pair<qint32, QRect>>{{2, range}, {2, range}, {1, QRect(7, 8, 1, 1)}}));
}

// Pairs each WallValue with the expected box title and the Wall getter and setter, so that one
// test body covers all four values.
struct ValueCase {
    const char* name;
    WallValue value;
    const char* title;
    qint32 (Wall::*get)() const;
    void (Wall::*set)(qint32);
};

// Prints only the case's name, for the parameter in gtest output.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class EditValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(EditValue, OneWallPresetWithItsValue) {
    const ValueCase& c = GetParam();
    test::EditFixture f;
    Wall target = f.wall(5, 5, 3);
    (target.*c.set)(42);
    f.select(5, 5);
    const qint32 typed = c.value == WallValue::Thickness ? 7 : -7;  // no wall is thinner than 0
    // The surrounding spaces are trimmed before the number is read.
    f.prompter.queueText(QStringLiteral(" %1 ").arg(typed));

    EXPECT_TRUE(f.walls.EditValue(c.value, 3));
    ASSERT_EQ(f.prompter.transcript().size(), 1u);
    const PromptRecord& box = f.prompter.transcript()[0];
    EXPECT_EQ(box.kind, Kind::Input);
    EXPECT_EQ(box.text, QStringLiteral("Neuer Wert:"));
    EXPECT_EQ(box.title, QString::fromUtf8(c.title));
    // A single wall presets its current value, 42.
    EXPECT_EQ(box.preset, QStringLiteral("42"));
    EXPECT_EQ((target.*c.get)(), typed);
    // Wall (1,1,0) was never touched, so it supplies the default value.
    const qint32 untouched = (f.wall(1, 1, 0).*c.get)();
    EXPECT_EQ((f.wall(5, 5, 2).*c.get)(), untouched);  // another wall of the square
    EXPECT_EQ((f.wall(4, 5, 3).*c.get)(), untouched);  // the same wall of a neighbour
    EXPECT_EQ(f.changes(), 1);
}

TEST_P(EditValue, RangePresetEmptyAndAppliedToEverySquare) {
    const ValueCase& c = GetParam();
    test::EditFixture f;
    const qint32 before = (f.wall(1, 1, 0).*c.get)();
    f.selectWallRange(2, 3, 4, 2);
    f.prompter.queueText(QStringLiteral("900"));

    EXPECT_TRUE(f.walls.EditValue(c.value, 0));
    // A range presets empty text.
    EXPECT_EQ(f.prompter.transcript()[0].preset, QString());
    for (qint32 y = 1; y <= 4; ++y) {
        for (qint32 x = 1; x <= 5; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 3;
            EXPECT_EQ((f.wall(x, y, 0).*c.get)(), inside ? 900 : before) << x << "," << y;
            EXPECT_EQ((f.wall(x, y, 1).*c.get)(), before);
        }
    }
    EXPECT_EQ(f.changes(), 1);
}

TEST_P(EditValue, RefusedTextCancelAndEmptyAnswerChangeNothing) {
    const ValueCase& c = GetParam();
    test::EditFixture f;
    (f.wall(5, 5, 1).*c.set)(42);
    (f.wall(2, 2, 1).*c.set)(42);

    f.select(5, 5);
    f.prompter.queueText(QStringLiteral("12,5"));
    f.prompter.queueCancel();
    f.prompter.queueText(QStringLiteral("  "));
    // The prompts run: "12,5" gives a box and an error (entries 0 and 1), the cancel gives entry
    // 2, and the blank answer gives entry 3 with no error.
    EXPECT_FALSE(f.walls.EditValue(c.value, 1));
    EXPECT_FALSE(f.walls.EditValue(c.value, 1));
    EXPECT_FALSE(f.walls.EditValue(c.value, 1));
    f.selectWallRange(2, 2, 4, 3);
    f.prompter.queueText(QStringLiteral("x"));
    // "x" for a range adds box 4 and error 5, which makes six entries.
    EXPECT_FALSE(f.walls.EditValue(c.value, 1));

    const auto& shown = f.prompter.transcript();
    ASSERT_EQ(shown.size(), 6u);
    for (size_t i : {size_t{1}, size_t{5}}) {
        EXPECT_EQ(shown[i].kind, Kind::Message);
        EXPECT_EQ(shown[i].text, QStringLiteral("Ungültige Daten."));
        EXPECT_EQ(shown[i].title, QStringLiteral("Fehler"));
        EXPECT_EQ(shown[i].style, 48);
    }
    EXPECT_EQ((f.wall(5, 5, 1).*c.get)(), 42);
    EXPECT_EQ((f.wall(2, 2, 1).*c.get)(), 42);
    // Range squares keep the default value, the same as far-off (8,8).
    EXPECT_EQ((f.wall(3, 2, 1).*c.get)(), (f.wall(8, 8, 1).*c.get)());
    EXPECT_EQ(f.changes(), 0);
}

TEST(EditThickness, RefusesANegativeThicknessAndKeepsAFilesNegativeValue) {
    test::EditFixture f;
    f.wall(5, 5, 0).SetThickness(-3);  // as a file may hold it
    f.select(5, 5);
    f.prompter.queueText(QStringLiteral("-1"));
    EXPECT_FALSE(f.walls.EditValue(WallValue::Thickness, 0));
    f.selectWallRange(4, 4, 6, 6);
    // The lowest 32-bit value is refused for a range as well.
    f.prompter.queueText(QStringLiteral("-2147483648"));
    EXPECT_FALSE(f.walls.EditValue(WallValue::Thickness, 0));

    const auto& shown = f.prompter.transcript();
    ASSERT_EQ(shown.size(), 4u);
    // The stored -3 is offered as the preset even though typing a negative value is refused.
    EXPECT_EQ(shown[0].preset, QStringLiteral("-3"));
    for (size_t i : {size_t{1}, size_t{3}}) {
        EXPECT_EQ(shown[i].text, QStringLiteral("Ungültige Daten."));
        EXPECT_EQ(shown[i].title, QStringLiteral("Fehler"));
        EXPECT_EQ(shown[i].style, 48);
    }
    EXPECT_EQ(f.wall(5, 5, 0).Thickness(), -3);
    EXPECT_EQ(f.wall(4, 4, 0).Thickness(), f.wall(8, 8, 0).Thickness());
    EXPECT_EQ(f.changes(), 0);

    f.select(5, 5);
    f.prompter.queueText(QStringLiteral("0"));  // zero is a wall that draws nothing, and allowed
    EXPECT_TRUE(f.walls.EditValue(WallValue::Thickness, 0));
    EXPECT_EQ(f.wall(5, 5, 0).Thickness(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, EditValue,
    ::testing::Values(ValueCase{"Thickness", WallValue::Thickness, "Dicke", &Wall::Thickness,
                                &Wall::SetThickness},
                      ValueCase{"NameID", WallValue::NameID, "Namens-ID", &Wall::NameID,
                                &Wall::SetNameID},
                      ValueCase{"Stability", WallValue::Stability, "Stabilität", &Wall::Stability,
                                &Wall::SetStability},
                      ValueCase{"Heat", WallValue::Heat, "Hitze", &Wall::Heat, &Wall::SetHeat}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mapedit
