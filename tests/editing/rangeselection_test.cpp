/*
 * Tests the range selection as a state machine. MassSelect with RangeKind::Sector or Wall starts
 * or cancels a range, and ClickSquare records corners and returns what the panels show. The
 * parameterised suite replays event scripts and checks SelectionMode and the prompt after each
 * event. The ClickSquare tests check the selected square, the sector name, the four wall flags of
 * the clicked level, and that ranges come out the same whichever corner came first.
 * ForEachSquare's walk order and clipping are checked last.
 */
#include "editing/rangeselection.h"

#include <gmock/gmock.h>

#include <vector>

#include "editing/editfixture.h"

namespace mapedit {
namespace {

using ::testing::ElementsAre;

// One event of the range selection and what it must leave behind.
struct Step {
    // F2 stands for MassSelect with RangeKind::Sector, F3 for MassSelect with RangeKind::Wall, and
    // Click for ClickSquare.
    enum Event { F2, F3, Click } event;
    qint32 x = 0, y = 0;  // Click: the square clicked
    int mode;             // SelectionMode afterwards
    const char* panel4;   // the prompt afterwards
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// A value-parameterised fixture; each Scenario runs as its own test on a fresh EditFixture.
class SelectionMachine : public ::testing::TestWithParam<Scenario> {};

TEST_P(SelectionMachine, StepsThroughItsStatesWithThePrompts) {
    test::EditFixture f;
    int i = 0;
    // All steps share one fixture, so each step starts from the state the last one left; i names
    // the failing step.
    for (const Step& step : GetParam().steps) {
        QString panel4;
        if (step.event == Step::Click) {
            // A click's prompt comes from the result's Panel4, while the two commands return their
            // prompt directly.
            panel4 = ClickSquare(f.selection, &f.map(), step.x, step.y, 1, false).Panel4;
        } else {
            panel4 = MassSelect(f.selection,
                                step.event == Step::F2 ? RangeKind::Sector : RangeKind::Wall);
        }
        EXPECT_EQ(f.selection.SelectionMode, step.mode) << "step " << i;
        EXPECT_EQ(panel4, QString::fromUtf8(step.panel4)) << "step " << i;
        ++i;
    }
}

// Sector goes 1 → 2 → 0, its second corner ending the range. Wall goes 11 → 12 → 13 and needs one
// more click to return to 0. Pressing either command while a range is underway cancels it to 0
// with an empty prompt, and pressing it again starts anew. The lambda turns each scenario's name
// into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SelectionMachine,
    ::testing::Values(Scenario{"Plain", {{Step::Click, 3, 3, 0, ""}, {Step::Click, 4, 4, 0, ""}}},
                      Scenario{"Sector",
                               {{Step::F2, 0, 0, 1, "Wähle Start!"},
                                {Step::Click, 2, 2, 2, "Wähle Ende!"},
                                {Step::Click, 4, 3, 0, ""},
                                {Step::Click, 5, 5, 0, ""}}},
                      Scenario{"Wall",
                               {{Step::F3, 0, 0, 11, "Wähle Start!"},
                                {Step::Click, 2, 2, 12, "Wähle Ende!"},
                                {Step::Click, 4, 3, 13, "Wand jetzt bearbeiten."},
                                {Step::Click, 6, 6, 0, ""}}},
                      Scenario{"SecondF2Cancels",
                               {{Step::F2, 0, 0, 1, "Wähle Start!"}, {Step::F2, 0, 0, 0, ""}}},
                      Scenario{"EitherCommandCancels",
                               {{Step::F2, 0, 0, 1, "Wähle Start!"},
                                {Step::Click, 2, 2, 2, "Wähle Ende!"},
                                {Step::F3, 0, 0, 0, ""},
                                {Step::F3, 0, 0, 11, "Wähle Start!"},
                                {Step::Click, 2, 2, 12, "Wähle Ende!"},
                                {Step::Click, 3, 3, 13, "Wand jetzt bearbeiten."},
                                {Step::F2, 0, 0, 0, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClickSquare, SelectsTheSquareOnTheBoardsLevelAndMirrorsItsWalls) {
    test::EditFixture f;
    // Only square (5, 4) on level 2 gets a sector name, and Panel3 shows it.
    f.map().Square(5, 4, 2).SetSector(QStringLiteral("Halle Süd"));
    // The third argument picks the wall's place in Walls and the fourth its level. Places 1 and 2
    // are set on level 2, so Walls reads false, true, true, false.
    f.wall(5, 4, 1, 2).SetEnabled(true);
    f.wall(5, 4, 2, 2).SetEnabled(true);
    f.wall(5, 4, 0, 1).SetEnabled(true);  // the same square on level 1 must not show

    const CellClick click = ClickSquare(f.selection, &f.map(), 5, 4, 2, false);
    EXPECT_EQ(f.selection.SelX, 5);
    EXPECT_EQ(f.selection.SelY, 4);
    EXPECT_EQ(f.selection.SelL, 2);
    EXPECT_EQ(click.Panel2, QStringLiteral("5 - 4"));
    EXPECT_EQ(click.Panel3, QStringLiteral("Halle Süd"));
    EXPECT_THAT(click.Walls, ElementsAre(false, true, true, false));
    EXPECT_FALSE(click.MarkRedraw);
    EXPECT_FALSE(click.RangeRedraw);
    EXPECT_FALSE(click.SectorRange);

    // The last argument set to true turns on MarkRedraw; Panel2 shows the coordinates as "x - y".
    EXPECT_TRUE(ClickSquare(f.selection, &f.map(), 12, 7, 1, true).MarkRedraw);
    EXPECT_EQ(ClickSquare(f.selection, &f.map(), 12, 7, 1, true).Panel2, QStringLiteral("12 - 7"));
}

TEST(ClickSquare, WithoutAMapSelectsButShowsNoSectorAndNoWalls) {
    Selection selection;
    // With a null map the square is still selected, but there is no sector to name and no walls to
    // read.
    const CellClick click = ClickSquare(selection, nullptr, 2, 3, 1, false);
    EXPECT_TRUE(selection.Is(2, 3, 1));
    EXPECT_EQ(click.Panel3, QString());
    EXPECT_THAT(click.Walls, ElementsAre(false, false, false, false));
}

// The rectangle is the one between the corners, whichever was clicked first.
TEST(ClickSquare, RangesSpanTheCornersInAnyOrder) {
    // The four corner orders of the rectangle spanning x 2 to 4 and y 2 to 3; every order must
    // give SquareRange{2, 2, 4, 3}.
    struct Case {
        qint32 x1, y1, x2, y2;
    };
    for (const Case c : {Case{2, 2, 4, 3}, Case{4, 3, 2, 2}, Case{4, 2, 2, 3}, Case{2, 3, 4, 2}}) {
        test::EditFixture f;
        // A sector range is returned by the second corner click itself.
        MassSelect(f.selection, RangeKind::Sector);
        ClickSquare(f.selection, &f.map(), c.x1, c.y1, 1, false);
        const CellClick second = ClickSquare(f.selection, &f.map(), c.x2, c.y2, 1, false);
        ASSERT_TRUE(second.SectorRange);
        EXPECT_EQ(*second.SectorRange, (SquareRange{2, 2, 4, 3}));
        EXPECT_TRUE(second.RangeRedraw);
        EXPECT_TRUE(f.selection.Is(c.x2, c.y2, 1));  // the corner click also selects

        // A wall range stays in the selection and is read through WallRange; it exists only
        // between the second corner and the next click.
        MassSelect(f.selection, RangeKind::Wall);
        ClickSquare(f.selection, &f.map(), c.x1, c.y1, 1, false);
        EXPECT_FALSE(WallRange(f.selection));  // no range until the second corner
        ClickSquare(f.selection, &f.map(), c.x2, c.y2, 1, false);
        ASSERT_TRUE(WallRange(f.selection));
        EXPECT_EQ(*WallRange(f.selection), (SquareRange{2, 2, 4, 3}));
        // The next click ends the range and redraws.
        EXPECT_TRUE(ClickSquare(f.selection, &f.map(), 7, 7, 1, false).RangeRedraw);
        EXPECT_FALSE(WallRange(f.selection));
    }
}

TEST(ForEachSquare, WalksRowsTopDownWithinTheMap) {
    QStringList seen;
    // Between(3, 0, 1, 2) orders its corners into x 1 to 3 and y 0 to 2. With the limits 2 and 8
    // the walk yields only x 1 to 2 and y 1 to 2, visiting y outer and x inner.
    ForEachSquare(SquareRange::Between(3, 0, 1, 2), 2, 8,
                  [&](qint32 x, qint32 y) { seen << QStringLiteral("%1,%2").arg(x).arg(y); });
    EXPECT_EQ(seen, QStringList({"1,1", "2,1", "1,2", "2,2"}));
}

}  // namespace
}  // namespace mapedit
