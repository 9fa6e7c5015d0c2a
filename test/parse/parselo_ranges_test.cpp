/*
 * Checks the number ranges that tables give, written as one number or as a pair in parentheses.
 * The table tests put a text in the parser, have a range parsed with the bounds allowed for it,
 * and compare its limits and many draws with the expected ones. Reports are set not to stop the
 * run, so a corrected range can still be examined and its warnings counted.
 */
#include "parse/parselo_ranges.h"

#include "parse_fixture.h"

#include <string>

namespace {

using parse_testing::ParseTest;

class RandomRanges : public ParseTest {
protected:
    void SetUp() override
    {
        ParseTest::SetUp();
        keep_going_past_reports();
    }
};

TEST_F(RandomRanges, FloatRangesFromTables)
{
    struct Case {
        const char* text;
        float min;
        float max;
        bool constant;
        int warnings;
    };
    const Case cases[] = {
        {"5", 5.0f, 5.0f, true, 0},       // one number: no bound check
        {"( 5 )", 5.0f, 5.0f, true, 0},
        {"( 50 )", 50.0f, 50.0f, true, 0},
        {"( 8 2 )", 2.0f, 8.0f, false, 1}, // swapped
        {"( -1 20 )", 0.0f, 10.0f, false, 2},
        {"( 12 20 )", 10.0f, 10.0f, true, 2}, // both clamped to the same bound
        {"( 3 3 )", 3.0f, 3.0f, true, 0},
        {"( )", 0.0f, 0.0f, true, 1},
    };
    // use_text has to start the warning count afresh: "( 3 3 )" expects 0 right after a case that
    // gave 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        use_text(c.text);
        util::uniform_float_range range = parse_float_range(0.0f, 10.0f);
        EXPECT_EQ(Parse_warning_count, c.warnings);
        EXPECT_FLOAT_EQ(range.min(), c.min);
        EXPECT_FLOAT_EQ(range.max(), c.max);
        bool varied = false;
        for (int i = 0; i < 200; ++i) {
            const float value = range.next();
            EXPECT_GE(value, c.min);
            EXPECT_LE(value, c.max);
            // Two neighbouring draws are compared; one difference in the run is enough to show
            // that the range is not constant.
            varied = varied || value != range.next();
        }
        EXPECT_EQ(varied, !c.constant);
    }
}

TEST_F(RandomRanges, IntegerRangesFromTables)
{
    // The three readings below take their values from this one text in turn.
    use_text("( 9 2 ) ( -4 3 ) -6");
    util::uniform_int_range swapped = parse_int_range(0, 10);
    EXPECT_EQ(swapped.min(), 2u);
    EXPECT_EQ(swapped.max(), 9u);
    bool low = false;
    bool high = false;
    for (int i = 0; i < 500; ++i) {
        const std::uint32_t value = swapped.next();
        EXPECT_GE(value, 2u);
        EXPECT_LE(value, 9u);
        low = low || value == 2u;
        high = high || value == 9u;
    }
    EXPECT_TRUE(low && high); // both bounds included

    // The lower bound -4 is raised to 0; the 3 lies within 0 to 10 and stays.
    util::uniform_int_range clamped = parse_int_range(0, 10);
    EXPECT_EQ(clamped.min(), 0u);
    EXPECT_EQ(clamped.max(), 3u);

    // A single negative number is taken without bound checks but cannot be
    // an unsigned value: it becomes 0.
    util::uniform_int_range single = parse_int_range(1, 10);
    EXPECT_EQ(single.next(), 0u);
}

TEST_F(RandomRanges, RangesDrawIndependently)
{
    util::uniform_float_range constant;
    EXPECT_EQ(constant.next(), 0.0f);

    // Two ranges made at the same moment have their own seeds.
    util::uniform_int_range first(0, 1000000);
    util::uniform_int_range second(0, 1000000);
    bool differ = false;
    // Two draws from 1,000,001 values may agree by chance, so up to ten pairs are tried.
    for (int i = 0; i < 10 && !differ; ++i) {
        differ = first.next() != second.next();
    }
    EXPECT_TRUE(differ);
}

} // namespace
