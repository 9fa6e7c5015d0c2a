// AI orders, default behaviour and rearming by support ships on the
// harness's fixture mission.
#include "ai/aiorders.h"
#include "ai/airearm.h"
#include "ai/aigoals.h"
#include "ai/aitarget.h"

#include "ai_scene.h"

#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "ship/ship_lookup.h"

#include <functional>
#include <string>

namespace {

using ai_testing::AiScene;
using ai_testing::GameHarness;

// Adds nothing to AiScene beyond a suite name; tests that need a support ship ready in the scene
// use AiRearm below instead.
class AiOrders : public AiScene {};

// Runs a table of orders one after another in a single scene, each row giving one order or default
// and checking the AI fields it leaves behind. Rows share the mission, so a new row must not count
// on fields that the loop at the end does not reset.
TEST_F(AiOrders, OrdersSetTheirModes)
{
    struct order_case {
        const char* name;
        // Holds both the order and its checks. The lambdas capture nothing and return void, which
        // the ASSERT macros need; a failed ASSERT leaves just that lambda, so the loop still goes
        // on to the next row.
        std::function<void()> run;
    };
    const order_case cases[] = {
        {"attack with no enemy in reach",
         [] {
             // With no target given the ship still enters attack mode; the target stays -1, so
             // attack mode does not imply a valid target.
             ai_attack_object(obj("Alpha 2"), nullptr, 0, -1);
             EXPECT_EQ(ai("Alpha 2").target_objnum, -1);
             EXPECT_EQ(ai("Alpha 2").mode, AIM_ATTACK);
             EXPECT_EQ(ai("Alpha 2").submode, SM_ATTACK);
         }},
        {"guard a ship of another wing",
         [] {
             // Guarding a ship of another wing turns into guarding that wing: the guarded object
             // becomes the ship in the wing's slot 0, whichever member the order named.
             ai_guard_object(obj("Alpha 2"), obj("Beta 2"));
             const int beta = wing_name_lookup("Beta", true);
             EXPECT_EQ(ai("Alpha 2").guard_wingnum, beta);
             EXPECT_EQ(ai("Alpha 2").guard_objnum, Ships[Wings[beta].ship_index[0]].objnum);
             EXPECT_EQ(ai("Alpha 2").mode, AIM_GUARD);
             EXPECT_EQ(ai("Alpha 2").submode, AIS_GUARD_STATIC);
         }},
        {"guard a ship of the own wing",
         [] {
             ai_guard_object(obj("Alpha 2"), obj("Alpha 1"));
             // Within the own wing no wing is recorded, and the guarded object is the very ship
             // named.
             EXPECT_EQ(ai("Alpha 2").guard_wingnum, -1);
             EXPECT_EQ(ai("Alpha 2").guard_objnum, objnum("Alpha 1"));
             // The guard distance grows with both ships: radii of 10 and 10 would give 20 * 5 + 50
             // = 150. The check against 300 holds only while the radii add up to less than 50, so
             // larger fixture models would stop this row before the distance is compared.
             const float expected = (obj("Alpha 2")->radius + obj("Alpha 1")->radius) * 5.0f + 50.0f;
             ASSERT_LT(expected, 300.0f);
             EXPECT_NEAR(vm_vec_mag(&ai("Alpha 2").guard_vec), expected, 1e-2f);
         }},
        {"waypoints twice keep their index",
         [] {
             waypoint_list* patrol = find_matching_waypoint_list("Patrol");
             ASSERT_NE(patrol, nullptr);
             ai_start_waypoints(obj("Alpha 2"), patrol, 0);
             EXPECT_EQ(ai("Alpha 2").mode, AIM_WAYPOINTS);
             EXPECT_EQ(ai("Alpha 2").wp_index, 0);
             // Moves the ship on by hand, so that a repeated order for the same list can be seen
             // to keep its progress. An order that started afresh would put the index back to 0.
             ai("Alpha 2").wp_index = 1;
             ai_start_waypoints(obj("Alpha 2"), patrol, 0);
             EXPECT_EQ(ai("Alpha 2").wp_index, 1);
         }},
        {"warp out starts once",
         [] {
             ai_begin_warp_out(obj("Alpha 2"), &ai("Alpha 2"));
             EXPECT_EQ(ai("Alpha 2").mode, AIM_WARP_OUT);
             EXPECT_EQ(ai("Alpha 2").submode, AIS_WARP_1);
             // Stands for a warp out already under way. If the second call began again, the
             // submode would drop back to AIS_WARP_1.
             ai("Alpha 2").submode = AIS_WARP_1 + 1;
             ai_begin_warp_out(obj("Alpha 2"), &ai("Alpha 2"));
             EXPECT_EQ(ai("Alpha 2").submode, AIS_WARP_1 + 1);
         }},
        {"a docked fighter keeps no mode",
         [] {
             // Being docked is what this row depends on; an undocked Courier would not exercise
             // the docked case. The loop resets Alpha 2 only, so Courier comes here as the mission
             // and earlier rows left it.
             ASSERT_TRUE(object_is_docked(obj("Courier")));
             ai_default_behaviour(obj("Courier"));
             EXPECT_EQ(ai("Courier").mode, AIM_NONE);
         }},
        {"a free fighter attacks",
         [] {
             ai_default_behaviour(obj("Alpha 2"));
             EXPECT_EQ(ai("Alpha 2").mode, AIM_ATTACK);
             EXPECT_EQ(ai("Alpha 2").submode, SM_ATTACK);
             EXPECT_EQ(ai("Alpha 2").active_goal, AI_GOAL_NONE);
         }},
        {"a support ship keeps safe",
         [] {
             ASSERT_NO_FATAL_FAILURE(set_class("Alpha 2", "Test Support"));
             // Set beforehand so that the last check proves the default behaviour clears the flag,
             // rather than finding it clear already.
             ai("Alpha 2").ai_flags.set(AI::AI_Flags::Repairing);
             ai_default_behaviour(obj("Alpha 2"));
             EXPECT_EQ(ai("Alpha 2").mode, AIM_SAFETY);
             EXPECT_EQ(ai("Alpha 2").submode, AIS_SAFETY_QUICK_START);
             EXPECT_FALSE(ai("Alpha 2").ai_flags[AI::AI_Flags::Repairing]);
         }},
        {"a sentry gun stands sentry",
         [] {
             ASSERT_NO_FATAL_FAILURE(set_class("Alpha 2", "Test Sentry"));
             ai_default_behaviour(obj("Alpha 2"));
             EXPECT_EQ(ai("Alpha 2").mode, AIM_SENTRY_GUN);
         }},
    };
    // Puts Alpha 2 back to no mode, no target and the ordinary class before each row, since some
    // rows change its class. Guard, waypoint, flag and goal fields carry over from row to row.
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.name);
        ai_info& aip = ai("Alpha 2");
        aip.mode = AIM_NONE;
        aip.submode = 0;
        aip.target_objnum = -1;
        ASSERT_NO_FATAL_FAILURE(set_class("Alpha 2", "Fixture Wedge"));
        c.run();
    }
}

TEST_F(AiOrders, LargeShipsAndFreightersAreLogged)
{
    ai_attack_object(obj("Gunship"), obj("Beta 1"), 0, -1);
    EXPECT_NE(m_game.read_new_log().find("AI ship Gunship is large ship ordered to attack Beta 1\n"),
        std::string::npos);
    // The log line is a remark and not a refusal: the gunship takes the target all the same.
    EXPECT_EQ(ai("Gunship").target_objnum, objnum("Beta 1"));

    ASSERT_NO_FATAL_FAILURE(set_class("Alpha 2", "Test Freighter"));
    // A copy, not a reference: the checks below compare the state before the order with the state
    // after it, and a reference would compare the fields with themselves.
    const ai_info before = ai("Alpha 2");
    ai_form_on_wing(obj("Alpha 2"), obj("Alpha 1"));
    EXPECT_NE(m_game.read_new_log().find(
                  "Warning: Ship Alpha 2 tried to form on player's wing, but not fighter or bomber.\n"),
        std::string::npos);
    EXPECT_EQ(ai("Alpha 2").goal_objnum, before.goal_objnum);
    EXPECT_EQ(ai("Alpha 2").ai_flags[AI::AI_Flags::Formation_object], before.ai_flags[AI::AI_Flags::Formation_object]);
    EXPECT_EQ(ai("Alpha 2").ai_flags[AI::AI_Flags::Keep_wing_formation], before.ai_flags[AI::AI_Flags::Keep_wing_formation]);
    EXPECT_EQ(ai("Alpha 2").ok_to_target_time, before.ok_to_target_time);

    // The same order with the ordinary class goes through, which ties the refusal above to the
    // ship's class and not to the scene.
    ASSERT_NO_FATAL_FAILURE(set_class("Alpha 2", "Fixture Wedge"));
    ai_form_on_wing(obj("Alpha 2"), obj("Alpha 1"));
    EXPECT_TRUE(ai("Alpha 2").ai_flags[AI::AI_Flags::Formation_object]);
    EXPECT_EQ(ai("Alpha 2").goal_objnum, objnum("Alpha 1"));
    EXPECT_EQ(ai("Alpha 2").formation_slot, 1);
}

// ---- Rearming ----

class AiRearm : public AiScene {
protected:
    // The base set-up must run first, since the lines below look ships up by name. A fatal failure
    // here keeps the test body from running.
    void SetUp() override
    {
        AiScene::SetUp();
        // Beta 1 serves the Friendly team.
        ASSERT_NO_FATAL_FAILURE(set_class("Beta 1", "Test Support"));
        // Alpha 1 and 2, the ships served, have a dock that the support ship can reach.
        ASSERT_NO_FATAL_FAILURE(set_class("Alpha 1", "Test Served"));
        ASSERT_NO_FATAL_FAILURE(set_class("Alpha 2", "Test Served"));
        place("Beta 1", ai_testing::vec(100.0f, 0.0f, 0.0f));
        // The list is global, so messages left from the set-up would otherwise be counted by a
        // test.
        Builtin_messages_sent.clear();
    }
    // Finds the first goal of the support ship that is a rearm order for the named ship, or -1 if
    // there is none. Names are compared by content, and the null test has to come first because a
    // std::string cannot be built from a null pointer.
    static int rearm_goal_slot(const char* support, const char* served)
    {
        for (int i = 0; i < MAX_AI_GOALS; ++i) {
            const ai_goal& goal = ai(support).goals[i];
            if (goal.goal_code == AI_GOAL_REARM_SHIP && goal.target_name != nullptr &&
                std::string(goal.target_name) == served) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(AiRearm, RequestQueuesOnAPresentSupportShip)
{
    // The request returns the object number of the support ship that takes it. The order itself is
    // stored among that ship's goals, while the asking ship only gets the waiting flag.
    EXPECT_EQ(ai_issue_rearm_request(obj("Alpha 2")), objnum("Beta 1"));
    EXPECT_TRUE(ai("Alpha 2").ai_flags[AI::AI_Flags::Awaiting_repair]);
    const int slot = rearm_goal_slot("Beta 1", "Alpha 2");
    // Must be fatal, as a slot of -1 would index outside the goals array.
    ASSERT_GE(slot, 0);
    EXPECT_EQ(AI_GOAL_REARM_SHIP, 0x80000);
    EXPECT_EQ(ai("Beta 1").goals[slot].goal_type, AIG_TYPE_DYNAMIC);
    EXPECT_EQ(ai("Beta 1").goals[slot].priority, 89);

    // The player's request is a player order.
    EXPECT_EQ(ai_issue_rearm_request(obj("Alpha 1")), objnum("Beta 1"));
    const int player_slot = rearm_goal_slot("Beta 1", "Alpha 1");
    ASSERT_GE(player_slot, 0);
    EXPECT_EQ(ai("Beta 1").goals[player_slot].goal_type, AIG_TYPE_PLAYER_SHIP);
    // The same call gives a different goal depending on who asks: 100 for the player's ship
    // against 89 for Alpha 2.
    EXPECT_EQ(ai("Beta 1").goals[player_slot].priority, 100);
}

// A served ship that leaves ends its service: the support ship stops
// repairing; a support ship destroyed while serving lets its ship go.
TEST_F(AiRearm, AServiceEndsWhenEitherShipGoes)
{
    ASSERT_EQ(ai_issue_rearm_request(obj("Alpha 2")), objnum("Beta 1"));
    ai_start_rearm_repair(obj("Beta 1"), 0, obj("Alpha 2"), 0);
    ASSERT_TRUE(ai("Beta 1").ai_flags[AI::AI_Flags::Repairing]);
    ASSERT_TRUE(m_game.depart("Alpha 2"));
    // The departure is checked after one step of the game, not straight after the call.
    m_game.step();
    EXPECT_FALSE(ai("Beta 1").ai_flags[AI::AI_Flags::Repairing]);

    // Getting Beta 1 again also shows that it is free to serve after its first ship left.
    ASSERT_EQ(ai_issue_rearm_request(obj("Beta 2")), objnum("Beta 1"));
    ai_start_rearm_repair(obj("Beta 1"), 0, obj("Beta 2"), 0);
    ASSERT_TRUE(ai("Beta 2").ai_flags[AI::AI_Flags::Awaiting_repair]);
    ai_ship_destroyed(obj("Beta 1"));
    EXPECT_FALSE(ai("Beta 2").ai_flags[AI::AI_Flags::Awaiting_repair]);
    EXPECT_EQ(ai("Beta 2").support_ship_objnum, -1);
}

TEST_F(AiRearm, RequestWithoutSupportShipCallsOneIn)
{
    // Takes away the support ship that SetUp made, so that the request finds none present.
    ASSERT_NO_FATAL_FAILURE(set_class("Beta 1", "Fixture Wedge"));
    ASSERT_EQ(Arriving_support_ship, nullptr);
    // Here -1 is no refusal: the ship is still marked as waiting, and a support ship is set to
    // arrive.
    EXPECT_EQ(ai_issue_rearm_request(obj("Alpha 2")), -1);
    EXPECT_TRUE(ai("Alpha 2").ai_flags[AI::AI_Flags::Awaiting_repair]);
    EXPECT_NE(Arriving_support_ship, nullptr);

    // Cancelling drops the scheduled arrival for the ship.
    EXPECT_EQ(ai_cancel_rearm_request(obj("Alpha 2")), 1);
    EXPECT_FALSE(ai("Alpha 2").ai_flags[AI::AI_Flags::Awaiting_repair]);
    EXPECT_EQ(repair_wait_listed(obj("Alpha 2")), 0);
    // A second cancel returns 0 because no request is left, so the result tells the two situations
    // apart.
    EXPECT_EQ(ai_cancel_rearm_request(obj("Alpha 2")), 0);
}

// Takes one pair of ships through start, cancel and full service. Each stage builds on the state
// left by the one before, so the order of the blocks matters.
TEST_F(AiRearm, ServiceStartsCancelsAndCompletes)
{
    ASSERT_EQ(ai_issue_rearm_request(obj("Alpha 2")), objnum("Beta 1"));
    ai_start_rearm_repair(obj("Beta 1"), 0, obj("Alpha 2"), 0);
    EXPECT_EQ(ai("Beta 1").mode, AIM_DOCK);
    EXPECT_EQ(ai("Beta 1").submode, AIS_DOCK_0);
    EXPECT_EQ(ai("Beta 1").goal_objnum, objnum("Alpha 2"));
    EXPECT_TRUE(ai("Beta 1").ai_flags[AI::AI_Flags::Repairing]);
    EXPECT_EQ(ai("Alpha 2").support_ship_objnum, objnum("Beta 1"));
    EXPECT_EQ(ai("Alpha 2").support_ship_sig, obj("Beta 1")->signature);
    const int arrival = stamp_until(ai("Alpha 2").support_arrival_timeout);
    // The arrival timeout is set to 90000; the range allows for just under 1000 having run off
    // before it is read.
    EXPECT_GT(arrival, 89000);
    EXPECT_LE(arrival, 90000);

    // Backing out already: the cancel only logs.
    ai("Beta 1").submode = AIS_UNDOCK_0;
    // Returns 1 although the request stays in place, so callers cannot take 1 as proof that the
    // ship has stopped waiting.
    EXPECT_EQ(ai_cancel_rearm_request(obj("Alpha 2")), 1);
    EXPECT_NE(m_game.read_new_log().find("Not aborting rearm since already undocking\n"), std::string::npos);
    EXPECT_TRUE(ai("Alpha 2").ai_flags[AI::AI_Flags::Awaiting_repair]);
    EXPECT_EQ(ai("Alpha 2").support_ship_objnum, objnum("Beta 1"));

    // Cancelling on the support ship cancels the served ship's request.
    ai("Beta 1").submode = AIS_DOCK_0;
    EXPECT_EQ(ai_cancel_rearm_request(obj("Beta 1")), 1);
    EXPECT_FALSE(ai("Alpha 2").ai_flags[AI::AI_Flags::Awaiting_repair]);
    EXPECT_EQ(ai("Alpha 2").support_ship_objnum, -1);
    EXPECT_EQ(ai("Beta 1").goal_objnum, -1);
    EXPECT_FALSE(ai("Beta 1").ai_flags[AI::AI_Flags::Repairing]);
    EXPECT_EQ(ai("Beta 1").submode, AIS_UNDOCK_3);

    // A full service.
    ai_rearm_state_change(obj("Alpha 2"), obj("Beta 1"), REPAIR_QUEUED);
    ai_start_rearm_repair(obj("Beta 1"), 0, obj("Alpha 2"), 0);
    ai_rearm_state_change(obj("Alpha 2"), obj("Beta 1"), REPAIR_BEGIN);
    EXPECT_TRUE(ai("Alpha 2").ai_flags[AI::AI_Flags::Being_repaired]);
    // The timer stays at 0 during the service and is set on completion, when the support ship gets
    // its rest.
    EXPECT_EQ(ai("Beta 1").support_service_time, 0);
    ai_rearm_state_change(obj("Alpha 2"), obj("Beta 1"), REPAIR_COMPLETE);
    const int rest = stamp_until(ai("Beta 1").support_service_time);
    // The rest may fall anywhere between 30000 and 40000; the lower limit of 29999 allows for one
    // tick passing before the read.
    EXPECT_GE(rest, 29999);
    EXPECT_LE(rest, 40000);
    EXPECT_FALSE(ai("Alpha 2").ai_flags[AI::AI_Flags::Being_repaired]);
    EXPECT_FALSE(ai("Alpha 2").ai_flags[AI::AI_Flags::Awaiting_repair]);
}

TEST_F(AiRearm, ThePlayerPaysHearsAndLogs)
{
    // The skill level is the index into the penalty table, so both must agree for the 35 points
    // below.
    Game_skill_level = 2;
    ASSERT_EQ(ai_profile_current()->repair_penalty[2], 35);
    const int before = Player->stats.m_score;
    ai_rearm_state_change(obj("Alpha 1"), nullptr, REPAIR_BEGIN);
    // The penalty is charged when the repair begins, even with no support ship given. From a score
    // of 0 this expects -35, so there is no floor at zero.
    EXPECT_EQ(Player->stats.m_score, before - 35);
    ai_rearm_state_change(obj("Alpha 1"), nullptr, REPAIR_END);

    // An aborted request: log entry and message 22 from the support ship.
    ASSERT_EQ(ai_issue_rearm_request(obj("Alpha 1")), objnum("Beta 1"));
    ai_start_rearm_repair(obj("Beta 1"), 0, obj("Alpha 1"), 0);
    // Drops whatever the request and the start have sent, so that the single message counted below
    // comes from the cancel.
    Builtin_messages_sent.clear();
    EXPECT_EQ(ai_cancel_rearm_request(obj("Alpha 1")), 1);
    EXPECT_EQ(mission_log_count(LOG_PLAYER_ABORTED_REARM, "Alpha 1"), 1);
    ASSERT_EQ(Builtin_messages_sent.size(), 1u);
    EXPECT_EQ(Builtin_messages_sent[0].type, BUILTIN_MSG_REPAIR_ABORTED);
    // The sender is a ship index, taken from the object's instance, and not an object number.
    EXPECT_EQ(Builtin_messages_sent[0].sender_shipnum, obj("Beta 1")->instance);
    EXPECT_EQ(Builtin_messages_sent[0].priority, MESSAGE_PRIORITY_NORMAL);

    // The support ship dies while on its way: message 29, from nobody.
    ai_rearm_state_change(obj("Alpha 1"), obj("Beta 1"), REPAIR_QUEUED);
    ai_start_rearm_repair(obj("Beta 1"), 0, obj("Alpha 1"), 0);
    Builtin_messages_sent.clear();
    ai_rearm_cleanup_on_death(obj("Beta 1"));
    ASSERT_EQ(Builtin_messages_sent.size(), 1u);
    EXPECT_EQ(Builtin_messages_sent[0].type, BUILTIN_MSG_SUPPORT_KILLED);
    EXPECT_EQ(Builtin_messages_sent[0].sender_shipnum, -1);
    // The loss of the support ship is sent at high priority, while the abort above goes out at
    // normal.
    EXPECT_EQ(Builtin_messages_sent[0].priority, MESSAGE_PRIORITY_HIGH);
    EXPECT_FALSE(ai("Alpha 1").ai_flags[AI::AI_Flags::Awaiting_repair]);
}

} // namespace
