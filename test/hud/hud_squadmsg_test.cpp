// The player's orders to ships, wings and all fighters, reinforcement calls,
// rearm requests, the order history and the comm menu's state, on the
// harness's fixture mission.
#include "hud/hudsquadmsg.h"

#include "ai_scene.h"

#include "ai/aigoals.h"
#include "ai/aitarget.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "weapon/emp.h"

#include <climits>
#include <cstring>

namespace {

using ai_testing::AiScene;
using ai_testing::vec;

// Sends the player's orders through the squad message code and checks what they leave behind: AI
// goals on the ships, answers in Builtin_messages_sent, records in Squadmsg_history and mission
// log entries. Most tests place ships on a team, choose a target and then send an order, since
// target and team decide between a goal and a refusal. The answer and history lists are global and
// grow with each order, so the fixture empties them and tests clear them again where an old answer
// could hide a missing one. The last test drives the menu's open flag and mode.
constexpr int Every_order = 0xffff;

class SquadOrders : public AiScene {
protected:
    void SetUp() override
    {
        AiScene::SetUp();
        hud_squadmsg_init_order_names();
        Squadmsg_history.clear();
        Builtin_messages_sent.clear();
        Squad_msg_mode = SM_MODE_TYPE_SELECT;
        // With all these bits set, a refusal in a test comes from the rule being tested and not
        // from the ship's own list of orders.
        for (const char* name : {"Alpha 1", "Alpha 2", "Courier", "Gunship"}) {
            shp(name).accepted_orders = Every_order;
        }
        Game_skill_level = 2;
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body at once, so the EMP effect and game mode that
        // MenuToggleAndShortcut changes are undone here.
        emp_hud_level_reset();
        Game_mode = GM_NORMAL;
        Squadmsg_history.clear();
        AiScene::TearDown();
    }

    static void target(const char* name)
    {
        ai_set_target_object(Player_ai, name != nullptr ? objnum(name) : -1);
    }
    static bool has_goal(const char* name, int code)
    {
        // The search gives an index, and 0 is a valid one.
        return ai_goal_find(ai(name).goals, code, -1, -1) >= 0;
    }
    static int last_answer()
    {
        // With no answer sent this gives -1, so a missing answer fails the comparison instead of
        // reading from an empty list.
        return Builtin_messages_sent.empty() ? -1 : Builtin_messages_sent.back().type;
    }
    // Orders are addressed by index into Ships, which is the object's instance and not its object
    // number.
    static int ship_index(const char* name) { return obj(name)->instance; }
};

TEST_F(SquadOrders, AnswersAndGoalsOfShipOrders)
{
    place("Gunship", vec(0, 0, 400), "Hostile");

    // A target order without a target: "No Target" and no goal.
    target(nullptr);
    squadmsg_send_ship_command(ship_index("Alpha 2"), ATTACK_TARGET_ITEM, 1, 2);
    EXPECT_EQ(last_answer(), 19);
    EXPECT_FALSE(has_goal("Alpha 2", AI_GOAL_CHASE));
    // Orders outside the target mask need none.
    squadmsg_send_ship_command(ship_index("Alpha 2"), FORMATION_ITEM, 1, 2);
    EXPECT_EQ(last_answer(), 15);
    EXPECT_TRUE(has_goal("Alpha 2", AI_GOAL_FORM_ON_WING));

    struct refused_case {
        const char* what;
        const char* target;
        int order;
    };
    const refused_case refused[] = {
        {"destroy a friend", "Courier", ATTACK_TARGET_ITEM},
        {"protect an enemy", "Gunship", PROTECT_TARGET_ITEM},
        {"disarm without turrets", "Gunship", DISARM_TARGET_ITEM},
    };
    // The turret hits are zeroed to set up the disarm case: the Gunship has nothing left to
    // disarm.
    shp("Gunship").subsystem_type_totals[SUBSYSTEM_TURRET].current_hits = 0.0f;
    for (const refused_case& c : refused) {
        target(c.target);
        // All the cases expect the same answer, so an earlier refusal left in the list would let a
        // silent one pass.
        Builtin_messages_sent.clear();
        squadmsg_send_ship_command(ship_index("Alpha 2"), c.order, 1, 2);
        EXPECT_EQ(last_answer(), 10) << c.what;
    }
    // A ship that is already disabled cannot be ordered disabled again: the order is refused and
    // leaves no goal.
    shp("Gunship").flags.set(Ship::Ship_Flags::Disabled);
    target("Gunship");
    squadmsg_send_ship_command(ship_index("Alpha 2"), DISABLE_TARGET_ITEM, 1, 2);
    EXPECT_EQ(last_answer(), 10);
    EXPECT_FALSE(has_goal("Alpha 2", AI_GOAL_DISABLE_SHIP));

    // A navigation buoy is never a target.
    ship_info& gunship_class = Ship_info[shp("Gunship").ship_info_index];
    gunship_class.flags.set(Ship::Class_Flags::Navbuoy);
    squadmsg_send_ship_command(ship_index("Alpha 2"), ATTACK_TARGET_ITEM, 1, 2);
    EXPECT_EQ(last_answer(), 10);
    gunship_class.flags.remove(Ship::Class_Flags::Navbuoy);
    // The same order on the same target now succeeds, so the buoy flag alone caused the refusal
    // above.
    squadmsg_send_ship_command(ship_index("Alpha 2"), ATTACK_TARGET_ITEM, 1, 2);
    EXPECT_EQ(last_answer(), 1);
    EXPECT_TRUE(has_goal("Alpha 2", AI_GOAL_CHASE));

    // Protecting itself: nothing at all.
    target("Alpha 2");
    Builtin_messages_sent.clear();
    // Earlier orders in this test may already be recorded, so the size is compared with its old
    // value and not with zero.
    const std::size_t history = Squadmsg_history.size();
    EXPECT_EQ(squadmsg_send_ship_command(ship_index("Alpha 2"), PROTECT_TARGET_ITEM, 1, 2), 0);
    EXPECT_TRUE(Builtin_messages_sent.empty());
    EXPECT_EQ(Squadmsg_history.size(), history);
    EXPECT_FALSE(has_goal("Alpha 2", AI_GOAL_GUARD));
}

TEST_F(SquadOrders, EngageAnswersByHostilesPresent)
{
    // With no hostile placed yet the answer is type 15; once the Gunship is hostile the same order
    // answers with type 4 and gives the chase goal.
    squadmsg_send_ship_command(ship_index("Alpha 2"), ENGAGE_ENEMY_ITEM, 1, 2);
    EXPECT_EQ(last_answer(), 15);
    place("Gunship", vec(0, 0, 400), "Hostile");
    squadmsg_send_ship_command(ship_index("Alpha 2"), ENGAGE_ENEMY_ITEM, 1, 2);
    EXPECT_EQ(last_answer(), 4);
    EXPECT_TRUE(has_goal("Alpha 2", AI_GOAL_CHASE_ANY));
}

TEST_F(SquadOrders, CaptureProtectionAndWingOrders)
{
    place("Courier", vec(0, 0, 400), "Hostile");
    target("Courier");
    // Ordering a capture protects the target, so that it isn't destroyed before it can be taken.
    squadmsg_send_ship_command(ship_index("Alpha 2"), CAPTURE_TARGET_ITEM, 1, 2);
    EXPECT_TRUE(obj("Courier")->flags[Object::Object_Flags::Protected]);
    const int alpha = wing_index_by_name("Alpha");
    // An attack order to the wing leaves the protection in place; only the order to the single
    // ship further down lifts it.
    squadmsg_send_wing_command(alpha, ATTACK_TARGET_ITEM, 1, 2);
    EXPECT_TRUE(obj("Courier")->flags[Object::Object_Flags::Protected]);
    squadmsg_send_ship_command(ship_index("Alpha 2"), ATTACK_TARGET_ITEM, 1, 2);
    EXPECT_FALSE(obj("Courier")->flags[Object::Object_Flags::Protected]);

    // A wing told to attack one of its own.
    place("Alpha 2", vec(30, 0, 0), "Hostile");
    target("Alpha 2");
    Builtin_messages_sent.clear();
    squadmsg_send_wing_command(alpha, ATTACK_TARGET_ITEM, 1, 2);
    EXPECT_EQ(last_answer(), 10);
}

TEST_F(SquadOrders, AllFightersReachEveryWingAndLooseFighter)
{
    ASSERT_TRUE(m_game.arrive("Beta"));
    m_game.step();
    // Beta was not there when SetUp ran, so its ships get their accepted orders only after
    // arriving.
    for (const char* name : {"Beta 1", "Beta 2"}) {
        shp(name).accepted_orders = Every_order;
    }
    shp("Alpha 2").accepted_orders = Every_order;
    // The Courier belongs to no wing, so it can be reached only as a loose fighter.
    ASSERT_EQ(shp("Courier").wingnum, -1);
    squadmsg_send_to_all_fighters(FORMATION_ITEM);
    for (const char* name : {"Alpha 2", "Beta 1", "Beta 2", "Courier"}) {
        EXPECT_TRUE(has_goal(name, AI_GOAL_FORM_ON_WING)) << name;
    }
    // Four ships take the order, but there is one answer and one history record, whose recipient
    // -1 stands for all fighters.
    EXPECT_EQ(Builtin_messages_sent.size(), 1u);
    ASSERT_EQ(Squadmsg_history.size(), 1u);
    EXPECT_EQ(Squadmsg_history[0].to, -1);
    EXPECT_EQ(Squadmsg_history[0].order_from, ship_index("Alpha 1"));
}

TEST_F(SquadOrders, ReinforcementsAndRearm)
{
    Num_reinforcements = 1;
    Reinforcements[0] = reinforcements{};
    std::strcpy(Reinforcements[0].name, "Beta");
    // Two uses are allowed because the test calls Beta twice.
    Reinforcements[0].num_times = 2;
    const int beta = wing_index_by_name("Beta");
    squadmsg_call_reinforcement(0);
    const int delay = stamp_until(Wings[beta].arrival_delay);
    // With no delay set in the entry, the wing arrives after 3, 4 or 5 whole seconds, and the test
    // accepts each of them.
    EXPECT_TRUE(delay == 3000 || delay == 4000 || delay == 5000) << delay;
    EXPECT_EQ(Reinforcements[0].times_used, 1);
    EXPECT_EQ(mission_log_count(LOG_PLAYER_CALLED_FOR_REINFORCEMENT, "Beta"), 1);
    // A delay of the file whose milliseconds pass the end of the integers is
    // held there, never wrapping round to a negative one.
    Reinforcements[0].arrival_delay = 3000000;
    squadmsg_call_reinforcement(0);
    EXPECT_EQ(Wings[beta].arrival_delay, stamp_from_now(INT_MAX));
    // Setting the count to zero keeps the Beta entry from being seen as a reinforcement by later
    // tests.
    Num_reinforcements = 0;

    // No support ship anywhere: one warps in.
    Builtin_messages_sent.clear();
    squadmsg_request_rearm(nullptr);
    ASSERT_FALSE(Builtin_messages_sent.empty());
    // A sender of -1 means that no ship speaks the answer, as there is no support ship to give it.
    EXPECT_EQ(Builtin_messages_sent[0].type, 18);
    EXPECT_EQ(Builtin_messages_sent[0].sender_shipnum, -1);
    EXPECT_EQ(mission_log_count(LOG_PLAYER_CALLED_FOR_REARM, "Alpha 1"), 1);
    // Asked again while waiting for it.
    Builtin_messages_sent.clear();
    squadmsg_request_rearm(nullptr);
    ASSERT_FALSE(Builtin_messages_sent.empty());
    // The repeated request gets type 16 in place of 18, which shows that the pending call is
    // remembered.
    EXPECT_EQ(Builtin_messages_sent.back().type, 16);
    EXPECT_EQ(Builtin_messages_sent.back().sender_shipnum, -1);
}

TEST_F(SquadOrders, HistoryQuery)
{
    // Nothing has been ordered yet, so even a query that names no target finds nothing.
    EXPECT_FALSE(squadmsg_history_query("Alpha 2", "Destroy my target", nullptr, 0, nullptr, nullptr));
    place("Gunship", vec(0, 0, 400), "Hostile");
    target("Gunship");
    squadmsg_send_ship_command(ship_index("Alpha 2"), ATTACK_TARGET_ITEM, 1, 2);
    EXPECT_TRUE(squadmsg_history_query("Alpha 2", "Attack my target", "Gunship", 0, nullptr, nullptr));
    EXPECT_FALSE(squadmsg_history_query("Alpha 2", "Attack my target", "Courier", 0, nullptr, nullptr));
    m_game.run_until(12.0f);
    // The attack order is found under this text as well as "Attack my target", and a null target
    // matches whichever ship it was aimed at.
    EXPECT_TRUE(squadmsg_history_query("Alpha 2", "Destroy my target", nullptr, 0, nullptr, nullptr));
    // The fourth argument limits the order's age in seconds, with 0 for no limit: this order is
    // about 12 seconds old, so a limit of 10 leaves it out.
    EXPECT_FALSE(squadmsg_history_query("Alpha 2", "Destroy my target", nullptr, 10, nullptr, nullptr));
    // An order name that no row has: false, not a stop.
    EXPECT_FALSE(squadmsg_history_query("Alpha 2", "Dance", nullptr, 0, nullptr, nullptr));
    // The HUD's mission start forgets every order.
    hud_mission_start();
    EXPECT_TRUE(Squadmsg_history.empty());
}

TEST_F(SquadOrders, MenuToggleAndShortcut)
{
    Player->flags &= ~PLAYER_FLAGS_MSG_MODE;
    // While the EMP effect runs, the toggle must not open the menu.
    emp_hud_effect_start(100.0f);
    hud_squadmsg_toggle();
    EXPECT_FALSE(Player->flags & PLAYER_FLAGS_MSG_MODE);
    emp_hud_level_reset();
    // A player whose ship has blown up can't open the menu either.
    Game_mode = GM_NORMAL | GM_DEAD_BLEW_UP;
    hud_squadmsg_toggle();
    EXPECT_FALSE(Player->flags & PLAYER_FLAGS_MSG_MODE);
    Game_mode = GM_NORMAL;
    hud_squadmsg_toggle();
    EXPECT_TRUE(Player->flags & PLAYER_FLAGS_MSG_MODE);
    EXPECT_EQ(Squad_msg_mode, SM_MODE_TYPE_SELECT);
    hud_squadmsg_toggle();
    EXPECT_FALSE(Player->flags & PLAYER_FLAGS_MSG_MODE);

    // The shortcut already names the order, so the menu skips the type page and opens at the
    // choice of ship.
    hud_squadmsg_shortcut(CAPTURE_TARGET_ITEM);
    EXPECT_TRUE(Player->flags & PLAYER_FLAGS_MSG_MODE);
    EXPECT_EQ(Squad_msg_mode, SM_MODE_SHIP_SELECT);
    EXPECT_STREQ(squadmsg_shortcut_order_name(), "Capture my target");
    // The menu is closed again so that the flag check below shows whether the next shortcut opened
    // it.
    hud_squadmsg_toggle();

    ship_subsys_type_total& comm = Player_ship->subsystem_type_totals[SUBSYSTEM_COMMUNICATION];
    comm.max_hits = 100.0f;
    // Communications at 10 of 100 hits are too damaged for messages: the shortcut leaves the menu
    // closed and queues one notice instead.
    comm.current_hits = 10.0f;
    HUD_msg_pending.clear();
    hud_squadmsg_shortcut(ATTACK_TARGET_ITEM);
    EXPECT_FALSE(Player->flags & PLAYER_FLAGS_MSG_MODE);
    ASSERT_EQ(HUD_msg_pending.size(), 1u);
    EXPECT_EQ(HUD_msg_pending[0].text, "Messaging is restricted due to communications damage");
}

} // namespace
