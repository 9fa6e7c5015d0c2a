/*
 * Checks the traffic counters kept per player slot: recording adds bytes to a named counter, and
 * the frame call turns the running sums into histories of frames and seconds. The counters live in
 * the global Multi_rate table, which the fixture clears before each test, and time is the global
 * stamp_ticker, which it saves and puts back. A second closes inside a frame call, so the ticker
 * has to be moved before that call.
 */
#include "network/multi_rate.h"

#include "io/timer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MultiRate : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ticker = stamp_ticker;
        for (int slot = 0; slot < MULTI_RATE_SLOTS; ++slot) {
            multi_rate_clear_slot(slot);
        }
    }
    void TearDown() override { stamp_ticker = m_ticker; }

    int m_ticker = 0;
};

TEST_F(MultiRate, CountersAreNamedWithoutCaseAndLimitedPerSlot)
{
    EXPECT_TRUE(multi_rate_record(0, "udp", 10));
    EXPECT_TRUE(multi_rate_record(0, "UDP", 5));
    EXPECT_STREQ(Multi_rate[0][0].name, "udp");
    EXPECT_EQ(Multi_rate[0][0].total_bytes, 15);
    EXPECT_EQ(Multi_rate[0][1].name[0], '\0');

    // Counter 0 already belongs to "udp", so the loop fills the rest in order. After that a new
    // name is refused, while a known one still adds: "KIND31" brings counter 31 to 1 + 1 = 2.
    for (int i = 1; i < MULTI_RATE_COUNTERS; ++i) {
        EXPECT_TRUE(multi_rate_record(0, ("kind" + std::to_string(i)).c_str(), 1));
    }
    EXPECT_FALSE(multi_rate_record(0, "kind33", 1));
    EXPECT_TRUE(multi_rate_record(0, "KIND31", 1));
    EXPECT_EQ(Multi_rate[0][31].total_bytes, 2);

    // Nothing to record: a slot out of range (senders may name no player) or
    // no name.
    EXPECT_FALSE(multi_rate_record(12, "udp", 1));
    EXPECT_FALSE(multi_rate_record(-1, "udp", 1));
    EXPECT_FALSE(multi_rate_record(1, nullptr, 1));
    EXPECT_FALSE(multi_rate_record(1, "", 1));
    EXPECT_EQ(Multi_rate[1][0].name[0], '\0');

    // A long name is kept cut to its field.
    const std::string long_name(60, 'n');
    EXPECT_TRUE(multi_rate_record(2, long_name.c_str(), 1));
    EXPECT_EQ(std::string(Multi_rate[2][0].name), long_name.substr(0, MULTI_RATE_NAME_LEN));

    // Clearing a slot out of range must leave the others alone, which the unchanged 15 bytes of
    // slot 0 show.
    multi_rate_clear_slot(12);
    multi_rate_clear_slot(-1);
    EXPECT_EQ(Multi_rate[0][0].total_bytes, 15);
    multi_rate_clear_slot(0);
    EXPECT_EQ(Multi_rate[0][0].name[0], '\0');
    EXPECT_EQ(Multi_rate[0][0].total_bytes, 0);
    EXPECT_EQ(Multi_rate[0][0].second_stamp, -1);
}

TEST_F(MultiRate, HistoriesKeepTheLastFiveSecondsAndFrames)
{
    stamp_ticker = 1000;
    // Recording zero bytes claims the counter, so that the frame below has one to work on.
    ASSERT_TRUE(multi_rate_record(4, "pos", 0));
    multi_rate_frame(); // starts the first second
    const multi_rate_counter& pos = Multi_rate[4][0];
    EXPECT_EQ(pos.second_count, 0);
    EXPECT_EQ(pos.frame_count, 1);

    // Second n carries n * 10 bytes in two frames; the second ends at the
    // second frame.
    for (int second = 1; second <= 7; ++second) {
        multi_rate_record(4, "pos", second * 10 - 1);
        stamp_ticker += 500;
        multi_rate_frame();
        // This frame comes halfway through the second, so the current one is not closed yet: in
        // second 3 the count is 2, and from second 6 on it stays at 5.
        EXPECT_EQ(pos.second_count, second - 1 < 5 ? second - 1 : 5);
        multi_rate_record(4, "pos", 1);
        stamp_ticker += 500;
        multi_rate_frame();
    }
    ASSERT_EQ(pos.second_count, 5);
    for (int i = 0; i < 5; ++i) {
        // Seconds 3 to 7 are left, oldest first: 30, 40, 50, 60 and 70, whose mean is the 50
        // expected below.
        EXPECT_EQ(pos.second_history[i], (i + 3) * 10);
    }
    EXPECT_FLOAT_EQ(pos.bytes_per_second, 50.0f);
    EXPECT_EQ(pos.this_second, 0);
    ASSERT_EQ(pos.frame_count, 5);
    // The newest frame is last. Second 7 brought 69 bytes in its first frame and 1 in its second,
    // and all seconds together 10 * (1 + ... + 7) = 280.
    EXPECT_EQ(pos.frame_history[4], 1);
    EXPECT_EQ(pos.frame_history[3], 69);
    EXPECT_EQ(pos.total_bytes, 280);
    // Free counters take no part.
    EXPECT_EQ(Multi_rate[4][1].frame_count, 0);
}

} // namespace
