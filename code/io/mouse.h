// Mouse state: pointer position in window pixels, held buttons and wheel
// directions as one bit mask, per-button press and release counts, summed
// motion and wheel steps, fed by SDL mouse events; plus the UI's mouse sample.
#pragma once

constexpr int MOUSE_BIT_LEFT = 1;
constexpr int MOUSE_BIT_RIGHT = 2;
constexpr int MOUSE_BIT_MIDDLE = 4;
constexpr int MOUSE_BIT_X1 = 8;
constexpr int MOUSE_BIT_X2 = 16;
constexpr int MOUSE_BIT_WHEEL_UP = 32;
constexpr int MOUSE_BIT_WHEEL_DOWN = 64;
constexpr int MOUSE_BIT_WHEEL_LEFT = 128;
constexpr int MOUSE_BIT_WHEEL_RIGHT = 256;

constexpr int MOUSE_NUM_BUTTONS = 5;

// The mouse settings the input options write (sensitivity 4, flying with the
// mouse off at start); the pilot files save the same settings.
extern int Mouse_sensitivity;
extern bool Use_mouse_to_fly;

// What the mouse reads of the graphics front end's screen record. The graphics
// layer sits above this module and installs the source when it starts; until
// then the screen is 0 x 0 and interface coordinates are not mapped.
struct mouse_screen_info {
    int max_w = 0;
    int max_h = 0;
    // Set while the interface is drawn at a custom size or into a render target.
    bool map_interface = false;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
};
using mouse_screen_info_fn = mouse_screen_info (*)();
void mouse_set_screen_source(mouse_screen_info_fn fn);

// Relative motion summed since the last mouse_clear_motion. Written by the
// event listeners on the thread that pumps events.
extern int Mouse_dx;
extern int Mouse_dy;

// Once only: lock, state, SDL mouse listeners; mouse_stop runs at exit. Every
// other operation is a no-op returning 0 until this has run.
void mouse_start();
void mouse_stop();
bool mouse_is_inited();

// Press (state != 0) or release (state 0) of the buttons in bits. Runs "On Mouse
// Pressed" / "On Mouse Released" after the lock is released.
void mouse_record_button(int bits, int state);

// True when any of the bits (1-256) is set; a query of one wheel bit consumes
// one wheel step.
bool mouse_button_pressed(int bits);

// Counts for one button bit since the last call (the count is reset).
int mouse_take_press_count(int bit);
int mouse_take_release_count(int bit);

// Clamps the stored position to the screen and returns the button mask;
// either output may be null.
int mouse_position(int* x, int* y);
// The same in interface coordinates when the interface is mapped.
int mouse_position_unscaled(int* x, int* y);

void mouse_record_motion(int x, int y, int dx, int dy);
void mouse_clear_motion();
void mouse_record_wheel(int x, int y, bool flipped);

// Moves the system pointer inside the main window while the application is active.
void mouse_warp(int x, int y);
void mouse_warp_forced(int x, int y);

// ---- The UI windows' mouse sample ----

constexpr int UI_MOUSE_DOWN = 1;
constexpr int UI_MOUSE_UP = 2;
constexpr int UI_MOUSE_JUST_PRESSED = 4;
constexpr int UI_MOUSE_JUST_RELEASED = 8;
constexpr int UI_MOUSE_DOUBLE_CLICK = 16;

// Presses closer together than this are a double click.
constexpr int UI_MOUSE_DOUBLE_CLICK_MS = 250;

struct ui_mouse_button {
    int status;
    int prev_status;
    int last_press_time; // ms
};

struct ui_mouse_state {
    int x;
    int y;
    ui_mouse_button left;
    ui_mouse_button right;
};

extern ui_mouse_state ui_mouse;

// Samples the mouse for the UI windows, once per update.
void ui_mouse_sample();
