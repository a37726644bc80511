#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "document/selection.h"
#include "view/boardcolors.h"

namespace mapedit {

enum class CellAlignment : quint8 { Left = 0, Right = 1, Center = 2 };

// What one board cell shows: the properties a cell label had. The Tag (the square's coordinates
// as text) is kept as its two numbers and written out only when asked for, so a redraw pass
// formats no text for it.
struct BoardCell {
    int Left = 0;
    int Top = 0;
    qint32 TagX = 0;
    qint32 TagY = 0;
    bool HasTag = false;
    bool Visible = false;
    bool CaptionIsTag = false;  // the caption is the Tag text (X above Y)
    quint8 FontSize = 6;
    CellAlignment Alignment = CellAlignment::Left;
    quint32 BackColor = ButtonFaceColor;
    QString Caption;  // when CaptionIsTag is false
    QString ToolTip;
};

// The Tag text of a square: decimal X, CR LF, decimal Y.
QString TagText(qint32 x, qint32 y);
// The coordinates read back from a Tag text: X is the number before the first CR, Y the number
// after the first LF. nullopt for a text without CR LF.
std::optional<std::pair<qint32, qint32>> ParseTag(const QString& tag);

// The board's cells: element 0 is the template that carries the cell size and is never shown;
// elements 1..N are the cells, laid out row by row.
class BoardModel {
public:
    BoardModel();

    int Count() const { return static_cast<int>(cells_.size()); }  // template included
    int CellCount() const { return Count() - 1; }
    bool IsCell(int index) const { return index >= 1 && index < Count(); }

    // Element 0. Its size is the cell size of the cells loaded after it was set.
    BoardCell& Template() { return cells_[0]; }
    int TemplateWidth() const { return templateWidth_; }
    int TemplateHeight() const { return templateHeight_; }
    void SetTemplateHeight(int height) { templateHeight_ = height; }
    void SetTemplateWidth(int width) { templateWidth_ = width; }
    // The zoom in percent the cells are shown at; captions scale with it.
    int Zoom() const { return zoom_; }
    void SetZoom(int percent) { zoom_ = percent; }

    BoardCell& Cell(int index) { return cells_[index]; }
    const BoardCell& Cell(int index) const { return cells_[index]; }

    // Removes elements 1..N.
    void UnloadCells();
    // Loads cells for a grid of columns x rows from the template (hidden, button-face colour),
    // indices 1, 2, 3... row by row.
    void LoadGrid(int columns, int rows);
    int GridColumns() const { return gridColumns_; }
    int GridRows() const { return gridRows_; }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }

    // The cell under a pixel of the board, 0 for none (outside the grid).
    int IndexAt(QPoint pixel) const;

    QString Tag(int index) const;
    void SetTag(int index, qint32 x, qint32 y);
    // The caption as the cell shows it (the Tag text when the caption is the Tag).
    QString Caption(int index) const;
    void SetCaption(int index, const QString& caption);

private:
    std::vector<BoardCell> cells_;
    int templateWidth_ = 24;
    int templateHeight_ = 24;
    int zoom_ = 100;
    int gridColumns_ = 0;
    int gridRows_ = 0;
    int cellWidth_ = 24;
    int cellHeight_ = 24;
};

// The numbers a pass works with: the view's origin and level, the cell size, the columns C and
// rows R of the board, and the size of the drawing surface.
struct BoardGeometry {
    qint32 OriginX = 1;
    qint32 OriginY = 1;
    qint32 Level = 1;
    int CellWidth = 24;
    int CellHeight = 24;
    int Columns = 0;
    int Rows = 0;
    int SurfaceWidth = 0;
    int SurfaceHeight = 0;
    int Zoom = 100;     // percent; wall thickness scales with it
    int WallWidth = 1;  // the least thickness a wall is drawn with at 100 %

    // The board index of square (x, y): (y - OriginY) * C + (x - OriginX + 1). The square is
    // not checked to be on the board.
    qint32 SquareIndex(qint32 x, qint32 y) const;
    // The pixel rectangle of square (x, y)'s cell; it may lie off the surface.
    QRect CellRect(qint32 x, qint32 y) const;
};

// Columns (rows) that fit: the surface extent less the scroll bar's, integer-divided by the
// cell size, truncated toward zero.
int BoardCells(int extent, int scrollBarExtent, int cellSize);

}  // namespace mapedit
