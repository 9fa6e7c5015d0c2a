// Shared set-up of the image reader tests: a game folder whose data/maps
// folder receives the fixtures (written by the image writers at run time) and
// a started file layer that finds them by name.
#pragma once

#include "cfile/cfile.h"

#include "kest_testing.h"
#include "osapi/osapi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace image_testing {

class ImageReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old_xdg = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        os_reset_config_decision_for_tests();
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

    // Writes data/maps/<name> and makes the file layer see it.
    void put(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(kest::testing::write_file(m_game.file("data/maps/" + name), bytes));
        if (cfile_ready) {
            cfile_rescan_roots();
        } else {
            ASSERT_EQ(cfile_initialise((m_game.path() + "/qtkest.exe").c_str()), 0);
        }
    }

    // Starts the file layer with no fixture.
    void start()
    {
        if (!cfile_ready) {
            ASSERT_EQ(cfile_initialise((m_game.path() + "/qtkest.exe").c_str()), 0);
        }
    }

    std::string game_file(const std::string& relative) const { return m_game.file(relative); }

private:
    std::string m_old_xdg;
    kest::testing::TempDir m_home;
    kest::testing::TempDir m_game;
};

inline std::vector<ubyte> bytes_of(std::initializer_list<int> values)
{
    std::vector<ubyte> out;
    for (int v : values) {
        out.push_back(static_cast<ubyte>(v));
    }
    return out;
}

} // namespace image_testing
