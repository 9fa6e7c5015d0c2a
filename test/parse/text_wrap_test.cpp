#include "parse/string_utils.h"

#include "kest_testing.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "utils/unicode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Stand-in font: 8 pixels per code point (per byte outside Unicode mode).
bool eight_pixels_per_char(const char* text, int length, float* width)
{
    int count = 0;
    for (int i = 0; i < length; ++i) {
        if (!unicode_text_mode || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++count;
        }
    }
    *width = 8.0f * static_cast<float>(count);
    return true;
}

bool fraction_of_a_pixel(const char* /*text*/, int length, float* width)
{
    *width = 0.25f * static_cast<float>(length);
    return true;
}

class TextWrap : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mode = unicode_text_mode;
        set_text_width_function(eight_pixels_per_char);
    }
    void TearDown() override
    {
        set_text_width_function(nullptr);
        unicode_text_mode = m_mode;
    }

    // The lines split_str finds, as texts.
    static std::vector<std::string> lines_of(const char* text, int width, int max_lines = 16, int ignore = -1)
    {
        int n_chars[16];
        const char* p_str[16];
        const int count = split_str(text, width, n_chars, p_str, max_lines, ignore);
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            lines.emplace_back(p_str[i], static_cast<std::size_t>(n_chars[i]));
        }
        return lines;
    }

    using lines = std::vector<std::string>;

private:
    bool m_mode = false;
};

TEST_F(TextWrap, BreaksAtTheLastBlankThatFits)
{
    // "one two " is 64 pixels, "one two t" 72.
    EXPECT_EQ(lines_of("one two three", 70), (lines{"one two", "three"}));
    EXPECT_EQ(lines_of("  one two three", 70), (lines{"one two", "three"}));
}

TEST_F(TextWrap, LongWordsAndNewlines)
{
    EXPECT_EQ(lines_of("abcdefghij", 40), (lines{"abcd", "efgh", "ij"}));
    EXPECT_EQ(lines_of("a\n\nb", 100), (lines{"a", "", "b"}));
    EXPECT_EQ(lines_of("a\nb\nc", 100, 2), (lines{"a", "b"}));
    EXPECT_EQ(lines_of("text\n", 100), (lines{"text"}));
}

TEST_F(TextWrap, IgnoredCodePointHidesTheRestOfItsWord)
{
    // Measured as "red" (24 pixels), so it stays on one line.
    EXPECT_EQ(lines_of("$abc red", 40, 16, '$'), (lines{"$abc red"}));
    EXPECT_EQ(lines_of("$abc red", 40), (lines{"$abc", "red"}));
}

TEST_F(TextWrap, LinesNeverComeOutEmpty)
{
    // Without a font every text is 16 pixels wide: each character gets a line
    // of its own instead of an empty line and no progress.
    set_text_width_function(nullptr);
    EXPECT_EQ(text_pixel_width("anything", 8), 16);
    EXPECT_EQ(lines_of("abc", 10), (lines{"a", "b", "c"}));
    std::vector<int> n_chars;
    std::vector<const char*> p_str;
    EXPECT_EQ(split_text_to_lines("abc", 10, n_chars, p_str), 3);
}

TEST_F(TextWrap, WidthsRoundUp)
{
    set_text_width_function(fraction_of_a_pixel);
    EXPECT_EQ(text_pixel_width("abcde", 5), 2);
    EXPECT_EQ(text_pixel_width("abcd", 4), 1);
}

TEST_F(TextWrap, CodePointsInUnicodeMode)
{
    unicode_text_mode = true;
    // Five code points (40 pixels) do not fit in 30.
    EXPECT_EQ(lines_of("\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9", 30), (lines{"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}));
}

TEST_F(TextWrap, LineLongerThanTheBufferIsBrokenWithOneWarning)
{
    // Without a font, or with one this narrow, a long line never reaches the
    // width: it is broken where the next code point would not fit in the line
    // buffer, at its last blank when it has one.
    const std::string words = [] {
        std::string text;
        for (int i = 0; i < 120; ++i) {
            text += "word ";
        }
        return text;
    }();
    std::string accents;
    for (int i = 0; i < 300; ++i) {
        accents += "\xC3\xA9";
    }
    const struct {
        const char* name;
        text_width_fn font;
        bool unicode;
        std::string text;
        lines expected;
    } cases[] = {
        {"no font", nullptr, false, std::string(1200, 'x'),
            {std::string(511, 'x'), std::string(511, 'x'), std::string(178, 'x')}},
        {"narrow font", fraction_of_a_pixel, false, std::string(600, 'x'), {std::string(511, 'x'), std::string(89, 'x')}},
        {"blanks", nullptr, false, words,
            // 102 words with their blanks are 510 bytes: the line ends at the
            // blank after the 102nd word.
            {words.substr(0, 102 * 5 - 1), words.substr(102 * 5)}},
        {"code points stay whole", nullptr, true, accents, {accents.substr(0, 510), accents.substr(510)}},
    };

    const bool noninteractive = Cmdline_noninteractive;
    Cmdline_noninteractive = true; // warnings are logged
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_text_width_function(c.font);
        unicode_text_mode = c.unicode;
        kest::testing::LogCapture log;
        EXPECT_EQ(lines_of(c.text.c_str(), 100000), c.expected);
        std::vector<int> n_chars;
        std::vector<const char*> p_str;
        ASSERT_EQ(split_text_to_lines(c.text.c_str(), 100000, n_chars, p_str), static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(std::string(p_str[i], static_cast<std::size_t>(n_chars[i])), c.expected[i]) << "line " << i;
        }
        const std::string text = log.text();
        const std::string warning = "A line of this text is longer than 511 bytes before it is 100000 pixels wide";
        // One warning for each of the two splits.
        const std::size_t first = text.find(warning);
        ASSERT_NE(first, std::string::npos) << text;
        const std::size_t second = text.find(warning, first + 1);
        ASSERT_NE(second, std::string::npos) << text;
        EXPECT_EQ(text.find(warning, second + 1), std::string::npos) << text;
    }
    Cmdline_noninteractive = noninteractive;

    // In exception mode the warning ends the split as any warning does.
    kest::testing::ScopedExceptionMode exceptions;
    set_text_width_function(nullptr);
    unicode_text_mode = false;
    EXPECT_THROW(lines_of(std::string(600, 'x').c_str(), 100000), os::dialogs::WarningException);
}

TEST_F(TextWrap, VectorFormAgreesWithArrayForm)
{
    std::mt19937 rng(3);
    const char* words[] = {"a", "bb", "ccc", "dddd", "eeeeeeeee", "\n", "  ", "f"};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int i = 0; i < 12; ++i) {
            text += words[rng() % 8];
            text += ' ';
        }
        const int width = 20 + static_cast<int>(rng() % 80);
        int n_chars[64];
        const char* p_str[64];
        const int count = split_str(text.c_str(), width, n_chars, p_str, 64);
        std::vector<int> v_chars;
        std::vector<const char*> v_str;
        ASSERT_EQ(split_text_to_lines(text.c_str(), width, v_chars, v_str), count) << text;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(v_chars[static_cast<std::size_t>(i)], n_chars[i]);
            EXPECT_EQ(v_str[static_cast<std::size_t>(i)], p_str[i]);
            // Every line fits unless it is a single character.
            if (n_chars[i] > 1) {
                EXPECT_LT(8 * n_chars[i], width) << text;
            }
        }
    }

    // Without stripping, blanks at line starts stay in the lines.
    std::vector<int> n_chars;
    std::vector<const char*> p_str;
    ASSERT_EQ(split_text_to_lines("  ab\n cd", 100, n_chars, p_str, false), 2);
    EXPECT_EQ(std::string(p_str[0], static_cast<std::size_t>(n_chars[0])), "  ab");
    EXPECT_EQ(std::string(p_str[1], static_cast<std::size_t>(n_chars[1])), " cd");
}

TEST_F(TextWrap, SplitOffFirstLine)
{
    char text[] = "hello world";
    char* rest = split_off_first_line(text, 48);
    EXPECT_STREQ(text, "hello");
    EXPECT_STREQ(rest, "world");

    char with_newline[] = "ab\ncd";
    rest = split_off_first_line(with_newline, 100);
    EXPECT_STREQ(with_newline, "ab");
    EXPECT_STREQ(rest, "cd");

    char fits[] = "abc";
    EXPECT_EQ(split_off_first_line(fits, 100), nullptr);

    char unbreakable[] = "abcdefghij";
    EXPECT_EQ(split_off_first_line(unbreakable, 16), unbreakable);
    EXPECT_STREQ(unbreakable, "abcdefghij");

    // Too wide, but with no place to cut before its last character: nothing is
    // cut and nothing is read past the text's end.
    char no_cut[] = "abc";
    EXPECT_EQ(split_off_first_line(no_cut, 20), nullptr);
    EXPECT_STREQ(no_cut, "abc");

    char trailing_blank[] = "abc ";
    EXPECT_EQ(split_off_first_line(trailing_blank, 24), nullptr);
    EXPECT_STREQ(trailing_blank, "abc");
}

} // namespace
