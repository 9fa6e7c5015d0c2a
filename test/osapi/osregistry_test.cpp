/*
 * Exercises the settings calls against two stores: the ini file held in Config_profile and the
 * registry store used in legacy mode. The fixture points HOME and the XDG folders into a temporary
 * folder and resets the choice of store, so each test decides afresh. Tests reach the ini side by
 * writing the file before the profile is loaded, and the registry side by calling os_startup()
 * with no ini file present. Flags, environment, working folder and Config_profile are
 * process-wide, so the order of steps in SetUp() and TearDown() matters.
 */
#include "osapi/osregistry.h"

#include "osapi/osapi.h"

#include "globalincs/switches.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using kest::testing::read_file;
using kest::testing::TempDir;
using kest::testing::write_file;

// Own preference folder, registry store and working folder per test.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_old_cwd = cwd;
        setenv("HOME", m_root.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root.path() + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root.path() + "/config").c_str(), 1);
        ASSERT_EQ(mkdir((m_root.path() + "/work").c_str(), 0700), 0);
        ASSERT_EQ(chdir((m_root.path() + "/work").c_str()), 0);
        Cmdline_portable_mode = false;
        Cmdline_fix_registry = false;
        Cmdline_set_cpu_affinity = false;
        // Comes last, so that the next choice of store is made with the new environment and the
        // cleared flags.
        os_reset_config_decision_for_tests();
    }

    void TearDown() override
    {
        // Tests that called os_startup() need the shutdown, which already frees the profile. The
        // config_profile_free() below serves tests that used load_ini() alone, and otherwise runs
        // with Config_profile null.
        if (Os_inited) {
            os_shutdown();
        }
        config_profile_free();
        os_reset_config_decision_for_tests();
        Cmdline_portable_mode = false;
        Cmdline_fix_registry = false;
        // m_root is destroyed after TearDown(), so the process has to leave that folder here.
        ASSERT_EQ(chdir(m_old_cwd.c_str()), 0);
    }

    std::string ini_path() const { return m_root.path() + "/share/FarvaneProductions/MorvaneOpen/mv2_open.ini"; }
    std::string registry_file() const { return m_root.path() + "/config/qtkest/registry"; }

    // Writes the settings file and loads it the way start-up does.
    void load_ini(const std::string& contents)
    {
        // A failed ASSERT returns from this helper only, not from the test, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_NE(preference_path(), nullptr);
        ASSERT_TRUE(write_file(ini_path(), contents));
        os_reset_config_decision_for_tests();
        config_profile_load();
        ASSERT_NE(Config_profile, nullptr);
    }

    TempDir m_root;
    std::string m_old_cwd;
};

TEST_F(SettingsStore, IniLinesAreParsedWithCommentsAndBrokenSections)
{
    ASSERT_NO_FATAL_FAILURE(load_ini("stray=ignored\n"
                                     "[Video]\n"
                                     "  key = value ;comment\n"
                                     "Mode=fast # also a comment\n"
                                     "=no name\n"
                                     "just text\n"
                                     "[Broken\n"
                                     "AfterBroken=video\n"
                                     "[]\n"
                                     "AfterEmpty=video\n"
                                     "; whole-line comment\n"
                                     "[Sound]  \n"
                                     "Volume=5\n"
                                     "[video]\n"
                                     "Later=second section\n"
                                     "Mode=shadowed\n"));

    struct Expect {
        const char* section;
        const char* name;
        const char* value; // nullptr: not found
    };
    // Blanks at the start of a line are dropped, but those around "=" are kept: "  key = value
    // ;comment" gives the name "key " and the value " value". A header that is unclosed or empty
    // leaves the current section in force, so AfterBroken and AfterEmpty still belong to Video.
    // The later [video] section is searched too, but the earlier Mode wins, giving "fast" and not
    // "shadowed".
    const Expect cases[] = {
        {"Video", "key ", " value"},
        {"Video", "key", nullptr},
        {"Video", "Mode", "fast"},
        {"VIDEO", "Mode", "fast"},
        {"Video", "AfterBroken", "video"},
        {"Video", "AfterEmpty", "video"},
        {"Video", "Later", "second section"},
        {"Video", "mode", nullptr},
        {"Video", "", nullptr},
        {"Sound", "Volume", "5"},
        {nullptr, "stray", nullptr},
        {"Sound", "Later", nullptr},
    };
    for (const Expect& c : cases) {
        // A null section is replaced for the trace text, because a std::string cannot be built
        // from a null pointer.
        SCOPED_TRACE(std::string(c.section ? c.section : "(none)") + "/" + c.name);
        const char* found = config_profile_find(c.section, c.name);
        if (c.value == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found, c.value);
        }
    }
}

TEST_F(SettingsStore, WritesRewriteTheWholeFile)
{
    ASSERT_NO_FATAL_FAILURE(load_ini("[Default]\nA=1\nB=2\n[Video]\nC=3\n"));

    config_write_string(nullptr, "A", nullptr); // removes the key
    // Above 2147483647, so a value that passed through a signed int on its way to the file or back
    // would show up here.
    config_write_uint("Video", "D", 4000000000u);
    config_write_string("New", "E", "text");
    config_write_string("Gone", "F", nullptr); // nothing to remove, no section made
    // A new key goes to the end of its section and a new section to the end of the file. A blank
    // line follows each section, the last one included.
    EXPECT_EQ(read_file(ini_path()), "[Default]\nB=2\n\n[Video]\nC=3\nD=4000000000\n\n[New]\nE=text\n\n");

    // The file reads back to the same profile.
    config_profile_free();
    config_profile_load();
    EXPECT_EQ(config_read_uint("Video", "D", 0), 4000000000u);
    EXPECT_STREQ(os_config_read_string("New", "E", "x"), "text");
    EXPECT_STREQ(os_config_read_string(nullptr, "A", "gone"), "gone");
}

TEST_F(SettingsStore, SectionCaseMattersWhenSettingButNotWhenFinding)
{
    ASSERT_NO_FATAL_FAILURE(load_ini("[Default]\nX=1\n"));
    EXPECT_STREQ(config_profile_find("default", "X"), "1");
    config_write_string("default", "X", "2");
    // The write made a second section spelled "default". Finding ignores case and stops at the
    // first match, so X still reads as 1 although 2 is in the file.
    EXPECT_STREQ(config_profile_find("Default", "X"), "1");
    EXPECT_EQ(read_file(ini_path()), "[Default]\nX=1\n\n[default]\nX=2\n\n");
}

TEST_F(SettingsStore, NumbersAreReadAsLeadingDecimalDigits)
{
    ASSERT_NO_FATAL_FAILURE(load_ini("[Default]\nA=12abc\nB=abc\nC=4294967295\n"));
    EXPECT_EQ(config_read_uint(nullptr, "A", 7), 12u);
    // The default stands in for a missing key, not for a bad number: "abc" has no leading digits
    // and gives 0, not 7.
    EXPECT_EQ(config_read_uint(nullptr, "B", 7), 0u);
    EXPECT_EQ(config_read_uint(nullptr, "C", 7), 4294967295u);
    EXPECT_EQ(config_read_uint(nullptr, "Missing", 7), 7u);
}

TEST_F(SettingsStore, LongValuesAreCutToTheResultBuffer)
{
    ASSERT_NO_FATAL_FAILURE(load_ini("[Default]\nLong=" + std::string(2000, 'v') + "\n"));
    // 1023 characters plus the terminator fill a 1024-byte buffer. Legacy mode treats a value that
    // is too long differently: it returns the default.
    EXPECT_EQ(std::string(os_config_read_string(nullptr, "Long", "")), std::string(1023, 'v'));
}

TEST_F(SettingsStore, BeforeStartUpWithoutProfileNothingIsStored)
{
    // Neither load_ini() nor os_startup() has run, so there is no store yet: writes are dropped,
    // reads give their defaults and no file appears on disk.
    ASSERT_EQ(Config_profile, nullptr);
    config_write_string("Video", "Name", "x");
    config_write_uint(nullptr, "Num", 5);
    EXPECT_STREQ(os_config_read_string("Video", "Name", "default"), "default");
    EXPECT_EQ(config_read_uint(nullptr, "Num", 9), 9u);
    struct stat info;
    EXPECT_NE(stat(registry_file().c_str(), &info), 0);
    EXPECT_NE(stat(ini_path().c_str(), &info), 0);
}

TEST_F(SettingsStore, LegacyModeKeepsSettingsInTheRegistryStore)
{
    // The fresh preference folder holds no ini file, so start-up settles on legacy mode and leaves
    // Config_profile null.
    os_startup();
    ASSERT_TRUE(legacy_config_mode_active());
    ASSERT_EQ(Config_profile, nullptr);

    const std::int64_t before = std::time(nullptr);
    // A line break, "=" and a backslash could each be mistaken for syntax in a text store, so the
    // value has to come back exactly as written.
    config_write_string("Video", "Card", "line one\nline=two\\three");
    config_write_uint(nullptr, "ScreenshotNum", 42);
    config_write_string(nullptr, nullptr, "no name");

    // Names compare without case, like the system registry.
    EXPECT_STREQ(os_config_read_string("video", "CARD", nullptr), "line one\nline=two\\three");
    EXPECT_EQ(config_read_uint(nullptr, "screenshotnum", 0), 42u);
    // A value of the other kind reads as missing.
    EXPECT_EQ(config_read_uint("Video", "Card", 7), 7u);
    EXPECT_STREQ(os_config_read_string(nullptr, "ScreenshotNum", "d"), "d");
    // Card exists under Video, so this shows that a lookup does not stray into another section.
    EXPECT_STREQ(registry_read_string("Audio", "Card", "none"), "none");

    // Values longer than the result buffer are not returned cut.
    config_write_string(nullptr, "Long", std::string(1100, 'x').c_str());
    EXPECT_STREQ(os_config_read_string(nullptr, "Long", "d"), "d");

    // Overwriting keeps one value.
    config_write_uint(nullptr, "SCREENSHOTNUM", 43);
    EXPECT_EQ(config_read_uint(nullptr, "ScreenshotNum", 0), 43u);

    // Both bounds are whole seconds taken around the writes, so a write in the same second as
    // either one still passes.
    EXPECT_GE(registry_last_write_time(), before);
    EXPECT_LE(registry_last_write_time(), std::time(nullptr));

    // The settings survive a restart.
    os_shutdown();
    // After shutdown the stored value is out of reach and the caller's default comes back, until
    // os_startup() runs again.
    EXPECT_STREQ(os_config_read_string("Video", "Card", "before start-up"), "before start-up");
    os_startup();
    EXPECT_EQ(config_read_uint(nullptr, "ScreenshotNum", 0), 43u);
}

TEST_F(SettingsStore, FixRegistryUsesTheUsersVirtualStore)
{
    os_startup();
    config_write_uint(nullptr, "Num", 1);
    Cmdline_fix_registry = true;
    // The flag takes effect at the next call, without a restart. The virtual store has no Num yet,
    // so the default 0 is returned.
    EXPECT_EQ(config_read_uint(nullptr, "Num", 0), 0u);
    config_write_uint(nullptr, "Num", 2);
    EXPECT_EQ(config_read_uint(nullptr, "Num", 0), 2u);
    Cmdline_fix_registry = false;
    // Still 1, so the write of 2 went to the other store and did not touch this one.
    EXPECT_EQ(config_read_uint(nullptr, "Num", 0), 1u);
}

TEST_F(SettingsStore, RegistryKeyPaths)
{
    os_startup();
    const std::string uid = std::to_string(getuid());

    registry_key_location loc = registry_key_path("Video", true);
    EXPECT_EQ(loc.root, registry_root::LocalMachine);
    EXPECT_EQ(loc.path, "Software\\Brannock\\Morvane2\\Video");
    EXPECT_EQ(registry_key_path(nullptr, false).path, "Software\\Brannock\\Morvane2");

    Cmdline_fix_registry = true;
    loc = registry_key_path("Video", true);
    EXPECT_EQ(loc.root, registry_root::Users);
    EXPECT_EQ(loc.path, uid + "_Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Brannock\\Morvane2\\Video");
    // The flag alone does not redirect: with false as the second argument the root stays
    // LocalMachine.
    EXPECT_EQ(registry_key_path(nullptr, false).root, registry_root::LocalMachine);
}

TEST_F(SettingsStore, StartUpLoadsTheProfileAndShutDownFreesIt)
{
    ASSERT_NE(preference_path(), nullptr);
    ASSERT_TRUE(write_file(ini_path(), "[Default]\nX=1\n"));
    // Reset after the file is written, so that start-up makes its choice with the ini file in
    // place.
    os_reset_config_decision_for_tests();
    os_startup();
    ASSERT_NE(Config_profile, nullptr);
    EXPECT_EQ(config_read_uint(nullptr, "X", 0), 1u);
    os_shutdown();
    EXPECT_EQ(Config_profile, nullptr);
}

} // namespace
