// The board at 100 % as it has always been painted: cells, captions, sector colours, the grey
// mark, floor pictures and walls, compared pixel for pixel with frames committed in
// tests/data/view (MAPEDIT_UPDATE_GOLDEN=1 writes them afresh). Only the outline of the
// selected square may differ.
#include <gtest/gtest.h>

#include <QRegion>
#include <QScrollBar>

#include "document/selection.h"
#include "view/boardfixture.h"
#include "view/viewmodes.h"

using namespace mapedit;
using mapedit::test::BoardFixture;
using mapedit::test::SetWall;

namespace {

// Fills the map deterministically so the frames stay stable. A square gets sector s((x*y)%5+2)
// unless (x+2y)%3 is 0, and then keeps "default". Wall i is on when (5x+3y+i)%5 is 0, with
// thickness 1 to 4 and a 24-bit colour written as decimal text. For (1, 1), the sector stays
// "default", and wall 2 is on with thickness (1+1+2)%4+1 = 1.
void FillMap(Map& map) {
    for (int i = 2; i <= 6; ++i) map.Sectors().Add(QStringLiteral("s%1").arg(i));
    for (qint32 y = 1; y <= map.CountY(); ++y) {
        for (qint32 x = 1; x <= map.CountX(); ++x) {
            if ((x + 2 * y) % 3 != 0) {
                map.Square(x, y, 1).SetSector(QStringLiteral("s%1").arg((x * y) % 5 + 2));
            }
            for (int i = 0; i < 4; ++i) {
                const bool on = (x * 5 + y * 3 + i) % 5 == 0;
                const quint32 color = (x * 41u + y * 13u + i * 71u) * 0x030201u & 0xFFFFFFu;
                SetWall(map, x, y, 1, i, on, (x + y + i) % 4 + 1, QString::number(color));
            }
        }
    }
}

// With MAPEDIT_UPDATE_GOLDEN set, the image is saved first and then compared with itself. Both
// images are compared as RGB32, pixels in ignored are skipped, and the first mismatch stops the
// test with its coordinates.
void ExpectGolden(const QImage& image, const QString& name, const QRegion& ignored = {}) {
    const QString golden = QStringLiteral(MAPEDIT_TEST_DATA "/view/") + name + ".png";
    if (qEnvironmentVariableIsSet("MAPEDIT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(image.save(golden));
    }
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), expected.size()) << name.toStdString();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (ignored.contains(QPoint(x, y))) continue;
            ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y))
                << name.toStdString() << " " << x << "," << y;
        }
    }
}

// The one-pixel ring just inside a cell's edge.
QRegion Ring(const QRect& cell) {
    // Removing the cell shrunk by one pixel on each side leaves only its border pixels.
    return QRegion(cell).subtracted(QRegion(cell.adjusted(1, 1, -1, -1)));
}

}  // namespace

// Each mode opens a 14 × 12 map on a board of 10 × 8 cells, scrolled by 2 in each direction. It
// selects square (4, 3), turns on marking and sector colours, and installs an overlay that
// captions two visible cells before repainting.
TEST(BoardFrames, EveryViewModeAtFullSizeMatchesItsFrame) {
    const struct {
        int mode;
        const char* name;
    } cases[] = {{ViewGeneral, "board-general"},
                 {ViewHumans, "board-humans"},
                 {ViewFloorTextures, "board-floors"},
                 {ViewSectorMap, "board-sectormap"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardFixture f(14, 12, 10, 8, c.mode);
        // Anything the view loads relative to SharedPath comes from the same test data folder as
        // the frames.
        f.state.SharedPath = QStringLiteral(MAPEDIT_TEST_DATA "/view");
        FillMap(f.map());
        f.view->hscVP()->setValue(2);
        f.view->vscVP()->setValue(2);
        Selection selection{4, 3, 1};
        f.view->SetSelection(&selection);
        f.view->MarkSelectedField = true;
        f.view->SectorColors = true;
        f.view->SetObjectOverlay([](MapView& view, const VisibleRange& range) {
            BoardModel& board = view.Board();
            board.SetCaption(view.GetSquareIndexFromCoords(range.x0 + 1, range.y0),
                             QStringLiteral("Guard1\r\nGuard2"));
            board.SetCaption(view.GetSquareIndexFromCoords(range.x0 + 3, range.y0 + 2),
                             QStringLiteral("Wolf"));
            view.UpdateMapCnt(false, true, false, true, false);
        });
        f.view->UpdateMapCnt(true, true, false, false, false);
        // The selected square sits 2 columns and 1 row from the origin, so its ring starts at
        // pixel (2 * size, size).
        const int size = CellSizeForViewMode(c.mode);
        // Square (4, 3) from origin (2, 2): column 3, row 2.
        ExpectGolden(f.Grab(), QString::fromLatin1(c.name),
                     Ring(QRect(2 * size, 1 * size, size, size)));
    }
}
