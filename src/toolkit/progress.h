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
    virtual void finish() = 0;               // hidden
    virtual void processEvents() {}
};

// For callers that show no progress.
class NoProgress : public Progress {
public:
    void start(qint64) override {}
    void setValue(qint64) override {}
    void finish() override {}
};

}  // namespace mapedit
