// Game sequence: the game-state machine's stack of levels, each with its state
// and its ring of waiting game events, the numbering and names of the 53 game
// states and 67 game events, and the view-mode word. The editor enters no
// state, so the stack normally stays empty; events posted then wait in a
// start-up ring. The OS layer queues the quit event here when the main window
// is closed or the system asks the program to quit. Main thread only.
#pragma once

// ---- Game states (0 is no state) ----
constexpr int GS_STATE_MAIN_MENU = 1;
constexpr int GS_STATE_GAME_PLAY = 2;
constexpr int GS_STATE_GAME_PAUSED = 3;
constexpr int GS_STATE_QUIT_GAME = 4;
constexpr int GS_STATE_OPTIONS_MENU = 5;
constexpr int GS_STATE_BARRACKS_MENU = 6;
constexpr int GS_STATE_TECH_MENU = 7;
constexpr int GS_STATE_TRAINING_MENU = 8;
constexpr int GS_STATE_LOAD_MISSION_MENU = 9;
constexpr int GS_STATE_BRIEFING = 10;
constexpr int GS_STATE_SHIP_SELECT = 11;
constexpr int GS_STATE_DEBUG_PAUSED = 12;
constexpr int GS_STATE_HUD_CONFIG = 13;
constexpr int GS_STATE_MULTI_JOIN_GAME = 14;
constexpr int GS_STATE_CONTROL_CONFIG = 15;
constexpr int GS_STATE_WEAPON_SELECT = 16;
constexpr int GS_STATE_MISSION_LOG_SCROLLBACK = 17;
constexpr int GS_STATE_DEATH_DIED = 18;
constexpr int GS_STATE_DEATH_BLEW_UP = 19;
constexpr int GS_STATE_SIMULATOR_ROOM = 20;
constexpr int GS_STATE_CREDITS = 21;
constexpr int GS_STATE_SHOW_GOALS = 22;
constexpr int GS_STATE_HOTKEY_SCREEN = 23;
constexpr int GS_STATE_VIEW_MEDALS = 24;
constexpr int GS_STATE_MULTI_HOST_SETUP = 25;
constexpr int GS_STATE_MULTI_CLIENT_SETUP = 26;
constexpr int GS_STATE_DEBRIEF = 27;
constexpr int GS_STATE_VIEW_CUTSCENES = 28;
constexpr int GS_STATE_MULTI_STD_WAIT = 29;
constexpr int GS_STATE_STANDALONE_MAIN = 30;
constexpr int GS_STATE_MULTI_PAUSED = 31;
constexpr int GS_STATE_TEAM_SELECT = 32;
constexpr int GS_STATE_TRAINING_PAUSED = 33;
constexpr int GS_STATE_INGAME_PRE_JOIN = 34;
constexpr int GS_STATE_EVENT_DEBUG = 35;
constexpr int GS_STATE_STANDALONE_POSTGAME = 36;
constexpr int GS_STATE_INITIAL_PLAYER_SELECT = 37;
constexpr int GS_STATE_MULTI_MISSION_SYNC = 38;
constexpr int GS_STATE_MULTI_START_GAME = 39;
constexpr int GS_STATE_MULTI_HOST_OPTIONS = 40;
constexpr int GS_STATE_MULTI_DOGFIGHT_DEBRIEF = 41;
constexpr int GS_STATE_CAMPAIGN_ROOM = 42;
constexpr int GS_STATE_CMD_BRIEF = 43;
constexpr int GS_STATE_RED_ALERT = 44;
constexpr int GS_STATE_END_OF_CAMPAIGN = 45;
constexpr int GS_STATE_GAMEPLAY_HELP = 46;
constexpr int GS_STATE_LOOP_BRIEF = 47;
constexpr int GS_STATE_CVO = 48;
constexpr int GS_STATE_LAB = 49;
constexpr int GS_STATE_CVO_HELP = 50;
constexpr int GS_STATE_START_GAME = 51;
constexpr int GS_STATE_FICTION_VIEWER = 52;
constexpr int GS_STATE_SCRIPTING = 53;

// ---- Game events (unrelated to the state numbers) ----
constexpr int GS_EVENT_MAIN_MENU = 0;
constexpr int GS_EVENT_START_GAME = 1;
constexpr int GS_EVENT_ENTER_GAME = 2;
constexpr int GS_EVENT_START_GAME_QUICK = 3;
constexpr int GS_EVENT_END_GAME = 4;
constexpr int GS_EVENT_QUIT_GAME = 5;
constexpr int GS_EVENT_PAUSE_GAME = 6;
constexpr int GS_EVENT_PREVIOUS_STATE = 7;
constexpr int GS_EVENT_OPTIONS_MENU = 8;
constexpr int GS_EVENT_BARRACKS_MENU = 9;
constexpr int GS_EVENT_TRAINING_MENU = 10;
constexpr int GS_EVENT_TECH_MENU = 11;
constexpr int GS_EVENT_LOAD_MISSION_MENU = 12;
constexpr int GS_EVENT_SHIP_SELECTION = 13;
constexpr int GS_EVENT_TOGGLE_FULLSCREEN = 14;
constexpr int GS_EVENT_START_BRIEFING = 15;
constexpr int GS_EVENT_DEBUG_PAUSE_GAME = 16;
constexpr int GS_EVENT_HUD_CONFIG = 17;
constexpr int GS_EVENT_MULTI_JOIN_GAME = 18;
constexpr int GS_EVENT_CONTROL_CONFIG = 19;
constexpr int GS_EVENT_EVENT_DEBUG = 20;
constexpr int GS_EVENT_WEAPON_SELECTION = 21;
constexpr int GS_EVENT_MISSION_LOG_SCROLLBACK = 22;
constexpr int GS_EVENT_GAMEPLAY_HELP = 23;
constexpr int GS_EVENT_DEATH_DIED = 24;
constexpr int GS_EVENT_DEATH_BLEW_UP = 25;
constexpr int GS_EVENT_NEW_CAMPAIGN = 26;
constexpr int GS_EVENT_CREDITS = 27;
constexpr int GS_EVENT_SHOW_GOALS = 28;
constexpr int GS_EVENT_HOTKEY_SCREEN = 29;
constexpr int GS_EVENT_VIEW_MEDALS = 30;
constexpr int GS_EVENT_MULTI_HOST_SETUP = 31;
constexpr int GS_EVENT_MULTI_CLIENT_SETUP = 32;
constexpr int GS_EVENT_DEBRIEF = 33;
constexpr int GS_EVENT_GOTO_VIEW_CUTSCENES_SCREEN = 34;
constexpr int GS_EVENT_MULTI_STD_WAIT = 35;
constexpr int GS_EVENT_STANDALONE_MAIN = 36;
constexpr int GS_EVENT_MULTI_PAUSE = 37;
constexpr int GS_EVENT_TEAM_SELECT = 38;
constexpr int GS_EVENT_TRAINING_PAUSE = 39;
constexpr int GS_EVENT_INGAME_PRE_JOIN = 40;
constexpr int GS_EVENT_PLAYER_WARPOUT_START = 41;
constexpr int GS_EVENT_PLAYER_WARPOUT_START_FORCED = 42;
constexpr int GS_EVENT_PLAYER_WARPOUT_STOP = 43;
constexpr int GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1 = 44;
constexpr int GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2 = 45;
constexpr int GS_EVENT_PLAYER_WARPOUT_DONE = 46;
constexpr int GS_EVENT_STANDALONE_POSTGAME = 47;
constexpr int GS_EVENT_INITIAL_PLAYER_SELECT = 48;
constexpr int GS_EVENT_GAME_INIT = 49;
constexpr int GS_EVENT_MULTI_MISSION_SYNC = 50;
constexpr int GS_EVENT_MULTI_START_GAME = 51;
constexpr int GS_EVENT_MULTI_HOST_OPTIONS = 52;
constexpr int GS_EVENT_MULTI_DOGFIGHT_DEBRIEF = 53;
constexpr int GS_EVENT_CAMPAIGN_ROOM = 54;
constexpr int GS_EVENT_CMD_BRIEF = 55;
constexpr int GS_EVENT_TOGGLE_GLIDE = 56;
constexpr int GS_EVENT_RED_ALERT = 57;
constexpr int GS_EVENT_SIMULATOR_ROOM = 58;
constexpr int GS_EVENT_END_CAMPAIGN = 59;
constexpr int GS_EVENT_LOOP_BRIEF = 60;
constexpr int GS_EVENT_CAMPAIGN_CHEAT = 61;
constexpr int GS_EVENT_CVO = 62;
constexpr int GS_EVENT_LAB = 63;
constexpr int GS_EVENT_CVO_HELP = 64;
constexpr int GS_EVENT_FICTION_VIEWER = 65;
constexpr int GS_EVENT_SCRIPTING = 66;

// The names, indexed by number: GS_state_names[0] is "NOT A VALID STATE",
// entry n the identifier of state n ("GS_STATE_MAIN_MENU"); GS_event_names[n]
// the identifier of event n.
extern const char* const GS_state_names[];
extern const int Num_gs_state_text; // 54
extern const char* const GS_event_names[];
extern const int Num_gs_event_text; // 67

// ---- The state stack ----

constexpr int MAX_GAMESEQ_EVENTS = 20;
constexpr int GS_STACK_SIZE = 10;

// One level of the stack. The ring is empty when queue_head equals
// queue_tail, so at most MAX_GAMESEQ_EVENTS - 1 events wait.
struct gs_stack_level {
    int current_state;
    int previous_state; // the state last popped off the level above
    int event_queue[MAX_GAMESEQ_EVENTS];
    int queue_tail; // slot the next posted event goes to
    int queue_head; // slot of the oldest waiting event
    // Tells one stay in the state from the next: scripts that remember the
    // state check it to see that the state was left and entered again.
    int state_stamp;
};

// Zero-filled at start. gs_current_stack is the index of the top level, -1
// while the stack is empty; readers check it before reading gs.
extern gs_stack_level gs[GS_STACK_SIZE];
extern int gs_current_stack;
// Nesting depth of state transitions; a pop must start at exactly 1.
extern int state_reentry;

// Connects the OS layer's window-close and quit listeners to the event queue.
void gameseq_init();

// Posts the event to the top level's ring, or to the start-up ring while the
// stack is empty. A ring already holding MAX_GAMESEQ_EVENTS - 1 events has
// no room: the event is dropped and the drop logged.
void gameseq_queue_event(int event);

// Takes the oldest waiting event: first those posted while the stack was
// empty, then those of the top level; -1 when none waits.
int gameseq_get_event();

// Removes the top level and posts its waiting events, in order, to the level
// below, whose previous_state becomes the removed level's state. The bottom
// level is never popped. Must run inside a transition (state_reentry 1).
void gameseq_pop_level();

// Enters the state on a new top level with an empty ring and the next stamp.
// A full stack is a program fault; the state is then not entered.
void gameseq_push_state(int state);
// Leaves the current state for the one below it: a pop as one transition.
void gameseq_leave_state();

// The state of the level depth steps below the top (0 the top). A depth past
// the bottom, an empty stack included, is a program fault and gives 0.
int gameseq_state_at_depth(int depth);
// gs_current_stack: -1 for an empty stack.
int gameseq_stack_depth();
// The lowest level holding the state; -1 when none does.
int gameseq_find_state_level(int state);
// The top level's state_stamp; an empty stack is a program fault and gives 0.
int gameseq_current_state_stamp();

// Number of a state or event by its name, compared without case; -1 when
// none has it. "NOT A VALID STATE" is state 0.
int gameseq_state_by_name(const char* name);
int gameseq_event_by_name(const char* name);

// ---- The viewer-mode word: how the game views the scene, as bits ----
constexpr int VM_EXTERNAL = 0x1;
constexpr int VM_TRACK = 0x2;
constexpr int VM_DEAD_VIEW = 0x4;
constexpr int VM_CHASE = 0x8;
constexpr int VM_OTHER_SHIP = 0x10;
constexpr int VM_CAMERA_LOCKED = 0x20;
constexpr int VM_WARP_CHASE = 0x40;
constexpr int VM_PADLOCK_UP = 0x80;
constexpr int VM_PADLOCK_REAR = 0x100;
constexpr int VM_PADLOCK_LEFT = 0x200;
constexpr int VM_PADLOCK_RIGHT = 0x400;
constexpr int VM_WARPIN_ANCHOR = 0x800;
constexpr int VM_TOPDOWN = 0x1000;
constexpr int VM_FREECAMERA = 0x2000;
constexpr int VM_CAMERA = VM_FREECAMERA; // a scripted camera is the view
constexpr int VM_CENTERING = 0x4000;
extern int viewer_mode_bits;
