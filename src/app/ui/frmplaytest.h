#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/demoplay.h"
#include "view/gfxpictures.h"

namespace mapedit {

// The demo game's play window of a test run: the player's view over the whole window. The
// arrow keys or W, A, S, D step forward and back and turn; entering a sector shows its title
// for a few seconds; Escape ends the test.
class frmPlayTest : public QWidget {
    Q_OBJECT
public:
    frmPlayTest(std::unique_ptr<DemoPlay> play, std::unique_ptr<GfxPictures> pictures,
                QWidget* parent = nullptr);
    ~frmPlayTest() override;

    DemoPlay& Play() { return *play_; }
    // The frame of the player's current place (drawn now if a key moved the player since the
    // last paint), and the sector title on show (empty when none).
    const QImage& Frame();
    QString ShownTitle() const { return shownTitle_; }
    // How many frames were drawn since the window opened.
    int FramesDrawn() const { return framesDrawn_; }

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A key moves the player at once; the frame is drawn when the window paints, once for all
    // the keys that came in between, so a held key never waits for frames it would not see.
    void Moved();
    void DrawFrame();

    std::unique_ptr<DemoPlay> play_;
    std::unique_ptr<GfxPictures> pictures_;
    QImage frame_;
    bool frameStale_ = true;
    int framesDrawn_ = 0;
    QString shownTitle_;
    QTimer titleTimer_;
};

}  // namespace mapedit
