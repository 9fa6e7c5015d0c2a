/*
 * Checks the text routines in both settings of the global unicode_text_mode: byte by byte when it
 * is off, UTF-8 code points when it is on. The fixture tests set the mode themselves and the
 * fixture puts the old value back afterwards. Error cases go through error_of, which turns a
 * reported error into its message so that a test can search it. The tests at the end, on
 * truncation and stored forms, use no fixture and leave the mode as it is.
 */
#include "utils/unicode.h"

#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The mode is a global that outlives a test, so it is saved before and restored after each one; a
// test may set it freely and need not clean up.
class UnicodeTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved_mode = unicode_text_mode; }
    void TearDown() override { unicode_text_mode = m_saved_mode; }

    static std::vector<unicode::codepoint_t> walk(const std::string& text)
    {
        std::vector<unicode::codepoint_t> out;
        for (auto cp : unicode::codepoint_range(text.c_str(), text.c_str() + text.size())) {
            out.push_back(cp);
        }
        return out;
    }

    // The message of the error report the call makes (exception mode).
    template <typename F>
    static std::string error_of(F&& call)
    {
        // Exception mode lasts for this one call. If nothing is thrown the result is an empty
        // string, in which a search for a message finds nothing, so the calling check fails. An
        // exception of another type passes through to the test.
        kest::testing::ScopedExceptionMode exceptions;
        try {
            call();
        } catch (const os::dialogs::ErrorException& e) {
            return e.what();
        }
        return std::string();
    }

private:
    bool m_saved_mode = false;
};

TEST_F(UnicodeTest, CursorWalksBytesOrCodePointsByMode)
{
    // The middle character is the two bytes C3 A9. Byte mode yields them as 195 and 169; UTF-8
    // mode joins their payload bits, 3 x 64 + 41 = 233.
    const std::string text = "a\xC3\xA9z";
    unicode_text_mode = false;
    EXPECT_EQ(walk(text), (std::vector<unicode::codepoint_t>{'a', 195, 169, 'z'}));
    unicode_text_mode = true;
    EXPECT_EQ(walk(text), (std::vector<unicode::codepoint_t>{'a', 233, 'z'}));
    EXPECT_EQ(unicode::count_codepoints(text.c_str(), text.c_str() + text.size()), 3u);

    // Back from the end over the two-byte sequence lands on its lead byte.
    unicode::utf8_cursor cursor(text.c_str() + 3, text.c_str(), text.c_str() + text.size());
    cursor.retreat();
    EXPECT_EQ(cursor.pos(), text.c_str() + 1);
    EXPECT_EQ(cursor.current(), 233u);
}

TEST_F(UnicodeTest, RangeWithoutEndRunsToTerminator)
{
    unicode_text_mode = true;
    // The bytes E2 82 AC carry the bits 2, 2 and 0x2C: 2 x 4096 + 2 x 64 + 44 = 0x20AC. With no
    // end given, the zero after '!' stops the walk.
    const char* text = "\xE2\x82\xAC!";
    unicode::codepoint_range range(text);
    std::vector<unicode::codepoint_t> out;
    for (auto cp : range) {
        out.push_back(cp);
    }
    EXPECT_EQ(out, (std::vector<unicode::codepoint_t>{0x20AC, '!'}));
}

TEST_F(UnicodeTest, EncodedSizeAndEncodingFollowTheMode)
{
    unicode_text_mode = true;
    // The values sit on both sides of each change in length: 0x7F is the last to fit one byte and
    // 0x80 the first to need two, and so on up to 0x10FFFF, the highest code point.
    const struct {
        unicode::codepoint_t cp;
        std::size_t size;
    } cases[] = {{0x41, 1}, {0x7F, 1}, {0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(unicode::encoded_size(c.cp), c.size) << c.cp;
        char buf[4];
        EXPECT_EQ(static_cast<std::size_t>(unicode::encode_to_buffer(c.cp, buf) - buf), c.size) << c.cp;
        std::string text;
        unicode::encode_codepoint(text, c.cp);
        EXPECT_EQ(text.size(), c.size);
        // Decoding the bytes again must give the code point back, which catches an encoding of the
        // right length but wrong content.
        EXPECT_EQ(*unicode::codepoint_range(text.c_str(), text.c_str() + text.size()).begin(), c.cp);
    }

    unicode_text_mode = false;
    EXPECT_EQ(unicode::encoded_size(0x20AC), 1u);
    std::string text;
    // In byte mode just the low eight bits are kept: 0x1E9 becomes 0xE9.
    unicode::encode_codepoint(text, 0x1E9);
    EXPECT_EQ(text, "\xE9");
}

TEST_F(UnicodeTest, InvalidCodePointsAreReported)
{
    unicode_text_mode = true;
    // 0xD800 (55296) is the first surrogate, a value UTF-8 may not encode; 0x110000 below is one
    // past the highest code point.
    EXPECT_NE(error_of([] { unicode::encoded_size(0xD800); })
                  .find("Exception while computing encoded size of Unicode code point 55296: Invalid code point"),
        std::string::npos);
    EXPECT_NE(error_of([] { unicode::encoded_size(0x110000); }).find("Invalid code point"), std::string::npos);

    // The filler shows whether a refused call wrote to the buffer before it reported the error.
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_NE(error_of([&] { unicode::encode_to_buffer(0xDFFF, buf); })
                  .find("Exception while encoding Unicode code point 57343"),
        std::string::npos);
    EXPECT_EQ(buf[0], 'x');
}

TEST_F(UnicodeTest, MalformedTextIsReportedWithoutReadingPastTheRange)
{
    unicode_text_mode = true;
    // A lead byte with its continuation outside the range, then bytes the
    // message must not show.
    const std::string text = "ab\xC3\xA9SECRET";
    const char* begin = text.c_str();
    // The range ends between C3 and A9. The string itself goes on, so a decoder that trusted the
    // lead byte's length would read A9 without noticing.
    const char* end = begin + 3;
    unicode::utf8_cursor cursor(begin + 2, begin, end);

    std::string message = error_of([&] { cursor.current(); });
    // The closing quote right after C3 proves that the quoted text stops at the end of the range.
    EXPECT_NE(message.find("Exception while decoding UTF-8 sequence near '\xC3': Not enough space"), std::string::npos)
        << message;

    message = error_of([&] { cursor.advance(); });
    EXPECT_NE(message.find("Exception while incrementing UTF-8 sequence near"), std::string::npos);
    // A failed advance must leave the cursor where it was, still on the lead byte.
    EXPECT_EQ(cursor.pos(), begin + 2);

    EXPECT_NE(error_of([&] { unicode::count_codepoints(begin, end); })
                  .find("Exception while counting Unicode code points: Not enough space"),
        std::string::npos);
}

TEST_F(UnicodeTest, RetreatAtRangeStartIsReportedAndKeepsThePosition)
{
    unicode_text_mode = true;
    const std::string text = "abc";
    unicode::utf8_cursor cursor(text.c_str(), text.c_str(), text.c_str() + 3);
    const std::string message = error_of([&] { cursor.retreat(); });
    EXPECT_NE(message.find("Exception while decrementing text iterator near 'abc': Not enough space"),
        std::string::npos);
    EXPECT_EQ(cursor.pos(), text.c_str());

    // Only continuation bytes before the position: no lead byte to stop at.
    const std::string trail = "\xA9\xA9x";
    // Going back from 'x' passes two continuation bytes and reaches the start of the range without
    // a lead byte. The report differs from the one above, and again the position is kept.
    unicode::utf8_cursor in_trail(trail.c_str() + 2, trail.c_str(), trail.c_str() + 3);
    EXPECT_NE(error_of([&] { in_trail.retreat(); }).find("Invalid UTF-8"), std::string::npos);
    EXPECT_EQ(in_trail.pos(), trail.c_str() + 2);
}

TEST_F(UnicodeTest, CursorsOfDifferentRangesDoNotCompare)
{
    const std::string a = "abc";
    const std::string b = "abc";
    // Each cursor walks a string of its own; the checker takes the two for one range.
    // cppcheck-suppress mismatchingContainers
    unicode::utf8_cursor ca(a.c_str(), a.c_str(), a.c_str() + 3);
    unicode::utf8_cursor cb(b.c_str(), b.c_str(), b.c_str() + 3);
    kest::testing::ScopedExceptionMode exceptions;
    // The assertion on mixed ranges is expected only where KEST_EXTRA_CHECKS is on; the
    // comparisons within one range below hold in either case.
    if (KEST_EXTRA_CHECKS) {
        EXPECT_THROW((void)(ca == cb), os::dialogs::AssertException);
        EXPECT_THROW((void)(ca != cb), os::dialogs::AssertException);
    }
    unicode::utf8_cursor ca2(a.c_str() + 1, a.c_str(), a.c_str() + 3);
    EXPECT_TRUE(ca != ca2);
    ca2.retreat();
    EXPECT_TRUE(ca == ca2);
}

TEST_F(UnicodeTest, ByteOrderMarksAreClassified)
{
    // The marks with zero bytes need an explicit length, since a plain literal would end at the
    // first zero. The UTF-32 little-endian mark starts with FF FE, which is also the whole UTF-16
    // one, so the longer mark has to win.
    const struct {
        std::string bytes;
        int code;
    } cases[] = {
        {"\xEF\xBB\xBFtext", unicode::ENCODING_UTF8},
        {std::string("\x00\x00\xFE\xFF", 4), unicode::ENCODING_UTF32_BE},
        {std::string("\xFF\xFE\x00\x00", 4), unicode::ENCODING_UTF32_LE},
        {"\xFE\xFFxx", unicode::ENCODING_UTF16_BE},
        {"\xFF\xFEx", unicode::ENCODING_UTF16_LE},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(text_has_bom(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(guess_text_encoding(c.bytes.data(), c.bytes.size()), c.code);
    }
    // A mark longer than the bytes read does not count.
    EXPECT_FALSE(text_has_bom("\xEF\xBB", 2));
    unicode_text_mode = false;
    EXPECT_EQ(guess_text_encoding("plain", 5), unicode::ENCODING_8BIT);
    unicode_text_mode = true;
    EXPECT_EQ(guess_text_encoding("plain", 5), unicode::ENCODING_UTF8);
}

TEST_F(UnicodeTest, FileEncodingCheckFollowsTheMode)
{
    const std::string bom_text = "\xEF\xBB\xBF#Table";
    unicode_text_mode = true;
    // The result is the number of bytes to skip before the text: 3 for the mark, 0 when there is
    // none.
    EXPECT_EQ(check_text_encoding(bom_text.data(), bom_text.size(), "a.tbl"), 3u);
    EXPECT_EQ(check_text_encoding("#Table", 6, "a.tbl"), 0u);
    // rfind with position 0 can match at the very start only, so this checks that the message
    // begins with "Error: ".
    EXPECT_EQ(error_of([] { check_text_encoding("\xFF\xFE#\0T\0", 6, "wide.tbl"); }).rfind("Error: ", 0), 0u);
    EXPECT_NE(error_of([] { check_text_encoding("\xFF\xFE#\0T\0", 6, "wide.tbl"); })
                  .find("wide.tbl is in an Unicode/UTF format that cannot be read by Morvane Open. Please convert it "
                        "to UTF-8\n"),
        std::string::npos);

    unicode_text_mode = false;
    EXPECT_EQ(check_text_encoding("#Table", 6, "a.tbl"), 0u);
    // The same bytes that were accepted above with a result of 3 are refused once the mode is off.
    EXPECT_NE(error_of([&] { check_text_encoding(bom_text.data(), bom_text.size(), "bom.tbl"); })
                  .find("bom.tbl is in Unicode/UTF format and cannot be read by Morvane Open without turning on "
                        "Unicode mode. Please convert it to ASCII/ANSI\n"),
        std::string::npos);
}

TEST_F(UnicodeTest, Latin1Guess)
{
    EXPECT_TRUE(unicode::looks_like_latin1("plain ascii text", 16));
    EXPECT_FALSE(unicode::looks_like_latin1("", 0));
    // 0x81 is undefined in the prober's classes.
    EXPECT_FALSE(unicode::looks_like_latin1("abc\x81", 4));
    const std::string french = "Le vaisseau d\xE9truit la fr\xE9gate pr\xE8s de la station.";
    EXPECT_TRUE(unicode::looks_like_latin1(french.data(), french.size()));
    // Runs of accented capitals are improbable pairs (category 1) that sink
    // the score.
    const std::string improbable = "\xC0\xC0\xC0\xC0\xC0\xC0";
    EXPECT_FALSE(unicode::looks_like_latin1(improbable.data(), improbable.size()));
}

} // namespace

TEST(UnicodeTruncate, CutsOnACharacterBoundary)
{
    struct Case {
        const char* text;
        std::size_t max;
        const char* expected;
    };
    // "é" is two bytes, "€" three.
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"a\xC3\xA9", 2, "a"},
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
        {"\xE2\x82\xAC", 2, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // For two three-byte characters and a limit of 5, the limit falls inside the second one,
        // so the cut moves back to 3 bytes. With one such character and a limit of 2 nothing is
        // left.
        unicode::truncate_to_bytes(text, c.max);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.max;
    }
}

// The form a store that coerces its texts keeps (UTF-8, other text read as
// ISO-8859-1), and the one 8-bit text of the same form.
TEST(UnicodeStoredForm, EightBitTextAndItsUtf8FormStoreAlike)
{
    struct Case {
        const char* text;
        const char* stored;
        const char* latin1_alike; // null: none
    };
    // A lone C3 is not valid UTF-8, so it is read as ISO-8859-1 and stored as C3 83. The alike
    // text is null for "plain", whose 8-bit form would be the same text, and for the three-byte
    // character, which ISO-8859-1 lacks.
    const Case cases[] = {
        {"caf\xE9", "caf\xC3\xA9", nullptr},
        {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xE9"},
        {"plain", "plain", nullptr},
        {"\xE2\x82\xAC", "\xE2\x82\xAC", nullptr},
        {"\xC3", "\xC3\x83", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_as_utf8(c.text), c.stored);
        // The preset shows that the output is left untouched when the function answers false.
        std::string alike = "kept";
        EXPECT_EQ(text_latin1_alike(c.text, alike), c.latin1_alike != nullptr);
        EXPECT_EQ(alike, c.latin1_alike != nullptr ? c.latin1_alike : "kept");
    }
}
