// Full-screen movie playback: plays a movie over the whole screen with its
// subtitles until it ends or the user releases a skip key (Escape, Return,
// Space, keypad Enter). Nothing else is drawn or updated meanwhile. Main
// thread only.
#pragma once

// Plays the movie; false only when movies are off ("-nomovies") or the
// program is a standalone server, true otherwise (also for a movie that did
// not open). In campaign mode the movie is first marked viewable.
bool movie_play(const char* filename);

// Where a W x H movie goes in the SW x SH drawing area at (OX, OY): scaled to
// fit with its aspect kept and centred, or at its own size in the centre
// without scaling ("-noscalevid", or a scale of exactly 1).
struct movie_display_rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
movie_display_rect movie_display_rectangle(int movie_w, int movie_h, int area_w, int area_h, int offset_x,
    int offset_y, bool no_scaling);

// The top left of a text_w x text_h subtitle: centred on the movie, its bottom
// a tenth of the movie's height above the movie's bottom edge.
void movie_subtitle_position(const movie_display_rect& rect, int text_w, int text_h, int* x, int* y);
