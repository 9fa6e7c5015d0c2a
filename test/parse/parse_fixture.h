// Shared set-up of the parser's tests: the engine switches and modes the
// parser reads are saved and restored, texts are loaded from memory, the debug
// log can be captured, and files written below a game folder can be read
// through the file layer.
#pragma once

#include "parse/parse_services.h"
#include "parse/parselo.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "game_folder.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "utils/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace parse_testing {

using LogCapture = kest::testing::LogCapture;

// What remains of the text from Mp to the end of its line.
inline std::string rest_of_line()
{
    const char* start = Mp;
    const char* end = std::strchr(start, '\n');
    return end ? std::string(start, end) : std::string(start);
}

class ParseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_unicode = unicode_text_mode;
        m_noparseerrors = Cmdline_noparseerrors;
        m_noninteractive = Cmdline_noninteractive;
        m_services = Parse_services;
    }

    void TearDown() override
    {
        Bookmarks.clear();
        unicode_text_mode = m_unicode;
        Cmdline_noparseerrors = m_noparseerrors;
        Cmdline_noninteractive = m_noninteractive;
        Parse_services = m_services;
    }

    // Makes text the current parse text and puts Mp at its start.
    static void use_text(const std::string& text)
    {
        load_default_file_text(text.data(), text.size());
        reset_parse_position();
    }

    // Parse errors become warnings, and warnings are only logged: reading goes
    // on past every report.
    static void keep_going_past_reports()
    {
        Cmdline_noparseerrors = true;
        Cmdline_noninteractive = true;
    }

private:
    bool m_unicode = false;
    bool m_noparseerrors = false;
    bool m_noninteractive = false;
    parse_services m_services;
};

// A game folder with the program in it, whose data folders the file layer
// indexes when start() runs.
class ParseFileTest : public ParseTest {
protected:
    void SetUp() override
    {
        ParseTest::SetUp();
        m_folder = std::make_unique<kest::testing::GameFolder>();
    }

    void TearDown() override
    {
        m_folder.reset();
        ParseTest::TearDown();
    }

    // A table file below data/tables of the game folder.
    void put_table(const std::string& name, const std::string& contents) { m_folder->put_table(name, contents); }

    void start() { ASSERT_EQ(m_folder->start(), 0); }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
};

} // namespace parse_testing
