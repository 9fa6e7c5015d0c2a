#include "parse_fixture.h"

#include "math/vecmat.h"
#include "thread_stack.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

using parse_testing::ParseTest;
using parse_testing::rest_of_line;

using Readers = ParseTest;

// The text of the warning a call reports (exception mode), or "" for none.
template <typename F>
std::string warning_of(F&& call)
{
    // The exception mode ends with this function, so later calls in the test report in the usual
    // way. Errors of other types are not caught here and reach the test.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        call();
    } catch (const os::dialogs::WarningException& e) {
        return e.what();
    }
    return std::string();
}

TEST_F(Readers, Integers)
{
    use_text("12,34");
    int value = 0;
    // A result of 2 means that a number was read. The comma directly behind it is consumed, so the
    // next call starts at 34.
    EXPECT_EQ(read_int_token(&value), 2);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(rest_of_line(), "34");
    EXPECT_EQ(read_int_token(&value), 2);
    EXPECT_EQ(value, 34);

    use_text("  $Next:");
    char* before = Mp;
    // Finding no number gives 0 and moves nothing, not even past the leading blanks.
    EXPECT_EQ(read_optional_int(&value), 0);
    EXPECT_EQ(Mp, before);
    use_text(" ,5");
    before = Mp;
    // With the second argument true, a comma in place of the number gives 1 and is left where it
    // stands.
    EXPECT_EQ(read_int_token(&value, true), 1);
    EXPECT_EQ(Mp, before);

    // A sign alone is a number: 0, and the sign is consumed.
    use_text("-x");
    EXPECT_EQ(read_int_token(&value), 2);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(rest_of_line(), "x");

    // Values beyond the range of int stop at its limits instead of wrapping round.
    use_text("99999999999 -99999999999");
    read_int_token(&value);
    EXPECT_EQ(value, INT_MAX);
    read_int_token(&value);
    EXPECT_EQ(value, INT_MIN);

    use_text("300 x");
    ubyte byte = 7;
    read_byte_token(&byte);
    // A byte keeps the low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(byte, 44);

    use_text("1 2, 3");
    int array[3] = {};
    read_int_array(array, 3);
    EXPECT_EQ(array[2], 3);
}

TEST_F(Readers, MissingIntegerIsAnErrorAndSkipsTheToken)
{
    keep_going_past_reports();
    use_text("abc def");
    int value = 17;
    // The bad token is skipped but the target keeps its value, so a caller's default survives.
    EXPECT_EQ(read_int_token(&value), 0);
    EXPECT_EQ(value, 17);
    EXPECT_EQ(rest_of_line(), " def");
    EXPECT_EQ(Parse_error_count, 1);

    use_text("x");
    ubyte byte = 9;
    read_byte_token(&byte);
    EXPECT_EQ(byte, 9);

    // keep_going_past_reports() is still in force from above; clearing this lets the report arrive
    // as an exception again.
    Cmdline_noninteractive = false;
    use_text("abc");
    // The text says "Error", yet the report has to arrive as a WarningException, as warning_of
    // catches no other type.
    EXPECT_EQ(warning_of([&] { read_long_token(&value); }),
        "internal default file(line 1):\nError: Expecting long, found [abc].\n");
}

TEST_F(Readers, Floats)
{
    // The rest shows where reading stops. A comma behind the number is consumed, a blank is not;
    // an exponent without digits is left, so "1e x" gives 1 and "e x"; "0x10" is read as the
    // decimal 0.
    const struct {
        const char* text;
        float value;
        const char* rest;
    } cases[] = {
        {"1.5 x", 1.5f, " x"},   {"-2e3,y", -2000.0f, "y"}, {".5", 0.5f, ""},      {"5.", 5.0f, ""},
        {"1e x", 1.0f, "e x"},   {"+7.25", 7.25f, ""},      {"0x10", 0.0f, "x10"}, {"3.0E-2", 0.03f, ""},
        {"1e999", HUGE_VALF, ""}, {"inf, z", HUGE_VALF, " z"}, {"-INF", -HUGE_VALF, ""},
        {"Infinity x", HUGE_VALF, " x"},
    };
    for (const auto& c : cases) {
        use_text(c.text);
        float value = -1.0f;
        EXPECT_EQ(read_float_token(&value), 2) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
        EXPECT_EQ(rest_of_line(), c.rest) << c.text;
    }

    use_text("  $Next:");
    float value = 4.0f;
    char* before = Mp;
    EXPECT_EQ(read_optional_float(&value), 0);
    EXPECT_EQ(Mp, before);
    EXPECT_EQ(value, 4.0f);

    // A word that only begins like an infinity is no number.
    use_text("info");
    EXPECT_EQ(read_optional_float(&value), 0);
    EXPECT_EQ(value, 4.0f);

    keep_going_past_reports();
    // Unlike with integers, a sign alone is no number here.
    use_text("+ 2");
    EXPECT_EQ(read_float_token(&value), 0);
    EXPECT_EQ(Parse_error_count, 1);
}

TEST_F(Readers, BooleansInEveryAcceptedWord)
{
    const struct {
        const char* word;
        bool value;
    } cases[] = {
        {"yes", true},     {"TRUE", true},    {"ja", true},      {"oui", true},   {"Si", true},
        {"\"ita vero\"", true}, {"HIja'", true}, {"hislah", true}, {"1", true},     {"7up", true},
        {"no", false},     {"False", false},  {"NEIN", false},   {"non", false},  {"minime", false},
        {"ghobe'", false}, {"0", false},
    };
    for (const auto& c : cases) {
        use_text(c.word);
        // Starting from the opposite value makes a reader that writes nothing fail the check.
        bool value = !c.value;
        EXPECT_EQ(warning_of([&] { read_bool_token(&value); }), "") << c.word;
        EXPECT_EQ(value, c.value) << c.word;
    }

    use_text("maybe");
    bool value = true;
    EXPECT_EQ(warning_of([&] { read_bool_token(&value); }),
        "internal default file(line 1):\nWarning: Boolean 'maybe' type unknown; assuming 'no/false'");

    keep_going_past_reports();
    use_text("maybe\n");
    read_bool_token(&value);
    EXPECT_FALSE(value);
    EXPECT_EQ(Parse_warning_count, 1);

    use_text("yes trailing words\nnext");
    // The first word decides the value and the rest of the line is passed over; the break itself
    // stays unread.
    read_bool_to_line_end(&value);
    EXPECT_TRUE(value);
    EXPECT_EQ(*Mp, '\n');

    // "yes" sets the bits of the mask and "no" clears them, leaving the others alone: 0x10 with
    // 0x3 set is 0x13, and without 0x10 it is 0x03.
    int flags = 0x10;
    use_text("yes no");
    read_bool_bit(&flags, 0x3);
    EXPECT_EQ(flags, 0x13);
    read_bool_bit(&flags, 0x10);
    EXPECT_EQ(flags, 0x03);
}

TEST_F(Readers, Vectors)
{
    // Commas and blanks both separate the numbers. The last nine fill the matrix as rvec, uvec and
    // fvec, three each, and form the identity.
    use_text("1, 2.5, -3\n( 4 5 6 ) 1 0 0 0 1 0 0 0 1");
    vec3d v{};
    read_vector3(&v);
    EXPECT_FLOAT_EQ(v.y, 2.5f);
    EXPECT_FLOAT_EQ(v.z, -3.0f);
    read_paren_vector3(&v);
    EXPECT_FLOAT_EQ(v.x, 4.0f);
    EXPECT_FLOAT_EQ(v.z, 6.0f);
    matrix m{};
    read_matrix3(&m);
    EXPECT_FLOAT_EQ(m.rvec.x, 1.0f);
    EXPECT_FLOAT_EQ(m.uvec.y, 1.0f);
    EXPECT_FLOAT_EQ(m.fvec.z, 1.0f);

    // A missing parenthesis on either side still throws a ParseException, even when reports do not
    // stop the run.
    keep_going_past_reports();
    use_text("4 5 6)");
    try {
        read_paren_vector3(&v);
        FAIL() << "no exception";
    } catch (const parse::ParseException& e) {
        EXPECT_STREQ(e.what(), "Syntax error");
    }
    use_text("(4 5 6");
    EXPECT_THROW(read_paren_vector3(&v), parse::ParseException);
}

TEST_F(Readers, Words)
{
    const std::string word(40, 'w');
    use_text(word + " next");
    char buffer[32];
    // The reported length is that of the rest of the line, 40 letters plus the 5 of " next", not
    // that of the word.
    EXPECT_EQ(warning_of([&] { read_word(buffer, 31); }),
        "internal default file(line 1):\nWarning: Token too long: [" + word + " next].  Length = 45.  Max is 31.\n");

    keep_going_past_reports();
    use_text(word + " next");
    read_word(buffer, 31);
    // The copy ends after 31 letters, but all 40 are consumed, so the next reader does not start
    // within the word.
    EXPECT_EQ(std::string(buffer), std::string(31, 'w'));
    EXPECT_EQ(rest_of_line(), " next");

    // Quotes allow a blank inside a word and are not copied; the word ends at the closing quote
    // even with no blank behind it.
    use_text("  \"two words\"(x)");
    read_word(buffer);
    EXPECT_STREQ(buffer, "two words");
    EXPECT_EQ(rest_of_line(), "(x)");

    // The two bytes of the accented letter are consumed with the word but left out of the result.
    use_text("caf\xC3\xA9 next");
    std::string s;
    read_word(s);
    EXPECT_EQ(s, "caf");
    EXPECT_EQ(rest_of_line(), " next");

    use_text("peek rest");
    // copy_word only looks: the position stays at the start of the word.
    copy_word(buffer, 10);
    EXPECT_STREQ(buffer, "peek");
    EXPECT_EQ(rest_of_line(), "peek rest");
}

TEST_F(Readers, LineStrings)
{
    // use_text already removes the "; note" part, and the reader trims the blanks around what
    // remains. The break is left unread.
    use_text("  Alpha 1   ; note\nnext");
    char name[32];
    stuff_string(name, F_NAME, sizeof(name));
    EXPECT_STREQ(name, "Alpha 1");
    EXPECT_EQ(*Mp, '\n');

    use_text("a, b\n");
    // An extra terminator ends the string early and stays unread, like the line break.
    stuff_string(name, F_NAME, sizeof(name), ",");
    EXPECT_STREQ(name, "a");
    EXPECT_EQ(*Mp, ',');

    use_text("abcdefghij\n");
    // The size includes the terminator, so 8 bytes leave room for 7 characters.
    EXPECT_EQ(warning_of([&] { stuff_string(name, F_RAW_LINE, 8); }),
        "internal default file(line 1):\nWarning: Token too long: [abcdefghij].  Length = 10.  Max is 7.\n");
    keep_going_past_reports();
    use_text("abcdefghij\n");
    stuff_string(name, F_RAW_LINE, 8);
    EXPECT_STREQ(name, "abcdefg");
    use_text("abcdefghij\n");
    stuff_string(name, F_NAME, 8);
    EXPECT_STREQ(name, "abcdefg");
    // use_text starts the count afresh, so this one warning belongs to the F_NAME reading just
    // above.
    EXPECT_EQ(Parse_warning_count, 1);

    use_text("   \n");
    stuff_string(name, F_FILESPEC, sizeof(name));
    // An empty file name is a warning when read into a character array, but an error when read
    // into a std::string, as the error count below shows.
    EXPECT_EQ(Parse_warning_count, 1);
    std::string s;
    use_text("   \n");
    stuff_string(s, F_FILESPEC);
    EXPECT_EQ(Parse_error_count, 1);

    use_text("  kept as is  \nnext");
    stuff_string(s, F_LNAME);
    EXPECT_EQ(s, "kept as is");
}

TEST_F(Readers, MultiLineStrings)
{
    // Leading blanks go, while the inner and final ones stay. The end marker is consumed but not
    // stored.
    use_text("  first\n second \n$End Notes: after");
    char notes[64];
    stuff_string(notes, F_NOTES, sizeof(notes));
    EXPECT_STREQ(notes, "first\n second \n");
    EXPECT_EQ(rest_of_line(), " after");

    use_text("text  \n$end_multi_text");
    std::string s;
    // F_MULTITEXT into a std::string also trims the end, whereas F_MULTITEXTOLD below keeps the
    // blanks and the break before its marker.
    stuff_string(s, F_MULTITEXT);
    EXPECT_EQ(s, "text");

    use_text("briefing  \n$End Briefing Text:\n");
    stuff_string(notes, F_MULTITEXTOLD, sizeof(notes));
    EXPECT_STREQ(notes, "briefing  \n");
    EXPECT_EQ(*Mp, '\n');

    use_text("no marker here");
    try {
        stuff_string(notes, F_NOTES, sizeof(notes));
        FAIL() << "no exception";
    } catch (const parse::ParseException& e) {
        EXPECT_STREQ(e.what(), "End string not found");
    }

    // More than the work buffer holds before the marker.
    use_text(std::string(5000, 'n') + "$End Notes:");
    try {
        stuff_string(notes, F_NOTES, sizeof(notes));
        FAIL() << "no exception";
    } catch (const parse::ParseException& e) {
        EXPECT_STREQ(e.what(), "Too much text found");
    }

    char small[16];
    // The marker is found whatever its case. The limit has to exceed the text and the marker
    // together: 10 + 5 = 15 characters are refused with 15 and accepted with 16. Copying leaves
    // the position where it was.
    use_text("0123456789$END:");
    EXPECT_THROW(copy_text_until(small, "$end:", 15), parse::ParseException);
    copy_text_until(small, "$end:", 16);
    EXPECT_STREQ(small, "0123456789");
    EXPECT_EQ(rest_of_line(), "0123456789$END:");

    use_text("  body  $end:");
    // read_text_until trims both ends and stops in front of the marker, which the caller still has
    // to read.
    read_text_until("$end:", small, sizeof(small));
    EXPECT_STREQ(small, "body");
    EXPECT_EQ(rest_of_line(), "$end:");

    kest::testing::ScopedExceptionMode exceptions;
    // F_SEXP is not a type that stuff_string can read, so it ends in an error.
    use_text("x\n");
    EXPECT_THROW(stuff_string(notes, F_SEXP, sizeof(notes)), os::dialogs::ErrorException);
}

TEST_F(Readers, NotesLongerThanTheCallersBufferAreCut)
{
    keep_going_past_reports();
    use_text("0123456789\n$End Notes:");
    char notes[6];
    // The notes have 11 characters with their break; 6 bytes hold 5 of them and the terminator.
    stuff_string(notes, F_NOTES, sizeof(notes));
    EXPECT_STREQ(notes, "01234");
}

TEST_F(Readers, LinesLongerThanTheWorkBufferAreCut)
{
    keep_going_past_reports();
    const std::string line(5000, 'l');
    use_text(line + "\nnext");
    // The cut line may have PARSE_BUF_SIZE characters, so the array needs one more for the
    // terminator.
    char buffer[PARSE_BUF_SIZE + 1];
    copy_to_line_end(buffer);
    EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(PARSE_BUF_SIZE));
    EXPECT_EQ(Parse_warning_count, 1);
    std::string s;
    // The first copy did not move the position, so the same line is read again, this time whole,
    // as a std::string has no such limit.
    copy_to_line_end(s);
    EXPECT_EQ(s, line);
}

TEST_F(Readers, RestOfLineAndAllocatedLines)
{
    use_text("  some text  \nnext");
    std::string s;
    // Leading blanks are kept and trailing ones dropped, and the line break is consumed, unlike
    // with stuff_string.
    read_rest_of_line(s);
    EXPECT_EQ(s, "  some text");
    EXPECT_EQ(rest_of_line(), "next");

    use_text("  value  \n");
    // The caller owns the returned text and releases it with free. A blank line gives null instead
    // of an empty string.
    char* text = read_line_allocated(F_NAME);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "value");
    use_text("  \n");
    EXPECT_EQ(read_line_allocated(F_NAME), nullptr);

    use_text("other\n");
    // The pointer is passed by address because the text may be replaced. An empty line leaves the
    // old text, so the single free at the end is enough.
    replace_with_read_line(&text, F_NAME);
    EXPECT_STREQ(text, "other");
    use_text("\n");
    replace_with_read_line(&text, F_NAME);
    EXPECT_STREQ(text, "other");
    std::free(text);
}

TEST_F(Readers, QuotedStrings)
{
    use_text("\"abc\" rest");
    char buffer[16];
    // The result is the length without the quotes.
    EXPECT_EQ(read_quoted_string(buffer, 16), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(rest_of_line(), " rest");

    use_text("\"abcdef\" x");
    // The maximum of 4 includes the terminator, so 3 characters are stored below, and the position
    // still moves past the closing quote.
    EXPECT_EQ(warning_of([&] { read_quoted_string(buffer, 4); }),
        "internal default file(line 1):\nWarning: String too long.  Length = 6.  Max is 4.\n");
    keep_going_past_reports();
    use_text("\"abcdef\" x");
    read_quoted_string(buffer, 4);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(rest_of_line(), " x");

    // Without a closing quote the reader stops at the end of the text.
    use_text("\"open");
    std::string s;
    read_quoted_string(s);
    EXPECT_EQ(s, "open");
    EXPECT_TRUE(at_text_end());
}

TEST_F(Readers, BlocksBetweenNestedMarkers)
{
    // The outer markers are removed and the nested pair stays in the text. The block is allocated,
    // so the caller has to free it.
    use_text("[[ a [[ b ]] c ]] d");
    char* block = read_block_between("[[", "]]", 1);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "a [[ b ]] c ");
    EXPECT_EQ(rest_of_line(), " d");
    std::free(block);

    // Two openings and one closing leave the depth at 1 when the text ends.
    use_text("[ a [ b ] c");
    kest::testing::ScopedExceptionMode exceptions;
    try {
        read_block_between("[", "]");
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Unclosed pair of \"[\" and \"]\" on line 1 in file"), std::string::npos);
    }
}

// The table text's nested forms are read by loops, not by calls a level
// deep: markers nested 100,000 deep, and a block comment opened again 100,000
// times, read on the program's smallest thread stack.
TEST_F(Readers, NestingOfAnyDepthReadsOnTheSmallestStack)
{
    constexpr std::size_t deep = 100000;
    std::string comments = "a ";
    for (std::size_t i = 0; i < deep; ++i) {
        comments += "/* ";
    }
    // One end marker is enough for the 100,000 openings, because a block comment opened inside
    // another of its kind does not nest.
    comments += "*/ b";
    struct Case {
        const char* what;
        std::string text;
        std::function<std::string()> read; // what is read, up to the end of the line
        std::string expected;
    };
    const Case cases[] = {
        {"nested markers", std::string(deep, '[') + "x" + std::string(deep, ']') + " after",
            [] {
                char* block = read_block_between("[", "]");
                // The block and what follows it are joined by a bar, so one comparison checks both
                // the content and the position.
                const std::string read = block != nullptr ? std::string(block) + "|" + rest_of_line() : "(none)";
                std::free(block);
                return read;
            },
            std::string(deep - 1, '[') + "x" + std::string(deep - 1, ']') + "| after"},
        // The comment's pieces of line end in line breaks of their own.
        {"block comments opened in block comments", comments,
            [] {
                std::string text = Parse_text;
                // Comment text this long spans several pieces, each giving a break, so the breaks
                // are taken out before comparing.
                text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
                return text;
            },
            "a  b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_text(c.text);
        std::string read;
        // The reading runs on the small stack and hands its text back through the captured
        // reference, to be compared here afterwards.
        ASSERT_NO_FATAL_FAILURE(
            kest::testing::run_on_thread_stack(kest::testing::smallest_thread_stack(), [&] { read = c.read(); }));
        EXPECT_EQ(read, c.expected);
    }
}

// Stand-ins for the modules above the parser.
int test_variable_index(const char* name)
{
    if (std::strcmp(name, "count") == 0) {
        return 4;
    }
    if (std::strcmp(name, "label") == 0) {
        return 5;
    }
    // An index equal to MAX_SEXP_VARIABLES lets a test check that the reader refuses an index out
    // of range.
    if (std::strcmp(name, "far") == 0) {
        return MAX_SEXP_VARIABLES;
    }
    return -1;
}
int test_variable_type(int index)
{
    // Index 4 is the one number variable; the others count as strings, which a count must refuse.
    return index == 4 ? SEXP_VARIABLE_NUMBER : SEXP_VARIABLE_STRING;
}
const char* test_variable_text(int index)
{
    return index == 4 ? "-12" : "text";
}
int test_ship_lookup(const char* name)
{
    return std::strcmp(name, "Old Name") == 0 ? 2 : -1;
}
const char* test_ship_name(int index)
{
    return index == 2 ? "Fighter" : "";
}
const char* const* test_ai_classes(int* count)
{
    // Static storage keeps the list alive after the return, as the caller receives a pointer to
    // it.
    static const char* const names[] = {"Coward", "Captain"};
    *count = 2;
    return names;
}

TEST_F(Readers, VariablesInCountPositions)
{
    Parse_services.get_index_sexp_variable_name = test_variable_index;
    Parse_services.sexp_variable_type = test_variable_type;
    Parse_services.sexp_variable_text = test_variable_text;

    int pair[4] = {};
    use_text("@count\n7");
    // A pair is the value and the index of the variable it came from, with -1 for a plain number.
    // The result is the next free place in the array: 0 becomes 2, then 4.
    EXPECT_EQ(read_count_pair(pair, 0), 2);
    EXPECT_EQ(pair[0], 0); // -12: negative values give 0
    EXPECT_EQ(pair[1], 4);
    skip_blanks();
    EXPECT_EQ(read_count_pair(pair, 2), 4);
    EXPECT_EQ(pair[2], 7);
    EXPECT_EQ(pair[3], -1);

    int value = 0;
    use_text("@count");
    EXPECT_EQ(read_count_or_variable(&value), 4);
    // The single reader passes the negative value on, while the pair reader above turned it into
    // 0.
    EXPECT_EQ(value, -12);

    kest::testing::ScopedExceptionMode exceptions;
    use_text("@label");
    try {
        read_count_or_variable(&value);
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "Invalid variable type \"label\" found in mission. Variable must be a number variable!"),
            std::string::npos);
    }
    // The name is found, but its index lies past the last variable, so it is refused like a wrong
    // type.
    use_text("@far");
    EXPECT_THROW(read_count_or_variable(&value), os::dialogs::ErrorException);
}

TEST_F(Readers, StringOrVariable)
{
    Parse_services.get_index_sexp_variable_name = test_variable_index;
    Parse_services.sexp_variable_type = test_variable_type;

    char buffer[8];
    use_text("  \"quoted\" rest");
    // A result of 0 stands for a quoted string and 1 for a variable name.
    EXPECT_EQ(get_string_or_variable(buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "quoted");
    EXPECT_EQ(rest_of_line(), " rest");

    use_text("\"a longer quoted string\"x");
    EXPECT_EQ(get_string_or_variable(buffer, sizeof(buffer)), 0);
    // 8 bytes hold 7 characters and the terminator; the rest of the string is consumed all the
    // same.
    EXPECT_STREQ(buffer, "a longe");
    EXPECT_EQ(rest_of_line(), "x");

    use_text("@label rest");
    EXPECT_EQ(get_string_or_variable(buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, "label");

    kest::testing::ScopedExceptionMode exceptions;
    use_text("bare\" word");
    try {
        get_string_or_variable(buffer, sizeof(buffer));
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        // The report lacks the first letter of "bare", the place where a quote or an "@" was
        // expected, and ends before the quote.
        EXPECT_NE(std::string(e.what()).find("Invalid entry \"are\"  found in get_string_or_variable. Must be a quoted "
                                             "string or a string variable name."),
            std::string::npos);
    }
}

// An "@" without a name right after it is an empty name, reported as one at
// its line; what follows it is left for the reader. Taken as the name, the
// next line's "+Default Class:" or a loadout's count was read as the wrong
// thing.
TEST_F(Readers, AnAtSignWithoutANameIsAnEmptyName)
{
    Parse_services.get_index_sexp_variable_name = test_variable_index;
    Parse_services.sexp_variable_type = test_variable_type;
    Parse_services.sexp_variable_text = test_variable_text;
    keep_going_past_reports();
    const std::string reported = "(line 3): Warning: The variable name after \"@\" is empty; the entry is skipped.";
    for (const std::string after : {"\n+Default Class:", " 2 )", ") x", "(count)", "\"\" x", ""}) {
        SCOPED_TRACE("@" + after);
        {
            parse_testing::LogCapture log;
            use_text("\n\n@" + after);
            // The filler shows that the reader really writes the empty name.
            char buffer[32] = "untouched";
            EXPECT_EQ(get_string_or_variable(buffer, sizeof(buffer)), 1);
            EXPECT_STREQ(buffer, "");
            EXPECT_EQ(std::string(Mp), after);
            EXPECT_NE(log.text().find(reported), std::string::npos) << log.text();
        }
        {
            parse_testing::LogCapture log;
            use_text("\n\n@" + after);
            // The position is put on the "@" itself, past the two breaks, before the count is
            // read.
            Mp += 2;
            int value = 5;
            // Both the result and the value become -1, so the 5 set above must not survive.
            EXPECT_EQ(read_count_or_variable(&value), -1);
            EXPECT_EQ(value, -1);
            EXPECT_EQ(std::string(Mp), after);
            EXPECT_NE(log.text().find(reported), std::string::npos) << log.text();
        }
    }
}

TEST_F(Readers, NoReaderWritesPastTheSizeItWasGiven)
{
    Parse_services.get_index_sexp_variable_name = test_variable_index;
    Parse_services.sexp_variable_type = test_variable_type;
    // With 46 characters the word is longer than the sizes tried below, yet fits in the 64-byte
    // buffer, so a reader that goes too far is noticed by the check.
    const std::string word = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghij";

    // size: the bytes the reader may write (for the word readers, the maximum
    // plus the terminator; a maximum of 0 means 31, so they start at 2).
    const struct {
        const char* what;
        std::string text;
        int smallest;
        std::function<void(char*, int)> read;
    } cases[] = {
        {"stuff_string line", word + "\n", 1, [](char* b, int size) { stuff_string(b, F_NAME, size); }},
        {"stuff_string raw", word + "\n", 1, [](char* b, int size) { stuff_string(b, F_RAW_LINE, size); }},
        {"stuff_string notes", word + "$End Notes:", 1, [](char* b, int size) { stuff_string(b, F_NOTES, size); }},
        {"copy_text_until", word + "$end:", 1, [](char* b, int size) { copy_text_until(b, "$end:", size); }},
        {"read_text_until", word + "$end:", 1, [](char* b, int size) { read_text_until("$end:", b, size); }},
        {"read_word", word, 2, [](char* b, int size) { read_word(b, size - 1); }},
        {"copy_word", word, 2, [](char* b, int size) { copy_word(b, size - 1); }},
        {"read_quoted_string", "\"" + word + "\"", 1, [](char* b, int size) { read_quoted_string(b, size); }},
        {"get_string_or_variable quoted", "\"" + word + "\"", 1,
            [](char* b, int size) { get_string_or_variable(b, static_cast<std::size_t>(size)); }},
        {"get_string_or_variable bare", word, 1,
            [](char* b, int size) { get_string_or_variable(b, static_cast<std::size_t>(size)); }},
        {"get_string_or_variable variable", "@" + word, 1,
            [](char* b, int size) { get_string_or_variable(b, static_cast<std::size_t>(size)); }},
        {"get_string_or_variable short variable", "@label", 1,
            [](char* b, int size) { get_string_or_variable(b, static_cast<std::size_t>(size)); }},
    };
    kest::testing::ScopedExceptionMode exceptions;
    for (const auto& c : cases) {
        // Size 1 leaves room for the terminator alone, size 2 for one character more.
        for (int size = c.smallest; size <= 2; ++size) {
            char buffer[64];
            // The fill character does not occur in the texts read, so a changed byte behind the
            // given size shows a write there.
            std::memset(buffer, '#', sizeof(buffer));
            use_text(c.text);
            try {
                c.read(buffer, size);
            } catch (const std::exception&) {
                // Reports and parse exceptions are expected; only the writes count.
            }
            // For size 2 the 62 bytes from offset 2 on must still be filled.
            EXPECT_EQ(std::string(buffer + size, sizeof(buffer) - size), std::string(sizeof(buffer) - size, '#'))
                << c.what << " with size " << size;
        }
    }
}

TEST_F(Readers, ClassAndAiNames)
{
    Parse_services.ship_info_lookup = test_ship_lookup;
    Parse_services.ship_class_name = test_ship_name;
    Parse_services.ai_class_names = test_ai_classes;

    const char* const classes[] = {"Bomber", "Fighter"};
    // The odd start value tells a written result, including -1, from an untouched one.
    int index = -5;
    use_text("$class: fighter\n");
    read_class_name("$class:", &index, classes, 2, "ship classes");
    EXPECT_EQ(index, 1);
    // This name is not in the list. The lookup gives class 2, whose name "Fighter" is then found
    // at place 1, so the result is a place in the list and not the class number.
    use_text("$class: Old Name\n");
    read_class_name("$class:", &index, classes, 2, "ship classes");
    EXPECT_EQ(index, 1);
    use_text("$class: Unknown\n");
    read_class_name("$class:", &index, classes, 2, "ship classes");
    EXPECT_EQ(index, -1);
    // With "$type:" as the marker, an unknown name is reported.
    use_text("$type: Unknown\n");
    EXPECT_EQ(warning_of([&] { read_class_name("$type:", &index, classes, 2, "ship classes"); }),
        "Unable to find [Unknown] in ship classes list.\n");

    use_text("captain\n");
    EXPECT_EQ(read_ai_class_name(), 1);
    index = -5;
    use_text("$Other: x\n");
    // The entry is optional: with another marker in the text the caller's value stays.
    read_optional_ai_class(&index);
    EXPECT_EQ(index, -5);
    use_text("$AI Class: Coward\n");
    read_optional_ai_class(&index);
    EXPECT_EQ(index, 0);
    use_text("$AI Class: Hero\n");
    EXPECT_EQ(warning_of([&] { read_optional_ai_class(&index); }), "Unable to find [Hero] in AI class names list.\n");
}

TEST_F(Readers, CargoNamesAreBoundedAndCounted)
{
    use_text("");
    restart_parse();
    // The list of cargo names is global, so the test starts from an empty one and empties it again
    // at the end.
    Cargo_name_count = 0;
    int index = -5;
    use_text("$Cargo 1: Nothing\n");
    read_cargo_name(&index);
    EXPECT_EQ(index, 0);
    // Names are compared without regard to case, so this finds entry 0 and adds nothing.
    use_text("$Cargo 1: NOTHING\n");
    read_cargo_name(&index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Cargo_name_count, 1);

    // A name longer than a cargo field is cut to fit it.
    const std::string long_name(100, 'c');
    use_text("$Cargo 1: " + long_name + "\n");
    read_cargo_name(&index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(std::string(Cargo_names[1]), std::string(NAME_LENGTH - 1, 'c'));
    // The same long name has to find its shortened entry; compared uncut, it would be added a
    // second time.
    use_text("$Cargo 1: " + long_name + "\n");
    read_cargo_name(&index);
    EXPECT_EQ(index, 1);

    // Two names exist by now; the loop fills the remaining places with different names, each
    // getting the next index.
    for (int i = Cargo_name_count; i < MAX_CARGO; ++i) {
        use_text("$Cargo 1: cargo " + std::to_string(i) + "\n");
        read_cargo_name(&index);
        EXPECT_EQ(index, i);
    }
    // One more is the file's fault: warned of, in every build, and not kept.
    use_text("$Cargo 1: one too many\n");
    EXPECT_EQ(warning_of([&] { read_cargo_name(&index); }),
        "The mission names more than " + std::to_string(MAX_CARGO) + " cargos; \"one too many\" is not kept");
    // The refused name gives -1, and the count stays at its limit.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Cargo_name_count, MAX_CARGO);
    Cargo_name_count = 0;
}

} // namespace
