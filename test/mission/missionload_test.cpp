/*
 * Checks how mission and campaign files are read: files are written into the test's game folder,
 * indexed, loaded, and then compared with the globals, log lines and return values that the load
 * leaves. Whole loads go through mission_load, most header tests through read_header, and one test
 * runs mission_parse_sections by hand to plant a count first. Files are put in place before
 * index_tables, and loads come after it. Much of the state is global, such as Kest_running,
 * Popup_test_answer and Ignored_mission_names, so tests that change these put them back at their
 * end. The last test loads the sample missions with ship tables and models in place of text built
 * from mission_parts.
 */
#include "mission_test_support.h"

#include "mission/missioncampaign.h"
#include "mission/missionwings.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "iff_defs/iff_defs.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "weapon/weapon.h"
#include "mod_table/mod_table.h"
#include "nebula/neb2.h"
#include "popup/popup.h"
#include "sexp/sexp_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using kest::testing::LogCapture;
using mission_testing::mission_parts;
using mission_testing::mission_text;
using mission_testing::MissionTest;

namespace {

// Adds a start class on top of the shared fixture, so whole loads begin with a ship class in
// Ship_info.
class MissionLoad : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        // A failed ASSERT inside a helper leaves only that helper. The macro carries the failure
        // up, so that set-up ends here and the test body does not run without its class.
        ASSERT_NO_FATAL_FAILURE(add_start_class());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the class added last goes before the base fixture
        // is taken down.
        Ship_info.clear();
        MissionTest::TearDown();
    }
};

TEST_F(MissionLoad, NameWithExtensionLoadsTheBareName)
{
    put_mission("alpha.mv2", mission_text({}));
    ASSERT_NO_FATAL_FAILURE(index_tables());

    LogCapture log;
    EXPECT_TRUE(mission_load("alpha.mv2"));
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, "Hmmm... Extension passed to mission_load...\n"));
    EXPECT_TRUE(contains(text, "Mission Test Mission loaded.\n"));
    EXPECT_STREQ(The_mission.name, "Test Mission");
    EXPECT_STREQ(Game_current_mission_filename, "alpha.mv2");

    // A second capture is needed because the first already holds the "Hmmm..." line of the load
    // above, which would hide whether the bare name logs it too.
    LogCapture bare;
    EXPECT_TRUE(mission_load("alpha"));
    EXPECT_FALSE(contains(bare.text(), "Hmmm..."));
}

TEST_F(MissionLoad, IgnoredNamesAreRefusedInAnyLetterCase)
{
    put_mission("banned.mv2", mission_text({}));
    ASSERT_NO_FATAL_FAILURE(index_tables());
    // The entry has no extension and is in lower case, while the names tried below differ in case
    // and one ends in ".mv2". A match therefore has to ignore both.
    Ignored_mission_names.push_back("banned");

    for (const char* name : {"banned", "BANNED.mv2", "Banned"}) {
        LogCapture log;
        EXPECT_FALSE(mission_load(name)) << name;
        const std::string text = log.text();
        EXPECT_TRUE(contains(text, "MISSION LOAD: Tried to load an ignored mission!  Aborting...\n")) << name;
        // No token message in the log means the refusal came before the mission text was parsed.
        EXPECT_FALSE(contains(text, "Found required string")) << name;
    }
    // The list is global, and a name left in it would refuse the same mission in a later test.
    Ignored_mission_names.clear();
    // A refused mission does not enter the recent list either.
    EXPECT_EQ(Num_recent_missions, 0);
}

TEST_F(MissionLoad, BriefingMayFollowWithoutCommandBriefingButOneMustCome)
{
    put_mission("plain.mv2", mission_text({}));
    mission_parts with_command;
    // The command briefing goes in front of the default briefing, so this file holds both sections
    // in that order, while plain.mv2 holds just the text's defaults.
    with_command.briefings = "#Command Briefing\n$Stage Text:\nhi\n$end_multi_text\n$Ani Filename: cb_1\n" + with_command.briefings;
    put_mission("command.mv2", mission_text(with_command));
    mission_parts neither;
    // Replaces the default briefing text altogether, so the parser meets the debriefing at the
    // point where one of the two briefings must stand.
    neither.briefings = "#Debriefing_info\n$Num stages: 0\n";
    put_mission("neither.mv2", mission_text(neither));
    ASSERT_NO_FATAL_FAILURE(index_tables());

    EXPECT_TRUE(mission_load("plain"));
    EXPECT_TRUE(mission_load("command"));

    LogCapture log;
    EXPECT_FALSE(mission_load("neither"));
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, "MISSIONS: Unable to parse 'neither.mv2'!  Error message = ")) << text;
    EXPECT_TRUE(contains(text, "Required token = [#Command Briefing] or [#Briefing], found [#Debriefing_info")) << text;
}

TEST_F(MissionLoad, MissingFileFailsQuietlyInTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(index_tables());
    // Any value but 0 would do: it shows that the failed load clears the checksum instead of
    // leaving that of an earlier mission.
    Mission_header_checksum = 77;
    EXPECT_FALSE(mission_load("nowhere"));
    EXPECT_EQ(Mission_header_checksum, 0);
}

TEST_F(MissionLoad, RecentListKeepsEachNameOnceMostRecentFirst)
{
    // Eleven different names, one more than the list holds, so that the last load has to push one
    // out.
    for (int i = 0; i < 11; ++i) {
        put_mission("m" + std::to_string(i) + ".mv2", mission_text({}));
    }
    ASSERT_NO_FATAL_FAILURE(index_tables());

    ASSERT_TRUE(mission_load("m0"));
    ASSERT_TRUE(mission_load("m1"));
    // The same mission in another letter case counts as a repeat: it moves to the front, takes the
    // new spelling, and the count stays 2.
    ASSERT_TRUE(mission_load("M0"));
    EXPECT_EQ(Num_recent_missions, 2);
    EXPECT_STREQ(Recent_mission_list[0], "M0");
    EXPECT_STREQ(Recent_mission_list[1], "m1");

    // Nine more loads on top of "M0" and "m1" make eleven names. The newest, "m10", ends at index
    // 0 and "m2" at 8, which leaves index 9 for "M0".
    for (int i = 2; i < 11; ++i) {
        ASSERT_TRUE(mission_load(("m" + std::to_string(i)).c_str()));
    }
    EXPECT_EQ(Num_recent_missions, MAX_RECENT_MISSIONS);
    EXPECT_STREQ(Recent_mission_list[0], "m10");
    EXPECT_STREQ(Recent_mission_list[9], "M0"); // "m1", the oldest, dropped
}

TEST_F(MissionLoad, RecentListDropsPathsAndLeavesTooLongNamesOut)
{
    mission_update_recent_list("data\\missions\\first.mv2");
    EXPECT_STREQ(Recent_mission_list[0], "first.mv2");
    // A name of 32 characters is left out whole, not cut to fit: the count stays 1 and the first
    // entry is unchanged.
    const std::string long_name(32, 'x');
    mission_update_recent_list(long_name.c_str());
    EXPECT_EQ(Num_recent_missions, 1);
    EXPECT_STREQ(Recent_mission_list[0], "first.mv2");
}

// The question about missing classes is asked only outside the editor, and
// its "&No" fails the load.
TEST_F(MissionLoad, UnknownClassesAskOnlyOutsideTheEditor)
{
    put_mission("odd.mv2", mission_text({}));
    ASSERT_NO_FATAL_FAILURE(index_tables());
    // A whole load first: it names the ship classes the sections below look up.
    ASSERT_TRUE(mission_load("odd"));
    mission_reset();

    struct Case {
        bool editor;
        int answer;
        bool result;
    };
    // The editor goes on without asking, even with the answer set to 0. In the game, answer 0
    // fails the load and 1 lets it go on.
    for (const Case c : {Case{true, 0, true}, Case{false, 0, false}, Case{false, 1, true}}) {
        Kest_running = c.editor;
        Popup_test_answer = c.answer;
        // These steps stand in for the start of a load, so that the count of unknown classes can
        // be planted just before the sections are parsed.
        read_text_file("odd.mv2", CF_TYPE_MISSIONS);
        mission_record_reset(&The_mission);
        // Set by hand in place of a mission that names two classes the tables lack.
        Num_unknown_ship_classes = 2;
        LogCapture log;
        bool result = false;
        {
            // The inner block ends the read scope before the results are checked and the mission
            // is reset.
            mission_read_scope scope;
            result = mission_parse_sections();
        }
        EXPECT_EQ(result, c.result) << c.editor << c.answer;
        const std::string text = log.text();
        // Comparing with !c.editor checks both sides: the question must appear in the game and
        // must be absent in the editor.
        EXPECT_EQ(contains(text, "was unable to find 2 ship classes while loading this mission"), !c.editor) << text;
        EXPECT_EQ(contains(text, "(The current mission is \"Test Mission\", and the current mod is \"<retail "
                                 "default>\".)"),
            !c.editor);
        mission_reset();
    }
    // Put back for the tests that follow, which share these globals.
    Kest_running = true;
    Popup_test_answer = 0;
    Num_unknown_ship_classes = 0;
}

// A formula one level deeper than a formula may nest fails the load, in the
// editor and in the game, with the reason naming its line; one at the bound
// loads.
TEST_F(MissionLoad, AFormulaNestedTooDeepFailsTheLoadNamingItsLine)
{
    // Builds a formula with the given number of nested lists, the innermost being "( true )". A
    // depth of 1 gives "( true )" alone; a depth of 3 gives "( not ( not ( true )))", with two
    // closing brackets added for the two "not" lists.
    auto event_of_depth = [](int depth) {
        std::string formula;
        for (int level = 1; level < depth; ++level) {
            formula += "( not ";
        }
        formula += "( true )" + std::string(static_cast<std::size_t>(depth - 1), ')');
        return "$Formula: " + formula + "\n+Name: Deep\n+Repeat Count: 1\n";
    };
    mission_parts deepest;
    deepest.events = event_of_depth(SEXP_MAX_DEPTH);
    put_mission("deepest.mv2", mission_text(deepest));
    mission_parts too_deep;
    too_deep.events = event_of_depth(SEXP_MAX_DEPTH + 1);
    const std::string text = mission_text(too_deep);
    put_mission("toodeep.mv2", text);
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + text.find("$Formula:"), '\n'));
    ASSERT_NO_FATAL_FAILURE(index_tables());

    for (const bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "editor" : "game");
        Kest_running = editor;
        EXPECT_FALSE(mission_load("toodeep"));
        // The bound is written out as 512 here, while the formulas are built from SEXP_MAX_DEPTH,
        // so the two have to be changed together.
        EXPECT_EQ(Mission_parse_failure, "toodeep.mv2(line " + std::to_string(line) +
                                             "): Error: A formula nests more than 512 levels of lists.");
        mission_reset();
        EXPECT_TRUE(mission_load("deepest"));
        // A load that succeeds leaves no reason behind, even straight after one that failed.
        EXPECT_EQ(Mission_parse_failure, "");
        mission_reset();
    }
    Kest_running = true;
}

TEST_F(MissionLoad, ManyWarningsShowTheLoadReport)
{
    std::string events;
    for (int i = 0; i < 11; ++i) {
        // Each event with a repeat count of 0 brings one warning, so the number of events sets the
        // number of warnings: eleven here.
        events += "$Formula: ( true )\n+Name: E" + std::to_string(i) + "\n+Repeat Count: 0\n";
    }
    mission_parts eleven;
    eleven.events = events;
    put_mission("noisy.mv2", mission_text(eleven));
    mission_parts ten;
    // Cutting at the last "$Formula:" drops event E10 and leaves E0 to E9. Ten warnings give no
    // report and eleven do, so the two files stand on either side of the limit.
    ten.events = events.substr(0, events.rfind("$Formula:"));
    put_mission("quieter.mv2", mission_text(ten));
    ASSERT_NO_FATAL_FAILURE(index_tables());

    LogCapture log;
    ASSERT_TRUE(mission_load("noisy"));
    EXPECT_TRUE(contains(log.text(), "has generated 11 warnings and/or errors during load"));
    mission_reset();

    LogCapture quiet;
    ASSERT_TRUE(mission_load("quieter"));
    EXPECT_FALSE(contains(quiet.text(), "warnings and/or errors during load"));
}

// The checksum covers the header fields at their full widths: a longer name
// read in between must not change it.
TEST_F(MissionLoad, SameHeaderSameChecksum)
{
    put_mission("a.mv2", mission_text({}));
    // The 12 is the length of "Test Mission"; the longer name takes its place and the rest of the
    // text stays equal to a.mv2.
    put_mission("b.mv2", mission_text({}).replace(mission_text({}).find("Test Mission"), 12,
                                                "A Much Longer Mission Name Here"));
    ASSERT_NO_FATAL_FAILURE(index_tables());

    ASSERT_TRUE(mission_load("a"));
    const ushort first = Mission_header_checksum;
    EXPECT_NE(first, 0);
    // Fills the name field up to its last byte. If a later load wrote just its short name over
    // this, the leftover letters would change a checksum taken over the full width.
    std::memset(The_mission.name, 'z', sizeof(The_mission.name) - 1);
    ASSERT_EQ(mission_read_info("b"), 0);
    ASSERT_TRUE(mission_load("a"));
    EXPECT_EQ(Mission_header_checksum, first);
}

TEST_F(MissionLoad, HeaderOnlyReads)
{
    mission_parts multi;
    // The profile name is one the tables do not have, yet both header reads below still return
    // their values.
    multi.header = "+Game Type Flags: 10\n+Num Players: 6\n$AI Profile: Nothing Such\n";
    put_mission("multi.mv2", mission_text(multi));
    ASSERT_NO_FATAL_FAILURE(index_tables());

    EXPECT_EQ(mission_multi_player_count("multi"), 6);
    char name[NAME_LENGTH] = {};
    // The return value is the game type from the flags, and the mission's name comes back through
    // the buffer.
    EXPECT_EQ(mission_probe_multi("multi.mv2", name), 10);
    EXPECT_STREQ(name, "Test Mission");
    EXPECT_EQ(mission_read_info("absent"), -1);

    // A name that leaves no room for ".mv2" in 32 characters is refused.
    EXPECT_EQ(mission_read_info(std::string(28, 'a').c_str()), -1);
    EXPECT_EQ(mission_read_info((std::string(40, 'a') + ".mv2").c_str()), -1);
}

// ---- #Mission Info ----

class MissionHeader : public MissionTest {};

TEST_F(MissionHeader, AbsentKeysGiveTheDefaults)
{
    // Set to something other than the default, so that the -1 expected below has to come from the
    // read itself.
    Neb2_awacs = 5.0f;
    read_header(header_text(""));
    EXPECT_STREQ(The_mission.description, "No description\n");
    EXPECT_EQ(The_mission.game_type, MISSION_TYPE_SINGLE);
    EXPECT_EQ(The_mission.contrail_min_speed, 45);
    EXPECT_EQ(The_mission.skybox_render_flags, 0x1C0100);
    EXPECT_EQ(The_mission.player_count, 1);
    EXPECT_EQ(The_mission.respawn_delay_limit, -1);
    EXPECT_FLOAT_EQ(Neb2_awacs, -1.0f);
    EXPECT_EQ(The_mission.ai_profile, ai_profile_default());
    EXPECT_EQ(The_mission.sound_env.preset_id, -1);
    EXPECT_EQ(Num_teams, 1);

    const support_ship_settings& s = The_mission.support_ships;
    EXPECT_EQ(s.arrival_location, 0);
    EXPECT_EQ(s.arrival_anchor, -1);
    EXPECT_EQ(s.departure_location, 0);
    EXPECT_EQ(s.departure_anchor, -1);
    // The two ceilings have opposite defaults, 0 for the hull and 100 for subsystems, so neither
    // can stand in for the other.
    EXPECT_FLOAT_EQ(s.hull_repair_ceiling, 0.0f);
    EXPECT_FLOAT_EQ(s.subsystem_repair_ceiling, 100.0f);
    EXPECT_EQ(s.support_ship_limit, -1);
    EXPECT_EQ(s.concurrent_support_limit, 1);
    EXPECT_EQ(s.ship_class, -1);
    EXPECT_EQ(s.support_ships_used, 0);
    EXPECT_EQ(s.species_with_support, 0);
}

TEST_F(MissionHeader, FlagsKeepTheLow26Bits)
{
    // 67108864 is 2 to the 26th, the first bit above the low 26 (bits 0 to 25), so nothing remains
    // set.
    read_header(header_text("+Flags: 67108864\n"));
    EXPECT_FALSE(The_mission.flags.any_set());

    read_header(header_text("+Flags: 8192\n"));
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Allow_daisy_chained_docking]);

    LogCapture log;
    // As an unsigned number -1 is 4294967295, with all 32 bits set. It is refused as a whole, not
    // cut down to its low 26 bits, so no flag is set.
    read_header(header_text("+Flags: -1\n"));
    EXPECT_FALSE(The_mission.flags.any_set());
    EXPECT_TRUE(contains(log.text(), "Expected flagset value but got negative value 4294967295!"));
}

TEST_F(MissionHeader, GameTypes)
{
    struct Case {
        const char* keys;
        int type;
        int teams;
        std::size_t objects;
        int wings;
    };
    // A name that is not known falls back to 1, the single-player type. Flags given after a name
    // replace its value: 18 stands instead of 11. Two teams come with 18, which is 16 + 2, but 16
    // alone leaves one team.
    const Case cases[] = {
        {"+Game Type: Single/Multi Player\n", 11, 1},
        {"+Game Type: multiplayer only\n", 10, 1},
        {"+Game Type: Training mission\n", 4, 1},
        {"+Game Type: Something Else\n", 1, 1},
        {"+Game Type: Single/Multi Player\n+Game Type Flags: 18\n", 18, 2},
        {"+Game Type Flags: 16\n", 16, 1},
    };
    for (const Case& c : cases) {
        read_header(header_text(c.keys));
        EXPECT_EQ(The_mission.game_type, c.type) << c.keys;
        EXPECT_EQ(Num_teams, c.teams) << c.keys;
    }
}

TEST_F(MissionHeader, MultiplayerKeysOnlyInMultiplayerFiles)
{
    read_header(header_text("+Game Type Flags: 2\n+Num Players: 8\n+Num Respawns: 3\n+Max Respawn Time: 20\n"));
    EXPECT_EQ(The_mission.player_count, 8);
    EXPECT_EQ(The_mission.max_respawns, 3u);
    EXPECT_EQ(The_mission.respawn_delay_limit, 20);

    // A single-player file leaves the line to the next required token.
    mission_parts single;
    single.header = "+Num Players: 8\n";
    put_mission("single.mv2", mission_text(single));
    ASSERT_NO_FATAL_FAILURE(index_tables());
    LogCapture log;
    EXPECT_FALSE(mission_load("single"));
    EXPECT_TRUE(contains(log.text(), "found [+Num Players: 8"));
    // The key was not consumed, so the count is still the default of 1 and not 8.
    EXPECT_EQ(The_mission.player_count, 1);
}

TEST_F(MissionHeader, SupportAndValuesOutsideTheRecord)
{
    read_header(header_text("+Disallow Support: 1\n+Hull Repair Ceiling: 150\n+Subsystem Repair Ceiling: 40\n"
                            "+All Teams Attack\n+Player Entry Delay: 1.5\n+Viewer pos: 1 2 3\n"
                            "+SquadReassignName: Wolves\n+SquadReassignLogo: wolf.png\n"
                            "$Starting wing names: ( \"Alpha\" \"Beta\" \"Gamma\" )\n"
                            "$Skybox Model: sky.pof\n+Skybox Flags: 4\n"));
    EXPECT_EQ(The_mission.support_ships.support_ship_limit, 0);
    // A ceiling of 150 is outside the percentage range and is dropped, not lowered to 100: the
    // default of 0 stays. The 40 for subsystems is in range and is taken.
    EXPECT_FLOAT_EQ(The_mission.support_ships.hull_repair_ceiling, 0.0f);
    EXPECT_FLOAT_EQ(The_mission.support_ships.subsystem_repair_ceiling, 40.0f);
    EXPECT_EQ(All_teams_attack_mode, 1);
    // The delay is kept as 16.16 fixed point: 1.5 * 65536 = 98304.
    EXPECT_EQ(Player_entry_delay, 98304);
    EXPECT_FLOAT_EQ(Editor_camera_pos.z, 3.0f);
    EXPECT_STREQ(The_mission.reassign_squadron, "Wolves");
    EXPECT_STREQ(The_mission.reassign_logo, "wolf.png");
    EXPECT_STREQ(Player_start_wing_names[2], "Gamma");
    EXPECT_STREQ(The_mission.skybox_model_file, "sky.pof");
    EXPECT_EQ(The_mission.skybox_render_flags, 4);

    // A logo without a name before it is not read; a negative entry delay is 0.
    read_header(header_text("+Player Entry Delay: -2\n+SquadReassignLogo: wolf.png\n"));
    // The read above set this to 1. A full read without the key sets it back to 0, so the mode
    // does not carry over to the next mission.
    EXPECT_EQ(All_teams_attack_mode, 0);
    EXPECT_EQ(Player_entry_delay, 0);
    EXPECT_STREQ(The_mission.reassign_logo, "");
}

TEST_F(MissionHeader, SoundEnvironmentFromThePresets)
{
    read_header(header_text("$Sound Environment: cave\n+Volume: 0.5\n"));
    // The preset is stored by its index. The volume comes from the file, while decay time and
    // damping are the preset's own.
    EXPECT_EQ(The_mission.sound_env.preset_id, 8);
    EXPECT_FLOAT_EQ(The_mission.sound_env.volume, 0.5f);
    EXPECT_NEAR(The_mission.sound_env.decay_time, 2.91f, 1e-4f);
    EXPECT_NEAR(The_mission.sound_env.damping, 1.3f, 1e-4f);

    read_header(header_text("$Sound Environment: Nowhere\n"));
    // An unknown preset gives the same -1 as a header with no sound environment, and replaces the
    // 8 of the read before.
    EXPECT_EQ(The_mission.sound_env.preset_id, -1);
}

TEST_F(MissionHeader, BasicReadStopsAfterScramble)
{
    // Starts at 1 because a full read would reset it; the true passed below asks for the basic
    // read.
    All_teams_attack_mode = 1;
    read_header(header_text("+Scramble: 1\n+All Teams Attack\n$AI Profile: Unknown One\n"), true);
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Scramble_mission]);
    EXPECT_EQ(All_teams_attack_mode, 1);
    // A full read gives at least the default profile when none is named, so a null pointer shows
    // that the read stopped before the profile.
    EXPECT_EQ(The_mission.ai_profile, nullptr);
    All_teams_attack_mode = 0;
}

TEST_F(MissionHeader, PlayerUnderAiAndProfileByName)
{
    // Starts at 0, so that the 1 below has to come from the flag 524288, a single bit (2 to the
    // 19th).
    Player_ai_control = 0;
    read_header(header_text("+Flags: 524288\n$AI Profile: mv2 retail\n"));
    EXPECT_EQ(Player_ai_control, 1);
    EXPECT_EQ(The_mission.ai_profile, &Ai_profile_table[0]);
    Player_ai_control = 0;
}

} // namespace

namespace {

// The sample ship classes read from the sample tables, with their models in
// the game folder; the weapon classes the sample loadouts offer as bare records.
class sample_classes {
public:
    sample_classes()
    {
        armor_tables_load();
        // Stand-ins for the weapon classes that the sample ship classes and
        // missions name, made before the ship tables are read as start-up
        // reads the weapon tables first.
        for (const char* name : {"Pulse Laser", "Heavy Pulse Laser", "Ion Cannon", "Viper", "Dart", "Lancet",
                 "Scatter", "Sunder", "Chaff Pod"}) {
            Weapon_info.emplace_back();
            std::strcpy(Weapon_info.back().name, name);
            Weapon_info.back().wi_flags.set(Weapon::Info_Flags::Player_allowed);
        }
        // Cleared so that ship_init reads the tables now in the game folder, even when an earlier
        // test has read its own.
        Ship_tables_read = false;
        ship_init();
    }
    // Takes things down from user to used: ships and objects first, then model instances, then the
    // models, and last the class records that ships refer to by index.
    ~sample_classes()
    {
        ships_reset_for_mission();
        obj_init();
        model_instance_delete_all();
        model_unload_all();
        Ship_info.clear();
        Ship_templates.clear();
        Weapon_info.clear();
    }
    // The destructor empties global lists, so a copy going out of scope would clear them while the
    // first object still needs them.
    sample_classes(const sample_classes&) = delete;
    sample_classes& operator=(const sample_classes&) = delete;
};

class SampleMissions : public MissionTest {
protected:
    // Copies one sample file into the test's mission folder under the same name.
    void put_sample(const std::string& name)
    {
        put_mission(name, kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/" + name));
    }
};

TEST_F(SampleMissions, ReadWithoutWarnings)
{
    for (const char* name : {"sample.mv2", "duel.mv2", "relic.mv2", "sample.mc2"}) {
        put_sample(name);
    }
    // The jump node of the sample mission loads its model and makes its object.
    for (const char* file : {"models/subspacenode.pof", "maps/subspacenode.png", "tables/messages.tbl"}) {
        put_file(std::string("data/") + file, kest::testing::read_file(kest::testing::sample_data_dir() + "/data/" + file));
    }
    for (const char* name : {"ships.tbl", "sample-shp.tbm", "armor.tbl"}) {
        put_sample_table(name);
    }
    // These files come as bytes from the model writer, not from the sample folder.
    for (const auto& file : modelwriter::sample_files()) {
        put_file("data/" + file.path, file.bytes);
    }
    ASSERT_NO_FATAL_FAILURE(index_tables());
    // Both objects are made after indexing, since building the classes reads tables from the game
    // folder. Being declared first, the scene is destroyed last, after the ships, objects and
    // models are gone.
    mission_testing::jump_node_setup scene;
    sample_classes classes;

    struct Case {
        const char* name;
        int events;
        int goals;
        int teams;
        std::size_t objects;
        int wings;
    };
    // The teams the briefing icons and the goals of the team mission name.
    Num_iff_colors = 0;
    iff_table_read();
    // The numbers follow the struct's order: events, goals, teams, objects, wings. "duel", for
    // example, has 2 of each.
    for (const Case c : {Case{"sample", 3, 3, 1, 7, 1}, Case{"duel", 2, 2, 2, 2, 2}, Case{"relic", 1, 1, 1, 1, 0}}) {
        // Clears the mission loaded in the round before, so that the counts below belong to one
        // mission alone.
        mission_reset();
        LogCapture log;
        EXPECT_TRUE(mission_load(c.name)) << c.name;
        const std::string text = log.text();
        EXPECT_EQ(warnings_in(text), 0) << text;
        EXPECT_EQ(Num_mission_events, c.events) << c.name;
        EXPECT_EQ(Num_goals, c.goals) << c.name;
        EXPECT_EQ(Num_teams, c.teams) << c.name;
        EXPECT_EQ(Parse_object_list.size(), c.objects) << c.name;
        EXPECT_EQ(Num_wings, c.wings) << c.name;
        if (std::strcmp(c.name, "sample") == 0) {
            const parse_object* alpha = parse_object_by_name("Alpha 1");
            ASSERT_NE(alpha, nullptr);
            EXPECT_EQ(alpha->subsys_status_count, 2);
            // Subsystem records of the parsed ships share one array; a ship holds the index of its
            // first record and a count. This looks at the first of the two belonging to "Alpha 1".
            EXPECT_EQ(Subsys_status[alpha->first_subsys_status].secondary_ammo[0], 40);
            EXPECT_EQ(alpha->initial_velocity, 33);
            EXPECT_EQ(alpha->hotkey, 0);
            EXPECT_TRUE(alpha->flags[Mission::Parse_Object_Flags::SF_Player_start]);
            EXPECT_TRUE(parse_object_by_name("Cargo 1")->flags[Mission::Parse_Object_Flags::SF_Scannable]);
            EXPECT_EQ(parse_object_by_name("Cargo 1")->ship_class, ship_info_lookup("Cargo Box#Blue"));
            // ASSERT, not EXPECT, because the lines below read entry 0.
            ASSERT_EQ(Total_initially_docked, 1);
            EXPECT_STREQ(Initially_docked[0].docker, "Courier");
            EXPECT_STREQ(Initially_docked[0].dockee, "Cargo 1");
            EXPECT_STREQ(Initially_docked[0].dockee_point, "cargo bay");
            EXPECT_STREQ(Initially_docked[0].docker_point, "topdock");
            EXPECT_EQ(Wings[0].num_waves, 2);
            EXPECT_EQ(Wings[0].wave_count, 2);
            EXPECT_EQ(Wings[0].wave_delay_max, 10);
            // wingnum is an index into Wings and places in a wing count from 0, so "Beta 2" is at
            // place 1 of wing 0. A ship in no wing has -1.
            EXPECT_EQ(parse_object_by_name("Beta 2")->wingnum, 0);
            EXPECT_EQ(parse_object_by_name("Beta 2")->pos_in_wing, 1);
            EXPECT_EQ(parse_object_by_name("Relief 1")->wingnum, -1);
        }
    }
    // The globals now hold the last mission loaded, so this is the one goal of "relic".
    EXPECT_EQ(Mission_goals[0].type, PRIMARY_GOAL);

    LogCapture log;
    // The bare name finds sample.mc2 here, although sample.mv2 has the same stem.
    EXPECT_EQ(campaign_load_file("sample"), 0);
    EXPECT_EQ(warnings_in(log.text()), 0);
    EXPECT_EQ(Campaign.num_missions, 2);
    // Equality, not a bit test: the second mission must carry the loop flag and no other.
    EXPECT_EQ(Campaign.missions[1].flags, CMISSION_FLAG_HAS_LOOP);
    // The formula is held as a node index, so 0 or more means that one was read.
    EXPECT_GE(Campaign.missions[1].mission_loop_formula, 0);
    campaign_free();
}

} // namespace
