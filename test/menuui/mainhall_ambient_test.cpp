/*
 * Starts the main hall's ambient loop over the shared playback fixture and follows it through a
 * missing sound, a repeated start, a volume reset and a stop.
 */
#include "menuui/mainhallmenu.h"

#include "playback_fixture.h"

#include <gtest/gtest.h>

namespace {

using MainHallAmbient = sound_testing::PlaybackTest;

TEST_F(MainHallAmbient, StartsOnceAndTakesItsSoundsVolumeAgain)
{
    put_wav("hum.wav", 22050, 1, 22050);
    ASSERT_TRUE(start_sound());
    // Without interface sound 12 nothing starts.
    main_hall_start_ambient();
    EXPECT_FALSE(Main_hall_ambient_loop.isValid());

    // Thirteen places make index 12 valid, in the entries and in their handles alike.
    Snds_iface.resize(13);
    Snds_iface_handle.resize(13);
    Snds_iface[12] = entry("hum.wav", 0.6f);
    main_hall_start_ambient();
    const sound_instance_id loop = Main_hall_ambient_loop;
    ASSERT_TRUE(loop.isValid());
    main_hall_start_ambient();
    EXPECT_EQ(Main_hall_ambient_loop, loop);
    ASSERT_EQ(Looping_sounds.size(), 1u);
    EXPECT_FLOAT_EQ(Looping_sounds[0].dynamic, 1.0f);

    // 0.2 is neither the 1.0 the loop began with nor the entry's 0.6, so a reset that did nothing
    // would show.
    snd_set_instance_volume(loop, 0.2f);
    main_hall_reset_ambient_volume();
    EXPECT_FLOAT_EQ(Looping_sounds[0].dynamic, 0.6f);

    // Once the loop has stopped, it starts again.
    snd_stop_instance(loop);
    main_hall_start_ambient();
    EXPECT_TRUE(snd_instance_is_playing(Main_hall_ambient_loop));
    EXPECT_EQ(Looping_sounds.size(), 1u);
    // The handle is a global and would otherwise outlive this test.
    Main_hall_ambient_loop = sound_instance_id();
}

} // namespace
