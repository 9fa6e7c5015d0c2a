// One frame drawn on a window graphics start-up opened: a clear, a line, a
// filled rectangle and a line of text, checked pixel by pixel, then the frame
// end with its per-frame resets.
#include "graphics/startup/frame.h"
#include "graphics/startup/startup.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/paths/path_shapes.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "graphics/util/UniformBufferManager.h"

#include "executor/Executor.h"
#include "graphics/opengl/gl_loader.h"
#include "scripting/scripting.h"

#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using startup_testing::StartUpTest;

// Takes window coordinates with y counted from the top, while OpenGL counts rows from the bottom.
// At a height of 480, y 450 reads row 480 - 1 - 450 = 29.
std::array<std::uint8_t, 4> pixel_at(int x, int y)
{
    std::array<std::uint8_t, 4> rgba = {};
    kgl::glReadPixels(x, gr_screen.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The bytes are promoted to int before the subtraction, so 0 - 255 gives -255 and not a wrapped
// byte. A difference of exactly 8 per channel still passes.
bool near(const std::array<std::uint8_t, 4>& p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
}

TEST_F(StartUpTest, OneFrameWithAClearALineARectangleAndText)
{
    copy_sample_data();
    ASSERT_NO_FATAL_FAILURE(start_files());
    // The sample points below are fixed window pixels, such as (600, 450), so the mode must be at
    // least that large. RESIZE_NONE keeps the drawing calls in the same coordinates.
    set_setting("VideocardMv2open", "OGL -(640x480)x32 bit");
    ASSERT_TRUE(start_graphics());
    font::fonts_init();

    gr_screen.op_set_clear_color(0, 0, 96);
    gr_screen.op_clear();
    gr_set_color_rgb(255, 0, 0);
    gr_draw_line_int(10, 20, 300, 20, RESIZE_NONE);
    gr_set_color_rgb(0, 255, 0);
    gr_fill_rect(50, 100, 100, 50, RESIZE_NONE);
    gr_set_color_rgb(255, 255, 255);
    font::FontManager::setCurrentFontByIndex(0);
    gr_string(400, 300, "Hello", RESIZE_NONE);

    // Nothing has been presented yet, so the frame's pixels are read from the back buffer.
    kgl::glReadBuffer(GL_BACK);
    EXPECT_TRUE(near(pixel_at(600, 450), 0, 0, 96)) << "the clear colour";
    // The line is anti-aliased: across the rows around it, its red adds up
    // to one fully covered pixel.
    int red = 0;
    // The clear colour has no red, so only the line adds to the sum. A line split evenly over two
    // rows would give about 128 + 127 = 255.
    for (int y = 16; y <= 24; ++y) {
        red += pixel_at(150, y)[0];
    }
    EXPECT_NEAR(red, 255, 16) << "the line";
    EXPECT_TRUE(near(pixel_at(150, 40), 0, 0, 96)) << "below the line";
    EXPECT_TRUE(near(pixel_at(100, 125), 0, 255, 0)) << "inside the rectangle";
    // The rectangle starts at x 50 and is 100 wide, so x 160 lies about 10 pixels past its right
    // edge.
    EXPECT_TRUE(near(pixel_at(160, 125), 0, 0, 96)) << "right of the rectangle";

    int lit = 0;
    for (int y = 300; y < 300 + gr_font_height(); ++y) {
        for (int x = 400; x < 460; ++x) {
            const auto p = pixel_at(x, y);
            // The clear colour fails on all three channels, its blue being 96, so a pixel counts
            // when the white text covers more than about half of it.
            lit += (p[0] > 128 && p[1] > 128 && p[2] > 128) ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20) << "the text's pixels";

    // The frame end runs the frame's queued work and resets the per-frame
    // state before it presents.
    int ran = 0;
    executor::OnFrameExecutor->post([&ran] {
        ++ran;
        return executor::Executor::CallbackResult::Done;
    });
    // Both values differ from their reset state, so the checks after the frame end can see that
    // they were reset.
    Script_frame_value = 7;
    gr_matrix_uniforms_current = true;
    int presented = 0;
    // The wrapper counts the call and still runs the real hook, which it holds by value.
    const auto present = gr_screen.op_present_frame;
    gr_screen.op_present_frame = [&presented, present] {
        ++presented;
        present();
    };
    gr_present_frame();
    // The wrapper refers to the local counter, so it must leave the global screen before this test
    // returns and the fixture shuts graphics down.
    gr_screen.op_present_frame = present;
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Script_frame_value, 0);
    EXPECT_FALSE(gr_matrix_uniforms_current);
    EXPECT_EQ(uniform_buffer_manager->getUsedSize(), 0u);
    EXPECT_EQ(presented, 1);
}

TEST_F(StartUpTest, PopUpsHoldBackTheFrameHookOnly)
{
    copy_sample_data();
    ASSERT_NO_FATAL_FAILURE(start_files());
    set_setting("VideocardMv2open", "OGL -(640x480)x32 bit");
    ASSERT_TRUE(start_graphics());

    Popup_in_progress = true;
    Script_frame_value = 7;
    int ran = 0;
    executor::OnFrameExecutor->post([&ran] {
        ++ran;
        return executor::Executor::CallbackResult::Done;
    });
    gr_present_frame();
    // The fixture does not restore this flag, so it is cleared here, straight after the one call
    // that needs it.
    Popup_in_progress = false;
    EXPECT_EQ(Script_frame_value, 7) << "the hook and its reset wait";
    EXPECT_EQ(ran, 1) << "queued work runs";
}

} // namespace
