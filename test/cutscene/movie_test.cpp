/*
 * Checks where a movie and its subtitles are placed on the screen, then runs movie_play as a whole
 * on stub graphics. The fixture writes a movie of 0.4 seconds and one of ten seconds, and a
 * cutscene table that lists the short one. Keys are pushed into SDL's queue before movie_play is
 * called, and its loop finds them there. The time a call takes then shows whether the movie ran to
 * its end or was skipped.
 */
#include "cutscene/cutscenes.h"
#include "cutscene/movie.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "io/timer.h"
#include "network/multi.h"
#include "osapi/osapi.h"

#include "game_folder.h"
#include "kest_testing.h"
#include "movie_fixtures.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using cutscene_testing::put_movie;
using cutscene_testing::small_movie;
using kest::testing::GameFolder;

TEST(MovieDisplay, FitsTheMovieIntoTheAreaKeepingItsAspect)
{
    struct Case {
        int w, h, sw, sh;
        bool no_scaling;
        float left, top, right, bottom;
    };
    // In the first case the height limits the scale to 1080 / 480 = 2.25. The movie becomes 1440
    // wide, which leaves 240 on the left, and the expected edges lie a further 1.125, half the
    // scale, to the right and down. Unscaled, it is just centred: (1920 - 640) / 2 = 640 and (1080
    // - 480) / 2 = 300. When movie and area have the same size there is no shift.
    const Case cases[] = {
        {640, 480, 1920, 1080, false, 241.125f, 1.125f, 1681.125f, 1081.125f},
        {640, 480, 1920, 1080, true, 640.0f, 300.0f, 1280.0f, 780.0f},
        {1920, 1080, 1920, 1080, false, 0.0f, 0.0f, 1920.0f, 1080.0f},
        {640, 480, 640, 480, false, 0.0f, 0.0f, 640.0f, 480.0f},
    };
    for (const Case& c : cases) {
        const movie_display_rect rect = movie_display_rectangle(c.w, c.h, c.sw, c.sh, 0, 0, c.no_scaling);
        EXPECT_FLOAT_EQ(rect.left, c.left) << c.w << "x" << c.h << (c.no_scaling ? " unscaled" : "");
        EXPECT_FLOAT_EQ(rect.top, c.top);
        EXPECT_FLOAT_EQ(rect.right, c.right);
        EXPECT_FLOAT_EQ(rect.bottom, c.bottom);
    }

    movie_display_rect rect;
    rect.left = 640;
    rect.top = 300;
    rect.right = 1280;
    rect.bottom = 780;
    int x = 0;
    int y = 0;
    // The 200 wide text is centred: 640 + (640 - 200) / 2 = 860. Its 20 lines end at 732, which is
    // 48 above the rectangle's bottom, a tenth of its height.
    movie_subtitle_position(rect, 200, 20, &x, &y);
    EXPECT_EQ(x, 860);
    EXPECT_EQ(y, 712);
}

// Full-screen playback in the stub graphics mode: no presenter, but the
// movie's frames are consumed on time and the loop reads SDL's events.
class MoviePlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        timer_start();
        // Drops events left in the queue, as an old key release could otherwise skip a movie.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        gr_stub_backend_init();
        gr_screen.mode = GR_STUB;
        gr_screen.center_width = 640;
        gr_screen.center_height = 480;
        mediawriter::Movie short_movie = small_movie();
        ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/short.webm", short_movie));
        mediawriter::Movie long_movie = small_movie();
        long_movie.frames = 250;
        ASSERT_NO_FATAL_FAILURE(put_movie(m_game, "data/movies/long.webm", long_movie));
        // The short movie is the second entry on purpose: the flag checks look at Cutscenes[1], so
        // marking the first entry by mistake would show.
        m_game.put_table("cutscenes.tbl", "#Cutscenes\n$Filename: other.webm\n$Name: O\n$Description: o\n"
                                          "$end_multi_text\n$Filename: short.webm\n$Name: S\n$Description: s\n"
                                          "$end_multi_text\n#End\n");
        ASSERT_EQ(m_game.start(), 0);
        cutscenes_read_table();
        m_old_game_mode = Game_mode;
    }
    void TearDown() override
    {
        Game_mode = m_old_game_mode;
        Cmdline_nomovies = false;
        Cutscenes.clear();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // The ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // end the test too. SDL_PushEvent returns 1 when the event was queued, and 0 when a filter
    // dropped it.
    static void push_key(Uint32 type, SDL_Keycode key)
    {
        SDL_Event event = {};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // Seconds movie_play took.
    static double timed_play(const char* name)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(movie_play(name));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    GameFolder m_game;
    int m_old_game_mode = 0;
};

TEST_F(MoviePlay, PlaysToTheEndOnTimeWithoutAPresenter)
{
    // Ten frames at 25 per second: the clock must reach the ninth frame.
    const double seconds = timed_play("short");
    // The last frame is due at 0.36 seconds. The lower bound leaves a little room, and the upper
    // one is wide enough for a slow machine.
    EXPECT_GE(seconds, 0.3);
    EXPECT_LT(seconds, 5.0);
}

TEST_F(MoviePlay, AReleasedSkipKeyEndsTheMovie)
{
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN, SDLK_ESCAPE, SDLK_KP_ENTER}) {
        ASSERT_NO_FATAL_FAILURE(push_key(SDL_KEYUP, key));
        // Ten seconds of movie, skipped at once.
        EXPECT_LT(timed_play("long"), 5.0) << SDL_GetKeyName(key);
    }
}

TEST_F(MoviePlay, PressesAndOtherKeysDoNotSkipAndReachOtherListeners)
{
    int other_releases = 0;
    int skip_releases = 0;
    // Counts releases of A apart from all others, which here can only be skip keys.
    const int listener = add_event_listener(SDL_KEYUP, 0, [&](const SDL_Event& event) {
        (event.key.keysym.sym == SDLK_a ? other_releases : skip_releases)++;
        return false;
    });
    ASSERT_NO_FATAL_FAILURE(push_key(SDL_KEYDOWN, SDLK_SPACE));
    ASSERT_NO_FATAL_FAILURE(push_key(SDL_KEYUP, SDLK_a));
    EXPECT_GE(timed_play("short"), 0.3);
    EXPECT_EQ(other_releases, 1);

    // The skip key is consumed by the movie.
    ASSERT_NO_FATAL_FAILURE(push_key(SDL_KEYUP, SDLK_ESCAPE));
    timed_play("long");
    EXPECT_EQ(skip_releases, 0);
    // The listener holds references to this function's counters, so it must be gone before they
    // are.
    remove_event_listener(listener);
}

TEST_F(MoviePlay, NoMoviesReturnsAtOnceAndMarksOnlyInCampaignMode)
{
    Cmdline_nomovies = true;
    EXPECT_FALSE(movie_play("short.webm"));
    EXPECT_EQ(Cutscenes[1].flags, 0);

    // Nothing is played this time either, but in campaign mode the cutscene still becomes
    // viewable.
    Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
    EXPECT_FALSE(movie_play("short.webm"));
    EXPECT_EQ(Cutscenes[1].flags, CUTSCENE_VIEWABLE);
}

TEST_F(MoviePlay, AMissingMovieIsLoggedAndPlayedAsDone)
{
    kest::testing::LogCapture log;
    const bool played = movie_play("missing");
    const std::string text = log.text();
    // A missing movie counts as played, unlike the false that movies switched off give.
    EXPECT_TRUE(played);
    EXPECT_NE(text.find("MOVIE ERROR: Found invalid movie! (missing)\n"), std::string::npos);
}

} // namespace
