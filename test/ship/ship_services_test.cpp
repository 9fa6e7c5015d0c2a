// What the AI and the HUD ask of ships: support ship choice and permission,
// order and time-to-goal texts, the built-in messages ships send, and sensor
// visibility.
#include "ship_test_fixture.h"

#include "ship/awacs.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_messages.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_support.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/switches.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "io/timer.h"
#include "math/random.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "nebula/neb2.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "playerman/player.h"

#include <cstring>
#include <string>
#include <vector>

using ship_testing::ShipWorldTest;

namespace {

// Covers what the AI and the HUD ask of ships, with hand-set mission, team and player settings.
// ship_at creates a ship on the z axis, so distances are plain differences of z, and make_player
// turns one of them into the player's ship. The clock is held at a fixed value, which makes time
// stamps comparable to the millisecond, and the messages sent are collected in a global list that
// sent_types reads back. The tests change settings between calls, and a check often relies on the
// state left by the one before it.
const matrix Identity = vmd_identity_matrix;

// Creates the support class, opens support to team 0 and closes it to team 1, and supplies a
// player record. TearDown puts back the clock, the traitor team and the text switch, which had
// values before the test.
class ShipServicesTest : public ShipWorldTest {
protected:
    void SetUp() override
    {
        ShipWorldTest::SetUp();
        Kest_running = false;
        mission_log_init();
        ASSERT_NO_FATAL_FAILURE(load_ship_tables("", {}));

        // A support class: the wedge with the support flag.
        ship_info& support = add_wedge_class("Fixture Support");
        support.flags.set(Ship::Class_Flags::Support);
        support.flags.remove(Ship::Class_Flags::Fighter);

        The_mission.support_ships = support_ship_settings();
        // A limit of -1 means no limit, while 0 refuses support altogether. The tests below use
        // both, along with a limit of 1 that is already used up.
        The_mission.support_ships.support_ship_limit = -1;
        The_mission.support_ships.concurrent_support_limit = 1;
        The_mission.support_ships.arrival_anchor = -1;
        The_mission.flags.reset();
        Iff_teams[0].iff_flags = IFFF_SUPPORT_ALLOWED;
        Iff_teams[1].iff_flags = 0;
        Builtin_messages_sent.clear();
        m_player = player();
        // The global points into the fixture object, so TearDown must clear it before that object
        // is destroyed.
        Player = &m_player;
        // Stamps of 1 ms are then due.
        m_ticker = stamp_ticker;
        // The clock stands at 1000, so a stamp of 1 has passed, and a stamp set during a test
        // shows its full delay.
        stamp_ticker = 1000;
        m_traitor = Iff_traitor;
        // Neither of the two teams used here, 0 and 1, may count as traitors.
        Iff_traitor = 2;
        m_xstr = Xstr_inited; // the texts are looked up by id
        Xstr_inited = true;
    }

    void TearDown() override
    {
        stamp_ticker = m_ticker;
        Iff_traitor = m_traitor;
        Xstr_inited = m_xstr;
        Player = nullptr;
        Player_obj = nullptr;
        Player_ship = nullptr;
        Iff_teams[0].iff_flags = 0;
        The_mission.support_ships = support_ship_settings();
        The_mission.flags.reset();
        // The visibility tests turn on the nebula range and the targeting range; leaving either
        // set would shorten what ships see in later tests.
        Neb2_awacs = -1.0f;
        hud_max_targeting_range = 0;
        Cmdline_mod.clear();
        mission_log_init();
        ShipWorldTest::TearDown();
    }

    // A copy of the wedge class under another name.
    static ship_info& add_wedge_class(const char* name)
    {
        // The class is remembered by index because emplace_back may move the whole vector and
        // leave an earlier reference dangling. For the same reason the returned reference is good
        // only until the next class is added.
        const std::size_t wedge = static_cast<std::size_t>(ship_info_lookup("Fixture Wedge"));
        Ship_info.emplace_back();
        ship_info_clone(&Ship_info.back(), Ship_info[wedge]);
        std::strcpy(Ship_info.back().name, name);
        return Ship_info.back();
    }

    int ship_at(const char* cls, float z, const char* name = nullptr, int team = 0)
    {
        const vec3d pos = {{{0.0f, 0.0f, z}}};
        const int n = ship_create(&Identity, &pos, ship_info_lookup(cls), name);
        EXPECT_GE(n, 0) << cls;
        Ships[n].team = team;
        // The new object is committed at once, as no frame is run here that would do it.
        obj_commit_created_objects();
        return n;
    }

    static object* obj(int shipnum) { return &Objects[Ships[shipnum].objnum]; }
    static ai_info& ai(int shipnum) { return Ai_info[Ships[shipnum].ai_index]; }

    // Three globals describe the player's ship and have to agree: the ship, its object and the
    // object number in the player record.
    void make_player(int shipnum)
    {
        Player_ship = &Ships[shipnum];
        Player_obj = obj(shipnum);
        m_player.objnum = Ships[shipnum].objnum;
    }

    // Lists the types in the order sent, so that one comparison checks number, kind and order
    // together.
    static std::vector<int> sent_types()
    {
        std::vector<int> types;
        for (const builtin_message_request& request : Builtin_messages_sent) {
            types.push_back(request.type);
        }
        return types;
    }

    player m_player;
    int m_ticker = 0;
    int m_traitor = -1;
    bool m_xstr = false;
};

// ---- Support ships ----

TEST_F(ShipServicesTest, TheNearestFreeSupportShipServes)
{
    const int requester = ship_at("Fixture Wedge", 0.0f);
    object* found = nullptr;
    // With no support ship in the mission the answer is a plain refusal, although the mission
    // settings would still let one come.
    EXPECT_EQ(ship_find_repair_ship(obj(requester), &found), REPAIR_NO_SUPPORT);

    const int far_one = ship_at("Fixture Support", 900.0f);
    // It lies on the other side, at -300, so it is chosen for being nearer than 900 away and not
    // for its smaller coordinate. The other team's ship is nearer still, at 10, and must be
    // ignored.
    const int near_one = ship_at("Fixture Support", -300.0f);
    ship_at("Fixture Support", 10.0f, nullptr, 1); // another team's
    EXPECT_EQ(ship_find_repair_ship(obj(requester), &found), REPAIR_FREE);
    EXPECT_EQ(found, obj(near_one));

    // A support ship on its way out does not serve.
    Ships[near_one].flags.set(Ship::Ship_Flags::Depart_warp);
    EXPECT_EQ(ship_find_repair_ship(obj(requester), &found), REPAIR_FREE);
    EXPECT_EQ(found, obj(far_one));
}

TEST_F(ShipServicesTest, ABusySupportShipLeavesRoomForAnotherOrServesLater)
{
    const int requester = ship_at("Fixture Wedge", 0.0f);
    const int busy = ship_at("Fixture Support", 500.0f);
    ai(busy).ai_flags.set(AI::AI_Flags::Repairing);

    The_mission.support_ships.concurrent_support_limit = 2;
    object* found = nullptr;
    // One ship is busy and two may be present, so another can be called. No ship is handed back in
    // this case, so callers must check the pointer.
    EXPECT_EQ(ship_find_repair_ship(obj(requester), &found), REPAIR_MORE_CAN_COME);
    EXPECT_EQ(found, nullptr);

    The_mission.support_ships.concurrent_support_limit = 1;
    // With only one allowed at a time nothing more can come, and the requester gets the busy ship
    // to wait for.
    EXPECT_EQ(ship_find_repair_ship(obj(requester), &found), REPAIR_LEAST_BUSY);
    EXPECT_EQ(found, obj(busy));

    // All the mission's support ships used up: none left to come either.
    The_mission.support_ships.concurrent_support_limit = 2;
    The_mission.support_ships.support_ship_limit = 1;
    The_mission.support_ships.support_ships_used = 1;
    // There is room for a second ship, but the mission's single support ship has been used, so the
    // total limit decides.
    EXPECT_EQ(ship_find_repair_ship(obj(requester), &found), REPAIR_LEAST_BUSY);
}

TEST_F(ShipServicesTest, SupportIsRefusedByTeamAnchorSpeciesAndDockPoint)
{
    const int wedge = ship_at("Fixture Wedge", 0.0f);
    EXPECT_TRUE(is_support_allowed(obj(wedge)));

    // A model without a rearm dock point; warned about once however often.
    const int box1 = ship_at("Cargo Box#Blue", 100.0f);
    const int box2 = ship_at("Cargo Box#Blue", 200.0f);
    // Captures the log from here on, so that only warnings from the calls below are counted.
    kest::testing::LogCapture log;
    EXPECT_FALSE(is_support_allowed(obj(box1)));
    EXPECT_FALSE(is_support_allowed(obj(box2)));
    // With true as the second argument, the dock point is not checked, and neither is the arrival
    // anchor further down. The limit of 0 and the missing species support still refuse.
    EXPECT_TRUE(is_support_allowed(obj(box2), true));
    const std::string text = log.text();
    EXPECT_EQ(warnings_in(text), 1) << text;
    EXPECT_TRUE(contains(text, "Support not allowed for")) << text;

    const int other_team = ship_at("Fixture Wedge", 300.0f, nullptr, 1);
    EXPECT_FALSE(is_support_allowed(obj(other_team)));

    // Arriving from the bay of a ship that is gone.
    The_mission.support_ships.arrival_location = ARRIVE_FROM_DOCK_BAY;
    // The name gets an index though no ship carries it, which is how a carrier that is gone looks
    // to the check.
    The_mission.support_ships.arrival_anchor = anchor_name_index("Gone Carrier");
    EXPECT_FALSE(is_support_allowed(obj(wedge)));
    EXPECT_TRUE(is_support_allowed(obj(wedge), true));
    The_mission.support_ships.arrival_location = ARRIVE_AT_LOCATION;

    // The mission names no support class and the species has none.
    The_mission.support_ships.ship_class = -1;
    The_mission.support_ships.species_with_support = 0;
    EXPECT_FALSE(is_support_allowed(obj(wedge), true));
    // The field is a bit mask with one bit for each species, so the wedge's own bit is enough to
    // let it have support.
    The_mission.support_ships.species_with_support = 1 << Ship_info[Ships[wedge].ship_info_index].species;
    EXPECT_TRUE(is_support_allowed(obj(wedge)));

    The_mission.support_ships.support_ship_limit = 0;
    EXPECT_FALSE(is_support_allowed(obj(wedge), true));
}

// ---- Order and time texts ----

TEST_F(ShipServicesTest, OrderTextsNameTheGoalAndItsTarget)
{
    const int flier = ship_at("Fixture Wedge", 0.0f, "Flier");
    ship_at("Fixture Wedge", 100.0f, "Alpha 1");
    const int shown = ship_at("Fixture Wedge", 200.0f, "Beta 1");
    Ships[shown].display_name = "Beta Leader";
    // The display name shows only with this flag set beside the text.
    Ships[shown].flags.set(Ship::Ship_Flags::Display_name_set);

    // Most goals give a verb and the target's display name. A goal without a target, or a
    // subsystem attack with no subsystem chosen, ends in "no orders"; waypoints leave out the
    // path's name, and a goal without a text of its own gives an empty string.
    const struct {
        int code;
        const char* target;
        const char* text;
    } cases[] = {
        {AI_GOAL_CHASE, "Alpha 1", "attack Alpha 1"},
        {AI_GOAL_CHASE, nullptr, "attack no orders"},
        {AI_GOAL_DOCK, "Alpha 1", "dock Alpha 1"},
        {AI_GOAL_WAYPOINTS, "Path", "waypoints"},
        {AI_GOAL_FORM_ON_WING, "Alpha", "form on Alpha wing"},
        {AI_GOAL_GUARD, "Beta 1", "guard Beta Leader"},
        {AI_GOAL_CHASE_SHIP_CLASS, "Fixture Wedge", "attack any Fixture Wedge"},
        {AI_GOAL_DESTROY_SUBSYSTEM, "Alpha 1", "destroy no orders"},
        {AI_GOAL_STAY_STILL, "Alpha 1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Goal 0 is rebuilt for each case and then made the active one, so nothing from the
        // previous case can leak into the text.
        ai(flier).goals[0] = ai_goal();
        ai(flier).goals[0].goal_code = c.code;
        ai(flier).goals[0].target_name = c.target;
        ai(flier).active_goal = 0;
        EXPECT_STREQ(ship_order_text(&Ships[flier]), c.text);
    }

    ai(flier).goals[0].goal_code = AI_GOAL_DESTROY_SUBSYSTEM;
    ai(flier).goals[0].target_name = "Beta 1";
    // The subsystem comes from the AI's current target and not from the goal, so both have to be
    // set for the full text.
    ai(flier).targeted_subsys = ship_subsystem_by_name(&Ships[shown], "radar");
    ASSERT_NE(ai(flier).targeted_subsys, nullptr);
    EXPECT_STREQ(ship_order_text(&Ships[flier]), "atk Beta Leader radar");

    // The goal itself is still filled in; without an active goal it is not shown.
    ai(flier).active_goal = AI_GOAL_NONE;
    EXPECT_STREQ(ship_order_text(&Ships[flier]), "");
    // A waypoint goal names a path. Even one that shares its name with a ship must keep that name,
    // so Beta 1 is not turned into Beta Leader.
    EXPECT_STREQ(ship_order_target_display_name(AI_GOAL_WAYPOINTS, "Beta 1"), "Beta 1");
}

TEST_F(ShipServicesTest, TimeToTheLastWaypoint)
{
    const int flier = ship_at("Fixture Wedge", 0.0f);
    waypoint_list path("Path");
    // The route runs 3000 to the first point and 3000 more to the second, and the time is worked
    // out for the whole 6000.
    for (float z : {3000.0f, 6000.0f}) {
        const vec3d pos = {{{0.0f, 0.0f, z}}};
        path.get_waypoints().emplace_back(&pos, &path);
    }
    ai_info& aip = ai(flier);
    aip.mode = AIM_WAYPOINTS;
    aip.wp_list = &path;
    aip.wp_index = 0;
    object* objp = obj(flier);
    // At a speed of 1 the trip takes 6000 s, which is 100 minutes and more than two digits can
    // show, so the text stays at its upper bound.
    objp->phys_info.max_vel.z = 1.0f;
    objp->phys_info.speed = 1.0f;
    char buf[16];
    EXPECT_STREQ(ship_time_to_goal_text(buf, sizeof(buf), &Ships[flier]), "99:99");

    objp->phys_info.max_vel.z = 50.0f;
    objp->phys_info.speed = 48.0f; // 6000 / 48 = 125 s
    EXPECT_STREQ(ship_time_to_goal_text(buf, sizeof(buf), &Ships[flier]), "02:05");
    aip.waypoint_speed_cap = 20; // 0.9 x 20 below the speed flown
    EXPECT_STREQ(ship_time_to_goal_text(buf, sizeof(buf), &Ships[flier]), "02:05");

    // A ship that does not move has no arrival time, and the text says so instead of dividing by
    // zero.
    objp->phys_info.speed = 0.0f;
    EXPECT_STREQ(ship_time_to_goal_text(buf, sizeof(buf), &Ships[flier]), "Unknown");

    aip.wp_index = 1;
    objp->pos.z = 6000.0f;
    // At the last waypoint nothing is left to fly, and the function returns null instead of the
    // buffer. It does the same when the ship is not flying waypoints, so callers must check the
    // result.
    EXPECT_EQ(ship_time_to_goal_text(buf, sizeof(buf), &Ships[flier]), nullptr);
    aip.mode = AIM_NONE;
    EXPECT_EQ(ship_time_to_goal_text(buf, sizeof(buf), &Ships[flier]), nullptr);
    // The path is a local variable, so the AI record has to let go of it before it is destroyed.
    aip.wp_list = nullptr;
}

// ---- Built-in messages ----

TEST_F(ShipServicesTest, LastWordsFollowTheShipFlags)
{
    const int player_ship = ship_at("Fixture Wedge", 0.0f, "Player");
    make_player(player_ship);
    const int wingman = ship_at("Fixture Wedge", 100.0f, "Wingman");

    Ships[wingman].flags.set(Ship::Ship_Flags::No_death_scream);
    // With both flags set, the one that forbids the message wins. Once that one is removed, the
    // other makes sure the message is sent.
    Ships[wingman].flags.set(Ship::Ship_Flags::Always_death_scream);
    ship_maybe_praise_player(&Ships[wingman]);
    EXPECT_TRUE(Builtin_messages_sent.empty());

    Ships[wingman].flags.remove(Ship::Ship_Flags::No_death_scream);
    ship_maybe_praise_player(&Ships[wingman]);
    EXPECT_EQ(sent_types(), std::vector<int>{BUILTIN_MSG_DEATH});
    EXPECT_EQ(Builtin_messages_sent[0].sender_shipnum, wingman);
    EXPECT_EQ(m_player.scream_count, 1);
    EXPECT_TRUE(Ships[wingman].flags[Ship::Ship_Flags::Death_scream_sent]);
    // Last words also hold back calls for help, for at least 15 seconds from the fixed clock.
    EXPECT_GE(stamp_until(m_player.allow_ask_help_timestamp), 15000);
}

TEST_F(ShipServicesTest, AnAwacsShipReportsItsDamageOnlyInItsDataSet)
{
    const int player_ship = ship_at("Fixture Wedge", 0.0f, "Player");
    make_player(player_ship);
    add_wedge_class("Fixture Awacs").flags.set(Ship::Class_Flags::Has_awacs);
    const int eye = ship_at("Fixture Awacs", 100.0f, "Eye");
    // The waiting time for help messages is over, so the silence that follows cannot be due to it.
    m_player.allow_ask_help_timestamp = 1;
    obj(eye)->hull_strength = Ships[eye].ship_max_hull_strength * 0.2f;

    ship_maybe_ask_for_help(&Ships[eye]);
    EXPECT_TRUE(Builtin_messages_sent.empty());

    Cmdline_mod = "MORVANE2";
    Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
    ship_maybe_ask_for_help(&Ships[eye]);
    // The second call must stay silent, so one message and a count of 1 are expected after both.
    ship_maybe_ask_for_help(&Ships[eye]);
    EXPECT_EQ(sent_types(), std::vector<int>{40});
    EXPECT_EQ(m_player.warn_count, 1);
}

TEST_F(ShipServicesTest, AWingmanAsksForHelpWhenItsHullOrShieldIsLow)
{
    const int player_ship = ship_at("Fixture Wedge", 0.0f, "Player");
    make_player(player_ship);
    const int wingman = ship_at("Fixture Wedge", 100.0f, "Wingman");
    object* objp = obj(wingman);
    const ship_info& sip = Ship_info[Ships[wingman].ship_info_index];
    m_player.allow_ask_help_timestamp = 1;

    // Low hull, but not of the player's wings.
    objp->hull_strength = Ships[wingman].ship_max_hull_strength * sip.ask_help_hull_percent * 0.5f;
    ship_maybe_ask_for_help(&Ships[wingman]);
    EXPECT_TRUE(Builtin_messages_sent.empty());

    // Belonging to a player's wing is the only thing that changes between the silent call and this
    // one.
    Ships[wingman].flags.set(Ship::Ship_Flags::From_player_wing);
    ship_maybe_ask_for_help(&Ships[wingman]);
    EXPECT_EQ(sent_types(), std::vector<int>{6});
    EXPECT_EQ(m_player.ask_help_count, 1);
    // Asking moves the stamp into the future, which keeps the ship from repeating itself. The test
    // has to set it back to 1 before it can expect another message.
    EXPECT_FALSE(stamp_passed(m_player.allow_ask_help_timestamp));

    // A sound hull asks only with its shield down to the class's share.
    m_player.allow_ask_help_timestamp = 1;
    objp->hull_strength = Ships[wingman].ship_max_hull_strength;
    const float max_shield = shield_get_max_strength(objp);
    // Without a shield the low and the full case would look the same and the checks below would
    // prove nothing.
    ASSERT_GT(max_shield, 0.0f);
    shield_set_total_strength(objp, max_shield);
    ship_maybe_ask_for_help(&Ships[wingman]);
    EXPECT_EQ(Builtin_messages_sent.size(), 1u);
    shield_set_total_strength(objp, max_shield * sip.ask_help_shield_percent * 0.5f);
    ship_maybe_ask_for_help(&Ships[wingman]);
    EXPECT_EQ(sent_types(), (std::vector<int>{6, 6}));
}

TEST_F(ShipServicesTest, PraiseForAKillIsScheduledOneToTwoSecondsAhead)
{
    const int player_ship = ship_at("Fixture Wedge", 0.0f, "Player");
    make_player(player_ship);
    const int enemy = ship_at("Fixture Wedge", 100.0f, "Enemy", 1);
    m_player.praise_delay_timestamp = 1;
    // A fixed seed gives the same random numbers in each run. A single call may decide against
    // praise, hence up to 20 tries, ending as soon as a stamp other than 0 appears.
    kest_srand(7);
    for (int i = 0; i < 20 && m_player.allow_praise_timestamp == 0; ++i) {
        ship_maybe_schedule_ambient_message(&Ships[enemy]);
    }
    ASSERT_NE(m_player.allow_praise_timestamp, 0);
    // The clock stands still during the test, so the time left is exactly the delay that was
    // chosen.
    EXPECT_GE(stamp_until(m_player.allow_praise_timestamp), 1000);
    EXPECT_LE(stamp_until(m_player.allow_praise_timestamp), 2000);
}

// ---- Sensor visibility ----

TEST_F(ShipServicesTest, StealthTagsAndTheNebulaDecideVisibility)
{
    const int viewer = ship_at("Fixture Wedge", 0.0f);
    const int friendly = ship_at("Fixture Wedge", 100.0f);
    Ships[friendly].flags.set(Ship::Ship_Flags::Stealth);
    // 1.5 stands for full visibility, 0.5 for partial and -1 for none. Stealth does not hide a
    // ship from its own team unless the second flag is set as well.
    EXPECT_FLOAT_EQ(awacs_visibility_level(obj(friendly), &Ships[viewer]), 1.5f);
    Ships[friendly].flags.set(Ship::Ship_Flags::Friendly_stealth_invis);
    EXPECT_FLOAT_EQ(awacs_visibility_level(obj(friendly), &Ships[viewer]), -1.0f);

    const int tagged = ship_at("Fixture Wedge", 5000.0f, nullptr, 1);
    Ships[tagged].flags.set(Ship::Ship_Flags::Stealth);
    EXPECT_FLOAT_EQ(awacs_visibility_level(obj(tagged), &Ships[viewer]), -1.0f);
    // Time left on a tag overrides stealth, even for an enemy.
    Ships[tagged].tag_time_left = 3.0f;
    EXPECT_FLOAT_EQ(awacs_visibility_level(obj(tagged), &Ships[viewer]), 1.5f);

    The_mission.flags.set(Mission::Spec_Flags::Full_nebula);
    Neb2_awacs = 2000.0f;
    const int enemy = ship_at("Fixture Wedge", 0.0f, nullptr, 1);
    // In the nebula, sight fades with distance: full at 900, partial at 1500, and gone at exactly
    // 2000, the range itself.
    for (const auto& c : {std::pair<float, float>{900.0f, 1.5f}, {1500.0f, 0.5f}, {2000.0f, -1.0f}}) {
        obj(enemy)->pos.z = c.first;
        EXPECT_FLOAT_EQ(awacs_visibility_level(obj(enemy), &Ships[viewer]), c.second) << c.first;
    }
}

TEST_F(ShipServicesTest, AnAwacsSubsystemOfTheTeamRevealsStealthShips)
{
    const int viewer = ship_at("Fixture Wedge", 0.0f);
    const int picket = ship_at("Fixture Wedge", 1000.0f);
    const int sneak = ship_at("Fixture Wedge", 1300.0f, nullptr, 1);
    Ships[sneak].flags.set(Ship::Ship_Flags::Stealth);
    ship_subsys* radar = ship_subsystem_by_name(&Ships[picket], "radar");
    ASSERT_NE(radar, nullptr);
    radar->awacs_radius = 500.0f;
    // The source belongs to team 1 at first, so the viewer on team 0 gains nothing from it.
    Awacs_list.push_back({1, radar, obj(picket)}); // another team's source
    EXPECT_FLOAT_EQ(awacs_visibility_level(obj(sneak), &Ships[viewer]), -1.0f);

    Awacs_list[0].team = 0;
    // The distance counts from the picket and not from the viewer: 1300 - 1000 = 300 is within the
    // radius of 500, and 1600 later makes it 600.
    EXPECT_FLOAT_EQ(awacs_visibility_level(obj(sneak), &Ships[viewer]), 1.5f);
    // With false as the last argument, AWACS sources are left out and the stealth ship is hidden
    // again.
    EXPECT_FLOAT_EQ(awacs_visibility_level(obj(sneak), &Ships[viewer], false), -1.0f);
    The_mission.flags.set(Mission::Spec_Flags::Full_nebula);
    // The nebula weakens what an AWACS source reveals to partial visibility but does not take it
    // away.
    EXPECT_FLOAT_EQ(awacs_visibility_level(obj(sneak), &Ships[viewer]), 0.5f);
    obj(sneak)->pos.z = 1600.0f; // beyond the radius
    EXPECT_FLOAT_EQ(awacs_visibility_level(obj(sneak), &Ships[viewer]), -1.0f);
}

TEST_F(ShipServicesTest, SensorRangesCutOffVisibility)
{
    const int viewer = ship_at("Fixture Wedge", 0.0f);
    const int target = ship_at("Fixture Wedge", 0.0f, nullptr, 1);
    Ships[viewer].flags.set(Ship::Ship_Flags::Primitive_sensors);
    // Primitive sensors show ships only partially, and the limit itself is already out of range.
    for (const auto& c : {std::pair<float, float>{9999.0f, 0.5f}, {10000.0f, -1.0f}}) {
        obj(target)->pos.z = c.first;
        EXPECT_FLOAT_EQ(awacs_visibility_level(obj(target), &Ships[viewer]), c.second) << c.first;
    }
    EXPECT_FALSE(awacs_ship_visible(obj(target), &Ships[viewer]));

    Ships[viewer].flags.remove(Ship::Ship_Flags::Primitive_sensors);
    hud_max_targeting_range = 3000;
    // The distance is cut to a whole number before it is compared: 3000.9 counts as 3000 and is
    // still within range, 3001 is not.
    for (const auto& c : {std::pair<float, float>{3000.9f, 1.5f}, {3001.0f, -1.0f}}) {
        obj(target)->pos.z = c.first;
        EXPECT_FLOAT_EQ(awacs_visibility_level(obj(target), &Ships[viewer]), c.second) << c.first;
    }

    // The per-team table starts empty; an entry makes the ship visible.
    obj(target)->pos.z = 100.0f;
    EXPECT_FALSE(awacs_ship_visible(obj(target), &Ships[viewer]));
    // The table is indexed first by the viewer's team and then by the ship's slot.
    Awacs_team_visible[0][target] = 1;
    EXPECT_TRUE(awacs_ship_visible(obj(target), &Ships[viewer]));
    obj(target)->pos.z = 3500.0f;
    // The table entry is still set, but the target at 3500 is beyond the range of 3000, and the
    // range wins.
    EXPECT_FALSE(awacs_ship_visible(obj(target), &Ships[viewer]));
}

} // namespace
