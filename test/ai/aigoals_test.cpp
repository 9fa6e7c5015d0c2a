// AI records and goals on the harness's fixture mission.
#include "ai/ai.h"
#include "ai/aigoals.h"

#include "game_harness.h"
#include "kest_testing.h"

#include "globalincs/switches.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/sexp/sexp.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using kest::testing::GameHarness;

class AiGoals : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game.keep_log_category("AI");
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
    }

    static ai_info& ai_of(const char* ship)
    {
        const int shipnum = GameHarness::ship_index(ship);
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
        const int node = m_game.formula(text);
        EXPECT_GE(node, 0) << text << "\n" << m_game.load_log();
        return node;
    }

    void add(const char* ship, const std::string& text)
    {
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
            EXPECT_EQ(record.target_name, ai_goal_target_name_intern(c.target, &index)) << c.text;
            EXPECT_EQ(record.target_pool_index, index) << c.text;
        }
    }
    EXPECT_NE(log.find("bashing sexpression priority of goal ai-chase from 250 to 200."), std::string::npos) << log;
}

TEST_F(AiGoals, DockGoalsHoldTheirPointsByPooledName)
{
    ai_goal record;
    ai_goal_fill_from_sexp(goal("( ai-dock \"Courier\" \"port\" \"bay1\" 80 )"), AIG_TYPE_SEXP_SHIP, &record, "Alpha 2");
    EXPECT_EQ(record.goal_code, AI_GOAL_DOCK);
    EXPECT_EQ(record.ai_submode, AIS_DOCK_0);
    EXPECT_EQ(record.priority, 80);
    EXPECT_EQ(record.docker.name, ai_dock_name_intern("PORT"));
    EXPECT_EQ(record.dockee.name, ai_dock_name_intern("bay1"));
    EXPECT_FALSE(record.flags[AI::Goal_Flags::Docker_index_valid]);
    EXPECT_FALSE(record.flags[AI::Goal_Flags::Dockee_index_valid]);

    // Past the pool's 25 names it grows; pooled names stay readable.
    const char* port = record.docker.name;
    for (int i = 0; i < MAX_AI_DOCK_NAMES + 2; ++i) {
        ai_dock_name_intern(("point " + std::to_string(i)).c_str());
    }
    EXPECT_GT(Num_ai_dock_names, MAX_AI_DOCK_NAMES);
    EXPECT_STREQ(port, "port");

    ai_goal subsystem;
    ai_goal_fill_from_sexp(goal("( ai-destroy-subsystem \"Gunship\" \"turret01\" 45 ( true ) )"), AIG_TYPE_SEXP_SHIP,
        &subsystem, "Alpha 2");
    EXPECT_STREQ(subsystem.docker.name, "turret01");
    EXPECT_TRUE(subsystem.flags[AI::Goal_Flags::Subsystem_by_name]);
    EXPECT_TRUE(subsystem.flags[AI::Goal_Flags::Attack_friendly]);
    EXPECT_EQ(subsystem.priority, 45);

    ai_goal unfriendly;
    ai_goal_fill_from_sexp(goal("( ai-chase \"Gunship\" 45 ( false ) )"), AIG_TYPE_SEXP_SHIP, &unfriendly, "Alpha 2");
    EXPECT_FALSE(unfriendly.flags[AI::Goal_Flags::Attack_friendly]);
}

TEST_F(AiGoals, ASixthGoalReplacesTheOldestThatIsNotActive)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        add("Alpha 2", "( ai-chase \"Gunship\" " + std::to_string(10 + i) + " )");
        m_game.step();
    }
    EXPECT_EQ(ai_goals_count(aip.goals), MAX_AI_GOALS);
    aip.active_goal = 0;
    add("Alpha 2", "( ai-warp-out 90 )");
    EXPECT_EQ(aip.goals[0].priority, 10);
    EXPECT_EQ(aip.goals[1].goal_code, AI_GOAL_WARP);

    // A wing goal finds no free slot: dropped with a log line.
    const ai_goal wing_goal = aip.goals[1];
    m_game.read_new_log();
    ai_goal_copy_wing_goal_to_ship(&wing_goal, &aip);
    EXPECT_NE(m_game.read_new_log().find(
                  "Unable to assign wing goal to ship Alpha 2; the ship goals are already filled to capacity"),
        std::string::npos);
    EXPECT_EQ(ai_goal_find(aip.goals, AI_GOAL_WARP, -1, -1), 1);
    EXPECT_EQ(aip.goals[2].priority, 12);

    ai_goals_clear_all(&aip);
    EXPECT_EQ(ai_goals_count(aip.goals), 0);
    EXPECT_EQ(aip.active_goal, AI_GOAL_NONE);
    EXPECT_EQ(aip.mode, AIM_ATTACK); // the default behaviour of a fighter
}

TEST_F(AiGoals, AWingWithNoWavesLeftGivesItsGoalToThePresentMembersOnly)
{
    wing& alpha = wing_named("Alpha");
    ASSERT_EQ(alpha.num_waves - alpha.current_wave, 0);
    ai_goals_clear_wing(&alpha);
    ai_goal_add_for_wing(goal("( ai-chase-any 33 )"), &alpha);
    for (const char* member : {"Alpha 1", "Alpha 2"}) {
        EXPECT_EQ(ai_goal_find(ai_of(member).goals, AI_GOAL_CHASE_ANY, -1, 33), 0) << member;
        EXPECT_EQ(ai_of(member).goals[0].goal_type, AIG_TYPE_SEXP_WING) << member;
    }
    EXPECT_EQ(ai_goals_count(alpha.ai_goals), 0);

    // A wing with a wave to come keeps the goal for it too.
    wing& beta = wing_named("Beta");
    ASSERT_GT(beta.num_waves - beta.current_wave, 0);
    ai_goal_add_for_wing(goal("( ai-chase-any 34 )"), &beta);
    EXPECT_EQ(ai_goal_find(beta.ai_goals, AI_GOAL_CHASE_ANY, -1, 34), 0);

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

    EXPECT_EQ(ai_goal_remove_by_sexp(goal("( ai-chase \"Gunship\" 50 )"), aip.goals), 0);
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_NONE);
    EXPECT_STREQ(aip.goals[1].target_name, "Gunship");
    EXPECT_EQ(ai_goal_remove_by_sexp(goal("( ai-chase \"Gunship\" 60 )"), aip.goals), 1);
    EXPECT_EQ(ai_goal_remove_by_sexp(goal("( ai-chase \"Gunship\" 60 )"), aip.goals), -1);

    EXPECT_EQ(ai_goal_remove_by_sexp(goal("( ai-disarm-ship \"Gunship\" 70 )"), aip.goals), 3);
    EXPECT_EQ(aip.goals[2].goal_code, AI_GOAL_DISABLE_SHIP);
}

TEST_F(AiGoals, RenamesRetargetOrRemoveTheGoalsOfTheirKind)
{
    ai_info& aip = ai_of("Alpha 2");
    ai_goals_clear_all(&aip);
    add("Alpha 2", "( ai-chase \"Courier\" 50 )");
    add("Alpha 2", "( ai-guard \"Courier\" 40 )");
    add("Alpha 2", "( ai-chase-ship-class \"Courier\" 30 )");
    add("Alpha 2", "( ai-waypoints \"Patrol\" 20 )");

    EXPECT_EQ(ai_goals_query_referenced(aip.goals, KEST_REF_SHIP, "COURIER"), 1);
    EXPECT_EQ(ai_goals_query_referenced(aip.goals, KEST_REF_WING, "Courier"), 0);
    EXPECT_EQ(ai_goals_query_referenced(aip.goals, KEST_REF_PLAYER, "Courier"), 0);
    EXPECT_EQ(ai_goals_query_referenced(aip.goals, KEST_REF_PATH, "patrol"), 1);

    ai_update_goal_references(aip.goals, KEST_REF_SHIP, "Courier", "Runner");
    EXPECT_STREQ(aip.goals[0].target_name, "Runner");
    EXPECT_STREQ(aip.goals[1].target_name, "Runner");
    EXPECT_STREQ(aip.goals[2].target_name, "Courier"); // a ship class name is no ship reference

    ai_update_goal_references(aip.goals, KEST_REF_SHIP, "Runner", "<Runner>");
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_NONE);
    EXPECT_EQ(aip.goals[1].goal_code, AI_GOAL_NONE);
    EXPECT_EQ(aip.goals[3].goal_code, AI_GOAL_WAYPOINTS);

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
    EXPECT_STREQ(ai_goal_verb(AI_GOAL_FLY_TO_SHIP), "rendezvous with ");
    EXPECT_STREQ(ai_goal_verb(AI_GOAL_CHASE_SHIP_CLASS), "attack ");
    EXPECT_STREQ(ai_goal_verb(AI_GOAL_WAYPOINTS_ONCE), "waypoints");
    EXPECT_EQ(ai_goal_verb(AI_GOAL_PLAY_DEAD), nullptr);
}

class AiRecords : public AiGoals {};

TEST_F(AiRecords, ANewShipsRecordIsSetUpFromItsClassAndTheProfile)
{
    const int shipnum = GameHarness::ship_index("Alpha 2");
    const object& obj = Objects[Ships[shipnum].objnum];
    ai_object_setup(Ships[shipnum].objnum);
    const ai_info& aip = ai_of("Alpha 2");
    EXPECT_EQ(aip.shipnum, shipnum);
    EXPECT_EQ(aip.mode, AIM_NONE);
    EXPECT_EQ(aip.active_goal, AI_GOAL_NONE);
    EXPECT_EQ(aip.ignore_objnum, IGNORE_SLOT_EMPTY);
    for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
        EXPECT_EQ(aip.ignore_new_objnums[i], IGNORE_SLOT_EMPTY) << i;
    }
    EXPECT_NEAR(aip.stay_still_pos.x, obj.pos.x + 100 * obj.orient.fvec.x + 10 * obj.orient.rvec.x, 1e-3);
    EXPECT_NEAR(aip.stay_still_pos.z, obj.pos.z + 100 * obj.orient.fvec.z + 10 * obj.orient.rvec.z, 1e-3);
    // (15 - 3 x skill) x 500 to 999 ms at skill 0.
    const int wait = stamp_until(aip.choose_enemy_time);
    EXPECT_GE(wait, 15 * 500);
    EXPECT_LE(wait, 15 * 999);

    // The sample table's first class, with the profile's values where it
    // gives none.
    ASSERT_EQ(aip.ai_class, 0);
    EXPECT_FLOAT_EQ(aip.ai_accuracy, Ai_classes[0].ai_accuracy[0]);
    EXPECT_FLOAT_EQ(aip.ai_turn_time_scale, Ai_classes[0].ai_turn_time_scale[0]);
    EXPECT_FLOAT_EQ(aip.ai_shield_manage_delay, ai_profile_current()->shield_manage_delay[0]);
}

TEST_F(AiRecords, RecordsRunOutAndTheMissionStartFreesThem)
{
    int taken = 0;
    for (int i = 0; i < MAX_AI_INFO; ++i) {
        if (Ai_info[i].shipnum == -1) {
            Ai_info[i].shipnum = MAX_SHIPS - 1;
            ++taken;
        }
    }
    ASSERT_GT(taken, 0);
    {
        const bool noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = false;
        kest::testing::ScopedExceptionMode exceptions;
        try {
            ai_get_slot(3);
            ADD_FAILURE() << "no error";
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_NE(std::string(e.what()).find("Couldn't get AI slot, please tell a coder!"), std::string::npos);
        }
        Cmdline_noninteractive = noninteractive;
    }
    ai_level_init();
    for (const ai_info& aip : Ai_info) {
        EXPECT_EQ(aip.shipnum, -1);
    }
    EXPECT_EQ(Goal_signature_counter, 0);
    EXPECT_EQ(ai_get_slot(3), 0);
    ai_free_slot(0);
    EXPECT_EQ(Ai_info[0].shipnum, -1);
}

TEST(AiTargetNames, NamesArePooledWithoutRegardToCase)
{
    int first = -1;
    int second = -1;
    const char* alpha = ai_goal_target_name_intern("Alpha", &first);
    const char* upper = ai_goal_target_name_intern("ALPHA", &second);
    EXPECT_EQ(alpha, upper);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(upper, "Alpha");
    int other = -1;
    EXPECT_NE(ai_goal_target_name_intern("Omega", &other), alpha);
    EXPECT_NE(other, first);
}

TEST(AiConsole, NebulaSecRangeToggles)
{
    const bool before = Nebula_sec_range;
    GameHarness::run_console("nebula_sec_range");
    EXPECT_NE(Nebula_sec_range, before);
    GameHarness::run_console("nebula_sec_range false");
    EXPECT_FALSE(Nebula_sec_range);
}

} // namespace
