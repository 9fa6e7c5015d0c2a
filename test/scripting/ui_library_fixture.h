// The fixture of the UserInterface and Options library tests: the harness's
// mission on the recording graphics back end (so that the HTML/CSS interface
// can start), the script system's Lua state, and a settings file of the
// test's own user folder. The current pilot, the game mode and the game
// events queued are put back after each test; the interface is shut down.
#pragma once

#include "mission_library_fixture.h"

#include "gr_recorder.h"
#include "kest_testing.h"

#include "gamesequence/gamesequence.h"
#include "network/multi.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "playerman/player.h"
#include "qrtui/rocket_ui.h"

#include <memory>
#include <string>

namespace scripting_test {

// Held by a base listed before the harness's, so that the back end outlives
// the harness, which releases its bitmaps and models through it.
struct RecorderHolder {
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
};

class UiLibraryTest : public RecorderHolder, public MissionLibraryTest {
protected:
    // Files of the game folder put before the harness starts.
    virtual void put_files() {}

    void SetUp() override
    {
        put_files();
        m_game.set_graphics_start([this] {
            m_recorder = std::make_unique<kest::testing::GrRecorder>(1024, 768);
            return true;
        });
        ASSERT_NO_FATAL_FAILURE(start());
        if (HasFatalFailure()) {
            return;
        }
        config_profile_free();
        ASSERT_TRUE(kest::testing::write_file(settings_path(), "[Default]\n"));
        os_reset_config_decision_for_tests();
        config_profile_load();
        m_player = Player;
        m_player_num = Player_num;
        m_game_mode = Game_mode;
    }
    void TearDown() override
    {
        qrtui::shutdown();
        while (gameseq_get_event() != -1) {
        }
        Players[0] = player();
        Player = m_player;
        Player_num = m_player_num;
        Game_mode = m_game_mode;
        config_profile_free();
        os_reset_config_decision_for_tests();
        MissionLibraryTest::TearDown();
    }

    static std::string settings_path() { return std::string(preference_path()) + "mv2_open.ini"; }
    static std::string settings_text() { return kest::testing::read_file(settings_path()); }

    // Pushes the value made by push (one value) as a global.
    template <typename Push>
    void set_global(const char* name, Push&& push)
    {
        push(L);
        lua_setglobal(L, name);
    }

private:
    player* m_player = nullptr;
    int m_player_num = 0;
    int m_game_mode = 0;
};

} // namespace scripting_test
