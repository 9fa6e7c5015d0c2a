/*
 * Tests the packets that set up a network mission: button words, weapon slots, player settings,
 * object slots, host or captain changes and the data that follows the ship sync. One process plays
 * several machines in turn. A test arranges it as master, standalone server or client, then either
 * calls a send function and compares the queued bytes, or hands built bytes to receive() and reads
 * the global tables back. The first suite needs no running mission. The second starts one in the
 * game harness, because its packets name real ships by network signature, and its teardown resets
 * the global records that its participants used.
 */
#include "network/multi_mission_setup.h"

#include "network/multi_endgame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_packet.h"

#include "net_game.h"
#include "net_packets.h"

#include "game_harness.h"
#include "hud/hudmessage.h"
#include "io/controlsconfig.h"
#include "localization/localize.h"
#include "missionui/loadout.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using kest::testing::GameHarness;
using kest::testing::loopback_address;
using namespace net_game_testing;

// Builds the expected or incoming bytes: the type byte first, then the fields as the caller has
// already encoded them. Fields holding zero bytes need a std::string built with an explicit
// length, since a plain literal would end at the first zero.
std::string packet_of(ubyte type, const std::string& fields)
{
    return std::string(1, static_cast<char>(type)) + fields;
}

using SetupPackets = NetGameTest;

// The sender trims trailing zero words but keeps zeros that lie before a set word, because a
// receiver can tell a word's place only by counting.
TEST_F(SetupPackets, ButtonInfoCarriesTheWordsUpToTheLastThatIsSet)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    // Only word 0 is set, so the packet is the stamp 77, a count of 1 and that word.
    const int trailing[4] = {0x21, 0, 0, 0};
    multi_send_button_info(trailing, 77);
    EXPECT_EQ(queued(1, false), packet_of(PKT_BUTTON_INFO, le32(77) + '\x01' + le32(0x21)));
    clear_queued();
    // Word 2 is the last one set, so the count is 3 and the zero in word 1 travels with the
    // others.
    const int gap[4] = {1, 0, 2, 0};
    multi_send_button_info(gap, 78);
    EXPECT_EQ(queued(1, false), packet_of(PKT_BUTTON_INFO, le32(78) + '\x03' + le32(1) + le32(0) + le32(2)));

    // The host echoes a new stamp on the reliable path, once.
    become_fresh_machine();
    make_master(false);
    const net_address from = loopback_address(LoopbackFamily::V4Mapped, 7001);
    add_participant(1, from, "Pilot", 1);
    // The same bytes serve as the packet received and the echo expected: stamp 5, one word, 0x21.
    const std::string packet = packet_of(PKT_BUTTON_INFO, le32(5) + '\x01' + le32(0x21));
    receive(packet, from, false);
    EXPECT_EQ(queued(1), packet);
    clear_queued();
    receive(packet, from, false);
    EXPECT_TRUE(queued(1).empty()) << "a stamp already taken";
    // An observer's buttons are not taken; more than four words refuse the packet.
    Net_players[1].flags |= NETINFO_FLAG_OBSERVER;
    // Stamp 6 is new, so only the observer flag can account for the missing echo.
    receive(packet_of(PKT_BUTTON_INFO, le32(6) + '\x01' + le32(0x21)), from, false);
    EXPECT_TRUE(queued(1).empty());
    // The flag is cleared again before the next packet, otherwise that one would be ignored for
    // the observer's sake and not for its word count.
    Net_players[1].flags &= ~NETINFO_FLAG_OBSERVER;
    auto log = capture_network_log();
    // Five words of 4 bytes are really present (20 bytes), so the refusal comes from the count of
    // 5 and not from a packet that ends early.
    receive(packet_of(PKT_BUTTON_INFO, le32(7) + '\x05' + std::string(20, '\x01')), from, false);
    EXPECT_TRUE(queued(1).empty());
    EXPECT_NE(log->text().find("Button info with 5 words refused"), std::string::npos);
}

// Follows one set of slots from a master's full packet, through the short request of a standalone
// server, to the answer that the server stores and relays. The bytes captured in the first part
// are used again as the answer in the last.
TEST_F(SetupPackets, WeaponSlotsAreTwelveSlotsOfSevenBanksOrTheShortRequest)
{
    make_master(false);
    FakePeer peer(LoopbackFamily::V4Mapped);
    add_participant(1, peer.address(), "Pilot", 1);
    // The slot below names weapon class 0, so an empty class table is given one entry. The flag
    // remembers this, and the table is emptied at the end only if the entry was added here.
    const bool added_weapon = Weapon_info.empty();
    if (added_weapon) {
        Weapon_info.emplace_back();
    }
    // All slots of team 1 start out blank, which leaves the one set below as the only one with
    // contents.
    for (loadout_slot& slot : Wss_slots_teams[1]) {
        slot.ship_class = -1;
        for (int b = 0; b < LOADOUT_BANKS; ++b) {
            slot.wep[b] = -1;
            slot.wep_count[b] = 0;
        }
    }
    // Slot 11 and bank 6 are the last of twelve and seven. Their count is therefore the last field
    // of the packet, which the check on its final two bytes relies on.
    Wss_slots_teams[1][11].ship_class = 0;
    Wss_slots_teams[1][11].wep[6] = 0;
    Wss_slots_teams[1][11].wep_count[6] = 9;
    multi_send_weapon_slots(1, nullptr, true); // the short form is a standalone server's alone
    const std::string full = queued(1);
    ASSERT_EQ(full.size(), static_cast<std::size_t>(WEAPON_SLOTS_PACKET_SIZE));
    // After the type come two bytes that are 1 for team 1, a 0 that marks the full form, 12 slots
    // and 7 banks. A slot takes 2 bytes for the ship class and 4 for each bank, so 30 bytes.
    EXPECT_EQ(full.substr(0, 6), packet_of(PKT_WEAPON_SLOTS, std::string("\x01\x01\x00\x0C\x07", 5)));
    EXPECT_EQ(u16_at(full, full.size() - 2), 9);

    // A standalone server asks its game host with the 4-byte form.
    become_fresh_machine();
    make_master(true);
    net_player_record& host = add_participant(1, peer.address(), "GameHost", 1);
    host.flags |= NETINFO_FLAG_GAME_HOST;
    Netgame.host = &host;
    add_participant(2, loopback_address(LoopbackFamily::V4Mapped, 7002), "Other", 2);
    multi_send_weapon_slots(0, nullptr, true);
    // The third byte after the type is 1 here where the full form has 0. No slot or bank counts
    // follow, which leaves 4 bytes.
    EXPECT_EQ(queued(1), packet_of(PKT_WEAPON_SLOTS, std::string("\x00\x00\x01", 3)));
    // The request goes to the game host alone; another participant has no say in the slots.
    EXPECT_TRUE(queued(2).empty());

    // The game host's answer is stored and passed on to the others.
    clear_queued();
    std::string answer = full;
    // The captured packet was made for team 1. Zeroing both bytes turns it into one for team 0, so
    // the count 9 has to appear in that team's slot 11.
    answer[1] = answer[2] = 0;
    receive(answer, peer.address());
    EXPECT_EQ(Wss_slots_teams[0][11].wep_count[6], 9);
    EXPECT_EQ(queued(2), answer);
    // The game host sent this answer, so it does not get it back.
    EXPECT_TRUE(queued(1).empty());
    if (added_weapon) {
        Weapon_info.clear();
    }
}

// Team, slot count and bank count become indices into fixed tables, so a packet that exceeds one
// of them must leave the tables as they were.
TEST_F(SetupPackets, WeaponSlotsNamingATeamOrSlotsBeyondTheTablesAreRefused)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    // The packets' slots are filled with zeros, so an accepted one would write class 0 here.
    // Starting from -1 makes that visible.
    Wss_slots_teams[0][0].ship_class = -1;
    // The body of a well-formed packet: the counts 12 and 7, then twelve slots of 30 bytes.
    const std::string slots = std::string("\x0C\x07", 2) + std::string(12 * 30, '\0');
    const struct {
        const char* name;
        std::string packet;
    } cases[] = {
        {"team 2", packet_of(PKT_WEAPON_SLOTS, std::string("\x02\x02\x00", 3) + slots)},
        {"13 slots", packet_of(PKT_WEAPON_SLOTS, std::string("\x00\x00\x00\x0D\x07", 5) + std::string(13 * 30, '\0'))},
        {"8 banks", packet_of(PKT_WEAPON_SLOTS, std::string("\x00\x00\x00\x0C\x08", 5) + std::string(12 * 34, '\0'))},
    };
    // The last two packets are as long as their own counts demand: 13 slots of 30 bytes, and 12
    // slots of 2 + 8 * 4 = 34 bytes. Neither can be turned away merely for being short.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = capture_network_log();
        receive(c.packet, server.address());
        EXPECT_EQ(Wss_slots_teams[0][0].ship_class, -1);
        EXPECT_NE(log->text().find("refused"), std::string::npos);
    }
    // A well-formed one is taken.
    receive(packet_of(PKT_WEAPON_SLOTS, std::string("\x00\x00\x00", 3) + slots), server.address());
    // The class has gone from -1 to 0, so the same body is accepted once the team and counts are
    // in range.
    EXPECT_EQ(Wss_slots_teams[0][0].ship_class, 0);
}

// The two lists mark their ends in opposite ways. In player settings a 0 announces another entry
// and 255 ends the list; in object slots 255 announces an entry and 0 ends it.
TEST_F(SetupPackets, PlayerSettingsEndWith255AndObjectSlotsWithZero)
{
    make_master(false);
    FakePeer peer(LoopbackFamily::V4Mapped);
    net_player_record& np = add_participant(1, peer.address(), "Pilot", 1);
    np.p_info.team = 1;
    np.p_info.ship_index = 3;
    np.p_info.ship_class = 0;
    multi_send_player_settings(nullptr);
    const std::string settings = queued(1);
    // One type byte, two participants of 10 bytes each and the end marker: 22 bytes.
    ASSERT_EQ(settings.size(), 1u + 2u * 10u + 1u);
    EXPECT_EQ(u8_at(settings, 1), 0);
    EXPECT_EQ(u8_at(settings, settings.size() - 1), 255);
    // The second entry starts at 1 + 10 = 11. It holds the marker 0, id 1, the team as 4 bytes,
    // ship index 3 in one byte and the ship class in two.
    EXPECT_EQ(settings.substr(11, 10), std::string(1, '\0') + le16(1) + le32(1) + '\x03' + le16(0));

    clear_queued();
    multi_send_object_slots();
    const std::string slots = queued(1);
    // An object slot entry is 8 bytes, so two of them with the type and the end marker make 18.
    ASSERT_EQ(slots.size(), 1u + 2u * 8u + 1u);
    EXPECT_EQ(u8_at(slots, 1), 255);
    EXPECT_EQ(u8_at(slots, slots.size() - 1), 0);

    // A client takes its settings from the server; a team beyond the two is dropped.
    become_fresh_machine();
    make_client(1, peer);
    receive(packet_of(PKT_PLAYER_SETTINGS, std::string(1, '\0') + le16(7) + le32(1) + '\x02' + le16(0) +
                                               std::string(1, '\0') + le16(100) + le32(5) + '\x01' + le16(0) + '\xFF'),
        peer.address());
    // The entry for id 7 is this client's own. The one for id 100 asks for team 5 and is dropped
    // alone: the entry before it still counts, and record 0 keeps team 0.
    EXPECT_EQ(Net_player->p_info.team, 1);
    EXPECT_EQ(Net_player->p_info.ship_index, 2);
    EXPECT_EQ(Net_players[0].p_info.team, 0);
}

// The byte after the participant's id selects the change: 0 for a new game host, 1 for a new team
// captain.
TEST_F(SetupPackets, ANewGameHostOrCaptainIsAnnounced)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    net_player_record& other = add_participant(2, loopback_address(LoopbackFamily::V4Mapped, 7003), "Newhost", 12);
    other.p_info.team = 1;
    Net_player->state = 10;
    Game_mode |= GM_IN_MISSION;
    std::string hud;
    // The observer keeps a reference to the local string, so it has to be taken out before this
    // test returns.
    Hud_message_hook_observer = [&hud](int, const char* text) { hud += std::string(text) + ";"; };
    receive(packet_of(PKT_HOST_CAPTAIN_CHANGE, le16(12) + '\0'), server.address());
    // The host flag moves: the new host gains it and record 0 loses it, which leaves a single game
    // host that Netgame.host also points at.
    EXPECT_TRUE(other.flags & NETINFO_FLAG_GAME_HOST);
    EXPECT_FALSE(Net_players[0].flags & NETINFO_FLAG_GAME_HOST);
    EXPECT_EQ(Netgame.host, &other);
    receive(packet_of(PKT_HOST_CAPTAIN_CHANGE, le16(12) + '\x01'), server.address());
    // Teams are stored from 0 and shown from 1, so team index 1 reads as team 2. Both messages
    // appear in the order of their packets.
    EXPECT_EQ(hud, "Newhost is the new game host;Newhost is the new captain of team 2;");
    // A game host nobody knows ends the game.
    receive(packet_of(PKT_HOST_CAPTAIN_CHANGE, le16(99) + '\0'), server.address());
    EXPECT_TRUE(multi_game_exit_pending());
    EXPECT_EQ(Multi_endgame.error_code, MULTI_END_ERROR_HOST_LEFT);
    // From here on a HUD message would otherwise write to a string that ends with this test.
    Hud_message_hook_observer = nullptr;

    // The master sends the four bytes to all.
    become_fresh_machine();
    make_master(false);
    add_participant(1, server.address(), "Pilot", 1);
    multi_send_host_captain_change(1, MULTI_CAPTAIN_CHANGE_CAPTAIN);
    EXPECT_EQ(queued(1), packet_of(PKT_HOST_CAPTAIN_CHANGE, le16(1) + '\x01'));
}

// The harness's mission as a network game: the host flies Alpha 1 from
// record 0, a client (record 1, id 4) Alpha 2, and the ships carry network
// signatures 11 and 12.
class MissionShips : public ::testing::Test {
protected:
    // Brings up the harness before anything looks for a ship, since the ship pointers exist only
    // once the mission has started. Signatures and addresses are then set by hand, so that the
    // tests can write them straight into their packets.
    void SetUp() override
    {
        // The string table's flag is a global. Its value is kept here and put back in TearDown, so
        // that other suites find it unchanged.
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        harness = std::make_unique<GameHarness>();
        ASSERT_TRUE(harness->start());
        harness->set_multiplayer_host_in_player_ship();
        // Clearing first means that just the handlers registered on the next line are in place,
        // whatever an earlier test left behind.
        multi_clear_packet_handlers();
        multi_register_game_packet_handlers();
        multi_endgame_init();
        alpha1 = GameHarness::ship_object("Alpha 1");
        alpha2 = GameHarness::ship_object("Alpha 2");
        ASSERT_NE(alpha1, nullptr);
        ASSERT_NE(alpha2, nullptr);
        alpha1->net_signature = 11;
        alpha2->net_signature = 12;
        Net_players[0].p_info.addr = loopback_address(LoopbackFamily::V4Mapped, 7100);
        Netgame.server = &Net_players[0];
        Netgame.server_addr = Net_players[0].p_info.addr;
        client = &seat(1, 4, "Wingman", alpha2);
    }

    // Empties the network records and the pilots that seat() fills before the harness goes, and
    // gives back the saved string table flag last.
    void TearDown() override
    {
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        // Starts at 1: the pilot in entry 0 is not one that the tests seat.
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

    // Fills a network record and the pilot of the same index together, since m_player ties the
    // two. The port is 7100 plus the index, so record 2 is at 7102 and received packets can be
    // told apart by sender. A null ship leaves the pilot without an object, as objnum -1.
    net_player_record& seat(int index, short id, const char* callsign, object* ship)
    {
        net_player_record& np = Net_players[index];
        np.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE;
        np.player_id = id;
        np.m_player = &Players[index];
        std::strcpy(Players[index].callsign, callsign);
        Players[index].flags = PLAYER_FLAGS_IN_USE;
        Players[index].objnum = ship != nullptr ? OBJ_INDEX(ship) : -1;
        np.p_info.addr = loopback_address(LoopbackFamily::V4Mapped, static_cast<ushort>(7100 + index));
        np.p_info.ship_class = 0;
        return np;
    }

    // This machine as a standalone server: record 0 its own, the client the
    // game host, and a third participant (record 2, id 5).
    void become_standalone()
    {
        Game_mode |= GM_STANDALONE_SERVER;
        // The flags are assigned and not added to, so record 0 stops being the game host before
        // the client takes that role.
        Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
        client->flags |= NETINFO_FLAG_GAME_HOST;
        Netgame.host = client;
        seat(2, 5, "Third", alpha1);
    }

    // This machine as the client in record 1; the host stays in record 0.
    void become_client()
    {
        harness->set_multiplayer_client();
        Net_player = client;
        net_player_record& host = Net_players[0];
        host.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
        host.player_id = 0;
        // Packets in the client tests come from Netgame.server_addr, so the host's record has to
        // carry that very address to be recognised as the sender.
        host.p_info.addr = Netgame.server_addr;
    }

    // One 8-byte entry, beginning with the 255 that announces it. The caller joins entries and
    // adds the closing 0.
    static std::string object_slot(short id, ushort signature, short ship_class, int team)
    {
        return std::string(1, '\xFF') + le16(id) + le16(signature) + le16(ship_class) + static_cast<char>(team);
    }

    std::unique_ptr<GameHarness> harness;
    // Both ships belong to the mission the harness runs, so these pointers are good until it is
    // reset.
    object* alpha1 = nullptr;
    object* alpha2 = nullptr;
    // Points into Net_players, at record 1, and is not owned.
    net_player_record* client = nullptr;
    bool m_xstr_inited = false;
};

// Three entries: id 4 takes the ship with signature 12, id 5 the one with 11 on team 1, and id 30
// belongs to nobody and is passed over without spoiling the other two.
TEST_F(MissionShips, AStandaloneServerAppliesItsGameHostsObjectSlotsAndRelaysThemToAll)
{
    become_standalone();
    // Set beforehand so that the test can see it cleared when a player takes the ship.
    alpha2->flags.set(Object::Object_Flags::Could_be_player);
    const std::string packet =
        packet_of(PKT_OBJECT_SLOTS, object_slot(4, 12, 0, 0) + object_slot(5, 11, 0, 1) + object_slot(30, 11, 0, 0) + '\0');
    receive(packet, client->p_info.addr);
    EXPECT_EQ(Players[1].objnum, OBJ_INDEX(alpha2));
    EXPECT_EQ(Players[2].objnum, OBJ_INDEX(alpha1));
    EXPECT_EQ(Net_players[2].p_info.team, 1);
    EXPECT_TRUE(alpha2->flags[Object::Object_Flags::Player_ship]);
    EXPECT_FALSE(alpha2->flags[Object::Object_Flags::Could_be_player]);
    // The relay is the packet byte for byte, the unknown id included, and it also goes back to the
    // game host that sent it.
    EXPECT_EQ(queued(1), packet);
    EXPECT_EQ(queued(2), packet);
    EXPECT_EQ(Net_players[0].state, NETPLAYER_STATE_SLOTS_ACK);

    // A team beyond the two refuses the packet.
    clear_queued();
    // With no ship assigned, an entry that was wrongly applied would show as a valid object
    // number.
    Players[2].objnum = -1;
    receive(packet_of(PKT_OBJECT_SLOTS, object_slot(5, 11, 0, 2) + '\0'), client->p_info.addr);
    EXPECT_EQ(Players[2].objnum, -1);
    EXPECT_TRUE(queued(2).empty());
    // Only the game host may send them.
    receive(packet_of(PKT_OBJECT_SLOTS, object_slot(5, 11, 0, 0) + '\0'), Net_players[2].p_info.addr);
    EXPECT_EQ(Players[2].objnum, -1);
}

// The packet is made as the master and applied as the client on the same ship, so the fields it
// restores are wiped in between. Otherwise the old values would pass for received ones.
TEST_F(MissionShips, PostSyncDataCarriesThePlayerShipsBanksToTheClients)
{
    ship& s = Ships[alpha1->instance];
    alpha1->flags.set(Object::Object_Flags::Player_ship);
    s.ets_shield_index = 5;
    s.ets_weapon_index = 6;
    s.ets_engine_index = 1;
    s.flags.set(Ship::Ship_Flags::Primary_linked);
    const int secondaries = s.weapons.num_secondary_banks;
    multi_send_post_sync_data(nullptr, false);
    const std::string packet = queued(1);
    ASSERT_GT(packet.size(), 10u);
    EXPECT_EQ(u8_at(packet, 1), 0) << "the full form";
    EXPECT_EQ(client->s_info.cur_link_status, 0);
    // Three energy settings packed 4 bits apart: 5, 6 and 1 give 0x561.
    EXPECT_EQ(Net_players[0].s_info.ship_ets, (5 << 8) | (6 << 4) | 1);

    // A client applies it; the host's own bank state stays with its record.
    become_client();
    s.ets_shield_index = s.ets_weapon_index = s.ets_engine_index = 0;
    s.flags.remove(Ship::Ship_Flags::Primary_linked);
    s.weapons.num_secondary_banks = 0;
    receive(packet, Netgame.server_addr);
    EXPECT_EQ(s.ets_shield_index, 5);
    EXPECT_EQ(s.ets_weapon_index, 6);
    EXPECT_EQ(s.ets_engine_index, 1);
    EXPECT_TRUE(s.flags[Ship::Ship_Flags::Primary_linked]);
    EXPECT_EQ(s.weapons.num_secondary_banks, secondaries);
}

// The data is checked as a whole before any of it takes effect. The deletion comes first in the
// packet, yet it must not happen when the bank data behind it is bad.
TEST_F(MissionShips, PostSyncDataBeyondAShipsBanksOrNamingAnUnknownShipChangesNothing)
{
    become_client();
    ship& s = Ships[alpha1->instance];
    const int primaries = Ship_info[static_cast<std::size_t>(s.ship_info_index)].primary_bank_count;
    // Builds a full-form packet that deletes one ship, names one ship with its class, and gives
    // that ship's banks. The closing 0x111 sets the three energy settings to 1, which tells an
    // applied packet from the 4 set below.
    const auto sync = [&](ushort signature, int primary_count) {
        std::string banks = le16(signature) + static_cast<char>(primary_count) + '\0' + '\0' + '\0';
        for (int i = 0; i < primary_count; ++i) {
            banks += le16(0);
        }
        banks += std::string(1, '\0') + le16(0x111);
        // Alpha 2 is to be deleted.
        return packet_of(PKT_POST_SYNC_DATA, std::string("\x00\x01", 2) + le16(12) + '\x01' + le16(signature) +
                                                 le16(static_cast<short>(s.ship_info_index)) + '\0' + banks);
    };
    s.ets_shield_index = 4;
    // One primary bank more than the ship's class has.
    receive(sync(11, primaries + 1), Netgame.server_addr);
    EXPECT_EQ(s.ets_shield_index, 4);
    EXPECT_NE(GameHarness::ship_object("Alpha 2"), nullptr);
    // No ship carries signature 99, so the bank data has nothing to go to and the deletion is held
    // back as well.
    receive(sync(99, 0), Netgame.server_addr);
    EXPECT_NE(GameHarness::ship_object("Alpha 2"), nullptr);
    // The sound form deletes and applies.
    receive(sync(11, 0), Netgame.server_addr);
    EXPECT_EQ(s.ets_shield_index, 1);
    EXPECT_EQ(s.weapons.num_primary_banks, 0);
}

// The ships to delete never include the one this machine flies, whose
// controls the server's button words then still work.
TEST_F(MissionShips, PostSyncDataNeverDeletesThisMachinesOwnShip)
{
    become_client();
    // Kept because the test moves this machine into Alpha 2 for a while; both pointers are put
    // back at the end.
    object* const own_before = Player_obj;
    ship* const own_ship_before = Player_ship;
    Player_obj = alpha2;
    Player_ship = &Ships[alpha2->instance];
    // One deletion, signature 12, and then an empty ship list.
    const std::string deletion = std::string("\x00\x01", 2) + le16(12) + '\0';
    receive(packet_of(PKT_POST_SYNC_DATA, deletion), Netgame.server_addr);
    EXPECT_EQ(GameHarness::ship_object("Alpha 2"), alpha2);
    EXPECT_EQ(alpha2->type, OBJ_SHIP);
    const std::string buttons = le32(0) + '\x01' + le32(1 << CYCLE_NEXT_PRIMARY);
    // There is no expectation on this packet: reaching the end is the result, since its handler
    // works on the ship that Player_obj still points at.
    receive(packet_of(PKT_BUTTON_INFO, buttons), Netgame.server_addr);
    Player_obj = own_before;
    Player_ship = own_ship_before;
}

// A bank of a class it cannot fire (none this program knows, a missile in a
// primary bank, another class in a secondary bank) refuses the data: the
// ship's banks stay what it can fire.
TEST_F(MissionShips, PostSyncDataWithABankClassTheBankCannotFireChangesNothing)
{
    become_client();
    ship& s = Ships[alpha1->instance];
    const ship_info& sip = Ship_info[static_cast<std::size_t>(s.ship_info_index)];
    ASSERT_GE(sip.primary_bank_count, 1);
    ASSERT_GE(sip.secondary_bank_count, 1);
    int laser = -1;
    int missile = -1;
    // Takes the first class of either kind, as the order of the weapon table is up to the game
    // data.
    for (int i = 0; i < weapon_info_size(); ++i) {
        const int subtype = Weapon_info[static_cast<std::size_t>(i)].subtype;
        if (subtype == WP_MISSILE && missile < 0) {
            missile = i;
        } else if (subtype == WP_LASER && laser < 0) {
            laser = i;
        }
    }
    ASSERT_GE(laser, 0);
    ASSERT_GE(missile, 0);
    const auto sync = [&](int primary, int secondary) {
        const std::string banks = le16(11) + '\x01' + '\x01' + '\0' + '\0' + le16(primary) + le16(secondary) +
                                  le16(10) + '\0' + le16(0x111);
        return packet_of(PKT_POST_SYNC_DATA, std::string("\x00\x01", 2) + le16(12) + '\x01' + le16(11) +
                                                 le16(static_cast<short>(s.ship_info_index)) + '\0' + banks);
    };
    struct refused_case {
        const char* name;
        int primary;
        int secondary;
    };
    // Exactly one of the two banks is wrong in each case, so a refusal can be put down to that
    // bank.
    const refused_case cases[] = {
        {"no primary class", -1, missile},
        {"a primary class past the table", weapon_info_size(), missile},
        {"a missile in a primary bank", missile, missile},
        {"a laser in a secondary bank", laser, laser},
    };
    const int first_primary = s.weapons.primary_bank_weapons[0];
    s.ets_shield_index = 4;
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.name);
        receive(sync(c.primary, c.secondary), Netgame.server_addr);
        EXPECT_EQ(s.ets_shield_index, 4);
        EXPECT_EQ(s.weapons.primary_bank_weapons[0], first_primary);
        EXPECT_NE(GameHarness::ship_object("Alpha 2"), nullptr) << "nothing is deleted";
    }
    // The same packet with a fitting class in both banks is applied, so the classes alone decided
    // the cases above.
    receive(sync(laser, missile), Netgame.server_addr);
    EXPECT_EQ(s.ets_shield_index, 1);
    EXPECT_EQ(s.weapons.primary_bank_weapons[0], laser);
    EXPECT_EQ(s.weapons.secondary_bank_weapons[0], missile);
}

} // namespace
