#pragma once

#include <QImage>

#include "view/gfxengine.h"
#include "view/gfxrender2d.h"
#include "view/gfxrender3d.h"

namespace mapedit {

// Our software engine: 2D views (the board's level from above, or the whole level as a mini
// map) and 3D views (first person, with or without the mini map of the walls around), drawn
// into QImages on the user-interface thread.
class GfxSoftwareEngine : public GfxEngine {
    Q_OBJECT
public:
    void SetupEngine(QObject* reference, int a, int b, int c, int d, int e) override;
    // Starts when it is given the editor to draw; without one it reports failure.
    void InitEngine(GfxHost* mainWindow, const QString& keyPath, bool& ok) override;
    std::unique_ptr<GfxView> CreateView(const QString& name, int mode) override;
    void ShutdownEngine() override;

    bool IsRunning() const { return host_ != nullptr; }

private:
    GfxHost* host_ = nullptr;
};

// The top-down view. Standard style: the board's level at 24 pixels per square from the
// board's top-left square on; the wheel zooms about the pointer (2 to 128 pixels per square),
// dragging with the left button pans; the board's visible rectangle and the selected square
// are marked. Mini map style: the whole level fitted into the window, the board's visible
// rectangle outlined, a click scrolls the board there; the drawn level is kept and only the
// squares a change notice names are drawn again.
class GfxView2D : public GfxView {
    Q_OBJECT
public:
    explicit GfxView2D(GfxHost& host) : host_(host) {}

    void InitView(int width, int height, GfxSurface* picOut, QObject* window, int style,
                  bool& ok) override;
    void RenderView() override;
    void CloseView() override;
    void Wheel(const QPoint& pos, int delta) override;
    void MousePress(const QPoint& pos, Qt::MouseButton button) override;
    void MouseMove(const QPoint& pos, Qt::MouseButtons buttons) override;
    void MapChanged(const GfxChange& change) override;
    void BoardChanged() override;

    int Style() const { return style_; }
    // The standard style's scale and placement; the mini map's fitted view.
    View2D CurrentView() const;
    // The last picture rendered.
    const QImage& Frame() const { return frame_; }

private:
    void Invalidate();
    void RenderMiniMap(const Map& map, const GfxBoardState& board);

    GfxHost& host_;
    GfxSurface* surface_ = nullptr;
    int style_ = 1;
    QSize size_;
    bool placed_ = false;  // the standard style's view was placed once
    View2D view_;
    QPoint dragFrom_;
    QImage frame_;
    // The mini map's drawn level and what it was drawn of.
    QImage base_;
    const Map* baseMap_ = nullptr;
    qint32 baseLevel_ = 0;
    QSize baseMapSize_;
    QRect dirty_;  // squares to draw again, on baseLevel_
    bool baseValid_ = false;
};

// The first-person view, from the board's selected square, else the map's custom start
// point, else square 1, 1 of the board's level, looking north. Arrow keys or W, A, S, D step
// forward and back and turn a quarter; Page Up and Page Down go a level up (+1) and down.
class GfxView3D : public GfxView {
    Q_OBJECT
public:
    explicit GfxView3D(GfxHost& host) : host_(host) {}

    void InitView(int width, int height, GfxSurface* picOut, QObject* window, int style,
                  bool& ok) override;
    void RenderView() override;
    void CloseView() override;
    bool KeyPress(int key) override;
    void MapChanged(const GfxChange& change) override;

    int Style() const { return style_; }
    const ViewerPos& Position() const { return at_; }
    const QImage& Frame() const { return frame_; }

private:
    void Invalidate();

    GfxHost& host_;
    GfxSurface* surface_ = nullptr;
    int style_ = 1;
    bool placed_ = false;
    ViewerPos at_;
    QImage frame_;
};

}  // namespace mapedit
