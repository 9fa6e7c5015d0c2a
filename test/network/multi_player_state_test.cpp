// The player state packets: participant updates, the master's word on a
// client's own ship and the pause, the packet-loss measurement and the
// statistics decision.
#include "mission_state_fixture.h"

#include "network/multi_create.h"
#include "network/multi_mvtracker.h"
#include "network/multi_pause.h"
#include "network/multi_player_state.h"

#include "mission/missionparse.h"
#include "missionui/loadout.h"
#include "object/object.h"
#include "observer/observer.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <string>

namespace {

using namespace mission_state_testing;
using kest::testing::sent_u16;
using kest::testing::sent_u32;

class PlayerStatePackets : public NetMissionTest {
protected:
    void TearDown() override
    {
        // The tracker id and the decision are globals; a decision left standing would make a later
        // test's first one be ignored.
        Multi_tracker_id = -1;
        multi_stats_decision_reset();
        NetMissionTest::TearDown();
    }
};

// Builds an update with one 16-byte entry per pair: a marker byte 0, the id, the state, ship class
// 4, a tracker id of 900 plus the id, and a closing byte. 0xFF in place of a marker ends the list,
// so n entries make 1 + n * 16 + 1 bytes with the packet type.
multi_packet_builder netplayer_update(std::initializer_list<std::pair<short, int>> entries)
{
    multi_packet_builder packet(PKT_NETPLAYER_UPDATE);
    for (const auto& [id, state] : entries) {
        packet.add_ubyte(0);
        packet.add_ushort(static_cast<ushort>(id));
        packet.add_int(state);
        packet.add_int(4);
        packet.add_int(900 + id);
        packet.add_ubyte(0);
    }
    packet.add_ubyte(0xFF);
    return packet;
}

TEST_F(PlayerStatePackets, AClientSpeaksForItselfAndTheMasterAnswersWithTheList)
{
    make_client();
    Net_player->state = 6;
    Net_player->p_info.ship_class = 2;
    Multi_tracker_id = 1234;
    multi_send_netplayer_update(nullptr);
    const std::vector<ubyte> own = unreliable_to(1);
    // A client sends one entry, its own: 1 + 16 + 1 bytes. The id is at offset 2, after the packet
    // type and the marker.
    ASSERT_EQ(own.size(), 18u);
    EXPECT_EQ(sent_u16(own, 2), CLIENT_ID);
    EXPECT_EQ(sent_u32(own, 4), 6u);
    EXPECT_EQ(sent_u32(own, 8), 2u);
    EXPECT_EQ(sent_u32(own, 12), 1234u);
    EXPECT_EQ(own[17], 0xFF);

    // The master takes only the sender's own entry, then tells everybody.
    make_master();
    // Drops the client's packet from above, so that the sizes checked below belong to the master's
    // answer.
    clear_sent();
    Net_players[2].state = 3;
    // The refused entries are still read to their end; otherwise the entry after them would be
    // read from the wrong offset. The return value is the number of bytes consumed.
    EXPECT_EQ(receive(netplayer_update({{OTHER_ID, 9}, {CLIENT_ID, 6}, {SERVER_ID, 9}}), 1), 1 + 3 * 16 + 1);
    EXPECT_EQ(Net_players[1].state, 6);
    EXPECT_EQ(Net_players[1].tracker_player_id, 900 + CLIENT_ID);
    EXPECT_EQ(Net_players[1].p_info.ship_class, 4);
    EXPECT_EQ(Net_players[2].state, 3) << "another participant's entry from a client";
    EXPECT_EQ(Net_players[0].state, 0) << "the master's own";
    for (int record : {1, 2}) {
        EXPECT_EQ(unreliable_to(record).size(), 1u + 3u * 16u + 1u) << record;
    }

    // A client takes every entry but its own from its server.
    make_client();
    receive(netplayer_update({{OTHER_ID, 7}, {CLIENT_ID, 1}, {SERVER_ID, 2}}), 0);
    EXPECT_EQ(Net_players[2].state, 7);
    EXPECT_EQ(Net_players[0].state, 2);
    // The server's entry said 1 for this client, but the 6 it had before stays.
    EXPECT_EQ(Net_players[1].state, 6);
}

TEST_F(PlayerStatePackets, ClientUpdatesCarryThePauseOrTheShipsState)
{
    make_master();
    ASSERT_NO_FATAL_FAILURE(seat_in_ship(1, "Alpha 2"));
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    ship& alpha2_ship = Ships[alpha2->instance];
    Multi_pause_active = true;
    // The packet names the participant who paused, not the one it is sent to.
    Multi_pause_pauser = &Net_players[2];
    Net_players[1].loss_percent = 12;
    multi_send_client_update(&Net_players[1]);
    const std::vector<ubyte> paused = unreliable_to(1);
    // Packet type, flag byte 0x1, two bytes of id and four of loss percentage.
    ASSERT_EQ(paused.size(), 8u) << "a paused game carries no ship state";
    EXPECT_EQ(paused[1], 0x1);
    EXPECT_EQ(sent_u16(paused, 2), OTHER_ID);
    EXPECT_EQ(sent_u32(paused, 4), 12u);
    // With the pause over, the same call takes the other branch and sends flag 0x2 with the ship's
    // state.
    Multi_pause_active = false;
    Multi_pause_pauser = nullptr;

    // Hulls below one percent but above none show as 1.
    for (const auto& [fraction, percent] : {std::pair<float, int>{0.004f, 1}, {0.0f, 0}, {0.505f, 50}}) {
        clear_sent();
        alpha2->hull_strength = fraction * alpha2_ship.ship_max_hull_strength;
        multi_send_client_update(&Net_players[1]);
        const std::vector<ubyte> sent = unreliable_to(1);
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(sent[1], 0x2);
        // The hull is cut to whole percent, so 0.505 gives 50. The 0.4 percent hull is raised to 1
        // so that a living ship does not look destroyed.
        EXPECT_EQ(sent[2], percent) << fraction;
    }

    // On the client: the ship's state applies to the player's ship, but a
    // subsystem list unlike the class's leaves the subsystems.
    make_client();
    const int subsystems = Ship_info[static_cast<std::size_t>(Player_ship->ship_info_index)].n_subsystems;
    ship_subsys* first = Player_ship->subsys_list.next;
    ASSERT_NE(first, &Player_ship->subsys_list);
    first->current_hits = first->max_hits;
    // The wrong count goes first, while the subsystem still has full hits. In the other order the
    // matching list would already have halved them, and an untouched subsystem could not be told
    // from a changed one.
    for (int count : {subsystems + 1, subsystems}) {
        multi_packet_builder update(PKT_CLIENT_UPDATE);
        update.add_ubyte(0x2);
        update.add_ubyte(25);
        update.add_ubyte(0);
        update.add_ushort(static_cast<ushort>(count));
        for (int i = 0; i < count; ++i) {
            update.add_ubyte(50);
        }
        update.add_ubyte(0);
        update.add_float(12.5f);
        update.add_ubyte(1);
        update.add_short(3);
        update.add_int(7);
        // A list of the wrong length is read through all the same, which keeps the energy,
        // ammunition and loss fields behind it aligned. Those apply in both rounds.
        EXPECT_EQ(receive(update, 0), update.size());
        EXPECT_FLOAT_EQ(Player_obj->hull_strength, 0.25f * Player_ship->ship_max_hull_strength);
        EXPECT_FLOAT_EQ(Player_ship->weapon_energy, 12.5f);
        EXPECT_EQ(Player_ship->weapons.secondary_bank_ammo[0], 3);
        EXPECT_EQ(Net_player->client_loss_percent, 7);
        EXPECT_FLOAT_EQ(first->current_hits, count == subsystems ? 0.5f * first->max_hits : first->max_hits)
            << count;
    }
}

TEST_F(PlayerStatePackets, TheLossReportMeasuresWhatArrivedOfWhatWasSent)
{
    make_client();
    Net_player->received_bytes = 640;
    multi_send_packet_loss_report();
    const std::vector<ubyte> report = reliable_to(1);
    ASSERT_EQ(report.size(), 5u);
    EXPECT_EQ(sent_u32(report, 1), 640u);

    make_master();
    struct loss_case {
        int sent;
        int received;
        int loss;
    };
    // The loss is the missing share of the bytes sent, cut to whole percent: 1000 sent and 333
    // received leaves 667, so 66. With nothing sent the result is 0, whatever the client reports.
    for (const loss_case& c : {loss_case{1000, 333, 66}, {1000, 1000, 0}, {640, 480, 25}, {0, 0, 0}, {0, 50, 0}}) {
        Net_players[1].sent_bytes = c.sent;
        multi_packet_builder packet(PKT_PACKET_LOSS_REPORT);
        packet.add_int(c.received);
        EXPECT_EQ(receive(packet, 1), 5);
        EXPECT_EQ(Net_players[1].loss_percent, c.loss) << c.sent << " " << c.received;
        EXPECT_EQ(Net_players[1].received_bytes, c.received);
        // Each measurement restarts the count, so the next report covers only what is sent from
        // here on.
        EXPECT_EQ(Net_players[1].sent_bytes, 0);
    }
    // A count below 0 is kept but measures nothing.
    Net_players[1].sent_bytes = 100;
    multi_packet_builder negative(PKT_PACKET_LOSS_REPORT);
    negative.add_int(-4);
    receive(negative, 1);
    EXPECT_EQ(Net_players[1].received_bytes, -4);
    EXPECT_EQ(Net_players[1].loss_percent, 0);
    // The sent count is not restarted, as no measurement took place.
    EXPECT_EQ(Net_players[1].sent_bytes, 100);
}

// An observer's viewpoint follows its updates; a participant that is no
// observer cannot move its ship with one.
TEST_F(PlayerStatePackets, ObserverUpdatesMoveOnlyAnObserversViewpoint)
{
    make_master();
    ASSERT_NO_FATAL_FAILURE(seat_in_ship(1, "Alpha 2"));
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    object* gunship = GameHarness::ship_object("Gunship");
    const auto update = [&](const vec3d& where) {
        multi_packet_builder packet(PKT_OBSERVER_UPDATE);
        ubyte pos[10] = {};
        // The packing function takes a pointer that it can also write through when unpacking, so
        // it gets a copy of the constant position.
        vec3d p = where;
        multi_pack_unpack_position(true, pos, &p);
        ubyte orient[6] = {};
        angles a{};
        multi_pack_unpack_orient(true, orient, &a);
        packet.add_bytes(pos, 10);
        packet.add_bytes(orient, 6);
        packet.add_ushort(gunship->net_signature);
        return packet;
    };
    const vec3d far_off{{{500.0f, 0.0f, 0.0f}}};
    const vec3d before = alpha2->pos;
    for (bool observer_flag : {false, true}) {
        Net_players[1].flags = observer_flag ? (NETINFO_FLAG_CONNECTED | NETINFO_FLAG_OBSERVER) : NETINFO_FLAG_CONNECTED;
        // 19 bytes: the packet type, 10 of position, 6 of orientation and 2 of signature.
        EXPECT_EQ(receive(update(far_off), 1), 19);
        EXPECT_EQ(alpha2->pos.x, before.x) << "a ship is no viewpoint, flagged or not";
    }
    EXPECT_EQ(Net_players[1].oo_target_objnum, -1);

    // The record keeps the observer flag from the loop's second round. Only the object changes
    // now, from the ship to a real viewpoint, and that is what lets the update through.
    const int viewpoint = observer_create();
    ASSERT_GE(viewpoint, 0);
    Players[1].objnum = viewpoint;
    receive(update(far_off), 1);
    // Packing rounds the position, hence the tolerance.
    EXPECT_NEAR(Objects[viewpoint].pos.x, 500.0f, 1.0f);
    EXPECT_NEAR(Net_players[1].view_position.x, 500.0f, 1.0f);
    // The packet carries the target's network signature; the receiver turns it into a local object
    // index.
    EXPECT_EQ(Net_players[1].oo_target_objnum, OBJ_INDEX(gunship));
    obj_delete(viewpoint);
}

// The team entry list: the local team's indices, up to 40, each naming a
// slot of the team's wings; the rest is read and passed over.
TEST_F(PlayerStatePackets, TeamEntryListsKeepTheLocalTeamsValidSlots)
{
    make_client();
    // At least one list is in the packet even when the mission sets no teams.
    const int teams = std::max(Num_teams, 1);
    multi_packet_builder packet(PKT_TEAM_ENTRY_LIST);
    packet.add_int(45);
    for (int i = 0; i < 45; ++i) {
        const int slots = MAX_WING_BLOCKS * MAX_WING_BLOCK_SLOTS;
        // Three of the first 40 entries name no slot: -1, a number far too large, and the slot
        // count itself, which is one past the last valid index.
        packet.add_int(i == 3 ? -1 : i == 5 ? 100000 : i == 7 ? slots : i % slots);
    }
    // The lists of the other teams follow in the same packet and have to be read although nothing
    // of them is kept.
    for (int team = 1; team < teams; ++team) {
        packet.add_int(1);
        packet.add_int(0);
    }
    EXPECT_EQ(receive(packet, 0), packet.size());
    ASSERT_EQ(Multi_team_entry_slots.size(), 37u) << "40 kept, less the three that name no slot";
    EXPECT_EQ(Multi_team_entry_slots[0], &Ss_wings_teams[0][0].entries[0]);
    // Entry 3 was dropped, so index 4 moves up to position 3. With four slots to a wing it is the
    // first slot of the second wing.
    EXPECT_EQ(Multi_team_entry_slots[3], &Ss_wings_teams[0][1].entries[0]) << "index 4";

    // A count no packet can hold refuses the rest.
    multi_packet_builder huge(PKT_TEAM_ENTRY_LIST);
    huge.add_int(100000);
    EXPECT_EQ(receive(huge, 0), MULTI_PACKET_DROP_REST);
}

TEST_F(PlayerStatePackets, OnlyTheFirstStatisticsDecisionCounts)
{
    make_client();
    multi_packet_builder accepted(PKT_STORE_STATS);
    accepted.add_ubyte(1);
    multi_stats_toss();
    EXPECT_EQ(Multi_stats_decision, 0);
    EXPECT_TRUE(reliable_to(1).empty()) << "a client that is no host sends no decision";
    // The late packet is consumed, two bytes in all, but the toss made before it stands.
    EXPECT_EQ(receive(accepted, 0), 2);
    EXPECT_EQ(Multi_stats_decision, 0);

    // The reset reopens the decision, so the same packet now takes effect.
    multi_stats_decision_reset();
    receive(accepted, 0);
    EXPECT_EQ(Multi_stats_decision, 1);

    // The host's decision goes to every client.
    make_master();
    multi_stats_decision_reset();
    multi_stats_accept();
    multi_stats_toss();
    EXPECT_EQ(Multi_stats_decision, 1);
    // The toss after the acceptance neither changes the decision nor sends a packet of its own.
    EXPECT_EQ(reliable_to(2), (std::vector<ubyte>{PKT_STORE_STATS, 1}));
}

} // namespace
