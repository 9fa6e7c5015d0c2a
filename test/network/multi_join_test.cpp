#include "network/multi_join.h"

#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_mission_setup.h"
#include "network/multi_packet.h"
#include "network/multi_player_state.h"
#include "network/multi_players.h"
#include "network/multi_send.h"
#include "network/multi_team.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "net_game.h"
#include "net_packets.h"

#include "cmdline/cmdline.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "missionui/chatbox.h"
#include "playerman/player.h"
#include "utils/unicode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <strings.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;

// How long a join that expects no answer waits for one.
constexpr int No_answer_ms = 200;

const char* Standalone_password = "";
const char* Banned_name = "";

const char* test_password()
{
    return Standalone_password;
}

// As the window compares.
bool test_banned(const char* callsign)
{
    return Banned_name[0] != '\0' && multi_same_callsign(Banned_name, callsign);
}

class JoinGame : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        ASSERT_TRUE(peer.valid());
        Standalone_password = "";
        Banned_name = "";
        standalone_gui_hooks hooks;
        hooks.password = test_password;
        hooks.is_banned_name = test_banned;
        standalone_set_gui_hooks(hooks);
    }

    FakePeer peer{LoopbackFamily::V4Mapped};
};

enum class Answer { Accept, Deny };

struct JoinCase {
    const char* name;
    std::function<void(JoinGame&)> setup;
    JoinRequestFields request;
    Answer answer;
    int code; // the accept code or the deny reason
};

JoinRequestFields request(std::function<void(JoinRequestFields&)> change = nullptr)
{
    JoinRequestFields fields;
    if (change) {
        change(fields);
    }
    return fields;
}

TEST_F(JoinGame, TheJoinCheckAnswersEachRequest)
{
    const auto hosted = [](JoinGame& t) { t.make_master(false); };
    const auto empty_standalone = [](JoinGame& t) { t.make_master(true); };
    const auto standalone_with_one = [](JoinGame& t) {
        t.make_master(true);
        FakePeer other(LoopbackFamily::V4Mapped);
        t.add_participant(1, other.address(), "Someone", 5);
    };
    const auto villain_banned = [standalone_with_one](JoinGame& t) {
        standalone_with_one(t);
        Banned_name = "Villain";
    };
    const auto full = [](JoinGame& t) {
        t.make_master(false);
        Netgame.max_players = 1;
    };
    const JoinCase cases[] = {
        {"an old version, even when full", full, request([](auto& f) { f.version = 52; }), Answer::Deny, 12},
        {"a full game", full, request(), Answer::Deny, 7},
        {"every record taken by players and observers",
            [](JoinGame& t) {
                t.make_master(false);
                for (int i = 1; i < MAX_PLAYERS; ++i) {
                    FakePeer other(LoopbackFamily::V4Mapped);
                    net_player_record& np = t.add_participant(i, other.address(), "Taken", static_cast<short>(i));
                    np.flags |= i > 8 ? NETINFO_FLAG_OBSERVER : 0;
                }
            },
            request(), Answer::Deny, 7},
        {"a hosted game takes a client", hosted, request(), Answer::Accept, ACCEPT_CLIENT},
        {"the first on a standalone server hosts", empty_standalone, request(), Answer::Accept, ACCEPT_HOST},
        {"no observer hosts a standalone game", empty_standalone, request([](auto& f) { f.flags = 1; }),
            Answer::Deny, 10},
        {"the standalone server's own callsign, to the first", empty_standalone,
            request([](auto& f) { f.callsign = "Server"; }), Answer::Deny, 6},
        {"the standalone server's own callsign, to a later one", standalone_with_one,
            request([](auto& f) { f.callsign = "server "; }), Answer::Deny, 6},
        {"the tracker wants a tracker id",
            [](JoinGame& t) {
                t.make_master(true);
                Multi_options_g.lobby = 1;
            },
            request(), Answer::Deny, 1},
        {"the standalone password",
            [](JoinGame& t) {
                t.make_master(true);
                Standalone_password = "secret";
            },
            request([](auto& f) { f.password = "guess"; }), Answer::Deny, 2},
        {"a password is compared on its first 16 characters",
            [](JoinGame& t) {
                t.make_master(true);
                Standalone_password = "abcdefghijklmnop";
            },
            request([](auto& f) { f.password = "abcdefghijklmnopqrst"; }), Answer::Accept, ACCEPT_HOST},
        {"a banned callsign on a standalone server", villain_banned,
            request([](auto& f) { f.callsign = "Villain"; }), Answer::Deny, 9},
        {"a banned callsign with white space at its ends", villain_banned,
            request([](auto& f) { f.callsign = " Villain\t"; }), Answer::Deny, 9},
        {"a banned callsign with a control byte, drawn as a blank", villain_banned,
            request([](auto& f) { f.callsign = "Villain\x01"; }), Answer::Deny, 9},
        {"a callsign of letters past ASCII, to the first", empty_standalone,
            request([](auto& f) { f.callsign = "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd"; }), Answer::Accept, ACCEPT_HOST},
        {"a callsign of blanks past ASCII, to the first", empty_standalone,
            request([](auto& f) { f.callsign = "\xa0\xc2\xa0\xe2\x80\x8b"; }), Answer::Deny, 6},
        {"a mission in progress that does not take joiners",
            [](JoinGame& t) {
                t.make_master(false);
                Netgame.game_state = NG_STATE_IN_MISSION;
            },
            request(), Answer::Deny, 0},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setup(*this);
        const std::string answer = join_answer(peer, c.request);
        switch (c.answer) {
        case Answer::Accept:
            ASSERT_FALSE(answer.empty());
            EXPECT_EQ(static_cast<ubyte>(answer[0]), PKT_ACCEPT);
            EXPECT_EQ(int_at(answer, 1), c.code);
            break;
        case Answer::Deny:
            ASSERT_EQ(answer.size(), 5u);
            EXPECT_EQ(static_cast<ubyte>(answer[0]), PKT_DENY);
            EXPECT_EQ(int_at(answer, 1), c.code);
            break;
        }
        if (c.answer == Answer::Deny && c.code == JOIN_DENY_JR_BANNED) {
            EXPECT_EQ(multi_log_count("Banned user Villain with IP: "), 1);
            EXPECT_EQ(multi_log_count("attempted to join server"), 1);
        }
    }
}

TEST_F(JoinGame, ASecondRequestFromTheSameAddressAndPortIsADuplicate)
{
    make_master(false);
    const std::string first = join_answer(peer, request());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(static_cast<ubyte>(first[0]), PKT_ACCEPT);
    const std::string second = join_answer(peer, request([](auto& f) { f.callsign = "Other"; }));
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(int_at(second, 1), JOIN_DENY_JR_DUP);
    EXPECT_EQ(multi_num_players(), 2);
}

// A callsign is a participant's name in every list, message and kick: a
// second machine may not take one that a connected participant has, in any
// case of ASCII letters, with white space at its ends or with characters
// that draw as blanks (control bytes, the no-break space, invisible marks,
// in either text mode), nor one that draws as nothing at all, while the
// name of a participant who has gone is free again, and names that differ
// in a letter past ASCII are two names. In Unicode text mode a name is
// what the renderer draws: a Latin-1 byte is its character, a mark that
// draws nothing inside a name is nothing, and canonically equivalent
// spellings are one name.
TEST_F(JoinGame, NoOneJoinsUnderTheCallsignOfAConnectedParticipant)
{
    make_master(false);
    add_participant(1, peer.address(), "Guest", 10);
    FakePeer gone_peer(LoopbackFamily::V4Mapped);
    net_player_record& gone = add_participant(5, gone_peer.address(), "Gone", 50);
    gone.flags &= ~NETINFO_FLAG_CONNECTED;
    FakePeer spaced_peer(LoopbackFamily::V4Mapped);
    add_participant(6, spaced_peer.address(), " Ace\t", 60);
    FakePeer jose_peer(LoopbackFamily::V4Mapped);
    add_participant(7, jose_peer.address(), "Jos\xc3\xa9", 70);
    FakePeer bjorn_peer(LoopbackFamily::V4Mapped);
    add_participant(8, bjorn_peer.address(), "Bj\xf6rn", 80);
    FakePeer ivan_peer(LoopbackFamily::V4Mapped);
    add_participant(9, ivan_peer.address(), "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", 90);
    FakePeer asa_peer(LoopbackFamily::V4Mapped);
    add_participant(10, asa_peer.address(), "\xc3\x85sa", 100);

    const struct {
        const char* callsign;
        Answer answer;
        bool unicode = false; // the text mode
    } cases[] = {
        {"Guest", Answer::Deny},
        {"gUEST", Answer::Deny},
        {"host", Answer::Deny}, // the host's own
        {"Guest ", Answer::Deny},
        {" Guest", Answer::Deny},
        {"\tguest\r", Answer::Deny},
        {"Host ", Answer::Deny},
        // The fonts draw a blank for a control byte.
        {"Guest\x01", Answer::Deny},
        {"\x1fGuest", Answer::Deny},
        {"Guest\x1b\x1b", Answer::Deny},
        {"\x02Host", Answer::Deny},
        {"Host\x10", Answer::Deny},
        {"Guest\x7f", Answer::Deny},
        {"Gu\001est", Answer::Accept},
        {"ace", Answer::Deny},
        {"Guest 2", Answer::Accept},
        {"Gone", Answer::Accept},
        // Past 0x7F, where no font decides: the blanks of Latin-1 and of
        // UTF-8 draw as blanks, the marks that draw nothing as nothing, also
        // inside a name, and letters stand for themselves, without case only
        // in ASCII.
        {"Guest\xa0", Answer::Deny},
        {"Guest\xc2\xa0", Answer::Deny},
        {"\xadGuest", Answer::Deny},
        {"Guest\x85", Answer::Deny},
        {"Guest\xe2\x80\x8b", Answer::Deny},
        {"\xe3\x80\x80Guest", Answer::Deny},
        {"Gu\xe9st", Answer::Accept},
        {"Gu\xc2\xa0" "est", Answer::Accept},
        {"Gu\xe2\x80\x8b" "est", Answer::Deny},
        {"Gu\xf3\xa0\x84\x80" "est", Answer::Deny},
        {"Jos\xc3\xa9", Answer::Deny}, // "José" as the participant's
        {"JOS\xc3\xa9 ", Answer::Deny},
        {"Jos\xc3\xa8", Answer::Accept}, // "Josè"
        {"Jos\xc3\x89", Answer::Accept}, // "JosÉ"
        {"Jos\xe9", Answer::Accept},      // "José" in Latin-1
        {"Jos\xe8", Answer::Accept},      // "Josè" in Latin-1
        {"Bj\xf6rn\xa0", Answer::Deny},   // "Björn" in Latin-1, as the participant's
        {"Bj\xf8rn", Answer::Accept},      // "Bjørn"
        {"Bj\xc3\xb6rn", Answer::Accept}, // "Björn" in UTF-8
        {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", Answer::Deny}, // "Иван" as the participant's
        {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xb0", Answer::Accept}, // "Ивана"
        // In Unicode text mode the blanks and invisible marks of Unicode,
        // and bytes that begin no character.
        {"Guest\xc2\xa0", Answer::Deny, true},
        {"Guest\xe2\x80\x8b", Answer::Deny, true},
        {"\xe3\x80\x80Guest", Answer::Deny, true},
        {"Guest\xa0", Answer::Deny, true},
        {"Gu\xc3\xa9st", Answer::Accept, true},
        // ... where a Latin-1 byte is its character, as the renderer reads it.
        {"Jos\xe9", Answer::Deny, true},
        {"JOS\xe9", Answer::Deny, true},
        {"Bj\xc3\xb6rn", Answer::Deny, true},
        {"Bj\xf8rn", Answer::Accept, true},
        // Marks that draw nothing inside a name, and the soft hyphen, which
        // the renderer's fonts draw.
        {"Gu\xe2\x80\x8b" "est", Answer::Deny, true},
        {"Gu\xe2\x80\x8d" "est", Answer::Deny, true},
        {"Gu\xe2\x80\x8c" "est", Answer::Deny, true},
        {"Gu\xe2\x81\xa0" "est", Answer::Deny, true},
        {"Gu\xcd\x8f" "est", Answer::Deny, true},
        {"Gu\xe2\x80\x8e" "est", Answer::Deny, true},
        {"Gu\xef\xbb\xbf" "est", Answer::Deny, true},
        {"Guest\xc2\xad", Answer::Accept, true},
        {"Guest\xad", Answer::Accept, true},
        // Canonically equivalent spellings, in Unicode text mode only; look-
        // alikes of other scripts and fullwidth forms are other names.
        {"Jose\xcc\x81", Answer::Deny, true},
        {"\xe2\x84\xab" "sa", Answer::Deny, true},
        {"A\xcc\x8a" "sa", Answer::Deny, true},
        {"Jose\xcc\x81", Answer::Accept},
        {"\xd0\x90\xd1\x81\xd0\xb5", Answer::Accept, true},
        {"\xef\xbc\xa7uest", Answer::Accept, true},
        // Nothing to tell it by.
        {"\x01\x02", Answer::Deny},
        {"", Answer::Deny},
        {"\xc2\xa0 ", Answer::Deny, true},
    };
    const bool unicode_before = unicode_text_mode;
    ubyte host = 2; // an address each: an address has three joins waiting at most
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callsign);
        unicode_text_mode = c.unicode;
        FakePeer other(LoopbackFamily::V4Mapped, host++);
        ASSERT_TRUE(other.valid());
        const int players_before = multi_num_players();
        const std::string answer = join_answer(other, request([&](auto& f) { f.callsign = c.callsign; }));
        ASSERT_FALSE(answer.empty());
        if (c.answer == Answer::Deny) {
            ASSERT_EQ(answer.size(), 5u);
            EXPECT_EQ(static_cast<ubyte>(answer[0]), PKT_DENY);
            EXPECT_EQ(int_at(answer, 1), JOIN_DENY_JR_DUP);
            EXPECT_EQ(multi_num_players(), players_before);
        } else {
            EXPECT_EQ(static_cast<ubyte>(answer[0]), PKT_ACCEPT) << "deny " << int_at(answer, 1);
            EXPECT_EQ(multi_num_players(), players_before + 1);
            // Room for the next.
            multi_remove_player(find_player_by_address(&other.address()), -1);
        }
    }
    unicode_text_mode = unicode_before;
    int guests = 0;
    for (const net_player_record& np : Net_players) {
        guests += MULTI_CONNECTED(np) && np.m_player != nullptr && strcasecmp(np.m_player->callsign, "guest") == 0;
    }
    EXPECT_EQ(guests, 1);
}

// Observers in a mission of a restricted game: the first waits for the host,
// every further one is refused while it waits, and the refusals leave the
// wait in place.
TEST_F(JoinGame, ARequestWhileAnotherWaitsForTheHostIsRefused)
{
    make_master(false);
    Netgame.game_state = NG_STATE_IN_MISSION;
    Netgame.mode = NG_MODE_RESTRICTED;
    Netgame.options.max_observers = 3;
    Cmdline_ingame_join = true;
    const auto observer = [](const char* name) {
        return request([name](auto& f) {
            f.flags = JOIN_FLAG_AS_OBSERVER;
            f.callsign = name;
        });
    };
    EXPECT_TRUE(join_answer(peer, observer("First"), No_answer_ms).empty());
    EXPECT_TRUE(multi_join_restricted_pending());
    EXPECT_TRUE(Netgame.flags & NG_FLAG_INGAME_JOINING);
    EXPECT_EQ(multi_log_count("Receive restricted join request from First"), 1);
    for (const char* name : {"Second", "Third"}) {
        FakePeer other(LoopbackFamily::V4Mapped);
        const std::string answer = join_answer(other, observer(name));
        ASSERT_EQ(answer.size(), 5u);
        EXPECT_EQ(int_at(answer, 1), JOIN_DENY_JR_INGAME_JOIN);
    }
    EXPECT_TRUE(Netgame.flags & NG_FLAG_INGAME_JOINING);

    // The host says yes: the first observer joins the mission in progress.
    multi_join_answer_restricted(true, -1);
    std::string datagram;
    ASSERT_TRUE(peer.receive(&datagram));
    EXPECT_EQ(int_at(datagram, 2), ACCEPT_OBSERVER | ACCEPT_INGAME);
    EXPECT_FALSE(multi_join_restricted_pending());
}

// The answer time of a restricted request, on the master that keeps it and
// on the game host it asks, runs on the program's clock alone: neither the
// game ticker nor the calendar ends it, 5 s of the program's clock do.
TEST_F(JoinGame, TheAnswerTimeOfAQuestionRunsOnTheProgramsClock)
{
    for (const bool on_game_host : {false, true}) {
        SCOPED_TRACE(on_game_host ? "the game host asked" : "the master asking");
        TearDown();
        SetUp();
        if (on_game_host) {
            make_client(1, peer);
            Net_player->flags |= NETINFO_FLAG_GAME_HOST;
            receive(std::string(1, static_cast<char>(PKT_HOST_JOIN_PROMPT)) + '\0' + '\0' + text_field("First"),
                peer.address());
        } else {
            make_master(false);
            Netgame.game_state = NG_STATE_IN_MISSION;
            Netgame.mode = NG_MODE_RESTRICTED;
            Netgame.options.max_observers = 3;
            Cmdline_ingame_join = true;
            EXPECT_TRUE(join_answer(peer, request([](auto& f) { f.flags = JOIN_FLAG_AS_OBSERVER; }), No_answer_ms)
                            .empty());
        }
        ASSERT_TRUE(multi_join_restricted_pending());
        const int ticker = stamp_ticker;
        stamp_ticker += 60000;
        set_calendar(calendar() + 3600);
        multi_join_expire_pending();
        stamp_ticker = ticker;
        EXPECT_TRUE(multi_join_restricted_pending());
        kest::testing::advance_test_clock(4700);
        multi_join_expire_pending();
        EXPECT_TRUE(multi_join_restricted_pending());
        kest::testing::advance_test_clock(300);
        multi_join_expire_pending();
        EXPECT_FALSE(multi_join_restricted_pending());
        EXPECT_FALSE(Netgame.flags & NG_FLAG_INGAME_JOINING);
    }
}

// A standalone server's game host answers a restricted join with the team in
// the mode byte: in a team game only 0 or 1 can be granted.
TEST_F(JoinGame, AGameHostsAnswerGrantsOnlyATeamThatExists)
{
    struct Row {
        int team;
        bool joined;
    };
    for (const Row row : {Row{7, false}, Row{1, true}}) {
        SCOPED_TRACE(row.team);
        TearDown();
        SetUp();
        make_master(true);
        FakePeer game_host(LoopbackFamily::V4Mapped);
        net_player_record& host = add_participant(1, game_host.address(), "Boss", 3);
        host.flags |= NETINFO_FLAG_GAME_HOST;
        Netgame.host = &host;
        Netgame.game_state = NG_STATE_IN_MISSION;
        Netgame.mode = NG_MODE_RESTRICTED;
        Netgame.type_flags = NG_TYPE_TVT;
        Netgame.options.max_observers = 3;
        Cmdline_ingame_join = true;
        EXPECT_TRUE(join_answer(peer, request([](auto& f) { f.flags = JOIN_FLAG_AS_OBSERVER; }), No_answer_ms).empty());
        ASSERT_TRUE(multi_join_restricted_pending());

        const std::string answer = std::string(1, '\0') + static_cast<char>(PKT_HOST_JOIN_PROMPT) + '\x01' +
                                   static_cast<char>(row.team) + '\0';
        ASSERT_TRUE(game_host.send_raw(transport_port(), answer));
        EXPECT_TRUE(kest::testing::wait_until([this] {
            read_incoming();
            return !multi_join_restricted_pending();
        }));
        EXPECT_EQ(multi_num_observers() == 1, row.joined);
        EXPECT_EQ((Netgame.flags & NG_FLAG_INGAME_JOINING) != 0, row.joined);
    }
}

// Admission on the master, answered to the peer's address.
TEST_F(JoinGame, AdmissionGivesTheAcceptCodeOfTheGamesState)
{
    struct Row {
        const char* name;
        bool standalone;
        int state;
        bool observer;
        int code;
    };
    const Row rows[] = {
        {"an observer outside a mission", false, NG_STATE_FORMING, true, ACCEPT_OBSERVER},
        {"an observer in a mission", false, NG_STATE_IN_MISSION, true, ACCEPT_OBSERVER | ACCEPT_INGAME},
        {"a player in a paused mission", false, NG_STATE_PAUSED, false, ACCEPT_INGAME},
        {"the first player of a standalone server", true, NG_STATE_FORMING, false, ACCEPT_HOST},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        make_master(row.standalone);
        Netgame.game_state = row.state;
        join_request jr;
        std::strcpy(jr.callsign, "Newcomer");
        jr.flags = row.observer ? JOIN_FLAG_AS_OBSERVER : 0;
        Net_player->received_bytes = 77;
        multi_accept_join_request(&jr, &peer.address(), -1);
        // The master's own counters are not the newcomer's.
        EXPECT_EQ(Net_player->received_bytes, 77);
        std::string datagram;
        ASSERT_TRUE(peer.receive(&datagram));
        EXPECT_EQ(int_at(datagram, 2), row.code);
        const int index = find_player_by_address(&peer.address());
        ASSERT_EQ(index, 1);
        EXPECT_TRUE(Net_players[index].reliable_waiting);
        if (row.code & ACCEPT_INGAME) {
            EXPECT_TRUE(Netgame.flags & NG_FLAG_INGAME_JOINING);
            multi_remove_player(index, -1);
            EXPECT_FALSE(Netgame.flags & NG_FLAG_INGAME_JOINING);
        }
        if (row.code == ACCEPT_HOST) {
            EXPECT_EQ(Netgame.game_state, NG_STATE_HOST_SETUP);
            EXPECT_EQ(Netgame.host, &Net_players[index]);
            // The next player is an ordinary client.
            FakePeer second(LoopbackFamily::V4Mapped);
            Netgame.game_state = NG_STATE_FORMING;
            const std::string answer = join_answer(second, request());
            EXPECT_EQ(int_at(answer, 1), ACCEPT_CLIENT);
        }
    }
}

std::string Window_chat;

void capture_window_chat(const char* text, int /*player_index*/, bool /*with_sender*/)
{
    Window_chat += text;
}

// Where the master shows a notice: the standalone server's window (beside
// the fixture's password and ban hooks), the HUD and the chat box (opened
// wide, or left closed), captured from the start of a case to its end.
struct NoticeCapture {
    explicit NoticeCapture(bool chat_box_open)
    {
        Window_chat.clear();
        standalone_gui_hooks hooks;
        hooks.password = test_password;
        hooks.is_banned_name = test_banned;
        hooks.add_chat_text = capture_window_chat;
        standalone_set_gui_hooks(hooks);
        Hud_message_hook_observer = [this](int, const char* text) { hud += text; };
        if (chat_box_open) {
            Chatbox_active = true;
            Chatbox_display_width = 2000;
            Chatbox_display_lines = 5;
            chatbox_clear();
        }
    }
    ~NoticeCapture()
    {
        Hud_message_hook_observer = nullptr;
        Chatbox_active = false;
    }
    NoticeCapture(const NoticeCapture&) = delete;
    NoticeCapture& operator=(const NoticeCapture&) = delete;

    static std::string chat_box() { return Chatbox_line_count > 0 ? std::string(Chatbox_lines[0] + 1) : std::string(); }

    std::string hud;
};

// The newcomer's notice, once its reliable connection opens (nothing shows
// at the acceptance): in a standalone server's window, on the HUD in a
// mission, and in the chat box elsewhere.
TEST_F(JoinGame, TheJoinNoticeGoesToTheWindowTheHudOrTheChatBox)
{
    enum class Place { Window, Hud, ChatBox };
    for (const Place place : {Place::Window, Place::Hud, Place::ChatBox}) {
        SCOPED_TRACE(static_cast<int>(place));
        TearDown();
        SetUp();
        NoticeCapture notices(place != Place::Hud);
        make_master(place == Place::Window);
        if (place == Place::Hud) {
            Game_mode |= GM_IN_MISSION;
            Net_player->state = 10; // playing the mission
        }
        join_request jr;
        std::strcpy(jr.callsign, "Newcomer");
        FakeReliablePeer newcomer(LoopbackFamily::V4Mapped);
        multi_accept_join_request(&jr, &newcomer.address(), -1);
        EXPECT_EQ(Window_chat + notices.hud, "");
        EXPECT_EQ(Chatbox_line_count, 0);
        ASSERT_GT(connect_peer(newcomer), 0);
        multi_accept_connections();
        EXPECT_EQ(Window_chat, place == Place::Window ? "<Newcomer has joined>" : "");
        EXPECT_EQ(notices.hud, place == Place::Hud ? "<Newcomer has joined>" : "");
        EXPECT_EQ(NoticeCapture::chat_box(), place == Place::ChatBox ? "<Newcomer has joined>" : "");
    }
}

// A join the game's state refuses is told of to the one who decides, and to
// nobody else: on a hosting game the host sees it (in its chat, on its HUD
// in the mission), on a standalone server the game host is sent it (and the
// window shows it outside the mission); no other participant, nor a join
// still waiting for its connection, is sent the callsign.
TEST_F(JoinGame, ARefusedJoinsCallsignReachesOnlyTheOneWhoDecides)
{
    const int states[] = {NG_STATE_BRIEFING, NG_STATE_PAUSED, NG_STATE_DEBRIEF, NG_STATE_MISSION_SYNC,
        NG_STATE_IN_MISSION};
    for (const bool standalone : {false, true}) {
        for (const int state : states) {
            SCOPED_TRACE(std::string(standalone ? "standalone, " : "hosting, ") + "state " + std::to_string(state));
            TearDown();
            SetUp();
            NoticeCapture notices(true);
            make_master(standalone);
            FakePeer host_peer(LoopbackFamily::V4Mapped, 3);
            FakePeer other_peer(LoopbackFamily::V4Mapped, 4);
            net_player_record& game_host = add_participant(1, host_peer.address(), "Boss", 11);
            if (standalone) {
                game_host.flags |= NETINFO_FLAG_GAME_HOST;
                Netgame.host = &game_host;
            }
            add_participant(2, other_peer.address(), "Other", 12);
            FakePeer waiting_peer(LoopbackFamily::V4Mapped, 5);
            join_request waiting;
            std::strcpy(waiting.callsign, "Waiting");
            multi_accept_join_request(&waiting, &waiting_peer.address(), -1);
            const int waiting_index = find_player_by_address(&waiting_peer.address());
            ASSERT_EQ(waiting_index, 3);
            Netgame.game_state = state;
            if (state == NG_STATE_IN_MISSION) {
                Game_mode |= GM_IN_MISSION;
                Net_player->state = 10; // playing the mission
            }
            clear_queued();

            const std::string answer = join_answer(peer, request([](auto& f) { f.callsign = "Ace"; }));
            ASSERT_EQ(answer.size(), 5u);
            EXPECT_EQ(int_at(answer, 1), JOIN_DENY_JR_STATE);
            const std::string line = "Ace has tried to join!";
            const auto sent_to = [](int index) { return queued(index) + queued(index, false); };
            EXPECT_EQ(sent_to(1).find(line) != std::string::npos, standalone);
            EXPECT_EQ(sent_to(2).find("Ace"), std::string::npos);
            EXPECT_EQ(sent_to(waiting_index).find("Ace"), std::string::npos);
            const bool in_mission = state == NG_STATE_IN_MISSION;
            EXPECT_EQ(Window_chat, standalone && !in_mission ? line : "");
            EXPECT_EQ(notices.hud, !standalone && in_mission ? line : "");
            EXPECT_EQ(NoticeCapture::chat_box(), !standalone && !in_mission ? line : "");
        }
    }
}

// What the master sends the other participants names a join only once its
// reliable connection has opened: while it waits, each list they get is
// what it was before the join came; once it is open the list names it.
TEST_F(JoinGame, NoListTheOthersGetNamesAJoinBeforeItsConnectionOpens)
{
    const struct {
        const char* what;
        void (*send)();
    } lists[] = {
        {"the participants' states", [] { multi_send_netplayer_update(nullptr); }},
        {"the teams", [] { multi_team_send_update(); }},
        {"the player settings", [] { multi_send_player_settings(nullptr); }},
        {"the ships the players fly", [] { multi_send_object_slots(); }},
        {"the mission statistics", [] { multi_send_stats_to_all(STATS_MISSION); }},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        TearDown();
        SetUp();
        make_master(false);
        Netgame.type_flags = NG_TYPE_TVT;
        FakePeer other_peer(LoopbackFamily::V4Mapped, 2);
        net_player_record& other = add_participant(1, other_peer.address(), "Other", 10);
        multi_team_assign_captains(); // the teams have theirs before the join comes
        const auto sent_to_other = [&] {
            other.s_info.reliable_buffer_size = 0;
            other.s_info.unreliable_buffer_size = 0;
            list.send();
            return std::string(reinterpret_cast<const char*>(other.s_info.reliable_buffer),
                               static_cast<std::size_t>(other.s_info.reliable_buffer_size)) +
                   std::string(reinterpret_cast<const char*>(other.s_info.unreliable_buffer),
                               static_cast<std::size_t>(other.s_info.unreliable_buffer_size));
        };
        const std::string before = sent_to_other();
        ASSERT_FALSE(before.empty());

        FakeReliablePeer newcomer(LoopbackFamily::V4Mapped);
        join_request jr;
        std::strcpy(jr.callsign, "Newcomer");
        multi_accept_join_request(&jr, &newcomer.address(), -1);
        EXPECT_EQ(sent_to_other(), before);
        ASSERT_GT(connect_peer(newcomer), 0);
        multi_accept_connections();
        ASSERT_TRUE(Net_players[find_player_by_address(&newcomer.address())].flags & NETINFO_FLAG_RELIABLE_CONNECTED);
        EXPECT_NE(sent_to_other(), before);
    }
}

// A join whose connection never opened was never announced: its removal
// tells the others nothing and shows nothing on the host; one that had
// connected leaves with its notice and its line.
TEST_F(JoinGame, AJoinThatNeverConnectedGoesWithoutANotice)
{
    make_master(false);
    NoticeCapture notices(true);
    FakePeer other_peer(LoopbackFamily::V4Mapped, 2);
    net_player_record& other = add_participant(1, other_peer.address(), "Other", 10);
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "never connected");
        FakeReliablePeer newcomer(LoopbackFamily::V4Mapped);
        join_request jr;
        std::strcpy(jr.callsign, "Newcomer");
        multi_accept_join_request(&jr, &newcomer.address(), -1);
        const int index = find_player_by_address(&newcomer.address());
        ASSERT_GT(index, 0);
        if (connected) {
            ASSERT_GT(connect_peer(newcomer), 0);
            multi_accept_connections();
        }
        other.s_info.reliable_buffer_size = 0;
        chatbox_clear();
        multi_remove_player(index, -1);
        const std::string sent(reinterpret_cast<const char*>(other.s_info.reliable_buffer),
                               static_cast<std::size_t>(other.s_info.reliable_buffer_size));
        EXPECT_EQ(sent.find(static_cast<char>(PKT_LEAVE_GAME)) != std::string::npos, connected);
        EXPECT_EQ(NoticeCapture::chat_box(), connected ? "<Newcomer has left>" : "");
    }
}

struct ListedEntry {
    int index;
    std::string callsign;
};

// Walks the PKT_PLAYER_LIST packets of one datagram; false when one does
// not read.
bool read_player_lists(const std::string& data, std::vector<ListedEntry>* entries, std::vector<int>* stops,
    std::vector<int>* sizes)
{
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t start = at;
        if (static_cast<ubyte>(data[at++]) != PKT_PLAYER_LIST) {
            return false;
        }
        for (;;) {
            if (at >= data.size()) {
                return false;
            }
            const int stop = static_cast<ubyte>(data[at++]);
            if (stop != PLAYER_LIST_ENTRY) {
                stops->push_back(stop);
                break;
            }
            ListedEntry e;
            e.index = static_cast<ubyte>(data[at]);
            at += 1 + MULTI_NET_ADDR_SIZE + 2;
            for (int s = 0; s < 4; ++s) {
                const std::size_t length = static_cast<ubyte>(data[at]);
                if (s == 0) {
                    e.callsign = data.substr(at + 1, length);
                }
                at += 1 + length;
            }
            at += 4;
            entries->push_back(e);
        }
        sizes->push_back(static_cast<int>(at - start));
    }
    return true;
}

// Eleven others with long names do not fit one packet: the list goes on in
// further packets, each within the packet size, the last closed by stop
// byte 2; a client that reads them gets every participant.
TEST_F(JoinGame, TheListToANewcomerWithElevenOthersSpansSeveralPackets)
{
    make_master(false);
    FakeReliablePeer newcomer(LoopbackFamily::V4Mapped);
    std::deque<FakePeer> others;
    for (int i = 1; i < MAX_PLAYERS - 1; ++i) {
        others.emplace_back(LoopbackFamily::V4Mapped);
    }
    for (int i = 1; i < MAX_PLAYERS - 1; ++i) {
        char callsign[32];
        std::snprintf(callsign, sizeof(callsign), "Pilot %02d with a long callsign", i);
        net_player_record& np = add_participant(i, others[i - 1].address(), callsign, static_cast<short>(10 + i));
        std::memset(np.m_player->image_filename, 'i', 32);
        std::memset(np.m_player->m_squad_filename, 's', 32);
        std::memset(np.p_info.cvo_squad_name, 'q', 32);
    }
    net_player_record& to = add_participant(MAX_PLAYERS - 1, newcomer.address(), "Newcomer", 50);
    to.reliable_socket = connect_peer(newcomer);
    ASSERT_GT(to.reliable_socket, 0);
    ASSERT_EQ(vlnet_rel_check_for_listen(nullptr), to.reliable_socket);

    multi_send_player_list(&to, false);
    net_flush_all_send_buffers();
    // The peer acknowledges nothing, so copies come again: one per sequence
    // number counts.
    std::map<ushort, std::string> by_seq;
    ASSERT_TRUE(pump_until([&] {
        reliable_data(newcomer, &by_seq);
        return by_seq.size() >= 2;
    }));
    std::vector<std::string> data;
    for (const auto& entry : by_seq) {
        data.push_back(entry.second);
    }

    std::vector<ListedEntry> entries;
    std::vector<int> stops;
    std::vector<int> sizes;
    for (const std::string& d : data) {
        ASSERT_TRUE(read_player_lists(d, &entries, &stops, &sizes));
    }
    ASSERT_GE(stops.size(), 2u);
    EXPECT_EQ(stops.back(), PLAYER_LIST_DONE);
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        EXPECT_EQ(stops[i], PLAYER_LIST_MORE);
    }
    for (const int size : sizes) {
        EXPECT_LT(size, MAX_PACKET_SIZE);
    }
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[0].callsign, "Host");
    EXPECT_EQ(entries[10].callsign, "Pilot 10 with a long callsi");

    // A client hears the same list from its server.
    const net_address server = vlnet_local_address();
    TearDown();
    SetUp();
    Game_mode = GM_MULTIPLAYER;
    Netgame.server_addr = server;
    Net_players[MAX_PLAYERS - 1].flags = NETINFO_FLAG_CONNECTED;
    Net_players[MAX_PLAYERS - 1].m_player = &Players[0];
    Players[0].flags = PLAYER_FLAGS_IN_USE;
    Net_player = &Net_players[MAX_PLAYERS - 1];
    for (const std::string& d : data) {
        multi_process_datagram(reinterpret_cast<const ubyte*>(d.data()), static_cast<int>(d.size()), &server, true);
    }
    EXPECT_EQ(multi_num_connections(), 12);
    EXPECT_EQ(Netgame.server, &Net_players[0]);
    EXPECT_STREQ(Net_players[3].m_player->callsign, "Pilot 03 with a long callsi");
}

// Received indexes and accept codes are checked before they are used.
TEST_F(JoinGame, ABadIndexOrAcceptCodeIgnoresThePacket)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    const auto u32 = [](int value) {
        std::string s;
        for (int i = 0; i < 4; ++i) {
            s += static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
        }
        return s;
    };
    const std::string id(2, '\x05');
    const std::string addr(MULTI_NET_ADDR_SIZE, '\0');
    const std::string no_strings(4, '\0');
    const auto accept = [&](int code, int index) {
        return std::string(1, '\xB2') + u32(code) + u32(0) + static_cast<char>(index) + id + u32(0);
    };
    struct Row {
        const char* name;
        std::string packet;
    };
    const Row rows[] = {
        {"accept at index 12", accept(ACCEPT_CLIENT, 12)},
        {"accept as host and client", accept(ACCEPT_HOST | ACCEPT_CLIENT, 1)},
        {"accept as observer and host", accept(ACCEPT_HOST | ACCEPT_OBSERVER, 1)},
        {"accept with no code", accept(0, 1)},
        {"new player at index 200",
            std::string(1, '\xB4') + '\xC8' + addr + id + u32(NETINFO_FLAG_CONNECTED) + no_strings + '\0'},
        {"list entry at index 12", std::string(1, '\xBB') + '\0' + '\x0C' + addr + id + no_strings +
                                       u32(NETINFO_FLAG_CONNECTED) + '\x02'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        Game_mode = GM_MULTIPLAYER;
        Netgame.server_addr = server.address();
        add_participant(0, server.address(), "Host", 1).flags |= NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
        Net_player = &Net_players[5];
        multi_process_datagram(reinterpret_cast<const ubyte*>(row.packet.data()), static_cast<int>(row.packet.size()),
            &server.address(), false);
        EXPECT_EQ(Net_player, &Net_players[5]);
        EXPECT_EQ(multi_num_connections(), 1);
        EXPECT_FALSE(multi_game_exit_pending());
    }
}

// A valid accept makes the local record the one the host named, and a server
// that never answers the reliable connection ends the join.
TEST_F(JoinGame, AnAcceptWithoutAReliableConnectionEndsTheJoin)
{
    FakePeer server(LoopbackFamily::V4Mapped);
    Game_mode = GM_MULTIPLAYER;
    Net_players[0].m_player = &Players[0];
    Net_players[0].p_info.options.obj_update_level = OBJ_UPDATE_LAN;
    Net_player = &Net_players[0];
    std::string accept = std::string(1, '\0') + static_cast<char>(PKT_ACCEPT);
    for (const int value : {ACCEPT_CLIENT, 9}) { // skill 9 is out of range
        for (int i = 0; i < 4; ++i) {
            accept += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }
    accept += std::string("\x03\x2A\x00", 3) + std::string("\x02\x00\x00\x00", 4);
    ASSERT_TRUE(server.send_raw(transport_port(), accept));
    ASSERT_TRUE(pump_until([] {
        multi_read_incoming();
        return Net_player == &Net_players[3];
    }));
    EXPECT_EQ(Net_player->player_id, 42);
    EXPECT_TRUE(Net_player->flags & NETINFO_FLAG_ACCEPT_CLIENT);
    EXPECT_EQ(Net_player->p_info.options.obj_update_level, OBJ_UPDATE_LAN);
    EXPECT_EQ(Game_skill_level, 0);
    EXPECT_EQ(Netgame.type_flags, NG_TYPE_TVT);
    EXPECT_TRUE(vlnet_same(&Netgame.server_addr, &server.address()));
    EXPECT_FALSE(MULTI_CONNECTED(Net_players[0]));
    EXPECT_EQ(Multi_endgame.error_code, MULTI_END_ERROR_CONNECT_FAIL);
    EXPECT_TRUE(Multi_endgame.client_ending);
}

} // namespace
