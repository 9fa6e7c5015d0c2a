/*
 * Puts the global game state into a mission with three participants and exchanges packets with it
 * in memory. SetUp fills records 0 to 2 but leaves Net_player null, so a test picks its side with
 * make_master or make_client first. Incoming packets go through receive to the registered
 * handlers, and outgoing ones are read back from the records' buffers. The participant table,
 * pause state and event queue are global, so they are reset both before and after a test.
 */
#include "mission_state_fixture.h"

#include "gamesequence/gamesequence.h"
#include "network/multi_pause.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "ship/ship_instance.h"
#include "playerman/player.h"

#include <cstring>

namespace mission_state_testing {

namespace {

// An IPv4-mapped address whose last byte is record + 1, so records 0 and 2 end in 1 and 3 and no
// two participants share one.
net_address address_of(int record)
{
    net_address addr;
    addr.addr[10] = 0xFF;
    addr.addr[11] = 0xFF;
    addr.addr[12] = 10;
    addr.addr[15] = static_cast<ubyte>(record + 1);
    addr.port = 7808;
    return addr;
}

constexpr short Ids[3] = {SERVER_ID, CLIENT_ID, OTHER_ID};

void clear_participants()
{
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    Net_player = nullptr;
    Netgame = netgame_info();
    Multi_pause_active = false;
    Multi_pause_pauser = nullptr;
    // Drains the queue until -1 reports it empty, so that no event posted by one test reaches the
    // next.
    while (gameseq_get_event() != -1) {
    }
}

} // namespace

std::vector<ubyte> bytes_of(const multi_packet_builder& packet)
{
    return std::vector<ubyte>(packet.data(), packet.data() + packet.size());
}

void NetMissionTest::SetUp()
{
    m_game.keep_log_category("Network");
    // A failure returns from SetUp here; googletest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(m_game.start()) << m_game.load_log();
    clear_participants();
    multi_clear_packet_handlers();
    multi_register_game_packet_handlers();
    for (int i = 0; i < 3; ++i) {
        net_player_record& np = Net_players[i];
        np.flags = NETINFO_FLAG_CONNECTED;
        np.player_id = Ids[i];
        np.p_info.addr = address_of(i);
        // Record 0 keeps the loaded mission's own Player, which is why only the other two are
        // cleared below.
        np.m_player = i == 0 ? Player : &Players[i];
        if (i > 0) {
            player_record_clear(&Players[i]);
            std::snprintf(Players[i].callsign, sizeof(Players[i].callsign), "Pilot%d", i);
            Players[i].flags = PLAYER_FLAGS_IN_USE;
            // No object until seat_in_ship gives the pilot one.
            Players[i].objnum = -1;
        }
    }
    Net_players[0].flags |= NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
    Netgame.server = &Net_players[0];
    Netgame.server_addr = address_of(0);
    Netgame.host = &Net_players[0];
    Netgame.game_state = NG_STATE_IN_MISSION;
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    // Signatures as every machine would give them.
    for (std::size_t i = 0; i < Ship_registry_entries.size(); ++i) {
        // Entry 3 gives its ship 103 and its parse object 303; the ranges stay apart for up to 200
        // entries.
        ship_registry_record& entry = Ship_registry_entries[i];
        if (entry.objp != nullptr) {
            entry.objp->net_signature = static_cast<ushort>(100 + i);
        }
        if (entry.p_objp != nullptr) {
            entry.p_objp->net_signature = static_cast<ushort>(300 + i);
        }
    }
    for (int i = 0; i < MAX_WINGS; ++i) {
        Wings[i].net_signature = static_cast<ushort>(700 + i);
    }
    // Reads and discards the startup log, so a test's first log() holds only what came after.
    log();
}

void NetMissionTest::TearDown()
{
    clear_participants();
    for (int i = 1; i < 3; ++i) {
        player_record_clear(&Players[i]);
        Players[i].flags = 0;
    }
    multi_clear_packet_handlers();
    m_game.set_multiplayer_host(false);
}

void NetMissionTest::make_master()
{
    // The master plays in record 0; its pilot flies the player's ship.
    Net_player = &Net_players[0];
    Net_players[0].m_player = Player;
    Net_players[1].m_player = &Players[1];
    if (Player_obj != nullptr) {
        Player->objnum = OBJ_INDEX(Player_obj);
    }
}

// Swaps the pilots of records 0 and 1, so that Player again belongs to the local record.
void NetMissionTest::make_client()
{
    Net_player = &Net_players[1];
    Net_players[1].m_player = Player;
    Net_players[0].m_player = &Players[1];
    if (Player_obj != nullptr) {
        Player->objnum = OBJ_INDEX(Player_obj);
    }
}

// Writes through m_player, so call it after make_master or make_client, which reassign the pilots.
// An unknown ship leaves only this function, and the test goes on.
void NetMissionTest::seat_in_ship(int record, const char* ship_name)
{
    object* objp = GameHarness::ship_object(ship_name);
    ASSERT_NE(objp, nullptr) << ship_name;
    Net_players[record].m_player->objnum = OBJ_INDEX(objp);
}

int NetMissionTest::receive(const std::vector<ubyte>& packet, int from_record)
{
    header_info hinfo;
    hinfo.addr = Net_players[from_record].p_info.addr;
    hinfo.id = Net_players[from_record].player_id;
    multi_dispatch_packet(packet.data(), static_cast<int>(packet.size()), &hinfo);
    return hinfo.bytes_processed;
}

int NetMissionTest::receive(const multi_packet_builder& packet, int from_record)
{
    return receive(bytes_of(packet), from_record);
}

// Returns a copy, which stays valid after clear_sent.
std::vector<ubyte> NetMissionTest::reliable_to(int record)
{
    const net_player_server_info& s = Net_players[record].s_info;
    return std::vector<ubyte>(s.reliable_buffer, s.reliable_buffer + s.reliable_buffer_size);
}

std::vector<ubyte> NetMissionTest::unreliable_to(int record)
{
    const net_player_server_info& s = Net_players[record].s_info;
    return std::vector<ubyte>(s.unreliable_buffer, s.unreliable_buffer + s.unreliable_buffer_size);
}

// Resets only the sizes; the old bytes remain but are no longer returned.
void NetMissionTest::clear_sent()
{
    for (net_player_record& np : Net_players) {
        np.s_info.reliable_buffer_size = 0;
        np.s_info.unreliable_buffer_size = 0;
    }
}

} // namespace mission_state_testing
