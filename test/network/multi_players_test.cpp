/*
 * Checks what happens when a participant is removed: what becomes of the ship, whether its start
 * is queued for an AI respawn, who hosts next and which notices go out. The first group of tests
 * runs a mission in the game harness and looks at objects and the respawn queue. The second uses
 * loopback peers and looks at the bytes waiting in the reliable buffers of those who stay. Both
 * work on the global tables Net_players, Players and Netgame, so each test starts from freshly
 * filled records.
 */
#include "network/multi_players.h"

#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_packet.h"
#include "network/multi_respawn.h"

#include "net_game.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "game_harness.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

using kest::testing::GameHarness;
using namespace net_game_testing;

// A participant who flies Alpha 2 of the harness's mission, hosted by the
// player's machine.
class Removal : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        harness = std::make_unique<GameHarness>();
        ASSERT_TRUE(harness->start());
        harness->set_multiplayer_host_in_player_ship();
        Netgame.game_state = NG_STATE_IN_MISSION;
        Netgame.respawn = 2;
        alpha2 = GameHarness::ship_object("Alpha 2");
        ASSERT_NE(alpha2, nullptr);
        // Ties record 1 to the ship in two ways: through Players[1].objnum to the living object,
        // and through p_objp to the mission's start, which is what an AI respawn would bring back.
        net_player_record& np = Net_players[1];
        np.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE;
        np.player_id = 4;
        np.m_player = &Players[1];
        std::strcpy(Players[1].callsign, "Wingman");
        Players[1].flags = PLAYER_FLAGS_IN_USE;
        Players[1].objnum = OBJ_INDEX(alpha2);
        np.p_info.p_objp = GameHarness::parse_object_named("Alpha 2");
        ASSERT_NE(np.p_info.p_objp, nullptr);
        multi_respawn_ai_clear();
        multi_endgame_init();
    }

    void TearDown() override
    {
        // The records point to the mission's parse objects, so they are emptied before the harness
        // is destroyed.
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

    // Follows the object to its ship and the ship to its AI record, so the object must be a living
    // ship.
    ai_info& ai_of(object* objp) { return Ai_info[Ships[objp->instance].ai_index]; }

    std::unique_ptr<GameHarness> harness;
    object* alpha2 = nullptr;
    bool m_xstr_inited = false;
};

TEST_F(Removal, AParticipantsShipStaysInTheMissionUnderAI)
{
    // The flags and the target are set to the opposite of what the removal should leave, so a
    // removal that does nothing fails the checks.
    object_flags flags = alpha2->flags;
    flags.set(Object::Object_Flags::Player_ship);
    flags.set(Object::Object_Flags::Invulnerable);
    flags.remove(Object::Object_Flags::Could_be_player);
    obj_set_flags(alpha2, flags);
    ai_set_target_object(&ai_of(alpha2), OBJ_INDEX(GameHarness::ship_object("Alpha 1")));

    // The second argument is a kick reason; -1 stands for an ordinary departure.
    multi_remove_player(1, -1);
    EXPECT_FALSE(MULTI_CONNECTED(Net_players[1]));
    EXPECT_FALSE(Players[1].flags & PLAYER_FLAGS_IN_USE);
    EXPECT_EQ(alpha2->type, OBJ_SHIP);
    EXPECT_TRUE(alpha2->flags[Object::Object_Flags::Could_be_player]);
    EXPECT_FALSE(alpha2->flags[Object::Object_Flags::Player_ship]);
    EXPECT_FALSE(alpha2->flags[Object::Object_Flags::Invulnerable]);
    EXPECT_EQ(ai_of(alpha2).target_objnum, -1);
    // The ship lives on, so no replacement is queued.
    EXPECT_EQ(Ai_respawns[0].pobjp, nullptr);
}

// A participant whose ship died: in a cooperative game with respawns left its
// start comes back as an AI ship 7000 ms later, not while a ship of that name
// is present; in a dogfight never.
TEST_F(Removal, ADeadPlayersStartIsQueuedForAnAIRespawnInACooperativeGame)
{
    parse_object* start = Net_players[1].p_info.p_objp;
    start->flags.set(Mission::Parse_Object_Flags::SF_Player_start);
    // The dogfight goes first because the queue must still be empty when the cooperative round
    // adds its entry.
    for (const bool dogfight : {true, false}) {
        SCOPED_TRACE(dogfight);
        Netgame.type_flags = dogfight ? NG_TYPE_DOGFIGHT : 0;
        // The previous round's removal cleared the record, so it is filled again.
        Net_players[1].flags = NETINFO_FLAG_CONNECTED;
        Net_players[1].m_player = &Players[1];
        Net_players[1].p_info.p_objp = start;
        Players[1].objnum = -1; // the ship died
        multi_remove_player(1, -1);
        if (dogfight) {
            EXPECT_EQ(Ai_respawns[0].pobjp, nullptr);
        }
    }
    ASSERT_EQ(Ai_respawns[0].pobjp, start);
    EXPECT_EQ(stamp_until(Ai_respawns[0].timestamp), 7000);
    EXPECT_EQ(Ai_respawns[1].pobjp, nullptr);

    // One millisecond past the delay. The object of Alpha 2 was not deleted, only unlinked from
    // the player, so a ship of that name is present and the respawn is put off by another 1000 ms.
    stamp_ticker += 7001;
    multi_respawn_frame_server();
    ASSERT_EQ(Ai_respawns[0].pobjp, start);
    EXPECT_EQ(stamp_until(Ai_respawns[0].timestamp), 1000);
}

TEST_F(Removal, AStartWithoutRespawnsLeftIsNotQueued)
{
    parse_object* start = Net_players[1].p_info.p_objp;
    start->flags.set(Mission::Parse_Object_Flags::SF_Player_start);
    // Equal to the Netgame.respawn of 2 set by the fixture, so none are left.
    start->respawns_used = 2;
    Players[1].objnum = -1;
    multi_remove_player(1, -1);
    EXPECT_EQ(Ai_respawns[0].pobjp, nullptr);
}

// A respawned ship keeps its protection until the protection runs out or its
// pilot fires in this mission.
TEST_F(Removal, RespawnProtectionEndsWhenItRunsOutOrThePilotFires)
{
    struct Row {
        const char* name;
        int protection_ms; // -1: unset
        unsigned shots;
        bool protected_after;
    };
    const Row rows[] = {
        {"no protection stamp", -1, 0, false},
        {"protection running", 5000, 0, true},
        {"protection over", 0, 0, false},
        {"fired while protected", 5000, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An earlier row may have taken the protection away, so it is given back for each one.
        object_flags flags = alpha2->flags;
        flags.set(Object::Object_Flags::Invulnerable);
        obj_set_flags(alpha2, flags);
        // An unset stamp ends the protection just like one that has run out: invulnerability needs
        // a running stamp.
        Net_players[1].invul_timestamp = row.protection_ms < 0 ? -1 : stamp_from_now(row.protection_ms);
        Players[1].stats.m_p_shots_fired = row.shots;
        multi_respawn_frame_server();
        EXPECT_EQ(alpha2->flags[Object::Object_Flags::Invulnerable], row.protected_after);
    }
}

class Departure : public NetGameTest {
protected:
    // Whether a record's reliable buffer holds the bytes.
    static bool buffered(const net_player_record& np, const std::string& bytes)
    {
        // Built with an explicit length, because the buffer holds zero bytes that would end a C
        // string early.
        const std::string buffer(reinterpret_cast<const char*>(np.s_info.reliable_buffer),
            static_cast<std::size_t>(np.s_info.reliable_buffer_size));
        return buffer.find(bytes) != std::string::npos;
    }

    // One peer per participant, as an incoming datagram is matched to its record by address.
    FakePeer a{LoopbackFamily::V4Mapped};
    FakePeer b{LoopbackFamily::V4Mapped};
    FakePeer c{LoopbackFamily::V4Mapped};
};

// A standalone server's game host leaves: in the mission the connected
// participant of the lowest index takes over; before it the game ends.
TEST_F(Departure, AStandaloneGameHostLeavingPassesTheRoleOrEndsTheGame)
{
    for (const int state : {NG_STATE_IN_MISSION, NG_STATE_BRIEFING}) {
        SCOPED_TRACE(state);
        // The framework has already set the fixture up, so it is torn down first; each round then
        // begins with a new game.
        TearDown();
        SetUp();
        make_master(true);
        Netgame.game_state = state;
        net_player_record& host = add_participant(1, a.address(), "Boss", 3);
        host.flags |= NETINFO_FLAG_GAME_HOST;
        Netgame.host = &host;
        // Index 3 joins before index 2, so taking the first to join would pick the wrong
        // successor.
        add_participant(3, b.address(), "Third", 5);
        add_participant(2, c.address(), "Second", 4);
        multi_remove_player(1, -1);
        if (state == NG_STATE_IN_MISSION) {
            EXPECT_TRUE(Net_players[2].flags & NETINFO_FLAG_GAME_HOST);
            EXPECT_FALSE(Net_players[3].flags & NETINFO_FLAG_GAME_HOST);
            // The flag and the pointer both name the host and have to move together.
            EXPECT_EQ(Netgame.host, &Net_players[2]);
            EXPECT_FALSE(multi_game_exit_pending());
        } else {
            EXPECT_TRUE(Multi_endgame.server_ending);
            EXPECT_EQ(Multi_endgame.error_code, MULTI_END_ERROR_HOST_LEFT);
            // Every client is told why: no notice, error 8.
            EXPECT_TRUE(buffered(Net_players[2], std::string("\xD9\xFF\x08", 3)));
            EXPECT_TRUE(buffered(Net_players[3], std::string("\xD9\xFF\x08", 3)));
        }
    }
}

TEST_F(Departure, AKickedParticipantsRemovalSendsNoLeaveNotice)
{
    for (const bool kicked : {true, false}) {
        SCOPED_TRACE(kicked);
        TearDown();
        SetUp();
        make_master(false);
        net_player_record& leaver = add_participant(1, a.address(), "Leaver", 3);
        add_participant(2, b.address(), "Stayer", 4);
        if (kicked) {
            leaver.flags |= NETINFO_FLAG_KICKED;
            leaver.s_info.kick_reason = 0;
        }
        multi_remove_player(1, kicked ? 0 : -1);
        EXPECT_FALSE(MULTI_CONNECTED(Net_players[1]));
        // The notice is the packet type, 0xFF where a kick has its reason, and the leaver's id 3
        // with the low byte first.
        EXPECT_EQ(buffered(Net_players[2], std::string("\xC2\xFF\x03\x00", 4)), !kicked);
        // Looks for the bare type byte too, so a notice with other contents would also be noticed.
        EXPECT_EQ(buffered(Net_players[2], std::string(1, '\xC2')), !kicked);
    }
}

TEST_F(Departure, AKickForAMissingBuiltinMissionEndsTheLocalGame)
{
    make_client(1, a);
    std::strcpy(Game_current_mission_filename, "duel.mv2");
    // The length is given because the datagram starts and ends with a zero byte. The byte after
    // the packet type is 2 here, the kick reason, instead of 0xFF.
    ASSERT_TRUE(a.send_raw(transport_port(), std::string("\0\xC2\x02\x07\x00", 5)));
    ASSERT_TRUE(pump_until([] {
        multi_read_incoming();
        return multi_game_exit_pending();
    }));
    EXPECT_EQ(Multi_endgame.notify_code, MULTI_END_NOTIFY_KICKED_CANT_XFER);
    // Reading the packet only marks the game as ending; the next frame carries that out and shows
    // the message.
    multi_frame();
    EXPECT_EQ(popup_text(), "You were kicked because you do not have the builtin mission duel.mv2");
}

// A client's leave notice takes only the client itself out of the game,
// whatever id it names.
TEST_F(Departure, TheMasterRemovesOnlyTheClientThatSentTheLeaveNotice)
{
    make_master(false);
    add_participant(1, a.address(), "Sender", 5);
    add_participant(2, b.address(), "Named", 6);
    // Sent from the address of id 5 while the notice names id 6.
    ASSERT_TRUE(a.send_raw(transport_port(), std::string("\0\xC2\xFF\x06\x00", 5)));
    ASSERT_TRUE(pump_until([] {
        multi_read_incoming();
        return !MULTI_CONNECTED(Net_players[1]);
    }));
    EXPECT_TRUE(MULTI_CONNECTED(Net_players[2]));
    // The others hear that the sender left.
    EXPECT_TRUE(buffered(Net_players[2], std::string("\xC2\xFF\x05\x00", 4)));
}

} // namespace
