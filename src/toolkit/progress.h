#pragma once

#include <QtGlobal>

namespace mapedit {

// Long loops report here; the main window connects it to its progress bar, the command line to
// nothing. processEvents lets the user interface breathe between steps.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void start(qint64 maximum) = 0;  // value 0 of maximum, shown
    virtual void setValue(qint64 value) = 0;
    virtual void finish() = 0;  // hidden
    virtual void processEvents() {}
};

// For callers that show no progress.
class NoProgress : public Progress {
public:
    void start(qint64) override {}
    void setValue(qint64) override {}
    void finish() override {}
};

// Drives a Progress through a job of several phases on a scale of 1000: each phase covers a
// part of the scale and counts its own items. However many items there are, the bar moves and
// events are processed at most once per step of the scale, so a loop may call At per item.
class ProgressMeter {
public:
    static constexpr qint64 kScale = 1000;

    // progress may be null: the meter then reports nothing.
    explicit ProgressMeter(Progress* progress);
    ~ProgressMeter();  // finishes the progress
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    // The next phase runs from `from` to `to` on the scale and has `items` items.
    void Phase(qint64 from, qint64 to, qint64 items);
    // `done` items of the present phase are done.
    void At(qint64 done) {
        if (done >= next_) Report(done);
    }

private:
    void Report(qint64 done);

    Progress* progress_;
    qint64 from_ = 0, span_ = 0, items_ = 1;
    qint64 shown_ = -1;
    qint64 next_ = 0;
};

}  // namespace mapedit
