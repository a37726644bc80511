#include "toolkit/progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace mapedit {
namespace {

using ::testing::ElementsAre;

// The values the bar was given, with "E" for each time events were processed.
class RecordingProgress : public Progress {
public:
    void start(qint64 maximum) override { log.push_back(-maximum); }
    void setValue(qint64 value) override { values.push_back(value); }
    void finish() override { finished = true; }
    void processEvents() override { ++events; }

    std::vector<qint64> log;
    std::vector<qint64> values;
    int events = 0;
    bool finished = false;
};

// However many items a phase counts, the bar moves through each step of its part of the scale
// once, in order, and events are processed once per step.
TEST(ProgressMeterTest, ReportsEachStepOnceWhateverTheItemCount) {
    const struct {
        qint64 from, to, items;
        qint64 first, last;
        size_t reports;
    } cases[] = {
        {0, 1000, 10, 0, 1000, 11},             // fewer items than steps: every item
        {0, 1000, 5'000'000, 0, 1000, 1001},    // many items: every step
        {100, 250, 64'000'000, 100, 250, 151},  // a part of the scale
        {700, 700, 99, 700, 700, 1},            // an empty part: its start only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to << " over " << c.items);
        RecordingProgress progress;
        {
            ProgressMeter meter(&progress);
            meter.Phase(c.from, c.to, c.items);
            // Large counts are walked in uneven strides, as runs of a column are.
            for (qint64 done = 0; done <= c.items; done += 1 + done % 7 * (c.items / 100'000)) {
                meter.At(done);
            }
            meter.At(c.items);
        }
        EXPECT_THAT(progress.log, ElementsAre(-ProgressMeter::kScale));
        ASSERT_EQ(progress.values.size(), c.reports);
        EXPECT_EQ(progress.values.front(), c.first);
        EXPECT_EQ(progress.values.back(), c.last);
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
        EXPECT_EQ(std::adjacent_find(progress.values.begin(), progress.values.end()),
                  progress.values.end());
        EXPECT_EQ(progress.events, static_cast<int>(c.reports));
        EXPECT_TRUE(progress.finished);
    }
}

// Phases follow each other on one scale; counts beyond a phase's items stay at its end, and a
// meter without a progress reports nothing at all.
TEST(ProgressMeterTest, PhasesShareOneScale) {
    RecordingProgress progress;
    {
        ProgressMeter meter(&progress);
        meter.Phase(0, 100, 4);
        meter.At(2);
        meter.At(9);
        meter.Phase(100, 1000, 3);
        meter.At(1);
        meter.At(3);
    }
    EXPECT_THAT(progress.values, ElementsAre(0, 50, 100, 400, 1000));
    EXPECT_TRUE(progress.finished);

    ProgressMeter silent(nullptr);
    silent.Phase(0, 1000, 10);
    silent.At(5);
}

}  // namespace
}  // namespace mapedit
