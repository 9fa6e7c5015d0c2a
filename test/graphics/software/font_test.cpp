// Fonts through the file layer and the recording back end: the fonts table,
// bitmap fonts (with damaged files refused), TrueType fonts through the path
// renderer, measuring and drawing.
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/util/UniformBufferManager.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "utils/unicode.h"

#include "fontwriter.h"
#include "game_folder.h"
#include "gr_recorder.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using font::FontManager;
using kest::testing::GrRecorder;

// System font from which the tests render their own bitmap fonts. If it cannot be read, font_bytes
// returns an empty string and SetUp skips the test.
const char* const Font_test_ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Renders the TrueType file into a serialised bitmap font of the given pixel height. The default
// range is 95 characters from 32, that is 32 to 126, the printable ASCII set. A failed read or
// render gives an empty string, so callers can test for failure with empty().
std::string font_bytes(int height, int first = 32, int count = 95)
{
    std::vector<std::uint8_t> ttf;
    if (!fontwriter::read_file(Font_test_ttf, &ttf)) {
        return {};
    }
    fontwriter::VfFont vf;
    std::string error;
    if (!fontwriter::render_truetype(ttf, height, first, count, &vf, &error)) {
        return {};
    }
    const auto bytes = fontwriter::serialise(vf);
    return std::string(bytes.begin(), bytes.end());
}

// What a material reports for 8-bit coverage textures.
int aabitmap_type()
{
    material m;
    m.set_texture_type(TEX_TYPE_AABITMAP);
    return m.get_texture_type();
}

// Overwrites four bytes in little-endian order, lowest byte first: -3 becomes FD FF FF FF. The
// cast to unsigned keeps the shift well defined for negative values. Indexing is unchecked, so at
// + 3 must lie inside the string.
void put_le32(std::string& bytes, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
    }
}

// Sets the current language's first special character for the guard's
// lifetime, whatever happens in between.
class ScopedFirstSpecialChar {
public:
    // The initialiser list runs before the body, so the old value is saved before it is
    // overwritten.
    explicit ScopedFirstSpecialChar(int first) : m_saved(lcl_first_special_char) { lcl_first_special_char = first; }
    ~ScopedFirstSpecialChar() { lcl_first_special_char = m_saved; }
    // A copy would restore the saved value a second time, possibly in the middle of another
    // guard's lifetime.
    ScopedFirstSpecialChar(const ScopedFirstSpecialChar&) = delete;
    ScopedFirstSpecialChar& operator=(const ScopedFirstSpecialChar&) = delete;

private:
    int m_saved;
};

// Sets up the globals that font code relies on: bitmap manager, uniform buffers, path renderer,
// language list and a recorder in place of a real back end. A test first puts its files into the
// folder, then calls start(), then initialises the fonts.
struct FontTest : ::testing::Test {
    // Also tells TearDown whether SetUp got past its skip check; it is null after a skip.
    std::unique_ptr<kest::testing::ScopedExceptionMode> exceptions;
    std::unique_ptr<kest::testing::GameFolder> folder;
    std::unique_ptr<GrRecorder> rec;
    // Copy of the global language list, which fonts extend while loading; TearDown puts it back so
    // that tests do not affect each other.
    std::vector<language_record> savedLanguages;

    void SetUp() override
    {
        // This probe comes before any global is touched. GTEST_SKIP leaves SetUp, but TearDown
        // still runs, so nothing may need undoing at this point.
        if (font_bytes(10).empty()) {
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        }
        exceptions = std::make_unique<kest::testing::ScopedExceptionMode>();
        folder = std::make_unique<kest::testing::GameFolder>();
        rec = std::make_unique<GrRecorder>(800, 600);
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
        // Created before the path renderer, and in TearDown destroyed after it.
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        graphics::paths::PathRenderer::init();
        savedLanguages = Lcl_languages;
        // Two languages with empty character lists make the expected lists small: each loaded font
        // adds one entry to each language.
        Lcl_languages.clear();
        Lcl_languages.emplace_back();
        std::strcpy(Lcl_languages[0].lang_name, "English");
        Lcl_languages.emplace_back();
        std::strcpy(Lcl_languages[1].lang_name, "German");
        gr_set_color_rgb(255, 255, 255);
    }

    void TearDown() override
    {
        // After a skipped SetUp there is nothing to close or restore, and savedLanguages is still
        // empty, so carrying on would wipe the global language list.
        if (!exceptions) {
            return;
        }
        // Fonts go first, while the path renderer, the bitmap manager and the recorder they were
        // built on still exist. The rest follows in roughly the reverse order of SetUp.
        font::fonts_close();
        FontManager::close();
        graphics::paths::PathRenderer::shutdown();
        uniform_buffer_manager.reset();
        bm_close();
        // Replaces the interface whose record pointer refers to gr_screen with an empty one.
        bm_set_graphics_interface(bm_graphics_interface());
        rec.reset();
        folder.reset();
        Lcl_languages = savedLanguages;
        exceptions.reset();
    }

    // Writes font01.vf up to font0n.vf with heights 10, 14, 20 and 12. The table has four entries,
    // so n must not exceed 4. Tests rely on these numbers, for example font index 2 being 20 high.
    void putFonts(int n)
    {
        static const int heights[] = {10, 14, 20, 12};
        for (int i = 0; i < n; ++i) {
            folder->put("data/fonts/font0" + std::to_string(i + 1) + ".vf", font_bytes(heights[i]));
        }
    }
    void putTtf()
    {
        folder->put("data/fonts/DejaVuSans.ttf", kest::testing::read_file(Font_test_ttf));
    }
    // A fatal assertion only leaves the function it stands in, so tests wrap this call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void start() { ASSERT_EQ(folder->start(), 0); }
};

TEST_F(FontTest, BuiltInTableLoadsThreeBitmapFonts)
{
    // No fonts.tbl is put into the folder, so fonts_init has to fall back on its built-in table.
    putFonts(3);
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    ASSERT_EQ(FontManager::fontCount(), 3);
    EXPECT_EQ(FontManager::getCurrentFontIndex(), 0);
    EXPECT_EQ(FontManager::getFont(1)->getName(), "font02.vf");
    EXPECT_EQ(FontManager::getFont(2)->getType(), font::VFNT_FONT);
    EXPECT_FLOAT_EQ(FontManager::getFont(2)->getHeight(), 20.0f);
    // Font 0 is current after fonts_init, hence its height of 10.
    EXPECT_EQ(gr_font_height(), 10);
    EXPECT_EQ(font::font_index_by_name("font03.vf"), 2);
    // Lookup by name is case-sensitive, and a miss gives -1.
    EXPECT_EQ(font::font_index_by_name("FONT03.VF"), -1);
    // Each bitmap font extended the (empty) language lists.
    EXPECT_EQ(Lcl_languages[1].special_char_indexes, (std::vector<ubyte>{0, 0, 0}));
}

TEST_F(FontTest, TheSampleDataHoldsTheBuiltInFonts)
{
    for (const char* name : {"font01.vf", "font02.vf", "font03.vf"}) {
        const std::string bytes = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/fonts/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        folder->put(std::string("data/fonts/") + name, bytes);
    }
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    EXPECT_EQ(FontManager::fontCount(), 3);
}

TEST_F(FontTest, FewerThanThreeFontsIsFatal)
{
    putFonts(2);
    // This table lists two fonts, one short of the required three, although both files exist and
    // load.
    folder->put_table("fonts.tbl", "#Fonts\n$Font: font01.vf\n$Font: font02.vf\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_THROW(font::fonts_init(), os::dialogs::ErrorException);
}

TEST_F(FontTest, DamagedBitmapFontsAreRefused)
{
    // Four glyphs, 'A' to 'D', keep the file small and make a count of 5 already too large.
    const std::string good = font_bytes(12, 65, 4);
    ASSERT_FALSE(good.empty());
    // Takes the low byte of the kerning size, which is the whole size as long as the kerning data
    // is shorter than 256 bytes.
    const std::int32_t kernSize = static_cast<std::int32_t>(static_cast<unsigned char>(good[28]));
    // The glyph records start after the 40-byte header and the kerning data. Each is 16 bytes
    // long, with the width at +4, the pixel offset at +8 and the kerning entry at +12.
    const std::size_t glyphs = 40 + static_cast<std::size_t>(kernSize);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Each call patches a fresh copy of the good file, so a case differs from it in one field and
    // a refusal can be traced to that field.
    auto with = [&good](std::size_t at, std::int32_t v) {
        std::string b = good;
        put_le32(b, at, v);
        return b;
    };
    // Skips one 16-byte record to reach the pixel offset of the second glyph.
    cases.push_back({"glyph offset past the pixels", with(glyphs + 16 + 8, 1 << 20)});
    cases.push_back({"negative glyph width", with(glyphs + 4, -3)});
    cases.push_back({"glyph wider than the pixels", with(glyphs + 4, 1 << 16)});
    cases.push_back({"glyph rows past the pixels", with(20, 4000)});
    cases.push_back({"more glyphs than records", with(8, 5)});
    // Multiplied by the 16-byte record size this count no longer fits in 32 bits, so a size check
    // done in int would overflow.
    cases.push_back({"huge glyph count", with(8, 0x7fffffff)});
    cases.push_back({"blocks past the end", with(36, 1 << 24)});
    cases.push_back({"negative pixel size", with(36, -1)});
    cases.push_back({"kerning entry past the pairs", with(glyphs + 12, 1000)});
    // The header stays intact here and only the data is 10 bytes short; the next case ends inside
    // the 40-byte header itself.
    cases.push_back({"truncated", good.substr(0, good.size() - 10)});
    cases.push_back({"header only", good.substr(0, 20)});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        folder->put("data/fonts/bad" + std::to_string(i) + ".vf", cases[i].bytes);
    }
    // The undamaged file is the control: it shows that the refusals come from the patches and not
    // from the generated font.
    folder->put("data/fonts/good.vf", good);
    ASSERT_NO_FATAL_FAILURE(start());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Called directly, the loader reports a bad file by returning null; the warning belongs to
        // the table parser, tested below.
        EXPECT_EQ(font::vfnt_load(("bad" + std::to_string(i) + ".vf").c_str()), nullptr) << cases[i].what;
    }
    auto ok = font::vfnt_load("good.vf");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->num_chars, 4);
    EXPECT_EQ(ok->atlas_w, 64);
    EXPECT_TRUE(bm_is_valid(ok->atlas_bitmap));
    // This font was loaded without the FontManager, so the test releases the atlas bitmap itself.
    bm_release(ok->atlas_bitmap, true);

    // In a table a refused file is the entry's warning.
    folder->put_table("broken-fnt.tbm", "#Fonts\n$Font: bad0.vf\n#End\n");
    EXPECT_THROW(font::fonts_parse_table("broken-fnt.tbm"), os::dialogs::WarningException);
    // fonts_init was not called in this test, so the refused entry leaves the list empty.
    EXPECT_EQ(FontManager::fontCount(), 0);
}

TEST_F(FontTest, BitmapFontsMeasureByLines)
{
    putFonts(3);
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    const font::MVFont* f = FontManager::getFont(0);
    // Starting from -1 makes an output that was never written fail the comparisons.
    float w = -1, h = -1;
    struct Case {
        const char* text;
        float lines;
    };
    // A final newline opens no further line: "A\n" is 10 high and "\n\n" is 20. An empty string
    // still counts as one line. TrueType fonts treat the final newline differently, as a later
    // test shows.
    for (const Case c : {Case{"", 1}, Case{"A\n", 1}, Case{"A\nB", 2}, Case{"\n\n", 2}}) {
        f->getStringSize(c.text, -1, RESIZE_NONE, &w, &h);
        EXPECT_FLOAT_EQ(h, 10.0f * c.lines) << c.text;
    }
    // A null text has no height at all, unlike the empty string with its one line.
    f->getStringSize(nullptr, -1, RESIZE_NONE, &w, &h);
    EXPECT_FLOAT_EQ(h, 0.0f);
    // Characters outside the glyphs count their default width.
    f->getStringSize("\x01", -1, RESIZE_NONE, &w, &h);
    EXPECT_FLOAT_EQ(w, static_cast<float>(static_cast<const font::VFNTFont*>(f)->getFontData()->default_width));
    // A limited length stops after that many characters.
    float all, two;
    // One repeated letter gives equal advances, so two of four characters must be exactly half the
    // width. The height pointer may be null.
    f->getStringSize("WWWW", -1, RESIZE_NONE, &all, nullptr);
    f->getStringSize("WWWW", 2, RESIZE_NONE, &two, nullptr);
    EXPECT_FLOAT_EQ(two * 2, all);
    int iw, ih;
    gr_measure_string(&iw, &ih, "WWWW");
    EXPECT_EQ(iw, static_cast<int>(all));
}

TEST_F(FontTest, SixtyCharactersDrawInTwoBatches)
{
    putFonts(3);
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    // Drops what was recorded during start-up, so the indices below count from gr_string's first
    // call.
    rec->clear();
    const std::string text(60, 'x');
    gr_string(10.0f, 10.0f, text.c_str(), RESIZE_NONE);
    const auto draws = rec->calls_of("op_render_primitives");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->i(1), PRIM_TYPE_TRIS);
    // Argument 4 is the vertex count. A glyph takes two triangles, 6 vertices, so 300 is a full
    // batch of 50 glyphs and the remaining 10 give 60.
    EXPECT_EQ(draws[0]->i(4), 300);
    EXPECT_EQ(draws[1]->i(4), 60);
    EXPECT_EQ(draws[0]->mat->get_texture_type(), aabitmap_type());
    EXPECT_EQ(rec->calls_of("op_push_debug_group")[0]->s(0), "Render string");

    // Quads are a line tall and clipped to the clip area with matching
    // texture coordinates.
    rec->clear();
    gr_set_clip_area(0, 0, 800, 15, RESIZE_NONE);
    rec->clear();
    // Unclipped, this glyph would span y 10 to 20. The 15-row clip area ends at row 14, which is
    // where the bottom edge must land.
    gr_string(0.0f, 10.0f, "x", RESIZE_NONE);
    const auto clipped = rec->calls_of("op_render_primitives");
    ASSERT_EQ(clipped.size(), 1u);
    const auto verts = clipped[0]->vertices<float>();
    // Argument 6 is a byte offset into the vertex data, converted here to an index into floats.
    const std::size_t at = static_cast<std::size_t>(clipped[0]->i(6)) / sizeof(float);
    // A vertex is four floats, position then texture coordinates, so at + 1 is the first vertex's
    // y and at + 5 the second's.
    const float y1 = verts[at + 1], y2 = verts[at + 5];
    EXPECT_FLOAT_EQ(y1, 10.0f);
    EXPECT_FLOAT_EQ(y2, 14.0f);
}

TEST_F(FontTest, FormattedStringsStopAt2046Characters)
{
    putFonts(3);
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    rec->clear();
    const std::string text(3000, 'x');
    gr_string_formatted(0, 0, "%s", text.c_str());
    std::size_t vertices = 0;
    // A long text is split into several draws, so the vertex counts are added up.
    for (const auto* c : rec->calls_of("op_render_primitives")) {
        vertices += static_cast<std::size_t>(c->i(4));
    }
    // Glyphs beyond the right clip edge are dropped; count what was formatted.
    EXPECT_LE(vertices, 2046u * 6u);
    // Without this lower bound, drawing nothing would pass the limit check too.
    EXPECT_GT(vertices, 0u);
}

TEST_F(FontTest, TrueTypeEntriesAreNamedAndShareTheirBytes)
{
    putFonts(3);
    putTtf();
    // The first entry gives no size and gets 8, as its default name shows. fonts_init reads this
    // table after the three built-in fonts, so the entries become fonts 3 and 4.
    folder->put_table("extra-fnt.tbm",
        "#Fonts\n$TrueType: DejaVuSans.ttf\n$TrueType: DejaVuSans.ttf\n+Size: 12\n+Tab width: 30\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    ASSERT_EQ(FontManager::fontCount(), 5);
    auto* f8 = static_cast<font::NVGFont*>(FontManager::getFont(3));
    auto* f12 = static_cast<font::NVGFont*>(FontManager::getFont(4));
    EXPECT_EQ(f8->getName(), "DejaVuSans.ttf-8");
    EXPECT_EQ(f12->getName(), "DejaVuSans.ttf-12");
    EXPECT_EQ(f8->getType(), font::NVG_FONT);
    EXPECT_NE(f8->getHandle(), f12->getHandle());
    EXPECT_FLOAT_EQ(f12->getTabWidth(), 30.0f);
    EXPECT_NE(f8->getSpecialCharacterFont(), nullptr) << "font01.vf by default";
    EXPECT_GT(f12->getHeight(), 11.99f);
    // The size covers the span from ascender to descender, so subtracting the descender gives 12
    // up to rounding.
    EXPECT_NEAR(f12->getAscender() - f12->getDescender(), 12.0f, 0.01f);

    // The same entry again is a duplicate default name.
    folder->put_table("dup-fnt.tbm", "#Fonts\n$TrueType: DejaVuSans.ttf\n#End\n");
    EXPECT_THROW(font::fonts_parse_table("dup-fnt.tbm"), os::dialogs::WarningException);
    EXPECT_EQ(FontManager::fontCount(), 5);
}

TEST_F(FontTest, TrueTypeTextMeasuresAndDrawsThroughThePathRenderer)
{
    putFonts(3);
    putTtf();
    folder->put_table("tt-fnt.tbm", "#Fonts\n$TrueType: DejaVuSans.ttf\n+Name: Sans\n+Size: 16\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    const int index = font::font_index_by_name("Sans");
    ASSERT_EQ(index, 3);
    FontManager::setCurrentFontByIndex(index);
    auto* f = static_cast<font::NVGFont*>(FontManager::getCurrentFont());

    float w = -1, h = -1;
    // Empty text has no width but keeps the height of one line.
    f->getStringSize("", -1, RESIZE_NONE, &w, &h);
    EXPECT_FLOAT_EQ(w, 0.0f);
    EXPECT_FLOAT_EQ(h, f->getHeight());
    f->getStringSize("A\n", -1, RESIZE_NONE, &w, &h);
    EXPECT_FLOAT_EQ(h, 2 * f->getHeight()) << "a trailing newline adds a line";
    float ab, a, b;
    f->getStringSize("AB", -1, RESIZE_NONE, &ab, nullptr);
    f->getStringSize("A\tB", -1, RESIZE_NONE, &w, nullptr);
    f->getStringSize("A", -1, RESIZE_NONE, &a, nullptr);
    f->getStringSize("B", -1, RESIZE_NONE, &b, nullptr);
    // The entry sets no tab width, so the default of 20 applies. The parts around the tab are
    // measured separately and added up.
    EXPECT_FLOAT_EQ(w, a + 20.0f + b);

    rec->clear();
    gr_string(5.0f, 5.0f, "Hi there", RESIZE_NONE);
    const auto passes = rec->calls_of("op_render_nanovg");
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0]->i(1), PRIM_TYPE_TRIS);
    // Eight characters, but the space draws nothing: 7 glyphs with 6 vertices each, 42 in one
    // pass.
    EXPECT_EQ(passes[0]->i(4), 7 * 6);
    EXPECT_EQ(passes[0]->mat->get_texture_type(), aabitmap_type());
    const auto groups = rec->calls_of("op_push_debug_group");
    ASSERT_GE(groups.size(), 2u);
    // Group 0 is opened by gr_string itself; the TrueType renderer's group is nested in it.
    EXPECT_EQ(groups[1]->s(0), "Render TTF string");
}

TEST_F(FontTest, SpecialCharactersComeFromTheBitmapFontAfterTheText)
{
    putFonts(3);
    putTtf();
    folder->put_table("tt-fnt.tbm", "#Fonts\n$TrueType: DejaVuSans.ttf\n+Name: Sans\n+Size: 16\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    FontManager::setCurrentFontByIndex(3);
    // The guard must outlive the drawing calls, because the threshold is read from the global
    // while text is rendered.
    const ScopedFirstSpecialChar special(120); // 'x' onwards is special
    rec->clear();
    gr_string(0.0f, 0.0f, "ab" "x", RESIZE_NONE);
    // The recorded names keep call order, so comparing the positions of the first match shows
    // which kind was drawn first.
    const auto names = rec->names();
    const auto nanovg = std::find(names.begin(), names.end(), "op_render_nanovg");
    const auto quads = std::find(names.begin(), names.end(), "op_render_primitives");
    ASSERT_NE(nanovg, names.end());
    ASSERT_NE(quads, names.end());
    EXPECT_LT(nanovg - names.begin(), quads - names.begin());

    // Only special characters: no vector text, the frame still ends.
    rec->clear();
    gr_string(0.0f, 0.0f, "xyz", RESIZE_NONE);
    EXPECT_EQ(rec->count("op_render_nanovg"), 0u);
    EXPECT_FALSE(graphics::paths::PathRenderer::instance->inFrame());
    // Special characters are drawn one at a time, so three of them give three calls instead of one
    // batch.
    EXPECT_EQ(rec->count("op_render_primitives"), 3u);

    // A segment ends at the length limit or before a tab. A tab at the very start counts as a
    // segment of its own with length 1, so a caller stepping by this length still advances; only
    // empty text gives 0.
    EXPECT_EQ(font::nvg_font_segment_length("abcdef", 3), 3u);
    EXPECT_EQ(font::nvg_font_segment_length("ab\tcd", 10), 2u);
    EXPECT_EQ(font::nvg_font_segment_length("\tcd", 10), 1u);
    EXPECT_EQ(font::nvg_font_segment_length("", 0), 0u);
}

TEST_F(FontTest, SpecialCharacterWithoutASpecialFontClosesTheFrameBeforeTheReport)
{
    putFonts(3);
    putTtf();
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    // A font created directly gets no special characters font, whereas a table entry receives
    // font01.vf by default.
    font::NVGFont* bare = FontManager::createTrueTypeFont("DejaVuSans.ttf", 16.0f);
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->getSpecialCharacterFont(), nullptr);
    bare->setName("bare");
    FontManager::setCurrentFont(bare);
    const ScopedFirstSpecialChar special(120);

    rec->clear();
    // Caught by hand rather than with EXPECT_THROW because the message has to name the font.
    try {
        gr_string(0.0f, 0.0f, "ab" "x" "cd", RESIZE_NONE);
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Font bare has no special characters font!"), std::string::npos)
            << e.what();
    }
    // An open frame would outlive the exception and be found by the next text drawn, so it has to
    // be closed before the report is raised.
    EXPECT_FALSE(graphics::paths::PathRenderer::instance->inFrame());
    // Every group but gr_string's own, which the report's exception skips, is closed.
    const auto pushed = rec->calls_of("op_push_debug_group");
    ASSERT_GE(pushed.size(), 2u);
    EXPECT_EQ(pushed[1]->s(0), "Render TTF string");
    EXPECT_EQ(rec->count("op_pop_debug_group") + 1, pushed.size());
    EXPECT_EQ(rec->count("op_render_primitives"), 0u);

    float w = 0.0f;
    // Measuring meets the same missing font and raises the same kind of error, not just drawing.
    EXPECT_THROW(bare->getStringSize("x", -1, RESIZE_NONE, &w, nullptr), os::dialogs::ErrorException);
}

TEST_F(FontTest, LanguageListsGrowForEachNewFont)
{
    // The fourth file is on disk, but the built-in table loads just three fonts, leaving font04.vf
    // for the extra table.
    putFonts(4);
    Lcl_languages.emplace_back();
    std::strcpy(Lcl_languages[2].lang_name, "Polish");
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    ASSERT_EQ(FontManager::fontCount(), 3);
    // Shortens the lists to 2, 1 and 0 entries although three fonts are loaded, so that the next
    // font has gaps to fill.
    Lcl_languages[0].special_char_indexes = {10, 20};
    Lcl_languages[1].special_char_indexes = {10};
    Lcl_languages[2].special_char_indexes.clear();
    folder->put_table("four-fnt.tbm", "#Fonts\n$Font: font04.vf\n+Language: German\n+Special Character Index: 99\n#End\n");
    ASSERT_EQ(folder->start(), 0);
    font::fonts_parse_table("four-fnt.tbm");
    ASSERT_EQ(FontManager::fontCount(), 4);
    // English lacks index 2, which is filled with its entry for font 0, 10. The new font's own
    // entry is 0, because the table names only German.
    EXPECT_EQ(Lcl_languages[0].special_char_indexes, (std::vector<ubyte>{10, 20, 10, 0}));
    // Here index 1 is missing as well and becomes 176, index 2 copies entry 0, and the new font
    // gets the 99 from its table entry.
    EXPECT_EQ(Lcl_languages[1].special_char_indexes, (std::vector<ubyte>{10, 176, 10, 99}));
    // An empty list starts with 0 at index 0, then 176, and index 2 copies that 0.
    EXPECT_EQ(Lcl_languages[2].special_char_indexes, (std::vector<ubyte>{0, 176, 0, 0}));

    // An out-of-range default index warns.
    folder->put_table("five-fnt.tbm", "#Fonts\n$Font: font01.vf\n+Default Special Character Index: 300\n#End\n");
    ASSERT_EQ(folder->start(), 0);
    // The lists hold ubyte values, so 300 cannot be stored.
    EXPECT_THROW(font::fonts_parse_table("five-fnt.tbm"), os::dialogs::WarningException);
}

TEST_F(FontTest, EntriesOfOneFileShareTheirDataAndTablesNameFonts)
{
    putFonts(3);
    folder->put_table("fonts.tbl",
        "#Fonts\n$Font: font01.vf\n+Name: Small\n$Font: font02.vf\n$Font: font01.vf\n+Name: Again\n"
        "+Top offset: 2\n+Bottom offset: 3\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    ASSERT_EQ(FontManager::fontCount(), 3);
    auto* a = static_cast<font::VFNTFont*>(FontManager::getFont(0));
    auto* b = static_cast<font::VFNTFont*>(FontManager::getFont(2));
    // Pointer equality: both entries use one loaded copy of font01.vf, while name and offsets
    // belong to the entry. Changing the shared data through one font would therefore affect the
    // other.
    EXPECT_EQ(a->getFontData(), b->getFontData());
    EXPECT_EQ(a->getName(), "Small");
    EXPECT_FLOAT_EQ(b->getHeight(), 2.0f + 10.0f + 3.0f);

    // Font references in other tables: a number or a name.
    struct Case {
        const char* line;
        int index;
        bool warns;
    };
    // Index 7 is past the three loaded fonts. The -1 in the warning rows is never compared, since
    // those calls throw.
    for (const Case c : {Case{"2\n", 2, false}, Case{"Again\n", 2, false}, Case{"7\n", -1, true},
             Case{"Nothing\n", -1, true}}) {
        // The parser is given a writable local copy, which stays alive until font_parse_index has
        // read it.
        char text[64];
        std::snprintf(text, sizeof(text), "%s", c.line);
        reset_parse_position(text);
        if (c.warns) {
            EXPECT_THROW(font_parse_index(), os::dialogs::WarningException) << c.line;
        } else {
            EXPECT_EQ(font_parse_index(), c.index) << c.line;
        }
    }
}

TEST_F(FontTest, MeasuringWithoutAFontAndTruncating)
{
    int w = 0, h = 0;
    // With no font loaded, measuring falls back to 16 by 16 for this text instead of failing.
    gr_measure_string(&w, &h, "anything");
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(gr_font_height(), 16);

    putFonts(3);
    ASSERT_NO_FATAL_FAILURE(start());
    font::fonts_init();
    char text[64] = "A rather long piece of text to shorten";
    // Shortens the text in place and returns the resulting width, with the dots included in the
    // 60-pixel limit.
    const int width = font_truncate_to_width(text, sizeof(text), 60);
    EXPECT_LE(width, 60);
    const std::size_t len = std::strlen(text);
    // Fatal, since a shorter text would make the pointer below start before the buffer.
    ASSERT_GE(len, 3u);
    EXPECT_STREQ(text + len - 3, "...");
    char fits[16] = "Hi";
    gr_measure_string(&w, nullptr, fits);
    // Text that already fits is left untouched, and its measured width is returned.
    EXPECT_EQ(font_truncate_to_width(fits, sizeof(fits), 200), w);
    EXPECT_STREQ(fits, "Hi");
}

} // namespace
