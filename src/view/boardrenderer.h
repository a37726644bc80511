#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <vector>

#include "view/boardmodel.h"
#include "view/contents.h"
#include "view/walls.h"

namespace mapedit {

class BoardLayer;

// Paints the board surface into an image in one go: the empty surface, the shown cells with
// their captions, the floor pictures, then the walls on top. Caption lines are rendered
// once per text and size and then copied, so a frame costs pixel copies, not text layout.
class BoardRenderer {
public:
    // target must be Format_RGB32 or Format_ARGB32_Premultiplied; every pixel is written.
    // selectedCell (when not null) gets the selection's thin outline just inside its edge,
    // under the walls. layer (when not null) paints over the floor pictures and after the walls.
    void Render(QImage& target, const BoardModel& board, const std::vector<FloorTile>& floors,
                const std::vector<WallRect>& walls, quint32 surfaceColor = ButtonFaceColor,
                const QRect& selectedCell = QRect(), BoardLayer* layer = nullptr);

    // Which pixels of the last frame a wall covers (one byte per pixel, row by row, the
    // frame's width per row), so marks drawn later over the frame can stay under the walls.
    bool IsWall(int x, int y) const {
        return wallMask_[static_cast<size_t>(y) * static_cast<size_t>(maskWidth_) +
                         static_cast<size_t>(x)] != 0;
    }

    // The caption font of a size in points: the cells' small font at 96 pixels per inch, drawn
    // without smoothing so the small digits stay crisp.
    static QFont CaptionFont(int pointSize);
    // The caption's pixel size for a font size in points at a zoom (percent): as at 96 pixels
    // per inch at 100 %, scaled otherwise but never below 8 pixels, so captions stay readable.
    static int CaptionPixelSize(int pointSize, int zoom);

    // The target's pixels, fetched once per frame: QImage::scanLine checks for sharing on each
    // call.
    struct Pixels {
        uchar* bits;
        qsizetype bytesPerLine;
        int width;
        int height;
        QRgb* Line(int y) const { return reinterpret_cast<QRgb*>(bits + y * bytesPerLine); }
        QRect Rect() const { return QRect(0, 0, width, height); }
    };

private:
    // A rendered text line: its box and the pixels with ink, so copying it skips the blank.
    struct Ink {
        qint16 x;
        qint16 y;
        quint8 alpha;
    };
    struct Glyph {
        int width = 0;
        int height = 0;
        std::vector<Ink> ink;
    };
    struct FontInfo {
        QFont font;
        int lineHeight = 0;
        int ascent = 0;
    };

    // Fonts and glyphs by the caption's pixel size.
    const FontInfo& Font(int pixelSize);
    const Glyph& TextGlyph(const QString& text, int pixelSize);
    const Glyph& NumberGlyph(qint32 number, int pixelSize);
    Glyph MakeGlyph(const QString& text, int pixelSize);
    void DrawCaption(const Pixels& target, const BoardModel& board, const BoardCell& cell);
    void DrawLine(const Pixels& target, const Glyph& glyph, const QRect& clip, int x, int y,
                  CellAlignment alignment, int cellWidth);
    // The walls in list order, later over earlier. Each pixel is written once, with the last
    // wall over it, so the cost follows the surface and the number of walls, not thickness.
    void PaintWalls(const Pixels& target, const std::vector<WallRect>& walls);

    QHash<int, FontInfo> fonts_;
    QHash<QPair<QString, int>, Glyph> textGlyphs_;
    QHash<qint64, Glyph> numberGlyphs_;
    std::vector<QRgb> line_;  // one pixel line of a board row
    std::vector<quint8> wallMask_;
    int maskWidth_ = 0;
    // Fills a stretch of a row with a wall's colour and marks it in the wall mask.
    void FillWall(const Pixels& target, int y, int from, int to, QRgb color);
    // Scratch space of PaintWalls, kept between frames.
    std::vector<QRgb> colors_;
    std::vector<qint32> columnWinners_;
    std::vector<qint32> rowWinners_;
    std::vector<int> rowBandOf_;
    std::vector<int> next_;
    struct WallRun {
        int to;       // the run ends before this column; it starts where the one before ends
        qint32 wall;  // the topmost wall, -1 for none
    };
    std::vector<WallRun> runs_;     // the runs of every row band, one band after the other
    std::vector<size_t> runStart_;  // the first run of each row band
};

}  // namespace mapedit
