// Voice messages in one process: the master's token, routing and mute lists
// with fake participants, a client's push-to-talk through the keyboard and a
// capture stand-in, and playback on the sound layer's loopback device.
#include "network/multi_voice.h"

#include "network/multi_packet.h"

#include "net_game.h"
#include "net_packets.h"
#include "sound_fixture.h"

#include "io/key.h"
#include "io/timer.h"
#include "missionui/chatbox.h"
#include "object/object.h"
#include "playerman/player.h"
#include "sound/ds.h"
#include "sound/rtvoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;
using kest::testing::loopback_address;

// The capture stand-in: every tick reads the next chunk of Captured.
std::vector<std::string> Captured;
// Index of the next chunk to hand out. It must go back to 0 whenever Captured is refilled from the
// start, which SetUp does for each test.
std::size_t Captured_next = 0;
// Owns the bytes behind the pointer that capture_read returns. They stay valid until the next read
// replaces them, so this cannot be a local of that function.
std::string Capture_read_bytes;
// The callback given at the start of a recording. No timer runs it: a test calls it by hand, once
// for each chunk it wants read.
void (*Capture_tick)() = nullptr;
bool Capturing = false;

int capture_start(void (*tick)())
{
    Capture_tick = tick;
    Capturing = true;
    return 0;
}

void capture_stop()
{
    Capturing = false;
}

const ubyte* capture_read(int* size)
{
    // Once the list is used up, a read gives a valid pointer with size 0, so extra ticks do no
    // harm.
    Capture_read_bytes = Captured_next < Captured.size() ? Captured[Captured_next++] : std::string();
    *size = static_cast<int>(Capture_read_bytes.size());
    return reinterpret_cast<const ubyte*>(Capture_read_bytes.data());
}

// The sound layer's loopback device for the playback tests.
class SoundDevice : public sound_testing::LoopbackTest {
public:
    // The googletest base class leaves TestBody pure virtual. An empty body makes the class
    // concrete, so that a Voice fixture can hold one as a member and switch it on just for the
    // tests that play sound.
    void TestBody() override {}
    bool up()
    {
        SetUp();
        return start();
    }
    void down() { TearDown(); }
};

std::string voice(ubyte code, const std::string& rest = "")
{
    return std::string{static_cast<char>(PKT_VOICE), static_cast<char>(code)} + rest;
}

// A code-6 packet of the speaker in mode 0 (or 3 with the target).
std::string chunk(short speaker, ubyte id, ubyte index, const std::string& bytes, int mode = 0, int target = 0,
    int usize = -1)
{
    // The layout is type, code, mode, an optional two-byte target, speaker (2), stream id (1),
    // total size (2), chunk index (1), chunk size (2), gain (4) and the bytes. That makes a header
    // of 15 bytes, or 17 in mode 3, where the target is present.
    std::string p = voice(VOICE_CODE_STREAM_DATA, std::string(1, static_cast<char>(mode)));
    if (mode == 3) {
        p += le16(target);
    }
    const float gain = 1.0f;
    std::string g(4, '\0');
    std::memcpy(&g[0], &gain, 4);
    // A negative usize stands for the true length. Passing another value lets a test announce a
    // total that differs from the bytes carried, while the chunk size stays right.
    return p + le16(speaker) + static_cast<char>(id) + le16(usize < 0 ? static_cast<int>(bytes.size()) : usize) +
           static_cast<char>(index) + le16(static_cast<int>(bytes.size())) + g + bytes;
}

bool chat_box_has(const char* text)
{
    for (int i = 0; i < CHATBOX_MAX_LINES; ++i) {
        // The search starts at the second byte of each line, so the first byte cannot take part in
        // a match.
        if (std::strstr(Chatbox_lines[i] + 1, text) != nullptr) {
            return true;
        }
    }
    return false;
}

// The voice codes queued for the record, in order.
std::vector<int> voice_codes(int index, bool reliable = true)
{
    std::vector<int> codes;
    const std::string q = queued(index, reliable);
    // This walks bytes, not packet lengths. After a match the code is stepped over, and for a
    // given token the stream id as well, so neither can pass for a new packet. Stream data are not
    // stepped over, so test payloads must not contain the PKT_VOICE byte.
    for (std::size_t at = 0; at + 1 < q.size(); ++at) {
        if (u8_at(q, at) == PKT_VOICE) {
            codes.push_back(u8_at(q, at + 1));
            if (u8_at(q, at + 1) == VOICE_CODE_GIVE_TOKEN) {
                ++at;
            }
            ++at;
        }
    }
    return codes;
}

// Drives the voice code by hand: receive() delivers packets from a chosen address, stamp_ticker
// moves time on, multi_voice_do_frame() lets it act, and voice_codes() reads what was queued in
// reply.
class Voice : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        keyboard_init();
        keyboard_mark_key(KEY_LAPOSTRO, 0);
        // The tests push the global clock forward, so its value is kept here and put back in
        // TearDown.
        m_ticker = stamp_ticker;
        Captured.clear();
        Captured_next = 0;
        Capture_tick = nullptr;
        Capturing = false;
        Chatbox_active = true;
        // chat_box_has looks at one line at a time, so the box is made wide enough to keep a
        // message such as "<Alpha is speaking>" in one piece.
        Chatbox_display_width = 2000;
        Chatbox_display_lines = 5;
        chatbox_clear();
    }

    void TearDown() override
    {
        keyboard_mark_key(KEY_LAPOSTRO, 0);
        // The voice code closes before the sound device goes down, because its playback buffers
        // live on that device.
        multi_voice_close();
        multi_voice_set_capture(nullptr);
        if (m_sound_on) {
            m_sound.down();
        }
        stamp_ticker = m_ticker;
        Chatbox_active = false;
        NetGameTest::TearDown();
    }

    void sound_on()
    {
        // A failed ASSERT leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE. The flag is set after success, which keeps TearDown from
        // closing a device that did not come up.
        ASSERT_TRUE(m_sound.up());
        m_sound_on = true;
    }

    void with_capture()
    {
        multi_voice_capture capture;
        capture.start = capture_start;
        capture.stop = capture_stop;
        capture.read = capture_read;
        multi_voice_set_capture(&capture);
    }

    // A playing master with Alpha (1), Bravo (2) and Charlie (3); Alpha and
    // Charlie on team 0, Bravo on team 1.
    void master_game()
    {
        make_master(false);
        const char* names[] = {"Alpha", "Bravo", "Charlie"};
        const int teams[] = {0, 1, 0};
        for (int i = 0; i < 3; ++i) {
            // Index, player id and address all follow the same number: Bravo is record 2 with id 2
            // and port 4002. The tests rely on this when they name a speaker by id and send from
            // address(index).
            add_participant(i + 1, address(i + 1), names[i], static_cast<short>(i + 1)).p_info.team = teams[i];
        }
        multi_voice_init();
    }

    static net_address address(int index) { return loopback_address(LoopbackFamily::V4Mapped, 4000 + index); }

    SoundDevice m_sound;
    bool m_sound_on = false;
    int m_ticker = 0;
};

TEST_F(Voice, TheMasterGivesOneTokenAndMakesASpeakerWaitBeforeTheNext)
{
    master_game();
    // Both requests arrive with no frame between them, so the order of arrival alone decides who
    // gets the token.
    receive(voice(VOICE_CODE_REQUEST_TOKEN), address(1));
    receive(voice(VOICE_CODE_REQUEST_TOKEN), address(2));
    EXPECT_EQ(voice_codes(1), std::vector<int>{VOICE_CODE_GIVE_TOKEN});
    EXPECT_EQ(voice_codes(2), std::vector<int>{VOICE_CODE_DENY_TOKEN});

    // Alpha lets go without a chunk: the token is free at the next frame,
    // but Alpha waits the token wait while Bravo may speak at once.
    clear_queued();
    receive(voice(VOICE_CODE_RELEASE_TOKEN), address(1));
    multi_voice_do_frame();
    receive(voice(VOICE_CODE_REQUEST_TOKEN), address(1));
    EXPECT_EQ(voice_codes(1), std::vector<int>{VOICE_CODE_DENY_TOKEN});
    receive(voice(VOICE_CODE_REQUEST_TOKEN), address(2));
    EXPECT_EQ(voice_codes(2), std::vector<int>{VOICE_CODE_GIVE_TOKEN});
    receive(voice(VOICE_CODE_RELEASE_TOKEN), address(2));
    multi_voice_do_frame();

    clear_queued();
    // The clock has not moved since Alpha let go, so this is 10 ms before the end of the wait, and
    // the later step of 20 lands 10 ms after it. The request refused in between must not start the
    // wait again, or the last one would be refused too.
    stamp_ticker += Netgame.options.voice_token_wait - 10;
    multi_voice_do_frame();
    receive(voice(VOICE_CODE_REQUEST_TOKEN), address(1));
    EXPECT_EQ(voice_codes(1), std::vector<int>{VOICE_CODE_DENY_TOKEN});
    clear_queued();
    stamp_ticker += 20;
    multi_voice_do_frame();
    receive(voice(VOICE_CODE_REQUEST_TOKEN), address(1));
    EXPECT_EQ(voice_codes(1), std::vector<int>{VOICE_CODE_GIVE_TOKEN});
}

TEST_F(Voice, AHolderSilentForSevenSecondsLosesTheToken)
{
    master_game();
    receive(voice(VOICE_CODE_REQUEST_TOKEN), address(1));
    clear_queued();
    // 6990 ms is just short of the seven seconds and 20 more make 7010. Checking both sides pins
    // the limit, not merely that the token is taken at some time.
    stamp_ticker += 6990;
    multi_voice_do_frame();
    EXPECT_TRUE(voice_codes(1).empty());
    stamp_ticker += 20;
    multi_voice_do_frame();
    EXPECT_EQ(voice_codes(1), std::vector<int>{VOICE_CODE_TAKE_TOKEN});
    // Freed at the next frame, given to the next who asks.
    multi_voice_do_frame();
    receive(voice(VOICE_CODE_REQUEST_TOKEN), address(3));
    EXPECT_EQ(voice_codes(3), std::vector<int>{VOICE_CODE_GIVE_TOKEN});
}

TEST_F(Voice, ChunksReachTheAudienceOfTheirModeAndNotWhoMutedTheSpeaker)
{
    struct Case {
        const char* name;
        int mode;
        int target_signature;
        bool bravo_mutes_alpha;
        std::vector<int> reached;
    };
    const Case cases[] = {
        {"everybody", 0, 0, false, {2, 3}},
        {"friends", 1, 0, false, {3}},
        {"enemies", 2, 0, false, {2}},
        {"the target", 3, 77, false, {2}},
        {"a target nobody flies", 3, 78, false, {}},
        {"everybody but who muted the speaker", 0, 0, true, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and runs TearDown once more at the end. Closing
        // first and then opening keeps the calls paired and gives each case a fresh game with
        // empty queues and no mute list from the case before.
        TearDown();
        SetUp();
        master_game();
        // Bravo flies the ship with signature 77.
        Objects[5].type = OBJ_SHIP;
        Objects[5].net_signature = 77;
        Net_players[2].m_player->objnum = 5;
        if (c.bravo_mutes_alpha) {
            // Bravo's list names player id 1, so Alpha's chunk must skip Bravo and still reach
            // Charlie.
            receive(voice(VOICE_CODE_PLAYER_PREFS, std::string(1, '\0') + le16(1) + "\xFF"), address(2));
        }
        receive(chunk(1, 0, 0, "abc", c.mode, c.target_signature), address(1));
        std::vector<int> reached;
        // The speaker's own record is looked at as well. No expected list holds 1, so a chunk
        // echoed back to Alpha would fail the case.
        for (int i = 1; i <= 3; ++i) {
            if (!voice_codes(i, false).empty()) {
                reached.push_back(i);
            }
        }
        EXPECT_EQ(reached, c.reached);
        // The object was set up by hand in the global array, so it is undone by hand before the
        // next case begins.
        Objects[5].type = OBJ_NONE;
        Objects[5].net_signature = 0;
    }
}

TEST_F(Voice, AMuteListFromNoKnownPlayerIsIgnored)
{
    master_game();
    const std::string prefs = voice(VOICE_CODE_PLAYER_PREFS, std::string(1, '\0') + le16(1) + "\xFF");
    // Port 4999 belongs to no participant. The list it sends would silence Alpha for whoever it
    // was applied to, so Alpha's chunk must still reach both of the others.
    receive(prefs + voice(VOICE_CODE_REQUEST_TOKEN), loopback_address(LoopbackFamily::V4Mapped, 4999));
    receive(chunk(1, 0, 0, "abc"), address(1));
    EXPECT_FALSE(voice_codes(2, false).empty());
    EXPECT_FALSE(voice_codes(3, false).empty());
}

TEST_F(Voice, AClientIsDeniedUntilItLetsGoOfTheKey)
{
    with_capture();
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    multi_voice_init();
    keyboard_mark_key(KEY_LAPOSTRO, 1);
    multi_voice_do_frame();
    EXPECT_EQ(voice_codes(1), std::vector<int>{VOICE_CODE_REQUEST_TOKEN});
    receive(voice(VOICE_CODE_DENY_TOKEN), server.address());
    // In these tests status 0 is idle, 1 is refused, 2 is recording and 3 is playing. The refusal
    // must outlast a frame with the key held down and end once the key is up.
    EXPECT_EQ(multi_voice_status(), 1);
    multi_voice_do_frame();
    EXPECT_EQ(multi_voice_status(), 1);
    keyboard_mark_key(KEY_LAPOSTRO, 0);
    multi_voice_do_frame();
    EXPECT_EQ(multi_voice_status(), 0);
    EXPECT_FALSE(Capturing);
}

// Another participant cannot speak or hand out the token past the server.
TEST_F(Voice, AClientTakesTokensAndChunksOnlyFromItsServer)
{
    ASSERT_NO_FATAL_FAILURE(sound_on());
    with_capture();
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    const net_address other = loopback_address(LoopbackFamily::V4Mapped, 4002);
    add_participant(2, other, "Alpha", 3);
    multi_voice_init();
    receive(chunk(3, 4, 0, std::string(200, 'a')), other, false);
    // 510 ms is past the half second of quiet after which stored chunks are played. Silence here
    // therefore means that the chunk was dropped, not that it is still waiting.
    stamp_ticker += 510;
    multi_voice_do_frame();
    EXPECT_FALSE(chat_box_has("<Alpha is speaking>"));
    EXPECT_EQ(multi_voice_status(), 0);

    keyboard_mark_key(KEY_LAPOSTRO, 1);
    multi_voice_do_frame();
    receive(voice(VOICE_CODE_GIVE_TOKEN, std::string(1, '\x09')), other);
    multi_voice_do_frame();
    // The key is down and a request is out, so a token would be welcome. The later identical
    // packet starts the recording, which leaves the sender's address as the one difference.
    EXPECT_FALSE(Capturing);
    EXPECT_NE(multi_voice_status(), 2);
    // The same token from the server is taken.
    receive(voice(VOICE_CODE_GIVE_TOKEN, std::string(1, '\x09')), server.address());
    multi_voice_do_frame();
    EXPECT_TRUE(Capturing);
    EXPECT_EQ(multi_voice_status(), 2);
}

TEST_F(Voice, HoldingPastTheLongestMessageEndsTheRecordingAndPlaysItHere)
{
    ASSERT_NO_FATAL_FAILURE(sound_on());
    with_capture();
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    multi_voice_init();
    keyboard_mark_key(KEY_LAPOSTRO, 1);
    multi_voice_do_frame();
    receive(voice(VOICE_CODE_GIVE_TOKEN, std::string(1, '\x09')), server.address());
    clear_queued();
    multi_voice_do_frame();
    ASSERT_TRUE(Capturing);
    EXPECT_EQ(multi_voice_status(), 2);

    // Two ticks take these two chunks in turn, so the message is 600 + 400 = 1000 bytes long.
    Captured = {std::string(600, '\x90'), std::string(400, '\x70')};
    Capture_tick();
    Capture_tick();
    multi_voice_do_frame();
    const std::string sent = queued(1, false);
    ASSERT_EQ(voice_codes(1, false), (std::vector<int>{VOICE_CODE_STREAM_DATA, VOICE_CODE_STREAM_DATA}));
    // Offsets count from the start of the first packet in mode 0: the stream id at 5, the total
    // size at 6 and the chunk index at 8. The id is the 9 that came with the token.
    EXPECT_EQ(u8_at(sent, 5), 9);             // the stream id
    EXPECT_EQ(u16_at(sent, 6), 600);          // its size
    EXPECT_EQ(u8_at(sent, 8), 0);             // chunk 0
    EXPECT_EQ(sent.size(), 2u * 15 + 1000);   // two headers and the bytes

    // The key is still down, so it is the time limit that ends the recording, gives the token back
    // and starts the playback.
    stamp_ticker += multi_voice_max_time() + 1;
    multi_voice_do_frame();
    EXPECT_FALSE(Capturing);
    EXPECT_NE(multi_voice_status(), 2);
    EXPECT_EQ(voice_codes(1), std::vector<int>{VOICE_CODE_RELEASE_TOKEN});
    EXPECT_EQ(Sound_buffers[Rtv_output_buffers[0].sid].nbytes, 1000);
    EXPECT_EQ(multi_voice_status(), 3);
    EXPECT_TRUE(chat_box_has("<Me is speaking>"));
}

TEST_F(Voice, AReceiverPlaysTheStoredChunksAfterHalfASecondOfQuiet)
{
    ASSERT_NO_FATAL_FAILURE(sound_on());
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    add_participant(2, loopback_address(LoopbackFamily::V4Mapped, 4002), "Alpha", 3);
    multi_voice_init();
    // Out of order, one chunk claiming far more than it carries.
    receive(chunk(3, 4, 1, std::string(300, 'b')) + chunk(3, 4, 0, std::string(200, 'a'), 0, 0, 60000),
        server.address(), false);
    stamp_ticker += 490;
    multi_voice_do_frame();
    EXPECT_EQ(multi_voice_status(), 0);
    stamp_ticker += 20;
    multi_voice_do_frame();
    const int sid = Rtv_output_buffers[0].sid;
    ASSERT_GE(sid, 0);
    // 200 + 300 bytes are played although chunk 0 announced 60000: the length comes from what
    // arrived. An 'a' at 0 and a 'b' at 200 show that the chunks are joined by index and not by
    // arrival.
    EXPECT_EQ(Sound_buffers[sid].nbytes, 500);
    ASSERT_NE(Multi_voice_playback_buffer, nullptr);
    EXPECT_EQ(Multi_voice_playback_buffer[0], 'a');
    EXPECT_EQ(Multi_voice_playback_buffer[200], 'b');
    EXPECT_TRUE(chat_box_has("<Alpha is speaking>"));
    EXPECT_EQ(multi_voice_status(), 3);
}

TEST_F(Voice, NoMoreThanThePlaybackBufferIsPlayed)
{
    ASSERT_NO_FATAL_FAILURE(sound_on());
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    multi_voice_init();
    // Six chunks of 16000 bytes make 96000, more than the playback buffer holds, so the length
    // played must stop at the buffer's size.
    for (int i = 0; i < 6; ++i) {
        receive(chunk(100, 1, static_cast<ubyte>(i), std::string(16000, static_cast<char>('a' + i))),
            server.address(), false);
    }
    stamp_ticker += 501;
    multi_voice_do_frame();
    EXPECT_EQ(Sound_buffers[Rtv_output_buffers[0].sid].nbytes, MULTI_VOICE_MAX_BUFFER_SIZE);
}

TEST_F(Voice, AChunkLargerThanItsBufferRefusesThePacket)
{
    master_game();
    // The chunk claims 20000 bytes; the request behind it is not read.
    std::string oversize = chunk(1, 0, 0, std::string(20000, 'x'));
    receive(oversize + voice(VOICE_CODE_REQUEST_TOKEN), address(1));
    EXPECT_TRUE(voice_codes(2, false).empty());
    // The token is free and Alpha has not spoken, so a request that was read would have been
    // answered with a token. An empty queue shows that reading stopped at the oversized chunk.
    EXPECT_TRUE(voice_codes(1).empty());
}

TEST_F(Voice, AMasterThatMutedTheSpeakerDoesNotPlay)
{
    ASSERT_NO_FATAL_FAILURE(sound_on());
    master_game();
    // The master's own list, as its screen would send it.
    receive(voice(VOICE_CODE_PLAYER_PREFS, std::string(1, '\0') + le16(1) + "\xFF"), Net_player->p_info.addr);
    receive(chunk(1, 0, 0, std::string(100, 'a')), address(1));
    // The master's own mute list governs what it plays itself. The chunk is still passed on to
    // Bravo, who muted nobody.
    EXPECT_FALSE(voice_codes(2, false).empty());
    auto log = capture_network_log();
    stamp_ticker += 501;
    multi_voice_do_frame();
    EXPECT_NE(log->text().find("Server not playing sound because of set options!\n"), std::string::npos);
    EXPECT_EQ(multi_voice_status(), 0);
    EXPECT_FALSE(chat_box_has("is speaking"));
}

} // namespace

#include "console_runner.h"

namespace {

TEST_F(Voice, TheQualityCommandSetsTheMastersVoiceQuality)
{
    master_game();
    EXPECT_EQ(kest::testing::run_console_command("multi voice qos 4"), "Quality of sound : 4");
    EXPECT_EQ(multi_voice_qos(), 4);
    EXPECT_EQ(Netgame.options.voice_qos, 4);
    // A value out of range prints nothing and leaves the quality at 4, so a caller can tell a
    // refusal by the empty output.
    EXPECT_EQ(kest::testing::run_console_command("multi voice qos 11"), "");
    EXPECT_EQ(multi_voice_qos(), 4);
}

} // namespace
