/*
 * Checks Squad War validation from both ends: how the request is filled from the player records,
 * how a standalone server gets a verdict from the tracker service, and how that verdict travels to
 * the game host. The fixture starts a fake tracker service and resets the Squad War state around
 * each test. Tests that expect a verdict set the service's answer while its thread is stopped,
 * start it, and then either call the validation directly or deliver a packet to the game. Results
 * are read from return codes, the reason text and the bytes waiting in a player's reliable buffer.
 */
#include "network/multi_sw.h"

#include "network/multi.h"
#include "network/multi_mvtracker.h"
#include "network/multi_packet.h"
#include "network/valid.h"

#include "fake_tracker.h"
#include "net_game.h"

#include "popup/popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace net_game_testing;
using namespace tracker_testing;

class SquadWar : public NetGameTest
{
protected:
    // The service has to be valid before it is configured and told the game's port. The Squad War
    // state is reset last, so nothing left by an earlier test reaches the request.
    void SetUp() override
    {
        NetGameTest::SetUp();
        ASSERT_TRUE(service.valid());
        service.configure();
        service.set_client_port(transport_port());
        Multi_options_g.lobby = 1;
        multi_sw_reset();
    }
    void TearDown() override
    {
        // The service stops before the tracker client closes and the base class tears the network
        // game down, the reverse of the order in which they came up.
        service.stop();
        multi_mvtracker_close();
        multi_sw_reset();
        NetGameTest::TearDown();
    }

    // Adds a participant with a network peer of its own. The peers are held through unique_ptr in
    // a vector, so a pointer to one stays valid while later calls make the vector grow.
    net_player_record& player(int index, int team, int tracker_id, int extra_flags = 0)
    {
        FakePeer* peer = peers.emplace_back(std::make_unique<FakePeer>(LoopbackFamily::V4Mapped)).get();
        const std::string callsign = "Pilot" + std::to_string(index);
        net_player_record& np =
            add_participant(index, peer->address(), callsign.c_str(), static_cast<short>(50 + index));
        np.p_info.team = team;
        np.tracker_player_id = tracker_id;
        np.flags |= extra_flags;
        return np;
    }

    // The PKT_SW_STD packet as a game datagram.
    static std::string sw_std_datagram(int code, const std::string& text = "", bool with_text = false)
    {
        // The braces build the string from three characters, the first a zero that precedes the
        // packet type in a datagram. Reliable buffers hold the same packet without that zero.
        std::string bytes{0, static_cast<char>(PKT_SW_STD), static_cast<char>(code)};
        if (with_text) {
            // A text is preceded by one length byte, so "Squad mismatch" goes out as 14 and its 14
            // characters. Without the text even the length byte is absent.
            bytes += static_cast<char>(text.size()) + text;
        }
        return bytes;
    }
    // Sends one datagram and reads it once the socket reports it. A failed ASSERT leaves just this
    // helper, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void deliver(const FakePeer& from, const std::string& datagram)
    {
        ASSERT_TRUE(from.send_raw(transport_port(), datagram));
        ASSERT_TRUE(pump_until([] { return vlnet_select(nullptr, nullptr, nullptr, VLNET_TYPE_UNRELIABLE) == 1; }));
        read_incoming();
    }
    static std::string reliable_buffer(const net_player_record& np)
    {
        // The size is passed explicitly because packet bytes may be zero, which would end a C
        // string early.
        return std::string(reinterpret_cast<const char*>(np.s_info.reliable_buffer),
                           static_cast<std::size_t>(np.s_info.reliable_buffer_size));
    }

    FakeTrackerService service;
    std::vector<std::unique_ptr<FakePeer>> peers;
};

// The request names the participants the game has announced: a join still
// waiting for its reliable connection is none of them.
TEST_F(SquadWar, TheRequestHoldsBothSidesWithoutTheStandaloneServerOrObservers)
{
    make_master(true);
    // The id 999 would show up among the squad ids if the standalone server's own record were
    // counted.
    Net_players[0].tracker_player_id = 999;
    player(1, 0, 11);
    player(2, 1, 21);
    player(3, 0, 12);
    player(4, 0, 98, NETINFO_FLAG_OBSERVER);
    player(5, 2, 31); // every other team is side 1
    player(10, 0, 97).reliable_waiting = true;
    player(11, 1, 96).reliable_waiting = true;
    multi_sw_build_request("sw_01.mv2");
    const squad_war_request& r = Multi_sw_request;
    EXPECT_EQ(r.squad_count_0, 2);
    EXPECT_EQ(r.squad_count_1, 2);
    EXPECT_EQ(r.squad_plr_team_0[0], 11);
    EXPECT_EQ(r.squad_plr_team_0[1], 12);
    EXPECT_EQ(r.squad_plr_team_1[0], 21);
    EXPECT_EQ(r.squad_plr_team_1[1], 31);
    EXPECT_STREQ(r.mission, "sw_01.mv2");

    // A side of six keeps its first four; the waiting joins take no place.
    for (int i = 6; i < 10; ++i) {
        // Team 0 now has 11, 12, 106, 107, 108 and 109 in record order, so places 2 and 3 must
        // hold 106 and 107, and the last two are left out.
        player(i, 0, 100 + i);
    }
    multi_sw_build_request("sw_01.mv2");
    EXPECT_EQ(Multi_sw_request.squad_count_0, 4);
    EXPECT_EQ(Multi_sw_request.squad_plr_team_0[2], 106);
    EXPECT_EQ(Multi_sw_request.squad_plr_team_0[3], 107);
}

TEST_F(SquadWar, AStandaloneServerTakesTheServicesVerdictAndATerminatedReason)
{
    make_master(true);
    player(1, 0, 11);
    player(2, 1, 21);
    multi_mvtracker_init();
    struct Case {
        const char* what;
        std::string text;
        char flag;
        int result;
        const char* reason;
    };
    // Flag 1 makes the validation return 0 and flag 0 makes it return 1. The last text fills its
    // field without a terminator and must come back as an empty reason.
    const std::vector<Case> cases = {
        {"accepted", "Match accepted", '\1', 0, "Match accepted"},
        {"refused", "Squad not registered", '\0', 1, "Squad not registered"},
        {"255 characters without a terminator", std::string(255, 'x'), '\0', 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.stop();
        // The answer is replaced while the service thread is stopped, so the thread never reads it
        // half changed.
        service.squad_war_answer = field(c.text, 255) + c.flag;
        service.start_thread();
        multi_sw_build_request("sw_01.mv2");
        char reason[MULTI_SW_REASON_LEN] = "stale";
        EXPECT_EQ(multi_sw_validate("sw_01.mv2", reason), c.result);
        EXPECT_STREQ(reason, c.reason);
        // An idle state after each verdict is what lets the next case send its own request.
        EXPECT_EQ(valid_state(valid_request_kind::SquadWar), VALID_STATE_IDLE);
    }
}

TEST_F(SquadWar, ValidatingFailsWithoutTheServiceOrWhileARequestWaits)
{
    make_master(true);
    char reason[MULTI_SW_REASON_LEN] = "stale";
    // The tracker client has not been initialised yet, so no request can go out. The old reason
    // must still be cleared.
    EXPECT_EQ(multi_sw_validate("sw_01.mv2", reason), -1);
    EXPECT_STREQ(reason, "");

    multi_mvtracker_init();
    multi_sw_build_request("sw_01.mv2");
    // Sending a request directly leaves it pending. The validation that follows cannot send a
    // second one and reports this in the reason.
    ASSERT_EQ(valid_squad_war_request(&Multi_sw_request), 0);
    EXPECT_EQ(multi_sw_validate("sw_01.mv2", reason), -1);
    EXPECT_STREQ(reason, "Error sending request for Squad War validation");
}

TEST_F(SquadWar, CancellingThePopupLeavesTheValidationIdle)
{
    make_master(false);
    multi_mvtracker_init();
    multi_sw_build_request("sw_01.mv2");
    Popup_test_answer = 0; // "&Cancel"
    char reason[MULTI_SW_REASON_LEN] = "stale";
    EXPECT_EQ(multi_sw_validate("sw_01.mv2", reason), -2);
    EXPECT_EQ(popup_text(), "Validating squad war");
    EXPECT_STREQ(reason, "");
    EXPECT_EQ(valid_state(valid_request_kind::SquadWar), VALID_STATE_IDLE);
    // A new request being accepted shows that cancelling left no pending one behind.
    EXPECT_EQ(valid_squad_war_request(&Multi_sw_request), 0);
}

TEST_F(SquadWar, TheGameHostTakesTheAnswerOfItsServerAlone)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    FakePeer stranger(LoopbackFamily::V4Mapped);
    make_client(1, server);
    Net_player->flags |= NETINFO_FLAG_GAME_HOST;
    Netgame.host = Net_player;

    multi_sw_host_request("sw_01.mv2");
    EXPECT_EQ(multi_sw_host_status(), 0);
    // The request is code 1, the length 9 and the nine characters of the mission name.
    EXPECT_EQ(reliable_buffer(*Net_player), (std::string{static_cast<char>(PKT_SW_STD), 1, 9} + "sw_01.mv2"));

    // Not from the server, and a code the host does not expect: ignored.
    ASSERT_NO_FATAL_FAILURE(deliver(stranger, sw_std_datagram(SW_STD_OK)));
    EXPECT_EQ(multi_sw_host_status(), 0);
    ASSERT_NO_FATAL_FAILURE(deliver(server, sw_std_datagram(7)));
    EXPECT_EQ(multi_sw_host_status(), 0);

    ASSERT_NO_FATAL_FAILURE(deliver(server, sw_std_datagram(SW_STD_OK)));
    // The host's status is 0 while it waits, 10 once the server agrees and 1 once it refuses. A
    // new request puts it back to waiting.
    EXPECT_EQ(multi_sw_host_status(), 10);

    multi_sw_host_request("sw_01.mv2");
    ASSERT_NO_FATAL_FAILURE(deliver(server, sw_std_datagram(SW_STD_BAD, "Squad mismatch", true)));
    EXPECT_EQ(multi_sw_host_status(), 1);
    EXPECT_STREQ(multi_sw_host_reason(), "Squad mismatch");
}

TEST_F(SquadWar, AStandaloneServerValidatesForItsGameHostAndAnswersIt)
{
    make_master(true);
    FakePeer host_peer(LoopbackFamily::V4Mapped);
    net_player_record& host = add_participant(1, host_peer.address(), "GameHost", 61);
    host.flags |= NETINFO_FLAG_GAME_HOST;
    host.tracker_player_id = 11;
    Netgame.host = &host;
    net_player_record& other = player(2, 1, 21);
    multi_mvtracker_init();
    service.start_thread();

    // Only the game host may ask.
    FakePeer* other_peer = peers.back().get();
    // This peer belongs to record 2, which is not the game host. The event list below holds a
    // single entry, so this request never reached the service.
    ASSERT_NO_FATAL_FAILURE(deliver(*other_peer, sw_std_datagram(SW_STD_START, "sw_01.mv2", true)));
    EXPECT_EQ(reliable_buffer(host), "");
    EXPECT_EQ(reliable_buffer(other), "");

    ASSERT_NO_FATAL_FAILURE(deliver(host_peer, sw_std_datagram(SW_STD_START, "sw_01.mv2", true)));
    // The answer is already queued when delivery returns, because the server finishes the
    // validation while it handles the packet.
    EXPECT_EQ(reliable_buffer(host), (std::string{static_cast<char>(PKT_SW_STD), SW_STD_OK}));
    EXPECT_STREQ(Multi_sw_validated_mission, "sw_01.mv2");
    const std::vector<std::string> events = service.events();
    EXPECT_EQ(events, (std::vector<std::string>{"squad war"}));

    // A refusal goes back with its reason.
    host.s_info.reliable_buffer_size = 0;
    service.stop();
    service.squad_war_answer = field("Unknown squad", 255) + '\0';
    service.start_thread();
    ASSERT_NO_FATAL_FAILURE(deliver(host_peer, sw_std_datagram(SW_STD_START, "sw_02.mv2", true)));
    EXPECT_EQ(reliable_buffer(host), (std::string{static_cast<char>(PKT_SW_STD), SW_STD_BAD, 13} + "Unknown squad"));
    // A refused mission also wipes the name stored by the earlier success, so sw_01.mv2 no longer
    // counts as validated.
    EXPECT_STREQ(Multi_sw_validated_mission, "");
}

} // namespace
