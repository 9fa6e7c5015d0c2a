/*
 * Plays the message keys frame by frame and checks what the typed line leads to on a master: a
 * kick, a private line, team chat, or a dropped order packet. Time is the global stamp_ticker,
 * which the tests advance by hand, so whether a press counts as a tap or a hold depends on the
 * ticks added between frames. The fixture brings the input to rest before and after each test.
 * Results are read from the display text, the player flags and the packets queued for the other
 * players.
 */
#include "network/multi_pmsg.h"

#include "network/multi_kick.h"
#include "network/multi_packet.h"

#include "net_game.h"
#include "net_packets.h"

#include "hud/hudmessage.h"
#include "io/key.h"
#include "io/timer.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace net_game_testing;
using kest::testing::loopback_address;

std::string display_text()
{
    char text[MULTI_MSG_DISPLAY_LEN];
    multi_msg_get_display_text(text);
    return text;
}

// One frame of the message keys: the key of the mode is held (or not).
void frame(int held_mode)
{
    // A negative mode leaves the key call out, and a process call with no key call before it is
    // how a release looks to the input.
    if (held_mode >= 0) {
        multi_msg_key_down(held_mode);
    }
    multi_msg_process();
}

// The key code that types the character, 0 when none does.
int key_for(char c)
{
    // Reverse lookup by trial: codes with bits outside the key mask and shift are skipped, so no
    // other modifier gets into the result, and the lowest matching code wins.
    for (int code = 0; code <= (KEY_MASK | KEYMOD_SHIFT); ++code) {
        if ((code & ~(KEY_MASK | KEYMOD_SHIFT)) == 0 && keycode_to_ascii(code) == static_cast<unsigned char>(c)) {
            return code;
        }
    }
    return 0;
}

class SquadmateInput : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        keyboard_init();
        idle();
    }

    void TearDown() override
    {
        idle();
        NetGameTest::TearDown();
    }

    // The input idle and no longer eating keys.
    static void idle()
    {
        // A reset starts a pause in which keys are swallowed. It takes both the 400 ms and the
        // process call after them to end it; without them the next key press would be ignored.
        multi_msg_reset();
        stamp_ticker += 400;
        multi_msg_process();
    }

    // A tap of the mode's key opens the typing line.
    static void open_line(int mode)
    {
        // No ticks pass between the press and the release, which makes this a tap and not a hold.
        frame(mode);
        frame(-1);
    }

    static void type(const std::string& text)
    {
        for (char c : text) {
            const int code = key_for(c);
            // A failed assertion leaves this helper alone and not the test, which is why callers
            // wrap it in ASSERT_NO_FATAL_FAILURE.
            ASSERT_NE(code, 0) << c;
            ASSERT_TRUE(multi_msg_text_key(code)) << c;
        }
    }

    // A master with players "Wing" (team 0) at 1 and "Rival" (team 1) at 2.
    void master_game()
    {
        make_master(false);
        add_participant(1, wing_addr, "Wing", 11);
        add_participant(2, rival_addr, "Rival", 12).p_info.team = 1;
        // Adding the players may itself queue packets, so the queues are emptied and later checks
        // see just what the test caused.
        clear_queued();
    }

    net_address wing_addr = loopback_address(LoopbackFamily::V4Mapped, 7501);
    net_address rival_addr = loopback_address(LoopbackFamily::V4Mapped, 7502);
};

TEST_F(SquadmateInput, ATapOpensTheLineAndAHoldSpeaks)
{
    Game_mode = GM_MULTIPLAYER;
    open_line(MULTI_MSG_MODE_FRIENDLY);
    EXPECT_TRUE(multi_msg_text_mode());
    EXPECT_EQ(display_text(), "FRIENDLY : _");
    ASSERT_NO_FATAL_FAILURE(type("hi"));
    EXPECT_EQ(display_text(), "FRIENDLY : hi_");

    idle();
    EXPECT_EQ(display_text(), "");
    frame(MULTI_MSG_MODE_FRIENDLY);
    stamp_ticker += 500;
    // The key is reported again after 500 ms and the voice request is read before the frame is
    // processed; the release that follows must then close the mode without opening a line.
    multi_msg_key_down(MULTI_MSG_MODE_FRIENDLY);
    EXPECT_TRUE(multi_msg_voice_wanted());
    multi_msg_process();
    frame(-1); // released after half a second: no line
    EXPECT_FALSE(multi_msg_text_mode());
    EXPECT_EQ(multi_msg_get_mode(), MULTI_MSG_MODE_NONE);
    EXPECT_EQ(display_text(), "");
}

TEST_F(SquadmateInput, KeysRightAfterAResetAreIgnoredAndTheLineHoldsSeventyFive)
{
    Game_mode = GM_MULTIPLAYER;
    multi_msg_reset();
    stamp_ticker += 300;
    // Only 300 ms have passed since the reset, so this tap falls into the pause. The text key
    // below is still reported as taken although no line is open.
    frame(MULTI_MSG_MODE_ALL);
    frame(-1);
    EXPECT_FALSE(multi_msg_text_mode());
    EXPECT_TRUE(multi_msg_text_key(KEY_A)); // swallowed
    stamp_ticker += 100;
    multi_msg_process(); // the pause ends
    open_line(MULTI_MSG_MODE_ALL);
    ASSERT_TRUE(multi_msg_text_mode());
    // Fills the line to its limit. The next key is refused, and the shown text holds the typed
    // characters plus the mode's prefix and the cursor, which do not count towards the limit.
    for (int i = 0; i < MULTI_MSG_MAX_TYPED; ++i) {
        ASSERT_TRUE(multi_msg_text_key(KEY_A)) << i;
    }
    EXPECT_FALSE(multi_msg_text_key(KEY_A));
    EXPECT_EQ(display_text(), "ALL : " + std::string(MULTI_MSG_MAX_TYPED, 'a') + "_");
}

TEST_F(SquadmateInput, KickAndACallsignBanWithoutAChatLine)
{
    master_game();
    open_line(MULTI_MSG_MODE_FRIENDLY);
    // Rival is on the other team, yet the command reaches him from a line opened in friendly mode:
    // a kick does not depend on whom the mode addresses.
    ASSERT_NO_FATAL_FAILURE(type("kick: Rival"));
    multi_msg_send_text();
    EXPECT_NE(Net_players[2].flags & NETINFO_FLAG_KICKED, 0);
    EXPECT_TRUE(multi_kick_is_banned(&rival_addr));
    // Wing hears of the kick only: one leave notice, no chat.
    EXPECT_EQ(u8_at(queued(1), 0), PKT_LEAVE_GAME);
    EXPECT_EQ(queued(1).size(), 4u);
}

TEST_F(SquadmateInput, ACallsignLineGoesToThatPlayerInModeAllAndWholeToFriends)
{
    master_game();
    add_participant(3, loopback_address(LoopbackFamily::V4Mapped, 7503), "Third", 13);
    open_line(MULTI_MSG_MODE_ALL);
    // The lower case name still finds "Wing". In mode all the name picks the receiver and is cut
    // from the text, so "hello there" is what arrives.
    ASSERT_NO_FATAL_FAILURE(type("wing: hello there"));
    multi_msg_send_text();
    EXPECT_NE(queued(1).find("hello there"), std::string::npos);
    EXPECT_EQ(queued(1).find("wing:"), std::string::npos);
    EXPECT_TRUE(queued(2).empty());
    EXPECT_TRUE(queued(3).empty());

    clear_queued();
    idle();
    open_line(MULTI_MSG_MODE_FRIENDLY);
    ASSERT_NO_FATAL_FAILURE(type("wing: hello there"));
    multi_msg_send_text();
    EXPECT_NE(queued(1).find("wing: hello there"), std::string::npos);
    EXPECT_NE(queued(3).find("wing: hello there"), std::string::npos);
    EXPECT_TRUE(queued(2).empty()); // the other team
}

TEST_F(SquadmateInput, OrdersFromUnknownPlayersAreLoggedAndDropped)
{
    master_game();
    const std::string order = std::string(1, static_cast<char>(PKT_SQUADMSG_ORDER)) + le32(0x8000) + le16(99) +
                              le16(1) + '\x01';
    const std::unique_ptr<kest::testing::LogCapture> log = capture_network_log();
    // The count is compared before and after, so messages that were already pending do not disturb
    // the check.
    const std::size_t pending = HUD_msg_pending.size();
    receive(order, wing_addr);
    EXPECT_NE(log->text().find("Received squadmsg order packet from unknown player!!\n"), std::string::npos);
    EXPECT_EQ(HUD_msg_pending.size(), pending);
}

} // namespace
