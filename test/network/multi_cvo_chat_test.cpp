/*
 * Drives the lobby's chat through its functions and checks the globals they leave behind: the line
 * store, the slider, the input box, the message of the day and the interface sounds. Most tests
 * run on the shared lobby world, which adds a chat server whose received lines can be read back.
 * State carries over from step to step within a test, so the store or the server's lines are
 * cleared wherever a later check must see new entries only. The scrolling test has its own
 * fixture, because it needs a running sound device to tell an accepted scroll from a refused one.
 */
#include "network/multi_cvo.h"

#include "cfile/cfile.h"
#include "gamesnd/gamesnd.h"

#include "kest_testing.h"
#include "lobby_fixture.h"
#include "playback_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using LobbyChat = lobby_testing::LobbyWorld;

// A text that wraps into exactly the given number of lines of the 407-pixel
// chat area (50 characters of 8 pixels): words of 40 characters, each on a
// line of its own even after a short prefix.
std::string words(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        // Two words would need 81 characters, so no line holds more than one, while the longest
        // prefix left in the store, "<bob>: ", makes 47 and still fits in 50.
        text += (i > 0 ? " " : "") + std::string(40, static_cast<char>('a' + i % 26));
    }
    return text;
}

TEST_F(LobbyChat, StoreKeepsTheNewestSixtyLines)
{
    for (int i = 1; i <= 61; ++i) {
        multi_cvo_chat_add_line(("line " + std::to_string(i)).c_str(), CVO_CHAT_NORMAL);
    }
    EXPECT_EQ(Multi_cvo_chat_count, 60);
    const auto texts = chat_texts();
    ASSERT_EQ(texts.size(), 60u);
    EXPECT_EQ(texts.front(), "line 2");
    EXPECT_EQ(texts.back(), "line 61");
    // The display follows the newest 17 lines; the slider stands where it starts.
    EXPECT_STREQ(Multi_cvo_chat_start->text, "line 45");
    EXPECT_EQ(slider.itemCount, 43);
    EXPECT_EQ(slider.current_item(), 43);

    multi_cvo_chat_clear();
    EXPECT_EQ(Multi_cvo_chat_count, 0);
    EXPECT_TRUE(chat_texts().empty());
}

TEST_F(LobbyChat, WrappedTextsKeepTheirKinds)
{
    // Only normal and private texts mark their further lines as continuations; status and switch
    // texts repeat their kind on each line. The second and third cases also show that a text's
    // prefix overrides the kind passed in.
    const struct {
        std::string text;
        int kind;
        std::vector<int> kinds;
    } cases[] = {
        {words(3), CVO_CHAT_NORMAL, {CVO_CHAT_NORMAL, CVO_CHAT_CONTINUATION, CVO_CHAT_CONTINUATION}},
        {"*** " + words(3), CVO_CHAT_NORMAL, {CVO_CHAT_STATUS, CVO_CHAT_STATUS, CVO_CHAT_STATUS}},
        {"Private Message from <bob>: " + words(2), CVO_CHAT_NORMAL, {CVO_CHAT_PRIVATE, CVO_CHAT_CONTINUATION}},
        {words(3), CVO_CHAT_SWITCH, {CVO_CHAT_SWITCH, CVO_CHAT_SWITCH, CVO_CHAT_SWITCH}},
    };
    for (const auto& c : cases) {
        multi_cvo_chat_clear();
        // The return value is the number of lines stored, 0 when the text is not stored.
        EXPECT_EQ(multi_cvo_chat_incoming(c.text.c_str(), c.kind), static_cast<int>(c.kinds.size())) << c.text;
        EXPECT_EQ(chat_kinds(), c.kinds) << c.text;
    }
    // The private message's prefix is left out.
    multi_cvo_chat_clear();
    multi_cvo_chat_incoming("Private Message to <bob>: hi", CVO_CHAT_NORMAL);
    EXPECT_EQ(chat_texts(), std::vector<std::string>{"<bob>: hi"});

    // More than 20 lines are not stored at all.
    const auto short_lines = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // Each line ends in a newline, the last one too, and that final newline adds no empty
            // line: 20 of them count as 20.
            text += "line " + std::to_string(i) + "\n";
        }
        return text;
    };
    multi_cvo_chat_clear();
    EXPECT_EQ(multi_cvo_chat_incoming(short_lines(25).c_str(), CVO_CHAT_NORMAL), 0);
    EXPECT_EQ(Multi_cvo_chat_count, 0);
    EXPECT_EQ(multi_cvo_chat_incoming(short_lines(20).c_str(), CVO_CHAT_NORMAL), 20);
}

TEST_F(LobbyChat, TypedTextGoesOutAtItsLastBlankOrOnEnter)
{
    ASSERT_NO_FATAL_FAILURE(join("#main"));
    // 51 characters are 408 pixels: wider than the input area.
    const std::string typed = std::string(21, 'a') + " " + std::string(20, 'b') + " lastw" + "ord";
    ASSERT_GE(typed.size(), 51u);
    input.set_text(typed.c_str());
    multi_cvo_chat_input_step();
    EXPECT_EQ(input.text, "lastword");
    EXPECT_TRUE(server.wait_for("PRIVMSG #main :" + std::string(21, 'a') + " " + std::string(20, 'b'), nullptr));

    // "/nick" and Enter: nothing goes out, the box empties.
    server.clear();
    input.set_text("/nick Bob");
    input.pressed_down = true;
    multi_cvo_chat_input_step();
    EXPECT_EQ(input.text, "");
    // Enter is still held down from the step before, so this goes out at once. Its arrival also
    // proves that the command was not sent: had it been, it would stand before this line in the
    // server's list.
    input.set_text("after");
    multi_cvo_chat_input_step();
    EXPECT_TRUE(server.wait_for("PRIVMSG #main :after", nullptr));
    EXPECT_EQ(server.lines(), std::vector<std::string>{"PRIVMSG #main :after"});
    EXPECT_EQ(chat_texts().back(), "[Ace] after");

    // Without Enter and narrower than the area, the text waits.
    input.pressed_down = false;
    input.set_text("still typing");
    multi_cvo_chat_input_step();
    EXPECT_EQ(input.text, "still typing");
}

TEST_F(LobbyChat, TypedTextWithoutAChannelIsDropped)
{
    // 61 characters are 488 pixels, wide enough to be sent. With no channel the part after the
    // blank is not kept either, and nothing is shown.
    input.set_text((std::string(30, 'a') + " " + std::string(30, 'b')).c_str());
    multi_cvo_chat_input_step();
    EXPECT_EQ(input.text, "");
    EXPECT_EQ(Multi_cvo_chat_count, 0);
}

TEST_F(LobbyChat, MessageOfTheDayIsCollectedAndItsChecksumStored)
{
    // The capture has to be in place before the end marker arrives, as the whole message is logged
    // then.
    auto log = capture_network_log();
    // Each part loses its marker and gains a newline. It returns 0 because nothing goes into the
    // chat store.
    EXPECT_EQ(multi_cvo_chat_incoming("!MOTD$#! Welcome, pilots", CVO_CHAT_NORMAL), 0);
    EXPECT_EQ(multi_cvo_chat_incoming("!MOTD$#! Fly safe", CVO_CHAT_NORMAL), 0);
    EXPECT_EQ(Multi_cvo_chat_count, 0);
    EXPECT_FALSE(Multi_cvo_motd_received);
    EXPECT_EQ(multi_cvo_chat_incoming("!EMOTD$#!", CVO_CHAT_NORMAL), 0);
    EXPECT_TRUE(Multi_cvo_motd_received);
    const std::string message = "Welcome, pilots\nFly safe\n";
    EXPECT_EQ(Multi_cvo_motd, message);
    EXPECT_NE(log->text().find("MOTD ALL : " + message + "\n"), std::string::npos);

    // The checksum covers the joined text with its newlines but without the terminating null.
    const uint crc = cfile_crc32_update(0, reinterpret_cast<const ubyte*>(message.data()),
        static_cast<int>(message.size()));
    const std::string stored = kest::testing::read_file(m_folder->file("data/oldmotd.txt"));
    ASSERT_EQ(stored.size(), 4u);
    // The file holds the lowest byte first. The casts to ubyte keep bytes of 128 and above from
    // being sign-extended, and the top byte is widened to uint so that the shift by 24 cannot
    // reach a sign bit.
    const uint read = static_cast<ubyte>(stored[0]) | (static_cast<ubyte>(stored[1]) << 8) |
                      (static_cast<ubyte>(stored[2]) << 16) | (static_cast<uint>(static_cast<ubyte>(stored[3])) << 24);
    EXPECT_EQ(read, crc);
}

TEST_F(LobbyChat, MessageOfTheDayKeepsItsFirstPart)
{
    // 99 letters and the added newline make 100 characters a line.
    const std::string line = "!MOTD$#! " + std::string(99, 'm');
    for (int i = 0; i < 12; ++i) {
        multi_cvo_motd_add(line.c_str());
    }
    // Ten lines of 100 characters fit in 1023; the rest is left out.
    EXPECT_EQ(std::strlen(Multi_cvo_motd), 1000u);
    // A marker without text adds just its newline, which still fits although longer lines were
    // turned away before it.
    multi_cvo_motd_add("!MOTD$#!");
    EXPECT_EQ(std::strlen(Multi_cvo_motd), 1001u);
}

// The leave text needs its leading "*** ", the nick command must be a whole word, and the private
// prefix must open the text and be followed by something. Case does not matter for the last two.
TEST(LobbyChatTexts, Classification)
{
    EXPECT_TRUE(multi_cvo_is_leave_text("*** bob has left"));
    EXPECT_FALSE(multi_cvo_is_leave_text("*** bob has joined"));
    EXPECT_FALSE(multi_cvo_is_leave_text("bob has left"));
    EXPECT_TRUE(multi_cvo_is_nick_command("/NICK Bob"));
    EXPECT_FALSE(multi_cvo_is_nick_command("/nickname"));
    EXPECT_STREQ(multi_cvo_private_message_text("PRIVATE MESSAGE FROM <x>: y"), "<x>: y");
    EXPECT_EQ(multi_cvo_private_message_text("Private Message from "), nullptr);
    EXPECT_EQ(multi_cvo_private_message_text("[bob] private message to"), nullptr);
}

// Scrolling plays its sounds on the loopback sound device.
class LobbyChatScrolling : public sound_testing::PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        put_wav("click.wav", 22050, 1, 2205);
        ASSERT_TRUE(start_sound());
        // The two lists grow together because a sound and its handle share an index; 20 entries
        // cover the indexes 10 and 18 checked below.
        for (int i = 0; i < 20; ++i) {
            Snds_iface.push_back(entry("click.wav", 1.0f));
            Snds_iface_handle.emplace_back();
        }
        multi_cvo_init();
    }
    void TearDown() override
    {
        multi_cvo_close();
        PlaybackTest::TearDown();
    }
    // The sound played since the last look, -1 for none.
    int played()
    {
        // A valid handle means the sound was started since the last call; resetting it makes the
        // next call report new sounds only. If several were started, the highest index is
        // returned.
        int sound = -1;
        for (std::size_t i = 0; i < Snds_iface_handle.size(); ++i) {
            if (Snds_iface_handle[i].isValid()) {
                sound = static_cast<int>(i);
                Snds_iface_handle[i] = sound_instance_id();
            }
        }
        return sound;
    }
};

TEST_F(LobbyChatScrolling, ScrollingPastEitherEndIsRefused)
{
    // 20 lines with 17 shown leave three above the view. Sound 18 answers a scroll that moved,
    // sound 10 one that was refused.
    for (int i = 0; i < 20; ++i) {
        multi_cvo_chat_add_line(("line " + std::to_string(i)).c_str(), CVO_CHAT_NORMAL);
    }
    ASSERT_EQ(multi_cvo_chat_lines_shown(), 17);
    EXPECT_FALSE(multi_cvo_chat_can_scroll_down());
    multi_cvo_chat_scroll_down();
    EXPECT_EQ(played(), 10);
    multi_cvo_chat_scroll_up();
    EXPECT_EQ(played(), 18);
    EXPECT_TRUE(multi_cvo_chat_can_scroll_down());
    multi_cvo_chat_scroll_down();
    EXPECT_EQ(played(), 18);
    // The earlier step up was undone, so exactly three more bring the view to the first record of
    // the store, and the fourth is refused.
    for (int i = 0; i < 3; ++i) {
        multi_cvo_chat_scroll_up();
        EXPECT_EQ(played(), 18);
    }
    EXPECT_EQ(Multi_cvo_chat_start, Multi_cvo_chat);
    multi_cvo_chat_scroll_up();
    EXPECT_EQ(played(), 10);
}

} // namespace
