#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "document/placedobjects.h"
#include "view/boardmodel.h"
#include "view/walls.h"

namespace mapedit {

class BoardRenderer;
class Map;
struct ModMapEdit;

// What the board shows besides the cells and walls of its level. All off (and walls one pixel
// wide) is the board as the view modes paint it.
struct BoardOptions {
    bool ShowObjects = false;     // "Objekte anzeigen": placed objects with their class pictures
    bool ShowLevelBelow = false;  // "Ebene darunter anzeigen": faint walls of the level below
    bool ShowGrid = false;        // "Gitter anzeigen": thin lines between squares
    // "Wandstärke auf dem Brett": the least wall width at 100 %, 1 to 3. Above 1, walls in
    // nearly their cell's colour also get a contrasting outline.
    int WallWidth = 1;
    bool operator==(const BoardOptions&) const = default;
};

// The grid's colour: a blue grey that none of the demo maps uses for a wall.
constexpr QRgb GridColor = 0xFF8CA0BEu;
// The start point's flag: a dark pole and a red cloth.
constexpr QRgb StartPoleColor = 0xFF202020u;
constexpr QRgb StartFlagColor = 0xFFE02828u;
// A wall of the level below keeps this share (of 256) of its colour over what lies under it.
constexpr int BelowWallShare = 80;
// Walls whose colour differs from the cell's by less than this (sum over red, green, blue) get
// a contrasting one-pixel outline.
constexpr int NearColorDistance = 96;

// A class's picture for the board, at any size; classKnown false marks the object's class as
// missing from the catalogue.
struct ObjectPicture {
    QImage picture;
    bool classKnown = true;
};
using ObjectPictureSource =
    std::function<ObjectPicture(ObjectKind kind, const QString& className)>;

// The catalogue's class pictures: the large picture under the class's picture key, else the
// kind's built-in icon; a class the kind's list does not hold is missing.
ObjectPictureSource CataloguePictures(ModMapEdit& state);

// What the painter adds to the board: drawn between the floor pictures and the walls, and
// after the walls, and the tooltip text it adds to a cell.
class BoardLayer {
public:
    virtual ~BoardLayer() = default;
    virtual void PaintUnderWalls(QImage& target, const BoardModel& board) = 0;
    virtual void PaintOverWalls(QImage& target, const BoardModel& board,
                                const std::vector<WallRect>& walls,
                                const BoardRenderer& renderer) = 0;
    // The tooltip of cell `index` given what the board shows there already ("" for none).
    virtual QString ToolTip(int index, const QString& shown) const = 0;
};

// The board options' drawing. A redraw pass hands it the open map, the placed objects and the
// pass's geometry; the board's painter then calls it as a BoardLayer. Objects are taken from the
// placed-object cache on passes with contents; the level below on passes with walls.
class BoardOverlay : public BoardLayer {
public:
    BoardOptions Options;

    void SetPictureSource(ObjectPictureSource source);
    // Forgets the scaled pictures (the catalogue changed).
    void ClearPictures() { scaled_.clear(); }
    // Forgets everything a pass found (the board was rebuilt or cleared).
    void Clear();

    // One redraw pass over the squares `shown` (map coordinates) of the geometry's level, with
    // contents and with walls as the pass paints them; wallsShown false (the sector map) shows
    // no level below.
    void Pass(Map& map, PlacedObjects* objects, const BoardGeometry& geometry, const QRect& shown,
              bool contents, bool lines, bool wallsShown = true);
    // The objects part of a pass, for a list at hand.
    void PutObjects(QList<PlacedObject> objects, const BoardGeometry& geometry,
                    const QRect& shown);

    void PaintUnderWalls(QImage& target, const BoardModel& board) override;
    void PaintOverWalls(QImage& target, const BoardModel& board,
                        const std::vector<WallRect>& walls,
                        const BoardRenderer& renderer) override;
    QString ToolTip(int index, const QString& shown) const override;

    const std::vector<WallRect>& BelowWalls() const { return below_; }
    // The cell of the start point, 0 when it is not on the board.
    int StartCell() const { return startCell_; }
    // How many objects a cell holds on the board (0 for none).
    int ObjectCount(int index) const;

    // The box of an object's picture: objects 0 to 3 of `count` in a cell at (left, top) of
    // size s. One object fills the cell but for an eighth on each side; more take the quarters
    // in reading order.
    static QRect PictureBox(int left, int top, int s, int count, int slot);

private:
    struct CellObjects {
        int index = 0;
        QRect cell;
        std::vector<int> objects;  // into objects_, in the order found
    };
    const QImage& Scaled(const PlacedObject& object, int size);
    void PaintObjects(QImage& target);
    void PaintStart(QImage& target, const BoardModel& board);
    void PaintGrid(QImage& target, const BoardModel& board);

    ObjectPictureSource source_;
    QHash<QString, QImage> scaled_;  // by kind, class and size
    QImage missing_;
    QList<PlacedObject> objects_;
    std::vector<CellObjects> cells_;
    QHash<int, int> cellOf_;  // board index to cells_
    std::vector<WallRect> below_;
    QRect shownCells_;  // the pixels of the shown squares' cells
    int startCell_ = 0;
    QRect startRect_;
};

}  // namespace mapedit
