#include "toolkit/progress.h"

#include <QtGlobal>
#include <limits>

namespace mapedit {

ProgressMeter::ProgressMeter(Progress* progress) : progress_(progress) {
    if (progress_) progress_->start(kScale);
}

ProgressMeter::~ProgressMeter() {
    if (progress_) progress_->finish();
}

void ProgressMeter::Phase(qint64 from, qint64 to, qint64 items) {
    from_ = qBound(qint64(0), from, kScale);
    span_ = qBound(qint64(0), to, kScale) - from_;
    items_ = qMax(qint64(1), items);
    next_ = progress_ ? 0 : std::numeric_limits<qint64>::max();
    Report(0);
}

void ProgressMeter::Report(qint64 done) {
    if (!progress_) return;
    done = qBound(qint64(0), done, items_);
    // done * span_ stays far inside 64 bits: items are squares or bytes, span_ at most 1000.
    const qint64 value = from_ + done * span_ / items_;
    if (value != shown_) {
        shown_ = value;
        progress_->setValue(value);
        progress_->processEvents();
    }
    // The first item count that reaches the next step of the scale.
    const qint64 step = value + 1 - from_;
    next_ =
        step > span_ ? std::numeric_limits<qint64>::max() : (step * items_ + span_ - 1) / span_;
}

}  // namespace mapedit
