#include "mission_test_support.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "iff_defs/iff_defs.h"
#include "sexp/sexp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kest::testing::LogCapture;
using mission_testing::mission_parts;
using mission_testing::mission_text;
using mission_testing::MissionTest;

namespace {

class MissionEvents : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        // The assertion macro stops the setup if the helper fails. The class added here goes into
        // Ship_info, which the teardown clears.
        ASSERT_NO_FATAL_FAILURE(add_start_class());
    }
    void TearDown() override
    {
        Ship_info.clear();
        MissionTest::TearDown();
    }

    // Places the given sections in an otherwise complete mission and returns whether it loaded. It
    // does not reset the mission, so what an earlier load counted is still there unless the caller
    // calls mission_reset.
    bool load_with(const std::string& events, const std::string& goals = "")
    {
        mission_parts parts;
        parts.events = events;
        parts.goals = goals;
        put_mission("logic.mv2", mission_text(parts));
        index_tables();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        return mission_load("logic");
    }
};

TEST_F(MissionEvents, CountsAndTheirDefaults)
{
    struct Case {
        const char* keys;
        int repeat;
        int trigger;
        bool counting;
    };
    // The defaults depend on each other. With no keys both counts are 1, but a trigger count
    // without a repeat count makes the repeat count -1. A repeat count of 0 becomes 1, while -5 is
    // kept. A trigger count of 0 becomes 1 and still sets the counting flag, because the key was
    // present.
    const Case cases[] = {
        {"", 1, 1, false},
        {"+Trigger Count: 3\n", -1, 3, true},
        {"+Repeat Count: 2\n+Trigger Count: 3\n", 2, 3, true},
        {"+Repeat Count: -5\n", -5, 1, false},
        {"+Repeat Count: 0\n", 1, 1, false},
        {"+Trigger Count: 0\n", -1, 1, true},
    };
    for (const Case& c : cases) {
        // Without this the second case would find its event at index 1 and the count at 2.
        mission_reset();
        ASSERT_TRUE(load_with(std::string("$Formula: ( true )\n+Name: Counted\n") + c.keys)) << c.keys;
        ASSERT_EQ(Num_mission_events, 1);
        const mission_event& event = Mission_events[0];
        EXPECT_EQ(event.repeat_count, c.repeat) << c.keys;
        EXPECT_EQ(event.trigger_count, c.trigger) << c.keys;
        EXPECT_EQ((event.event_flags & MEF_USING_TRIGGER_COUNT) != 0, c.counting) << c.keys;
        EXPECT_EQ(event.interval, -1);
        EXPECT_EQ(event.chain_delay, -1);
        EXPECT_EQ(event.team, -1);
        EXPECT_EQ(event.objective_text, nullptr);
    }
}

TEST_F(MissionEvents, EveryKeyOfAnEvent)
{
    // Flag names are matched without regard to case, as "STATE CHANGE" shows, and an unknown one
    // such as "nonsense" is passed over without failing the load.
    ASSERT_TRUE(load_with("$Formula: ( when ( true ) ( do-nothing ) )\n+Name: Full\n+Interval: 5\n+Score: 10\n"
                          "+Chained: 3\n+Objective: Destroy it\n+Objective key: Alpha\n+Team: 1\n"
                          "+Event Flags: ( \"interval & delay use msecs\" )\n"
                          "+Event Log Flags: ( \"first trigger\" \"STATE CHANGE\" \"nonsense\" )\n"
                          "$Formula: ( false )\n"));
    ASSERT_EQ(Num_mission_events, 2);
    const mission_event& event = Mission_events[0];
    EXPECT_STREQ(event.name, "Full");
    EXPECT_GE(event.formula, 0);
    EXPECT_EQ(event.interval, 5);
    EXPECT_EQ(event.score, 10);
    EXPECT_EQ(event.chain_delay, 3);
    ASSERT_NE(event.objective_text, nullptr);
    EXPECT_STREQ(event.objective_text.get(), "Destroy it");
    EXPECT_STREQ(event.objective_key_text.get(), "Alpha");
    EXPECT_EQ(event.team, 1);
    EXPECT_EQ(event.event_flags, MEF_USE_MSECS);
    // One bit for each of the two known names in the list: 64 + 256 = 320.
    EXPECT_EQ(event.log_flags, 64 + 256);
    // An event without "+Name:" keeps an empty name here, whereas the campaign's name reader makes
    // one up.
    EXPECT_STREQ(Mission_events[1].name, "");
}

TEST_F(MissionEvents, TeamsOutOfRangeWarnOncePerLoad)
{
    const int old_iffs = Num_iffs;
    // With three sides a goal may use teams 0 to 2, so 2 is kept and 3 becomes -1. Events are
    // stricter: team 2 is already turned into -1.
    Num_iffs = 3;
    LogCapture log;
    ASSERT_TRUE(load_with("$Formula: ( true )\n+Team: 2\n$Formula: ( true )\n+Team: -3\n",
        "$Type: Primary\n+Name: G1\n$MessageNew: a\n$end_multi_text\n$Formula: ( true )\n+Team: 2\n"
        "$Type: bonus\n+Name: G2\n$Message: b\n$Formula: ( true )\n+Team: 3\n"
        "$Type: Secondary\n+Name: G3\n$Message: c\n$Formula: ( true )\n"));
    Num_iffs = old_iffs;
    EXPECT_EQ(Mission_events[0].team, -1);
    EXPECT_EQ(Mission_events[1].team, -1);
    ASSERT_EQ(Num_goals, 3);
    EXPECT_EQ(Mission_goals[0].team, 2);
    EXPECT_EQ(Mission_goals[1].team, -1);
    // A goal without "+Team:" belongs to team 0, unlike an event, whose default is -1.
    EXPECT_EQ(Mission_goals[2].team, 0);
    EXPECT_EQ(Mission_goals[1].type, BONUS_GOAL);
    EXPECT_STREQ(Mission_goals[0].message, "a");
    EXPECT_EQ(Mission_goals[0].satisfied, GOAL_INCOMPLETE);

    const std::string text = log.text();
    // Three values were refused, 2 and -3 for events and 3 for a goal, yet the load warns a single
    // time.
    EXPECT_EQ(warnings_in(text), 1) << text;
    EXPECT_TRUE(contains(text, "+Team: value was out of range in the mission file!"));
}

TEST_F(MissionEvents, GoalFlagsAndAnUnknownType)
{
    ASSERT_TRUE(load_with("", "$Type: Tertiary\n+Name: Odd\n$Message: m\n$Rating: 3\n$Formula: ( true )\n"
                              "+Invalid:\n+No music\n+Score: 25\n"));
    ASSERT_EQ(Num_goals, 1);
    // An unknown type is stored as -1, which has every bit set, so adding INVALID_GOAL changes
    // nothing and the goal tests as invalid. It still takes a slot in the table and its other keys
    // are read.
    EXPECT_EQ(Mission_goals[0].type, -1 | INVALID_GOAL);
    EXPECT_EQ(Mission_goals[0].goal_flags, MGF_NO_MUSIC);
    EXPECT_EQ(Mission_goals[0].score, 25);
}

TEST_F(MissionEvents, MessageAndMessageNewTogetherFailTheLoad)
{
    LogCapture log;
    EXPECT_FALSE(load_with("", "$Type: Primary\n+Name: Two\n$Message: one\n$MessageNew: two\n$end_multi_text\n"
                               "$Formula: ( true )\n"));
    // After "$Message:" the reader expects "$Formula:" next, so the second message key is reported
    // as the wrong token instead of replacing the first.
    EXPECT_TRUE(contains(log.text(), "Missing required token: [$Formula:]. Found [$MessageNew: two"));
}

TEST_F(MissionEvents, AnnotationsInTheEditorOnly)
{
    const std::string events = "$Formula: ( true )\n$Formula: ( true )\n+Name: Noted\n$Annotations Start\n"
                               "+Comment:\nfirst note\n$end_multi_text\n+Path: 0 2\t5\n"
                               "+Comment:\nsecond\n$end_multi_text\n$Annotations End\n";
    ASSERT_TRUE(load_with(events));
    ASSERT_EQ(Event_annotations.size(), 2u);
    // The path begins with the index of the event the note belongs to, here 1, followed by the
    // numbers of "+Path:", which may be split by spaces or tabs. A note without a path holds just
    // that index, as the second one does.
    EXPECT_EQ(Event_annotations[0].path, (std::vector<int>{1, 0, 2, 5}));
    EXPECT_EQ(Event_annotations[0].comment, "first note");
    EXPECT_EQ(Event_annotations[1].path, (std::vector<int>{1}));
    EXPECT_EQ(Event_annotations[0].handle, nullptr);

    mission_reset();
    Kest_running = false;
    // With Kest_running off the block is skipped up to its end mark without being parsed, so
    // malformed notes and even a line starting with "#Goals" do no harm.
    ASSERT_TRUE(load_with("$Formula: ( true )\n$Annotations Start\n+Comment: anything at all\n#Goals? no\n"
                          "$Annotations End\n"));
    Kest_running = true;
    EXPECT_TRUE(Event_annotations.empty());
    EXPECT_EQ(Num_mission_events, 1);
}

// Past the limits the load ends with an error that names the limit, instead
// of writing past the tables.
TEST_F(MissionEvents, LimitsEndTheLoad)
{
    std::string events;
    // The inclusive bound writes 513 events for a limit of 512; the goals below go one past their
    // limit in the same way.
    for (int i = 0; i <= MAX_MISSION_EVENTS; ++i) {
        events += "$Formula: ( true )\n";
    }
    LogCapture log;
    EXPECT_FALSE(load_with(events));
    EXPECT_TRUE(contains(log.text(), "at most 512 are allowed"));
    // The count stops at the size of the table, so it never refers to a slot that does not exist,
    // even after a failed load.
    EXPECT_EQ(Num_mission_events, MAX_MISSION_EVENTS);

    // The failed load leaves its events counted, and they have to go before the goals are tried.
    mission_reset();
    std::string goals;
    for (int i = 0; i <= MAX_GOALS; ++i) {
        goals += "$Type: Primary\n+Name: G\n$Message: m\n$Formula: ( true )\n";
    }
    LogCapture goal_log;
    EXPECT_FALSE(load_with("", goals));
    EXPECT_TRUE(contains(goal_log.text(), "at most 30 are allowed"));
    EXPECT_EQ(Num_goals, MAX_GOALS);
}

// The reader leaves the event count to the per-mission reset.
TEST_F(MissionEvents, EventsFollowThoseAlreadyCounted)
{
    ASSERT_TRUE(load_with("$Formula: ( true )\n+Name: One\n"));
    // Loads the same file again with no reset between, so its one event is added a second time at
    // index 1.
    ASSERT_TRUE(mission_load("logic"));
    EXPECT_EQ(Num_mission_events, 2);
    EXPECT_EQ(Num_goals, 0);
    mission_reset();
    EXPECT_EQ(Num_mission_events, 0);
    EXPECT_EQ(Mission_events[0].name[0], '\0');
}

// ---- Goal states ----

struct GoalCalls {
    std::vector<std::pair<int, int>> hud;
    int failed_music = 0;
    int met_music = 0;
    int score = 0;
};
// The hooks are lambdas without captures, so they can only reach their record through a global.
// SetUp replaces it with a fresh one to keep calls from one test out of the next.
GoalCalls Goal_calls;

class GoalStates : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        Goal_calls = GoalCalls();
        // Kept so that TearDown can put the real hooks back for the tests that follow.
        m_services = Mission_goal_services;
        Mission_goal_services.hud_objective_message = [](int kind, int state) {
            Goal_calls.hud.emplace_back(kind, state);
        };
        Mission_goal_services.event_music_goal_failed = [] { ++Goal_calls.failed_music; };
        Mission_goal_services.event_music_goals_met = [] { ++Goal_calls.met_music; };
        Mission_goal_services.add_player_score = [](int points) { Goal_calls.score += points; };
        Mission_goal_services.skill_multiplier = [] { return 1.5f; };

        // The index of a goal is what the tests pass around: 0 and 3 are primary, 1 is secondary
        // and 2 is a bonus goal. All four are worth 11 points and start out incomplete.
        const char* names[] = {"Main", "Side", "Extra", "Fourth"};
        const int types[] = {PRIMARY_GOAL, SECONDARY_GOAL, BONUS_GOAL, PRIMARY_GOAL};
        for (int i = 0; i < 4; ++i) {
            std::strcpy(Mission_goals[i].name, names[i]);
            Mission_goals[i].type = types[i];
            Mission_goals[i].score = 11;
        }
        Num_goals = 4;
    }

    void TearDown() override
    {
        Mission_goal_services = m_services;
        MissionTest::TearDown();
    }

    // Runs one console line and returns what it printed, one line of text per buffer entry. The
    // output buffer is first cut down to a single empty string so that earlier output does not mix
    // in.
    static std::string console(const char* line)
    {
        dc_buffer.assign(1, QRT_string());
        Cp = line;
        // Reading the name moves Cp past it, so when the command runs it finds its arguments next.
        // The lookup has to come after this read.
        const std::string name = console_read_string();
        console_command* command = console_find_command(name.c_str());
        if (command == nullptr) {
            ADD_FAILURE() << name;
            return {};
        }
        command->func();
        Cp = nullptr;
        std::string out;
        for (const auto& text : dc_buffer) {
            out += text + "\n";
        }
        return out;
    }

private:
    mission_goal_services m_services;
};

TEST_F(GoalStates, FailedBonusGoalIsLoggedWithoutHudOrMusic)
{
    mission_goal_status_change(2, GOAL_FAILED);
    EXPECT_EQ(Mission_goals[2].satisfied, GOAL_FAILED);
    EXPECT_TRUE(Goal_calls.hud.empty());
    EXPECT_EQ(Goal_calls.failed_music, 0);
    ASSERT_EQ(Log_num_entries, 1);
    EXPECT_EQ(Log_entries[0].type, LOG_GOAL_FAILED);
    EXPECT_STREQ(Log_entries[0].pname, "Extra");
    EXPECT_EQ(Log_entries[0].index, 2);

    Mission_goals[1].goal_flags = MGF_NO_MUSIC;
    mission_goal_status_change(1, GOAL_FAILED);
    mission_goal_status_change(0, GOAL_FAILED);
    // Each pair is goal kind and state, and state 0 means failed. The secondary goal is shown
    // although MGF_NO_MUSIC silences it, so just the primary goal adds to the music count.
    EXPECT_EQ(Goal_calls.hud, (std::vector<std::pair<int, int>>{{1, 0}, {0, 0}}));
    EXPECT_EQ(Goal_calls.failed_music, 1);
    EXPECT_EQ(Log_num_entries, 3);
}

TEST_F(GoalStates, CompletedGoalScoresWithTheSkillMultiplier)
{
    mission_goal_status_change(0, GOAL_COMPLETE);
    EXPECT_EQ(Goal_calls.hud, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(Goal_calls.met_music, 1);
    // 11 points times the multiplier of 1.5 is 16.5, and the fraction is dropped.
    EXPECT_EQ(Goal_calls.score, 16);
    ASSERT_EQ(Log_num_entries, 1);
    EXPECT_EQ(Log_entries[0].type, LOG_GOAL_SATISFIED);
}

TEST_F(GoalStates, ValidityCountsAndGoalsMet)
{
    EXPECT_FALSE(mission_goals_met());
    Mission_goals[0].satisfied = GOAL_COMPLETE;
    Mission_goals[1].satisfied = GOAL_COMPLETE;
    // Goals are found by name without regard to case. The fourth one is still incomplete, so its
    // validity can change; once invalid it no longer holds back mission_goals_met.
    mission_goal_set_valid_by_name("FOURTH", false);
    EXPECT_TRUE(Mission_goals[3].type & INVALID_GOAL);
    EXPECT_TRUE(mission_goals_met()); // the bonus goal does not count, the invalid one neither

    mission_goal_set_valid(0, false); // decided: unchanged
    EXPECT_FALSE(Mission_goals[0].type & INVALID_GOAL);

    int total = 0;
    int resolved = 0;
    mission_goal_count_resolved(PRIMARY_GOAL, -1, &total, &resolved);
    // Goals 0 and 3 are both primary, but 3 was made invalid above and is left out, so one goal is
    // counted and it is resolved.
    EXPECT_EQ(total, 1);
    EXPECT_EQ(resolved, 1);

    Num_goals = 0;
    // With no goals there is nothing left open, which counts as met.
    EXPECT_TRUE(mission_goals_met());
}

TEST_F(GoalStates, FailAllLogsEachGoal)
{
    // Every goal gets its log entry, but unlike mission_goal_status_change this shows nothing on
    // the HUD, even for the primary goals.
    mission_goals_fail_all();
    EXPECT_EQ(Log_num_entries, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Mission_goals[i].satisfied, GOAL_FAILED);
    }
    EXPECT_TRUE(Goal_calls.hud.empty());
    EXPECT_EQ(Goal_calls.score, 0);
}

TEST_F(GoalStates, ChangeMissionGoalCommand)
{
    std::string out = console("change_mission_goal 3 true");
    EXPECT_EQ(Mission_goals[3].satisfied, GOAL_COMPLETE);
    EXPECT_TRUE(contains(out, "Mission goal 3 set to 'satisfied'")) << out;
    // The command writes the state directly and does not go through mission_goal_status_change, so
    // nothing is logged and no points are given.
    EXPECT_EQ(Log_num_entries, 0);
    EXPECT_EQ(Goal_calls.score, 0);

    // Leaving out the state sets the goal back to incomplete.
    console("change_mission_goal 3");
    EXPECT_EQ(Mission_goals[3].satisfied, GOAL_INCOMPLETE);
    console("change_mission_goal 2 failed");
    EXPECT_EQ(Mission_goals[2].satisfied, GOAL_FAILED);

    // One value on either side of the valid range: with Num_goals at 4 the indices run from 0 to
    // 3.
    for (const char* line : {"change_mission_goal -1 true", "change_mission_goal 4 true"}) {
        out = console(line);
        EXPECT_TRUE(contains(out, " Error: Invalid value for <goal_num>. Valid values: 0 - 3")) << out;
    }
    EXPECT_EQ(Mission_goals[0].satisfied, GOAL_INCOMPLETE);

    out = console("show_mission_goals");
    EXPECT_TRUE(contains(out, " 2.")) << out;
    EXPECT_TRUE(contains(out, "failed")) << out;
}

TEST_F(GoalStates, DirectiveSpecialStatus)
{
    Num_mission_events = 1;
    Mission_events[0] = mission_event();
    mission_event_set_directive_special(0);
    EXPECT_EQ(mission_event_directive_status(0), EVENT_CURRENT);
    const int ticker = stamp_ticker;
    // Moves the clock forward by hand instead of waiting, just past the time the special status
    // lasts. The old value is put back below because the ticker is shared.
    stamp_ticker += 7001;
    // Asking for the status also changes it: the first call after the time has run out still
    // answers current, and the next one answers satisfied though the clock has not moved.
    EXPECT_EQ(mission_event_directive_status(0), EVENT_CURRENT);
    EXPECT_EQ(mission_event_directive_status(0), EVENT_SATISFIED);
    stamp_ticker = ticker;

    mission_event_clear_directive_special(0);
    EXPECT_EQ(mission_event_directive_status(0), EVENT_UNBORN);
    // A current event whose formula is -1 counts as failed.
    Mission_events[0].event_flags = MEF_CURRENT;
    Mission_events[0].formula = -1;
    EXPECT_EQ(mission_event_directive_status(0), EVENT_FAILED);
    EXPECT_NE(Mission_events[0].born_on_date, 0);
}

// ---- Mission log ----

class MissionLog : public MissionTest {
protected:
    void SetUp() override
    {
        MissionTest::SetUp();
        m_services = Mission_log_services;
        // Stands in for the ship lookup and knows any name: one starting with E is on team 1,
        // others on team 0, and only "Alpha 2" belongs to a wing.
        Mission_log_services.ship_by_name = [](const char* name, mission_log_ship_info* info) {
            info->team = name[0] == 'E' ? 1 : 0;
            info->display_name = name;
            info->in_wing = std::strcmp(name, "Alpha 2") == 0;
            return true;
        };
    }
    void TearDown() override
    {
        Mission_log_services = m_services;
        MissionTest::TearDown();
    }

private:
    mission_log_services m_services;
};

TEST_F(MissionLog, DockingIsFoundWithNamesReversed)
{
    // The part from '#' on is cut from the display name only. The entry must still be searched for
    // by its full name, as the lookup below does.
    mission_log_append_entry(LOG_SHIP_DOCKED, "Alpha 1", "Enemy#hidden", 0);
    EXPECT_EQ(Log_entries[0].secondary_team, 1);
    EXPECT_EQ(Log_entries[0].sname_display, "Enemy");
    int time = -1;
    // For a docking either ship may come first, and case is ignored. A successful lookup also
    // marks the entry as essential.
    EXPECT_TRUE(mission_log_get_time(LOG_SHIP_DOCKED, "enemy#hidden", "ALPHA 1", &time));
    EXPECT_EQ(time, 0);
    EXPECT_TRUE(Log_entries[0].flags & MLF_ESSENTIAL);
    // A docking entry has two names, and asking with just one of them finds nothing.
    EXPECT_FALSE(mission_log_get_time(LOG_SHIP_DOCKED, "Alpha 1", nullptr, &time));
}

TEST_F(MissionLog, SubsystemNamesIgnoreOnePlural)
{
    mission_log_append_entry(LOG_SHIP_SUBSYS_DESTROYED, "Alpha 1", "Engine", 0);
    mission_log_append_entry(LOG_SHIP_ARRIVED, "Alpha 2", nullptr, 0);
    EXPECT_TRUE(mission_log_find_nth(LOG_SHIP_SUBSYS_DESTROYED, "Alpha 1", "Engines", 1, nullptr));
    // The count starts at 1, and there is a single matching entry, so a second one is not found.
    EXPECT_FALSE(mission_log_find_nth(LOG_SHIP_SUBSYS_DESTROYED, "Alpha 1", "Engines", 2, nullptr));
    // The arrival is hidden because the ship is in a wing, yet mission_log_count still includes
    // it.
    EXPECT_TRUE(Log_entries[1].flags & MLF_HIDDEN);
    EXPECT_EQ(mission_log_count(LOG_SHIP_ARRIVED, "alpha 2"), 1);
}

TEST_F(MissionLog, DestroyedShipMakesItsDamageObsolete)
{
    mission_log_append_entry(LOG_SHIP_DISABLED, "Alpha 1", nullptr, 0);
    mission_log_append_entry(LOG_SHIP_DISARMED, "Alpha 1", nullptr, 0);
    EXPECT_TRUE(mission_log_get_time(LOG_SHIP_DISARMED, "Alpha 1", nullptr, nullptr)); // essential now
    mission_log_append_entry(LOG_SHIP_DESTROYED, "Alpha 1", "Enemy", 0);
    // The older entry is marked and not removed, so the log still grows to three entries.
    EXPECT_TRUE(Log_entries[0].flags & MLF_OBSOLETE);
    EXPECT_EQ(Log_num_entries, 3);
}

TEST_F(MissionLog, FullLogDropsTheFirst140)
{
    for (int i = 0; i < 666; ++i) {
        mission_log_append_entry(LOG_GOAL_SATISFIED, ("G" + std::to_string(i)).c_str(), nullptr, i);
    }
    ASSERT_EQ(Log_num_entries, 666);
    mission_log_append_entry(LOG_GOAL_FAILED, "Last", nullptr, 0);
    // 666 entries less the first 140, plus the new one, make 527. G0 to G139 are gone, G140 moves
    // to index 0 and the new entry is at 526.
    EXPECT_EQ(Log_num_entries, 527);
    EXPECT_STREQ(Log_entries[0].pname, "G140");
    EXPECT_STREQ(Log_entries[526].pname, "Last");

    // Essential entries survive.
    mission_log_init();
    for (int i = 0; i < 666; ++i) {
        mission_log_append_entry(LOG_GOAL_SATISFIED, ("G" + std::to_string(i)).c_str(), nullptr, i);
    }
    // The lookup is here for its side effect: it marks G5 as essential, which protects it when the
    // log is trimmed.
    EXPECT_TRUE(mission_log_get_time(LOG_GOAL_SATISFIED, "G5", nullptr, nullptr));
    mission_log_append_entry(LOG_GOAL_FAILED, "Last", nullptr, 0);
    // G5 is one of the first 140, so only 139 go: 666 - 139 + 1 = 528. It keeps its order and
    // therefore ends up at the front.
    EXPECT_EQ(Log_num_entries, 528);
    EXPECT_STREQ(Log_entries[0].pname, "G5");
}

} // namespace
