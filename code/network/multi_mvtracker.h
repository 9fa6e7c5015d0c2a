// The tracker session: the game's use of the game tracker, the pilot
// tracker and the validation service. It starts the three clients once,
// announces, updates and withdraws a hosted game, validates mission files,
// fetches and stores the players' statistics after a tracker game, logs a
// client in and runs the clients' polls. Main thread only.
#pragma once

struct netgame_info;
struct scoring_struct;
struct tracker_game_list;
struct tracker_pilot_stats;

// Set by multi_mvtracker_init.
extern bool Multi_mv_tracker_inited;

// The local pilot's tracker id, -1 when none, and its decimal text (empty
// until a login sets it).
constexpr int MULTI_TRACKER_ID_STRING_LEN = 255;
extern int Multi_tracker_id;
extern char Multi_tracker_id_string[MULTI_TRACKER_ID_STRING_LEN];

// The lobby channel a hosted game is listed in, empty when none: the lobby
// sets it when a game is hosted from one of its channels.
constexpr int MULTI_MVTRACKER_CHANNEL_LEN = 33;
extern char Multi_mvtracker_channel[MULTI_MVTRACKER_CHANNEL_LEN];

// Starts the three clients once (the hosts and ports of Multi_options_g;
// empty hosts are taken from the settings TrackerHost, TrackerPort,
// GameTrackerHost and GameTrackerPort of section "Network").
void multi_mvtracker_init();
// Stops them and forgets the session: the next init starts them again.
void multi_mvtracker_close();
// The trackers are initialised and the game uses them.
bool multi_mvtracker_enabled();

// A master not yet announced announces its game; uninitialised trackers
// warn the user instead.
void multi_mvtracker_start_game();
// The game's entry gets the netgame's current data.
void multi_mvtracker_update_game(const netgame_info* ng);
// Withdraws the hosted game from the game tracker.
void multi_mvtracker_end_game();
// Once per frame while enabled: the clients' polls, then the games of one
// received list are asked for their details.
void multi_mvtracker_do_frame();
// Sends a game query to each game of the list.
void multi_mvtracker_query_games(const tracker_game_list* list);

// The mission file's verdict: 0 valid, 1 invalid, -1 failure, -2 cancelled
// by the user (or, on a standalone server, timed out). Blocks until the
// service answers: under a popup, or polling on a standalone server.
int multi_mvtracker_validate_mission(const char* filename);
// Tests stand in for the validation service with their own answer (null:
// the service is asked).
using multi_mvtracker_validate_fn = int (*)(const char* filename);
void multi_mvtracker_set_validate_hook(multi_mvtracker_validate_fn hook);
// Polls the mission validation until it answers: 0 valid, 1 invalid, -2
// timed out (or none was waiting).
int multi_mvtracker_wait_mission_validation();

// One step of storing the players' statistics after a tracker game, on the
// master: 0 while working, 1 when every player is done.
int multi_mvtracker_store_stats();

// One step of a client's login: 0 waiting, 1 statistics received, 2 pilot
// refused or unknown, 3 failed. The first step asks the validation service
// for the local callsign; a finished login starts again at the next call.
int multi_mvtracker_login();
// The local pilot's statistics the login received.
const tracker_pilot_stats* multi_mvtracker_login_stats();

// Between a pilot's statistics and the tracker's form of them.
void multi_mvtracker_stats_to_tracker(tracker_pilot_stats* dest, const scoring_struct* src);
void multi_mvtracker_stats_from_tracker(scoring_struct* dest, const tracker_pilot_stats* src);

// The security value the game tracker lists for a netgame's access mode.
int multi_mvtracker_security_value(const netgame_info* ng);
