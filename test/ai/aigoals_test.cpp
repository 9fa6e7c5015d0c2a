// AI records and goals on the harness's fixture mission.
#include "ai/ai.h"
#include "ai/aigoals.h"

#include "game_harness.h"
#include "kest_testing.h"

#include "globalincs/switches.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "ship/ship.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "sexp/sexp.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kest::testing::GameHarness;

// Starts a game on the fixture mission for each test and offers helpers that turn goal formulas
// into records or hand them to named ships.
class AiGoals : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests search the log for messages about goals, so this category is asked for
        // before the mission loads.
        m_game.keep_log_category("AI");
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
    }

    static ai_info& ai_of(const char* ship)
    {
        const int shipnum = GameHarness::ship_index(ship);
        // The ASSERT macros return without a value, so a helper that returns a reference has to
        // use EXPECT.
        EXPECT_GE(shipnum, 0) << ship;
        return Ai_info[Ships[shipnum].ai_index];
    }

    static wing& wing_named(const char* name)
    {
        const int w = wing_name_lookup(name, true);
        EXPECT_GE(w, 0) << name;
        return Wings[w];
    }

    // The operator atom of a goal formula.
    int goal(const std::string& text)
    {
        // The node is what the goal functions take, both to add a goal and to remove one by its
        // formula.
        const int node = m_game.formula(text);
        EXPECT_GE(node, 0) << text << "\n" << m_game.load_log();
        return node;
    }

    void add(const char* ship, const std::string& text)
    {
        // This route picks a slot in the ship's own goal array, unlike ai_goal_fill_from_sexp,
        // which fills a record the test supplies.
        ai_goal_add_for_ship(goal(text), AIG_TYPE_SEXP_SHIP, &ai_of(ship));
    }

    GameHarness m_game;
};

// What one goal operator, given to Alpha 2, makes of a goal record.
TEST_F(AiGoals, OperatorsFillTheirRecords)
{
    struct goal_case {
        const char* text;
        int code;
        int priority;
        const char* target; // null: none
        int submode;
    };
    // The kind depends on what the name turns out to be: ai-chase on the wing Beta gives a wing
    // chase, on Gunship a ship chase. A priority of 250 is cut to 200, and ai-form-on-wing, which
    // is written without one, gets 99. Alpha 2 is the ship receiving the goals, so its order to
    // chase itself is refused with kind none and priority -1.
    const goal_case cases[] = {
        {"( ai-chase \"Beta\" 250 )", AI_GOAL_CHASE_WING, 200, "Beta", 0},
        {"( ai-chase \"Gunship\" 40 )", AI_GOAL_CHASE, 40, "Gunship", 0},
        {"( ai-guard \"Alpha\" 30 )", AI_GOAL_GUARD_WING, 30, "Alpha", 0},
        {"( ai-chase \"Alpha 2\" 50 )", AI_GOAL_NONE, -1, "Alpha 2", 0},
        {"( ai-undock 20 )", AI_GOAL_UNDOCK, 20, nullptr, AIS_UNDOCK_0},
        {"( ai-undock 20 \"Courier\" )", AI_GOAL_UNDOCK, 20, "Courier", AIS_UNDOCK_0},
        {"( ai-warp-out 15 )", AI_GOAL_WARP, 15, nullptr, 0},
        {"( ai-disarm-ship \"Gunship\" 60 )", AI_GOAL_DISARM_SHIP, 60, "Gunship", -2},
        {"( ai-form-on-wing \"Alpha 1\" )", AI_GOAL_FORM_ON_WING, 99, "Alpha 1", 0},
        {"( ai-waypoints-once \"Patrol\" 70 )", AI_GOAL_WAYPOINTS_ONCE, 70, "Patrol", 0},
    };
    std::string log;
    for (const goal_case& c : cases) {
        ai_goal record;
        const int op_node = goal(c.text);
        // Every fill uses up one signature, even a refused one, so the counter is read just before
        // the call. A refused record keeps signature -1.
        const int before = Goal_signature_counter;
        ai_goal_fill_from_sexp(op_node, AIG_TYPE_SEXP_SHIP, &record, "Alpha 2");
        log += m_game.read_new_log();
        EXPECT_EQ(record.goal_code, c.code) << c.text;
        EXPECT_EQ(record.priority, c.priority) << c.text;
        EXPECT_EQ(record.goal_type, AIG_TYPE_SEXP_SHIP) << c.text;
        EXPECT_EQ(Goal_signature_counter, before + 1) << c.text;
        if (c.code == AI_GOAL_NONE) {
            EXPECT_EQ(record.signature, -1) << c.text;
            continue;
        }
        EXPECT_EQ(record.signature, before) << c.text;
        EXPECT_EQ(record.ai_submode, c.submode) << c.text;
        if (c.target == nullptr) {
            EXPECT_EQ(record.target_name, nullptr) << c.text;
        } else {
            ASSERT_NE(record.target_name, nullptr) << c.text;
            EXPECT_STREQ(record.target_name, c.target) << c.text;
            int index = -1;
            // Comparing pointers, not text, shows that the record refers to the pooled string.
            // Interning the same name again must yield that pointer and the same pool index.
            EXPECT_EQ(record.target_name, ai_goal_target_name_intern(c.target, &index)) << c.text;
            EXPECT_EQ(record.target_pool_index, index) << c.text;
        }
    }
    EXPECT_NE(log.find("bashing sexpression priority of goal ai-chase from 250 to 200."), std::string::npos) << log;
}

TEST_F(AiGoals, DockGoalsHoldTheirPointsByPooledName)
{
    ai_goal record;
    // Port belongs to the ship that gets the goal and bay1 to Courier, the ship it docks with.
    ai_goal_fill_from_sexp(goal("( ai-dock \"Courier\" \"port\" \"bay1\" 80 )"), AIG_TYPE_SEXP_SHIP, &record, "Alpha 2");
    EXPECT_EQ(record.goal_code, AI_GOAL_DOCK);
    EXPECT_EQ(record.ai_submode, AIS_DOCK_0);
    EXPECT_EQ(record.priority, 80);
    // The formula says port and the lookup says PORT, yet both give one pointer, so the dock name
    // pool ignores case.
    EXPECT_EQ(record.docker.name, ai_dock_name_intern("PORT"));
    EXPECT_EQ(record.dockee.name, ai_dock_name_intern("bay1"));
    // At this stage the points are known by name alone. Code reading the record must not use the
    // docking point as an index until the matching flag is set.
    EXPECT_FALSE(record.flags[AI::Goal_Flags::Docker_index_valid]);
    EXPECT_FALSE(record.flags[AI::Goal_Flags::Dockee_index_valid]);

    // Past the pool's 25 names it grows; pooled names stay readable.
    const char* port = record.docker.name;
    // Adds 27 names to a pool meant for 25. Goal records keep raw pointers into it, so growing may
    // not move or free the strings already handed out; port, taken before the loop, checks that.
    for (int i = 0; i < MAX_AI_DOCK_NAMES + 2; ++i) {
        ai_dock_name_intern(("point " + std::to_string(i)).c_str());
    }
    EXPECT_GT(Num_ai_dock_names, MAX_AI_DOCK_NAMES);
    EXPECT_STREQ(port, "port");

    ai_goal subsystem;
    // A subsystem goal has no docking point and reuses the docker name for its subsystem, with
    // Subsystem_by_name telling the two uses apart. The optional last argument decides
    // Attack_friendly.
    ai_goal_fill_from_sexp(goal("( ai-destroy-subsystem \"Gunship\" \"turret01\" 45 ( true ) )"), AIG_TYPE_SEXP_SHIP,
        &subsystem, "Alpha 2");
    EXPECT_STREQ(subsystem.docker.name, "turret01");
    EXPECT_TRUE(subsystem.flags[AI::Goal_Flags::Subsystem_by_name]);
    EXPECT_TRUE(subsystem.flags[AI::Goal_Flags::Attack_friendly]);
    EXPECT_EQ(subsystem.priority, 45);

    ai_goal unfriendly;
    // An explicit false leaves the flag clear.
    ai_goal_fill_from_sexp(goal("( ai-chase \"Gunship\" 45 ( false ) )"), AIG_TYPE_SEXP_SHIP, &unfriendly, "Alpha 2");
    EXPECT_FALSE(unfriendly.flags[AI::Goal_Flags::Attack_friendly]);
}

TEST_F(AiGoals, ASixthGoalReplacesTheOldestThatIsNotActive)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        // Priorities run from 10 upwards in slot order, so a priority read later tells which goal
        // survived. The step after each add gives the goals different issue times, without which
        // no goal would be the oldest.
        add("Alpha 2", "( ai-chase \"Gunship\" " + std::to_string(10 + i) + " )");
        m_game.step();
    }
    EXPECT_EQ(ai_goals_count(aip.goals), MAX_AI_GOALS);
    // Slot 0 holds the oldest goal, but being active protects it. The new warp goal therefore
    // takes slot 1, the next oldest, which held priority 11.
    aip.active_goal = 0;
    add("Alpha 2", "( ai-warp-out 90 )");
    EXPECT_EQ(aip.goals[0].priority, 10);
    EXPECT_EQ(aip.goals[1].goal_code, AI_GOAL_WARP);

    // A wing goal finds no free slot: dropped with a log line.
    const ai_goal wing_goal = aip.goals[1];
    // Reading the log here discards earlier messages, so the search below can match only what the
    // copy writes.
    m_game.read_new_log();
    ai_goal_copy_wing_goal_to_ship(&wing_goal, &aip);
    EXPECT_NE(m_game.read_new_log().find(
                  "Unable to assign wing goal to ship Alpha 2; the ship goals are already filled to capacity"),
        std::string::npos);
    // The failed copy must leave the array as it was: warp still in slot 1 and priority 12 in slot
    // 2. A -1 for the priority matches any priority, and the result is the slot, or -1 if nothing
    // fits.
    EXPECT_EQ(ai_goal_find(aip.goals, AI_GOAL_WARP, -1, -1), 1);
    EXPECT_EQ(aip.goals[2].priority, 12);

    ai_goals_clear_all(&aip);
    EXPECT_EQ(ai_goals_count(aip.goals), 0);
    // Clearing does more than empty the slots: it also drops the active goal and puts the ship
    // back into its default mode.
    EXPECT_EQ(aip.active_goal, AI_GOAL_NONE);
    EXPECT_EQ(aip.mode, AIM_ATTACK); // the default behaviour of a fighter
}

TEST_F(AiGoals, AWingWithNoWavesLeftGivesItsGoalToThePresentMembersOnly)
{
    wing& alpha = wing_named("Alpha");
    // The test depends on the mission giving Alpha no further waves, so that is checked before
    // anything is added.
    ASSERT_EQ(alpha.num_waves - alpha.current_wave, 0);
    ai_goals_clear_wing(&alpha);
    ai_goal_add_for_wing(goal("( ai-chase-any 33 )"), &alpha);
    for (const char* member : {"Alpha 1", "Alpha 2"}) {
        // The goal is copied into the members' own arrays, in slot 0 and marked as a wing goal, so
        // each ship can be tested without looking at the wing.
        EXPECT_EQ(ai_goal_find(ai_of(member).goals, AI_GOAL_CHASE_ANY, -1, 33), 0) << member;
        EXPECT_EQ(ai_of(member).goals[0].goal_type, AIG_TYPE_SEXP_WING) << member;
    }
    // With no later wave to inherit the goal, the wing's own list stays empty.
    EXPECT_EQ(ai_goals_count(alpha.ai_goals), 0);

    // A wing with a wave to come keeps the goal for it too.
    wing& beta = wing_named("Beta");
    ASSERT_GT(beta.num_waves - beta.current_wave, 0);
    ai_goal_add_for_wing(goal("( ai-chase-any 34 )"), &beta);
    EXPECT_EQ(ai_goal_find(beta.ai_goals, AI_GOAL_CHASE_ANY, -1, 34), 0);

    // The wing's list holds nothing to remove, so the removal has to reach the copies held by the
    // members.
    ai_goal_remove_by_sexp_for_wing(goal("( ai-chase-any 33 )"), &alpha);
    EXPECT_EQ(ai_goal_find(ai_of("Alpha 2").goals, AI_GOAL_CHASE_ANY, -1, -1), -1);
}

TEST_F(AiGoals, RemovalMatchesKindAndPriorityNotTheTarget)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    add("Alpha 2", "( ai-chase \"Courier\" 50 )");
    add("Alpha 2", "( ai-chase \"Gunship\" 60 )");
    add("Alpha 2", "( ai-disable-ship \"Gunship\" 70 )");
    add("Alpha 2", "( ai-disarm-ship \"Gunship\" 70 )");

    // The formula names Gunship, but the goal at priority 50 is on Courier and is still the one
    // removed. The call returns the freed slot.
    EXPECT_EQ(ai_goal_remove_by_sexp(goal("( ai-chase \"Gunship\" 50 )"), aip.goals), 0);
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_NONE);
    // Removal empties a slot without moving the later goals down, so slot numbers remain valid.
    EXPECT_STREQ(aip.goals[1].target_name, "Gunship");
    EXPECT_EQ(ai_goal_remove_by_sexp(goal("( ai-chase \"Gunship\" 60 )"), aip.goals), 1);
    // The same formula a second time finds nothing and returns -1.
    EXPECT_EQ(ai_goal_remove_by_sexp(goal("( ai-chase \"Gunship\" 60 )"), aip.goals), -1);

    // Slots 2 and 3 share target and priority and differ just in kind, so disarm must pick slot 3
    // and leave the disable goal in slot 2.
    EXPECT_EQ(ai_goal_remove_by_sexp(goal("( ai-disarm-ship \"Gunship\" 70 )"), aip.goals), 3);
    EXPECT_EQ(aip.goals[2].goal_code, AI_GOAL_DISABLE_SHIP);
}

TEST_F(AiGoals, RenamesRetargetOrRemoveTheGoalsOfTheirKind)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    add("Alpha 2", "( ai-chase \"Courier\" 50 )");
    add("Alpha 2", "( ai-guard \"Courier\" 40 )");
    // This goal uses the same text as a ship class name, to show that the kind of reference
    // matters as well as the spelling.
    add("Alpha 2", "( ai-chase-ship-class \"Courier\" 30 )");
    add("Alpha 2", "( ai-waypoints \"Patrol\" 20 )");

    // Names are compared without regard to case, but Courier counts as a ship here, not as a wing
    // or a player.
    EXPECT_EQ(ai_goals_query_referenced(aip.goals, KEST_REF_SHIP, "COURIER"), 1);
    EXPECT_EQ(ai_goals_query_referenced(aip.goals, KEST_REF_WING, "Courier"), 0);
    EXPECT_EQ(ai_goals_query_referenced(aip.goals, KEST_REF_PLAYER, "Courier"), 0);
    EXPECT_EQ(ai_goals_query_referenced(aip.goals, KEST_REF_PATH, "patrol"), 1);

    ai_update_goal_references(aip.goals, KEST_REF_SHIP, "Courier", "Runner");
    EXPECT_STREQ(aip.goals[0].target_name, "Runner");
    EXPECT_STREQ(aip.goals[1].target_name, "Runner");
    EXPECT_STREQ(aip.goals[2].target_name, "Courier"); // a ship class name is no ship reference

    // A new name in angle brackets stands for a deleted object: the goals on it are removed rather
    // than retargeted. The path goal is of another kind and stays.
    ai_update_goal_references(aip.goals, KEST_REF_SHIP, "Runner", "<Runner>");
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_NONE);
    EXPECT_EQ(aip.goals[1].goal_code, AI_GOAL_NONE);
    EXPECT_EQ(aip.goals[3].goal_code, AI_GOAL_WAYPOINTS);

    // Kind 7 is not a known reference kind. Two goals are left, yet the count rises by
    // MAX_AI_GOALS, so empty slots warn as well, and no name is changed.
    const int warnings = warning_count;
    ai_update_goal_references(aip.goals, 7, "Patrol", "Other");
    EXPECT_EQ(warning_count, warnings + MAX_AI_GOALS);
    EXPECT_STREQ(aip.goals[3].target_name, "Patrol");
}

// The harness has started the translations these go through.
TEST_F(AiGoals, VerbsAndSkillLevelNames)
{
    const char* const names[] = {"Very Easy", "Easy", "Medium", "Hard", "Insane"};
    for (int level = 0; level < NUM_SKILL_LEVELS; ++level) {
        EXPECT_STREQ(skill_level_name(level), names[level]);
        EXPECT_STREQ(skill_level_name(level, true), names[level]);
    }
    // Verbs that take a target end in a space so that a name can follow directly; waypoints stands
    // alone and has none.
    EXPECT_STREQ(ai_goal_verb(AI_GOAL_FLY_TO_SHIP), "rendezvous with ");
    EXPECT_STREQ(ai_goal_verb(AI_GOAL_CHASE_SHIP_CLASS), "attack ");
    EXPECT_STREQ(ai_goal_verb(AI_GOAL_WAYPOINTS_ONCE), "waypoints");
    // Some goals have no verb, so callers must be ready for a null pointer.
    EXPECT_EQ(ai_goal_verb(AI_GOAL_PLAY_DEAD), nullptr);
}

// Adds nothing to the fixture; it gives the tests about whole AI records a group of their own.
class AiRecords : public AiGoals {};

TEST_F(AiRecords, ANewShipsRecordIsSetUpFromItsClassAndTheProfile)
{
    const int shipnum = GameHarness::ship_index("Alpha 2");
    const object& obj = Objects[Ships[shipnum].objnum];
    // The load put the ship into formation on the player; a new record starts
    // without a mode.
    Ai_info[Ships[shipnum].ai_index].mode = AIM_NONE;
    // Runs the setup again on a ship that already has a record, so the checks below see fresh
    // values instead of what the mission load left.
    ai_object_setup(Ships[shipnum].objnum);
    const ai_info& aip = ai_of("Alpha 2");
    EXPECT_EQ(aip.shipnum, shipnum);
    EXPECT_EQ(aip.mode, AIM_NONE);
    EXPECT_EQ(aip.active_goal, AI_GOAL_NONE);
    EXPECT_EQ(aip.ignore_objnum, IGNORE_SLOT_EMPTY);
    for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
        EXPECT_EQ(aip.ignore_new_objnums[i], IGNORE_SLOT_EMPTY) << i;
    }
    // The point to hold lies 100 ahead of the ship and 10 to its right, along the ship's own axes.
    EXPECT_NEAR(aip.stay_still_pos.x, obj.pos.x + 100 * obj.orient.fvec.x + 10 * obj.orient.rvec.x, 1e-3);
    EXPECT_NEAR(aip.stay_still_pos.z, obj.pos.z + 100 * obj.orient.fvec.z + 10 * obj.orient.rvec.z, 1e-3);
    // (15 - 3 x skill) x 500 to 999 ms at skill 0.
    const int wait = stamp_until(aip.choose_enemy_time);
    // At skill 0 the factor is 15, so the wait falls between 7500 and 14985 ms. The upper bound
    // holds because time can only have passed since the stamp was set.
    EXPECT_GE(wait, 15 * 500);
    EXPECT_LE(wait, 15 * 999);

    // The sample table's first class, with the profile's values where it
    // gives none.
    ASSERT_EQ(aip.ai_class, 0);
    EXPECT_FLOAT_EQ(aip.ai_accuracy, Ai_classes[0].ai_accuracy[0]);
    EXPECT_FLOAT_EQ(aip.ai_turn_time_scale, Ai_classes[0].ai_turn_time_scale[0]);
    // This delay is taken from the profile at the same skill level, whereas the two values above
    // come from the class.
    EXPECT_FLOAT_EQ(aip.ai_shield_manage_delay, ai_profile_current()->shield_manage_delay[0]);
}

TEST_F(AiRecords, RecordsRunOutAndTheMissionStartFreesThem)
{
    int taken = 0;
    for (int i = 0; i < MAX_AI_INFO; ++i) {
        // A record with shipnum -1 is free, so giving the free ones an owner fills the table
        // without creating ships.
        if (Ai_info[i].shipnum == -1) {
            Ai_info[i].shipnum = MAX_SHIPS - 1;
            ++taken;
        }
    }
    ASSERT_GT(taken, 0);
    {
        // A global that later tests share, so it is saved here and put back after the catch block.
        const bool noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = false;
        kest::testing::ScopedExceptionMode exceptions;
        try {
            ai_get_slot(3);
            // Reached only if no exception is thrown. ADD_FAILURE records the failure and carries
            // on, so the saved setting is still restored.
            ADD_FAILURE() << "no error";
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_NE(std::string(e.what()).find("Couldn't get AI slot, please tell a coder!"), std::string::npos);
        }
        Cmdline_noninteractive = noninteractive;
    }
    // Frees the records filled by hand above together with those of the loaded ships, and restarts
    // goal signatures at 0.
    ai_level_init();
    for (const ai_info& aip : Ai_info) {
        EXPECT_EQ(aip.shipnum, -1);
    }
    EXPECT_EQ(Goal_signature_counter, 0);
    // With the table empty, the first free record is number 0. Freeing it sets its owner back to
    // -1.
    EXPECT_EQ(ai_get_slot(3), 0);
    ai_free_slot(0);
    EXPECT_EQ(Ai_info[0].shipnum, -1);
}

// Needs no mission, so it runs without the harness fixture.
TEST(AiTargetNames, NamesArePooledWithoutRegardToCase)
{
    int first = -1;
    int second = -1;
    const char* alpha = ai_goal_target_name_intern("Alpha", &first);
    const char* upper = ai_goal_target_name_intern("ALPHA", &second);
    EXPECT_EQ(alpha, upper);
    EXPECT_EQ(first, second);
    // The spelling seen first is the one kept: asking for ALPHA returns the stored Alpha, with the
    // same pointer and index.
    EXPECT_STREQ(upper, "Alpha");
    int other = -1;
    EXPECT_NE(ai_goal_target_name_intern("Omega", &other), alpha);
    EXPECT_NE(other, first);
}

TEST(AiConsole, NebulaSecRangeToggles)
{
    const bool before = Nebula_sec_range;
    // Without an argument the command flips the flag; with one it sets the given value, whatever
    // the flag was before.
    GameHarness::run_console("nebula_sec_range");
    EXPECT_NE(Nebula_sec_range, before);
    GameHarness::run_console("nebula_sec_range false");
    EXPECT_FALSE(Nebula_sec_range);
}

} // namespace

namespace {

// Adds a helper that runs a ship's goals once by hand, so a test decides exactly when they are
// checked, sorted and executed.
class AiGoalProcessing : public AiGoals {
protected:
    // The goal code wants an object number, which is the distance of the object from the start of
    // Objects.
    void process(const char* ship) { ai_goals_process(GameHarness::ship_object(ship) - Objects, &ai_of(ship)); }
    static const char* top_target(const char* ship)
    {
        const ai_goal& top = ai_of(ship).goals[0];
        // A goal without a target has a null name; an empty string lets the caller compare text in
        // either case.
        return top.target_name != nullptr ? top.target_name : "";
    }
};

// The top goal by priority and age is executed; a newer goal of equal
// priority replaces it, an unchanged one is not started again.
TEST_F(AiGoalProcessing, PriorityThenAgeChoosesTheExecutedGoal)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    add("Alpha 2", "( ai-chase \"Courier\" 50 )");
    add("Alpha 2", "( ai-guard \"Gunship\" 70 )");
    // Processing sorts the array, so the guard goal moves from slot 1 to slot 0 because 70 beats
    // 50. From here on slot numbers no longer follow the order of adding.
    process("Alpha 2");
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_GUARD);
    EXPECT_EQ(aip.active_goal, 0);
    EXPECT_EQ(aip.mode, AIM_GUARD);

    // Unchanged: the mode a reaction set stays.
    aip.mode = AIM_EVADE;
    process("Alpha 2");
    // Had the guard goal been started again, the mode would be back at AIM_GUARD.
    EXPECT_EQ(aip.mode, AIM_EVADE);

    // Lets time pass so the next goal is issued later than the guard goal. Both have priority 70,
    // and the issue time decides between them.
    m_game.step(10);
    add("Alpha 2", "( ai-chase \"Cargo 1\" 70 )");
    process("Alpha 2");
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_CHASE);
    EXPECT_STREQ(top_target("Alpha 2"), "Cargo 1");
    EXPECT_EQ(aip.mode, AIM_ATTACK);
    // The goals that lost stay in the array and can run later.
    EXPECT_EQ(ai_goals_count(aip.goals), 3);
}

// A target still to arrive holds the goal and the ship does nothing; once it
// arrives the goal runs.
TEST_F(AiGoalProcessing, AGoalOnAShipStillToArriveWaitsForIt)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    add("Alpha 2", "( ai-chase \"Raider\" 80 )");
    // Adding a goal on a ship that is not there yet succeeds; the wait is decided when goals are
    // processed.
    ASSERT_EQ(aip.goals[0].goal_code, AI_GOAL_CHASE);
    process("Alpha 2");
    ASSERT_EQ(aip.goals[0].goal_code, AI_GOAL_CHASE);
    EXPECT_TRUE(aip.goals[0].flags[AI::Goal_Flags::Held]);
    EXPECT_EQ(aip.mode, AIM_NONE);
    // A held goal is not active even though it sits in slot 0, so code must not take the top slot
    // for the running goal.
    EXPECT_EQ(aip.active_goal, AI_GOAL_NONE);

    ASSERT_TRUE(m_game.arrive("Raider"));
    // A frame runs after the arrival, and the goal is looked at again by the next processing,
    // which clears the hold.
    m_game.step();
    process("Alpha 2");
    EXPECT_FALSE(aip.goals[0].flags[AI::Goal_Flags::Held]);
    EXPECT_EQ(aip.active_goal, 0);
    EXPECT_EQ(aip.mode, AIM_ATTACK);
    EXPECT_EQ(aip.target_objnum, GameHarness::ship_object("Raider") - Objects);
}

TEST_F(AiGoalProcessing, OrderOfGoals)
{
    // Builds bare records with just the fields that the comparison is tested on, so no mission
    // data can affect the order.
    auto make = [](int code, int priority, fix issued, bool overrides) {
        ai_goal g;
        g.goal_code = code;
        g.priority = priority;
        g.time_issued = issued;
        g.signature = 1;
        if (overrides) {
            g.flags.set(AI::Goal_Flags::Overrides_order);
        }
        return g;
    };
    const ai_goal form = make(AI_GOAL_FORM_ON_WING, 99, 0, true);
    const ai_goal chase = make(AI_GOAL_CHASE, 200, 0, false);
    const ai_goal dead = make(AI_GOAL_PLAY_DEAD, 100, 0, false);
    const ai_goal dead_low = make(AI_GOAL_PLAY_DEAD, 50, 0, false);
    const ai_goal newer = make(AI_GOAL_CHASE, 200, 65536, false);
    ai_goal held = make(AI_GOAL_CHASE, 200, 65536, true);
    held.flags.set(AI::Goal_Flags::Held);

    // A negative result puts the first goal ahead. Form-on-wing has 99 against 200 but carries the
    // override flag, which outranks priority.
    EXPECT_LT(ai_goal_compare(&form, &chase), 0);
    EXPECT_GT(ai_goal_compare(&chase, &form), 0);
    // Play-dead is weighed against an overriding goal by priority: 100 beats 99, while 50 loses.
    EXPECT_LT(ai_goal_compare(&dead, &form), 0);
    EXPECT_GT(ai_goal_compare(&dead_low, &form), 0);
    // At equal priority the later issue time goes first, and a goal compared with itself gives 0,
    // as a sort needs.
    EXPECT_LT(ai_goal_compare(&newer, &chase), 0);
    EXPECT_EQ(ai_goal_compare(&chase, &chase), 0);
    // Being held outweighs everything else: this goal has priority 200, the later time and the
    // override flag, yet sorts behind a goal of priority 50.
    EXPECT_GT(ai_goal_compare(&held, &dead_low), 0);
}

// Paths, departures and the goals that end themselves.
TEST_F(AiGoalProcessing, PathsAndDepartures)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    m_game.read_new_log();
    // The path name is not checked when the goal is added. Processing looks it up, logs the
    // failure and deletes the goal.
    add("Alpha 2", "( ai-waypoints \"Nowhere\" 80 )");
    process("Alpha 2");
    const std::string log = m_game.read_new_log();
    EXPECT_NE(log.find("Unknown waypoint list Nowhere - not found in mission file.  Killing ai goal"),
        std::string::npos)
        << log;
    EXPECT_EQ(ai_goals_count(aip.goals), 0);

    add("Alpha 2", "( ai-waypoints-once \"Patrol\" 80 )");
    process("Alpha 2");
    EXPECT_EQ(aip.mode, AIM_WAYPOINTS);
    // After processing, the goal carries a pointer to the path it found by name.
    EXPECT_NE(aip.goals[0].wp_list, nullptr);

    // Priority 90 beats the running path goal's 80, so this one takes over on the next call.
    add("Alpha 2", "( ai-warp-out 90 )");
    process("Alpha 2");
    EXPECT_EQ(aip.mode, AIM_WARP_OUT);
    EXPECT_NE(m_game.read_new_log().find("Setting mode to warpout\n"), std::string::npos);
}

// A player's order to attack a weapon names that weapon's slot and its
// object's signature, so the goal holds while the weapon flies; a warp
// order by path number names that path, or none when there is no such path.
TEST_F(AiGoalProcessing, OrdersNameTheWeaponTheyChaseAndThePathTheyWarpBy)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    const object* from = GameHarness::ship_object("Courier");
    ASSERT_NE(from, nullptr);
    // The weapon is fired from Courier's position, with Courier as its parent object.
    const int weapon_objnum =
        weapon_create(&from->pos, &from->orient, weapon_info_lookup("Dart"), OBJ_INDEX(from));
    ASSERT_GE(weapon_objnum, 0);
    const int weapon_slot = Objects[weapon_objnum].instance;

    // For this order the fourth argument is the weapon's slot, not an object number, which is why
    // it is taken from the object's instance.
    ai_goal_order_ship(AIG_TYPE_PLAYER_SHIP, AI_GOAL_CHASE_WEAPON, weapon_slot, nullptr, &aip);
    EXPECT_EQ(aip.goals[0].target_instance, weapon_slot);
    EXPECT_EQ(aip.goals[0].target_signature, Objects[weapon_objnum].signature);
    process("Alpha 2");
    ASSERT_EQ(aip.goals[0].goal_code, AI_GOAL_CHASE_WEAPON) << "the order is kept while its weapon flies";
    // Once processed, the ship's target is given as an object number, the other way of naming the
    // same weapon.
    EXPECT_EQ(aip.target_objnum, weapon_objnum);

    const struct {
        int submode;
        const waypoint_list* path;
    } warps[] = {{0, waypoint_list_by_index(0)}, {-1, nullptr}, {40, nullptr}};
    // If the mission had no path, the first row would compare null with null and prove nothing.
    ASSERT_NE(warps[0].path, nullptr);
    for (const auto& warp : warps) {
        // An empty array makes the next order land in slot 0, where the checks look.
        ai_goals_clear_all(&aip);
        ai_goal_order_ship(AIG_TYPE_PLAYER_SHIP, AI_GOAL_WARP, warp.submode, nullptr, &aip);
        EXPECT_EQ(aip.goals[0].wp_list, warp.path) << "path " << warp.submode;
        // In a warp order the submode picks a path, so it must not end up as a target instance.
        // Indexes -1 and 40 name no path and leave the pointer null.
        EXPECT_EQ(aip.goals[0].target_instance, -1);
    }
}

// A ship (or wing) the player told to depart takes its usual way out rather
// than the warp its goal asks for.
TEST_F(AiGoalProcessing, AnOrderedDepartureTakesTheUsualWayOut)
{
    ship& shipr = Ships[GameHarness::ship_object("Alpha 2")->instance];
    for (const bool by_wing : {false, true}) {
        SCOPED_TRACE(by_wing);
        // The second argument is the value to set, so the ship's flag is on in the first round and
        // off in the second, leaving the wing's flag to act alone.
        shipr.flags.set(Ship::Ship_Flags::Departure_ordered, !by_wing);
        if (by_wing) {
            Wings[shipr.wingnum].flags |= WF_DEPARTURE_ORDERED;
        }
        // Empties the log so that each round is judged by its own messages.
        m_game.read_new_log();
        EXPECT_TRUE(mission_do_departure(GameHarness::ship_object("Alpha 2"), true));
        const std::string log = m_game.read_new_log();
        EXPECT_NE(log.find("Looks like we were ordered to depart; initiating the standard departure logic\n"),
            std::string::npos)
            << log;
        EXPECT_EQ(log.find("Our current goal is to warp!"), std::string::npos) << log;
    }
    // The second round left the wing flagged, and the wing belongs to the shared mission data.
    Wings[shipr.wingnum].flags &= ~WF_DEPARTURE_ORDERED;
}

// A dock goal whose docking point is taken by another ship first undocks
// from that ship.
TEST_F(AiGoalProcessing, ATakenDockingPointAddsOneUndockGoalRunFirst)
{
    ai_info& aip = ai_of("Courier");
    ai_goals_clear_all(&aip);
    object* courier = GameHarness::ship_object("Courier");
    // Courier is already docked with Cargo 1 in this mission, and the point it uses there is the
    // one the new goal will ask for.
    const int point = dock_point_used_with(courier, GameHarness::ship_object("Cargo 1"));
    ASSERT_GE(point, 0);
    Ships[courier->instance].flags.remove(Ship::Ship_Flags::Disabled);
    // Takes the name of the occupied point from the model, so the conflict does not rest on a name
    // written into the test.
    const std::string docker = model_dock_name(Ship_info[Ships[courier->instance].ship_info_index].model_num, point);
    add("Courier", "( ai-dock \"Alpha 2\" \"" + docker + "\" \"topdock\" 60 )");
    auto undocks = [&aip] {
        int count = 0;
        // Walks all the slots rather than stopping at the first match, so a duplicate would show.
        for (const ai_goal& g : aip.goals) {
            count += g.goal_code == AI_GOAL_UNDOCK ? 1 : 0;
        }
        return count;
    };
    // Validation and sorting alone: the sample models have no dock paths to
    // fly, so executing the undock would end it at once.
    ai_goals_validate(OBJ_INDEX(courier), &aip);
    // The undock goal has priority 200 against the dock goal's 60, so sorting brings it to slot 0.
    // The dock goal is held until the point is free.
    ai_goals_sort(aip.goals);
    EXPECT_EQ(undocks(), 1);
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_UNDOCK);
    EXPECT_EQ(aip.goals[0].priority, 200);
    EXPECT_EQ(aip.goals[0].goal_type, AIG_TYPE_DYNAMIC);
    EXPECT_STREQ(top_target("Courier"), "Cargo 1");
    EXPECT_EQ(aip.goals[1].goal_code, AI_GOAL_DOCK);
    EXPECT_TRUE(aip.goals[1].flags[AI::Goal_Flags::Held]);

    // Validating again while the dock goal waits adds no second undock goal.
    ai_goals_validate(OBJ_INDEX(courier), &aip);
    // A check that runs repeatedly would otherwise fill the array with undock goals.
    EXPECT_EQ(undocks(), 1);
}

// The dynamic undock goal keeps its own copy of the partner's name.
TEST_F(AiGoalProcessing, ADynamicGoalKeepsItsTargetNameWhenTheBufferChanges)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    char name[NAME_LENGTH] = "Cargo 1";
    ai_add_dynamic_goal(&aip, AI_GOAL_UNDOCK, name, false);
    // If the goal had stored the address of this buffer, its target would now read Overwritten.
    std::strcpy(name, "Overwritten");
    // Looks for priority 200, which the call did not pass in: dynamic goals get it by themselves.
    const int slot = ai_goal_find(aip.goals, AI_GOAL_UNDOCK, -1, 200);
    ASSERT_GE(slot, 0);
    EXPECT_STREQ(aip.goals[slot].target_name, "Cargo 1");
    EXPECT_EQ(aip.goals[slot].ai_submode, AIS_UNDOCK_0);
    EXPECT_TRUE(aip.goals[slot].flags[AI::Goal_Flags::Overrides_order]);
}

// The player's wing flies on the player after the load; the goal that did it
// is gone once executed.
TEST_F(AiGoalProcessing, ThePlayersWingFormsOnThePlayerAfterTheLoad)
{
    const ai_info& aip = ai_of("Alpha 2");
    // The formation shows in the flag and the goal object, which remain after the goal itself has
    // left the array.
    EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Formation_object]);
    EXPECT_EQ(aip.goal_objnum, GameHarness::ship_object("Alpha 1") - Objects);

    // Despite its name, this is Alpha 2's record again, the same one that aip refers to.
    ai_info& beta = ai_of("Alpha 2");
    ai_goals_clear_all(&beta);
    ai_wing_add_form_on_goals(wing_name_lookup("Alpha", true));
    // The goals made for the wing have priority 10 and count as orders from the player to the
    // ship.
    const int slot = ai_goal_find(beta.goals, AI_GOAL_FORM_ON_WING, -1, 10);
    ASSERT_GE(slot, 0);
    EXPECT_STREQ(beta.goals[slot].target_name, "Alpha 1");
    EXPECT_EQ(beta.goals[slot].goal_type, AIG_TYPE_PLAYER_SHIP);
    // The player's own ship leads the formation and gets no goal to form on itself.
    EXPECT_EQ(ai_goal_find(ai_of("Alpha 1").goals, AI_GOAL_FORM_ON_WING, -1, -1), -1);
}

// A disarm order purges the chase goals of ship types that ignore a
// crippled ship of the target's type.
TEST_F(AiGoalProcessing, ADisarmOrderPurgesTheChaseGoalsOfTypesThatIgnoreTheCrippled)
{
    ai_info& a2 = ai_of("Alpha 2");
    ai_goals_clear_all(&a2);
    // Two goals of equal priority, one on the ship and one on a wing, so the difference in outcome
    // comes from the kind of goal and its target.
    add("Alpha 2", "( ai-chase \"Gunship\" 40 )");
    add("Alpha 2", "( ai-chase-wing \"Beta\" 40 )");
    ai_info& courier = ai_of("Courier");
    ai_goals_clear_all(&courier);
    add("Courier", "( ai-disarm-ship \"Gunship\" 60 )");

    const int gun_type = ship_type_of_ship(GameHarness::ship_index("Gunship"));
    ASSERT_GE(gun_type, 0);
    const int a2_type = ship_type_of_ship(GameHarness::ship_index("Alpha 2"));
    ASSERT_GE(a2_type, 0);
    // A list in the shared ship type table. It is replaced for a single call and put back before
    // the checks, so a failed check cannot leave it changed.
    std::vector<int>& ignorers = Ship_types[gun_type].ignored_on_cripple_by;
    const std::vector<int> kept = ignorers;
    ignorers = {a2_type};
    process("Courier");
    ignorers = kept;

    // Courier's processing marks goals in another ship's array but does not take them out.
    EXPECT_TRUE(a2.goals[ai_goal_find(a2.goals, AI_GOAL_CHASE, -1, 40)].flags[AI::Goal_Flags::Marked_for_removal]);
    EXPECT_FALSE(
        a2.goals[ai_goal_find(a2.goals, AI_GOAL_CHASE_WING, -1, 40)].flags[AI::Goal_Flags::Marked_for_removal]);
    // The marked goal disappears when its own ship is processed, so slots change only during that
    // ship's turn.
    process("Alpha 2");
    EXPECT_EQ(ai_goal_find(a2.goals, AI_GOAL_CHASE, -1, -1), -1);
}

// In the editor the load leaves the designer's goals as written.
TEST_F(AiGoalProcessing, TheEditorsLoadChangesNoGoal)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    add("Alpha 2", "( ai-ignore \"Gunship\" 40 )");
    // Nowhere is not a path of the mission. PathsAndDepartures shows such a goal being deleted by
    // processing, while here it has to survive.
    add("Alpha 2", "( ai-waypoints \"Nowhere\" 30 )");
    add("Alpha 2", "( ai-stay-still \"Patrol\" 20 )");
    const int mode = aip.mode;
    const bool kept = Kest_running;
    // Set for this one call and then restored, because the flag is global and changes how the game
    // code behaves.
    Kest_running = true;
    ai_goals_post_mission_load();
    Kest_running = kept;
    EXPECT_EQ(ai_goals_count(aip.goals), 3);
    // Not starting a goal matters as much as not deleting one, so the mode has to be unchanged
    // too.
    EXPECT_EQ(aip.mode, mode);
}

TEST_F(AiGoalProcessing, ShipTypesChooseTheirGoals)
{
    const int alpha = GameHarness::ship_index("Alpha 2");
    const int cargo = GameHarness::ship_index("Cargo 1");
    EXPECT_EQ(ai_goal_valid_for_ship(alpha, AI_GOAL_NONE), 1);
    EXPECT_EQ(ai_goal_valid_for_ship(alpha, AI_GOAL_FORM_ON_WING), 1);
    // No goal at all is valid even for cargo, while a chase goal is refused. The result is an int,
    // 1 for allowed and 0 for not.
    EXPECT_EQ(ai_goal_valid_for_ship(cargo, AI_GOAL_NONE), 1);
    EXPECT_EQ(ai_goal_valid_for_ship(cargo, AI_GOAL_CHASE), 0);
}

} // namespace
