// The Editor's empty mission.
#include "mission/Editor.h"

#include "mission/EditorViewport.h"

#include "editor_test_support.h"

#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using mvo::kest::Editor;
using Lines = std::vector<std::string>;

namespace {

// Mission, object and class data are globals, so the world is reset on both sides of a case. Each
// case makes its own Editor as a local, which is gone before TearDown runs.
class EmptyMission : public ::testing::Test {
protected:
    void SetUp() override { editor_test::reset_world(); }
    void TearDown() override { editor_test::reset_world(); }
};

int class_of(const char* name)
{
    const int index = ship_info_lookup(name);
    // ASSERT macros only work in functions returning void, so a missing name is recorded with
    // EXPECT and the name goes into the failure message.
    EXPECT_GE(index, 0) << name;
    return index;
}

int weapon_of(const char* name)
{
    const int index = weapon_info_lookup(name);
    EXPECT_GE(index, 0) << name;
    return index;
}

TEST_F(EmptyMission, ClearingTellsOfNoCurrentObjectThenOfTheEmptyMission)
{
    Editor editor;
    editor_test::make_ship("Alpha 1");
    // There has to be a current object beforehand, so that clearing has a change to tell of.
    editor.selectObject(0);
    editor_test::SignalLog log(editor);
    editor.clearMission();
    // The current object is reset first; the empty mission comes last, and
    // with it one change (the Editor's own receiver of missionLoaded runs
    // before the log's, so the change is seen first).
    ASSERT_GE(log.lines.size(), 3u);
    // The size check above also keeps front() and the two steps back from end() within the log.
    EXPECT_EQ(log.lines.front(), "current:-1");
    EXPECT_EQ(Lines(log.lines.end() - 2, log.lines.end()), (Lines{"changed", "loaded:"}));
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "loaded:"), 1);
    EXPECT_EQ(Num_objects, 0);
    EXPECT_EQ(editor.currentObject, -1);
}

TEST_F(EmptyMission, TheEmptyMissionHoldsTheDefaults)
{
    // The sample tables flag no class as a default player ship and allow one
    // weapon to players; these make the loadout's rules visible.
    const int wedge = class_of("Fixture Wedge");
    const int box = class_of("Cargo Box#Blue");
    const int laser = weapon_of("Pulse Laser");
    const int missile = weapon_of("Viper");
    // The weapon flags are saved whole, since a weapon may already be allowed to players and must
    // keep that afterwards.
    const auto laser_flags = Weapon_info[laser].wi_flags;
    const auto missile_flags = Weapon_info[missile].wi_flags;
    Ship_info[wedge].flags.set(Ship::Class_Flags::Default_player_ship);
    Ship_info[box].flags.set(Ship::Class_Flags::Default_player_ship);
    Weapon_info[laser].wi_flags.set(Weapon::Info_Flags::Player_allowed);
    Weapon_info[missile].wi_flags.set(Weapon::Info_Flags::Player_allowed);

    Editor editor;
    // A multiplayer mission with two teams differs from the defaults, so the checks for single
    // player and one team can't pass on untouched values.
    The_mission.game_type = MISSION_TYPE_MULTI;
    Num_teams = 2;
    editor.clearMission();

    EXPECT_STREQ(The_mission.name, "Untitled");
    EXPECT_STREQ(The_mission.designer_notes, "This is a KEST2_OPEN created mission.\n");
    EXPECT_STREQ(The_mission.description, "Put mission description here\n");
    EXPECT_EQ(The_mission.game_type, MISSION_TYPE_SINGLE);
    // The time itself depends on the run, so only its length and the match of both stamps are
    // checked. The std::string makes this compare the text, not the addresses of two arrays.
    EXPECT_EQ(std::string(The_mission.created_on), The_mission.modified_on);
    EXPECT_EQ(std::string(The_mission.created_on).size(), 19u);
    EXPECT_EQ(The_mission.skybox_render_flags, 0x1C0100);
    EXPECT_EQ(The_mission.max_respawns, 3u);
    EXPECT_EQ(The_mission.respawn_delay_limit, -1);
    EXPECT_EQ(The_mission.contrail_min_speed, 45);
    EXPECT_STREQ(The_mission.command_sender_name, "Command");
    EXPECT_EQ(The_mission.support_ships.support_ship_limit, -1);
    EXPECT_EQ(The_mission.support_ships.subsystem_repair_ceiling, 100.0f);
    EXPECT_NE(The_mission.ai_profile, nullptr);
    EXPECT_EQ(Num_teams, 1);
    EXPECT_EQ(Cargo_name_count, 1);
    EXPECT_STREQ(Cargo_names[0], "Nothing");
    EXPECT_EQ(Neb2_poof_flags, 0x3F);
    EXPECT_STREQ(Neb2_storm_name, "none");

    // Every loadout is checked, not only the first, although Num_teams is back to 1.
    for (const team_loadout& loadout : Team_loadouts) {
        ASSERT_GE(loadout.ship_choice_count, 2);
        // Ships are listed by rising class index, so the lower of the two flagged classes comes
        // first, whichever it is.
        EXPECT_EQ(loadout.ship_list[0], std::min(wedge, box));
        EXPECT_EQ(loadout.ship_available[0], 5);
        EXPECT_EQ(loadout.ship_available[1], 5);
        bool laser_seen = false;
        bool missile_seen = false;
        // The position in the pool is not assumed; the loop looks for both weapons and expects 16
        // of the laser and 500 of the missile. The two seen flags make a weapon missing from the
        // pool fail, where the loop alone would pass.
        for (int i = 0; i < loadout.weapon_choice_count; ++i) {
            if (loadout.weapon_pool[i] == laser) {
                EXPECT_EQ(loadout.weapon_available[i], 16);
                laser_seen = true;
            } else if (loadout.weapon_pool[i] == missile) {
                EXPECT_EQ(loadout.weapon_available[i], 500);
                missile_seen = true;
            }
            EXPECT_EQ(loadout.weapon_pool_variables[i][0], '\0');
        }
        EXPECT_TRUE(laser_seen);
        EXPECT_TRUE(missile_seen);
    }

    // The class and weapon tables are shared by later tests in the same process, so the flags set
    // above are taken back.
    Ship_info[wedge].flags.remove(Ship::Class_Flags::Default_player_ship);
    Ship_info[box].flags.remove(Ship::Class_Flags::Default_player_ship);
    Weapon_info[laser].wi_flags = laser_flags;
    Weapon_info[missile].wi_flags = missile_flags;
}

TEST_F(EmptyMission, ViewsGoBackToTheirStartingCamera)
{
    Editor editor;
    EditorViewport* view = editor.createEditorViewport(nullptr);
    // The camera is moved away first, so that the checks show a reset and not values left from
    // creation.
    view->camera_pos = vec3d{{{1.0f, 2.0f, 3.0f}}};
    view->move_speed = 3;
    editor.clearMission();
    EXPECT_EQ(view->camera_pos.y, 150.0f);
    EXPECT_EQ(view->camera_pos.z, -200.0f);
    // 0.8660254 is the cosine of 30 degrees: the starting view looks 30 degrees off the z axis.
    // The comparison allows for float rounding, while the position must match exactly.
    EXPECT_FLOAT_EQ(view->camera_orient.fvec.z, 0.8660254f);
}

} // namespace
