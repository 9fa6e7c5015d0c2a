// Shared set-up of the parser's tests: the engine switches and modes the
// parser reads are saved and restored, texts are loaded from memory, the debug
// log can be captured, and files written below a game folder can be read
// through the file layer.
#pragma once

#include "parse/parse_services.h"
#include "parse/parselo.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "utils/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace parse_testing {

// Collects the debug log (sent to standard output) from construction to text().
class LogCapture {
public:
    LogCapture()
    {
        outwnd_reset();
        Cmdline_stdout_log = true;
        ::testing::internal::CaptureStdout();
        open_debug_log();
    }
    ~LogCapture()
    {
        if (!m_done) {
            text();
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text()
    {
        if (!m_done) {
            close_debug_log();
            m_text = ::testing::internal::GetCapturedStdout();
            outwnd_reset();
            Cmdline_stdout_log = false;
            m_done = true;
        }
        return m_text;
    }

private:
    bool m_done = false;
    std::string m_text;
};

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
        const char* xdg = std::getenv("XDG_DATA_HOME");
        m_old_xdg = xdg != nullptr ? xdg : "";
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        os_reset_config_decision_for_tests();
        Cmdline_mod.clear();
        Cmdline_portable_mode = false;
    }

    void TearDown() override
    {
        cfile_shutdown();
        if (m_old_xdg.empty()) {
            unsetenv("XDG_DATA_HOME");
        } else {
            setenv("XDG_DATA_HOME", m_old_xdg.c_str(), 1);
        }
        os_reset_config_decision_for_tests();
        ParseTest::TearDown();
    }

    // A table file below data/tables of the game folder.
    void put_table(const std::string& name, const std::string& contents)
    {
        ASSERT_TRUE(kest::testing::write_file(m_game.file("data/tables/" + name), contents));
    }

    void start() { ASSERT_EQ(cfile_initialise((m_game.path() + "/qtkest.exe").c_str()), 0); }

private:
    std::string m_old_xdg;
    kest::testing::TempDir m_home;
    kest::testing::TempDir m_game;
};

} // namespace parse_testing
