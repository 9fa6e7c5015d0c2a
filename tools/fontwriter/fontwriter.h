// Bitmap font writer: renders the characters of a TrueType font at a pixel
// height through FreeType into the engine's ".vf" glyph file layout (4-bit
// coverage per pixel, per-glyph advances and kerning pairs). The tests and
// the sample data make their bitmap fonts with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontwriter {

struct VfKernPair {
    std::uint8_t char1; // glyph index of the left character
    std::uint8_t char2; // glyph index of the right character
    std::int8_t offset; // added to the left character's advance
};

struct VfGlyph {
    std::int32_t spacing;    // advance to the next character
    std::int32_t byte_width; // width in pixels, one byte each
    std::int32_t offset;     // first byte in the pixel block
    std::int16_t kerning_entry; // first pair of this glyph, or -1
};

// A font in memory, field for field as the file stores it.
struct VfFont {
    std::int32_t id = 0x544e4656; // "VFNT"
    std::int32_t version = 0;
    std::int32_t first_char = 32;
    std::int32_t default_width = 0;
    std::int32_t char_height = 0;
    std::vector<VfKernPair> kern_pairs;
    std::vector<VfGlyph> glyphs;
    std::vector<std::uint8_t> pixels; // coverage 0..15
};

// Renders characters first_char .. first_char + count - 1 of the TrueType
// data at the pixel height (ascender to descender). False with a reason in
// error when FreeType refuses the data or the size.
bool render_truetype(const std::vector<std::uint8_t>& ttf, int pixel_height, int first_char, int count, VfFont* out,
    std::string* error);

// The 95 printable characters, each advance pixels wide and height high and
// fully covered: a font whose text sizes tests can count.
VfFont fixed_width(int advance, int height);

// The file bytes: ten little-endian header integers, then the kerning pairs
// (3 bytes each), the glyph records (16 bytes each) and the pixels.
std::vector<std::uint8_t> serialise(const VfFont& font);

bool read_file(const std::string& path, std::vector<std::uint8_t>* bytes);
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace fontwriter
