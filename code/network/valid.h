// The validation service client: asks the tracker service whether a user, a
// mission file, a table file or a squad war match is valid. Its datagrams
// (kind VLNET_TYPE_VALIDATION) and those of the pilot tracker share the
// packet header below. One request of each kind at a time; answers are taken
// only from the service's own address. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

// ---- The tracker packet header ----

constexpr int PACKED_HEADER_ONLY_SIZE = 17;

// type, len, code, xcode, sig and security, little-endian, without gaps.
struct tracker_packet_header {
    ubyte type = 0;
    ushort len = 0;
    uint code = 0;
    short xcode = 0;
    uint sig = 0;
    uint security = 0;
};

// Writes the 17 header bytes to out.
void tracker_header_pack(const tracker_packet_header& header, ubyte* out);
// Reads the header of a received datagram (kind byte taken off); false when
// it is shorter than the header or its len is not the payload length plus
// one, which is how the services mark their answers.
bool tracker_header_unpack(const ubyte* payload, int length, tracker_packet_header* out);

// The session value the service hands out with table answers; every request
// carries it. -1 until the service raised it.
extern short tracker_session_value;

// ---- Validation packets ----

constexpr ubyte VALID_ACK = 0;
constexpr ubyte VALID_USER_REQUEST = 13;
constexpr ubyte VALID_USER_REFUSED = 14;
constexpr ubyte VALID_USER_ACCEPTED = 15;
constexpr ubyte VALID_SQUAD_WAR_REQUEST = 48;
constexpr ubyte VALID_SQUAD_WAR_RESPONSE = 49;
constexpr ubyte VALID_MISSION_REQUEST = 71;
constexpr ubyte VALID_MISSION_RESULT = 72;
constexpr ubyte VALID_TABLE_REQUEST = 73;
constexpr ubyte VALID_TABLE_RESULT = 74;

// The code of an acknowledgement, and the result code that means valid.
constexpr uint VALID_ACK_CODE = 5;
constexpr uint VALID_CODE_VALID = 2;

// States of each request kind.
constexpr int VALID_STATE_IDLE = 1;
constexpr int VALID_STATE_WAITING = 2;
constexpr int VALID_STATE_VALID = 3;
constexpr int VALID_STATE_INVALID = 4;
constexpr int VALID_STATE_TIMEOUT = 5;

enum class valid_request_kind { User, Mission, Table, SquadWar };

// Resend period of the user request and the time every request gives up.
constexpr int VALID_RESEND_MS = 3500;
constexpr int VALID_TIMEOUT_MS = 30000;

// A file to validate: its 32-bit checksum and its name.
constexpr int VALID_FILE_NAME_LEN = 100;
struct valid_file_request {
    uint checksum = 0;
    char file_name[VALID_FILE_NAME_LEN + 1] = "";
};

// The tracker id text a user validation hands back: 9 characters and a
// terminator.
constexpr int VALID_TRACKER_ID_LEN = 10;
// The most of a table answer's text that is kept.
constexpr int VALID_TABLE_TEXT_LEN = 478;

// The body of a squad war request.
constexpr int SQUAD_WAR_MAX_IDS = 4;
constexpr int SQUAD_WAR_MISSION_LEN = 34;
constexpr int SQUAD_WAR_REQUEST_SIZE = 104;
struct squad_war_request {
    int squad_plr_team_0[SQUAD_WAR_MAX_IDS] = {}; // tracker ids of team 0
    int squad_plr_team_1[SQUAD_WAR_MAX_IDS] = {}; // tracker ids of every other team
    ubyte squad_count_0 = 0;
    ubyte squad_count_1 = 0;
    char mission[SQUAD_WAR_MISSION_LEN] = ""; // zero-terminated
};

// The service's answer to a squad war request or result: a text (255 bytes,
// not always terminated) and a flag byte, non-zero when accepted.
constexpr int SQUAD_WAR_RESPONSE_SIZE = 256;
struct squad_war_response {
    char reason[SQUAD_WAR_RESPONSE_SIZE - 1] = {};
    ubyte accepted = 0;
};

// ---- Operations ----

// Every request idle; resolves the tracker_host setting at its port into the
// service's address (failure is logged: nothing then answers).
void valid_init();
void valid_close();

// One poll: reads the socket, takes at most one answer and runs the resends
// and time-outs.
void valid_do_frame();

// Starts a user validation: login, password and the tracker id text of the
// request's three fields; an accepted answer writes the tracker id text into
// tracker_id_out (VALID_TRACKER_ID_LEN bytes, kept by the caller until the
// request ends). 0 started, -3 when one is waiting.
int valid_user_request(const char* login, const char* password, char* tracker_id_out);
// Polls the user validation: 1 valid, -1 invalid, -2 timed out (each setting
// it idle again), 0 waiting, -3 idle.
int valid_user_poll();

// With a request: -3 unless the mission validation is idle; otherwise drops
// every queued validation datagram, sends the request at once and returns 0.
// Without one: polls, then 1 valid, -1 invalid, -2 timed out (each setting it
// idle again), 0 waiting, -3 idle.
int valid_mission_request(const valid_file_request* request);
// The same for a table file; valid_table_poll is the call without a request.
int valid_table_request(const valid_file_request* request);
int valid_table_poll();
// The text of the last valid table answer that carried one.
const char* valid_table_text();

// With a request: -3 unless the squad war validation is idle; otherwise drops
// the queued validation datagrams, sends it and returns 0. Without one:
// polls, then 1 valid or -1 invalid with the service's answer copied into
// response (when given), -2 timed out, 0 waiting, -3 idle.
int valid_squad_war_request(const squad_war_request* request, squad_war_response* response = nullptr);

// The state of a request kind, and setting one idle (a cancelled wait).
int valid_state(valid_request_kind kind);
void valid_set_idle(valid_request_kind kind);

// Acknowledges a packet of the service.
void valid_send_ack(uint sig);
