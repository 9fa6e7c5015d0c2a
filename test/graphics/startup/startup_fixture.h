// A game folder holding a copy of the sample data, a private settings file and
// the switches graphics start-up reads, all put back afterwards; graphics are
// shut down when the fixture ends.
#pragma once

#include "game_folder.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace startup_testing {

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies sample/data into the game folder, without the files named.
    void copy_sample_data(std::initializer_list<const char*> leave_out = {});
    // Indexes the game folder; call after the data is in place.
    void start_files();
    // Writes a setting into the private settings file.
    void set_setting(const char* name, const char* value);
    // gr_startup with hidden SDL windows.
    bool start_graphics();

    std::unique_ptr<kest::testing::ScopedExceptionMode> m_exceptions;
    std::unique_ptr<kest::testing::GameFolder> m_folder;

private:
    std::string m_old_home;
    std::string m_old_config;
    bool m_old_kest = false;
    bool m_old_standalone = false;
    std::string m_old_res;
    std::string m_old_icon;
};

} // namespace startup_testing
