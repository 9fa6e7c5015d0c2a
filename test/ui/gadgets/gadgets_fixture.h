// The world the interface gadgets are tested in: SDL's offscreen video driver
// with the keyboard and mouse started, a clock and a game ticker that move
// only when a test says so, a game folder with a fixed-width font (8 x 16
// pixels a character) and the pictures a test writes, the recording back end
// under the bitmap manager, and one open 640 x 480 window. Input reaches the
// window as it would from SDL: the pointer is moved, the left button pressed
// and released, keys pressed and released, and frame() runs one input pass.
#pragma once

#include "ui/ui.h"

#include "game_folder.h"
#include "gr_recorder_fonts.h"
#include "hud_drawn_quads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui_testing {

// Makes the keyboard and mouse ready and empty, the pointer at (0, 0) with the
// left button up, the game ticker at 2 and Num Lock off.
void reset_input();
// The pointer moves to (x, y); the left button goes down or up.
void move_mouse(int x, int y);
void press_left();
void release_left();
// A key goes down (queued once) or comes up; tap does both.
void key_down(int key);
void key_up(int key);
void tap(int key);
// The clock and the game ticker move on by ms.
void advance(int ms);
// A picture of w x h pixels as data/interface/<name>.png.
std::string png_picture(int w, int h);

class GadgetWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One input pass of the window: the key no gadget used.
    int frame() { return window.run_input(); }
    void put_picture(const std::string& name, int w, int h);
    // Starts the bitmap manager and fonts after the pictures are in place.
    void start();

    kest::testing::GrRecorder& recorder() { return *m_recorder; }
    // Bitmaps drawn since the recorder was last cleared, font glyphs left out.
    std::vector<hud_testing::DrawnBitmap> drawn_pictures() const;
    // The lengths of the strings drawn since the recorder was last cleared.
    std::vector<int> drawn_string_lengths() const;

    UI_PANEL window;

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    std::unique_ptr<kest::testing::GrRecorderWithFonts> m_recorder;
    bool m_started = false;
};

} // namespace ui_testing
