/*
 * Moves a knob along a track to pick an item index from 0 to itemCount inclusive. A press on the
 * track steps one item at a time, while a drag steps repeatedly until it reaches the item under
 * the pointer. The screen follows through the move callbacks, one call per item, and
 * captureCallback, which gets the final item when a drag ends. itemIndex is the value;
 * currentPosition is the pixel offset place_knob derives from it.
 */
#include "ui/ui.h"

#include "bmpman/bmpman.h"
#include "io/mouse.h"
#include "io/timer.h"

#include <algorithm>

namespace {

constexpr int SLIDER_STEP_MS = 50;
// These are states, not frame numbers: render maps them to frames 1, 2 and 0.
constexpr int KNOB_ON = 0;
constexpr int KNOB_MOVING = 1;
constexpr int KNOB_IDLE = 2;

} // namespace

void UI_SLIDER2::init_slider(UI_PANEL* window, int x_, int y_, int w_, int h_, int items, const char* knob_bitmap_name)
{
    init_gadget(window, UI_KIND_SLIDER2, x_, y_, w_, h_);
    // Cleared on each init, so the screen sets its callbacks after this call.
    moveUpCallback = nullptr;
    moveDownCallback = nullptr;
    captureCallback = nullptr;
    Assertion(knob_bitmap_name != nullptr, "_bitmapSliderControl != NULL");
    knobWidth = 0;
    buttonHeight = 0;
    if (knob_bitmap_name != nullptr) {
        load_state_bitmaps(knob_bitmap_name);
        if (bitmap_ids[0] >= 0) {
            bm_get_info(bitmap_ids[0], &knobWidth, &buttonHeight);
        }
    }
    Assertion(buttonHeight > 5, "buttonHeight > 5");
    halfButtonHeight = buttonHeight / 2;
    // The knob's top travels this far: a slider of 120 with a knob of 20 has offsets 0 to 100.
    numberPositions = h - buttonHeight;
    Assertion(numberPositions >= 0, "numberPositions >= 0");
    numberPositions = std::max(numberPositions, 0);
    itemIndex = 0;
    currentPosition = 0;
    lastScrollTime = 0;
    dragging = 0;
    itemCount = items;
    disabled = items < 1 ? 1 : 0;
    knobState = KNOB_IDLE;
}

void UI_SLIDER2::place_knob(float bias)
{
    // With no items there is nowhere to go but the top.
    if (itemCount > 0) {
        // The bias is taken off before truncation: item 1 of 3 over 100 positions lands on 33 with
        // bias 0 and on 32 with 0.49.
        currentPosition = static_cast<int>(static_cast<float>(itemIndex) / static_cast<float>(itemCount) *
                                               static_cast<float>(numberPositions) -
                                           bias);
    } else {
        currentPosition = 0;
    }
    currentPosition = std::clamp(currentPosition, 0, numberPositions);
}

void UI_SLIDER2::set_current_position(int item)
{
    // An item past the count is ignored, a negative one becomes 0. No move callback runs.
    if (item <= itemCount && item != itemIndex) {
        itemIndex = std::max(item, 0);
        place_knob(0.0f);
    }
    currentPosition = std::clamp(currentPosition, 0, numberPositions);
}

void UI_SLIDER2::set_item_count(int count, bool reset)
{
    itemCount = count;
    if (reset) {
        itemIndex = 0;
        currentPosition = 0;
    } else {
        // The item is kept and the knob finds its new place: over 100 positions, item 5 goes from
        // 49 to 24 when the count grows from 10 to 20.
        place_knob(0.49f);
    }
    disabled = count <= 0 ? 1 : 0;
}

void UI_SLIDER2::handle_input(int)
{
    if (disabled) {
        return;
    }
    const int status = ui_mouse.left.status;
    const bool held = (status & UI_MOUSE_DOWN) != 0;
    const int my = ui_mouse.y;

    knobState = KNOB_IDLE;
    const bool on_knob = ui_mouse.x >= x && ui_mouse.x < x + w && my >= y + currentPosition &&
                         my <= y + currentPosition + buttonHeight;
    if (on_knob) {
        knobState = KNOB_ON;
        // Any held button over the knob starts a drag, so a press on the track turns into one once
        // the knob has stepped under the pointer.
        if (held) {
            dragging = 1;
        }
    }

    if (!held && dragging) {
        if (captureCallback != nullptr) {
            log_printf("Called captureCallback()!\n");
            captureCallback(itemIndex);
        }
        dragging = 0;
    }

    if (!dragging && !(held && mouse_over())) {
        return;
    }

    const int now = timer_milliseconds();
    // The first press steps at once and holding it repeats after 50 ms or more; drags are not
    // slowed.
    if (!dragging && !(status & UI_MOUSE_JUST_PRESSED) && now - lastScrollTime < SLIDER_STEP_MS) {
        return;
    }

    // The item under the pointer while dragging; a knob that fills the
    // slider has no positions to map the pointer onto.
    int target = itemIndex;
    if (dragging && numberPositions > 0) {
        // With y 100, half height 10, 100 positions and 10 items, pointer 165 gives 0.55 * 10 -
        // 0.49 = 5.01, so item 5. Results outside the list are stopped by the loops' end tests.
        target = static_cast<int>(static_cast<float>(my - y - halfButtonHeight) / static_cast<float>(numberPositions) *
                                      static_cast<float>(itemCount) -
                                  0.49f);
    }

    const int middle = y + currentPosition + halfButtonHeight - 1;
    bool moved = false;
    if (my < middle) {
        // Runs once for a press and up to the target for a drag. The index changes before the
        // callback, which therefore sees the new current_item().
        do {
            if (itemIndex <= 0 || (dragging && itemIndex <= target)) {
                break;
            }
            --itemIndex;
            moved = true;
            if (moveUpCallback != nullptr) {
                moveUpCallback();
            }
        } while (dragging);
    } else if (my > middle) {
        do {
            if (itemIndex >= itemCount || (dragging && itemIndex >= target)) {
                break;
            }
            ++itemIndex;
            moved = true;
            if (moveDownCallback != nullptr) {
                moveDownCallback();
            }
        } while (dragging);
    }

    if (!dragging) {
        lastScrollTime = now;
    }
    if (moved) {
        // The knob settles on the item's place, not on the pointer's exact pixel.
        place_knob(0.49f);
        knobState = KNOB_MOVING;
    }
}

void UI_SLIDER2::render()
{
    Assertion((currentPosition >= 0) && (currentPosition <= numberPositions),
        "(currentPosition >= 0) && (currentPosition <= numberPositions)");
    if (!uses_bitmaps || disabled) {
        return;
    }
    int frame = 0;
    if (knobState == KNOB_ON) {
        frame = 1;
    } else if (knobState == KNOB_MOVING) {
        frame = 2;
    }
    draw_bitmap(bitmap_ids[static_cast<std::size_t>(frame)], currentPosition);
}
