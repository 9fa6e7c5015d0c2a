// Popup text on the recording back end with bitmap fonts of known heights:
// where the title, the body lines and the "More" marker go in both
// resolution classes, which fonts and colours they take, and scrolling.
#include "popup/popup.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "localization/localize.h"

#include "fontwriter.h"
#include "game_folder.h"
#include "gr_recorder_fonts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const Popup_test_ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string popup_font_bytes(int height)
{
    std::vector<std::uint8_t> ttf;
    if (!fontwriter::read_file(Popup_test_ttf, &ttf)) {
        return {};
    }
    fontwriter::VfFont vf;
    std::string error;
    if (!fontwriter::render_truetype(ttf, height, 32, 95, &vf, &error)) {
        return {};
    }
    const auto bytes = fontwriter::serialise(vf);
    return std::string(bytes.begin(), bytes.end());
}

// One string the popup drew: its top edge, its length in characters and the
// red of its colour.
struct drawn_text {
    int y;
    int length;
    float red;
};

// Fonts 0 and 1 are 16 and 20 pixels high; body line k is k + 1 x's long, so
// a drawn string's length names its line.
class PopupText : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (popup_font_bytes(16).empty()) {
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        }
        m_folder = std::make_unique<kest::testing::GameFolder>();
        m_folder->put("data/fonts/font01.vf", popup_font_bytes(16));
        m_folder->put("data/fonts/font02.vf", popup_font_bytes(20));
        m_folder->put("data/fonts/font03.vf", popup_font_bytes(12));
        ASSERT_EQ(m_folder->start(), 0);
        m_saved_xstr = Xstr_inited;
        Xstr_inited = true;
        Popup_scroll_position = 0;
    }

    void TearDown() override
    {
        if (!m_folder) {
            return;
        }
        m_recorder.reset();
        m_folder.reset();
        Xstr_inited = m_saved_xstr;
        Popup_scroll_position = 0;
    }

    void start(int width, int height)
    {
        m_recorder = std::make_unique<kest::testing::GrRecorderWithFonts>(width, height);
        colors_table_init();
        ASSERT_EQ(font::FontManager::getFont(0)->getHeight(), 16.0f);
    }

    static popup_record lines(int n, const char* title = "")
    {
        popup_record record;
        std::snprintf(record.title, sizeof(record.title), "%s", title);
        record.nlines = n;
        for (int k = 0; k < n; ++k) {
            std::snprintf(record.msg_lines[k], sizeof(record.msg_lines[k]), "%s", std::string(k + 1, 'x').c_str());
        }
        return record;
    }

    std::vector<drawn_text> draw(const popup_record& record, int flags)
    {
        m_recorder->clear();
        popup_draw_text(&record, flags);
        std::vector<drawn_text> out;
        for (const auto* call : m_recorder->calls_of("op_render_primitives")) {
            const auto floats = call->vertices<float>();
            const std::size_t at = static_cast<std::size_t>(call->i(6)) / sizeof(float);
            out.push_back({static_cast<int>(floats.at(at + 1)), static_cast<int>(call->i(4)) / 6,
                call->mat->get_color().x});
        }
        return out;
    }

    static std::vector<int> ys(const std::vector<drawn_text>& texts)
    {
        std::vector<int> out;
        for (const drawn_text& t : texts) {
            out.push_back(t.y);
        }
        return out;
    }
    static std::vector<int> body_lines(const std::vector<drawn_text>& texts)
    {
        std::vector<int> out;
        for (const drawn_text& t : texts) {
            out.push_back(t.length - 1);
        }
        return out;
    }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    std::unique_ptr<kest::testing::GrRecorderWithFonts> m_recorder;
    bool m_saved_xstr = false;
};

float popup_red(const gr_color& colour)
{
    return static_cast<float>(colour.red) / 255.0f;
}

} // namespace

TEST_F(PopupText, LinesAreCentredVerticallyInTheLowResolutionArea)
{
    ASSERT_NO_FATAL_FAILURE(start(640, 480));
    // 162.5 - 3 x 16 / 2 = 138.5, rounded away from zero.
    const popup_record three = lines(3);
    EXPECT_EQ(ys(draw(three, 0)), (std::vector<int>{139, 155, 171}));
    EXPECT_EQ(popup_text_start_y(&three, 0), 139);
    EXPECT_EQ(ys(draw(three, POPUP_FLAG_TEXT_LOWERED)), (std::vector<int>{169, 185, 201}));
    EXPECT_EQ(font::FontManager::getCurrentFontIndex(), 0);

    // Eleven lines fit: no marker. Twelve: lines 0 to 10 and "More" ten
    // units per line that fits below the first, in its own colour.
    EXPECT_EQ(draw(lines(11), 0).size(), 11u);
    const auto more = draw(lines(12), 0);
    ASSERT_EQ(more.size(), 12u);
    EXPECT_EQ(body_lines(std::vector<drawn_text>(more.begin(), more.end() - 1)),
        (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    const int first_y = more.front().y;
    EXPECT_EQ(first_y, 75);
    EXPECT_EQ(more.back().y, first_y + 110);
    EXPECT_EQ(more.back().length, 4);
    EXPECT_FLOAT_EQ(more.back().red, popup_red(Color_bright_more_indicator));
    EXPECT_FLOAT_EQ(more.front().red, popup_red(Color_bright_blue));
}

TEST_F(PopupText, HighResolutionScrollsThroughNineteenLines)
{
    ASSERT_NO_FATAL_FAILURE(start(1024, 768));
    // What graphics start-up picks for this size.
    gr_screen.res = GR_1024;
    const popup_record record = lines(25);

    Popup_scroll_position = 6;
    const auto to_end = draw(record, 0);
    ASSERT_EQ(to_end.size(), 19u);
    EXPECT_EQ(body_lines(to_end).front(), 6);
    EXPECT_EQ(body_lines(to_end).back(), 24);

    Popup_scroll_position = 5;
    const auto with_more = draw(record, 0);
    ASSERT_EQ(with_more.size(), 20u);
    EXPECT_EQ(with_more[18].length - 1, 23);
    EXPECT_EQ(with_more.back().y, with_more.front().y + 190);

    // Scrolled past the end: the title alone.
    Popup_scroll_position = 25;
    const popup_record titled = lines(25, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    const auto title_only = draw(titled, POPUP_FLAG_TITLE);
    ASSERT_EQ(title_only.size(), 1u);
    EXPECT_EQ(title_only[0].length, 30);

    // Only when the lines do not all fit does the scroll position count.
    EXPECT_EQ(popup_first_shown_line(&titled), 25);
    const popup_record fits = lines(19);
    EXPECT_EQ(popup_first_shown_line(&fits), 0);
}

TEST_F(PopupText, TitleTakesItsFontAndColourFromTheFlags)
{
    ASSERT_NO_FATAL_FAILURE(start(640, 480));
    const popup_record record = lines(2, "xxxx");

    // Title in font 1 (20 high), then the body: 162.5 - (20 + 32) / 2.
    const auto texts = draw(record, POPUP_FLAG_TITLE | POPUP_FLAG_TITLE_SECOND_FONT | POPUP_FLAG_TITLE_RED |
                                        POPUP_FLAG_TITLE_WHITE | POPUP_FLAG_BODY_GREEN);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(ys(texts), (std::vector<int>{137, 157, 173}));
    EXPECT_FLOAT_EQ(texts[0].red, popup_red(Color_red));
    EXPECT_FLOAT_EQ(texts[1].red, popup_red(Color_green));
    EXPECT_EQ(font::FontManager::getCurrentFontIndex(), 0);

    // Font 0 for the title with 0x400 alone; the default colours.
    const auto plain = draw(record, POPUP_FLAG_TITLE);
    EXPECT_EQ(ys(plain), (std::vector<int>{139, 155, 171}));
    EXPECT_FLOAT_EQ(plain[0].red, popup_red(Color_bright_blue));

    // The body in font 1.
    EXPECT_EQ(ys(draw(record, POPUP_FLAG_BODY_SECOND_FONT)), (std::vector<int>{143, 163}));
}
