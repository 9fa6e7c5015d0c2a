/*
 * Kicks participants of a multiplayer game and checks who is marked as kicked, which packets wait
 * for whom and which addresses are banned afterwards. A test makes this machine a master or a
 * client, adds participants by a fixed pattern of index, address and id, then kicks directly or
 * feeds in a raw request packet. The records, the queues and the ban list are shared by the whole
 * program. For that reason the bans are emptied at tear-down, and a test that plays several
 * machines starts each one afresh.
 */
#include "network/multi_kick.h"

#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_join.h"
#include "network/multi_packet.h"
#include "network/multi_players.h"

#include "net_game.h"
#include "net_packets.h"

#include "io/timer.h"
#include "mission/missionparse.h"
#include "playerman/player.h"
#include "utils/unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace net_game_testing;
using kest::testing::loopback_address;

// Addresses differ by their port alone: index 1 gives 7601. The ban test counts from index 100
// (7700 and up), which keeps its addresses apart from those of the participants.
net_address address_of(int index)
{
    return loopback_address(LoopbackFamily::V4Mapped, static_cast<ushort>(7600 + index));
}

// Builds the eleven bytes of a request: one for the type, two for the id, then four each for ban
// and reason. The id is a player id, not a record index, so record 2 of players() is asked for as
// 12.
std::string kick_request(short id, int ban, int reason)
{
    return std::string(1, static_cast<char>(PKT_KICK_PLAYER)) + le16(id) + le32(ban) + le32(reason);
}

// Reads only the mark. A kicked participant stays connected until a later multi_kick_do_frame()
// drops it, so this and MULTI_CONNECTED can both be true of one record.
bool kicked(int index)
{
    return (Net_players[index].flags & NETINFO_FLAG_KICKED) != 0;
}

class Kicking : public NetGameTest {
protected:
    void TearDown() override
    {
        // The next test's participants use the same addresses again, so a ban left over from this
        // one would reach them.
        multi_kick_reset_bans();
        NetGameTest::TearDown();
    }

    // Fills records 1 to count: record 2 becomes "P2" at address_of(2) with id 12. Record 0 is
    // left to the machine itself. As no id equals its index, a mix-up of the two shows up as a
    // failure.
    void players(int count)
    {
        for (int i = 1; i <= count; ++i) {
            add_participant(i, address_of(i), ("P" + std::to_string(i)).c_str(), static_cast<short>(10 + i));
        }
        // Whatever waits by now is dropped, so that queued() later holds just what the tested call
        // sent.
        clear_queued();
    }
};

// Record 0 of an ordinary master is its host and server, and kicking it only logs a refusal. On a
// standalone server the game host is a remote participant, record 1 here, and can be kicked like
// another one.
TEST_F(Kicking, OnlyAStandaloneServerKicksItsGameHost)
{
    make_master(false);
    players(1);
    const std::unique_ptr<kest::testing::LogCapture> log = capture_network_log();
    multi_kick_participant(0, false, KICK_REASON_NORM);
    EXPECT_FALSE(kicked(0));
    EXPECT_NE(log->text().find("Cannot kick the host or server of a game!\n"), std::string::npos);

    become_fresh_machine();
    make_master(true);
    players(2);
    Net_players[1].flags |= NETINFO_FLAG_GAME_HOST;
    multi_kick_participant(1, false, KICK_REASON_NORM);
    EXPECT_TRUE(kicked(1));
    // The target hears first, alone, then everybody.
    const std::string leave = std::string(1, static_cast<char>(PKT_LEAVE_GAME)) + '\0' + le16(11);
    // With id 11 the packet has four bytes, so the target's queue holds eight and the bystander's
    // four.
    EXPECT_EQ(queued(1), leave + leave);
    EXPECT_EQ(queued(2), leave);
}

TEST_F(Kicking, ABannedAddressStaysOutUntilTheNextGameAndTheListHoldsTwentyNine)
{
    make_master(false);
    kest::testing::FakePeer peer(LoopbackFamily::V4Mapped);
    ASSERT_TRUE(peer.valid());
    add_participant(1, peer.address(), "Pest", 11);
    multi_kick_participant(1, true, KICK_REASON_NORM);
    EXPECT_TRUE(multi_kick_is_banned(&peer.address()));
    // The kick leaves the record in use for some seconds. It is emptied by hand so that the next
    // request from this address counts as a new join and not as one from a present participant.
    Net_players[1] = net_player_record();
    Players[1].flags = 0;

    kest::testing::JoinRequestFields fields;
    fields.callsign = "Pest";
    const std::string answer = join_answer(peer, fields);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(u8_at(answer, 0), PKT_DENY);
    // The denial is one type byte followed by a four-byte code, hence the offset of 1.
    EXPECT_EQ(int_at(answer, 1), JOIN_DENY_JR_BANNED);

    multi_kick_reset_bans();
    EXPECT_FALSE(multi_kick_is_banned(&peer.address()));
    // Offers one address more than fits, indexes 100 to 129. The one at 128 takes the last place;
    // the one at 129 is turned away and does not push out its predecessor.
    for (int i = 0; i < MULTI_KICK_MAX_BANS + 1; ++i) {
        const net_address a = address_of(100 + i);
        multi_kick_add_ban(&a);
    }
    const net_address last = address_of(100 + MULTI_KICK_MAX_BANS - 1);
    const net_address thirtieth = address_of(100 + MULTI_KICK_MAX_BANS);
    EXPECT_TRUE(multi_kick_is_banned(&last));
    EXPECT_FALSE(multi_kick_is_banned(&thirtieth));
}

// The clock is moved by hand to both sides of the limit: 3990 ms after the kick a frame keeps the
// record, at 4010 ms the next frame removes it. Time alone does nothing; the removal happens in
// multi_kick_do_frame().
TEST_F(Kicking, TheKickedRecordGoesFourSecondsLater)
{
    make_master(false);
    players(1);
    multi_kick_participant(1, false, KICK_REASON_BAD_XFER);
    EXPECT_EQ(Net_players[1].s_info.kick_reason, KICK_REASON_BAD_XFER);
    stamp_ticker += 3990;
    multi_kick_do_frame();
    EXPECT_TRUE(MULTI_CONNECTED(Net_players[1]));
    stamp_ticker += 20;
    multi_kick_do_frame();
    EXPECT_FALSE(MULTI_CONNECTED(Net_players[1]));
}

TEST_F(Kicking, TheNoticesOfEachReason)
{
    // The notice for KICK_REASON_CANT_XFER names the current mission, so the mission must be set
    // before the rows run.
    std::snprintf(Game_current_mission_filename, sizeof(Game_current_mission_filename), "%s", "duel");
    player pilot;
    std::snprintf(pilot.callsign, sizeof(pilot.callsign), "%s", "Pest");
    const struct {
        int reason;
        const char* text;
    } rows[] = {
        {KICK_REASON_NORM, "<Pest was kicked>"},
        {KICK_REASON_BAD_XFER, "<Pest was kicked because of mission file xfer failure>"},
        {KICK_REASON_CANT_XFER, "<Pest was kicked for not having builtin mission duel>"},
        {KICK_REASON_INGAME_ENDED, "<Pest was kicked for ingame joining an ended game>"},
        {17, "<Pest was kicked>"},
    };
    char text[MULTI_KICK_TEXT_LEN];
    for (const auto& row : rows) {
        multi_kick_get_text(&pilot, row.reason, text);
        EXPECT_STREQ(text, row.text) << row.reason;
    }
    // The buffer still holds the last row's notice, so an empty result proves that the call writes
    // the terminator even without a player.
    multi_kick_get_text(nullptr, 0, text);
    EXPECT_STREQ(text, "");
}

TEST_F(Kicking, TheKickedClientIsToldWhy)
{
    const struct {
        int reason;
        const char* text;
    } rows[] = {
        {KICK_REASON_NORM, "You have been kicked"},
        {KICK_REASON_BAD_XFER, "You were kicked because mission file xfer failed"},
    };
    // The reason travels in the byte after the packet type and comes out as the popup's text. A
    // fresh machine for each row keeps the end of one game from answering for the next.
    for (const auto& row : rows) {
        become_fresh_machine();
        kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
        make_client(1, server);
        receive(std::string(1, static_cast<char>(PKT_LEAVE_GAME)) + static_cast<char>(row.reason) + le16(7),
            server.address());
        multi_endgame_popup();
        EXPECT_EQ(popup_text(), row.text) << row.reason;
    }
}

TEST_F(Kicking, OnlyTheGameHostMayAskTheMasterForAKick)
{
    make_master(true);
    players(2);
    Net_players[1].flags |= NETINFO_FLAG_GAME_HOST;
    const std::unique_ptr<kest::testing::LogCapture> log = capture_network_log();
    // Participant 2 is not the game host, so its request for id 11 is refused and logged.
    receive(kick_request(11, 0, 0), address_of(2));
    EXPECT_FALSE(kicked(1));
    // This sender is entitled to ask, but no participant has id 99. The request after it names id
    // 12, which is record 2, and sets the ban.
    receive(kick_request(99, 0, 0), address_of(1));
    receive(kick_request(12, 1, 0), address_of(1));
    EXPECT_TRUE(kicked(2));
    EXPECT_TRUE(multi_kick_is_banned(&Net_players[2].p_info.addr));
    const std::string text = log->text();
    EXPECT_NE(text.find("Received a kick request from an invalid player!!\n"), std::string::npos);
    EXPECT_NE(text.find("Received request to kick an unknown player!\n"), std::string::npos);

    // The game host of a standalone game asks its server.
    become_fresh_machine();
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    // Moves the game host's mark from record 0 to this client's own record, since only the game
    // host's kick turns into a request.
    Net_players[0].flags &= ~NETINFO_FLAG_GAME_HOST;
    Net_player->flags |= NETINFO_FLAG_GAME_HOST;
    add_participant(2, address_of(2), "P2", 12);
    multi_kick_participant(2, true, KICK_REASON_NORM);
    // The client sends a request with the same bytes as the helper builds. The zero at its end is
    // KICK_REASON_NORM.
    EXPECT_EQ(queued(1), kick_request(12, 1, 0));
    EXPECT_EQ(queued(1).size(), 11u);
}

// A join still waiting for its reliable connection was never announced: the
// host's kick of it (or the one a standalone server's game host asks for)
// sends nobody anything, takes it out at once, and a connection it opens
// afterwards is nobody's; a ban keeps its address out. A kicked participant
// that had connected is told, and so is everybody else.
TEST_F(Kicking, TheKickOfAWaitingJoinNamesItToNobody)
{
    const struct {
        const char* what;
        bool standalone;
        bool connected;
    } cases[] = {
        {"the host kicks a waiting join", false, false},
        {"the game host asks for the kick of a waiting join", true, false},
        {"the host kicks a participant that connected", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs the fixture's steps by hand to give each case a fresh machine within one test. The
        // framework itself tears down after the last case.
        TearDown();
        SetUp();
        make_master(c.standalone);
        players(2);
        if (c.standalone) {
            Net_players[1].flags |= NETINFO_FLAG_GAME_HOST;
            Netgame.host = &Net_players[1];
        }
        kest::testing::FakeReliablePeer newcomer(LoopbackFamily::V4Mapped, 2);
        ASSERT_TRUE(newcomer.valid());
        join_request jr;
        std::snprintf(jr.callsign, sizeof(jr.callsign), "%s", "Newcomer");
        multi_accept_join_request(&jr, &newcomer.address(), -1);
        const int index = find_player_by_address(&newcomer.address());
        // Records 0 to 2 are taken, so the newcomer must be above them; -1 would mean that the
        // join was not accepted.
        ASSERT_GT(index, 2);
        if (c.connected) {
            ASSERT_GT(connect_peer(newcomer), 0);
            multi_accept_connections();
            ASSERT_TRUE(Net_players[index].flags & NETINFO_FLAG_RELIABLE_CONNECTED);
        }
        // Must be read before the kick, which empties the record of a waiting join at once.
        const short id = Net_players[index].player_id;
        clear_queued();

        if (c.standalone) {
            receive(kick_request(id, 1, KICK_REASON_NORM), address_of(1));
        } else {
            multi_kick_participant(index, true, KICK_REASON_NORM);
        }
        const std::string leave = std::string(1, static_cast<char>(PKT_LEAVE_GAME)) + '\0' + le16(id);
        for (int i = 1; i <= 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(queued(i), c.connected ? leave : "");
            EXPECT_EQ(queued(i, false), "");
        }
        EXPECT_TRUE(multi_kick_is_banned(&newcomer.address()));
        // A connected participant keeps its marked record for a while. The checks below concern a
        // record that is already gone.
        if (c.connected) {
            EXPECT_TRUE(kicked(index));
            continue;
        }
        EXPECT_FALSE(MULTI_CONNECTED(Net_players[index]));
        EXPECT_TRUE(MULTI_CONNECTED(Net_players[1]) && MULTI_CONNECTED(Net_players[2]));

        // Its connection, opened after the kick, tells nobody of it.
        ASSERT_GT(connect_peer(newcomer), 0);
        multi_accept_connections();
        EXPECT_EQ(find_player_by_address(&newcomer.address()), -1);
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(queued(i), "");
        }
        newcomer.drain(); // the closed connection's notice
        kest::testing::JoinRequestFields again;
        again.callsign = "Newcomer";
        const std::string answer = join_answer(newcomer, again);
        EXPECT_EQ(u8_at(answer, 0), PKT_DENY);
        EXPECT_EQ(int_at(answer, 1), JOIN_DENY_JR_BANNED);
    }
}

// The console's kick takes the connected participant whose callsign draws as
// the one given, compared as the join check compares callsigns (case in
// ASCII, blanks at the ends, marks that draw nothing), with a ban; a name
// that draws as nothing, or as nobody's, kicks nobody, not even a
// participant whose callsign draws as nothing here (as one taken where
// another font or text mode drew it may).
TEST_F(Kicking, TheConsoleKicksTheOneWhoseCallsignDrawsAsTheGivenOne)
{
    const bool unicode_before = unicode_text_mode;
    // The literal with the digit is split in two because a hex escape takes in every hex digit
    // after it, and would swallow the 1.
    const struct {
        const char* given;
        bool unicode;
        int kicked; // the record, 0 for nobody
    } cases[] = {
        {"P2", false, 2},
        {"p2", false, 2},
        {"P2\xe2\x80\x8b", false, 2},
        {"\xf3\xa0\x84\x80P1", false, 1},
        {"P\xe2\x80\x8b" "1", true, 1},
        {"P", false, 0},
        {"P3", false, 0},
        {"\xe2\x80\x8b", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        TearDown();
        SetUp();
        make_master(false);
        players(2);
        add_participant(3, address_of(3), "\xe2\x80\x8b", 13);
        unicode_text_mode = c.unicode;
        multi_kick_by_callsign(c.given);
        // Put back before the checks, so that a failing one cannot leave the changed mode to later
        // tests.
        unicode_text_mode = unicode_before;
        for (int i = 1; i <= 3; ++i) {
            // The loop starts at 1, so a case with 0 matches no record and expects neither a mark
            // nor a ban.
            EXPECT_EQ(kicked(i), i == c.kicked) << "record " << i;
            EXPECT_EQ(multi_kick_is_banned(&Net_players[i].p_info.addr), i == c.kicked) << "record " << i;
        }
        EXPECT_FALSE(kicked(0));
    }
}

} // namespace
