/*
 * Feeds short texts to the token matchers and checks what they return, where they leave the read
 * position Mp, and how failures are counted and reported. A test loads a text with use_text, runs
 * matchers on it and compares rest_of_line with the part still unread, so a later check depends on
 * the position left by an earlier one. Failures are seen in two ways: ScopedExceptionMode turns a
 * report into a C++ exception the test can catch, while keep_going_past_reports lets a matcher go
 * on until its retry limit.
 */
#include "parse_fixture.h"

#include <cstring>
#include <string>

namespace {

using parse_testing::LogCapture;
using parse_testing::ParseTest;
using parse_testing::rest_of_line;

using Tokens = ParseTest;

TEST_F(Tokens, RequiredTokenMatchesPrefixWithoutRegardToCase)
{
    use_text("  $NAME: x\n$Names: y\n");
    EXPECT_EQ(require_token("$Name:"), 1);
    // Token_found holds the token as the caller wrote it, not the spelling $NAME: in the text.
    EXPECT_STREQ(Token_found, "$Name:");
    EXPECT_EQ(rest_of_line(), " x");
    // Steps over the unread " x" so that the next match starts on the second line.
    skip_to_line_end();
    // A token matches as a prefix, whatever follows it.
    EXPECT_EQ(require_token("$Name"), 1);
    EXPECT_EQ(rest_of_line(), "s: y");
}

TEST_F(Tokens, MissingRequiredTokenIsAFatalParseError)
{
    use_text("junk here\n$Name: x\n");
    kest::testing::ScopedExceptionMode exceptions;
    try {
        require_token("$Name:");
        // Reached only when require_token returns normally, so a missing report fails the test
        // instead of passing silently.
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "internal default file(line 1):\nError: Missing required token: [$Name:]. Found [junk here] "
                      "instead.\n"),
            std::string::npos)
            << e.what();
    }
    // The error is counted before the report throws, so one failed look gives 1 although the call
    // never returned.
    EXPECT_EQ(Parse_error_count, 1);
}

TEST_F(Tokens, WithNoParseErrorsTheErrorIsShownAsAWarning)
{
    // The flag changes the kind of report, not its text: the same message now arrives as a
    // WarningException.
    Cmdline_noparseerrors = true;
    use_text("junk\n$Name: x\n");
    kest::testing::ScopedExceptionMode exceptions;
    try {
        require_token("$Name:");
        FAIL() << "no report";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_EQ(std::string(e.what()),
            "internal default file(line 1):\nError: Missing required token: [$Name:]. Found [junk] instead.\n");
    }
}

TEST_F(Tokens, RequiredTokenSkipsALinePerFailedLookAndGivesUpAfterFive)
{
    keep_going_past_reports();
    // Found after four skipped lines: four reports, then the match.
    use_text("a\nb\nc\nd\n$X: 1\n");
    // Compared as a difference, so the check holds whatever the counter stood at before this test.
    const int warnings_before = warning_count;
    EXPECT_EQ(require_token("$X:"), 1);
    EXPECT_EQ(Parse_error_count, 4);
    EXPECT_EQ(warning_count - warnings_before, 4);
    EXPECT_EQ(rest_of_line(), " 1");

    // On the sixth line: five reports and the exception, although it is there.
    use_text("a\nb\nc\nd\ne\n$X: 1\n");
    try {
        require_token("$X:");
        FAIL() << "no exception";
    } catch (const parse::ParseException& e) {
        EXPECT_STREQ(e.what(), "Required string not found");
    }
    // use_text starts the count afresh: with the 4 errors from the first text kept, this would be
    // 9.
    EXPECT_EQ(Parse_error_count, 5);
}

TEST_F(Tokens, ParseErrorsAreLoggedWithFileAndLine)
{
    keep_going_past_reports();
    use_text("$A: 1\nwrong\n$B: 2\n");
    LogCapture log;
    require_token("$A:");
    skip_to_line_end();
    require_token("$B:");
    const std::string text = log.text();
    EXPECT_NE(text.find("internal default file(line 2): Error: Missing required token: [$B:]. Found [wrong] "
                        "instead.\n\n"),
        std::string::npos)
        << text;
}

TEST_F(Tokens, OptionalTokensAndAlternatives)
{
    use_text("$A: 1 $B: 2\n");
    // Matchers look at the current position and do not scan ahead: $B: stands later on this line,
    // so the result is 0 and nothing moves.
    EXPECT_EQ(accept_token("$B:"), 0);
    EXPECT_TRUE(check_token("$a:"));
    EXPECT_EQ(accept_token("$a:"), 1);
    EXPECT_EQ(rest_of_line(), " 1 $B: 2");
    EXPECT_EQ(accept_either_token("$X:", "$Y:"), -1);
    // Steps over " 1" so that $B: is the next token after the blank. The result 1 below is the
    // zero-based index of the alternative that matched.
    Mp += 2;
    EXPECT_EQ(accept_either_token("$X:", "$B:"), 1);
    EXPECT_EQ(rest_of_line(), " 2");

    use_text("$Q: 1\n");
    EXPECT_EQ(require_either_token("$P:", "$Q:"), 1);
    EXPECT_STREQ(Token_found, "$Q:");
    EXPECT_EQ(rest_of_line(), "$Q: 1"); // not consumed

    // The first argument has to equal the number of tokens after it; the result is again a
    // zero-based index, here 1 for $Q.
    EXPECT_EQ(required_string_one_of(3, "$P", "$Q", "$R"), 1);
    EXPECT_EQ(rest_of_line(), "$Q: 1"); // not consumed
    EXPECT_EQ(optional_string_one_of(3, "$P", "$Q", "$R"), 1);
    EXPECT_EQ(rest_of_line(), ": 1"); // consumed
    EXPECT_EQ(optional_string_one_of(2, "$P", "$R"), -1);
}

TEST_F(Tokens, RequiredOneOfListsTheTokensItWanted)
{
    Cmdline_noparseerrors = true;
    kest::testing::ScopedExceptionMode exceptions;
    // The wording depends on the count: two tokens are joined by "or", three are set off by
    // commas.
    const struct {
        int count;
        const char* list;
    } cases[] = {{2, "Required token = [$P] or [$Q], found [junk]\n"},
                 {3, "Required token = [$P], [$Q], or [$R], found [junk]\n"}};
    for (const auto& c : cases) {
        use_text("junk\n");
        try {
            if (c.count == 2) {
                required_string_one_of(2, "$P", "$Q");
            } else {
                required_string_one_of(3, "$P", "$Q", "$R");
            }
            FAIL() << "no report";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_NE(std::string(e.what()).find(c.list), std::string::npos) << e.what();
        }
    }

    // With this flag the search ends in -1 instead of an exception. Lines a to e use up the five
    // tries, so $P on the seventh line is never reached.
    Cmdline_noninteractive = true;
    use_text("a\nb\nc\nd\ne\nf\n$P\n");
    EXPECT_EQ(required_string_one_of(3, "$P", "$Q", "$R"), -1);
    EXPECT_EQ(Parse_error_count, 5);
}

TEST_F(Tokens, RequiredEitherGivesUpAfterFive)
{
    keep_going_past_reports();
    use_text("1\n2\n3\n4\n5\n6\n");
    EXPECT_THROW(require_either_token("$A", "$B"), parse::ParseException);
    EXPECT_EQ(Parse_error_count, 5);
}

TEST_F(Tokens, ForwardSearchesGoLineByLine)
{
    use_text("a\n  b $X\n$X: 5\n");
    // The $X in the second line does not count because "b" comes before it; the match has to open
    // its line and is left unread.
    EXPECT_EQ(skip_to_line_starting_with("$X"), 1);
    EXPECT_EQ(rest_of_line(), "$X: 5");
    EXPECT_EQ(skip_to_line_starting_with("$Nothing"), 0);
    EXPECT_TRUE(at_text_end());

    use_text("$A: 1\n#End\n$X: 2\n");
    // Three results: -1 when the given end token comes first, 0 when another '#' line stops the
    // search, 1 when the token is found and consumed. In the first two cases the position stays on
    // the line that stopped it.
    EXPECT_EQ(seek_token_before("$X:", "#End"), -1);
    EXPECT_EQ(rest_of_line(), "#End");
    use_text("$A: 1\n#Other\n$X: 2\n");
    EXPECT_EQ(seek_token_before("$X:", "#End"), 0);
    EXPECT_EQ(rest_of_line(), "#Other");
    EXPECT_EQ(seek_token_before("$X:"), 1);
    EXPECT_EQ(rest_of_line(), " 2");

    use_text("x\n$B: 1\n$A: 2\n");
    EXPECT_EQ(skip_to_line_starting_with_either("$A:", "$B:"), 1);
    EXPECT_EQ(rest_of_line(), "$B: 1");
    use_text("x\n$C: 1\n$A: 2\n");
    // The third token is a stop mark: $C: comes before $A:, so the result is 0 and the position
    // rests on it.
    EXPECT_EQ(skip_to_line_starting_with_either("$A:", "$B:", "$C:"), 0);
    EXPECT_EQ(rest_of_line(), "$C: 1");
}

TEST_F(Tokens, PositionHelpers)
{
    const std::string long_line(100, 'z');
    use_text(long_line + "\nnext");
    // The preview is cut at 63 characters, however long the line is.
    EXPECT_EQ(std::string(next_line_preview()), std::string(63, 'z'));
    skip_to_line_end();
    EXPECT_STREQ(next_line_preview(), "");

    // A quoted string is one word: the blank inside it does not end it, and the bracket right
    // after the closing quote is left unread.
    use_text("\"a b\"(c) d");
    skip_word();
    EXPECT_EQ(rest_of_line(), "(c) d");
    // A comma does not end a token here; the next blank does.
    use_text("  tok,en next");
    skip_token();
    EXPECT_EQ(rest_of_line(), " next");

    use_text("  \t \nx");
    EXPECT_TRUE(at_line_end());
    EXPECT_FALSE(skip_blanks_to_text_end());
    use_text("#END of it");
    EXPECT_TRUE(at_end_marker());

    use_text("a!b,c\n");
    // The characters given are further places to stop. The '!' comes first in the text, so it wins
    // although ',' is listed first.
    skip_to_line_end(",!");
    EXPECT_EQ(rest_of_line(), "!b,c");
}

TEST_F(Tokens, BookmarksRestoreThePausedState)
{
    keep_going_past_reports();
    use_text("outer\n$A: 1\n");
    require_token("$A:");
    Parse_warning_count = 3;
    char* outer_mp = Mp;
    pause_parse();

    // The name has to be in place before reset_parse_position, which takes it over as
    // Current_filename.
    std::strcpy(Current_filename_save, "inner.tbl");
    char inner[] = "x\ny\n$B: 2\n";
    reset_parse_position(inner);
    EXPECT_EQ(Parse_error_count, 0);
    require_token("$B:");
    // Counts the skipped lines x and y alone; the outer parse's single error is kept aside until
    // unpause_parse.
    EXPECT_EQ(Parse_error_count, 2);
    EXPECT_STREQ(Current_filename, "inner.tbl");
    EXPECT_EQ(current_line_number(), 3);

    unpause_parse();
    EXPECT_EQ(Mp, outer_mp);
    EXPECT_EQ(Parse_error_count, 1);
    EXPECT_EQ(Parse_warning_count, 3);
    EXPECT_STREQ(Current_filename, "internal default file");
    EXPECT_EQ(current_line_number(), 2);
    EXPECT_TRUE(Bookmarks.empty());

    // Unpausing with nothing paused is caught in every build.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(unpause_parse(), os::dialogs::AssertException);
    EXPECT_EQ(Mp, outer_mp);
}

TEST_F(Tokens, EditorVariants)
{
    use_text("$A: 1\n$Both: 2\n#Next\n$C: 3\n");
    Editor_parse_flag = 0;
    // The editor form searches forward past the $A: line, and stops before the token it finds.
    EXPECT_EQ(require_either_token_editor("$Both:", "$None:"), 0);
    EXPECT_EQ(rest_of_line(), "$Both: 2");
    EXPECT_EQ(Editor_parse_flag, 0);

    use_text("$A: 1\n$Both: 2\n#Next\n$C: 3\n");
    EXPECT_EQ(accept_token_editor("$C:"), 0); // a '#' line comes first
    EXPECT_EQ(Editor_token_found, 0);
    // A failed editor match puts the position back where it began, so the next call can still find
    // $Both:.
    EXPECT_EQ(rest_of_line(), "$A: 1");
    EXPECT_EQ(accept_token_editor("$Both:"), 1);
    EXPECT_EQ(Editor_token_found, 1);
    EXPECT_EQ(rest_of_line(), " 2");

    use_text("$B: 1\n$A: 2\n");
    EXPECT_EQ(require_either_token_editor("$A:", "$B:"), 1);
    EXPECT_EQ(Editor_parse_flag, 1);
    // While the flag is set the other editor matchers find nothing.
    EXPECT_EQ(accept_token_editor("$B:"), 0);
    EXPECT_EQ(require_token_editor("$B:"), 0);
    Editor_parse_flag = 0;
    // The second token is a stop mark: $B: stands before $A:, so the search fails without
    // consuming it and the next call matches $B:.
    EXPECT_EQ(require_token_editor("$A:", "$B:"), 0);
    EXPECT_EQ(require_token_editor("$B:"), 1);
}

} // namespace
