// Nav points and the autopilot's start and end, on the game harness's
// fixture mission.
#include "ai/autopilot.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "game_harness.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using kest::testing::GameHarness;

// Refills the table from scratch with N0 up to N(count - 1), so a slot's index is also the number
// in its name. The ASSERT only leaves this helper, which is why callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void fill_navs(int count)
{
    nav_reset();
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(nav_add_waypoint(("N" + std::to_string(i)).c_str(), "Nowhere", 1, 0));
    }
}

// Joins the names of all slots, used or free, with a comma after each. A free slot adds a bare
// comma, so one string shows both the order and the gaps: seven names in eight slots end in ",,".
std::string nav_names()
{
    std::string names;
    for (const NavPoint& nav : Navs) {
        names += std::string(nav.name) + ",";
    }
    return names;
}

TEST(NavPoints, DeletingMovesLaterPointsUpAndDropsASelectionLeftOnAFreedSlot)
{
    ASSERT_NO_FATAL_FAILURE(fill_navs(8));
    EXPECT_FALSE(nav_add_ship("Ninth", "Nobody")); // the table is full
    EXPECT_FALSE(nav_add_waypoint("Ninth", "Nowhere", 0, 0));

    CurrentNav = 2;
    // The lower-case name still finds N3. N4 to N7 then move up one slot, and slot 7 must be
    // blanked or N7 would be listed twice.
    EXPECT_TRUE(nav_delete_by_name("n3"));
    EXPECT_EQ(nav_names(), "N0,N1,N2,N4,N5,N6,N7,,");
    EXPECT_EQ(Navs[7].flags, 0);
    EXPECT_EQ(Navs[7].waypoint_num, -1);
    EXPECT_EQ(CurrentNav, 2); // the index is kept

    // Deleting the last one only frees it; a selection of it goes.
    ASSERT_NO_FATAL_FAILURE(fill_navs(8));
    CurrentNav = 7;
    EXPECT_TRUE(nav_delete(7));
    EXPECT_EQ(nav_names(), "N0,N1,N2,N3,N4,N5,N6,,");
    EXPECT_EQ(CurrentNav, -1);

    // A selection past the new last nav point would name a freed slot.
    ASSERT_NO_FATAL_FAILURE(fill_navs(8));
    CurrentNav = 7;
    EXPECT_TRUE(nav_delete(3));
    EXPECT_EQ(CurrentNav, -1);

    EXPECT_FALSE(nav_delete(-1));
    EXPECT_FALSE(nav_delete_by_name("gone"));
    nav_reset();
}

TEST(NavPoints, AMissionStartsWithoutNavPointsOrAutopilot)
{
    // State as an earlier mission might leave it; ai_level_init has to clear the table, the
    // selection and the engaged flag.
    ASSERT_NO_FATAL_FAILURE(fill_navs(3));
    CurrentNav = 1;
    Autopilot_engaged = true;
    ai_level_init();
    EXPECT_EQ(nav_names(), ",,,,,,,,");
    EXPECT_EQ(CurrentNav, -1);
    EXPECT_FALSE(Autopilot_engaged);
}

TEST(NavPoints, SelectionSkipsHiddenRestrictedAndFreeSlots)
{
    ASSERT_NO_FATAL_FAILURE(fill_navs(8));
    // Odd slots are hidden and even ones restricted, which leaves N2 as the sole selectable nav
    // point.
    for (int i = 0; i < 8; ++i) {
        if (i != 2) {
            const std::string name = "N" + std::to_string(i);
            (i % 2 ? nav_hide : nav_restrict)(name.c_str());
        }
    }
    CurrentNav = 6;
    EXPECT_TRUE(nav_select_next());
    EXPECT_EQ(CurrentNav, 2); // via 7, 0 and 1
    EXPECT_FALSE(nav_select_next()); // only the seven other slots are looked at
    EXPECT_EQ(CurrentNav, 2);

    EXPECT_FALSE(nav_select("N3"));
    EXPECT_FALSE(nav_select("N4"));
    EXPECT_EQ(CurrentNav, 2);
    // With nothing selected there is no current slot to continue from, yet the search must still
    // reach 2.
    nav_deselect();
    EXPECT_TRUE(nav_select_next());
    EXPECT_EQ(CurrentNav, 2);

    nav_hide("N2");
    EXPECT_FALSE(nav_select_next());
    // Hiding adds its flag beside NP_WAYPOINT instead of replacing it, so the kind of nav point is
    // not lost.
    EXPECT_EQ(nav_get_flags("N2"), NP_WAYPOINT | NP_HIDDEN);
    EXPECT_TRUE(nav_unhide("n2"));
    EXPECT_TRUE(nav_set_visited("N2"));
    EXPECT_TRUE(nav_is_visited("N2"));
    EXPECT_FALSE(nav_is_visited("missing"));
    EXPECT_EQ(nav_get_flags("missing"), 0);

    Autopilot_engaged = true;
    EXPECT_FALSE(nav_select_next());
    nav_reset();
    EXPECT_FALSE(Autopilot_engaged);
}

// Starts the fixture mission for each test and hands out references into the global ship and AI
// tables, so expectations see the live state that autopilot_start and autopilot_end change.
class Autopilot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        // Nav points, their messages and the training queue are globals; leftovers would upset
        // tests that count queued messages or expect no selection.
        nav_reset();
        for (NavMessage& msg : NavMsgs) {
            msg = NavMessage();
        }
        training_message_queue_clear();
        // Discards the log of the mission load, so a test's own read_new_log returns only what
        // came after it.
        m_game.read_new_log();
    }

    // A test may end with the autopilot still engaged, as the one with the cargo container does.
    // nav_reset drops the engaged flag, and the player's control is given back here.
    void TearDown() override
    {
        nav_reset();
        Player_ship_ai_controlled = 0;
    }

    // The name must belong to a ship of the fixture mission, since the index found is used
    // directly.
    static ship& ship_named(const char* name)
    {
        const int shipnum = GameHarness::ship_index(name);
        EXPECT_GE(shipnum, 0) << name;
        return Ships[shipnum];
    }

    static ai_info& ai_of(const char* name) { return Ai_info[ship_named(name).ai_index]; }

    // Returns the first slot holding the goal code, or -1 if none does. It takes the bare array
    // because ships and wings both keep their goals in one.
    static int goal_slot(const ai_goal* goals, int code)
    {
        for (int i = 0; i < MAX_AI_GOALS; ++i) {
            if (goals[i].goal_code == code) {
                return i;
            }
        }
        return -1;
    }

    // The Patrol path's first waypoint lies at (0, 0, 300); the player's ship
    // is moved so that it lies distance away.
    static void select_patrol(float distance)
    {
        ASSERT_TRUE(nav_add_waypoint("Patrol Nav", "Patrol", 1, 0));
        ASSERT_TRUE(nav_select("Patrol Nav"));
        // Only z differs from the waypoint, so the distance is exact: 999 puts the ship at z =
        // -699.
        Player_obj->pos = {0.0f, 0.0f, 300.0f - distance};
    }

    GameHarness m_game;
};

TEST_F(Autopilot, EngagesOnlyAThousandUnitsOrMoreAway)
{
    EXPECT_FALSE(autopilot_can_engage_at(&Player_obj->pos)); // nothing selected
    ASSERT_NO_FATAL_FAILURE(select_patrol(999.0f));
    // The distance comes back as a whole number, and the name is matched without regard to case.
    EXPECT_EQ(nav_distance("patrol nav"), 999);
    EXPECT_FALSE(autopilot_can_engage_at(&Player_obj->pos));
    // Adds a second nav point of the same name, which is accepted. Both lie on the same waypoint,
    // so whichever one the name finds is now 1000 away.
    ASSERT_NO_FATAL_FAILURE(select_patrol(1000.0f));
    EXPECT_TRUE(autopilot_can_engage_at(&Player_obj->pos));

    // Distance alone would allow the start here, so the refusal can only come from gliding. The
    // flag is removed again to keep it out of the next check.
    Player_obj->phys_info.flags |= Physics::Gliding;
    EXPECT_FALSE(autopilot_can_engage_at(&Player_obj->pos));
    Player_obj->phys_info.flags &= ~Physics::Gliding;

    // A ship nav point of an unknown ship has no target and no position.
    ASSERT_TRUE(nav_add_ship("Lost", "Nobody"));
    EXPECT_EQ(Navs[nav_find("Lost")].target_objnum, -1);
    EXPECT_EQ(nav_distance("Lost"), -1);
    ASSERT_TRUE(nav_select("Lost"));
    EXPECT_FALSE(autopilot_can_engage_at(&Player_obj->pos));
}

TEST_F(Autopilot, SupportShipsBlockTheStart)
{
    ship& gunship = ship_named("Gunship");
    // The flag sits on the class, not the ship, so it counts for every ship of that class until it
    // is removed at the end.
    Ship_info[gunship.ship_info_index].flags.set(Ship::Class_Flags::Support);
    std::strcpy(NavMsgs[NP_MSG_FAIL_SUPPORT_WORKING].message, "Support ship at work");
    ASSERT_NO_FATAL_FAILURE(select_patrol(2000.0f));

    ai_info& support = ai_of("Gunship");
    // A rearm order makes the support ship busy. In that case the start fails with the configured
    // message and the ship is left to its work, without a warp order.
    ai_goal_order_ship(AIG_TYPE_PLAYER_SHIP, AI_GOAL_REARM_SHIP, 0, "Alpha 2", &support);
    EXPECT_FALSE(autopilot_start());
    EXPECT_FALSE(Autopilot_engaged);
    ASSERT_EQ(Training_message_queue_count, 1);
    ASSERT_GE(Training_message_queue[0].num, 0);
    EXPECT_STREQ(Messages[static_cast<std::size_t>(Training_message_queue[0].num)].name, "autopilot builtin message");
    // The text must be in an entry that also has the built-in name, so both are compared on the
    // same message; the name alone would not show which text was sent.
    bool found = false;
    for (int i = 0; i < Num_messages; ++i) {
        found |= std::strcmp(Messages[static_cast<std::size_t>(i)].name, "autopilot builtin message") == 0 &&
                 std::strcmp(Messages[static_cast<std::size_t>(i)].message, "Support ship at work") == 0;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(goal_slot(support.goals, AI_GOAL_WARP), -1);

    // An idle support ship is sent away, and while it is present the start
    // still fails.
    ai_goals_clear_all(&support);
    EXPECT_FALSE(autopilot_start());
    const int warp = goal_slot(support.goals, AI_GOAL_WARP);
    ASSERT_GE(warp, 0);
    // The warp order is filed as if the player had given it to the ship.
    EXPECT_EQ(support.goals[warp].goal_type, AIG_TYPE_PLAYER_SHIP);
    EXPECT_FALSE(Autopilot_engaged);
    Ship_info[gunship.ship_info_index].flags.remove(Ship::Class_Flags::Support);
}

TEST_F(Autopilot, ACarriedShipThatCannotMoveCapsTheSpeedAtOne)
{
    ASSERT_NO_FATAL_FAILURE(select_patrol(2000.0f));
    // The container's own speed is 0, as the log line shows, and a cap taken from it would stop
    // every carried ship.
    ship_named("Cargo 1").flags.set(Ship::Ship_Flags::Nav_carry_status);
    ASSERT_TRUE(autopilot_start());
    EXPECT_EQ(ai_of("Cargo 1").waypoint_speed_cap, 1);
    const std::string log = m_game.read_new_log();
    EXPECT_NE(log.find("Ship speed cap is way too small (0.000000)!\nThis is normally caused by a ship that has "
                       "nav-carry-status set, but cannot move itself (like a Cargo container).\nSpeed cap has been "
                       "set to 1.0 m/s."),
        std::string::npos)
        << log;
}

TEST_F(Autopilot, EngagingOrdersTheCarriedShipsAndEndingTakesTheOrdersBack)
{
    ASSERT_NO_FATAL_FAILURE(select_patrol(2000.0f));
    // One ship is carried by its own flag and one wing by the wing's flag; the two ways lead to
    // different kinds of orders below.
    ship_named("Gunship").flags.set(Ship::Ship_Flags::Nav_carry_status);
    const int beta = wing_name_lookup("Beta", true);
    ASSERT_GE(beta, 0);
    Wings[beta].flags |= WF_NAV_CARRY;

    ASSERT_TRUE(autopilot_start());
    EXPECT_TRUE(Autopilot_engaged);
    EXPECT_EQ(Player_ship_ai_controlled, 1);
    EXPECT_EQ(Autopilot_flight_leader, Player_obj); // the first working ship of Alpha

    // Speed cap: the slowest carried class (the gunship's 20).
    ai_info& gunship = ai_of("Gunship");
    EXPECT_EQ(gunship.waypoint_speed_cap, 20);
    const int order = goal_slot(gunship.goals, AI_GOAL_WAYPOINTS_ONCE);
    ASSERT_GE(order, 0);
    EXPECT_EQ(gunship.goals[order].goal_type, AIG_TYPE_PLAYER_SHIP);
    EXPECT_EQ(gunship.goals[order].wp_list, find_matching_waypoint_list("Patrol"));

    // The wing by a wing order.
    const int wing_order = goal_slot(Wings[beta].ai_goals, AI_GOAL_WAYPOINTS_ONCE);
    ASSERT_GE(wing_order, 0);
    EXPECT_EQ(Wings[beta].ai_goals[wing_order].goal_type, AIG_TYPE_PLAYER_WING);
    EXPECT_EQ(Wings[beta].ai_goals[wing_order].wp_list, find_matching_waypoint_list("Patrol"));
    // The wing order must also have reached the members' own goals, still marked as a wing order,
    // along with the speed cap.
    ai_info& beta1 = ai_of("Beta 1");
    const int member_order = goal_slot(beta1.goals, AI_GOAL_WAYPOINTS_ONCE);
    ASSERT_GE(member_order, 0);
    EXPECT_EQ(beta1.goals[member_order].goal_type, AIG_TYPE_PLAYER_WING);
    EXPECT_EQ(beta1.waypoint_speed_cap, 20);

    // No frame is run here, so the mode that flying the order would bring is set by hand. Ending
    // must then reset it to AIM_NONE.
    gunship.mode = AIM_WAYPOINTS;
    autopilot_end();
    EXPECT_FALSE(Autopilot_engaged);
    EXPECT_EQ(Player_ship_ai_controlled, 0);
    EXPECT_EQ(gunship.mode, AIM_NONE);
    // A cap of -1 stands for no cap, unlike 0 or 1, which would be real limits.
    EXPECT_EQ(gunship.waypoint_speed_cap, -1);
    EXPECT_EQ(goal_slot(gunship.goals, AI_GOAL_WAYPOINTS_ONCE), -1);
    EXPECT_EQ(goal_slot(Wings[beta].ai_goals, AI_GOAL_WAYPOINTS_ONCE), -1);
    EXPECT_EQ(beta1.waypoint_speed_cap, -1);
    EXPECT_EQ(goal_slot(beta1.goals, AI_GOAL_WAYPOINTS_ONCE), -1);

    // Ended without a selection: disengaged, the carried ships released.
    ASSERT_TRUE(autopilot_start());
    nav_deselect();
    autopilot_end();
    EXPECT_FALSE(Autopilot_engaged);
    EXPECT_EQ(gunship.waypoint_speed_cap, -1);
    Wings[beta].flags &= ~WF_NAV_CARRY;
}

TEST_F(Autopilot, AShipNavPointOrdersAFlightToTheShip)
{
    ASSERT_TRUE(nav_add_ship("Escort", "Gunship"));
    ASSERT_TRUE(nav_select("Escort"));
    // Moves the target away from the player's ship so that the minimum distance is met.
    Objects[ship_named("Gunship").objnum].pos = {0.0f, 0.0f, 1500.0f};
    ship_named("Courier").flags.set(Ship::Ship_Flags::Nav_carry_status);
    ASSERT_TRUE(autopilot_start());
    ai_info& courier = ai_of("Courier");
    const int order = goal_slot(courier.goals, AI_GOAL_FLY_TO_SHIP);
    ASSERT_GE(order, 0);
    // The goal refers to the target by ship name, where a waypoint order holds a path in wp_list.
    EXPECT_STREQ(courier.goals[order].target_name, "Gunship");
    autopilot_end();
    EXPECT_EQ(goal_slot(courier.goals, AI_GOAL_FLY_TO_SHIP), -1);
}

TEST_F(Autopilot, CinematicsPlaceTheFirstTwoCarriedWingsBesideTheLeader)
{
    The_mission.flags.set(Mission::Spec_Flags::Use_autopilot_cinematics);
    ASSERT_NO_FATAL_FAILURE(select_patrol(2000.0f));

    // A third wing for the Courier, which comes before Beta in the ship list.
    const int gamma = Num_wings++;
    wing& g = Wings[gamma];
    g = wing();
    std::strcpy(g.name, "Gamma");
    g.wave_count = 1;
    g.current_count = 1;
    g.ship_index[0] = GameHarness::ship_index("Courier");
    ship_named("Courier").wingnum = gamma;
    g.flags |= WF_NAV_CARRY;
    const int beta = wing_name_lookup("Beta", true);
    Wings[beta].flags |= WF_NAV_CARRY;

    ASSERT_TRUE(autopilot_start());
    const vec3d& rvec = Player_obj->orient.rvec;
    const vec3d& leader = Player_obj->pos;
    // Wings are placed in ship-list order, so the Courier's wing gets the first place although
    // Beta has the lower wing index. Offsets run along the leader's right vector: were that (1, 0,
    // 0), the Courier would be at x - 166 and Beta 1 at x + 166.
    const struct {
        const char* ship;
        float offset;
    } placed[] = {{"Courier", -166.0f}, {"Beta 1", 166.0f}};
    for (const auto& p : placed) {
        const vec3d& pos = Objects[ship_named(p.ship).objnum].pos;
        EXPECT_NEAR(pos.x, leader.x + rvec.x * p.offset, 0.01f) << p.ship;
        EXPECT_NEAR(pos.y, leader.y + rvec.y * p.offset, 0.01f) << p.ship;
        EXPECT_NEAR(pos.z, leader.z + rvec.z * p.offset, 0.01f) << p.ship;
    }
    // The player's ship faces the nav point; with cinematics every carried
    // ship holds the order itself.
    EXPECT_NEAR(Player_obj->orient.fvec.z, 1.0f, 0.001f);
    EXPECT_GE(goal_slot(ai_of("Beta 2").goals, AI_GOAL_WAYPOINTS_ONCE), 0);
    // Nine tenths of 60, which is 54, cast to the whole number that the cap holds.
    EXPECT_EQ(ai_of("Beta 2").waypoint_speed_cap, static_cast<int>(60.0f * 0.9f));

    autopilot_end();
    Wings[beta].flags &= ~WF_NAV_CARRY;
    // Gamma was added last, so lowering the count drops exactly that wing. The Courier must stop
    // pointing to it as well.
    ship_named("Courier").wingnum = -1;
    --Num_wings;
    The_mission.flags.remove(Mission::Spec_Flags::Use_autopilot_cinematics);
}

TEST_F(Autopilot, MessageNoneOnlyPlaysItsSound)
{
    // The name "none" must neither add an entry to the message table nor queue anything.
    const int before = Num_messages;
    autopilot_send_message("none", "autopilot.wav");
    EXPECT_EQ(Num_messages, before);
    EXPECT_EQ(Training_message_queue_count, 0);

    autopilot_send_message("Linked", "none");
    EXPECT_EQ(Training_message_queue_count, 1);
    // With "none" as the sound the message is still queued, but no stream is opened, which -1
    // shows.
    EXPECT_EQ(Autopilot_message_stream, -1);
    autopilot_send_message_id(8); // no such message
    EXPECT_EQ(Training_message_queue_count, 1);
}

} // namespace
