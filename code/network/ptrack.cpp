/*
 * Runs three independent request slots (get stats, update stats, squad war) over one kind of
 * datagram. Starting a request only builds its packet in the slot, through begin_request and
 * prepare. Polling any of the three goes through ptrack_do_frame, which sends, repeats or times
 * out all waiting slots and then reads at most one datagram, whose answer moves its slot to a
 * finished state. The poll that reports that state sets the slot idle again; until then a new
 * request of that kind gets -2. ptrack_init has to come first, because without a resolved address
 * nothing is sent and requests end by time-out.
 */
#include "network/ptrack.h"

#include "network/multi.h"
#include "network/tracker_local.h"
#include "network/vlnet2.h"

#include "io/timer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{

// One request kind: its state, its times (milliseconds; the first send is
// made by the next poll) and the datagram it repeats.
struct ptrack_request {
    // Get_stats waits in PTRACK_STATE_WAITING, the other two slots in PTRACK_STATE_SENDING;
    // waiting() accepts both, but answer() tests for the exact one.
    int state = PTRACK_STATE_IDLE;
    int start_time = 0;
    int last_sent = 0;
    // prepare clears this flag but not last_sent, so it is the flag that makes the next poll send
    // at once instead of waiting out the resend interval.
    bool sent = false;
    // Sized for the largest request, a statistics update with all its counts: the header and 95 +
    // 2 * 192 = 479 bytes. The bytes stay here until the request ends, so each resend is
    // identical, sig included.
    ubyte packet[PACKED_HEADER_ONLY_SIZE + TRACKER_PILOT_STATS_FIXED_SIZE + 2 * MAX_MV2OPEN_COUNTS] = {};
    int packet_size = 0;
};

ptrack_request Get_stats;
ptrack_request Update_stats;
ptrack_request Squad_war;

sockaddr_in6 Ptrack_addr = {};
bool Ptrack_addr_resolved = false;
// Goes up by one for each request begun; ptrack_init and ptrack_close leave it as it is, so
// numbering carries on over a restart.
uint Ptrack_next_sig = 1;

// The caller's record of the get-stats request, and the tracker id asked for.
tracker_pilot_stats* Get_stats_out = nullptr;
int Get_stats_tracker_id = -1;
squad_war_response Squad_war_response;

void send_to_service(const ubyte* data, int size)
{
    if (Ptrack_addr_resolved) {
        vlnet_send_datagram(data, size, VLNET_TYPE_PILOT_TRACKER, reinterpret_cast<const sockaddr*>(&Ptrack_addr),
                            sizeof(Ptrack_addr));
    }
}

// Packs the header into the slot's packet and returns a writer placed behind it. The writer writes
// straight into request.packet, so a slot must be idle when this is called, or a packet still
// being resent would be overwritten. The length is not final until prepare has run.
tracker_bytes::writer begin_request(ptrack_request& request, ubyte type)
{
    tracker_packet_header header;
    header.type = type;
    header.code = PTRACK_CODE;
    header.xcode = tracker_session_value;
    header.sig = Ptrack_next_sig++;
    ubyte head[PACKED_HEADER_ONLY_SIZE];
    tracker_header_pack(header, head);
    tracker_bytes::writer out(request.packet, static_cast<int>(sizeof(request.packet)));
    out.bytes(head, PACKED_HEADER_ONLY_SIZE);
    return out;
}

// Sets len and starts the wait; the next poll sends it.
void prepare(ptrack_request& request, tracker_bytes::writer& out, int waiting_state)
{
    request.packet_size = out.size();
    // The total size is known only now that the payload is written; the header keeps it at offset
    // 1. A get-stats request, for example, has 20 + 10 + 2 = 32 bytes after its header.
    out.patch_u16(1, static_cast<ushort>(out.size()));
    request.state = waiting_state;
    // The time-out counts from here and not from the first send, so a request first polled after
    // 30 s ends without having been sent.
    request.start_time = timer_milliseconds();
    request.sent = false;
}

bool waiting(const ptrack_request& request)
{
    return request.state == PTRACK_STATE_WAITING || request.state == PTRACK_STATE_SENDING;
}

// Moves one waiting slot on. With a poll every frame the packet goes out at about 0, 3.5, 7 s and
// so on up to 28 s, nine times in all. The time-out is tested first, so nothing more is sent once
// 30 s have passed.
void resend(ptrack_request& request, int now)
{
    if (!waiting(request)) {
        return;
    }
    if (tracker_ms_since(now, request.start_time) >= PTRACK_TIMEOUT_MS) {
        request.state = PTRACK_STATE_TIMEOUT;
    } else if (!request.sent || tracker_ms_since(now, request.last_sent) >= PTRACK_RESEND_MS) {
        request.sent = true;
        request.last_sent = now;
        // The slot counts as sent even when send_to_service drops the packet for want of an
        // address; such a request simply runs into its time-out.
        send_to_service(request.packet, request.packet_size);
    }
}

// Acts on one answer; false when it is malformed and must not be
// acknowledged.
bool answer(const tracker_packet_header& header, const ubyte* payload, int length)
{
    const ubyte* data = payload + PACKED_HEADER_ONLY_SIZE;
    const int data_length = length - PACKED_HEADER_ONLY_SIZE;
    // An answer with another code leaves both statistics slots unchanged, yet still returns true
    // and is acknowledged. The squad war branch does not use this test.
    const bool counts = header.code == PTRACK_CODE;
    switch (header.type) {
    case PTRACK_STATS: {
        tracker_pilot_stats stats;
        // Unpacked into a local record first, so a malformed answer leaves the caller's record
        // untouched and the request waiting.
        if (!tracker_pilot_stats_unpack(data, data_length, &stats)) {
            return false;
        }
        // Comparing the tracker id keeps out a late answer to an earlier, cancelled request for
        // another pilot.
        if (counts && Get_stats.state == PTRACK_STATE_WAITING && stats.tracker_id == Get_stats_tracker_id) {
            if (Get_stats_out != nullptr) {
                *Get_stats_out = stats;
            }
            Get_stats.state = PTRACK_STATE_RECEIVED;
        }
        break;
    }
    // A late copy of an answer (the request was resent) finds its request
    // finished and changes nothing.
    case PTRACK_UPDATE_REFUSED:
        if (counts && Update_stats.state == PTRACK_STATE_SENDING) {
            Update_stats.state = PTRACK_STATE_REFUSED;
        }
        break;
    case PTRACK_UPDATE_ACCEPTED:
        if (counts && Update_stats.state == PTRACK_STATE_SENDING) {
            Update_stats.state = PTRACK_STATE_ACCEPTED;
        }
        break;
    case PTRACK_PILOT_UNKNOWN:
        if (counts && Get_stats.state == PTRACK_STATE_WAITING) {
            Get_stats.state = PTRACK_STATE_UNKNOWN_PILOT;
        }
        break;
    case PTRACK_SQUAD_WAR_RESPONSE:
        if (Squad_war.state != PTRACK_STATE_SENDING) {
            break;
        }
        // Only an answer of the exact size is read. Any other size counts as a refusal, with
        // Squad_war_response still blank from ptrack_squad_war_report.
        if (length == PACKED_HEADER_ONLY_SIZE + SQUAD_WAR_RESPONSE_SIZE) {
            std::memcpy(Squad_war_response.reason, data, sizeof(Squad_war_response.reason));
            Squad_war_response.accepted = data[SQUAD_WAR_RESPONSE_SIZE - 1];
            Squad_war.state = Squad_war_response.accepted != 0 ? PTRACK_STATE_ACCEPTED : PTRACK_STATE_REFUSED;
        } else {
            Squad_war.state = PTRACK_STATE_REFUSED;
        }
        break;
    default:
        break;
    }
    return true;
}

// Frees a slot without telling the service. Dropping Get_stats_out matters because the caller may
// release its record once the request has ended; an answer that still arrives must not be written
// there.
void cancel(ptrack_request& request)
{
    request.state = PTRACK_STATE_IDLE;
    if (&request == &Get_stats) {
        Get_stats_out = nullptr;
    }
}

// A finished update or squad war result for the caller.
int take_store_result(ptrack_request& request)
{
    int result = 0;
    switch (request.state) {
    case PTRACK_STATE_IDLE:
        return -3;
    case PTRACK_STATE_SENDING:
        return 0;
    case PTRACK_STATE_ACCEPTED:
        result = 1;
        break;
    case PTRACK_STATE_REFUSED:
        result = 3;
        break;
    // Time-out is the one state left for these two slots. Every finished result is handed out
    // once: the slot turns idle below, and the next call returns -3.
    default:
        result = -1;
        break;
    }
    request.state = PTRACK_STATE_IDLE;
    return result;
}

} // namespace

// The order of the writes is the wire format and must match tracker_pilot_stats_unpack field by
// field. The fixed part is 4 bytes of id, 20 of name, 17 words of 4 and three single bytes: 4 + 20
// + 68 + 3 = 95.
int tracker_pilot_stats_pack(const tracker_pilot_stats& s, ubyte* out)
{
    tracker_bytes::writer w(out, TRACKER_PILOT_STATS_FIXED_SIZE + 2 * MAX_MV2OPEN_COUNTS);
    w.i32(s.tracker_id);
    w.text(s.pilot_name, TRACKER_PILOT_NAME_LEN);
    w.i32(s.score);
    w.i32(s.rank);
    w.i32(s.assists);
    w.i32(s.kill_count);
    w.i32(s.kill_count_ok);
    w.u32(s.p_shots_fired);
    w.u32(s.s_shots_fired);
    w.u32(s.p_shots_hit);
    w.u32(s.s_shots_hit);
    w.u32(s.p_bonehead_hits);
    w.u32(s.s_bonehead_hits);
    w.i32(s.bonehead_kills);
    w.u32(s.missions_flown);
    w.u32(s.flight_time);
    w.i32(s.last_flown);
    w.i32(s.security);
    w.i32(s.checksum);
    w.u8(s.unused);
    int medals = s.num_medals;
    int kills = s.num_ship_kills;
    // The two bytes could claim up to 510 counts, but the array holds 192. Medals take precedence:
    // 150 medals and 100 kills are written as 150 and 42, and 200 medals leave room for no kills.
    // This also keeps the loop below inside s.counts.
    if (medals > MAX_MV2OPEN_COUNTS) {
        medals = MAX_MV2OPEN_COUNTS;
    }
    if (medals + kills > MAX_MV2OPEN_COUNTS) {
        kills = MAX_MV2OPEN_COUNTS - medals;
    }
    w.u8(static_cast<ubyte>(medals));
    w.u8(static_cast<ubyte>(kills));
    for (int i = 0; i < medals + kills; ++i) {
        w.u16(s.counts[i]);
    }
    return w.size();
}

bool tracker_pilot_stats_unpack(const ubyte* data, int length, tracker_pilot_stats* out)
{
    tracker_bytes::reader r(data, length);
    tracker_pilot_stats s;
    s.tracker_id = r.i32();
    r.text(s.pilot_name, TRACKER_PILOT_NAME_LEN);
    s.score = r.i32();
    s.rank = r.i32();
    s.assists = r.i32();
    s.kill_count = r.i32();
    s.kill_count_ok = r.i32();
    s.p_shots_fired = r.u32();
    s.s_shots_fired = r.u32();
    s.p_shots_hit = r.u32();
    s.s_shots_hit = r.u32();
    s.p_bonehead_hits = r.u32();
    s.s_bonehead_hits = r.u32();
    s.bonehead_kills = r.i32();
    s.missions_flown = r.u32();
    s.flight_time = r.u32();
    s.last_flown = r.i32();
    s.security = r.i32();
    s.checksum = r.i32();
    s.unused = r.u8();
    s.num_medals = r.u8();
    s.num_ship_kills = r.u8();
    // The record holds 192 counts in all, whatever the two bytes claim.
    if (r.failed() || s.num_medals + s.num_ship_kills > MAX_MV2OPEN_COUNTS) {
        return false;
    }
    for (int i = 0; i < s.num_medals + s.num_ship_kills; ++i) {
        s.counts[i] = r.u16();
    }
    // The counts can still run past the data: 10 counts need 95 + 20 = 115 bytes, so a record of
    // 114 fails here. The caller's record is assigned only after this test.
    if (r.failed()) {
        return false;
    }
    *out = s;
    return true;
}

// Drops any request in progress without reporting a result. A failed lookup is only logged;
// requests can still be started.
void ptrack_init()
{
    Get_stats = ptrack_request();
    Update_stats = ptrack_request();
    Squad_war = ptrack_request();
    Get_stats_out = nullptr;
    Ptrack_addr = {};
    Ptrack_addr_resolved = Multi_options_g.tracker_host[0] != '\0' &&
                           vlnet_get_addr(Multi_options_g.tracker_host, Multi_options_g.tracker_port, &Ptrack_addr, 0);
    if (!Ptrack_addr_resolved) {
        log_printf_category("Network", "Pilot tracker: the tracker host '%s' could not be resolved\n",
                            Multi_options_g.tracker_host);
    }
}

void ptrack_close()
{
    Get_stats = ptrack_request();
    Update_stats = ptrack_request();
    Squad_war = ptrack_request();
    Get_stats_out = nullptr;
    Ptrack_addr = {};
    Ptrack_addr_resolved = false;
}

void ptrack_resend()
{
    const int now = timer_milliseconds();
    resend(Get_stats, now);
    resend(Update_stats, now);
    resend(Squad_war, now);
}

void ptrack_do_frame()
{
    socket_get_data();
    // Runs before the answer is read, so a request that times out in this poll no longer takes an
    // answer that arrived with it.
    ptrack_resend();
    if (vlnet_select(nullptr, nullptr, nullptr, VLNET_TYPE_PILOT_TRACKER) != 1) {
        return;
    }
    ubyte payload[MAX_TOP_LAYER_PACKET_SIZE];
    sockaddr_in6 from = {};
    socklen_t from_length = sizeof(from);
    const int length =
        vlnet_recvfrom(VLNET_TYPE_PILOT_TRACKER, payload, reinterpret_cast<sockaddr*>(&from), &from_length);
    if (length < 0) {
        log_printf("recvfrom() failure. WSAGetLastError() returned %d\n", errno);
        return;
    }
    tracker_packet_header header;
    // Checking the sender first means a datagram from elsewhere is neither parsed nor
    // acknowledged.
    if (!tracker_sender_is(from, Ptrack_addr, Ptrack_addr_resolved) ||
        !tracker_header_unpack(payload, length, &header)) {
        return;
    }
    // An acknowledgement is not acknowledged back, or the two sides would
    // answer each other for ever.
    if (answer(header, payload, length) && header.type != VALID_ACK) {
        ptrack_send_ack(header.sig);
    }
}

int ptrack_get_stats(tracker_pilot_stats* stats, const char* pilot_name, const char* tracker_id, bool create)
{
    // This marker is not a real record, so it has to be recognised before anything could read
    // through the pointer.
    if (stats == PTRACK_CANCEL_REQUEST) {
        if (Get_stats.state == PTRACK_STATE_IDLE) {
            return -3;
        }
        cancel(Get_stats);
        return 2;
    }
    if (stats == nullptr) {
        ptrack_do_frame();
        int result = 0;
        switch (Get_stats.state) {
        case PTRACK_STATE_IDLE:
            return -3;
        case PTRACK_STATE_WAITING:
            return 0;
        case PTRACK_STATE_RECEIVED:
            result = 1;
            break;
        case PTRACK_STATE_UNKNOWN_PILOT:
            result = 3;
            break;
        default:
            result = -1;
            break;
        }
        // Sets the slot idle and forgets the caller's record, so a result is reported once and the
        // record may be released afterwards.
        cancel(Get_stats);
        return result;
    }
    if (Get_stats.state != PTRACK_STATE_IDLE) {
        return -2;
    }
    tracker_bytes::writer out = begin_request(Get_stats, create ? PTRACK_GET_STATS_CREATE : PTRACK_GET_STATS);
    out.text(pilot_name, TRACKER_PILOT_NAME_LEN);
    out.text(tracker_id, TRACKER_ID_TEXT_LEN);
    out.zeros(2);
    Get_stats_out = stats;
    // Must give the number the service will put in its answer, as answer() compares the two:
    // "12345" gives 12345, while a null or non-numeric text gives 0.
    Get_stats_tracker_id = tracker_id != nullptr ? std::atoi(tracker_id) : 0;
    prepare(Get_stats, out, PTRACK_STATE_WAITING);
    return 0;
}

int ptrack_update_stats(const tracker_pilot_stats* stats)
{
    if (stats == PTRACK_CANCEL_REQUEST) {
        if (Update_stats.state == PTRACK_STATE_IDLE) {
            return -3;
        }
        cancel(Update_stats);
        return 2;
    }
    if (stats == nullptr) {
        ptrack_do_frame();
        return take_store_result(Update_stats);
    }
    if (Update_stats.state != PTRACK_STATE_IDLE) {
        return -2;
    }
    tracker_bytes::writer out = begin_request(Update_stats, PTRACK_UPDATE_STATS);
    ubyte wire[TRACKER_PILOT_STATS_FIXED_SIZE + 2 * MAX_MV2OPEN_COUNTS];
    // The statistics are copied into the packet here, so unlike the record given to
    // ptrack_get_stats, this one need not outlive the call.
    out.bytes(wire, tracker_pilot_stats_pack(*stats, wire));
    prepare(Update_stats, out, PTRACK_STATE_SENDING);
    return 0;
}

int ptrack_squad_war_report(const squad_war_result* result)
{
    if (result == nullptr || Squad_war.state != PTRACK_STATE_IDLE) {
        return -2;
    }
    Squad_war_response = squad_war_response();
    tracker_bytes::writer out = begin_request(Squad_war, PTRACK_SQUAD_WAR_RESULT);
    // Up to 33 characters and the zero byte after them fill 34 bytes, so the code is always
    // terminated on the wire. With three single bytes, three zeros and eight ids the payload is 34
    // + 3 + 3 + 32 = 72 bytes.
    out.text(result->match_code, static_cast<int>(sizeof(result->match_code)) - 1);
    out.u8(0);
    out.u8(result->result);
    out.u8(result->squad_count_0);
    out.u8(result->squad_count_1);
    out.zeros(3);
    for (const int id : result->squad_winners) {
        out.i32(id);
    }
    for (const int id : result->squad_losers) {
        out.i32(id);
    }
    prepare(Squad_war, out, PTRACK_STATE_SENDING);
    return 0;
}

int ptrack_squad_war_poll(squad_war_response* response)
{
    ptrack_do_frame();
    // Copied before take_store_result sets the slot idle, after which the outcome could no longer
    // be told. While waiting or after a time-out, response is left as it was.
    if ((Squad_war.state == PTRACK_STATE_ACCEPTED || Squad_war.state == PTRACK_STATE_REFUSED) && response != nullptr) {
        *response = Squad_war_response;
    }
    return take_store_result(Squad_war);
}

// Like the two functions below, reads the state without polling, so a loop on it alone would never
// see a change.
int ptrack_get_stats_state()
{
    return Get_stats.state;
}

int ptrack_update_state()
{
    return Update_stats.state;
}

int ptrack_squad_war_state()
{
    return Squad_war.state;
}

// Carries the sig of the packet being acknowledged, not one from Ptrack_next_sig. It uses no
// request slot, so it goes out once and is not repeated.
void ptrack_send_ack(uint sig)
{
    ubyte packet[PACKED_HEADER_ONLY_SIZE];
    tracker_packet_header header;
    header.type = VALID_ACK;
    header.len = PACKED_HEADER_ONLY_SIZE;
    header.code = VALID_ACK_CODE;
    header.xcode = tracker_session_value;
    header.sig = sig;
    tracker_header_pack(header, packet);
    send_to_service(packet, PACKED_HEADER_ONLY_SIZE);
}
