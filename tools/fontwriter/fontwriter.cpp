/*
 * Turns outlines into a font held in memory and flattens that font into file bytes.
 * render_truetype has FreeType draw each character, copies the coverage into a cell of full font
 * height and appends the cell to one shared pixel block, then collects the kerning pairs.
 * fixed_width builds the same structure without FreeType. serialise derives its counts and block
 * sizes from the vectors, so glyph offsets and kerning entries must already agree with them when
 * it is called.
 */
#include "fontwriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace fontwriter {

namespace {

void put_int(std::vector<std::uint8_t>& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
}

void put_short(std::vector<std::uint8_t>& out, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

struct FaceGuard {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // The face goes first because FT_Done_FreeType also destroys the faces that belong to the
    // library. The null tests cover an early return after only part of the setup has succeeded.
    ~FaceGuard()
    {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (lib != nullptr) {
            FT_Done_FreeType(lib);
        }
    }
};

} // namespace

// The font is built in a local and moved to out at the end, so a failure leaves out unchanged.
// Both out and error must point to real objects.
bool render_truetype(const std::vector<std::uint8_t>& ttf, int pixel_height, int first_char, int count, VfFont* out,
    std::string* error)
{
    if (pixel_height < 2 || pixel_height > 200 || count < 1 || count > 256 || first_char < 0) {
        *error = "size or character range out of bounds";
        return false;
    }
    FaceGuard g;
    // The calls depend on this order, and the short circuit stops at the first failure. FreeType
    // reads the font from ttf without copying it, so the bytes must outlive the face.
    if (FT_Init_FreeType(&g.lib) != 0 ||
        FT_New_Memory_Face(g.lib, ttf.data(), static_cast<FT_Long>(ttf.size()), 0, &g.face) != 0 ||
        !FT_IS_SCALABLE(g.face)) {
        *error = "not a scalable font";
        return false;
    }
    // Pixel height from the highest ascender to the lowest descender.
    const double units = static_cast<double>(g.face->ascender - g.face->descender);
    // The descender is normally negative, so units spans the full line. With ascender 1900,
    // descender -500, 2048 units per em and a height of 24, em is 24 * 2048 / 2400 = 20.48 and the
    // ascent below becomes 19.
    const double em = pixel_height * g.face->units_per_EM / units;
    // The size is in 1/64 points, and at 72 dpi a point equals a pixel.
    if (FT_Set_Char_Size(g.face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72) != 0) {
        *error = "size refused";
        return false;
    }
    const int ascent = static_cast<int>(std::lround(g.face->ascender * em / g.face->units_per_EM));

    VfFont font;
    font.first_char = first_char;
    font.char_height = pixel_height;
    std::vector<FT_UInt> indices;
    for (int i = 0; i < count; ++i) {
        const FT_ULong code = static_cast<FT_ULong>(first_char + i);
        const FT_UInt index = FT_Get_Char_Index(g.face, code);
        // Stored before the glyph is loaded so that indices and font.glyphs stay parallel even
        // when loading fails; the kerning loop uses one position for both.
        indices.push_back(index);
        VfGlyph glyph{};
        glyph.kerning_entry = -1;
        glyph.offset = static_cast<std::int32_t>(font.pixels.size());
        if (FT_Load_Glyph(g.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
            // An empty glyph keeps the later characters at their place, which is the character
            // code minus first_char.
            font.glyphs.push_back(glyph);
            continue;
        }
        const FT_GlyphSlot slot = g.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // Rounds 1/64 pixels to whole ones: 680 is 10.625 pixels and gives 712 >> 6 = 11.
        const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const int left = std::max(0, slot->bitmap_left);
        glyph.spacing = advance;
        // Wide enough for the advance and for ink reaching beyond it, which keeps x below the cell
        // width in the copy loop. Ink starting left of the pen is moved to column 0.
        glyph.byte_width = std::max(advance, left + static_cast<int>(bm.width));
        std::vector<std::uint8_t> cell(static_cast<std::size_t>(glyph.byte_width) * pixel_height, 0);
        for (unsigned int row = 0; row < bm.rows; ++row) {
            // bitmap_top is the height of the top row above the baseline: with ascent 19 and
            // bitmap_top 14 the first row lands at y = 5. Rows outside the cell are dropped.
            const int y = ascent - slot->bitmap_top + static_cast<int>(row);
            if (y < 0 || y >= pixel_height) {
                continue;
            }
            // The signed cast matters because pitch can be negative, and an unsigned product would
            // wrap.
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            for (unsigned int col = 0; col < bm.width; ++col) {
                const int x = left + static_cast<int>(col);
                // Scales 0..255 to 0..15 with rounding: 255 gives 15, 128 gives 8 and 8 gives 0.
                const int v = (src[col] * 15 + 127) / 255;
                cell[static_cast<std::size_t>(y) * glyph.byte_width + x] = static_cast<std::uint8_t>(v);
            }
        }
        font.pixels.insert(font.pixels.end(), cell.begin(), cell.end());
        font.glyphs.push_back(glyph);
    }
    font.default_width = font.glyphs.empty() ? pixel_height / 2 : font.glyphs[0].spacing;

    if (FT_HAS_KERNING(g.face)) {
        for (int a = 0; a < count; ++a) {
            for (int b = 0; b < count && b < 128; ++b) {
                FT_Vector delta;
                // FreeType wants its own glyph indices here, while the stored pair holds positions
                // within this font.
                if (FT_Get_Kerning(g.face, indices[a], indices[b], FT_KERNING_DEFAULT, &delta) != 0) {
                    continue;
                }
                const long px = (delta.x + 32) >> 6;
                if (px == 0 || px < -128 || px > 127 || a > 127) {
                    continue;
                }
                // The outer loop runs over the left glyph, so its pairs lie together and the first
                // one marks their start. Both positions stay below 128, so there are at most 16384
                // pairs and the entry fits 16 bits.
                if (font.glyphs[a].kerning_entry < 0) {
                    font.glyphs[a].kerning_entry = static_cast<std::int16_t>(font.kern_pairs.size());
                }
                font.kern_pairs.push_back(VfKernPair{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                    static_cast<std::int8_t>(px)});
            }
        }
    }
    *out = std::move(font);
    return true;
}

std::vector<std::uint8_t> serialise(const VfFont& font)
{
    std::vector<std::uint8_t> out;
    put_int(out, font.id);
    put_int(out, font.version);
    put_int(out, static_cast<std::int32_t>(font.glyphs.size()));
    put_int(out, font.first_char);
    put_int(out, font.default_width);
    put_int(out, font.char_height);
    put_int(out, static_cast<std::int32_t>(font.kern_pairs.size()));
    put_int(out, static_cast<std::int32_t>(font.kern_pairs.size() * 3));
    put_int(out, static_cast<std::int32_t>(font.glyphs.size() * 16));
    put_int(out, static_cast<std::int32_t>(font.pixels.size()));
    for (const VfKernPair& p : font.kern_pairs) {
        out.push_back(p.char1);
        out.push_back(p.char2);
        out.push_back(static_cast<std::uint8_t>(p.offset));
    }
    for (const VfGlyph& g : font.glyphs) {
        put_int(out, g.spacing);
        put_int(out, g.byte_width);
        put_int(out, g.offset);
        put_short(out, g.kerning_entry);
        // Fills the record up to 16 bytes: three 4-byte integers, the 2-byte entry and these two
        // bytes.
        put_short(out, 0);
    }
    out.insert(out.end(), font.pixels.begin(), font.pixels.end());
    return out;
}

bool read_file(const std::string& path, std::vector<std::uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // Replaces what the vector held; an empty file gives an empty vector and still counts as
    // success.
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open already puts the stream in a failed state, so this test covers the open as
    // well as the write.
    return static_cast<bool>(out);
}

VfFont fixed_width(int advance, int height)
{
    VfFont vf;
    vf.char_height = height;
    vf.default_width = advance;
    for (int i = 0; i < 95; ++i) {
        VfGlyph glyph;
        glyph.spacing = advance;
        glyph.byte_width = advance;
        // Cells follow each other without gaps. With advance 8 and height 16 a cell takes 128
        // bytes, so 'A', the glyph at position 33, starts at 4224 and the whole block is 12160
        // bytes.
        glyph.offset = i * advance * height;
        glyph.kerning_entry = -1;
        vf.glyphs.push_back(glyph);
    }
    vf.pixels.assign(static_cast<std::size_t>(95 * advance * height), 15);
    return vf;
}

} // namespace fontwriter
