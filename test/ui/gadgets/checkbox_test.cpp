// Checkboxes toggled by the mouse and by keys, and the dot slider set by the
// mouse along it.
#include "gadgets_fixture.h"

#include "io/key.h"

#include <gtest/gtest.h>

namespace {

using namespace ui_testing;

class Checkboxes : public GadgetWorld {
protected:
    void SetUp() override
    {
        GadgetWorld::SetUp();
        // The box covers x and y from 10 to 26 and starts unchecked.
        box.create(&window, "Sound", 10, 10, 16, 16, false);
    }

    UI_CHECKBOX box;
    UI_DOT_SLIDER_NEW slider;
};

TEST_F(Checkboxes, HeldSpaceTogglesOnceOnRelease)
{
    box.take_selection();
    key_down(KEY_SPACEBAR);
    frame();
    EXPECT_FALSE(box.checked);
    // While the key is held, further passes must neither toggle the box nor report a click.
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_FALSE(box.checked);
        EXPECT_FALSE(box.clicked);
    }
    key_up(KEY_SPACEBAR);
    frame();
    EXPECT_TRUE(box.checked);
    EXPECT_TRUE(box.clicked);
    frame();
    EXPECT_TRUE(box.checked);
    EXPECT_FALSE(box.clicked);
}

// The first press is let go beside the box and changes nothing; the second shows that the press
// alone does not toggle it either.
TEST_F(Checkboxes, MouseClickTogglesOnlyWhenReleasedOverTheBox)
{
    move_mouse(15, 15);
    press_left();
    frame();
    move_mouse(100, 100);
    release_left();
    frame();
    EXPECT_FALSE(box.checked);

    move_mouse(15, 15);
    press_left();
    frame();
    EXPECT_FALSE(box.checked);
    release_left();
    frame();
    EXPECT_TRUE(box.checked);
}

// The callback lambda captures nothing, so it finds the box and its counter here; the test sets
// both before use.
UI_CHECKBOX* Vetoed_box = nullptr;
int Veto_calls = 0;

TEST_F(Checkboxes, UserFunctionClearingClickedKeepsTheState)
{
    Vetoed_box = &box;
    Veto_calls = 0;
    box.user_function = [] {
        ++Veto_calls;
        Vetoed_box->clicked = false;
    };
    box.assign_hotkey(KEY_S);
    box.take_selection(); // a key press counts as a click only with focus
    tap(KEY_S);
    EXPECT_EQ(frame(), 0) << "the hotkey is used up";
    // One more pass shows that the callback is not run again for the same key press.
    frame();
    EXPECT_EQ(Veto_calls, 1);
    EXPECT_FALSE(box.checked);
}

TEST_F(Checkboxes, DotSliderTakesThePositionUnderTheDraggedPointer)
{
    slider.create(&window, 100, 50, 5, 10, 20);
    move_mouse(125, 55);
    press_left();
    frame();
    EXPECT_EQ(slider.pos, 2);
    // Dots are 10 pixels wide from x 100, so 125 gives (125 - 100) / 10 = 2 and 149 gives 4.
    // Pointers beyond either end are held to 4 or 0 while the button stays down. The last case
    // leaves 0, so the later move to 135, which would mean 3, could not go unnoticed.
    const int cases[][2] = {{400, 4}, {50, 0}, {149, 4}, {100, 0}};
    for (const auto& c : cases) {
        move_mouse(c[0], 55);
        frame();
        EXPECT_EQ(slider.pos, c[1]) << c[0];
    }
    release_left();
    frame();
    move_mouse(135, 55);
    frame();
    EXPECT_EQ(slider.pos, 0) << "the pointer alone sets nothing";
}

} // namespace
