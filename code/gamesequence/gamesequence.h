// Game sequence: the events that drive the game-state machine. The editor runs
// one state; the OS layer queues the quit event here when the main window is
// closed or the system asks the program to quit.
#pragma once

constexpr int MAX_GAMESEQ_EVENTS = 20;

constexpr int GS_EVENT_START_GAME = 1;
constexpr int GS_EVENT_END_GAME = 4;
constexpr int GS_EVENT_QUIT_GAME = 5;
constexpr int GS_EVENT_PREVIOUS_STATE = 7;
constexpr int GS_EVENT_CONTROL_CONFIG = 19;
constexpr int GS_EVENT_DEATH_DIED = 24;
constexpr int GS_EVENT_SHOW_GOALS = 28;
constexpr int GS_EVENT_DEBRIEF = 33;
constexpr int GS_EVENT_PLAYER_WARPOUT_START = 41;
constexpr int GS_EVENT_PLAYER_WARPOUT_START_FORCED = 42;
constexpr int GS_EVENT_PLAYER_WARPOUT_STOP = 43;
constexpr int GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2 = 45;
constexpr int GS_EVENT_PLAYER_WARPOUT_DONE = 46;
constexpr int GS_EVENT_MULTI_DOGFIGHT_DEBRIEF = 53;
constexpr int GS_EVENT_END_CAMPAIGN = 59;

// The viewer-mode word: how the game views the scene, as bits.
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

// Connects the OS layer's window-close and quit listeners to the event queue.
void gameseq_init();

// Queues the event on the current state for later processing. At most
// MAX_GAMESEQ_EVENTS wait; more is a program fault and the event is dropped.
void gameseq_queue_event(int event);

// Takes the oldest waiting event of the current state; -1 when none waits.
int gameseq_get_event();
