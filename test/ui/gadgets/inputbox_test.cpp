// The text box: what it takes of typed, pasted and keypad keys, its limits by
// count and by width, its filters and Escape.
#include "gadgets_fixture.h"

#include "io/key.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

namespace {

using namespace ui_testing;

class InputBoxes : public GadgetWorld {
protected:
    // Creates the box empty and gives it the focus, without which typed keys would not reach it.
    // By default there is no limit by width. A test may call this again to start over with other
    // flags.
    void make(int length, int flags, int pixel_limit = -1)
    {
        box.create(&window, 10, 10, 200, length, "", flags, pixel_limit);
        box.take_selection();
    }
    // Types a key and runs one pass: the key the window was left.
    int type(int k)
    {
        tap(k);
        return frame();
    }
    void paste(const char* text)
    {
        copy_text_to_clipboard(text);
        // Ctrl goes down before V so that V arrives as Ctrl+V. That queues two keys, and as a pass
        // takes one key, two passes are needed.
        key_down(KEY_LCTRL);
        tap(KEY_V);
        key_up(KEY_LCTRL);
        frame(); // Ctrl itself
        frame();
    }

    UI_INPUTBOX box;
};

// A full box drops the fourth key and the whole paste. With two characters deleted there is room
// for two, so "xyz" is cut to "xy" and not refused outright.
TEST_F(InputBoxes, LengthLimitRefusesKeysAndPastes)
{
    make(3, 0);
    for (int k : {KEY_A, KEY_B, KEY_C, KEY_D}) {
        type(k);
    }
    EXPECT_EQ(box.text, "abc");
    paste("xyz");
    EXPECT_EQ(box.text, "abc");

    type(KEY_BACKSP);
    type(KEY_BACKSP);
    paste("xyz");
    EXPECT_EQ(box.text, "axy");
    EXPECT_EQ(box.position, 3);
}

TEST_F(InputBoxes, PixelLimitRemovesTheCrossingCharacterAndLocksUntilEnter)
{
    ASSERT_NO_FATAL_FAILURE(start()); // 8 pixels a character
    // Two characters take 16 of the 20 pixels and the third would make 24, so "c" is removed again
    // and the box locks.
    make(10, 0, 20);
    type(KEY_A);
    type(KEY_B);
    type(KEY_C);
    EXPECT_EQ(box.text, "ab");
    EXPECT_TRUE(box.locked);
    // Deleting still works in a locked box but does not unlock it, even though there is room
    // again.
    type(KEY_BACKSP);
    EXPECT_EQ(box.text, "a");
    type(KEY_D);
    EXPECT_EQ(box.text, "a") << "locked until Enter";
    type(KEY_ENTER);
    EXPECT_TRUE(box.pressed());
    EXPECT_FALSE(box.locked);
    type(KEY_D);
    EXPECT_EQ(box.text, "ad");
    EXPECT_FALSE(box.pressed());
}

TEST_F(InputBoxes, FiltersOfCharacters)
{
    // The flag concerns the first character only: "1" is refused in an empty box and taken after
    // "a".
    make(10, UI_INPUTBOX_FLAG_LETTER_FIRST);
    type(KEY_1);
    EXPECT_EQ(box.text, "");
    type(KEY_A);
    type(KEY_1);
    EXPECT_EQ(box.text, "a1");

    struct Case {
        const char* valid;
        const char* invalid;
        int flags;
        int c;
        bool taken;
    };
    // A list of valid characters restricts punctuation but not letters, so 'q' passes although
    // only "-" is listed. With no lists '!' passes, while a tab is refused in any case shown here.
    const Case cases[] = {
        {"-_", nullptr, 0, '-', true},
        {"-_", nullptr, 0, '!', false},
        {nullptr, "!", 0, '-', true},
        {nullptr, "!", 0, '!', false},
        {nullptr, nullptr, 0, '!', true},
        {"-", nullptr, 0, 'q', true},
        {nullptr, nullptr, UI_INPUTBOX_FLAG_NO_LETTERS, 'q', false},
        {nullptr, nullptr, UI_INPUTBOX_FLAG_NO_NUMERALS, '5', false},
        {nullptr, nullptr, 0, '\t', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        // Flags and both lists are set anew in each round, null included, so no case inherits a
        // filter from the one before.
        box.inputbox_flags = c.flags;
        box.set_valid_chars(c.valid);
        box.set_invalid_chars(c.invalid);
        EXPECT_EQ(box.is_valid_char(c.c), c.taken ? c.c : 0);
    }
}

TEST_F(InputBoxes, EscapeClearsTextAndAnEmptyBoxLeavesItToTheWindow)
{
    make(10, UI_INPUTBOX_FLAG_ESC_CLR);
    type(KEY_A);
    // The box uses up Escape while it has text to clear, so the window gets 0. Once it is empty,
    // the same key comes back from the pass.
    EXPECT_EQ(type(KEY_ESC), 0);
    EXPECT_EQ(box.text, "");
    EXPECT_TRUE(box.changed);
    EXPECT_EQ(type(KEY_ESC), KEY_ESC);

    // Keys pass through unless used and the box eats what it uses.
    make(10, UI_INPUTBOX_FLAG_KEYTHRU);
    EXPECT_EQ(type(KEY_A), KEY_A);
    // With the second flag a key that the box took is held back, while F1, which it has no use
    // for, still gets through.
    make(10, UI_INPUTBOX_FLAG_KEYTHRU | UI_INPUTBOX_FLAG_EAT_USED);
    EXPECT_EQ(type(KEY_A), 0);
    EXPECT_EQ(type(KEY_F1), KEY_F1);
}

// The text builds up over both halves: without Num Lock only the minus is taken, giving "-", and
// with it the 7 and another minus follow.
TEST_F(InputBoxes, KeypadDigitsNeedNumLockAndItsMinusDoesNot)
{
    make(10, 0);
    type(KEY_PAD7);
    type(KEY_PADMINUS);
    EXPECT_EQ(box.text, "-");
    keyboard_mark_numlock(true);
    type(KEY_PAD7);
    type(KEY_PADMINUS);
    EXPECT_EQ(box.text, "-7-");
}

TEST_F(InputBoxes, PasswordShowsStarsAndTheTextDraws)
{
    ASSERT_NO_FATAL_FAILURE(start());
    make(10, UI_INPUTBOX_FLAG_PASSWD);
    type(KEY_A);
    type(KEY_B);
    EXPECT_EQ(box.passwd_text, "**");
    // Room for the limit of 10 characters and the closing null. `get_text()` hands out the real
    // text, not the stars.
    char out[11];
    box.get_text(out);
    EXPECT_STREQ(out, "ab");
    recorder().clear();
    box.render();
    EXPECT_GT(recorder().count("op_render_primitives"), 0u);
}

} // namespace
