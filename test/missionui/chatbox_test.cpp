// The chat box's lines: sender prefixes, wrapping with indented continuation
// lines, the ring of 60 slots, the view, the chat log, closing the box and
// the players' pilot pictures. Font 0 is 8 pixels a character, so a width of
// 80 pixels holds 10 characters and a continuation line 7.
#include "missionui/chatbox.h"

#include "missionui_fixture.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "network/multi.h"
#include "playerman/player.h"

#include "imagewriters.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using missionui_testing::MissionUiWorld;

// Starts each test with an active box of known size, five pilots of interest and the local player
// in slot 1. Tests change the width or the number of view lines when wrapping or scrolling would
// get in their way.
class ChatBox : public MissionUiWorld {
protected:
    void SetUp() override
    {
        MissionUiWorld::SetUp();
        Chatbox_active = true;
        Chatbox_display_width = 80;
        Chatbox_display_lines = 3;
        // Slot 0: a server that does not play; 1: the local player; 2 and
        // 11: other players.
        Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
        Net_players[1].flags = NETINFO_FLAG_CONNECTED;
        Net_players[2].flags = NETINFO_FLAG_CONNECTED;
        Net_players[11].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
        // Slots without flags get a pilot too, so a test can fill in a pilot for a disconnected
        // slot and see that it is passed over.
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            Net_players[i].m_player = &m_pilots[i];
        }
        // These are the names that prefixes are built from. Slot 0 gets none, because its lines
        // are expected to start with <SERVER>.
        std::strcpy(m_pilots[1].callsign_fitted, "Me");
        std::strcpy(m_pilots[2].callsign_fitted, "Bob");
        std::strcpy(m_pilots[11].callsign_fitted, "Hostess");
        // Makes sender 1 the local player; the scrolling test depends on this to tell its own
        // lines from those of others.
        Net_player = &Net_players[1];
    }

    // The first byte of a stored line is the sender's id and the text starts at the second.
    // Reading from the second byte also keeps sender 0, whose id is a zero byte, from looking like
    // an empty string.
    static std::string text_of(int slot) { return Chatbox_lines[slot] + 1; }

    // The lines held from the oldest to the newest: indent and text.
    static std::vector<std::pair<int, std::string>> held()
    {
        // The add slot is the one after the newest line, so going back as many links as there are
        // lines reaches the oldest. With 5 lines and add slot 5 the walk ends at slot 0. With a
        // full ring of 60 it comes back to the add slot itself, which then holds the oldest line.
        std::vector<std::pair<int, std::string>> out;
        int slot = Chatbox_add_slot;
        for (int i = 0; i < Chatbox_line_count; ++i) {
            slot = Chatbox_prev[slot];
        }
        for (int i = 0; i < Chatbox_line_count; ++i) {
            out.emplace_back(Chatbox_line_indent[slot], text_of(slot));
            slot = Chatbox_next[slot];
        }
        return out;
    }

    // Net_players holds pointers into this array, so it has to live as long as the test does.
    player m_pilots[MAX_PLAYERS];
};

TEST_F(ChatBox, SenderPrefixesAndTheSendersIdInEachLine)
{
    // 400 pixels hold 50 characters, so none of these messages wraps and each takes exactly one
    // slot.
    Chatbox_display_width = 400;
    struct Case {
        int sender;
        bool prefix;
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {0, true, "game starts", "<SERVER> game starts"},
        {11, true, "a host who plays", "Hostess: a host who plays"},
        {2, true, "hi", "Bob: hi"},
        {2, false, "no prefix", "no prefix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Noted before the call, because appending moves the add slot on.
        const int slot = Chatbox_add_slot;
        chatbox_append_message(c.message, c.sender, c.prefix);
        EXPECT_EQ(Chatbox_lines[slot][0], c.sender);
        EXPECT_EQ(text_of(slot), c.shown);
        EXPECT_EQ(Chatbox_line_indent[slot], 0);
    }
    EXPECT_EQ(Chatbox_line_count, 4);

    // A sender outside the player table adds nothing.
    chatbox_append_message("who?", MAX_PLAYERS, true);
    // Together the two calls try both ends of the range, MAX_PLAYERS being the first index past
    // the table. One asks for a prefix and one does not, so the rejection cannot hang on building
    // a prefix.
    chatbox_append_message("who?", -1, false);
    EXPECT_EQ(Chatbox_line_count, 4);
}

TEST_F(ChatBox, LongTextsAreCutTo181CharactersOnACharacterBoundary)
{
    Chatbox_display_width = 4000; // one line
    struct Case {
        const char* what;
        bool prefix;
        std::string message;
        std::string shown;
    };
    // Well past the limit. The prefix counts towards it: "Bob: " takes 5 bytes and leaves 176 for
    // the message.
    const std::string long_text(300, 'x');
    // 176 ASCII characters, then two-byte characters: the cut at 181 bytes
    // would split the third one.
    std::string accented(176, 'a');
    // The text comes to 176 + 4 * 2 = 184 bytes. The first two accented characters end at bytes
    // 178 and 180; the third would need bytes 181 and 182, so it is dropped whole and 180 bytes
    // remain.
    for (int i = 0; i < 4; ++i) {
        accented += "\xC3\xA9";
    }
    const Case cases[] = {
        {"prefix and message", true, long_text, "Bob: " + std::string(176, 'x')},
        {"message alone", false, long_text, std::string(181, 'x')},
        {"a character is not split", false, accented, std::string(176, 'a') + "\xC3\xA9\xC3\xA9"},
        {"181 characters stay", false, std::string(181, 'y'), std::string(181, 'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int slot = Chatbox_add_slot;
        chatbox_append_message(c.message.c_str(), 2, c.prefix);
        EXPECT_EQ(text_of(slot), c.shown);
    }
}

TEST_F(ChatBox, AWrappedMessageKeepsOneFirstLineAndThreeIndentedOnes)
{
    // Ten words: five lines at the full width, eight at the continuation width.
    chatbox_append_message("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj", 2, false);
    // The first line holds two words in 9 characters. A continuation line holds 7, so a second
    // word does not fit and each gets one word. The text from "ffff" on is dropped, not carried
    // into further slots.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "aaaa bbbb"}, {20, "cccc"}, {20, "dddd"}, {20, "eeee"}};
    EXPECT_EQ(held(), expected);

    // A text that fits takes one slot.
    chatbox_append_message("short", 2, false);
    // Four slots from the wrapped message and one from this one. The new line has indent 0 again,
    // so the indent does not carry over from the message before.
    EXPECT_EQ(Chatbox_line_count, 5);
    EXPECT_EQ(held().back(), std::make_pair(0, std::string("short")));
}

TEST_F(ChatBox, TheRingHoldsSixtyLinesAndOverwritesTheOldest)
{
    Chatbox_display_lines = 100; // never scrolls
    for (int i = 0; i < 62; ++i) {
        chatbox_append_message(("m" + std::to_string(i)).c_str(), 2, false);
    }
    // Messages m0 to m59 fill the slots, then m60 and m61 overwrite slots 0 and 1. The count stays
    // at 60, and the next slot to be written, 2, is also the one with the oldest line, m2.
    EXPECT_EQ(Chatbox_line_count, 60);
    EXPECT_EQ(Chatbox_add_slot, 2);
    EXPECT_EQ(text_of(0), "m60");
    EXPECT_EQ(text_of(1), "m61");
    EXPECT_EQ(text_of(2), "m2");
    EXPECT_EQ(held().front().second, "m2");
    EXPECT_EQ(held().back().second, "m61");
}

TEST_F(ChatBox, OthersScrollTheViewOneLineTheLocalPlayerJumpsToTheNewest)
{
    struct Step {
        const char* what;
        int sender;
        const char* message;
        int start;
    };
    // The steps build on each other, so their order matters. The long message wraps into 4 lines
    // and brings the total to 8, yet the view moves only from 1 to 2. The local player's line is
    // the tenth, and with 3 lines in view the start jumps to 10 - 3 = 7.
    const Step steps[] = {
        {"fits in the view", 2, "one", 0},
        {"still fits", 2, "two", 0},
        {"fills the view", 2, "three", 0},
        {"one past the view", 2, "four", 1},
        {"four lines from another player", 2, "aaaa bbbb cccc dddd eeee ffff gggg", 2},
        {"the view is behind: one more", 2, "six", 3},
        {"the local player's line", 1, "mine", 7},
        {"another player after the jump: one on", 2, "x", 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        chatbox_append_message(s.message, s.sender, false);
        EXPECT_EQ(Chatbox_display_start, s.start);
    }
    // Showing the newest line, the view does not move.
    EXPECT_FALSE(chatbox_scroll_down());
    // Eleven lines are held and 3 are shown, so 11 - 3 = 8 is the last possible start.
    EXPECT_EQ(Chatbox_display_start, 8);
}

TEST_F(ChatBox, TheChatLogGetsTheMessageWithoutThePrefix)
{
    cfile_stream* log = cfile_open_temporary();
    ASSERT_NE(log, nullptr);
    Multi_chat_log.file = log;
    chatbox_append_message("not logged", 2, true);
    // The log is already set for the first message but not yet enabled, and both are needed before
    // anything is written.
    Multi_chat_log.enabled = true;
    chatbox_append_message("hello", 2, true);
    chatbox_append_message("", 2, true);
    chatbox_append_message("bye", 0, false);

    // Each entry is the text, its terminating zero and a newline: 7 bytes for "hello" and 5 for
    // "bye". The length is given explicitly because the string would otherwise end at the first
    // zero. The empty message leaves no entry.
    const std::string expected("hello\0\nbye\0\n", 12);
    ASSERT_EQ(cfilelength(log), static_cast<int>(expected.size()));
    // Writing left the position at the end of the file, so it has to go back before reading.
    cfile_seek(log, 0, CF_SEEK_SET);
    std::string written(expected.size(), '\0');
    ASSERT_EQ(cfread(&written[0], 1, static_cast<int>(written.size()), log), static_cast<int>(written.size()));
    EXPECT_EQ(written, expected);
    // Resets the global log state first, so that it does not keep a pointer to a closed stream.
    Multi_chat_log = multi_chat_log_state();
    cfile_close(log);
}

TEST_F(ChatBox, AnInactiveBoxTakesNoLinesAndShuttingReleasesTheScreen)
{
    chatbox_append_message("kept", 2, false);
    Ui_screen_resources.texts.push_back("title");
    UI_BUTTON gadget;
    // The list stores the address of a local, so the last shut must empty it before the test
    // returns.
    Ui_screen_resources.gadgets.push_back(&gadget);

    Chatbox_active = false;
    chatbox_append_message("lost", 2, false);
    chatbox_clear();
    chatbox_shut();
    EXPECT_EQ(Chatbox_line_count, 1) << "nothing happens while the box is inactive";
    EXPECT_EQ(Ui_screen_resources.texts.size(), 1u);

    Chatbox_active = true;
    chatbox_shut();
    EXPECT_FALSE(Chatbox_active);
    EXPECT_EQ(Chatbox_line_count, 0);
    EXPECT_EQ(Chatbox_add_slot, 0);
    EXPECT_EQ(Chatbox_display_start, 0);
    EXPECT_EQ(Chatbox_lines[0][1], '\0');
    EXPECT_TRUE(Ui_screen_resources.texts.empty());
    EXPECT_TRUE(Ui_screen_resources.gadgets.empty());
}

TEST_F(ChatBox, ResettingButtonsTouchesOnlyTheCurrentResolution)
{
    for (auto& layout : Chatbox_buttons) {
        for (UI_BUTTON& button : layout) {
            // Every bit that a reset clears is set, along with bit 0, which must survive: 0x2FF
            // becomes 0x1.
            button.flags = 0x2FF;
        }
    }
    gr_screen.res = GR_1024;
    chatbox_reset_buttons();
    for (int i = 0; i < CHATBOX_NUM_BUTTONS; ++i) {
        EXPECT_EQ(Chatbox_buttons[GR_1024][i].flags, 0x1);
        EXPECT_EQ(Chatbox_buttons[GR_640][i].flags, 0x2FF);
    }
    Chatbox_active = false;
    gr_screen.res = GR_640;
    chatbox_reset_buttons();
    EXPECT_EQ(Chatbox_buttons[GR_640][0].flags, 0x2FF) << "an inactive box leaves its buttons";
    // The buttons are global, so the marker flags are taken off again for later tests.
    for (auto& layout : Chatbox_buttons) {
        for (UI_BUTTON& button : layout) {
            button.flags = 0;
        }
    }
}

TEST_F(ChatBox, PilotPicturesLoadOnceAndAFailedOneIsTriedAgain)
{
    imagewriters::TgaImage image;
    image.width = 4;
    image.height = 4;
    image.bpp = 24;
    image.pixels.assign(4 * 4 * 3, 200);
    folder().put("data/effects/bob.tga", imagewriters::tga_encode(image));
    // The picture was written after the roots were scanned, so they are scanned again to make it
    // known.
    cfile_rescan_roots();

    std::strcpy(m_pilots[2].image_filename, "bob");
    std::strcpy(m_pilots[3].image_filename, "bob"); // disconnected
    std::strcpy(m_pilots[11].image_filename, "later");
    // The value is only a marker. The pilot also names an existing picture, so a second load would
    // replace 77.
    m_pilots[1].image_bitmap = 77; // already loaded: left alone
    std::strcpy(m_pilots[1].image_filename, "bob");

    load_network_pilot_pictures();
    EXPECT_GE(m_pilots[2].image_bitmap, 0);
    EXPECT_TRUE(bm_is_valid(m_pilots[2].image_bitmap));
    EXPECT_EQ(m_pilots[3].image_bitmap, -1);
    EXPECT_EQ(m_pilots[11].image_bitmap, -1) << "no such picture yet";
    EXPECT_EQ(m_pilots[1].image_bitmap, 77);
    EXPECT_EQ(m_pilots[0].image_bitmap, -1) << "names no picture";
    const int bob = m_pilots[2].image_bitmap;

    folder().put("data/effects/later.tga", imagewriters::tga_encode(image));
    cfile_rescan_roots();
    // Slot 11 was left at -1 by the failed attempt, so it is tried again now that its file exists.
    // Slot 2 must keep the same handle.
    load_network_pilot_pictures();
    EXPECT_EQ(m_pilots[2].image_bitmap, bob);
    EXPECT_GE(m_pilots[11].image_bitmap, 0);
    EXPECT_NE(m_pilots[11].image_bitmap, bob);
}

} // namespace
