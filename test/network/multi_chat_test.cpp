#include "network/multi_chat.h"

#include "network/multi_join.h"
#include "network/multi_packet.h"
#include "network/multi_players.h"
#include "network/stand_gui.h"

#include "net_game.h"
#include "net_packets.h"

#include "hud/hudmessage.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace {

using namespace net_game_testing;
using kest::testing::loopback_address;

std::string Window_chat;

void window_chat(const char* text, int /*player_index*/, bool /*with_sender*/)
{
    Window_chat += text;
    Window_chat += ";";
}

// A host (index 0, "Host") with Alpha (1, team 0), Bravo (2, team 1) and
// Charlie (3, team 0).
class GameChat : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        Window_chat.clear();
        hud.clear();
        standalone_gui_hooks hooks;
        hooks.add_chat_text = window_chat;
        standalone_set_gui_hooks(hooks);
        Hud_message_hook_observer = [this](int, const char* text) { hud += text; };
    }

    void TearDown() override
    {
        Hud_message_hook_observer = nullptr;
        NetGameTest::TearDown();
    }

    void make_game(bool standalone, int host_team)
    {
        make_master(standalone);
        Net_player->p_info.team = host_team;
        Game_mode |= GM_IN_MISSION;
        Net_player->state = 10;
        const char* names[] = {"Alpha", "Bravo", "Charlie"};
        const int teams[] = {0, 1, 0};
        for (int i = 0; i < 3; ++i) {
            net_player_record& np = add_participant(i + 1, address(i + 1), names[i], static_cast<short>(i + 1));
            np.p_info.team = teams[i];
        }
    }

    static net_address address(int index) { return loopback_address(LoopbackFamily::V4Mapped, 4000 + index); }

    // A chat line as the participant sends it.
    static std::string chat(short from, int mode, int server_msg, const std::string& msg, short to = -1,
        const std::string& expr = "")
    {
        std::string p = std::string(1, static_cast<char>(PKT_GAME_CHAT)) + le16(from) +
                        static_cast<char>(server_msg) + static_cast<char>(mode);
        if (mode == MULTI_MSG_TARGET) {
            p += le16(to);
        } else if (mode == MULTI_MSG_EXPR) {
            p += text_field(expr);
        }
        return p + text_field(msg);
    }

    // The message of the first chat line of the bytes.
    static std::string message_of(const std::string& q)
    {
        std::size_t at = 5;
        if (u8_at(q, 4) == MULTI_MSG_TARGET) {
            at += 2;
        } else if (u8_at(q, 4) == MULTI_MSG_EXPR) {
            at += 1 + static_cast<std::size_t>(u8_at(q, at));
        }
        const int length = u8_at(q, at);
        return length < 0 ? std::string() : q.substr(at + 1, static_cast<std::size_t>(length));
    }

    // The records whose buffers hold a chat line, with the last one's text.
    static std::set<int> reached(std::string* last_text = nullptr)
    {
        std::set<int> out;
        for (int i = 1; i < MAX_PLAYERS; ++i) {
            const std::string q = queued(i);
            if (!q.empty() && u8_at(q, 0) == PKT_GAME_CHAT) {
                out.insert(i);
                if (last_text != nullptr) {
                    *last_text = message_of(q);
                }
            }
        }
        return out;
    }

    std::string hud;
};

TEST_F(GameChat, TheHostDeliversEachLineByItsMode)
{
    struct Case {
        const char* name;
        int host_team;
        std::string packet;     // from Alpha
        std::set<int> reached;  // records sent the line
        bool host_shows;
    };
    const Case cases[] = {
        {"everybody", 0, chat(1, MULTI_MSG_ALL, 0, "hi"), {2, 3}, true},
        {"the sender's team, the host on it", 0, chat(1, MULTI_MSG_FRIENDLY, 0, "hi"), {3}, true},
        {"the sender's team, the host not on it", 1, chat(1, MULTI_MSG_FRIENDLY, 0, "hi"), {3}, false},
        {"the other team", 0, chat(1, MULTI_MSG_HOSTILE, 0, "hi"), {2}, false},
        {"one participant", 0, chat(1, MULTI_MSG_TARGET, 0, "hi", 2), {2}, false},
        {"the host alone", 0, chat(1, MULTI_MSG_TARGET, 0, "hi", 30000), {}, true},
        {"a target that is not in the game", 0, chat(1, MULTI_MSG_TARGET, 0, "hi", 77), {}, false},
        {"a callsign in other letters", 0, chat(1, MULTI_MSG_EXPR, 0, "hi", -1, "cHARLIE"), {3}, false},
        {"the host's callsign", 0, chat(1, MULTI_MSG_EXPR, 0, "hi", -1, "HOST"), {}, true},
        {"a callsign as drawn, blanks and a mark that draws nothing at its ends", 0,
            chat(1, MULTI_MSG_EXPR, 0, "hi", -1, " charlie\xe2\x80\x8b"), {3}, false},
        {"an expression that draws as nothing", 0, chat(1, MULTI_MSG_EXPR, 0, "hi", -1, "\xe2\x80\x8b "), {1},
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        make_game(false, c.host_team);
        receive(c.packet, address(1));
        EXPECT_EQ(reached(), c.reached);
        EXPECT_EQ(hud, c.host_shows ? "Alpha: hi" : "");
    }

    // Nor does such an expression name a participant whose callsign draws
    // as nothing here (as one taken where another font or text mode drew it
    // may): the line comes back to its sender.
    TearDown();
    SetUp();
    make_game(false, 0);
    add_participant(4, address(4), "\xe2\x80\x8b", 4);
    receive(chat(1, MULTI_MSG_EXPR, 0, "hi", -1, "\xe2\x80\x8b "), address(1));
    EXPECT_EQ(reached(), (std::set<int>{1}));
    EXPECT_EQ(hud, "");
}

TEST_F(GameChat, AnExpressionThatMatchesNobodyComesBackAsAServerLine)
{
    // A prefix of a callsign is no match.
    make_game(false, 0);
    receive(chat(1, MULTI_MSG_EXPR, 0, "hi", -1, "Char"), address(1));
    std::string text;
    EXPECT_EQ(reached(&text), (std::set<int>{1}));
    EXPECT_EQ(text, "Unable to send message, player does not exist");
    const std::string back = queued(1);
    EXPECT_EQ(u16_at(back, 1), 30000) << "from the host";
    EXPECT_EQ(u8_at(back, 3), MULTI_CHAT_SERVER);
    EXPECT_EQ(u8_at(back, 4), MULTI_MSG_TARGET);
    EXPECT_EQ(u16_at(back, 5), 1);
    EXPECT_EQ(hud, "");

    // The host's own such line is shown to the host.
    clear_queued();
    multi_send_chat_text(Net_player, "hello", MULTI_MSG_EXPR, nullptr, "nobody");
    EXPECT_TRUE(reached().empty());
    EXPECT_EQ(hud, "Unable to send message, player does not exist");
}

// A join still waiting for its reliable connection is no one a line
// reaches: a line to all, to its team, to its id or to its callsign goes to
// the others as if it were not there, and one to its callsign alone comes
// back as a line to nobody, which tells the sender nothing of it.
TEST_F(GameChat, AJoinThatHasNotConnectedHearsNoLineAndNoLineTellsOfIt)
{
    const struct {
        const char* what;
        std::string packet; // from Alpha; the waiting join is "Delta", id set below
        std::set<int> reached;
    } cases[] = {
        {"everybody", chat(1, MULTI_MSG_ALL, 0, "hi"), {2, 3}},
        {"the sender's team", chat(1, MULTI_MSG_FRIENDLY, 0, "hi"), {3}},
        {"its id", chat(1, MULTI_MSG_TARGET, 0, "hi", 0), {}},
        {"its callsign", chat(1, MULTI_MSG_EXPR, 0, "hi", -1, "Delta"), {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        make_game(false, 0);
        join_request jr;
        std::snprintf(jr.callsign, sizeof(jr.callsign), "%s", "Delta");
        const net_address delta = address(4);
        multi_accept_join_request(&jr, &delta, -1);
        const int index = find_player_by_address(&delta);
        ASSERT_EQ(index, 4);
        Net_players[index].p_info.team = 0;
        Net_players[index].player_id = 40; // none of the others
        clear_queued();
        std::string packet = c.packet;
        if (u8_at(packet, 4) == MULTI_MSG_TARGET) {
            packet = chat(1, MULTI_MSG_TARGET, 0, "hi", Net_players[index].player_id);
        }
        receive(packet, address(1));
        std::string text;
        EXPECT_EQ(reached(&text), c.reached);
        EXPECT_EQ(queued(index), "");
        if (u8_at(packet, 4) == MULTI_MSG_EXPR) {
            EXPECT_EQ(text, "Unable to send message, player does not exist");
        }
    }
}

TEST_F(GameChat, AStandaloneServerShowsEveryLineInItsWindowAndRelaysIt)
{
    make_game(true, 0);
    receive(chat(1, MULTI_MSG_HOSTILE, 0, "to the others"), address(1));
    receive(chat(3, MULTI_MSG_TARGET, 0, "to Bravo", 2), address(3));
    EXPECT_EQ(Window_chat, "to the others;to Bravo;");
    EXPECT_EQ(reached(), (std::set<int>{2}));
    EXPECT_EQ(hud, "");
}

TEST_F(GameChat, AClientSpeaksOnlyForItself)
{
    // Alpha's machine sends a line under Bravo's id: nobody gets it.
    make_game(false, 0);
    receive(chat(2, MULTI_MSG_ALL, 0, "I am Bravo"), address(1));
    EXPECT_TRUE(reached().empty());
    EXPECT_EQ(hud, "");
}

TEST_F(GameChat, AClientShowsTheServersLines)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    Game_mode |= GM_IN_MISSION;
    Net_player->state = 10;
    add_participant(2, address(2), "Bravo", 2);
    struct Case {
        std::string packet;
        std::string hud;
    };
    const Case cases[] = {
        {chat(2, MULTI_MSG_ALL, MULTI_CHAT_PLAYER, "a line"), "Bravo: a line"},
        {chat(100, MULTI_MSG_ALL, MULTI_CHAT_SERVER, "the server speaks"), "the server speaks"},
        {chat(2, MULTI_MSG_ALL, MULTI_CHAT_HUD, "plain text"), "plain text"},
        {chat(55, MULTI_MSG_ALL, MULTI_CHAT_PLAYER, "from nobody"), ""},
    };
    for (const Case& c : cases) {
        hud.clear();
        receive(c.packet, server.address());
        EXPECT_EQ(hud, c.hud);
    }
    // From another machine than the server: dropped.
    hud.clear();
    receive(chat(2, MULTI_MSG_ALL, 0, "sideways"), address(2));
    EXPECT_EQ(hud, "");
    // A client's own line goes to the server only.
    multi_send_chat_text(Net_player, "up", MULTI_MSG_FRIENDLY);
    const std::string up = queued(1);
    EXPECT_EQ(u8_at(up, 0), PKT_GAME_CHAT);
    EXPECT_EQ(u16_at(up, 1), 7);
    EXPECT_TRUE(queued(2).empty());
}

TEST_F(GameChat, HudTextShowsOnlyInAMission)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    Net_player->state = 10;
    const std::string text = std::string(1, static_cast<char>(PKT_HUD_MSG)) + text_field(std::string(255, 'x'));
    receive(text, server.address());
    EXPECT_EQ(hud, "");
    Game_mode |= GM_IN_MISSION;
    receive(text, server.address());
    EXPECT_EQ(hud, std::string(254, 'x'));

    // The host sends it to everybody on the unreliable path.
    TearDown();
    SetUp();
    make_game(false, 0);
    multi_send_hud_msg("Incoming");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(queued(i, false), std::string(1, static_cast<char>(PKT_HUD_MSG)) + text_field("Incoming"));
    }
}

} // namespace
