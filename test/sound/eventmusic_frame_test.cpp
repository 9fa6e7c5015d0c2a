// The level music over time in the running game: the fixture mission stepped
// frame by frame with a test soundtrack on the loopback device, its patterns
// following one another as their measures play and as game events request.
#include "playback_fixture.h"

#include "game_harness.h"

#include "gamesnd/eventmusic.h"
#include "io/timer.h"
#include "mediawriter.h"
#include "network/multi_sexp.h"
#include "sexp/sexp_sound_operators.h"
#include "sound/audiostr.h"
#include "sound/audiostr_local.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kest::testing::GameHarness;

// Every pattern file is a second of tone at 22050 Hz; the table's measures
// make each pattern last two measures of 500 ms (the enemy arrival 1 four
// of 100 ms, the dead pattern one of 300 ms). Battle 3 and normal 3 have
// no file.
constexpr int Measure_ms = 500;

class MusicFrames : public sound_testing::PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        audiostream_set_timer_enabled(false);
        m_harness = std::make_unique<GameHarness>();
    }

    void TearDown() override
    {
        event_music_level_close();
        Event_music_enabled = true;
        Event_music_inited = false;
        Event_music_battle_started = 0;
        Num_soundtracks = 0;
        Num_music_files = 0;
        Music_volume = 0.5f;
        PlaybackTest::TearDown();
        m_harness.reset();
        audiostream_set_timer_enabled(true);
    }

    // Starts the fixture mission with the soundtrack "Frames" (the extra
    // table lines after its name) and its level music.
    void start(const std::string& options = "+Allied Arrival Overlay: no\n")
    {
        GameHarness& game = *m_harness;
        std::string table = "#Soundtrack Start\n$SoundTrack Name: Frames\n" + options;
        for (int slot = 0; slot < MAX_PATTERNS; ++slot) {
            std::string file = "f" + std::to_string(slot) + ".ogg";
            const char* measures = slot == SONG_EARV_1 ? "4, 2205" : slot == SONG_DEAD_1 ? "1, 6615" : "2, 11025";
            if (slot == SONG_NRML_3 || slot == SONG_BTTL_3) {
                file = "none.wav";
            } else {
                std::string ogg;
                std::string error;
                ASSERT_TRUE(
                    mediawriter::ogg_encode(mediawriter::tone(22050, 1, 22050, 440.0, 0.5), 1.0, ogg, &error))
                    << error;
                game.put_file("data/music/" + file, ogg);
            }
            table += std::string("$") + Pattern_display_names[slot] + ": " + file + ", " + measures + "\n";
        }
        game.put_file("data/tables/frames-mus.tbm", table + "#SoundTrack End\n");
        ASSERT_TRUE(game.start()) << game.load_log();
        ASSERT_TRUE(snd_init());
        event_music_init();
        const int index = event_music_get_soundtrack_index("Frames");
        ASSERT_GE(index, 0);
        ASSERT_NE(Soundtracks[index].flags & EMF_VALID, 0);
        event_music_level_start(index);
        ASSERT_TRUE(Event_music_level_inited);
    }

    static bool plays(int pattern) { return audio_stream_is_playing(Patterns[pattern].handle) != 0; }

    // Steps until another pattern is current (at most frames frames); the
    // game clock's milliseconds since began when it changed, -1 when it did
    // not.
    int step_until_change(int began, int frames = 200)
    {
        const int pattern = Current_pattern;
        for (int i = 0; i < frames; ++i) {
            m_harness->step();
            if (Current_pattern != pattern) {
                return stamp_ticker - began;
            }
        }
        return -1;
    }

    // Steps until the music has begun; the game clock then.
    int step_until_begun()
    {
        for (int i = 0; i < 200 && !Event_music_begun; ++i) {
            m_harness->step();
        }
        EXPECT_TRUE(Event_music_begun);
        return stamp_ticker;
    }

    std::unique_ptr<GameHarness> m_harness;
};

// One frame of the fixed frame time, in game-clock milliseconds, rounded up.
constexpr int Frame_ms = static_cast<int>((GameHarness::Frame_time * 1000 + 65535) >> 16);

TEST_F(MusicFrames, TheFirstPatternBeginsTwoSecondsInAndNormalMusicGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(Current_pattern, SONG_NRML_1);
    m_harness->run_until(1.9f);
    EXPECT_FALSE(Event_music_begun);
    EXPECT_FALSE(plays(SONG_NRML_1));

    const int began = step_until_begun();
    EXPECT_GE(began, 2000);
    EXPECT_LT(began, 2000 + Frame_ms);
    EXPECT_TRUE(plays(SONG_NRML_1));
    EXPECT_FLOAT_EQ(Audio_streams[Patterns[SONG_NRML_1].handle].volume, Music_volume);

    // Normal 1 follows itself in the standard cycle; nothing else starts.
    for (int i = 0; i < 120; ++i) {
        m_harness->step();
        ASSERT_EQ(Current_pattern, SONG_NRML_1);
        ASSERT_TRUE(plays(SONG_NRML_1));
        for (int other = 1; other < MAX_PATTERNS; ++other) {
            ASSERT_FALSE(plays(other)) << Pattern_names[other];
        }
    }
}

TEST_F(MusicFrames, APatternWithoutMeasureDataLastsAsLongAsItsFile)
{
    ASSERT_NO_FATAL_FAILURE(start("+Cycle: MV1\n"));
    // In the older cycle normal 2 follows normal 1, here after the file's
    // second rather than two measures.
    Patterns[SONG_NRML_1].samples_per_measure = 0;
    const int began = step_until_begun();
    ASSERT_EQ(Current_pattern, SONG_NRML_1);
    const int ended = step_until_change(began);
    EXPECT_GE(ended, 1000);
    EXPECT_LT(ended, 1000 + Frame_ms);
    EXPECT_EQ(Current_pattern, SONG_NRML_2);
    EXPECT_TRUE(plays(SONG_NRML_2));
    EXPECT_FALSE(plays(SONG_NRML_1));
}

TEST_F(MusicFrames, ARequestCutsAtTheMeasureEndAndAnArrivalPlaysToItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(start());
    int began = step_until_begun();
    m_harness->run_until(static_cast<float>(began + 200) / 1000.0f);

    // An enemy arrival early in the first measure: enemy arrival 1 follows at
    // the measure's end, battle 1 after it.
    ASSERT_EQ(event_music_enemy_arrival(), 0);
    ASSERT_EQ(Patterns[SONG_NRML_1].next, SONG_EARV_1);
    const int cut = step_until_change(began);
    EXPECT_GE(cut, Measure_ms);
    EXPECT_LT(cut, Measure_ms + Frame_ms);
    EXPECT_EQ(Current_pattern, SONG_EARV_1);
    EXPECT_TRUE(plays(SONG_EARV_1));
    EXPECT_FALSE(plays(SONG_NRML_1));
    // The request is spent: normal 1 has its own successor again.
    EXPECT_EQ(Patterns[SONG_NRML_1].next, Patterns[SONG_NRML_1].default_next);
    EXPECT_FALSE(Patterns[SONG_NRML_1].force);

    // A goal completed while the arrival plays does not cut it: the victory
    // comes at its end (four measures), not at a measure's end.
    began = stamp_ticker;
    m_harness->step(4);
    ASSERT_EQ(event_music_goal_complete(), 0);
    ASSERT_EQ(Patterns[SONG_EARV_1].next, SONG_VICT_1);
    const int after_victory = Patterns[SONG_VICT_1].next;
    ASSERT_TRUE(after_victory == SONG_VICT_2 || after_victory == SONG_NRML_1) << after_victory;
    const int arrival = step_until_change(began);
    EXPECT_GE(arrival, 400);
    EXPECT_LT(arrival, 400 + Frame_ms);
    EXPECT_EQ(Current_pattern, SONG_VICT_1);
    EXPECT_TRUE(plays(SONG_VICT_1));
    EXPECT_FALSE(plays(SONG_EARV_1));
    EXPECT_EQ(Patterns[SONG_EARV_1].next, Patterns[SONG_EARV_1].default_next);

    // Victory 1's two measures, then the successor the goal chose.
    began = stamp_ticker;
    const int victory = step_until_change(began);
    EXPECT_GE(victory, 2 * Measure_ms);
    EXPECT_LT(victory, 2 * Measure_ms + Frame_ms);
    EXPECT_EQ(Current_pattern, after_victory);
    EXPECT_TRUE(plays(after_victory));
    EXPECT_FALSE(plays(SONG_VICT_1));
}

TEST_F(MusicFrames, BattleMusicGoesRoundUntilTheBattleIsOver)
{
    ASSERT_NO_FATAL_FAILURE(start());
    step_until_begun();
    ASSERT_TRUE(m_harness->arrive("Raider"));
    m_harness->step();
    ASSERT_TRUE(hostile_ships_present());
    ASSERT_EQ(event_music_enemy_arrival(), 0);
    const float arrived = static_cast<float>(stamp_ticker) / 1000.0f;

    // Enemy arrival 1, battle 1, battle 2, then battle 1 again: battle 3 has
    // no file and passes on to its own successor.
    const int order[] = {SONG_EARV_1, SONG_BTTL_1, SONG_BTTL_2, SONG_BTTL_1, SONG_BTTL_2};
    for (int pattern : order) {
        ASSERT_GE(step_until_change(stamp_ticker), 0);
        ASSERT_EQ(Current_pattern, pattern) << Pattern_names[Current_pattern];
        ASSERT_TRUE(plays(pattern));
    }

    // A hostile present keeps the battle going past the battle's 15 s.
    m_harness->run_until(arrived + 20.0f);
    EXPECT_TRUE(Current_pattern == SONG_BTTL_1 || Current_pattern == SONG_BTTL_2) << Current_pattern;

    // Once it is gone, 15 s later normal music comes at a measure's end.
    ASSERT_TRUE(m_harness->destroy("Raider"));
    m_harness->step();
    const float gone = static_cast<float>(stamp_ticker) / 1000.0f;
    m_harness->run_until(gone + 14.9f);
    EXPECT_TRUE(Current_pattern == SONG_BTTL_1 || Current_pattern == SONG_BTTL_2) << Current_pattern;
    m_harness->run_until(gone + 15.0f + (Measure_ms + Frame_ms) / 1000.0f);
    EXPECT_EQ(Current_pattern, SONG_NRML_1);
    EXPECT_TRUE(plays(SONG_NRML_1));
    EXPECT_FALSE(plays(SONG_BTTL_1));
    EXPECT_FALSE(plays(SONG_BTTL_2));
    EXPECT_EQ(Event_music_battle_started, 0);
}

TEST_F(MusicFrames, TheDeadPatternEndsTheMusic)
{
    ASSERT_NO_FATAL_FAILURE(start());
    step_until_begun();
    Patterns[SONG_NRML_1].next = SONG_DEAD_1;
    Patterns[SONG_NRML_1].force = true;
    ASSERT_GE(step_until_change(stamp_ticker), 0);
    ASSERT_EQ(Current_pattern, SONG_DEAD_1);
    m_harness->run_until(static_cast<float>(stamp_ticker + 300 + Frame_ms) / 1000.0f);
    EXPECT_EQ(Current_pattern, SONG_DEAD_1);
    EXPECT_FALSE(plays(SONG_DEAD_1));
    m_harness->step(60);
    for (int pattern = 0; pattern < MAX_PATTERNS; ++pattern) {
        EXPECT_FALSE(plays(pattern)) << Pattern_names[pattern];
    }
    EXPECT_EQ(event_music_enemy_arrival(), 0);
    EXPECT_EQ(Patterns[SONG_DEAD_1].next, -1);
}

TEST_F(MusicFrames, VolumeOffStopsTheMusicAndOnBeginsItShortlyAfter)
{
    ASSERT_NO_FATAL_FAILURE(start());
    step_until_begun();
    m_harness->step(5);
    event_music_apply_volume(0.0f);
    m_harness->step(30);
    EXPECT_FALSE(plays(SONG_NRML_1));
    EXPECT_EQ(Current_pattern, -1);

    event_music_apply_volume(0.6f);
    const int enabled = stamp_ticker;
    EXPECT_FALSE(plays(SONG_NRML_1));
    const int began = step_until_begun();
    EXPECT_GE(began - enabled, 150);
    EXPECT_LT(began - enabled, 150 + Frame_ms);
    EXPECT_TRUE(plays(SONG_NRML_1));
    EXPECT_FLOAT_EQ(Audio_streams[Patterns[SONG_NRML_1].handle].volume, 0.6f);
}

TEST_F(MusicFrames, AFriendlyWingsArrivalPlaysOverTheMusic)
{
    ASSERT_NO_FATAL_FAILURE(start(""));
    step_until_begun();
    m_harness->step(3);
    ASSERT_TRUE(m_harness->arrive("Beta"));
    EXPECT_TRUE(plays(SONG_AARV_1));
    EXPECT_TRUE(plays(SONG_NRML_1));
    EXPECT_EQ(Current_pattern, SONG_NRML_1);
    // The overlay is no pattern: normal music goes on with its own successor.
    EXPECT_EQ(step_until_change(stamp_ticker, 90), -1);
    EXPECT_TRUE(plays(SONG_NRML_1));
}

// change-soundtrack on a host closes the level music for a name no table
// has and starts the named one afresh; its records do the same on a client.
TEST_F(MusicFrames, ChangingTheSoundtrackAndItsReplay)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int frames = event_music_get_soundtrack_index("Frames");
    GameHarness& game = *m_harness;
    game.set_multiplayer_host(true);
    std::vector<sexp_network_record> records;
    for (const auto& [text, track] : std::vector<std::pair<const char*, int>>{
             {"( change-soundtrack \"Nothing\" )", -1}, {"( change-soundtrack \"frames\" )", frames}}) {
        SCOPED_TRACE(text);
        const kest::testing::FormulaEvaluation e = game.evaluate(text);
        ASSERT_EQ(e.records.size(), 1u);
        records.push_back(e.records[0]);
        EXPECT_EQ(Current_soundtrack_num, track);
        EXPECT_EQ(Event_music_level_inited, track >= 0);
    }

    game.set_multiplayer_client();
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const sexp_network_record& record = records[i];
        std::vector<ubyte> bytes;
        for (int b = 0; b < 4; ++b) {
            bytes.push_back(static_cast<ubyte>((record.op_code >> (8 * b)) & 0xFF));
        }
        bytes.push_back(static_cast<ubyte>(record.items.size() & 0xFF));
        bytes.push_back(static_cast<ubyte>(record.items.size() >> 8));
        bytes.insert(bytes.end(), record.items.begin(), record.items.end());
        bytes.push_back(SEXP_PACKET_TERMINATOR);
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_EQ(Current_sexp_network_packet.get_next_operator(), record.op_code);
        multi_sexp_change_soundtrack_replay();
        EXPECT_EQ(Current_soundtrack_num, i == 0 ? -1 : frames);
        EXPECT_EQ(Event_music_level_inited, i != 0);
    }
    game.set_multiplayer_host(false);
    Current_sexp_network_packet.reset();
}

} // namespace
