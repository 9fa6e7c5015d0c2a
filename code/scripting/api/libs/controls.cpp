// The "Controls" library (io): the mouse position and buttons, the cursor's
// image and visibility, the joystick axis inversion, the mouse-flight switch,
// the sensitivity settings and the values of a head-tracking device.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "headtracking/headtracking.h"
#include "io/control_axes.h"
#include "io/cursor.h"
#include "io/joy.h"
#include "io/mouse.h"
#include "osapi/dialogs.h"

namespace {

// Connects scripts to the engine's input state: mouse, cursor, joystick axes, sensitivity settings
// and head tracking. Callbacks read their arguments, check that the device they need is ready,
// then read or change engine globals directly or call the input modules, so a change made here is
// seen by the rest of the engine. Variables such as XAxisInverted use one callback for both
// reading and assigning, told apart by ade_setting. Head-tracking values come from a stored
// record, so a script calls updateTrackIR before the getters. The library object is built on first
// use, ahead of the registrars that take it.
const ade_library_registrar& l_Controls()
{
    static const ade_library_registrar library("Controls", nullptr, "io", "Controls library");
    return library;
}

int l_Controls_getMouseX_f(lua_State* L)
{
    int x = 0;
    int y = 0;
    // Clamps the stored position into the screen as it reads it.
    mouse_position(&x, &y);
    // mouse_position fills both coordinates; getMouseX and getMouseY each push one of them and
    // drop the other.
    return ade_args_push(L, "i", x);
}

int l_Controls_getMouseY_f(lua_State* L)
{
    int x = 0;
    int y = 0;
    mouse_position(&x, &y);
    return ade_args_push(L, "i", y);
}

// Maps an enumeration's index to its mouse bit. Another index gives 0, which adds nothing to a
// mask, so the caller can combine results without checking each one.
int button_bit(const enum_h& button)
{
    switch (button.index) {
    case 1:
        return MOUSE_BIT_LEFT;
    case 2:
        return MOUSE_BIT_RIGHT;
    case 3:
        return MOUSE_BIT_MIDDLE;
    default:
        return 0;
    }
}

int l_Controls_isMouseButtonDown_f(lua_State* L)
{
    if (!mouse_is_inited()) {
        return ade_args_push(L, "b", false);
    }
    enum_h buttons[3];
    // One to three buttons may be passed. The count returned limits the loop below, so
    // enumerations that were not filled are not looked at.
    const int read = ade_args_read(L, "o|oo", l_Enum().value_target(&buttons[0]), l_Enum().value_target(&buttons[1]),
        l_Enum().value_target(&buttons[2]));
    // The buttons are merged into one mask and asked about in a single call. Left and right, for
    // example, give MOUSE_BIT_LEFT | MOUSE_BIT_RIGHT, and an unrecognised third one leaves that
    // mask as it is.
    int bits = 0;
    for (int i = 0; i < read; ++i) {
        bits |= button_bit(buttons[i]);
    }
    // Without a recognised button nothing is down.
    return ade_args_push(L, "b", bits != 0 && mouse_button_pressed(bits));
}

// The control axis reading the joystick axis: its invert flag, set first when
// assigned.
int axis_inverted(lua_State* L, int joystick_axis)
{
    bool inverted = false;
    // The '*' has no target variable here; the one target belongs to the optional boolean, which
    // is present when a script assigns.
    if (!ade_args_read(L, "*|b", &inverted)) {
        return ade_args_push(L, "b", false);
    }
    // The search runs from the joystick axis back to the control action bound to it, because the
    // invert flags are stored per action. If action 3 reads joystick axis 1, a call for axis 1
    // works on invert[3]. The first match ends the search, so a later action bound to the same
    // axis is left alone.
    for (int i = 0; i < NUM_AXIS_ACTIONS; ++i) {
        if (Control_axis_map.axis[i] != joystick_axis) {
            continue;
        }
        // On a plain read, inverted is still its default false and must not be stored; only an
        // assignment may write the flag.
        if (ade_setting(L)) {
            Control_axis_map.invert[i] = inverted ? 1 : 0;
        }
        // Read back from the map, so an assignment yields the value now in force.
        return ade_args_push(L, "b", Control_axis_map.invert[i] != 0);
    }
    // Reached when no control action is bound to this joystick axis. The script gets an error
    // report and no value, and nothing has been changed.
    report_lua_error(L, "Control axis %d not found!", joystick_axis);
    return 0;
}

// The three variables differ only in the joystick axis number they look up: 0 for X, 1 for Y and 2
// for Z. Which control action is affected depends on the current bindings.
int l_Controls_XAxisInverted_f(lua_State* L)
{
    return axis_inverted(L, 0);
}

int l_Controls_YAxisInverted_f(lua_State* L)
{
    return axis_inverted(L, 1);
}

int l_Controls_ZAxisInverted_f(lua_State* L)
{
    return axis_inverted(L, 2);
}

int l_Controls_setCursorImage_f(lua_State* L)
{
    // A cursor image needs the mouse and the graphics to be up, and a standalone server has no use
    // for one. This is tested before the arguments are read, so such a call simply gives false.
    if (!mouse_is_inited() || !gr_inited || Cmdline_standalone) {
        return ade_args_push(L, "b", false);
    }
    const char* filename = nullptr;
    enum_h lock;
    if (!ade_args_read(L, "s|o", &filename, l_Enum().value_target(&lock))) {
        return ade_args_push(L, "b", false);
    }
    cursor_stack* cursors = cursor_stack::get();
    if (cursors == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // This has to be a named object: it lives until the function returns and so spans both the
    // load and the switch to the new cursor.
    const os::dialogs::ErrorsRefuseScope refusals;
    mouse_cursor* cursor = cursors->load_file(filename);
    // A failed load leaves the current cursor in place, since make_current is not reached.
    if (cursor == nullptr) {
        return ade_args_push(L, "b", false);
    }
    cursors->make_current(cursor);
    return ade_args_push(L, "b", true);
}

bool in_game_play()
{
    // The depth is tested first, so the state at depth 0 is asked for only when the depth is not
    // negative.
    return gameseq_stack_depth() >= 0 && gameseq_state_at_depth(0) == GS_STATE_GAME_PLAY;
}

int l_Controls_setCursorHidden_f(lua_State* L)
{
    if (!mouse_is_inited()) {
        return 0;
    }
    // Defaults for omitted arguments: the cursor is shown, and the mouse is grabbed only during
    // game play. setCursorHidden(true) therefore hides and grabs in a mission, but hides without
    // grabbing in a menu.
    bool hide = false;
    bool grab = in_game_play();
    // Arguments that do not read leave the defaults.
    ade_args_read(L, "b|b", &hide, &grab);
    cursor_stack* cursors = cursor_stack::get();
    if (cursors != nullptr) {
        // Changes nothing when the top state already is this one.
        cursors->set_visibility(!hide, grab);
    }
    return 0;
}

int l_Controls_forceMousePosition_f(lua_State* L)
{
    if (!mouse_is_inited() || !gr_inited) {
        return ade_args_push(L, "b", false);
    }
    int x = 0;
    int y = 0;
    if (!ade_args_read(L, "ii", &x, &y)) {
        return ade_args_push(L, "b", false);
    }
    // A position beyond the screen is refused, not clamped: the mouse stays where it is and the
    // script gets false. The test needs gr_screen, hence the check of gr_inited above.
    if (x < 0 || x > gr_screen.width || y < 0 || y > gr_screen.height) {
        return ade_args_push(L, "b", false);
    }
    mouse_warp_forced(x, y);
    return ade_args_push(L, "b", true);
}

// Reads or assigns the global Use_mouse_to_fly. Without an initialised mouse the script gets nil
// and an assignment has no effect.
int l_Controls_MouseControlStatus_f(lua_State* L)
{
    if (!mouse_is_inited()) {
        return 0;
    }
    bool flying = false;
    if (!ade_args_read(L, "*|b", &flying)) {
        return 0;
    }
    // The flag is stored only on assignment; a plain read would otherwise reset it to the default
    // false. The push below then reports the value in force either way.
    if (ade_setting(L)) {
        Use_mouse_to_fly = flying;
    }
    return ade_args_push(L, "b", Use_mouse_to_fly);
}

int l_Controls_getMouseSensitivity_f(lua_State* L)
{
    return ade_args_push(L, "i", Mouse_sensitivity);
}

int l_Controls_getJoySensitivity_f(lua_State* L)
{
    return ade_args_push(L, "i", Joy_sensitivity);
}

int l_Controls_getJoyDeadzone_f(lua_State* L)
{
    // Scales the stored size down to the range scripts are told to expect: a stored 45 is reported
    // as 9.
    return ade_args_push(L, "i", Joy_dead_zone_size / 5);
}

// Asks the provider for new data and pushes whether that worked. The getters below do not query it
// themselves, so without this call they keep returning the values of the last update.
int l_Controls_updateTrackIR_f(lua_State* L)
{
    if (!headtracking::provider_active()) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", headtracking::query_provider());
}

// One value of the status record as the provider last filled it; 0 without a
// provider.
int tracking_value(lua_State* L, float HeadTrackingStatus::*value)
{
    if (!headtracking::provider_active()) {
        return ade_args_push(L, "f", 0.0f);
    }
    // The pointer to member picks the field, so the getters for pitch, yaw, roll, x, y and z share
    // this one provider check.
    return ade_args_push(L, "f", headtracking::get_status().*value);
}

int l_Controls_getTrackIRPitch_f(lua_State* L)
{
    return tracking_value(L, &HeadTrackingStatus::pitch);
}

int l_Controls_getTrackIRYaw_f(lua_State* L)
{
    return tracking_value(L, &HeadTrackingStatus::yaw);
}

int l_Controls_getTrackIRRoll_f(lua_State* L)
{
    return tracking_value(L, &HeadTrackingStatus::roll);
}

int l_Controls_getTrackIRX_f(lua_State* L)
{
    return tracking_value(L, &HeadTrackingStatus::x);
}

int l_Controls_getTrackIRY_f(lua_State* L)
{
    return tracking_value(L, &HeadTrackingStatus::y);
}

int l_Controls_getTrackIRZ_f(lua_State* L)
{
    return tracking_value(L, &HeadTrackingStatus::z);
}

const ade_function_registrar Controls_getMouseX("getMouseX", &l_Controls_getMouseX_f, l_Controls(), nullptr,
    "Gets Mouse X pos", "number", "Mouse x position, or 0 if mouse is not initialized yet");
const ade_function_registrar Controls_getMouseY("getMouseY", &l_Controls_getMouseY_f, l_Controls(), nullptr,
    "Gets Mouse Y pos", "number", "Mouse y position, or 0 if mouse is not initialized yet");
const ade_function_registrar Controls_isMouseButtonDown("isMouseButtonDown", &l_Controls_isMouseButtonDown_f, l_Controls(),
    "enumeration buttonCheck1 /* MOUSE_*_BUTTON */, [ enumeration buttonCheck2 /* MOUSE_*_BUTTON */, enumeration "
    "buttonCheck3 /* MOUSE_*_BUTTON */ ]",
    "Returns whether the specified mouse buttons are up or down", "boolean",
    "Whether specified mouse buttons are down, or false if mouse is not initialized yet");
// Registered as a variable, not a function: scripts read and assign it like a field, and both go
// through the same callback.
const ade_virtvar_registrar Controls_XAxisInverted("XAxisInverted", &l_Controls_XAxisInverted_f, l_Controls(),
    "boolean inverted", "Gets or sets whether the heading axis action's primary binding is inverted", "boolean",
    "True/false");
const ade_virtvar_registrar Controls_YAxisInverted("YAxisInverted", &l_Controls_YAxisInverted_f, l_Controls(),
    "boolean inverted", "Gets or sets whether the pitch axis action's primary binding is inverted", "boolean",
    "True/false");
const ade_virtvar_registrar Controls_ZAxisInverted("ZAxisInverted", &l_Controls_ZAxisInverted_f, l_Controls(),
    "boolean inverted", "Gets or sets whether the bank axis action's primary binding is inverted", "boolean",
    "True/false");
const ade_function_registrar Controls_setCursorImage("setCursorImage", &l_Controls_setCursorImage_f, l_Controls(),
    "string filename", "Sets mouse cursor image, and allows you to lock/unlock the image. (A locked cursor may only be changed with the unlock parameter)",
    "boolean", "true if successful, false otherwise");
const ade_function_registrar Controls_setCursorHidden("setCursorHidden", &l_Controls_setCursorHidden_f, l_Controls(),
    "boolean hide, [boolean grab]",
    "Hides the cursor when <i>hide</i> is true, otherwise shows it. <i>grab</i> determines if the mouse will be "
    "restricted to the window. Set this to true when hiding the cursor while in game. By default grab will be true "
    "when we are in the game play state, false otherwise.",
    nullptr, nullptr);
const ade_function_registrar Controls_forceMousePosition("forceMousePosition", &l_Controls_forceMousePosition_f,
    l_Controls(), "number x, number y", "function to force mouse position", "boolean",
    "if the operation succeeded or not");
const ade_virtvar_registrar Controls_MouseControlStatus("MouseControlStatus", &l_Controls_MouseControlStatus_f, l_Controls(),
    "boolean", "Gets and sets the retail mouse control status", "boolean", "if the retail mouse is on or off");
const ade_function_registrar Controls_getMouseSensitivity("getMouseSensitivity", &l_Controls_getMouseSensitivity_f,
    l_Controls(), nullptr, "Gets mouse sensitivity setting", "number", "Mouse sensitivity in range of 0-9");
const ade_function_registrar Controls_getJoySensitivity("getJoySensitivity", &l_Controls_getJoySensitivity_f, l_Controls(),
    nullptr, "Gets joystick sensitivity setting", "number", "Joystick sensitivity in range of 0-9");
const ade_function_registrar Controls_getJoyDeadzone("getJoyDeadzone", &l_Controls_getJoyDeadzone_f, l_Controls(), nullptr,
    "Gets joystick deadzone setting", "number", "Joystick deadzone in range of 0-9");
const ade_function_registrar Controls_updateTrackIR("updateTrackIR", &l_Controls_updateTrackIR_f, l_Controls(), nullptr,
    "Updates Tracking Data. Call before using get functions", "boolean", "Checks if trackir is available and updates variables, returns true if successful, otherwise false");
const ade_function_registrar Controls_getTrackIRPitch("getTrackIRPitch", &l_Controls_getTrackIRPitch_f, l_Controls(), nullptr,
    "Gets pitch axis from last update", "number", "Pitch value -1 to 1, or 0 on failure");
const ade_function_registrar Controls_getTrackIRYaw("getTrackIRYaw", &l_Controls_getTrackIRYaw_f, l_Controls(), nullptr,
    "Gets yaw axis from last update", "number", "Yaw value -1 to 1, or 0 on failure");
const ade_function_registrar Controls_getTrackIRRoll("getTrackIRRoll", &l_Controls_getTrackIRRoll_f, l_Controls(), nullptr,
    "Gets roll axis from last update", "number", "Roll value -1 to 1, or 0 on failure");
const ade_function_registrar Controls_getTrackIRX("getTrackIRX", &l_Controls_getTrackIRX_f, l_Controls(), nullptr,
    "Gets x position from last update", "number", "X value -1 to 1, or 0 on failure");
const ade_function_registrar Controls_getTrackIRY("getTrackIRY", &l_Controls_getTrackIRY_f, l_Controls(), nullptr,
    "Gets y position from last update", "number", "Y value -1 to 1, or 0 on failure");
const ade_function_registrar Controls_getTrackIRZ("getTrackIRZ", &l_Controls_getTrackIRZ_f, l_Controls(), nullptr,
    "Gets z position from last update", "number", "Z value -1 to 1, or 0 on failure");

} // namespace
