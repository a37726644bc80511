#include "app/ui/progressbar.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <limits>

namespace mapedit {

void ProgressBarProgress::start(qint64 maximum) {
    constexpr qint64 kLimit = std::numeric_limits<int>::max();
    if (maximum < 0) maximum = 0;
    divisor_ = maximum > kLimit ? maximum / kLimit + 1 : 1;
    bar_.setRange(0, static_cast<int>(maximum / divisor_));
    bar_.setValue(0);
    bar_.show();
}

void ProgressBarProgress::setValue(qint64 value) {
    const qint64 scaled = qBound(qint64(bar_.minimum()), value / divisor_, qint64(bar_.maximum()));
    bar_.setValue(static_cast<int>(scaled));
}

void ProgressBarProgress::finish() {
    bar_.hide();
}

void ProgressBarProgress::processEvents() {
    QCoreApplication::processEvents();
}

}  // namespace mapedit
