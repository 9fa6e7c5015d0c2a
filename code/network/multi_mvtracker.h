// The tracker session: the game's use of the game tracker, the pilot
// tracker and the validation service. Main thread only.
#pragma once

// The trackers are initialised and in use.
bool multi_mvtracker_enabled();
// Once per frame while they are: their polls and the game list replies.
void multi_mvtracker_do_frame();
// Withdraws the hosted game from the game tracker.
void multi_mvtracker_end_game();
// Starts the tracker services once.
void multi_mvtracker_init();
// Announces the hosted game to the game tracker.
void multi_mvtracker_start_game();
// Asks the validation service about a mission file: 0 valid, 1 invalid, -1
// failure, -2 cancelled.
int multi_mvtracker_validate_mission(const char* filename);
// Tests stand in for the validation service with their own answer (null:
// every mission fails, -1).
using multi_mvtracker_validate_fn = int (*)(const char* filename);
void multi_mvtracker_set_validate_hook(multi_mvtracker_validate_fn hook);
