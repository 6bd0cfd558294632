#include "core/debug/column_ranges.h"

#include <gtest/gtest.h>

using namespace veltrane;

namespace {

TEST(ColumnRanges, KeepsEachColumnsLowAndHigh) {
    ColumnRanges ranges;
    ranges.reset(10, 1000, 999);  // ten columns of 100 ms: 0 .. 999
    ranges.add(0, 0, 5, 5);
    ranges.add(0, 50, 9, 9);
    ranges.add(0, 99, 1, 1);
    ranges.add(0, 100, 3, 4);
    ranges.add(2, 950, 7, 7);
    ranges.add(0, 1000, 99, 99);  // after the view
    ranges.add(0, -1, 99, 99);    // before it

    EXPECT_EQ(ranges.lineCount(), 3u);
    EXPECT_TRUE(ranges.lineUsed(0));
    EXPECT_FALSE(ranges.lineUsed(1));
    EXPECT_EQ(ranges.at(0, 0).low, 1);
    EXPECT_EQ(ranges.at(0, 0).high, 9);
    EXPECT_EQ(ranges.at(0, 1).low, 3);
    EXPECT_EQ(ranges.at(0, 1).high, 4);
    EXPECT_FALSE(ranges.at(0, 2).used());
    EXPECT_EQ(ranges.at(2, 9).high, 7);
    EXPECT_FALSE(ranges.at(1, 0).used());
    EXPECT_FALSE(ranges.at(0, 10).used());
    EXPECT_EQ(ranges.overall().low, 1);
    EXPECT_EQ(ranges.overall().high, 9);
    EXPECT_EQ(ranges.viewColumnOf(150), 1);
    EXPECT_EQ(ranges.viewColumnOf(-50), -1);
}

TEST(ColumnRanges, MovingOnDropsTheOldestColumnsOnly) {
    ColumnRanges ranges;
    ranges.reset(4, 400, 399);
    for (int t = 0; t < 400; t += 100)
        ranges.add(0, t, static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t));
    ranges.advanceTo(550);  // two columns on: 200 .. 599
    EXPECT_EQ(ranges.at(0, 0).high, 200);
    EXPECT_EQ(ranges.at(0, 1).high, 300);
    EXPECT_FALSE(ranges.at(0, 2).used());  // new columns start empty, not with what the slot held
    EXPECT_FALSE(ranges.at(0, 3).used());
    ranges.add(0, 550, 1, 1);
    EXPECT_EQ(ranges.at(0, 3).low, 1);
    ranges.advanceTo(100);  // back: nothing changes
    EXPECT_EQ(ranges.at(0, 0).high, 200);
    ranges.advanceTo(100'000);  // past the whole view
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(ranges.at(0, c).used()) << c;
    EXPECT_FALSE(ranges.overall().used());
}

TEST(ColumnRanges, ColumnsNarrowerThanAMillisecondAndNegativeTimes) {
    ColumnRanges ranges;
    ranges.reset(1000, 100, 49);  // ten columns a millisecond; the view starts before time 0
    ranges.add(0, -50, 1, 1);
    ranges.add(0, 0, 2, 2);
    ranges.add(0, 49, 3, 3);
    EXPECT_EQ(ranges.viewColumnOf(49), 999);
    EXPECT_EQ(ranges.viewColumnOf(0), 509);
    EXPECT_EQ(ranges.at(0, 9).high, 1);
    EXPECT_EQ(ranges.at(0, 509).high, 2);
    EXPECT_EQ(ranges.at(0, 999).high, 3);
    EXPECT_FALSE(ranges.at(0, 510).used());
}

}  // namespace
