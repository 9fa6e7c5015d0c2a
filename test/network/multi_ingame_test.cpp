// Joining a mission in progress on the harness's mission: this machine
// hosts and flies Alpha 1, and a joiner at record 1 wants a ship of its team.
// For the joiner's side the same process takes the joiner's record and reads
// what the master sent; a ship list travels over a reliable loopback
// connection to a fake peer, whose datagrams are then read as the joiner's.
#include "network/multi_ingame.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_kick.h"
#include "network/multi_packet.h"
#include "network/multi_screens.h"
#include "network/multi_send.h"
#include "network/multi_team_select.h"
#include "network/multi_xfer.h"
#include "network/vlnet2.h"

#include "cfile/cfile.h"
#include "game_harness.h"
#include "gamesequence/gamesequence.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "missionui/loadout.h"
#include "net_loopback.h"
#include "net_mission.h"
#include "object/object.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "sexp/sexp.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kest::testing::FakeReliablePeer;
using kest::testing::GameHarness;
using kest::testing::LoopbackFamily;

// Writes the low byte first and drops whatever lies above 16 bits: 0x1EEE becomes EE 1E, and a
// wing of -1 cast to unsigned becomes FF FF, the form the list entries use for a ship without a
// wing.
std::string u16(unsigned value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Low byte first, like u16. The result is a counted string, so zero bytes inside it survive
// concatenation: 1 becomes 01 00 00 00, still four characters long.
std::string u32(unsigned value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// The low half goes first, so the two u32 pieces read back as one little-endian 64-bit number.
std::string u64(std::uint64_t value)
{
    return u32(static_cast<unsigned>(value & 0xFFFFFFFFu)) + u32(static_cast<unsigned>(value >> 32));
}

// Copies the float's bytes as they lie in memory. Unlike u16 and u32 this does not fix an order,
// so it agrees with them on a little-endian host.
std::string f32(float value)
{
    std::string bytes(4, '\0');
    std::memcpy(&bytes[0], &value, 4);
    return bytes;
}

// The bytes pass through unsigned char because plain char may be signed: 0xEE would otherwise
// widen to a negative number and spoil the high half. Both at and at + 1 must lie inside the
// string.
unsigned u16_at(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Gathers the bytes in an unsigned value, so that a high byte of 0x80 or more is not shifted into
// the sign bit of an int. The conversion to int comes last.
int i32_at(const std::string& bytes, std::size_t at)
{
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return static_cast<int>(value);
}

// Builds a ship request packet: type byte 0x04, a four-byte code, then whatever that code carries.
// A bare denial is 5 bytes long, and a request with a two-byte signature is 7.
std::string ship_request(int code, const std::string& rest = "")
{
    return "\x04" + u32(static_cast<unsigned>(code)) + rest;
}

// One ship list entry as the master writes it.
std::string list_entry(const std::string& name, unsigned sig, std::uint64_t ship_flags, std::uint64_t object_flags,
                       int team, int wing, int wave)
{
    // The leading zero byte says that an entry follows; packets carry 0x02 or 0x03 in that place
    // once their entries end. It is built with a count because a "\0" literal would convert to an
    // empty string. The name has a one-byte length and no terminator.
    std::string entry = std::string(1, '\0') + static_cast<char>(name.size()) + name + u16(sig) + u64(ship_flags) +
                        u64(object_flags) + u32(static_cast<unsigned>(team)) + u16(static_cast<unsigned>(wing));
    // A ship outside a wing ends with the wing number, and adding a wave there would shift
    // whatever follows. Within a wing the entry for "Beta 1" takes 1 + 1 + 6 + 2 + 8 + 8 + 4 + 2 +
    // 4 = 36 bytes.
    if (wing >= 0) {
        entry += u32(static_cast<unsigned>(wave));
    }
    return entry;
}

// The list is circular with Ship_object_list as its head, so the walk ends on coming back to the
// head, and an empty list counts 0.
int count_ships()
{
    int count = 0;
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        ++count;
    }
    return count;
}

// Tells a committed object from one that exists but still waits: a ship made from a list packet
// can be found by name before it turns up here.
bool in_used_list(const object* objp)
{
    for (object* o = GET_FIRST(&obj_used_list); o != END_OF_LIST(&obj_used_list); o = GET_NEXT(o)) {
        if (o == objp) {
            return true;
        }
    }
    return false;
}

// The harness's mission with extra lone ships of long names, enough for a
// ship list of two packets.
std::string crowded_mission(int extra)
{
    std::string mission = GameHarness::fixture_mission();
    std::string ships;
    for (int i = 0; i < extra; ++i) {
        char name[32];
        // The name takes 26 characters and its terminator, within the 32 of the buffer. Its length
        // is what fills the ship list's packets quickly.
        std::snprintf(name, sizeof(name), "Escort Of The Long Name %02d", i);
        // The x coordinate grows by 100 with each ship, from 500 to 2800 for 24 of them, so no two
        // start on the same spot.
        ships += "$Name: " + std::string(name) +
                 "\n$Class: Fixture Wedge\n$Team: Friendly\n$Location: " + std::to_string(500 + 100 * i) +
                 ", 0, -900\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n"
                 "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n"
                 "$Departure Cue: ( false )\n$Determination: 10\n\n";
    }
    // The entries go just before the wings section and so join the ships ahead of it. The marker
    // has to be in the mission text, since insert throws when given npos.
    mission.insert(mission.find("#Wings"), ships);
    return mission;
}

// Holds one game in one process. Record 0 is the host and record 1 the joiner, and both sides work
// on the same objects, parse objects and global Netgame. Tests start as the master; those of the
// joining side call become_joiner, after which packets are fed in through dispatch as if the
// master had sent them.
class IngameJoin : public ::testing::Test
{
protected:
    // The work sits in start so that a test can begin again with another mission. The wrapping
    // macro is needed because a failed ASSERT inside start returns from start alone.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start(GameHarness::fixture_mission())); }

    // Order matters here: the mission must be loaded before signatures can be dealt out and Alpha
    // 2 looked up, and Netgame is wiped before its state and flags are set.
    void start(const std::string& mission)
    {
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        harness = std::make_unique<GameHarness>();
        harness->keep_log_category("Network");
        ASSERT_TRUE(harness->start(mission));
        harness->set_multiplayer_host_in_player_ship();
        Netgame = netgame_info();
        Netgame.game_state = NG_STATE_IN_MISSION;
        // Without this flag the master's frame runs no join step, whatever state a joiner reports.
        Netgame.flags = NG_FLAG_INGAME_JOINING;
        Net_players[0].player_id = 1;
        // One address is given to record 0 and to Netgame, and tests pass the same one as the
        // sender of whatever the joiner receives from its server.
        server_addr.addr[15] = 9;
        server_addr.port = 7808;
        Net_players[0].p_info.addr = server_addr;
        Netgame.server_addr = server_addr;
        // The names a network game's load gives every ship.
        ushort sig = 1;
        // Parse objects are numbered from 1 in list order, and a ship already in the mission takes
        // the number of its parse object. Those that have not arrived are numbered too, so a ship
        // list can name them.
        for (parse_object& p : Parse_object_list) {
            p.net_signature = sig++;
            if (p.ship_object != nullptr) {
                p.ship_object->net_signature = p.net_signature;
            }
        }
        // By now sig is one past the last number dealt out: with parse objects 1 to 6 it is 7, so
        // a ship created later does not share a signature with one of them.
        multi_set_network_signature(sig, MULTI_SIG_SHIP);
        net_mission_testing::keep_team_slots();
        alpha2 = GameHarness::ship_object("Alpha 2");
        ASSERT_NE(alpha2, nullptr);
        // Alpha 2 becomes the ship a joiner may ask for, while Alpha 1 stays with the host.
        set_free(alpha2, true);
        net_player_record& np = Net_players[1];
        // NETINFO_FLAG_MISSION_OK is left out on purpose: until a test adds it, the join steps
        // stop after the player settings.
        np.flags =
            NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE | NETINFO_FLAG_RELIABLE_CONNECTED | NETINFO_FLAG_INGAME_JOIN;
        // The master finds the sender of a ship request by this id, so the tests dispatch the
        // joiner's requests as coming from 4.
        np.player_id = 4;
        np.m_player = &Players[1];
        std::strcpy(Players[1].callsign, "Joiner");
        Players[1].flags = PLAYER_FLAGS_IN_USE;
        // -1 stands for flying nothing. A joiner whose objnum names a ship is refused another one.
        Players[1].objnum = -1;
        // The joiner is put on Alpha 2's team because the periodic updates cover the free ships of
        // the joiner's own team.
        np.p_info.team = Ships[alpha2->instance].team;
        np.join_ship_update_stamp = -1;
        multi_endgame_init();
        multi_ingame_join_reset();
        multi_xfer_setup();
        multi_clear_packet_handlers();
        multi_register_game_packet_handlers();
        // Empties the event queue, so that the event a test reads later was posted by the code
        // under test and not by the start of the mission.
        while (gameseq_get_event() != -1) {
        }
        // A known text in place of whatever an earlier popup left, so that finding the denial
        // message proves a popup was shown in this test.
        std::snprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), "%s", "(no popup)");
    }

    void TearDown() override
    {
        // The transport is running just for tests that called link_joiner; the others leave
        // link_socket at -1.
        if (link_socket >= 0) {
            vlnet_rel_reset();
            vlnet_close();
        }
        multi_xfer_clear_all();
        multi_clear_packet_handlers();
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        // Slots 1 to 3 are the ones the tests hand to remote records.
        for (int i = 1; i < 4; ++i) {
            player_record_clear(&Players[i]);
            Players[i].flags = 0;
        }
        Netgame = netgame_info();
        multi_endgame_init();
        multi_ingame_join_reset();
        while (gameseq_get_event() != -1) {
        }
        harness.reset();
        Xstr_inited = m_xstr_inited;
    }

    // Writes the two flags as opposites, so the ship is either open to a request or flown by
    // somebody. The change is made on a copy that obj_set_flags then applies as a whole.
    static void set_free(object* objp, bool free)
    {
        object_flags flags = objp->flags;
        flags.set(Object::Object_Flags::Could_be_player, free);
        flags.set(Object::Object_Flags::Player_ship, !free);
        obj_set_flags(objp, flags);
    }

    // The packet as the participant of that id sent it from addr.
    static void dispatch(const std::string& packet, short from_id, const net_address& addr)
    {
        // The id and address in the header are how the handlers know the sender; the packet itself
        // names none.
        header_info hinfo;
        hinfo.id = from_id;
        hinfo.addr = addr;
        multi_dispatch_packet(reinterpret_cast<const ubyte*>(packet.data()), static_cast<int>(packet.size()), &hinfo);
        // The handler must consume the whole packet, also when it refuses or ignores the contents,
        // because a datagram may hold further packets and a short read would misplace the next
        // one. This check therefore runs for the error cases as well.
        EXPECT_EQ(hinfo.bytes_processed, static_cast<int>(packet.size()));
    }

    // What has been queued for the participant and not yet flushed to its socket. The size is
    // passed explicitly because packets contain zero bytes.
    static std::string buffered(const net_player_record& np)
    {
        return std::string(reinterpret_cast<const char*>(np.s_info.reliable_buffer),
                           static_cast<std::size_t>(np.s_info.reliable_buffer_size));
    }

    // Resetting the size is enough: the old bytes stay in place, but the next packet overwrites
    // them and buffered no longer returns them.
    static void clear_buffer(net_player_record& np) { np.s_info.reliable_buffer_size = 0; }

    // This process becomes the joiner at record 1; the master is record 0.
    void become_joiner()
    {
        // Changes the role of this process without touching the mission. Record 0 stays in the
        // table as the server, and nothing switches back before TearDown. The player's object and
        // ship are cleared so that a test can tell when a grant sets them.
        Net_players[0].flags &= ~NETINFO_FLAG_AM_MASTER;
        Net_player = &Net_players[1];
        Player_obj = nullptr;
        Player_ship = nullptr;
    }

    // The joiner's record on a reliable loopback connection to a fake peer,
    // whose received game datagrams come back in order.
    void link_joiner()
    {
        // Port 0 lets the system choose a free port, which vlnet_get_local_port then reports to
        // the peer.
        const net_address where = kest::testing::loopback_address(LoopbackFamily::V4Mapped, 0);
        ASSERT_TRUE(vlnet_init(&where));
        peer = std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped);
        ASSERT_TRUE(peer->send_connect_request(vlnet_get_local_port()));
        // The request is taken once a socket waits in limbo for the peer's
        // I-am-here.
        ASSERT_TRUE(kest::testing::wait_until([&] {
            socket_get_data();
            vlnet_rel_work();
            return kest::testing::rel_socket_of(*peer, REL_STATUS_LIMBO) >= 0;
        }));
        // This must follow the wait above: an I-am-here that arrives before a socket is in limbo
        // has no connection to complete.
        ASSERT_TRUE(peer->send_iamhere(vlnet_get_local_port()));
        kest::testing::wait_until([&] {
            socket_get_data();
            vlnet_rel_work();
            // The assignment inside the condition keeps the accepted socket in the fixture, where
            // TearDown also looks for it. The ASSERT after the wait catches the case where no
            // connection came.
            return (link_socket = vlnet_rel_check_for_listen(nullptr)) > 0;
        });
        ASSERT_GT(link_socket, 0);
        // Throws away the replies of the handshake, so that later reads start with game traffic.
        peer->drain();
        Net_players[1].reliable_socket = link_socket;
    }

    // Pumps the transport until enough distinct data datagrams have come. When the wait runs out
    // it returns what there is, so callers check the size before indexing.
    std::vector<std::string> linked_datagrams(std::size_t at_least)
    {
        std::map<ushort, std::string> by_seq;
        kest::testing::wait_until([&] {
            socket_get_data();
            vlnet_rel_work();
            for (const kest::testing::RelDatagram& d : peer->drain()) {
                if (d.type == REL_DATA) {
                    // Keyed by sequence number, a datagram that is sent again replaces its own
                    // copy and does not count twice, and the map hands them back in sending order
                    // even if they arrived as 2, 1.
                    by_seq[d.seq] = d.data;
                }
            }
            return by_seq.size() >= at_least;
        });
        std::vector<std::string> datagrams;
        for (const auto& entry : by_seq) {
            datagrams.push_back(entry.second);
        }
        return datagrams;
    }

    std::unique_ptr<GameHarness> harness;
    std::unique_ptr<FakeReliablePeer> peer;
    int link_socket = -1;
    // Not owned: it points at the harness's object and is looked up anew by start. Once a ship
    // list has rebuilt the mission's ships, a test must find Alpha 2 by name again.
    object* alpha2 = nullptr;
    net_address server_addr;
    bool m_xstr_inited = false;
};

// ---- The master's join steps ----

TEST_F(IngameJoin, TheStepsFollowTheJoinersReportedStateInOrder)
{
    // The rows build on one another. Progress is not reset between them, so each row checks the
    // one step that its new state allows: 0x00D gains 0x040 with the post-sync data, giving 0x04D,
    // and then 0x100 with the start, giving 0x14D.
    net_player_record& np = Net_players[1];
    struct Row {
        const char* name;
        int state;
        bool mission_ok;
        int progress_after;
        // The critical flag is expected just while the ship list is out: it comes on with the list
        // and goes off once the joiner has acknowledged it.
        int netgame_flags_after;
        ubyte first_sent; // the type of the step's first packet to the joiner
    };
    const Row rows[] = {
        {"connected: the settings", 0, false, INGAME_JOIN_SETTINGS_SENT, NG_FLAG_INGAME_JOINING, PKT_PLAYER_SETTINGS},
        {"mission file present: the load", 0, true, INGAME_JOIN_SETTINGS_SENT | INGAME_JOIN_LOAD_SENT,
         NG_FLAG_INGAME_JOINING, PKT_NETGAME_UPDATE},
        {"loaded: the slots and ship list", NETPLAYER_STATE_JOIN_LOADED, true, 0x00D,
         NG_FLAG_INGAME_JOINING | NG_FLAG_INGAME_JOINING_CRITICAL, PKT_WEAPON_SLOTS},
        {"ship list acknowledged: the post-sync data", NETPLAYER_STATE_INGAME_SHIPS, true, 0x04D,
         NG_FLAG_INGAME_JOINING, PKT_POST_SYNC_DATA},
        {"post-sync data received: the start", NETPLAYER_STATE_INGAME_POST_SYNC, true, 0x14D, NG_FLAG_INGAME_JOINING,
         PKT_MISSION_START},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        np.state = row.state;
        if (row.mission_ok) {
            // The flag is added and not taken away again, as on a real join: once the file is
            // known to be present, the later steps may count on it.
            np.flags |= NETINFO_FLAG_MISSION_OK;
        }
        // Emptied before each frame, so that the first byte in the buffer is the type of this
        // step's first packet.
        clear_buffer(np);
        multi_ingame_server_frame();
        EXPECT_EQ(np.join_progress, row.progress_after);
        EXPECT_EQ(Netgame.flags, row.netgame_flags_after);
        const std::string sent = buffered(np);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(static_cast<ubyte>(sent[0]), row.first_sent);
        if (row.first_sent == PKT_WEAPON_SLOTS) {
            // The ship list follows the slots and goes out with its end marker.
            EXPECT_NE(sent.find('\xC6'), std::string::npos);
            EXPECT_EQ(sent.back(), '\x03');
        }
    }
    EXPECT_TRUE(np.flags & NETINFO_FLAG_INGAME_JOIN); // a pilot joiner still needs its ship
}

TEST_F(IngameJoin, AWatchedMissionTransferMarksTheFileOrKicksTheJoiner)
{
    net_player_record& np = Net_players[1];
    // The transfer needs a real file to open, so a small one is written first.
    cfile_stream* file = cfile_open(LOCATION, "watched.mv2", "wb", CFILE_NORMAL, CF_TYPE_MISSIONS);
    ASSERT_NE(file, nullptr);
    cfile_write("mission", 1, 7, file);
    cfile_close(file);
    for (const bool succeeded : {true, false}) {
        SCOPED_TRACE(succeeded);
        // Assigned rather than added to, so that the mission flag earned in the first pass does
        // not carry over into the second.
        np.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_RELIABLE_CONNECTED | NETINFO_FLAG_INGAME_JOIN;
        // With the settings marked as sent, the load order is the next step, and the watched
        // transfer is what it waits for.
        np.join_progress = INGAME_JOIN_SETTINGS_SENT | INGAME_JOIN_XFER_WATCHED;
        // Socket -1 stands for no connection, so the transfer does not finish by itself; the test
        // decides the outcome below.
        np.s_info.xfer_handle = multi_xfer_start_send(-1, "watched.mv2", CF_TYPE_MISSIONS, 0);
        ASSERT_GE(np.s_info.xfer_handle, 0);
        multi_ingame_server_frame();
        EXPECT_EQ(np.join_progress & INGAME_JOIN_LOAD_SENT, 0); // under way: nothing yet
        if (succeeded) {
            Multi_xfer_entry[np.s_info.xfer_handle].flags |= XFER_DONE;
        } else {
            multi_xfer_cancel(np.s_info.xfer_handle);
        }
        // The handle is copied because a successful frame sets the record's own one to -1, and the
        // copy is needed to see that the transfer was released in both cases.
        const int handle = np.s_info.xfer_handle;
        multi_ingame_server_frame();
        EXPECT_EQ(multi_xfer_status(handle), MULTI_XFER_NONE);
        if (succeeded) {
            EXPECT_TRUE(np.flags & NETINFO_FLAG_MISSION_OK);
            EXPECT_EQ(np.s_info.xfer_handle, -1);
            EXPECT_TRUE(np.join_progress & INGAME_JOIN_LOAD_SENT);
        } else {
            // Kicked for the failed transfer, and removed once the kick is due.
            EXPECT_TRUE(np.flags & NETINFO_FLAG_KICKED);
            EXPECT_EQ(np.s_info.kick_reason, 1);
            // Moves the stamp clock on by 4000 ms, past the delay of the kick. The joiner stays
            // connected until multi_kick_do_frame finds the kick due.
            stamp_ticker += 4000;
            multi_kick_do_frame();
            EXPECT_FALSE(MULTI_CONNECTED(np));
        }
    }
}

TEST_F(IngameJoin, AnObserverGetsItsObserverObjectWithTheStartAndStopsJoining)
{
    net_player_record& np = Net_players[1];
    np.flags |= NETINFO_FLAG_OBSERVER | NETINFO_FLAG_MISSION_OK;
    // The progress reached after the post-sync data, as in the table of steps, so that the mission
    // start is the one step left.
    np.join_progress = 0x04D;
    np.state = NETPLAYER_STATE_INGAME_POST_SYNC;
    // Switched on beforehand so that the check below shows that the end of the join clears it too.
    Netgame.flags |= NG_FLAG_INGAME_JOINING_CRITICAL;
    clear_buffer(np);
    multi_ingame_server_frame();
    // The start carries the game state the joining observer reads from it.
    EXPECT_EQ(buffered(np), "\x0A" + u32(NG_STATE_IN_MISSION));
    EXPECT_EQ(np.join_progress, 0x14D);
    // An observer has no ship to ask for, so its join is over with the start, whereas a pilot
    // keeps this flag until a request is granted.
    EXPECT_FALSE(np.flags & NETINFO_FLAG_INGAME_JOIN);
    EXPECT_EQ(Netgame.flags & (NG_FLAG_INGAME_JOINING | NG_FLAG_INGAME_JOINING_CRITICAL), 0);
    // Must be an ASSERT, since the next line uses the value as an index.
    ASSERT_GE(Players[1].objnum, 0);
    EXPECT_EQ(Objects[Players[1].objnum].type, OBJ_OBSERVER);
}

TEST_F(IngameJoin, AGrantedRequestSendsTheShipsStateAndStopsEveryJoinStep)
{
    net_player_record& np = Net_players[1];
    // A third participant, there to show what the master tells the others about the grant.
    Net_players[2].flags = NETINFO_FLAG_CONNECTED;
    Net_players[2].player_id = 6;
    Net_players[2].m_player = &Players[2];
    Players[2].objnum = -1;
    ship& shipp = Ships[alpha2->instance];
    shipp.ets_weapon_index = 5;
    shipp.ets_shield_index = 7;
    shipp.ets_engine_index = 0;
    // Expected back as the 0x02 in the last byte of the grant, where 0x01 would be the primaries'
    // link.
    shipp.flags.set(Ship::Ship_Flags::Secondary_dual_fire);
    for (int i = 0; i < shipp.weapons.num_secondary_banks; ++i) {
        shipp.weapons.secondary_bank_ammo[i] = 20 + i;
    }
    // Time is fixed point with 65536 to the second, so 0x28000 is 2.5 seconds.
    Missiontime = 0x28000;

    dispatch(ship_request(INGAME_SR_REQUEST, u16(alpha2->net_signature)), 4, np.p_info.addr);
    EXPECT_EQ(Players[1].objnum, OBJ_INDEX(alpha2));
    EXPECT_FALSE(np.flags & NETINFO_FLAG_INGAME_JOIN);
    EXPECT_EQ(np.state, NETPLAYER_STATE_IN_MISSION);
    EXPECT_TRUE(alpha2->flags[Object::Object_Flags::Player_ship]);
    EXPECT_FALSE(alpha2->flags[Object::Object_Flags::Could_be_player]);
    // The record packs the energy settings by hex digit: shield 7 times 256 plus weapon 5 times 16
    // gives 0x0750. The order differs from the grant packet, which has a byte for each and puts
    // the weapons first.
    EXPECT_EQ(np.s_info.ship_ets, 0x0750);
    EXPECT_EQ(Netgame.flags & NG_FLAG_INGAME_JOINING, 0);

    // Everybody's player settings go first, then the grant.
    const std::string sent = buffered(np);
    const int s = shipp.weapons.num_secondary_banks;
    const int p = shipp.weapons.num_primary_banks;
    // Type 1, code 4, position 12 and orientation 17 put the mission time at 34. Four more bytes
    // follow it, the energy settings are at 42 to 44, and the secondary count is at 48. With two
    // banks of each kind the packet has 55 bytes, the primary count is at 51 and the link byte at
    // 54.
    const std::size_t grant_size = static_cast<std::size_t>(51 + s + p);
    // Also keeps the subtraction below from wrapping round, as both sizes are unsigned.
    ASSERT_GT(sent.size(), grant_size);
    EXPECT_EQ(static_cast<ubyte>(sent[0]), PKT_PLAYER_SETTINGS);
    // Cut from the end, because the player settings in front vary in length with the participants.
    const std::string grant = sent.substr(sent.size() - grant_size);
    EXPECT_EQ(grant[0], '\x04');
    EXPECT_EQ(i32_at(grant, 1), INGAME_SR_CONFIRM);
    EXPECT_EQ(i32_at(grant, 34), 0x28000);
    EXPECT_EQ(grant[42], 5);
    EXPECT_EQ(grant[43], 7);
    EXPECT_EQ(grant[44], 0);
    EXPECT_EQ(grant[48], s);
    if (s > 0) {
        EXPECT_EQ(grant[49], 20);
    }
    EXPECT_EQ(grant[49 + s], p);
    EXPECT_EQ(grant.back(), 0x02);
    // The others are told the joiner's index in Net_players and the ship's signature, not the
    // ship's state, which goes to the joiner alone.
    const std::string choice = ship_request(INGAME_PLAYER_CHOICE, u32(1) + u16(alpha2->net_signature));
    const std::string to_other = buffered(Net_players[2]);
    ASSERT_GT(to_other.size(), choice.size());
    EXPECT_EQ(static_cast<ubyte>(to_other[0]), PKT_PLAYER_SETTINGS);
    EXPECT_EQ(to_other.substr(to_other.size() - choice.size()), choice);

    // No join step runs now, not even for another joiner, until someone
    // joins again.
    net_player_record& other = Net_players[3];
    other.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_RELIABLE_CONNECTED | NETINFO_FLAG_INGAME_JOIN;
    other.m_player = &Players[3];
    multi_ingame_server_frame();
    // The grant cleared NG_FLAG_INGAME_JOINING, as no joiner was left, so the frame passes this
    // new record by until the flag is set again.
    EXPECT_EQ(other.join_progress, 0);
    Netgame.flags |= NG_FLAG_INGAME_JOINING;
    multi_ingame_server_frame();
    EXPECT_EQ(other.join_progress, INGAME_JOIN_SETTINGS_SENT);
}

TEST_F(IngameJoin, ATakenShipOrASecondShipIsDenied)
{
    net_player_record& np = Net_players[1];
    object* alpha1 = GameHarness::ship_object("Alpha 1");
    struct Row {
        const char* name;
        object* ship;
        int own_objnum;
    };
    const Row rows[] = {
        {"a ship already taken", alpha1, -1},
        {"a second ship", alpha2, OBJ_INDEX(alpha1)},
        {"no ship at all", nullptr, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clear_buffer(np);
        Players[1].objnum = row.own_objnum;
        // 0x1EEE is a signature that no ship of this mission has.
        const unsigned sig = row.ship != nullptr ? row.ship->net_signature : 0x1EEE;
        dispatch(ship_request(INGAME_SR_REQUEST, u16(sig)), 4, np.p_info.addr);
        // The whole buffer is compared, so a denial is the bare code and nothing else is sent with
        // it.
        EXPECT_EQ(buffered(np), ship_request(INGAME_SR_DENY));
        // Alpha 2 has to stay free in every row, including the one that asks for it while the
        // joiner already has a ship.
        EXPECT_TRUE(alpha2->flags[Object::Object_Flags::Could_be_player]);
    }
    // A free ship without a parse object cannot be flown.
    object* courier = GameHarness::ship_object("Courier");
    ASSERT_NE(courier, nullptr);
    set_free(courier, true);
    // The parse object is looked up by the ship's name, so renaming the ship cuts the tie. Courier
    // is free and its signature is found, which leaves the missing parse object as the cause of
    // the denial.
    std::snprintf(Ships[courier->instance].ship_name, sizeof(Ships[courier->instance].ship_name), "%s", "Renamed");
    clear_buffer(np);
    Players[1].objnum = -1;
    dispatch(ship_request(INGAME_SR_REQUEST, u16(courier->net_signature)), 4, np.p_info.addr);
    EXPECT_EQ(buffered(np), ship_request(INGAME_SR_DENY));
    harness->read_new_log();
    // The address is the joiner's, but the id 99 belongs to no record, and that alone makes the
    // sender unknown.
    dispatch(ship_request(INGAME_SR_REQUEST, u16(alpha2->net_signature)), 99, np.p_info.addr);
    EXPECT_NE(harness->read_new_log().find("Received ingame ship request packet from unknown player!!\n"),
              std::string::npos);
}

TEST_F(IngameJoin, TheFreeShipsOfTheJoinersTeamAreUpdatedEveryInterval)
{
    net_player_record& np = Net_players[1];
    // With the settings marked as sent and no mission file confirmed, no other step is due, so the
    // buffer can hold nothing but ship updates.
    np.join_progress = INGAME_JOIN_SETTINGS_SENT;
    np.join_ship_update_stamp = stamp_from_now(INGAME_SHIP_UPDATE_MS);
    multi_ingame_server_frame();
    // The stamp still lies in the future, so nothing may be sent yet.
    EXPECT_TRUE(buffered(np).empty());
    stamp_ticker += INGAME_SHIP_UPDATE_MS;
    multi_ingame_server_frame();
    // A sent update arms the stamp again for a full interval from now.
    EXPECT_EQ(stamp_until(np.join_ship_update_stamp), INGAME_SHIP_UPDATE_MS);
    const std::string update = buffered(np);
    // Alpha 2 alone is free; Alpha 1 is the host's.
    const int n = alpha2->n_quadrants;
    // Type 1, signature 2, flags 8, quadrant count 4 and hull 4 make 19 bytes, and each quadrant
    // adds 4: a ship with four has an update of 35 bytes.
    ASSERT_EQ(update.size(), static_cast<std::size_t>(19 + 4 * n));
    EXPECT_EQ(update[0], '\x03');
    EXPECT_EQ(u16_at(update, 1), alpha2->net_signature);
    EXPECT_EQ(i32_at(update, 11), n);

    // The joiner takes flags, hull and the quadrants its object has.
    become_joiner();
    // The object is set to the opposite of what the packet says, so that the values checked below
    // can come from nowhere but the packet.
    set_free(alpha2, false);
    alpha2->hull_strength = 1.0f;
    // The packet claims two quadrants more than the object has. The reader must store those that
    // fit and still read past the rest, which dispatch checks through the byte count.
    std::string more = update.substr(0, 11) + u32(static_cast<unsigned>(n + 2)) + f32(77.0f);
    for (int i = 0; i < n + 2; ++i) {
        more += f32(10.0f + static_cast<float>(i));
    }
    dispatch(more, 1, server_addr);
    EXPECT_TRUE(alpha2->flags[Object::Object_Flags::Could_be_player]);
    EXPECT_EQ(alpha2->hull_strength, 77.0f);
    if (n > 0) {
        // The last quadrant the object has: with four of them it is number 3 and holds 13.
        EXPECT_EQ(alpha2->shield_quadrant[static_cast<std::size_t>(n - 1)], 10.0f + static_cast<float>(n - 1));
    }
    harness->read_new_log();
    // A well-formed update for a signature nobody has is read to its end and logged, and changes
    // no ship.
    dispatch("\x03" + u16(0x1EEE) + u64(0) + u32(1) + f32(1.0f) + f32(2.0f), 1, server_addr);
    EXPECT_NE(harness->read_new_log().find("Got ingame ship update for unknown object\n"), std::string::npos);
}

// ---- The joining machine ----

TEST_F(IngameJoin, AShipListOfTwoPacketsIsCommittedOnlyByItsEndMarker)
{
    // The fixture's small mission would fit into one packet, so the test starts over with 24 more
    // ships.
    harness.reset();
    ASSERT_NO_FATAL_FAILURE(start(crowded_mission(24)));
    ASSERT_NO_FATAL_FAILURE(link_joiner());
    const int ships_before = count_ships();
    // A flag beyond what the entry carries is dropped, and said so.
    object* courier = GameHarness::ship_object("Courier");
    ASSERT_NE(courier, nullptr);
    // An entry carries the ship flags in 64 bits, positions 0 to 63, and this flag lies beyond
    // them.
    Ships[courier->instance].flags.set(Ship::Ship_Flags::Display_name_set);
    harness->read_new_log();
    multi_ingame_send_ship_list(&Net_players[1]);
    EXPECT_NE(harness->read_new_log().find("Ship Courier has flags beyond position 63"), std::string::npos);
    // The tail of the list still waits in the reliable buffer; flushing sends it, and without that
    // the second datagram would not arrive.
    net_flush_reliable_buffer(&Net_players[1]);
    const std::vector<std::string> datagrams = linked_datagrams(2);
    ASSERT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(datagrams[0][0], '\xC6');
    // 0x02 ends a packet of the list with more to come, and 0x03 ends the list itself.
    EXPECT_EQ(datagrams[0].back(), '\x02');
    EXPECT_EQ(datagrams[1].back(), '\x03');
    EXPECT_LE(datagrams[0].size(), static_cast<std::size_t>(MAX_PACKET_SIZE - 1));

    // What the master had, by name.
    std::map<std::string, std::pair<ushort, int>> master_ships;
    // Taken before this process turns into the joiner, because the ships are then replaced in the
    // same tables.
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        const object& obj = Objects[so->objnum];
        master_ships[Ships[obj.instance].ship_name] = {obj.net_signature, Ships[obj.instance].team};
    }

    // Courier departs by a formula of its parse object, which the loaded
    // ship shares.
    const int cue = harness->formula("( is-destroyed-delay 0 \"Gunship\" )");
    ASSERT_GE(cue, 0);
    // With the persistent mark cleared the formula can be freed along with its ship, which the end
    // of the test checks.
    sexp_clear_persistent_mark(cue);
    GameHarness::parse_object_named("Courier")->departure_cue = cue;
    Ships[courier->instance].departure_cue = cue;

    become_joiner();
    // The local load left this machine in Alpha 2.
    object* loaded_own = GameHarness::ship_object("Alpha 2");
    ASSERT_NE(loaded_own, nullptr);
    // Kept as a number, because the loaded object is replaced while the list is processed.
    const ushort own_signature = loaded_own->net_signature;
    Player_obj = loaded_own;
    multi_screen_reset_description();
    multi_process_datagram(reinterpret_cast<const ubyte*>(datagrams[0].data()), static_cast<int>(datagrams[0].size()),
                           &server_addr, true);
    EXPECT_EQ(Net_players[1].state, 0);
    EXPECT_EQ(multi_screen_description(), "");
    // The first packet's ships wait to be committed by the end marker.
    const std::string first_name = datagrams[0].substr(3, static_cast<unsigned char>(datagrams[0][2]));
    object* early = GameHarness::ship_object(first_name.c_str());
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(in_used_list(early));
    multi_process_datagram(reinterpret_cast<const ubyte*>(datagrams[1].data()), static_cast<int>(datagrams[1].size()),
                           &server_addr, true);
    EXPECT_EQ(Net_players[1].state, NETPLAYER_STATE_INGAME_SHIPS);
    EXPECT_EQ(multi_screen_description(), "Ships packet ack (ingame)\n");
    EXPECT_FALSE(multi_game_exit_pending());
    EXPECT_TRUE(in_used_list(early));
    // The objects replaced by the list leave during a game step, so the ships are counted after
    // one. An equal count shows that the loaded ships were exchanged and not doubled.
    harness->step();
    EXPECT_EQ(count_ships(), ships_before);
    for (const auto& entry : master_ships) {
        SCOPED_TRACE(entry.first);
        object* objp = GameHarness::ship_object(entry.first.c_str());
        ASSERT_NE(objp, nullptr);
        EXPECT_EQ(objp->net_signature, entry.second.first);
        EXPECT_EQ(Ships[objp->instance].team, entry.second.second);
    }
    EXPECT_FALSE(Ships[GameHarness::ship_object("Courier")->instance].flags[Ship::Ship_Flags::Display_name_set]);
    // The listed Courier has its parse object's formula, alive, and frees it
    // when it goes.
    object* listed_courier = GameHarness::ship_object("Courier");
    ASSERT_NE(listed_courier, nullptr);
    // The loaded Courier shared this formula and is gone by now. Had its removal freed the nodes,
    // the new ship would hold a formula that no longer exists.
    EXPECT_EQ(Ships[listed_courier->instance].departure_cue, cue);
    EXPECT_NE(Sexp_nodes[cue].type, SEXP_NOT_USED);
    // Now the ship that holds the formula goes, and the nodes are released with it once the step
    // has carried out the deletion.
    obj_delete(OBJ_INDEX(listed_courier));
    harness->step();
    EXPECT_EQ(Sexp_nodes[cue].type, SEXP_NOT_USED);
    // No ghost of the loaded ship keeps its signature.
    EXPECT_EQ(Player_obj, nullptr);
    object* by_signature = multi_object_by_signature(own_signature);
    ASSERT_NE(by_signature, nullptr);
    EXPECT_EQ(by_signature->type, OBJ_SHIP);
    EXPECT_STREQ(Ships[by_signature->instance].ship_name, "Alpha 2");
}

TEST_F(IngameJoin, TheStandaloneServersShipIsNeverListed)
{
    object* courier = GameHarness::ship_object("Courier");
    ASSERT_NE(courier, nullptr);
    // Takes over the number reserved for the standalone server's ship, so the sender must skip
    // Courier by signature and not by name.
    courier->net_signature = INGAME_STANDALONE_SHIP_SIG;
    clear_buffer(Net_players[1]);
    multi_ingame_send_ship_list(&Net_players[1]);
    const std::string sent = buffered(Net_players[1]);
    // Shows that a list was written at all; without it the missing Courier would prove nothing.
    EXPECT_NE(sent.find("Alpha 2"), std::string::npos);
    EXPECT_EQ(sent.find("Courier"), std::string::npos);
}

TEST_F(IngameJoin, AWaveThreeShipIsFoundOnTheArrivalListUnderItsSignatureMinusTwo)
{
    parse_object* beta1 = GameHarness::parse_object_named("Beta 1");
    ASSERT_NE(beta1, nullptr);
    // Later waves count up from the parse object's signature, one for each wave after the first:
    // wave 3 arrives as 502, and 502 - (3 - 1) leads back to 500.
    beta1->net_signature = 500;
    const int beta = beta1->wingnum;
    ASSERT_GE(beta, 0);
    become_joiner();
    const int team = beta1->team;
    dispatch("\xC6" + list_entry("Beta 1", 502, 0, 0x2, team, beta, 3) + "\x03", 1, server_addr);
    EXPECT_FALSE(multi_game_exit_pending());
    object* objp = GameHarness::ship_object("Beta 1");
    ASSERT_NE(objp, nullptr);
    EXPECT_EQ(objp->net_signature, 502);
    // The entry also carries the wave, and the joiner's wing has to follow it to stay in step with
    // the master.
    EXPECT_EQ(Wings[beta].current_wave, 3);
    EXPECT_EQ(Net_players[1].state, NETPLAYER_STATE_INGAME_SHIPS);
}

// The wave offset is taken in unsigned 16-bit arithmetic whatever wave the
// server names: the lowest wave of all finds the ship one signature up.
TEST_F(IngameJoin, TheLowestWaveOfAllIsFoundInSixteenBitArithmetic)
{
    parse_object* beta1 = GameHarness::parse_object_named("Beta 1");
    ASSERT_NE(beta1, nullptr);
    // The low 16 bits of INT_MIN are 0, and one less wraps to 0xFFFF. Taking 0xFFFF from 500
    // modulo 65536 gives 501, whereas INT_MIN - 1 as a signed int would overflow.
    beta1->net_signature = 501;
    const int beta = beta1->wingnum;
    ASSERT_GE(beta, 0);
    become_joiner();
    dispatch("\xC6" + list_entry("Beta 1", 500, 0, 0x2, beta1->team, beta, INT_MIN) + "\x03", 1, server_addr);
    object* objp = GameHarness::ship_object("Beta 1");
    ASSERT_NE(objp, nullptr);
    EXPECT_EQ(objp->net_signature, 500);
}

TEST_F(IngameJoin, AShipListEntryThisMissionCannotMatchLeavesTheGame)
{
    // Courier's real signature, so that the first of the two equal entries is accepted and the
    // second one is the error.
    const unsigned courier_sig = GameHarness::parse_object_named("Courier")->net_signature;
    struct Row {
        const char* name;
        std::string entry;
        const char* logged;
    };
    const Row rows[] = {
        {"no such ship", list_entry("Stranger", 0x1EE0, 0, 0, 0, -1, 0),
         "Couldn't find ship Stranger in either arrival list or in mission"},
        {"the standalone server's signature", list_entry("Alpha 2", 0x1FF0, 0, 0, 0, -1, 0),
         "outside the ships' range"},
        {"no such wing", list_entry("Alpha 2", 2, 0, 0, 0, 200, 1), "which this mission lacks"},
        {"one parse object twice", list_entry("Courier", courier_sig, 0, 0, 0, -1, 0) +
                                        list_entry("Courier", courier_sig, 0, 0, 0, -1, 0),
         "names parse object Courier a second time"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row left an exit pending, which would make the check of this row pass by
        // itself.
        multi_endgame_init();
        if (row.entry.find("Alpha 2") != std::string::npos) {
            // Alpha 2's signature must be found, so that only the wrong field counts.
            GameHarness::parse_object_named("Alpha 2")->net_signature = 0x1FF0;
        }
        become_joiner();
        Net_players[1].flags |= NETINFO_FLAG_INGAME_JOIN;
        harness->read_new_log();
        dispatch("\xC6" + row.entry + "\x03", 1, server_addr);
        // The rows share one error code, so the log line is what tells that the exit came from the
        // cause under test.
        EXPECT_NE(harness->read_new_log().find(row.logged), std::string::npos);
        EXPECT_TRUE(multi_game_exit_pending());
        EXPECT_EQ(Multi_endgame.error_code, MULTI_END_ERROR_INGAME_BOGUS);
        // The end marker was in the packet, but a refused list must not be acknowledged, or the
        // master would go on to the next step.
        EXPECT_NE(Net_players[1].state, NETPLAYER_STATE_INGAME_SHIPS);
    }
}

TEST_F(IngameJoin, TheGrantedShipTakesTheMastersStateAndLinkBitsOnlySetFlags)
{
    struct Row {
        const char* name;
        int link;
        bool linked_before;
        bool linked_after;
        int extra_secondaries; // banks in the packet beyond the ship's
        int bad_slot;          // 1: the team slot names no known class; 2: a primary in a secondary bank
    };
    const Row rows[] = {
        {"link bits 0 leave the flags", 0x00, true, true, 0, 0},
        {"link bit 1 sets the primaries' link", 0x01, false, true, 0, 0},
        {"more banks than the ship has", 0x00, false, false, 2, 0},
        {"a slot without a known class leaves the loadout", 0x00, false, false, 0, 1},
        {"a slot with a primary in a secondary bank leaves the loadout", 0x00, false, false, 0, 2},
    };
    int team = -1;
    int slot = -1;
    ASSERT_TRUE(multi_ts_team_and_slot("Alpha 2", &team, &slot));
    become_joiner();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Restores the team slots, which the rows with a bad slot spoil.
        net_mission_testing::keep_team_slots();
        loadout_slot& kept = Wss_slots_teams[team][slot];
        if (row.bad_slot == 1) {
            kept.ship_class = -1;
        } else if (row.bad_slot == 2) {
            ASSERT_GE(kept.wep[0], 0);
            // Puts a primary weapon's class into the first secondary bank, with a count that makes
            // the bank look filled.
            kept.wep[LOADOUT_FIRST_SECONDARY] = kept.wep[0];
            kept.wep_count[LOADOUT_FIRST_SECONDARY] = 5;
        }
        // The previous row ended with the joiner flying Alpha 2. The join flag, the empty objnum
        // and the free ship are put back so that the request starts from the same state.
        Net_players[1].flags |= NETINFO_FLAG_INGAME_JOIN;
        Players[1].objnum = -1;
        set_free(alpha2, true);
        ship& shipp = Ships[alpha2->instance];
        shipp.flags.set(Ship::Ship_Flags::Primary_linked, row.linked_before);
        multi_ingame_send_ship_request(INGAME_SR_REQUEST, alpha2, nullptr);
        EXPECT_EQ(multi_ingame_requested_signature(), alpha2->net_signature);
        // The request is the last thing queued and is 7 bytes long: type 1, code 4 and signature
        // 2.
        EXPECT_EQ(buffered(Net_players[1]).substr(buffered(Net_players[1]).size() - 7),
                  ship_request(INGAME_SR_REQUEST, u16(alpha2->net_signature)));
        clear_buffer(Net_players[1]);

        // When a row asks for it, the packet names two banks more than the ship has. They carry
        // ammunition bytes that the reader must step over to find the primary count.
        const int s = shipp.weapons.num_secondary_banks + row.extra_secondaries;
        const int p = shipp.weapons.num_primary_banks;
        std::string body = f32(100.0f) + f32(200.0f) + f32(300.0f);
        int at = 0;
        ubyte orient[MULTI_ORIENT_SIZE];
        const matrix identity = vmd_identity_matrix;
        multi_add_orient(orient, at, &identity);
        body += std::string(reinterpret_cast<const char*>(orient), MULTI_ORIENT_SIZE);
        // The time 0x50000 is 5 seconds in fixed point. The three bytes after the next field are
        // the energy settings, in the order weapon 3, shield 9, engine 6.
        body += u32(0x50000) + u32(1) + "\x03\x09\x06" + std::string(1, '\0') + std::string(2, '\0');
        body += static_cast<char>(s);
        for (int i = 0; i < s; ++i) {
            body += static_cast<char>(30 + i);
        }
        body += static_cast<char>(p);
        for (int i = 0; i < p; ++i) {
            body += static_cast<char>(40 + i);
        }
        body += static_cast<char>(row.link);
        dispatch(ship_request(INGAME_SR_CONFIRM, body), 1, server_addr);

        EXPECT_EQ(Player_obj, alpha2);
        EXPECT_EQ(Players[1].objnum, OBJ_INDEX(alpha2));
        EXPECT_EQ(alpha2->pos.y, 200.0f);
        EXPECT_EQ(Missiontime, 0x50000);
        EXPECT_EQ(Net_players[1].state, NETPLAYER_STATE_IN_MISSION);
        EXPECT_FALSE(Net_players[1].flags & NETINFO_FLAG_INGAME_JOIN);
        EXPECT_TRUE(alpha2->flags[Object::Object_Flags::Player_ship]);
        EXPECT_EQ(shipp.ets_weapon_index, 3);
        EXPECT_EQ(shipp.ets_shield_index, 9);
        EXPECT_EQ(shipp.ets_engine_index, 6);
        if (shipp.weapons.num_secondary_banks > 0) {
            EXPECT_EQ(shipp.weapons.secondary_bank_ammo[0], 30);
        }
        if (p > 0) {
            // Values start at 40, so with two primaries the last one holds 41. This also fails if
            // surplus secondary bytes were left unread and shifted the primaries.
            EXPECT_EQ(shipp.weapons.primary_bank_ammo[p - 1], 40 + p - 1);
        }
        EXPECT_EQ(shipp.flags[Ship::Ship_Flags::Primary_linked], row.linked_after);
        // Nothing in the loop resets the count, and yet it is 1 after each row, so repeated grants
        // must not add up.
        EXPECT_EQ(GameHarness::parse_object_named("Alpha 2")->respawns_used, 1u);
        // Reading the event also removes it, which leaves the queue ready for the next row.
        EXPECT_EQ(gameseq_get_event(), GS_EVENT_ENTER_GAME);
    }
}

TEST_F(IngameJoin, ADeniedRequestIsForgottenAndShownAndOthersLearnOfTheJoinersShip)
{
    become_joiner();
    multi_ingame_send_ship_request(INGAME_SR_REQUEST, alpha2, nullptr);
    dispatch(ship_request(INGAME_SR_DENY), 1, server_addr);
    // 0 stands for no request under way; the denial clears the signature the request had stored.
    EXPECT_EQ(multi_ingame_requested_signature(), 0);
    EXPECT_NE(std::string(Popup_info.raw_text).find("You have been denied the requested ship"), std::string::npos);
    EXPECT_TRUE(Net_players[1].flags & NETINFO_FLAG_INGAME_JOIN);

    // Another participant's view of a joiner at index 3 taking Alpha 2; an
    // index from the wire outside the table or of a record not connected is
    // ignored.
    Net_players[3].flags = NETINFO_FLAG_CONNECTED;
    Net_players[3].m_player = &Players[3];
    Players[3].objnum = -1;
    // Empties the log, so that the two messages looked for below stem from the packets sent here.
    harness->read_new_log();
    dispatch(ship_request(INGAME_PLAYER_CHOICE, u32(12) + u16(alpha2->net_signature)), 1, server_addr);
    // Read back as a signed int this index is negative, so a check against the upper end of the
    // table would not catch it.
    dispatch(ship_request(INGAME_PLAYER_CHOICE, u32(0x80000000u) + u16(alpha2->net_signature)), 1, server_addr);
    dispatch(ship_request(INGAME_PLAYER_CHOICE, u32(5) + u16(alpha2->net_signature)), 1, server_addr);
    // Still free after the three bad indices, so none of them had a partial effect on the ship.
    EXPECT_TRUE(alpha2->flags[Object::Object_Flags::Could_be_player]);
    dispatch(ship_request(INGAME_PLAYER_CHOICE, u32(3) + u16(alpha2->net_signature)), 1, server_addr);
    EXPECT_EQ(Players[3].objnum, OBJ_INDEX(alpha2));
    EXPECT_TRUE(alpha2->flags[Object::Object_Flags::Player_ship]);
    dispatch(ship_request(INGAME_PLAYER_CHOICE, u32(3) + u16(0x1EEE)), 1, server_addr);
    EXPECT_NE(harness->read_new_log().find("Couldn't find ship for ingame joiner"), std::string::npos);
    // A ship the list named after no parse object flies for nobody.
    object* courier = GameHarness::ship_object("Courier");
    ASSERT_NE(courier, nullptr);
    std::snprintf(Ships[courier->instance].ship_name, sizeof(Ships[courier->instance].ship_name), "%s", "Renamed");
    // Here the signature does find a ship, unlike the packet before; what fails is the search for
    // its parse object under the new name.
    dispatch(ship_request(INGAME_PLAYER_CHOICE, u32(3) + u16(courier->net_signature)), 1, server_addr);
    EXPECT_NE(harness->read_new_log().find("Ship Renamed has no parse object"), std::string::npos);
    // The refused choice leaves the participant with the ship it already had.
    EXPECT_EQ(Players[3].objnum, OBJ_INDEX(alpha2));
}

} // namespace
