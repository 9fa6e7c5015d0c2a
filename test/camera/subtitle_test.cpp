// Subtitles built on the recording back end with fixed-width bitmap fonts, so
// that every line's width follows from its length: where text and image go,
// the timing fields, the colours, variables in the text, fonts during
// centring, and what copies and releases do with the image.
#include "camera/camera.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "sexp/sexp_variables.h"

#include "fontwriter.h"
#include "game_folder.h"
#include "gr_recorder_fonts.h"
#include "imagewriters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every character `advance` pixels wide and `height` high.
std::string fixed_width_font(int advance, int height)
{
    const auto bytes = fontwriter::serialise(fontwriter::fixed_width(advance, height));
    return std::string(bytes.begin(), bytes.end());
}

std::string png(int width, int height)
{
    imagewriters::PngImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.samples.assign(static_cast<std::size_t>(width * height * 4), 200);
    return imagewriters::png_encode(image);
}

// Font 0: 8 by 16 pixels per character, font 1: 10 by 20, font 2: 6 by 12.
// The screen is 1024 by 768 with a centred area of 800 by 600 at (112, 84).
class Subtitle : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<kest::testing::GameFolder>();
        m_folder->put("data/fonts/font01.vf", fixed_width_font(8, 16));
        m_folder->put("data/fonts/font02.vf", fixed_width_font(10, 20));
        m_folder->put("data/fonts/font03.vf", fixed_width_font(6, 12));
        m_folder->put("data/effects/face.png", png(64, 80));
        m_folder->put("data/effects/portrait_of_the_commander_1.png", png(4, 4));
        ASSERT_EQ(m_folder->start(), 0);

        m_recorder = std::make_unique<kest::testing::GrRecorderWithFonts>(1024, 768);
        ASSERT_EQ(font::FontManager::fontCount(), 3);
        gr_screen.center_x = 112;
        gr_screen.center_y = 84;
        gr_screen.center_width = 800;
        gr_screen.center_height = 600;
        sexp_variables_reset();
    }

    void TearDown() override
    {
        sexp_variables_reset();
        m_recorder.reset();
        m_folder.reset();
    }

    static subtitle make(int x, int y, const char* text, const char* image, bool center_x = false,
        bool center_y = false, int width = 0, int height = 0, int font = -1)
    {
        return subtitle(x, y, text, image, 3.0f, 0.5f, nullptr, font, center_x, center_y, width, height, false);
    }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    std::unique_ptr<kest::testing::GrRecorderWithFonts> m_recorder;
};

} // namespace

TEST_F(Subtitle, PlacementWithoutCentring)
{
    const struct {
        int x, y;
        int image_x, image_y;
    } cases[] = {
        {10, 20, 122, 104},
        // Negative offsets count from the right and bottom edges.
        {-100, -50, 112 + 800 - 100, 84 + 600 - 50},
        {0, 0, 112, 84},
    };
    for (const auto& c : cases) {
        const subtitle s = make(c.x, c.y, "Hello", "face", false, false);
        EXPECT_EQ(s.image_position.x, c.image_x) << c.x;
        EXPECT_EQ(s.image_position.y, c.image_y) << c.y;
        // Without centring the text starts at the image's corner.
        EXPECT_EQ(s.text_position.x, c.image_x);
        EXPECT_EQ(s.text_position.y, c.image_y);
    }
}

TEST_F(Subtitle, CentringMeasuresTextBesideImage)
{
    // One line of 15 characters: 120 pixels; the image is 64 by 80.
    const subtitle both = make(0, 0, "xxxxxxxxxxxxxxx", "face", true, true);
    ASSERT_EQ(both.lines.size(), 1u);
    EXPECT_EQ(both.image_position.x, (800 - 184) / 2 + 112);
    EXPECT_EQ(both.image_position.y, (600 - 80) / 2 + 84);
    EXPECT_EQ(both.text_position.x, both.image_position.x + 64);
    EXPECT_EQ(both.text_position.y, both.image_position.y);
    EXPECT_EQ(both.image_width, 0);

    // Three lines of 16 pixels next to the 80-pixel image: the image decides
    // the height. Centring one axis places the other by its offset.
    const subtitle three = make(0, -10, "xxxxxxxxxxxxxxxxxxxx yyyyyyyyyyyyyyyyyyyy zzzzzzzzzzzzzzzzzzzz", "face", true,
        false, 170);
    ASSERT_EQ(three.lines.size(), 3u);
    EXPECT_EQ(three.image_position.x, (800 - (160 + 170)) / 2 + 112);
    EXPECT_EQ(three.image_position.y, 84 + 600 - 10);
    EXPECT_EQ(three.text_position.x, three.image_position.x + 170);
    EXPECT_EQ(three.image_width, 170);

    const subtitle three_high = make(0, 0, "xxxxxxxxxxxxxxxxxxxx yyyyyyyyyyyyyyyyyyyy zzzzzzzzzzzzzzzzzzzz", "face",
        false, true, 170);
    EXPECT_EQ(three_high.image_position.y, (600 - 80) / 2 + 84);
    EXPECT_EQ(three_high.image_position.x, 112);
    EXPECT_EQ(three_high.text_position.x, 112 + 170);

    const subtitle text_only = make(0, 0, "xxxxxxxxxxxxxxxxxxxx yyyyyyyyyyyyyyyyyyyy zzzzzzzzzzzzzzzzzzzz", nullptr,
        false, true, 170);
    EXPECT_EQ(text_only.image_position.y, (600 - 48) / 2 + 84);

    // Odd remainders truncate toward zero, also for a subtitle wider than
    // the area.
    const subtitle wide = make(0, 0, std::string(101, 'x').c_str(), nullptr, true, false, 900);
    EXPECT_EQ(wide.image_position.x, (800 - 808) / 2 + 112);
}

TEST_F(Subtitle, TextIsBrokenAtTheWidthAndAtSixtyFourLines)
{
    // Width 0 breaks at 200 pixels: 25 characters of font 0.
    const subtitle narrow = make(0, 0, "aaaaaaaaaa bbbbbbbbbb cccccccccc", nullptr);
    EXPECT_EQ(narrow.lines, (std::vector<std::string>{"aaaaaaaaaa bbbbbbbbbb", "cccccccccc"}));

    std::string many;
    for (int i = 0; i < 70; ++i) {
        many += "word" + std::to_string(i) + " ";
    }
    const subtitle cut = make(0, 0, many.c_str(), nullptr, false, false, 50);
    ASSERT_EQ(cut.lines.size(), 64u);
    EXPECT_EQ(cut.lines.front(), "word0");
    EXPECT_EQ(cut.lines.back(), "word63");
}

TEST_F(Subtitle, TimesColoursAndEmptyRecords)
{
    const subtitle timed = subtitle(0, 0, "Hi", nullptr, -3.0f, -0.5f, nullptr, -1, false, false, 0, 0, true);
    EXPECT_FLOAT_EQ(timed.display_seconds, 3.0f);
    EXPECT_FLOAT_EQ(timed.fade_seconds, 0.5f);
    EXPECT_FLOAT_EQ(timed.start_time, 0.0f);
    EXPECT_FLOAT_EQ(timed.end_time, 4.0f);
    EXPECT_TRUE(timed.draw_after_shading);
    // The default colour: opaque white as an alpha colour.
    EXPECT_EQ(timed.color.is_alphacolor, 1);
    EXPECT_EQ(timed.color.ac_type, 1);
    EXPECT_EQ(timed.color.red + timed.color.green + timed.color.blue, 3 * 255);
    EXPECT_EQ(timed.color.alpha, 255);
    EXPECT_EQ(timed.color.screen_sig, gr_screen.signature);

    gr_color red;
    gr_color_init_rgb(&red, 255, 0, 0);
    red.screen_sig = 77;
    const subtitle coloured = subtitle(0, 0, "Hi", nullptr, 1.0f, 0.0f, &red, -1, false, false, 0, 0, false);
    EXPECT_EQ(coloured.color.screen_sig, 77);
    EXPECT_EQ(coloured.color.red, 255);
    EXPECT_EQ(coloured.color.green, 0);

    // Both given and empty: nothing is applied.
    const subtitle empty = make(10, 10, "", "");
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.image_handle, -1);
    EXPECT_FLOAT_EQ(empty.end_time, -1.0f);
    EXPECT_FLOAT_EQ(empty.display_seconds, -1.0f);
    EXPECT_EQ(empty.color.is_alphacolor, 0);
    EXPECT_EQ(empty.color.red + empty.color.green + empty.color.blue, 0);
    EXPECT_EQ(empty.color.alpha, 255);
    EXPECT_EQ(empty.image_position.x, 0);
    const subtitle plain;
    EXPECT_EQ(plain.color.is_alphacolor, 0);
    EXPECT_EQ(plain.color.magic, empty.color.magic);
    EXPECT_EQ(plain.image_handle, -1);
    EXPECT_FLOAT_EQ(plain.start_time, -1.0f);

    // A null text does not end construction early.
    const subtitle no_text = make(10, 10, nullptr, "");
    EXPECT_TRUE(no_text.lines.empty());
    EXPECT_EQ(no_text.color.is_alphacolor, 1);
    EXPECT_FLOAT_EQ(no_text.end_time, 4.0f);
    EXPECT_EQ(no_text.image_position.x, 122);
}

TEST_F(Subtitle, VariablesInTheTextAreReplaced)
{
    sexp_add_variable("Alpha 1", "leader", SEXP_VARIABLE_STRING);
    const subtitle s = make(0, 0, "Follow $leader", nullptr);
    EXPECT_EQ(s.lines, (std::vector<std::string>{"Follow Alpha 1"}));
}

TEST_F(Subtitle, ImagesLoadOrStayAbsent)
{
    const subtitle missing = make(0, 0, "Text", "nothing_here");
    EXPECT_EQ(missing.image_handle, -1);
    EXPECT_STREQ(missing.image_name, "");

    const subtitle s = make(0, 0, nullptr, "face");
    ASSERT_GE(s.image_handle, 0);
    EXPECT_STREQ(s.image_name, "face");

    // The bitmap manager takes the first 31 characters and drops the
    // extension; the record keeps those 31 characters as its name.
    const subtitle long_name = make(0, 0, nullptr, "portrait_of_the_commander_1.png.backup");
    ASSERT_GE(long_name.image_handle, 0);
    EXPECT_STREQ(long_name.image_name, "portrait_of_the_commander_1.png");
}

TEST_F(Subtitle, FontNumberDuringCentring)
{
    font::FontManager::setCurrentFontByIndex(2);
    // Font 1 measures the line (10 pixels a character) and font 2 is current
    // again afterwards.
    const subtitle own = make(0, 0, "xxxxxxxxxx", nullptr, true, true, 0, 0, 1);
    EXPECT_EQ(own.font_number, 1);
    EXPECT_EQ(own.image_position.x, (800 - 100) / 2 + 112);
    EXPECT_EQ(own.image_position.y, (600 - 20) / 2 + 84);
    EXPECT_EQ(font::FontManager::getCurrentFontIndex(), 2);

    // -1 measures with the current font and leaves it current.
    const subtitle current = make(0, 0, "xxxxxxxxxx", nullptr, true, true);
    EXPECT_EQ(current.image_position.x, (800 - 60) / 2 + 112);
    EXPECT_EQ(font::FontManager::getCurrentFontIndex(), 2);

    // A number that names no font (a client reads it from a message) is
    // refused in every build: the current font measures and is stored.
    for (const bool centred : {true, false}) {
        const int warnings = warning_count;
        const subtitle bad = make(0, 0, "xxxxxxxxxx", nullptr, centred, centred, 0, 0, 3);
        EXPECT_EQ(bad.font_number, -1);
        EXPECT_EQ(warning_count, warnings + 1);
        EXPECT_EQ(font::FontManager::getCurrentFontIndex(), 2);
        if (centred) {
            EXPECT_EQ(bad.image_position.x, (800 - 60) / 2 + 112);
        }
    }
}

TEST_F(Subtitle, CopiesOwnALoadOfTheImage)
{
    auto original = std::make_unique<subtitle>(make(0, 0, "Text", "face", true, true));
    const int handle = original->image_handle;
    ASSERT_GE(handle, 0);
    {
        subtitle copy(*original);
        EXPECT_EQ(copy.lines, original->lines);
        EXPECT_EQ(copy.image_handle, handle);
        EXPECT_STREQ(copy.image_name, "face");
        EXPECT_EQ(copy.text_position.x, original->text_position.x);
        EXPECT_FLOAT_EQ(copy.end_time, original->end_time);

        // An explicit release followed by the destructor gives up one load,
        // never the original's.
        copy.release();
        EXPECT_EQ(copy.image_handle, -1);
        EXPECT_TRUE(copy.lines.empty());
    }
    EXPECT_TRUE(bm_is_valid(handle));

    // Assigning over a subtitle with an image gives up that image's load;
    // assigning a subtitle to itself changes nothing.
    subtitle target = make(0, 0, nullptr, "portrait_of_the_commander_1");
    const int other = target.image_handle;
    ASSERT_GE(other, 0);
    target = *original;
    EXPECT_FALSE(bm_is_valid(other));
    target = static_cast<const subtitle&>(target);
    EXPECT_EQ(target.image_handle, handle);

    subtitle no_image = make(0, 0, "Only text", nullptr);
    target = no_image;
    EXPECT_EQ(target.image_handle, -1);
    EXPECT_STREQ(target.image_name, "");
    EXPECT_EQ(target.lines, (std::vector<std::string>{"Only text"}));

    original.reset();
    EXPECT_FALSE(bm_is_valid(handle));
}
