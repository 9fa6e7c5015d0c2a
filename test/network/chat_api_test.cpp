/*
 * Runs the chat client against a fake server on loopback, both driven from the test's own thread,
 * so nothing moves unless a test polls. Most tests log in first, send server lines, then poll
 * chat_get_string, which makes the client handle them, and check three outlets: the display text,
 * the queued commands and the bytes the server got. The client keeps its state in globals, so the
 * fixture disconnects after each test and puts back the globals it changed.
 */
#include "network/chat_api.h"

#include "localization/localize.h"
#include "playerman/player.h"

#include "chat_server.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using lobby_testing::FakeChatServer;

class ChatClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both globals outlive the test, so their old values are kept for TearDown.
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        m_player = Player;
        Player = &Players[0];
        // The callsign becomes the nick: the tests wait for "NICK Ace" and address their server
        // lines to Ace.
        std::strcpy(Player->callsign, "Ace");
    }
    void TearDown() override
    {
        // Runs while m_server still exists, since gtest destroys the fixture's members only after
        // TearDown.
        chat_disconnect();
        Player = m_player;
        Xstr_inited = m_xstr_inited;
    }

    // One step of the login, to be called repeatedly: 0 means still under way, 1 logged in, -1
    // failed.
    int connect_step() { return chat_connect(m_server.address().c_str(), "1234 Ace"); }

    // Connects, answers the registration with the end of the message of the
    // day and polls until the client reports the login done. Asserts: call
    // it through ASSERT_NO_FATAL_FAILURE.
    void log_in()
    {
        ASSERT_TRUE(m_server.accept([this] { connect_step(); }));
        ASSERT_TRUE(m_server.wait_for("NICK Ace", [this] { connect_step(); }));
        m_server.send(":srv 376 Ace :End of /MOTD command.");
        int result = 0;
        // Draining the texts makes the client handle the 376 line that ends the login, and also
        // throws away the message of the day's end text, which would otherwise be the first text a
        // test sees.
        kest::testing::wait_until([&] {
            result = connect_step();
            while (chat_get_string() != nullptr) {
            }
            return result == 1;
        });
        ASSERT_EQ(result, 1);
        // Users and joins the login brought are of no interest.
        chat_reset_commands();
        // Drops the NICK and USER lines, so that lines() starts with what the test itself causes.
        m_server.clear();
    }

    // The next display text the client makes of what the server sent; ""
    // when none came within the time.
    std::string next_text(int timeout_ms = kest::testing::Wait_limit_ms)
    {
        std::string text;
        // Each poll overwrites text, so after a timeout it holds "" from the last one and not a
        // stale value.
        kest::testing::wait_until(
            [&] {
                const char* next = chat_get_string();
                text = next != nullptr ? next : "";
                return next != nullptr;
            },
            timeout_ms);
        return text;
    }

    // Sends the line, then a marker line, and returns the first text shown:
    // the marker's when the line showed nothing.
    std::string shown_for(const std::string& line)
    {
        // The marker gives a silent line a definite end, so that showing nothing is proved without
        // waiting out the time limit. When the line does show something, the marker's text is
        // still to come and the caller has to take it with next_text() before the next check.
        m_server.send(line);
        m_server.send(":mark!m@h PRIVMSG #x :marker");
        return next_text();
    }

    std::vector<Chat_command> commands()
    {
        std::vector<Chat_command> out;
        // Empties the client's queue, so a second call returns just the commands queued since the
        // first.
        while (const Chat_command* command = chat_get_command()) {
            out.push_back(*command);
        }
        return out;
    }

    FakeChatServer m_server;

private:
    bool m_xstr_inited = false;
    player* m_player = nullptr;
};

// How the client shows the marker line of shown_for: sender in brackets, then the text.
const char* const marker = "[mark] marker";

TEST_F(ChatClient, LogsInAndReplacesATakenNick)
{
    ASSERT_TRUE(m_server.accept([this] { connect_step(); }));
    ASSERT_TRUE(m_server.wait_for("NICK Ace", [this] { connect_step(); }));
    // Searched in the raw bytes because lines() drops the line ends, and here their order, LF
    // before CR, is part of the check.
    EXPECT_NE(m_server.received().find("USER user user user :1234 Ace\n\r"), std::string::npos);

    m_server.send(":srv 433 * Ace :Nickname is already in use");
    // The client answers the 433 while chat_get_string is polled. The first refusal appends a
    // digit, Ace to Ace0; the next counts it up, giving Ace1 and not Ace00.
    EXPECT_TRUE(m_server.wait_for("NICK Ace0", [] { chat_get_string(); }));
    m_server.send(":srv 433 * Ace0 :Nickname is already in use");
    EXPECT_TRUE(m_server.wait_for("NICK Ace1", [] { chat_get_string(); }));
    EXPECT_STREQ(chat_get_nick(), "Ace1");

    // An accepted nick is not enough: the login stays at 0 until the 376 line has been handled.
    EXPECT_EQ(connect_step(), 0);
    m_server.send(":srv 376 Ace1 :End of /MOTD command.");
    EXPECT_EQ(next_text(), "!EMOTD$#!");
    EXPECT_EQ(connect_step(), 1);
}

TEST_F(ChatClient, ConnectFailures)
{
    // An address without a port and one with port 0 fail on the very first call, with no polling.
    EXPECT_EQ(chat_connect("127.0.0.1", "x"), -1);
    EXPECT_EQ(chat_connect("127.0.0.1:0", "x"), -1);

    const std::string refused = "127.0.0.1:" + std::to_string(kest::testing::closed_loopback_port());
    int result = 0;
    // A refused connection may show only after some steps, so this polls until the result leaves
    // 0.
    kest::testing::wait_until([&] { return (result = chat_connect(refused.c_str(), "x")) != 0; });
    EXPECT_EQ(result, -1);
}

TEST_F(ChatClient, ServerLinesAndWhatTheyShow)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    // Pairs a server line with its display text; marker stands for a line that shows nothing. The
    // target decides the form: the same PRIVMSG is channel text for #main and a private message
    // for Ace. Literals are split after \x01 where a hex digit follows, as in ACTION or FINGER,
    // because the escape would otherwise swallow that letter.
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {":bob!b@h PRIVMSG #main :hello", "[bob] hello"},
        {":bob!b@h PRIVMSG Ace :\x01" "ACTION waves\x01", "* bob waves"},
        {":bob!b@h PRIVMSG Ace :psst, over here", "Private Message from <bob>: psst, over here"},
        {":bob!b@h PRIVMSG Ace :\x01VERSION\x01", marker},
        {":bob!b@h PRIVMSG Ace :\x01" "FINGER\x01", "** CTCP Message from bob (FINGER)"},
        {":bob!b@h NOTICE Ace :\x01TIME noon\x01", "** CTCP Message from bob (TIME noon)"},
        {":bob!b@h NOTICE Ace :plain notice", marker},
        {":op!o@h KICK #main carl :spamming", "*** op has kicked carl from channel #main (spamming)"},
        {":carl!c@h NICK :carl2", "*** carl is now known as carl2"},
        {":srv 401 Ace zed :No such nick", "**Error: zed is not online!"},
        {":srv 372 Ace :- Fly safe", "!MOTD$#!- Fly safe"},
        {":srv 332 Ace #main :the topic", marker},
        {":srv 999 Ace :something new", marker},
        {"MODE #main +o bob", marker},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_for(c.line), c.shown) << c.line;
        // A line that showed text leaves the marker's text waiting, and it would be taken for the
        // next row's result.
        if (std::strcmp(c.shown, marker) != 0) {
            EXPECT_EQ(next_text(), marker) << c.line;
        }
    }
}

TEST_F(ChatClient, LongSenderNicksAndLongLinesAreCut)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    // A sender's nick keeps 31 characters.
    EXPECT_EQ(shown_for(":" + std::string(60, 'n') + "!u@h PRIVMSG #main :hi"), "[" + std::string(31, 'n') + "] hi");
    EXPECT_EQ(next_text(), marker);

    // 700 characters without a line end: the line keeps its first 499.
    const std::string head = ":bob!b@h PRIVMSG #main :";
    // The head has 24 characters, so 676 x are sent and, of the 499 characters kept, 475 x remain
    // to be shown.
    m_server.send_raw(head + std::string(700 - head.size(), 'x'));
    m_server.send_raw("\r\n");
    EXPECT_EQ(next_text(), "[bob] " + std::string(499 - head.size(), 'x'));
}

TEST_F(ChatClient, PingsAreAnsweredAndShowNothing)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    EXPECT_EQ(shown_for(":bob!b@h PRIVMSG Ace :\x01PING 12345\x01"), marker);
    // No step is needed: the client wrote its answer while shown_for polled it, so the server just
    // has to read.
    EXPECT_TRUE(m_server.wait_for("NOTICE bob :\x01PING 12345\x01", nullptr));
    EXPECT_EQ(shown_for("PING :srv.example"), marker);
    EXPECT_TRUE(m_server.wait_for("PONG :srv.example", nullptr));
}

TEST_F(ChatClient, TypedTextAndCommands)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    const char* shown = chat_send_string("/msg bob hi", false);
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown, "Private Message to <bob>: hi");
    EXPECT_TRUE(m_server.wait_for("PRIVMSG bob :hi", nullptr));
    EXPECT_NE(m_server.received().find("PRIVMSG bob :hi\n\r"), std::string::npos);

    // Without a channel, channel text goes nowhere.
    m_server.clear();
    EXPECT_EQ(chat_send_string("hello all", false), nullptr);
    EXPECT_STREQ(chat_send_string("/foo bar", false), "Unrecognized command");
    EXPECT_EQ(chat_send_string("/xyz MARK", false), nullptr);
    EXPECT_TRUE(m_server.wait_for("MARK", nullptr));
    // TCP keeps the order, so once MARK is there, anything sent for the two inputs before it would
    // be there too. The exact list proves that they sent nothing.
    EXPECT_EQ(m_server.lines(), std::vector<std::string>{"MARK"});

    // Raw, any slash command goes out as it is.
    EXPECT_EQ(chat_send_string("/foo bar", true), nullptr);
    EXPECT_TRUE(m_server.wait_for("foo bar", nullptr));

    ASSERT_EQ(chat_join_channel("#main"), 0);
    m_server.send(":Ace!u@h JOIN :#main");
    int joined = 0;
    // Called with null, chat_join_channel reports on the join under way: 0 while waiting, 1 once
    // in, -1 when refused. It has to be polled along with chat_get_string, which takes in the
    // server's JOIN.
    kest::testing::wait_until([&] {
        chat_get_string();
        return (joined = chat_join_channel(nullptr)) != 0;
    });
    ASSERT_EQ(joined, 1);
    // The client returns the user's own channel text for display at once; the server does not echo
    // it here.
    EXPECT_STREQ(chat_send_string("hello all", false), "[Ace] hello all");
    EXPECT_STREQ(chat_send_string("/me waves", false), "* Ace waves");
    EXPECT_TRUE(m_server.wait_for("PRIVMSG #main :hello all", nullptr));
    EXPECT_TRUE(m_server.wait_for("PRIVMSG #main :\x01" "ACTION waves\x01", nullptr));
}

TEST_F(ChatClient, ChannelListIsHandedOverOnce)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    m_server.send(":srv 321 Ace Channel :Users  Name");
    m_server.send(":srv 322 Ace #main 3 :Main hall");
    m_server.send(":srv 322 Ace #lobby2 0 :Quiet");
    m_server.send(":srv 322 Ace #wing 12 :Wing talk");
    // The 323 line completes the list. None of the list lines shows text, or it would come before
    // the marker.
    EXPECT_EQ(shown_for(":srv 323 Ace :End of /LIST"), marker);
    EXPECT_EQ(chat_channel_list_state(), CHAT_CHANNEL_LIST_COMPLETE);
    const char* list = chat_get_channel_list();
    ASSERT_NE(list, nullptr);
    // Entries keep the server's order. Each is a "$", then name, user count and topic, with a
    // blank after each part, the last included.
    EXPECT_STREQ(list, "$#main 3 Main hall $#lobby2 0 Quiet $#wing 12 Wing talk ");
    // Fetching the list hands it over: the state falls back to NONE, the channel chain is empty
    // and a second fetch gives null.
    EXPECT_EQ(chat_channel_list_state(), CHAT_CHANNEL_LIST_NONE);
    EXPECT_EQ(Firstchannel, nullptr);
    EXPECT_EQ(chat_get_channel_list(), nullptr);
}

TEST_F(ChatClient, JoiningSwitchingAndMissingChannels)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    const auto wait_join = [] {
        int result = 0;
        kest::testing::wait_until([&] {
            chat_get_string();
            return (result = chat_join_channel(nullptr)) != 0;
        });
        return result;
    };

    ASSERT_EQ(chat_join_channel("#main"), 0);
    EXPECT_TRUE(m_server.wait_for("JOIN #main", nullptr));
    m_server.send(":Ace!u@h JOIN :#main");
    // The prefixes @ and + are not part of the nick. Ace is named here and in the JOIN before, yet
    // must be queued as joined just once.
    m_server.send(":srv 353 Ace = #main :@op +voice Ace carl");
    EXPECT_EQ(wait_join(), 1);
    // A QUIT shows nothing but queues a USER_LEFT. Waiting for the marker also ensures that the
    // names line has been handled before the commands are read.
    EXPECT_EQ(shown_for(":carl!c@h QUIT :gone"), marker);

    std::vector<std::string> joined;
    std::vector<std::string> left;
    for (const auto& command : commands()) {
        if (command.command == CHAT_CMD_USER_JOINED) {
            joined.push_back(command.data);
        } else if (command.command == CHAT_CMD_USER_LEFT) {
            left.push_back(command.data);
        }
    }
    EXPECT_EQ(joined, (std::vector<std::string>{"Ace", "op", "voice", "carl"}));
    EXPECT_EQ(left, std::vector<std::string>{"carl"});

    // Another channel: the current one is left first.
    m_server.clear();
    ASSERT_EQ(chat_join_channel("#nowhere"), 0);
    EXPECT_TRUE(m_server.wait_for("JOIN #nowhere", nullptr));
    // Checked as the first line since the clear, so the PART must go out ahead of the JOIN.
    EXPECT_EQ(m_server.lines().front(), "PART #main");
    m_server.send(":srv 403 Ace #nowhere :No such channel");
    // After the refusal the client is in no channel at all: the old one was already left, so the
    // name is empty.
    EXPECT_EQ(wait_join(), -1);
    EXPECT_STREQ(chat_get_channel(), "");

    // The server chooses: its answer names the channel.
    commands();
    ASSERT_EQ(chat_join_channel(CHAT_AUTOSELECT_CHANNEL), 0);
    m_server.send(":Ace!u@h JOIN :#lobby3");
    EXPECT_EQ(wait_join(), 1);
    EXPECT_STREQ(chat_get_channel(), "#lobby3");
    const auto after = commands();
    ASSERT_FALSE(after.empty());
    // The channel change has to come first in the queue, ahead of the user commands of the new
    // channel.
    EXPECT_EQ(after.front().command, CHAT_CMD_CHANNEL_CHANGED);
    EXPECT_STREQ(after.front().data, "#lobby3");
}

TEST_F(ChatClient, KicksAndNickChangesQueueTheirCommands)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    // The names line alone fills the user list, which the kick below must empty again.
    m_server.send(":srv 353 Ace = #main :Ace carl");
    EXPECT_EQ(shown_for(":carl!c@h NICK :carl2"), "*** carl is now known as carl2");
    EXPECT_EQ(next_text(), marker);
    EXPECT_EQ(shown_for(":op!o@h KICK #main Ace :bye"), "*** op has kicked Ace from channel #main (bye)");
    EXPECT_EQ(next_text(), marker);
    std::vector<short> codes;
    std::string nick_change;
    for (const auto& command : commands()) {
        codes.push_back(command.command);
        if (command.command == CHAT_CMD_NICK_CHANGED) {
            nick_change = command.data;
        }
    }
    // Old and new nick travel in one string, parted by a blank.
    EXPECT_EQ(nick_change, "carl carl2");
    // Searched for rather than compared by position, since the queue also holds the commands for
    // the users and the nick change.
    EXPECT_NE(std::find(codes.begin(), codes.end(), CHAT_CMD_KICKED), codes.end());
    EXPECT_EQ(Firstuser, nullptr);

    m_server.send(":srv 432 Ace bad!nick :Erroneous nickname");
    EXPECT_EQ(next_text(), "Your nickname contains invalid characters");
    const auto after = commands();
    // The loop above emptied the queue, so this single command stems from the refused nick.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].command, CHAT_CMD_DISCONNECTED);
}

TEST_F(ChatClient, WhoIsAnswers)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    EXPECT_EQ(chat_whois(nullptr), nullptr);
    // A name starts a query and null polls for its answer, which stays null until the 318 line
    // ends the reply.
    EXPECT_EQ(chat_whois("bob"), nullptr);
    EXPECT_TRUE(m_server.wait_for("WHOIS bob", nullptr));
    EXPECT_EQ(chat_whois(nullptr), nullptr);
    m_server.send(":srv 311 Ace bob b host.example * :77 Bob");
    EXPECT_EQ(shown_for(":srv 318 Ace bob :End of /WHOIS list."), marker);
    const char* answer = chat_whois(nullptr);
    ASSERT_NE(answer, nullptr);
    // The answer is the last field of the 311 line, without its colon.
    EXPECT_STREQ(answer, "77 Bob");
    // No line naming bob's channels was sent, and "*" stands for that.
    EXPECT_STREQ(chat_whois_channels(), "*");
    EXPECT_EQ(chat_whois(nullptr), nullptr);

    chat_whois("zed");
    EXPECT_EQ(shown_for(":srv 401 Ace zed :No such nick"), "**Error: zed is not online!");
    answer = chat_whois(nullptr);
    ASSERT_NE(answer, nullptr);
    // An unknown nick ends the query with the answer "-1", so a caller can tell it from null,
    // which means no answer yet.
    EXPECT_STREQ(answer, "-1");
}

TEST_F(ChatClient, ServerClosingIsReportedOnce)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    m_server.hang_up();
    ASSERT_TRUE(kest::testing::wait_until([] {
        chat_get_string();
        // Looks at the head of the queue without taking the command, which is counted below.
        return Firstcommand != nullptr;
    }));
    EXPECT_EQ(chat_get_string(), nullptr);
    const auto after = commands();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].command, CHAT_CMD_DISCONNECTED);
    // Polling on after the loss must not queue a second report.
    EXPECT_EQ(chat_get_string(), nullptr);
    EXPECT_TRUE(commands().empty());
}

TEST(ChatTokens, SplitAtBlanksWithTheColonRest)
{
    // Blank, tab, CR and LF all part tokens, and a run of them counts as one. A colon at the start
    // of a token takes the whole rest, later blanks and colons included, so the line has tokens 0
    // to 3. An index outside that range gives "".
    const char* line = "a \tb\r\nc :rest of it: here";
    EXPECT_EQ(chat_get_token(0, line), "a");
    EXPECT_EQ(chat_get_token(2, line), "c");
    EXPECT_EQ(chat_get_token(3, line), "rest of it: here");
    EXPECT_EQ(chat_get_token(4, line), "");
    EXPECT_EQ(chat_get_token(0, ""), "");
    EXPECT_EQ(chat_get_token(-1, line), "");
}

} // namespace
