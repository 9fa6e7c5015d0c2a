// The sample HTML/CSS screen drawn through the OpenGL back end (under an X
// server), read back from the screen.
#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/rocket_ui.h"

#include "io/timer.h"
#include "utils/unicode.h"

#include "gl_draw_fixture.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gl_draw_testing::GlDrawEnvironment;

TEST(RocketGl, TheSampleScreenShowsItsPanelAndPictureWhereTheyAreLaidOut)
{
    GlDrawEnvironment env;
    const std::string sample = kest::testing::sample_data_dir() + "/data/interface/";
    for (const char* name : {"markup/sample_screen.rml", "css/sample_screen.rcss", "sample_badge.png"}) {
        env.game().put(std::string("data/interface/") + name, kest::testing::read_file(sample + name));
    }
    ASSERT_NO_FATAL_FAILURE(env.start(640, 480));
    if (!Timer_inited) {
        timer_start();
    }
    const bool unicode = unicode_text_mode;
    unicode_text_mode = true;
    ASSERT_TRUE(qrtui::initialize());

    qrtui::Context* context = qrtui::GetContext("default");
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetDimensions().x, 640);
    qrtui::Document* document = context->LoadDocument("data/interface/markup/sample_screen.rml");
    ASSERT_NE(document, nullptr);
    document->Show();
    EXPECT_EQ(document->GetTitle(), "Sample screen");

    gl_draw_testing::gl_draw_clear(255, 0, 255);
    context->Update();
    context->Render();

    // The panel's box runs from (40, 30) over 220 x 120 pixels with its
    // padding; the picture sits at the padding's inner corner (50, 40).
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(env.pixel(45, 35), 0x20, 0x50, 0xC0, 4));
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(env.pixel(250, 140), 0x20, 0x50, 0xC0, 4));
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(env.pixel(55, 45), 230, 180, 40, 8));
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(env.pixel(72, 62), 230, 180, 40, 8));
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(env.pixel(76, 66), 0x20, 0x50, 0xC0, 4));
    // Around it the body's black.
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(env.pixel(20, 20), 0, 0, 0, 4));
    EXPECT_TRUE(gl_draw_testing::gl_draw_rgb_near(env.pixel(265, 100), 0, 0, 0, 4));

    qrtui::shutdown();
    unicode_text_mode = unicode;
}

} // namespace
