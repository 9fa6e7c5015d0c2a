/*
 * Renders the printable ASCII characters of an installed TrueType font and checks the result
 * twice, first as a VfFont in memory and then as the bytes that serialise makes of it. The
 * expected sizes and offsets in the bytes are computed from the same VfFont, so the checks hold
 * for different versions of the font. Input that is no font must be refused with an error text.
 */
#include "fontwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

const char* const Fontwriter_ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Reads four bytes, lowest first: 95, 0, 0, 0 gives 95. The top byte is made unsigned before its
// shift, because 128 or more shifted by 24 does not fit an int. The caller must leave four bytes
// from at.
std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

TEST(Fontwriter, RendersPrintableAsciiIntoTheGlyphFileLayout)
{
    std::vector<std::uint8_t> ttf;
    if (!fontwriter::read_file(Fontwriter_ttf, &ttf)) {
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    fontwriter::VfFont font;
    std::string error;
    // Height 14 and 95 characters from code 32, so a glyph's index is its code minus 32: 'W' (87)
    // is glyph 55.
    ASSERT_TRUE(fontwriter::render_truetype(ttf, 14, 32, 95, &font, &error)) << error;
    ASSERT_EQ(font.glyphs.size(), 95u);
    EXPECT_EQ(font.char_height, 14);
    EXPECT_EQ(font.default_width, font.glyphs[0].spacing);

    for (const auto& g : font.glyphs) {
        EXPECT_GE(g.byte_width, g.spacing);
        // A glyph takes byte_width times 14 pixels from its offset, one byte each, and must end
        // inside the shared pixel array.
        EXPECT_LE(static_cast<std::size_t>(g.offset) + static_cast<std::size_t>(g.byte_width) * 14, font.pixels.size());
    }
    EXPECT_TRUE(std::all_of(font.pixels.begin(), font.pixels.end(), [](std::uint8_t v) { return v <= 15; }));
    // 'W' has ink, the space has none.
    const auto& w = font.glyphs['W' - 32];
    EXPECT_GT(std::count_if(font.pixels.begin() + w.offset, font.pixels.begin() + w.offset + w.byte_width * 14,
                  [](std::uint8_t v) { return v >= 8; }),
        10);
    const auto& sp = font.glyphs[0];
    EXPECT_TRUE(std::all_of(font.pixels.begin() + sp.offset, font.pixels.begin() + sp.offset + sp.byte_width * 14,
        [](std::uint8_t v) { return v == 0; }));

    // Kerning pairs grouped by the left glyph, right glyphs ascending; each
    // glyph's entry points at its first pair.
    for (std::size_t i = 1; i < font.kern_pairs.size(); ++i) {
        const auto& a = font.kern_pairs[i - 1];
        const auto& b = font.kern_pairs[i];
        EXPECT_TRUE(a.char1 < b.char1 || (a.char1 == b.char1 && a.char2 < b.char2));
    }
    for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
        // A negative entry means that no pair has this glyph on the left.
        const int entry = font.glyphs[g].kerning_entry;
        if (entry >= 0) {
            EXPECT_EQ(font.kern_pairs[entry].char1, g);
            EXPECT_TRUE(entry == 0 || font.kern_pairs[entry - 1].char1 != g);
        }
    }

    const auto bytes = fontwriter::serialise(font);
    const std::size_t pairs = font.kern_pairs.size();
    // The file is a 40-byte header, 3 bytes per kerning pair, 16 bytes per glyph (1520 for 95) and
    // then the pixels.
    ASSERT_EQ(bytes.size(), 40 + pairs * 3 + 95 * 16 + font.pixels.size());
    EXPECT_EQ(le32(bytes, 8), 95);
    EXPECT_EQ(le32(bytes, 12), 32);
    EXPECT_EQ(le32(bytes, 20), 14);
    EXPECT_EQ(le32(bytes, 24), static_cast<std::int32_t>(pairs));
    EXPECT_EQ(le32(bytes, 28), static_cast<std::int32_t>(pairs * 3));
    EXPECT_EQ(le32(bytes, 32), 95 * 16);
    EXPECT_EQ(le32(bytes, 36), static_cast<std::int32_t>(font.pixels.size()));
    // The glyph records follow the pairs, so that of 'W' starts 55 * 16 = 880 bytes after them.
    const std::size_t glyph33 = 40 + pairs * 3 + ('W' - 32) * 16;
    EXPECT_EQ(le32(bytes, glyph33), w.spacing);
    EXPECT_EQ(le32(bytes, glyph33 + 8), w.offset);
}

TEST(Fontwriter, RefusesWhatIsNoFont)
{
    fontwriter::VfFont font;
    std::string error;
    EXPECT_FALSE(fontwriter::render_truetype(std::vector<std::uint8_t>(100, 7), 12, 32, 95, &font, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
