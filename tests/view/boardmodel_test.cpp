/*
 * Tests BoardModel's tag and coordinate texts, its grid of cell records laid out behind a template
 * cell at index 0, pixel hit-testing, and BoardGeometry's index arithmetic together with the
 * column count helper BoardCells.
 */
#include "view/boardmodel.h"

#include <gtest/gtest.h>

#include "view/viewmodes.h"

using namespace mapedit;

// ParseTag needs the CRLF and accepts values past qint16, such as 40000. A cell no pass has
// reached has an empty tag. With CaptionIsTag set, Caption returns the tag until SetCaption
// replaces it.
TEST(BoardModel, TagIsXCrLfYAndReadsBack) {
    EXPECT_EQ(TagText(12, 7), QStringLiteral("12\r\n7"));
    EXPECT_EQ(CoordText(12, 7), QStringLiteral("12 - 7"));
    EXPECT_EQ(ParseTag(QStringLiteral("12\r\n7")), std::make_pair(12, 7));
    EXPECT_EQ(ParseTag(QStringLiteral("40000\r\n3")), std::make_pair(40000, 3));
    EXPECT_EQ(ParseTag(QStringLiteral("12")), std::nullopt);

    BoardModel board;
    board.LoadGrid(2, 2);
    EXPECT_EQ(board.Tag(3), QString());  // no pass has been over it
    board.SetTag(3, 12, 7);
    board.Cell(3).CaptionIsTag = true;
    EXPECT_EQ(board.Tag(3), QStringLiteral("12\r\n7"));
    EXPECT_EQ(board.Caption(3), QStringLiteral("12\r\n7"));
    board.SetCaption(3, QStringLiteral("Guard1"));
    EXPECT_EQ(board.Caption(3), QStringLiteral("Guard1"));
}

// Count includes the template, so a 4 × 3 grid gives 13. The cells here are 36 pixels, so cell 7,
// at column 3 of row 2, has left (3 - 1) * 36 = 72. IndexAt returns 0 for pixels past the columns
// or rows and for negative coordinates.
TEST(BoardModel, CellsAreLaidOutRowByRowBehindTheTemplate) {
    BoardModel board;
    EXPECT_EQ(board.Count(), 1);
    EXPECT_EQ(board.Template().Caption, QStringLiteral("444"));
    EXPECT_EQ(board.Template().BackColor, 0x00E0E0E0u);

    board.SetTemplateHeight(CellSizeForViewMode(ViewFloorTextures));
    board.SetTemplateWidth(board.TemplateHeight());
    board.LoadGrid(4, 3);
    ASSERT_EQ(board.Count(), 13);
    // Index (r - 1) * C + c: row 2, column 3 is cell 7 at (72, 36).
    EXPECT_EQ(board.Cell(7).Left, 72);
    EXPECT_EQ(board.Cell(7).Top, 36);
    EXPECT_FALSE(board.Cell(7).Visible);
    EXPECT_EQ(board.Cell(7).BackColor, ButtonFaceColor);

    const struct {
        QPoint pixel;
        int index;
    } hits[] = {{{0, 0}, 1},      {{35, 35}, 1}, {{36, 0}, 2},  {{72, 36}, 7},
                {{143, 107}, 12}, {{144, 0}, 0}, {{0, 108}, 0}, {{-1, 5}, 0}};
    for (const auto& h : hits) {
        EXPECT_EQ(board.IndexAt(h.pixel), h.index) << h.pixel.x() << "," << h.pixel.y();
    }

    // Loading replaces the cells rather than appending, and UnloadCells leaves only the template.
    board.LoadGrid(2, 2);  // a rebuild replaces the cells
    EXPECT_EQ(board.Count(), 5);
    board.UnloadCells();
    EXPECT_EQ(board.Count(), 1);
    EXPECT_EQ(board.IndexAt({0, 0}), 0);
}

// SquareIndex is (y - OriginY) * Columns + (x - OriginX) + 1, so (32, 10) gives 2 * 20 + 1 + 1 =
// 42. BoardCells gives (267 - 17) / 24 = 10, and 250 / 36 = 6 rounded down. A surface narrower
// than the bar gives 0.
TEST(BoardModel, SquareIndexCountsFromTheOrigin) {
    BoardGeometry g;
    g.OriginX = 31;
    g.OriginY = 8;
    g.Columns = 20;
    EXPECT_EQ(g.SquareIndex(31, 8), 1);
    EXPECT_EQ(g.SquareIndex(31 + 20 - 1, 8 + 1), 2 * 20);
    EXPECT_EQ(g.SquareIndex(32, 10), 2 * 20 + 2);
    // Columns that fit: surface less the scroll bar, integer-divided by the cell size.
    EXPECT_EQ(BoardCells(250 + 17, 17, 24), 10);
    EXPECT_EQ(BoardCells(250 + 17, 17, 36), 6);
    EXPECT_EQ(BoardCells(250 + 17, 17, 10), 25);
    EXPECT_EQ(BoardCells(10, 17, 24), 0);
}
