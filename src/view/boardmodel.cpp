/*
 * Keeps the board's cells in one vector: element 0 is a design template, and elements 1 to columns
 * × rows are built from it row by row. It converts between pixels, squares and tag texts and these
 * indices. The template's size must be set before LoadGrid, because LoadGrid copies it into the
 * cell size that IndexAt divides by. BoardGeometry maps map coordinates to board indices and pixel
 * rectangles using 64-bit arithmetic.
 */
#include "view/boardmodel.h"

#include <algorithm>

#include "toolkit/conv.h"

namespace mapedit {

QString TagText(qint32 x, qint32 y) {
    return QString::number(x) + QStringLiteral("\r\n") + QString::number(y);
}

std::optional<std::pair<qint32, qint32>> ParseTag(const QString& tag) {
    const qsizetype cr = tag.indexOf(u'\r');
    const qsizetype lf = tag.indexOf(u'\n');
    if (cr < 0 || lf < 0) return std::nullopt;
    // Text that does not parse as a number gives 0. For example, "12\r\n7" has cr = 2 and lf = 3,
    // which gives (12, 7).
    return std::make_pair(Conv::toInt32Or(tag.left(cr), 0), Conv::toInt32Or(tag.mid(lf + 1), 0));
}

BoardModel::BoardModel() {
    BoardCell design;
    design.Caption = QStringLiteral("444");
    design.FontSize = 6;
    design.BackColor = TemplateCellColor;
    cells_.push_back(design);
}

void BoardModel::UnloadCells() {
    // The constructor always pushes the template, so resizing to 1 keeps element 0 and drops every
    // cell.
    cells_.resize(1);
    gridColumns_ = gridRows_ = 0;
}

void BoardModel::LoadGrid(int columns, int rows) {
    UnloadCells();
    // With a non-positive dimension the grid stays empty and the previous cell size is kept.
    if (columns <= 0 || rows <= 0) return;
    cellWidth_ = templateWidth_;
    cellHeight_ = templateHeight_;
    gridColumns_ = columns;
    gridRows_ = rows;
    // The +1 counts the template that is already in the vector. Reserving first also keeps the
    // `design` reference below valid through every push_back.
    cells_.reserve(static_cast<size_t>(columns) * rows + 1);
    const BoardCell& design = cells_[0];
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            BoardCell cell;
            cell.FontSize = design.FontSize;
            cell.Caption = design.Caption;
            // For example, with a cell width of 24, column 3 gets Left 48.
            cell.Left = cellWidth_ * (c - 1);
            cell.Top = cellHeight_ * (r - 1);
            cell.BackColor = ButtonFaceColor;
            cell.Visible = false;
            cells_.push_back(std::move(cell));
        }
    }
}

int BoardModel::IndexAt(QPoint pixel) const {
    if (gridColumns_ <= 0 || pixel.x() < 0 || pixel.y() < 0) return 0;
    const int c = pixel.x() / cellWidth_;
    const int r = pixel.y() / cellHeight_;
    if (c >= gridColumns_ || r >= gridRows_) return 0;
    // For example, with 10 columns and 24-pixel cells, pixel (50, 30) gives c = 2 and r = 1, so
    // the index is 1 × 10 + 2 + 1 = 13.
    return r * gridColumns_ + c + 1;
}

QString BoardModel::Tag(int index) const {
    const BoardCell& cell = cells_[index];
    return cell.HasTag ? TagText(cell.TagX, cell.TagY) : QString();
}

void BoardModel::SetTag(int index, qint32 x, qint32 y) {
    BoardCell& cell = cells_[index];
    cell.TagX = x;
    cell.TagY = y;
    cell.HasTag = true;
}

QString BoardModel::Caption(int index) const {
    const BoardCell& cell = cells_[index];
    return cell.CaptionIsTag ? Tag(index) : cell.Caption;
}

void BoardModel::SetCaption(int index, const QString& caption) {
    BoardCell& cell = cells_[index];
    cell.CaptionIsTag = false;
    cell.Caption = caption;
}

qint32 BoardGeometry::SquareIndex(qint32 x, qint32 y) const {
    // For example, with origin (1, 1) and C = 10, square (3, 2) gives (2 − 1) × 10 + (3 − 1 + 1) =
    // 13. The product is formed in 64 bits before it is narrowed.
    const qint64 index =
        (static_cast<qint64>(y) - OriginY) * Columns + (static_cast<qint64>(x) - OriginX + 1);
    return static_cast<qint32>(index);
}

QRect BoardGeometry::CellRect(qint32 x, qint32 y) const {
    const qint64 left = (static_cast<qint64>(x) - OriginX) * CellWidth;
    const qint64 top = (static_cast<qint64>(y) - OriginY) * CellHeight;
    // Clamping to ±2^28 keeps the int rectangle from overflowing when a square far off the surface
    // is asked for.
    const auto clamp = [](qint64 v) {
        return static_cast<int>(std::clamp<qint64>(v, -(1 << 28), 1 << 28));
    };
    return QRect(clamp(left), clamp(top), CellWidth, CellHeight);
}

int BoardCells(int extent, int scrollBarExtent, int cellSize) {
    // A zero or negative cell size gives 0 rather than dividing by zero.
    if (cellSize <= 0) return 0;
    // For example, extent 500, scroll bar 17 and cell 24 give 483 / 24 = 20; an extent smaller
    // than the scroll bar truncates to 0 or a negative count.
    return (extent - scrollBarExtent) / cellSize;
}

}  // namespace mapedit
