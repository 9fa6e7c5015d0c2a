// The harness's mission played as a network game: loaded as a network game
// loads it (every ship with its network signature and update records), with
// this machine seated as the master or as a client, pilots seated in the
// other records, and helpers that hand this machine packets as a peer sends
// them and read what it sent to a participant.
#pragma once

#include "network/multi.h"
#include "network/multi_packet.h"

#include "game_harness.h"

#include <memory>
#include <string>
#include <vector>

class object;
class ship;

namespace net_mission_testing {

using kest::testing::GameHarness;

// Where the participants are: the master at record 0, clients after it.
net_address peer_address(int index);

// One packet this machine sent: its type and bytes (type byte included).
struct SentPacket {
    ubyte type = 0;
    std::string bytes;
};

class NetMission {
public:
    NetMission();
    ~NetMission();
    NetMission(const NetMission&) = delete;
    NetMission& operator=(const NetMission&) = delete;

    // Loads the fixture mission as the master at record 0 (a playing host
    // flying Alpha 1, or a standalone server), or as the client at record
    // index flying ship_name, its server at record 0 flying Alpha 1. Extra
    // log categories are kept besides "Network".
    bool start_master(bool standalone = false);
    bool start_client(int index, const char* ship_name);

    // Seats a connected participant at the index (player id = index) flying
    // the ship (none: nullptr) at the object update level.
    net_player_record& seat(int index, const char* ship_name, int update_level = OBJ_UPDATE_HIGH);

    GameHarness& game() { return *m_game; }
    static object* ship_object(const char* name);
    static ship* ship_named(const char* name);

    // Dispatches one packet as the participant at the index sent it; the
    // bytes the dispatcher took (MULTI_PACKET_DROP_REST when refused).
    static int receive(int from_index, const std::string& packet);

    // The packets in the participant's unreliable (or reliable) send buffer,
    // split by the packet lengths this test knows; the buffer is emptied.
    static std::vector<SentPacket> take_sent(int index, bool reliable = false);

    // Moves the game clock on (and mission time with it) by whole frames.
    void step(int frames = 1) { m_game->step(frames); }

private:
    std::unique_ptr<GameHarness> m_game;
    bool m_xstr_inited = false;
};

// The team-selection slots hold what each ship of a starting wing flies, as
// the team selection of a network game leaves them.
void keep_team_slots();

// Little-endian field builders for hand-made packets.
std::string u8(unsigned value);
std::string u16(unsigned value);
std::string s16(int value);
std::string i32(int value);
std::string f32(float value);
std::string vec(const vec3d& v);

// The motion section of an object record (position, angles, velocity,
// rotational velocity, desired motion), as the packers write it.
std::string motion_section(const vec3d& pos, const matrix& orient, const vec3d& vel, const object* objp,
    bool player_ship);

// An update packet of the given records (each from its header on): type,
// frame, frame time, then 0xFF and a record each, then the stop byte.
std::string update_packet(int frame, const std::vector<std::string>& records, ubyte frame_time = 33);

// A record as the master writes one (signature first) or as a client does.
std::string master_record(ushort signature, ushort flags, const std::string& data);
std::string client_record(ushort flags, const std::string& data);
// Control data with nothing pending and no target or locks.
std::string empty_control_data();

} // namespace net_mission_testing
