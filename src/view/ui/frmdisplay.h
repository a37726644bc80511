#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

#include "view/gfxengine.h"

namespace mapedit {

// picOut: the picture box the view draws into. It shows what the view presented last and asks
// the view to render whenever it must repaint.
class GfxPictureBox : public QWidget, public GfxSurface {
    Q_OBJECT
public:
    explicit GfxPictureBox(QWidget* parent = nullptr);

    void SetView(GfxView* view) { view_ = view; }
    void Present(const QImage& image) override;
    void Invalidate() override { update(); }
    // What the view presented last.
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    GfxView* view_ = nullptr;
    QImage picture_;
};

// A graphic view window: its Title shows as the caption while it is active and in the view
// menu's removal list; picOut fills the window, and the engine's view draws into it.
class frmDisplay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
public:
    explicit frmDisplay(QWidget* parent = nullptr);
    ~frmDisplay() override;

    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Asks the engine for a view of the mode (1 2D, 2 3D) and initialises it at picOut's size in
    // the style (1 standard, 2 mini map); true only when the view is ready.
    bool Create(GfxEngine& engine, int VMode, int VStyle);
    // Closes the view, if there is one, and drops it.
    void Terminate();

    GfxPictureBox* picOut() const { return picOut_; }
    GfxView* View() const { return view_.get(); }

signals:
    // The user closed the window; whoever keeps the views takes it off their list.
    void closedByUser(mapedit::frmDisplay* display);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InitAtSize();

    QString title_;
    GfxPictureBox* picOut_;
    std::unique_ptr<GfxView> view_;
    int style_ = 1;
    QSize initSize_;  // the size the view was last initialised at
};

}  // namespace mapedit
