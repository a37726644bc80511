#pragma once

#include <QElapsedTimer>

#include "toolkit/progress.h"

class QProgressBar;

namespace mapedit {

// Long operations report through this onto the main window's progress bar pbrOp. The bar shows
// once an operation has run for a moment (so a quick save does not flash it) and hides when it
// finishes. While it runs the window repaints, but the user's clicks and keys wait until it is
// done: the operation reads or replaces the open map, which no edit may touch meanwhile.
class ProgressBarProgress : public Progress {
public:
    static constexpr int kShowAfterMs = 250;

    explicit ProgressBarProgress(QProgressBar& bar) : bar_(bar) {}

    void start(qint64 maximum) override;
    void setValue(qint64 value) override;
    void finish() override;
    void processEvents() override;

    // How long an operation runs before the bar shows; 0 shows it at once.
    void SetShowAfter(int ms) { showAfterMs_ = ms; }

private:
    QProgressBar& bar_;
    int showAfterMs_ = kShowAfterMs;
    QElapsedTimer running_;
    // Values beyond the bar's int range are divided down to it.
    qint64 divisor_ = 1;
};

}  // namespace mapedit
