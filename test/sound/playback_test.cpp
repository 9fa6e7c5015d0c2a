// Playing game sounds on the loopback device: the volume floor, loading each
// file once per use, the reuse of freed slots, looping volumes, the priority
// of quiet positional sounds, the 3D volume and pan, and sound switched off.
#include "playback_fixture.h"

#include "sound/ds.h"

#include "math/vecmat.h"
#include "menuui/mainhallmenu.h"
#include "render/3d.h"

#include "anim_test_env.h"

#include <cstring>
#include <string>

namespace {

using sound_testing::PlaybackTest;

float channel_gain(sound_instance_id instance)
{
    const int channel = ds_find_playing_channel(instance.value());
    EXPECT_NE(channel, -1);
    if (channel == -1) {
        return -1.0f;
    }
    ALfloat gain = -1.0f;
    alGetSourcef(Channels[channel].source_id, AL_GAIN, &gain);
    return gain;
}

TEST_F(PlaybackTest, QuietSoundsDoNotStartUnlessPositional)
{
    put_wav("mono.wav", 22050, 1, 2205);
    ASSERT_TRUE(start_sound());

    // Exactly 0.05: a 2D sound is too quiet, a positional one is not.
    game_snd flat = entry("mono.wav", 0.05f);
    EXPECT_FALSE(snd_play_2d(&flat).isValid());
    game_snd positional = entry("mono.wav", 0.05f, GAME_SND_USE_DS3D);
    positional.attenuation_start = 10;
    positional.attenuation_end = 100;
    const vec3d here = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(snd_play_positional(&positional, &here, &here).isValid());

    // The master volume counts: 0.1 at half volume is 0.05 again.
    game_snd louder = entry("mono.wav", 0.1f);
    EXPECT_TRUE(snd_play_2d(&louder).isValid());
    Master_sound_volume = 0.5f;
    EXPECT_FALSE(snd_play_2d(&louder).isValid());
    // Voices are scaled by the voice volume instead.
    game_snd voice = entry("mono.wav", 0.1f, GAME_SND_VOICE);
    EXPECT_TRUE(snd_play_2d(&voice).isValid());
    EXPECT_NEAR(channel_gain(snd_play_2d(&voice)), 0.07f, 1e-5f);
}

TEST_F(PlaybackTest, StereoFilesLoadAgainForPositionalUseMonoOnesOnce)
{
    put_wav("stereo.wav", 22050, 2, 2205);
    put_wav("mono.wav", 22050, 1, 2205);
    ASSERT_TRUE(start_sound());

    game_snd stereo_2d = entry("stereo.wav", 1.0f);
    game_snd stereo_3d = entry("STEREO.WAV", 1.0f, GAME_SND_USE_DS3D);
    game_snd mono_2d = entry("mono.wav", 1.0f);
    game_snd mono_3d = entry("mono.wav", 1.0f, GAME_SND_USE_DS3D);

    kest::testing::LogCapture log;
    EXPECT_EQ(snd_load_entry(&stereo_2d.sound_entries[0], stereo_2d.flags).value(), 0);
    EXPECT_EQ(snd_load_entry(&stereo_3d.sound_entries[0], stereo_3d.flags).value(), 1);
    EXPECT_EQ(snd_load_entry(&mono_3d.sound_entries[0], mono_3d.flags).value(), 2);
    EXPECT_EQ(snd_load_entry(&mono_2d.sound_entries[0], mono_2d.flags).value(), 2);
    // The 2D use of the stereo file finds its stereo load again.
    EXPECT_EQ(snd_load_entry(&stereo_2d.sound_entries[0], stereo_2d.flags).value(), 0);
    const std::string text = log.text();

    ASSERT_EQ(Sounds.size(), 3u);
    EXPECT_EQ(Sounds[0].info.n_channels, 2);
    EXPECT_EQ(Sounds[1].info.n_channels, 1);
    EXPECT_EQ(Sounds[1].info.size, 2205 * 2);
    EXPECT_EQ(Sounds[0].uncompressed_size, 2205 * 2 * 2);
    EXPECT_NEAR(Sounds[0].duration, 100, 1);
    EXPECT_EQ(stereo_3d.sound_entries[0].load_signature, Sounds[1].sig);
    EXPECT_NE(text.find("Warning: Sound 'STEREO.WAV' has more than one channel but is used as a 3D sound!"),
        std::string::npos)
        << text;
}

TEST_F(PlaybackTest, AFreedSlotTakesTheNextLoadAndOldHoldersLoadAgain)
{
    std::vector<game_snd> entries;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "f" + std::to_string(i) + ".wav";
        put_wav(name, 22050, 1, 441 * (i + 1));
    }
    ASSERT_TRUE(start_sound());
    for (int i = 0; i < 10; ++i) {
        entries.push_back(entry(("f" + std::to_string(i) + ".wav").c_str(), 1.0f));
        ASSERT_EQ(snd_load_entry(&entries[i].sound_entries[0], 0).value(), i);
    }

    EXPECT_TRUE(snd_unload_slot(sound_load_id(3)));
    EXPECT_EQ(Sounds.size(), 10u);
    EXPECT_EQ(Sounds[3].flags & SND_F_USED, 0);

    // f7.wav still sits in slot 7, but the scan stops at the free slot 3.
    game_snd again = entry("f7.wav", 1.0f);
    EXPECT_EQ(snd_load_entry(&again.sound_entries[0], 0).value(), 3);
    EXPECT_STREQ(Sounds[3].filename, "f7.wav");
    EXPECT_NE(Sounds[3].sig, entries[3].sound_entries[0].load_signature);

    // The entry that held slot 3 sees the new signature and loads its file
    // again, into a new slot.
    const sound_instance_id played = snd_play_2d(&entries[3]);
    EXPECT_TRUE(played.isValid());
    EXPECT_EQ(entries[3].sound_entries[0].load_id.value(), 10);
    EXPECT_EQ(snd_get_sound_id(played).value(), 10);
    EXPECT_STREQ(snd_file_name(sound_load_id(10)), "f3.wav");

    // Unloading the last slot shortens the table; bad ids are refused.
    EXPECT_TRUE(snd_unload_slot(sound_load_id(10)));
    EXPECT_EQ(Sounds.size(), 10u);
    EXPECT_FALSE(snd_unload_slot(sound_load_id(10)));
    EXPECT_FALSE(snd_unload_slot(sound_load_id()));
    snd_unload_all();
    EXPECT_TRUE(Sounds.empty());
    EXPECT_EQ(Snd_loaded_bytes.load(), 0u);
}

TEST_F(PlaybackTest, LoopsKeepTheirGainAndStoreTheNewVolumeScale)
{
    put_wav("hum.wav", 22050, 1, 22050);
    ASSERT_TRUE(start_sound());

    game_snd hum = entry("hum.wav", 0.8f);
    const sound_instance_id loop = snd_start_loop(&hum, 0.0f, 0.5f);
    ASSERT_TRUE(loop.isValid());
    ASSERT_EQ(Looping_sounds.size(), 1u);
    EXPECT_FLOAT_EQ(Looping_sounds[0].default_volume, 0.8f);
    EXPECT_FLOAT_EQ(Looping_sounds[0].dynamic, 0.5f);
    EXPECT_NEAR(channel_gain(loop), 0.4f, 1e-5f);

    snd_set_instance_volume(loop, 0.2f);
    EXPECT_NEAR(channel_gain(loop), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(Looping_sounds[0].dynamic, 0.2f);

    // The main hall's ambient loop follows the effects volume the same way:
    // only its stored scale takes interface sound 12's volume.
    Snds_iface.resize(13);
    Snds_iface[12] = entry("hum.wav", 0.3f);
    Main_hall_ambient_loop = loop;
    snd_set_effects_volume(0.5f);
    Main_hall_ambient_loop = sound_instance_id();
    EXPECT_FLOAT_EQ(Master_sound_volume, 0.5f);
    EXPECT_NEAR(channel_gain(loop), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(Looping_sounds[0].dynamic, 0.3f);

    // A sound that does not loop takes the new volume at once.
    const sound_instance_id once = snd_play_2d(&hum);
    snd_set_instance_volume(once, 0.6f);
    EXPECT_NEAR(channel_gain(once), 0.3f, 1e-5f);

    snd_stop_instance(loop);
    EXPECT_TRUE(Looping_sounds.empty());
    EXPECT_FALSE(snd_instance_is_playing(loop));
    EXPECT_TRUE(snd_instance_is_playing(once));
    snd_stop_all();
    EXPECT_FALSE(snd_instance_is_playing(once));
}

TEST_F(PlaybackTest, QuietPositionalMustPlaySoundsLoseTheirPriority)
{
    put_wav("mono.wav", 22050, 1, 2205);
    ASSERT_TRUE(start_sound());
    game_snd shot = entry("mono.wav", 1.0f, GAME_SND_USE_DS3D);
    shot.attenuation_start = 0;
    shot.attenuation_end = 100;
    const vec3d listener = {0.0f, 0.0f, 0.0f};

    struct Case {
        float distance;
        int channel_priority;
    };
    // At 75 the volume is 0.25: started as retail priority 2, the channel
    // takes the entry's own priority. At 50 (0.5) it stays must-play.
    for (const Case& c : {Case{75.0f, SND_ENHANCED_PRIORITY_MEDIUM}, Case{50.0f, SND_ENHANCED_PRIORITY_MUST_PLAY}}) {
        const vec3d pos = {c.distance, 0.0f, 0.0f};
        const sound_instance_id played = snd_play_positional(&shot, &pos, &listener, 0.0f, 1.0f, 0);
        ASSERT_TRUE(played.isValid()) << c.distance;
        const int channel = ds_find_playing_channel(played.value());
        ASSERT_NE(channel, -1);
        EXPECT_EQ(Channels[channel].priority, c.channel_priority) << c.distance;
    }
    // Beyond the end of the range nothing starts.
    const vec3d far = {101.0f, 0.0f, 0.0f};
    EXPECT_FALSE(snd_play_positional(&shot, &far, &listener).isValid());
}

TEST_F(PlaybackTest, VolumeAndPanAsHeardFromTheEye)
{
    put_wav("mono.wav", 22050, 1, 2205);
    ASSERT_TRUE(start_sound());
    game_snd hum = entry("mono.wav", 0.5f, GAME_SND_USE_DS3D);
    hum.volume_range = util::uniform_float_range(0.4f, 0.9f);
    hum.attenuation_start = 10;
    hum.attenuation_end = 110;
    Eye_position = {5.0f, 5.0f, 5.0f};
    Eye_orientation = vmd_identity_matrix;

    float vol = -1.0f;
    float pan = -1.0f;
    EXPECT_EQ(snd_get_3d_vol_and_pan(&hum, &Eye_position, &vol, &pan), 0);
    EXPECT_FLOAT_EQ(vol, 0.9f);
    EXPECT_FLOAT_EQ(pan, 0.0f);

    // Half way through the attenuation, to the right of the eye.
    const vec3d right = {65.0f, 5.0f, 5.0f};
    EXPECT_EQ(snd_get_3d_vol_and_pan(&hum, &right, &vol, &pan), 0);
    EXPECT_NEAR(vol, 0.45f, 1e-5f);
    EXPECT_FLOAT_EQ(pan, 1.0f);

    // Too quiet to tell: the pan stays 0.
    const vec3d left = {-100.0f, 5.0f, 5.0f};
    EXPECT_EQ(snd_get_3d_vol_and_pan(&hum, &left, &vol, &pan), 0);
    EXPECT_LE(vol, 0.05f);
    EXPECT_FLOAT_EQ(pan, 0.0f);
    Eye_position = {0.0f, 0.0f, 0.0f};
}

TEST_F(PlaybackTest, AnInterfaceSoundStopsItsLastInstance)
{
    put_wav("click.wav", 22050, 1, 22050);
    put_wav("long.wav", 22050, 1, 2 * 22050);
    ASSERT_TRUE(start_sound());
    for (int i = 0; i < 11; ++i) {
        Snds_iface.push_back(entry("click.wav", 0.6f));
        Snds_iface_handle.emplace_back();
    }
    const sound_instance_id first = gamesnd_play_interface_sound(interface_snd_id(10));
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(Snds_iface_handle[10], first);
    gamesnd_play_iface_10();
    EXPECT_NE(Snds_iface_handle[10], first);
    EXPECT_FALSE(snd_instance_is_playing(first));
    EXPECT_TRUE(snd_instance_is_playing(Snds_iface_handle[10]));

    // The longest file at the highest pitch, loading what is not loaded.
    game_snd set = entry("click.wav", 1.0f);
    set.sound_entries.emplace_back();
    std::strcpy(set.sound_entries[1].file_name, "long.wav");
    set.pitch_range = util::uniform_float_range(0.5f, 2.0f);
    EXPECT_NEAR(gamesnd_entry_max_duration(&set), 1000.0f, 1.0f);
    EXPECT_TRUE(set.sound_entries[1].load_id.isValid());
}

TEST_F(PlaybackTest, RawVoicesAndThePlayPosition)
{
    put_wav("voice.wav", 22050, 1, 22050);
    ASSERT_TRUE(start_sound());
    game_snd voice = entry("voice.wav", 1.0f);
    const sound_load_id loaded = snd_load_entry(&voice.sound_entries[0], 0);
    ASSERT_TRUE(loaded.isValid());
    int bits = 0;
    int rate = 0;
    snd_get_format(loaded, &bits, &rate);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(rate, 22050);
    int size = 0;
    EXPECT_EQ(snd_size(loaded, &size), 0);
    EXPECT_EQ(size, 44100);
    EXPECT_EQ(snd_get_duration(loaded), 1000);

    // A raw play is a voice message at the voice volume.
    const sound_instance_id played = snd_play_entry_raw(loaded);
    ASSERT_TRUE(played.isValid());
    const int channel = ds_find_playing_channel(played.value());
    ASSERT_NE(channel, -1);
    EXPECT_TRUE(Channels[channel].is_voice_msg);
    EXPECT_NEAR(channel_gain(played), 0.7f, 1e-5f);

    // The loopback device plays only what is rendered: the position stays
    // where it is put.
    EXPECT_EQ(snd_time_remaining(played), 1000);
    snd_set_pos(played, 0.25f, true);
    EXPECT_EQ(snd_time_remaining(played), 750);
    snd_ffwd(played, 0.5f);
    EXPECT_EQ(snd_time_remaining(played), 250);
    snd_ffwd(played, 0.5f); // beyond the end: nothing
    EXPECT_EQ(snd_time_remaining(played), 250);
    snd_rewind(played, 0.6f);
    EXPECT_EQ(snd_time_remaining(played), 850);
    snd_rewind(played, 1.0f); // before the start: nothing
    EXPECT_EQ(snd_time_remaining(played), 850);
    snd_set_pos(played, 0.5f, false);
    EXPECT_EQ(snd_time_remaining(played), 500);
    EXPECT_FLOAT_EQ(snd_get_pitch(played), 1.0f);
    snd_set_pitch(played, 1.5f);
    EXPECT_FLOAT_EQ(snd_get_pitch(played), 1.5f);
}

TEST_F(PlaybackTest, WithoutSoundEveryCallAnswersNothing)
{
    put_wav("mono.wav", 22050, 1, 2205);
    ASSERT_EQ(m_game.start(), 0);
    Cmdline_nosound = true;
    EXPECT_FALSE(snd_init());
    EXPECT_FALSE(snd_is_inited());
    EXPECT_FALSE(audiostream_is_inited());

    game_snd flat = entry("mono.wav", 1.0f);
    game_snd positional = entry("mono.wav", 1.0f, GAME_SND_USE_DS3D);
    const vec3d here = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(snd_play_2d(&flat).isValid());
    EXPECT_FALSE(snd_start_loop(&flat).isValid());
    EXPECT_FALSE(snd_play_positional(&positional, &here, &here).isValid());
    EXPECT_FALSE(snd_load_entry(&flat.sound_entries[0], 0).isValid());
    EXPECT_TRUE(Sounds.empty());
    float vol = 1.0f;
    float pan = 1.0f;
    EXPECT_EQ(snd_get_3d_vol_and_pan(&positional, &here, &vol, &pan), -1);
    EXPECT_EQ(vol, 0.0f);
    EXPECT_EQ(pan, 0.0f);
    EXPECT_EQ(snd_get_pitch(sound_instance_id(1)), -1.0f);
    EXPECT_EQ(snd_time_remaining(sound_instance_id(1)), 0);
    EXPECT_FALSE(snd_instance_is_playing(sound_instance_id(1)));
    EXPECT_EQ(audio_stream_open("music.ogg", ASF_EVENTMUSIC), -1);
    EXPECT_EQ(audio_stream_is_playing(0), 0);
    snd_stop_instance(sound_instance_id(1));
    snd_set_instance_volume(sound_instance_id(1), 0.5f);
    snd_close();
}

} // namespace
