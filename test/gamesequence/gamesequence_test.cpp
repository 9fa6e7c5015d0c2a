// The game-state stack: names and their lookups, posting to the top level's
// ring, popping with the carry-over of waiting events, and the queries.
#include "gamesequence/gamesequence.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs each test on a stack that gameseq_init has just emptied. The stack is in globals (gs,
// gs_current_stack, state_reentry), so the second call in TearDown keeps a test's levels and
// events from reaching whatever runs next.
class GameSequence : public ::testing::Test {
protected:
    void SetUp() override { gameseq_init(); }
    void TearDown() override { gameseq_init(); }

    // Levels 0..states.size() - 1 hold the states, each with an empty ring.
    static void set_levels(const std::vector<int>& states)
    {
        // Writes the levels directly instead of through gameseq_push_state, so a test can choose
        // any stack. Levels above the last one given keep their old content, and an empty list
        // gives gs_current_stack -1, the value for no state at all. The list must not be longer
        // than gs.
        for (std::size_t i = 0; i < states.size(); ++i) {
            gs[i] = gs_stack_level();
            gs[i].current_state = states[i];
        }
        gs_current_stack = static_cast<int>(states.size()) - 1;
    }

    // Copies the events from head to tail without taking them. Equal head and tail mean an empty
    // ring, so one slot stays free in a full one. With 20 slots, head 18 and tail 2 give slots 18,
    // 19, 0 and 1.
    static std::vector<int> waiting(const gs_stack_level& level)
    {
        std::vector<int> events;
        for (int slot = level.queue_head; slot != level.queue_tail; slot = (slot + 1) % MAX_GAMESEQ_EVENTS) {
            events.push_back(level.event_queue[slot]);
        }
        return events;
    }
};

TEST_F(GameSequence, StatesAndEventsAreFoundByNameWithoutCase)
{
    // Each name goes through both lookups, so a state's name must give -1 as an event and the
    // reverse. Not found is -1 and not 0, because 0 is the index of a real entry, "NOT A VALID
    // STATE".
    const struct {
        const char* name;
        int state;
        int event;
    } cases[] = {
        {"gs_state_main_menu", GS_STATE_MAIN_MENU, -1},
        {"NOT A VALID STATE", 0, -1},
        {"GS_STATE_SCRIPTING", GS_STATE_SCRIPTING, -1},
        {"GS_EVENT_SCRIPTING", -1, GS_EVENT_SCRIPTING},
        {"gs_event_main_menu", -1, GS_EVENT_MAIN_MENU},
        {"GS_STATE_NOWHERE", -1, -1},
        {"", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gameseq_state_by_name(c.name), c.state) << c.name;
        EXPECT_EQ(gameseq_event_by_name(c.name), c.event) << c.name;
    }
    // The last event has index 66, which fits 67 names counted from 0. A constant added without
    // its name, or the reverse, breaks these numbers.
    EXPECT_EQ(GS_EVENT_SCRIPTING, 66);
    EXPECT_EQ(Num_gs_state_text, 54);
    EXPECT_EQ(Num_gs_event_text, 67);
    // Each name is its constant's identifier.
    EXPECT_STREQ(GS_state_names[GS_STATE_BRIEFING], "GS_STATE_BRIEFING");
    EXPECT_STREQ(GS_state_names[GS_STATE_CVO_HELP], "GS_STATE_CVO_HELP");
    EXPECT_STREQ(GS_event_names[GS_EVENT_START_BRIEFING], "GS_EVENT_START_BRIEFING");
    EXPECT_STREQ(GS_event_names[GS_EVENT_CMD_BRIEF], "GS_EVENT_CMD_BRIEF");
    EXPECT_STREQ(GS_event_names[GS_EVENT_FICTION_VIEWER], "GS_EVENT_FICTION_VIEWER");
}

TEST_F(GameSequence, PostingWrapsTheTailAndKeepsTheOrder)
{
    set_levels({GS_STATE_MAIN_MENU});
    // An empty ring two slots before its end: the first two posts fill slots 18 and 19 and the
    // tail goes round to 0, where the next three are stored.
    gs[0].queue_head = 18;
    gs[0].queue_tail = 18;
    gameseq_queue_event(GS_EVENT_MAIN_MENU);
    gameseq_queue_event(GS_EVENT_START_GAME);
    ASSERT_EQ(gs[0].queue_tail, 0);

    gameseq_queue_event(GS_EVENT_END_GAME);
    gameseq_queue_event(GS_EVENT_QUIT_GAME);
    gameseq_queue_event(GS_EVENT_PAUSE_GAME);
    EXPECT_EQ(gs[0].event_queue[0], GS_EVENT_END_GAME);
    EXPECT_EQ(gs[0].event_queue[1], GS_EVENT_QUIT_GAME);
    EXPECT_EQ(gs[0].event_queue[2], GS_EVENT_PAUSE_GAME);
    EXPECT_EQ(gs[0].queue_tail, 3);
    EXPECT_EQ(waiting(gs[0]), (std::vector<int>{GS_EVENT_MAIN_MENU, GS_EVENT_START_GAME, GS_EVENT_END_GAME,
                                  GS_EVENT_QUIT_GAME, GS_EVENT_PAUSE_GAME}));
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);
}

TEST_F(GameSequence, PopCarriesTheWaitingEventsDownAfterThoseBelow)
{
    // The middle level has one waiting event, and the top level has four that run over the end of
    // its ring, so the pop has to follow the wrap while it copies.
    set_levels({GS_STATE_MAIN_MENU, GS_STATE_GAME_PLAY, GS_STATE_HUD_CONFIG});
    gs[1].event_queue[5] = GS_EVENT_OPTIONS_MENU;
    gs[1].queue_head = 5;
    gs[1].queue_tail = 6;
    gs[2].event_queue[18] = 10;
    gs[2].event_queue[19] = 11;
    gs[2].event_queue[0] = 12;
    gs[2].event_queue[1] = 13;
    gs[2].queue_head = 18;
    gs[2].queue_tail = 2;

    // gameseq_pop_level accepts a call only while state_reentry is set, and it leaves the flag as
    // it was. Clearing it is the caller's work.
    state_reentry = 1;
    gameseq_pop_level();

    EXPECT_EQ(state_reentry, 1);
    EXPECT_EQ(gameseq_stack_depth(), 1);
    // The event that already waited on the lower level stays first, and the popped level's events
    // follow in their own order.
    EXPECT_EQ(waiting(gs[1]), (std::vector<int>{GS_EVENT_OPTIONS_MENU, 10, 11, 12, 13}));
    EXPECT_TRUE(waiting(gs[2]).empty());
    EXPECT_EQ(gs[1].previous_state, GS_STATE_HUD_CONFIG);
    // The removed level keeps its state.
    EXPECT_EQ(gs[2].current_state, GS_STATE_HUD_CONFIG);
    // Depth counts down from the top, so 0 is now level 1 and 1 is level 0.
    EXPECT_EQ(gameseq_state_at_depth(0), GS_STATE_GAME_PLAY);
    EXPECT_EQ(gameseq_state_at_depth(1), GS_STATE_MAIN_MENU);
}

TEST_F(GameSequence, BottomLevelIsNeverPopped)
{
    set_levels({GS_STATE_MAIN_MENU});
    gameseq_queue_event(GS_EVENT_CREDITS);
    state_reentry = 1;
    // With only level 0 left the pop does nothing: no state is recorded as previous and the posted
    // event still waits.
    gameseq_pop_level();
    EXPECT_EQ(gameseq_stack_depth(), 0);
    EXPECT_EQ(gs[0].previous_state, 0);
    EXPECT_EQ(waiting(gs[0]), std::vector<int>{GS_EVENT_CREDITS});

    // A pop outside a transition is a program fault.
    state_reentry = 0;
    // While this object lives, a failed assertion arrives as an AssertException that EXPECT_THROW
    // can catch.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gameseq_pop_level(), os::dialogs::AssertException);
}

TEST_F(GameSequence, QueriesOnTheStack)
{
    // The depth is the index of the top level, not the number of levels: -1 for an empty stack, 0
    // for one level.
    EXPECT_EQ(gameseq_stack_depth(), -1);
    EXPECT_EQ(gameseq_find_state_level(GS_STATE_MAIN_MENU), -1);
    // 0 is a state number too, so a search that looked into unused, zeroed levels could find it.
    // An empty stack must give -1.
    EXPECT_EQ(gameseq_find_state_level(0), -1);
    {
        kest::testing::ScopedExceptionMode exceptions;
        EXPECT_THROW(gameseq_state_at_depth(0), os::dialogs::AssertException);
        EXPECT_THROW(gameseq_current_state_stamp(), os::dialogs::AssertException);
    }

    set_levels({GS_STATE_MAIN_MENU, GS_STATE_OPTIONS_MENU, GS_STATE_MAIN_MENU});
    // The main menu is on levels 0 and 2, and the search gives the lowest of them.
    EXPECT_EQ(gameseq_find_state_level(GS_STATE_MAIN_MENU), 0);
    EXPECT_EQ(gameseq_find_state_level(GS_STATE_OPTIONS_MENU), 1);
    EXPECT_EQ(gameseq_find_state_level(GS_STATE_GAME_PLAY), -1);
    EXPECT_EQ(gameseq_state_at_depth(1), GS_STATE_OPTIONS_MENU);
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gameseq_state_at_depth(3), os::dialogs::AssertException);
}

TEST_F(GameSequence, EnteringAndLeavingStates)
{
    gameseq_push_state(GS_STATE_MAIN_MENU);
    const int first = gameseq_current_state_stamp();
    // This event is posted to level 0 and stays there while the barracks level is on top with a
    // ring of its own.
    gameseq_queue_event(GS_EVENT_BARRACKS_MENU);
    gameseq_push_state(GS_STATE_BARRACKS_MENU);
    EXPECT_EQ(gameseq_stack_depth(), 1);
    EXPECT_TRUE(waiting(gs[1]).empty());
    EXPECT_NE(gameseq_current_state_stamp(), first);
    gameseq_queue_event(GS_EVENT_PREVIOUS_STATE);

    // Leaving includes the pop and clears state_reentry afterwards. The event posted on the
    // barracks level moves down behind the one already waiting, which gives the order read below.
    gameseq_leave_state();
    EXPECT_EQ(state_reentry, 0);
    EXPECT_EQ(gameseq_state_at_depth(0), GS_STATE_MAIN_MENU);
    EXPECT_EQ(gs[0].previous_state, GS_STATE_BARRACKS_MENU);
    // The stamp belongs to the level's entry, so coming back to a level that was never left shows
    // its old stamp.
    EXPECT_EQ(gameseq_current_state_stamp(), first);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_BARRACKS_MENU);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_PREVIOUS_STATE);
    EXPECT_EQ(gameseq_get_event(), -1);

    // Entered again, the same state has another stamp.
    gameseq_push_state(GS_STATE_BARRACKS_MENU);
    const int again = gameseq_current_state_stamp();
    gameseq_leave_state();
    gameseq_push_state(GS_STATE_BARRACKS_MENU);
    EXPECT_NE(gameseq_current_state_stamp(), again);

    // Ten levels at most.
    for (int i = gameseq_stack_depth() + 1; i < GS_STACK_SIZE; ++i) {
        // Two levels are in use here, so the loop starts at index 2 and fills up to the last one.
        // The next push has no level to take and must assert.
        gameseq_push_state(GS_STATE_CREDITS);
    }
    EXPECT_EQ(gameseq_stack_depth(), GS_STACK_SIZE - 1);
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gameseq_push_state(GS_STATE_CREDITS), os::dialogs::AssertException);
}

TEST_F(GameSequence, EventsPostedWithoutAStateWaitForTheirTaker)
{
    EXPECT_EQ(gameseq_get_event(), -1);
    gameseq_queue_event(GS_EVENT_SHOW_GOALS);
    gameseq_queue_event(GS_EVENT_QUIT_GAME);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_SHOW_GOALS);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_QUIT_GAME);
    EXPECT_EQ(gameseq_get_event(), -1);
}

TEST_F(GameSequence, AFullRingDropsTheEventAndSaysSo)
{
    // -1 tests the events posted with no state on the stack, 0 those of a level. Both must hold
    // the same number of events.
    for (int stack : {-1, 0}) {
        gameseq_init();
        if (stack == 0) {
            set_levels({GS_STATE_MAIN_MENU});
        }
        for (int i = 0; i < MAX_GAMESEQ_EVENTS - 1; ++i) {
            gameseq_queue_event(i);
        }
        kest::testing::LogCapture log;
        gameseq_queue_event(99);
        // The new event is the one lost: the loop below still takes 0 to 18 in order, and then
        // nothing is left.
        EXPECT_NE(log.text().find("Game event 99 dropped"), std::string::npos) << stack;
        for (int i = 0; i < MAX_GAMESEQ_EVENTS - 1; ++i) {
            EXPECT_EQ(gameseq_get_event(), i) << stack;
        }
        EXPECT_EQ(gameseq_get_event(), -1) << stack;
    }
}

} // namespace
