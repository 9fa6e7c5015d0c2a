// Level music on the loopback device: the patterns of a test soundtrack open
// as event-music streams, the volume switching the music off and on, and the
// patterns game events request.
#include "playback_fixture.h"

#include "cfile/cfile.h"
#include "gamesnd/eventmusic.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "sound/audiostr_local.h"

#include <string>

namespace {

using sound_testing::PlaybackTest;

// Sets up level music without a running game. No frames are stepped, so a requested pattern does
// not take over by itself: the tests call the event functions and read the requests left in
// Patterns, where next is the pattern to follow and force asks for an early change.
class LevelMusic : public PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // With the timer off, the streams are not serviced behind the test's back. Tear-down
        // switches it on again at the very end.
        audiostream_set_timer_enabled(false);
        Player_obj = &Objects[0];
        Player_ship = &Ships[0];
        // Hull strength 100 of 100 is an undamaged player ship. The arrival test lowers it to 70,
        // which changes the battle pattern that follows.
        Player_obj->hull_strength = 100.0f;
        Player_ship->ship_max_hull_strength = 100.0f;
        Event_music_battle_started = 0;
    }
    void TearDown() override
    {
        // The level closes before the soundtrack counts are cleared and before the base fixture is
        // torn down. The globals after it are reset because tests change them; volume 0, for one,
        // switches Event_music_enabled off.
        event_music_level_close();
        Event_music_enabled = true;
        Event_music_inited = false;
        Num_soundtracks = 0;
        Num_music_files = 0;
        Music_volume = 0.5f;
        Player_obj = nullptr;
        Player_ship = nullptr;
        PlaybackTest::TearDown();
        audiostream_set_timer_enabled(true);
    }

    // Writes one second of tone as an Ogg file. A failed assertion leaves just this function, so
    // the caller has to check for it.
    void put_music(const std::string& name)
    {
        std::string ogg;
        std::string error;
        ASSERT_TRUE(
            mediawriter::ogg_encode(mediawriter::tone(22050, 1, 22050, 440.0, 0.5), 1.0, ogg, &error))
            << error;
        m_game.put("data/music/" + name, ogg);
    }

    // The soundtrack "Test" (the older cycle when mv1) with its patterns in
    // every slot but normal 3, started at the volume.
    void start_level(const std::string& options)
    {
        std::string table = "#Soundtrack Start\n$SoundTrack Name: Test\n" + options;
        for (int slot = 0; slot < MAX_PATTERNS; ++slot) {
            // No file called none.wav is written, which makes normal 3 a pattern without a stream.
            // The others get 2 measures of 5000 samples, 10000 of the 22050 in the file.
            const std::string file = slot == SONG_NRML_3 ? "none.wav" : "p" + std::to_string(slot) + ".ogg";
            table += std::string("$") + Pattern_display_names[slot] + ": " + file + ", 2, 5000\n";
            if (slot != SONG_NRML_3) {
                ASSERT_NO_FATAL_FAILURE(put_music(file));
            }
        }
        m_game.put_table("music.tbl", table + "#SoundTrack End\n");
        // A test may call this twice. The first call starts the sound once the files are in place;
        // a later one finds it running and rescans the folders so that the new table is seen.
        if (m_sound_started) {
            cfile_rescan_roots();
        } else {
            ASSERT_TRUE(start_sound());
            m_sound_started = true;
        }
        event_music_init();
        ASSERT_EQ(Num_soundtracks, 1);
        // The missing file of normal 3 does not make the soundtrack invalid.
        ASSERT_NE(Soundtracks[0].flags & EMF_VALID, 0);
        event_music_level_start(0);
        ASSERT_TRUE(Event_music_level_inited);
    }

    // Makes the pattern current with nothing requested.
    static void playing(int pattern)
    {
        // Clears earlier requests by going back to the successors set at level start, so
        // start_level() has to come first. No stream is started: the pattern is current in name
        // alone.
        for (pattern_state& p : Patterns) {
            p.next = p.default_next;
            p.force = false;
        }
        Current_pattern = pattern;
    }

    bool m_sound_started = false;
};

TEST_F(LevelMusic, LevelStartOpensEveryPatternWithItsSuccessor)
{
    for (bool mv1 : {false, true}) {
        SCOPED_TRACE(mv1 ? "older cycle" : "standard cycle");
        ASSERT_NO_FATAL_FAILURE(start_level(mv1 ? "+Cycle: MV1\n" : ""));
        EXPECT_EQ(Current_pattern, SONG_NRML_1);
        EXPECT_EQ(Patterns[SONG_NRML_3].handle, -1);
        for (int slot = 0; slot < MAX_PATTERNS; ++slot) {
            if (slot == SONG_NRML_3) {
                continue;
            }
            ASSERT_GE(Patterns[slot].handle, 0) << slot;
            EXPECT_EQ(Audio_streams[Patterns[slot].handle].type, ASF_EVENTMUSIC);
            EXPECT_EQ(Patterns[slot].samples_per_measure, 5000);
            EXPECT_FLOAT_EQ(Patterns[slot].num_measures, 2.0f);
        }
        // In the standard cycle normal 1 (index 0) follows itself, and in the older one normal 2
        // (index 1) comes next. The dead pattern has -1, meaning that nothing follows.
        EXPECT_EQ(Patterns[SONG_NRML_1].default_next, mv1 ? 1 : 0);
        EXPECT_EQ(Patterns[SONG_EARV_2].default_next, mv1 ? 8 : 9);
        EXPECT_EQ(Patterns[SONG_DEAD_1].default_next, -1);
        EXPECT_EQ(Patterns[SONG_VICT_2].next, Patterns[SONG_VICT_2].default_next);
        // Closes the level so that the second pass opens its streams afresh with the other cycle.
        event_music_level_close();
    }
}

TEST_F(LevelMusic, VolumeZeroForgetsThePatternAndALaterVolumeRequestsMusicAgain)
{
    ASSERT_NO_FATAL_FAILURE(start_level(""));
    // Started by hand, since no frame runs here that would begin the music.
    audio_stream_play(Patterns[SONG_NRML_1].handle, 0.5f);
    ASSERT_TRUE(audio_stream_is_playing(Patterns[SONG_NRML_1].handle));

    event_music_apply_volume(0.0f);
    EXPECT_FALSE(audio_stream_is_playing(Patterns[SONG_NRML_1].handle));
    EXPECT_EQ(Current_pattern, -1);
    EXPECT_FALSE(Event_music_enabled);
    // While the music is off an arrival is refused with -1, in contrast to the 0 returned when a
    // request is already pending.
    EXPECT_EQ(event_music_enemy_arrival(), -1);

    event_music_apply_volume(0.8f);
    EXPECT_TRUE(Event_music_enabled);
    EXPECT_FLOAT_EQ(Music_volume, 0.8f);
    EXPECT_FLOAT_EQ(Audio_streams[Patterns[SONG_BTTL_1].handle].volume, 0.8f);
    // No hostile ship: normal music, and battle mode ends.
    Event_music_battle_started = 1;
    event_music_apply_volume(0.0f);
    // Coming back from volume 0 picks a pattern anew instead of resuming the old one, and clears
    // the battle flag set by hand above.
    event_music_apply_volume(0.5f);
    EXPECT_EQ(Current_pattern, SONG_NRML_1);
    EXPECT_EQ(Event_music_battle_started, 0);
}

TEST_F(LevelMusic, EnemyArrivalsInBattleRequestTheNextBattlePattern)
{
    ASSERT_NO_FATAL_FAILURE(start_level(""));
    // The arrival pattern plays first, and the successor listed here is stored as its next. Battle
    // 3 shows the effect of the hull: at 100 it leads back to battle 1, at 70 to battle 2.
    const struct {
        int playing;
        float hull;
        int successor;
    } cases[] = {
        {SONG_BTTL_1, 100.0f, SONG_BTTL_2},
        {SONG_BTTL_2, 100.0f, SONG_BTTL_3},
        {SONG_BTTL_3, 100.0f, SONG_BTTL_1},
        {SONG_BTTL_1, 70.0f, SONG_BTTL_2},
        {SONG_BTTL_2, 70.0f, SONG_BTTL_3},
        {SONG_BTTL_3, 70.0f, SONG_BTTL_2},
    };
    Event_music_battle_started = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << Pattern_names[c.playing] << " at hull " << c.hull);
        playing(c.playing);
        Player_obj->hull_strength = c.hull;
        EXPECT_EQ(event_music_enemy_arrival(), 0);
        EXPECT_EQ(Patterns[c.playing].next, SONG_EARV_2);
        EXPECT_TRUE(Patterns[c.playing].force);
        EXPECT_EQ(Patterns[SONG_EARV_2].next, c.successor);

        // A second arrival while the request is pending changes nothing.
        Patterns[SONG_EARV_2].next = -7;
        // The -7 just stored is no pattern, so any rewrite of the successor would show. Both calls
        // still return 0, which means that the result does not tell whether a request was made.
        EXPECT_EQ(event_music_enemy_arrival(), 0);
        EXPECT_EQ(event_music_friendly_arrival(), 0);
        EXPECT_EQ(Patterns[SONG_EARV_2].next, -7);
        EXPECT_EQ(Patterns[c.playing].next, SONG_EARV_2);
    }
}

TEST_F(LevelMusic, FriendlyArrivalsPlayTheOverlayOrRequestThePattern)
{
    ASSERT_NO_FATAL_FAILURE(start_level(""));
    playing(SONG_NRML_1);
    const int overlay = Patterns[SONG_AARV_1].handle;
    ASSERT_FALSE(audio_stream_is_playing(overlay));
    EXPECT_EQ(event_music_friendly_arrival(), 0);
    EXPECT_TRUE(audio_stream_is_playing(overlay));
    // Cut off after samples per measure times measures.
    EXPECT_EQ(Audio_streams[overlay].max_bytes, 2 * 5000 * Audio_streams[overlay].file_properties.bytes_per_sample);
    // The overlay plays on top of the music, so the current pattern keeps its successor and is not
    // cut short.
    EXPECT_EQ(Patterns[SONG_NRML_1].next, Patterns[SONG_NRML_1].default_next);
    EXPECT_FALSE(Patterns[SONG_NRML_1].force);
    event_music_level_close();

    // The same arrival with the overlay switched off in the table goes the way of an ordinary
    // request: next names the arrival pattern and force is set.
    ASSERT_NO_FATAL_FAILURE(start_level("+Allied Arrival Overlay: no\n"));
    playing(SONG_NRML_1);
    EXPECT_EQ(event_music_friendly_arrival(), 0);
    EXPECT_FALSE(audio_stream_is_playing(Patterns[SONG_AARV_1].handle));
    EXPECT_EQ(Patterns[SONG_NRML_1].next, SONG_AARV_1);
    EXPECT_TRUE(Patterns[SONG_NRML_1].force);
}

TEST_F(LevelMusic, GoalsReachTheMusicThroughTheGoalServices)
{
    ASSERT_NO_FATAL_FAILURE(start_level(""));
    // The goals call the music through these function pointers, so they have to be set before the
    // calls below.
    ASSERT_NE(Mission_goal_services.event_music_goals_met, nullptr);
    ASSERT_NE(Mission_goal_services.event_music_goal_failed, nullptr);

    playing(SONG_BTTL_2);
    Event_music_battle_started = 1;
    Mission_goal_services.event_music_goals_met();
    // Meeting the goals requests victory 1, which then goes on to its own default successor, and
    // ends the battle.
    EXPECT_EQ(Patterns[SONG_BTTL_2].next, SONG_VICT_1);
    EXPECT_EQ(Patterns[SONG_VICT_1].next, Patterns[SONG_VICT_1].default_next);
    EXPECT_EQ(Event_music_battle_started, 0);

    playing(SONG_BTTL_2);
    Event_music_battle_started = 1;
    Mission_goal_services.event_music_goal_failed();
    // A failed goal has no pattern of its own here: it forces a return to normal 1 and ends the
    // battle too.
    EXPECT_EQ(Patterns[SONG_BTTL_2].next, SONG_NRML_1);
    EXPECT_TRUE(Patterns[SONG_BTTL_2].force);
    EXPECT_EQ(Event_music_battle_started, 0);

    // Training missions play no goal music.
    const int game_type = The_mission.game_type;
    The_mission.game_type = MISSION_TYPE_TRAINING;
    playing(SONG_NRML_1);
    EXPECT_EQ(event_music_goal_complete(), -1);
    // In training this returns 0 where the goal call returns -1, but it requests nothing either,
    // as the unchanged successor shows.
    EXPECT_EQ(event_music_arrival(0), 0);
    EXPECT_EQ(Patterns[SONG_NRML_1].next, Patterns[SONG_NRML_1].default_next);
    The_mission.game_type = game_type;
}

} // namespace
