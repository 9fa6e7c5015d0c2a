// Set-up shared by the localisation tests: a game folder whose data tables the
// file layer indexes, the debug log captured from standard output, and the
// language state put back after each test.
#pragma once

#include "localization/localize.h"
#include "localization/localize_local.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "kest_testing.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "utils/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lcl_testing {

// Collects the debug log from construction to text().
class LogCapture {
public:
    LogCapture()
    {
        outwnd_reset();
        Cmdline_stdout_log = true;
        ::testing::internal::CaptureStdout();
        open_debug_log();
    }
    ~LogCapture() { text(); }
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

class LocalizationFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        m_old_xdg = xdg != nullptr ? xdg : "";
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        os_reset_config_decision_for_tests();
        Cmdline_mod.clear();
        Cmdline_portable_mode = false;
        m_noninteractive = Cmdline_noninteractive;
        m_noparseerrors = Cmdline_noparseerrors;
        m_kest_running = Kest_running;
        m_unicode = unicode_text_mode;
        // Parse problems are logged and reading goes on.
        Cmdline_noninteractive = true;
        reset_strings();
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
        Cmdline_noninteractive = m_noninteractive;
        Cmdline_noparseerrors = m_noparseerrors;
        Kest_running = m_kest_running;
        unicode_text_mode = m_unicode;
        reset_strings();
    }

    static void reset_strings()
    {
        for (auto& entry : Lcl_xstr_table) {
            entry = lcl_xstr_entry();
        }
        Lcl_ext_table.clear();
        Lcl_current_lang = LCL_UNTRANSLATED;
        Lang_is_french = Lang_is_german = Lang_is_polish = false;
        Lcl_translation_probe = nullptr;
        Xstr_inited = true;
    }

    void put_table(const std::string& name, const std::string& contents)
    {
        ASSERT_TRUE(kest::testing::write_file(m_game.file("data/tables/" + name), contents));
    }

    void start() { ASSERT_EQ(cfile_initialise((m_game.path() + "/qtkest.exe").c_str()), 0); }

private:
    std::string m_old_xdg;
    bool m_noninteractive = false;
    bool m_noparseerrors = false;
    bool m_kest_running = true;
    bool m_unicode = false;
    kest::testing::TempDir m_home;
    kest::testing::TempDir m_game;
};

} // namespace lcl_testing
