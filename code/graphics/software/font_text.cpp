// Strings in the current font: drawing (both font kinds), measuring,
// shortening, and font references read from other tables.
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"

#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/paths/path_shapes.h"
#include "parse/parselo.h"
#include "utils/unicode.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>

using graphics::paths::PathRenderer;

namespace {

// Shared by the formatted-string calls.
char Font_format_buffer[2048];

void font_draw_truetype(float x, float y, const char* text, font::NVGFont* nvgFont, int resize_mode)
{
    gr_push_debug_group("Render TTF string");

    PathRenderer* path = gr_path_renderer_begin(resize_mode);
    path->moveOrigin(x, y);
    path->setFontFace(nvgFont->getHandle());
    path->setFontSize(nvgFont->getSize());
    path->setTextLetterSpacing(nvgFont->getLetterSpacing());
    path->setTextAlign(0);

    float fx = 1.0f, fy = 1.0f;
    if (resize_mode != RESIZE_NONE && gr_screen.scaling_active) {
        gr_scale_screen_coords_f(nullptr, nullptr, &fx, &fy, resize_mode);
    }
    const float ix = 1.0f / fx;

    gr_color color = gr_screen.current_color;
    if (!color.is_alphacolor) {
        color.alpha = 255;
    }
    path->useFillColor(&color);

    const std::size_t length = std::strlen(text);
    font::vfnt_data* special = nvgFont->getSpecialCharacterFont();
    bool hasSpecial = false;
    bool missingSpecialFont = false;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !hasSpecial) {
            break;
        }
        float penX = 0.0f;
        float lineY = 0.0f;
        font::nvg_font_walk_segments(text, length, [&](font::nvg_segment_kind kind, const char* s, std::size_t len) {
            switch (kind) {
            case font::nvg_segment_kind::Tab:
                penX += nvgFont->getTabWidth();
                break;
            case font::nvg_segment_kind::Newline:
                lineY += nvgFont->getHeight();
                penX = 0.0f;
                break;
            case font::nvg_segment_kind::CarriageReturn:
                break;
            case font::nvg_segment_kind::Special: {
                hasSpecial = true;
                if (special == nullptr) {
                    missingSpecialFont = true;
                    return false;
                }
                if (pass == 1) {
                    const float drawY = y + (lineY + nvgFont->getTopOffset() + nvgFont->getAscender() -
                                                static_cast<float>(special->char_height)) *
                                                fy;
                    gr_string_bitmap_font(s, s + 1, x + penX * fx, drawY, special, nvgFont->getHeight(), resize_mode);
                }
                int w, spacing;
                font::vfnt_get_char_info(special, static_cast<ubyte>(*s), 0, &w, &spacing);
                penX += static_cast<float>(spacing) * ix;
                break;
            }
            case font::nvg_segment_kind::Run:
                if (pass == 0) {
                    path->text(penX * fx, nvgFont->getTopOffset() + lineY, s, s + len);
                }
                penX += path->textBounds(0.0f, 0.0f, s, s + len) * ix;
                break;
            }
            return true;
        });
        if (pass == 0) {
            gr_path_renderer_end(path);
        }
        if (missingSpecialFont) {
            // Met in the first pass: the path frame is closed above and the
            // group here, before the report, which does not come back in a
            // normal run.
            gr_pop_debug_group();
            font::nvg_font_report_missing_special_font(nvgFont->getName());
            return;
        }
    }

    gr_pop_debug_group();
}

void font_string_formatted(int x, int y, int resize_mode, const char* format, va_list args)
{
    if (!font::FontManager::isReady()) {
        return;
    }
    std::vsnprintf(Font_format_buffer, sizeof(Font_format_buffer) - 1, format, args);
    Font_format_buffer[sizeof(Font_format_buffer) - 1] = '\0';
    gr_string(static_cast<float>(x), static_cast<float>(y), Font_format_buffer, resize_mode);
}

} // namespace

void gr_string(float x, float y, const char* text, int resize_mode)
{
    gr_push_debug_group("Render string");
    Assertion(text != NULL, "NULL pointer passed to gr_string!");
    font::MVFont* current = font::FontManager::getCurrentFont();
    if (text == nullptr || current == nullptr || text[0] == '\0') {
        gr_pop_debug_group();
        return;
    }
    if (current->getType() == font::VFNT_FONT) {
        auto* vf = static_cast<font::VFNTFont*>(current);
        gr_string_bitmap_font(text, text + std::strlen(text), x, y, vf->getFontData(), vf->getHeight(), resize_mode);
    } else {
        font_draw_truetype(x, y, text, static_cast<font::NVGFont*>(current), resize_mode);
    }
    gr_pop_debug_group();
}

void gr_string_formatted(int x, int y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    font_string_formatted(x, y, RESIZE_NONE, format, args);
    va_end(args);
}

void gr_string_formatted_menu(int x, int y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    font_string_formatted(x, y, RESIZE_MENU, format, args);
    va_end(args);
}

void gr_measure_string(int* width, int* height, const char* text, int length)
{
    font::MVFont* current = font::FontManager::getCurrentFont();
    if (current == nullptr) {
        if (width != nullptr) {
            *width = 16;
        }
        if (height != nullptr) {
            *height = 16;
        }
        return;
    }
    float w = 0.0f, h = 0.0f;
    current->getStringSize(text, length, -1, &w, &h);
    if (width != nullptr) {
        *width = static_cast<int>(std::ceil(w));
    }
    if (height != nullptr) {
        *height = static_cast<int>(std::ceil(h));
    }
}

int gr_font_height()
{
    font::MVFont* current = font::FontManager::getCurrentFont();
    return current == nullptr ? 16 : static_cast<int>(current->getHeight());
}

int font_truncate_to_width(char* str, std::size_t buffer_length, int max_width)
{
    int width = 0;
    gr_measure_string(&width, nullptr, str);
    if (width <= max_width) {
        return width;
    }
    if (buffer_length >= 3 && std::strlen(str) > buffer_length - 3) {
        str[buffer_length - 3] = '\0';
    }
    std::size_t len = std::strlen(str);
    if (len == 0 || buffer_length < 4) {
        return width;
    }
    std::strcpy(str + len - 1, "...");
    gr_measure_string(&width, nullptr, str);
    while (width > max_width) {
        len = std::strlen(str);
        Assertion(len >= 4, "strlen(str) >= 4");
        if (len < 4) {
            break;
        }
        std::strcpy(str + len - 4, "...");
        if (len == 4) {
            gr_measure_string(&width, nullptr, str);
            break;
        }
        gr_measure_string(&width, nullptr, str);
    }
    return width;
}

int font_parse_index()
{
    std::string text;
    read_rest_of_line(text);
    std::istringstream in(text);
    int number = 0;
    if (in >> number) {
        const int count = font::FontManager::fontCount();
        if (number >= 0 && number < count) {
            return number;
        }
        report_parse_problem(0, "Invalid font number %d! must be greater or equal to zero and smaller than %d.",
            number, count);
        return -1;
    }
    const int index = font::font_index_by_name(text.c_str());
    if (index < 0) {
        report_parse_problem(0, "Invalid font name \"%s\"!", text.c_str());
    }
    return index;
}
