// The sound, sound entry, sound file and audio stream handles and the Audio
// library through a real Lua state on the harness's mission, with sound on
// OpenAL Soft's loopback device (which mixes only when the test renders, so
// started sounds stay playing until then). Script errors are answered and
// kept for the tests.
#include "held_file_slots.h"
#include "lua_error_capture.h"
#include "script_snippets.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/audio_stream.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/sound.h"

#include "game_harness.h"
#include "mediawriter.h"
#include "playback_fixture.h"

#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "sound/audiostr.h"
#include "sound/audiostr_local.h"
#include "sound/ds.h"
#include "sound/sound.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using scripting_test::HeldFileSlots;
using scripting_test::LuaErrorCapture;
using scripting_test::Results;

namespace {

// One second of a tone at 22050 frames a second, mono 16-bit.
constexpr int Tone_rate = 22050;

// The length is given in frames at Tone_rate, so tone_wav(22050) lasts one second and
// tone_wav(2205) a tenth. With one 16-bit channel each frame takes two bytes, which the play
// position checks below count on.
std::string tone_wav(int frames)
{
    return mediawriter::wav_encode(mediawriter::tone(Tone_rate, 1, frames, 440.0, 0.5));
}

// A failed encoding is reported with EXPECT_TRUE, since gtest's ASSERT macros cannot be used in a
// function that returns a value. The test is then marked as failed but runs on with whatever ogg
// holds.
std::string tone_ogg(int frames)
{
    std::string ogg;
    std::string error;
    EXPECT_TRUE(mediawriter::ogg_encode(mediawriter::tone(Tone_rate, 1, frames, 440.0, 0.5), 1.0, ogg, &error))
        << error;
    return ogg;
}

// Fixture that joins three things: the harness's mission, the loopback sound device of
// PlaybackTest and a Lua state whose globals last from one chunk to the next. Tests act through
// Lua and then look at the engine's own tables (Snds, Channels, Audio_streams) and at the OpenAL
// sources.
class ScriptAudio : public sound_testing::PlaybackTest {
protected:
    // The order matters: the sound files are in place before the harness starts, the entries are
    // made after snd_init(), and the Lua state comes last, when everything its handles refer to
    // exists.
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // The streams advance only when a test services them.
        audiostream_set_timer_enabled(false);
        m_harness = std::make_unique<GameHarness>();
        m_harness->put_file("data/sounds/beep.wav", tone_wav(Tone_rate));
        m_harness->put_file("data/sounds/pair.wav", tone_wav(Tone_rate / 10));
        m_harness->put_file("data/sounds/other.wav", tone_wav(Tone_rate / 10));
        m_harness->put_file("data/music/theme.ogg", tone_ogg(Tone_rate * 2));
        m_harness->put_file("data/music/tune.a.ogg", tone_ogg(Tone_rate * 2));
        ASSERT_TRUE(m_harness->start()) << m_harness->load_log();
        ASSERT_TRUE(snd_init());
        // Tests write to this global, so its value is kept here and put back in TearDown().
        m_old_music_volume = Music_volume;

        // The harness reads no sound table: the entries are made here.
        Snds.push_back(entry("beep.wav", 1.0f));
        Snds.back().name = "Laser";
        // The name "1" belongs to the entry at index 1, so the number 1 and the string '1' lead to
        // the same entry. Tests use these positions directly: Laser is 0, this one 1, Pair 2 and
        // Solo 3.
        Snds.push_back(entry("beep.wav", 1.0f));
        Snds.back().name = "1";
        Snds.push_back(entry("pair.wav", 1.0f));
        Snds.back().name = "Pair";
        // A second file makes this entry one that a search by file name passes over, although its
        // first file is the same as Solo's.
        Snds.back().sound_entries.emplace_back();
        std::strcpy(Snds.back().sound_entries[1].file_name, "other.wav");
        Snds.push_back(entry("pair.wav", 1.0f));
        Snds.back().name = "Solo";
        // A true range rather than a single value, so the tests can tell which end DefaultVolume
        // reads (0.8) and that writing it replaces both ends.
        Snds.back().volume_range = util::uniform_float_range(0.2f, 0.8f);
        // The name is "3" although the entry does not stand at index 3: playInterfaceSound(3)
        // succeeds by finding the name, while 4 matches nothing.
        Snds_iface.push_back(entry("beep.wav", 1.0f));
        Snds_iface.back().name = "3";
        // The handle table runs parallel to Snds_iface and has to grow with it.
        Snds_iface_handle.resize(Snds_iface.size());

        Cmdline_noninteractive = false;
        m_lua = std::make_unique<scripting_test::LuaSnippets>();
        // Drops whatever was reported during setup, so a test that expects no reports sees only
        // its own.
        m_reports.take();
    }

    // Takes things down in the reverse order: the Lua state with its handles goes while the sound
    // system still exists, and the harness goes after PlaybackTest has finished with the device.
    void TearDown() override
    {
        m_lua.reset();
        Music_volume = m_old_music_volume;
        audiostream_set_timer_enabled(true);
        PlaybackTest::TearDown();
        m_harness.reset();
    }

    std::vector<std::string> run(const std::string& chunk) { return m_lua->run(chunk); }
    std::string one(const std::string& chunk) { return m_lua->one(chunk); }

    static void render_seconds(double seconds)
    {
        // Rendering is what moves time on for the sounds: 1.2 seconds asks for 52920 frames, and
        // sounds that end within them finish during this call.
        sound_testing::render_frames(Ds_sound_device, static_cast<int>(seconds * 44100.0));
    }

    // The channel the instance plays on; -1 when it does not play.
    static int channel_of(int instance) { return ds_find_playing_channel(instance); }

    static float source_float(int channel, ALenum what)
    {
        // The channel is used as an index unchecked, so callers first assert that it is not -1.
        // The starting value of -1 is neither a gain nor a pitch a source can have, so a query
        // that writes nothing shows up in the comparison.
        ALfloat value = -1.0f;
        alGetSourcef(Channels[channel].source_id, what, &value);
        return value;
    }

    // The last channel that plays; -1 when none does.
    static int last_playing_channel()
    {
        int channel = -1;
        // The loop runs on after a match, so the result is the highest playing channel number, not
        // the sound started most recently. Callers use it while the sound in question is the only
        // one playing.
        for (int ch = 0; ch < Num_channels; ++ch) {
            if (ds_channel_is_playing(ch)) {
                channel = ch;
            }
        }
        return channel;
    }

    // How far right of the listener the channel's source stands.
    static float source_x(int channel)
    {
        ALfloat x = 0.0f;
        ALfloat y = 0.0f;
        ALfloat z = 0.0f;
        // Panned sounds are placed through their source's position too, so this also reads a pan:
        // fully right gives x = 1.
        alGetSource3f(Channels[channel].source_id, AL_POSITION, &x, &y, &z);
        return x;
    }

    // The playing instance the global holds.
    int instance_of(const char* global) { return m_lua->payload<sound_h>(std::string("return ") + global).instance; }

    // Declared before m_lua, so that even without TearDown() the Lua state would be destroyed
    // first, as members go in reverse order.
    std::unique_ptr<GameHarness> m_harness;
    std::unique_ptr<scripting_test::LuaSnippets> m_lua;
    LuaErrorCapture m_reports;
    float m_old_music_volume = 1.0f;
};

// ---- Sound files and their sounds ----

TEST_F(ScriptAudio, ASoundFileSoundIsOnlyAnInstance)
{
    // The handles f and s are left as Lua globals on purpose: the later chunks of this test go on
    // using them. The duration of 1 is 22050 frames at 22050 a second.
    ASSERT_EQ(run("f = ad.loadSoundfile('beep.wav') s = f:play() return f:isValid(), f.Filename, f.Duration"),
        (Results{"true", "beep.wav", "1"}));
    const int instance = instance_of("s");
    const int channel = channel_of(instance);
    ASSERT_NE(channel, -1);
    // Read before the table runs, so the check after it can show that setVolume(0.1) returned true
    // without changing the gain.
    const float gain = source_float(channel, AL_GAIN);

    // No entry: only the instance checks pass, and what acts through the
    // entry's signature acts on nothing.
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return s:isSoundValid()", "true"},
        {"return s:isValid()", "false"},
        {"return s:isPlaying()", "false"},
        {"return s:getRemainingTime()", "0"},
        {"return s:setVolume(0.1)", "true"},
        {"return s:setPanning(-1)", "true"},
        {"return s:stop()", "true"},
        {"return s:setPosition(0.5)", "false"},
        {"return s:rewind(0.1)", "false"},
        {"return s:skip(0.1)", "false"},
        // The pitch goes by the instance itself.
        {"return s.Pitch", "1000"},
        {"s.Pitch = 10000 return s.Pitch", "10000"},
    };
    // The rows share one sound and run in order: the last one leaves the pitch at 10000, which the
    // check of the source's factor below relies on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    EXPECT_EQ(channel_of(instance), channel) << "still playing";
    EXPECT_FLOAT_EQ(source_float(channel, AL_GAIN), gain);
    // The factor is the base-10 logarithm of the pitch less 2: 10000 gives 4 - 2 = 2, and the
    // untouched 1000 gives 3 - 2 = 1.
    EXPECT_FLOAT_EQ(source_float(channel, AL_PITCH), 2.0f);
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptAudio, SoundFilesCheckTheirVolumeAndUnloadOnlyTheirHandle)
{
    EXPECT_EQ(run("f = ad.loadSoundfile('beep.wav') s = f:play(-0.1) return s:isSoundValid(), s:isValid()"),
        (Results{"false", "false"}));
    // Taking the reports also empties the store, so each later check sees only what came after it.
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{"Invalid volume value of -0.100000 specified!"});
    // Above full volume it still plays.
    EXPECT_EQ(one("return f:play(2.0):isSoundValid()"), "true");

    // The second load finds the same sound; unloading through one handle
    // leaves the other holding the id.
    EXPECT_EQ(run("g = ad.loadSoundfile('beep.wav') return f:unload(), f:isValid(), g:isValid(), f:unload()"),
        (Results{"true", "false", "true", "false"}));
    // Unloading emptied f itself, so its properties give their error values and play() gives a
    // handle without a sound, while g is unaffected.
    EXPECT_EQ(run("return f.Filename, f.Duration, f:play():isSoundValid()"), (Results{"", "-1", "false"}));

    const struct {
        const char* chunk;
        const char* result;
    } misses[] = {
        {"return ad.loadSoundfile('missing.wav'):isValid()", "false"},
        // A name the entry cannot hold opens nothing.
        {"return ad.loadSoundfile(string.rep('b', 28) .. '.wav'):isValid()", "false"},
    };
    for (const auto& c : misses) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    // What the misses reported is not checked here. It is dropped so that the count below covers
    // the unreadable argument alone.
    m_reports.take();
    // An argument that does not read: the reader's report and the error value.
    EXPECT_EQ(one("return ad.loadSoundfile({}):isValid()"), "false");
    EXPECT_EQ(m_reports.take().size(), 1u);
}

// ---- Entry sounds ----

TEST_F(ScriptAudio, PitchMapsTheLogarithmOfItsValue)
{
    ASSERT_EQ(run("e = ad.getSoundentry('Laser') s = ad.playSound(e) return s:isValid(), s:isPlaying(), s.Pitch"),
        (Results{"true", "true", "1000"}));
    const int channel = channel_of(instance_of("s"));
    ASSERT_NE(channel, -1);

    const struct {
        const char* value;
        float factor;
        const char* reads;
    } cases[] = {
        // Clamped to 100000: factor 3.
        {"200000", 3.0f, "100000"},
        {"10000", 2.0f, "10000"},
        // At 100 and below the back end gets its lowest factor.
        {"100", 0.01f, "102.329"},
        {"-5", 0.01f, "102.329"},
    };
    // The value read back is computed from the factor in use, not remembered from the script: the
    // lowest factor, 0.01, reads as 10 to the power 2.01, or 102.329, whether 100 or -5 was set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(one(std::string("s.Pitch = ") + c.value + " return s.Pitch"), c.reads);
        EXPECT_NEAR(source_float(channel, AL_PITCH), c.factor, 1e-4);
    }
}

TEST_F(ScriptAudio, AFinishedSoundIsNeitherValidNorPlaying)
{
    ASSERT_EQ(one("s = ad.playSound(ad.getSoundentry('Laser')) return s:getRemainingTime()"), "1");
    // The tone lasts one second, so 1.2 seconds carries it past its end. Before this nothing was
    // rendered, which is why the full second was still remaining.
    render_seconds(1.2);
    EXPECT_EQ(run("return s:isValid(), s:isSoundValid(), s:isPlaying(), s:getRemainingTime(), s.Pitch, s:stop()"),
        (Results{"false", "false", "false", "-1", "0", "false"}));
    // Using a handle whose sound has ended is an ordinary case for scripts: the calls give their
    // error values and report nothing.
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptAudio, PositionsMoveOnlyWithinTheSound)
{
    ASSERT_EQ(one("s = ad.playSound(ad.getSoundentry('Laser')) return s:isValid()"), "true");
    const int channel = channel_of(instance_of("s"));
    ASSERT_NE(channel, -1);
    // Moves the sound off its start. At position 0 a call that wrongly jumped back to the start
    // could not be told from one that left the sound alone.
    render_seconds(0.25);
    const unsigned int played = ds_get_play_position(channel);
    ASSERT_GT(played, 0u);

    // Before the start or past the end nothing moves, but the call succeeds.
    EXPECT_EQ(run("return s:rewind(1.0), s:skip(5.0), s:setPosition(0), s:rewind(0), s:skip(-1)"),
        (Results{"true", "true", "false", "false", "false"}));
    // The two calls that aim outside the sound return true, the three whose value is zero or
    // negative return false, and none of the five moves it.
    EXPECT_EQ(ds_get_play_position(channel), played);

    EXPECT_EQ(one("return s:setPosition(0.5)"), "true");
    // Positions are in bytes: half a second is 11025 frames of two bytes, which is 22050, the same
    // number as Tone_rate.
    EXPECT_EQ(ds_get_play_position(channel), static_cast<unsigned int>(Tone_rate));
    EXPECT_EQ(one("return s:rewind(0.25)"), "true");
    // A quarter of a second is 11025 bytes, an odd number that cannot fall on a two-byte frame, so
    // the check allows one frame of difference.
    EXPECT_NEAR(static_cast<double>(ds_get_play_position(channel)), Tone_rate * 2 * 0.25, 2.0);
}

TEST_F(ScriptAudio, EntriesGiveTheirFileDurationAndVolume)
{
    EXPECT_EQ(run("e = ad.getSoundentry('Laser') return e:isValid(), e:getFilename(), e:getDuration()"),
        (Results{"true", "beep.wav", "1"}));
    // One value replaces the whole range, clamped to 0..1.
    EXPECT_EQ(one("e.DefaultVolume = 1.5 return e.DefaultVolume"), "1");
    EXPECT_FLOAT_EQ(Snds[0].volume_range.min(), 1.0f);
    // In Lua 0/0 is not a number, which an ordinary clamp by comparison could let through. It has
    // to end up as 0.
    EXPECT_EQ(one("e.DefaultVolume = 0/0 return e.DefaultVolume"), "0");
    EXPECT_EQ(one("return ad.getSoundentry('Solo').DefaultVolume"), "0.8");
    EXPECT_EQ(one("local solo = ad.getSoundentry('Solo') solo.DefaultVolume = 0.5 return solo.DefaultVolume"),
        "0.5");
    EXPECT_FLOAT_EQ(Snds[3].volume_range.min(), 0.5f);
    EXPECT_FLOAT_EQ(Snds[3].volume_range.max(), 0.5f);

    // get3DValues() takes a vector, so one is made from C++ and handed to the chunk as a global.
    m_lua->set_global("origin", [](lua_State* L) { ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector)); });
    // An entry that was not found still gives a handle that can be used: writing its volume
    // changes nothing and each getter returns its error value.
    EXPECT_EQ(run("n = ad.getSoundentry('nothing') n.DefaultVolume = 0.5 "
                  "return n:isValid(), n:getFilename(), n:getDuration(), n.DefaultVolume, n:get3DValues(origin)"),
        (Results{"false", "", "-1", "-1", "-1", "-1"}));
    EXPECT_EQ(run("return ad.playSound(n):isValid(), ad.play3DSound(n):isSoundValid()"),
        (Results{"false", "false"}));
    m_reports.take();
}

TEST_F(ScriptAudio, EntriesAreFoundByNumberNameOrFile)
{
    const struct {
        const char* argument;
        int entry;
    } cases[] = {
        {"1", 1},
        {"'1'", 1},
        {"'-1'", -1},
        {"-1", -1},
        {"''", -1},
        {"'laser'", 0},
        {"'pair'", 2},
        // By file, up to the file's extension: Solo has pair.wav alone.
        {"'PAIR.wav'", 3},
        {"'nothing'", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // The handle's payload is the index into Snds, so the number found is compared directly,
        // with -1 for no entry.
        EXPECT_EQ(m_lua->payload<int>(std::string("return ad.getSoundentry(") + c.argument + ")"), c.entry);
    }
    // Without the name, the entry whose first file matches is passed over:
    // it has two files.
    Snds[2].name = "Double";
    // With the name gone, 'pair' falls through to the search by file and matches pair.wav without
    // its extension. Index 2 has that file too but is skipped, so the answer is 3.
    EXPECT_EQ(m_lua->payload<int>("return ad.getSoundentry('pair')"), 3);
    EXPECT_TRUE(m_reports.take().empty());

    EXPECT_EQ(m_lua->payload<int>("return ad.getSoundentry()"), -1);
    EXPECT_EQ(m_reports.take().size(), 1u) << "the reader reports the missing argument";
}

TEST_F(ScriptAudio, GameSoundsPlayWithinTheirLimits)
{
    // The arguments after the sound are pan, volume in percent and priority, each given here
    // beyond its range to show how it is limited.
    EXPECT_EQ(one("return ad.playGameSound(1, 5.0, 250, 7)"), "true");
    const int channel = last_playing_channel();
    ASSERT_NE(channel, -1);
    EXPECT_FLOAT_EQ(source_x(channel), 1.0f) << "pan clamped to the right";
    EXPECT_FLOAT_EQ(source_float(channel, AL_GAIN), 1.0f) << "volume clamped to 100 percent";
    EXPECT_EQ(Channels[channel].priority, SND_ENHANCED_PRIORITY_MUST_PLAY) << "priority 7 plays as 0";

    // A null report means that nothing may be reported, an empty one that there is exactly one
    // report whose text is left open, and other text must match in full. The sound -1 is refused
    // silently, whereas 7 is looked up, not found and reported.
    const struct {
        const char* chunk;
        const char* result;
        const char* report;
    } cases[] = {
        {"return ad.playGameSound(-1)", "false", nullptr},
        {"return ad.playGameSound(7)", "false", "Invalid sound index 7 (Snds[-1]) in playGameSound()"},
        {"return ad.playGameSound('x')", "<none>", ""},
        {"return ad.playInterfaceSound(3)", "true", nullptr},
        {"return ad.playInterfaceSound(4)", "false", "Invalid sound index 4 (Snds[-1]) in playInterfaceSound()"},
        {"return ad.playInterfaceSoundByName('beep')", "true", nullptr},
        {"return ad.playInterfaceSoundByName('none')", "false", "Invalid sound name none in playInterfaceSoundByName()"},
        {"return ad.playLoopingSound(ad.getSoundentry('Laser')):isValid()", "true", nullptr},
        {"return ad.play3DSound(ad.getSoundentry('Laser')):isValid()", "true", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
        // Taken in every pass, so that one row's report cannot be counted against the next.
        const std::vector<std::string> reports = m_reports.take();
        if (c.report == nullptr) {
            EXPECT_TRUE(reports.empty());
        } else if (c.report[0] == '\0') {
            EXPECT_EQ(reports.size(), 1u);
        } else {
            EXPECT_EQ(reports, std::vector<std::string>{c.report});
        }
    }
}

// A sound of two channels cannot be placed in space: played positionally it
// is heard panned towards its place, as without 3D sound.
TEST_F(ScriptAudio, AStereoSoundPlayedPositionallyIsPanned)
{
    // Found at once: the data folder is looked up on disk.
    m_harness->put_file("data/wide.wav", mediawriter::wav_encode(mediawriter::tone(Tone_rate, 2, Tone_rate, 440.0, 0.5)));
    Snds.push_back(entry("wide.wav", 1.0f));
    Snds.back().name = "Wide";
    // The sound is played 10 units away, nearer than this start distance of 20.
    Snds.back().attenuation_start = 20;
    Snds.back().attenuation_end = 100;
    ASSERT_EQ(one("return ad.play3DSound(ad.getSoundentry('Wide'), ba.createVector(10, 0, 0), "
                  "ba.createVector(0, 0, 0)):isValid()"),
        "true");
    const int channel = last_playing_channel();
    ASSERT_NE(channel, -1);
    EXPECT_GT(source_x(channel), 0.0f) << "panned to the right";
}

TEST_F(ScriptAudio, MasterVolumesAreReadOnly)
{
    // Two different values, so that a property reading the wrong volume would be noticed.
    Master_voice_volume = 0.7f;
    Music_volume = 0.25f;
    EXPECT_EQ(run("ad.MasterVoiceVolume = 0.2 return ad.MasterVoiceVolume, ad.MasterEventMusicVolume"),
        (Results{"0.7", "0.25"}));
    EXPECT_FLOAT_EQ(Master_voice_volume, 0.7f);
    // The write is reported but does not stop the chunk, which goes on to return both values.
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{"This property is read-only!"});
}

// ---- Streams ----

TEST_F(ScriptAudio, StreamVolumesComeFromTheirPlays)
{
    ASSERT_EQ(one("a = ad.openAudioStream('theme.ogg', AUDIOSTREAM_MENUMUSIC) return a:isValid()"), "true");
    const int slot = m_lua->payload<audio_stream_h>("return a").stream;
    ASSERT_GE(slot, 0);
    // A reference to the slot itself, so each check below sees what the chunk before it did to the
    // stream.
    AudioStream& stream = Audio_streams[slot];

    // Never played: the slot's volume is 0.
    EXPECT_EQ(run("return a:play(), a:isPlaying()"), (Results{"true", "true"}));
    EXPECT_FLOAT_EQ(stream.volume, 0.0f);
    // Volumes are limited to 0..1, so 2.0 plays at 1.
    EXPECT_EQ(one("return a:play(2.0)"), "true");
    EXPECT_FLOAT_EQ(stream.volume, 1.0f);
    // A play without a volume takes the one the stream had last, here 0.5.
    EXPECT_EQ(one("a:play(0.5) return a:play()"), "true");
    EXPECT_FLOAT_EQ(stream.volume, 0.5f);
    // Not a number is no volume: the lowest.
    EXPECT_EQ(one("a:play(1.0) return a:play(0/0)"), "true");
    EXPECT_FLOAT_EQ(stream.volume, 0.0f);
    EXPECT_EQ(one("a:play(1.0) return a:play(-0.5, true)"), "true");
    EXPECT_FLOAT_EQ(stream.volume, 0.0f);
    EXPECT_TRUE(stream.looping);

    EXPECT_EQ(run("return a:pause(), a:isPlaying()"), (Results{"true", "false"}));
    EXPECT_TRUE(stream.paused);
    EXPECT_EQ(run("return a:unpause(), a:isPlaying()"), (Results{"true", "true"}));
    EXPECT_TRUE(stream.looping) << "resumed with its looping flag";
    EXPECT_EQ(run("return a:stop(), a:isPlaying()"), (Results{"true", "false"}));
    // Stopping keeps the stream open and its slot in use. Only closing gives the slot back, as the
    // next test shows.
    EXPECT_EQ(stream.status, ASF_USED);
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptAudio, AClosedStreamHandleIsEmptyButItsCopiesAreNot)
{
    ASSERT_EQ(one("a = ad.openAudioStream('theme.ogg', AUDIOSTREAM_MENUMUSIC) return a:play(1.0)"), "true");
    const audio_stream_h held = m_lua->payload<audio_stream_h>("return a");
    // The copy is wrapped anew from C++ because a Lua assignment would only make a second
    // reference to the same object, which a:close() would then empty as well.
    m_lua->set_global("copy", [&](lua_State* L) { ade_args_push(L, "o", l_AudioStream().wrap_value(held)); });

    EXPECT_EQ(one("return a:close(false)"), "true");
    EXPECT_EQ(Audio_streams[held.stream].status, ASF_FREE) << "closed at once";
    EXPECT_EQ(run("return a:isValid(), a:play(), a:pause(), a:unpause(), a:stop(), a:close(), a:isPlaying()"),
        (Results{"false", "false", "false", "false", "false", "false", "false"}));
    // The copy still names the slot, which is free: it touches nothing.
    EXPECT_EQ(run("return copy:isValid(), copy:play(), copy:stop(), copy:isPlaying()"),
        (Results{"true", "true", "true", "false"}));
    EXPECT_EQ(Audio_streams[held.stream].status, ASF_FREE);

    // Closed with the default fade, a playing stream fades out first.
    ASSERT_EQ(one("b = ad.openAudioStream('theme.ogg', AUDIOSTREAM_EVENTMUSIC) b:play(1.0) return b:close()"),
        "true");
    // Stream b is examined through the old slot number, so this relies on the new stream taking
    // the slot that was just freed.
    EXPECT_EQ(Audio_streams[held.stream].status, ASF_USED);
    EXPECT_TRUE(Audio_streams[held.stream].destroy_when_faded);
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptAudio, StreamTypesMapToTheirKinds)
{
    EXPECT_EQ(one("v = ad.openAudioStream('theme', AUDIOSTREAM_VOICE) return v:isValid()"), "true");
    // The extension was left out of the name, so this also shows that the stream finds theme.ogg
    // by itself.
    EXPECT_EQ(Audio_streams[m_lua->payload<audio_stream_h>("return v").stream].type, ASF_VOICE);
    EXPECT_TRUE(m_reports.take().empty());

    // MOUSE_LEFT_BUTTON is a real enumeration value but not a stream type, so the argument reads
    // without error and the type check has to refuse it. The 1 in the report is its number.
    EXPECT_EQ(one("return ad.openAudioStream('theme.ogg', MOUSE_LEFT_BUTTON):isValid()"), "false");
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{"Invalid audio stream type 1."});
    EXPECT_EQ(one("return ad.openAudioStream('missing.ogg', AUDIOSTREAM_MENUMUSIC):isValid()"), "false");
}

// A stream keeps its file open: with only the file slots kept for the
// program free, a script's stream or music is refused as its files are.
TEST_F(ScriptAudio, StreamsLeaveTheFileSlotsKeptForTheProgram)
{
    {
        // The slots stay held until the end of this block. The same file has to open once they are
        // released, which shows that the refusal came from the slots and not from the file.
        const HeldFileSlots held(CFILE_RESERVED_BLOCKS);
        EXPECT_EQ(run("return ad.openAudioStream('theme.ogg', AUDIOSTREAM_MENUMUSIC):isValid(), ad.playMusic('theme.ogg')"),
            (Results{"false", "-1"}));
    }
    EXPECT_EQ(run("a = ad.openAudioStream('theme.ogg', AUDIOSTREAM_MENUMUSIC) return a:isValid(), a:close(false)"),
        (Results{"true", "true"}));
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptAudio, MusicPlaysAtTheMusicVolumeAndStopsByHandle)
{
    Music_volume = 0.4f;
    // A two-letter extension or longer is dropped, a one-letter one kept.
    const int theme = std::stoi(one("return ad.playMusic('theme.ogg', 0.1)"));
    ASSERT_GE(theme, 0);
    EXPECT_EQ(Audio_streams[theme].type, ASF_MENUMUSIC);
    EXPECT_FLOAT_EQ(Audio_streams[theme].volume, 0.4f) << "the volume argument is not used";
    EXPECT_TRUE(Audio_streams[theme].looping);
    EXPECT_GE(std::stoi(one("return ad.playMusic('tune.a', 1.0, false)")), 0);
    // The one-letter ".a" stays part of the name, and no theme.a.ogg exists, so nothing plays.
    // 'tune.a' above works because tune.a.ogg does.
    EXPECT_EQ(one("return ad.playMusic('theme.a')"), "-1");

    const std::string handle = std::to_string(theme);
    // The status is that of the theme stream after the chunk. Handles that name no stream and a
    // type other than the stream's leave it playing, and an unknown type is reported as well.
    const struct {
        std::string chunk;
        int status;
        const char* report;
    } cases[] = {
        {"ad.stopMusic(-1)", ASF_USED, nullptr},
        {"ad.stopMusic(30)", ASF_USED, nullptr},
        {"ad.stopMusic(" + handle + ", false, 'BRIEFING')", ASF_USED, nullptr},
        {"ad.stopMusic(" + handle + ", false, 'xyz')", ASF_USED, "Invalid music type (xyz) passed to stopMusic"},
        {"ad.pauseMusic(31, true)", ASF_USED, nullptr},
        {"ad.stopMusic(" + handle + ")", ASF_FREE, nullptr},
    };
    // The rows build on one another: the stream has to survive all but the last, which frees it,
    // so new rows belong before that one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), "<none>");
        EXPECT_EQ(Audio_streams[theme].status, c.status);
        const std::vector<std::string> reports = m_reports.take();
        if (c.report == nullptr) {
            EXPECT_TRUE(reports.empty());
        } else {
            EXPECT_EQ(reports, std::vector<std::string>{c.report});
        }
    }
}

TEST_F(ScriptAudio, PauseMusicOfMinusOneTakesEveryStream)
{
    // Playing the same file twice gives two streams with handles of their own, which lets the test
    // pause them separately.
    const int first = std::stoi(one("return ad.playMusic('theme.ogg')"));
    const int second = std::stoi(one("return ad.playMusic('theme.ogg')"));
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(one("ad.pauseMusic(-1, true)"), "<none>");
    EXPECT_NE(audio_stream_is_paused(first), 0);
    EXPECT_NE(audio_stream_is_paused(second), 0);
    // Resuming one stream must leave the other paused, so a single handle does not act on all of
    // them as -1 does.
    one("ad.pauseMusic(" + std::to_string(second) + ", false)");
    EXPECT_NE(audio_stream_is_paused(first), 0);
    EXPECT_EQ(audio_stream_is_paused(second), 0);
    one("ad.pauseMusic(-1, false)");
    EXPECT_EQ(audio_stream_is_paused(first), 0);

    // A fading stop lets a playing stream fade out.
    one("ad.stopMusic(" + std::to_string(first) + ", true)");
    // The stream is marked to be destroyed once faded, not freed at once. With the timer off
    // nothing services it here, so the mark is still there to be read.
    EXPECT_TRUE(Audio_streams[first].destroy_when_faded);
}

} // namespace
