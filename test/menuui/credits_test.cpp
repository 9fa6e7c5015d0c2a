// The credits table: clamped settings, the staff heading of the first table
// only, and the text wrapped to the credits area's width, or to the wrapper's
// line buffer without a font.
#include "menuui/credits.h"

#include "parse/string_utils.h"

#include "table_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every character 10 pixels wide: 48 characters fill the low-resolution text
// area.
bool ten_pixels_each(const char*, int length, float* width)
{
    *width = 10.0f * static_cast<float>(length);
    return true;
}

// The parsed credits and the width function are globals, so they are reset on both sides of each
// test.
class CreditsTable : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        credits_reset();
        set_text_width_function(ten_pixels_each);
    }
    void TearDown() override
    {
        set_text_width_function(nullptr);
        credits_reset();
        TableTest::TearDown();
    }

    // Reads the text as the table of that name; the log.
    std::string read(const std::string& name, const std::string& contents)
    {
        put_table(name, contents);
        // Must follow put_table, so that the index includes the file just written.
        index_tables();
        // A fatal failure inside a helper only leaves that helper, so it has to be checked for
        // here before parsing.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        kest::testing::LogCapture log;
        credits_parse_table(name.c_str());
        return log.text();
    }
};

TEST_F(CreditsTable, SettingsAreClampedToUsableValues)
{
    // The start index is held to the range 0 to images - 1 only when there are images: with 4
    // images 7 becomes 3 and -2 becomes 0, but with none the 2 stays.
    const struct {
        const char* table;
        float scroll_rate;
        int num_images;
        int start_index;
        float display_time;
    } cases[] = {
        {"$Text scroll rate: 0\n", 0.01f, 0, 0, 9.0f},
        {"$Text scroll rate: 22.5\n", 22.5f, 0, 0, 9.0f},
        {"$Number of Images: 4\n$Start Image Index: 7\n", 15.0f, 4, 3, 9.0f},
        {"$Number of Images: 4\n$Start Image Index: -2\n", 15.0f, 4, 0, 9.0f},
        {"$Number of Images: 0\n$Start Image Index: 2\n", 15.0f, 0, 2, 9.0f},
        {"$Artworks display time: -3\n", 15.0f, 0, 0, 0.01f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Without this, settings from the previous case would remain wherever the next table
        // leaves them out.
        credits_reset();
        read("credits.tbl", c.table);
        EXPECT_FLOAT_EQ(Credits_scroll_rate, c.scroll_rate);
        EXPECT_EQ(Credits_num_images, c.num_images);
        EXPECT_EQ(Credits_artwork_index, c.start_index);
        EXPECT_FLOAT_EQ(Credits_artwork_display_time, c.display_time);
    }

    credits_reset();
    // The unknown position is only logged; parsing goes on and still finds the text after it.
    const std::string log = read("credits.tbl", "$Music: Theme\n$QRT Credits position: Middle\nDone\n");
    EXPECT_STREQ(Credits_music_name, "Theme");
    EXPECT_NE(log.find("Unknown credits position mode \"Middle\"."), std::string::npos) << log;
    ASSERT_EQ(Credit_texts.size(), 1u);
    EXPECT_EQ(Credit_texts[0], "Done\n");
}

TEST_F(CreditsTable, OnlyTheFirstTableGetsTheStaffHeading)
{
    // Reading stops at #End. Being first does not by itself bring the heading: the tables of both
    // wrapping tests are also read first, and expect none.
    read("credits.tbl", "Design:\nAnn\n\nCode:\nBo\n#End\nnot shown\n");
    read("extra-crd.tbm", "Design:\nCy\n");
    ASSERT_EQ(Credit_texts.size(), 2u);
    EXPECT_EQ(Credit_texts[0], "ORIGINAL BRANNOCK STAFF:\n\n\nDesign:\nAnn\n\nCode:\nBo\n");
    EXPECT_EQ(Credit_texts[1], "Design:\nCy\n");
}

TEST_F(CreditsTable, WideLinesWrapAndEachPieceEndsItsLine)
{
    const std::string word(30, 'w');
    // A word is 300 pixels wide and two with a space are 610, beyond the 480 available, so each
    // word gets its own line.
    read("credits.tbl", "$Text scroll rate: 20\n" + word + " " + word + " " + word + "\nshort\n");
    ASSERT_EQ(Credit_texts.size(), 1u);
    EXPECT_EQ(Credit_texts[0], word + "\n" + word + "\n" + word + "\nshort\n");
}

TEST_F(CreditsTable, LongLineWithoutAFontIsBrokenWithAWarning)
{
    // No font is current: no line ever reaches the width, so the wrapper's
    // line buffer ends each piece.
    set_text_width_function(nullptr);
    const std::string log = read("credits.tbl", std::string(1100, 'c') + "\nshort\n");
    EXPECT_NE(log.find("A line of this text is longer than 511 bytes"), std::string::npos) << log;
    ASSERT_EQ(Credit_texts.size(), 1u);
    // 1100 = 511 + 511 + 78, and the line after it is not joined to the last piece.
    EXPECT_EQ(Credit_texts[0],
        std::string(511, 'c') + "\n" + std::string(511, 'c') + "\n" + std::string(78, 'c') + "\nshort\n");
}

TEST_F(CreditsTable, NoFileNameIsALoggedParseError)
{
    kest::testing::LogCapture log;
    credits_parse_table(nullptr);
    const std::string text = log.text();
    EXPECT_NE(text.find("Error message = Invalid filename."), std::string::npos) << text;
    EXPECT_TRUE(Credit_texts.empty());
    // The flag is expected to be set even though this call read no text.
    EXPECT_TRUE(Credits_parsed_first_table);
}

} // namespace
