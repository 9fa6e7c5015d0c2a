/*
 * Keeps the stack of game states and the rings of waiting events, and translates state and event
 * names to numbers. Events go to the ring of the top level, or to a start-up ring while the stack
 * is empty; gameseq_get_event drains the start-up ring first. Pushing a state gives it a cleared
 * level, and popping one hands its unread events to the level below. gameseq_init must run before
 * events are posted, since it clears both kinds of ring. The functions share gs, gs_current_stack
 * and state_reentry without locking.
 */
#include "gamesequence/gamesequence.h"

#include "osapi/osapi.h"
#include "parse/string_utils.h"

#include "globalincs/pstypes.h"

int viewer_mode_bits = 0;

// The position is the state number, so GS_STATE_BRIEFING must stand at index 10. A new state needs
// its name in the matching place.
const char* const GS_state_names[] = {
    "NOT A VALID STATE",
    "GS_STATE_MAIN_MENU",
    "GS_STATE_GAME_PLAY",
    "GS_STATE_GAME_PAUSED",
    "GS_STATE_QUIT_GAME",
    "GS_STATE_OPTIONS_MENU",
    "GS_STATE_BARRACKS_MENU",
    "GS_STATE_TECH_MENU",
    "GS_STATE_TRAINING_MENU",
    "GS_STATE_LOAD_MISSION_MENU",
    "GS_STATE_BRIEFING",
    "GS_STATE_SHIP_SELECT",
    "GS_STATE_DEBUG_PAUSED",
    "GS_STATE_HUD_CONFIG",
    "GS_STATE_MULTI_JOIN_GAME",
    "GS_STATE_CONTROL_CONFIG",
    "GS_STATE_WEAPON_SELECT",
    "GS_STATE_MISSION_LOG_SCROLLBACK",
    "GS_STATE_DEATH_DIED",
    "GS_STATE_DEATH_BLEW_UP",
    "GS_STATE_SIMULATOR_ROOM",
    "GS_STATE_CREDITS",
    "GS_STATE_SHOW_GOALS",
    "GS_STATE_HOTKEY_SCREEN",
    "GS_STATE_VIEW_MEDALS",
    "GS_STATE_MULTI_HOST_SETUP",
    "GS_STATE_MULTI_CLIENT_SETUP",
    "GS_STATE_DEBRIEF",
    "GS_STATE_VIEW_CUTSCENES",
    "GS_STATE_MULTI_STD_WAIT",
    "GS_STATE_STANDALONE_MAIN",
    "GS_STATE_MULTI_PAUSED",
    "GS_STATE_TEAM_SELECT",
    "GS_STATE_TRAINING_PAUSED",
    "GS_STATE_INGAME_PRE_JOIN",
    "GS_STATE_EVENT_DEBUG",
    "GS_STATE_STANDALONE_POSTGAME",
    "GS_STATE_INITIAL_PLAYER_SELECT",
    "GS_STATE_MULTI_MISSION_SYNC",
    "GS_STATE_MULTI_START_GAME",
    "GS_STATE_MULTI_HOST_OPTIONS",
    "GS_STATE_MULTI_DOGFIGHT_DEBRIEF",
    "GS_STATE_CAMPAIGN_ROOM",
    "GS_STATE_CMD_BRIEF",
    "GS_STATE_RED_ALERT",
    "GS_STATE_END_OF_CAMPAIGN",
    "GS_STATE_GAMEPLAY_HELP",
    "GS_STATE_LOOP_BRIEF",
    "GS_STATE_CVO",
    "GS_STATE_LAB",
    "GS_STATE_CVO_HELP",
    "GS_STATE_START_GAME",
    "GS_STATE_FICTION_VIEWER",
    "GS_STATE_SCRIPTING",
};
const int Num_gs_state_text = static_cast<int>(array_size(GS_state_names));
// This compares the number of names with the highest state number plus one (53 + 1 = 54). It
// catches a missing name but not two that are swapped.
static_assert(array_size(GS_state_names) == GS_STATE_SCRIPTING + 1, "one name per state and one for no state");

// Also indexed by number, but with no entry for "none": index 0 is a real event. The order differs
// from the states, for instance training comes before tech here.
const char* const GS_event_names[] = {
    "GS_EVENT_MAIN_MENU",
    "GS_EVENT_START_GAME",
    "GS_EVENT_ENTER_GAME",
    "GS_EVENT_START_GAME_QUICK",
    "GS_EVENT_END_GAME",
    "GS_EVENT_QUIT_GAME",
    "GS_EVENT_PAUSE_GAME",
    "GS_EVENT_PREVIOUS_STATE",
    "GS_EVENT_OPTIONS_MENU",
    "GS_EVENT_BARRACKS_MENU",
    "GS_EVENT_TRAINING_MENU",
    "GS_EVENT_TECH_MENU",
    "GS_EVENT_LOAD_MISSION_MENU",
    "GS_EVENT_SHIP_SELECTION",
    "GS_EVENT_TOGGLE_FULLSCREEN",
    "GS_EVENT_START_BRIEFING",
    "GS_EVENT_DEBUG_PAUSE_GAME",
    "GS_EVENT_HUD_CONFIG",
    "GS_EVENT_MULTI_JOIN_GAME",
    "GS_EVENT_CONTROL_CONFIG",
    "GS_EVENT_EVENT_DEBUG",
    "GS_EVENT_WEAPON_SELECTION",
    "GS_EVENT_MISSION_LOG_SCROLLBACK",
    "GS_EVENT_GAMEPLAY_HELP",
    "GS_EVENT_DEATH_DIED",
    "GS_EVENT_DEATH_BLEW_UP",
    "GS_EVENT_NEW_CAMPAIGN",
    "GS_EVENT_CREDITS",
    "GS_EVENT_SHOW_GOALS",
    "GS_EVENT_HOTKEY_SCREEN",
    "GS_EVENT_VIEW_MEDALS",
    "GS_EVENT_MULTI_HOST_SETUP",
    "GS_EVENT_MULTI_CLIENT_SETUP",
    "GS_EVENT_DEBRIEF",
    "GS_EVENT_GOTO_VIEW_CUTSCENES_SCREEN",
    "GS_EVENT_MULTI_STD_WAIT",
    "GS_EVENT_STANDALONE_MAIN",
    "GS_EVENT_MULTI_PAUSE",
    "GS_EVENT_TEAM_SELECT",
    "GS_EVENT_TRAINING_PAUSE",
    "GS_EVENT_INGAME_PRE_JOIN",
    "GS_EVENT_PLAYER_WARPOUT_START",
    "GS_EVENT_PLAYER_WARPOUT_START_FORCED",
    "GS_EVENT_PLAYER_WARPOUT_STOP",
    "GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1",
    "GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2",
    "GS_EVENT_PLAYER_WARPOUT_DONE",
    "GS_EVENT_STANDALONE_POSTGAME",
    "GS_EVENT_INITIAL_PLAYER_SELECT",
    "GS_EVENT_GAME_INIT",
    "GS_EVENT_MULTI_MISSION_SYNC",
    "GS_EVENT_MULTI_START_GAME",
    "GS_EVENT_MULTI_HOST_OPTIONS",
    "GS_EVENT_MULTI_DOGFIGHT_DEBRIEF",
    "GS_EVENT_CAMPAIGN_ROOM",
    "GS_EVENT_CMD_BRIEF",
    "GS_EVENT_TOGGLE_GLIDE",
    "GS_EVENT_RED_ALERT",
    "GS_EVENT_SIMULATOR_ROOM",
    "GS_EVENT_END_CAMPAIGN",
    "GS_EVENT_LOOP_BRIEF",
    "GS_EVENT_CAMPAIGN_CHEAT",
    "GS_EVENT_CVO",
    "GS_EVENT_LAB",
    "GS_EVENT_CVO_HELP",
    "GS_EVENT_FICTION_VIEWER",
    "GS_EVENT_SCRIPTING",
};
const int Num_gs_event_text = static_cast<int>(array_size(GS_event_names));
static_assert(array_size(GS_event_names) == GS_EVENT_SCRIPTING + 1, "one name per event");

gs_stack_level gs[GS_STACK_SIZE];
int gs_current_stack = -1;
int state_reentry = 0;

namespace {

// Events posted while no level exists: the program enters no state, yet the OS
// layer, scripts and mission code post events all the same.
gs_stack_level Gameseq_startup_ring;

// The stamp the next entered state gets; 0 is what a level that never
// entered a state holds.
int Gameseq_next_stamp = 1;

// The last slot wraps to the first: 18 gives 19, and 19 gives 0.
int ring_next(int slot)
{
    return slot + 1 >= MAX_GAMESEQ_EVENTS ? 0 : slot + 1;
}

bool ring_empty(const gs_stack_level& level)
{
    return level.queue_head == level.queue_tail;
}

// Posts to one ring. The head and tail come from this module only, so the
// tail is always a slot.
void ring_post(gs_stack_level& level, int event)
{
    Assertion(level.queue_tail < MAX_GAMESEQ_EVENTS, "gs[gs_current_stack].queue_tail < MAX_GAMESEQ_EVENTS");
    const int next = ring_next(level.queue_tail);
    // One slot always stays free, because a tail that caught up with the head would read as empty.
    // With head 0 and tail 19, next is 0, so the event is dropped while 19 wait.
    if (next == level.queue_head) {
        log_printf("Game event %d dropped: %d events already wait.\n", event, MAX_GAMESEQ_EVENTS - 1);
        return;
    }
    level.event_queue[level.queue_tail] = event;
    level.queue_tail = next;
}

// The caller must check ring_empty first. Taking from an empty ring would return a stale slot and
// move the head past the tail, making 19 events seem to wait.
int ring_take(gs_stack_level& level)
{
    const int event = level.event_queue[level.queue_head];
    level.queue_head = ring_next(level.queue_head);
    return event;
}

// Returns the first match, ignoring case, or -1 for a null or unknown name.
int name_index(const char* const* names, int count, const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (stricmp_ascii(names[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

void gameseq_init()
{
    static_assert(GS_EVENT_QUIT_GAME == OS_GS_EVENT_QUIT_GAME, "the OS layer queues the quit event by number");
    for (gs_stack_level& level : gs) {
        // Value-initialised, so all fields are 0 and the equal head and tail make the ring empty.
        level = gs_stack_level();
    }
    gs_current_stack = -1;
    // Gameseq_next_stamp is not reset, so stamps remembered from before a second call do not match
    // new states.
    state_reentry = 0;
    Gameseq_startup_ring = gs_stack_level();
    // Connected last, so that no event the OS layer posts through it is wiped by the clearing
    // above.
    os_set_game_event_queue(gameseq_queue_event);
}

void gameseq_queue_event(int event)
{
    if (gs_current_stack < 0) {
        ring_post(Gameseq_startup_ring, event);
    } else {
        ring_post(gs[gs_current_stack], event);
    }
}

int gameseq_get_event()
{
    // These events were posted before the first state was entered, so they come ahead of the
    // level's own.
    if (!ring_empty(Gameseq_startup_ring)) {
        return ring_take(Gameseq_startup_ring);
    }
    if (gs_current_stack >= 0 && !ring_empty(gs[gs_current_stack])) {
        return ring_take(gs[gs_current_stack]);
    }
    // Callers must compare with -1, since 0 is GS_EVENT_MAIN_MENU.
    return -1;
}

void gameseq_pop_level()
{
    Assertion(state_reentry == 1, "state_reentry == 1");
    // Covers both the empty stack and the bottom level, which has nothing below to take its
    // events.
    if (gs_current_stack < 1) {
        return;
    }
    // Raised to 2 while the pop runs, so a pop started inside it would fail the check above.
    ++state_reentry;
    // The reference stays good after the index drops, as gs is a fixed array and the slot is
    // cleared only by a later push or gameseq_init.
    gs_stack_level& removed = gs[gs_current_stack];
    --gs_current_stack;
    gs_stack_level& top = gs[gs_current_stack];
    top.previous_state = removed.current_state;
    // Oldest first, behind what the lower level already holds. If 15 wait there and 6 are moved, 4
    // fit and the last 2 are dropped and logged.
    while (!ring_empty(removed)) {
        ring_post(top, ring_take(removed));
    }
    --state_reentry;
}

void gameseq_push_state(int state)
{
    Assertion(gs_current_stack < GS_STACK_SIZE - 1, "gs_current_stack < GS_STACK_SIZE - 1");
    // The plain test keeps the increment inside gs: with 10 levels, index 9 is the last that can
    // be entered.
    if (gs_current_stack >= GS_STACK_SIZE - 1) {
        return;
    }
    ++gs_current_stack;
    gs_stack_level& level = gs[gs_current_stack];
    // The slot may still hold the state of a level popped earlier, so it is cleared.
    // previous_state is thus 0 until a level above is popped.
    level = gs_stack_level();
    level.current_state = state;
    level.state_stamp = Gameseq_next_stamp++;
}

// Supplies the count of 1 that gameseq_pop_level demands, so it must be called with state_reentry
// at 0, outside any other transition. On the bottom level it changes nothing.
void gameseq_leave_state()
{
    ++state_reentry;
    gameseq_pop_level();
    --state_reentry;
}

int gameseq_state_at_depth(int depth)
{
    Assertion(depth <= gs_current_stack, "depth <= gs_current_stack");
    // With three levels the top index is 2, so depth 2 reads gs[0] and depth 3 gives 0. On an
    // empty stack even depth 0 exceeds -1.
    if (depth < 0 || depth > gs_current_stack) {
        return 0;
    }
    return gs[gs_current_stack - depth].current_state;
}

int gameseq_stack_depth()
{
    return gs_current_stack;
}

// Searches from the bottom up. The result counts from the bottom, unlike the depth
// gameseq_state_at_depth takes; subtract it from gs_current_stack to convert.
int gameseq_find_state_level(int state)
{
    for (int i = 0; i <= gs_current_stack; ++i) {
        if (gs[i].current_state == state) {
            return i;
        }
    }
    return -1;
}

int gameseq_current_state_stamp()
{
    const int depth = 0;
    // With depth 0 this fails just for an empty stack. The 0 returned then cannot be mistaken for
    // a stamp given by a push, as those start at 1.
    Assertion(depth <= gs_current_stack, "depth <= gs_current_stack");
    if (gs_current_stack < 0) {
        return 0;
    }
    return gs[gs_current_stack].state_stamp;
}

int gameseq_state_by_name(const char* name)
{
    // 0 is a successful match here, so test for -1 to detect an unknown name.
    return name_index(GS_state_names, Num_gs_state_text, name);
}

int gameseq_event_by_name(const char* name)
{
    return name_index(GS_event_names, Num_gs_event_text, name);
}
