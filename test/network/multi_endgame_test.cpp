#include "network/multi_endgame.h"

#include "network/multi_frame.h"
#include "network/multi_packet.h"
#include "network/vlnet2.h"

#include "net_game.h"

#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "missionui/chatbox.h"
#include "popup/popup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace net_game_testing;

class EndGame : public NetGameTest {
protected:
    // The server peer sends a PKT_SERVER_DISCONNECT with the two codes.
    void server_disconnects(int notify_code, int error_code)
    {
        const std::string datagram = std::string(1, '\0') + static_cast<char>(PKT_SERVER_DISCONNECT) +
                                     static_cast<char>(notify_code) + static_cast<char>(error_code);
        ASSERT_TRUE(server.send_raw(transport_port(), datagram));
        ASSERT_TRUE(pump_until([] {
            multi_read_incoming();
            return multi_game_exit_pending() || !(Net_player->flags & NETINFO_FLAG_ACTIVE) ||
                   !MULTI_CONNECTED(*Net_player);
        }));
    }

    FakeReliablePeer server{LoopbackFamily::V4Mapped};
};

TEST_F(EndGame, AHostAnsweringNoAtTheQuitPromptChangesNothing)
{
    make_master(false);
    FakePeer client(LoopbackFamily::V4Mapped);
    add_participant(1, client.address(), "Client", 3);
    Popup_test_answer = 0; // "&No"
    EXPECT_EQ(multi_begin_game_exit(1, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE), 0);
    EXPECT_EQ(popup_text(), "Are you sure you want to quit?");
    EXPECT_FALSE(multi_game_exit_pending());
    EXPECT_FALSE(Multi_endgame.quitting);
    EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 0);
    EXPECT_TRUE(MULTI_CONNECTED(*Net_player));
}

// The host quits: every client is told (notify 2, no error), and the host's
// next frame takes the clients out and leaves for the join screen.
TEST_F(EndGame, AHostQuittingTellsEveryClientThatTheServerLeft)
{
    make_master(false);
    FakeReliablePeer client(LoopbackFamily::V4Mapped);
    net_player_record& np = add_participant(1, client.address(), "Client", 3);
    np.reliable_socket = connect_peer(client);
    ASSERT_EQ(vlnet_rel_check_for_listen(nullptr), np.reliable_socket);

    Popup_test_answer = 1; // "&Yes"
    EXPECT_EQ(multi_begin_game_exit(1, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE), 1);
    EXPECT_TRUE(Multi_endgame.server_ending);
    EXPECT_FLOAT_EQ(Multi_endgame.client_wait, 5.0f);
    // A second quit while the first runs starts nothing.
    EXPECT_EQ(multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE), 0);

    // With frames of a running game the host waits for its clients under a
    // popup, which keeps the network frame running.
    Frame_time_seconds = 1.0f / 30.0f;
    std::map<ushort, std::string> by_seq;
    multi_frame();
    Frame_time_seconds = 0.0f;
    ASSERT_TRUE(pump_until([&] {
        reliable_data(client, &by_seq);
        return !by_seq.empty();
    }));
    EXPECT_EQ(by_seq.begin()->second.substr(0, 3), std::string("\xD9\x02\xFF", 3));
    EXPECT_FALSE(MULTI_CONNECTED(Net_players[1]));
    EXPECT_FALSE(MULTI_CONNECTED(*Net_player));
    EXPECT_EQ(popup_text(), "Waiting for clients to disconnect");
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_MULTI_JOIN_GAME);
}

// A client told that the server left cleans up on its next frame and says
// so; an error code shows its own text.
TEST_F(EndGame, AClientShowsWhyTheServerEndedItsGame)
{
    struct Row {
        int notify_code;
        int error_code;
        const char* text;
    };
    const Row rows[] = {
        {MULTI_END_NOTIFY_SERVER_LEFT, MULTI_END_ERROR_NONE, "The server has left the game"},
        {MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_HOST_LEFT, "Host has left the game, aborting..."},
        {MULTI_END_NOTIFY_KICKED, MULTI_END_ERROR_CONTACT_LOST, "You have been kicked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TearDown();
        SetUp();
        make_client(1, server);
        ASSERT_NO_FATAL_FAILURE(server_disconnects(row.notify_code, row.error_code));
        EXPECT_TRUE(Multi_endgame.client_ending);
        EXPECT_EQ(popup_text(), NO_POPUP);
        multi_frame();
        EXPECT_EQ(popup_text(), row.text);
        EXPECT_FALSE(MULTI_CONNECTED(*Net_player));
        EXPECT_EQ(gameseq_get_event(), GS_EVENT_MULTI_JOIN_GAME);
        // The clean-up runs once.
        std::snprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), "%s", NO_POPUP);
        multi_frame();
        EXPECT_EQ(popup_text(), NO_POPUP);
    }
}

TEST_F(EndGame, ACodeOutsideTheTablesEndsTheGameWithoutAPopup)
{
    make_client(1, server);
    ASSERT_NO_FATAL_FAILURE(server_disconnects(50, MULTI_END_ERROR_NONE));
    multi_frame();
    EXPECT_FALSE(MULTI_CONNECTED(*Net_player));
    EXPECT_EQ(popup_text(), NO_POPUP);
}

TEST_F(EndGame, AClientInTheDebriefingStaysThere)
{
    make_client(1, server);
    gameseq_push_state(GS_STATE_DEBRIEF);
    Chatbox_active = true;
    Chatbox_display_width = 2000;
    Chatbox_display_lines = 5;
    chatbox_clear();
    ASSERT_NO_FATAL_FAILURE(server_disconnects(MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_HOST_LEFT));
    EXPECT_FALSE(multi_game_exit_pending());
    EXPECT_FALSE(Net_player->flags & NETINFO_FLAG_ACTIVE);
    EXPECT_EQ(Net_player->reliable_socket, -1);
    ASSERT_EQ(Chatbox_line_count, 1);
    EXPECT_NE(std::string(Chatbox_lines[0] + 1).find("<The server has ended the game>"), std::string::npos);
    multi_frame();
    EXPECT_EQ(popup_text(), NO_POPUP);
    EXPECT_EQ(gameseq_state_at_depth(0), GS_STATE_DEBRIEF);
}

// A standalone server's ending shows nothing: it takes the clients out and
// resets.
TEST_F(EndGame, AStandaloneServerEndsWithoutAPopup)
{
    make_master(true);
    FakePeer client(LoopbackFamily::V4Mapped);
    add_participant(1, client.address(), "Client", 3);
    EXPECT_EQ(multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_HOST_LEFT), 1);
    multi_frame();
    EXPECT_FALSE(MULTI_CONNECTED(Net_players[1]));
    EXPECT_TRUE(MULTI_CONNECTED(*Net_player));
    EXPECT_EQ(popup_text(), NO_POPUP);
    // The server resets itself and returns to its main state.
    EXPECT_EQ(multi_log_count("Standalone resetting"), 1);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_STANDALONE_MAIN);
    EXPECT_EQ(gameseq_get_event(), -1);
}

} // namespace
