// The placed-object overlay of the board: ids as cell captions, "id [class]" tooltips, in the
// object view modes only.
#include "view/objectoverlay.h"

#include <gtest/gtest.h>

#include "editing/ui/objectmenu.h"
#include "support/tempdir.h"
#include "toolkit/tooltips.h"
#include "view/boardfixture.h"

namespace mapedit {
namespace {

using test::BoardFixture;

// A 30 x 20 map on two levels shown on a board of 10 x 8 cells, with the object overlay
// installed and the map's object files in a temporary maps folder.
struct OverlayFixture : BoardFixture {
    // The maps folder for the test's object files; state.MapDir points the overlay at it.
    test::TempDir dir;

    explicit OverlayFixture(int viewMode = ViewHumans) : BoardFixture(30, 20, 10, 8, viewMode, 2) {
        state.MapDir = dir.path();
        // Creates Test/Humans up front, so the folder is there even in tests that never write a
        // human file.
        dir.write(QStringLiteral("Test/Humans/.keep"), {});
        // The overlay runs on every board pass with the visible range and reads objects through
        // state.Objects. This is the same store whose read counter and cache the mode test uses.
        view->SetObjectOverlay([this](MapView& v, const VisibleRange& range) {
            RunObjectOverlay(v, range, state.Objects);
        });
    }
    // Writes one object file with CRLF lines. Writing to an existing name overwrites it, which the
    // edit test relies on. For example, ("h0003.inf", "Cook", "Koch", 4, 3, 2) gives HID=Cook,
    // Class=Koch, PosX=4, PosY=3, PosL=2.
    void human(const char* name, const char* id, const char* cls, int x, int y, int l) {
        dir.write(QStringLiteral("Test/Humans/") + QLatin1String(name),
                  QStringLiteral("HID=%1\r\nClass=%2\r\nPosX=%3\r\nPosY=%4\r\nPosL=%5\r\n")
                      .arg(QLatin1String(id), QLatin1String(cls))
                      .arg(x)
                      .arg(y)
                      .arg(l)
                      .toLatin1());
    }
    void redraw() { view->UpdateMapCnt(true, true, false, false, false); }
    // Cell indices are 1-based: the bottom-right shown square maps to CellCount.
    QString caption(qint32 x, qint32 y) {
        return view->Board().Caption(view->GetSquareIndexFromCoords(x, y));
    }
    // The tooltip under the middle of square (x, y)'s cell.
    QString tip(qint32 x, qint32 y) {
        // The point is offset 12 pixels into a 24-pixel cell, its middle. Without a tooltip
        // control the tip is empty.
        const BoardCell& cell = view->Board().Cell(view->GetSquareIndexFromCoords(x, y));
        return view->TT() ? view->TT()->ToolTextAt(view->WindowId(), cell.Left + 12, cell.Top + 12)
                          : QString();
    }
};

TEST(ObjectOverlay, IdsStandOneALineWithTheirClassesInTheTooltip) {
    OverlayFixture f;
    f.human("h0001.inf", "Guard1", "Soldier", 4, 9, 2);
    f.human("h0002.inf", "Guard2", "Soldier", 4, 9, 2);
    f.human("h0003.inf", "Cook", "Koch", 4, 3, 2);
    // These are set directly and only take effect at the following redraw. With OriginY 2, square
    // (4, 9) lands in row 9 - 2 + 1 = 8, the last row of the board, and (4, 3) lands in row 2.
    f.view->Level = 2;
    f.view->OriginY = 2;
    f.redraw();
    EXPECT_EQ(f.caption(4, 9), "Guard1\r\nGuard2");
    EXPECT_EQ(f.tip(4, 9), "Guard1 [Soldier]\r\nGuard2 [Soldier]");
    EXPECT_EQ(f.caption(4, 3), "Cook");
    EXPECT_EQ(f.tip(4, 3), "Cook [Koch]");
    EXPECT_EQ(f.caption(5, 9), "");
    EXPECT_EQ(f.tip(5, 9), "");
    EXPECT_EQ(f.view->TT()->TipStyle(), 64);
    EXPECT_EQ(f.view->TT()->DelayTime(ToolTips::DelayInitial), 200);
    EXPECT_EQ(f.view->TT()->MaxTipWidth(), 300);
    // The captions are painted: the two-line cell has ink on its second line, an empty one none.
    const QImage board = f.Grab();
    // Counts pure black pixels in columns 1..22 of a cell between the given offsets from its top.
    auto inkIn = [&](qint32 x, qint32 y, int top, int bottom) {
        const BoardCell& cell = f.view->Board().Cell(f.view->GetSquareIndexFromCoords(x, y));
        int ink = 0;
        for (int py = cell.Top + top; py < cell.Top + bottom; ++py)
            for (int px = cell.Left + 1; px < cell.Left + 23; ++px)
                ink += board.pixel(px, py) == qRgb(0, 0, 0) ? 1 : 0;
        return ink;
    };
    // Pixels 8..15 from the top hold the caption's second line, so ink there means the second id
    // was painted, not just stored.
    EXPECT_GT(inkIn(4, 9, 8, 16), 0);
    EXPECT_EQ(inkIn(5, 9, 1, 23), 0);
}

TEST(ObjectOverlay, OnlyObjectsOnTheShownSquaresAndLevel) {
    OverlayFixture f;
    f.view->OriginX = 11;
    f.view->OriginY = 5;
    // With origin (11, 5) on 10 x 8 cells, the board shows x 11..20 and y 5..12, so (20, 12) is
    // cell 80.
    f.human("h0001.inf", "Corner", "c", 20, 12, 1);  // bottom-right shown square: the last cell
    f.human("h0002.inf", "Right", "c", 21, 12, 1);   // one column past the board
    f.human("h0003.inf", "Below", "c", 20, 13, 1);
    f.human("h0004.inf", "Upper", "c", 11, 5, 2);
    // Has no PosL: it appears on neither level 1 (one caption in total) nor level 2 (only "Upper"
    // at its square).
    f.dir.write(QStringLiteral("Test/Humans/h0005.inf"), "HID=NoLevel\r\nPosX=11\r\nPosY=5\r\n");
    f.redraw();
    EXPECT_EQ(f.view->GetSquareIndexFromCoords(20, 12), f.view->Board().CellCount());
    EXPECT_EQ(f.caption(20, 12), "Corner");
    EXPECT_EQ(f.caption(11, 5), "");
    int captions = 0;
    for (int i = 1; i <= f.view->Board().CellCount(); ++i)
        captions += f.view->Board().Caption(i).isEmpty() ? 0 : 1;
    EXPECT_EQ(captions, 1);

    // SetLevel redraws by itself; no explicit redraw is needed before reading the captions.
    f.view->SetLevel(2);
    EXPECT_EQ(f.caption(11, 5), "Upper");
    EXPECT_EQ(f.caption(20, 12), "");
}

TEST(ObjectOverlay, IdsAsWrittenAndAQuestionMarkForAMissingOne) {
    OverlayFixture f;
    f.dir.write(QStringLiteral("Test/Humans/h0001.inf"),
                "HID= Wirt \r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");
    f.dir.write(QStringLiteral("Test/Humans/h0002.inf"),
                "Class=Bauer\r\nPosX=2\r\nPosY=1\r\nPosL=1\r\n");
    f.redraw();
    // The id keeps its surrounding spaces, and the missing class shows as "?" in the tooltip.
    EXPECT_EQ(f.caption(1, 1), " Wirt ");
    EXPECT_EQ(f.tip(1, 1), " Wirt  [?]");
    EXPECT_EQ(f.caption(2, 1), "?");
    EXPECT_EQ(f.tip(2, 1), "? [Bauer]");
}

TEST(ObjectOverlay, EachModeShowsItsOwnKindAndTheSectorMapReadsNoFile) {
    OverlayFixture f;
    f.human("h0001.inf", "Wirt", "wirt", 1, 1, 1);
    f.dir.write(QStringLiteral("Test/Sprites/s0001.inf"),
                "SID=Truhe\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");
    f.view->ChangeViewMode(ViewSprites);
    EXPECT_EQ(f.caption(1, 1), "Truhe");
    f.view->ChangeViewMode(ViewCreatures);
    EXPECT_EQ(f.caption(1, 1), "");
    // Zeroes the read counter and empties the cache, so any file the sector map pass read would
    // show up in the count below.
    f.state.Objects.TakeReadCount();
    f.state.Objects.ClearCache();
    f.view->ChangeViewMode(ViewSectorMap);
    f.redraw();
    EXPECT_EQ(f.state.Objects.TakeReadCount(), 0);
    // ASSERT stops at the first non-empty cell, and the streamed index names it.
    for (int i = 1; i <= f.view->Board().CellCount(); ++i) {
        ASSERT_EQ(f.view->Board().Caption(i), "") << i;
    }
}

TEST(ObjectOverlay, AnEditOfTheFileShowsAfterTheNextPass) {
    OverlayFixture f;
    f.human("h0001.inf", "Wirt", "wirt", 1, 1, 1);
    f.redraw();
    EXPECT_EQ(f.caption(1, 1), "Wirt");
    // Moving the object takes effect at the next redraw: the old square is cleared and the new one
    // shows the new id.
    f.human("h0001.inf", "Wirtin", "wirt", 3, 1, 1);
    f.redraw();
    EXPECT_EQ(f.caption(1, 1), "");
    EXPECT_EQ(f.caption(3, 1), "Wirtin");
}

TEST(ObjectOverlay, PutObjectsOnBoardSkipsIndicesOutsideTheBoard) {
    BoardModel board;
    board.LoadGrid(3, 2);
    for (int i = 1; i <= board.CellCount(); ++i) board.SetCaption(i, QString());
    ToolTips tips;
    // The area's values are opaque to this test; it only needs rows reaching past the board's two.
    const OverlayArea area{1, 3, 1, 5, 1, 3};  // more rows in the area than on the board
    QList<PlacedObject> objects;
    for (qint32 y : {1, 2, 3}) {
        PlacedObject o;
        o.id = QStringLiteral("O%1").arg(y);
        o.className = QStringLiteral("k");
        o.x = 3;
        o.y = y;
        o.l = 1;
        objects << o;
    }
    // The count is 2 because O3 is dropped. With 3 columns, O1 at (3, 1) goes to cell 3 and O2 at
    // (3, 2) to cell 6, while (3, 3) would be cell 9, past the board's 6 cells.
    EXPECT_EQ(PutObjectsOnBoard(board, tips, 1, area, objects), 2);
    EXPECT_EQ(board.Caption(3), "O1");
    EXPECT_EQ(board.Caption(6), "O2");
    // A skipped object gets no tool either, so there is one tool per placed object.
    EXPECT_EQ(tips.ToolCount(), 2);
    EXPECT_EQ(tips.GetToolText(6, 1), "O2 [k]");
}

}  // namespace
}  // namespace mapedit
