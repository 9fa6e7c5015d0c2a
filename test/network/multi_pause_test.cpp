// The key eating after a network game's pause, seen through the controls.
#include "network/multi_pause.h"

#include "network/multi.h"

#include "io/controlsconfig.h"
#include "io/timer.h"

#include <gtest/gtest.h>
#include <kest_testing.h>

#include <cstdint>
#include <string>

namespace {

// The clock of the test, in milliseconds; it stands still unless a test moves it.
std::uint64_t Fake_ms = 5000;

std::uint64_t read_fake_ms()
{
    return Fake_ms;
}

TEST(MultiPause, KeysAreEatenForOneSecond)
{
    // A rate of 1000 counts per second makes one count a millisecond.
    timer_set_counter_source(read_fake_ms, 1000);
    timer_stop();
    timer_start();
    control_defaults_build();
    multi_pause_init();
    const int key = Control_actions[TARGET_NEXT].key;
    // Any value other than 0 will do: it lets the check below see that eating a key resets it.
    Control_actions[TARGET_NEXT].last_used = 3;

    multi_pause_eat_keys();
    // Outside a network game keys are not eaten.
    const int game_mode = Game_mode;
    Game_mode = GM_NORMAL;
    EXPECT_TRUE(check_control(TARGET_NEXT, key));
    Game_mode = GM_MULTIPLAYER;
    // 900 of the 1000 milliseconds have passed, so the key is still eaten.
    Fake_ms += 900;
    std::string log;
    {
        kest::testing::LogCapture capture;
        EXPECT_FALSE(check_control(TARGET_NEXT, key));
        log = capture.text();
    }
    EXPECT_NE(log.find("PAUSE EATING KEYS\n"), std::string::npos) << log;
    EXPECT_EQ(Control_actions[TARGET_NEXT].last_used, 0);

    // Exactly one second after the start the key counts again, so the end of the period is not
    // part of it. This check also sets the stamp back to -1.
    Fake_ms += 100;
    EXPECT_TRUE(check_control(TARGET_NEXT, key));
    EXPECT_EQ(Multi_pause_eat_keys_stamp, -1.0f);
    Game_mode = game_mode;

    // Hooks and bindings are global and are put back for the tests that follow.
    control_set_network_hooks(control_network_hooks());
    control_defaults_build();
}

} // namespace

// ---- Pausing the game ----

#include "network/multi_packet.h"

#include "net_game.h"
#include "net_packets.h"

#include "gamesequence/gamesequence.h"

namespace {

using namespace net_game_testing;
using kest::testing::loopback_address;

// A master that plays and hosts the game, with Alpha (1) and Bravo (2).
class Pausing : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        multi_pause_reset();
        make_master(false);
        // The pause requests below are meant to arrive during a mission, so both the local mode
        // and the shared game state say so.
        Game_mode |= GM_IN_MISSION;
        Netgame.game_state = NG_STATE_IN_MISSION;
        add_participant(1, address(1), "Alpha", 1);
        add_participant(2, address(2), "Bravo", 2);
    }
    void TearDown() override
    {
        multi_pause_reset();
        NetGameTest::TearDown();
    }

    // Index 7 is given to no participant, which makes it the stranger's address.
    static net_address address(int index) { return loopback_address(LoopbackFamily::V4Mapped, 4000 + index); }
    // The braces build the string from two single characters, so the zero of a resume request is
    // kept as a byte.
    static std::string request(bool pause) { return std::string{static_cast<char>(PKT_PAUSE_REQUEST), pause}; }
    static bool paused_update_queued(int index)
    {
        // Bit 0x1 of the byte behind the type says paused; the pauser's id follows as a ushort.
        const std::string q = queued(index, false);
        return u8_at(q, 0) == PKT_CLIENT_UPDATE && (u8_at(q, 1) & 0x1) != 0;
    }
};

TEST_F(Pausing, OnlyTheHostOrThePauserResumesAndASecondPauseChangesNothing)
{
    receive(request(true), address(1));
    EXPECT_TRUE(Multi_pause_active);
    EXPECT_EQ(Multi_pause_pauser, &Net_players[1]);
    EXPECT_EQ(Netgame.game_state, NG_STATE_PAUSED);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_MULTI_PAUSE);
    // Every client hears of it at once through its client update.
    EXPECT_TRUE(paused_update_queued(1));
    EXPECT_TRUE(paused_update_queued(2));
    EXPECT_EQ(u16_at(queued(2, false), 2), 1); // the pauser's id

    // Emptied so that the check after the second request sees only what that request caused, which
    // is nothing.
    clear_queued();
    receive(request(true), address(2));
    EXPECT_EQ(Multi_pause_pauser, &Net_players[1]);
    EXPECT_TRUE(queued(2, false).empty());
    receive(request(false), address(2));
    EXPECT_TRUE(Multi_pause_active);
    receive(request(false), address(1));
    EXPECT_FALSE(Multi_pause_active);
    EXPECT_EQ(Multi_pause_pauser, nullptr);
    EXPECT_EQ(Netgame.game_state, NG_STATE_IN_MISSION);
    EXPECT_EQ(u8_at(queued(2, false), 0), PKT_CLIENT_UPDATE);

    // The game host resumes a pause another player made; a stranger's
    // request is not heard.
    receive(request(true), address(2));
    // The host is the local player, so the request is handed over directly instead of arriving as
    // a packet.
    multi_pause_handle_request(false, Net_player);
    EXPECT_FALSE(Multi_pause_active);
    receive(request(true), address(7));
    EXPECT_FALSE(Multi_pause_active);
}

TEST_F(Pausing, NoPauseAroundTheMission)
{
    for (int state : {GS_STATE_BRIEFING, GS_STATE_DEBRIEF, GS_STATE_TEAM_SELECT}) {
        SCOPED_TRACE(state);
        gameseq_push_state(state);
        receive(request(true), address(1));
        EXPECT_FALSE(Multi_pause_active);
        // Empties the state stack so that the next state does not pile up on this one.
        gs_current_stack = -1;
    }
}

TEST_F(Pausing, AClientFollowsTheMastersClientUpdate)
{
    receive(request(true), address(1));
    const std::string update = queued(2, false);
    ASSERT_FALSE(update.empty());

    // The fixture is rebuilt by hand to turn the same process from master into client; the update
    // survives as a copied string.
    TearDown();
    SetUp();
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    become_fresh_machine();
    make_client(2, server);
    Game_mode |= GM_IN_MISSION;
    Netgame.game_state = NG_STATE_IN_MISSION;
    // Alpha must be known before the update arrives, because the pauser is sent as an id and is
    // looked up among the players.
    add_participant(1, address(1), "Alpha", 1);
    receive(update, server.address(), false);
    EXPECT_TRUE(Multi_pause_active);
    EXPECT_EQ(Multi_pause_pauser, &Net_players[1]);
    EXPECT_EQ(Netgame.game_state, NG_STATE_PAUSED);
}

} // namespace
