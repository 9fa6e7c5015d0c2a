/*
 * Starting or updating a game sets fields in the shared Gtrack state; gtrack_do_frame turns them
 * into datagrams, repeats what stays unacknowledged and takes in at most one answer per call.
 * Ending a game sends the game over at once and leaves its repeats to the poll. A received list
 * waits in a slot of Gtrack until gtrack_get_game_list collects it, while a channel count is
 * passed straight on to the lobby. gtrack_init has to come first, since nothing is sent without a
 * resolved address, and the poll must keep running for repeats and answers to happen.
 */
#include "network/gtrack.h"

#include "network/multi.h"
#include "network/multi_cvo.h"
#include "network/tracker_local.h"
#include "network/valid.h"
#include "network/vlnet2.h"

#include "io/timer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace
{

// tracking and game_over_pending are never set together: starting a game clears the pending game
// over, and start_game_over clears tracking. acknowledged goes false with each update sent and
// true with a server acknowledgement.
struct gtrack_state {
    sockaddr_in6 addr = {};
    bool addr_resolved = false;
    tracker_game_record game;
    bool tracking = false;
    bool acknowledged = false;
    bool game_over_pending = false;
    // 0 means an update is due: the calendar seconds minus 0 exceed the interval, so the next poll
    // sends at once.
    std::int64_t last_update_s = 0; // wall-clock seconds
    int last_update_resend_ms = 0;  // timer_milliseconds
    int last_game_over_ms = 0;
    tracker_game_list stored[GTRACK_MAX_STORED_LISTS];
};

gtrack_state Gtrack;
// Kept outside Gtrack, so a slot can be freed while the caller still reads its list, and
// gtrack_close leaves the text intact.
tracker_game_list Gtrack_list_out;

// The 29 bytes every game tracker packet starts with; 14 reserved zero bytes
// lie between the session value and the type.
struct game_packet_header {
    uint len = 0; // sent: the size without the kind byte; received: with it
    ubyte game_type = GTRACK_GAME_TYPE;
    ushort session = 0; // tracker_session_value
    int type = 0;
    uint sig = 0; // 0 in requests; an acknowledgement's is the acknowledged packet's
};

// The fields add up to 4 + 1 + 2 + 14 + 4 + 4 = 29 bytes. read_header has to take them in the same
// order and skip the same 14.
void write_header(tracker_bytes::writer& out, const game_packet_header& header)
{
    out.u32(header.len);
    out.u8(header.game_type);
    out.u16(header.session);
    out.zeros(14);
    out.u32(static_cast<uint>(header.type));
    out.u32(header.sig);
}

// The header of a sent packet of this type and size.
void write_header(tracker_bytes::writer& out, int type, int size, uint sig = 0)
{
    game_packet_header header;
    header.len = static_cast<uint>(size);
    header.session = static_cast<ushort>(tracker_session_value);
    header.type = type;
    header.sig = sig;
    write_header(out, header);
}

game_packet_header read_header(tracker_bytes::reader& in)
{
    game_packet_header header;
    header.len = in.u32();
    header.game_type = in.u8();
    header.session = in.u16();
    in.skip(14);
    header.type = in.i32();
    header.sig = in.u32();
    return header;
}

// Drops the packet silently when the host was not resolved; the callers' times and flags advance
// all the same.
void send_to_tracker(const ubyte* data, int size)
{
    if (Gtrack.addr_resolved) {
        vlnet_send_datagram(data, size, VLNET_TYPE_GAME_TRACKER, reinterpret_cast<const sockaddr*>(&Gtrack.addr),
                            sizeof(Gtrack.addr));
    }
}

void send_header_only(int type, uint sig = 0)
{
    ubyte packet[GAME_HEADER_ONLY_SIZE];
    tracker_bytes::writer out(packet, GAME_HEADER_ONLY_SIZE);
    write_header(out, type, GAME_HEADER_ONLY_SIZE, sig);
    send_to_tracker(packet, out.size());
}

// After the header come 32 bytes of name, five 4-byte numbers, 32 of mission name, 32 of channel
// and 4 zeros: 120 bytes, which has to stay GTRACK_GAME_RECORD_SIZE.
void send_update()
{
    ubyte packet[GTRACK_UPDATE_SIZE];
    tracker_bytes::writer out(packet, GTRACK_UPDATE_SIZE);
    write_header(out, GTRACK_GAME_UPDATE, GTRACK_UPDATE_SIZE);
    const tracker_game_record& g = Gtrack.game;
    out.text(g.name, GTRACK_NAME_LEN);
    out.i32(g.security);
    out.i32(g.type);
    out.i32(g.state);
    out.i32(g.max_players);
    out.i32(g.current_players);
    out.text(g.mission_name, GTRACK_NAME_LEN);
    out.text(g.channel, GTRACK_CHANNEL_LEN - 1);
    out.zeros(1 + 3);
    send_to_tracker(packet, out.size());
}

// Sends the first game over itself instead of waiting for a poll. Clearing tracking stops further
// updates, which would otherwise announce the game again.
void start_game_over()
{
    Gtrack.last_game_over_ms = timer_milliseconds();
    Gtrack.game_over_pending = true;
    Gtrack.tracking = false;
    send_header_only(GTRACK_GAME_OVER);
}

// Whether a received packet's size is the one its type has.
bool size_matches(int type, const ubyte* payload, int length)
{
    switch (type) {
    case GTRACK_SERVER_ACK:
    case GTRACK_CLIENT_ACK:
    case GTRACK_GAME_OVER:
        return length == GAME_HEADER_ONLY_SIZE;
    case GTRACK_GAME_LIST_V4:
        return length == GTRACK_GAME_LIST_V4_SIZE;
    case GTRACK_GAME_LIST:
        return length == GTRACK_GAME_LIST_SIZE;
    case GTRACK_CHANNEL_COUNT: {
        // The count takes the 4 bytes after the header, so the text starts at byte 33. It must
        // fill the rest exactly, with its single zero as the last byte: a 3-character name needs
        // room 4 and a packet of 37 bytes. Text without a zero, or with one too early, fails the
        // comparison below. The lobby can therefore read it in place as a C string.
        const int text_at = GAME_HEADER_ONLY_SIZE + 4;
        const int room = length - text_at;
        if (room < 1 || room > GTRACK_CHANNEL_NAME_MAX) {
            return false;
        }
        const std::size_t text_length =
            strnlen(reinterpret_cast<const char*>(payload + text_at), static_cast<std::size_t>(room));
        return static_cast<int>(text_length) + 1 == room;
    }
    default:
        return false;
    }
}

// Puts the list into the first free slot; with all of them in use it is dropped.
void store_list(int type, const ubyte* payload, int length)
{
    tracker_game_list* slot = nullptr;
    for (tracker_game_list& candidate : Gtrack.stored) {
        if (candidate.list_type == 0) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        return;
    }
    // Filled completely before it is copied to the slot. The layout is 29 header bytes, the list
    // byte, ten names of 32, 3 skipped bytes, ten addresses and ten ports: 29 + 1 + 320 + 3 + 40 +
    // 20 = 413 with IPv4 addresses, and 533 with 160 bytes of IPv6 ones.
    tracker_game_list list;
    tracker_bytes::reader in(payload, length, GAME_HEADER_ONLY_SIZE);
    list.list_type = in.u8();
    for (auto& name : list.game_name) {
        in.text(name, GTRACK_NAME_LEN);
    }
    in.skip(3);
    for (auto& address : list.game_server) {
        if (type == GTRACK_GAME_LIST_V4) {
            ubyte v4[4] = {};
            in.bytes(v4, 4);
            uint network_order = 0;
            std::memcpy(&network_order, v4, 4);
            vlnet_map_ipv4(network_order, address);
        } else {
            in.bytes(address, 16);
        }
    }
    for (ushort& port : list.port) {
        in.bytes(&port, 2); // kept in network order
    }
    *slot = list;
}

void take_datagram()
{
    if (vlnet_select(nullptr, nullptr, nullptr, VLNET_TYPE_GAME_TRACKER) != 1) {
        return;
    }
    ubyte payload[MAX_TOP_LAYER_PACKET_SIZE];
    sockaddr_in6 from = {};
    socklen_t from_length = sizeof(from);
    const int length =
        vlnet_recvfrom(VLNET_TYPE_GAME_TRACKER, payload, reinterpret_cast<sockaddr*>(&from), &from_length);
    if (length < 0) {
        log_printf_category("Network", "RECVFROM() failure. WSAGetLastError() returned %d\n", errno);
        return;
    }
    // The length test has to precede read_header, which takes 29 bytes.
    if (!tracker_sender_is(from, Gtrack.addr, Gtrack.addr_resolved) || length < GAME_HEADER_ONLY_SIZE) {
        return;
    }
    tracker_bytes::reader in(payload, length);
    const game_packet_header header = read_header(in);
    const int type = header.type;
    // The received length field also counts the kind byte, which is not in payload: a 413-byte
    // list must say 414. Types that size_matches does not know end here and get no
    // acknowledgement.
    if (header.len != static_cast<uint>(length) + 1 || !size_matches(type, payload, length)) {
        return;
    }
    switch (type) {
    case GTRACK_SERVER_ACK:
        // One acknowledgement settles both a waiting update and a waiting game over; its signature
        // is not compared with anything.
        Gtrack.acknowledged = true;
        Gtrack.game_over_pending = false;
        break;
    case GTRACK_GAME_LIST_V4:
    case GTRACK_GAME_LIST:
        store_list(type, payload, length);
        break;
    case GTRACK_CHANNEL_COUNT: {
        const int count = in.i32();
        multi_cvo_channel_count_reply(reinterpret_cast<const char*>(payload + GAME_HEADER_ONLY_SIZE + 4), count);
        break;
    }
    default:
        break;
    }
    // Reached by every packet that passed the checks above, also by a list for which no slot was
    // free.
    gtrack_send_ack(header.sig);
}

} // namespace

// Leaves the game record and the tracking flag as they are; gtrack_close is what resets them.
void gtrack_init()
{
    for (tracker_game_list& list : Gtrack.stored) {
        list = tracker_game_list();
    }
    Gtrack.game_over_pending = false;
    Gtrack.addr = {};
    Gtrack.addr_resolved = Multi_options_g.game_tracker_host[0] != '\0' &&
                           vlnet_get_addr(Multi_options_g.game_tracker_host, Multi_options_g.game_tracker_port,
                                          &Gtrack.addr, VLNET_RESOLVE_PREFER_V4);
    if (!Gtrack.addr_resolved) {
        log_printf_category("Network", "Game tracker: the host '%s' could not be resolved\n",
                            Multi_options_g.game_tracker_host);
    }
}

void gtrack_close()
{
    // Also forgets the resolved address, so nothing more is sent until gtrack_init runs again.
    Gtrack = gtrack_state();
}

// With null the record from an earlier call is announced again.
void gtrack_start_tracking(const tracker_game_record* game)
{
    Gtrack.game_over_pending = false;
    if (game != nullptr) {
        Gtrack.game = *game;
    }
    Gtrack.tracking = true;
    Gtrack.last_update_s = 0;
}

void gtrack_update_game(const tracker_game_record* game)
{
    Gtrack.game_over_pending = false;
    if (game != nullptr) {
        Gtrack.game = *game;
    }
    Gtrack.last_update_s = 0;
}

// Meant to be called repeatedly until gtrack_game_over_pending turns false: the first call sends,
// later ones poll. A call after the acknowledgement begins a new withdrawal.
int gtrack_end_tracking()
{
    if (!Gtrack.game_over_pending) {
        start_game_over();
    } else {
        gtrack_do_frame();
    }
    return 0;
}

void gtrack_do_frame()
{
    socket_get_data();
    const int now_ms = timer_milliseconds();
    if (Gtrack.tracking) {
        const std::int64_t now_s = multi_calendar_seconds();
        // Strictly more than 240 s: an update sent at second 1000 is renewed from second 1241 on.
        if (now_s - Gtrack.last_update_s > GTRACK_UPDATE_INTERVAL_S && !Gtrack.game_over_pending) {
            send_update();
            Gtrack.acknowledged = false;
            Gtrack.last_update_s = now_s;
            // The resends count from this send.
            Gtrack.last_update_resend_ms = now_ms;
        } else if (!Gtrack.acknowledged && tracker_ms_since(now_ms, Gtrack.last_update_resend_ms) > GTRACK_RESEND_MS) {
            // An update sent at 10000 ms goes again at the first poll after 12000 ms. Each repeat
            // also restarts the 240 s interval.
            send_update();
            Gtrack.acknowledged = false;
            Gtrack.last_update_s = now_s;
            Gtrack.last_update_resend_ms = now_ms;
        }
    }
    if (Gtrack.game_over_pending && tracker_ms_since(now_ms, Gtrack.last_game_over_ms) > GTRACK_RESEND_MS) {
        Gtrack.last_game_over_ms = now_ms;
        send_header_only(GTRACK_GAME_OVER);
    }
    take_datagram();
}

bool gtrack_is_tracking()
{
    return Gtrack.tracking;
}

bool gtrack_game_over_pending()
{
    return Gtrack.game_over_pending;
}

const tracker_game_list* gtrack_get_game_list()
{
    // Searches from slot 0 and frees the slot it hands out, making it the next candidate for
    // store_list.
    for (tracker_game_list& list : Gtrack.stored) {
        if (list.list_type != 0) {
            Gtrack_list_out = list;
            list = tracker_game_list();
            return &Gtrack_list_out;
        }
    }
    return nullptr;
}

void gtrack_channel_count_request(const filter_game_list_struct* filter)
{
    if (filter == nullptr) {
        return;
    }
    ubyte packet[GAME_HEADER_ONLY_SIZE + GTRACK_FILTER_SIZE];
    tracker_bytes::writer out(packet, static_cast<int>(sizeof(packet)));
    write_header(out, GTRACK_CHANNEL_COUNT_REQUEST, static_cast<int>(sizeof(packet)));
    out.text(filter->channel, GTRACK_CHANNEL_LEN - 1);
    // 32 bytes of channel and these 8 zeros make up the 40 of GTRACK_FILTER_SIZE; a list request
    // reaches 40 with the rank in front and 4 zeros behind.
    out.zeros(1 + 4 + 3);
    send_to_tracker(packet, out.size());
}

void gtrack_list_request(const filter_game_list_struct* filter)
{
    if (filter == nullptr) {
        send_header_only(GTRACK_LIST_REQUEST);
        return;
    }
    ubyte packet[GAME_HEADER_ONLY_SIZE + GTRACK_FILTER_SIZE];
    tracker_bytes::writer out(packet, static_cast<int>(sizeof(packet)));
    write_header(out, GTRACK_LIST_REQUEST, static_cast<int>(sizeof(packet)));
    out.i32(filter->rank_base);
    out.text(filter->channel, GTRACK_CHANNEL_LEN - 1);
    out.zeros(1 + 3);
    send_to_tracker(packet, out.size());
}

void gtrack_send_ack(uint sig)
{
    send_header_only(GTRACK_CLIENT_ACK, sig);
}
