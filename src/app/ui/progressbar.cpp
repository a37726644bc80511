/*
 * Drives a QProgressBar from 64-bit progress values. start scales the maximum into the bar's int
 * range and starts the timer, setValue moves the bar and shows it once the delay has passed, and
 * finish stops the timer and hides the bar, so a later setValue cannot show it again.
 */
#include "app/ui/progressbar.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <limits>

namespace mapedit {

void ProgressBarProgress::start(qint64 maximum) {
    constexpr qint64 kLimit = std::numeric_limits<int>::max();
    if (maximum < 0) maximum = 0;
    // The divisor is the smallest whole step that brings the maximum within int. For example,
    // 5,000,000,000 / 2,147,483,647 is 2, plus 1 gives 3, for a range of 0 to 1,666,666,666.
    divisor_ = maximum > kLimit ? maximum / kLimit + 1 : 1;
    bar_.setRange(0, static_cast<int>(maximum / divisor_));
    bar_.setValue(0);
    running_.start();
    if (showAfterMs_ <= 0) bar_.show();
}

void ProgressBarProgress::setValue(qint64 value) {
    // Values below 0 or above the maximum are clamped, so overshooting reports fill the bar and go
    // no further.
    const qint64 scaled = qBound(qint64(bar_.minimum()), value / divisor_, qint64(bar_.maximum()));
    bar_.setValue(static_cast<int>(scaled));
    // With a positive delay the bar appears only on the first setValue after the delay, not on its
    // own.
    if (bar_.isHidden() && running_.isValid() && running_.elapsed() >= showAfterMs_) bar_.show();
}

void ProgressBarProgress::finish() {
    running_.invalidate();
    bar_.hide();
}

void ProgressBarProgress::processEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace mapedit
