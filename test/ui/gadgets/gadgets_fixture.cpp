/*
 * Puts the gadget tests on input, clocks and files that only the test controls. The free functions
 * record key and mouse events, which take effect when `frame()` has the window run a pass, while
 * `advance()` moves the time. `SetUp()` resets the input, writes the fonts and opens the window; a
 * test that draws then adds its pictures and calls `start()`, which loads them and puts the
 * recorder in place. The drawing queries read that recorder, so they need `start()` first.
 * `TearDown()` works without it as well.
 */
#include "gadgets_fixture.h"

#include "bmpman/bmpman.h"
#include "alphacolors/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "graphics/util/UniformBufferManager.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"

#include "fontwriter.h"
#include "imagewriters.h"
#include "input_test_support.h"

namespace ui_testing {

void reset_input()
{
    input_test::environment();
    // Keys left down by an earlier test come up before the flush, so that nothing of them stays
    // queued.
    for (int key : {KEY_LCTRL, KEY_LSHIFT, KEY_SPACEBAR, KEY_ENTER}) {
        keyboard_mark_key(key, 0);
    }
    keyboard_flush();
    keyboard_mark_numlock(false);
    mouse_record_button(MOUSE_BIT_LEFT, 0);
    mouse_record_motion(0, 0, 0, 0);
    stamp_ticker = 2;
    // Two samples settle the button's edges from earlier tests.
    ui_mouse_sample();
    ui_mouse_sample();
}

void move_mouse(int x, int y)
{
    mouse_record_motion(x, y, 0, 0);
}

void press_left()
{
    mouse_record_button(MOUSE_BIT_LEFT, 1);
}

void release_left()
{
    mouse_record_button(MOUSE_BIT_LEFT, 0);
}

void key_down(int key)
{
    keyboard_mark_key(key, 1);
}

void key_up(int key)
{
    keyboard_mark_key(key, 0);
}

void tap(int key)
{
    key_down(key);
    key_up(key);
}

// Both clocks move by the same amount, so a delay comes out the same whichever of them it is
// measured on.
void advance(int ms)
{
    input_test::advance_ms(static_cast<std::uint64_t>(ms));
    stamp_ticker += ms;
}

std::string png_picture(int w, int h)
{
    imagewriters::PngImage image;
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.colour = imagewriters::PNG_RGBA;
    // Four samples a pixel, alpha included, so 30 x 20 pixels take 2400.
    image.samples.assign(static_cast<std::size_t>(w * h * 4), 200);
    return imagewriters::png_encode(image);
}

void GadgetWorld::SetUp()
{
    reset_input();
    m_folder = std::make_unique<kest::testing::GameFolder>();
    const auto font = fontwriter::serialise(fontwriter::fixed_width(8, 16));
    // The font table wants three fonts; only the first is used.
    for (const char* name : {"font01.vf", "font02.vf", "font03.vf"}) {
        m_folder->put(std::string("data/fonts/") + name, std::string(font.begin(), font.end()));
    }
    window.init_window();
    window.open_window(0, 0, 640, 480);
}

void GadgetWorld::put_picture(const std::string& name, int w, int h)
{
    m_folder->put("data/interface/" + name + ".png", png_picture(w, h));
}

// A failed assertion only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
// stop the test as well.
void GadgetWorld::start()
{
    ASSERT_EQ(m_folder->start(), 0);
    m_recorder = std::make_unique<kest::testing::GrRecorderWithFonts>(1024, 768);
    font::FontManager::setCurrentFontByIndex(0);
    colors_table_init();
    uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    graphics::paths::PathRenderer::init();
    gr_screen.line_width = 1.0f;
    // Set last, so that `TearDown()` shuts down the renderer and the buffers only if they were set
    // up.
    m_started = true;
}

void GadgetWorld::TearDown()
{
    window.close_window();
    // These go while the recorder is still there as the graphics back end.
    if (m_started) {
        graphics::paths::PathRenderer::shutdown();
        uniform_buffer_manager.reset();
    }
    m_recorder.reset();
    m_folder.reset();
    reset_input();
}

std::vector<hud_testing::DrawnBitmap> GadgetWorld::drawn_pictures() const
{
    return hud_testing::drawn_bitmaps(*m_recorder);
}

std::vector<int> GadgetWorld::drawn_string_lengths() const
{
    std::vector<int> out;
    for (const auto* call : m_recorder->calls_of("op_render_primitives")) {
        // Each string is one call, and each character is two triangles of 6 vertices, so a count
        // of 24 means 4 characters. Other shapes drawn through the same operation would be counted
        // too.
        out.push_back(static_cast<int>(call->i(4)) / 6);
    }
    return out;
}

} // namespace ui_testing
