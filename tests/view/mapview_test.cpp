/*
 * Drives MapView through BoardFixture, which opens a map of the given size in a view sized for a
 * given count of 24-pixel cells. The tests check the view's grid of BoardModel cells, its two
 * scroll bars and the pixels of its board widget. A pass (UpdateMapCnt) repaints cells and walls
 * over the grid already built, while UpdateMapBase rebuilds the grid for the current size.
 * Resizes, drag steps in scrolling mode 1 and ScheduleUpdateDraw start tmrAutoUpdate and leave the
 * rebuild to it, so tests stop that timer or fire it by hand with an injected clock. The board
 * also repaints on document notices and commands.
 */
#include "view/ui/mapview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "document/mapdocument.h"
#include "document/selection.h"
#include "document/wallcommand.h"
#include "support/mouse.h"
#include "toolkit/tooltips.h"
#include "view/boardfixture.h"
#include "view/ui/boardwidget.h"
#include "view/viewmodes.h"

using namespace mapedit;
using namespace mapedit::test;

namespace {

// Cells are numbered from 1. Count also counts slot 0, as a cleared board's Count of 1 shows, so
// the loop starts at 1.
int VisibleCells(const BoardModel& board) {
    int n = 0;
    for (int i = 1; i < board.Count(); ++i) n += board.Cell(i).Visible ? 1 : 0;
    return n;
}

}  // namespace

TEST(MapView, CellCountFollowsTheViewModesCellSize) {
    const struct {
        int mode, cells;
    } cases[] = {{ViewGeneral, 10}, {ViewFloorTextures, 6}, {ViewSectorMap, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        BoardFixture f(100, 100, 1, 1, c.mode);
        // The bars' thickness is added so the board widget itself is 250 × 250. That gives 250 /
        // 24 = 10 general cells, and the floor texture and sector map modes' larger and smaller
        // cells give 6 and 25.
        const int bars = f.view->ScrollBarExtent();
        f.view->resize(250 + bars, 250 + bars);
        f.view->UpdateMapBase();
        EXPECT_EQ(f.view->Columns(), c.cells);
        EXPECT_EQ(f.view->Rows(), c.cells);
        EXPECT_EQ(f.view->Board().CellCount(), c.cells * c.cells);
        EXPECT_EQ(f.view->lblSquare()->size(), QSize(250, 250));
        EXPECT_EQ(f.view->hscVP()->geometry(), QRect(0, 250, 250, bars));
        EXPECT_EQ(f.view->vscVP()->geometry(), QRect(250, 0, bars, 250));
    }
}

TEST(MapView, SmallMapFillsTheTopLeftCellsAndDisablesBothBars) {
    BoardFixture f(5, 5, 10, 10);
    const BoardModel& board = f.view->Board();
    ASSERT_EQ(board.CellCount(), 100);
    EXPECT_FALSE(f.view->hscVP()->isEnabled());
    EXPECT_FALSE(f.view->vscVP()->isEnabled());
    EXPECT_EQ(VisibleCells(board), 25);
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 5; ++c) {
            // Cells run row by row, 10 to a row, so square (c, r) is index (r - 1) × 10 + c: (5,
            // 5) is 45.
            const int index = (r - 1) * 10 + c;
            EXPECT_TRUE(board.Cell(index).Visible) << index;
            EXPECT_EQ(board.Tag(index), TagText(c, r));
        }
    }
    // Cell 6 is the first column past the 5-square map. It gets no tag, and its pixels stay the
    // window face.
    EXPECT_EQ(board.Tag(6), QString());  // beyond the map: never touched
    EXPECT_EQ(f.Grab().pixel(5 * 24 + 3, 3), Face);
}

TEST(MapView, ScrollBarsSpanTheSquaresThatDoNotFit) {
    BoardFixture f(100, 50, 20, 10);
    const QScrollBar* h = f.view->hscVP();
    const QScrollBar* v = f.view->vscVP();
    EXPECT_TRUE(h->isEnabled());
    EXPECT_EQ(h->minimum(), 1);
    // The range runs up to the last origin that still fills the grid: 100 - 20 + 1 = 81 across,
    // and 50 - 10 + 1 = 41 down.
    EXPECT_EQ(h->maximum(), 81);
    EXPECT_EQ(h->singleStep(), 1);
    EXPECT_EQ(h->pageStep(), 26);
    EXPECT_EQ(h->value(), 1);
    EXPECT_EQ(v->maximum(), 41);
    EXPECT_EQ(v->pageStep(), 13);

    f.view->hscVP()->setValue(5);
    f.view->vscVP()->setValue(3);
    EXPECT_EQ(f.view->OriginX, 5);
    EXPECT_EQ(f.view->OriginY, 3);
    EXPECT_EQ(f.view->Board().Tag(1), TagText(5, 3));
    EXPECT_EQ(f.view->GetSquareIndexFromCoords(5, 3), 1);
    // With the origin at (5, 3), square (24, 4) is the last column of the second row: (2 - 1) × 20
    // + 20 = 40.
    EXPECT_EQ(f.view->GetSquareIndexFromCoords(5 + 20 - 1, 3 + 1), 2 * 20);
}

TEST(MapView, GrowingWindowKeepsTheOriginWithinTheScrollRange) {
    BoardFixture f(30, 30, 10, 10);
    f.view->hscVP()->setValue(21);
    f.view->vscVP()->setValue(21);
    f.Resize(20, 25);
    f.view->UpdateMapBase();
    // At 20 × 25 cells the largest origin is 30 - 20 + 1 = 11 across and 30 - 25 + 1 = 6 down. The
    // old origin 21 is clamped to these, and the bar follows.
    EXPECT_EQ(f.view->OriginX, 11);
    EXPECT_EQ(f.view->hscVP()->value(), 11);
    EXPECT_EQ(f.view->OriginY, 6);
    EXPECT_EQ(f.view->Board().Tag(20), TagText(30, 6));
    f.Resize(40, 40);  // the whole map fits: back to its start
    f.view->UpdateMapBase();
    EXPECT_EQ(f.view->OriginX, 1);
    EXPECT_EQ(f.view->OriginY, 1);
    EXPECT_EQ(VisibleCells(f.view->Board()), 900);
}

TEST(MapView, WideMapScrollsToItsLastColumn) {
    BoardFixture f(40000, 3, 20, 3);
    SetWall(f.map(), 40000, 1, 1, 2, true, 1, QStringLiteral("255"));
    QScrollBar* h = f.view->hscVP();
    // 40000 - 20 + 1 = 39981, so the range still reaches the last column of a very wide map.
    EXPECT_EQ(h->maximum(), 40000 - 20 + 1);
    h->setValue(h->maximum());
    EXPECT_EQ(f.view->OriginX, 39981);
    EXPECT_EQ(f.view->Board().Tag(20), TagText(40000, 1));
    // Column 20 ends at pixel 479, where the east wall of square (40000, 1) is drawn.
    EXPECT_EQ(f.Grab().pixel(20 * 24 - 1, 10), Red);
}

TEST(MapView, WallsArePaintedOverTheCells) {
    BoardFixture f(10, 10, 10, 10);
    Map& map = f.map();
    SetWall(map, 2, 3, 1, 0, true, 3, QStringLiteral("255"));       // north, cell x 24..47
    SetWall(map, 5, 3, 1, 2, true, 1, QStringLiteral("65280"));     // east, x 119
    SetWall(map, 5, 3, 1, 3, true, 1, QStringLiteral("16711680"));  // west, x 96
    SetWall(map, 8, 3, 1, 0, false, 5, QStringLiteral("255"));      // disabled
    SetWall(map, 2, 6, 1, 1, true, 30, QStringLiteral("255"));      // south, y 143 up to 114
    f.view->UpdateMapCnt(true, true, false, false, false);
    const QImage image = f.Grab();

    // Square (2, 3) is the cell at x 24..47, y 48..71, and its 3-pixel north wall fills rows 48 to
    // 50.
    for (int x = 24; x < 48; ++x) {
        for (int y : {48, 49, 50}) ASSERT_EQ(image.pixel(x, y), Red) << x << "," << y;
    }
    EXPECT_EQ(image.pixel(25, 51), Face);  // below the third line
    EXPECT_EQ(image.pixel(48, 48), Face);  // the line ends at the cell's edge
    EXPECT_EQ(image.pixel(23, 48), Face);
    for (int y = 48; y < 72; ++y) {
        ASSERT_EQ(image.pixel(119, y), Green) << y;
        ASSERT_EQ(image.pixel(96, y), Blue) << y;
    }
    EXPECT_EQ(image.pixel(118, 60), Face);
    EXPECT_EQ(image.pixel(97, 60), Face);
    EXPECT_EQ(image.pixel(120, 60), Face);
    EXPECT_EQ(image.pixel(170, 48), Face);  // the disabled wall
    EXPECT_EQ(image.pixel(25, 143), Red);
    // The 30-line wall is thicker than the 24-pixel cell. From row 143 it climbs past 120 and six
    // lines on, to 114, into the cell of square (2, 5).
    EXPECT_EQ(image.pixel(25, 114), Red);  // six lines into the cell above
    EXPECT_EQ(image.pixel(25, 113), Face);

    // The sector map shows no walls.
    f.view->ChangeViewMode(ViewSectorMap);
    // The timer is stopped so that no deferred rebuild runs between the mode change and the
    // checks.
    f.view->tmrAutoUpdate()->stop();
    EXPECT_TRUE(f.view->WallRects().empty());
    EXPECT_EQ(f.Grab().pixel(11, 20), Face);  // square (2, 3) in 10-pixel cells
}

TEST(MapView, SectorColoursAndTheSelectedSquareMark) {
    BoardFixture f(10, 10, 10, 10, ViewSectorMap, 2);
    Map& map = f.map();
    for (int i = 2; i <= 31; ++i) map.Sectors().Add(QStringLiteral("s%1").arg(i));
    f.view->SectorColors = true;
    // Sector names match without regard to case, so S31 finds s31.
    map.Square(1, 1, 1).SetSector(QStringLiteral("S31"));
    map.Square(2, 1, 1).SetSector(QStringLiteral("s30"));
    map.Square(3, 1, 1).SetSector(QStringLiteral("gone"));
    map.Square(4, 1, 1).SetSector(QStringLiteral("s2"));
    map.Square(4, 1, 2).SetSector(QStringLiteral("s2"));
    Selection selection{4, 1, 1};
    f.view->SetSelection(&selection);
    f.view->MarkSelectedField = true;

    f.view->UpdateMapCnt(true, true, false, false, false);
    QImage image = f.Grab();
    // The colours follow each sector's place in the list: default is sector 1, and s2 to s31 come
    // after it. A name not in the list takes colour 31.
    EXPECT_EQ(image.pixel(5, 5), Bgr(0x00FFFFFF));   // sector 31: colour 1
    EXPECT_EQ(image.pixel(15, 5), Bgr(0x00FF8080));  // sector 30: colour 30
    EXPECT_EQ(image.pixel(25, 5), Bgr(0x00FFC0FF));  // unknown sector: colour 31
    EXPECT_EQ(image.pixel(35, 5), Bgr(SelectedFieldColor));
    EXPECT_EQ(image.pixel(45, 5), Bgr(0x00FFFFFF));  // "default", sector 1

    f.view->SetLevel(2);
    // The selection is on level 1, so on level 2 square (4, 1) shows s2's own colour.
    EXPECT_EQ(f.Grab().pixel(35, 5), Bgr(0x00C0C0FF));  // same X, Y on another level

    f.view->SectorColors = false;
    f.view->UpdateMapCnt(true, true, false, false, false);
    EXPECT_EQ(f.Grab().pixel(15, 5), Face);
}

TEST(MapView, FloorTextureModePaintsPicturesUnderTheWalls) {
    BoardFixture f(10, 10, 5, 5, ViewFloorTextures);
    f.state.SharedPath = QStringLiteral(MAPEDIT_TEST_DATA) + QStringLiteral("/view");
    SetWall(f.map(), 2, 1, 1, 3, true, 1, QStringLiteral("65280"));
    f.view->UpdateMapCnt(true, true, false, false, false);
    // In this mode picture tiles take the place of the cells, so no cell is visible and there is
    // one tile for each of the 5 × 5 shown squares.
    EXPECT_EQ(VisibleCells(f.view->Board()), 0);
    EXPECT_EQ(f.view->FloorTiles().size(), 25u);
    const QImage image = f.Grab();
    // Square (2, 1): its west wall in green over the picture's red, green, blue quadrants.
    EXPECT_EQ(image.pixel(36, 1), Green);
    EXPECT_EQ(image.pixel(36, 35), Green);
    EXPECT_EQ(image.pixel(37, 1), Red);
    EXPECT_EQ(image.pixel(71, 1), Green);
    EXPECT_EQ(image.pixel(37, 35), Blue);

    ASSERT_NE(f.view->TT(), nullptr);
    // Point (40, 40) lies in the second 36-pixel column and row, so the tooltip names square 2 -
    // 2, with its lines joined by CR LF.
    EXPECT_EQ(f.view->TT()->ToolTextAt(f.view->WindowId(), 40, 40),
              QStringLiteral("Square: 2 - 2\r\nSector: default\r\nBottom: default"));

    // A walls-only pass keeps the floors and their tooltips.
    f.view->UpdateMapCnt(false, true, true, false, false);
    EXPECT_EQ(f.view->FloorTiles().size(), 25u);
    EXPECT_EQ(f.Grab().pixel(37, 35), Blue);
    EXPECT_NE(f.view->TT()->ToolTextAt(f.view->WindowId(), 40, 40), QString());

    f.view->ChangeViewMode(ViewGeneral);
    // Leaving the mode drops the tiles, and the tooltip object goes with them.
    EXPECT_TRUE(f.view->FloorTiles().empty());
    EXPECT_EQ(f.view->TT(), nullptr);
}

TEST(MapView, DraggingTheThumbLeavesWallsToTheDeferredRebuildInScrollingMode1) {
    for (qint16 mode : {qint16(0), qint16(1)}) {
        SCOPED_TRACE(mode);
        BoardFixture f(50, 50, 10, 10);
        f.state.ScrollingMode = mode;
        for (int x = 1; x <= 50; ++x) SetWall(f.map(), x, 1, 1, 0, true, 1, QStringLiteral("1"));
        QScrollBar* h = f.view->hscVP();
        const int rebuilds = f.view->RebuildCount();
        // With the slider held down this is a drag step, and the origin and tags follow at once.
        // In mode 1 the walls are cleared and left to tmrAutoUpdate, while mode 0 repaints them.
        h->setSliderDown(true);
        h->setSliderPosition(7);  // a drag step
        EXPECT_EQ(f.view->OriginX, 7);
        EXPECT_EQ(f.view->Board().Tag(1), TagText(7, 1));
        EXPECT_EQ(f.view->WallRects().empty(), mode == 1);
        EXPECT_EQ(f.view->tmrAutoUpdate()->isActive(), mode == 1);
        h->setSliderDown(false);  // released on the value already shown: nothing more
        EXPECT_EQ(f.view->RebuildCount(), rebuilds);
        EXPECT_EQ(f.view->WallRects().empty(), mode == 1);

        h->triggerAction(QAbstractSlider::SliderPageStepAdd);  // a page click: both passes
        // The page step is 13 for this 10-column grid, and this time the walls are repainted too:
        // one north wall for each shown column gives 10 rects.
        EXPECT_EQ(f.view->OriginX, 7 + 13);
        EXPECT_EQ(f.view->WallRects().size(), 10u);
    }
}

TEST(MapView, ScheduledRebuildsWithinASecondRunOnceASecondAfterTheLast) {
    BoardFixture f(20, 20, 5, 5);
    qint64 now = 0;
    // The view takes its time from this clock, so the test decides what time each timeout sees.
    f.view->SetClock([&now] { return now; });
    QTimer* timer = f.view->tmrAutoUpdate();
    // The timer's own signal, as its event would send it; the clock says what time it is.
    const auto fireAt = [&](qint64 ms) {
        now = ms;
        ASSERT_TRUE(timer->isActive());
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    };
    const int before = f.view->RebuildCount();
    for (int i = 0; i < 5; ++i) {  // five requests 150 ms apart; the last at 600
        now = i * 150;
        f.view->ScheduleUpdateDraw();
    }
    // The later requests leave the running timer at 1000 ms, and the remaining delay is worked out
    // only when it fires.
    EXPECT_EQ(timer->interval(), 1000);

    // Woken a second after the first request, or 1 ms early: the rest of the delay is waited.
    const struct {
        qint64 at;
        int interval;
    } early[] = {{1000, 600}, {1599, 1}};
    for (const auto& e : early) {
        fireAt(e.at);
        EXPECT_EQ(f.view->RebuildCount(), before) << e.at;
        EXPECT_EQ(timer->interval(), e.interval) << e.at;
    }
    fireAt(1600);
    EXPECT_EQ(f.view->RebuildCount(), before + 1);
    EXPECT_FALSE(timer->isActive());
    // The timer stopped after the rebuild, so this timeout finds nothing scheduled.
    QMetaObject::invokeMethod(timer, "timeout");  // a stray wake-up rebuilds nothing more
    EXPECT_EQ(f.view->RebuildCount(), before + 1);

    f.state.Document.Close();  // no map open: the timer rebuilds nothing
    f.view->ScheduleUpdateDraw();
    // The request was made at 1600, so 2600 is a full second later. With no document the wake-up
    // stops the timer without a rebuild.
    fireAt(2600);
    EXPECT_EQ(f.view->RebuildCount(), before + 1);
    EXPECT_FALSE(timer->isActive());
}

TEST(MapView, PassesRequestedDuringAPassAreDroppedAndARebuildWaitsForItsEnd) {
    BoardFixture f(10, 10, 5, 5, ViewHumans);
    SetWall(f.map(), 1, 1, 1, 0, true, 1, QStringLiteral("255"));
    int overlays = 0;
    size_t wallsAfterNested = 0;
    // The overlay runs inside the outer pass. From there a full pass is ignored because the view
    // is busy, a rebuild waits for the outer pass to end, and a pass with other arguments runs
    // nested and paints the one wall.
    f.view->SetObjectOverlay([&](MapView& view, const VisibleRange& range) {
        ++overlays;
        EXPECT_EQ(range.x1, 5);
        EXPECT_EQ(range.Columns, 5);
        view.UpdateMapCnt(true, true, false, false, false);  // dropped: the pass is busy
        if (overlays == 1) view.UpdateMapBase();             // deferred to the pass's end
        view.UpdateMapCnt(false, true, false, true, false);  // nested: runs
        wallsAfterNested = view.WallRects().size();
    });
    const int rebuilds = f.view->RebuildCount();
    f.view->UpdateMapCnt(true, true, false, false, false);
    // The overlay ran for the outer pass and for the pass of the deferred rebuild only.
    EXPECT_EQ(overlays, 2);
    EXPECT_EQ(wallsAfterNested, 1u);
    // Only the first overlay call asks for the rebuild, so the pass of that rebuild does not ask
    // again and the count rises by one.
    EXPECT_EQ(f.view->RebuildCount(), rebuilds + 1);
    EXPECT_FALSE(f.view->UpdateBusy());
}

TEST(MapView, APassStopsWhenTheMapIsClosedWhileItYields) {
    BoardFixture f(10, 10, 5, 5);
    SetWall(f.map(), 1, 1, 1, 0, true, 1, QStringLiteral("255"));
    // The single shot runs while the pass yields, so the document closes and the board clears in
    // the middle of the pass.
    QTimer::singleShot(0, [&] {
        f.state.Document.Close();
        f.view->ClearBoard();
    });
    f.view->UpdateMapCnt(true, true, false, false, false);
    EXPECT_TRUE(f.view->WallRects().empty());
    EXPECT_FALSE(f.view->UpdateBusy());
    // Only slot 0 is left after ClearBoard.
    EXPECT_EQ(f.view->Board().Count(), 1);
    EXPECT_EQ(f.Grab().pixel(0, 0), Face);
}

TEST(MapView, PointerClicksAndDropsReachOnlyShownCells) {
    BoardFixture f(30, 30, 10, 10);
    f.view->hscVP()->setValue(10);
    f.view->vscVP()->setValue(5);
    std::vector<std::pair<int, int>> hovered;
    std::vector<std::pair<int, Qt::MouseButton>> clicked;
    QObject::connect(f.view.get(), &MapView::squareHovered,
                     [&](qint32 x, qint32 y) { hovered.emplace_back(x, y); });
    QObject::connect(
        f.view.get(), &MapView::cellClicked,
        [&](int index, Qt::MouseButton button, QPoint) { clicked.emplace_back(index, button); });
    BoardWidget* board = f.view->lblSquare();
    // With the origin at (10, 5), the third column and row show square (12, 7), which is cell (3 -
    // 1) × 10 + 3 = 23.
    const QPoint inCell(2 * 24 + 5, 2 * 24 + 5);  // column 3, row 3: square (12, 7)
    SendMouse(board, QEvent::MouseMove, inCell, Qt::NoButton);
    ASSERT_EQ(hovered.size(), 1u);
    EXPECT_EQ(hovered[0], std::make_pair(12, 7));

    Click(board, inCell);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], std::make_pair(23, Qt::LeftButton));
    // Pressed on one cell and released on another is no click.
    SendMouse(board, QEvent::MouseButtonPress, inCell, Qt::LeftButton);
    // Released one cell to the right: the press and the release must fall on the same cell to
    // count as a click.
    SendMouse(board, QEvent::MouseButtonRelease, inCell + QPoint(24, 0), Qt::NoButton);
    EXPECT_EQ(clicked.size(), 1u);

    std::vector<std::pair<int, QString>> dropped;
    QObject::connect(f.view.get(), &MapView::textDropped,
                     [&](int index, const QString& text) { dropped.emplace_back(index, text); });
    QMimeData data;
    data.setText(QStringLiteral("Soldier"));
    QDropEvent drop(QPointF(0 * 24 + 3, 1 * 24 + 3), Qt::CopyAction, &data, Qt::NoButton,
                    Qt::NoModifier);
    // Straight to the widget: the application delivers drops only during a real drag.
    static_cast<QObject*>(board)->event(&drop);
    ASSERT_EQ(dropped.size(), 1u);
    // The drop at (3, 27) is column 1, row 2, so the index is 10 + 1 = 11.
    EXPECT_EQ(dropped[0], std::make_pair(11, QStringLiteral("Soldier")));  // row 2, column 1

    // Once the board is cleared, hover, click and drop find no cell and emit nothing.
    f.view->ClearBoard();  // no cells: nothing to report
    SendMouse(board, QEvent::MouseMove, inCell, Qt::NoButton);
    Click(board, inCell);
    static_cast<QObject*>(board)->event(&drop);
    EXPECT_EQ(hovered.size(), 1u);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(dropped.size(), 1u);
}

TEST(MapView, ADoubleClickOnACellIsOneClick) {
    BoardFixture f(10, 10, 10, 10);
    std::vector<int> clicked;
    QObject::connect(f.view.get(), &MapView::cellClicked,
                     [&](int index, Qt::MouseButton, QPoint) { clicked.push_back(index); });
    BoardWidget* board = f.view->lblSquare();
    const QPoint at(3 * 24 + 5, 5);  // column 4, row 1
    // As the window system delivers it: the second press comes with a double click event.
    SendMouse(board, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonRelease, at, Qt::NoButton);
    SendMouse(board, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(clicked, std::vector<int>{4});
    Click(board, at);  // the next click counts again
    EXPECT_EQ(clicked, (std::vector<int>{4, 4}));
}

// After a resize the board is rebuilt a second later; a pass or a click before that keeps to
// the cells that are built.
TEST(MapView, PassesAndClicksBetweenAResizeAndTheRebuildUseTheBuiltGrid) {
    BoardFixture f(30, 30, 10, 10);
    SetWall(f.map(), 3, 2, 1, 0, true, 1, QStringLiteral("255"));
    std::vector<int> clicked;
    QObject::connect(f.view.get(), &MapView::cellClicked,
                     [&](int index, Qt::MouseButton, QPoint) { clicked.push_back(index); });
    // A wider (19 × 10) and a smaller (6 × 4) window are both tried, and neither is rebuilt before
    // the checks.
    for (const QSize& grid : {QSize(19, 10), QSize(6, 4)}) {
        SCOPED_TRACE(grid.width());
        f.Resize(grid.width(), grid.height());
        EXPECT_TRUE(f.view->tmrAutoUpdate()->isActive());
        // With the timer stopped the 10 × 10 grid stays built, so the pass and the click work on
        // it.
        f.view->tmrAutoUpdate()->stop();
        f.view->UpdateMapCnt(true, true, false, false, false);
        const BoardModel& board = f.view->Board();
        ASSERT_EQ(board.CellCount(), 100);
        EXPECT_EQ(f.view->Columns(), 10);
        // (3, 2) is still row 2, column 3 of 10 columns: 10 + 3 = 13.
        EXPECT_EQ(f.view->GetSquareIndexFromCoords(3, 2), 13);
        for (int index : {1, 13, 100}) {
            EXPECT_EQ(board.Tag(index), TagText((index - 1) % 10 + 1, (index - 1) / 10 + 1));
        }
        const QImage image = f.Grab();
        EXPECT_EQ(image.pixel(2 * 24 + 3, 24), Red);  // the north wall of (3, 2)
        clicked.clear();
        Click(f.view->lblSquare(), QPoint(2 * 24 + 5, 24 + 5));
        EXPECT_EQ(clicked, std::vector<int>{13});
    }
    f.Resize(19, 10);
    // Now the rebuild runs with 19 columns, so (3, 2) moves to index 19 + 3 = 22.
    f.view->UpdateMapBase();
    EXPECT_EQ(f.view->Columns(), 19);
    EXPECT_EQ(f.view->Board().Tag(19 + 3), TagText(3, 2));
}

TEST(MapView, MinimizeAndRestoreAskForTheToolWindowsWithAMapOpen) {
    BoardFixture f(10, 10, 5, 5);
    int minimized = 0, restored = 0;
    QObject::connect(f.view.get(), &MapView::minimizedFromNormal, [&] { ++minimized; });
    QObject::connect(f.view.get(), &MapView::restoredFromMinimized, [&] { ++restored; });
    // Minimizing from the normal state emits minimizedFromNormal, records state 1 and starts
    // tmrAutoUpdate.
    f.view->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(minimized, 1);
    EXPECT_EQ(f.view->LastWindowState(), 1);
    EXPECT_TRUE(f.view->tmrAutoUpdate()->isActive());
    f.view->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(restored, 1);
    // Going from maximized to minimized emits nothing; only the step from normal is reported.
    f.view->setWindowState(Qt::WindowMaximized);  // from normal to maximized: neither
    f.view->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(minimized, 1);
    EXPECT_EQ(restored, 1);

    f.view->setWindowState(Qt::WindowNoState);
    f.state.Document.Close();
    // With no document open, the same step from normal emits nothing.
    f.view->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(minimized, 1);
}

// Walls of many squares, overlapping, in four colours per square: the painted board must match
// the frames committed in tests/data/view (MAPEDIT_UPDATE_GOLDEN=1 writes them afresh).
TEST(MapView, ThickWallPixelsMatchTheirGoldenFrames) {
    // The thicknesses are 3, one cell (24) and far more than the 10 × 8 cell board, so walls
    // overlap and run across many cells.
    for (const qint32 thickness : {3, 24, 1000}) {
        SCOPED_TRACE(thickness);
        BoardFixture f(14, 12, 10, 8);
        f.view->hscVP()->setValue(2);
        f.view->vscVP()->setValue(2);
        Map& map = f.map();
        for (qint32 y = 1; y <= 12; ++y) {
            for (qint32 x = 1; x <= 14; ++x) {
                for (int i = 0; i < 4; ++i) {
                    // For one square the four sides give four consecutive sums, so exactly one
                    // side is off. For (1, 1), 3 + 5 = 8, so side 0 is the one that is off.
                    const bool on = (x * 3 + y * 5 + i) % 4 != 0;
                    // Side 0 of (1, 1) gets (37 + 91) × 0x010203 = 0x810180, kept to 24 bits and
                    // passed in decimal.
                    const quint32 color = (x * 37u + y * 91u + i * 53u) * 0x010203u & 0xFFFFFFu;
                    SetWall(map, x, y, 1, i, on, thickness, QString::number(color));
                }
            }
        }
        f.view->UpdateMapCnt(true, true, false, false, false);
        const QImage image = f.Grab();
        const QString golden =
            QStringLiteral(MAPEDIT_TEST_DATA "/view/walls-thickness-%1.png").arg(thickness);
        // With the variable set, this frame is saved as the golden file first, so the comparison
        // below is made against the frame just written.
        if (qEnvironmentVariableIsSet("MAPEDIT_UPDATE_GOLDEN")) {
            ASSERT_TRUE(image.save(golden));
        }
        // The golden file is converted to the board's RGB32 format so the pixel values compare
        // directly.
        const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), expected.size());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

// The board follows its document: a wall switched by a command shows at once, and so does its
// undo, with no window to pass the notice on.
TEST(MapView, RepaintsTheWallsOfAPushedCommandAndItsUndo) {
    BoardFixture f(10, 10, 10, 10);
    const QPoint northOf32(2 * 24 + 3, 24);
    ASSERT_EQ(f.Grab().pixel(northOf32), Face);
    // A command named Wand on level 1 enables the north side (0) of square (3, 2) and colours it
    // red. Only the document's notice can make the board repaint.
    f.state.Document.Push(MakeWallCommand(f.state.Document, QStringLiteral("Wand"), 1,
                                          QRect(3, 2, 1, 1), 0,
                                          [](WallData& wall) {
                                              wall.Enabled = true;
                                              wall.Color = QStringLiteral("255");
                                          })
                              .release());
    EXPECT_EQ(f.Grab().pixel(northOf32), Red);
    f.state.Document.Undo();
    EXPECT_EQ(f.Grab().pixel(northOf32), Face);
}

// Which notices repaint the board: a wall of square (3, 2) set behind the board's back shows
// only once a pass runs.
TEST(MapView, RepaintsForNoticesOnItsLevelAndShownSquaresSectorsAndObjects) {
    using Change = MapDocument::SectorChange;
    using Kind = MapDocument::ObjectKind;
    const struct {
        const char* notice;
        std::function<void(MapDocument&)> send;
        bool repainted;
    } cases[] = {
        {"walls of the square", [](MapDocument& d) { d.NotifyWalls(1, QRect(3, 2, 1, 1)); }, true},
        {"squares touching the last shown one",
         [](MapDocument& d) { d.NotifySquares(1, QRect(10, 10, 5, 5)); }, true},
        {"walls on another level", [](MapDocument& d) { d.NotifyWalls(2, QRect(3, 2, 1, 1)); },
         false},
        {"squares right of the shown ones",
         [](MapDocument& d) { d.NotifySquares(1, QRect(11, 1, 5, 30)); }, false},
        {"sectors",
         [](MapDocument& d) { d.NotifySectors(Change::Values, QStringLiteral("Hall")); }, true},
        {"objects", [](MapDocument& d) { d.NotifyObjects(Kind::Item, 20, 20, 2); }, true},
        {"map properties", [](MapDocument& d) { d.NotifyMapProperties(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        BoardFixture f(30, 30, 10, 10, ViewGeneral, 2);
        // SetWall changes the map without a notice, so the wall shows only if the notice sent next
        // causes a pass.
        SetWall(f.map(), 3, 2, 1, 0, true, 1, QStringLiteral("255"));
        c.send(f.state.Document);
        // Pixel (51, 24) is the north edge of square (3, 2)'s cell, which turns red only after a
        // repaint.
        EXPECT_EQ(f.Grab().pixel(2 * 24 + 3, 24), c.repainted ? Red : Face);
    }
}
