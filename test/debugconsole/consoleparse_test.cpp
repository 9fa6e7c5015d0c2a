/*
 * Checks the readers that take typed words off a console line, and parse_long and parse_double by
 * themselves. Most cases go through read_from, which points Cp at a line, runs one reader and
 * turns either a normal return or an errParse into a read_outcome. The tables of words pin down
 * the accepted spellings and the limits of each type. Just as important is where the cursor stands
 * afterwards, because the next reader on the same line starts there.
 */
#include "debugconsole/consoleparse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads with the cursor on the given line; a refused read gives the error's
// text and kind.
struct read_outcome {
    // Stays false when the reader threw. Only then are found and expected filled in, with expected
    // holding one of the DCT_ kinds.
    bool ok = false;
    std::string found;
    int expected = 0;
    std::string rest; // what the cursor points at afterwards
};

// The reader takes no arguments and hands its value out through a capture. Only errParse is
// caught, so any other exception leaves this function and fails the test.
template <typename Reader>
read_outcome read_from(const char* line, Reader reader)
{
    read_outcome outcome;
    Cp = line;
    try {
        reader();
        outcome.ok = true;
    } catch (const errParse& e) {
        outcome.found = e.found_token;
        outcome.expected = e.expected_type;
    }
    // Copied after success and refusal alike. Cp must still point at terminated text here, since a
    // string cannot be built from a null pointer.
    outcome.rest = Cp;
    // The line may belong to a string that is gone after the test, so the cursor must not keep
    // pointing into it.
    Cp = nullptr;
    return outcome;
}

} // namespace

TEST(ConsoleParse, IntegersInEveryNotation)
{
    struct {
        const char* word;
        int value;
    } const cases[] = {
        {"-0x1F", -31}, {"0x1f", 31},  {"0XfF", 255},           {"0b101", 5},          {"0B11", 3},
        {"0o17", 15},   {"-0O17", -15}, {"012", 12},            {"0", 0},              {"-0", 0},
        {"+7", 7},      {"42", 42},    {"-2147483647", -2147483647}, {"2147483646", 2147483646},
    };
    // The sign applies to the whole number: -0x1F is -(1 * 16 + 15) = -31. A leading zero alone
    // does not select octal, so 012 is 12, while 0o17 is 1 * 8 + 7 = 15.
    for (const auto& c : cases) {
        // No case expects this value, so a reader that stores nothing cannot pass.
        int value = -12345;
        const auto outcome = read_from(c.word, [&] { value = console_read_int(); });
        EXPECT_TRUE(outcome.ok) << c.word;
        EXPECT_EQ(value, c.value) << c.word;
    }
}

TEST(ConsoleParse, RefusedIntegers)
{
    // Both ends of the int range are refused themselves, while 2147483646 and -2147483647, one
    // step inside, are accepted above. -0x80000000 is the lower end written in hexadecimal. Other
    // words fail on a digit outside their base, such as the 8 in 0o8.
    const char* const words[] = {"2147483647", "-2147483648", "99999999999", "-0x80000000", "12a", "0x1G", "0b102",
                                 "0o8",        "-",           "+-1",         "abc",        "1.5", "0z1"};
    for (const char* word : words) {
        // The second word shows that a refusal takes the whole bad word off the line, even for
        // 12a, which begins with valid digits.
        const std::string line = std::string(word) + " next";
        const auto outcome = read_from(line.c_str(), [] { console_read_int(); });
        EXPECT_FALSE(outcome.ok) << word;
        EXPECT_EQ(outcome.found, word);
        EXPECT_EQ(outcome.expected, DCT_INT);
        EXPECT_EQ(outcome.rest, " next") << "the word was consumed";
    }

    // With no word left, the integer reader reports an empty token, where the string readers
    // report "Nothing!".
    const auto nothing = read_from("   ", [] { console_read_int(); });
    EXPECT_FALSE(nothing.ok);
    EXPECT_EQ(nothing.found, "");
    EXPECT_EQ(nothing.expected, DCT_INT);
}

TEST(ConsoleParse, Floats)
{
    struct {
        const char* word;
        float value;
    } const accepted[] = {{"0", 0.0f}, {"-0.5", -0.5f}, {".5", 0.5f}, {"1e10", 1e10f}, {"1.5E-3", 1.5e-3f},
                          {"+2.25", 2.25f}, {"-.25e+1", -2.5f}};
    // Digits before the point may be left out, so -.25e+1 is -0.25 * 10 = -2.5. Digits after it
    // may not, which is why "1." is among the refused words.
    for (const auto& c : accepted) {
        float value = -1.0f;
        const auto outcome = read_from(c.word, [&] { value = console_read_float(); });
        EXPECT_TRUE(outcome.ok) << c.word;
        EXPECT_FLOAT_EQ(value, c.value) << c.word;
    }

    // The float range is checked as well as the spelling: 1e39 is above the largest float, about
    // 3.4e38, and 1e-40 is below the smallest normal one, about 1.2e-38. The long number is the
    // largest float itself, so that limit is exclusive.
    const char* const refused[] = {"1e39", "-1e39", "1e-40", "3.4028234663852886e38", "1.", "e5", "1e", "1e+",
                                   "1.5x", "--1",  "0x10",  "nan",                   "inf"};
    for (const char* word : refused) {
        const auto outcome = read_from(word, [] { console_read_float(); });
        EXPECT_FALSE(outcome.ok) << word;
        EXPECT_EQ(outcome.found, word);
        EXPECT_EQ(outcome.expected, DCT_FLOAT);
    }
}

TEST(ConsoleParse, UnsignedBytes)
{
    struct {
        const char* word;
        bool ok;
        int value;
    } const cases[] = {
        {"255", true, 255}, {"0xFF", true, 255}, {"0", true, 0}, {"0b1", true, 1},
        {"256", false, 0},  {"0x100", false, 0}, {"-1", false, 0}, {"+1", false, 0},
    };
    // 255 is the highest value taken, in decimal or hexadecimal. A sign is refused even on +1,
    // whose value would fit.
    for (const auto& c : cases) {
        int value = -1;
        const auto outcome = read_from(c.word, [&] { value = console_read_ubyte(); });
        EXPECT_EQ(outcome.ok, c.ok) << c.word;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.word;
        } else {
            EXPECT_EQ(outcome.found, c.word);
            EXPECT_EQ(outcome.expected, DCT_UBYTE) << c.word;
        }
    }
}

TEST(ConsoleParse, Booleans)
{
    // Words match with exact case: "Oui" is true but "oui" is refused, and "yes" is true but "Yes"
    // is refused. Of the numbers, only 1 and 0 count.
    struct {
        const char* word;
        bool ok;
        bool value;
    } const cases[] = {
        {"yes", true, true},    {"true", true, true},    {"ja", true, true},    {"Oui", true, true},
        {"si", true, true},     {"HIja", true, true},    {"HISLaH", true, true}, {"1", true, true},
        {"no", true, false},    {"false", true, false},  {"nein", true, false}, {"Non", true, false},
        {"ghobe'", true, false}, {"0", true, false},     {"Yes", false, false}, {"TRUE", false, false},
        {"oui", false, false},  {"2", false, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the reader has to store a result to
        // pass.
        bool value = !c.value;
        const auto outcome = read_from(c.word, [&] { value = console_read_bool(); });
        EXPECT_EQ(outcome.ok, c.ok) << c.word;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.word;
        } else {
            EXPECT_EQ(outcome.found, c.word);
            EXPECT_EQ(outcome.expected, DCT_BOOL);
        }
    }
}

TEST(ConsoleParse, TextReaders)
{
    std::string text;
    // Leading spaces and tabs are skipped, but the blank after the word stays on the line for the
    // next reader.
    auto outcome = read_from(" \t hello world", [&] { text = console_read_string(); });
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(outcome.rest, " world");

    const std::string long_word(300, 'w');
    read_from(long_word.c_str(), [&] { text = console_read_string(); });
    EXPECT_EQ(text, long_word) << "words of any length";

    // Only the leading blanks are dropped; the tab inside the text is kept.
    outcome = read_from("  rest of\tthe line", [&] { text = console_read_line(); });
    EXPECT_EQ(text, "rest of\tthe line");
    EXPECT_EQ(outcome.rest, "");

    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and the list could not be deduced.
    for (auto reader : {+[] { console_read_string(); }, +[] { console_read_line(); }}) {
        outcome = read_from("  \t", reader);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.found, "Nothing!");
        EXPECT_EQ(outcome.expected, DCT_STRING);
        EXPECT_EQ(outcome.rest, "") << "the cursor stays after the blanks";
    }
}

TEST(ConsoleParse, WordBuffer)
{
    char buffer[DC_WORD_BUFFER_SIZE];
    // 31 characters is the longest word accepted; the 32 of too_long are refused.
    const std::string fits(31, 'f');
    const std::string line = " " + fits + " tail";
    auto outcome = read_from(line.c_str(), [&] { console_read_word_buffer(buffer); });
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(std::string(buffer), fits);
    EXPECT_EQ(outcome.rest, " tail");

    const std::string too_long(32, 'l');
    outcome = read_from(too_long.c_str(), [&] { console_read_word_buffer(buffer); });
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.found, "");
    EXPECT_EQ(outcome.expected, DCT_STRING);

    // The found text tells the two failures apart: "Nothing!" for a missing word, empty for one
    // that is too long.
    outcome = read_from("", [&] { console_read_word_buffer(buffer); });
    EXPECT_EQ(outcome.found, "Nothing!");
}

TEST(ConsoleParse, OptionalReaders)
{
    // The starting values differ from the cleared ones, which shows that an optional reader
    // overwrites its target with "", 0 or false when no word is left.
    std::string text = "old";
    int number = 7;
    bool flag = true;
    int flag_number = 7;
    read_from("  ", [&] {
        EXPECT_FALSE(console_maybe_read_string(text));
        EXPECT_FALSE(console_maybe_read_int(number));
        EXPECT_FALSE(console_maybe_read_bool(flag));
        EXPECT_FALSE(console_maybe_read_bool_into_int(flag_number));
    });
    EXPECT_EQ(text, "");
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(flag);
    EXPECT_EQ(flag_number, 0);

    // The four readers share one cursor and each takes the next word, so their order must match
    // the line.
    const auto outcome = read_from("word -0x10 yes ja", [&] {
        EXPECT_TRUE(console_maybe_read_string(text));
        EXPECT_TRUE(console_maybe_read_int(number));
        EXPECT_TRUE(console_maybe_read_bool(flag));
        EXPECT_TRUE(console_maybe_read_bool_into_int(flag_number));
    });
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(text, "word");
    EXPECT_EQ(number, -16);
    EXPECT_TRUE(flag);
    EXPECT_EQ(flag_number, 1);

    // Optional covers a missing word, not a wrong one: a word that is present but not a boolean
    // still throws.
    const auto bad = read_from("maybe", [&] { console_maybe_read_bool(flag); });
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.expected, DCT_BOOL);
}

TEST(ConsoleParse, Tokens)
{
    auto outcome = read_from("one", [] { EXPECT_TRUE(console_accept_token("on")); });
    EXPECT_EQ(outcome.rest, "e") << "only the token's length is compared";

    // The failed match must leave the word in place, or the second call could not find "Off".
    outcome = read_from("  Off", [] {
        EXPECT_FALSE(console_accept_token("off")) << "case-sensitive";
        EXPECT_TRUE(console_accept_either_token("on", "Off"));
    });
    EXPECT_EQ(outcome.rest, "");

    outcome = read_from("onward", [] { EXPECT_TRUE(console_accept_either_token("on", "onward")); });
    EXPECT_EQ(outcome.rest, "ward") << "the first token is tried first";
}

TEST(ConsoleParse, GrammarsOnTheirOwn)
{
    EXPECT_EQ(parse_long("0b1111"), 15);
    // This value is far beyond what console_read_int accepts, so the int limits are not part of
    // the grammar.
    EXPECT_EQ(parse_long("-0x7fffffffffffffff"), -0x7fffffffffffffffL);
    EXPECT_DOUBLE_EQ(parse_double("2.5e2"), 250.0);
    EXPECT_THROW(parse_long(""), errParse);
    EXPECT_THROW(parse_double("1..2"), errParse);
}
