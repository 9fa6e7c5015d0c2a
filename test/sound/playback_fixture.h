// Sound started the way the editor starts it (snd_init) on the loopback
// device, over a game folder whose sound files a test writes.
#pragma once

#include "sound_fixture.h"

#include "gamesnd/gamesnd.h"
#include "sound/audiostr.h"
#include "sound/sound.h"

#include "cmdline/cmdline.h"
#include "io/timer.h"

#include "game_folder.h"
#include "mediawriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace sound_testing {

class PlaybackTest : public LoopbackTest {
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        m_nosound = Cmdline_nosound;
        m_nomusic = Cmdline_nomusic;
        Cmdline_nosound = false;
        Cmdline_nomusic = false;
        Master_sound_volume = 1.0f;
        Master_voice_volume = 0.7f;
        if (!Timer_inited) {
            timer_start();
        }
    }

    void TearDown() override
    {
        audiostream_shutdown();
        snd_close();
        Snds.clear();
        Snds_iface.clear();
        Snds_iface_handle.clear();
        Master_sound_volume = 1.0f;
        Master_voice_volume = 0.7f;
        Cmdline_nosound = m_nosound;
        Cmdline_nomusic = m_nomusic;
        LoopbackTest::TearDown();
    }

    // Indexes the game folder and starts sound; false (and a failure) when
    // either does not work.
    bool start_sound()
    {
        EXPECT_EQ(m_game.start(), 0);
        const bool started = snd_init();
        EXPECT_TRUE(started);
        return started;
    }

    // A tone of 440 Hz as data/sounds/<name>.
    void put_wav(const std::string& name, int rate, int channels, int frames)
    {
        m_game.put("data/sounds/" + name, mediawriter::wav_encode(mediawriter::tone(rate, channels, frames, 440.0, 0.5)));
    }
    void put_ogg(const std::string& name, int rate, int channels, int frames)
    {
        std::string ogg;
        std::string error;
        ASSERT_TRUE(mediawriter::ogg_encode(mediawriter::tone(rate, channels, frames, 440.0, 0.5), 1.0, ogg, &error))
            << error;
        m_game.put("data/sounds/" + name, ogg);
    }

    // An entry of one file at a constant volume and pitch 1.
    static game_snd entry(const char* file, float volume, int flags = 0)
    {
        game_snd gs;
        gs.sound_entries.emplace_back();
        std::strcpy(gs.sound_entries[0].file_name, file);
        gs.volume_range = util::uniform_float_range(volume);
        gs.pitch_range = util::uniform_float_range(1.0f);
        gs.flags = flags;
        gs.enhanced_sound_data = EnhancedSoundData(SND_ENHANCED_PRIORITY_MEDIUM, 8);
        return gs;
    }

    kest::testing::GameFolder m_game;

private:
    bool m_nosound = false;
    bool m_nomusic = false;
};

} // namespace sound_testing
