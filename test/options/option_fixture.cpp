/*
 * Redirects the settings store into a private folder for the length of one test. SetUp saves three
 * environment variables, points them below the temporary root and loads a minimal file;
 * load_settings swaps that file and reloads the profile in mid-test. TearDown drops pending
 * changes and the profile before it puts the variables back.
 */
#include "option_fixture.h"

#include "options/OptionRegistry.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"

#include "globalincs/switches.h"

#include <cstdlib>

namespace option_testing {

namespace {

std::string swap_env(const char* name, const std::string& value)
{
    const char* old = std::getenv(name);
    std::string previous = old != nullptr ? old : "";
    setenv(name, value.c_str(), 1);
    return previous;
}

void restore_env(const char* name, const std::string& value)
{
    // swap_env returns an empty string for a variable that was not set, so empty means removing it
    // here.
    if (value.empty()) {
        unsetenv(name);
    } else {
        setenv(name, value.c_str(), 1);
    }
}

} // namespace

void OptionStoreTest::SetUp()
{
    m_old_home = swap_env("HOME", m_root.path());
    m_old_data = swap_env("XDG_DATA_HOME", m_root.path() + "/share");
    m_old_config = swap_env("XDG_CONFIG_HOME", m_root.path() + "/config");
    Cmdline_portable_mode = false;
    os_reset_config_decision_for_tests();
    ASSERT_NO_FATAL_FAILURE(load_settings("[Default]\n"));
}

void OptionStoreTest::TearDown()
{
    options::OptionRegistry::instance()->discardChanges();
    config_profile_free();
    os_reset_config_decision_for_tests();
    restore_env("HOME", m_old_home);
    restore_env("XDG_DATA_HOME", m_old_data);
    restore_env("XDG_CONFIG_HOME", m_old_config);
}

std::string OptionStoreTest::settings_path() const
{
    return std::string(preference_path()) + "mv2_open.ini";
}

void OptionStoreTest::load_settings(const std::string& contents)
{
    config_profile_free();
    ASSERT_NE(preference_path(), nullptr);
    ASSERT_TRUE(kest::testing::write_file(settings_path(), contents));
    // Reset after the write, so that the mode is decided with the new file in place.
    os_reset_config_decision_for_tests();
    ASSERT_FALSE(legacy_config_mode_active());
    config_profile_load();
    ASSERT_NE(Config_profile, nullptr);
}

std::string OptionStoreTest::settings_text() const
{
    return kest::testing::read_file(settings_path());
}

} // namespace option_testing
