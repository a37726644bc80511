// The image grid viewer: file numbers, areas, pages, captions, and choosing a picture.
#include "catalogue/imagegrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QtTest/QTest>

#include "catalogue/ui/frmgridimageview.h"
#include "support/tempdir.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace mapedit {
namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);

void WriteBmp(const test::TempDir& dir, const QString& name, QRgb color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(dir.file(name), "BMP")) << name.toStdString();
}

// The colour in the middle of a cell's picture; 0 for an empty cell.
QRgb Shown(const QLabel* cell) {
    const QPixmap picture = cell->pixmap();
    if (picture.isNull()) return 0;
    return picture.toImage().pixel(picture.width() / 2, picture.height() / 2) | 0xFF000000u;
}

TEST(ImageGrid, NumberTextRunsFromTheFirstDigitToTheLast) {
    const std::pair<const char*, const char*> cases[] = {
        {"7.bmp", "7"},    {"0007.bmp", "0007"},   {"tex5a9.bmp", "5a9"},
        {"Stone.BMP", ""}, {"a1.b2c.bmp", "1.b2"}, {"x-12_3y.bmp", "12_3"},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(GridNumberText(name), number) << name;
}

TEST(ImageGrid, PaddedKeyFirstThenPlainAndTheFirstListedOfEqualNumbers) {
    test::TempDir dir;
    for (const char* name :
         {"7.bmp", "0007.bmp", "12.BMP", "a12.bmp", "tex5a9.bmp", "x.bmp", "3.png", "0099.bmp"}) {
        dir.write(name, "x");
    }
    ImageGridFiles files;
    files.Load(dir.path(), "*.bmp");
    EXPECT_EQ(files.FileFor(7), "0007.bmp");
    EXPECT_EQ(files.FileFor(12), "12.BMP");  // listed before a12.bmp
    EXPECT_EQ(files.FileFor(99), "0099.bmp");
    EXPECT_EQ(files.FileFor(3), "");
    EXPECT_EQ(files.FileFor(5), "");
    EXPECT_TRUE(files.Contains("N5a9"));
    EXPECT_TRUE(files.Contains("N7"));
    EXPECT_EQ(files.Count(), 5);  // N7, N0007, N12, N5a9, N0099
}

TEST(ImageGrid, PagesAndTheScrollBarStayWithinOneArea) {
    struct Case {
        int width, height, columns, rows, maxBaseRow;
    };
    // 36-pixel cells below a 20-pixel area box. 1000 numbers in 10 columns are 100 rows; in 12
    // columns 84 rows, the last one partly filled; a page taller than an area does not scroll.
    for (const Case& c : {Case{360, 380, 10, 10, 90}, Case{440, 200, 12, 5, 79},
                          Case{36, 56, 1, 1, 999}, Case{1000, 4000, 27, 110, 0}}) {
        const ImageGridLayout g = ImageGridLayout::For(c.width, c.height, 20, 36, 36);
        EXPECT_EQ(g.Columns, c.columns);
        EXPECT_EQ(g.Rows, c.rows);
        EXPECT_EQ(g.MaxBaseRow(), c.maxBaseRow);
        // The last page shows the area's last number in its last row.
        EXPECT_NE(g.CellOf(999, 0, c.maxBaseRow), 0) << c.width;
    }
    const ImageGridLayout g = ImageGridLayout::For(360, 380, 20, 36, 36);
    EXPECT_EQ(g.First(1, 0), 1000);
    EXPECT_EQ(g.Last(1, 0), 1099);
    EXPECT_EQ(g.CellOf(1000, 1, 0), 1);
    EXPECT_EQ(g.CellOf(1099, 1, 0), 100);
    EXPECT_EQ(g.CellOf(2000, 1, 95), 0);  // the next area never shows on a page
    EXPECT_EQ(ImageGridAreaTexts().first(), "0-999");
    EXPECT_EQ(ImageGridAreaTexts().last(), "9000-9999");
}

class GridViewer : public ::testing::Test {
protected:
    GridViewer() {
        WriteBmp(dir, "7.bmp", Red);
        WriteBmp(dir, "0007.bmp", Blue);
        WriteBmp(dir, "tex5a9.bmp", Red);
        WriteBmp(dir, "1003.bmp", Red);
        dir.write("0002.bmp", "not a picture");
    }
    test::TempDir dir;
};

TEST_F(GridViewer, ShowsTheAreaPageByPageWithNumbersAsTooltips) {
    frmGridImageView view(dir.path(), "*.bmp", 36, 36, false);
    const ImageGridLayout& g = view.Layout();
    const int page = g.Rows * g.Columns;
    EXPECT_EQ(view.windowTitle(), QString("Bilder 0 - %1").arg(page - 1));
    EXPECT_EQ(view.cmbArea->count(), 10);
    EXPECT_EQ(view.cmbArea->itemText(1), "1000-1999");
    EXPECT_EQ(Shown(view.Cell(8)), Blue);  // number 7: 0007.bmp before 7.bmp
    EXPECT_EQ(view.Cell(8)->toolTip(), "0007");
    EXPECT_EQ(Shown(view.Cell(3)), 0u);  // 0002.bmp does not read as a picture
    EXPECT_EQ(Shown(view.Cell(6)), 0u);
    EXPECT_EQ(view.Cell(6)->toolTip(), "0005");
    EXPECT_EQ(view.Cell(page + 1), nullptr);
    EXPECT_EQ(view.vscMore->maximum(), g.MaxBaseRow());

    view.cmbArea->setCurrentIndex(1);
    EXPECT_EQ(view.windowTitle(), QString("Bilder 1000 - %1").arg(1000 + page - 1));
    EXPECT_EQ(Shown(view.Cell(4)), Red);
    EXPECT_EQ(view.Cell(4)->toolTip(), "1003");
    EXPECT_EQ(Shown(view.Cell(8)), 0u);

    view.vscMore->setValue(1);
    EXPECT_EQ(view.windowTitle(),
              QString("Bilder %1 - %2").arg(1000 + g.Columns).arg(1000 + g.Columns + page - 1));
    EXPECT_EQ(view.Cell(1)->toolTip(), QString::number(1000 + g.Columns));
    // Another area starts at its first row again.
    view.cmbArea->setCurrentIndex(0);
    EXPECT_EQ(view.vscMore->value(), 0);
    EXPECT_EQ(Shown(view.Cell(8)), Blue);

    // Nothing is chosen in the viewer opened to look only.
    QTest::mouseDClick(view.Cell(8), Qt::LeftButton);
    EXPECT_EQ(view.Chosen(), std::nullopt);
}

TEST_F(GridViewer, ChoosingTakesTheSelectedPictureOnEnterButNoEmptyCell) {
    frmGridImageView view(dir.path(), "*.bmp", 36, 36, true);
    QTest::mouseClick(view.Cell(6), Qt::LeftButton);  // number 5: no picture
    EXPECT_EQ(view.SelectedCell(), 0);
    QTest::mouseDClick(view.Cell(6), Qt::LeftButton);
    EXPECT_EQ(view.Chosen(), std::nullopt);
    QTest::mouseClick(view.Cell(8), Qt::LeftButton);
    EXPECT_EQ(view.SelectedCell(), 8);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.Chosen(), std::optional<QString>("0007"));
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

TEST_F(GridViewer, AFolderWithoutPicturesShowsAnEmptyGrid) {
    frmGridImageView view(dir.file("missing"), "*.bmp", 36, 36, true);
    EXPECT_EQ(view.Files().Count(), 0);
    EXPECT_EQ(Shown(view.Cell(8)), 0u);
    EXPECT_EQ(view.Cell(8)->toolTip(), "0007");
}

}  // namespace
}  // namespace mapedit
