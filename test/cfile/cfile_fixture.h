// Shared set-up of the file layer's tests: a game folder holding the program,
// a private preference folder, and a way to read what the layer logged.
#pragma once

#include "cfile/cfile.h"

#include "globalincs/switches.h"
#include "kest_testing.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace cfile_testing {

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
    std::string text()
    {
        close_debug_log();
        m_text = ::testing::internal::GetCapturedStdout();
        outwnd_reset();
        Cmdline_stdout_log = false;
        m_done = true;
        return m_text;
    }

private:
    bool m_done = false;
    std::string m_text;
};

class CfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old_xdg = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        os_reset_config_decision_for_tests();
        Cmdline_mod.clear();
        Cmdline_portable_mode = false;
    }

    void TearDown() override
    {
        cfile_shutdown();
        Cmdline_mod.clear();
        Cmdline_portable_mode = false;
        if (m_old_xdg.empty()) {
            unsetenv("XDG_DATA_HOME");
        } else {
            setenv("XDG_DATA_HOME", m_old_xdg.c_str(), 1);
        }
        os_reset_config_decision_for_tests();
    }

    // A settings file in the preference folder: the configuration lives
    // there (no legacy mode), so the user's folders become roots.
    void use_user_folder() { kest::testing::write_file(user_dir() + "mv2_open.ini", "[Default]\n"); }

    // The preference folder with a trailing "/".
    std::string user_dir() const { return preference_path(); }
    // A file below the game folder ("data/tables/x.tbl").
    std::string game_file(const std::string& relative) const { return m_game.file(relative); }
    const std::string& game_dir() const { return m_game.path(); }

    void put(const std::string& path, const std::string& contents) { ASSERT_TRUE(kest::testing::write_file(path, contents)); }

    int start() { return cfile_initialise((m_game.path() + "/qtkest.exe").c_str()); }

    // A path as the file layer spells it ("\\" separators).
    static std::string layer_path(std::string path)
    {
        for (char& c : path) {
            if (c == '/') {
                c = '\\';
            }
        }
        return path;
    }

private:
    std::string m_old_xdg;
    kest::testing::TempDir m_home;
    kest::testing::TempDir m_game;
};

inline std::string read_all(cfile_stream* file)
{
    std::string text;
    char buffer[7]; // small on purpose: many reads per file
    int got = 0;
    while ((got = cfread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace cfile_testing
