/*
 * Tests the reading of AI profiles: the built-in profile in slot 0, the modular tables that add to
 * it or edit it, and the messages logged for bad input. A test sets the target version if its
 * expected values depend on it, then hands its tables to the fixture's read, which stores them,
 * starts the game's files and runs the loader while the log is captured. The checks then look at
 * the global profile table, its count and default index, and the returned log text. Since those
 * globals outlive a test, the fixture closes the profiles before and after each one and puts the
 * target version back.
 */
#include "ai/ai_profiles.h"

#include "globalincs/version.h"
#include "mod_table/mod_table.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using AI::Profile_Flags;

class AiProfilesTable : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Kept because the tests overwrite this global; TearDown writes it back so that later
        // tests see the value they would have had.
        m_version = Game_settings_target_version;
        ai_profiles_close();
    }

    void TearDown() override
    {
        ai_profiles_close();
        Game_settings_target_version = m_version;
        TableTest::TearDown();
    }

    // Reads the profiles of the folder (with the modular tables given); the log.
    std::string read(const std::vector<std::pair<std::string, std::string>>& tables = {})
    {
        for (const auto& table : tables) {
            put_table(table.first, table.second);
        }
        start();
        // A fatal failure inside a helper only leaves that helper, so it is checked here before
        // the loader runs on a folder that did not start.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // The capture begins after start, so messages logged while starting do not count among the
        // loader's warnings.
        kest::testing::LogCapture log;
        ai_profiles_init();
        return log.text();
    }

    // One table holding one profile. The head goes between the section line and the profile's
    // name, and keys must end with a newline because the end mark follows directly. The name may
    // carry further lines, such as +nocreate.
    static std::string profile(const std::string& name, const std::string& keys, const std::string& head = "")
    {
        return "#AI Profiles\n" + head + "$Profile Name: " + name + "\n" + keys + "#End\n";
    }

    // The switches that are on, by bit number.
    static std::vector<int> switches_on(const ai_profile& p)
    {
        std::vector<int> on;
        for (int bit = 0; bit < static_cast<int>(Profile_Flags::NUM_VALUES); ++bit) {
            if (p.flags[static_cast<Profile_Flags>(bit)]) {
                on.push_back(bit);
            }
        }
        return on;
    }

private:
    version_record m_version;
};

TEST_F(AiProfilesTable, TheBuiltInProfileHoldsTheDefaults)
{
    // At this target version no switch is expected on, so the empty list below holds.
    Game_settings_target_version = version_make(2, 0, 0, 0);
    const std::string log = read();
    ASSERT_EQ(Ai_profile_count, 1);
    EXPECT_EQ(Ai_profile_default_index, 0);
    const ai_profile& p = Ai_profile_table[0];
    EXPECT_STREQ(p.profile_name, "MV2 RETAIL");
    const int attackers[] = {2, 3, 4, 5, 99};
    const float turn[] = {3.0f, 2.2f, 1.6f, 1.3f, 1.0f};
    for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
        EXPECT_EQ(p.max_attacking[i], attackers[i]) << i;
        EXPECT_FLOAT_EQ(p.turn_time_scale[i], turn[i]) << i;
    }
    // Seconds become 16.16 fixed point; kill and assist shares hold for every level.
    EXPECT_EQ(p.predict_position_delay[0], 2 * 65536);
    // One and a half seconds: 65536 * 3 / 2 = 98304, exact in integers because the multiplication
    // comes first.
    EXPECT_EQ(p.predict_position_delay[1], 65536 * 3 / 2);
    EXPECT_FLOAT_EQ(p.kill_percentage_scale[4], 0.30f);
    EXPECT_FLOAT_EQ(p.detail_distance_mult[0], 0.125f);
    EXPECT_FLOAT_EQ(p.bay_arrive_speed_mult, 1.0f);
    EXPECT_EQ(p.ai_path_mode, AI_PATH_MODE_NORMAL);
    EXPECT_TRUE(switches_on(p).empty());
    EXPECT_EQ(warnings_in(log), 0) << log;
    // The lookup ignores case; an unknown name gives -1.
    EXPECT_EQ(ai_profile_lookup("mv2 retail"), 0);
    EXPECT_EQ(ai_profile_lookup("Nobody"), -1);
}

// The target version switches newer behaviours on; the built-in profile keeps
// some of them off, and profiles made later inherit the rest.
TEST_F(AiProfilesTable, TheTargetVersionChoosesTheSwitchesOfProfileZero)
{
    struct version_case {
        version_record version;
        std::vector<int> on;
    };
    const version_case cases[] = {
        {version_make(3, 7, 1, 0), {}},
        {version_make(19, 0, 0, 0), {25}},
        {version_make(20, 0, 0, 0), {10, 22, 25, 52, 60}},
    };
    for (const version_case& c : cases) {
        // Closed on each round so that profile zero is built again for the new target version.
        ai_profiles_close();
        Game_settings_target_version = c.version;
        ai_profiles_init();
        EXPECT_EQ(switches_on(Ai_profile_table[0]), c.on) << version_format(c.version);
    }

    ai_profiles_close();
    Game_settings_target_version = version_make(20, 0, 0, 0);
    read({{"later-aip.tbm", profile("Later", "$Max Player Attackers: 1, 1, 1, 1, 1\n")}});
    ASSERT_EQ(Ai_profile_count, 2);
    // The table sets no switch itself, so these bits can only have come from profile zero.
    EXPECT_EQ(switches_on(Ai_profile_table[1]), (std::vector<int>{10, 22, 25, 52, 60}));
}

TEST_F(AiProfilesTable, ANewProfileTakesEveryValueItLeavesOutFromProfileZero)
{
    Game_settings_target_version = version_make(2, 0, 0, 0);
    const std::string log = read({{"ones-aip.tbm", profile("Ones", "$Max Player Attackers: 1, 1, 1, 1, 1\n")}});
    ASSERT_EQ(Ai_profile_count, 2);
    ai_profile expected = Ai_profile_table[0];
    // Overwrites the first five bytes of "MV2 RETAIL" and leaves "ETAIL" behind the terminator.
    // The byte comparison below sees that tail too, so it holds only if the loader also copies
    // profile zero and writes the new name over it.
    std::strcpy(expected.profile_name, "Ones");
    for (int& value : expected.max_attacking) {
        value = 1;
    }
    EXPECT_EQ(std::memcmp(&expected, &Ai_profile_table[1], sizeof(ai_profile)), 0);
    EXPECT_EQ(warnings_in(log), 0) << log;
}

TEST_F(AiProfilesTable, ValuesAreCheckedAndConverted)
{
    const std::string log = read({{"values-aip.tbm",
        profile("Values",
            "$Glide Attack Percent: 50, 150, -5, 0, 100\n"
            "$Player Autoaim FOV: 90, 360, 0, 0, 0\n"
            "$allow primary link delay: NO\n"
            "$ai path mode: ALT1\n"
            "$lead indicator second-order prediction factor: 1.5\n"
            "$override radius for subsystem path points: 0\n"
            "$bay depart speed multiplier: 2.5\n")}});
    ASSERT_EQ(Ai_profile_count, 2);
    const ai_profile& p = Ai_profile_table[1];
    // Percentages become fractions: 50 gives 0.5 and 100 gives 1, while 150 and -5 are out of
    // range and become 0.
    const float glide[] = {0.5f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
        EXPECT_FLOAT_EQ(p.glide_attack_percent[i], glide[i]) << i;
    }
    // Degrees become radians, so 90 gives pi / 2; 360 is refused and becomes 0.
    EXPECT_NEAR(p.player_autoaim_fov[0], 3.14159265f / 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p.player_autoaim_fov[1], 0.0f);
    // The deprecated key has the opposite sense of the switch: NO to the delay turns linking at
    // the start on.
    EXPECT_TRUE(p.flags[Profile_Flags::Allow_primary_link_at_start]);
    EXPECT_EQ(p.ai_path_mode, AI_PATH_MODE_ALT1);
    EXPECT_FLOAT_EQ(p.second_order_lead_predict_factor, 0.0f);
    EXPECT_EQ(p.override_radius, 0);
    EXPECT_FLOAT_EQ(p.bay_depart_speed_mult, 2.5f);
    // Only the depart key was given, so the arrive multiplier keeps the default of 1.
    EXPECT_FLOAT_EQ(p.bay_arrive_speed_mult, 1.0f);
    // Two glide percentages and one angle are out of range.
    EXPECT_EQ(warnings_in(log), 3) << log;
    EXPECT_TRUE(contains(log, "$Glide Attack Percent should be between 0 and 100.0 (read 150.000000). Setting to 0."));
    // This message and the two after it are logged without adding to the three warnings counted
    // above.
    EXPECT_TRUE(contains(log, "\"$allow primary link delay\" flag is deprecated"));
    EXPECT_TRUE(contains(log, "must be 0 - 1, resetting to 0."));
    EXPECT_TRUE(contains(log, "should be >= 1 (read 0). Value will not be used."));
}

TEST_F(AiProfilesTable, KeysComeInAnyOrderAndUnknownKeysAreSkipped)
{
    const std::string log = read({{"order-aip.tbm",
        profile("Order",
            "$smart shield management: YES\n"
            "$Whatever Else: 12\n"
            "$Max Player Attackers: 1, 1, 1, 1, 1\n"
            "$Max Player Attackers: 7, 7, 7, 7, 7\n")}});
    ASSERT_EQ(Ai_profile_count, 2);
    EXPECT_TRUE(Ai_profile_table[1].flags[Profile_Flags::Smart_shield_management]);
    // A key given twice is read in two passes; the later value wins.
    EXPECT_EQ(Ai_profile_table[1].max_attacking[2], 7);
    EXPECT_TRUE(contains(log, "WARNING: Unrecognized parameter in ai_profiles: $Whatever Else: 12")) << log;
}

TEST_F(AiProfilesTable, RepeatsAndTooManyProfilesAreRefused)
{
    std::string five;
    for (int i = 1; i <= 5; ++i) {
        five += "$Profile Name: Extra " + std::to_string(i) + "\n$Max Player Attackers: 9, 9, 9, 9, 9\n";
    }
    // The first table repeats an existing name and is refused, so its 8 attackers never replace
    // the 2. With +nocreate the same name edits the existing profile in place instead.
    const std::string log = read({
        {"a-aip.tbm", profile("MV2 RETAIL", "$Max Player Attackers: 8, 8, 8, 8, 8\n")},
        {"c-aip.tbm", profile("MV2 RETAIL\n+nocreate", "$Max Incoming Asteroids: 1, 1, 1, 1, 1\n")},
        {"b-aip.tbm", "#AI Profiles\n$Default Profile: Nowhere\n" + five + "#End\n"},
    });
    const ai_profile& p = Ai_profile_table[0];
    EXPECT_EQ(p.max_attacking[0], 2);
    EXPECT_EQ(p.max_incoming_asteroids[0], 1);
    EXPECT_TRUE(contains(log, "An ai profile named 'MV2 RETAIL' already exists!  The new one will not be created."));
    EXPECT_EQ(Ai_profile_count, MAX_AI_PROFILES);
    // Profile zero takes one slot, so Extra 1 to Extra 4 fill slots 1 to 4 and Extra 5 finds no
    // room.
    EXPECT_STREQ(Ai_profile_table[4].profile_name, "Extra 4");
    EXPECT_TRUE(contains(log, "Too many profiles in ai_profiles.tbl!  Max is 4.")) << log;
    // The default names a profile that does not exist, so the index stays at profile zero.
    EXPECT_EQ(Ai_profile_default_index, 0);
}

TEST_F(AiProfilesTable, AnUnreadableTableKeepsTheProfilesReadBeforeTheError)
{
    // The text ends right after the name Lost, with no keys and no end mark, which stops the
    // parse. Kept was complete by then, and the default naming it still takes effect.
    const std::string log = read({{"broken-aip.tbm",
        "#AI Profiles\n$Default Profile: Kept\n$Profile Name: Kept\n$Max Player Attackers: 1, 1, 1, 1, 1\n"
        "$Profile Name: Lost\n"}});
    EXPECT_EQ(ai_profile_lookup("Kept"), 1);
    EXPECT_EQ(Ai_profile_default_index, 1);
    EXPECT_TRUE(contains(log, "TABLES: Unable to parse 'broken-aip.tbm'!")) << log;
}

TEST_F(AiProfilesTable, PathModesByName)
{
    EXPECT_EQ(ai_path_mode_lookup("Normal"), AI_PATH_MODE_NORMAL);
    EXPECT_EQ(ai_path_mode_lookup("alt1"), AI_PATH_MODE_ALT1);
    EXPECT_EQ(ai_path_mode_lookup("alt2"), -1);
}

} // namespace
