// Shared by the animation and bitmap manager tests: a game folder whose data
// files the file layer is started on, and a capture of the debug log with
// chosen categories switched on.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "kest_testing.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace kest {
namespace testing {

// Collects the debug log (sent to standard output) from construction to
// text(), with the named categories shown besides the built-in ones.
class LogLines {
public:
    explicit LogLines(std::initializer_list<const char*> categories)
    {
        // The filter is read from a file: one of this process's own.
        keep_configuration_in_user_folder();
        std::string filter = "+general\n+error\n+warning\n";
        for (const char* category : categories) {
            filter += std::string("+") + category + "\n";
        }
        write_file(os_native_path(config_file_path("data/debug_filter.cfg")), filter);
        outwnd_reset();
        Cmdline_stdout_log = true;
        ::testing::internal::CaptureStdout();
        open_debug_log();
        load_debug_filter();
    }
    ~LogLines()
    {
        if (!m_done) {
            text();
        }
    }
    const std::string& text()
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
    bool contains(const std::string& needle) { return text().find(needle) != std::string::npos; }

private:
    bool m_done = false;
    std::string m_text;
};

// A game folder (the program's folder) with a private preference folder.
// Files are put first, then the file layer is started on them.
class GameFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        m_old_xdg = old != nullptr ? old : "";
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
    }

    // A file below the game folder ("data/effects/x.ani").
    void put(const std::string& relative, const std::string& contents)
    {
        ASSERT_TRUE(write_file(m_game.file(relative), contents)) << relative;
    }

    void start_files() { ASSERT_EQ(cfile_initialise((m_game.path() + "/qtkest.exe").c_str()), 0); }

private:
    std::string m_old_xdg;
    TempDir m_home;
    TempDir m_game;
};

} // namespace testing
} // namespace kest
