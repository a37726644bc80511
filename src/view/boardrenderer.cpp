/*
 * Renders a board frame into a 32-bit image by writing its pixels directly: cell backgrounds row
 * by row, black caption text, floor pictures, an optional layer, the selection outline and, last,
 * the walls. Each caption line is laid out once per text and pixel size into a Glyph that keeps
 * only its inked pixels. Glyphs sit in size-bounded hashes, so later frames only blend those
 * pixels. Walls are resolved per band of shared extent, so each covered pixel is filled once with
 * its topmost wall. A per-pixel wall mask of the last frame backs IsWall, so Render must run
 * before IsWall is asked.
 */
#include "view/boardrenderer.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "view/boardoverlay.h"

namespace mapedit {

namespace {

// Glyphs kept per cache; past it a cache starts afresh, so memory follows the texts on screen.
constexpr qsizetype MaxGlyphs = 8192;

}  // namespace

namespace {

// Turning antialiasing off keeps small captions to hard pixels; the size is clamped to at least 1
// since QFont ignores a non-positive pixel size.
QFont CaptionFontOfPixels(int pixelSize) {
    QFont font(QStringLiteral("Small Fonts"));
    font.setPixelSize(std::max(1, pixelSize));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace

// Points become pixels at 96 per inch, rounded to nearest because adding 36 before dividing by 72
// adds half a pixel: 6 pt gives 612/72 = 8 and 5 pt gives 516/72 = 7. Other zooms scale with
// rounding and a floor of 8: 7 px at 150 % is (1050 + 50)/100 = 11, and at 50 % it is 4, raised to
// 8.
int BoardRenderer::CaptionPixelSize(int pointSize, int zoom) {
    const int pixels = std::max(1, (pointSize * 96 + 36) / 72);
    if (zoom == 100) return pixels;
    return std::max(8, (pixels * zoom + 50) / 100);
}

QFont BoardRenderer::CaptionFont(int pointSize) {
    // The unzoomed size, so this font matches what Render draws at 100 %.
    return CaptionFontOfPixels(CaptionPixelSize(pointSize, 100));
}

// Fonts and their metrics are cached per pixel size and never evicted; the returned reference
// points into fonts_, so it stays good only until the next insert into that hash.
const BoardRenderer::FontInfo& BoardRenderer::Font(int pixelSize) {
    auto found = fonts_.constFind(pixelSize);
    if (found != fonts_.constEnd()) return *found;
    FontInfo info;
    info.font = CaptionFontOfPixels(pixelSize);
    const QFontMetrics metrics(info.font);
    info.lineHeight = metrics.height();
    info.ascent = metrics.ascent();
    return *fonts_.insert(pixelSize, info);
}

// Draws the text once in black onto a transparent image one line high, then records each pixel
// with nonzero alpha as an Ink. Text with no width, such as an empty line, yields an empty Glyph,
// which DrawLine skips.
BoardRenderer::Glyph BoardRenderer::MakeGlyph(const QString& text, int pixelSize) {
    const FontInfo& info = Font(pixelSize);
    const QFontMetrics metrics(info.font);
    Glyph glyph;
    // The ink box can reach past the advance for overhanging glyphs, so taking the wider of the
    // two keeps their last columns.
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
        // Drawing at the ascent puts the baseline where the line's top lands on row 0.
        painter.drawText(0, info.ascent, text);
    }
    // With premultiplied black, alpha is the only channel that varies, so alpha alone is kept per
    // pixel.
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

// Keyed by text and pixel size. When the cache holds MaxGlyphs entries it is emptied before the
// new glyph goes in, so a returned reference stays good only until a later call.
const BoardRenderer::Glyph& BoardRenderer::TextGlyph(const QString& text, int pixelSize) {
    const QPair<QString, int> key(text, pixelSize);
    auto found = textGlyphs_.constFind(key);
    if (found != textGlyphs_.constEnd()) return *found;
    if (textGlyphs_.size() >= MaxGlyphs) textGlyphs_.clear();
    return *textGlyphs_.insert(key, MakeGlyph(text, pixelSize));
}

// The key puts the number above the low 8 bits and the low byte of the pixel size in them: 12 at 8
// px is 12·256 + 8 = 3080.
const BoardRenderer::Glyph& BoardRenderer::NumberGlyph(qint32 number, int pixelSize) {
    const qint64 key = (static_cast<qint64>(number) << 8) | (pixelSize & 0xFF);
    auto found = numberGlyphs_.constFind(key);
    if (found != numberGlyphs_.constEnd()) return *found;
    if (numberGlyphs_.size() >= MaxGlyphs) numberGlyphs_.clear();
    return *numberGlyphs_.insert(key, MakeGlyph(QString::number(number), pixelSize));
}

// Blends a glyph's ink into the target at (x, y) after aligning it in the cell. Centred, a
// 10-pixel glyph in a 32-pixel cell moves right by 11; right-aligned, it moves by 22. When the
// glyph's whole box lies in clip, the per-pixel clip test is skipped.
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
        // Full ink writes black outright; partial ink darkens the pixel toward black by its alpha:
        // alpha 128 over white 255 leaves 255·127/255 = 127 per channel.
        if (ink.alpha == 255) {
            pixel = qRgb(0, 0, 0);
        } else {
            const int keep = 255 - ink.alpha;  // black text: only the back colour's share stays
            pixel = qRgb(qRed(pixel) * keep / 255, qGreen(pixel) * keep / 255,
                         qBlue(pixel) * keep / 255);
        }
    }
}

// Clipping to the cell intersected with the frame keeps text out of neighbouring cells. Tag
// captions draw TagX and TagY as two numbers on consecutive lines. Plain captions split on line
// feeds and drop a trailing carriage return, so CR LF text draws the same. They stop once a line
// would start below the clip.
void BoardRenderer::DrawCaption(const Pixels& target, const BoardModel& board,
                                const BoardCell& cell) {
    const QRect clip =
        QRect(cell.Left, cell.Top, board.CellWidth(), board.CellHeight()) & target.Rect();
    if (clip.isEmpty()) return;
    const int pixels = CaptionPixelSize(cell.FontSize, board.Zoom());
    const int lineHeight = Font(pixels).lineHeight;
    if (cell.CaptionIsTag) {
        if (!cell.HasTag) return;
        DrawLine(target, NumberGlyph(cell.TagX, pixels), clip, cell.Left, cell.Top, cell.Alignment,
                 board.CellWidth());
        DrawLine(target, NumberGlyph(cell.TagY, pixels), clip, cell.Left, cell.Top + lineHeight,
                 cell.Alignment, board.CellWidth());
        return;
    }
    if (cell.Caption.isEmpty()) return;
    int top = cell.Top;
    for (QStringView line : QStringView(cell.Caption).split(u'\n')) {
        if (top > clip.bottom()) break;
        if (line.endsWith(u'\r')) line.chop(1);
        DrawLine(target, TextGlyph(line.toString(), pixels), clip, cell.Left, top, cell.Alignment,
                 board.CellWidth());
        top += lineHeight;
    }
}

// Layers go down in a fixed order, each over the ones before: backgrounds, captions, floor
// pictures, the layer's under-wall part, the selection outline, walls, then the layer's over-wall
// part. PaintOverWalls gets this renderer after PaintWalls has set the wall mask, so IsWall
// answers for this frame.
void BoardRenderer::Render(QImage& target, const BoardModel& board,
                           const std::vector<FloorTile>& floors,
                           const std::vector<WallRect>& walls, quint32 surfaceColor,
                           const QRect& selectedCell, BoardLayer* layer) {
    Q_ASSERT(target.format() == QImage::Format_RGB32 ||
             target.format() == QImage::Format_ARGB32_Premultiplied);
    // The raw bits are taken once; the non-const bits() also detaches a shared image, so writes
    // never reach other copies of it.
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
            // Cells are numbered from 1 in row order, so row r, column c is r·columns + c + 1. A
            // hidden cell leaves the surface colour, and columns past the frame's width are cut
            // off at it.
            const BoardCell& cell = board.Cell(r * columns + c + 1);
            if (!cell.Visible) continue;
            const int from = std::min(c * cellWidth, width);
            const int to = std::min(from + cellWidth, width);
            std::fill(line_.begin() + from, line_.begin() + to, OleColorToRgb(cell.BackColor));
        }
        // The finished line is copied into each pixel line of the row, stopping at the frame's
        // bottom.
        const int last = std::min(filled + cellHeight, height);
        for (; filled < last; ++filled) {
            std::memcpy(pixels.Line(filled), line_.data(), static_cast<size_t>(width) * 4);
        }
    }
    // Lines below the last board row show the bare surface.
    for (; filled < height; ++filled) std::fill_n(pixels.Line(filled), width, surface);

    for (int i = 1; i < board.Count(); ++i) {
        const BoardCell& cell = board.Cell(i);
        if (cell.Visible) DrawCaption(pixels, board, cell);
    }

    for (const FloorTile& tile : floors) {
        const QRect area =
            QRect(tile.Left, tile.Top, tile.Picture.width(), tile.Picture.height()) &
            target.rect();
        // Pictures not in RGB32 are skipped, since their lines are copied as 32-bit pixels without
        // conversion; the rest overwrite the backgrounds and captions under them.
        if (area.isEmpty() || tile.Picture.format() != QImage::Format_RGB32) continue;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb* from =
                reinterpret_cast<const QRgb*>(tile.Picture.constScanLine(y - tile.Top));
            QRgb* to = pixels.Line(y);
            // Only the part inside the frame is copied, starting at source column area.left() −
            // tile.Left.
            std::copy(from + (area.left() - tile.Left), from + (area.right() - tile.Left) + 1,
                      to + area.left());
        }
    }

    if (layer) layer->PaintUnderWalls(target, board);

    // The outline is four strips SelectionOutlineWidth pixels thick along the cell's inside edges,
    // each clipped to the frame; the corners are filled twice with the same colour.
    if (!selectedCell.isNull()) {
        const QRect cell = selectedCell;
        const int w = SelectionOutlineWidth;
        for (const QRect& strip : {QRect(cell.left(), cell.top(), cell.width(), w),
                                   QRect(cell.left(), cell.bottom() - w + 1, cell.width(), w),
                                   QRect(cell.left(), cell.top(), w, cell.height()),
                                   QRect(cell.right() - w + 1, cell.top(), w, cell.height())}) {
            const QRect area = strip & target.rect();
            for (int y = area.top(); y <= area.bottom() && !area.isEmpty(); ++y) {
                std::fill(pixels.Line(y) + area.left(), pixels.Line(y) + area.right() + 1,
                          SelectionOutlineColor);
            }
        }
    }

    PaintWalls(pixels, walls);
    if (layer) layer->PaintOverWalls(target, board, walls, *this);
}

namespace {

// Bands of walls that share one extent across their run: the north and south walls of a board
// column share their columns, the east and west walls of a board row their rows.
struct WallBand {
    // The band's extent across, from inclusive and to exclusive.
    int from = 0;
    int to = 0;
    std::vector<int> walls;  // indices into the wall list, in painting order
};

// The band of each wall by its extent across; false when two bands overlap, which the board's
// grid never makes.
bool CollectBands(const std::vector<WallRect>& walls, const QRect& area, bool across,
                  std::vector<WallBand>& bands) {
    // Bands are matched by their exact [from, to) pair, packed into one 64-bit key with from in
    // the high half; a wall whose extent differs at all starts a new band.
    QHash<quint64, int> byExtent;
    for (int i = 0; i < static_cast<int>(walls.size()); ++i) {
        const WallRect& w = walls[static_cast<size_t>(i)];
        if (w.Across != across) continue;
        // Right and Bottom are exclusive, hence the −1 for QRect's inclusive corner; walls wholly
        // off the frame are left out.
        const QRect r = QRect(QPoint(w.Left, w.Top), QPoint(w.Right - 1, w.Bottom - 1)) & area;
        if (r.isEmpty()) continue;
        const int from = across ? r.left() : r.top();
        const int to = across ? r.right() + 1 : r.bottom() + 1;
        const quint64 key = (quint64(quint32(from)) << 32) | quint32(to);
        auto found = byExtent.constFind(key);
        int band = found == byExtent.constEnd() ? -1 : *found;
        if (band < 0) {
            band = static_cast<int>(bands.size());
            byExtent.insert(key, band);
            bands.push_back(WallBand{from, to, {}});
        }
        bands[static_cast<size_t>(band)].walls.push_back(i);
    }
    // After sorting by start, bands must not overlap: [4, 8) after [0, 6) fails the check, and the
    // caller then paints wall by wall.
    std::sort(bands.begin(), bands.end(),
              [](const WallBand& a, const WallBand& b) { return a.from < b.from; });
    for (size_t i = 1; i < bands.size(); ++i) {
        if (bands[i].from < bands[i - 1].to) return false;
    }
    return true;
}

// For one band: the last wall painted over each position along its run (-1 for none), found
// from the last wall back, each position taken once, so thick walls cost no more than thin.
void ResolveBand(const std::vector<WallRect>& walls, const WallBand& band, bool across, int length,
                 qint32* winner, std::vector<int>& next) {
    // next holds pointers toward the first free position. Entry length is a sentinel that is never
    // taken, so find always ends inside the array.
    next.resize(static_cast<size_t>(length) + 1);
    for (int i = 0; i <= length; ++i) next[static_cast<size_t>(i)] = i;
    // The first position at or after p that no later wall took.
    auto find = [&next](int p) {
        // Walks to the root, then points every entry on the path straight at it, so later lookups
        // are short.
        int root = p;
        while (next[static_cast<size_t>(root)] != root) root = next[static_cast<size_t>(root)];
        while (next[static_cast<size_t>(p)] != root) {
            const int up = next[static_cast<size_t>(p)];
            next[static_cast<size_t>(p)] = root;
            p = up;
        }
        return root;
    };
    // Walls go from last to first, so the first to claim a position is the topmost. With length
    // 10, the last wall [2, 5) takes 2–4. An earlier wall [0, 8) then takes 0–1, jumps from 2
    // straight to 5 and takes 5–7.
    for (auto it = band.walls.rbegin(); it != band.walls.rend(); ++it) {
        const WallRect& w = walls[static_cast<size_t>(*it)];
        // Clamping into the run lets walls that reach past the frame still resolve.
        const int from = std::clamp(across ? w.Top : w.Left, 0, length);
        const int to = std::clamp(across ? w.Bottom : w.Right, 0, length);
        for (int p = find(from); p < to; p = find(p)) {
            // A stretch of free positions: all taken, all pointing past it.
            int end = p;
            while (end < to && next[static_cast<size_t>(end)] == end) winner[end++] = *it;
            // Each taken position then points at the stretch's end, so a later find skips the
            // whole stretch at once.
            for (int q = p; q < end; ++q) next[static_cast<size_t>(q)] = end;
            p = end;
        }
    }
}

}  // namespace

// Writes the colour and sets the mask for pixels [from, to) of row y; from and to must already lie
// inside the frame.
void BoardRenderer::FillWall(const Pixels& target, int y, int from, int to, QRgb color) {
    std::fill(target.Line(y) + from, target.Line(y) + to, color);
    quint8* mask = wallMask_.data() + static_cast<size_t>(y) * static_cast<size_t>(maskWidth_);
    std::fill(mask + from, mask + to, quint8(1));
}

// The mask is cleared and sized to this frame first, even when there are no walls, so IsWall never
// reports walls from an earlier frame.
void BoardRenderer::PaintWalls(const Pixels& target, const std::vector<WallRect>& walls) {
    maskWidth_ = target.width;
    wallMask_.assign(static_cast<size_t>(target.width) * static_cast<size_t>(target.height), 0);
    if (walls.empty()) return;
    const int width = target.width, height = target.height;
    const QRect area = target.Rect();
    std::vector<WallBand> columns, rows;
    if (!CollectBands(walls, area, true, columns) || !CollectBands(walls, area, false, rows)) {
        // Not laid out on one grid: paint wall by wall, each over the ones before.
        for (const WallRect& w : walls) {
            const QRect r = QRect(QPoint(w.Left, w.Top), QPoint(w.Right - 1, w.Bottom - 1)) & area;
            const QRgb color = OleColorToRgb(w.Color);
            for (int y = r.top(); y <= r.bottom() && !r.isEmpty(); ++y) {
                FillWall(target, y, r.left(), r.right() + 1, color);
            }
        }
        return;
    }

    // Colours are converted once per wall rather than once per fill.
    colors_.resize(walls.size());
    for (size_t i = 0; i < walls.size(); ++i) colors_[i] = OleColorToRgb(walls[i].Color);
    // Per band the topmost wall at each position: rows of a column band, columns of a row band.
    columnWinners_.assign(columns.size() * static_cast<size_t>(height), -1);
    for (size_t b = 0; b < columns.size(); ++b) {
        // Column band b owns entries b·height up to (b + 1)·height of columnWinners_, one per
        // frame row.
        ResolveBand(walls, columns[b], true, height, &columnWinners_[b * size_t(height)], next_);
    }
    // Along a row band the topmost wall changes only where a wall begins or ends: keep it as
    // runs of one wall (or none), which cover the band's whole width.
    rowWinners_.resize(static_cast<size_t>(width));
    // Maps each frame row to the row band covering it, −1 for none; the bands are disjoint, so
    // each row has at most one.
    rowBandOf_.assign(static_cast<size_t>(height), -1);
    runs_.clear();
    runStart_.assign(rows.size() + 1, 0);
    for (size_t b = 0; b < rows.size(); ++b) {
        std::fill(rowWinners_.begin(), rowWinners_.end(), -1);
        ResolveBand(walls, rows[b], false, width, rowWinners_.data(), next_);
        for (int y = rows[b].from; y < rows[b].to; ++y) rowBandOf_[size_t(y)] = int(b);
        runStart_[b] = runs_.size();
        // Consecutive columns with the same winner merge: winners −1, −1, 4, 4, 4, −1 make runs
        // ending at 2 (none), 5 (wall 4) and 6 (none).
        for (int x = 0; x < width;) {
            const qint32 w = rowWinners_[size_t(x)];
            int to = x + 1;
            while (to < width && rowWinners_[size_t(to)] == w) ++to;
            runs_.push_back(WallRun{to, w});
            x = to;
        }
    }
    // One entry more than there are bands closes the last band's runs.
    runStart_[rows.size()] = runs_.size();

    // Each pixel takes the later of the two walls over it, the one across and the one along;
    // both are constant over stretches of a row, which are filled in one go.
    const size_t bands = columns.size();
    for (int y = 0; y < height; ++y) {
        const int rowBand = rowBandOf_[static_cast<size_t>(y)];
        // Rows outside every row band show only the column band winners, one fill per band.
        if (rowBand < 0) {
            for (size_t b = 0; b < bands; ++b) {
                const qint32 w = columnWinners_[b * size_t(height) + size_t(y)];
                if (w >= 0) FillWall(target, y, columns[b].from, columns[b].to, colors_[w]);
            }
            continue;
        }
        const WallRun* run = runs_.data() + runStart_[size_t(rowBand)];
        size_t b = 0;
        // Each step fills up to the nearest boundary of the current run or column band. Inside a
        // band the stretch ends at its right edge, between bands at the next band's left edge, and
        // after the last band at the frame's right edge. Runs cover the whole width, so run never
        // passes its band's last run.
        for (int x = 0; x < width;) {
            while (run->to <= x) ++run;
            while (b < bands && columns[b].to <= x) ++b;
            qint32 across = -1;
            int stretchEnd = width;
            if (b < bands && columns[b].from <= x) {
                across = columnWinners_[b * size_t(height) + size_t(y)];
                stretchEnd = columns[b].to;
            } else if (b < bands) {
                stretchEnd = columns[b].from;
            }
            const int end = std::min(run->to, stretchEnd);
            // Wall indices follow list order, so the later wall has the larger index and max picks
            // it: across 3 and along 7 paints wall 7.
            const qint32 w = std::max(across, run->wall);
            if (w >= 0) FillWall(target, y, x, end, colors_[size_t(w)]);
            x = end;
        }
    }
}

}  // namespace mapedit
