/*
 * Puts the game's global tables into a known state around a test and offers two ways to fill them.
 * SetUp saves a few globals in file-level variables, and TearDown puts them back once sockets and
 * services are closed. make_master, make_client and add_participant write the records directly,
 * while join_as_guest, join_answer and connect_peer go through real datagrams on the loopback
 * transport. The helpers share Net_players, Players and Netgame, which clear_tables wipes, so a
 * role is made after the wipe and participants are added after the role.
 */
#include "net_game.h"

#include "network/mdns.h"
#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_packet.h"
#include "network/multi_respawn.h"
#include "network/multi_voice.h"
#include "network/portfwd.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "camera/camera.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "missionui/chatbox.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace net_game_testing {

namespace {

std::int64_t Calendar_now = 1000000;
std::string Saved_gateway;
bool Added_ship_class = false;
bool Xstr_inited_before = false;

std::int64_t test_calendar()
{
    return Calendar_now;
}

// Leaves the transport, the packet handlers, the calendar and Player alone; its callers handle
// those. Afterwards no record is this machine's own, because Net_player is null until a role is
// made.
void clear_tables()
{
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    for (player& p : Players) {
        player_record_clear(&p);
        p.flags = 0;
    }
    Net_player = nullptr;
    Netgame = netgame_info();
    Game_mode = GM_NORMAL;
    multi_endgame_init();
    multi_join_reset();
    multi_join_forget_addresses();
    multi_frame_reset_timers();
    multi_respawn_ai_clear();
    standalone_set_gui_hooks(standalone_gui_hooks());
    gs_current_stack = -1;
    while (gameseq_get_event() != -1) {
    }
    Chatbox_active = false;
    Multi_options_g = multi_global_options();
    Cmdline_ingame_join = false;
    Game_skill_level = 0;
    Game_current_mission_filename[0] = '\0';
}

} // namespace

void NetGameTest::SetUp()
{
    NetLoopbackTest::SetUp();
    // The game's texts with their built-in English.
    Xstr_inited_before = Xstr_inited;
    Xstr_inited = true;
    clear_tables();
    Calendar_now = 1000000;
    multi_set_calendar_clock(test_calendar);
    // A standalone server's start maps its port at a router: the loopback
    // one, never the network's own.
    Saved_gateway = Cmdline_gateway_ip;
    Cmdline_gateway_ip = "127.0.0.1";
    multi_clear_packet_handlers();
    multi_register_game_packet_handlers();
    // New records take the default player ship class.
    if (Ship_info.empty()) {
        Ship_info.emplace_back();
        std::snprintf(Ship_info.back().name, sizeof(Ship_info.back().name), "%s", "Test Fighter");
        std::snprintf(Default_player_ship, sizeof(Default_player_ship), "%s", "Test Fighter");
        Added_ship_class = true;
    }
    Popup_test_answer = 0;
    std::snprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), "%s", NO_POPUP);
    Player_num = 0;
    Player = &Players[0];
}

void NetGameTest::TearDown()
{
    // The socket ids live in the records, so the sockets are closed before clear_tables overwrites
    // them.
    for (net_player_record& np : Net_players) {
        vlnet_rel_close_socket(np.reliable_socket);
    }
    vlnet_rel_reset();
    portfwd_close();
    mdns_close();
    Cmdline_gateway_ip = Saved_gateway;
    // The level set-up (a standalone's start among it) starts the voice system.
    multi_voice_close();
    // The frame follows the player's camera, which the registry made.
    camera_clear_all();
    clear_tables();
    multi_clear_packet_handlers();
    multi_set_calendar_clock(nullptr);
    if (Added_ship_class) {
        Ship_info.clear();
        Default_player_ship[0] = '\0';
        Added_ship_class = false;
    }
    Player = nullptr;
    Popup_test_answer = 0;
    Xstr_inited = Xstr_inited_before;
    NetLoopbackTest::TearDown();
}

// Unlike SetUp it keeps the transport, calendar, gateway and ship class as they are, which lets
// join_as_guest call it after opening its transport.
void NetGameTest::become_fresh_machine()
{
    clear_tables();
    multi_clear_packet_handlers();
    multi_register_game_packet_handlers();
    std::snprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), "%s", NO_POPUP);
    Player_num = 0;
    Player = &Players[0];
}

bool NetGameTest::join_as_guest(const net_address& master)
{
    // A forked process inherits its parent's open sockets, so both layers are shut here before
    // this process opens a transport of its own.
    vlnet_close();
    vlnet_rel_reset();
    if (!start_transport(LoopbackFamily::V4Mapped)) {
        // _exit ends the child without running the exit handlers or flushing the stdio buffers it
        // copied from the parent.
        _exit(2);
    }
    // Comes before the identity below is written, since it would set Net_player to null and
    // Game_mode to GM_NORMAL again.
    become_fresh_machine();
    Game_mode = GM_MULTIPLAYER;
    std::strcpy(Players[0].callsign, "Guest");
    Players[0].flags = PLAYER_FLAGS_IN_USE;
    Net_players[0].m_player = &Players[0];
    Net_player = &Net_players[0];
    JoinRequestFields request;
    request.callsign = "Guest";
    const std::string join = kest::testing::join_packet(request);
    vlnet_send(&master, join.data(), static_cast<int>(join.size()), -1);
    return kest::testing::multi_frames_until(
        [] { return MULTI_CONNECTED(*Net_player) && Net_player->reliable_socket > 0 && Netgame.server != nullptr; },
        15);
}

// No packet is involved: the state is written directly. A standalone server's record lacks the
// game-host flag and Netgame.host is null; otherwise server and host are the same record.
void NetGameTest::make_master(bool standalone)
{
    Game_mode = GM_MULTIPLAYER | (standalone ? GM_STANDALONE_SERVER : 0);
    net_player_record& self = Net_players[0];
    self = net_player_record();
    self.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_ACTIVE | NETINFO_FLAG_MISSION_OK |
                 (standalone ? 0 : NETINFO_FLAG_GAME_HOST);
    self.m_player = &Players[0];
    std::snprintf(Players[0].callsign, sizeof(Players[0].callsign), "%s", standalone ? "server" : "Host");
    Players[0].flags = PLAYER_FLAGS_IN_USE;
    self.player_id = 30000; // above every id multi_get_new_id gives
    self.p_info.addr = vlnet_local_address();
    Net_player = &self;
    Netgame.server = &self;
    Netgame.server_addr = self.p_info.addr;
    Netgame.host = standalone ? nullptr : &self;
    Netgame.game_state = NG_STATE_FORMING;
    Netgame.max_players = MAX_PLAYERS;
}

// The index must not be 0, because add_participant then overwrites record 0 with the server's.
void NetGameTest::make_client(int index, const FakePeer& server)
{
    Game_mode = GM_MULTIPLAYER;
    Netgame.server_addr = server.address();
    net_player_record& self = Net_players[index];
    self = net_player_record();
    self.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE;
    self.m_player = &Players[0];
    std::snprintf(Players[0].callsign, sizeof(Players[0].callsign), "%s", "Me");
    // Marked in use before the host is added, since add_participant asks for a free pilot record
    // and this one is taken.
    Players[0].flags = PLAYER_FLAGS_IN_USE;
    self.player_id = 7;
    self.reliable_socket = -1;
    Net_player = &self;
    net_player_record& host = add_participant(0, server.address(), "Host", 100);
    host.flags |= NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
    Netgame.server = &host;
    Netgame.host = &host;
    Netgame.game_state = NG_STATE_BRIEFING;
}

// Overwrites whatever the record held. The returned reference points into Net_players, so a caller
// can add flags to it, as make_client does for the host.
net_player_record& NetGameTest::add_participant(int index, const net_address& addr, const char* callsign, short id)
{
    const int pilot = find_free_pilot_record();
    EXPECT_GE(pilot, 0);
    // A failed EXPECT does not stop the function, so with no free pilot the last one is used
    // rather than index -1.
    player* pl = &Players[pilot >= 0 ? pilot : MAX_PLAYERS - 1];
    net_player_record& np = Net_players[index];
    np = net_player_record();
    np.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE;
    np.m_player = pl;
    std::snprintf(pl->callsign, sizeof(pl->callsign), "%s", callsign);
    pl->flags = PLAYER_FLAGS_IN_USE;
    pl->objnum = -1;
    np.player_id = id;
    np.p_info.addr = addr;
    np.reliable_socket = -1;
    return np;
}

void NetGameTest::read_incoming()
{
    socket_get_data();
    multi_read_incoming();
}

std::string NetGameTest::answer_to(FakePeer& peer, const std::string& datagram, int wait_ms)
{
    EXPECT_TRUE(peer.send_raw(transport_port(), datagram));
    std::string got;
    const bool answered = kest::testing::wait_until(
        [&] {
            // This thread plays both ends, so each turn lets the game read and answer before the
            // peer looks, and the peer looks with no wait.
            read_incoming();
            return peer.receive(&got, 0);
        },
        wait_ms);
    return answered ? got : std::string();
}

std::string NetGameTest::join_answer(FakePeer& peer, const JoinRequestFields& fields, int wait_ms)
{
    const std::string got = answer_to(peer, kest::testing::join_datagram(fields), wait_ms);
    return got.empty() ? got : got.substr(1);
}

int NetGameTest::connect_peer(FakeReliablePeer& peer)
{
    if (!peer.send_connect_request(transport_port())) {
        return -1;
    }
    // rel_socket_of gives a negative id until the peer has a socket in the state asked for: first
    // limbo after the connect request, then I-am-here after the peer's own message.
    pump_until([&] {
        vlnet_rel_work();
        return kest::testing::rel_socket_of(peer, REL_STATUS_LIMBO) >= 0;
    });
    if (!peer.send_iamhere(transport_port())) {
        return -1;
    }
    int socket = -1;
    pump_until([&] {
        vlnet_rel_work();
        socket = kest::testing::rel_socket_of(peer, REL_STATUS_IAMHERE);
        return socket >= 0;
    });
    peer.drain();
    return socket;
}

// Adds to the map without clearing it, so repeated calls gather data over time. Order follows the
// number alone: after a wrap from 65535, number 0 sorts first.
void NetGameTest::reliable_data(FakeReliablePeer& peer, std::map<ushort, std::string>* by_seq)
{
    for (const kest::testing::RelDatagram& d : peer.drain()) {
        if (d.type == REL_DATA) {
            (*by_seq)[d.seq] = d.data;
        }
    }
}

void NetGameTest::set_calendar(std::int64_t seconds)
{
    Calendar_now = seconds;
}

std::int64_t NetGameTest::calendar()
{
    return Calendar_now;
}

std::string NetGameTest::popup_text()
{
    return Popup_info.raw_text;
}

// Gives -12345 when fewer than four bytes remain at the offset. Bytes 2C 01 00 00 give 0x2C + 0x01
// * 256 = 300.
int int_at(const std::string& bytes, std::size_t at)
{
    if (bytes.size() < at + 4) {
        return -12345;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return static_cast<int>(value);
}

} // namespace net_game_testing
