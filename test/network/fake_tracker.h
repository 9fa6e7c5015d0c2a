// Stand-ins for the tracker service on loopback: the datagram forms of the
// validation service, the pilot tracker and the game tracker, and a fake
// service (one socket for validation and the pilot tracker, one for the game
// tracker) that answers requests the way the service is relied on to, either
// when the test asks it to or from a thread of its own while the program
// under test blocks on an answer. It records what it was asked, in order.
#pragma once

#include "network/gtrack.h"
#include "network/ptrack.h"
#include "network/valid.h"

#include "net_loopback.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tracker_testing
{

using kest::testing::FakePeer;
using kest::testing::LoopbackFamily;

std::string le16(int value);
std::string le32(int value);
int le32_at(const std::string& bytes, std::size_t at);
int le16_at(const std::string& bytes, std::size_t at);
// A text in a field of that width, zero-filled.
std::string field(const std::string& text, std::size_t width);

// A validation or pilot tracker datagram (kind byte first) whose len is the
// payload length plus one (plus len_offset).
std::string tracker_datagram(int kind, ubyte type, uint code, uint sig, const std::string& data = "",
                             int len_offset = 1);
// A game tracker datagram (kind byte first) in the same way.
std::string gtrack_datagram(int type, uint sig, const std::string& data = "", int len_offset = 1);

// A received tracker datagram taken apart.
struct TrackerDatagram {
    int kind = -1;
    tracker_packet_header header;
    std::string data; // behind the 17-byte header
};
bool parse_tracker(const std::string& bytes, TrackerDatagram* out);

struct GtrackDatagram {
    int kind = -1;
    int len = 0;
    int game_type = 0;
    int session = 0;
    int type = -1;
    uint sig = 0;
    std::string data;     // behind the 29-byte header
    std::size_t size = 0; // payload bytes, kind byte not counted
};
bool parse_gtrack(const std::string& bytes, GtrackDatagram* out);

// The wire form of statistics as the pilot tracker sends them.
std::string stats_wire(int tracker_id, const std::string& name, int medals, int kills, int score = 0);

class FakeTrackerService
{
public:
    FakeTrackerService();
    ~FakeTrackerService();

    bool valid() const { return m_tracker.valid() && m_game_tracker.valid(); }
    // Points the tracker settings of Multi_options_g at the two sockets.
    void configure() const;
    ushort tracker_port() const { return m_tracker.address().port; }
    ushort game_tracker_port() const { return m_game_tracker.address().port; }
    FakePeer& tracker() { return m_tracker; }
    FakePeer& game_tracker() { return m_game_tracker; }

    // Answers every datagram that arrives within timeout_ms of each other;
    // the number answered.
    int serve(int timeout_ms = 0);
    // Answers from a thread until stop().
    void start_thread();
    void stop();

    // What the service was asked, in order: "validate <name>", "user <login>",
    // "get stats <name>", "store <name>", "announce", "update", "withdraw",
    // "count <channel>", "list".
    std::vector<std::string> events() const;

    // The port it sends to (the program's socket).
    void set_client_port(ushort port) { m_client_port = port; }
    // Answers: a mission verdict code, the tracker id a user gets (empty:
    // refused), a game list to send once the game is announced (empty:
    // none).
    uint mission_code = VALID_CODE_VALID;
    std::string user_tracker_id = "77";
    std::string game_list;
    // The squad war answer: its text and flag bytes (padded to 256).
    std::string squad_war_answer;
    std::atomic<int> stats_score{1234};

private:
    void note(const std::string& event);
    void answer_tracker(const std::string& bytes);
    void answer_game_tracker(const std::string& bytes);

    FakePeer m_tracker{LoopbackFamily::V4Mapped};
    FakePeer m_game_tracker{LoopbackFamily::V4Mapped};
    ushort m_client_port = 0;
    uint m_next_sig = 1000;
    bool m_announced = false;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

} // namespace tracker_testing
