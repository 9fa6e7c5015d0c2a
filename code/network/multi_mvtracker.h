// The tracker session: the game's use of the game tracker, the pilot
// tracker and the validation service. Main thread only.
#pragma once

// The trackers are initialised and in use.
bool multi_mvtracker_enabled();
// Once per frame while they are: their polls and the game list replies.
void multi_mvtracker_do_frame();
// Withdraws the hosted game from the game tracker.
void multi_mvtracker_end_game();
// The local pilot's tracker id, -1 when none.
extern int Multi_tracker_id;
