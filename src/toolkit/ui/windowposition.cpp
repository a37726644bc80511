/*
 * Saves and restores window geometry through SettingsStore under keys built from objectName, and
 * keeps windows inside their screen. FitInside does the placement arithmetic and KeepOnScreen
 * applies it to the screen under the window's centre. ShownOnScreen repeats that from each show
 * until the window has its frame.
 */
#include "toolkit/ui/windowposition.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "toolkit/conv.h"
#include "toolkit/settingskeys.h"
#include "toolkit/settingsstore.h"

namespace mapedit {

namespace {

using namespace SettingsKeys;

std::optional<qint32> readValue(const SettingsStore& store, const QString& form,
                                const char* suffix) {
    const QString text =
        store.get(QString::fromLatin1(kApp), QString::fromLatin1(kSection),
                  form + QLatin1String(suffix), QString::fromLatin1(kPositionDefault));
    // Conv turns the stored text into a number; nullopt, as for a value out of range, makes
    // RestoreWindowPosition give up.
    return Conv::roundToInt32(Conv::leadingNumber(text));
}

bool writeValue(SettingsStore& store, const QString& form, const char* suffix, int value) {
    return store.set(QString::fromLatin1(kApp), QString::fromLatin1(kSection),
                     form + QLatin1String(suffix), QString::number(value));
}

}  // namespace

bool RestoreWindowPosition(QWidget& window, const SettingsStore& store, bool positionOnly) {
    const QString form = window.objectName();
    if (form.isEmpty()) return false;
    const auto left = readValue(store, form, kLeft);
    // A stored left of -1 marks a window never saved; top is checked only for range.
    if (!left || *left == -1) return false;
    const auto top = readValue(store, form, kTop);
    if (!top) return false;
    window.move(*left, *top);
    if (!positionOnly) {
        const auto width = readValue(store, form, kWidth);
        const auto height = readValue(store, form, kHeight);
        // A window of no size could never be found again; keep what it has instead.
        const int w = width && *width >= 1 ? *width : window.width();
        const int h = height && *height >= 1 ? *height : window.height();
        window.resize(w, h);
    }
    return true;
}

QRect FitInside(const QRect& frame, const QRect& available) {
    // With start 1900 and length 400 in 0..1920, min(1900, 1520) gives 1520. With length 2000,
    // min(1900, -80) gives -80, which max raises to 0.
    const auto fit = [](int start, int length, int areaStart, int areaLength) {
        // Past the far edge first, then the near edge wins for a frame larger than the area.
        return std::max(std::min(start, areaStart + areaLength - length), areaStart);
    };
    QRect placed = frame;
    placed.moveTo(fit(frame.left(), frame.width(), available.left(), available.width()),
                  fit(frame.top(), frame.height(), available.top(), available.height()));
    return placed;
}

void KeepOnScreen(QWidget& window) {
    const QRect frame = window.frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    // A centre off every screen falls back to the window's own screen; with neither, nothing
    // moves.
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) return;
    const QRect placed = FitInside(frame, screen->availableGeometry());
    // The window moves by the frame's shift, so the offset between its frame and pos() is kept.
    if (placed.topLeft() != frame.topLeft())
        window.move(window.pos() + (placed.topLeft() - frame.topLeft()));
}

namespace {

// Watches one window: from its show until the window system has framed it, every move and
// resize brings the frame back inside the screen.
class ShownOnScreen : public QObject {
public:
    // Being parented to the window, the watcher is deleted along with it.
    explicit ShownOnScreen(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false on every path lets each event reach the window as usual.
        if (watched != &window_) return false;
        switch (event->type()) {
            case QEvent::Show:
                settling_ = true;
                Fit();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                // This only runs while settling, so once the frame is there, the user's own moves
                // and resizes pass untouched.
                if (settling_) Fit();
                break;
            case QEvent::Hide:
                // A hide ends settling so that the next Show starts it again.
                settling_ = false;
                break;
            default:
                break;
        }
        return false;
    }

private:
    void Fit() {
        KeepOnScreen(window_);
        // A frameless window is whole as it is; any other is framed once its frame is larger.
        if ((window_.windowFlags() & Qt::FramelessWindowHint) ||
            window_.frameGeometry() != window_.geometry()) {
            // Until this point each Move or Resize calls Fit again.
            settling_ = false;
        }
    }

    QWidget& window_;
    bool settling_ = false;
};

}  // namespace

void KeepOnScreenWhenShown(QWidget& window) {
    // No pointer is kept; the watcher lives on as the window's child.
    new ShownOnScreen(window);
}

bool SaveWindowPosition(const QWidget& window, SettingsStore& store) {
    const QString form = window.objectName();
    if (form.isEmpty()) return false;
    const QPoint pos = window.pos();
    bool ok = writeValue(store, form, kLeft, pos.x());
    // Each write runs before the && ok check, so a failed one does not skip the rest, and ok is
    // true only if all four writes succeeded.
    ok = writeValue(store, form, kTop, pos.y()) && ok;
    ok = writeValue(store, form, kWidth, window.width()) && ok;
    ok = writeValue(store, form, kHeight, window.height()) && ok;
    return ok;
}

}  // namespace mapedit
