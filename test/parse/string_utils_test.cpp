/*
 * Checks the string helpers with fixed inputs and exact results: comparing, testing, trimming,
 * replacing, formatting and handling names with a hash. The tests share no state, but within a
 * test many helpers change a buffer in place and the next check starts from what is left, so the
 * order of the steps matters. The replace functions on character buffers report through their
 * result: a position or a count on success, 0 for no match and -1 when the result would not fit.
 */
#include "parse/string_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A final "s" is not simply cut off: "Laser" equals "lasers", but "bas" and "bass" differ, and so
// do the empty text and "s".
TEST(StringUtils, ComparisonIgnoringPluralOrExtension)
{
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } plural[] = {
        {"Laser", "lasers", true}, {"LASERS", "laser", true}, {"bass", "bas", false},
        {"Engine", "ENGINE", true}, {"", "", true},          {"", "s", false},
        {"turret", "turrets1", false},
    };
    for (const auto& c : plural) {
        EXPECT_EQ(compare_ignoring_plural(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
    }
    // The sign gives an order as with strcmp, so the comparison can tell more than equal or not.
    EXPECT_GT(compare_ignoring_plural("bass", "bas"), 0);
    EXPECT_LT(compare_ignoring_plural("ba", "bass"), 0);

    EXPECT_EQ(compare_ignoring_extension("ship.pof", "SHIP.dds"), 0);
    // The plural rule does not apply here: "ship" and "ships" differ once the extension is gone.
    EXPECT_NE(compare_ignoring_extension("ship", "ships.pof"), 0);
    EXPECT_EQ(compare_ignoring_extension("a.b.c", "A.B.x"), 0);
    EXPECT_NE(compare_ignoring_extension("abc", "abd"), 0);
}

TEST(StringUtils, TextTests)
{
    // An empty text and a lone sign pass as integers, so a caller that needs digits must check for
    // them itself. A leading blank fails.
    const struct {
        const char* text;
        bool integer;
    } cases[] = {{"", true}, {"-", true}, {"+12", true}, {"-7", true}, {"1.5", false}, {"12a", false}, {" 1", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(is_integer_text(c.text), c.integer) << c.text;
    }
    EXPECT_TRUE(is_valid_filename_text("ship.pof"));
    EXPECT_FALSE(is_valid_filename_text(""));
    EXPECT_FALSE(is_valid_filename_text("NONE"));
    EXPECT_FALSE(is_valid_filename_text("<None>"));

    const char* text = "The Quick fox";
    // The result points into the searched text, here past the four characters of "The ".
    EXPECT_EQ(find_substring_nocase(text, "quick"), text + 4);
    EXPECT_EQ(find_substring_nocase(text, "QUICKER"), nullptr);
    // Unlike strstr, an empty search text finds nothing.
    EXPECT_EQ(find_substring_nocase(text, ""), nullptr);
}

TEST(StringUtils, TrimmingAndFlattening)
{
    std::string s = " \t\nname \n";
    trim_blanks(s);
    EXPECT_EQ(s, "name");
    char buf[] = "\t lead and trail \n ";
    // Each call works on one end of the same buffer, so the blank and newline at the end are still
    // there after the first.
    trim_leading_blanks(buf);
    EXPECT_STREQ(buf, "lead and trail \n ");
    trim_trailing_blanks(buf);
    EXPECT_STREQ(buf, "lead and trail");

    char lines[] = "one\r\ntwo\nthree";
    flatten_line_breaks(lines);
    // "\r\n" becomes one space, not two.
    EXPECT_STREQ(lines, "one two three");

    char first[] = "xabc";
    drop_first_char(first);
    EXPECT_STREQ(first, "abc");

    char target[16];
    // The count includes the terminating null, 3 + 1 = 4, while copied_length leaves it out.
    EXPECT_EQ(copy_text("abc", target, true), 4u);
    EXPECT_STREQ(target, "abc");
    EXPECT_EQ(copied_length("abc"), 3u);
}

TEST(StringUtils, ReplaceOneAndAll)
{
    char text[32] = "a $QUOTE b $quote c";
    // The limit is the longest text allowed without its null, hence sizeof - 1. The result is the
    // position of the match, which is found whatever its case.
    EXPECT_EQ(replace_one(text, "$quote", "\"", sizeof(text) - 1), 2);
    EXPECT_STREQ(text, "a \" b $quote c");
    EXPECT_EQ(replace_one(text, "missing", "x", sizeof(text) - 1), 0);

    // A match at the very start counts, and the search goes on after it.
    char grow[12] = "ab ab";
    EXPECT_EQ(replace_all(grow, "ab", "XYZW", 11), 2);
    EXPECT_STREQ(grow, "XYZW XYZW");
    char tight[12] = "ab ab";
    // The text would grow from 5 to 7 and then to 9 characters, past the limit of 8.
    EXPECT_EQ(replace_all(tight, "ab", "XYZW", 8), -1);
    // A replacement holding the old part does not loop.
    char same[16] = "aXa";
    EXPECT_EQ(replace_all(same, "a", "A", 15), 2);
    EXPECT_STREQ(same, "AXA");

    char all[32] = "x-y-z";
    EXPECT_EQ(replace_all(all, "-", "+", sizeof(all) - 1), 2);
    EXPECT_STREQ(all, "x+y+z");

    char too_long[8] = "abc";
    // 3 - 1 + 7 = 9 characters do not fit in 7, and the text is left as it was. The shorter part
    // below gives 5 and fits.
    EXPECT_EQ(replace_one(too_long, "b", "0123456", 7), -1);
    EXPECT_STREQ(too_long, "abc");
    EXPECT_EQ(replace_one(too_long, "b", "012", 7), 1);
    EXPECT_STREQ(too_long, "a012c");

    // A match past a positive range is not replaced.
    char ranged[32] = "aaaa-b";
    EXPECT_EQ(replace_one(ranged, "-", "+", 31, 3), 0);
    // The range includes its last position: the "-" at 4 is found with 4 but not with 3.
    EXPECT_EQ(replace_one(ranged, "-", "+", 31, 4), 4);

    std::string s = "one, two, three";
    EXPECT_EQ(replace_all(s, ", ", ","), "one,two,three");
    std::string unchanged = "abc";
    EXPECT_EQ(replace_all(unchanged, "", "x"), "abc");
    std::string self = "aa";
    // The search goes on behind the inserted text, so each of the two letters is doubled once.
    EXPECT_EQ(replace_all(self, "a", "aa"), "aaaa");
}

TEST(StringUtils, FormattingAndLineLimit)
{
    std::string out = "old";
    // The old content is replaced, and the 307 characters of the result are not cut.
    format_into_string(out, "%s-%d-%s", std::string(300, 'x').c_str(), 42, "end");
    EXPECT_EQ(out, std::string(300, 'x') + "-42-end");

    std::string thirty;
    for (int i = 0; i < 30; ++i) {
        thirty += "line\n";
    }
    std::string copy = thirty;
    limit_text_lines(copy);
    EXPECT_EQ(copy, thirty);

    // The 31st line is replaced by the mark, while exactly 30 lines, ending in a newline, stay
    // whole.
    std::string thirty_one = thirty + "last";
    limit_text_lines(thirty_one);
    EXPECT_EQ(thirty_one, thirty + "[...]");
}

TEST(StringUtils, NamesWithHash)
{
    char name[] = "Alpha   #b";
    // The blanks before the hash go together with it.
    EXPECT_TRUE(cut_at_hash(name));
    EXPECT_STREQ(name, "Alpha");
    char plain[] = "Alpha";
    EXPECT_FALSE(cut_at_hash(plain));
    std::string s = "Beta\t #x";
    EXPECT_TRUE(cut_at_hash(s));
    EXPECT_EQ(s, "Beta\t"); // only spaces go
    EXPECT_EQ(first_hash_position(std::string("ab#c")), 2);
    EXPECT_EQ(first_hash_position(std::string("abc")), -1);

    // The number goes before the hash if there is text on both sides of it; "#b" and "Alpha#" get
    // it at the end.
    const struct {
        const char* base;
        const char* expected;
        bool before_hash;
    } cases[] = {{"Alpha", "Alpha 3", false}, {"Alpha#b", "Alpha 3#b", true}, {"#b", "#b 3", false},
                 {"Alpha#", "Alpha# 3", false}};
    for (const auto& c : cases) {
        char out[32];
        // Starts as the opposite of the expected answer, so the check fails if the function does
        // not write it.
        bool before = !c.before_hash;
        make_numbered_name(out, sizeof(out), c.base, 3, &before);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(before, c.before_hash);
    }
    // "Alpha 12" would need 9 bytes; in 6 there is room for five characters and the null.
    char small[6];
    make_numbered_name(small, sizeof(small), "Alpha", 12);
    EXPECT_STREQ(small, "Alpha");
}

} // namespace
