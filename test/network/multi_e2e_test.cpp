// End to end on loopback: a master and a client in two processes. The test
// process is the master; a forked process becomes the client, joins, gets
// its reliable connection and the list of participants, and leaves when the
// master says so. The client reports its table through a pipe so that both
// views can be compared at each step. Both run on the real clock; every wait
// is bounded, and the client ends itself after 90 s whatever happens.
#include "network/multi_chat.h"
#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_ping.h"
#include "network/vlnet2.h"

#include "net_game.h"

#include "io/timer.h"
#include "missionui/chatbox.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kest::testing::ForkedMachine;
using kest::testing::read_pipe_line;
using kest::testing::write_pipe_line;
using kest::testing::multi_frames_until;
using namespace net_game_testing;

// The connected records as "index id callsign" lines, the local one marked.
std::string table_of_connected()
{
    std::string table;
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        if (!MULTI_CONNECTED(np)) {
            continue;
        }
        char line[96];
        std::snprintf(line, sizeof(line), "%d %d %s%s;", i, np.player_id,
            np.m_player != nullptr ? np.m_player->callsign : "?", &np == Net_player ? " (local)" : "");
        table += line;
    }
    return table;
}

// Whether a line of the chat box holds the text (a line begins with its
// sender's byte).
bool chat_box_has(const char* text)
{
    for (int i = 0; i < CHATBOX_MAX_LINES; ++i) {
        if (std::strstr(Chatbox_lines[i] + 1, text) != nullptr) {
            return true;
        }
    }
    return false;
}

void open_chat_box()
{
    Chatbox_active = true;
    Chatbox_display_width = 2000;
    Chatbox_display_lines = 5;
    chatbox_clear();
}

class EndToEnd : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        // Two processes: the clock of each is the real one.
        timer_stop();
        timer_set_counter_source(nullptr, 0);
        timer_start();
    }

    // The client's life in the forked process; never returns.
    [[noreturn]] void run_client(const net_address& master, int report_fd, int command_fd)
    {
        alarm(90);
        const bool joined = join_as_guest(master);
        write_pipe_line(report_fd, joined ? table_of_connected() : "not joined");

        std::string command;
        multi_frames_until(
            [&] {
                command = read_pipe_line(command_fd, 0);
                return !command.empty();
            },
            15);
        multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
        write_pipe_line(report_fd, MULTI_CONNECTED(*Net_player) ? "still connected" : "left");
        _exit(0);
    }
};

// The guest of the second test: joins, takes the netgame the master
// announces, says hello, pings the server and waits for the master's answer,
// then reports "name state ping chat" and leaves when told.
[[noreturn]] void run_talking_client(EndToEnd& t, const net_address& master, int report_fd, int command_fd);

TEST_F(EndToEnd, AClientLearnsTheNetgameTalksThroughTheHostAndMeasuresItsPing)
{
    // The periodic netgame update runs on the calendar: the real one here.
    multi_set_calendar_clock(nullptr);
    make_master(false);
    std::snprintf(Netgame.name, sizeof(Netgame.name), "%s", "Evening Game");
    Netgame.max_players = 6;
    open_chat_box();
    const net_address master = vlnet_local_address();
    ForkedMachine forked;
    ASSERT_TRUE(forked.start([&](int report, int command) { run_talking_client(*this, master, report, command); }));

    // The guest's line reaches the host's chat box; the host answers it alone.
    EXPECT_TRUE(multi_frames_until([] { return chat_box_has("hello from the guest"); }, 20));
    const int guest = find_player_by_address(&Net_players[1].p_info.addr);
    ASSERT_EQ(guest, 1);
    multi_send_chat_text(Net_player, "welcome aboard", MULTI_MSG_TARGET, &Net_players[1]);
    std::string result;
    EXPECT_TRUE(multi_frames_until(
        [&] {
            result = read_pipe_line(forked.report(), 0);
            return !result.empty();
        },
        20));
    EXPECT_EQ(result, "Evening Game 1 ping chat");

    write_pipe_line(forked.command(), "leave");
    EXPECT_TRUE(multi_frames_until([] { return !MULTI_CONNECTED(Net_players[1]); }, 20));
    const int status = forked.finish(kest::testing::Wait_limit_ms);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Chatbox_active = false;
}

[[noreturn]] void run_talking_client(EndToEnd& t, const net_address& master, int report_fd, int command_fd)
{
    alarm(90);
    const bool joined = t.join_as_guest(master);
    if (!joined) {
        write_pipe_line(report_fd, "not joined");
        _exit(2);
    }
    open_chat_box();
    multi_frames_until([] { return std::strcmp(Netgame.name, "Evening Game") == 0; }, 10);
    multi_send_chat_text(Net_player, "hello from the guest", MULTI_MSG_ALL);
    multi_ping_send_all();
    const bool pinged = multi_frames_until([] { return Netgame.server->ping.num_pings > 0; }, 10);
    const bool answered = multi_frames_until([] { return chat_box_has("welcome aboard"); }, 15);
    char line[128];
    std::snprintf(line, sizeof(line), "%s %d %s %s", Netgame.name, Netgame.game_state,
        pinged && Netgame.server->ping.ping_avg >= 0 ? "ping" : "no-ping", answered ? "chat" : "no-chat");
    write_pipe_line(report_fd, line);
    std::string command;
    multi_frames_until(
        [&] {
            command = read_pipe_line(command_fd, 0);
            return !command.empty();
        },
        15);
    multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
    _exit(0);
}

TEST_F(EndToEnd, AClientJoinsGetsTheListAndLeavesWithBothTablesAgreeing)
{
    make_master(false);
    const net_address master = vlnet_local_address();
    ForkedMachine forked;
    ASSERT_TRUE(forked.start([&](int report, int command) { run_client(master, report, command); }));

    // Joined: the master lists the guest at the index the guest holds, and
    // the guest lists the master with the same ids.
    std::string client_table;
    EXPECT_TRUE(multi_frames_until(
        [&] {
            client_table = read_pipe_line(forked.report(), 0);
            return !client_table.empty();
        },
        20));
    const int guest = find_player_by_address(&Net_players[1].p_info.addr);
    ASSERT_EQ(guest, 1);
    EXPECT_TRUE(Net_players[1].flags & NETINFO_FLAG_RELIABLE_CONNECTED);
    EXPECT_GT(Net_players[1].reliable_socket, 0);
    const std::string master_table = table_of_connected();
    char expected_master[128];
    std::snprintf(expected_master, sizeof(expected_master), "0 %d Host (local);1 %d Guest;", Net_player->player_id,
        Net_players[1].player_id);
    EXPECT_EQ(master_table, expected_master);
    char expected_client[128];
    std::snprintf(expected_client, sizeof(expected_client), "0 %d Host;1 %d Guest (local);", Net_player->player_id,
        Net_players[1].player_id);
    EXPECT_EQ(client_table, expected_client);

    // Left: the guest's record is gone on both sides.
    write_pipe_line(forked.command(), "leave");
    std::string left;
    EXPECT_TRUE(multi_frames_until(
        [&] {
            if (left.empty()) {
                left = read_pipe_line(forked.report(), 0);
            }
            return !left.empty() && !MULTI_CONNECTED(Net_players[1]);
        },
        20));
    EXPECT_EQ(left, "left");
    EXPECT_EQ(table_of_connected(), std::string(expected_master).substr(0, std::string(expected_master).find(';') + 1));
    EXPECT_EQ(multi_log_count("Deleting player Guest"), 1);

    const int status = forked.finish(kest::testing::Wait_limit_ms);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
