/*
 * Checks how raw table text becomes the text the parser works on: comments go, version comments
 * keep or drop their line, and line breaks stay so that line numbers still match the file. Most
 * tests pass a raw string through use_text and compare the resulting Parse_text; others call the
 * single-line helpers directly. The parse text and the position Mp are global, so a test that
 * counts lines must place Mp after the text is loaded. A slow second implementation is compared
 * with the real one on random input.
 */
#include "parse_fixture.h"

#include <cstring>
#include <random>
#include <string>

namespace {

using parse_testing::ParseTest;

class Preprocess : public ParseTest {
protected:
    // The result is a copy, so it stays usable after the next text replaces Parse_text.
    static std::string processed(const std::string& raw)
    {
        use_text(raw);
        return Parse_text;
    }

    // Puts Mp at the first occurrence of marker in the processed text.
    static void move_to(const char* marker)
    {
        char* at = std::strstr(Parse_text, marker);
        // A fatal assertion leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_NE(at, nullptr) << marker;
        Mp = at;
    }
};

TEST_F(Preprocess, CommentsAreRemovedAndLinesKept)
{
    // A removed comment leaves the line breaks it spanned. A last line without a break gains one
    // if something was cut from it: "last ; c" gives "last \n", while "last line" passes
    // unchanged.
    const struct {
        const char* raw;
        const char* expected;
    } cases[] = {
        {"a ; b\n", "a \n"},
        {"\"a ; b\"\n", "\"a ; b\"\n"},
        {"x\r\ny\r\n", "x\ny\n"},
        {"last line", "last line"},
        {"last ; c", "last \n"},
        {";", "\n"},
        {"x", "x"},
        {"a /* b */ c\n", "a  c\n"},
        {"/* x ; */ y\nz */ w\n", "\n w\n"},
        // A quote inside a block comment hides its end until the next quote.
        {"/* \" */ still\n\" */ after\n", "\n after\n"},
        {"!* hidden *! shown\n", " shown\n"},
        {"/*/ x\n", " x\n"},
        {"keep /* one\ntwo\nthree */ end\n", "keep \n\n end\n"},
        // One kind of block comment does not end the other.
        {"/* a *! b */c\n", "c\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(processed(c.raw), c.expected) << c.raw;
    }
}

TEST_F(Preprocess, VersionCommentsKeepOrDropTheirLine)
{
    // These expectations depend on the program's version: with 21.1.0, revision 20210204 is kept
    // and 20210205 is dropped. Fields are compared as numbers from the left, so 3.6.10 is older
    // than 21.1.0, and a field left out does not make a version too new.
    const struct {
        const char* raw;
        const char* expected;
    } cases[] = {
        {";;MVO 21.1.0;;text\n", "text\n"},
        {";;MVO 21.1.1;;text\n", "\n"},
        {";;MVO 3.6.10;;text\n", "text\n"},
        {";;MVO 21.1;;text\n", "text\n"},
        {";;MVO 21.1.0.20210204;;text\n", "text\n"},
        {";;MVO 21.1.0.20210205;;text\n", "\n"},
        {";;MVO 22;;text\n", "\n"},
        {";;mvo 99;;text\n", "\n"},
        {";;MVO 21.1 text\n", "\n"},
        {";;MVO 0x15.0x1;;hex\n", "hex\n"},
        {"a ;;MVO 20;; b ;;MVO 30;; c\n", "a  b \n"},
        {";;MVO 21.1;;no newline", "no newline\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(processed(c.raw), c.expected) << c.raw;
    }

    int values[4];
    // The result counts the fields found, here 3 and 6; the missing ones are set to 0.
    EXPECT_EQ(parse_version_comment(";;MVO 3.6;;", values), 2);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 6);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(parse_version_comment(";;MVO x;;", values), 0);

    int length = 0;
    bool keep = false;
    EXPECT_TRUE(check_version_comment(";;MVO 21;;rest", &length, &keep));
    // The length covers the marker alone, from the first semicolon to the last: ";;MVO 21;;" has
    // 10 characters.
    EXPECT_EQ(length, 10);
    EXPECT_TRUE(keep);
    // A blank before the closing semicolons makes it an ordinary comment.
    EXPECT_FALSE(check_version_comment(";;MVO 21 ;;rest", &length, &keep));
}

TEST_F(Preprocess, LongLinesArePassedInPieces)
{
    // The line is longer than one piece, yet no break may appear where two pieces meet.
    const std::string plain(5000, 'a');
    EXPECT_EQ(processed(plain + "\n"), plain + "\n");

    // A comment in the first piece cuts that piece; the rest of the line
    // continues as a line of its own.
    std::string commented = plain;
    commented[100] = ';';
    // The first piece takes 4095 characters and is cut to 100; the other 905 follow after a break.
    EXPECT_EQ(processed(commented + "\n"), std::string(100, 'a') + "\n" + std::string(5000 - 4095, 'a') + "\n");
}

TEST_F(Preprocess, KnownBadLocalisationLineIsRepaired)
{
    // The whole line has to match for the repair: one blank before the break leaves 1337 in place.
    EXPECT_EQ(processed("1337, \"(fr)Loading\"\n"), "1336, \"(fr)Loading\"\n");
    EXPECT_EQ(processed("1337, \"(fr)Loading\" \n"), "1337, \"(fr)Loading\" \n");
}

TEST_F(Preprocess, LineNumbersMatchTheFile)
{
    processed("l1\nl2\nkeep /* c\ninside\nc */ after\nl6 $here\n");
    ASSERT_NO_FATAL_FAILURE(move_to("$here"));
    EXPECT_EQ(current_line_number(), 6);

    // A semicolon in a quoted text is no comment for the count either.
    processed("\"a;b\"\n\"c\"\nX");
    ASSERT_NO_FATAL_FAILURE(move_to("X"));
    EXPECT_EQ(current_line_number(), 3);

    processed("first");
    EXPECT_EQ(current_line_number(), 1);
}

TEST_F(Preprocess, LineNumberOfAnotherTextCountsInThatText)
{
    processed("a\nb\nc\n");
    char own[] = "x\ny\nz";
    reset_parse_position(own);
    Mp = own + 4;
    EXPECT_EQ(current_line_number(), 3);
}

// Freeing the text leaves nothing pointing into it: a reader that then points
// the position at text of its own counts its lines there, never in the freed
// text.
TEST_F(Preprocess, FreedTextLeavesNothingPointingIntoIt)
{
    processed("a\nb\nc\n");
    Mp = Parse_text + 4;
    release_parse_buffers();
    EXPECT_EQ(Mp, nullptr);
    char own[] = "x\ny\nz";
    Mp = own + 4;
    // No start of text is known after the release, so the answer is 1 although two breaks precede
    // the position in this array.
    EXPECT_EQ(current_line_number(), 1);
}

TEST_F(Preprocess, MissionTextQuotesAreProtected)
{
    // Quotes are replaced after $Message: in the messages section and inside the briefing's
    // multi-line text; the $Message: under #Reinforcements must keep its own.
    use_text("#Messages\n$Message: say \"hi\" now\n$Message: \"x\"\n#Reinforcements\n$Message: \"out\"\n"
             "#Briefing\n$multi_text\n\"q\"\n$end_multi_text\n#Debriefing_info\n");
    // The offset is stored as a number because the buffer may move. Each replaced quote adds 5
    // characters, so the four before this heading push it 20 further on, while Mp stays at the old
    // offset.
    const std::ptrdiff_t mp_offset = std::strstr(Parse_text, "#Reinforcements") - Parse_text;
    Mp = Parse_text + mp_offset;
    protect_mission_text_quotes();
    EXPECT_STREQ(Parse_text, "#Messages\n$Message: say $quotehi$quote now\n$Message: $quotex$quote\n#Reinforcements\n"
                             "$Message: \"out\"\n#Briefing\n$multi_text\n$quoteq$quote\n$end_multi_text\n"
                             "#Debriefing_info\n");
    // The text grew past its buffer; the position keeps its offset in the
    // moved buffer.
    EXPECT_EQ(Mp, Parse_text + mp_offset);
    EXPECT_GE(Parse_text_size, static_cast<int>(std::strlen(Parse_text)) + 1);
}

TEST_F(Preprocess, ChunksAndCommentsOfSingleLines)
{
    char line[PARSE_BUF_SIZE];
    const char raw[] = "ab\r\ncd";
    // The result is the number of raw characters used, not those copied: "ab\r\n" uses 4 but gives
    // "ab\n". A result of 0 means the end was reached.
    EXPECT_EQ(copy_raw_line(line, raw, 6, 0), 4u);
    EXPECT_STREQ(line, "ab\n");
    EXPECT_EQ(copy_raw_line(line, raw, 6, 4), 2u);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(copy_raw_line(line, raw, 6, 6), 0u);

    bool in_quotes = false;
    // The caller owns these flags, since a comment opened on one line has to be still open on the
    // next.
    bool in_slash = false;
    bool in_bang = false;
    char first[] = "text /* open\n";
    strip_comments_from_line(first, in_quotes, in_slash, in_bang);
    EXPECT_STREQ(first, "text \n");
    EXPECT_TRUE(in_slash);
    char second[] = "still */ out\n";
    strip_comments_from_line(second, in_quotes, in_slash, in_bang);
    EXPECT_STREQ(second, " out\n");
    EXPECT_FALSE(in_slash);
}

// Plain character-by-character preprocessing, written from the rules, for
// comparison with the optimised one.
std::string reference_preprocess(const std::string& raw)
{
    std::string out;
    // The state lives outside the loop over pieces, so quotes and block comments may span several
    // of them.
    bool in_quotes = false;
    bool in_slash = false;
    bool in_bang = false;
    std::size_t pos = 0;
    while (pos < raw.size()) {
        std::string chunk;
        while (pos < raw.size()) {
            const char c = raw[pos++];
            // Carriage returns are skipped before the length check and take no room in the piece.
            if (c == '\r') {
                continue;
            }
            chunk += c;
            if (c == '\n' || chunk.size() == PARSE_BUF_SIZE - 1) {
                break;
            }
        }
        // This happens when nothing but carriage returns was left.
        if (chunk.empty()) {
            break;
        }
        std::string kept;
        bool dropped = false;
        bool at_newline = false;
        std::size_t r = 0;
        for (;;) {
            if (r >= chunk.size()) {
                break;
            }
            const char c = chunk[r];
            // A marker is looked for within one piece; at its end the next character counts as
            // none.
            const char next = r + 1 < chunk.size() ? chunk[r + 1] : '\0';
            if (c == '\n') {
                at_newline = true;
                break;
            }
            bool cut = false;
            if (!in_quotes) {
                if (c == '/' && next == '*') {
                    in_slash = in_slash || !in_bang;
                } else if (c == '!' && next == '*') {
                    in_bang = in_bang || !in_slash;
                } else if (c == '*' && next == '/' && in_slash) {
                    in_slash = false;
                    r += 2;
                    dropped = true;
                    continue;
                } else if (c == '*' && next == '!' && in_bang) {
                    in_bang = false;
                    r += 2;
                    dropped = true;
                    continue;
                } else if (c == ';') {
                    // A semicolon is handled inside block comments too, and cuts the line while
                    // leaving the comment open. A version comment that is kept loses just its
                    // marker, and reading goes on behind it.
                    int length = 0;
                    bool keep = false;
                    if (check_version_comment(chunk.c_str() + r, &length, &keep) && keep) {
                        r += static_cast<std::size_t>(length);
                        dropped = true;
                        continue;
                    }
                    cut = true;
                }
            }
            if (cut) {
                dropped = true;
                break;
            }
            // Quotes inside a block comment switch the state as well, although the quote itself is
            // dropped there.
            if (c == '"') {
                in_quotes = !in_quotes;
            }
            if (in_slash || in_bang) {
                dropped = true;
            } else {
                kept += c;
            }
            ++r;
        }
        // A piece that lost something ends in a break even if it had none. An untouched piece
        // without a break, either full or the last one, is joined to what follows as it is.
        if (dropped || at_newline) {
            out += kept + "\n";
        } else {
            out += chunk;
        }
    }
    return out;
}

TEST_F(Preprocess, AgreesWithThePlainReferenceOnRandomText)
{
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 rng(5);
    const char* pieces[] = {"a", "bc", " ", "\t", "\n", "\r\n", "\"", ";", "/*", "*/", "!*", "*!", "/", "*", "!",
                            ";;MVO 21;;", ";;MVO 22;;", ";;MVO 3.6.10;;", ";;MVO 21.1", "x;;MVO 1;;y"};
    for (int round = 0; round < 2000; ++round) {
        std::string raw;
        const int count = static_cast<int>(rng() % 60);
        for (int i = 0; i < count; ++i) {
            raw += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        // At least 4100 characters exceed one piece, so the semicolon falls in a later one.
        if (round % 100 == 0) {
            raw += std::string(4100 + rng() % 100, 'L') + ";" + std::string(rng() % 5000, 'M');
        }
        EXPECT_EQ(processed(raw), reference_preprocess(raw)) << raw;
    }
}

} // namespace
