// Ending and leaving a network game. Every way out goes through
// multi_begin_game_exit, which records why the game ends; the per-frame
// multi_endgame_process then waits, on a master, until the clients have
// gone, and runs the clean-up that closes the connections, moves to the
// right screen and tells the player why. Also the end of a mission as the
// network game sees it. Main thread only.
#pragma once

// Why the host ended the game for this client (shown on the client).
constexpr int MULTI_END_NOTIFY_NONE = -1;
constexpr int MULTI_END_NOTIFY_KICKED = 1;
constexpr int MULTI_END_NOTIFY_SERVER_LEFT = 2;
constexpr int MULTI_END_NOTIFY_FILE_REJECTED = 3;
constexpr int MULTI_END_NOTIFY_EARLY_END = 4;
constexpr int MULTI_END_NOTIFY_INGAME_TIMEOUT = 5;
constexpr int MULTI_END_NOTIFY_KICKED_BAD_XFER = 6;
constexpr int MULTI_END_NOTIFY_KICKED_CANT_XFER = 7;
constexpr int MULTI_END_NOTIFY_KICKED_INGAME_ENDED = 8;

// The error that ends the game, found locally or sent by the host.
constexpr int MULTI_END_ERROR_NONE = -1;
constexpr int MULTI_END_ERROR_CONTACT_LOST = 1;
constexpr int MULTI_END_ERROR_CONNECT_FAIL = 2;
constexpr int MULTI_END_ERROR_LOAD_FAIL = 3;
constexpr int MULTI_END_ERROR_INGAME_SHIP = 4;
constexpr int MULTI_END_ERROR_INGAME_BOGUS = 5;
constexpr int MULTI_END_ERROR_STRANS_FAIL = 6;
constexpr int MULTI_END_ERROR_SHIP_ASSIGN = 7;
constexpr int MULTI_END_ERROR_HOST_LEFT = 8;
constexpr int MULTI_END_ERROR_XFER_FAIL = 9;
constexpr int MULTI_END_ERROR_WAVE_COUNT = 10; // a starting wing has more than one wave
constexpr int MULTI_END_ERROR_TEAM0_EMPTY = 11;
constexpr int MULTI_END_ERROR_TEAM1_EMPTY = 12;
constexpr int MULTI_END_ERROR_CAPTAIN_LEFT = 13;

// The end-game record; read-only outside this module.
struct multi_endgame_state {
    bool server_ending = false; // the master has started ending the game for everybody
    bool client_ending = false; // a client has been told, or decided, to leave
    float client_wait = -1.0f;  // seconds left for the clients to go; -1 when not counting
    int notify_code = MULTI_END_NOTIFY_NONE;
    int error_code = MULTI_END_ERROR_NONE;
    bool processing = false; // multi_endgame_process is running
    bool quitting = false;   // multi_begin_game_exit is running
    bool cleaned_up = false; // the clean-up of this ending has run
};
extern multi_endgame_state Multi_endgame;

// Back to no ending; when a netgame is set up.
void multi_endgame_init();
// True while an ending is under way; other modules stop their normal work.
bool multi_game_exit_pending();
// Starts leaving (both codes -1: the local player quits, asked first with
// prompt) or ending the game. 1 when the ending is under way or done, 0 when
// nothing was started (refused at the prompt, re-entered, or handled in the
// debriefing, where the player stays). The socket error is ignored.
int multi_begin_game_exit(int prompt, int notify_code, int error_code, int socket_error = -1);
// Once per frame in a network game: finishes an ending that was started.
void multi_endgame_process();
void multi_endgame_cleanup();
// Shows the reason of the ending in a popup.
void multi_endgame_popup();
// The master's wait: true once the clients are gone or the wait ran out.
bool multi_endgame_all_clients_gone();
// Whether both codes are -1 or one of the tables' codes.
bool multi_endgame_code_known(int notify_code, int error_code);

// The packet a host sends every client when a formula ends the mission.
constexpr int MULTI_PACKET_FORCE_END_MISSION = 205;

// Ends the mission as a jump out does: the debriefing, or in a network
// campaign without the debriefing switch the next mission.
void end_mission_as_jump();
