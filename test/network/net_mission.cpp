/*
 * Runs the fixture mission as a network game without sockets, with this machine as master or
 * client and the others present only as records. The constructor clears the shared tables and
 * registers the packet handlers, start_master or start_client loads the mission, and seat then
 * adds participants. Incoming packets go straight to the game's dispatcher through receive, and
 * take_sent cuts a participant's send buffer back into packets. The free functions towards the end
 * build packet bytes, with updates in the layout that packet_length walks.
 */
#include "net_mission.h"

#include "network/multi_endgame.h"
#include "network/multi_obj.h"
#include "network/multi_team_select.h"

#include "ai/ai.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "missionui/loadout.h"
#include "missionui/loadout_moves.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cstring>

namespace net_mission_testing {

namespace {

void clear_participants()
{
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    for (int i = 1; i < MAX_PLAYERS; ++i) {
        player_record_clear(&Players[i]);
        Players[i].flags = 0;
    }
    Net_player = nullptr;
    Netgame = netgame_info();
}

// Every player's ship carries the player-ship flag on every machine.
void mark_player_ship(const char* name)
{
    if (object* objp = NetMission::ship_object(name)) {
        objp->flags.set(Object::Object_Flags::Player_ship);
    }
}

// Writes the low byte first and drops what does not fit: 300 (0x012C) in two bytes gives 2C 01.
std::string little_endian(unsigned value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

// The length of the packet at data (left bytes remain), as this machine's
// role writes it.
int packet_length(const ubyte* data, int left, bool master_records)
{
    // These lengths must match what the game writes, since take_sent finds the next packet by them
    // and one wrong length shifts the packets after it. A kind not listed takes the whole rest of
    // the buffer.
    switch (data[0]) {
    case PKT_PRIMARY_FIRED:
    case PKT_WEAPON_DETONATE:
        return 3;
    case PKT_NON_HOMING_FIRED:
        return 52;
    case PKT_SECONDARY_FIRED:
        return 10;
    case PKT_SECONDARY_FIRED_ALT:
        return 8;
    case PKT_COUNTERMEASURE_FIRED:
        return 7;
    case PKT_TURRET_FIRED:
        // Byte 11 is read only when the buffer reaches that far; a value of 1 there means two more
        // bytes.
        return left > 11 && data[11] == 1 ? 28 : 26;
    case PKT_FLAK_FIRED:
        return 29;
    case PKT_OBJECT_UPDATE_NEW: {
        // Records start after the kind, the four-byte frame number and the frame time. A master's
        // record with 5 data bytes has its marker at 6, flags at 9, size at 11 and data from 13;
        // the closing zero is then at 18 and the length is 19.
        int at = 6;
        while (at < left && data[at] == 0xFF) {
            at += 1 + (master_records ? 2 : 0);
            const int size = data[at + 2] | (data[at + 3] << 8);
            at += 4 + size;
        }
        return at + 1;
    }
    default:
        return left;
    }
}

// The fixture mission as a network game may hold it: a starting wing has a
// single wave.
std::string network_mission()
{
    std::string text = GameHarness::fixture_mission();
    const std::string waves = "$Waves: 2\n";
    for (std::size_t at = text.find(waves); at != std::string::npos; at = text.find(waves, at)) {
        text.replace(at, waves.size(), "$Waves: 1\n");
    }
    return text;
}

} // namespace

// An IPv4-mapped loopback address with one port for all and the last byte 10 + index, so index 3
// ends in 13 and participants differ by address.
net_address peer_address(int index)
{
    net_address addr;
    addr.addr[10] = 0xFF;
    addr.addr[11] = 0xFF;
    addr.addr[12] = 127;
    addr.addr[15] = static_cast<ubyte>(10 + index);
    addr.port = 7808;
    return addr;
}

NetMission::NetMission() : m_game(std::make_unique<GameHarness>())
{
    m_xstr_inited = Xstr_inited;
    Xstr_inited = true;
    clear_participants();
    multi_endgame_init();
    multi_clear_packet_handlers();
    multi_register_game_packet_handlers();
    m_game->keep_log_category("Network");
    m_game->keep_log_category("network");
    m_game->set_multiplayer_load(true);
}

NetMission::~NetMission()
{
    clear_participants();
    multi_endgame_init();
    multi_clear_packet_handlers();
    // Reset by hand because the member would otherwise outlive this body, and the steps below are
    // to run with the harness gone.
    m_game.reset();
    multi_oo_level_init();
    multi_reset_network_signatures(true);
    Xstr_inited = m_xstr_inited;
}

bool NetMission::start_master(bool standalone)
{
    net_player_record& own = Net_players[0];
    own.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | (standalone ? 0 : NETINFO_FLAG_GAME_HOST);
    own.player_id = 0;
    own.p_info.addr = peer_address(0);
    Net_player = &own;
    Netgame.server = &own;
    Netgame.server_addr = own.p_info.addr;
    Netgame.game_state = NG_STATE_IN_MISSION;
    multi_reset_network_signatures(true);
    multi_oo_level_init();
    if (!m_game->start(network_mission())) {
        return false;
    }
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION | (standalone ? GM_STANDALONE_SERVER : 0);
    own.m_player = Player;
    mark_player_ship("Alpha 1");
    if (standalone) {
        Player->objnum = -1;
    }
    return true;
}

// The index must not be 0, which is the server's record. False means the mission did not start or
// has no ship of that name.
bool NetMission::start_client(int index, const char* ship_name)
{
    net_player_record& server = Net_players[0];
    server.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
    server.player_id = 0;
    server.p_info.addr = peer_address(0);
    server.m_player = &Players[0];
    net_player_record& own = Net_players[index];
    own.flags = NETINFO_FLAG_CONNECTED;
    own.player_id = static_cast<short>(index);
    own.p_info.addr = peer_address(index);
    Net_player = &own;
    Netgame.server = &server;
    Netgame.server_addr = server.p_info.addr;
    Netgame.game_state = NG_STATE_IN_MISSION;
    multi_reset_network_signatures(true);
    multi_oo_level_init();
    if (!m_game->start(network_mission())) {
        return false;
    }
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    own.m_player = Player;
    Players[0].objnum = OBJ_INDEX(ship_object("Alpha 1"));
    mark_player_ship("Alpha 1");
    mark_player_ship(ship_name);
    object* mine = ship_object(ship_name);
    if (mine == nullptr) {
        return false;
    }
    // These four have to name the same ship: the object gives the ship by its instance, and the
    // ship gives its AI record by ai_index.
    Player->objnum = OBJ_INDEX(mine);
    Player_obj = mine;
    Player_ship = &Ships[mine->instance];
    Player_ai = &Ai_info[Player_ship->ai_index];
    return true;
}

// Pilot and record share the index. Without a ship name, or with one the mission lacks, the
// participant is seated with object number -1. The record is not cleared first, so fields not set
// here keep their values.
net_player_record& NetMission::seat(int index, const char* ship_name, int update_level)
{
    net_player_record& np = Net_players[index];
    np.flags = NETINFO_FLAG_CONNECTED;
    np.player_id = static_cast<short>(index);
    np.p_info.addr = peer_address(index);
    np.p_info.options.obj_update_level = update_level;
    np.m_player = &Players[index];
    Players[index].flags = PLAYER_FLAGS_IN_USE;
    std::snprintf(Players[index].callsign, sizeof(Players[index].callsign), "Pilot %d", index);
    Players[index].objnum = -1;
    if (ship_name != nullptr) {
        object* objp = ship_object(ship_name);
        if (objp != nullptr) {
            Players[index].objnum = OBJ_INDEX(objp);
            mark_player_ship(ship_name);
            np.view_position = objp->pos;
            np.view_orientation = objp->orient;
        }
    }
    return np;
}

object* NetMission::ship_object(const char* name)
{
    return GameHarness::ship_object(name);
}

ship* NetMission::ship_named(const char* name)
{
    const int index = GameHarness::ship_index(name);
    return index >= 0 ? &Ships[index] : nullptr;
}

// Hands the bytes to the dispatcher as if they had come from that participant. The result is the
// count of bytes processed, which a test can hold against the packet's size.
int NetMission::receive(int from_index, const std::string& packet)
{
    header_info hinfo;
    hinfo.addr = peer_address(from_index);
    hinfo.id = MULTI_CONNECTED(Net_players[from_index]) ? Net_players[from_index].player_id : -1;
    multi_dispatch_packet(reinterpret_cast<const ubyte*>(packet.data()), static_cast<int>(packet.size()), &hinfo);
    return hinfo.bytes_processed;
}

// Empties the buffer, so a second call gives only what was queued since. The role is read at the
// time of the call and must still be the one that wrote the packets, as a master's update records
// are two bytes longer.
std::vector<SentPacket> NetMission::take_sent(int index, bool reliable)
{
    net_player_server_info& s = Net_players[index].s_info;
    ubyte* buffer = reliable ? s.reliable_buffer : s.unreliable_buffer;
    int& size = reliable ? s.reliable_buffer_size : s.unreliable_buffer_size;
    std::vector<SentPacket> packets;
    const bool master = MULTIPLAYER_MASTER;
    int at = 0;
    while (at < size) {
        const int length = std::min(packet_length(buffer + at, size - at, master), size - at);
        packets.push_back({buffer[at], std::string(reinterpret_cast<const char*>(buffer + at), length)});
        at += length;
    }
    size = 0;
    return packets;
}

std::string u8(unsigned value)
{
    return little_endian(value, 1);
}

std::string u16(unsigned value)
{
    return little_endian(value, 2);
}

std::string s16(int value)
{
    return little_endian(static_cast<unsigned>(value) & 0xFFFF, 2);
}

std::string i32(int value)
{
    return little_endian(static_cast<unsigned>(value), 4);
}

// Copies the bits rather than converting the number: 1.0 is 0x3F800000 and is written 00 00 80 3F.
std::string f32(float value)
{
    unsigned bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return little_endian(bits, 4);
}

std::string vec(const vec3d& v)
{
    return f32(v.x) + f32(v.y) + f32(v.z);
}

// Uses the game's own packers, so the bytes have the form the game itself packs. The parts go in a
// fixed order: position, orientation, velocity, rotational velocity, desired velocities. Each is
// appended before the next call reuses the buffer.
std::string motion_section(const vec3d& pos, const matrix& orient, const vec3d& vel, const object* objp,
    bool player_ship)
{
    ubyte packed[16];
    std::string out;
    vec3d p = pos;
    int n = multi_pack_unpack_position(true, packed, &p);
    out.append(reinterpret_cast<const char*>(packed), static_cast<std::size_t>(n));
    angles a;
    vm_matrix_to_angles(&a, &orient);
    n = multi_pack_unpack_orient(true, packed, &a);
    out.append(reinterpret_cast<const char*>(packed), static_cast<std::size_t>(n));
    // A copy, so the object's own physics stay as they were while the velocities are replaced.
    physics_record pi = objp->phys_info;
    pi.vel = vel;
    pi.rotvel = vmd_zero_vector;
    pi.desired_rotvel = vmd_zero_vector;
    n = multi_pack_unpack_vel(true, packed, &orient, &pi);
    out.append(reinterpret_cast<const char*>(packed), static_cast<std::size_t>(n));
    n = multi_pack_unpack_rotvel(true, packed, &pi);
    out.append(reinterpret_cast<const char*>(packed), static_cast<std::size_t>(n));
    vec3d local_desired = vmd_zero_vector;
    n = multi_pack_unpack_desired_vel_and_desired_rotvel(true, player_ship, packed, &pi, &local_desired);
    out.append(reinterpret_cast<const char*>(packed), static_cast<std::size_t>(n));
    return out;
}

// Each record gets a 0xFF marker and a zero byte ends the list, so an update with no records is 1
// + 4 + 1 + 1 = 7 bytes.
std::string update_packet(int frame, const std::vector<std::string>& records, ubyte frame_time)
{
    std::string out = u8(PKT_OBJECT_UPDATE_NEW) + i32(frame) + u8(frame_time);
    for (const std::string& record : records) {
        out += u8(0xFF) + record;
    }
    return out + u8(0x00);
}

std::string master_record(ushort signature, ushort flags, const std::string& data)
{
    return u16(signature) + u16(flags) + u16(static_cast<unsigned>(data.size())) + data;
}

// Has no signature: 3 data bytes give 2 + 2 + 3 = 7 bytes, where master_record gives 9.
std::string client_record(ushort flags, const std::string& data)
{
    return u16(flags) + u16(static_cast<unsigned>(data.size())) + data;
}

std::string empty_control_data()
{
    return u8(0) + u16(0) + u16(0xFFFF) + u16(0xFFFF) + u16(0);
}

void keep_team_slots()
{
    // The list is a ring whose head is not a ship, so the walk ends on coming back to it.
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        const int instance = Objects[so->objnum].instance;
        int team = -1;
        int slot = -1;
        if (!multi_ts_team_and_slot(Ships[instance].ship_name, &team, &slot)) {
            continue;
        }
        loadout_slot& kept = Wss_slots_teams[team][slot];
        kept.ship_class = Ships[instance].ship_info_index;
        // Emptied first, so a bank that loadout_from_ship leaves alone does not keep an earlier
        // loadout's weapon.
        for (int b = 0; b < LOADOUT_BANKS; ++b) {
            kept.wep[b] = -1;
            kept.wep_count[b] = 0;
        }
        loadout_from_ship(instance, kept.wep, kept.wep_count);
    }
}

} // namespace net_mission_testing
