#include "view/boardrenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace mapedit {

namespace {

// Glyphs kept per cache; past it a cache starts afresh, so memory follows the texts on screen.
constexpr qsizetype MaxGlyphs = 8192;

}  // namespace

QFont BoardRenderer::CaptionFont(int pointSize) {
    QFont font(QStringLiteral("Small Fonts"));
    font.setPixelSize(std::max(1, (pointSize * 96 + 36) / 72));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

const BoardRenderer::FontInfo& BoardRenderer::Font(int pointSize) {
    auto found = fonts_.constFind(pointSize);
    if (found != fonts_.constEnd()) return *found;
    FontInfo info;
    info.font = CaptionFont(pointSize);
    const QFontMetrics metrics(info.font);
    info.lineHeight = metrics.height();
    info.ascent = metrics.ascent();
    return *fonts_.insert(pointSize, info);
}

BoardRenderer::Glyph BoardRenderer::MakeGlyph(const QString& text, int pointSize) {
    const FontInfo& info = Font(pointSize);
    const QFontMetrics metrics(info.font);
    Glyph glyph;
    glyph.width =
        std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
    glyph.height = info.lineHeight;
    if (glyph.width <= 0 || glyph.height <= 0) return Glyph{};
    QImage image(glyph.width, glyph.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(info.font);
        painter.setPen(Qt::black);
        painter.drawText(0, info.ascent, text);
    }
    for (int y = 0; y < glyph.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < glyph.width; ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0) {
                glyph.ink.push_back(
                    {static_cast<qint16>(x), static_cast<qint16>(y), static_cast<quint8>(alpha)});
            }
        }
    }
    return glyph;
}

const BoardRenderer::Glyph& BoardRenderer::TextGlyph(const QString& text, int pointSize) {
    const QPair<QString, int> key(text, pointSize);
    auto found = textGlyphs_.constFind(key);
    if (found != textGlyphs_.constEnd()) return *found;
    if (textGlyphs_.size() >= MaxGlyphs) textGlyphs_.clear();
    return *textGlyphs_.insert(key, MakeGlyph(text, pointSize));
}

const BoardRenderer::Glyph& BoardRenderer::NumberGlyph(qint32 number, int pointSize) {
    const qint64 key = (static_cast<qint64>(number) << 8) | (pointSize & 0xFF);
    auto found = numberGlyphs_.constFind(key);
    if (found != numberGlyphs_.constEnd()) return *found;
    if (numberGlyphs_.size() >= MaxGlyphs) numberGlyphs_.clear();
    return *numberGlyphs_.insert(key, MakeGlyph(QString::number(number), pointSize));
}

void BoardRenderer::DrawLine(const Pixels& target, const Glyph& glyph, const QRect& clip, int x,
                             int y, CellAlignment alignment, int cellWidth) {
    if (glyph.width == 0) return;
    if (alignment == CellAlignment::Center) x += (cellWidth - glyph.width) / 2;
    if (alignment == CellAlignment::Right) x += cellWidth - glyph.width;
    const bool inside = clip.contains(QRect(x, y, glyph.width, glyph.height));
    for (const Ink& ink : glyph.ink) {
        const int tx = x + ink.x, ty = y + ink.y;
        if (!inside && !clip.contains(tx, ty)) continue;
        QRgb& pixel = target.Line(ty)[tx];
        if (ink.alpha == 255) {
            pixel = qRgb(0, 0, 0);
        } else {
            const int keep = 255 - ink.alpha;  // black text: only the back colour's share stays
            pixel = qRgb(qRed(pixel) * keep / 255, qGreen(pixel) * keep / 255,
                         qBlue(pixel) * keep / 255);
        }
    }
}

void BoardRenderer::DrawCaption(const Pixels& target, const BoardModel& board,
                                const BoardCell& cell) {
    const QRect clip =
        QRect(cell.Left, cell.Top, board.CellWidth(), board.CellHeight()) & target.Rect();
    if (clip.isEmpty()) return;
    const int lineHeight = Font(cell.FontSize).lineHeight;
    if (cell.CaptionIsTag) {
        if (!cell.HasTag) return;
        DrawLine(target, NumberGlyph(cell.TagX, cell.FontSize), clip, cell.Left, cell.Top,
                 cell.Alignment, board.CellWidth());
        DrawLine(target, NumberGlyph(cell.TagY, cell.FontSize), clip, cell.Left,
                 cell.Top + lineHeight, cell.Alignment, board.CellWidth());
        return;
    }
    if (cell.Caption.isEmpty()) return;
    int top = cell.Top;
    for (QStringView line : QStringView(cell.Caption).split(u'\n')) {
        if (top > clip.bottom()) break;
        if (line.endsWith(u'\r')) line.chop(1);
        DrawLine(target, TextGlyph(line.toString(), cell.FontSize), clip, cell.Left, top,
                 cell.Alignment, board.CellWidth());
        top += lineHeight;
    }
}

void BoardRenderer::Render(QImage& target, const BoardModel& board,
                           const std::vector<FloorTile>& floors,
                           const std::vector<WallLine>& walls, quint32 surfaceColor) {
    Q_ASSERT(target.format() == QImage::Format_RGB32 ||
             target.format() == QImage::Format_ARGB32_Premultiplied);
    const Pixels pixels{target.bits(), target.bytesPerLine(), target.width(), target.height()};
    const QRgb surface = OleColorToRgb(surfaceColor);
    const int width = pixels.width, height = pixels.height;

    // Cell backgrounds row by row: one pixel line per board row, copied down the row.
    const int columns = board.GridColumns(), rows = board.GridRows();
    const int cellWidth = board.CellWidth(), cellHeight = board.CellHeight();
    line_.resize(static_cast<size_t>(width));
    int filled = 0;  // pixel lines done
    for (int r = 0; r < rows && filled < height; ++r) {
        std::fill(line_.begin(), line_.end(), surface);
        for (int c = 0; c < columns; ++c) {
            const BoardCell& cell = board.Cell(r * columns + c + 1);
            if (!cell.Visible) continue;
            const int from = std::min(c * cellWidth, width);
            const int to = std::min(from + cellWidth, width);
            std::fill(line_.begin() + from, line_.begin() + to, OleColorToRgb(cell.BackColor));
        }
        const int last = std::min(filled + cellHeight, height);
        for (; filled < last; ++filled) {
            std::memcpy(pixels.Line(filled), line_.data(), static_cast<size_t>(width) * 4);
        }
    }
    for (; filled < height; ++filled) std::fill_n(pixels.Line(filled), width, surface);

    for (int i = 1; i < board.Count(); ++i) {
        const BoardCell& cell = board.Cell(i);
        if (cell.Visible) DrawCaption(pixels, board, cell);
    }

    for (const FloorTile& tile : floors) {
        const QRect area =
            QRect(tile.Left, tile.Top, tile.Picture.width(), tile.Picture.height()) &
            target.rect();
        if (area.isEmpty() || tile.Picture.format() != QImage::Format_RGB32) continue;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb* from =
                reinterpret_cast<const QRgb*>(tile.Picture.constScanLine(y - tile.Top));
            QRgb* to = pixels.Line(y);
            std::copy(from + (area.left() - tile.Left), from + (area.right() - tile.Left) + 1,
                      to + area.left());
        }
    }

    for (const WallLine& wall : walls) {
        const QRgb color = OleColorToRgb(wall.Color);
        if (wall.Y1 == wall.Y2) {
            if (wall.Y1 < 0 || wall.Y1 >= height || wall.X1 == wall.X2) continue;
            // The end point is left out: [X1, X2) going right, (X2, X1] going left.
            int from = wall.X1 < wall.X2 ? wall.X1 : wall.X2 + 1;
            int to = wall.X1 < wall.X2 ? wall.X2 - 1 : wall.X1;
            from = std::max(from, 0);
            to = std::min(to, width - 1);
            if (from > to) continue;
            QRgb* line = pixels.Line(wall.Y1);
            std::fill(line + from, line + to + 1, color);
        } else if (wall.X1 == wall.X2) {
            if (wall.X1 < 0 || wall.X1 >= width) continue;
            int from = wall.Y1 < wall.Y2 ? wall.Y1 : wall.Y2 + 1;
            int to = wall.Y1 < wall.Y2 ? wall.Y2 - 1 : wall.Y1;
            from = std::max(from, 0);
            to = std::min(to, height - 1);
            for (int y = from; y <= to; ++y) {
                pixels.Line(y)[wall.X1] = color;
            }
        }
    }
}

}  // namespace mapedit
