/*
 * Builds and takes apart tracker datagrams byte by byte and answers requests with a small scripted
 * service. serve() takes datagrams from both sockets and hands each to the answer function of its
 * socket, which acknowledges a known request, notes an event and sends the scripted reply if there
 * is one. Replies go to m_client_port, so set_client_port() has to come before serving. Only the
 * event list is under the mutex; the signature counter and the announced flag belong to whichever
 * thread runs serve().
 */
#include "fake_tracker.h"

#include "network/multi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tracker_testing
{

std::string le16(int value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string le32(int value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((static_cast<uint>(value) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Bytes past the end count as zero: with only 34 12 left the result is 0x1234. le16_at() instead
// gives 0 unless both of its bytes are there.
int le32_at(const std::string& bytes, std::size_t at)
{
    uint value = 0;
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
        value |= static_cast<uint>(static_cast<ubyte>(bytes[at + i])) << (8 * i);
    }
    return static_cast<int>(value);
}

int le16_at(const std::string& bytes, std::size_t at)
{
    if (at + 1 >= bytes.size()) {
        return 0;
    }
    return static_cast<ubyte>(bytes[at]) | (static_cast<ubyte>(bytes[at + 1]) << 8);
}

// A text of width bytes or more is cut and then has no closing zero in the field.
std::string field(const std::string& text, std::size_t width)
{
    std::string bytes = text.substr(0, width);
    bytes.resize(width, '\0');
    return bytes;
}

// Byte offsets: kind 0, type 1, len 2, code 4, xcode 8, sig 10, security 14, data 18. With no data
// and the default len_offset the len field says 17 + 1 = 18. parse_tracker() reads the same
// offsets, so the two change together.
std::string tracker_datagram(int kind, ubyte type, uint code, uint sig, const std::string& data, int len_offset)
{
    const int payload = PACKED_HEADER_ONLY_SIZE + static_cast<int>(data.size());
    std::string bytes(1, static_cast<char>(kind));
    bytes += static_cast<char>(type);
    bytes += le16(payload + len_offset);
    bytes += le32(static_cast<int>(code));
    bytes += le16(-1);
    bytes += le32(static_cast<int>(sig));
    bytes += le32(0);
    return bytes + data;
}

// Byte offsets: kind 0, len 1 (four bytes here, not two), game type 5, session 6, fourteen zero
// bytes from 8, type 22, sig 26, data 30.
std::string gtrack_datagram(int type, uint sig, const std::string& data, int len_offset)
{
    const int payload = GAME_HEADER_ONLY_SIZE + static_cast<int>(data.size());
    std::string bytes(1, static_cast<char>(VLNET_TYPE_GAME_TRACKER));
    bytes += le32(payload + len_offset);
    bytes += static_cast<char>(GTRACK_GAME_TYPE);
    bytes += le16(-1);
    bytes += std::string(14, '\0');
    bytes += le32(type);
    bytes += le32(static_cast<int>(sig));
    return bytes + data;
}

// Refuses only what is shorter than the kind byte and the header. The len field is handed on as
// sent and not compared with the data, which leaves that check to the caller.
bool parse_tracker(const std::string& bytes, TrackerDatagram* out)
{
    if (bytes.size() < 1 + PACKED_HEADER_ONLY_SIZE) {
        return false;
    }
    out->kind = static_cast<ubyte>(bytes[0]);
    out->header.type = static_cast<ubyte>(bytes[1]);
    out->header.len = static_cast<ushort>(le16_at(bytes, 2));
    out->header.code = static_cast<uint>(le32_at(bytes, 4));
    out->header.xcode = static_cast<short>(le16_at(bytes, 8));
    out->header.sig = static_cast<uint>(le32_at(bytes, 10));
    out->header.security = static_cast<uint>(le32_at(bytes, 14));
    out->data = bytes.substr(1 + PACKED_HEADER_ONLY_SIZE);
    return true;
}

bool parse_gtrack(const std::string& bytes, GtrackDatagram* out)
{
    if (bytes.size() < 1 + GAME_HEADER_ONLY_SIZE) {
        return false;
    }
    out->kind = static_cast<ubyte>(bytes[0]);
    out->len = le32_at(bytes, 1);
    out->game_type = static_cast<ubyte>(bytes[5]);
    out->session = static_cast<short>(le16_at(bytes, 6));
    out->type = le32_at(bytes, 22);
    out->sig = static_cast<uint>(le32_at(bytes, 26));
    out->data = bytes.substr(1 + GAME_HEADER_ONLY_SIZE);
    out->size = bytes.size() - 1;
    return true;
}

// Layout: id, name field, 17 words of four bytes with the score first, a zero byte, the two
// counts, then a two-byte value for each medal and kill. With 2 medals and 1 kill those values are
// 1, 2, 3, so a reader that is off by one shows. Each count has to fit a byte.
std::string stats_wire(int tracker_id, const std::string& name, int medals, int kills, int score)
{
    std::string data = le32(tracker_id) + field(name, TRACKER_PILOT_NAME_LEN);
    data += le32(score);
    for (int word = 1; word < 17; ++word) {
        data += le32(word == 12 ? 4 : 0); // missions flown
    }
    data += '\0';
    data += static_cast<char>(medals);
    data += static_cast<char>(kills);
    for (int i = 0; i < medals + kills; ++i) {
        data += le16(i + 1);
    }
    return data;
}

FakeTrackerService::FakeTrackerService()
{
    // Accepted, with a text.
    squad_war_answer.assign(SQUAD_WAR_RESPONSE_SIZE - 1, '\0');
    squad_war_answer.replace(0, 14, "Match accepted");
    squad_war_answer.push_back('\1');
}

FakeTrackerService::~FakeTrackerService()
{
    stop();
}

void FakeTrackerService::configure() const
{
    std::snprintf(Multi_options_g.tracker_host, sizeof(Multi_options_g.tracker_host), "%s", "127.0.0.1");
    std::snprintf(Multi_options_g.game_tracker_host, sizeof(Multi_options_g.game_tracker_host), "%s", "127.0.0.1");
    Multi_options_g.tracker_port = tracker_port();
    Multi_options_g.game_tracker_port = game_tracker_port();
}

// Only an event equal to the one just before it is dropped: A, A, B, A is kept as A, B, A.
void FakeTrackerService::note(const std::string& event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Resent requests are one event.
    if (m_events.empty() || m_events.back() != event) {
        m_events.push_back(event);
    }
}

std::vector<std::string> FakeTrackerService::events() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

// Acknowledgements end here without a reply. Other datagrams that parse are acknowledged with
// their own sig first; a known type then gets its reply under a fresh sig.
void FakeTrackerService::answer_tracker(const std::string& bytes)
{
    TrackerDatagram in;
    if (!parse_tracker(bytes, &in) || in.header.type == VALID_ACK) {
        return;
    }
    const int kind = in.kind;
    m_tracker.send_raw(m_client_port, tracker_datagram(kind, VALID_ACK, VALID_ACK_CODE, in.header.sig));
    const uint sig = m_next_sig++;
    if (kind == VLNET_TYPE_VALIDATION) {
        if (in.header.type == VALID_MISSION_REQUEST) {
            note("validate " + std::string(in.data.size() > 4 ? in.data.c_str() + 4 : ""));
            m_tracker.send_raw(m_client_port, tracker_datagram(kind, VALID_MISSION_RESULT, mission_code, sig));
        } else if (in.header.type == VALID_USER_REQUEST) {
            note("user " + std::string(in.data.substr(0, 33).c_str()));
            if (user_tracker_id.empty()) {
                m_tracker.send_raw(m_client_port, tracker_datagram(kind, VALID_USER_REFUSED, 0, sig));
            } else {
                m_tracker.send_raw(m_client_port, tracker_datagram(kind, VALID_USER_ACCEPTED, 0, sig,
                                                                   user_tracker_id + std::string(1, '\0')));
            }
        } else if (in.header.type == VALID_SQUAD_WAR_REQUEST) {
            note("squad war");
            std::string answer = squad_war_answer;
            answer.resize(SQUAD_WAR_RESPONSE_SIZE, '\0');
            m_tracker.send_raw(m_client_port, tracker_datagram(kind, VALID_SQUAD_WAR_RESPONSE, 0, sig, answer));
        }
        return;
    }
    if (in.header.type == PTRACK_GET_STATS_CREATE || in.header.type == PTRACK_GET_STATS) {
        const std::string name = in.data.substr(0, TRACKER_PILOT_NAME_LEN).c_str();
        const int id = std::atoi(in.data.substr(TRACKER_PILOT_NAME_LEN, TRACKER_ID_TEXT_LEN).c_str());
        note("get stats " + name);
        m_tracker.send_raw(m_client_port, tracker_datagram(kind, PTRACK_STATS, PTRACK_CODE, sig,
                                                           stats_wire(id, name, 0, 0, stats_score)));
    } else if (in.header.type == PTRACK_UPDATE_STATS) {
        // The name stands behind four bytes here, as in stats_wire(), while a get request starts
        // with it.
        note("store " + std::string(in.data.substr(4, TRACKER_PILOT_NAME_LEN).c_str()));
        m_tracker.send_raw(m_client_port, tracker_datagram(kind, PTRACK_UPDATE_ACCEPTED, PTRACK_CODE, sig));
    }
}

void FakeTrackerService::answer_game_tracker(const std::string& bytes)
{
    GtrackDatagram in;
    if (!parse_gtrack(bytes, &in) || in.type == GTRACK_CLIENT_ACK) {
        return;
    }
    switch (in.type) {
    // m_announced is set only after the switch, so the first update is noted as an announcement
    // and later ones as updates.
    case GTRACK_GAME_UPDATE:
        note(m_announced ? "update" : "announce");
        break;
    case GTRACK_GAME_OVER:
        note("withdraw");
        break;
    case GTRACK_LIST_REQUEST:
        note("list");
        break;
    case GTRACK_CHANNEL_COUNT_REQUEST:
        note("count " + std::string(in.data.c_str()));
        break;
    default:
        return;
    }
    m_game_tracker.send_raw(m_client_port, gtrack_datagram(GTRACK_SERVER_ACK, 0));
    if (in.type == GTRACK_GAME_UPDATE && !m_announced) {
        m_announced = true;
        if (!game_list.empty()) {
            m_game_tracker.send_raw(m_client_port, gtrack_datagram(GTRACK_GAME_LIST_V4, m_next_sig++, game_list));
        }
    }
}

// Ends after a round in which neither socket had anything: three datagrams on one socket and one
// on the other take four rounds and give 4. Acknowledgements that get no reply are counted too.
int FakeTrackerService::serve(int timeout_ms)
{
    int answered = 0;
    for (bool any = true; any;) {
        any = false;
        std::string bytes;
        if (m_tracker.receive(&bytes, timeout_ms)) {
            answer_tracker(bytes);
            any = true;
            ++answered;
        }
        if (m_game_tracker.receive(&bytes, timeout_ms)) {
            answer_game_tracker(bytes);
            any = true;
            ++answered;
        }
    }
    return answered;
}

void FakeTrackerService::start_thread()
{
    // Assigning to a std::thread that is still joinable ends the program, so a running one is
    // joined first. The flag is set before the new thread can test it.
    stop();
    m_running = true;
    m_thread = std::thread([this] {
        while (m_running) {
            serve(2);
        }
    });
}

void FakeTrackerService::stop()
{
    m_running = false;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

} // namespace tracker_testing
