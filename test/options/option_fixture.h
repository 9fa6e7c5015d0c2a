// A private settings file per test: the settings store then reads and writes
// that file (a machine without one starts in legacy mode, which would use the
// registry store instead).
#pragma once

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace option_testing {

class OptionStoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the settings file and loads it the way start-up does.
    void load_settings(const std::string& contents);
    std::string settings_text() const;
    std::string settings_path() const;

private:
    kest::testing::TempDir m_root;
    std::string m_old_home;
    std::string m_old_data;
    std::string m_old_config;
};

} // namespace option_testing
