// Bitmap fonts: the ".vf" reader with its bound checks, the glyph atlas,
// glyph lookup with kerning, measuring, and drawing strings as quads.
#include "graphics/software/font.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "graphics/vertex_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace font {

namespace {

// Vertices drawn per call: 50 characters of 6.
constexpr int Vfnt_batch_vertices = 300;

// One corner of a glyph quad: position, then atlas coordinates. The vertex layout in
// gr_string_bitmap_font spells out this order and size, so both must change together.
struct vfnt_vertex {
    float x, y, u, v;
};

void vfnt_damaged(const char* filename, const char* what)
{
    log_printf("Font file \"%s\" is damaged: %s.\n", filename, what);
}

// Reads the file's header and blocks field by field, refusing any size,
// count or glyph range that does not fit the data.
bool vfnt_read(cfile_stream* fp, vfnt_data* fnt)
{
    // The header is ten 4-byte integers, hence 40 bytes. Lengths are held in 64 bits so that the
    // sums and products below cannot overflow.
    const std::int64_t length = cfilelength(fp);
    if (length < 40) {
        vfnt_damaged(fnt->filename, "shorter than its header");
        return false;
    }
    fnt->id = cfile_read_int(fp);
    fnt->version = cfile_read_int(fp);
    fnt->num_chars = cfile_read_int(fp);
    fnt->first_char = cfile_read_int(fp);
    fnt->default_width = cfile_read_int(fp);
    fnt->char_height = cfile_read_int(fp);
    fnt->kern_pair_count = cfile_read_int(fp);
    fnt->kern_data_size = cfile_read_int(fp);
    fnt->char_data_size = cfile_read_int(fp);
    fnt->pixel_data_size = cfile_read_int(fp);

    if (fnt->num_chars < 0 || fnt->kern_pair_count < 0 || fnt->kern_data_size < 0 || fnt->char_data_size < 0 ||
        fnt->pixel_data_size < 0 || fnt->char_height < 0 || fnt->num_chars > 0x10000) {
        vfnt_damaged(fnt->filename, "negative count or size");
        return false;
    }
    // A kerning pair takes 3 bytes and a glyph record 16. Blocks may be larger than their counts
    // need: 3 pairs need 9 bytes, and a block of 10 passes.
    if (static_cast<std::int64_t>(fnt->kern_pair_count) * 3 > fnt->kern_data_size ||
        static_cast<std::int64_t>(fnt->num_chars) * 16 > fnt->char_data_size) {
        vfnt_damaged(fnt->filename, "counts larger than their blocks");
        return false;
    }
    if (40 + static_cast<std::int64_t>(fnt->kern_data_size) + fnt->char_data_size + fnt->pixel_data_size > length) {
        vfnt_damaged(fnt->filename, "blocks larger than the file");
        return false;
    }

    // The three blocks follow one another in the file: kerning, glyphs, pixels. Each is read at
    // its full stated size, surplus included, so that the next read starts at the right place.
    if (fnt->kern_data_size > 0) {
        std::unique_ptr<ubyte[]> raw(new ubyte[fnt->kern_data_size]);
        cfread(raw.get(), 1, fnt->kern_data_size, fp);
        fnt->kern_data.reset(new vfnt_kern_pair[std::max(1, fnt->kern_pair_count)]);
        for (int i = 0; i < fnt->kern_pair_count; ++i) {
            fnt->kern_data[i].char1 = raw[i * 3];
            fnt->kern_data[i].char2 = raw[i * 3 + 1];
            fnt->kern_data[i].offset = static_cast<signed char>(raw[i * 3 + 2]);
        }
    }
    if (fnt->char_data_size > 0) {
        std::unique_ptr<ubyte[]> raw(new ubyte[fnt->char_data_size]);
        cfread(raw.get(), 1, fnt->char_data_size, fp);
        fnt->char_data.reset(new vfnt_char[std::max(1, fnt->num_chars)]);
        // Assembles the value from bytes, lowest first, so the result does not depend on the
        // machine's byte order or on the layout of vfnt_char.
        auto le32 = [&raw](int at) {
            return static_cast<int>(static_cast<std::uint32_t>(raw[at]) | (static_cast<std::uint32_t>(raw[at + 1]) << 8) |
                                    (static_cast<std::uint32_t>(raw[at + 2]) << 16) |
                                    (static_cast<std::uint32_t>(raw[at + 3]) << 24));
        };
        for (int i = 0; i < fnt->num_chars; ++i) {
            vfnt_char& ch = fnt->char_data[i];
            ch.spacing = le32(i * 16);
            ch.byte_width = le32(i * 16 + 4);
            ch.offset = le32(i * 16 + 8);
            // The narrowing to short restores the sign: bytes 0xFF 0xFF become -1, which stands
            // for a glyph without kerning.
            ch.kerning_entry = static_cast<short>(raw[i * 16 + 12] | (raw[i * 16 + 13] << 8));
        }
    }
    if (fnt->pixel_data_size > 0) {
        fnt->pixel_data.reset(new ubyte[fnt->pixel_data_size]);
        cfread(fnt->pixel_data.get(), 1, fnt->pixel_data_size, fp);
    }

    // Glyph offsets and kerning entries are used as indexes later without another look at the
    // pixel block's size, so they are checked here once. Offset 100, width 8 and height 12 end at
    // 196, which must not exceed pixel_data_size. With no kerning pairs, -1 is the sole entry
    // accepted.
    for (int i = 0; i < fnt->num_chars; ++i) {
        const vfnt_char& ch = fnt->char_data[i];
        const std::int64_t end = static_cast<std::int64_t>(ch.offset) +
                                 static_cast<std::int64_t>(ch.byte_width) * fnt->char_height;
        if (ch.byte_width < 0 || ch.offset < 0 || end > fnt->pixel_data_size) {
            vfnt_damaged(fnt->filename, "a glyph lies outside the pixel block");
            return false;
        }
        if (ch.kerning_entry < -1 || ch.kerning_entry >= fnt->kern_pair_count) {
            vfnt_damaged(fnt->filename, "a kerning entry lies outside the kerning pairs");
            return false;
        }
    }
    return true;
}

// Copies the glyphs left to right into rows of one square 8-bit image and records each glyph's top
// left corner in atlas_u and atlas_v, which the drawing code turns into texture coordinates.
void vfnt_build_atlas(vfnt_data* fnt)
{
    // The side grows with the pixel block so that glyphs, gaps and row ends have room. 5000 bytes
    // give 20000, which selects 256, an area of 65536.
    const int s = fnt->pixel_data_size * 4;
    int side = 1024;
    if (s < 4096) {
        side = 64;
    } else if (s < 16384) {
        side = 128;
    } else if (s < 65536) {
        side = 256;
    } else if (s < 262144) {
        side = 512;
    }
    fnt->atlas_w = side;
    fnt->atlas_h = side;
    fnt->atlas_pixels.reset(new ubyte[static_cast<std::size_t>(side) * side]());
    fnt->atlas_u.reset(new int[std::max(1, fnt->num_chars)]());
    fnt->atlas_v.reset(new int[std::max(1, fnt->num_chars)]());

    int x = 0;
    int y = 0;
    for (int i = 0; i < fnt->num_chars; ++i) {
        const vfnt_char& ch = fnt->char_data[i];
        // Starts a new row when the glyph would reach the right edge. In an atlas 64 wide, glyphs
        // 20 wide go to x 0 and 22; the third would end at 44 + 20 = 64, so it opens the next row.
        if (x + ch.byte_width >= fnt->atlas_w) {
            y += fnt->char_height + 2;
            x = 0;
            // A glyph as wide as the atlas fits no row either.
            if (y + fnt->char_height > fnt->atlas_h || ch.byte_width >= fnt->atlas_w) {
                report_error(LOCATION, "Font too big!\n");
                return;
            }
        }
        fnt->atlas_u[i] = x;
        fnt->atlas_v[i] = y;
        for (int row = 0; row < fnt->char_height; ++row) {
            const ubyte* src = fnt->pixel_data.get() + ch.offset + static_cast<std::ptrdiff_t>(row) * ch.byte_width;
            ubyte* dst = fnt->atlas_pixels.get() + static_cast<std::ptrdiff_t>(y + row) * fnt->atlas_w + x;
            for (int col = 0; col < ch.byte_width; ++col) {
                // Stretches source levels 0 to 14 over the byte range: 7 becomes 119 and 14
                // becomes 238. Higher source values are held at 14.
                dst[col] = static_cast<ubyte>(std::min<int>(src[col], 14) * 17);
            }
        }
        // Two empty columns separate neighbours, as two empty rows separate the lines of glyphs,
        // which keeps their texels apart.
        x += ch.byte_width + 2;
    }
    // The bitmap is built on atlas_pixels, so that buffer has to live as long as the bitmap does.
    fnt->atlas_bitmap = bm_create_from_pixels(8, fnt->atlas_w, fnt->atlas_h, fnt->atlas_pixels.get(), BMP_AABITMAP);
}

} // namespace

std::unique_ptr<vfnt_data> vfnt_load(const char* filename)
{
    cfile_stream* fp = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, CF_TYPE_ANY, true);
    if (fp == nullptr) {
        log_printf("Unable to find font file \"%s\".\n", filename);
        return nullptr;
    }
    auto fnt = std::make_unique<vfnt_data>();
    // Set before reading because the damage messages take the name from the record. A name longer
    // than the field is cut.
    std::snprintf(fnt->filename, sizeof(fnt->filename), "%s", filename);
    const bool ok = vfnt_read(fp, fnt.get());
    cfile_close(fp);
    if (!ok) {
        return nullptr;
    }
    vfnt_build_atlas(fnt.get());
    return fnt;
}

// Returns the glyph index, or -1 for a character the font lacks, which still advances by
// default_width. Width is what gets drawn; spacing is the step to the next character, kerning
// included. Pass 0 as next for no kerning.
int vfnt_get_char_info(const vfnt_data* fnt, int c, int next, int* width, int* spacing)
{
    const int index = (c & 0xff) - fnt->first_char;
    if (index < 0 || index >= fnt->num_chars) {
        *width = 0;
        *spacing = fnt->default_width;
        return -1;
    }
    const vfnt_char& ch = fnt->char_data[index];
    *width = ch.byte_width;
    *spacing = ch.spacing;

    const int nextIndex = (next & 0xff) - fnt->first_char;
    if (ch.kerning_entry >= 0 && next != 0 && next != '\n' && nextIndex >= 0 && nextIndex < fnt->num_chars &&
        ch.kerning_entry < fnt->kern_pair_count) {
        // Pairs hold glyph indexes, not character codes, and the walk relies on a glyph's pairs
        // being sorted by char2. With first_char 32, 'A' is 33 and 'V' is 54: starting at the
        // entry of 'A', pair (33, 50) is passed, and (33, 54) with offset -1 turns a spacing of 8
        // into 7.
        int k = ch.kerning_entry;
        // Both sides of each comparison are narrowed to signed char, so index 200 counts as -56
        // and sorts before 0. The order of the pairs must follow that signed view.
        const auto self = static_cast<signed char>(index);
        const auto other = static_cast<signed char>(nextIndex);
        while (k < fnt->kern_pair_count && static_cast<signed char>(fnt->kern_data[k].char1) == self &&
               static_cast<signed char>(fnt->kern_data[k].char2) < other) {
            ++k;
        }
        if (k < fnt->kern_pair_count && static_cast<signed char>(fnt->kern_data[k].char2) == other) {
            *spacing += fnt->kern_data[k].offset;
        }
    }
    return index;
}

// Borrows the record; FontManager keeps it alive. The file name serves as the font's name from the
// start.
VFNTFont::VFNTFont(vfnt_data* fnt) : m_font(fnt)
{
    Assertion(fnt != NULL, "Invalid font passed to constructor of VFNTFont!");
    name = fnt->filename;
}

// The bare glyph height, without the offsets that MVFont::computeFontMetrics adds.
float VFNTFont::getTextHeight() const
{
    return static_cast<float>(m_font->char_height);
}

// Width is the longest line's sum of spacings, height the number of lines times the font's height.
// A negative textLen means up to the terminator. Null text gives 0 for both, while an empty string
// gives width 0 and the height of one line.
void VFNTFont::getStringSize(const char* text, int textLen, int /*resize_mode*/, float* width, float* height) const
{
    if (text == nullptr) {
        if (width != nullptr) {
            *width = 0.0f;
        }
        if (height != nullptr) {
            *height = 0.0f;
        }
        return;
    }
    // Truncated to whole pixels as in gr_string_bitmap_font, so a height of 15.8 counts as 15 in
    // both.
    const int line = static_cast<int>(this->height);
    int h = line;
    int x = 0;
    int widest = 0;
    int remaining = textLen;
    const bool limited = textLen >= 0;
    const char* s = text;
    bool done = false;
    while (!done && *s != '\0') {
        while (*s == '\n') {
            ++s;
            x = 0;
            // A newline adds a line when something follows it: at line height 15, "a" plus a
            // newline measures 15, and with "b" after it 30.
            if (*s != '\0') {
                h += line;
            }
            if (limited && --remaining <= 0) {
                done = true;
                break;
            }
        }
        if (done || *s == '\0') {
            break;
        }
        int w, spacing;
        vfnt_get_char_info(m_font, static_cast<ubyte>(*s), static_cast<ubyte>(s[1]), &w, &spacing);
        x += spacing;
        widest = std::max(widest, x);
        ++s;
        if (limited && --remaining <= 0) {
            break;
        }
    }
    if (width != nullptr) {
        *width = static_cast<float>(widest);
    }
    if (height != nullptr) {
        *height = static_cast<float>(h);
    }
}

} // namespace font

// Draws the text up to end or the terminator, whichever comes first, clipping each glyph in whole
// pixels and collecting the quads into batches. Position and line height are truncated to integers
// before the layout starts.
void gr_string_bitmap_font(const char* start, const char* end, float sx, float sy, font::vfnt_data* fnt,
    float line_height, int resize_mode)
{
    // A string placed this far out (or at no number) is on no screen; nearer
    // in, the pixel sums below stay inside int.
    constexpr float Farthest = 16777216.0f;
    // Written as a negated "less than" because a comparison with NaN is false; testing for
    // "greater or equal" would let NaN through to the integer casts.
    if (!(std::fabs(sx) < Farthest) || !(std::fabs(sy) < Farthest)) {
        return;
    }
    gr_push_debug_group("Render VFNT string");

    material mat;
    mat.set_texture_map(TM_BASE, fnt->atlas_bitmap);
    mat.set_texture_type(TEX_TYPE_AABITMAP);
    mat.set_blend_mode(BLEND_ALPHA);
    mat.set_depth_mode(DEPTH_NONE);
    // The two triangles of a quad wind in opposite directions, so culling would drop half of each
    // glyph.
    mat.set_cull_mode(false);
    const gr_color& c = gr_screen.current_color;
    mat.set_color(c.red, c.green, c.blue, c.alpha);

    // Sizes of at least 1 keep the divisions for the texture coordinates defined even if the
    // lookup reports nothing useful.
    int atlasW = 1, atlasH = 1;
    bm_get_info(fnt->atlas_bitmap, &atlasW, &atlasH);
    atlasW = std::max(atlasW, 1);
    atlasH = std::max(atlasH, 1);

    // With scaling active, layout and clipping happen in base coordinates, and the finished
    // corners are converted afterwards. Clip limits and offsets must therefore come from the same
    // set.
    const bool scaled = resize_mode != RESIZE_NONE && gr_screen.scaling_active;
    const int clipLeft = scaled ? gr_screen.clip_base_left : gr_screen.clip_left;
    const int clipRight = scaled ? gr_screen.clip_base_right : gr_screen.clip_right;
    const int clipTop = scaled ? gr_screen.clip_base_top : gr_screen.clip_top;
    const int clipBottom = scaled ? gr_screen.clip_base_bottom : gr_screen.clip_bottom;
    const int offsetX = scaled ? gr_screen.offset_base_x : gr_screen.offset_x;
    const int offsetY = scaled ? gr_screen.offset_base_y : gr_screen.offset_y;

    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(float) * 4, 0);
    layout.add_component(FORMAT_TEXCOORD2, sizeof(float) * 4, sizeof(float) * 2);

    // Shared by all calls because it is static, so two strings must not be drawn at the same time.
    static font::vfnt_vertex String_vertices[font::Vfnt_batch_vertices];
    int count = 0;
    // Draws what has been collected and empties the batch. It does nothing on a count of 0, which
    // lets the final call run even when no glyph was visible.
    auto flush = [&]() {
        if (count == 0) {
            return;
        }
        const std::size_t offset = gr_immediate_buffer_add(sizeof(font::vfnt_vertex) * count, String_vertices);
        gr_render_primitives(&mat, PRIM_TYPE_TRIS, &layout, 0, count, gr_immediate_buffer_handle, offset);
        count = 0;
    };

    gr_push_2d_projection();

    const int lineHeight = static_cast<int>(line_height);
    int x = static_cast<int>(sx);
    int y = static_cast<int>(sy);
    int spacing = 0;
    for (const char* s = start; s < end && *s != '\0'; ++s) {
        // The advance of the previous character is applied here rather than at the end of the
        // body, so characters skipped by continue still move the pen.
        x += spacing;
        // Takes consecutive newlines in one go. Clearing spacing keeps the last advance of the old
        // line from shifting the new one.
        while (s < end && *s == '\n') {
            x = static_cast<int>(sx);
            y += lineHeight;
            ++s;
            spacing = 0;
        }
        if (s >= end || *s == '\0') {
            break;
        }
        // The last character before end gets 0, so it is not kerned against text outside the
        // range.
        const int next = (s + 1 < end) ? static_cast<ubyte>(s[1]) : 0;
        int w;
        const int letter = font::vfnt_get_char_info(fnt, static_cast<ubyte>(*s), next, &w, &spacing);
        if (letter < 0) {
            continue;
        }
        int h = lineHeight;
        if (clipLeft > x + w || clipTop > y + h || x > clipRight || y > clipBottom) {
            continue;
        }
        // Cuts off what lies left of or above the clip area. With clipLeft 10, a glyph at x 7 of
        // width 8 gets dx 3 and width 5; a clipRight of 13 then reduces the width to 3.
        const int dx = clipLeft > x ? clipLeft - x : 0;
        const int dy = clipTop > y ? clipTop - y : 0;
        w -= dx;
        h -= dy;
        if (x + dx + w > clipRight) {
            w = clipRight - (x + dx);
        }
        if (y + dy + h > clipBottom) {
            h = clipBottom - (y + dy);
        }
        if (w < 1 || h < 1) {
            continue;
        }

        // Offsets are added after clipping, since the clip limits are compared with positions that
        // do not contain them.
        float x1 = static_cast<float>(offsetX + x + dx);
        float y1 = static_cast<float>(offsetY + y + dy);
        float x2 = x1 + static_cast<float>(w);
        float y2 = y1 + static_cast<float>(h);
        if (scaled) {
            gr_scale_screen_coords_f(&x1, &y1, nullptr, nullptr, resize_mode);
            gr_scale_screen_coords_f(&x2, &y2, nullptr, nullptr, resize_mode);
        }
        // The clipped amount moves the texture window by the same number of texels. A glyph at
        // atlas_u 22 with dx 3 and width 5 in an atlas 64 wide spans 25/64 to 30/64. Screen
        // scaling does not enter here, so a scaled quad stretches the same texels.
        const float u1 = static_cast<float>(fnt->atlas_u[letter] + dx) / atlasW;
        const float v1 = static_cast<float>(fnt->atlas_v[letter] + dy) / atlasH;
        const float u2 = static_cast<float>(fnt->atlas_u[letter] + dx + w) / atlasW;
        const float v2 = static_cast<float>(fnt->atlas_v[letter] + dy + h) / atlasH;

        // Room for a whole quad is needed before writing. After 50 glyphs the array is full, and
        // the 51st triggers the draw.
        if (count + 6 > font::Vfnt_batch_vertices) {
            flush();
        }
        String_vertices[count++] = {x1, y1, u1, v1};
        String_vertices[count++] = {x1, y2, u1, v2};
        String_vertices[count++] = {x2, y1, u2, v1};
        String_vertices[count++] = {x1, y2, u1, v2};
        String_vertices[count++] = {x2, y1, u2, v1};
        String_vertices[count++] = {x2, y2, u2, v2};
    }
    // Draws the remaining quads while the 2D projection is still in place.
    flush();

    gr_pop_2d_projection();
    gr_pop_debug_group();
}
