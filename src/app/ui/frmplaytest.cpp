/*
 * Runs a test of the demo game in its own window. Keys move the player through DemoPlay, and
 * paintEvent renders the view into an off-screen image and scales it over the whole window. Every
 * change goes through Moved, which marks the image stale, picks up a newly entered sector's title
 * and schedules a repaint. A single-shot timer clears the title three seconds after it last
 * appeared, and closing emits finished.
 */
#include "app/ui/frmplaytest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace mapedit {

namespace {

// The view is drawn at half the window's size at most, then scaled up: the software engine
// stays quick on a large screen.
constexpr int kMaxFrameWidth = 800;

}  // namespace

frmPlayTest::frmPlayTest(std::unique_ptr<DemoPlay> play, std::unique_ptr<GfxPictures> pictures,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), play_(std::move(play)), pictures_(std::move(pictures)) {
    setObjectName(QStringLiteral("frmPlayTest"));
    setWindowTitle(QStringLiteral("Orvo! Test"));
    // The scaled image covers the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(800, 600);
    titleTimer_.setSingleShot(true);
    titleTimer_.setInterval(3000);
    connect(&titleTimer_, &QTimer::timeout, this, [this] {
        shownTitle_.clear();
        update();
    });
    Moved();
}

frmPlayTest::~frmPlayTest() = default;

const QImage& frmPlayTest::Frame() {
    if (frameStale_) DrawFrame();
    return frame_;
}

void frmPlayTest::Moved() {
    if (play_->Entered()) {
        shownTitle_ = play_->TakeEntered();
        // Restarting the timer gives each newly entered title its full three seconds.
        titleTimer_.start();
    }
    frameStale_ = true;
    update();
}

void frmPlayTest::DrawFrame() {
    const int w = std::max(1, std::min(width(), kMaxFrameWidth));
    // The width is capped at kMaxFrameWidth and the height scaled to keep the window's aspect:
    // 1600 by 900 gives 800 by 450, while 640 by 480 stays as is. The max(1, ...) guards stop a
    // zero-sized window from dividing by zero or making an empty image.
    const int h = std::max(1, height() * w / std::max(1, width()));
    if (frame_.size() != QSize(w, h)) frame_ = QImage(w, h, QImage::Format_RGB32);
    play_->Render(*pictures_, frame_);
    frameStale_ = false;
    ++framesDrawn_;
}

void frmPlayTest::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_W:
            if (!play_->Step(true)) QApplication::beep();
            break;
        case Qt::Key_Down:
        case Qt::Key_S:
            if (!play_->Step(false)) QApplication::beep();
            break;
        case Qt::Key_Left:
        case Qt::Key_A:
            play_->Turn(true);
            break;
        case Qt::Key_Right:
        case Qt::Key_D:
            play_->Turn(false);
            break;
        case Qt::Key_Escape:
            close();
            // Returns without calling Moved, since nothing moved and the window is closing.
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    Moved();
}

void frmPlayTest::paintEvent(QPaintEvent*) {
    if (frameStale_) DrawFrame();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), frame_);
    if (shownTitle_.isEmpty()) return;
    QFont font = painter.font();
    font.setPointSize(std::max(12, height() / 24));
    font.setBold(true);
    painter.setFont(font);
    // The title band sits in the second eighth of the height and is drawn twice: first a
    // translucent black copy two pixels down and right as a shadow, then the light text on top.
    const QRect band(0, height() / 8, width(), height() / 8);
    painter.setPen(QColor(0, 0, 0, 200));
    painter.drawText(band.translated(2, 2), Qt::AlignCenter, shownTitle_);
    painter.setPen(QColor(255, 236, 170));
    painter.drawText(band, Qt::AlignCenter, shownTitle_);
}

void frmPlayTest::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Moved();
}

void frmPlayTest::closeEvent(QCloseEvent* event) {
    event->accept();
    emit finished();
}

}  // namespace mapedit
