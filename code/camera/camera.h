// Cameras and subtitles: the views that cut-scenes and mission formulas look
// through, and the timed texts and images they put over the scene. Main
// thread only.
#pragma once

#include "graphics/2d.h"

#include <string>
#include <vector>

// Most lines a subtitle's text is broken into; the rest is dropped.
constexpr int SUBTITLE_MAX_LINES = 64;
// Width in pixels the text is broken to when the caller gives none.
constexpr int SUBTITLE_DEFAULT_WIDTH = 200;
constexpr int SUBTITLE_IMAGE_NAME_LEN = 32;

// A timed text, image, or text beside an image, in screen pixels from the
// top-left corner of the drawing surface. The record holds one load of its
// image through the bitmap manager, which its copies load again and its
// destruction releases.
struct subtitle {
    struct screen_point {
        int x = 0;
        int y = 0;
    };

    std::vector<std::string> lines;
    screen_point text_position;
    float display_seconds = -1.0f; // at full strength
    float fade_seconds = -1.0f;    // fade-in, and again fade-out
    gr_color color;
    int font_number = -1; // into the font list; -1 = the current font
    char image_name[SUBTITLE_IMAGE_NAME_LEN] = {};
    int image_handle = -1;
    // Top-left of the image, and the anchor of the whole subtitle.
    screen_point image_position;
    int image_width = 0; // 0 or less: the bitmap's own size
    int image_height = 0;
    float start_time = -1.0f; // seconds on the subtitle's time line
    float end_time = -1.0f;
    bool draw_after_shading = false;

    // Every field at the value it has before construction applies its
    // arguments: no lines, no image, times -1, opaque black.
    subtitle();
    // x and y are offsets inside the centred area of the screen; a negative
    // one counts from its right or bottom edge. text and image_name may be
    // null. width is both the width the text is broken to (0 or less: 200)
    // and the drawn image width (0 or less: the bitmap's). A text and an image
    // name that are both empty give an empty record. A font number that names
    // no font is refused with a warning and becomes -1.
    subtitle(int x, int y, const char* text, const char* image_name, float display_time, float fade_time,
        const gr_color* text_color, int font_number, bool center_x, bool center_y, int width, int height,
        bool draw_after_shading);
    subtitle(const subtitle& other);
    subtitle& operator=(const subtitle& other);
    ~subtitle();

    // Copies every field; the image is loaded again by name, so the copy owns
    // a load of its own. The image this record held before is released.
    void assign(const subtitle& other);
    // Gives up the record's load of the image (the handle becomes -1) and
    // drops the text lines.
    void release();
};
