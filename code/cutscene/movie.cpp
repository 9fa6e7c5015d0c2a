/*
 * Plays one movie in a loop of its own that blocks the caller until the player reports the end or
 * a skip key is released. movie_play prepares cursor and screen, creates the player, works out the
 * movie's rectangle once and hands over to movie_process_events. Each pass of that loop gives the
 * elapsed microseconds to the player, draws the result and then pumps system events, during which
 * the key listener can clear the shared moviePlaying flag. Afterwards the player is stopped and
 * destroyed before the cursor entry pushed at the start is popped.
 */
#include "cutscene/movie.h"

#include "cutscene/cutscenes.h"
#include "cutscene/player.h"

#include "alphacolors/alphacolors.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "io/cursor.h"
#include "io/key.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multi_frame.h"
#include "osapi/osapi.h"
#include "tracing/categories.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

// Lives on movie_play's stack and is captured by reference in the key listener, so the listener
// has to be removed before this goes out of scope.
struct MoviePlaybackState {
    bool moviePlaying = false;
    movie_display_rect rect;
    // Negative means no usable font: subtitles are skipped, the movie still plays.
    int subtitleFont = -1;
};

// Pointer and relative mouse mode stay off while a movie plays.
void movie_hide_cursor()
{
    cursor_stack* cursors = cursor_stack::get();
    // back() on an empty stack is undefined, so this must come first.
    if (cursors == nullptr || cursors->status_stack().empty()) {
        return;
    }
    const cursor_status& status = cursors->status_stack().back();
    // Checked on each pass of the playback loop, so a cursor that was shown again meanwhile is
    // hidden on the next pass.
    if (status.shown || status.grabbed) {
        cursors->set_visibility(false, false);
    }
}

// Reads the key member of the event union, so pass keyboard events only; the listener registers
// for SDL_KEYUP alone.
bool movie_is_skip_key(const SDL_Event& event)
{
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_RETURN:
    case SDLK_SPACE:
    case SDLK_KP_ENTER:
        return true;
    default:
        return false;
    }
}

void movie_display_frame(cutscene::MoviePlayer& player, const MoviePlaybackState& state)
{
    trace_scope_guard scope(tracing::DrawCutsceneFrame);
    gr_push_debug_group("Display Video");
    gr_clear();
    player.draw(state.rect.left, state.rect.top, state.rect.right, state.rect.bottom);

    const QRT_string subtitle = player.getCurrentSubtitle();
    if (!subtitle.empty() && state.subtitleFont >= 0) {
        gr_set_current_color(&Color_bright_white);
        font::FontManager::setCurrentFontByIndex(state.subtitleFont);
        int width = 0;
        int height = 0;
        // The length is capped before the cast to int: a text of 12000 bytes is measured by its
        // first 9999, while gr_string below still gets the whole text.
        gr_measure_string(&width, &height, subtitle.c_str(), static_cast<int>(std::min<std::size_t>(subtitle.size(), 9999)));
        int x = 0;
        int y = 0;
        movie_subtitle_position(state.rect, width, height, &x, &y);
        gr_string(static_cast<float>(x), static_cast<float>(y), subtitle.c_str(), RESIZE_NONE);
    }

    if (Cmdline_show_video_info) {
        const cutscene::MovieInfo& info = player.getMovieProperties();
        font::FontManager::setCurrentFontByIndex(0);
        gr_set_current_color(&Color_normal);
        const int line = gr_font_height();
        gr_string_formatted(100, 200, "Movie FPS: %f", static_cast<double>(info.fps));
        gr_string_formatted(100, 200 + line, "Size: %dx%d", info.width, info.height);
        cutscene::Decoder* decoder = player.decoder();
        const std::size_t video_frames = decoder->getVideoQueueSize();
        // Sums the chunks still waiting in the decoder and those already handed to OpenAL.
        const std::size_t audio = decoder->getAudioQueueSize() + static_cast<std::size_t>(player.queuedAudioBuffers());
        int y = gr_screen.height - 200;
        gr_string_formatted(100, y, "Audio Queue size: %zu", audio);
        y += line;
        gr_string_formatted(100, y, "Video Queue size: %zu", video_frames);
        y += line;
        // An estimate from 1.5 bytes per pixel: ten queued frames of 640x480 give 4608000 B.
        // Frames the player has already popped are not counted.
        gr_string_formatted(100, y, "Video buffer size: %zuB",
            static_cast<std::size_t>(info.width * info.height * 1.5) * video_frames);
    }

    gr_screen.op_present_frame();
    gr_pop_debug_group();
}

void movie_process_events(MoviePlaybackState& state, cutscene::MoviePlayer& player)
{
    const int listener = add_event_listener(SDL_KEYUP, -10, [&state](const SDL_Event& event) {
        if (!movie_is_skip_key(event)) {
            return false;
        }
        state.moviePlaying = false;
        return true;
    });

    const float fps = player.getMovieProperties().fps;
    // A quarter of a frame's duration in whole milliseconds: 25 fps gives 10, 30 fps gives 8 (8.33
    // cut off). An unknown rate of 0 gives 0, which means no sleeping and avoids the division.
    const std::uint64_t pacing_ms =
        fps > 0.0f ? static_cast<std::uint64_t>(1.0 / (static_cast<double>(fps) * 4.0) * 1000.0) : 0;

    // The loop paces itself with os_sleep; the caller's setting is put back once it ends.
    const bool old_capping = Cmdline_no_fps_capping;
    Cmdline_no_fps_capping = true;

    std::uint64_t previous = timer_microseconds();
    while (state.moviePlaying) {
        std::uint64_t elapsed = 0;
        {
            trace_scope_guard scope(tracing::CutsceneStep);
            const std::uint64_t now = timer_microseconds();
            elapsed = now - previous;
            previous = now;

            // Until enough is buffered nothing is updated or drawn, but events are still pumped,
            // so a skip key works during that wait too.
            if (player.playbackStarted() || player.decoder()->bufferingDone()) {
                // Must stay ahead of pump_os_events: this assignment would otherwise overwrite the
                // false a skip key has just stored, and the movie would play on.
                state.moviePlaying = player.update(elapsed);
                movie_display_frame(player, state);
            }
            movie_hide_cursor();
            pump_os_events();
            if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr &&
                (Net_player->flags & NETINFO_FLAG_ACTIVE)) {
                multi_frame();
            }
        }
        // elapsed runs from the start of the previous pass to the start of this one, that pass's
        // sleep included. With a pacing of 10 ms, 4 ms elapsed leads to a sleep of 6 ms and 12 ms
        // to none.
        const std::uint64_t elapsed_ms = elapsed / 1000;
        if (elapsed_ms < pacing_ms) {
            os_sleep(static_cast<uint32_t>(pacing_ms - elapsed_ms));
        }
    }

    Cmdline_no_fps_capping = old_capping;
    remove_event_listener(listener);
    keyboard_flush();
}

} // namespace

// Sizes must be nonzero, since the scale is computed by division even when no_scaling is set.
// Without scaling a movie larger than the area overhangs on both sides: 800 wide in 640 starts at
// -80.
movie_display_rect movie_display_rectangle(int movie_w, int movie_h, int area_w, int area_h, int offset_x,
    int offset_y, bool no_scaling)
{
    movie_display_rect rect;
    const float sw = static_cast<float>(area_w);
    const float sh = static_cast<float>(area_h);
    const float w = static_cast<float>(movie_w);
    const float h = static_cast<float>(movie_h);
    // Compares aspect ratios to find the limiting side. 640x480 in 1920x1080: 1.78 > 1.33, so the
    // height limits and the scale is 1080 / 480 = 2.25.
    const float scale = (sw / sh > w / h) ? sh / h : sw / w;

    if (no_scaling || scale == 1.0f) {
        rect.left = static_cast<float>((area_w - movie_w) / 2 + offset_x);
        rect.top = static_cast<float>((area_h - movie_h) / 2 + offset_y);
        rect.right = rect.left + w;
        rect.bottom = rect.top + h;
        return rect;
    }
    // Worked out in movie pixels, then multiplied back to screen pixels. In the example above left
    // is 960 / 2.25 - 320 + 0.5 = 107.17, which becomes 241.125, and right becomes 1681.125, a
    // width of 1440. The offsets are divided by the scale here so that they end up unscaled.
    rect.left = (sw * 0.5f + static_cast<float>(offset_x)) / scale - w * 0.5f + 0.5f;
    rect.top = (sh * 0.5f + static_cast<float>(offset_y)) / scale - h * 0.5f + 0.5f;
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
    rect.left *= scale;
    rect.top *= scale;
    rect.right *= scale;
    rect.bottom *= scale;
    return rect;
}

// Half the text width and the bottom margin are cut to whole pixels: a 301x20 text on a movie from
// (0, 0) to (1280, 720) lands at x = 640 - 150 = 490 and y = 720 - 72 - 20 = 628. Nothing is
// clamped, so a text wider than the movie starts left of it.
void movie_subtitle_position(const movie_display_rect& rect, int text_w, int text_h, int* x, int* y)
{
    *x = static_cast<int>(rect.left + ((rect.right - rect.left) * 0.5f - static_cast<float>(text_w / 2)));
    *y = static_cast<int>(rect.bottom - static_cast<float>(static_cast<int>((rect.bottom - rect.top) * 0.1f)) -
                          static_cast<float>(text_h));
}

bool movie_play(const char* filename)
{
    // Done before the early return below, so a movie counts as viewable even when movies are off.
    if (Game_mode & GM_CAMPAIGN_MODE) {
        cutscene_mark_viewable(filename);
    }
    if (Cmdline_nomovies || Cmdline_standalone) {
        return false;
    }
    if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr) {
        Net_player->state = NETPLAYER_STATE_CUTSCENE;
    }

    cursor_stack* cursors = cursor_stack::get();
    if (cursors != nullptr) {
        // Hiding then works on a copy of the top entry, and the pop at the end brings back the
        // caller's cursor state.
        cursors->duplicate_top();
        movie_hide_cursor();
    }

    gr_reset_clip();
    gr_set_color_rgb(255, 255, 255);
    gr_screen.op_set_clear_color(0, 0, 0);
    gr_zbuffer_set(0);
    // With double buffering, two rounds of clear and present leave neither buffer showing the old
    // screen.
    for (int i = 0; i < 2; ++i) {
        gr_clear();
        gr_screen.op_present_frame();
    }
    gr_clear();

    cutscene::MoviePlaybackOptions options;
    options.withAudio = true;
    options.loopMovie = false;
    std::unique_ptr<cutscene::MoviePlayer> player = cutscene::MoviePlayer::create(filename, options);
    if (!player) {
        log_printf("MOVIE ERROR: Found invalid movie! (%s)\n", filename);
    } else {
        MoviePlaybackState state;
        state.moviePlaying = true;
        // A reference into the player, not to be used after player.reset().
        const cutscene::MovieInfo& info = player->getMovieProperties();
        state.rect = movie_display_rectangle(info.width, info.height, gr_screen.center_width, gr_screen.center_height,
            gr_screen.center_x, gr_screen.center_y, Cmdline_noscalevid);
        state.subtitleFont = font::font_index_by_name(Movie_subtitle_font.c_str());
        if (state.subtitleFont < 0) {
            report_warning(LOCATION, "Failed to load subtitle font '%s'! Subtitles will be disabled.",
                Movie_subtitle_font.c_str());
        }
        movie_process_events(state, *player);
        player->stopMovie();
        player.reset();
    }

    // The stack may have gone or been replaced while events were pumped; only the one that
    // received the copy is popped.
    if (cursors != nullptr && cursor_stack::get() == cursors) {
        cursors->pop_status();
    }
    return true;
}
