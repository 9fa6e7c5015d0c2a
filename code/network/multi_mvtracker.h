// The tracker session: the game's use of the game tracker, the pilot
// tracker and the validation service. Main thread only.
#pragma once

// Set by multi_mvtracker_init once the tracker services run.
extern bool Multi_mv_tracker_inited;

// Starts the tracker services, once.
void multi_mvtracker_init();
// On a master not yet connected to the game tracker: announces the game.
void multi_mvtracker_start_game();

// The local pilot's tracker id as decimal text, set by the tracker login;
// empty until then.
extern char Multi_tracker_id_string[255];

// The trackers are initialised and in use.
bool multi_mvtracker_enabled();
// Once per frame while they are: their polls and the game list replies.
void multi_mvtracker_do_frame();
// Withdraws the hosted game from the game tracker.
void multi_mvtracker_end_game();
// Asks the validation service about a mission file: 0 valid, 1 invalid, -1
// failure, -2 cancelled.
int multi_mvtracker_validate_mission(const char* filename);
// Tests stand in for the validation service with their own answer (null:
// every mission fails, -1).
using multi_mvtracker_validate_fn = int (*)(const char* filename);
void multi_mvtracker_set_validate_hook(multi_mvtracker_validate_fn hook);
