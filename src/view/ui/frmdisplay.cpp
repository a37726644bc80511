/*
 * Hosts one engine view in a top-level window. frmDisplay owns the view and a child picture box
 * that fills it, and passes resizes and keys to the view and the user's close to its owner. The
 * box forwards paints, wheel, presses and moves to the view it was given and shows the last image
 * handed to Present. Its view pointer is cleared in Terminate before the view closes and set only
 * after an InitView that succeeded, so events reach only a ready view.
 */
#include "view/ui/frmdisplay.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "toolkit/systools.h"

namespace mapedit {

GfxPictureBox::GfxPictureBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picOut"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void GfxPictureBox::Present(const QImage& image) {
    picture_ = image;
}

void GfxPictureBox::paintEvent(QPaintEvent*) {
    // The view is asked to render before the last presented picture is drawn; whatever the picture
    // does not cover stays black.
    if (view_) view_->RenderView();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
}

void GfxPictureBox::wheelEvent(QWheelEvent* event) {
    if (view_) view_->Wheel(event->position().toPoint(), event->angleDelta().y());
    // Accepted even without a view, so the wheel does not pass on to the parent.
    event->accept();
}

void GfxPictureBox::mousePressEvent(QMouseEvent* event) {
    if (view_) view_->MousePress(event->position().toPoint(), event->button());
}

void GfxPictureBox::mouseMoveEvent(QMouseEvent* event) {
    if (view_) view_->MouseMove(event->position().toPoint(), event->buttons());
}

frmDisplay::frmDisplay(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmDisplay"));
    setWindowTitle(QStringLiteral("Display"));
    setFocusPolicy(Qt::StrongFocus);
    picOut_ = new GfxPictureBox(this);
    resize(400, 300);
    picOut_->setGeometry(0, 0, width(), height());
}

frmDisplay::~frmDisplay() {
    Terminate();
}

bool frmDisplay::Create(GfxEngine& engine, int VMode, int VStyle) {
    view_ = engine.CreateView(SysTools::UniqueName(), VMode);
    if (!view_) return false;
    style_ = VStyle;
    // InitView takes picOut's width and height, so picOut is sized to the window first.
    picOut_->setGeometry(0, 0, width(), height());
    bool ok = false;
    view_->InitView(picOut_->width(), picOut_->height(), picOut_, this, VStyle, ok);
    // Recorded so the resize that comes with showing at this size does not initialise the view
    // again.
    initSize_ = picOut_->size();
    if (ok) picOut_->SetView(view_.get());
    return ok;
}

void frmDisplay::Terminate() {
    if (!view_) return;
    picOut_->SetView(nullptr);
    view_->CloseView();
    view_.reset();
}

void frmDisplay::InitAtSize() {
    // Showing the window delivers the size it was made at once more.
    if (!view_ || picOut_->size() == initSize_) return;
    initSize_ = picOut_->size();
    bool ok = false;
    view_->InitView(picOut_->width(), picOut_->height(), picOut_, this, style_, ok);
    // A size the view cannot take (nothing left of the window) shows nothing until the next.
    picOut_->SetView(ok ? view_.get() : nullptr);
    picOut_->update();
}

void frmDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    picOut_->setGeometry(0, 0, width(), height());
    InitAtSize();
}

void frmDisplay::changeEvent(QEvent* event) {
    // The caption is set on each activation; SetTitle alone leaves it unchanged.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) setWindowTitle(title_);
    QWidget::changeEvent(event);
}

void frmDisplay::keyPressEvent(QKeyEvent* event) {
    if (view_ && view_->KeyPress(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmDisplay::closeEvent(QCloseEvent* event) {
    // The owner reached by closedByUser decides what becomes of the window and its view.
    event->accept();
    emit closedByUser(this);
}

}  // namespace mapedit
