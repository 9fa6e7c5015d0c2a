// Fonts: the base class every font derives from, bitmap fonts read from the
// engine's ".vf" glyph files (with their glyph atlas) and TrueType fonts drawn
// as vector text through the path renderer, plus the drawing and measuring
// of strings in the current font. The font list is FontManager.h.
// Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <memory>
#include <string>

namespace font {

// ---- Bitmap font data (".vf" files) ----

struct vfnt_kern_pair {
    ubyte char1;        // glyph index of the left character
    ubyte char2;        // glyph index of the right character
    signed char offset; // added to the left character's advance
};

struct vfnt_char {
    int spacing;    // advance to the next character
    int byte_width; // width in pixels
    int offset;     // first byte of the glyph's rows in the pixel block
    short kerning_entry; // first kerning pair, -1 for none
};

// One per font file, owned by the font manager's cache. Two fonts of the
// same file share it and its atlas.
struct vfnt_data {
    char filename[32] = {};
    int id = 0;
    int version = 0;
    int num_chars = 0;
    int first_char = 0;
    int default_width = 0;
    int char_height = 0;
    int kern_pair_count = 0;
    int kern_data_size = 0;
    int char_data_size = 0;
    int pixel_data_size = 0;
    std::unique_ptr<vfnt_kern_pair[]> kern_data;
    std::unique_ptr<vfnt_char[]> char_data;
    std::unique_ptr<ubyte[]> pixel_data;

    // The glyph atlas: an 8-bit coverage bitmap over atlas_pixels (which must
    // outlive the bitmap); atlas_u/v is each glyph's top-left pixel.
    int atlas_bitmap = -1;
    int atlas_w = 0;
    int atlas_h = 0;
    std::unique_ptr<ubyte[]> atlas_pixels;
    std::unique_ptr<int[]> atlas_u;
    std::unique_ptr<int[]> atlas_v;
};

// Reads a ".vf" file (any path type, a localised variant first) and builds
// its atlas. Null, logged, when the file is missing or damaged.
std::unique_ptr<vfnt_data> vfnt_load(const char* filename);

// Glyph index of a character (bytes taken unsigned), its width and its
// advance with kerning against the next character; -1 with width 0 and the
// default width outside the glyph range.
int vfnt_get_char_info(const vfnt_data* fnt, int c, int next, int* width, int* spacing);

// ---- Fonts ----

enum FontType { VFNT_FONT = 0, NVG_FONT = 1 };

class MVFont {
public:
    virtual ~MVFont() = default;
    virtual FontType getType() const = 0;
    // Height of the glyphs alone.
    virtual float getTextHeight() const = 0;
    // Extent of a string in pixels (null outputs skipped; a negative length
    // measures up to the terminator).
    virtual void getStringSize(const char* text, int textLen, int resize_mode, float* width, float* height) const = 0;
    // height = top offset + text height + bottom offset; warns when it is 1 or less.
    virtual void computeFontMetrics();

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }
    const std::string& getFilename() const { return filename; }
    void setFilename(const std::string& f) { filename = f; }
    float getTopOffset() const { return offsetTop; }
    void setTopOffset(float v) { offsetTop = v; }
    float getBottomOffset() const { return offsetBottom; }
    void setBottomOffset(float v) { offsetBottom = v; }
    float getHeight() const { return height; }
    void setHeight(float v) { height = v; }
    float getAscender() const { return ascender; }
    void setAscender(float v) { ascender = v; }
    float getDescender() const { return descender; }

protected:
    std::string name = "<Invalid>";
    std::string filename;
    float offsetTop = 0.0f;
    float offsetBottom = 0.0f;
    float height = 0.0f;
    float ascender = 0.0f;
    float descender = 0.0f;
};

class VFNTFont : public MVFont {
public:
    explicit VFNTFont(vfnt_data* fnt);
    FontType getType() const override { return VFNT_FONT; }
    float getTextHeight() const override;
    void getStringSize(const char* text, int textLen, int resize_mode, float* width, float* height) const override;
    vfnt_data* getFontData() const { return m_font; }

private:
    vfnt_data* m_font;
};

class NVGFont : public MVFont {
public:
    NVGFont() = default;
    FontType getType() const override { return NVG_FONT; }
    float getTextHeight() const override { return lineHeight; }
    void getStringSize(const char* text, int textLen, int resize_mode, float* width, float* height) const override;
    void computeFontMetrics() override;

    int getHandle() const { return handle; }
    void setHandle(int h);
    float getSize() const { return size; }
    void setSize(float s);
    float getTabWidth() const { return tabWidth; }
    void setTabWidth(float w);
    float getLetterSpacing() const { return letterSpacing; }
    void setLetterSpacing(float spacing);
    vfnt_data* getSpecialCharacterFont() const { return specialCharacterFont; }
    void setSpecialCharacterFont(vfnt_data* fontData);
    float getLineHeight() const { return lineHeight; }

private:
    int handle = -1;
    float letterSpacing = 0.0f;
    float size = 12.0f;
    float tabWidth = 20.0f;
    vfnt_data* specialCharacterFont = nullptr;
    float lineHeight = 0.0f;
};

// Length of the next segment of text (at most maxLength bytes): a run of
// ordinary characters, or a single tab, newline, carriage return or (outside
// Unicode text mode) special character.
std::size_t nvg_font_segment_length(const char* text, std::size_t maxLength);

// Whether a byte starts the current language's special characters (outside
// Unicode text mode).
bool font_is_special_char(char c);

// The fatal report of a special character met by a TrueType font that has no
// special characters font.
void nvg_font_report_missing_special_font(const std::string& fontName);

// What a segment of a TrueType string is.
enum class nvg_segment_kind { Run, Tab, Newline, CarriageReturn, Special };
nvg_segment_kind nvg_font_segment_kind(const char* segment, std::size_t length);

// Walks the first length bytes of text segment by segment, the walk that
// measuring and drawing share; visit(kind, start, length) returns false to
// stop it.
template <typename Visit>
void nvg_font_walk_segments(const char* text, std::size_t length, Visit&& visit)
{
    while (length > 0) {
        const std::size_t segment = nvg_font_segment_length(text, length);
        if (segment == 0 || !visit(nvg_font_segment_kind(text, segment), text, segment)) {
            return;
        }
        text += segment;
        length -= segment;
    }
}

} // namespace font

// ---- Strings in the current font ----

// Draws text at (x, y) (relative to the clip area, in the resize mode's units).
void gr_string(float x, float y, const char* text, int resize_mode);
// Formatted text (at most 2046 characters) at a pixel position.
void gr_string_formatted(int x, int y, const char* format, ...) KEST_PRINTF_FORMAT(3, 4);
// The same in interface units.
void gr_string_formatted_menu(int x, int y, const char* format, ...) KEST_PRINTF_FORMAT(3, 4);
// Draws the characters [start, end) of a bitmap font; each quad is line_height tall.
void gr_string_bitmap_font(const char* start, const char* end, float x, float y, font::vfnt_data* fnt,
    float line_height, int resize_mode);

// Width and height of text (length bytes, negative: to the terminator),
// rounded up; 16 by 16 without a current font. Null outputs are skipped.
void gr_measure_string(int* width, int* height, const char* text, int length = -1);
// The current font's height in whole pixels, 16 without a font.
int gr_font_height();
// Shortens a writable string in place to fit max_width pixels, ending it with
// "..."; returns its width.
int font_truncate_to_width(char* str, std::size_t buffer_length, int max_width);
// Reads a font number or font name from the rest of the table line; -1 with
// a table warning when there is no such font.
int font_parse_index();
