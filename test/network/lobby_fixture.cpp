/*
 * Builds the world around the online lobby for a test and drives the lobby's network work by hand.
 * SetUp() puts fonts into the private game folder, starts graphics, bitmaps and fonts, and points
 * the lobby at the fake chat server; TearDown() closes the lobby first and then takes the rest
 * down. join() builds on connect(), and both run the lobby step by step while they wait for the
 * server's side. The readers copy the lobby's linked lists into vectors that tests can compare.
 */
#include "lobby_fixture.h"

#include "network/chat_api.h"
#include "network/multi_mvtracker.h"
#include "network/ptrack.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "inetfile/inetgetfile.h"
#include "localization/localize.h"
#include "playerman/player.h"
#include "popup/popup.h"

#include "fontwriter.h"
#include "wait_until.h"

#include <cstring>
#include <filesystem>

namespace lobby_testing {

void LobbyWorld::SetUp()
{
    NetLoopbackTest::SetUp();
    const auto font = fontwriter::serialise(fontwriter::fixed_width(8, 16));
    // The font table wants three fonts; only the first is used.
    for (const char* name : {"font01.vf", "font02.vf", "font03.vf"}) {
        m_folder->put(std::string("data/fonts/") + name, std::string(font.begin(), font.end()));
    }
    std::filesystem::create_directories(m_folder->file("data/multidata"));
    cfile_rescan_roots();
    m_recorder = std::make_unique<kest::testing::GrRecorder>(1024, 768);
    gr_screen.res = GR_640;
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
    font::fonts_init();
    font::FontManager::setCurrentFontByIndex(0);

    m_xstr_inited = Xstr_inited;
    Xstr_inited = true;
    Player = &Players[0];
    std::strcpy(Player->callsign, "Ace");
    std::strcpy(Multi_tracker_id_string, "1234");
    Popup_test_answer = 0;
    Inet_settings = inet_settings();

    input.length = 300;
    multi_cvo_init();
    Multi_cvo_settings = multi_cvo_settings();
    // Set after multi_cvo_init(), so that nothing it does can replace them.
    Multi_cvo_settings.chat_host = "127.0.0.1";
    Multi_cvo_settings.chat_port = server.port();
    Multi_cvo_gadgets.chat_input = &input;
    Multi_cvo_gadgets.chat_slider = &slider;
}

void LobbyWorld::TearDown()
{
    // Closed first, while the gadgets, fonts and bitmaps it works with still exist.
    multi_cvo_close();
    Multi_cvo_settings = multi_cvo_settings();
    Multi_cvo_use_last_channel = false;
    Multi_cvo_channel_last[0] = '\0';
    Inet_settings = inet_settings();
    Multi_tracker_id_string[0] = '\0';
    Player = nullptr;
    Xstr_inited = m_xstr_inited;
    // Events that a test left in the queue would otherwise reach the next test.
    while (gameseq_get_event() != -1) {
    }
    font::fonts_close();
    bm_close();
    bm_set_graphics_interface(bm_graphics_interface());
    m_recorder.reset();
    NetLoopbackTest::TearDown();
}

void LobbyWorld::connect()
{
    ASSERT_TRUE(server.accept([] { multi_cvo_connect_step(); }));
    ASSERT_TRUE(server.wait_for("NICK Ace", [] { multi_cvo_connect_step(); }));
    server.send(":srv 376 Ace :End of /MOTD command.");
    int result = 0;
    // Any result but 0 ends the wait, so a failure shows at once as the wrong number and not as a
    // time-out.
    kest::testing::wait_until([&] { return (result = multi_cvo_connect_step()) != 0; });
    ASSERT_EQ(result, 10);
    server.clear();
}

// The channel name has to fit the record's name field. The server confirms the JOIN in the pilot's
// name, and the lobby then runs until it takes the channel as current.
void LobbyWorld::join(const std::string& channel)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    cvo_channel record;
    std::strcpy(record.name, channel.c_str());
    multi_cvo_switch_channel(&record);
    ASSERT_TRUE(server.wait_for("JOIN " + channel, nullptr));
    server.send(":Ace!u@h JOIN :" + channel);
    ASSERT_TRUE(process_until([] { return multi_cvo_channel_is_current(); }));
    server.clear();
}

bool LobbyWorld::process_until(const std::function<bool()>& done)
{
    return kest::testing::wait_until([&] {
        multi_cvo_process();
        return done();
    });
}

// The chat connection keeps the order of lines, so once the marker is the last text, what the
// server sent before it has been handled. The marker stays in the chat store and appears in
// chat_texts().
void LobbyWorld::settle()
{
    server.send(":srv PRIVMSG Ace :settled");
    ASSERT_TRUE(process_until([this] {
        const auto texts = chat_texts();
        return !texts.empty() && texts.back() == "<srv>: settled";
    })) << "the server's text never reached the chat";
}

// Stops before Multi_cvo_chat_add, so that line and those behind it are not read. chat_kinds()
// takes the same walk, so entry i of both results is the same line.
std::vector<std::string> LobbyWorld::chat_texts() const
{
    std::vector<std::string> out;
    for (const cvo_chat_line* line = Multi_cvo_chat; line != nullptr && line != Multi_cvo_chat_add; line = line->next) {
        out.push_back(line->text);
    }
    return out;
}

std::vector<int> LobbyWorld::chat_kinds() const
{
    std::vector<int> out;
    for (const cvo_chat_line* line = Multi_cvo_chat; line != nullptr && line != Multi_cvo_chat_add; line = line->next) {
        out.push_back(line->mode);
    }
    return out;
}

std::vector<std::string> LobbyWorld::player_names() const
{
    std::vector<std::string> out;
    if (Multi_cvo_players != nullptr) {
        const cvo_player* player = Multi_cvo_players;
        // The list is a ring that ends where the first player is met again, so the test comes
        // after the step, and a single player gives one name.
        do {
            out.push_back(player->name);
            player = player->next;
        } while (player != Multi_cvo_players);
    }
    return out;
}

void LobbyWorld::put_cache(const std::string& name, const std::string& bytes)
{
    m_folder->put("data/multidata/" + name, bytes);
}

bool LobbyWorld::cache_has(const std::string& name) const
{
    return std::filesystem::exists(m_folder->file("data/multidata/" + name));
}

} // namespace lobby_testing
