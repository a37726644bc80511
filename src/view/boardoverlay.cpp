/*
 * Draws the board's extras: placed-object pictures, a grid, the start flag, faint walls of the
 * level below, and outlines for walls that are hard to see. It also adds object captions to cell
 * tooltips. For each redraw, Pass gathers the shown objects grouped by board index, the start
 * cell, and the walls of the level below. The painter then calls PaintUnderWalls and
 * PaintOverWalls on the board image, and ToolTip reads what the last pass found. Pictures come
 * from an ObjectPictureSource and are cached, already scaled, by kind, size and class in scaled_.
 * That cache is emptied by every pass with contents and by every new source. Pixels are written
 * directly into scan lines as QRgb words.
 */
#include "view/boardoverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "catalogue/classcatalogue.h"
#include "catalogue/objectclasskind.h"
#include "document/map.h"
#include "document/modmapedit.h"
#include "view/boardcolors.h"
#include "view/boardrenderer.h"
#include "view/floorpictures.h"

namespace mapedit {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The key is the kind's letter followed by "_default".
QString DefaultIconKey(ObjectKind kind) {
    return QString(KindInfo(kind).letter) + QStringLiteral("_default");
}

void FillRect(QImage& target, const QRect& rect, QRgb color) {
    // The rectangle is clipped to the image, and an empty intersection skips the loop.
    const QRect area = rect & target.rect();
    for (int y = area.top(); y <= area.bottom() && !area.isEmpty(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, color);
    }
}

// Copies a premultiplied picture over the target at (x, y), blending where it is not opaque.
void Blit(QImage& target, const QImage& picture, int x, int y) {
    // The clipped area is walked in target coordinates; subtracting x and y indexes into the
    // picture.
    const QRect area = QRect(x, y, picture.width(), picture.height()) & target.rect();
    for (int ty = area.top(); ty <= area.bottom() && !area.isEmpty(); ++ty) {
        const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(ty - y));
        QRgb* to = reinterpret_cast<QRgb*>(target.scanLine(ty));
        for (int tx = area.left(); tx <= area.right(); ++tx) {
            const QRgb src = from[tx - x];
            const int alpha = qAlpha(src);
            if (alpha == 255) {
                to[tx] = src;
            } else if (alpha != 0) {
                const QRgb dst = to[tx];
                const int keep = 255 - alpha;
                // The source is premultiplied, so each channel is src + dst × (255 − alpha) / 255.
                // For example, red 100 at alpha 128 over red 200 gives 100 + 200 × 127 / 255 =
                // 199. qRgb makes the result opaque.
                to[tx] = qRgb(qRed(src) + qRed(dst) * keep / 255,
                              qGreen(src) + qGreen(dst) * keep / 255,
                              qBlue(src) + qBlue(dst) * keep / 255);
            }
        }
    }
}

// The sum of the per-channel differences, from 0 to 765. For example, (10, 20, 30) against (0, 50,
// 30) gives 10 + 30 + 0 = 40.
int ColorDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The pictures of one paint, by the class name as the object's file writes it: a board full of
// objects looks up a few classes thousands of times, and the scaled pictures' own key is built
// anew each time.
struct PictureKey {
    ObjectKind kind;
    int size;
    QString className;
    bool operator==(const PictureKey&) const = default;
};

// Lets PictureKey serve as a QHash key in PaintObjects.
size_t qHash(const PictureKey& key, size_t seed = 0) {
    return qHashMulti(seed, static_cast<int>(key.kind), key.size, key.className);
}

}  // namespace

ObjectPictureSource CataloguePictures(ModMapEdit& state) {
    // The class keys of each kind, lower case: a stand-alone list holds files, whose "Key" is
    // read once per catalogue load, not once per object.
    struct Keys {
        bool valid = false;
        bool connected = false;
        QHash<int, QSet<QString>> byKind;
    };
    // The shared pointer lets every copy of the returned function, and the Loaded slot, see the
    // same key sets.
    auto keys = std::make_shared<Keys>();
    return [&state, keys](ObjectKind kind, const QString& className) {
        ClassCatalogue& catalogue = CatalogueOf(state);
        // The connection is made on the first call, when the catalogue is first reached through
        // the state. A later Loaded signal marks the sets stale, and the next call rebuilds them.
        if (!keys->connected) {
            keys->connected = true;
            QObject::connect(&catalogue, &ClassCatalogue::Loaded, [keys] { keys->valid = false; });
        }
        if (!keys->valid) {
            keys->valid = true;
            keys->byKind.clear();
            for (ObjectKind k : kObjectKinds) {
                QSet<QString>& set = keys->byKind[static_cast<int>(k)];
                for (const ClassRef& ref : catalogue.List(ClassKindOf(k))) {
                    // Engine objects that have a key use it directly; other classes read their
                    // "Key" setting. Keys are trimmed and lower-cased so that the check below
                    // ignores case and surrounding spaces.
                    const QString key = ref.IsEngineObject() && !ref.Key.isEmpty()
                                            ? ref.Key
                                            : GetClassSetting(ref, QStringLiteral("Key"), {});
                    if (!key.trimmed().isEmpty()) set.insert(key.trimmed().toLower());
                }
            }
        }
        ObjectPicture found;
        // A kind with no set yields an empty set, so its classes count as unknown.
        found.classKnown =
            keys->byKind.value(static_cast<int>(kind)).contains(className.trimmed().toLower());
        const QString key = ClassPictureKey(QString(KindInfo(kind).letter), className);
        // The lookup order is the large picture under the class key, then the small one, then the
        // kind's small default. If none exists, the picture stays null, and Scaled draws the
        // missing picture.
        const QImage* picture = catalogue.imlIconsLarge.Find(key);
        if (!picture) picture = catalogue.imlIconsSmall.Find(key);
        if (!picture) picture = catalogue.imlIconsSmall.Find(DefaultIconKey(kind));
        if (picture) found.picture = *picture;
        return found;
    };
}

void BoardOverlay::SetPictureSource(ObjectPictureSource source) {
    // Pictures scaled from the old source are dropped so that none of them outlive it.
    source_ = std::move(source);
    scaled_.clear();
}

void BoardOverlay::Clear() {
    // Options and the scaled pictures are kept.
    objects_.clear();
    cells_.clear();
    cellOf_.clear();
    below_.clear();
    shownCells_ = QRect();
    startCell_ = 0;
    startRect_ = QRect();
}

void BoardOverlay::Pass(Map& map, PlacedObjects* objects, const BoardGeometry& g,
                        const QRect& shown, bool contents, bool lines, bool wallsShown) {
    // This is the pixel span from the first shown square's top-left corner to the last one's
    // bottom-right. For example, with origin (1, 1) and 24-pixel cells, squares (1, 1)–(3, 2) give
    // (0, 0)–(71, 47).
    shownCells_ = shown.isEmpty() ? QRect()
                                  : QRect(g.CellRect(shown.left(), shown.top()).topLeft(),
                                          g.CellRect(shown.right(), shown.bottom()).bottomRight());
    startCell_ = 0;
    startRect_ = QRect();
    // The start flag is placed only on the view's level, and only when its square is among the
    // shown squares.
    if (map.CustomStartL == g.Level && shown.contains(map.CustomStartX, map.CustomStartY)) {
        startCell_ = g.SquareIndex(map.CustomStartX, map.CustomStartY);
        startRect_ = g.CellRect(map.CustomStartX, map.CustomStartY);
    }
    if (contents) {
        // The catalogue may have changed since the last pass; a pass scales each class once.
        scaled_.clear();
        if (Options.ShowObjects && objects) {
            PutObjects(objects->ObjectsOn(g.Level, shown), g, shown);
        } else {
            objects_.clear();
            cells_.clear();
            cellOf_.clear();
        }
    }
    // The below-level walls are rebuilt on a pass that draws lines, and are emptied whenever walls
    // are not shown.
    if (lines || !wallsShown) {
        below_.clear();
        // The check g.Level − 1 <= CountL() makes sure the level below exists in the map.
        if (wallsShown && Options.ShowLevelBelow && g.Level > 1 && g.Level - 1 <= map.CountL()) {
            BoardGeometry below = g;
            below.Level = g.Level - 1;
            // A hint of the level below: its walls as thick as they are, not widened.
            below.WallWidth = 1;
            // Walls are gathered square by square into below_ using the copied geometry, so only
            // the level and wall width differ from the pass's own.
            for (qint32 y = shown.top(); y <= shown.bottom(); ++y) {
                for (qint32 x = shown.left(); x <= shown.right(); ++x) {
                    DrawWallsForSquare(map, x, y, below, below_);
                }
            }
        }
    }
}

void BoardOverlay::PutObjects(QList<PlacedObject> objects, const BoardGeometry& g,
                              const QRect& shown) {
    // Objects off the level or outside the shown squares stay in objects_ but get no cell. Cells
    // refer to objects by position in objects_.
    objects_ = std::move(objects);
    cells_.clear();
    cellOf_.clear();
    for (int i = 0; i < objects_.size(); ++i) {
        const PlacedObject& object = objects_.at(i);
        if (object.l != g.Level || !shown.contains(object.x, object.y)) continue;
        const int index = g.SquareIndex(object.x, object.y);
        auto found = cellOf_.constFind(index);
        // cells_ is ordered by each cell's first object, and cellOf_ maps a board index to that
        // cell's position.
        if (found == cellOf_.constEnd()) {
            found = cellOf_.insert(index, static_cast<int>(cells_.size()));
            cells_.push_back(CellObjects{index, g.CellRect(object.x, object.y), {}});
        }
        cells_[static_cast<size_t>(*found)].objects.push_back(i);
    }
}

int BoardOverlay::ObjectCount(int index) const {
    auto found = cellOf_.constFind(index);
    return found == cellOf_.constEnd()
               ? 0
               : static_cast<int>(cells_[static_cast<size_t>(*found)].objects.size());
}

// For example, with s = 24, one object gets a 3-pixel margin: (left + 3, top + 3, 18, 18).
QRect BoardOverlay::PictureBox(int left, int top, int s, int count, int slot) {
    if (count <= 1) {
        const int margin = s / 8;
        return QRect(left + margin, top + margin, s - 2 * margin, s - 2 * margin);
    }
    // A pixel off the cell's top and left edges keeps the grid line between squares whole.
    const int half = s / 2;
    // For example, with s = 24, slot 1 is (left + 13, top + 1, 11, 11) and slot 2 is (left + 1,
    // top + 13, 11, 11).
    return QRect(left + (slot % 2) * half + 1, top + (slot / 2) * half + 1, half - 1, half - 1);
}

const QImage& BoardOverlay::Scaled(const PlacedObject& object, int size) {
    // The class name is lower-cased, so names that differ only in case share one scaled picture.
    const QString key = QString::number(static_cast<int>(object.kind)) + u'|' +
                        QString::number(size) + u'|' + object.className.toLower();
    auto found = scaled_.constFind(key);
    if (found != scaled_.constEnd()) return *found;
    ObjectPicture picture;
    if (source_) {
        picture = source_(object.kind, object.className);
    } else {
        picture.picture = ClassCatalogue::BuiltInIcon(DefaultIconKey(object.kind));
    }
    QImage image;
    // A class missing from the catalogue, or a null picture, is drawn as the missing picture at
    // the asked size.
    if (!picture.classKnown || picture.picture.isNull()) {
        image = FloorPictures::MissingPicture(size);
    } else {
        image = picture.picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // The picture is stored premultiplied because Blit blends on that assumption.
    return *scaled_.insert(key, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void BoardOverlay::PaintObjects(QImage& target) {
    // This per-paint map avoids building Scaled's string key for every object on a crowded board.
    QHash<PictureKey, QImage> pictures;
    for (const CellObjects& cell : cells_) {
        const int count = static_cast<int>(cell.objects.size());
        const int s = cell.cell.width();
        // A cell shows at most four pictures, taken in the order the objects were found.
        for (int slot = 0; slot < std::min(count, 4); ++slot) {
            const QRect box = PictureBox(cell.cell.left(), cell.cell.top(), s, count, slot);
            // In very small cells a quarter can have no width. For example, s = 1 with two objects
            // gives half = 0 and width −1, so nothing is drawn.
            if (box.width() <= 0) continue;
            const PlacedObject& object = objects_.at(cell.objects[static_cast<size_t>(slot)]);
            const PictureKey key{object.kind, box.width(), object.className};
            auto picture = pictures.constFind(key);
            if (picture == pictures.constEnd()) {
                picture = pictures.insert(key, Scaled(object, box.width()));
            }
            Blit(target, *picture, box.left(), box.top());
        }
        if (count <= 4) continue;
        // "+n" in a white box in the cell's bottom-right corner, over the fourth picture.
        const QString mark = QStringLiteral("+") + QString::number(count - 4);
        QFont sized = BoardRenderer::CaptionFont(6);
        // The mark's font is a third of the cell height, but never below 8 pixels.
        sized.setPixelSize(std::max(8, s / 3));
        const QFontMetrics metrics(sized);
        // It stays inside the fourth picture's quarter, so the other three show whole.
        const int w = std::min(s / 2 - 1, metrics.horizontalAdvance(mark) + 2);
        const int h = std::min(s / 2 - 1, metrics.height());
        // right() + 1 − w makes the box end exactly on the cell's last pixel.
        const QRect box(cell.cell.right() + 1 - w, cell.cell.bottom() + 1 - h, w, h);
        FillRect(target, box, qRgb(255, 255, 255));
        QPainter painter(&target);
        painter.setFont(sized);
        painter.setPen(Qt::black);
        // Clipping keeps any text that does not fit from spilling over the neighbouring pictures.
        painter.setClipRect(box);
        painter.drawText(box, Qt::AlignCenter, mark);
    }
}

void BoardOverlay::PaintStart(QImage& target, const BoardModel&) {
    // startRect_ is null whenever the last pass found no start point on the shown squares.
    if (startRect_.isNull()) return;
    const int s = startRect_.width();
    const int left = startRect_.left(), top = startRect_.top();
    const int pole = std::max(1, s / 12);
    const int poleX = left + s / 4;
    // For example, with s = 24 the pole is 2 pixels wide at left + 6, running from top + 4 for 16
    // pixels. The cloth spans left + 8 to left + 18 and is 8 pixels high.
    FillRect(target, QRect(poleX, top + s / 6, pole, s - 2 * (s / 6)), StartPoleColor);
    FillRect(target, QRect(poleX + pole, top + s / 6, left + 3 * s / 4 - poleX - pole, s / 3),
             StartFlagColor);
}

void BoardOverlay::PaintGrid(QImage& target, const BoardModel& board) {
    const int w = board.CellWidth(), h = board.CellHeight();
    const QRect area = shownCells_ & target.rect();
    if (area.isEmpty() || w <= 0 || h <= 0) return;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    // Lines run on the first pixel row and column of every shown cell but those of the first.
    const int x0 = shownCells_.left(), y0 = shownCells_.top();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
        // A horizontal line fills the whole clipped row, so that row needs no vertical-line
        // pixels.
        if (y > y0 && (y - y0) % h == 0) {
            std::fill(line + area.left(), line + area.right() + 1, GridColor);
            continue;
        }
        int x = x0 + w;
        // This jumps to the first vertical line at or right of the clipped area. For example, x0 =
        // 0, w = 24 and area.left() = 50 give 24 + 2 × 24 = 72.
        if (x < area.left()) x += (area.left() - x + w - 1) / w * w;
        for (; x <= area.right(); x += w) line[x] = GridColor;
    }
}

void BoardOverlay::PaintUnderWalls(QImage& target, const BoardModel& board) {
    uchar* bits = target.bits();  // once: scanLine checks for sharing on every call
    const qsizetype stride = target.bytesPerLine();
    const quint32 keep = 256 - BelowWallShare;
    for (const WallRect& wall : below_) {
        const QRect area =
            QRect(QPoint(wall.Left, wall.Top), QPoint(wall.Right - 1, wall.Bottom - 1)) &
            target.rect();
        // Red and blue blend together in one word, green in another.
        const QRgb color = OleColorToRgb(wall.Color);
        // Red and blue sit in separate 16-bit lanes, so multiplying by at most 256 never carries
        // between them. Each channel becomes (wall × 80 + pixel × 176) >> 8. For example, a black
        // wall over white gives (0 + 255 × 176) >> 8 = 175.
        const quint32 rb = (color & 0x00FF00FFu) * BelowWallShare;
        const quint32 g = (color & 0x0000FF00u) * BelowWallShare;
        for (int y = area.top(); y <= area.bottom() && !area.isEmpty(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = area.left(); x <= area.right(); ++x) {
                const quint32 p = line[x];
                // Alpha is forced opaque.
                line[x] = 0xFF000000u | (((rb + (p & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu) |
                          (((g + (p & 0x0000FF00u) * keep) >> 8) & 0x0000FF00u);
            }
        }
    }
    // The order is below-level walls, then grid, then objects, then start flag, so each layer
    // covers the ones before it.
    if (Options.ShowGrid) PaintGrid(target, board);
    PaintObjects(target);
    PaintStart(target, board);
}

void BoardOverlay::PaintOverWalls(QImage& target, const BoardModel& board,
                                  const std::vector<WallRect>& walls,
                                  const BoardRenderer& renderer) {
    // Readable walls (a width above one pixel): a wall in nearly its cell's colour gets a
    // one-pixel outline that stands out from it, on the pixels around it that no wall covers.
    if (Options.WallWidth <= 1 || walls.empty()) return;
    const QRect frame = target.rect();
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (const WallRect& wall : walls) {
        // A wall is judged against the cell under its top-left pixel. Walls off the grid or over
        // hidden cells get no outline.
        const int index = board.IndexAt(QPoint(wall.Left, wall.Top));
        if (index == 0 || !board.Cell(index).Visible) continue;
        const QRgb color = OleColorToRgb(wall.Color);
        if (ColorDistance(color, OleColorToRgb(board.Cell(index).BackColor)) >= NearColorDistance)
            continue;
        // Dark walls (gray below 128) get a white ring; lighter walls get a black one.
        const QRgb outline = qGray(color) < 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        // The wall's Right and Bottom are exclusive, so this ring lies one pixel outside the wall
        // on every side.
        const QRect ring =
            QRect(QPoint(wall.Left - 1, wall.Top - 1), QPoint(wall.Right, wall.Bottom));
        const auto put = [&](int x, int y) {
            // Pixels that are part of any wall are left alone, so adjacent walls are not cut by
            // the outline.
            if (frame.contains(x, y) && !renderer.IsWall(x, y)) {
                reinterpret_cast<QRgb*>(bits + y * stride)[x] = outline;
            }
        };
        for (int x = ring.left(); x <= ring.right(); ++x) {
            put(x, ring.top());
            put(x, ring.bottom());
        }
        for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
            put(ring.left(), y);
            put(ring.right(), y);
        }
    }
}

QString BoardOverlay::ToolTip(int index, const QString& shown) const {
    if (index <= 0) return shown;
    QStringList lines;
    // The start point comes first, followed by the captions of the cell's objects in found order.
    if (index == startCell_) lines << QStringLiteral("Startpunkt");
    auto found = cellOf_.constFind(index);
    if (found != cellOf_.constEnd()) {
        for (int i : cells_[static_cast<size_t>(*found)].objects)
            lines << objects_.at(i).Caption();
    }
    if (lines.isEmpty()) return shown;
    if (shown.isEmpty()) return lines.join(kLineEnd);
    // An object view lists the objects of its kind already: only what it lacks is added.
    QStringList out = shown.split(kLineEnd);
    const QStringList have = out;
    for (const QString& line : lines) {
        if (!have.contains(line)) out << line;
    }
    return out.join(kLineEnd);
}

}  // namespace mapedit
