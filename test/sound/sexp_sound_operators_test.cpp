// The sound and music operators in the running game on the loopback device:
// music streams on the default handle and on handles kept in variables,
// pausing, closing with its warnings, table sounds with their records,
// volume fades and the reverb environment.
#include "playback_fixture.h"

#include "game_harness.h"

#include "gamesnd/gamesnd.h"
#include "mediawriter.h"
#include "network/multi_sexp.h"
#include "sexp/sexp_sound_operators.h"
#include "sexp/sexp_variables.h"
#include "sound/audiostr.h"
#include "sound/ds.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

// Runs the operators as formula text in a started game, on top of the playback fixture. The
// harness sits behind a pointer so that it is built after the base class has set up and destroyed
// after the base class has torn down.
class SoundOperators : public sound_testing::PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        m_harness = std::make_unique<GameHarness>();
        std::string ogg;
        std::string error;
        // One second of mono tone, 22050 frames at 22050 Hz. Both names get the same bytes,
        // because the tests look at handles and stream state and not at what is heard.
        ASSERT_TRUE(mediawriter::ogg_encode(mediawriter::tone(22050, 1, 22050, 440.0, 0.5), 1.0, ogg, &error))
            << error;
        m_harness->put_file("data/music/first.ogg", ogg);
        m_harness->put_file("data/music/second.ogg", ogg);
        // The music files are written before the game starts, so they are in place when it does.
        ASSERT_TRUE(m_harness->start()) << m_harness->load_log();
        ASSERT_TRUE(snd_init());
    }

    // The handle list, the fades, the host role and the network packet are globals that outlive
    // the fixture, so they are put back here while the harness still exists. The harness goes
    // last, the reverse of SetUp.
    void TearDown() override
    {
        Sexp_music_handles.clear();
        snd_aav_reset();
        // A fresh aav also wipes fields that a test wrote by hand, such as the delta_time of 999
        // planted below.
        for (aav& data : aav_data) {
            data = aav();
        }
        m_harness->set_multiplayer_host(false);
        // Drops the last replayed packet, so the next test does not start with its arguments.
        Current_sexp_network_packet.reset();
        PlaybackTest::TearDown();
        m_harness.reset();
    }

    // The index found is used unchecked, so the name must be an existing variable. The text is
    // read at the time of the call, so ask again after each formula that may change it.
    static const char* variable_text(const char* name)
    {
        return Sexp_variables[get_index_sexp_variable_name(name)].text;
    }

    std::unique_ptr<GameHarness> m_harness;
};

TEST_F(SoundOperators, MusicStreamsOnTheDefaultHandle)
{
    GameHarness& game = *m_harness;
    game.evaluate("( play-sound-from-file \"first.ogg\" )");
    // Without a variable argument the stream goes into entry 0, the default handle, and no other
    // entry is made.
    ASSERT_EQ(Sexp_music_handles.size(), 1u);
    const int first = Sexp_music_handles[0];
    ASSERT_GE(first, 0);
    EXPECT_NE(audio_stream_is_playing(first), 0);

    // The second file replaces the first on the default handle.
    game.evaluate("( play-sound-from-file \"second.ogg\" )");
    // Still one entry: the new stream was written over entry 0 and not appended.
    ASSERT_EQ(Sexp_music_handles.size(), 1u);
    const int second = Sexp_music_handles[0];
    ASSERT_GE(second, 0);
    EXPECT_NE(audio_stream_is_playing(second), 0);

    // Pausing twice leaves it paused; unpausing resumes it.
    game.evaluate("( pause-sound-from-file ( true ) )");
    EXPECT_NE(audio_stream_is_paused(second), 0);
    game.evaluate("( pause-sound-from-file ( true ) )");
    EXPECT_NE(audio_stream_is_paused(second), 0);
    game.evaluate("( pause-sound-from-file ( false ) )");
    EXPECT_EQ(audio_stream_is_paused(second), 0);

    game.evaluate("( close-sound-from-file ( false ) )");
    // Closing keeps the entry and marks it with -1, so positions in the list stay valid.
    EXPECT_EQ(Sexp_music_handles[0], -1);
}

// A host's music records replayed on a client: the stream starts, pauses and
// closes there as on the host.
TEST_F(SoundOperators, ClientsReplayTheMusicRecords)
{
    GameHarness& game = *m_harness;
    game.set_multiplayer_host(true);
    std::vector<sexp_network_record> records;
    // The order matters: the replays below pick these records by index, 0 play, 1 pause, 2 resume
    // and 3 close.
    for (const char* text : {"( play-sound-from-file \"first.ogg\" )", "( pause-sound-from-file ( true ) )",
             "( pause-sound-from-file ( false ) )", "( close-sound-from-file ( false ) )"}) {
        const FormulaEvaluation e = game.evaluate(text);
        ASSERT_EQ(e.records.size(), 1u) << text;
        records.push_back(e.records[0]);
    }
    ASSERT_EQ(Sexp_music_handles.size(), 1u);
    // The host has closed its own stream. Were entry 0 still open here, the handle check after the
    // first replay could pass without the client having opened anything.
    EXPECT_EQ(Sexp_music_handles[0], -1);

    game.set_multiplayer_client();
    // Rebuilds the packet a client would get: the operator code in four bytes, lowest first, the
    // item length in two bytes, the items and the terminator. The operator has to be read off
    // before the routine runs, as the routine goes straight on to the arguments. An argument count
    // of 0 afterwards shows that the whole record was consumed.
    const auto replay = [](const sexp_network_record& record, void (*routine)()) {
        std::vector<ubyte> bytes;
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<ubyte>((record.op_code >> (8 * i)) & 0xFF));
        }
        bytes.push_back(static_cast<ubyte>(record.items.size() & 0xFF));
        bytes.push_back(static_cast<ubyte>(record.items.size() >> 8));
        bytes.insert(bytes.end(), record.items.begin(), record.items.end());
        bytes.push_back(SEXP_PACKET_TERMINATOR);
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        // A failed ASSERT only leaves the lambda, so the calls are wrapped in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_EQ(Current_sexp_network_packet.get_next_operator(), record.op_code);
        routine();
        EXPECT_EQ(Current_sexp_network_packet.current_argument_count, 0);
    };
    ASSERT_NO_FATAL_FAILURE(replay(records[0], multi_sexp_play_sound_from_file_replay));
    const int handle = Sexp_music_handles[0];
    ASSERT_GE(handle, 0);
    EXPECT_NE(audio_stream_is_playing(handle), 0);
    ASSERT_NO_FATAL_FAILURE(replay(records[1], multi_sexp_pause_sound_from_file_replay));
    EXPECT_NE(audio_stream_is_paused(handle), 0);
    ASSERT_NO_FATAL_FAILURE(replay(records[2], multi_sexp_pause_sound_from_file_replay));
    EXPECT_EQ(audio_stream_is_paused(handle), 0);
    ASSERT_NO_FATAL_FAILURE(replay(records[3], multi_sexp_close_sound_from_file_replay));
    EXPECT_EQ(Sexp_music_handles[0], -1);

    // A stream type that names no kind of stream (the item after the file
    // name and the loop flag) opens nothing and stops nothing.
    for (const int type : {4, -1, 133, 0x7fffffff}) {
        SCOPED_TRACE(type);
        // Works on a copy, so each type is patched into the good record.
        sexp_network_record bad = records[0];
        // Two bytes stand before the name, the name has 9 characters and the flag takes one byte:
        // 2 + 9 + 1 = 12, so the type fills bytes 12 to 15.
        const std::size_t at = 2 + std::strlen("first.ogg") + 1;
        ASSERT_GE(bad.items.size(), at + 4);
        for (int i = 0; i < 4; ++i) {
            // The cast to unsigned makes the shift well defined for negative types; -1 becomes
            // four bytes of 0xFF.
            bad.items[at + i] = static_cast<ubyte>((static_cast<unsigned>(type) >> (8 * i)) & 0xFF);
        }
        ASSERT_NO_FATAL_FAILURE(replay(bad, multi_sexp_play_sound_from_file_replay));
        // The entry was -1 after the replayed close, so any opened stream would show here.
        EXPECT_EQ(Sexp_music_handles[0], -1);
    }
}

TEST_F(SoundOperators, HandlesKeptInVariables)
{
    GameHarness& game = *m_harness;
    game.set_multiplayer_host(true);
    const FormulaEvaluation play = game.evaluate("( play-sound-from-file \"first.ogg\" ( false ) ( false ) @Counter[0] )");
    // Entry 0 stays reserved for the default handle even though nothing plays on it, so the
    // variable's stream lands in entry 1.
    ASSERT_EQ(Sexp_music_handles.size(), 2u);
    const int handle = Sexp_music_handles[1];
    ASSERT_GE(handle, 0);
    // The variable holds the handle itself as text, while its position in the list is looked up
    // from the variable's index.
    EXPECT_EQ(std::string(variable_text("Counter")), std::to_string(handle));
    EXPECT_EQ(sexp_music_handle_position(get_index_sexp_variable_name("Counter")), 1);
    EXPECT_EQ(play.records.size(), 1u);

    const FormulaEvaluation close = game.evaluate("( close-sound-from-file ( true ) @Counter[0] )");
    // Closing writes -1 to both the variable and the list entry. The second close below therefore
    // finds no handle in the variable and warns.
    EXPECT_STREQ(variable_text("Counter"), "-1");
    EXPECT_EQ(Sexp_music_handles[1], -1);
    EXPECT_EQ(close.records.size(), 1u);
    EXPECT_TRUE(game.evaluate("( close-sound-from-file ( true ) @Counter[0] )")
                    .warned("In sexp_stop_music, variable Counter did not store a valid music handle!"));

    // Leader holds text, so it cannot carry a handle. The operator refuses it before anything is
    // recorded for the clients.
    const FormulaEvaluation text_handle = game.evaluate("( close-sound-from-file ( true ) @Leader[Alpha 1] )");
    EXPECT_TRUE(text_handle.warned("close-sound-from-file: Variable Leader must be a number variable!"));
    EXPECT_TRUE(text_handle.records.empty());
}

TEST_F(SoundOperators, TableSoundsFadesAndEnvironments)
{
    GameHarness& game = *m_harness;
    game.set_multiplayer_host(true);
    Snds.clear();
    Snds.push_back(entry("beep.wav", 1.0f));
    // The formula finds the sound by this table name, not by the file name beep.wav.
    Snds.back().name = "Beep";
    const FormulaEvaluation e = game.evaluate("( play-sound-from-table 10 20 30 \"Beep\" )");
    ASSERT_EQ(e.records.size(), 1u);
    // Three floats and the sound's index.
    EXPECT_EQ(e.records[0].items.size(), 16u);

    // A client replaying an index beyond its table plays nothing (and does not fail).
    sexp_network_record bad = e.records[0];
    // With one sound in the table this is 6.
    const int beyond = static_cast<int>(Snds.size()) + 5;
    for (int i = 0; i < 4; ++i) {
        bad.items[12 + static_cast<std::size_t>(i)] = static_cast<ubyte>(static_cast<unsigned>(beyond) >> (8 * i));
    }
    std::vector<ubyte> bytes;
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<ubyte>((bad.op_code >> (8 * i)) & 0xFF));
    }
    bytes.push_back(static_cast<ubyte>(bad.items.size()));
    // The item length is 16, so its high byte is 0.
    bytes.push_back(0);
    bytes.insert(bytes.end(), bad.items.begin(), bad.items.end());
    bytes.push_back(SEXP_PACKET_TERMINATOR);
    Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(Current_sexp_network_packet.get_next_operator(), bad.op_code);
    // Nothing is checked afterwards: the test is that the routine returns.
    multi_sexp_play_sound_from_table_replay();

    // Fades: "Music" alone goes back to full over 0 ms.
    aav_data[AAV_MUSIC].delta_time = 999;
    game.evaluate("( adjust-audio-volume \"Music\" )");
    EXPECT_EQ(aav_data[AAV_MUSIC].delta_time, 0);
    // The start volume plus the delta is the volume the fade ends on.
    EXPECT_FLOAT_EQ(aav_data[AAV_MUSIC].start_volume + aav_data[AAV_MUSIC].delta, 1.0f);
    game.evaluate("( adjust-audio-volume \"Voice\" 250 2000 )");
    EXPECT_EQ(aav_data[AAV_VOICE].delta_time, 2000);
    // A target of 250 is held to full volume, 1.0, while the 2000 ms are taken as given.
    EXPECT_FLOAT_EQ(aav_data[AAV_VOICE].start_volume + aav_data[AAV_VOICE].delta, 1.0f);
    game.evaluate("( adjust-audio-volume \"voice\" 20 100 )");
    // The type name is matched with its case, so "voice" leaves the fade to full volume over 2000
    // ms alone.
    EXPECT_EQ(aav_data[AAV_VOICE].delta_time, 2000);

    // Environments: "<none>" turns reverb off, an unknown name changes nothing.
    sound_env env;
    // Effects depend on the OpenAL library at hand, so the reverb values are checked only where it
    // offers them. The last check holds either way.
    if (Ds_use_eax) {
        game.evaluate("( set-sound-environment \"Generic\" \"decay time\" 3000 )");
        ASSERT_EQ(ds_query_environment(&env, -1), 0);
        // The operator takes the decay in milliseconds, so 3000 arrives as 3.0 seconds.
        EXPECT_NEAR(env.decay, 3.0f, 0.01f);
        game.evaluate("( set-sound-environment \"No Such Place\" )");
        ASSERT_EQ(ds_query_environment(&env, -1), 0);
        EXPECT_NEAR(env.decay, 3.0f, 0.01f);
    }
    game.evaluate("( set-sound-environment \"<none>\" )");
    // A nonzero result means that no environment is in force.
    EXPECT_NE(ds_query_environment(&env, -1), 0);
}

} // namespace
