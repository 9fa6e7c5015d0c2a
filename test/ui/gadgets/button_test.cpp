// Buttons, window texts, the item slider and the gadget ring, driven frame by
// frame; the refusal sound of disabled buttons and dot-slider ends on the
// loopback device.
#include "gadgets_fixture.h"

#include "playback_fixture.h"

#include "gamesnd/gamesnd.h"
#include "io/key.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ui_testing;

// The window from GadgetWorld is shared by all gadgets here. `button` covers x 10 to 40 and y 10
// to 30, so (15, 15) lies on it while (100, 100) and (300, 300) lie off it.
class Buttons : public GadgetWorld {
protected:
    void SetUp() override
    {
        // The base has to run first: it opens the window that `init_button` links into, and it
        // puts the pointer at (0, 0), which would undo the move below.
        GadgetWorld::SetUp();
        button.init_button(&window, 10, 10, 30, 20);
        move_mouse(15, 15);
    }

    UI_BUTTON button;
    // More gadgets a test may link into the window.
    UI_BUTTON second;
    UI_BUTTON third;
    UI_GADGET parent;
};

// Each `frame()` is one input pass, so the flags are checked pass by pass: the first pass after
// the press gives BF_JUST_PRESSED, a further pass with the button held gives BF_DOWN, and the
// click shows up only on the pass that sees the release.
TEST_F(Buttons, ClickComesOnReleaseOverTheButtonOnly)
{
    frame();
    EXPECT_TRUE(button.flags & BF_HIGHLIGHTED);
    press_left();
    frame();
    EXPECT_TRUE(button.flags & BF_JUST_PRESSED);
    EXPECT_FALSE(button.was_clicked());
    frame();
    EXPECT_TRUE(button.flags & BF_DOWN);
    EXPECT_FALSE(button.was_clicked());
    release_left();
    frame();
    EXPECT_TRUE(button.was_clicked());
    frame();
    EXPECT_FALSE(button.was_clicked()) << "a click lasts one pass";

    // Pressed over the button, released beside it: no click.
    press_left();
    frame();
    move_mouse(100, 100);
    release_left();
    frame();
    EXPECT_FALSE(button.was_clicked());
    EXPECT_TRUE(button.flags & BF_JUST_RELEASED);
}

// Fourteen passes run, 50 ms apart. The clock moves after each pass, so `t` is the time since the
// press when the pass runs. The press clicks at 0, the first repeat waits until 300, and later
// ones follow at 400, 500 and 600; the pass at 650 is only 50 ms after the last click and gives
// none.
TEST_F(Buttons, RepeatingButtonClicksAtThePressAfter300MsThenEvery100Ms)
{
    button.flags |= BF_REPEATS;
    press_left();
    std::vector<int> clicks;
    for (int t = 0; t <= 650; t += 50) {
        frame();
        if (button.was_clicked()) {
            clicks.push_back(t);
        }
        advance(50);
    }
    EXPECT_EQ(clicks, (std::vector<int>{0, 300, 400, 500, 600}));
}

TEST_F(Buttons, HotkeyClicksAtOnceAndAFocusedButtonTakesSpaceOrEnter)
{
    // With the pointer off the button, a click can come from the keyboard alone.
    move_mouse(300, 300);
    button.assign_hotkey(KEY_D);
    tap(KEY_D);
    frame();
    EXPECT_TRUE(button.was_clicked());

    // Space reaches a button only when it heeds focus and has it.
    tap(KEY_SPACEBAR);
    frame();
    EXPECT_FALSE(button.was_clicked());
    // Both steps are needed: the flag makes the button ignore focus, and without the selection
    // there is no focus to heed.
    button.flags &= ~BF_IGNORE_FOCUS;
    button.take_selection();
    for (int key : {KEY_SPACEBAR, KEY_ENTER}) {
        tap(key);
        frame();
        EXPECT_TRUE(button.was_clicked()) << key;
        // A pass without a key lets the click run out, so the next key has to bring about its own.
        frame();
    }
}

// Counted at namespace scope because the callback lambda captures nothing and cannot reach a local
// or a fixture member.
int Highlight_calls = 0;

TEST_F(Buttons, SkipFirstHighlightLeavesOutOnlyTheFirstCallback)
{
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        // Initialising again gives each round a button whose first highlight is still to come. The
        // flag has to be set after this call.
        button.init_button(&window, 10, 10, 30, 20);
        button.highlight_callback = [] { ++Highlight_calls; };
        if (skip) {
            button.flags |= BF_SKIP_FIRST_HIGHLIGHT_CALLBACK;
        }
        Highlight_calls = 0;
        std::vector<int> calls;
        // Each pass enters the button once and leaves it once. Three entries count up as 1, 2, 3;
        // with the first callback left out the same entries give 0, 1, 2.
        for (int pass = 0; pass < 3; ++pass) {
            move_mouse(15, 15);
            frame();
            frame(); // staying on the button calls nothing more
            calls.push_back(Highlight_calls);
            move_mouse(300, 300);
            frame();
        }
        EXPECT_EQ(calls, skip ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(Buttons, MissingPressedFrameDrawsNothingWhilePressed)
{
    // Only frames 0 and 1 are written, so the pressed state, index 2, has no picture. Both files
    // must be in place before `start()`.
    put_picture("btn0000", 30, 20);
    put_picture("btn0001", 30, 20);
    ASSERT_NO_FATAL_FAILURE(start());
    button.load_state_bitmaps("btn");
    // These two checks secure the setup: frame 1 loaded and frame 2 missing. Without them an empty
    // drawing could just mean that no picture was found at all.
    ASSERT_GE(button.bitmap_ids[1], 0);
    ASSERT_EQ(button.bitmap_ids[2], -1);

    press_left();
    frame();
    // Clearing right before the render leaves only this one drawing in the recorder.
    recorder().clear();
    window.render_window();
    EXPECT_TRUE(drawn_pictures().empty());

    release_left();
    frame();
    advance(100); // the pressed look lasts 100 ms
    recorder().clear();
    window.render_window();
    const auto drawn = drawn_pictures();
    ASSERT_EQ(drawn.size(), 1u);
    // The pointer still rests on the button after the release, so frame 1 is drawn, with its
    // corner at the button's own (10, 10).
    EXPECT_EQ(drawn[0].bitmap, button.bitmap_ids[1]);
    EXPECT_FLOAT_EQ(drawn[0].x0, 10.0f);
    EXPECT_FLOAT_EQ(drawn[0].y0, 10.0f);
}

// Text is checked by the length of each string drawn: "&Back" loses its mark and gives 4, "&"
// alone leaves nothing to draw, "Plain" gives 5, and "Hidden" is skipped because the button it is
// tied to is hidden.
TEST_F(Buttons, WindowTextsDropTheHotkeyMark)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(window.add_text("&Back", -1, 100, 100));
    ASSERT_TRUE(window.add_text("&", -1, 100, 120));
    ASSERT_TRUE(window.add_text("Plain", -1, 100, 140));
    ASSERT_TRUE(window.add_text("Hidden", -1, 100, 160, &button));
    button.hide_gadget();
    recorder().clear();
    window.render_texts();
    EXPECT_EQ(drawn_string_lengths(), (std::vector<int>{4, 5}));
}

// The gadgets of a window form a closed ring in both directions, entered at `first_gadget`. It
// starts as button, second, third, in the order of their initialisation.
TEST_F(Buttons, RingUnlinksAndAppends)
{
    second.init_button(&window, 0, 0, 1, 1);
    third.init_button(&window, 0, 0, 1, 1);
    ASSERT_EQ(window.first_gadget, &button);

    // Taking out the head moves `first_gadget` on to the next gadget and closes the ring around
    // the gap. The removed gadget points to itself, a ring of one.
    button.unlink();
    EXPECT_EQ(window.first_gadget, &second);
    EXPECT_EQ(second.next, &third);
    EXPECT_EQ(third.next, &second);
    EXPECT_EQ(button.next, &button);

    // Linking again puts the gadget at the end, which in a ring is the place just before the head;
    // the head itself stays `second`.
    button.link_to_window();
    EXPECT_EQ(window.first_gadget, &second);
    EXPECT_EQ(window.first_gadget->prev, &button);
    EXPECT_EQ(button.next, &second);

    parent.init_gadget(&window, 0, 0, 0, 1, 1);
    third.set_parent(&parent);
    EXPECT_EQ(parent.children, &third);
    EXPECT_EQ(second.next, &button) << "the child left the window's ring";
    // Removing the last child must leave a null list, not a pointer to the gadget that has gone.
    third.unlink();
    EXPECT_EQ(parent.children, nullptr);
}

class Sliders : public GadgetWorld {
protected:
    void SetUp() override
    {
        GadgetWorld::SetUp();
        // The knob's height of 20 sets the numbers below: a slider has its own height less 20 as
        // knob positions.
        put_picture("knob0000", 10, 20);
        put_picture("knob0001", 10, 20);
        put_picture("knob0002", 10, 20);
        ASSERT_NO_FATAL_FAILURE(start());
    }

    UI_SLIDER2 slider;
    UI_SLIDER2 full;
};

TEST_F(Sliders, ItemsMapOntoKnobPositions)
{
    // A height of 120 less the knob's 20 leaves 100 positions, and 5 items make that 20 positions
    // an item, so item 3 puts the knob at 60.
    slider.init_slider(&window, 100, 100, 10, 120, 5, "knob");
    ASSERT_EQ(slider.numberPositions, 100);
    slider.set_current_position(3);
    EXPECT_EQ(slider.currentPosition, 60);
    // Item 6 is out of range for 5 items. The call is ignored, not clamped, so item and knob both
    // stay where they were.
    slider.set_current_position(6);
    EXPECT_EQ(slider.current_item(), 3);
    EXPECT_EQ(slider.currentPosition, 60);

    // Held below the knob: one item per 50 ms.
    move_mouse(105, 210);
    press_left();
    advance(60);
    frame();
    EXPECT_EQ(slider.current_item(), 4);
    // Only 20 ms have gone by since the last step, so nothing moves; the next 40 bring it to 60
    // and allow another.
    advance(20);
    frame();
    EXPECT_EQ(slider.current_item(), 4);
    advance(40);
    frame();
    EXPECT_EQ(slider.current_item(), 5);
    EXPECT_EQ(slider.knobState, 1);
}

TEST_F(Sliders, EmptyOrFullSlidersStayAtTheTop)
{
    slider.init_slider(&window, 100, 100, 10, 120, 0, "knob");
    EXPECT_TRUE(slider.is_disabled());
    move_mouse(105, 210);
    press_left();
    advance(60);
    frame();
    EXPECT_EQ(slider.current_item(), 0);
    EXPECT_EQ(slider.currentPosition, 0);

    // A count of 0 without reset, and a knob that fills the slider, have no
    // positions to divide among: both stay at position 0.
    slider.set_item_count(5, true);
    slider.set_current_position(4);
    slider.set_item_count(0, false);
    EXPECT_EQ(slider.currentPosition, 0);
    EXPECT_TRUE(slider.is_disabled());

    // The button has to come up first, so that the press on the second slider is a new one.
    release_left();
    frame();
    // The slider is exactly as high as the knob, which leaves no position to move to; dragging the
    // knob far down must keep it at 0.
    full.init_slider(&window, 200, 100, 10, 20, 3, "knob");
    ASSERT_EQ(full.numberPositions, 0);
    move_mouse(205, 105);
    press_left();
    frame();
    move_mouse(205, 300);
    advance(60);
    frame();
    EXPECT_EQ(full.currentPosition, 0);
    // Drawing has to cope with zero positions too; it is enough that the call returns.
    full.render();
}

// ---- Refusal sounds ----

class GadgetSounds : public sound_testing::PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        put_wav("click.wav", 22050, 1, 2205);
        ASSERT_TRUE(start_sound());
        // Twenty entries make index 10 valid. All of them play the same file, so the handle's
        // index alone tells which sound was asked for, and the two lists must stay the same
        // length.
        for (int i = 0; i < 20; ++i) {
            Snds_iface.push_back(entry("click.wav", 1.0f));
            Snds_iface_handle.emplace_back();
        }
        // This fixture does not derive from GadgetWorld, so it resets the input and opens the
        // window itself.
        reset_input();
        window.init_window();
        window.open_window(0, 0, 640, 480);
    }
    void TearDown() override
    {
        window.close_window();
        reset_input();
        PlaybackTest::TearDown();
    }

    // Puts an invalid id into each handle, after which `played()` reports only sounds started
    // since. It stops nothing that is still playing.
    void forget_sounds()
    {
        for (auto& handle : Snds_iface_handle) {
            handle = sound_instance_id();
        }
    }
    bool played(int sound) const { return Snds_iface_handle[static_cast<std::size_t>(sound)].isValid(); }

    UI_PANEL window;
    UI_BUTTON button;
    UI_DOT_SLIDER_NEW slider;
};

TEST_F(GadgetSounds, DisabledButtonHotkeyIsRefusedWithSound10)
{
    button.init_button(&window, 10, 10, 30, 20);
    button.assign_hotkey(KEY_D);
    button.disabled = 1;
    forget_sounds();
    tap(KEY_D);
    window.run_input();
    EXPECT_FALSE(button.was_clicked());
    EXPECT_TRUE(played(10));

    // The same key on an enabled button clicks it without a sound.
    button.disabled = 0;
    // The handle of the refusal above would still be valid and make the last check fail.
    forget_sounds();
    tap(KEY_D);
    window.run_input();
    EXPECT_TRUE(button.was_clicked());
    EXPECT_FALSE(played(10));
}

TEST_F(GadgetSounds, DotSliderEndButtonsStopAtTheEndsWithSound10)
{
    // Five dots give positions 0 to 4. The end buttons are 16 x 16 at x 80 and x 160, so (85, 55)
    // hits the lower one and (165, 55) the upper one.
    slider.create(&window, 100, 50, 5, 10, 20);
    slider.create_end_buttons(80, 50, 160, 50, 16, 16);
    slider.pos = 3;

    // A click takes two passes, one to see the press and one to see the release.
    auto click_at = [this](int x, int y) {
        move_mouse(x, y);
        press_left();
        window.run_input();
        release_left();
        window.run_input();
    };
    forget_sounds();
    // The first click goes from 3 to 4 in silence; the second finds the slider at its end, leaves
    // it at 4 and sounds the refusal.
    click_at(165, 55);
    EXPECT_EQ(slider.pos, 4);
    EXPECT_FALSE(played(10));
    click_at(165, 55);
    EXPECT_EQ(slider.pos, 4);
    EXPECT_TRUE(played(10));

    slider.pos = 0;
    forget_sounds();
    click_at(85, 55);
    EXPECT_EQ(slider.pos, 0);
    EXPECT_TRUE(played(10));
}

} // namespace
