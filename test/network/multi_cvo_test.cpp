/*
 * Runs the lobby against a chat server controlled by the test and checks channels, players,
 * refreshes and the ways out of the lobby. A test usually sends raw IRC lines, lets the lobby
 * process them until a global shows the effect, and then compares the globals, the chat store and
 * the lines the server received. Where the network does not matter, it calls the lobby's functions
 * directly or queues a chat command itself. The steps of a test build on each other, since the
 * channel, the player list and the timers live in globals.
 */
#include "network/multi_cvo.h"

#include "network/chat_api.h"
#include "network/ptrack.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "gamesequence/gamesequence.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "popup/popup.h"

#include "lobby_fixture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using lobby_testing::LobbyWorld;
using Lobby = LobbyWorld;

// Compares whole lines and looks only once, without waiting, so a test first waits for something
// else when the line may still be on its way.
bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(Lobby, ConnectsAndJoinsTheChannelTheServerChooses)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    // Returns 0 as long as no channel has been entered and 1 once there is one, as the second call
    // below shows.
    EXPECT_EQ(multi_cvo_join_first_channel(), 0);
    EXPECT_TRUE(server.wait_for("list", nullptr));
    EXPECT_TRUE(contains(server.lines(), "JOIN #autoselect"));
    EXPECT_STREQ(Multi_cvo_status_text, "Switching channels");
    EXPECT_EQ(chat_texts(), std::vector<std::string>{"[Switching to channel autoselect]"});
    EXPECT_EQ(chat_kinds(), std::vector<int>{CVO_CHAT_SWITCH});

    // The server answers the request for #autoselect with a channel of another name, and the lobby
    // must take over that name.
    server.send(":Ace!u@h JOIN :#lobby1");
    server.send(":srv 353 Ace = #lobby1 :Ace @bob carl");
    ASSERT_TRUE(process_until([] { return multi_cvo_channel_is_current(); }));
    // The wait above ends with the JOIN; the list of names comes after it and has to be processed
    // before the users are counted.
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(multi_cvo_join_first_channel(), 1);
    EXPECT_STREQ(Multi_cvo_channel_current.name, "#lobby1");
    EXPECT_STREQ(Multi_cvo_channel_last, "#lobby1");
    EXPECT_FALSE(multi_cvo_switch_in_progress());
    // Channel names are found whatever their case.
    const cvo_channel* listed = multi_cvo_find_channel("#LOBBY1");
    ASSERT_NE(listed, nullptr);
    // Ace, bob and carl: the "@" of an operator is no part of the name, and Ace is not counted
    // twice for joining and being listed.
    EXPECT_EQ(listed->num_users, 3);
    EXPECT_EQ(player_names().size(), 3u);

    // In the channel the server chose, typed text reaches it.
    server.clear();
    input.set_text("hello pilots");
    input.pressed_down = true;
    multi_cvo_chat_input_step();
    EXPECT_TRUE(server.wait_for("PRIVMSG #lobby1 :hello pilots", nullptr));
    EXPECT_EQ(chat_texts().back(), "[Ace] hello pilots");
}

TEST_F(Lobby, SwitchingChannels)
{
    ASSERT_NO_FATAL_FAILURE(join("#main"));
    multi_cvo_add_channel("#wing");
    ASSERT_NE(multi_cvo_find_channel("#main"), nullptr);
    // A known count, so that leaving the channel shows as 4 going down to 3.
    multi_cvo_find_channel("#main")->num_users = 4;

    cvo_channel wing;
    std::strcpy(wing.name, "#wing");
    cvo_channel other;
    std::strcpy(other.name, "#other");
    multi_cvo_switch_channel(&wing);
    multi_cvo_switch_channel(&other); // ignored: a switch is under way
    EXPECT_STREQ(Multi_cvo_status_text, "Switching channels");
    EXPECT_EQ(chat_texts().back(), "[Switching to channel wing]");
    EXPECT_TRUE(multi_cvo_switch_in_progress());
    EXPECT_FALSE(multi_cvo_channel_is_current());
    // The own place in the old channel is given up as soon as the switch begins, before the server
    // has answered.
    EXPECT_EQ(multi_cvo_find_channel("#main")->num_users, 3);

    // The server's echo of the own JOIN completes the switch.
    server.send(":Ace!u@h JOIN :#wing");
    ASSERT_TRUE(process_until([] { return multi_cvo_channel_is_current(); }));
    EXPECT_STREQ(Multi_cvo_channel_current.name, "#wing");
    EXPECT_STREQ(Multi_cvo_channel_text, "Connected to Corvell Online");
    ASSERT_NE(multi_cvo_find_channel("#wing"), nullptr);
    EXPECT_EQ(multi_cvo_find_channel("#wing")->num_users, 1);
    // The join starts the period in which leave messages are kept out of the chat.
    EXPECT_NE(Multi_cvo_leave_stamp, -1);
    EXPECT_TRUE(contains(server.lines(), "JOIN #wing"));
    EXPECT_FALSE(contains(server.lines(), "JOIN #other"));

    // Switching to the current channel does nothing.
    multi_cvo_switch_channel(&wing);
    EXPECT_FALSE(multi_cvo_switch_in_progress());

    cvo_channel gone;
    std::strcpy(gone.name, "#gone");
    multi_cvo_switch_channel(&gone);
    // 403 is the IRC reply for an unknown channel. It ends the switch, but the lobby does not go
    // back to #wing: it is left without a channel.
    server.send(":srv 403 Ace #gone :No such channel");
    ASSERT_TRUE(process_until([] { return !multi_cvo_switch_in_progress(); }));
    EXPECT_STREQ(Multi_cvo_channel_text, "No channel (error while switching)");
    EXPECT_FALSE(multi_cvo_channel_is_current());
}

// Nothing connects here, so the request must leave neither a pending switch nor a status text.
TEST_F(Lobby, SwitchWithoutAChatConnectionDoesNothing)
{
    cvo_channel main_channel;
    std::strcpy(main_channel.name, "#main");
    multi_cvo_switch_channel(&main_channel);
    EXPECT_FALSE(multi_cvo_switch_in_progress());
    EXPECT_STREQ(Multi_cvo_status_text, "");
}

TEST_F(Lobby, ChannelListFromTheServer)
{
    ASSERT_NO_FATAL_FAILURE(join("#main"));
    // 321 opens the list, 322 brings one channel each and 323 closes it; the list time is set only
    // when the list is complete.
    server.send(":srv 321 Ace Channel :Users Name");
    server.send(":srv 322 Ace #lobby2 0 :Empty lobby");
    server.send(":srv 322 Ace #lobby3 3 :Busy lobby");
    server.send(":srv 322 Ace #big 260 :Many pilots");
    server.send(":srv 323 Ace :End of /LIST");
    ASSERT_TRUE(process_until([] { return Multi_cvo_channel_list_time != -1; }));
    // A channel without users is not listed.
    EXPECT_EQ(multi_cvo_find_channel("#lobby2"), nullptr);
    ASSERT_NE(multi_cvo_find_channel("#lobby3"), nullptr);
    EXPECT_EQ(multi_cvo_find_channel("#lobby3")->num_users, 3);
    // The description keeps the blank that ends it in the list text.
    EXPECT_STREQ(multi_cvo_find_channel("#lobby3")->desc, "Busy lobby ");
    // The count passes through 8 bits.
    ASSERT_NE(multi_cvo_find_channel("#big"), nullptr);
    // 260 - 256 = 4.
    EXPECT_EQ(multi_cvo_find_channel("#big")->num_users, 4);
    // The current channel stays listed although the server's list did not name it.
    EXPECT_NE(multi_cvo_find_channel("#main"), nullptr);
    EXPECT_STREQ(Multi_cvo_channel_text, "Connected to Corvell Online");
    EXPECT_NE(Multi_cvo_server_count_time, -1);

    // A later list: the lobby with users is listed, an existing channel takes the new count.
    multi_cvo_make_channels("$#lobby2 3 Now busy $#big 7 Changed ");
    ASSERT_NE(multi_cvo_find_channel("#lobby2"), nullptr);
    EXPECT_EQ(multi_cvo_find_channel("#lobby2")->num_users, 3);
    EXPECT_EQ(multi_cvo_find_channel("#big")->num_users, 7);
    EXPECT_STREQ(multi_cvo_find_channel("#big")->desc, "Many pilots ");
}

TEST_F(Lobby, ChannelListTextThatBreaksOffEndsTheReading)
{
    // The second entry stops after its count. It is dropped as a whole, while the complete entry
    // before it stays.
    multi_cvo_make_channels("$#one 1 First $#two 2");
    EXPECT_NE(multi_cvo_find_channel("#one"), nullptr);
    EXPECT_EQ(multi_cvo_find_channel("#two"), nullptr);
    EXPECT_EQ(Multi_cvo_channel_count, 1);
}

TEST_F(Lobby, ListAndServerCountsAreRefreshed)
{
    ASSERT_NO_FATAL_FAILURE(join("#main"));
    multi_cvo_make_channels("$#main 2 Main hall ");
    const int counts_at = Multi_cvo_server_count_time;
    // Long enough for the server counts to be asked for again, but not for the channel list.
    kest::testing::advance_test_clock(36000);
    multi_cvo_do_frame();
    EXPECT_GT(Multi_cvo_server_count_time, counts_at);
    EXPECT_NE(Multi_cvo_channel_list_time, -1);
    EXPECT_FALSE(contains(server.lines(), "list"));

    // Together 76000 since the list was read, which is past its refresh time. The list time goes
    // back to -1 until the new list is complete.
    kest::testing::advance_test_clock(40000);
    multi_cvo_do_frame();
    EXPECT_STREQ(Multi_cvo_channel_text, "Refreshing Public Channel List");
    EXPECT_EQ(Multi_cvo_channel_list_time, -1);
    EXPECT_TRUE(server.wait_for("list", nullptr));
}

TEST_F(Lobby, ChannelLineShowsThePickedChannel)
{
    multi_cvo_make_channels("$#one 1 First topic $#two 2 Second topic ");
    // With nothing picked yet, the first channel's description is shown.
    multi_cvo_do_frame();
    EXPECT_STREQ(Multi_cvo_channel_text, "First topic ");
    UI_BUTTON area;
    area.y = 100;
    area.flags = BF_CLICKED;
    Multi_cvo_gadgets.channel_list = &area;
    // 20 pixels below the top of the area, at 17 pixels a line: 20 / 17 = 1, the index of the
    // second line.
    ui_mouse.y = 100 + 17 + 3; // the second line
    multi_cvo_do_frame();
    EXPECT_EQ(Multi_cvo_channel_highlight, multi_cvo_find_channel("#two"));
    EXPECT_STREQ(Multi_cvo_channel_text, "Second topic ");
    ui_mouse.y = 0;
    // The area is a local variable and the gadget table outlives this test, so the pointer must
    // not stay behind. The mouse position is global as well.
    Multi_cvo_gadgets.channel_list = nullptr;
}

TEST_F(Lobby, PlayersComeAndGo)
{
    ASSERT_NO_FATAL_FAILURE(join("#main"));
    ASSERT_NE(multi_cvo_find_channel("#main"), nullptr);
    multi_cvo_find_channel("#main")->num_users = 5;

    // Within two seconds of the join the leave messages of the channel left are not shown.
    chat_add_command(CHAT_CMD_USER_LEFT, "early");
    multi_cvo_process();
    EXPECT_EQ(multi_cvo_find_channel("#main")->num_users, 4);
    const std::vector<std::string> texts = chat_texts();
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
        [](const std::string& text) { return text.find("early") != std::string::npos; }));

    // Moves past the two seconds; the next frame then clears the stamp, and leave messages are
    // shown from there on.
    stamp_ticker += 2500;
    multi_cvo_do_frame();
    EXPECT_EQ(Multi_cvo_leave_stamp, -1);
    // The count follows the message itself: zed was never added to the player list, yet it goes
    // from 4 to 3.
    chat_add_command(CHAT_CMD_USER_LEFT, "zed");
    multi_cvo_process();
    EXPECT_EQ(chat_texts().back(), "*** zed has left");
    EXPECT_EQ(chat_kinds().back(), CVO_CHAT_STATUS);
    EXPECT_EQ(multi_cvo_find_channel("#main")->num_users, 3);

    server.send(":bob!b@h JOIN :#main");
    ASSERT_TRUE(process_until([] { return multi_cvo_find_player("bob") != nullptr; }));
    EXPECT_EQ(multi_cvo_find_channel("#main")->num_users, 4);

    // The selection is held twice, as a pointer and as a name, and a change of nick has to bring
    // both up to date.
    Multi_cvo_player_select = multi_cvo_find_player("bob");
    std::strcpy(Multi_cvo_player_select_name, "bob");
    server.send(":bob!b@h NICK :bobby");
    ASSERT_TRUE(process_until([] { return multi_cvo_find_player("bobby") != nullptr; }));
    EXPECT_EQ(Multi_cvo_player_select, multi_cvo_find_player("bobby"));
    EXPECT_STREQ(Multi_cvo_player_select_name, "bobby");

    const int before = Multi_cvo_player_count;
    // The console command reads its argument from Cp, so setting it and calling the function
    // stands in for typing "players 3".
    Cp = "3";
    console_find_command("players")->func();
    EXPECT_EQ(Multi_cvo_player_count, before + 3);
    EXPECT_NE(multi_cvo_find_player("bogus player 2"), nullptr);

    // Removing the selected player moves the selection to another one, so that it does not point
    // at a record that is gone. Three added and one removed leave before + 2.
    multi_cvo_remove_player("bobby");
    EXPECT_EQ(multi_cvo_find_player("bobby"), nullptr);
    EXPECT_NE(Multi_cvo_player_select, nullptr);
    EXPECT_STRNE(Multi_cvo_player_select_name, "bobby");
    EXPECT_EQ(Multi_cvo_player_count, before + 2);
}

TEST_F(Lobby, KickClearsTheChannelChatAndPlayers)
{
    ASSERT_NO_FATAL_FAILURE(join("#main"));
    // Puts bob beside Ace in the list, so that the count of 0 after the kick shows the whole list
    // was emptied.
    server.send(":srv 353 Ace = #main :Ace bob");
    server.send(":op!o@h KICK #main Ace :behave");
    ASSERT_TRUE(process_until([] { return !multi_cvo_channel_is_current(); }));
    EXPECT_STREQ(Multi_cvo_status_text, "You have been kicked");
    EXPECT_EQ(Multi_cvo_player_count, 0);
    // The kick's own notice may follow the cleared store; nothing from before it stays.
    ASSERT_NO_FATAL_FAILURE(settle());
    for (const auto& text : chat_texts()) {
        EXPECT_EQ(text.find("Switching"), std::string::npos) << text;
    }
}

TEST_F(Lobby, LostConnectionLeavesForTheMainMenu)
{
    ASSERT_NO_FATAL_FAILURE(join("#main"));
    // Empties the event queue, so that the events read below can only come from the lost
    // connection.
    while (gameseq_get_event() != -1) {
    }
    server.hang_up();
    ASSERT_TRUE(process_until([this] { return multi_log_count("CVO:  Got DISCONNECT from server!") > 0; }));
    EXPECT_NE(std::strstr(Popup_info.raw_text, "You have been disconnected from the server"), nullptr);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);
    EXPECT_EQ(gameseq_get_event(), -1);
    // Further processing must not report the same loss again: one hang-up posts exactly one event.
    multi_cvo_process();
    EXPECT_EQ(gameseq_get_event(), -1);
}

TEST_F(Lobby, ServerCountRepliesFindTheirChannel)
{
    multi_cvo_add_channel("#main");
    // The channel is found despite the different case, and the log names it as it is stored,
    // "#main". A reply for an unknown channel is only logged.
    multi_cvo_channel_count_reply("#MAIN", 7);
    EXPECT_EQ(multi_cvo_find_channel("#main")->num_servers, 7);
    multi_cvo_channel_count_reply("#nope", 2);
    EXPECT_EQ(multi_log_count("CVO : updated channel #main server count to 7"), 1);
    EXPECT_EQ(multi_log_count("CVO : unable to locate channel when trying to update count for #nope"), 1);
}

TEST_F(Lobby, PlayerStatisticsStartWithWhoIs)
{
    ASSERT_NO_FATAL_FAILURE(join("#main"));
    multi_cvo_add_player("zed");
    // The request goes by the selected name; the step function then has to be called repeatedly
    // and returns 0 while the request is still running.
    std::strcpy(Multi_cvo_player_select_name, "zed");
    multi_cvo_get_stats_start();
    EXPECT_EQ(multi_cvo_get_stats_step(), 0);
    ASSERT_TRUE(server.wait_for("WHOIS zed", nullptr));
    // 401 is the IRC reply for an unknown nick. The state is still WHOIS when the step reports the
    // end, so the tracker was never reached.
    server.send(":srv 401 Ace zed :No such nick");
    int result = 0;
    kest::testing::wait_until([&] { return (result = multi_cvo_get_stats_step()) != 0; });
    // Not online: over without asking the tracker.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Multi_cvo_stats_state, MULTI_CVO_STATS_WHOIS);
    EXPECT_EQ(std::strstr(Popup_info.raw_text, "Getting player stats"), nullptr);

    std::strcpy(Multi_cvo_player_select_name, "carl");
    multi_cvo_get_stats_start();
    EXPECT_EQ(multi_cvo_get_stats_step(), 0);
    ASSERT_TRUE(server.wait_for("WHOIS carl", nullptr));
    // 311 is the WHOIS reply. Its last field, normally the real name, carries the tracker id and
    // the callsign: "77" and "Carl", the latter written differently from the nick "carl".
    server.send(":srv 311 Ace carl c host.example * :77 Carl");
    result = 0;
    // Stops at either outcome, so that an early end shows up in the checks below instead of using
    // up the wait.
    kest::testing::wait_until(
        [&] { return (result = multi_cvo_get_stats_step()) != 0 || Multi_cvo_stats_state == MULTI_CVO_STATS_WAIT; });
    EXPECT_STREQ(Multi_cvo_stats_tracker_id, "77");
    EXPECT_STREQ(Multi_cvo_stats_callsign, "Carl");
    // The pilot tracker took the request for Carl and waits for its answer.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Multi_cvo_stats_state, MULTI_CVO_STATS_WAIT);
    EXPECT_EQ(ptrack_get_stats_state(), PTRACK_STATE_WAITING);
    // Withdraws the request, which would otherwise still be waiting for its answer when the test
    // ends.
    EXPECT_EQ(ptrack_get_stats(PTRACK_CANCEL_REQUEST), 2);
}

} // namespace
