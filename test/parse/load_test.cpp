/*
 * Checks how a table gets from a file on disk into the parser's text. A test typically writes its
 * tables into a game folder, calls start() so the file layer indexes it, then reads by name and
 * compares the processed text, the log or the exception. Reads go to the global buffers unless a
 * test passes its own, and the parse position has to be reset after a read before tokens are
 * taken. The last tests work on texts in memory and cover UTF-8 repair and restarting a parse.
 */
#include "parse_fixture.h"

#include "scramble_writer.h"

#include "def_files/def_files.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using parse_testing::LogCapture;
using parse_testing::ParseFileTest;
using parse_testing::rest_of_line;

class LoadText : public ParseFileTest {
protected:
    // Reads a table by name and returns the processed text.
    static std::string read_table(const char* name)
    {
        // With no buffers passed, the read fills Parse_text_raw and Parse_text. Mp is set
        // separately by the reset below, so a test can go on with require_token() straight after
        // this helper.
        read_text_file(name, CF_TYPE_TABLES);
        reset_parse_position();
        return Parse_text;
    }
};

TEST_F(LoadText, TableIsReadByNameAndPreprocessed)
{
    // The ";" comment goes up to its line end but leaves the blank before it, carriage returns
    // vanish, and the block comment keeps its newline. That newline is what lets line numbers
    // still match the file.
    put_table("ships.tbl", "#Ships ; comment\r\n$Name: Alpha\r\n/* gone\r\n*/$Speed: 5\r\n#End");
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(read_table("SHIPS.TBL"), "#Ships \n$Name: Alpha\n\n$Speed: 5\n#End");
    // The name is kept as the caller spelled it, not as the file is spelled on disk.
    EXPECT_STREQ(Current_filename, "SHIPS.TBL");
    require_token("#Ships");
    require_token("$Name:");
    char name[32];
    stuff_string(name, F_NAME, sizeof(name));
    EXPECT_STREQ(name, "Alpha");
    require_token("$Speed:");
    // "$Speed:" stands behind the end of the block comment on the fourth line of the file: #Ships,
    // $Name, the comment's start, then this one.
    EXPECT_EQ(current_line_number(), 4);
}

TEST_F(LoadText, OneByteFiles)
{
    put_table("x.tbl", "x");
    put_table("semi.tbl", ";");
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(read_table("x.tbl"), "x");
    // A comment that ends with the file still yields a newline, while text without a comment, as
    // in x.tbl, gets none added.
    EXPECT_EQ(read_table("semi.tbl"), "\n");
}

TEST_F(LoadText, MissingOrEmptyFilesThrowAfterALogLine)
{
    put_table("empty.tbl", "");
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    try {
        read_text_file("empty.tbl", CF_TYPE_TABLES);
        FAIL() << "no exception";
    } catch (const parse::ParseException& e) {
        EXPECT_STREQ(e.what(), "Failed to open file");
    }
    EXPECT_THROW(read_text_file("absent.tbl", CF_TYPE_TABLES), parse::ParseException);
    // A null name takes the same exception path as a missing file.
    EXPECT_THROW(read_text_file(nullptr, CF_TYPE_TABLES), parse::ParseException);
    const std::string text = log.text();
    EXPECT_NE(text.find("Oh noes!!  File is empty! (empty.tbl)!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Wokka!  Error opening file (absent.tbl)!\n"), std::string::npos);

    // The empty file was closed: every slot can still be taken.
    put_table("ok.tbl", "ok");
    EXPECT_EQ(read_table("ok.tbl"), "ok");
}

TEST_F(LoadText, ByteOrderMarksAndTextMode)
{
    put_table("bom.tbl", "\xEF\xBB\xBF$A: 1\n");
    put_table("wide.tbl", "\xFF\xFE$\0A\0");
    ASSERT_NO_FATAL_FAILURE(start());
    // The UTF-8 mark is accepted in this mode and removed, so the text starts at the "$".
    unicode_text_mode = true;
    EXPECT_EQ(read_table("bom.tbl"), "$A: 1\n");

    // While this object lives, reports arrive as exceptions that the test can catch.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        read_text_file("wide.tbl", CF_TYPE_TABLES);
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("wide.tbl is in an Unicode/UTF format"), std::string::npos);
    }
    unicode_text_mode = false;
    // The same file that loaded above is refused once Unicode mode is off, so the mode decides and
    // not the contents.
    EXPECT_THROW(read_text_file("bom.tbl", CF_TYPE_TABLES), os::dialogs::ErrorException);
}

TEST_F(LoadText, Latin1IsConvertedInUnicodeMode)
{
    // Enough accented letters that the converted text outgrows the buffers
    // sized for the file.
    std::string latin1;
    // One round is 11 bytes in Latin-1 and 13 in UTF-8, so 400 rounds grow from 4400 to 5200
    // bytes.
    for (int i = 0; i < 400; ++i) {
        latin1 += "caf\xE9 cr\xE8me ";
    }
    put_table("latin.tbl", latin1);
    ASSERT_NO_FATAL_FAILURE(start());
    unicode_text_mode = true;
    // The warning is then counted and logged without stopping the read, so the converted text can
    // be compared.
    Cmdline_noninteractive = true;
    const int warnings = warning_count;
    const std::string text = read_table("latin.tbl");
    EXPECT_EQ(warning_count - warnings, 1);
    std::string expected;
    for (int i = 0; i < 400; ++i) {
        expected += "caf\xC3\xA9 cr\xC3\xA8me ";
    }
    EXPECT_EQ(text, expected);
    // The raw buffer must hold the converted text too, not the 4400 bytes read from the file.
    EXPECT_EQ(std::strlen(Parse_text_raw), expected.size());

    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    try {
        read_text_file("latin.tbl", CF_TYPE_TABLES);
        FAIL() << "no report";
    } catch (const os::dialogs::WarningException& e) {
        // rfind() with position 0 matches at the very start or not at all, so the message may go
        // on after this prefix.
        EXPECT_EQ(std::string(e.what()).rfind("Found Latin-1 encoded file latin.tbl. This file will be automatically "
                                              "converted to UTF-8",
                      0),
            0u);
    }
}

TEST_F(LoadText, Latin1InACallersBufferIsOnlyReported)
{
    put_table("latin.tbl", "abc\xE9 def");
    ASSERT_NO_FATAL_FAILURE(start());
    unicode_text_mode = true;
    std::vector<char> raw;
    std::vector<char> processed;
    kest::testing::ScopedExceptionMode exceptions;
    try {
        // Passing both vectors keeps the global buffers out of the read. The bad byte follows
        // "abc", hence position 3 counted from zero.
        read_text_file("latin.tbl", CF_TYPE_TABLES, &processed, &raw);
        FAIL() << "no report";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_EQ(std::string(e.what()),
            "Found invalid UTF-8 encoding in file latin.tbl at position 3!\nThis may cause parsing errors and should be "
            "fixed!");
    }
    // Outside Unicode mode nothing is checked.
    unicode_text_mode = false;
    read_text_file("latin.tbl", CF_TYPE_TABLES, &processed, &raw);
    EXPECT_STREQ(processed.data(), "abc\xE9 def");
}

TEST_F(LoadText, ScrambledTablesAreDescrambled)
{
    const std::string text = "#Weapons\n$Name: Laser ; fast\n#End\n";
    // The 7-bit form unpacks to more bytes than the file holds.
    put_table("seven.tbl", scramble_testing::scramble_7bit(text + std::string(300, 'p')));
    put_table("eight.tbl", scramble_testing::scramble_8bit(text));
    put_table("block.tbl", scramble_testing::scramble_block(text));
    ASSERT_NO_FATAL_FAILURE(start());
    // The comment is gone here as well: descrambled text passes through the same preprocessing as
    // a plain table.
    const std::string expected = "#Weapons\n$Name: Laser \n#End\n";
    EXPECT_EQ(read_table("seven.tbl"), expected + std::string(300, 'p'));
    EXPECT_EQ(read_table("eight.tbl"), expected);
    EXPECT_EQ(read_table("block.tbl"), expected);
}

TEST_F(LoadText, SignatureBytesMeanScrambledEvenInText)
{
    // EF BE AD DE is the 7-bit signature; what follows is taken as payload.
    put_table("sig.tbl", "\xEF\xBE\xAD\xDE");
    ASSERT_NO_FATAL_FAILURE(start());
    // A signature with nothing behind it gives an empty text and no exception, unlike a file of
    // zero bytes.
    EXPECT_EQ(read_table("sig.tbl"), "");
}

TEST_F(LoadText, NestedReadIntoOwnBuffersKeepsThePausedState)
{
    keep_going_past_reports();
    put_table("outer.tbl", "#Outer\n\n$Include: inner.tbl\n$After: 1\n");
    put_table("inner.tbl", "wrong\n$Inner: 2\n");
    ASSERT_NO_FATAL_FAILURE(start());
    read_table("outer.tbl");
    require_token("#Outer");
    require_token("$Include:");
    char* outer_mp = Mp;
    pause_parse();

    std::vector<char> raw;
    std::vector<char> processed;
    // The global buffers still hold the paused outer text, so the nested read needs its own, and
    // Mp must be reset to the processed one. Both vectors have to outlive the parsing of the inner
    // table.
    read_text_file("inner.tbl", CF_TYPE_TABLES, &processed, &raw);
    reset_parse_position(processed.data());
    require_token("$Inner:");
    EXPECT_STREQ(Current_filename, "inner.tbl");
    EXPECT_EQ(Parse_error_count, 1);
    EXPECT_EQ(current_line_number(), 2);

    unpause_parse();
    // Position, file name, error count and line number all come back together; the inner error
    // does not leak into the outer count of 0.
    EXPECT_EQ(Mp, outer_mp);
    EXPECT_STREQ(Current_filename, "outer.tbl");
    EXPECT_EQ(Parse_error_count, 0);
    EXPECT_EQ(current_line_number(), 3);
    skip_to_line_end();
    require_token("$After:");
}

TEST_F(LoadText, ReadingWhilePausedIntoTheGlobalBuffersIsAnError)
{
    put_table("a.tbl", "a");
    ASSERT_NO_FATAL_FAILURE(start());
    read_table("a.tbl");
    pause_parse();
    kest::testing::ScopedExceptionMode exceptions;
    // Such a read would overwrite the text that the paused position points into.
    EXPECT_THROW(read_text_file("a.tbl", CF_TYPE_TABLES), os::dialogs::ErrorException);
    unpause_parse();
}

TEST_F(LoadText, DiagnosticsNameTheFile)
{
    put_table("diag.tbl", "#Start\n\n$Bad\n");
    ASSERT_NO_FATAL_FAILURE(start());
    read_table("diag.tbl");
    require_token("#Start");
    kest::testing::ScopedExceptionMode exceptions;
    try {
        require_token("$Good:");
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("diag.tbl(line 3):\nError: Missing required token: [$Good:]. Found "
                                             "[$Bad] instead.\n"),
            std::string::npos)
            << e.what();
    }
}

TEST_F(LoadText, BuiltInDefaultFile)
{
    const builtin_file file = builtin_file_lookup("controlconfigdefaults.tbl");
    ASSERT_NE(file.contents, nullptr);
    load_default_file_text(file);
    reset_parse_position();
    EXPECT_STREQ(Current_filename, "internal default file");
    EXPECT_EQ(require_token("#ControlConfigOverride"), 1);
    EXPECT_EQ(require_token("#End"), 1);
}

using Utf8Strings = parse_testing::ParseTest;

TEST_F(Utf8Strings, TextsAreKeptConvertedOrCut)
{
    std::string result;
    ensure_utf8_string("caf\xC3\xA9", result);
    EXPECT_EQ(result, "caf\xC3\xA9");

    parse_testing::LogCapture log;
    ensure_utf8_string("caf\xE9 cr\xE8me", result);
    EXPECT_EQ(result, "caf\xC3\xA9 cr\xC3\xA8me");
    EXPECT_NE(log.text().find("Re-encoding non-UTF-8 string 'caf\xE9 cr\xE8me' to 'caf\xC3\xA9 cr\xC3\xA8me'!\n"),
        std::string::npos);

    // 0x81 is no Latin-1 text: cut at the first invalid byte.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        // The literal is split because "c" and "d" are hex digits and would otherwise be taken
        // into the escape before them.
        ensure_utf8_string("ab\x81\x81" "cd", result);
        FAIL() << "no report";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_EQ(std::string(e.what()), "Truncating non-UTF-8 string 'ab\x81\x81" "cd' to 'ab'!\n");
    }
}

int Pool_resets = 0;
void count_pool_reset()
{
    ++Pool_resets;
}

TEST_F(Utf8Strings, RestartResetsTheMissionPoolsUnlessKept)
{
    // Both hooks share one counter, so a full restart must bring it to exactly 2, one call from
    // each.
    Parse_services.sexp_nodes_reinit = count_pool_reset;
    Parse_services.ai_goal_target_names_clear = count_pool_reset;
    use_text("text");
    // Position and error count are moved off their start values so that the restart has something
    // to undo.
    Mp += 2;
    Parse_error_count = 4;
    Pool_resets = 0;
    restart_parse(true);
    EXPECT_EQ(Mp, Parse_text);
    EXPECT_EQ(Parse_error_count, 0);
    EXPECT_EQ(Pool_resets, 0);
    restart_parse(false);
    EXPECT_EQ(Pool_resets, 2);
    // Checking the last slot shows that the name pointers are set up again through to the end of
    // the array.
    EXPECT_EQ(Cargo_names[MAX_CARGO - 1], Cargo_names_buf[MAX_CARGO - 1]);
}

} // namespace
