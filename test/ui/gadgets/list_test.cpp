// Scroll bars and list boxes: paging, dragging, keyboard movement and
// type-to-find, frame by frame on a hand-driven clock.
#include "gadgets_fixture.h"

#include "io/key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui_testing;

class ScrollBars : public GadgetWorld {
protected:
    UI_SCROLLBAR bar;
    UI_SCROLLBAR full;
};

// Start and stop are both 5, so there is no range to divide the track among; the position reported
// is 0, not 5.
TEST_F(ScrollBars, EqualStartAndStopReportPositionZero)
{
    bar.create(&window, 200, 0, 132, 5, 5, 5, 10);
    move_mouse(205, 60);
    press_left();
    frame();
    EXPECT_EQ(bar.position, 0);
    EXPECT_EQ(bar.bar_position, 0);
}

TEST_F(ScrollBars, TrackBelowTheThumbPagesAtMostEvery13Ms)
{
    // The track spans y 16 .. 116 between the arrows; the thumb is at its top.
    bar.create(&window, 200, 0, 132, 0, 100, 0, 10);
    ASSERT_EQ(bar.h, 100);
    // The thumb must end above the pointer, which at y 100 is 84 pixels into the track, or the
    // press would not count as one below it.
    ASSERT_LT(bar.bar_size, 60);
    // Gets past the paging delay so that the first press can page at once.
    advance(20);
    move_mouse(205, 100);
    press_left();
    frame();
    EXPECT_EQ(bar.position, 10);
    EXPECT_TRUE(bar.moved);
    frame();
    // Exactly 13 ms is still too soon; the one more below makes 14 and lets the next page of 10
    // through.
    advance(13);
    frame();
    EXPECT_EQ(bar.position, 10);
    EXPECT_FALSE(bar.moved);
    advance(1);
    frame();
    EXPECT_EQ(bar.position, 20);
    EXPECT_EQ(window.selected_gadget, &bar);
}

TEST_F(ScrollBars, DraggingTheThumbMovesThePositionAndAFullThumbStaysAtStart)
{
    bar.create(&window, 200, 0, 132, 0, 100, 0, 10);
    // A thumb of 20 in a track of 100 can travel 80 pixels. It covers y 16 to 36, so the press at
    // y 20 takes hold of it; moving down 40 pixels is half the travel and gives position 50 of
    // 100.
    bar.set_bar_size(20);
    move_mouse(205, 20);
    press_left();
    frame();
    ASSERT_TRUE(bar.dragging);
    move_mouse(205, 60); // 40 of the 80 pixels the thumb can travel
    frame();
    EXPECT_EQ(bar.bar_position, 40);
    EXPECT_EQ(bar.position, 50);
    release_left();
    frame();

    full.create(&window, 300, 0, 132, 3, 8, 3, 1);
    // A thumb as long as the track has no travel, so a drag must leave the position at the start
    // value, here 3.
    full.set_bar_size(full.h);
    move_mouse(305, 50);
    press_left();
    frame();
    move_mouse(305, 90);
    frame();
    EXPECT_EQ(full.position, 3);
    EXPECT_EQ(full.bar_position, 0);
}

class ListBoxes : public GadgetWorld {
protected:
    void make(const std::vector<const char*>& items, int displayed)
    {
        // The list box is given a pointer into this vector, so the copy is kept as a member and
        // must not change while the list is in use.
        m_items = items;
        list.create(&window, 10, 10, 100, displayed * 16, static_cast<int>(m_items.size()), m_items.data(), displayed);
        list.take_selection();
    }
    void key(int k)
    {
        tap(k);
        frame();
    }

    UI_LISTBOX list;

private:
    std::vector<const char*> m_items;
};

// Five items fit into ten lines, so no key may scroll the list, whether it moves the selection or
// searches.
TEST_F(ListBoxes, ShortListKeepsItsFirstItemForEveryKey)
{
    make({"one", "two", "three", "four", "five"}, 10);
    for (int k : {KEY_DOWN, KEY_END, KEY_PAGEDOWN, KEY_DOWN, KEY_UP, KEY_PAGEUP, KEY_HOME, KEY_T, KEY_F}) {
        key(k);
        EXPECT_EQ(list.first_item, 0) << k;
    }
    key(KEY_END);
    EXPECT_EQ(list.current_item, 4);
    key(KEY_ENTER);
    EXPECT_EQ(list.selected_item, 4);
    frame();
    EXPECT_EQ(list.selected_item, -1) << "a selection lasts one frame";
}

TEST_F(ListBoxes, TypedKeysFindAPrefixWithinASecond)
{
    make({"apple", "Beta", "ABle", "abc", "bee"}, 3);
    key(KEY_A);
    EXPECT_EQ(list.current_item, 0);
    advance(900);
    key(KEY_B);
    // Case does not matter and the first match in list order wins: "ABle" at 2 comes before "abc"
    // at 3.
    EXPECT_EQ(list.current_item, 2) << "a or A, then b or B";

    // Backspace empties what was typed and leaves the selection.
    key(KEY_BACKSP);
    EXPECT_EQ(list.num_typed_keys, 0);
    EXPECT_EQ(list.current_item, 2);
    // With the typed keys emptied, B is looked for alone and finds "Beta" at 1.
    key(KEY_B);
    EXPECT_EQ(list.current_item, 1);

    // Just over a second passes, so the keys typed before no longer count and a new search begins.
    advance(1001);
    key(KEY_A);
    key(KEY_B);
    EXPECT_EQ(list.current_item, 2);
    advance(1001);
    key(KEY_B);
    EXPECT_EQ(list.current_item, 1) << "after a pause B is looked for alone";
}

TEST_F(ListBoxes, HeldBelowTheListMovesEvery55Ms)
{
    // All names are stored before any pointer is taken, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<std::string> names;
    std::vector<const char*> items;
    for (int i = 0; i < 30; ++i) {
        names.push_back("item " + std::to_string(i));
    }
    for (const std::string& n : names) {
        items.push_back(n.c_str());
    }
    make(items, 10);
    advance(100);
    move_mouse(20, 50); // line 2
    press_left();
    frame();
    EXPECT_EQ(list.current_item, 2);
    // The list ends at y 170, so this is 20 pixels below it. The first step comes at once; the
    // ones after it need more than 55 ms.
    move_mouse(20, 10 + 160 + 20);
    frame();
    EXPECT_EQ(list.current_item, 3);
    advance(55);
    frame();
    EXPECT_EQ(list.current_item, 3);
    advance(1);
    frame();
    EXPECT_EQ(list.current_item, 4);
    // Ten steps lead from item 4 to item 14. With ten lines shown, 14 is the last one visible when
    // the list starts at 5, and the scroll bar follows.
    for (int i = 0; i < 10; ++i) {
        advance(56);
        frame();
    }
    EXPECT_EQ(list.current_item, 14);
    EXPECT_EQ(list.first_item, 5);
    EXPECT_EQ(list.scrollbar.position, 5);
}

} // namespace
