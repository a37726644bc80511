#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

#include "view/gfxpictures.h"

namespace mapedit {

class Map;

// What the board shows, as the views mark and follow it.
struct GfxBoardState {
    qint32 Level = 1;
    QRect Visible;  // the squares the board shows; empty: none
    qint32 SelX = 0, SelY = 0, SelL = 0;
};

// The editor as the engine's views see it: what InitEngine receives as the main window's
// handle. Everything is read afresh for each frame, so the views never hold on to a map.
class GfxHost {
public:
    virtual ~GfxHost() = default;
    virtual const Map* OpenMap() const = 0;  // nullptr while no map is open
    virtual GfxBoardState BoardState() const = 0;
    virtual const GfxPictures& Pictures() const = 0;
    virtual const GfxObjects* Objects() const = 0;  // nullptr: none drawn
    // Scrolls the board so that the square lies in its middle (a mini map click).
    virtual void ScrollBoardTo(qint32 x, qint32 y) = 0;
};

// The picture box a view draws into: what InitView receives as picOut's handle.
class GfxSurface {
public:
    virtual ~GfxSurface() = default;
    // Shows this picture now (RenderView's result).
    virtual void Present(const QImage& image) = 0;
    // Asks for a repaint, which calls RenderView.
    virtual void Invalidate() = 0;
};

// A change of the open map, as the document's notices tell it.
struct GfxChange {
    enum class Kind { Squares, Walls, Sectors, Properties, Objects };
    Kind kind = Kind::Squares;
    qint32 level = 0;  // Squares, Walls, Objects: the level and squares changed
    QRect squares;
};

// A view the engine made for one graphic view window. The first three calls are those the
// editor relies on; the rest feed it the window's input and the map's change notices.
class GfxView : public QObject {
    Q_OBJECT
public:
    // style 1 standard, 2 mini map; ok tells whether the view is ready. Called again with the
    // new size when the window is resized.
    virtual void InitView(int width, int height, GfxSurface* picOut, QObject* window, int style,
                          bool& ok) = 0;
    virtual void RenderView() = 0;
    virtual void CloseView() = 0;

    // Qt key codes; true when the view used the key.
    virtual bool KeyPress(int key) {
        Q_UNUSED(key);
        return false;
    }
    // delta in eighths of a degree, as a wheel reports it.
    virtual void Wheel(const QPoint& pos, int delta) {
        Q_UNUSED(pos);
        Q_UNUSED(delta);
    }
    virtual void MousePress(const QPoint& pos, Qt::MouseButton button) {
        Q_UNUSED(pos);
        Q_UNUSED(button);
    }
    virtual void MouseMove(const QPoint& pos, Qt::MouseButtons buttons) {
        Q_UNUSED(pos);
        Q_UNUSED(buttons);
    }
    virtual void MapChanged(const GfxChange& change) { Q_UNUSED(change); }
    // The board scrolled, changed level or selected another square.
    virtual void BoardChanged() {}
};

// A graphics engine, made by its class name through a GfxRegistry. Calls in the order of use:
// SetupEngine once after creation, InitEngine, then CreateView per window, ShutdownEngine
// before it is dropped.
class GfxEngine : public QObject {
    Q_OBJECT
public:
    virtual void SetupEngine(QObject* reference, int a, int b, int c, int d, int e) = 0;
    virtual void InitEngine(GfxHost* mainWindow, const QString& keyPath, bool& ok) = 0;
    // mode 1 2D, 2 3D; nullptr when the engine makes no such view.
    virtual std::unique_ptr<GfxView> CreateView(const QString& name, int mode) = 0;
    virtual void ShutdownEngine() = 0;
};

}  // namespace mapedit
