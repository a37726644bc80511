#pragma once

#include <QImage>
#include <QTimer>
#include <memory>
#include <ostream>

#include "document/map.h"
#include "document/modmapedit.h"
#include "support/printing.h"
#include "support/testmap.h"
#include "view/boardcolors.h"
#include "view/ui/boardwidget.h"
#include "view/ui/mapview.h"
#include "view/viewmodes.h"

namespace mapedit::test {

// A map of the given size with the sector "default" on every square.
inline std::unique_ptr<Map> MakeMap(qint32 countX, qint32 countY, qint32 countL = 1) {
    return MakeTestMap({.countX = countX, .countY = countY, .countL = countL});
}

inline void SetWall(Map& map, qint32 x, qint32 y, qint32 l, int index, bool enabled,
                    qint32 thickness, const QString& color) {
    Wall wall = map.Square(x, y, l).Wall(index);
    wall.SetEnabled(enabled);
    wall.SetThickness(thickness);
    wall.SetColor(color);
}

// An open map on a shown board of columns x rows cells in the given view mode.
struct BoardFixture {
    ModMapEdit state;
    std::unique_ptr<MapView> view;

    BoardFixture(qint32 countX, qint32 countY, int columns, int rows, int viewMode = 0,
                 qint32 countL = 1) {
        state.Document.Open(MakeMap(countX, countY, countL), QStringLiteral("Test"));
        view = std::make_unique<MapView>(state, state.Document);
        view->ViewMode = static_cast<qint16>(viewMode);
        Resize(columns, rows);
        view->show();
        view->UpdateMapBase();
        view->tmrAutoUpdate()->stop();  // the resize's deferred rebuild is not under test
    }

    Map& map() { return *state.Document.map(); }

    void Resize(int columns, int rows) {
        const int cell = CellSizeForViewMode(view->ViewMode);
        const int bars = view->ScrollBarExtent();
        view->resize(columns * cell + bars, rows * cell + bars);
    }

    // The painted board surface.
    QImage Grab() {
        return view->lblSquare()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

inline QRgb Bgr(quint32 color) {
    return OleColorToRgb(color) | 0xFF000000u;
}

// The colours the board tests find in its pixels.
inline const QRgb Face = Bgr(ButtonFaceColor);
inline const QRgb Red = qRgb(255, 0, 0);
inline const QRgb Green = qRgb(0, 255, 0);
inline const QRgb Blue = qRgb(0, 0, 255);

}  // namespace mapedit::test
