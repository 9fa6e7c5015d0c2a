// The pilot tracker client: fetches a pilot's statistics from the tracker
// service and stores updated ones after a game, and reports squad war
// results. Datagrams of kind VLNET_TYPE_PILOT_TRACKER with the tracker packet
// header of the validation service; one request of each kind at a time,
// resent every 3.5 s until answered and given up after 30 s; answers are
// taken only from the service's own address. Main thread only.
#pragma once

#include "network/valid.h"

#include "globalincs/pstypes.h"

#include <cstdint>

// Pilot tracker packet types.
constexpr ubyte PTRACK_GET_STATS = 7;
constexpr ubyte PTRACK_STATS = 8;
constexpr ubyte PTRACK_UPDATE_REFUSED = 10;
constexpr ubyte PTRACK_UPDATE_ACCEPTED = 11;
constexpr ubyte PTRACK_PILOT_UNKNOWN = 12;
constexpr ubyte PTRACK_GET_STATS_CREATE = 20;
constexpr ubyte PTRACK_UPDATE_STATS = 21;
constexpr ubyte PTRACK_SQUAD_WAR_RESULT = 50;
constexpr ubyte PTRACK_SQUAD_WAR_RESPONSE = 51;

// The code of every pilot tracker request and of the answers that count.
constexpr uint PTRACK_CODE = 13;

// States of the get-stats request.
constexpr int PTRACK_STATE_IDLE = 0;
constexpr int PTRACK_STATE_WAITING = 2;
constexpr int PTRACK_STATE_RECEIVED = 3;
constexpr int PTRACK_STATE_TIMEOUT = 5;
constexpr int PTRACK_STATE_UNKNOWN_PILOT = 6;
// States of the update and squad war result requests (idle and timed out as
// above).
constexpr int PTRACK_STATE_SENDING = 1;
constexpr int PTRACK_STATE_ACCEPTED = 4;
constexpr int PTRACK_STATE_REFUSED = 7;

constexpr int PTRACK_RESEND_MS = 3500;
constexpr int PTRACK_TIMEOUT_MS = 30000;

// Medal and ship-kill counts a statistics record holds in all.
constexpr int MAX_MV2OPEN_COUNTS = 192;
constexpr int TRACKER_PILOT_NAME_LEN = 20;
constexpr int TRACKER_ID_TEXT_LEN = 10;
// The wire form's fixed part: tracker id, name, 17 words, three bytes.
constexpr int TRACKER_PILOT_STATS_FIXED_SIZE = 95;

// A pilot's statistics as the tracker keeps them.
struct tracker_pilot_stats {
    int tracker_id = -1;
    char pilot_name[TRACKER_PILOT_NAME_LEN + 1] = ""; // 20 bytes on the wire, not always terminated there
    int score = 0;
    int rank = 0;
    int assists = 0;
    int kill_count = 0;
    int kill_count_ok = 0;
    uint p_shots_fired = 0;
    uint s_shots_fired = 0;
    uint p_shots_hit = 0;
    uint s_shots_hit = 0;
    uint p_bonehead_hits = 0;
    uint s_bonehead_hits = 0;
    int bonehead_kills = 0;
    uint missions_flown = 0;
    uint flight_time = 0;
    int last_flown = 0;
    // Two words the tracker keeps with the pilot; 0 in what this system sends.
    int security = 0;
    int checksum = 0;
    ubyte unused = 0;
    // m medal counts, then k kill counts by ship class; m + k <= 192.
    ubyte num_medals = 0;
    ubyte num_ship_kills = 0;
    ushort counts[MAX_MV2OPEN_COUNTS] = {};
};

// The wire form of a record (its counts as the record says, at most 192 in
// all): the bytes written to out (room for TRACKER_PILOT_STATS_FIXED_SIZE +
// 2 * MAX_MV2OPEN_COUNTS).
int tracker_pilot_stats_pack(const tracker_pilot_stats& stats, ubyte* out);
// Reads a wire form; false for one whose counts sum above 192 or reach beyond
// the bytes received.
bool tracker_pilot_stats_unpack(const ubyte* data, int length, tracker_pilot_stats* out);

// The squad war result the pilot tracker takes after a match.
struct squad_war_result {
    char match_code[34] = "";
    ubyte result = 0;
    ubyte squad_count_0 = 0;
    ubyte squad_count_1 = 0;
    int squad_winners[4] = {};
    int squad_losers[4] = {};
};

// The record argument that cancels a request.
inline tracker_pilot_stats* const PTRACK_CANCEL_REQUEST =
    reinterpret_cast<tracker_pilot_stats*>(static_cast<std::intptr_t>(-1));

void ptrack_init();
void ptrack_close();

// One poll: reads the socket, runs the resends and time-outs, takes at most
// one answer.
void ptrack_do_frame();
// The resends and time-outs alone, after reading the socket.
void ptrack_resend();

// With a record (filled when the statistics arrive; kept by the caller until
// the request ends): when idle, prepares the request for the pilot and the
// tracker id text (sent at the next poll) and returns 0, else -2. With
// PTRACK_CANCEL_REQUEST: 2 cancelled, -3 when idle. With null: polls, then 1
// received, -1 timed out, 3 pilot unknown (each setting it idle), 0 waiting,
// -3 idle.
int ptrack_get_stats(tracker_pilot_stats* stats, const char* pilot_name = nullptr, const char* tracker_id = nullptr,
                     bool create = false);
// The same for storing a record: 0 started or -2; 2 cancelled or -3; polled
// 1 accepted, 3 refused, -1 timed out, 0 waiting, -3 idle.
int ptrack_update_stats(const tracker_pilot_stats* stats);
// Reports a squad war result: 0 started, -2 when one is waiting.
int ptrack_squad_war_report(const squad_war_result* result);
// Polls the squad war result: 1 accepted, 3 refused (the service's answer
// copied into response when given), -1 timed out, 0 waiting, -3 idle.
int ptrack_squad_war_poll(squad_war_response* response = nullptr);

// The state of the get-stats, update and squad war result requests.
int ptrack_get_stats_state();
int ptrack_update_state();
int ptrack_squad_war_state();

// Acknowledges a packet of the service.
void ptrack_send_ack(uint sig);
