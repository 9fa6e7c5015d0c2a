// The menus' scroll sounds on the loopback device: interface sound 9 when a
// list moves, 10 when it cannot, and which of the two a scroll played.
#pragma once

#include "playback_fixture.h"

#include "gamesnd/gamesnd.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace menuui_testing {

class ScrollSoundsTest : public sound_testing::PlaybackTest {
protected:
    // Writes the two sounds' files, starts sound over the game folder (with
    // what the test put there before) and enters them as interface sounds 9
    // and 10. Called through ASSERT_NO_FATAL_FAILURE.
    void start_with_scroll_sounds()
    {
        put_wav("moved.wav", 22050, 1, 2205);
        put_wav("stuck.wav", 22050, 1, 2205);
        ASSERT_TRUE(start_sound());
        Snds_iface.resize(11);
        Snds_iface_handle.resize(11);
        Snds_iface[9] = entry("moved.wav", 1.0f);
        Snds_iface[10] = entry("stuck.wav", 1.0f);
    }

    // Which of the two sounds the last scroll played: 9, 10 or 0. The sound
    // is stopped, so that the next scroll is told apart.
    static int sound_played()
    {
        int played = 0;
        for (int sound : {9, 10}) {
            sound_instance_id& handle = Snds_iface_handle[static_cast<std::size_t>(sound)];
            if (handle.isValid()) {
                played = sound;
                snd_stop_instance(handle);
                handle = sound_instance_id();
            }
        }
        return played;
    }
};

} // namespace menuui_testing
