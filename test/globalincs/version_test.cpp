/*
 * Checks ordering, validity and text of four-number version records. The three leading numbers are
 * compared first, left to right, and the revision decides last, where 0 matches any revision. The
 * current version and the full program text are compared with fixed literals, so a change of
 * version or build tag has to be followed here.
 */
#include "globalincs/version.h"

#include <gtest/gtest.h>

namespace {

// In every row below, at_least is the opposite of less.
struct VersionOrderCase {
    version_record a;
    version_record b;
    bool less;
    bool at_least;
};

// The registered query returns this variable, so a test changes the renderer mode without
// registering again.
int Version_test_mode = 0;
int version_test_mode_query()
{
    return Version_test_mode;
}

} // namespace

TEST(VersionRecord, OrdersByNumbersAndLetsAZeroRevisionMatchAny)
{
    const VersionOrderCase cases[] = {
        {version_make(21, 1, 0, 0), version_make(21, 1, 0, 5), false, true},
        {version_make(21, 1, 0, 4), version_make(21, 1, 0, 5), true, false},
        {version_make(21, 1, 0, 4), version_make(21, 1, 0, 0), false, true},
        {version_make(21, 1, 0, 5), version_make(21, 1, 0, 4), false, true},
        {version_make(21, 1, 0, 5), version_make(21, 1, 0, 5), false, true},
        {version_make(21, 0, 9, 9), version_make(21, 1, 0, 0), true, false},
        {version_make(22, 0, 0, 0), version_make(21, 9, 9, 9), false, true},
        {version_make(3, 8, 2, 7), version_make(3, 8, 3, 0), true, false},
        {version_make(-1, 0, 0, 0), version_make(0, 0, 0, 0), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(version_format(c.a) + " vs " + version_format(c.b));
        EXPECT_EQ(version_less(c.a, c.b), c.less);
        EXPECT_EQ(version_at_least(c.a, c.b), c.at_least);
    }
}

TEST(VersionRecord, ComparesAgainstTheProgramsVersion)
{
    EXPECT_FALSE(version_not_newer_than_current(version_make(21, 1, 0, 20210205)));
    EXPECT_TRUE(version_not_newer_than_current(version_make(21, 1, 0, 20210204)));
    EXPECT_TRUE(version_not_newer_than_current(version_make(21, 1, 0, 0)));
    EXPECT_TRUE(version_not_newer_than_current(version_make(21, 0, 9, 0)));
    EXPECT_FALSE(version_not_newer_than_current(version_make(21, 1, 1, 0)));
    EXPECT_FALSE(version_not_newer_than_current(version_make(21, 2, 0, 0)));
    EXPECT_TRUE(version_not_newer_than_current(version_make(20, 99, 99, 99)));
    EXPECT_FALSE(version_not_newer_than_current(version_make(22, 0, 0, 0)));

    const version_record current = version_current();
    EXPECT_EQ(version_format(current), "21.1.0.20210204");
    EXPECT_TRUE(version_is_valid(current));
    // Four zeros make an invalid version; a lone revision of 1 is enough for a valid one.
    EXPECT_FALSE(version_is_valid(version_record{}));
    EXPECT_TRUE(version_is_valid(version_make(0, 0, 0, 1)));
}

TEST(VersionRecord, FormatsTheRevisionOnlyWhenPresent)
{
    EXPECT_EQ(version_format(version_make(21, 1, 0, 0)), "21.1.0");
    EXPECT_EQ(version_format(version_make(3, 8, 2, 7)), "3.8.2.7");
}

TEST(VersionRecord, FullTextNamesTheBuildAndTheRenderer)
{
#if defined(NDEBUG)
    const std::string base = "Morvane 2 Open v21.1.0.20210204_4f1e2d3c0";
#else
    const std::string base = "Morvane 2 Open v21.1.0.20210204_4f1e2d3c0 Debug";
#endif
    // With no query set the text has no renderer part.
    version_set_renderer_mode_query(nullptr);
    EXPECT_EQ(version_full_text(), base);

    version_set_renderer_mode_query(version_test_mode_query);
    Version_test_mode = 104;
    EXPECT_EQ(version_full_text(), base + " OpenGL");
    Version_test_mode = 105;
    EXPECT_EQ(version_full_text(), base + " Vulkan");
    // Mode 100 has no renderer name, so nothing is added.
    Version_test_mode = 100;
    EXPECT_EQ(version_full_text(), base);
    // The query is global and would stay registered for later tests.
    version_set_renderer_mode_query(nullptr);
}
