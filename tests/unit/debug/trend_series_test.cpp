#include "core/debug/trend_series.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace veltrane;

namespace {

DebugReport values(std::uint8_t slave, std::vector<std::uint16_t> registers) {
    DebugReport report;
    report.slave = slave;
    report.start = 100;
    for (const std::uint16_t v : registers) {
        report.data.push_back(static_cast<std::uint8_t>(v >> 8));
        report.data.push_back(static_cast<std::uint8_t>(v));
    }
    return report;
}

DebugReport outcome(std::uint8_t slave, std::uint8_t status) {
    DebugReport report;
    report.slave = slave;
    report.start = 100;
    report.status = status;
    return report;
}

const LiveKey a{1, 1, 100}, b{1, 2, 100}, c{2, 1, 100};

TEST(TrendSeries, FollowsTheSelectedCommandsOnly) {
    TrendSeries series;
    series.record(a, values(1, {9}), 5);  // nothing selected yet
    series.select({a, b});
    series.record(a, values(1, {1, 65535}), 10);
    series.record(c, values(1, {7}), 11);
    series.record(b, outcome(2, report_status::Timeout), 12);
    series.record(a, outcome(1, report_status::Exception), 13);
    series.record(a, outcome(1, report_status::Error), 14);
    series.record(a, values(1, {2, 3}), 15);
    series.record(a, outcome(1, 7), 16);  // not a status: nothing

    ASSERT_EQ(series.tracks().size(), 2u);
    const TrendTrack& first = series.tracks()[0];
    EXPECT_EQ(first.key, a);
    ASSERT_EQ(first.samples.size(), 2u);
    EXPECT_EQ(first.samples[0].timeMs, 10);
    ASSERT_EQ(first.samples[0].count, 2);
    EXPECT_EQ(first.samples[0].low[1], 65535);
    EXPECT_EQ(first.samples[0].high[1], 65535);
    EXPECT_EQ(first.samples[1].high[0], 2);
    ASSERT_EQ(first.marks.size(), 2u);
    EXPECT_EQ(first.marks[0].status, report_status::Exception);
    EXPECT_EQ(first.marks[1].status, report_status::Error);
    EXPECT_EQ(series.tracks()[1].marks.size(), 1u);
    EXPECT_EQ(series.latestMs(), 15);

    // A command that stays selected keeps its data; a new one starts empty, a dropped one goes.
    series.select({c, a});
    ASSERT_EQ(series.tracks().size(), 2u);
    EXPECT_EQ(series.tracks()[0].key, c);
    EXPECT_TRUE(series.tracks()[0].samples.empty());
    EXPECT_EQ(series.tracks()[1].samples.size(), 2u);

    // A long command keeps its first values only.
    std::vector<std::uint16_t> many(40, 3);
    series.record(a, values(1, many), 20);
    EXPECT_EQ(series.tracks()[1].samples.back().count, kTrendMaxValues);
}

TEST(TrendSeries, KeepsTheWindowAndItsBoundAtAnyRate) {
    TrendSeries series(1000, 100);
    series.select({a});
    // Ten reports a millisecond for two seconds: far more than the bound.
    for (std::int64_t i = 0; i < 20000; ++i) {
        series.record(a, values(1, {static_cast<std::uint16_t>(i)}), i / 10);
        if (i % 1000 == 0)
            series.record(a, outcome(1, report_status::Timeout), i / 10);
    }
    const TrendTrack& track = series.tracks()[0];
    EXPECT_LE(track.samples.size(), 100u);
    EXPECT_GE(track.samples.size(), 50u);
    // Merged, not cut: the samples still reach back over most of the window, newest last.
    EXPECT_EQ(track.samples.back().high[0], 19999);
    EXPECT_GE(track.samples.front().timeMs, 999);
    EXPECT_LT(track.samples.front().timeMs, 1100);
    for (std::size_t i = 1; i < track.samples.size(); ++i)
        EXPECT_LE(track.samples[i - 1].timeMs, track.samples[i].timeMs);
    ASSERT_FALSE(track.marks.empty());
    EXPECT_GE(track.marks.front().timeMs, 999);

    // Every kept sample covers the reports merged into it: the ranges leave no value out.
    for (std::size_t i = 1; i < track.samples.size(); ++i)
        EXPECT_EQ(track.samples[i].low[0], track.samples[i - 1].high[0] + 1) << i;

    // Time moving on without reports of this command empties it.
    series.prune(5000);
    EXPECT_TRUE(series.tracks()[0].samples.empty());
    EXPECT_TRUE(series.tracks()[0].marks.empty());
}

TEST(TrendSeries, MergingKeepsEverySpikeAndTheWorstMark) {
    TrendSeries series(1'000'000, 64);
    series.select({a});
    const std::uint64_t selected = series.revision();
    // A flat line with one report far above and one far below, among many more reports than kept.
    for (std::int64_t i = 0; i < 5000; ++i) {
        const std::uint16_t value = i == 1234 ? 60000 : i == 3210 ? 7 : 1000;
        series.record(a, values(1, {value, 5}), i);
        if (i == 2000)
            series.record(a, outcome(1, report_status::Timeout), i);
        if (i > 2000 && i < 2100)
            series.record(a, outcome(1, report_status::Exception), i);
    }
    const TrendTrack& track = series.tracks()[0];
    EXPECT_LE(track.samples.size(), 64u);
    EXPECT_GT(series.revision(), selected);  // merged: what was drawn is out of date
    int spikesHigh = 0, spikesLow = 0;
    for (const TrendSample& s : track.samples) {
        spikesHigh += s.high[0] == 60000;
        spikesLow += s.low[0] == 7;
        EXPECT_EQ(s.low[1], 5);
        EXPECT_EQ(s.high[1], 5);
    }
    EXPECT_EQ(spikesHigh, 1);
    EXPECT_EQ(spikesLow, 1);
    // The time-out outranks the exceptions that came close after it.
    EXPECT_TRUE(std::any_of(track.marks.begin(), track.marks.end(),
                            [](const TrendMark& m) { return m.status == report_status::Timeout; }));

    // Appending alone leaves the revision.
    const std::uint64_t before = series.revision();
    series.record(a, values(1, {1000}), 5000);
    EXPECT_EQ(series.revision(), before);
}

}  // namespace
