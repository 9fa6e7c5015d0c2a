// Respawn on the harness's mission: this machine hosts and flies Alpha 1, a
// participant flies Alpha 2. The tests send the death screen's requests and
// the server's notices as packets through the dispatcher and read what the
// master sent from the participant's reliable buffer.
#include "network/multi_respawn.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_packet.h"

#include "game_harness.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "net_mission.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_lookup.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

using kest::testing::GameHarness;

// Low byte first, the order the packets use: 0x0A48 becomes 0x48, 0x0A.
std::string u16(unsigned value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Copies the bits of the float unchanged, so a position can be compared byte for byte with the one
// that was sent.
std::string f32(float value)
{
    std::string bytes(4, '\0');
    std::memcpy(&bytes[0], &value, 4);
    return bytes;
}

// Builds the notice both as expected output of the master and as input for a client. Two bytes
// name the packet and its kind, then come the signature, the position, the player id, one byte
// each for the two banks and the link state, the energy setting, and the name behind a one-byte
// length with no terminator. For "Alpha 2" that makes 2 + 2 + 12 + 2 + 3 + 2 + 1 + 7 = 31 bytes.
std::string respawn_notice(unsigned sig, const vec3d& pos, unsigned player_id, int primary, int secondary, int link,
                           unsigned ets, const std::string& name)
{
    return std::string("\x07\x01", 2) + u16(sig) + f32(pos.x) + f32(pos.y) + f32(pos.z) + u16(player_id) +
           static_cast<char>(primary) + static_cast<char>(secondary) + static_cast<char>(link) + u16(ets) +
           static_cast<char>(name.size()) + name;
}

// The request does not say who asks; the receiver takes the player from the header, which
// dispatch() fills in.
std::string respawn_request(bool observer)
{
    return std::string("\x07\x02", 2) + static_cast<char>(observer ? 1 : 0);
}

// Record 0 is this machine with player id 1; record 1 is the participant with player id 4, tied to
// Players[1] and Alpha 2. All of this sits in global tables, so what SetUp fills, TearDown has to
// put back.
class Respawn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        harness = std::make_unique<GameHarness>();
        // Many tests look for Network messages through read_new_log(), so the category has to be
        // kept before anything is logged.
        harness->keep_log_category("Network");
        ASSERT_TRUE(harness->start());
        harness->set_multiplayer_host_in_player_ship();
        Netgame = netgame_info();
        Netgame.game_state = NG_STATE_IN_MISSION;
        // Two respawns are allowed: a player who has used one may come back, and one who has used
        // both is left to watch.
        Netgame.respawn = 2;
        Net_players[0].player_id = 1;
        // The names a network game's load gives every ship.
        ushort sig = 1;
        // Numbers start at 1, leaving 0 free to mean no ship, and a parse object shares its number
        // with its live ship. The first unused number is handed on afterwards, so that objects
        // created later do not repeat one.
        for (parse_object& p : Parse_object_list) {
            p.net_signature = sig++;
            if (p.ship_object != nullptr) {
                p.ship_object->net_signature = p.net_signature;
            }
        }
        multi_set_network_signature(sig, MULTI_SIG_SHIP);
        net_mission_testing::keep_team_slots();
        alpha2 = GameHarness::ship_object("Alpha 2");
        ASSERT_NE(alpha2, nullptr);
        start = GameHarness::parse_object_named("Alpha 2");
        ASSERT_NE(start, nullptr);
        net_player_record& np = Net_players[1];
        np.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE;
        np.player_id = 4;
        np.m_player = &Players[1];
        std::strcpy(Players[1].callsign, "Wingman");
        Players[1].flags = PLAYER_FLAGS_IN_USE;
        Players[1].objnum = OBJ_INDEX(alpha2);
        // Ties the player to the parse object of Alpha 2, which outlives the ship and carries the
        // count of respawns used.
        np.p_info.p_objp = start;
        // The energy setting packs three values of four bits, shields, weapons and engines from
        // high to low, so 0x0444 gives 4 to each.
        np.s_info.ship_ets = 0x0444;
        multi_respawn_ai_clear();
        multi_endgame_init();
        // Cleared before registering, so that handlers left by another test are not in the table
        // as well.
        multi_clear_packet_handlers();
        multi_register_game_packet_handlers();
        // Comes last, because the points are gathered from the ships and signatures set up above.
        multi_respawn_collect_points();
    }

    void TearDown() override
    {
        multi_clear_packet_handlers();
        // The records hold pointers into the mission, so they are reset while the harness still
        // exists; left filled, they would point at objects that are gone once it is destroyed.
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        player_record_clear(&Players[1]);
        Players[1].flags = 0;
        Netgame = netgame_info();
        multi_respawn_ai_clear();
        multi_endgame_init();
        harness.reset();
        Xstr_inited = m_xstr_inited;
    }

    // The packet as the participant of that id sent it from addr.
    static void dispatch(const std::string& packet, short from_id, const net_address& addr = net_address())
    {
        header_info hinfo;
        hinfo.id = from_id;
        hinfo.addr = addr;
        multi_dispatch_packet(reinterpret_cast<const ubyte*>(packet.data()), static_cast<int>(packet.size()), &hinfo);
        // Holds for refused packets too: a handler that drops a request must still read it to its
        // end.
        EXPECT_EQ(hinfo.bytes_processed, static_cast<int>(packet.size()));
    }

    // Alpha 2 is gone: its object is freed by the next frame.
    void lose_alpha2()
    {
        ASSERT_TRUE(harness->destroy("Alpha 2"));
        harness->step();
        ASSERT_EQ(GameHarness::ship_object("Alpha 2"), nullptr);
        // The old pointer must not be used once the object is freed. Tests that need the ship
        // again look it up by name, and what they need from the old one they must read before this
        // call.
        alpha2 = nullptr;
    }

    static std::string reliable_buffer(const net_player_record& np)
    {
        // The length is passed explicitly because packets contain zero bytes, which would end a C
        // string early.
        return std::string(reinterpret_cast<const char*>(np.s_info.reliable_buffer),
                           static_cast<std::size_t>(np.s_info.reliable_buffer_size));
    }

    static ship& ship_of(object* objp) { return Ships[objp->instance]; }

    std::unique_ptr<GameHarness> harness;
    object* alpha2 = nullptr;
    parse_object* start = nullptr;
    bool m_xstr_inited = false;
};

TEST_F(Respawn, ADeadPlayerWaitsToRespawnUntilItsRespawnsAreUsedUpOutsideADogfight)
{
    struct Row {
        unsigned used;
        bool dogfight;
        int flag;
    };
    // With two respawns allowed, one used leaves the player waiting and two make it an observer.
    // In a dogfight the count does not matter, so two used still leave it waiting.
    const Row rows[] = {
        {1, false, NETINFO_FLAG_RESPAWN_PENDING},
        {2, false, NETINFO_FLAG_OBSERVER_ONLY},
        {2, true, NETINFO_FLAG_RESPAWN_PENDING},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.used) + (row.dogfight ? " in a dogfight" : ""));
        // All rows reuse one record, so the flags and the stamp are put back first; otherwise a
        // row could pass on what the row before it left.
        Net_players[1].flags &= ~(NETINFO_FLAG_RESPAWN_PENDING | NETINFO_FLAG_OBSERVER_ONLY);
        Net_players[1].oo_send_stamp = -1;
        start->respawns_used = row.used;
        Netgame.type_flags = row.dogfight ? NG_TYPE_DOGFIGHT : 0;
        multi_respawn_note_ai(alpha2);
        EXPECT_EQ(Net_players[1].flags & (NETINFO_FLAG_RESPAWN_PENDING | NETINFO_FLAG_OBSERVER_ONLY), row.flag);
        EXPECT_EQ(stamp_until(Net_players[1].oo_send_stamp), 1000);
        // A ship with a player behind it must not enter the AI list as well, or it would be
        // brought back twice.
        EXPECT_EQ(Ai_respawns[0].pobjp, nullptr);
    }
}

TEST_F(Respawn, AnAIFlownPlayerStartComesBackLaterAndAFullListDropsIt)
{
    // With the record emptied and the player's object number gone, nobody flies Alpha 2. Its
    // player start flag is then what makes its death count for the AI list.
    Net_players[1] = net_player_record();
    Players[1].objnum = -1;
    start->flags.set(Mission::Parse_Object_Flags::SF_Player_start);
    multi_respawn_note_ai(alpha2);
    ASSERT_EQ(Ai_respawns[0].pobjp, start);
    EXPECT_EQ(stamp_until(Ai_respawns[0].timestamp), 7000);

    // Eleven more fill the list; the next death is logged and dropped.
    parse_object* other = GameHarness::parse_object_named("Beta 1");
    // Starts at 1 because entry 0 is still held by the first death.
    for (int i = 1; i < MAX_AI_RESPAWNS; ++i) {
        Ai_respawns[i].pobjp = other;
        Ai_respawns[i].timestamp = stamp_from_now(7000);
    }
    // Reading the log discards what was logged so far, so the message found next comes from the
    // call in between.
    harness->read_new_log();
    multi_respawn_note_ai(alpha2);
    EXPECT_NE(harness->read_new_log().find("the AI respawn list is full"), std::string::npos);

    // Due with its ship gone: created under the AI, players may take it, and
    // the clients are told.
    multi_respawn_ai_clear();
    Ai_respawns[0].pobjp = start;
    Ai_respawns[0].timestamp = stamp_from_now(7000);
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());
    // Record 1 was emptied above, so another connected player is needed whose buffer can receive
    // the notice.
    Net_players[2].flags = NETINFO_FLAG_CONNECTED;
    Net_players[2].player_id = 6;
    // One millisecond past the 7000 of the stamp, so the entry is due in this frame.
    stamp_ticker += 7001;
    multi_respawn_frame_server();
    object* back = GameHarness::ship_object("Alpha 2");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->flags[Object::Object_Flags::Could_be_player]);
    EXPECT_FALSE(back->flags[Object::Object_Flags::Player_ship]);
    EXPECT_EQ(Ai_respawns[0].pobjp, nullptr);
    EXPECT_EQ(start->respawns_used, 1u);
    // The notice follows what the new ship's creation told the clients.
    const std::string notice = std::string("\x07\x03", 2) + u16(start->net_signature);
    const std::string sent = reliable_buffer(Net_players[2]);
    // Guards the subtraction below: with a shorter buffer the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(sent.size(), notice.size());
    EXPECT_EQ(sent.substr(sent.size() - notice.size()), notice);
}

TEST_F(Respawn, ARespawnedShipTakesTheStoredBanksAndEnergyAndIsProtectedAndAnnounced)
{
    // Without this flag the request sent below would be refused.
    Net_players[1].flags |= NETINFO_FLAG_RESPAWN_PENDING;
    Net_players[1].s_info.cur_primary_bank = 1;
    Net_players[1].s_info.cur_secondary_bank = 1;
    Net_players[1].s_info.cur_link_status = RESPAWN_LINK_PRIMARY | RESPAWN_LINK_SECONDARY;
    Net_players[1].s_info.ship_ets = 0x0A48;
    // Above 100 on purpose: the cruise percentage checked further down must stop at 100.
    start->initial_velocity = 140;
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());

    dispatch(respawn_request(false), 4);
    object* back = GameHarness::ship_object("Alpha 2");
    ASSERT_NE(back, nullptr);
    ship& shipp = ship_of(back);
    EXPECT_EQ(Players[1].objnum, OBJ_INDEX(back));
    EXPECT_TRUE(back->flags[Object::Object_Flags::Player_ship]);
    EXPECT_FALSE(back->flags[Object::Object_Flags::Could_be_player]);
    EXPECT_TRUE(back->flags[Object::Object_Flags::Invulnerable]);
    EXPECT_EQ(stamp_until(Net_players[1].invul_timestamp), RESPAWN_PROTECTION_MS);
    EXPECT_EQ(Net_players[1].flags & (NETINFO_FLAG_RESPAWN_PENDING | NETINFO_FLAG_OBSERVER_ONLY), 0);
    // 0x0A48 splits into A, 4 and 8: 10 for shields, 4 for weapons and 8 for engines.
    EXPECT_EQ(shipp.ets_shield_index, 10);
    EXPECT_EQ(shipp.ets_weapon_index, 4);
    EXPECT_EQ(shipp.ets_engine_index, 8);
    EXPECT_TRUE(shipp.flags[Ship::Ship_Flags::Primary_linked]);
    EXPECT_TRUE(shipp.flags[Ship::Ship_Flags::Secondary_dual_fire]);
    // Bank 1 exists only on a ship with at least two banks, so the selection is checked only where
    // the fixture mission's ship has them.
    if (shipp.weapons.num_primary_banks > 1) {
        EXPECT_EQ(shipp.weapons.current_primary_bank, 1);
    }
    if (shipp.weapons.num_secondary_banks > 1) {
        EXPECT_EQ(shipp.weapons.current_secondary_bank, 1);
        EXPECT_EQ(stamp_until(shipp.weapons.next_secondary_fire_stamp[1]), 500);
    }
    EXPECT_EQ(Players[1].ci.forward_cruise_percent, 100.0f);
    EXPECT_EQ(start->respawns_used, 1u);
    EXPECT_EQ(back->net_signature, start->net_signature);

    // The notice follows what the death and the new ship's creation told
    // the clients.
    const std::string notice = respawn_notice(back->net_signature, back->pos, 4, 1, 1, 3, 0x0A48, "Alpha 2");
    const std::string sent = reliable_buffer(Net_players[1]);
    ASSERT_GE(sent.size(), notice.size());
    EXPECT_EQ(sent.substr(sent.size() - notice.size()), notice);

    // Protection ends at the first shot.
    Players[1].stats.m_p_shots_fired = 1;
    // The ticker has not moved since the respawn, so the protection cannot have run out by time;
    // the shot count is what ends it.
    multi_respawn_frame_server();
    EXPECT_FALSE(back->flags[Object::Object_Flags::Invulnerable]);
}

TEST_F(Respawn, InATeamGameTheRespawnedShipTakesTheTeamOfItsWing)
{
    // Read before the ship is lost, since its object and the wing number with it are gone
    // afterwards.
    const int wing = Ships[alpha2->instance].wingnum;
    ASSERT_GE(wing, 0);
    const int kept[2] = {TVT_wings[0], TVT_wings[1]};
    // The place of the wing in this table gives the team. With -1 in place 0 the wing can match
    // place 1 alone, so the ship must come back on team 1.
    TVT_wings[0] = -1;
    TVT_wings[1] = wing;
    Netgame.type_flags = NG_TYPE_TVT;
    Net_players[1].flags |= NETINFO_FLAG_RESPAWN_PENDING;
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());
    dispatch(respawn_request(false), 4);
    object* back = GameHarness::ship_object("Alpha 2");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ship_of(back).team, 1);
    // The table is global and not restored by TearDown, so the test puts it back itself.
    TVT_wings[0] = kept[0];
    TVT_wings[1] = kept[1];
}

TEST_F(Respawn, ARequestThePlayersDeathDidNotAllowIsIgnored)
{
    struct Row {
        const char* name;
        int flags;
        bool observer;
        const char* logged;
    };
    const Row rows[] = {
        {"a ship while only watching", NETINFO_FLAG_OBSERVER_ONLY, false, "This player shouldn't be respawning!\n"},
        {"a ship while alive", 0, false, "This player shouldn't be respawning!\n"},
        {"to watch while it may respawn", NETINFO_FLAG_RESPAWN_PENDING, true,
         "This is a respawn observer request from a player who shouldn't be respawning as an observer!\n"},
    };
    // The ship is removed once before the loop, so if one is found later, a refused request must
    // have made it.
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The flags are assigned and not added to, so nothing a previous row set can let the
        // request through; the same value is expected unchanged at the end.
        Net_players[1].flags = NETINFO_FLAG_CONNECTED | row.flags;
        harness->read_new_log();
        dispatch(respawn_request(row.observer), 4);
        const std::string log = harness->read_new_log();
        EXPECT_NE(log.find("Received respawn request for player Wingman\n"), std::string::npos);
        EXPECT_NE(log.find(row.logged), std::string::npos);
        EXPECT_EQ(GameHarness::ship_object("Alpha 2"), nullptr);
        EXPECT_EQ(Net_players[1].flags, NETINFO_FLAG_CONNECTED | row.flags);
    }
    harness->read_new_log();
    // No record has id 77, so the request is turned down before a player is looked at, with a
    // message that has no name in it.
    dispatch(respawn_request(false), 77);
    EXPECT_NE(harness->read_new_log().find("Received respawn request from unknown player!\n"), std::string::npos);
}

TEST_F(Respawn, AnObserverRequestGivesThePlayerAnObserverObject)
{
    Net_players[1].flags |= NETINFO_FLAG_OBSERVER_ONLY;
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());
    dispatch(respawn_request(true), 4);
    // All three flags are masked and compared at once: the two observer flags must be set and the
    // permission to ask must be used up.
    EXPECT_EQ(Net_players[1].flags & (NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER | NETINFO_FLAG_OBSERVER_ONLY),
              NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER);
    // Checked fatally because the number is used as an index on the next line.
    ASSERT_GE(Players[1].objnum, 0);
    const object& watcher = Objects[Players[1].objnum];
    EXPECT_EQ(watcher.type, OBJ_OBSERVER);
    EXPECT_TRUE(watcher.flags[Object::Object_Flags::Player_ship]);
    EXPECT_EQ(watcher.net_signature, 0);
    EXPECT_EQ(watcher.pos.x, 1.0f);
    EXPECT_EQ(watcher.pos.z, 1.0f);
}

// ---- Placement ----

TEST_F(Respawn, APriorityShipOfAnotherTeamServesOnlyOutsideTeamGames)
{
    object* gunship = GameHarness::ship_object("Gunship");
    object* courier = GameHarness::ship_object("Courier");
    ASSERT_NE(gunship, nullptr);
    ASSERT_NE(courier, nullptr);
    // The higher number is preferred, so the Gunship wins wherever it may serve, and the Courier
    // is chosen only when the team rule excludes the Gunship.
    ship_of(gunship).respawn_priority = 5;
    ship_of(courier).respawn_priority = 3;
    const int friendly = ship_of(courier).team;
    ship_of(gunship).team = friendly + 1;
    // Far apart, so that the random side and the moves clear of other ships
    // cannot bring a probe nearer the other one.
    gunship->pos.z += 20000.0f;
    // Collected again after the priorities are set; the collection made in SetUp did not know
    // them.
    multi_respawn_collect_points();
    ASSERT_EQ(Multi_num_respawn_priority_ships, 2);
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());

    // Without a team game the Gunship serves although its team differs. In a team game it is
    // passed over, and the probe has to end up nearer the Courier.
    for (const int type_flags : {0, NG_TYPE_TVT}) {
        SCOPED_TRACE(type_flags);
        Netgame.type_flags = type_flags;
        // A local object that is not in the ship list, so it cannot be an obstacle to its own
        // placement.
        object probe;
        probe.pos = {{{5000.0f, 5000.0f, 5000.0f}}};
        multi_respawn_position_ship(&probe, friendly);
        const object* expected = type_flags == 0 ? gunship : courier;
        const object* other = type_flags == 0 ? courier : gunship;
        EXPECT_LT(vm_vec_dist(&probe.pos, &expected->pos), vm_vec_dist(&probe.pos, &other->pos));
    }
}

TEST_F(Respawn, ThePointsAreThePlayerShipsAndThoseThatMayBecomeOne)
{
    object* alpha1 = GameHarness::ship_object("Alpha 1");
    ASSERT_NE(alpha1, nullptr);
    // The flags are changed in a copy and handed to obj_set_flags, so the object is told of the
    // change and not edited directly.
    object_flags flags = alpha2->flags;
    flags.set(Object::Object_Flags::Could_be_player);
    obj_set_flags(alpha2, flags);
    // A priority alone does not make a respawn point: the Gunship must appear in the priority list
    // while the number of points stays at two.
    Ships[GameHarness::ship_object("Gunship")->instance].respawn_priority = 2;
    multi_respawn_collect_points();
    ASSERT_EQ(Multi_respawn_point_count, 2);
    EXPECT_TRUE(vm_vec_equal(&Multi_respawn_points[0].pos, &alpha1->pos));
    EXPECT_TRUE(vm_vec_equal(&Multi_respawn_points[1].pos, &alpha2->pos));
    EXPECT_EQ(Multi_respawn_points[1].team, ship_of(alpha2).team);
    ASSERT_EQ(Multi_num_respawn_priority_ships, 1);
    EXPECT_STREQ(Multi_respawn_priority_ships[0].name, "Gunship");
}

TEST_F(Respawn, RespawnPointsAreTriedThirteenTimesForOneOfTheTeam)
{
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());
    // A team that is not the traitors', whom every point serves.
    const int team = Iff_traitor == 1 ? 2 : 1;
    // Each respawn goes on from where the last one stopped. With no point of the team, 13 tries
    // end at 13 % 5 = 3 and the next 13 at 26 % 5 = 1. With a matching point at index 2, both
    // searches stop there.
    struct Row {
        const char* name;
        int team_point; // index of the one point of team 1, -1 none
        int first;      // the point the first respawn takes
        int second;     // and the second
    };
    const Row rows[] = {
        {"no point of the team", -1, 13 % 5, 26 % 5},
        {"one point of the team", 2, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        multi_respawn_collect_points();
        // The collected points are replaced by five of the test's own, 1000 apart along x, so the
        // x position of the probe tells which one was taken.
        Multi_respawn_points.clear();
        for (int i = 0; i < 5; ++i) {
            respawn_point point;
            point.pos = {{{10000.0f + 1000.0f * static_cast<float>(i), 0.0f, 0.0f}}};
            point.team = i == row.team_point ? team : 0;
            Multi_respawn_points.push_back(point);
        }
        // The count is kept apart from the list, so it has to be set along with it.
        Multi_respawn_point_count = 5;
        object probe;
        multi_respawn_position_ship(&probe, team);
        EXPECT_EQ(probe.pos.x, Multi_respawn_points[row.first].pos.x);
        multi_respawn_position_ship(&probe, team);
        EXPECT_EQ(probe.pos.x, Multi_respawn_points[row.second].pos.x);
    }
}

TEST_F(Respawn, APositionInsideAnotherShipsDoubledBoxMovesAwayUntilItIsClear)
{
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());
    object* gunship = GameHarness::ship_object("Gunship");
    ASSERT_NE(gunship, nullptr);
    Multi_respawn_points.assign(1, respawn_point());
    // The single point lies exactly on the Gunship, so the first position tried is in conflict
    // with a ship.
    Multi_respawn_points[0].pos = gunship->pos;
    Multi_respawn_point_count = 1;
    object probe;
    // The point's own team is passed, so the search accepts it on the first try and the moves away
    // are all that is tested.
    multi_respawn_position_ship(&probe, Multi_respawn_points[0].team);
    const float dx = probe.pos.x - gunship->pos.x;
    const float dy = probe.pos.y - gunship->pos.y;
    // The first 1 m along x, then steps of 200 m along x or y.
    EXPECT_GE(std::fabs(dx) + std::fabs(dy), 199.0f);
    EXPECT_EQ(probe.pos.z, gunship->pos.z);
    for (int k = 0; k < 2; ++k) {
        // Takes the first metre off x again, so that both axes must hold whole multiples of 200; a
        // dx of -199 gives a step of -200.
        const float step = k == 0 ? dx - 1.0f : dy;
        EXPECT_NEAR(std::fmod(std::fabs(step), 200.0f), 0.0f, 0.01f);
    }
    // Clear of every ship's doubled box now.
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        const object& other = Objects[so->objnum];
        const polygon_model* pm = model_get_by_id(Ship_info[Ships[other.instance].ship_info_index].model_num);
        if (pm == nullptr) {
            continue;
        }
        vec3d offset;
        vec3d local;
        vm_vec_sub(&offset, &probe.pos, &other.pos);
        // The box is given along the axes of the model, so the offset is turned into the other
        // ship's frame before it is compared.
        vm_vec_rotate_by(&local, &offset, &other.orient);
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            // A point is inside only if it lies between the doubled limits on all three axes;
            // being outside on one is enough to be clear.
            inside = inside && local.a1d[i] > 2.0f * pm->bbox_min.a1d[i] && local.a1d[i] < 2.0f * pm->bbox_max.a1d[i];
        }
        EXPECT_FALSE(inside) << Ships[other.instance].ship_name;
    }
}

// ---- On a client ----

class RespawnClient : public Respawn
{
protected:
    void SetUp() override
    {
        // The base class sets this machine up as host first, and the lines below turn the roles
        // round, so they have to come after it.
        Respawn::SetUp();
        // The server is record 0 at its address; this machine is record 2.
        server_addr.addr[15] = 9;
        server_addr.port = 7808;
        Net_players[0].p_info.addr = server_addr;
        Net_players[0].player_id = 1;
        // Notices are accepted as the server's by this address, so tests pass the same one to
        // dispatch(); the default address stands for anyone else.
        Netgame.server_addr = server_addr;
        Net_players[2].flags = NETINFO_FLAG_CONNECTED;
        Net_players[2].player_id = 5;
        Net_players[2].m_player = &Players[2];
        Players[2].flags = PLAYER_FLAGS_IN_USE;
        Net_player = &Net_players[2];
        // With the master flag gone, the respawn code takes the client's path, although the
        // harness started as a host.
        Net_players[0].flags &= ~NETINFO_FLAG_AM_MASTER;
    }

    net_address server_addr;
};

TEST_F(RespawnClient, TheServersNoticeGivesTheShipItsSignatureAndPosition)
{
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());
    const vec3d where = {{{100.0f, 200.0f, 300.0f}}};
    // The signature differs from the one Alpha 2 had, so it can only come from the notice. The
    // name is in lower case and must still find the ship.
    dispatch(respawn_notice(0x0123, where, 4, 0, 0, 0, 0x0444, "alpha 2"), 1, server_addr);
    object* back = GameHarness::ship_object("Alpha 2");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->net_signature, 0x0123);
    EXPECT_TRUE(vm_vec_equal(&back->pos, &where));
    EXPECT_EQ(Players[1].objnum, OBJ_INDEX(back));
    // The protection is not part of the notice, and the link byte is 0, so neither flag may appear
    // on the client's ship.
    EXPECT_FALSE(back->flags[Object::Object_Flags::Invulnerable]);
    EXPECT_FALSE(ship_of(back).flags[Ship::Ship_Flags::Primary_linked]);
}

TEST_F(RespawnClient, NoticesThatNameNoPlayerNoShipOrComeFromElsewhereChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(lose_alpha2());
    struct Row {
        const char* name;
        std::string packet;
        bool from_server;
        const char* logged;
    };
    const vec3d where = {{{1.0f, 2.0f, 3.0f}}};
    const Row rows[] = {
        {"an unknown player", respawn_notice(0x0200, where, 99, 0, 0, 0, 0x0444, "Alpha 2"), true,
         "Couldn't find player to respawn!\n"},
        {"an unknown ship", respawn_notice(0x0200, where, 4, 0, 0, 0, 0x0444, "Nobody"), true,
         "Ignoring a respawn in unknown ship Nobody"},
        {"not the server", respawn_notice(0x0200, where, 4, 0, 0, 0, 0x0444, "Alpha 2"), false,
         "Ignoring a respawn notice that is not the server's"},
        {"an unknown AI ship", std::string("\x07\x03", 2) + u16(0x1EEE), true,
         "Ignoring an AI respawn of unknown parse object"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        harness->read_new_log();
        // The row decides id and address together: either the server's pair, or the participant's
        // id with an address that is not the server's.
        dispatch(row.packet, row.from_server ? 1 : 4, row.from_server ? server_addr : net_address());
        EXPECT_NE(harness->read_new_log().find(row.logged), std::string::npos);
        // Checked along with the log, since a notice could be reported as ignored and still create
        // the ship or use up a respawn.
        EXPECT_EQ(GameHarness::ship_object("Alpha 2"), nullptr);
        EXPECT_EQ(start->respawns_used, 0u);
    }
}

TEST_F(RespawnClient, TheServersAIRespawnOfAShipOutsideTheWingsMakesItAgain)
{
    parse_object* gunship = GameHarness::parse_object_named("Gunship");
    ASSERT_NE(gunship, nullptr);
    ASSERT_TRUE(harness->destroy("Gunship"));
    harness->step();
    ASSERT_EQ(GameHarness::ship_object("Gunship"), nullptr);
    // The parse object keeps its signature after the ship is gone, and that number is all this
    // notice carries to name the ship.
    dispatch(std::string("\x07\x03", 2) + u16(gunship->net_signature), 1, server_addr);
    object* back = GameHarness::ship_object("Gunship");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Ships[back->instance].wingman_status_wing, -1);
    EXPECT_TRUE(back->flags[Object::Object_Flags::Could_be_player]);
    EXPECT_EQ(gunship->respawns_used, 1u);
}

TEST_F(RespawnClient, OnlyTheLocalPlayersOwnDeathCounts)
{
    // Alpha 2 belongs to the other player here, so a client leaves the marking of that death to
    // the server.
    multi_respawn_note_ai(alpha2);
    EXPECT_EQ(Net_players[1].flags & NETINFO_FLAG_RESPAWN_PENDING, 0);
    // Now both the local player's object number and Player_obj point to Alpha 2, and the same call
    // marks record 2.
    Players[2].objnum = OBJ_INDEX(alpha2);
    Player_obj = alpha2;
    multi_respawn_note_ai(alpha2);
    EXPECT_EQ(Net_players[2].flags & NETINFO_FLAG_RESPAWN_PENDING, NETINFO_FLAG_RESPAWN_PENDING);
}

// ---- The bank state a respawn restores ----

TEST_F(Respawn, TheRecordedBankStateComesFromTheLivingShip)
{
    ship& shipp = ship_of(alpha2);
    shipp.weapons.current_primary_bank = 0;
    // No secondary bank is selected. The recording turns this into bank 0 on the ship itself as
    // well as in the record, and logs it.
    shipp.weapons.current_secondary_bank = -1;
    shipp.flags.set(Ship::Ship_Flags::Primary_linked);
    shipp.flags.remove(Ship::Ship_Flags::Secondary_dual_fire);
    shipp.ets_shield_index = 2;
    shipp.ets_weapon_index = 6;
    shipp.ets_engine_index = 4;
    harness->read_new_log();
    multi_record_bank_state(&Net_players[1], &shipp);
    EXPECT_NE(harness->read_new_log().find("bashing Alpha 2's current sbank to 0\n"), std::string::npos);
    EXPECT_EQ(shipp.weapons.current_secondary_bank, 0);
    EXPECT_EQ(Net_players[1].s_info.cur_secondary_bank, 0);
    // Only the primaries are linked, which is bit 1; linked secondaries would add 2.
    EXPECT_EQ(Net_players[1].s_info.cur_link_status, 0x01);
    // Shields 2, weapons 6 and engines 4 are packed into 0x0264, the same order a respawn unpacks.
    EXPECT_EQ(Net_players[1].s_info.ship_ets, 0x0264);

    // Nothing while the ship dies or its pilot waits to respawn.
    shipp.ets_shield_index = 9;
    // The changed shield value would give 0x0964, so an energy setting still at 0x0264 after both
    // calls shows that neither of them recorded anything.
    Net_players[1].flags |= NETINFO_FLAG_RESPAWN_PENDING;
    multi_record_bank_state(&Net_players[1], &shipp);
    // Taken off again so that in the second call the dying flag is the one reason left to record
    // nothing.
    Net_players[1].flags &= ~NETINFO_FLAG_RESPAWN_PENDING;
    shipp.flags.set(Ship::Ship_Flags::Dying);
    multi_record_bank_state(&Net_players[1], &shipp);
    EXPECT_EQ(Net_players[1].s_info.ship_ets, 0x0264);
}

} // namespace
