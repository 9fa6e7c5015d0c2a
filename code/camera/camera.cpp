#include "camera/camera.h"

#include "bmpman/bmpman.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "parse/parse_services.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void subtitle_copy_image_name(char* target, const char* name)
{
    const std::size_t length = strnlen(name, SUBTITLE_IMAGE_NAME_LEN - 1);
    std::memcpy(target, name, length);
    std::memset(target + length, 0, SUBTITLE_IMAGE_NAME_LEN - length);
}

void subtitle_break_text(std::vector<std::string>& lines, const char* text, int width)
{
    std::string working = text;
    if (Parse_services.replace_variable_names_with_values != nullptr) {
        Parse_services.replace_variable_names_with_values(working);
    }
    if (working.empty()) {
        return;
    }
    int n_chars[SUBTITLE_MAX_LINES] = {};
    const char* p_str[SUBTITLE_MAX_LINES] = {};
    const int count = split_str(working.c_str(), width > 0 ? width : SUBTITLE_DEFAULT_WIDTH, n_chars, p_str,
        SUBTITLE_MAX_LINES);
    for (int i = 0; i < count; ++i) {
        lines.emplace_back(p_str[i], static_cast<std::size_t>(n_chars[i]));
    }
}

// Width and height of the lines as the font at font_number (or the current
// one, for -1) draws them. The current font is restored when there was one.
void subtitle_measure_lines(const std::vector<std::string>& lines, int font_number, int* width, int* height)
{
    int previous_font = -1;
    if (font_number >= 0) {
        previous_font = font::FontManager::getCurrentFontIndex();
        font::FontManager::setCurrentFontByIndex(font_number);
    }
    *width = 0;
    *height = 0;
    for (const std::string& line : lines) {
        int w = 0;
        int h = 0;
        gr_measure_string(&w, &h, line.c_str(), static_cast<int>(line.size()));
        *width = std::max(*width, w);
        *height += h;
    }
    if (previous_font >= 0) {
        font::FontManager::setCurrentFontByIndex(previous_font);
    }
}

} // namespace

subtitle::subtitle()
{
    gr_color_init_rgb(&color, 0, 0, 0);
}

subtitle::subtitle(int x, int y, const char* text, const char* in_image_name, float display_time, float fade_time,
    const gr_color* text_color, int in_font_number, bool center_x, bool center_y, int width, int height,
    bool in_draw_after_shading)
    : subtitle()
{

    if (text != nullptr && text[0] == '\0' && in_image_name != nullptr && in_image_name[0] == '\0') {
        return;
    }

    if (text != nullptr && text[0] != '\0') {
        subtitle_break_text(lines, text, width);
    }

    if (text_color != nullptr) {
        color = *text_color;
    } else {
        gr_color_init_alpha(&color, 255, 255, 255, 255, 1);
    }

    display_seconds = std::fabs(display_time);
    fade_seconds = std::fabs(fade_time);
    // Network clients read the number from a message: a number that names no
    // font must not reach the font list.
    font_number = in_font_number;
    if (font_number >= font::FontManager::fontCount()) {
        report_warning(LOCATION, "Subtitle font number %d is not a font; the current font is used instead.",
            font_number);
        font_number = -1;
    }

    if (in_image_name != nullptr && in_image_name[0] != '\0') {
        image_handle = bm_load(in_image_name);
        if (image_handle >= 0) {
            subtitle_copy_image_name(image_name, in_image_name);
        } else {
            image_handle = -1;
        }
    }

    int drawn_image_width = 0;
    if (center_x || center_y) {
        int total_width = 0;
        int total_height = 0;
        subtitle_measure_lines(lines, font_number, &total_width, &total_height);
        if (image_handle != -1) {
            int bitmap_width = 0;
            int bitmap_height = 0;
            bm_get_info(image_handle, &bitmap_width, &bitmap_height);
            drawn_image_width = width > 0 ? width : bitmap_width;
            const int drawn_image_height = height > 0 ? height : bitmap_height;
            total_width += drawn_image_width;
            total_height = std::max(total_height, drawn_image_height);
        }
        if (center_x) {
            image_position.x = (gr_screen.center_width - total_width) / 2 + gr_screen.center_x;
        }
        if (center_y) {
            image_position.y = (gr_screen.center_height - total_height) / 2 + gr_screen.center_y;
        }
    }
    if (!center_x) {
        image_position.x = x + gr_screen.center_x + (x < 0 ? gr_screen.center_width : 0);
    }
    if (!center_y) {
        image_position.y = y + gr_screen.center_y + (y < 0 ? gr_screen.center_height : 0);
    }

    image_width = width;
    image_height = height;

    // Centred, the text stands right of the image with the same top edge;
    // otherwise the text starts at the image's own corner.
    text_position.y = image_position.y;
    text_position.x = image_position.x;
    if (image_handle != -1 && (center_x || center_y)) {
        text_position.x += drawn_image_width;
    }

    draw_after_shading = in_draw_after_shading;
    start_time = 0.0f;
    end_time = 2.0f * fade_seconds + display_seconds;
}

subtitle::subtitle(const subtitle& other) : subtitle()
{
    assign(other);
}

subtitle& subtitle::operator=(const subtitle& other)
{
    assign(other);
    return *this;
}

subtitle::~subtitle()
{
    release();
}

void subtitle::assign(const subtitle& other)
{
    if (this == &other) {
        return;
    }
    if (image_handle != -1) {
        bm_release(image_handle);
        image_handle = -1;
    }

    lines = other.lines;
    text_position = other.text_position;
    display_seconds = other.display_seconds;
    fade_seconds = other.fade_seconds;
    color = other.color;
    font_number = other.font_number;
    image_position = other.image_position;
    image_width = other.image_width;
    image_height = other.image_height;
    start_time = other.start_time;
    end_time = other.end_time;
    draw_after_shading = other.draw_after_shading;

    if (other.image_name[0] != '\0') {
        subtitle_copy_image_name(image_name, other.image_name);
        image_handle = bm_load(image_name);
    } else {
        std::memset(image_name, 0, sizeof(image_name));
        image_handle = -1;
    }
}

void subtitle::release()
{
    // The record's load is given up even when the bitmap stays loaded for
    // another copy: a later release (the destructor after an explicit one)
    // must not take that copy's load too.
    if (image_handle != -1) {
        bm_release(image_handle);
        image_handle = -1;
    }
    lines.clear();
}
