/*
 * Runs the multiplayer team selection on a real mission and checks who may move ships or players,
 * what the slots hold afterwards and which packets go out. The fixture binds three ships to slots,
 * stocks the ship pool and derives the slot flags, and the tests then drop items or feed in
 * packets. Each accepted drop changes the shared slot, pool and player tables and is announced to
 * the others through queued packets, which the tests take apart byte by byte. Some tests switch
 * the process between host, client and standalone server, and must then set the player records up
 * again to match the new role.
 */
#include "network/multi_team_select.h"

#include "network/multi_endgame.h"
#include "network/multi_packet.h"

#include "net_game.h"
#include "net_packets.h"

#include "game_harness.h"
#include "kest_testing.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "missionui/loadout.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using kest::testing::GameHarness;
using kest::testing::LoopbackFamily;
using kest::testing::loopback_address;
using namespace net_game_testing;

// The harness's mission in the team selection of a network game: the host
// (record 0, id 0) sits in slot 0 with Alpha 1, a client (record 1, id 4) in
// slot 1 with Alpha 2, and slot 2 holds Beta 1 without a class; the pool has
// two ships of the wedge's class.
class TeamSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is saved here and put back in TearDown, since this global outlives the
        // fixture.
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        harness = std::make_unique<GameHarness>();
        harness->keep_log_category("Network");
        ASSERT_TRUE(harness->start());
        harness->set_multiplayer_host_in_player_ship();
        // Handlers are cleared before they are registered, so the tests start from a known set
        // whatever ran before.
        multi_clear_packet_handlers();
        multi_register_game_packet_handlers();
        multi_endgame_init();
        Netgame.server = &Net_players[0];
        // Incoming packets are matched to players by address, so the server address and record 0
        // must agree.
        Netgame.server_addr = loopback_address(LoopbackFamily::V4Mapped, 7200);
        Net_players[0].p_info.addr = Netgame.server_addr;
        Net_players[0].p_info.ship_index = 0;
        client = &seat(1, 4, "Wingman");
        client->p_info.ship_index = 1;

        alpha1 = GameHarness::ship_object("Alpha 1");
        alpha2 = GameHarness::ship_object("Alpha 2");
        beta1 = GameHarness::ship_object("Beta 1");
        ASSERT_TRUE(alpha1 != nullptr && alpha2 != nullptr && beta1 != nullptr);
        wedge = Ships[alpha1->instance].ship_info_index;
        // The reset comes before the slots are filled, as it would otherwise wipe them.
        multi_ts_reset();
        put(0, alpha1, Net_player, wedge);
        put(1, alpha2, client, wedge);
        put(2, beta1, nullptr, -1);
        for (int i = 0; i < LOADOUT_POOL_SIZE; ++i) {
            Ss_pool_teams[0][i] = 0;
        }
        // With everything else at zero, the wedge's class is the one ship on offer, and a single
        // grab shows as 2 falling to 1.
        Ss_pool_teams[0][wedge] = 2;
        // The slots' ships count as classes the mission did not give, so a
        // new ship takes its class's own weapons.
        for (slot_wing_entry& entry : Ss_wings_teams[0][0].entries) {
            entry.mission_class = -1;
            entry.arrival_index = -1;
        }
        select_loadout_team(0);
        // The flags are worked out from the slots, so this runs after they are filled. Clearing
        // the queue last leaves each test with just the packets it causes itself.
        multi_ts_init_flags();
        clear_queued();
    }

    void TearDown() override
    {
        // The slots hold pointers to player records and numbers of mission objects, so they are
        // emptied before the records are replaced and the harness ends the mission.
        multi_ts_reset();
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        for (int i = 1; i < MAX_PLAYERS; ++i) {
            player_record_clear(&Players[i]);
            Players[i].flags = 0;
        }
        Netgame = netgame_info();
        multi_clear_packet_handlers();
        multi_endgame_init();
        harness.reset();
        Xstr_inited = m_xstr_inited;
    }

    // Fills a network record and ties it to the player entry of the same index. The address is
    // derived from the index too, port 7201 for record 1, so a packet from that address counts as
    // sent by this player.
    net_player_record& seat(int index, short id, const char* callsign)
    {
        net_player_record& np = Net_players[index];
        np.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE;
        np.player_id = id;
        np.m_player = &Players[index];
        std::strcpy(Players[index].callsign, callsign);
        Players[index].flags = PLAYER_FLAGS_IN_USE;
        // No object yet: a ship is linked to the player when the selection gives it one.
        Players[index].objnum = -1;
        np.p_info.addr = loopback_address(LoopbackFamily::V4Mapped, static_cast<ushort>(7200 + index));
        return np;
    }

    // Writes the tables directly, with no permission check and no packet. The two object flags are
    // kept opposite: a ship with a player is a player ship, one without could become one.
    void put(int slot, object* objp, net_player_record* np, int ship_class, int team = 0)
    {
        Multi_ts_team[team].multi_ts_objnum[slot] = OBJ_INDEX(objp);
        Multi_ts_team[team].multi_ts_player[slot] = np;
        Wss_slots_teams[team][slot].ship_class = ship_class;
        objp->flags.set(Object::Object_Flags::Player_ship, np != nullptr);
        objp->flags.set(Object::Object_Flags::Could_be_player, np == nullptr);
    }

    // The type of each packet queued for the client, in order.
    static std::string queued_types()
    {
        // Walks the client's queue one packet at a time, adding W for selection data and S for
        // slot states. Lengths must be worked out exactly, because a wrong step would read the
        // middle of a packet as a type.
        const std::string q = queued(1);
        std::string types;
        std::size_t at = 0;
        while (at < q.size()) {
            const int type = u8_at(q, at);
            types += type == PKT_WSS_UPDATE ? "W" : type == PKT_SLOT_UPDATE ? "S" : "?";
            if (type == PKT_WSS_UPDATE) {
                // Selection data has four header bytes, the last two holding the size of what
                // follows: with a size of 20 the next packet starts 24 bytes on.
                at += 4 + static_cast<std::size_t>(u16_at(q, at + 2));
            } else if (type == PKT_SLOT_UPDATE) {
                // Slot states have five header bytes and then entries that each open with a zero
                // byte. Any other value ends the list.
                std::size_t end = at + 5;
                while (u8_at(q, end) == 0) {
                    // The fixed part of an entry is the zero, the slot, a two-byte class and a
                    // four-byte object number. The next byte tells whether a two-byte player id
                    // follows, so an entry takes 12 bytes with a player and 10 without.
                    end += 1 + 1 + 2 + 4;
                    const bool player = u8_at(q, end) == 1;
                    end += 1 + (player ? 2 : 0) + 1;
                }
                at = end + 1;
            } else {
                // An unknown type has no known length, so the walk stops after marking it.
                break;
            }
        }
        return types;
    }

    std::unique_ptr<GameHarness> harness;
    net_player_record* client = nullptr;
    object* alpha1 = nullptr;
    object* alpha2 = nullptr;
    object* beta1 = nullptr;
    int wedge = 0;
    bool m_xstr_inited = false;
};

TEST_F(TeamSelect, ShipsMoveOnlyOnceTheTeamIsLockedAndPlayersOnlyBefore)
{
    EXPECT_EQ(Multi_ts_team[0].multi_ts_flag[2], MULTI_TS_NO_CLASS);
    // The operation depends on what the target holds: a ship from the list is grabbed into an
    // empty slot but swapped with a filled one, and a player swaps with another player but simply
    // moves to a slot without one. A player dropped on the ship list is no operation. The lock
    // plays no part at this stage.
    EXPECT_EQ(multi_ts_operation(MULTI_TS_SHIP_LIST, MULTI_TS_SHIP_SLOT, 2, -1), TS_GRAB_FROM_LIST);
    EXPECT_EQ(multi_ts_operation(MULTI_TS_SHIP_LIST, MULTI_TS_SHIP_SLOT, 1, -1), TS_SWAP_LIST_SLOT);
    EXPECT_EQ(multi_ts_operation(MULTI_TS_PLAYER_SLOT, MULTI_TS_PLAYER_SLOT, 1, -1), TS_SWAP_PLAYER_PLAYER);
    EXPECT_EQ(multi_ts_operation(MULTI_TS_PLAYER_SLOT, MULTI_TS_PLAYER_SLOT, 2, -1), TS_MOVE_PLAYER);
    EXPECT_EQ(multi_ts_operation(MULTI_TS_PLAYER_SLOT, MULTI_TS_SHIP_LIST, 2, -1), -1);
    GameHarness::parse_object_named("Alpha 2")->flags.set(Mission::Parse_Object_Flags::SF_Player_start);

    // Unlocked: no ship on any slot, but players may swap.
    for (int slot = 0; slot < 3; ++slot) {
        // The second argument is the index of the player who asks, with -1 for the local player,
        // here the game host.
        EXPECT_TRUE(multi_ts_disabled_slot(slot, -1));
    }
    EXPECT_FALSE(multi_ts_operation_valid(MULTI_TS_SHIP_LIST, wedge, MULTI_TS_SHIP_SLOT, 2, wedge, -1));
    EXPECT_TRUE(multi_ts_operation_valid(MULTI_TS_PLAYER_SLOT, 0, MULTI_TS_PLAYER_SLOT, 1, -1, -1));

    // Locked: the game host may fill an empty slot and its own, not another
    // player's; a plain player only its own; and no player moves.
    Multi_ts_team[0].multi_ts_locked = 1;
    // Slot 0 is the host's own, slot 1 the client's and slot 2 has no player. The same slots are
    // then asked about for record 1, the client.
    EXPECT_FALSE(multi_ts_disabled_slot(0, -1));
    EXPECT_TRUE(multi_ts_disabled_slot(1, -1));
    EXPECT_FALSE(multi_ts_disabled_slot(2, -1));
    EXPECT_FALSE(multi_ts_disabled_slot(1, 1));
    EXPECT_TRUE(multi_ts_disabled_slot(2, 1));
    EXPECT_TRUE(multi_ts_operation_valid(MULTI_TS_SHIP_LIST, wedge, MULTI_TS_SHIP_SLOT, 2, wedge, -1));
    EXPECT_FALSE(multi_ts_operation_valid(MULTI_TS_PLAYER_SLOT, 0, MULTI_TS_PLAYER_SLOT, 1, -1, -1));
    EXPECT_FALSE(multi_ts_operation_valid(MULTI_TS_PLAYER_SLOT, 1, MULTI_TS_PLAYER_SLOT, 2, -1, -1));
    // Observers never; with leaders alone choosing, the client not even its own.
    client->flags |= NETINFO_FLAG_OBSERVER;
    EXPECT_TRUE(multi_ts_disabled_slot(1, 1));
    client->flags &= ~NETINFO_FLAG_OBSERVER;
    Netgame.options.flags |= 0x8;
    EXPECT_TRUE(multi_ts_disabled_slot(1, 1));
    // The game host keeps its right to the empty slot under this option, while the client has just
    // lost even its own.
    EXPECT_FALSE(multi_ts_disabled_slot(2, -1));
}

TEST_F(TeamSelect, TheGameHostsGrabSendsTheSelectionAndTheSlotsAndASwapOnlyTheSlots)
{
    Multi_ts_team[0].multi_ts_locked = 1;
    harness->read_new_log();
    // The drop checks the operation, applies it and queues the results. Slot 2 had no class, so
    // this is a grab.
    multi_ts_drop(MULTI_TS_SHIP_LIST, wedge, MULTI_TS_SHIP_SLOT, 2, wedge, -1);
    EXPECT_NE(harness->read_new_log().find("Apply grab from list " + std::to_string(wedge) + " 2\n"), std::string::npos);
    // One grab shows in three places that have to agree: the slot's class, the pool with one ship
    // fewer, and the slot's flag, which changes from no class to the class itself.
    EXPECT_EQ(Wss_slots_teams[0][2].ship_class, wedge);
    EXPECT_EQ(Ss_pool_teams[0][wedge], 1);
    EXPECT_EQ(Multi_ts_team[0].multi_ts_flag[2], wedge);
    EXPECT_EQ(queued_types(), "WS");
    const std::string q = queued(1);
    // The slot packet starts where the selection packet ends, so its offset is the four header
    // bytes plus the stored size. Within it byte 1 is the code and bytes 3 and 4 are the sound.
    const std::size_t slots = 4 + static_cast<std::size_t>(u16_at(q, 2));
    EXPECT_EQ(u8_at(q, slots + 1), TS_CODE_PLAYER_UPDATE);
    EXPECT_EQ(static_cast<short>(u16_at(q, slots + 3)), -1) << "no sound";

    // A swap of players, before the lock.
    clear_queued();
    // Players can be moved only while the team is unlocked, so the lock set for the grab is lifted
    // first.
    Multi_ts_team[0].multi_ts_locked = 0;
    GameHarness::parse_object_named("Alpha 2")->flags.set(Mission::Parse_Object_Flags::SF_Player_start);
    multi_ts_drop(MULTI_TS_PLAYER_SLOT, 0, MULTI_TS_PLAYER_SLOT, 1, -1, -1);
    EXPECT_EQ(queued_types(), "S");
    EXPECT_EQ(u16_at(queued(1), 3), 2) << "sound 2";
    // The swap has to reach every link to the ship: the slot's player, the ship index in the
    // client's network record and the object number in its player entry. Alpha 1 stays a player
    // ship, as it merely changed hands.
    EXPECT_EQ(Multi_ts_team[0].multi_ts_player[0], client);
    EXPECT_EQ(client->p_info.ship_index, 0);
    EXPECT_EQ(Players[1].objnum, OBJ_INDEX(alpha1));
    EXPECT_TRUE(alpha1->flags[Object::Object_Flags::Player_ship]);

    // An operation that is not valid changes nothing.
    clear_queued();
    harness->read_new_log();
    // The team is still unlocked, so a ship drop is refused. It is logged, and no packet may go
    // out.
    multi_ts_drop(MULTI_TS_SHIP_LIST, wedge, MULTI_TS_SHIP_SLOT, 2, wedge, -1);
    EXPECT_NE(harness->read_new_log().find("Could not apply operation!\n"), std::string::npos);
    EXPECT_TRUE(queued(1).empty());
}

TEST_F(TeamSelect, ATeamGameUsesFourSlotsAndTheUpdateListsOnlyThem)
{
    Netgame.type_flags = NG_TYPE_TVT;
    object* courier = GameHarness::ship_object("Courier");
    object* beta2 = GameHarness::ship_object("Beta 2");
    // Slots 4 and 5 get real ships on purpose: the flags must mark them unused because of the game
    // type, not because they are empty.
    put(4, courier, nullptr, wedge);
    put(5, beta2, nullptr, wedge);
    multi_ts_init_flags();
    for (int slot = 4; slot < MULTI_TS_NUM_SLOTS; ++slot) {
        EXPECT_EQ(Multi_ts_team[0].multi_ts_flag[slot], MULTI_TS_UNUSED);
        EXPECT_EQ(Multi_ts_team[1].multi_ts_flag[slot], MULTI_TS_UNUSED);
    }
    multi_send_pslot_update(0, -1);
    const std::string q = queued(1);
    std::vector<int> listed;
    // The first entry begins after the five header bytes. Slot 3 never got a ship, so it is
    // missing from the list as well.
    std::size_t at = 5;
    while (u8_at(q, at) == 0) {
        listed.push_back(u8_at(q, at + 1));
        const bool player = u8_at(q, at + 8) == 1;
        at += 1 + 1 + 2 + 4 + 1 + (player ? 2 : 0) + 1;
    }
    EXPECT_EQ(u8_at(q, at), 255);
    EXPECT_EQ(listed, (std::vector<int>{0, 1, 2}));
    // The 6 is the five header bytes and the end byte; 12 + 12 + 10 more makes 40 bytes for slots
    // 0 to 2.
    EXPECT_EQ(q.size(), 6u + 12u + 12u + 10u) << "two entries with a player, one without";
}

TEST_F(TeamSelect, AStandaloneServerRelaysSlotsAndLocksToTheOthers)
{
    Game_mode |= GM_STANDALONE_SERVER;
    // The standalone server's record is connected and master but not active, so it takes no seat.
    // The client becomes game host instead.
    Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
    client->flags |= NETINFO_FLAG_GAME_HOST;
    Netgame.host = client;
    net_player_record& captain = seat(2, 5, "Captain");
    Netgame.type_flags = NG_TYPE_TVT;

    // Slot states from the game host go to everybody but the game host.
    const std::string slots = std::string(1, static_cast<char>(PKT_SLOT_UPDATE)) + '\x01' + '\0' + le16(-1) + '\0' +
                              '\x02' + le16(static_cast<short>(wedge)) + le32(OBJ_INDEX(beta1)) + '\x01' + le16(5) +
                              '\x01' + '\xFF';
    receive(slots, client->p_info.addr);
    EXPECT_EQ(Multi_ts_team[0].multi_ts_player[2], &captain);
    EXPECT_EQ(captain.p_info.ship_index, 2);
    EXPECT_TRUE(beta1->flags[Object::Object_Flags::Player_ship]);
    EXPECT_TRUE(queued(1).empty());
    // The relayed packet must match the received one byte for byte.
    EXPECT_EQ(queued(2), slots);

    // A lock from a captain goes to everybody but that captain.
    clear_queued();
    // A lock has code 0 and consists of the five header bytes alone, here for team 1.
    const std::string lock = std::string(1, static_cast<char>(PKT_SLOT_UPDATE)) + '\0' + '\x01' + le16(-1);
    harness->read_new_log();
    receive(lock, captain.p_info.addr);
    EXPECT_EQ(Multi_ts_team[1].multi_ts_locked, 0) << "not a captain yet";
    EXPECT_NE(harness->read_new_log().find("neither captain nor host"), std::string::npos);
    // The same packet is sent again with nothing but the captain flag changed, so that flag
    // decides whether the lock is taken.
    captain.flags |= NETINFO_FLAG_TEAM_CAPTAIN;
    receive(lock, captain.p_info.addr);
    EXPECT_EQ(Multi_ts_team[1].multi_ts_locked, 1);
    EXPECT_EQ(queued(1), lock);
    EXPECT_TRUE(queued(2).empty());

    // Slot states from anyone but the game host are not taken.
    Multi_ts_team[0].multi_ts_player[2] = nullptr;
    // The slot was emptied first. If the captain's packet were applied, the captain would appear
    // in it again.
    receive(slots, captain.p_info.addr);
    EXPECT_EQ(Multi_ts_team[0].multi_ts_player[2], nullptr);
}

TEST_F(TeamSelect, SlotUpdatesAndSelectionDataBeyondTheTablesAreRefused)
{
    harness->set_multiplayer_client();
    Net_player = client;
    net_player_record& host = Net_players[0];
    // The host is made master and game host at the server's address, so these packets come from a
    // sender whose updates count and can be refused for their contents alone.
    host.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
    host.p_info.addr = Netgame.server_addr;
    // Each packet breaks one limit: a slot number, a team number or a data size. The stated sizes
    // match the bytes that follow, so a plain length check would not catch them.
    const struct {
        const char* name;
        std::string packet;
    } cases[] = {
        {"a slot of 12", std::string(1, static_cast<char>(PKT_SLOT_UPDATE)) + '\x01' + '\0' + le16(-1) + '\0' + '\x0C' +
                             le16(0) + le32(OBJ_INDEX(beta1)) + '\0' + '\0' + '\xFF'},
        {"a slot update of team 2", std::string(1, static_cast<char>(PKT_SLOT_UPDATE)) + '\x00' + '\x02' + le16(-1)},
        {"selection data of team 2",
            std::string(1, static_cast<char>(PKT_WSS_UPDATE)) + '\x02' + le16(4) + std::string(4, '\0')},
        {"selection data past the tables",
            std::string(1, static_cast<char>(PKT_WSS_UPDATE)) + '\x00' + le16(1212) + std::string(1212, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading the log here discards earlier lines, so the refusal found below belongs to this
        // packet.
        harness->read_new_log();
        receive(c.packet, Netgame.server_addr);
        EXPECT_NE(harness->read_new_log().find("refused"), std::string::npos);
        EXPECT_EQ(Multi_ts_team[0].multi_ts_locked, 0);
        EXPECT_EQ(Multi_ts_team[1].multi_ts_locked, 0);
    }
}

TEST_F(TeamSelect, AClientsDropBecomesARequestTheGameHostCarriesOutForIt)
{
    // On the client the drop goes to the server as a request.
    harness->set_multiplayer_client();
    // The process now acts as the client in record 1, and record 0 stands for the remote host.
    Net_player = client;
    Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
    Net_players[0].p_info.addr = Netgame.server_addr;
    multi_ts_drop(MULTI_TS_SHIP_LIST, wedge, MULTI_TS_SHIP_SLOT, 1, wedge, -1);
    const std::string request = queued(1);
    // One type byte, two bytes of player id and seven four-byte numbers make 31.
    ASSERT_EQ(request.size(), 31u);
    EXPECT_EQ(u8_at(request, 0), PKT_POST_SYNC_PLAYER);
    EXPECT_EQ(u16_at(request, 1), 4);
    std::vector<int> values;
    for (std::size_t at = 3; at < 31; at += 4) {
        values.push_back(int_at(request, at));
    }
    // The first number names the kind of request. The others are the arguments of the drop in
    // their order, so the host can repeat the same call.
    EXPECT_EQ(values, (std::vector<int>{WSS_REQUEST_TEAM_SELECT, MULTI_TS_SHIP_LIST, wedge, MULTI_TS_SHIP_SLOT, 1, wedge, -1}));

    // The host (the game host) gives the client's own slot a ship of the list.
    harness->set_multiplayer_host_in_player_ship();
    Netgame.server_addr = Net_players[0].p_info.addr = loopback_address(LoopbackFamily::V4Mapped, 7200);
    Net_players[0].p_info.ship_index = 0;
    client = &seat(1, 4, "Wingman");
    client->p_info.ship_index = 1;
    // Slot 0 has to point at the current local player, and the team must be locked, or no ship
    // could move.
    Multi_ts_team[0].multi_ts_player[0] = Net_player;
    Multi_ts_team[0].multi_ts_locked = 1;
    multi_ts_init_flags();
    clear_queued();
    harness->read_new_log();
    // Slot 1 already holds a wedge, so the host carries this out as a swap between list and slot.
    receive(request, client->p_info.addr);
    EXPECT_NE(harness->read_new_log().find("Apply swap list slot"), std::string::npos);
    EXPECT_EQ(queued_types(), "WS");

    // A request for another player, or for nobody, is not carried out.
    clear_queued();
    std::string forged = request;
    // Byte 1 is the low byte of the player id. With 0 it names the host and with 77 nobody, while
    // both packets still come from the client's address.
    forged[1] = 0;
    receive(forged, client->p_info.addr);
    forged[1] = 77;
    receive(forged, client->p_info.addr);
    EXPECT_TRUE(queued(1).empty());
}

TEST_F(TeamSelect, APlayerWhoLeftFreesItsSlot)
{
    // A record without flags is no longer connected, which is how the release finds the slots to
    // free.
    client->flags = 0;
    multi_ts_release_departed();
    EXPECT_EQ(Multi_ts_team[0].multi_ts_player[1], nullptr);
    // Freeing the slot also turns the ship's two flags round, so the ship can be given to someone
    // else. Slots of players still present are not touched.
    EXPECT_FALSE(alpha2->flags[Object::Object_Flags::Player_ship]);
    EXPECT_TRUE(alpha2->flags[Object::Object_Flags::Could_be_player]);
    EXPECT_EQ(Multi_ts_team[0].multi_ts_player[0], Net_player);
}

TEST_F(TeamSelect, TheTeamAndSlotOfAShipFollowItsWing)
{
    // The order of the starting wings sets the slot numbers, so both wings are named here.
    Starting_wings[0] = wing_lookup("Alpha");
    Starting_wings[1] = wing_lookup("Beta");
    int team = -1;
    int slot = -1;
    ASSERT_TRUE(multi_ts_team_and_slot("Alpha 2", &team, &slot));
    // A wing covers four slots, so a ship's slot is its wing's place times four plus its own
    // place: Alpha 2 gives 0 * 4 + 1 = 1 and Beta 2 gives 1 * 4 + 1 = 5.
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(team, GameHarness::parse_object_named("Alpha 2")->team);
    ASSERT_TRUE(multi_ts_team_and_slot("Beta 2", &team, &slot));
    EXPECT_EQ(slot, 5);
    Netgame.type_flags = NG_TYPE_TVT;
    ASSERT_TRUE(multi_ts_team_and_slot("Beta 2", &team, &slot));
    // In a team game each side counts from slot 0, so Beta 2 falls back to slot 1.
    EXPECT_EQ(slot, 1);
    EXPECT_FALSE(multi_ts_team_and_slot("Gunship", &team, &slot));
    // A ship outside these wings gives false, and the slot is set to -1 instead of keeping the 1
    // from the call before.
    EXPECT_EQ(slot, -1);

    std::strcpy(Team_vs_team_wing_names[0], "Alpha");
    std::strcpy(Team_vs_team_wing_names[1], "Beta");
    // The comparison ignores case, and a ship that matches no team wing counts as team 0.
    EXPECT_EQ(multi_ts_wing_team("BETA 1"), 1);
    EXPECT_EQ(multi_ts_wing_team("alpha 2"), 0);
    EXPECT_EQ(multi_ts_wing_team("Gunship"), 0);
}

TEST_F(TeamSelect, AClientMakesTheChosenShipsAndRemovesTheUnwanted)
{
    harness->set_multiplayer_client();
    Net_player = client;
    // Creation goes through the slots: Beta 1 has a player-free slot without a class and is
    // removed, while Alpha 2 has a class and stays.
    multi_ts_create_ships();
    EXPECT_EQ(GameHarness::ship_index("Beta 1"), -1) << "a slot without a class loses its ship";
    // The removed ship is still listed among the exited ships, and its slot no longer refers to an
    // object.
    EXPECT_GE(exited_ship_index_by_name("Beta 1"), 0);
    EXPECT_NE(GameHarness::ship_index("Alpha 2"), -1);
    EXPECT_EQ(Multi_ts_team[0].multi_ts_objnum[2], -1);
}

} // namespace
