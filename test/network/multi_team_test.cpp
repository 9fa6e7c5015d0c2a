/*
 * Checks team assignment in a team game: the even split, joins, captains and their loss, locked
 * players and the scaled score. The tests set teams and captains straight in the player records,
 * then call the team functions or feed in a packet as if sent from a player's address. Changes are
 * decided on the master, which queues an update for the others; a client sends a request and waits
 * for that update. The small packet builders serve both to make input and to state the expected
 * output.
 */
#include "network/multi_team.h"

#include "network/multi_endgame.h"
#include "network/multi_packet.h"
#include "network/multi_players.h"

#include "net_game.h"
#include "net_packets.h"

#include "playerman/player.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace net_game_testing;
using kest::testing::loopback_address;

// Gives each record its own port, 7402 for record 2, so a test picks the sender of a packet by
// picking the index.
net_address address_of(int index)
{
    return loopback_address(LoopbackFamily::V4Mapped, static_cast<ushort>(7400 + index));
}

// The byte after the type tells the two forms apart: 1 for a request, 0 for an update. A request
// then carries a two-byte player id and a four-byte team.
std::string team_request(short id, int team)
{
    return std::string{static_cast<char>(PKT_TEAM_CHANGE), '\1'} + le16(id) + le32(team);
}

// Bit 0 is the team and bit 1 marks the captain, so 3 is the captain of team 1 and 2 the captain
// of team 0.
struct team_entry {
    short id;
    int bits;
};

std::string team_update(std::initializer_list<team_entry> entries)
{
    std::string packet{static_cast<char>(PKT_TEAM_CHANGE), '\0'};
    for (const team_entry& e : entries) {
        // Each entry opens with a zero byte and the list ends with 0xFF, so no count is sent.
        packet += '\0' + le16(e.id) + static_cast<char>(e.bits);
    }
    return packet + '\xFF';
}

bool captain(int index)
{
    return (Net_players[index].flags & NETINFO_FLAG_TEAM_CAPTAIN) != 0;
}

bool locked(int index)
{
    return (Net_players[index].flags & NETINFO_FLAG_TEAM_LOCKED) != 0;
}

class Teams : public NetGameTest {
protected:
    // A team game hosted by a playing master (record 0, id 30000) with
    // members at records 1 .. count (ids 10 + index).
    void team_game(int count, bool standalone = false)
    {
        make_master(standalone);
        Netgame.type_flags = NG_TYPE_TVT;
        for (int i = 1; i <= count; ++i) {
            add_participant(i, address_of(i), ("P" + std::to_string(i)).c_str(), static_cast<short>(10 + i));
        }
        // Adding participants may queue packets, so the queue is cleared to leave just what the
        // test causes.
        clear_queued();
    }

    // Changes the record alone: no packet is sent and no captain is chosen, which lets a test
    // build any starting position.
    static void set(int index, int team, bool is_captain)
    {
        Net_players[index].p_info.team = team;
        if (is_captain) {
            Net_players[index].flags |= NETINFO_FLAG_TEAM_CAPTAIN;
        } else {
            Net_players[index].flags &= ~NETINFO_FLAG_TEAM_CAPTAIN;
        }
    }
};

TEST_F(Teams, AResetSplitsTheMembersEvenlyAndMakesEachTeamsFirstMemberCaptain)
{
    team_game(5);
    Net_players[5].flags |= NETINFO_FLAG_OBSERVER; // watches: no member
    for (int i = 0; i <= 5; ++i) {
        Net_players[i].flags |= NETINFO_FLAG_TEAM_LOCKED;
    }
    multi_team_reset();
    // Five members remain without the observer. Half of five rounded down is two, so records 0 and
    // 1 form team 0 and the next three team 1, with records 0 and 2 as captains.
    const int teams[] = {0, 0, 1, 1, 1, 0};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(Net_players[i].p_info.team, teams[i]) << i;
        EXPECT_EQ(captain(i), i == 0 || i == 2) << i;
        EXPECT_FALSE(locked(i)) << i;
    }
    int team0 = -1;
    int team1 = -1;
    multi_team_get_player_counts(&team0, &team1);
    EXPECT_EQ(team0, 2);
    EXPECT_EQ(team1, 3);
    // The update lists every connected record, the observer too.
    EXPECT_EQ(queued(1), team_update({{30000, 2}, {11, 0}, {12, 3}, {13, 1}, {14, 1}, {15, 0}}));

    // A single member is the captain of team 0.
    become_fresh_machine();
    team_game(0);
    multi_team_reset();
    EXPECT_EQ(Net_players[0].p_info.team, 0);
    EXPECT_TRUE(captain(0));
}

TEST_F(Teams, OnlyTheGameHostMovesALockedPlayer)
{
    team_game(3, true);
    Net_players[1].flags |= NETINFO_FLAG_GAME_HOST;
    set(1, 0, true);
    set(2, 1, true);
    set(3, 0, false);
    Net_players[3].flags |= NETINFO_FLAG_TEAM_LOCKED;

    const std::unique_ptr<kest::testing::LogCapture> log = capture_network_log();
    // Record 2 is a captain and even of the team asked for, yet the lock on record 3 stops it. The
    // same request from the game host passes and leaves the lock in place.
    receive(team_request(13, 1), address_of(2));
    EXPECT_EQ(Net_players[3].p_info.team, 0);
    receive(team_request(13, 1), address_of(1));
    EXPECT_EQ(Net_players[3].p_info.team, 1);
    EXPECT_TRUE(locked(3));
    EXPECT_EQ(u8_at(queued(2), 0), PKT_TEAM_CHANGE);
    // A team that is neither 0 nor 1, and players nobody knows, change nothing.
    receive(team_request(13, 7), address_of(1));
    receive(team_request(99, 0), address_of(1));
    EXPECT_EQ(Net_players[3].p_info.team, 1);
    const std::string text = log->text();
    EXPECT_NE(text.find("MULTI TEAM : Server ignoring team change request because player is locked\n"),
        std::string::npos);
    EXPECT_NE(text.find("MULTI TEAM : Server changing player P3 to team 1 from client request\n"), std::string::npos);
    EXPECT_NE(text.find("Could not find player to process team change request !\n"), std::string::npos);
}

TEST_F(Teams, AJoinerGoesToTeamZeroUnlessItHasMore)
{
    team_game(3);
    set(0, 0, true);
    set(1, 1, true);
    set(2, 0, false); // team 0 now leads 2 to 1
    // Team 0 has two members against one, so the joiner goes to team 1 and the update is queued.
    multi_team_handle_join(&Net_players[3]);
    EXPECT_EQ(Net_players[3].p_info.team, 1);
    EXPECT_FALSE(locked(3));
    EXPECT_EQ(u8_at(queued(1), 0), PKT_TEAM_CHANGE);

    set(3, 1, false);
    add_participant(4, address_of(4), "P4", 14);
    // The teams now stand at two each, and a tie goes to team 0.
    multi_team_handle_join(&Net_players[4]);
    EXPECT_EQ(Net_players[4].p_info.team, 0);

    // Observers and games without teams place nobody.
    add_participant(5, address_of(5), "P5", 15).flags |= NETINFO_FLAG_OBSERVER;
    Net_players[5].p_info.team = 1;
    multi_team_handle_join(&Net_players[5]);
    EXPECT_EQ(Net_players[5].p_info.team, 1);
}

TEST_F(Teams, PointsAreScaledBySkillTruncatedTowardZeroAndLoggedUnscaled)
{
    team_game(1);
    Multi_team_score[0] = Multi_team_score[1] = 0;
    Game_skill_level = 0; // multiplier 0.2
    const std::unique_ptr<kest::testing::LogCapture> log = capture_network_log();
    // 7 * 0.2 = 1.4 is cut to 1, and -1.4 becomes -1 where rounding down would give -2. Team 2
    // does not exist, so the third call adds nothing.
    multi_team_add_points(7, 1);
    multi_team_add_points(-7, 0);
    multi_team_add_points(7, 2);
    EXPECT_EQ(Multi_team_score[1], 1);
    EXPECT_EQ(Multi_team_score[0], -1);
    EXPECT_NE(log->text().find("TVT : adding 7 points to team 1 (total == 1)\n"), std::string::npos);
    EXPECT_NE(log->text().find("TVT : adding -7 points to team 0 (total == -1)\n"), std::string::npos);
    // The scores are globals, so they are put back to zero for later tests.
    Multi_team_score[0] = Multi_team_score[1] = 0;
}

TEST_F(Teams, ACaptainLeavingAMissionIsReplacedAndAnnounced)
{
    team_game(3);
    Game_mode |= GM_IN_MISSION;
    Netgame.game_state = NG_STATE_IN_MISSION;
    set(0, 0, true);
    set(1, 0, false);
    set(2, 1, true);
    set(3, 1, false);
    // Record 2 was captain of team 1, so record 3, the last one left there, takes over. The others
    // learn of it through its id 13 and a byte of 1, and the game goes on.
    multi_remove_player(2, -1);
    EXPECT_TRUE(captain(3));
    const std::string to_p1 = queued(1);
    const std::string change = std::string(1, static_cast<char>(PKT_HOST_CAPTAIN_CHANGE)) + le16(13) + '\1';
    EXPECT_NE(to_p1.find(change), std::string::npos);
    EXPECT_EQ(Multi_endgame.error_code, MULTI_END_ERROR_NONE);

    // The last member of team 1 leaving ends the game.
    multi_remove_player(3, -1);
    EXPECT_EQ(Multi_endgame.error_code, MULTI_END_ERROR_TEAM1_EMPTY);
}

TEST_F(Teams, ALostCaptainOutsideAMissionEndsTheGame)
{
    team_game(2);
    Netgame.game_state = NG_STATE_BRIEFING;
    set(0, 0, true);
    set(1, 1, true);
    set(2, 1, false);
    // Record 2 is still in team 1 and could take over, but outside a mission no replacement is
    // made and the game ends with its own error code.
    multi_remove_player(1, -1);
    EXPECT_EQ(Multi_endgame.error_code, MULTI_END_ERROR_CAPTAIN_LEFT);
}

TEST_F(Teams, ClientsApplyTheServersUpdateAndTheMasterIgnoresOne)
{
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    Netgame.type_flags = NG_TYPE_TVT;
    add_participant(2, address_of(2), "Other", 20);
    // The client itself has id 7 and joins team 1 as a plain member, while id 20 becomes its
    // captain. The unknown id 999 is passed over without spoiling the other entries.
    receive(team_update({{7, 1}, {20, 3}, {999, 2}}), server.address());
    EXPECT_EQ(Net_players[1].p_info.team, 1);
    EXPECT_FALSE(captain(1));
    EXPECT_EQ(Net_players[2].p_info.team, 1);
    EXPECT_TRUE(captain(2));

    // Two captains of one team are reported, never a stop.
    const std::unique_ptr<kest::testing::LogCapture> log = capture_network_log();
    receive(team_update({{7, 3}, {20, 3}}), server.address());
    EXPECT_NE(log->text().find("MULTI TEAM : team 1 has 2 captains\n"), std::string::npos);
    // Only the server sends the assignment.
    receive(team_update({{7, 0}}), address_of(2));
    EXPECT_EQ(Net_players[1].p_info.team, 1);

    become_fresh_machine();
    team_game(1);
    set(1, 1, true);
    // The master decides the teams itself, so an update sent to it leaves both the team and the
    // captain flag as they were.
    receive(team_update({{11, 0}}), address_of(1));
    EXPECT_EQ(Net_players[1].p_info.team, 1);
    EXPECT_TRUE(captain(1));
}

TEST_F(Teams, AClientAsksTheHostForAChange)
{
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    Netgame.type_flags = NG_TYPE_TVT;
    multi_team_set_team(Net_player, 1);
    // The client's own record stays at team 0 until the server's update arrives, so a refused
    // request needs no undoing.
    EXPECT_EQ(Net_player->p_info.team, 0);
    EXPECT_EQ(queued(1), team_request(7, 1));
}

} // namespace
