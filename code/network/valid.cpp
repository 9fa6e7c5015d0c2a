/*
 * Carries validation requests over the game's UDP socket as independent state machines, one slot
 * of Valid_requests for each request kind. A start call builds the packet in its slot, sends it
 * and leaves the slot waiting. valid_do_frame then hands at most one queued datagram to answer,
 * which settles the slot, and a poll collects the result through take_result and frees the slot.
 * The poll calls run valid_do_frame themselves, so polling one kind also moves the others on.
 * Until valid_init has resolved the service's address nothing is sent or accepted, and a started
 * request ends in a time-out.
 */
#include "network/valid.h"

#include "network/multi.h"
#include "network/tracker_local.h"
#include "network/vlnet2.h"

#include "io/timer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Changed here only by a valid table answer, and only upward; valid_init and valid_close leave it
// as it is.
short tracker_session_value = -1;

namespace
{

// One request kind: its state and times (milliseconds of timer_milliseconds),
// and the datagram a resend repeats.
struct valid_request {
    int state = VALID_STATE_IDLE;
    // Set once per request and measured against the time-out; last_sent moves with each resend.
    int start_time = 0;
    int last_sent = 0;
    // Kept after the first send so that a resend repeats the same bytes, sig included.
    ubyte packet[MAX_TOP_LAYER_PACKET_SIZE] = {};
    int packet_size = 0;
};

// Must equal the number of valid_request_kind enumerators, because request_of uses the enumerator
// as the array index.
constexpr int NUM_VALID_KINDS = 4;
valid_request Valid_requests[NUM_VALID_KINDS];

sockaddr_in6 Valid_addr = {};
bool Valid_addr_resolved = false;
// Goes up by one per request and is not reset by valid_init, so a restarted client does not reuse
// its earlier numbers.
uint Valid_next_sig = 1;

// Where an accepted user validation writes the tracker id text.
char* Valid_tracker_id_out = nullptr;
// Keeps its text until a later table answer with a body replaces it or valid_init empties it.
char Valid_table_text[VALID_TABLE_TEXT_LEN + 1] = "";
squad_war_response Valid_squad_war_response;

valid_request& request_of(valid_request_kind kind)
{
    return Valid_requests[static_cast<int>(kind)];
}

// Without a resolved address the packet is dropped silently; the request still waits and is ended
// by its time-out.
void send_to_service(const ubyte* data, int size)
{
    if (!Valid_addr_resolved) {
        return;
    }
    vlnet_send_datagram(data, size, VLNET_TYPE_VALIDATION, reinterpret_cast<const sockaddr*>(&Valid_addr),
                        sizeof(Valid_addr));
}

// The header of a request of this type; len is the request's whole size.
tracker_bytes::writer begin_request(valid_request& request, ubyte type)
{
    tracker_packet_header header;
    // len stays 0 here because the body is not written yet; start_request fills it in.
    header.type = type;
    header.xcode = tracker_session_value;
    header.sig = Valid_next_sig++;
    ubyte head[PACKED_HEADER_ONLY_SIZE];
    tracker_header_pack(header, head);
    // The writer points into the request's own packet, so the caller has to append the body to the
    // returned writer and then pass it to start_request.
    tracker_bytes::writer out(request.packet, static_cast<int>(sizeof(request.packet)));
    out.bytes(head, PACKED_HEADER_ONLY_SIZE);
    return out;
}

// Sets len, sends the request at once and starts its wait.
void start_request(valid_request& request, tracker_bytes::writer& out)
{
    request.packet_size = out.size();
    // len lies at offset 1, right after the type byte. A user request is 17 + 33 + 17 + 10 = 77
    // bytes, so bytes 1 and 2 become 77 and 0.
    out.patch_u16(1, static_cast<ushort>(out.size()));
    request.state = VALID_STATE_WAITING;
    request.start_time = timer_milliseconds();
    request.last_sent = request.start_time;
    send_to_service(request.packet, request.packet_size);
}

// Drops whatever answers are queued, so that a new request is not answered
// by an old one.
void discard_queued()
{
    ubyte data[MAX_TOP_LAYER_PACKET_SIZE];
    sockaddr_in6 from = {};
    socklen_t from_length = sizeof(from);
    while (vlnet_recvfrom(VLNET_TYPE_VALIDATION, data, reinterpret_cast<sockaddr*>(&from), &from_length) >= 0) {
        from_length = sizeof(from);
    }
}

// A finished request's result for the caller, the request idle again.
int take_result(valid_request& request)
{
    // Collecting a result uses it up: a second call finds the slot idle and returns -3. A waiting
    // slot is left untouched.
    int result = 0;
    switch (request.state) {
    case VALID_STATE_VALID:
        result = 1;
        break;
    case VALID_STATE_INVALID:
        result = -1;
        break;
    case VALID_STATE_TIMEOUT:
        result = -2;
        break;
    case VALID_STATE_WAITING:
        return 0;
    default:
        return -3;
    }
    request.state = VALID_STATE_IDLE;
    return result;
}

// Matches an answer to its request by type, and only while that kind is waiting, so one arriving
// after a time-out or a cancel changes nothing. The caller has already checked that length covers
// the header.
void answer(const tracker_packet_header& header, const ubyte* payload, int length)
{
    const ubyte* data = payload + PACKED_HEADER_ONLY_SIZE;
    const int data_length = length - PACKED_HEADER_ONLY_SIZE;
    switch (header.type) {
    case VALID_USER_REFUSED:
        if (request_of(valid_request_kind::User).state == VALID_STATE_WAITING) {
            request_of(valid_request_kind::User).state = VALID_STATE_INVALID;
        }
        break;
    case VALID_USER_ACCEPTED: {
        valid_request& user = request_of(valid_request_kind::User);
        if (user.state == VALID_STATE_WAITING) {
            user.state = VALID_STATE_VALID;
            if (Valid_tracker_id_out != nullptr) {
                // Bounded by both the received bytes and the caller's buffer: a 12-byte body gives
                // min(12, 9) = 9 characters at most, with the terminator at index 9, the buffer's
                // last byte.
                const std::size_t keep =
                    strnlen(reinterpret_cast<const char*>(data),
                            static_cast<std::size_t>(std::min(data_length, VALID_TRACKER_ID_LEN - 1)));
                std::memcpy(Valid_tracker_id_out, data, keep);
                Valid_tracker_id_out[keep] = '\0';
            }
        }
        break;
    }
    case VALID_SQUAD_WAR_RESPONSE: {
        valid_request& squad_war = request_of(valid_request_kind::SquadWar);
        if (squad_war.state != VALID_STATE_WAITING) {
            break;
        }
        // Only a payload of exactly 17 + 256 = 273 bytes is read. Any other size counts as a
        // refusal, and the stored response stays blank as the request left it.
        if (length == PACKED_HEADER_ONLY_SIZE + SQUAD_WAR_RESPONSE_SIZE) {
            std::memcpy(Valid_squad_war_response.reason, data, sizeof(Valid_squad_war_response.reason));
            Valid_squad_war_response.accepted = data[SQUAD_WAR_RESPONSE_SIZE - 1];
            squad_war.state = Valid_squad_war_response.accepted != 0 ? VALID_STATE_VALID : VALID_STATE_INVALID;
        } else {
            squad_war.state = VALID_STATE_INVALID;
        }
        break;
    }
    case VALID_MISSION_RESULT: {
        valid_request& mission = request_of(valid_request_kind::Mission);
        if (mission.state == VALID_STATE_WAITING) {
            mission.state = header.code == VALID_CODE_VALID ? VALID_STATE_VALID : VALID_STATE_INVALID;
        }
        break;
    }
    case VALID_TABLE_RESULT: {
        valid_request& table = request_of(valid_request_kind::Table);
        if (table.state != VALID_STATE_WAITING) {
            break;
        }
        if (header.code != VALID_CODE_VALID) {
            table.state = VALID_STATE_INVALID;
            break;
        }
        table.state = VALID_STATE_VALID;
        // The body is optional: a valid answer without one leaves the session value and the
        // earlier text alone.
        if (data_length >= 2) {
            tracker_bytes::reader in(data, data_length);
            const short value = in.i16();
            if (value > tracker_session_value) {
                tracker_session_value = value;
            }
            // The text starts after the two value bytes. A body of just those two bytes gives
            // length 0 and so an empty text.
            const int text_length = std::min(in.left(), VALID_TABLE_TEXT_LEN);
            const std::size_t kept =
                strnlen(reinterpret_cast<const char*>(data + 2), static_cast<std::size_t>(text_length));
            std::memcpy(Valid_table_text, data + 2, kept);
            Valid_table_text[kept] = '\0';
        }
        break;
    }
    default:
        break;
    }
}

// Checks the time-out before the resend, so an expired request is not sent again. Only the user
// request is repeated; the other kinds are sent once and then just wait.
void resend_and_expire()
{
    const int now = timer_milliseconds();
    for (int kind = 0; kind < NUM_VALID_KINDS; ++kind) {
        valid_request& request = Valid_requests[kind];
        if (request.state != VALID_STATE_WAITING) {
            continue;
        }
        if (tracker_ms_since(now, request.start_time) >= VALID_TIMEOUT_MS) {
            request.state = VALID_STATE_TIMEOUT;
        } else if (kind == static_cast<int>(valid_request_kind::User) &&
                   tracker_ms_since(now, request.last_sent) >= VALID_RESEND_MS) {
            // Counted from now rather than from the missed due time, so a long gap between polls
            // causes one resend and not a burst.
            request.last_sent = now;
            send_to_service(request.packet, request.packet_size);
        }
    }
}

int file_request(valid_request_kind kind, ubyte type, const valid_file_request* file)
{
    valid_request& request = request_of(kind);
    // Also refuses while a finished result has not been collected, since starting would overwrite
    // it.
    if (request.state != VALID_STATE_IDLE) {
        return -3;
    }
    discard_queued();
    tracker_bytes::writer out = begin_request(request, type);
    out.u32(file->checksum);
    // The name goes out at its own length plus a terminator, without padding: a 6-character name
    // makes a packet of 17 + 4 + 6 + 1 = 28 bytes.
    const std::size_t name_length = strnlen(file->file_name, VALID_FILE_NAME_LEN);
    out.bytes(file->file_name, static_cast<int>(name_length));
    out.u8(0);
    start_request(request, out);
    return 0;
}

} // namespace

// The order and widths here are the wire layout, 1 + 2 + 4 + 2 + 4 + 4 = 17 bytes.
// tracker_header_unpack has to read the same sequence, and start_request relies on len being at
// offset 1.
void tracker_header_pack(const tracker_packet_header& header, ubyte* out)
{
    tracker_bytes::writer w(out, PACKED_HEADER_ONLY_SIZE);
    w.u8(header.type);
    w.u16(header.len);
    w.u32(header.code);
    w.u16(static_cast<ushort>(header.xcode));
    w.u32(header.sig);
    w.u32(header.security);
}

bool tracker_header_unpack(const ubyte* payload, int length, tracker_packet_header* out)
{
    if (payload == nullptr || length < PACKED_HEADER_ONLY_SIZE) {
        return false;
    }
    tracker_bytes::reader in(payload, length);
    out->type = in.u8();
    out->len = in.u16();
    out->code = in.u32();
    out->xcode = in.i16();
    out->sig = in.u32();
    out->security = in.u32();
    // A bare 17-byte header must therefore say 18. The fields of out are filled in even when this
    // check fails.
    return out->len == length + 1;
}

void valid_init()
{
    for (valid_request& request : Valid_requests) {
        request = valid_request();
    }
    Valid_tracker_id_out = nullptr;
    Valid_table_text[0] = '\0';
    Valid_addr = {};
    // An empty host name skips the lookup. The lookup picks address families by the socket's IP
    // mode, so vlnet_init should have run before; it can also block while the name is resolved.
    Valid_addr_resolved = Multi_options_g.tracker_host[0] != '\0' &&
                          vlnet_get_addr(Multi_options_g.tracker_host, Multi_options_g.tracker_port, &Valid_addr, 0);
    if (!Valid_addr_resolved) {
        log_printf_category("Network", "Validation: the tracker host '%s' could not be resolved\n",
                            Multi_options_g.tracker_host);
    }
}

// Forgets the caller's tracker id buffer along with the requests, so nothing is written to it
// afterwards. The table text stays readable.
void valid_close()
{
    for (valid_request& request : Valid_requests) {
        request = valid_request();
    }
    Valid_tracker_id_out = nullptr;
    Valid_addr = {};
    Valid_addr_resolved = false;
}

void valid_do_frame()
{
    socket_get_data();
    ubyte payload[MAX_TOP_LAYER_PACKET_SIZE];
    sockaddr_in6 from = {};
    socklen_t from_length = sizeof(from);
    // With no descriptor sets this only looks at the validation queue, which socket_get_data has
    // just filled.
    if (vlnet_select(nullptr, nullptr, nullptr, VLNET_TYPE_VALIDATION) == 1) {
        const int length =
            vlnet_recvfrom(VLNET_TYPE_VALIDATION, payload, reinterpret_cast<sockaddr*>(&from), &from_length);
        tracker_packet_header header;
        if (length < 0) {
            // The sender is checked before the header is parsed. A datagram from elsewhere is
            // dropped, but it still uses up this poll's one read.
            log_printf("recvfrom() failure. WSAGetLastError() returned %d\n", errno);
        } else if (tracker_sender_is(from, Valid_addr, Valid_addr_resolved) &&
                   tracker_header_unpack(payload, length, &header)) {
            answer(header, payload, length);
            // An acknowledgement is not acknowledged back, or the two sides
            // would answer each other for ever.
            if (header.type != VALID_ACK) {
                valid_send_ack(header.sig);
            }
        }
    }
    // Runs after the answer is taken, so an answer read in this poll wins over a time-out due at
    // the same moment.
    resend_and_expire();
}

int valid_user_request(const char* login, const char* password, char* tracker_id_out)
{
    valid_request& request = request_of(valid_request_kind::User);
    if (request.state != VALID_STATE_IDLE) {
        return -3;
    }
    discard_queued();
    Valid_tracker_id_out = tracker_id_out;
    tracker_bytes::writer out = begin_request(request, VALID_USER_REQUEST);
    // Fixed widths place each field at a constant offset: login at 17, password at 50, tracker id
    // at 67.
    out.text(login, 33);
    out.text(password, 17);
    out.zeros(VALID_TRACKER_ID_LEN);
    start_request(request, out);
    return 0;
}

int valid_user_poll()
{
    valid_do_frame();
    valid_request& request = request_of(valid_request_kind::User);
    const int result = take_result(request);
    // Any result but 0 means that no request is waiting, so the caller's buffer may go out of use
    // from here on.
    if (result != 0) {
        Valid_tracker_id_out = nullptr;
    }
    return result;
}

int valid_mission_request(const valid_file_request* request)
{
    if (request != nullptr) {
        return file_request(valid_request_kind::Mission, VALID_MISSION_REQUEST, request);
    }
    valid_do_frame();
    return take_result(request_of(valid_request_kind::Mission));
}

int valid_table_request(const valid_file_request* request)
{
    if (request != nullptr) {
        return file_request(valid_request_kind::Table, VALID_TABLE_REQUEST, request);
    }
    return valid_table_poll();
}

int valid_table_poll()
{
    valid_do_frame();
    return take_result(request_of(valid_request_kind::Table));
}

const char* valid_table_text()
{
    return Valid_table_text;
}

int valid_squad_war_request(const squad_war_request* sw, squad_war_response* response)
{
    valid_request& request = request_of(valid_request_kind::SquadWar);
    if (sw == nullptr) {
        valid_do_frame();
        // The response has to be copied before take_result, which sets the slot idle and so loses
        // the state tested here.
        if (request.state == VALID_STATE_VALID || request.state == VALID_STATE_INVALID) {
            if (response != nullptr) {
                *response = Valid_squad_war_response;
            }
        }
        return take_result(request);
    }
    if (request.state != VALID_STATE_IDLE) {
        return -3;
    }
    discard_queued();
    // Blanked so that an answer of the wrong size cannot hand back the text of an earlier match.
    Valid_squad_war_response = squad_war_response();
    tracker_bytes::writer out = begin_request(request, VALID_SQUAD_WAR_REQUEST);
    for (const int id : sw->squad_plr_team_0) {
        out.i32(id);
    }
    for (const int id : sw->squad_plr_team_1) {
        out.i32(id);
    }
    out.u8(sw->squad_count_0);
    out.u8(sw->squad_count_1);
    // 33 bytes of text and a separate zero fill the 34-byte field, so it is terminated even when
    // the name is cut. The whole body is 32 + 2 + 34 + 36 = 104 bytes, SQUAD_WAR_REQUEST_SIZE.
    out.text(sw->mission, SQUAD_WAR_MISSION_LEN - 1);
    out.u8(0);
    out.zeros(32 + 4);
    start_request(request, out);
    return 0;
}

int valid_state(valid_request_kind kind)
{
    return request_of(kind).state;
}

// Works from any state: a wait is abandoned and an uncollected result is thrown away. An answer
// that still arrives finds the slot not waiting and is ignored.
void valid_set_idle(valid_request_kind kind)
{
    request_of(kind).state = VALID_STATE_IDLE;
    if (kind == valid_request_kind::User) {
        Valid_tracker_id_out = nullptr;
    }
}

// Echoes the sig of the packet being acknowledged instead of taking a new one. It uses no request
// slot and is not repeated.
void valid_send_ack(uint sig)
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
