// Joining and leaving a game: the join request and the host's answer
// (accept or deny, with the join check that decides), the question put to
// the game host when joining is restricted, the announcement of a new
// participant, the list of participants a newcomer gets, the leave notice
// and the rejection of a joiner's mission file. Main thread only.
#pragma once

#include "network/multi.h"
#include "network/net_address.h"

#include "globalincs/pstypes.h"

// What the host reads out of PKT_JOIN, and keeps while a restricted request
// waits for the game host's answer.
constexpr int JOIN_FLAG_AS_OBSERVER = 0x1;
constexpr int JOIN_MIN_VERSION = 53; // '5'
struct join_request {
    char passwd[MAX_PASSWD_LEN + 1] = "";
    char callsign[28] = "";
    char image_filename[33] = "";
    char squad_filename[33] = "";
    ubyte player_rank = 0;
    ubyte flags = 0;
    int tracker_id = -1;
    multi_local_options player_options;
    ubyte version = 0;
    ubyte compatible_version = 0;
    char cvo_squad_name[MAX_SQUAD_NAME_LEN + 1] = "";
};

// Accept codes (bits of PKT_ACCEPT's code).
constexpr int ACCEPT_INGAME = 0x1;
constexpr int ACCEPT_HOST = 0x2;
constexpr int ACCEPT_OBSERVER = 0x4;
constexpr int ACCEPT_CLIENT = 0x8;

// Deny reasons (PKT_DENY's code).
constexpr int JOIN_DENY_JR_STATE = 0;
constexpr int JOIN_DENY_JR_TRACKER_INVAL = 1;
constexpr int JOIN_DENY_JR_PASSWD = 2;
constexpr int JOIN_DENY_JR_CLOSED = 3;
constexpr int JOIN_DENY_JR_RANK_HIGH = 4;
constexpr int JOIN_DENY_JR_RANK_LOW = 5;
constexpr int JOIN_DENY_JR_DUP = 6;
constexpr int JOIN_DENY_JR_FULL = 7;
constexpr int JOIN_DENY_JR_TEMP_CLOSED = 8;
constexpr int JOIN_DENY_JR_BANNED = 9;
constexpr int JOIN_DENY_JR_NOOBS = 10;
constexpr int JOIN_DENY_JR_INGAME_JOIN = 11;
constexpr int JOIN_DENY_JR_BAD_VERSION = 12;
constexpr int JOIN_QUERY_RESTRICTED = 13; // never sent: the game host decides
constexpr int JOIN_DENY_JR_TYPE = 14;

// PKT_HOST_JOIN_PROMPT codes and the game host's answer modes.
constexpr int HOST_JOIN_PROMPT_ASK = 0;
constexpr int HOST_JOIN_PROMPT_ACCEPT = 1;
constexpr int HOST_JOIN_PROMPT_DENY = 2;
constexpr int HOST_RESTR_MODE_YES_NO = 0;
constexpr int HOST_RESTR_MODE_TEAM0 = 1;
constexpr int HOST_RESTR_MODE_TEAM1 = 2;
constexpr int HOST_RESTR_MODE_CHOOSE = 3;
constexpr int HOST_RESTR_MODE_NONE = 255;

// PKT_PLAYER_LIST stop bytes.
constexpr ubyte PLAYER_LIST_ENTRY = 0;
constexpr ubyte PLAYER_LIST_MORE = 1;
constexpr ubyte PLAYER_LIST_DONE = 2;

// PKT_DATA_UPDATE status that rejects a joiner's mission file.
constexpr int DATA_UPDATE_FILE_REJECTED = 2;

// The join check: -1 when the request may be granted, JOIN_QUERY_RESTRICTED
// when the game host must decide, else the deny reason.
int multi_eval_join_request(const join_request* jr, const net_address* addr);

// The senders.
// Host: the answer to the participant at the index (team -1: none), then the
// announcement to everybody else.
void multi_send_accept(int net_player_num, int code, int team);
void multi_send_deny(const net_address* addr, int reason);
// The standalone server asks its game host, or the game host answers it.
void multi_send_host_join_prompt(int code, int mode, const char* callsign);
void multi_send_notify_new_player(net_player_record* to, const net_player_record* newcomer);
// The participants other than to, split over as many packets as they need;
// with_ships adds each one's ship signature.
void multi_send_player_list(net_player_record* to, bool with_ships);
// With a player id: the master tells the participant to (null: all) that
// that one left or was kicked. Without: the local participant leaves.
void multi_send_leave_game(short player_id = -1, int kick_reason = -1, net_player_record* to = nullptr);
void multi_send_data_update(net_player_record* to, int status);

// The answer to a restricted join on this machine: on a host the request
// kept is accepted (with the team, -1 none) or dropped; on a standalone
// server's game host the answer goes to the server.
void multi_join_answer_restricted(bool accept, int team);
// A restricted request the game host never answered expires; on the master
// the someone-is-joining flag stays only while a participant's in-game join
// is under way. Once per frame.
void multi_join_expire_pending();
// Whether a restricted request waits for the game host.
bool multi_join_restricted_pending();
// Back to no pending request. The addresses whose joins never connected
// are kept: a new game is no reason to trust them.
void multi_join_reset();
// Forgets those addresses too, as a machine that has just started.
void multi_join_forget_addresses();

// Whether two callsigns look the same in the lists and messages: compared
// without case in ASCII letters and without blanks at the ends. In Unicode
// text mode each is read as the path renderer reads it (a byte that starts
// no UTF-8 sequence is its Latin-1 character), a control character or a
// blank is a blank, a mark that draws nothing by Unicode's data (but the
// soft hyphen) is nothing, and canonically equivalent spellings are one.
// Outside it every byte is a character, a blank where it draws as nothing
// (a control byte, the no-break space, the soft hyphen, a byte the font has
// no glyph for; where no font decides, a control character, a blank or a
// mark that draws nothing, read as in Unicode text mode), and every other
// byte stands for itself. The join check, the standalone server's banned
// names, the chat's lines to a callsign and the console's kick compare
// so (the searches through multi_callsign_draws_as); a callsign that draws
// as nothing is refused as it is taken for any other.
bool multi_same_callsign(const char* a, const char* b);

// Registers the handlers of the join and leave packets.
void multi_join_register_packets();
