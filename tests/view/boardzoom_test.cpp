// The board's zoom and the outlines of the selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "document/selection.h"
#include "support/mouse.h"
#include "view/boardfixture.h"
#include "view/boardrenderer.h"
#include "view/viewmodes.h"
#include "view/walls.h"

using namespace mapedit;
using namespace mapedit::test;

namespace {

const QRgb Outline = SelectionOutlineColor | 0xFF000000u;
const QRgb RangeColor = RangeOutlineColor | 0xFF000000u;

// Sends a Control-held wheel event of 120 units per notch (Qt's step for one notch), positive for
// up; sendEvent delivers it synchronously, so the zoom has already changed when this returns.
void CtrlWheel(QWidget* widget, QPoint at, int notches) {
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

// NextZoom stops at 50 and 400, and from a value between steps such as 120 moves to the next step
// up; ValidZoom returns 100 for any value that is not a step, such as 120 or 0.
TEST(Zoom, StepsCellSizesAndCaptionSizes) {
    EXPECT_EQ(NextZoom(100, +1), 150);
    EXPECT_EQ(NextZoom(100, -1), 75);
    EXPECT_EQ(NextZoom(400, +1), 400);
    EXPECT_EQ(NextZoom(50, -1), 50);
    EXPECT_EQ(NextZoom(120, +1), 150);  // between steps: the next one up
    EXPECT_EQ(ValidZoom(300), 300);
    EXPECT_EQ(ValidZoom(120), 100);
    EXPECT_EQ(ValidZoom(0), 100);

    // Each mode's full-size cell is scaled by zoom/100 and rounded to the nearest pixel: the
    // 24-pixel cell at 75 % is 18, the 36-pixel one is 27, and the 10-pixel sector cell at 75 % is
    // 7.5, expected as 8.
    const struct {
        int mode, zoom, cell;
    } cells[] = {{ViewGeneral, 50, 12},       {ViewGeneral, 75, 18},  {ViewGeneral, 400, 96},
                 {ViewFloorTextures, 75, 27}, {ViewSectorMap, 75, 8}, {ViewSectorMap, 50, 5}};
    for (const auto& c : cells) {
        EXPECT_EQ(ZoomedCellSize(c.mode, c.zoom), c.cell) << c.mode << " at " << c.zoom;
    }

    // 6 and 5 points are 8 and 7 pixels at full size; zoomed, never below 8 pixels.
    const struct {
        // The expectations round up and then hold a floor of 8: 5 points at 200 % is 13.3 pixels,
        // expected 14, while 5 points at 50 % is 3.3, raised to 8.
        int points, zoom, pixels;
    } captions[] = {{6, 100, 8}, {5, 100, 7}, {5, 50, 8}, {6, 75, 8}, {5, 200, 14}, {6, 400, 32}};
    for (const auto& c : captions) {
        EXPECT_EQ(BoardRenderer::CaptionPixelSize(c.points, c.zoom), c.pixels)
            << c.points << " at " << c.zoom;
    }
}

// Clicks, hover, drops and SquareAt all name the square under the pointer after scrolling.
TEST(Zoom, PixelsMapToTheirSquaresAtEveryZoomAfterScrolling) {
    for (const int zoom : {50, 100, 400}) {
        SCOPED_TRACE(zoom);
        BoardFixture f(200, 200, 10, 10);  // a 240 x 240 board
        f.view->ZoomAround(zoom, 1, 1, QPoint(0, 0));
        // At 400 % a cell is 96 pixels and 240 / 96 leaves 2 whole columns; at 50 % it is 12
        // pixels and there are 20 columns.
        const int size = 24 * zoom / 100;
        const int columns = 240 / size;
        ASSERT_EQ(f.view->Columns(), columns);
        f.view->hscVP()->setValue(30);
        f.view->vscVP()->setValue(7);
        ASSERT_EQ(f.view->OriginX, 30);

        std::vector<QPoint> hovered;
        std::vector<int> clicked;
        std::vector<int> dropped;
        QObject::connect(f.view.get(), &MapView::squareHovered,
                         [&](qint32 x, qint32 y) { hovered.emplace_back(x, y); });
        QObject::connect(f.view.get(), &MapView::cellClicked,
                         [&](int index, Qt::MouseButton, QPoint) { clicked.push_back(index); });
        QObject::connect(f.view.get(), &MapView::textDropped,
                         [&](int index, const QString&) { dropped.push_back(index); });

        // The last pixel of column 2, row 2 of the board: square (31, 8).
        const QPoint at(2 * size - 1, 2 * size - 1);
        // The pixel lies in the second column and row, so the square is the origin plus one on
        // each axis: (30 + 1, 7 + 1) = (31, 8). One cell further left gives column 30.
        EXPECT_EQ(f.view->SquareAt(at), QPoint(31, 8));
        EXPECT_EQ(f.view->SquareAt(at - QPoint(size, 0)), QPoint(30, 8));
        BoardWidget* board = f.view->lblSquare();
        SendMouse(board, QEvent::MouseMove, at, Qt::NoButton);
        SendMouse(board, QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendMouse(board, QEvent::MouseButtonRelease, at, Qt::NoButton);
        QMimeData data;
        data.setText(QStringLiteral("Soldier"));
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        // The drop is delivered straight to the widget's event(), with no drag in progress.
        static_cast<QObject*>(board)->event(&drop);

        EXPECT_EQ(hovered, std::vector<QPoint>{QPoint(31, 8)});
        ASSERT_EQ(clicked.size(), 1u);
        EXPECT_EQ(f.view->Board().Tag(clicked[0]), TagText(31, 8));
        EXPECT_EQ(dropped, clicked);
        // A pixel right of the 240-pixel board has no square.
        EXPECT_EQ(f.view->SquareAt(QPoint(240 + 5, 5)), std::nullopt);
    }
}

TEST(Zoom, WallsAndFloorPicturesScaleWithTheCells) {
    BoardFixture f(10, 10, 10, 10);
    // Thickness 3 at 200 % makes a 6-pixel wall; the east wall's thickness 1 makes 2 pixels, and
    // the third wall is switched off, so it draws nothing despite thickness 4.
    SetWall(f.map(), 2, 1, 1, 0, true, 3, QStringLiteral("255"));    // north, 6 px at 200 %
    SetWall(f.map(), 2, 1, 1, 2, true, 1, QStringLiteral("65280"));  // east, 2 px
    SetWall(f.map(), 2, 1, 1, 1, false, 4, QStringLiteral("255"));   // off: nothing
    f.view->ZoomAround(200, 1, 1, QPoint(0, 0));
    ASSERT_EQ(f.view->Board().CellWidth(), 48);
    QImage image = f.Grab();
    // Square (2, 1) spans x 48..95, y 0..47.
    for (int y = 0; y < 6; ++y) {
        // The north wall's red ends at x 93 because x 94 and 95 belong to the east wall's two
        // pixels.
        for (int x = 48; x < 94; ++x) ASSERT_EQ(image.pixel(x, y), Red) << x << "," << y;
    }
    for (int y = 0; y < 48; ++y) {
        ASSERT_EQ(image.pixel(94, y), Green) << y;
        ASSERT_EQ(image.pixel(95, y), Green) << y;
    }
    // Just below the north wall, just left of the east wall, the cell's last row and the next
    // square's cell all keep the face colour.
    EXPECT_EQ(image.pixel(60, 6), Face);
    EXPECT_EQ(image.pixel(93, 20), Face);
    EXPECT_EQ(image.pixel(60, 47), Face);
    EXPECT_EQ(image.pixel(96, 0), Face);
    // A zoomed wall of nonzero thickness keeps at least one pixel, 3 at 50 % is 1.5, expected as
    // 2, and a wall of no thickness stays at 0.
    EXPECT_EQ(ZoomedWallThickness(1, 50), 1);
    EXPECT_EQ(ZoomedWallThickness(3, 50), 2);
    EXPECT_EQ(ZoomedWallThickness(0, 400), 0);

    // Floor pictures: the red, green and blue quadrants of the 36-pixel texture at 72 pixels.
    f.state.SharedPath = QStringLiteral(MAPEDIT_TEST_DATA "/view");
    f.view->ChangeViewMode(ViewFloorTextures);
    ASSERT_EQ(f.view->Board().CellWidth(), 72);
    image = f.Grab();
    // Offset 26 from the cell's left edge would fall in the green right half of the unscaled
    // 36-pixel texture; stretched to 72 pixels it lies in the left half, so it stays red.
    EXPECT_EQ(image.pixel(72 + 10, 20), Red);
    EXPECT_EQ(image.pixel(72 + 10, 72 - 10), Blue);
    EXPECT_EQ(image.pixel(72 + 36 - 10, 10), Red);
}

TEST(Zoom, TheWheelKeepsTheSquareUnderThePointerAndKeysTheSelectedSquare) {
    BoardFixture f(200, 200, 10, 10);
    f.view->hscVP()->setValue(50);
    f.view->vscVP()->setValue(60);
    std::vector<int> told;
    QObject::connect(f.view.get(), &MapView::zoomChanged, [&](int z) { told.push_back(z); });
    // With the origin at (50, 60), zero-based column 5 and row 3 give square (55, 63).
    const QPoint pointer(5 * 24 + 7, 3 * 24 + 20);  // square (55, 63)
    ASSERT_EQ(f.view->SquareAt(pointer), QPoint(55, 63));
    CtrlWheel(f.view.get(), pointer, +1);
    EXPECT_EQ(f.view->Zoom(), 150);
    EXPECT_EQ(f.view->SquareAt(pointer), QPoint(55, 63));
    CtrlWheel(f.view.get(), pointer, +1);
    EXPECT_EQ(f.view->Zoom(), 200);
    EXPECT_EQ(f.view->SquareAt(pointer), QPoint(55, 63));
    // Three steps down go 200, 150, 100, 75; zoomChanged fires once for each step.
    CtrlWheel(f.view.get(), pointer, -1);
    CtrlWheel(f.view.get(), pointer, -1);
    CtrlWheel(f.view.get(), pointer, -1);
    EXPECT_EQ(f.view->Zoom(), 75);
    EXPECT_EQ(f.view->SquareAt(pointer), QPoint(55, 63));
    EXPECT_EQ(told, (std::vector<int>{150, 200, 150, 100, 75}));

    // The keys' zoom keeps the selected square's cell where it was.
    Selection selection{58, 61, 1};
    // The view holds the address of selection, so later assignments to it take effect once the
    // view is told.
    f.view->SetSelection(&selection);
    const QRect before = f.view->Geometry().CellRect(58, 61);
    // Key zoom centres on the selected square instead of the pointer, so the cell's old centre
    // still names (58, 61).
    f.view->ZoomIn();
    ASSERT_EQ(f.view->Zoom(), 100);
    EXPECT_EQ(f.view->SquareAt(before.center()), QPoint(58, 61));
    f.view->ZoomIn();
    f.view->ZoomIn();
    EXPECT_EQ(f.view->Zoom(), 200);
    EXPECT_EQ(f.view->SquareAt(before.center()), QPoint(58, 61));
    f.view->ZoomReset();
    EXPECT_EQ(f.view->Zoom(), 100);
    EXPECT_EQ(f.view->Board().CellWidth(), 24);

    // Near the map's start the origin cannot go below square 1.
    selection = Selection{2, 2, 1};
    // With the origin at square 1, zooming out around (2, 2) would need an origin below 1, so it
    // is clamped at 1.
    f.view->hscVP()->setValue(1);
    f.view->vscVP()->setValue(1);
    f.view->ZoomOut();
    EXPECT_EQ(f.view->OriginX, 1);
    EXPECT_EQ(f.view->OriginY, 1);
}

TEST(Outlines, TheSelectedSquareIsOutlinedUnderItsWallsWithoutTheGreyMark) {
    BoardFixture f(10, 10, 10, 10);
    SetWall(f.map(), 3, 2, 1, 0, true, 2, QStringLiteral("255"));
    Selection selection{3, 2, 1};
    f.view->SetSelection(&selection);
    f.view->UpdateMapCnt(true, true, false, false, false);
    const QImage image = f.Grab();
    // Cell x 48..71, y 24..47: the north wall keeps its two lines, the other edges are outlined.
    EXPECT_EQ(image.pixel(50, 24), Red);
    EXPECT_EQ(image.pixel(50, 25), Red);
    EXPECT_EQ(image.pixel(48, 30), Outline);
    EXPECT_EQ(image.pixel(71, 30), Outline);
    EXPECT_EQ(image.pixel(60, 47), Outline);
    EXPECT_EQ(image.pixel(49, 30), Face);  // thin: one pixel
    EXPECT_EQ(image.pixel(60, 46), Face);
    EXPECT_EQ(image.pixel(47, 30), Face);

    // On another level there is no outline.
    f.view->SetLevel(1);
    selection.SelL = 2;
    // Changing SelL alone does not redraw; SelectionChanged makes the view check the selection's
    // level against the shown one.
    f.view->SelectionChanged();
    EXPECT_EQ(f.Grab().pixel(48, 30), Face);
}

TEST(Outlines, ARangeFollowsThePointerThenStaysUntilItEnds) {
    BoardFixture f(20, 20, 10, 10);
    Selection selection;
    f.view->SetSelection(&selection);
    BoardWidget* board = f.view->lblSquare();
    // With the origin at square 1, a one-based square's centre is 12 pixels before the end of its
    // cell.
    const auto cellCentre = [](int x, int y) { return QPoint(x * 24 - 12, y * 24 - 12); };

    SetWall(f.map(), 3, 3, 1, 0, true, 1, QStringLiteral("255"));
    f.view->UpdateMapCnt(true, true, false, false, false);
    // The first corner at (2, 3); the wall range waits for its second.
    selection = Selection{2, 3, 1, 12, 2, 3};
    f.view->SelectionChanged();
    SendMouse(board, QEvent::MouseMove, cellCentre(5, 4), Qt::NoButton);
    // Corners (2, 3) and (5, 4) give left (2 - 1) * 24 = 24, top (3 - 1) * 24 = 48, four squares
    // wide and two high.
    EXPECT_EQ(board->RangeOutline(), QRect(24, 48, 4 * 24, 2 * 24));
    QImage image = f.Grab();
    // The range outline is two pixels wide: x 24 and 25, then face at 26.
    EXPECT_EQ(image.pixel(24, 60), RangeColor);
    EXPECT_EQ(image.pixel(25, 60), RangeColor);
    EXPECT_EQ(image.pixel(26, 60), Face);
    EXPECT_EQ(image.pixel(119, 60), RangeColor);
    // The wall of square (3, 3) lies on row 48 across x 48 to 71, so the outline shows beside it
    // at (80, 48) and below it at (60, 49).
    EXPECT_EQ(image.pixel(60, 48), Red);  // the outline stays under the walls
    EXPECT_EQ(image.pixel(60, 49), RangeColor);
    EXPECT_EQ(image.pixel(80, 48), RangeColor);
    EXPECT_EQ(image.pixel(60, 95), RangeColor);
    EXPECT_EQ(image.pixel(60, 70), Face);

    // Back above and left of the first corner: the rectangle turns round.
    SendMouse(board, QEvent::MouseMove, cellCentre(1, 1), Qt::NoButton);
    // Corners (1, 1) and (2, 3) give squares 1 to 2 across and 1 to 3 down, so the old right edge
    // at x 119 is gone.
    EXPECT_EQ(board->RangeOutline(), QRect(0, 0, 2 * 24, 3 * 24));
    EXPECT_EQ(f.Grab().pixel(119, 60), Face);

    // The second corner: the range stays whatever the pointer does.
    selection.SelectionMode = 13;
    // Mode 13 fixes the second corner at (4, 6): squares 2 to 4 across and 3 to 6 down give 3 by 4
    // cells from (24, 48), and neither a pointer move nor a full redraw changes it.
    selection.RangeEndX = 4;
    selection.RangeEndY = 6;
    f.view->SelectionChanged();
    SendMouse(board, QEvent::MouseMove, cellCentre(9, 9), Qt::NoButton);
    EXPECT_EQ(board->RangeOutline(), QRect(24, 48, 3 * 24, 4 * 24));
    f.view->UpdateMapCnt(true, true, false, false, false);
    EXPECT_EQ(board->RangeOutline(), QRect(24, 48, 3 * 24, 4 * 24));

    // Mode 0 clears the range; square (2, 3) keeps only its one-pixel selection outline, so x 25
    // is face again.
    selection.SelectionMode = 0;  // ended
    f.view->SelectionChanged();
    EXPECT_TRUE(board->RangeOutline().isNull());
    EXPECT_EQ(f.Grab().pixel(24, 60), Outline);  // the selected square's own, thin one
    EXPECT_EQ(f.Grab().pixel(25, 60), Face);
}
