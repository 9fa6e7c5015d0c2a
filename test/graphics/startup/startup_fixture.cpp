/*
 * Gives a graphics start-up test its own folder, environment and switches, and undoes them in
 * TearDown. SetUp redirects the environment first, then writes and loads the settings file, and
 * last saves and overrides the global switches. A test then copies data, indexes it, stores its
 * settings and starts graphics, in that order. m_folder also marks that SetUp got past its display
 * check.
 */
#include "startup_fixture.h"

#include "graphics/2d.h"
#include "graphics/startup/startup.h"

#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "mod_table/mod_table.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"

#include "gl_testing.h"

#include <cstdlib>
#include <filesystem>

namespace startup_testing {

namespace {

std::string startup_swap_env(const char* name, const std::string& value)
{
    // The old value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer getenv returned. An unset variable comes back as an empty string, which
    // startup_restore_env turns into unsetenv.
    const char* old = std::getenv(name);
    std::string previous = old != nullptr ? old : "";
    setenv(name, value.c_str(), 1);
    return previous;
}

void startup_restore_env(const char* name, const std::string& value)
{
    if (value.empty()) {
        unsetenv(name);
    } else {
        setenv(name, value.c_str(), 1);
    }
}

} // namespace

void StartUpTest::SetUp()
{
    // Start-up makes the web cursor an SDL cursor, which SDL's window-less
    // driver cannot do.
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "graphics start-up needs a display for its mouse cursor";
    }
    m_exceptions = std::make_unique<kest::testing::ScopedExceptionMode>();
    m_folder = std::make_unique<kest::testing::GameFolder>();

    // Settings go to a private file, never to the machine's store.
    m_old_home = startup_swap_env("HOME", m_folder->user_path());
    m_old_config = startup_swap_env("XDG_CONFIG_HOME", m_folder->user_path() + "/config");
    // Drops what was decided and loaded under the old environment before preference_path() is
    // asked for the new location.
    os_reset_config_decision_for_tests();
    config_profile_free();
    ASSERT_TRUE(kest::testing::write_file(std::string(preference_path()) + "mv2_open.ini", "[Default]\n"));
    os_reset_config_decision_for_tests();
    config_profile_load();

    m_old_kest = Kest_running;
    m_old_standalone = Cmdline_standalone;
    m_old_res = Cmdline_res;
    m_old_icon = Window_icon;
    Kest_running = true;
    Cmdline_standalone = false;
    // With no resolution on the command line, the stored video setting decides the size unless a
    // test sets one.
    Cmdline_res.clear();
    Window_icon = "app_icon_sse";
}

void StartUpTest::TearDown()
{
    // GoogleTest calls TearDown even after SetUp skipped. No folder was made then and no old
    // values were saved, so there is nothing to restore.
    if (!m_folder) {
        return;
    }
    // Runs while the folder, settings and switches are still in place. Some tests have already
    // shut graphics down or failed to start them, so this call can come on top of that.
    gr_shutdown();
    Kest_running = m_old_kest;
    Cmdline_standalone = m_old_standalone;
    Cmdline_res = m_old_res;
    Window_icon = m_old_icon;
    config_profile_free();
    os_reset_config_decision_for_tests();
    startup_restore_env("HOME", m_old_home);
    startup_restore_env("XDG_CONFIG_HOME", m_old_config);
    m_folder.reset();
    m_exceptions.reset();
}

void StartUpTest::copy_sample_data(std::initializer_list<const char*> leave_out)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(m_folder->path()) / "data";
    // Overwriting lets a test call this again on the same folder, which also brings back files an
    // earlier call left out.
    fs::copy(fs::path(kest::testing::sample_data_dir()) / "data", target,
        fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* name : leave_out) {
        fs::remove(target / name);
    }
}

void StartUpTest::start_files()
{
    // A failed ASSERT returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(m_folder->start(), 0);
}

void StartUpTest::set_setting(const char* name, const char* value)
{
    config_write_string(nullptr, name, value);
}

bool StartUpTest::start_graphics()
{
    return gr_startup(std::make_unique<kest::testing::SdlGraphicsOperations>());
}

} // namespace startup_testing
