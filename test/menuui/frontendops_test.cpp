// The shader popup's steps, the replay of the interface sound and the
// options screen's cancel.
#include "menuui/frontendops.h"

#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "sound/sound.h"

#include "playback_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ShaderPopup, StartsTheRecompilationOnceAndShowsTheLatestStatus)
{
    // Static, so the lambda can use both without capturing. They keep their values, hence the new
    // assignments in each round.
    static int rebuilds = 0;
    static std::size_t shader_count = 1;
    const auto previous = gr_screen.op_rebuild_all_shaders;
    gr_screen.op_rebuild_all_shaders = [](const std::function<void(size_t, size_t)>& progress) {
        ++rebuilds;
        // Indexes start at 0 while the status counts from 1, so the last call shows 3/3 and
        // replaces 1/3 and 2/3.
        for (std::size_t i = 0; i < shader_count; ++i) {
            progress(i, shader_count);
        }
    };

    for (std::size_t count : {std::size_t(1), std::size_t(3)}) {
        SCOPED_TRACE(count);
        shader_count = count;
        rebuilds = 0;
        shader_recompile_reset();
        EXPECT_TRUE(popup_shader_recompile_step());
        const std::string status = "Recompiling shader " + std::to_string(count) + "/" + std::to_string(count);
        EXPECT_EQ(Shader_recompile_status, status);
        EXPECT_STREQ(Popup_info.raw_text, status.c_str());
        // A second step must not start the rebuild again; the count stays at 1.
        EXPECT_TRUE(popup_shader_recompile_step());
        EXPECT_EQ(rebuilds, 1);
    }

    // Only the last shader finishes.
    shader_recompile_progress(0, 2);
    EXPECT_FALSE(Shader_recompile_finished);
    EXPECT_EQ(Shader_recompile_status, "Recompiling shader 1/2");
    shader_recompile_progress(1, 2);
    EXPECT_TRUE(Shader_recompile_finished);

    shader_recompile_reset();
    gr_screen.op_rebuild_all_shaders = previous;
}

using InterfaceReplay = sound_testing::PlaybackTest;

TEST_F(InterfaceReplay, AReplayStopsTheOneStillPlaying)
{
    // One second of sound, long enough for the first instance to be still playing when the second
    // starts.
    put_wav("click.wav", 22050, 1, 22050);
    ASSERT_TRUE(start_sound());
    // A table without sound 30 plays nothing.
    EXPECT_FALSE(gamesnd_replay_interface_sound(1.0f).isValid());

    // Index 30 needs 31 entries, and the handle list is sized to match the sound list.
    Snds_iface.resize(31);
    Snds_iface_handle.resize(31);
    Snds_iface[30] = entry("click.wav", 1.0f);
    const sound_instance_id first = gamesnd_replay_interface_sound(0.5f);
    ASSERT_TRUE(first.isValid());
    EXPECT_TRUE(snd_instance_is_playing(first));
    const sound_instance_id second = gamesnd_replay_interface_sound(0.5f);
    ASSERT_TRUE(second.isValid());
    EXPECT_NE(second, first);
    EXPECT_FALSE(snd_instance_is_playing(first));
    EXPECT_TRUE(snd_instance_is_playing(second));
    // Stopped here so that the test leaves nothing playing.
    snd_stop_instance(second);
}

TEST(OptionsScreen, CancelRestoresTheSavedSettingsAndLeaves)
{
    // Starts from a fresh event queue, so the event read below is the one cancel posted.
    gameseq_init();
    const int game_mode = Game_mode;
    const int skill = Game_skill_level;
    for (const int mode : {GM_NORMAL, GM_MULTIPLAYER}) {
        SCOPED_TRACE(mode);
        Game_mode = mode;
        Game_skill_level = 1;
        Music_volume = 0.25f;
        // Must come before the change to 4: this call records the values that cancel brings back.
        options_screen_save();
        Game_skill_level = 4;
        options_screen_cancel();
        // The skill level returns to 1 only outside multiplayer; there the changed 4 stays, while
        // the music volume has its saved value in both modes.
        EXPECT_EQ(Game_skill_level, mode == GM_MULTIPLAYER ? 4 : 1);
        EXPECT_FLOAT_EQ(Music_volume, 0.25f);
        EXPECT_EQ(gameseq_get_event(), GS_EVENT_PREVIOUS_STATE);
    }
    Game_mode = game_mode;
    Game_skill_level = skill;
    gameseq_init();
}

} // namespace
