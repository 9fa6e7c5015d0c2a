// The online lobby's test world: the loopback transport world (a private
// game folder, the multiplayer log and a clock that tests move), a
// fixed-width font of 8 x 16 pixels a character on the recording graphics
// back end so that the lobby's texts wrap and measure exactly, the bitmap
// manager for the banners, a pilot called "Ace", the lobby started, and a
// fake chat server the lobby connects to.
#pragma once

#include "network/multi_cvo.h"

#include "ui/ui.h"

#include "chat_server.h"
#include "gr_recorder.h"
#include "net_loopback.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lobby_testing {

class LobbyWorld : public kest::testing::NetLoopbackTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects the lobby to the chat server and logs in. These three assert:
    // call them through ASSERT_NO_FATAL_FAILURE.
    void connect();
    // Connects and joins the channel through a switch.
    void join(const std::string& channel);
    // Runs the lobby's network work until the server's text reached the chat.
    void settle();
    // Runs the lobby's network work until done() holds, for at most the
    // shared wait limit; false when it never did.
    bool process_until(const std::function<bool()>& done);

    // The texts of the chat store from its first line, with their kinds.
    std::vector<std::string> chat_texts() const;
    std::vector<int> chat_kinds() const;
    std::vector<std::string> player_names() const;

    // A file of the multiplayer cache folder.
    void put_cache(const std::string& name, const std::string& bytes);
    bool cache_has(const std::string& name) const;

    FakeChatServer server;
    UI_INPUTBOX input;
    UI_SLIDER2 slider;

private:
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    bool m_xstr_inited = false;
};

} // namespace lobby_testing
