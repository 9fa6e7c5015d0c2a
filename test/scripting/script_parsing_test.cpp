// The Parsing library on a table file the test writes: loading it, tokens
// required and optional, the readers, reports with the file and line, and
// the parser's errors turned into the members' error values.
#include "mission_library_fixture.h"

#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <string>
#include <vector>

using scripting_test::MissionLibraryTest;

namespace {

const char* const Table = "#Start\n"
                          "$Count: 7\n"
                          "$Ratio: 2.5\n"
                          "$Name: Some words   \n"
                          "$Flags: yes ja 7\n"
                          "$Flag: yes\n"
                          "$Flag: ja and more\n"
                          "$Flag: 7\n"
                          "$Flag: maybe\n"
                          "$Last: 1\n"
                          "#End\n";

class ParsingLibrary : public MissionLibraryTest {
protected:
    void SetUp() override
    {
        m_game.put_file("data/tables/mine.tbl", Table);
        m_game.put_file("data/tables/speed.tbl", "$Speed: fast\n$Size: 3\n");
        ASSERT_NO_FATAL_FAILURE(start());
    }
};

TEST_F(ParsingLibrary, ReadsATableWithTheEngineParser)
{
    ASSERT_EQ(one("return parse.readFileText('mine.tbl', 'data/tables')"), "true");
    const std::vector<lua_case> cases = {
        // A token that is not next is not consumed.
        {"return parse.optionalString('$Count:')", "false"},
        {"return parse.requiredString('#Start'), parse.optionalString('$Count:'), parse.getInt()", "true|true|7"},
        {"parse.requiredString('$Ratio:') return parse.getFloat()", "2.5"},
        {"parse.requiredString('$Name:') return parse.getString()", "Some words"},
        // A boolean takes the rest of its line with it.
        {"parse.requiredString('$Flags:') return parse.getBoolean(), parse.optionalString('$Flag:')", "true|true"},
        {"local b = parse.getBoolean() parse.requiredString('$Flag:') return b", "true"},
        {"local b = parse.getBoolean() parse.requiredString('$Flag:') return b", "true"},
        {"local b = parse.getBoolean() parse.requiredString('$Flag:') return b", "true"},
        {"return parse.getBoolean(), parse.requiredString('$Last:')", "false|true"},
    };
    expect_all(cases);
    const std::vector<std::string> warned = warnings();
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find("Boolean 'maybe' type unknown; assuming 'no/false'"), std::string::npos) << warned[0];
    EXPECT_NE(warned[0].find("mine.tbl(line 9)"), std::string::npos) << warned[0];

    EXPECT_TRUE(errors().empty());
}

TEST_F(ParsingLibrary, NothingLoadedIsReportedAndGivesNoValue)
{
    const std::string inactive = "Parsing system is currently not active!";
    // Whatever the engine read last is freed first.
    EXPECT_EQ(one("return parse.stop()"), "true");
    EXPECT_EQ(all("return select('#', parse.getInt()), select('#', parse.getString()), parse.optionalString('x'), "
                  "parse.displayMessage('m')"),
              "0|0|false|false");
    EXPECT_EQ(errors(), (std::vector<std::string>{inactive, inactive, inactive, inactive}));

    ASSERT_EQ(one("return parse.readFileText('mine.tbl')"), "true");
    EXPECT_EQ(all("parse.requiredString('#Start') parse.requiredString('$Count:') return parse.getInt()"), "7");
    EXPECT_EQ(all("return parse.stop(), parse.stop()"), "true|true");
    EXPECT_EQ(one("return select('#', parse.getInt())"), "0");
    EXPECT_EQ(errors(), (std::vector<std::string>{inactive}));
}

TEST_F(ParsingLibrary, FilesThatCannotBeReadGiveFalse)
{
    m_game.read_new_log();
    for (const char* chunk : {"return parse.readFileText('missing.tbl')", "return parse.readFileText('')"}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(one(chunk), "false");
        EXPECT_NE(m_game.read_new_log().find("PARSE: Error while parsing: "), std::string::npos);
    }
    // A directory that names no location, and a name longer than a file name can be.
    EXPECT_EQ(one("return parse.readFileText('mine.tbl', 'data/nowhere')"), "false");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(one("return parse.readFileText(string.rep('f', 256))"), "false");
    const std::vector<std::string> reports = errors();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("256 byte buffer"), std::string::npos) << reports[0];
    EXPECT_EQ(one("return parse.readFileText(string.rep('f', 200) .. '.tbl')"), "false");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ParsingLibrary, TheParsersReportsAndExceptions)
{
    ASSERT_EQ(one("return parse.readFileText('mine.tbl')"), "true");
    // The harness reads tables as "-noparseerrors" does: errors are warned.
    EXPECT_EQ(all("parse.requiredString('#Start') return parse.getInt()"), "0");
    std::vector<std::string> warned = warnings();
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find("mine.tbl(line 2):\nError: Expecting int"), std::string::npos) << warned[0];

    // A token missing line after line ends the reading with an exception.
    EXPECT_EQ(one("return parse.requiredString('$Nowhere:')"), "false");
    EXPECT_NE(m_game.read_new_log().find("PARSE: Error while parsing: Required string not found"), std::string::npos);
    EXPECT_EQ(all("return select('#', parse.getInt()), select('#', parse.getString())"), "1|1")
        << "the text stays loaded";
    EXPECT_TRUE(errors().empty());
}

TEST_F(ParsingLibrary, MessagesNameTheFileAndLine)
{
    ASSERT_EQ(one("return parse.readFileText('mine.tbl')"), "true");
    EXPECT_EQ(all("parse.requiredString('#Start') parse.requiredString('$Count:') "
                  "return parse.displayMessage('A word'), parse.displayMessage('Bad value', true)"),
              "true|true");
    const std::vector<std::string> warned = warnings();
    ASSERT_EQ(warned.size(), 2u);
    EXPECT_NE(warned[0].find("mine.tbl(line 2):\nWarning: A word"), std::string::npos) << warned[0];
    EXPECT_NE(warned[1].find("mine.tbl(line 2):\nError: Bad value"), std::string::npos) << warned[1];

    // Without "-noparseerrors", as in the editor, the script's error ends the
    // call instead of the program: false, with the message, the file and the
    // line in the log.
    Cmdline_noparseerrors = false;
    EXPECT_EQ(one("return parse.displayMessage('Bad value', true)"), "false");
    const std::string log = m_game.read_new_log();
    EXPECT_NE(log.find("mine.tbl(line 2): Error: Bad value"), std::string::npos) << log;
    EXPECT_NE(log.find("PARSE: Error while parsing: mine.tbl(line 2):\nError: Bad value"), std::string::npos) << log;
    EXPECT_EQ(one("return parse.displayMessage('A word')"), "true");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(Error_report_hook, nullptr) << "the program's own errors are fatal again";
}

// Without "-noparseerrors", as in the editor, an error the parser reports
// about a script's file used to end the program. The call gives its error
// value, the text stays loaded where it was, and the reading goes on.
TEST_F(ParsingLibrary, ErrorsInAScriptsFileAreRefusedAsInTheEditor)
{
    Cmdline_noparseerrors = false;
    ASSERT_EQ(one("return parse.readFileText('speed.tbl')"), "true");
    const std::vector<lua_case> cases = {
        {"return parse.requiredString('$Colour:')", "false"},
        {"return parse.requiredString('$Speed:')", "true"},
        {"return select('#', parse.getFloat()), select('#', parse.getInt())", "0|0"},
        {"return parse.getString(), parse.requiredString('$Size:'), parse.getInt()", "fast|true|3"},
    };
    expect_all(cases);
    const std::string log = m_game.read_new_log();
    for (const char* reported : {"Missing required token: [$Colour:]", "Expecting float, found [fast]",
             "Expecting int, found [fast]"}) {
        EXPECT_NE(log.find(std::string("PARSE: Error while parsing: speed.tbl(line 1):\nError: ") + reported),
            std::string::npos)
            << reported << "\n" << log;
    }
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(Error_report_hook, nullptr);
}

// After a script's stop nothing points into the freed text: a report made
// while a formula text runs counts lines from the start (it used to read the
// freed text).
TEST_F(ParsingLibrary, ReportsAfterAStopReadNoFreedText)
{
    ASSERT_EQ(one("return parse.readFileText('mine.tbl')"), "true");
    all("parse.requiredString('#Start') parse.requiredString('$Count:') parse.stop() "
        "mn.evaluateNumericSEXP('( tech-add-intel-xstr \"\" 266500 \"\" 266500 )')");
    int too_long = 0;
    for (const std::string& warning : warnings()) {
        EXPECT_EQ(warning.find("Unexpected end-of-file while looking for line number!"), std::string::npos);
        if (warning.find("XSTR() id# is too long") != std::string::npos) {
            ++too_long;
            EXPECT_NE(warning.find("(line 1):"), std::string::npos) << warning;
        }
    }
    EXPECT_EQ(too_long, 2);
    EXPECT_TRUE(errors().empty());
}

// While the engine's own reading is paused around a nested one, a script may
// neither stop it nor load a file over it.
TEST_F(ParsingLibrary, TheEnginesPausedReadingIsLeftAlone)
{
    ASSERT_EQ(one("return parse.readFileText('mine.tbl')"), "true");
    pause_parse();
    const char* const text = Parse_text;
    const std::string name = Current_filename_save;
    EXPECT_EQ(all("return parse.stop(), parse.readFileText('speed.tbl')"), "false|false");
    EXPECT_EQ(Parse_text, text);
    EXPECT_EQ(Current_filename_save, name);
    unpause_parse();
    EXPECT_EQ(all("parse.requiredString('#Start') parse.requiredString('$Count:') return parse.getInt()"), "7");
    EXPECT_TRUE(errors().empty());
}

} // namespace
