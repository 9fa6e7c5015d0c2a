// TrueType fonts: segments of text, metrics and measuring through the path
// renderer, with special characters from a bitmap font.
#include "graphics/software/font.h"

#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "localization/localize.h"
#include "utils/unicode.h"

#include <algorithm>
#include <cstring>

using graphics::paths::PathRenderer;

namespace font {

namespace {

// Call it after resetState, which would otherwise discard these settings. Metrics and measuring
// both go through here, so they work with the same face, size and spacing.
void nvg_set_text_state(PathRenderer* path, const NVGFont& font)
{
    path->setFontFace(font.getHandle());
    path->setFontSize(font.getSize());
    path->setTextLetterSpacing(font.getLetterSpacing());
    path->setTextAlign(0);
}

} // namespace

// Treats the whole height as lying above the baseline. Offsets of 2 and 1 around a text height of
// 12 give height and ascender 15, descender 0. A height of one or less is reported but kept.
void MVFont::computeFontMetrics()
{
    height = offsetTop + getTextHeight() + offsetBottom;
    ascender = height;
    descender = 0.0f;
    if (height <= 1.0f) {
        report_warning(LOCATION, "The height of font %s has an invalid height of %f, must be greater than one!",
            name.c_str(), height);
    }
}

// The cast makes bytes 0x80 to 0xFF negative whether or not plain char is signed, so 0xE9 becomes
// -23 and counts as special whatever the language setting.
bool font_is_special_char(char c)
{
    // A first special character of 0 means the language has none.
    const auto code = static_cast<signed char>(c);
    return code < 0 || (lcl_first_special_char > 0 && code >= lcl_first_special_char);
}

// Cuts the next piece off the text so that control characters, and special characters outside
// Unicode mode, come out alone. "ab", a tab and "cd" give lengths 2, 1 and 2 on successive calls.
// The text must be null-terminated even when maxLength is shorter, because the scans run before
// the limit is applied.
std::size_t nvg_font_segment_length(const char* text, std::size_t maxLength)
{
    Assertion(text != NULL, "string != NULL");
    if (maxLength == 0) {
        return 0;
    }
    if (!unicode_text_mode && font_is_special_char(text[0])) {
        return 1;
    }
    const std::size_t whole = std::strlen(text);
    const std::size_t stop = std::strcspn(text, "\n\t\r");
    std::size_t length;
    if (stop == whole) {
        length = whole;
    } else if (stop == 0) {
        length = 1;
    } else {
        length = stop;
    }
    length = std::min(length, maxLength);
    // A run ends just before its first special character: "ab" followed by byte 0xE9 yields 2
    // here, and the next call returns 1 for that byte.
    if (!unicode_text_mode) {
        for (std::size_t i = 0; i < length; ++i) {
            if (font_is_special_char(text[i])) {
                return i == 0 ? 1 : i;
            }
        }
    }
    return length;
}

// Looking at one character is enough because nvg_font_segment_length returns control and special
// characters as segments of length 1. A one-letter run has that length too and falls through to
// the default.
nvg_segment_kind nvg_font_segment_kind(const char* segment, std::size_t length)
{
    if (length != 1) {
        return nvg_segment_kind::Run;
    }
    switch (*segment) {
    case '\t':
        return nvg_segment_kind::Tab;
    case '\n':
        return nvg_segment_kind::Newline;
    case '\r':
        return nvg_segment_kind::CarriageReturn;
    default:
        return !unicode_text_mode && font_is_special_char(*segment) ? nvg_segment_kind::Special
                                                                     : nvg_segment_kind::Run;
    }
}

void nvg_font_report_missing_special_font(const std::string& fontName)
{
    report_error(LOCATION,
        "Font %s has no special characters font! This is usually caused by ignoring a font table parsing warning.",
        fontName.c_str());
}

void NVGFont::setHandle(int h)
{
    Assertion(h >= 0, "Invalid font handle passed!");
    handle = h;
}

void NVGFont::setSize(float s)
{
    Assertion(s > 0.f, "Invalid size %f passed!", s);
    size = s;
}

void NVGFont::setTabWidth(float w)
{
    Assertion(w >= 0.0f, "Invalid tab width passed!");
    tabWidth = w;
}

void NVGFont::setLetterSpacing(float spacing)
{
    Assertion(spacing >= 0.0f, "Invalid letter spacing passed!");
    letterSpacing = spacing;
}

// Keeps the bare pointer, so the record must outlive this font's measuring calls.
void NVGFont::setSpecialCharacterFont(vfnt_data* fontData)
{
    Assertion(fontData != nullptr, "Invalid font data pointer passed!");
    specialCharacterFont = fontData;
}

// Needs the handle and size to be set first. The setters just store their value, so a later change
// of size leaves these metrics as they were until this runs again.
void NVGFont::computeFontMetrics()
{
    PathRenderer* path = PathRenderer::instance;
    path->saveState();
    path->resetState();
    nvg_set_text_state(path, *this);
    path->textMetrics(&ascender, &descender, &lineHeight);
    path->restoreState();

    height = offsetTop + lineHeight + offsetBottom;
    if (height <= 1.0f) {
        report_warning(LOCATION, "The height of font %s has an invalid height of %f, must be greater than one!",
            name.c_str(), height);
    }
}

void NVGFont::getStringSize(const char* text, int textLen, int resize_mode, float* width, float* height_out) const
{
    PathRenderer* path = PathRenderer::instance;
    path->saveState();
    path->resetState();
    nvg_set_text_state(path, *this);

    // The factors start at 1, so scaling them in place turns them into the horizontal and vertical
    // scale.
    if (resize_mode != -1 && resize_mode != RESIZE_NONE && gr_screen.scaling_active) {
        float fx = 1.0f, fy = 1.0f;
        gr_scale_screen_coords_f(nullptr, nullptr, &fx, &fy, resize_mode);
        path->scale(fx, fy);
    }

    // Height starts at one line and grows with each newline, even a trailing one: at height 15,
    // "a" plus a newline measures 30.
    float h = height;
    float x = 0.0f;
    float widest = 0.0f;
    bool missingSpecialFont = false;
    if (text != nullptr) {
        const std::size_t length = textLen < 0 ? std::strlen(text) : static_cast<std::size_t>(textLen);
        nvg_font_walk_segments(text, length, [&](nvg_segment_kind kind, const char* s, std::size_t len) {
            switch (kind) {
            case nvg_segment_kind::Tab:
                // A tab is a fixed advance, not a jump to a stop: from 30 with a tab width of 20
                // it leads to 55 - 5 = 50.
                x += tabWidth;
                break;
            case nvg_segment_kind::Newline:
                h += height;
                x = 0.0f;
                break;
            case nvg_segment_kind::Special: {
                if (specialCharacterFont == nullptr) {
                    missingSpecialFont = true;
                    return false;
                }
                int w, spacing;
                // Passing 0 as the next character turns kerning off. The advance is the spacing;
                // the glyph's drawn width is not used.
                vfnt_get_char_info(specialCharacterFont, static_cast<ubyte>(*s), 0, &w, &spacing);
                x += static_cast<float>(spacing);
                break;
            }
            default: // runs and a carriage return are measured by the text engine
                x += path->textBounds(0.0f, 0.0f, s, s + len);
                break;
            }
            // Updated after each segment, since a newline sets x back to 0 and the longest line
            // must survive it.
            widest = std::max(widest, x);
            return true;
        });
    }
    // Leaves both outputs unwritten. The renderer state is restored before the error is reported.
    if (missingSpecialFont) {
        path->restoreState();
        nvg_font_report_missing_special_font(name);
        return;
    }
    if (width != nullptr) {
        *width = widest;
    }
    if (height_out != nullptr) {
        *height_out = h;
    }
    path->restoreState();
}

} // namespace font
