#pragma once

#include "toolkit/progress.h"

class QProgressBar;

namespace mapedit {

// Long operations report through this onto the main window's progress bar pbrOp, which shows
// while they run and hides when they finish.
class ProgressBarProgress : public Progress {
public:
    explicit ProgressBarProgress(QProgressBar& bar) : bar_(bar) {}

    void start(qint64 maximum) override;
    void setValue(qint64 value) override;
    void finish() override;
    void processEvents() override;

private:
    QProgressBar& bar_;
    // Values beyond the bar's int range are divided down to it.
    qint64 divisor_ = 1;
};

}  // namespace mapedit
