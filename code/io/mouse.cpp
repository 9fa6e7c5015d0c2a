/*
 * SDL button, motion and wheel events arrive through listeners registered in mouse_start, and each
 * listener passes its event to a mouse_record function that updates the shared mask, counters,
 * position or motion sums. Readers on the other side poll that state: the take functions empty the
 * button counters and a wheel query uses up one step. Once per update ui_mouse_sample turns the
 * same state into up, down, edge and double-click bits for the left and right buttons. The
 * recording and reading functions do nothing useful until mouse_start has run, since they test
 * Mouse_inited first.
 */
#include "io/mouse.h"

#include "io/timer.h"
#include "options/OptionBuilder.h"
#include "osapi/osapi.h"
#include "scripting/scripting.h"

#include <SDL_events.h>
#include <SDL_mouse.h>
#include <SDL_mutex.h>

#include <cmath>
#include <cstdlib>

int Mouse_dx = 0;
int Mouse_dy = 0;

ui_mouse_state ui_mouse;

int Mouse_sensitivity = 4;
bool Use_mouse_to_fly = false;

namespace {

// The mask and the counters are guarded by Mouse_lock: SDL may deliver mouse
// events on another thread than the one that reads them. Position and motion
// are written only by the listeners on the event-pumping thread.
int Mouse_inited = 0;
SDL_mutex* Mouse_lock = nullptr;

// Button bits stay set while the button is held; the four wheel bits follow the signs of the wheel
// counters.
int Mouse_flags = 0;
// Counts of changes between up and down, in the order of Mouse_button_bits.
int Mouse_press_count[MOUSE_NUM_BUTTONS];
int Mouse_release_count[MOUSE_NUM_BUTTONS];
int Mouse_x = 0;
int Mouse_y = 0;
// Signed wheel steps not yet consumed: positive x is right, positive y is up.
int Mouse_wheel_x = 0;
int Mouse_wheel_y = 0;

mouse_screen_info_fn Mouse_screen_source = nullptr;

bool Ui_mouse_sampled = false;

class mouse_lock_guard {
public:
    mouse_lock_guard() { SDL_LockMutex(Mouse_lock); }
    ~mouse_lock_guard() { SDL_UnlockMutex(Mouse_lock); }
    mouse_lock_guard(const mouse_lock_guard&) = delete;
    mouse_lock_guard& operator=(const mouse_lock_guard&) = delete;
};

mouse_screen_info mouse_screen()
{
    return Mouse_screen_source != nullptr ? Mouse_screen_source() : mouse_screen_info{};
}

// Index into the count arrays of a single button bit, -1 for anything else.
int mouse_button_index(int bit)
{
    switch (bit) {
    case MOUSE_BIT_LEFT:
        return 0;
    case MOUSE_BIT_RIGHT:
        return 1;
    case MOUSE_BIT_MIDDLE:
        return 2;
    case MOUSE_BIT_X1:
        return 3;
    case MOUSE_BIT_X2:
        return 4;
    default:
        return -1;
    }
}

// The order must match the indices mouse_button_index returns: recording finds a counter through
// this table, the take functions through that switch.
constexpr int Mouse_button_bits[MOUSE_NUM_BUTTONS] = {MOUSE_BIT_LEFT, MOUSE_BIT_RIGHT, MOUSE_BIT_MIDDLE, MOUSE_BIT_X1,
                                                      MOUSE_BIT_X2};

// Wheel bits from the wheel counters (lock held).
void mouse_update_wheel_bits()
{
    // All four bits are cleared first, so a change of direction cannot leave both opposite bits
    // set. With 2 steps up pending, 3 steps down give -1 and only the down bit.
    Mouse_flags &= ~(MOUSE_BIT_WHEEL_UP | MOUSE_BIT_WHEEL_DOWN | MOUSE_BIT_WHEEL_LEFT | MOUSE_BIT_WHEEL_RIGHT);
    if (Mouse_wheel_y > 0) {
        Mouse_flags |= MOUSE_BIT_WHEEL_UP;
    } else if (Mouse_wheel_y < 0) {
        Mouse_flags |= MOUSE_BIT_WHEEL_DOWN;
    }
    if (Mouse_wheel_x > 0) {
        Mouse_flags |= MOUSE_BIT_WHEEL_RIGHT;
    } else if (Mouse_wheel_x < 0) {
        Mouse_flags |= MOUSE_BIT_WHEEL_LEFT;
    }
}

// Serves both the down and the up event; the state field tells them apart. An unknown button is
// logged and still answered with true, but nothing is recorded.
bool mouse_button_listener(const SDL_Event& event)
{
    if (!event_for_main_window(event)) {
        return false;
    }
    int bit = 0;
    switch (event.button.button) {
    case SDL_BUTTON_LEFT:
        bit = MOUSE_BIT_LEFT;
        break;
    case SDL_BUTTON_MIDDLE:
        bit = MOUSE_BIT_MIDDLE;
        break;
    case SDL_BUTTON_RIGHT:
        bit = MOUSE_BIT_RIGHT;
        break;
    case SDL_BUTTON_X1:
        bit = MOUSE_BIT_X1;
        break;
    case SDL_BUTTON_X2:
        bit = MOUSE_BIT_X2;
        break;
    default:
        log_printf("Unknown SDL button %i", static_cast<int>(event.button.button));
        return true;
    }
    mouse_record_button(bit, event.button.state == SDL_PRESSED ? 1 : 0);
    return true;
}

bool mouse_motion_listener(const SDL_Event& event)
{
    if (!event_for_main_window(event)) {
        return false;
    }
    mouse_record_motion(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
    return true;
}

bool mouse_wheel_listener(const SDL_Event& event)
{
    if (!event_for_main_window(event)) {
        return false;
    }
    mouse_record_wheel(event.wheel.x, event.wheel.y, event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
    return true;
}

// Interface coordinate of a screen coordinate, halves rounded away from zero.
int mouse_unscale(int p, float offset, float scale)
{
    // With offset 10 and scale 2, screen 100 becomes 45, and screen 15 becomes 2.5, rounded to 3.
    // The scale must not be 0.
    return static_cast<int>(std::lround((static_cast<float>(p) - offset) / scale));
}

// Starts from the held mask and lets the counts override it, release last. A release and a new
// press between two samples read as up now and as down in the next sample, so the new press still
// gets its edge. Both counts are emptied on every call.
void ui_mouse_update_button(ui_mouse_button& button, int bit, int mask)
{
    button.status = (mask & bit) ? UI_MOUSE_DOWN : UI_MOUSE_UP;
    if (mouse_take_press_count(bit) != 0) {
        button.status = UI_MOUSE_DOWN;
    }
    // A press and a release since the last sample read as up.
    if (mouse_take_release_count(bit) != 0) {
        button.status = UI_MOUSE_UP;
    }
}

// Needs a status freshly set by ui_mouse_update_button and the status of the sample before. The
// limit is inclusive: after a press at 1000 ms, one at 1250 is a double click and one at 1251 is
// not. Every press restarts the interval.
void ui_mouse_update_edges(ui_mouse_button& button, int now)
{
    if ((button.status & UI_MOUSE_DOWN) && (button.prev_status & UI_MOUSE_UP)) {
        if (now <= button.last_press_time + UI_MOUSE_DOUBLE_CLICK_MS) {
            button.status |= UI_MOUSE_DOUBLE_CLICK;
        }
        button.last_press_time = now;
        button.status |= UI_MOUSE_JUST_PRESSED;
    } else if ((button.status & UI_MOUSE_UP) && (button.prev_status & UI_MOUSE_DOWN)) {
        button.status |= UI_MOUSE_JUST_RELEASED;
    }
}

// The lambda runs during static initialisation, so the options are registered without any call
// from mouse_start. The defaults repeat the initial values of the two bound variables; keep them
// equal.
const auto Mouse_options_init = []() {
    options::OptionSpec<int>("Input.MouseSensitivity", "Sensitivity", "The sentitivity of the mouse input.")
        .category("Input")
        .range(0, 9)
        .default_value(4)
        .importance(0)
        .bind_variable(&Mouse_sensitivity)
        .finish();
    options::OptionSpec<bool>("Input.UseMouse", "Mouse", "Use the mouse for flying")
        .category("Input")
        .default_value(false)
        .importance(1)
        .bind_variable(&Use_mouse_to_fly)
        .finish();
    return 0;
}();

} // namespace

// Install the source before mouse_start if the pointer is to start in the middle: the centre is
// computed there once, and without a source it is 0, 0.
void mouse_set_screen_source(mouse_screen_info_fn fn)
{
    Mouse_screen_source = fn;
}

void mouse_start()
{
    if (Mouse_inited) {
        return;
    }
    Mouse_inited = 1;
    Mouse_lock = SDL_CreateMutex();

    {
        mouse_lock_guard guard;
        Mouse_flags = 0;
        Mouse_wheel_x = 0;
        Mouse_wheel_y = 0;
        const mouse_screen_info screen = mouse_screen();
        Mouse_x = screen.max_w / 2;
        Mouse_y = screen.max_h / 2;
    }

    SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_ENABLE);
    SDL_EventState(SDL_MOUSEBUTTONUP, SDL_ENABLE);
    SDL_EventState(SDL_MOUSEWHEEL, SDL_ENABLE);

    add_event_listener(SDL_MOUSEBUTTONDOWN, 0, mouse_button_listener);
    add_event_listener(SDL_MOUSEBUTTONUP, 0, mouse_button_listener);
    add_event_listener(SDL_MOUSEMOTION, 0, mouse_motion_listener);
    add_event_listener(SDL_MOUSEWHEEL, 0, mouse_wheel_listener);

    // An earlier call of mouse_stop does no harm, as the one at exit then finds Mouse_inited clear
    // and returns.
    std::atexit(mouse_stop);
}

void mouse_stop()
{
    if (!Mouse_inited) {
        return;
    }
    // The listeners stay registered, and this flag makes the record functions they call return
    // before they touch the destroyed lock.
    Mouse_inited = 0;
    SDL_DestroyMutex(Mouse_lock);
    Mouse_lock = nullptr;
}

bool mouse_is_inited()
{
    return Mouse_inited != 0;
}

void mouse_record_button(int bits, int state)
{
    if (!Mouse_inited) {
        return;
    }
    {
        mouse_lock_guard guard;
        // Only real changes count, so this loop must compare with the mask before it is updated
        // below. With left held, a press of bits 3 raises only the right button's count, and the
        // mask becomes 3.
        for (int i = 0; i < MOUSE_NUM_BUTTONS; ++i) {
            const int bit = Mouse_button_bits[i];
            if (!(bits & bit)) {
                continue;
            }
            const bool held = (Mouse_flags & bit) != 0;
            if (!held && state != 0) {
                ++Mouse_press_count[i];
            } else if (held && state == 0) {
                ++Mouse_release_count[i];
            }
        }
        if (state != 0) {
            Mouse_flags |= bits;
        } else {
            Mouse_flags &= ~bits;
        }
    }

    // The lock is already free here, so a slow script does not hold up other threads that read the
    // mouse. The variable must be set before the hooks run and removed after them.
    The_script_state.set_hook_variable("MouseButton", 'i', bits);
    The_script_state.run_conditional_hooks(state != 0 ? CHA_MOUSEPRESSED : CHA_MOUSERELEASED);
    The_script_state.pop_hook_variable("MouseButton");
}

bool mouse_button_pressed(int bits)
{
    if (!Mouse_inited || bits < MOUSE_BIT_LEFT || bits > MOUSE_BIT_WHEEL_RIGHT) {
        return false;
    }
    mouse_lock_guard guard;

    if (!(Mouse_flags & bits)) {
        return false;
    }
    // Only an exact single wheel bit uses up a step; a combination such as 33 falls to the default
    // case and leaves the counters alone. Each step moves the counter towards 0, as the bit is set
    // only while the counter has the matching sign.
    if (bits >= MOUSE_BIT_WHEEL_UP) {
        switch (bits) {
        case MOUSE_BIT_WHEEL_UP:
            --Mouse_wheel_y;
            break;
        case MOUSE_BIT_WHEEL_DOWN:
            ++Mouse_wheel_y;
            break;
        case MOUSE_BIT_WHEEL_LEFT:
            ++Mouse_wheel_x;
            break;
        case MOUSE_BIT_WHEEL_RIGHT:
            --Mouse_wheel_x;
            break;
        default:
            break;
        }
        // The bits go only when the counter reaches 0. Two steps up thus answer true twice, and
        // the third query is false.
        if (Mouse_wheel_y == 0) {
            Mouse_flags &= ~(MOUSE_BIT_WHEEL_UP | MOUSE_BIT_WHEEL_DOWN);
        }
        if (Mouse_wheel_x == 0) {
            Mouse_flags &= ~(MOUSE_BIT_WHEEL_LEFT | MOUSE_BIT_WHEEL_RIGHT);
        }
    }
    return true;
}

int mouse_take_press_count(int bit)
{
    const int index = mouse_button_index(bit);
    if (!Mouse_inited || index < 0) {
        return 0;
    }
    // Reading and resetting share one lock, so a press recorded by another thread falls into this
    // count or the next and is never lost.
    mouse_lock_guard guard;
    const int count = Mouse_press_count[index];
    Mouse_press_count[index] = 0;
    return count;
}

int mouse_take_release_count(int bit)
{
    // Values outside the button range, wheel bits included, quietly give 0, while a combination
    // inside it, such as 3, reaches the Assert below.
    if (!Mouse_inited || bit < MOUSE_BIT_LEFT || bit > MOUSE_BIT_X2) {
        return 0;
    }
    const int index = mouse_button_index(bit);
    if (index < 0) {
        Assert(0);
        return 0;
    }
    mouse_lock_guard guard;
    const int count = Mouse_release_count[index];
    Mouse_release_count[index] = 0;
    return count;
}

int mouse_position(int* x, int* y)
{
    if (!Mouse_inited) {
        if (x != nullptr) {
            *x = 0;
        }
        if (y != nullptr) {
            *y = 0;
        }
        return 0;
    }

    // The clamped values are written back to the stored position, so later calls start from them.
    // On a screen 1024 wide, a stored x of 1500 becomes 1023.
    const mouse_screen_info screen = mouse_screen();
    // Upper bound first, so that a 0 x 0 screen (no graphics) gives 0.
    if (Mouse_x >= screen.max_w) {
        Mouse_x = screen.max_w - 1;
    }
    if (Mouse_x < 0) {
        Mouse_x = 0;
    }
    if (Mouse_y >= screen.max_h) {
        Mouse_y = screen.max_h - 1;
    }
    if (Mouse_y < 0) {
        Mouse_y = 0;
    }

    if (x != nullptr) {
        *x = Mouse_x;
    }
    if (y != nullptr) {
        *y = Mouse_y;
    }

    mouse_lock_guard guard;
    return Mouse_flags;
}

int mouse_position_unscaled(int* x, int* y)
{
    const int flags = mouse_position(x, y);
    // Before start the outputs have just been set to 0 and must stay so; mapping them would turn 0
    // into a value that depends on the offset.
    if (!Mouse_inited) {
        return flags;
    }
    const mouse_screen_info screen = mouse_screen();
    if (screen.map_interface) {
        if (x != nullptr) {
            *x = mouse_unscale(*x, screen.offset_x, screen.scale_x);
        }
        if (y != nullptr) {
            *y = mouse_unscale(*y, screen.offset_y, screen.scale_y);
        }
    }
    return flags;
}

void mouse_record_motion(int x, int y, int dx, int dy)
{
    if (!Mouse_inited) {
        return;
    }
    // The position is replaced while the motion is added up, so several events between two
    // mouse_clear_motion calls lose no movement.
    Mouse_x = x;
    Mouse_y = y;
    Mouse_dx += dx;
    Mouse_dy += dy;
    if (Mouse_dx != 0 || Mouse_dy != 0) {
        The_script_state.run_conditional_hooks(CHA_MOUSEMOVED);
    }
}

void mouse_clear_motion()
{
    if (!Mouse_inited) {
        return;
    }
    Mouse_dx = 0;
    Mouse_dy = 0;
}

void mouse_record_wheel(int x, int y, bool flipped)
{
    if (!Mouse_inited) {
        return;
    }
    mouse_lock_guard guard;
    // A flipped wheel reports the opposite sign, which is undone here so that positive y always
    // means up.
    Mouse_wheel_x += flipped ? -x : x;
    Mouse_wheel_y += flipped ? -y : y;
    mouse_update_wheel_bits();
}

void mouse_warp(int x, int y)
{
    if (!Mouse_inited || !app_is_active()) {
        return;
    }
    // SDL answers a warp with a motion event, so the stored position follows through the motion
    // listener and is not set here.
    SDL_WarpMouseInWindow(main_sdl_window(), x, y);
}

void mouse_warp_forced(int x, int y)
{
    mouse_warp(x, y);
}

void ui_mouse_sample()
{
    // The first sample starts with a previous status of 0, which is neither up nor down, so a
    // button already held then yields no press edge.
    if (!Ui_mouse_sampled) {
        ui_mouse = ui_mouse_state{};
        Ui_mouse_sampled = true;
    }

    const int mask = mouse_position_unscaled(&ui_mouse.x, &ui_mouse.y);
    const int now = timer_milliseconds();

    ui_mouse_update_button(ui_mouse.left, MOUSE_BIT_LEFT, mask);
    ui_mouse_update_button(ui_mouse.right, MOUSE_BIT_RIGHT, mask);

    ui_mouse_update_edges(ui_mouse.left, now);
    ui_mouse_update_edges(ui_mouse.right, now);

    // Saved only after the edges are computed, otherwise no change would ever be seen. The edge
    // bits are copied too but do no harm, as the comparison looks only at the up and down bits.
    ui_mouse.left.prev_status = ui_mouse.left.status;
    ui_mouse.right.prev_status = ui_mouse.right.status;
}
