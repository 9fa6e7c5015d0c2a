// The scripts' Base library ("ba"): the log, warnings and errors, random
// numbers, vector and orientation makers with a few line computations, frame
// times, the game states and events, the pilot and its files, the script
// control modes, translation, version and language queries, the multiplayer
// mode and the byte form of Lua values. Its sub-libraries GameStates and
// GameEvents list the state machine's states and events.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/file.h"
#include "scripting/api/objs/gameevent.h"
#include "scripting/api/objs/gamestate.h"
#include "scripting/api/objs/player.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua/LuaSerialize.h"
#include "scripting/lua/LuaValue.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/switches.h"
#include "globalincs/version.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/fvi.h"
#include "math/random.h"
#include "math/vecmat.h"
#include "mission/missiontime.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Namespace-scope objects in one source file are constructed in the order they are defined. The
// libraries therefore stand before the registrars at the end, which take them by reference, and
// Base stands before the two sub-libraries that name it as their parent.
const ade_library_registrar Base_library("Base", nullptr, "ba", "Base Morvane 2 functions");
const ade_library_registrar GameStates_library("GameStates", &Base_library, nullptr, "Morvane 2 states");
const ade_library_registrar GameEvents_library("GameEvents", &Base_library, nullptr, "Morvane 2 game events");

// The enumeration values of the control modes.
constexpr int LE_NORMAL_CONTROLS = 48;
// These numbers are compared with the index of a script's enumeration handle in
// choose_control_mode, so each must equal the index that handle carries. A changed number makes
// the mode fall through to the empty-string result.
constexpr int LE_LUA_STEERING_CONTROLS = 49;
constexpr int LE_LUA_FULL_CONTROLS = 50;
constexpr int LE_NORMAL_BUTTON_CONTROLS = 51;
// The additive value comes before the override value here, while Button_modes lists them the other
// way round. That does no harm, since a mode is matched by value and not by its place in the
// table.
constexpr int LE_LUA_ADDITIVE_BUTTON_CONTROL = 52;
constexpr int LE_LUA_OVERRIDE_BUTTON_CONTROL = 53;

// ---- Messages ----

// The last argument (the only one in ordinary use): a string, or a number
// turned into its text in place; null for anything else.
const char* message_text(lua_State* L)
{
    // Reading from the top of the stack means that leading arguments are ignored. With no argument
    // top is 0, which is not a stack index, so that case is turned away before lua_isstring sees
    // it.
    const int top = lua_gettop(L);
    if (top < 1 || !lua_isstring(L, top)) {
        return nullptr;
    }
    // The pointer belongs to Lua and holds only while the value stays on the stack. The callers
    // pass it on at once and don't keep it.
    return lua_tostring(L, top);
}

const char* shown(const char* text)
{
    // Formatting a null pointer with %s is undefined in C, so a table, nil or missing argument is
    // replaced here and prints as "(null)".
    return text != nullptr ? text : "(null)";
}

int l_Base_print_f(lua_State* L)
{
    // The script's text goes in as an argument and not as the format, so a percent sign in it, as
    // in "50% done", is printed as it stands. The warning and error functions follow the same
    // rule.
    log_printf("%s", shown(message_text(L)));
    return 0;
}

int l_Base_warning_f(lua_State* L)
{
    report_warning(LOCATION, "%s", shown(message_text(L)));
    return 0;
}

// A script's error is reported as a script error, which the user may let go
// on: a mod's script must not end the program and lose the user's work.
int l_Base_error_f(lua_State* L)
{
    report_lua_error(L, "%s", shown(message_text(L)));
    return 0;
}

// ---- Random numbers ----

// 31 random bits from three draws of 15.
long long random_draw()
{
    // The mask keeps the low 15 bits of a draw, whatever the width of the generator's result.
    // Three separate statements also fix the order of the draws, which the operands of a single
    // expression would not.
    const long long first = kest_rand() & 0x7FFF;
    const long long second = kest_rand() & 0x7FFF;
    const long long third = kest_rand() & 0x7FFF;
    // The first draw fills bits 16 to 30, the second bits 0 to 14, and the lowest bit of the third
    // fills the gap at bit 15. Draws of 1, 2 and 3 give 65536 + 2 + 32768 = 98306. The result runs
    // from 0 to 2147483647 and is never negative, which the remainders below rely on.
    return (first << 16) | second | ((third & 1) << 15);
}

int l_Base_rand32_f(lua_State* L)
{
    int a = 0;
    int b = 0;
    // The count of arguments read, not their values, picks the form: rand32() gives the whole
    // draw, while rand32(0) is the one-number form with a bound of zero.
    const int given = ade_args_read(L, "|ii", &a, &b);
    // The draw is made before the form is chosen, so a call uses up the same three generator steps
    // whatever its arguments are.
    const long long r = random_draw();
    if (given == 0) {
        return ade_args_push(L, "i", r);
    }
    // With a = 10 the result is 0 to 9. A remainder takes the sign of its dividend, and r is not
    // negative, so a = -10 also gives 0 to 9.
    if (given == 1) {
        // A remainder by zero has no value: 0.
        return ade_args_push(L, "i", a == 0 ? 0LL : r % a);
    }
    // The difference is taken in 64 bits because two ints far apart, such as -2000000000 and
    // 2000000000, would overflow an int.
    const long long span = static_cast<long long>(b) - a;
    // A range given backwards shrinks to width 0, so the result is a itself: for a = 8 and b = 5,
    // d is 0 and r % 1 adds nothing.
    const long long d = span > 0 ? span : 0;
    // Both ends can come up, hence the d + 1. For a = 5 and b = 8, d is 3, r % 4 is 0 to 3 and the
    // result is 5 to 8. Since d is at least 0, the divisor is at least 1.
    return ade_args_push(L, "i", a + r % (d + 1));
}

int l_Base_rand32f_f(lua_State* L)
{
    float max = 0.0f;
    const int given = ade_args_read(L, "|f", &max);
    // The divisor is 2 to the power 31, one more than the largest draw, so the quotient starts at
    // 0 and stays below 1. A double holds all 31 bits exactly, where a float would round the
    // largest draws up to 1.
    const double value = static_cast<double>(random_draw()) / 2147483648.0;
    // The count again tells a missing max from a max of 0: rand32f() ranges up to 1, while
    // rand32f(0) is 0. A negative max gives values between it and 0.
    return ade_args_push(L, "f", given > 0 ? value * max : value);
}

// ---- Vectors and orientations ----

int l_Base_createOrientation_f(lua_State* L)
{
    float n[9] = {};
    // The count read selects the form. Only 3 and 9 have a meaning of their own; other counts,
    // such as 2 or 5, end at the identity orientation below.
    const int given =
        ade_args_read(L, "|fffffffff", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &n[8]);
    if (given == 3) {
        // The script's order is pitch, bank, heading, and the values go into the angles in that
        // same order.
        const euler_angles angles = {n[0], n[1], n[2]};
        return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(angles)));
    }
    if (given == 9) {
        matrix m;
        for (int i = 0; i < 9; ++i) {
            // The flat view of the matrix takes the numbers in the order given, row by row: the
            // fourth argument, r2c1, lands in element 3.
            m.a1d[i] = n[i];
        }
        return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(m)));
    }
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
}

int l_Base_createOrientationFromVectors_f(lua_State* L)
{
    vec3d* fvec = nullptr;
    vec3d* uvec = nullptr;
    vec3d* rvec = nullptr;
    // Vectors left out stay null. Without a first vector there is nothing to build from and the
    // result is the identity, even if a later vector was given. A null second or third vector is
    // passed on for the handle's constructor to deal with.
    if (!ade_args_read(L, "|ooo", l_Vector().pointer_target(&fvec), l_Vector().pointer_target(&uvec),
            l_Vector().pointer_target(&rvec)) ||
        fvec == nullptr) {
        return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
    }
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(fvec, uvec, rvec)));
}

int l_Base_createVector_f(lua_State* L)
{
    // Starting from zero gives components that the script leaves out the value 0, so
    // createVector(1) is (1, 0, 0).
    vec3d v = vmd_zero_vector;
    ade_args_read(L, "|fff", &v.x, &v.y, &v.z);
    return ade_args_push(L, "o", l_Vector().wrap_value(v));
}

int l_Base_createRandomVector_f(lua_State* L)
{
    vec3d v;
    vm_vec_random_unit(&v);
    return ade_args_push(L, "o", l_Vector().wrap_value(v));
}

int l_Base_createSurfaceNormal_f(lua_State* L)
{
    vec3d p1;
    vec3d p2;
    vec3d p3;
    // All three points are required. Returning 0 tells Lua that there are no results, which the
    // script sees as nil.
    if (!ade_args_read(L, "ooo", l_Vector().value_target(&p1), l_Vector().value_target(&p2),
            l_Vector().value_target(&p3))) {
        return 0;
    }
    vec3d normal;
    // The points are passed in the script's order, which fixes the side the normal points to.
    vm_vec_normal(&normal, &p1, &p2, &p3);
    return ade_args_push(L, "o", l_Vector().wrap_value(normal));
}

// Shared reader of the two line functions: turns four points into a starting point and a direction
// for each line. After false the outputs may be partly filled, so a caller must stop there.
bool read_two_lines(lua_State* L, vec3d& p1, vec3d& d1, vec3d& q1, vec3d& d2)
{
    vec3d p2;
    vec3d q2;
    if (!ade_args_read(L, "oooo", l_Vector().value_target(&p1), l_Vector().value_target(&p2),
            l_Vector().value_target(&q1), l_Vector().value_target(&q2))) {
        return false;
    }
    // The directions are full differences, not unit vectors, so a parameter counts in spans of the
    // two given points: 0 is the first point and 1 the second. For points (0, 0, 0) and (2, 0, 0),
    // the parameter 1.5 means (3, 0, 0).
    vm_vec_sub(&d1, &p2, &p1);
    vm_vec_sub(&d2, &q2, &q1);
    return true;
}

// The parameter along line 1 is signed: lines that meet behind its first
// point meet there, on both lines.
int l_Base_findIntersection_f(lua_State* L)
{
    vec3d p1;
    vec3d d1;
    vec3d q1;
    vec3d d2;
    if (!read_two_lines(L, p1, d1, q1, d2)) {
        return 0;
    }
    float t = 0.0f;
    // The two starting points come first and the two directions after them, unlike the order that
    // read_two_lines fills them in. Swapping the middle pair would compile, as all four are
    // vectors.
    const int code = vm_line_intersection_param(&t, &p1, &q1, &d1, &d2);
    // Without a unique point the vector's place is skipped by the star and reads as nil, so the
    // code is still the second result and a script can unpack both cases alike.
    if (code != 0) {
        return ade_args_push(L, "*i", code);
    }
    vec3d point;
    vm_vec_scale_add(&point, &p1, &d1, t);
    return ade_args_push(L, "oi", l_Vector().wrap_value(point), 0);
}

int l_Base_findPointOnLineNearestSkewLine_f(lua_State* L)
{
    vec3d p1;
    vec3d d1;
    vec3d q1;
    vec3d d2;
    if (!read_two_lines(L, p1, d1, q1, d2)) {
        return 0;
    }
    vec3d n;
    vec3d m;
    vec3d between;
    vm_vec_cross(&n, &d1, &d2);
    vm_vec_cross(&m, &d2, &n);
    vm_vec_sub(&between, &q1, &p1);
    const float t = vm_vec_dot_product(&between, &m) / vm_vec_dot_product(&d1, &m);
    vec3d point;
    vm_vec_scale_add(&point, &p1, &d1, t);
    return ade_args_push(L, "o", l_Vector().wrap_value(point));
}

// ---- Frame times ----

int l_Base_getFrametimeOverall_f(lua_State* L)
{
    return ade_args_push(L, "f", 0.0f);
}

int l_Base_getMissionFrametime_f(lua_State* L)
{
    return ade_args_push(L, "f", Mission_frame_time);
}

int l_Base_getRealFrametime_f(lua_State* L)
{
    return ade_args_push(L, "f", Frame_time_seconds);
}

int l_Base_getFrametime_f(lua_State* L)
{
    // False, also the value when no argument is given, selects the mission's frame time, which
    // follows time compression. True selects real time, the reverse of what the registered
    // parameter name suggests; existing scripts depend on this sense.
    bool real = false;
    ade_args_read(L, "|b", &real);
    return ade_args_push(L, "f", real ? Frame_time_seconds : Mission_frame_time);
}

// ---- Game states and events ----

int l_Base_getCurrentGameState_f(lua_State* L)
{
    int depth = 0;
    ade_args_read(L, "|i", &depth);
    // gs_current_stack is the index of the top entry, not a count, so a depth equal to it is still
    // valid and reaches the bottom. If the index is below 0, even depth 0 fails here and no entry
    // is read.
    if (depth < 0 || depth > gs_current_stack) {
        return ade_args_push(L, "o", l_GameState().wrap_value(gamestate_h()));
    }
    // Depth counts down from the top: with gs_current_stack at 2, depths 0, 1 and 2 read gs[2],
    // gs[1] and gs[0], and depth 3 has been turned away above.
    return ade_args_push(L, "o", l_GameState().wrap_value(gamestate_h(gs[gs_current_stack - depth].current_state)));
}

int l_Base_postGameEvent_f(lua_State* L)
{
    gameevent_h event;
    // The handle is checked before its number is used, so an event looked up under an unknown name
    // is refused with false and doesn't reach the queue.
    if (!ade_args_read(L, "o", l_GameEvent().value_target(&event)) || !event.isValid()) {
        return ade_args_push(L, "b", false);
    }
    // The event is only queued here. True tells the script that it was accepted, not that the
    // state has already changed.
    gameseq_queue_event(event.event);
    return ade_args_push(L, "b", true);
}

// The entry whose name is the key (without case), else the key's leading
// integer as a Lua index; -1 outside the table.
int indexed_entry(const char* key, int (*by_name)(const char* name), int count)
{
    // Names come first, so an entry whose name is made of digits would be found by that name and
    // not by its position.
    const int named = by_name(key);
    if (named >= 0) {
        return named;
    }
    // Range first: a key below every integer reads as the least one.
    const long long number = std::strtoll(key, nullptr, 10);
    // Text with no leading integer reads as 0 and falls out as -1, while "5abc" reads as 5 and
    // gives entry 4. The cast to int comes only after the range test: 4294967297 cut down to 32
    // bits could otherwise pass as 1.
    return number >= 1 && number <= count ? static_cast<int>(number - 1) : -1;
}

int l_GameStates___indexer_f(lua_State* L)
{
    const char* key = nullptr;
    // The star skips the library object that Lua passes ahead of the key. The key is read as text
    // in both cases, so the index 3 arrives as "3" and indexed_entry sorts names from numbers.
    if (!ade_args_read(L, "*s", &key) || key == nullptr) {
        return ade_args_push(L, "o", l_GameState().wrap_value(gamestate_h()));
    }
    // The lookup function and the count must belong to the same table, since the count bounds the
    // numeric keys. An unknown key gives -1, from which the handle is then made.
    const int state = indexed_entry(key, &gameseq_state_by_name, Num_gs_state_text);
    return ade_args_push(L, "o", l_GameState().wrap_value(gamestate_h(state)));
}

int l_GameStates___len_f(lua_State* L)
{
    // This is also the highest numeric key that the indexer accepts, as the Lua indices run from 1
    // to this count.
    return ade_args_push(L, "i", Num_gs_state_text);
}

int l_GameEvents___indexer_f(lua_State* L)
{
    const char* key = nullptr;
    if (!ade_args_read(L, "*s", &key) || key == nullptr) {
        return ade_args_push(L, "o", l_GameEvent().wrap_value(gameevent_h()));
    }
    // Same lookup as for the states, but with the event names and their own count; the two tables
    // are numbered independently.
    const int event = indexed_entry(key, &gameseq_event_by_name, Num_gs_event_text);
    return ade_args_push(L, "o", l_GameEvent().wrap_value(gameevent_h(event)));
}

int l_GameEvents___len_f(lua_State* L)
{
    return ade_args_push(L, "i", Num_gs_event_text);
}

// ---- Multiplayer ----

int l_Base_getCurrentMPStatus_f(lua_State* L)
{
    // The mode bit decides first: as long as it is clear the answer is single player, whatever
    // flags a network player may carry.
    if ((Game_mode & GM_MULTIPLAYER) == 0) {
        return ade_args_push(L, "s", "SINGLEPLAYER");
    }
    // A script can make the game multiplayer without a network player.
    const int flags = Net_player != nullptr ? Net_player->flags : 0;
    // The order of the two tests matters for a player with both flags: the master is reported
    // ahead of the host. With neither flag, or with no network player at all, the answer is the
    // client.
    if ((flags & NETINFO_FLAG_AM_MASTER) != 0) {
        return ade_args_push(L, "s", "MULTIPLAYER_MASTER");
    }
    if ((flags & NETINFO_FLAG_GAME_HOST) != 0) {
        return ade_args_push(L, "s", "MULTIPLAYER_HOST");
    }
    return ade_args_push(L, "s", "MULTIPLAYER_CLIENT");
}

int l_Base_MultiplayerMode_f(lua_State* L)
{
    bool multiplayer = false;
    if (!ade_args_read(L, "*|b", &multiplayer)) {
        return 0;
    }
    // The function serves both reading and assigning. The type test on slot 2, the assigned value,
    // is needed because multiplayer is also false when nothing was read: assigning nil or a number
    // would otherwise switch the game to single player.
    if (ade_setting(L) && lua_isboolean(L, 2)) {
        if (multiplayer) {
            // One bit is set and the other cleared in the same step, so an assignment never leaves
            // both set. The other bits of Game_mode are kept.
            Game_mode = (Game_mode | GM_MULTIPLAYER) & ~GM_NORMAL;
        } else {
            Game_mode = (Game_mode & ~GM_MULTIPLAYER) | GM_NORMAL;
        }
    }
    // The answer is read back from Game_mode, so after an assignment it shows the mode now in
    // force. With neither bit set the function returns no value, and the script sees nil.
    if ((Game_mode & GM_MULTIPLAYER) != 0) {
        return ade_args_push(L, "b", true);
    }
    if ((Game_mode & GM_NORMAL) != 0) {
        return ade_args_push(L, "b", false);
    }
    return 0;
}

// ---- The pilot ----

int l_Base_getCurrentPlayer_f(lua_State* L)
{
    // Player_num is checked against the array bounds before it is used as an index; outside them
    // the script gets a default handle, not the first player.
    if (Player_num < 0 || Player_num >= MAX_PLAYERS) {
        return ade_args_push(L, "o", l_Player().wrap_value(player_h()));
    }
    // False marks the record as not owned by the handle: it is an element of the Players array,
    // which must not be deleted. Changes made through the handle reach the live pilot.
    return ade_args_push(L, "o", l_Player().wrap_value(player_h(&Players[Player_num], false)));
}

// A pilot read from its file into a record of its own, owned by the handle.
int l_Base_loadPlayer_f(lua_State* L)
{
    const char* callsign = nullptr;
    if (!ade_args_read(L, "s", &callsign) || callsign == nullptr) {
        return ade_args_push(L, "o", l_Player().wrap_value(player_h()));
    }
    // The unique_ptr frees the record on each way out, including a failed read. The record is
    // cleared before the file is read into it.
    std::unique_ptr<player> loaded(new player());
    player_record_clear(loaded.get());
    if (!Pilot_file.read_player_file(callsign, loaded.get())) {
        return ade_args_push(L, "o", l_Player().wrap_value(player_h()));
    }
    std::unique_ptr<player> copy(new player());
    player_record_assign(*copy, *loaded);
    // release() hands the record over to the handle, and true tells the handle that it owns it.
    // From here on nothing in this function may free it; the first record, loaded, is freed at the
    // return.
    return ade_args_push(L, "o", l_Player().wrap_value(player_h(copy.release(), true)));
}

int l_Base_savePlayer_f(lua_State* L)
{
    player_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_Player().pointer_target(&handle)) || handle == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // The result of the write is passed straight on, so a script learns of a failed save only by
    // looking at the returned boolean.
    return ade_args_push(L, "b", Pilot_file.write_player_file(handle->plr));
}

int l_Base_setTips_f(lua_State* L)
{
    bool tips = false;
    // The result of the read is not looked at, so a call without a boolean leaves tips at false
    // and turns the pilot's tips off.
    ade_args_read(L, "b", &tips);
    // Before a pilot is chosen there may be no record to change; the call then does nothing and
    // reports nothing.
    if (Player != nullptr) {
        Player->tips = tips ? 1 : 0;
    }
    return 0;
}

// ---- Control modes ----

int l_Base_getControlInfo_f(lua_State* L)
{
    return ade_args_push(L, "o", l_ControlInfo().wrap_value(control_info_h()));
}

// The mode argument, or null when none is given.
const enum_h* mode_argument(lua_State* L)
{
    enum_h* mode = nullptr;
    // The argument is optional, so mode stays null for a call without one. choose_control_mode
    // takes that null as a question and anything else as a request to change the mode.
    ade_args_read(L, "|o", l_Enum().pointer_target(&mode));
    return mode;
}

// One of a group of control modes: its flag, the enumeration that chooses it,
// and the names it is reported by when asked and when chosen.
struct control_mode {
    // A bit of lua_control_flags. The bits of one group are cleared together when a mode is
    // chosen, so each mode needs a bit of its own.
    int flag;
    int enumeration;
    const char* current_name;
    const char* chosen_name;
};
using control_modes = control_mode[3];

// The order of the rows counts when the mode is asked for: if several flags are set, the first row
// with a set flag is named. The alias fixes the length at 3, so a fourth mode needs the alias
// changed too.
const control_modes Steering_modes = {
    {LUA_CF_NORMAL_CONTROLS, LE_NORMAL_CONTROLS, "NORMAL", "NORMAL CONTROLS"},
    {LUA_CF_STEERING_CONTROLS, LE_LUA_STEERING_CONTROLS, "STEERING", "LUA STEERING CONTROLS"},
    {LUA_CF_FULL_CONTROLS, LE_LUA_FULL_CONTROLS, "FULL", "LUA FULL CONTROLS"}};
// Override stands before additive, so with both flags set the group reports "OVERRIDE".
const control_modes Button_modes = {
    {LUA_CF_NORMAL_BUTTONS, LE_NORMAL_BUTTON_CONTROLS, "NORMAL", "NORMAL BUTTON CONTROL"},
    {LUA_CF_OVERRIDE_BUTTONS, LE_LUA_OVERRIDE_BUTTON_CONTROL, "OVERRIDE", "LUA OVERRIDE BUTTON CONTROL"},
    {LUA_CF_ADDITIVE_BUTTONS, LE_LUA_ADDITIVE_BUTTON_CONTROL, "ADDITIVE", "LUA ADDITIVE BUTTON CONTROL"}};

// Without a mode argument the name of the group's mode in force (the first
// whose flag is set); with one, that mode chosen in place of the group's
// others and its name. "" for none and for another enumeration.
int choose_control_mode(lua_State* L, const control_modes& group)
{
    const enum_h* mode = mode_argument(L);
    if (mode == nullptr) {
        for (const control_mode& m : group) {
            if ((lua_control_flags & m.flag) != 0) {
                return ade_args_push(L, "s", m.current_name);
            }
        }
        return ade_args_push(L, "s", "");
    }
    int flags = 0;
    // The mask joins all flags of this group only. It lets the change below clear the group's old
    // mode without touching the other group.
    for (const control_mode& m : group) {
        flags |= m.flag;
    }
    for (const control_mode& m : group) {
        if (mode->index == m.enumeration) {
            // Choosing LE_LUA_FULL_CONTROLS in the steering group clears the three steering bits
            // and sets the full one, while the button bits stay as they were.
            lua_control_flags = (lua_control_flags & ~flags) | m.flag;
            return ade_args_push(L, "s", m.chosen_name);
        }
    }
    // Reached when the enumeration belongs to neither row, for example a button mode passed to
    // setControlMode. The flags are unchanged in that case.
    return ade_args_push(L, "s", "");
}

int l_Base_setControlMode_f(lua_State* L)
{
    return choose_control_mode(L, Steering_modes);
}

int l_Base_setButtonControlMode_f(lua_State* L)
{
    return choose_control_mode(L, Button_modes);
}

// ---- Game, text and version ----

int l_Base_getGameDifficulty_f(lua_State* L)
{
    // The level is stored from 0 and shown to scripts from 1: a stored 0 is reported as 1 and a
    // stored 4 as 5.
    return ade_args_push(L, "i", Game_skill_level + 1);
}

int l_Base_XSTR_f(lua_State* L)
{
    const char* text = nullptr;
    int id = -1;
    if (!ade_args_read(L, "si", &text, &id) || text == nullptr) {
        return 0;
    }
    // The localizer works on tagged text as it stands in the game's tables, so the arguments are
    // put into that form first: "Hello" with id 5 becomes XSTR("Hello", 5).
    const std::string tagged = "XSTR(\"" + std::string(text) + "\", " + std::to_string(id) + ")";
    std::string translated;
    localize_xstr_string(tagged, translated);
    // The translation has expanded the text's variables outside the editor;
    // in the editor they are expanded here.
    if (Kest_running) {
        // The editor check keeps the variables from being expanded twice: exactly one of the two
        // places does it in each program.
        lcl_unescape_text(translated, true);
    }
    return ade_args_push(L, "s", translated.c_str());
}

int l_Base_inMissionEditor_f(lua_State* L)
{
    return ade_args_push(L, "b", Kest_running);
}

int l_Base_isEngineVersionAtLeast_f(lua_State* L)
{
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
    // The first three parts are required; a call with fewer is answered with false. The revision
    // keeps its 0 when it is left out.
    if (!ade_args_read(L, "iii|i", &major, &minor, &build, &revision)) {
        return ade_args_push(L, "b", false);
    }
    const int engine[3] = {VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD};
    const int asked[3] = {major, minor, build};
    for (int i = 0; i < 3; ++i) {
        // The first part that differs decides, and later parts no longer count. An engine at
        // 24.2.0 asked for 24.0.9 differs at the second part, 2 against 0, and the answer is true
        // although 0 is less than 9.
        if (engine[i] != asked[i]) {
            return ade_args_push(L, "b", engine[i] > asked[i]);
        }
    }
    // Only reached when the first three parts are equal. A revision of 0 means that none was asked
    // for and is met by any build; otherwise the engine's revision must be at least as high.
    return ade_args_push(L, "b", revision == 0 || revision <= VERSION_REVISION);
}

const language_record* current_language_record(bool untranslated_as_first)
{
    int index = Lcl_current_lang;
    // The untranslated setting is replaced before the range test, so an empty language list still
    // ends in null instead of reading entry 0.
    if (index == LCL_UNTRANSLATED && untranslated_as_first) {
        index = 0;
    }
    if (index < 0 || index >= static_cast<int>(Lcl_languages.size())) {
        return nullptr;
    }
    // The pointer leads into the Lcl_languages vector and would dangle if the list were changed.
    // The callers use it at once and don't store it.
    return &Lcl_languages[static_cast<std::size_t>(index)];
}

int l_Base_getCurrentLanguage_f(lua_State* L)
{
    if (Lcl_current_lang == LCL_UNTRANSLATED) {
        return ade_args_push(L, "s", "UNTRANSLATED");
    }
    // The untranslated case has been answered above, so no substitution is asked for; an index
    // outside the list gives an empty name.
    const language_record* language = current_language_record(false);
    return ade_args_push(L, "s", language != nullptr ? language->lang_name : "");
}

int l_Base_getCurrentLanguageExtension_f(lua_State* L)
{
    // Unlike the name query, this one treats the untranslated setting as the first language, so a
    // script building file names gets that language's extension and no special word.
    const language_record* language = current_language_record(true);
    return ade_args_push(L, "s", language != nullptr ? language->lang_ext : "");
}

int l_Base_getVersionString_f(lua_State* L)
{
    // The temporary string lives until the end of the full expression, so the pointer from c_str()
    // holds for the whole push. Storing the pointer in a variable first would leave it dangling.
    return ade_args_push(L, "s", version_full_text().c_str());
}

// ---- Lua values as bytes ----

int l_Base_serializeValue_f(lua_State* L)
{
    luacpp::LuaValue value;
    if (!ade_args_read(L, "a", &value)) {
        return 0;
    }
    bytearray_h bytes;
    // Serializing reports failure by an exception. It is caught here because it must not travel up
    // through the Lua runtime that called this function; the script gets an error report and nil
    // instead.
    try {
        bytes.data = luacpp::serialize_value(value);
    } catch (const std::exception& e) {
        report_lua_error(L, "Failed to serialize value: %s", e.what());
        return 0;
    }
    // The bytes are moved into the handle, as the local object is not needed again and may hold a
    // large buffer.
    return ade_args_push(L, "o", l_Bytearray().wrap_value(std::move(bytes)));
}

int l_Base_deserializeValue_f(lua_State* L)
{
    bytearray_h* bytes = nullptr;
    if (!ade_args_read(L, "o", l_Bytearray().pointer_target(&bytes)) || bytes == nullptr) {
        return 0;
    }
    // Declared outside the try block because the push after it needs the value; the block covers
    // only the call that can fail on malformed bytes.
    luacpp::LuaValue value;
    try {
        // The Lua state is passed along with the bytes, since values such as tables have to be
        // created inside a state. Serializing needs no such argument, as the value it is given
        // already belongs to one.
        value = luacpp::deserialize_value(L, bytes->data);
    } catch (const std::exception& e) {
        report_lua_error(L, "Failed to deserialize value: %s", e.what());
        return 0;
    }
    return ade_args_push(L, "a", value);
}

// ---- Registrations ----

const ade_function_registrar Base_print("print", &l_Base_print_f, Base_library, "string Message",
    "Prints a string", nullptr, nullptr);
const ade_function_registrar Base_warning("warning", &l_Base_warning_f, Base_library, "string Message",
    "Displays a Morvane warning (debug build-only) message with the string provided", nullptr, nullptr);
const ade_function_registrar Base_error("error", &l_Base_error_f, Base_library, "string Message",
    "Displays a Morvane error message with the string provided", nullptr, nullptr);
// Both ends of the two-number form are included, while the one-number form stops below a.
const ade_function_registrar Base_rand32("rand32", &l_Base_rand32_f, Base_library, "[number a, number b]",
    "Calls randomRange(a, b) when given two numbers, otherwise a random integer; with one number a, one below a.",
    "number", "Random number");
const ade_function_registrar Base_rand32f("rand32f", &l_Base_rand32f_f, Base_library, "[number max]",
    "Returns a random float from 0 to max (1 when not given), max excluded.", "number", "Random number");
// The three overloads mirror the counts that the function tests for: 0, 3 and 9. A new form needs
// both a list entry here and a branch there.
const ade_function_registrar Base_createOrientation("createOrientation", &l_Base_createOrientation_f, Base_library,
    ade_argument_overloads::from_list({"", "number p, number b, number h",
        "number r1c1, number r1c2, number r1c3, number r2c1, number r2c2, number r2c3, number r3c1, number r3c2, "
        "number r3c3"}),
    "Given 0 arguments, creates an identity orientation; 3 arguments, creates an orientation from pitch/bank/heading "
    "(in radians); 9 arguments, creates an orientation from a 3x3 row-major order matrix.",
    "orientation", "New orientation object, or the identity orientation on failure");
const ade_function_registrar Base_createOrientationFromVectors("createOrientationFromVectors",
    &l_Base_createOrientationFromVectors_f, Base_library, "[vector fvec, vector uvec, vector rvec]",
    "Given 0 to 3 arguments, creates an orientation object from 0 to 3 vectors. (This is essentially a wrapper for "
    "the vm_vector_2_matrix function.) If supplied 0 arguments, this will return the identity orientation. The "
    "first vector, if supplied, must be non-null.",
    "orientation", "New orientation object, or the identity orientation on failure");
const ade_function_registrar Base_createVector("createVector", &l_Base_createVector_f, Base_library,
    "[number x, number y, number z]", "Creates a vector object", "vector", "Vector object");
const ade_function_registrar Base_createRandomVector("createRandomVector", &l_Base_createRandomVector_f,
    Base_library, nullptr, "Creates a random normalized vector object.", "vector", "Vector object");
const ade_function_registrar Base_createSurfaceNormal("createSurfaceNormal", &l_Base_createSurfaceNormal_f,
    Base_library, "vector point1, vector point2, vector point3",
    "Determines the surface normal of the plane defined by three points.  Returns a normalized vector.", "vector",
    "The surface normal, or NIL if a handle is invalid");
// The tuple names the two results in the order in which they are pushed, vector first and number
// second, for both the found and the nil case.
const ade_function_registrar Base_findIntersection("findIntersection", &l_Base_findIntersection_f, Base_library,
    "vector line1_point1, vector line1_point2, vector line2_point1, vector line2_point2",
    "Determines the point at which two lines intersect.  (The lines are assumed to extend infinitely in both "
    "directions; the intersection will not necessarily be between the points.)",
    scripting::ade_type_info::from_tuple({"vector", "number"}),
    "Returns two arguments.  The first is the point of intersection, if it exists and is unique (otherwise it will "
    "be NIL).  The second is the find_intersection return value: 0 for a unique intersection, -1 if the lines are "
    "colinear, and -2 if the lines do not intersect.");
const ade_function_registrar Base_findPointOnLineNearestSkewLine("findPointOnLineNearestSkewLine",
    &l_Base_findPointOnLineNearestSkewLine_f, Base_library,
    "vector line1_point1, vector line1_point2, vector line2_point1, vector line2_point2",
    "Determines the point on line 1 closest to line 2 when the lines are skew (non-intersecting in 3D space).  (The "
    "lines are assumed to extend infinitely in both directions; the point will not necessarily be between the "
    "other points.)",
    "vector", "The closest point, or NIL if a handle is invalid");
const ade_function_registrar Base_getFrametimeOverall("getFrametimeOverall", &l_Base_getFrametimeOverall_f,
    Base_library, nullptr, "The overall frame time in seconds since the engine has started", "number",
    "Overall time (seconds)");
const ade_function_registrar Base_getMissionFrametime("getMissionFrametime", &l_Base_getMissionFrametime_f,
    Base_library, nullptr, "Gets how long this frame is calculated to take. Use it to for animations, physics, etc "
    "to make incremental changes. Increased or decreased based on current time compression",
    "number", "Frame time (seconds)");
const ade_function_registrar Base_getRealFrametime("getRealFrametime", &l_Base_getRealFrametime_f, Base_library,
    nullptr, "Gets how long this frame is calculated to take in real time. Not affected by time compression.",
    "number", "Frame time (seconds)");
// The version record and the notice after it point scripts to the two functions whose names say
// which time they give. This one stays registered, so scripts that still call it go on working.
const ade_function_registrar Base_getFrametime("getFrametime", &l_Base_getFrametime_f, Base_library,
    "[boolean adjustForTimeCompression]",
    "Gets how long this frame is calculated to take. Use it to for animations, physics, etc to make incremental "
    "changes.",
    "number", "Frame time (seconds)", version_record{20, 2, 0, 0},
    "The parameter of this function is inverted from the naming (passing true returns non-adjusted time). Please "
    "use either getMissionFrametime() or getRealFrametime().");
const ade_function_registrar Base_getCurrentGameState("getCurrentGameState", &l_Base_getCurrentGameState_f,
    Base_library, "[number depth]",
    "Gets current game state at specified depth, where 0 is the topmost state. Without a depth the topmost state.",
    "gamestate", "Current game state at specified depth, or invalid handle if no game state is active yet");
const ade_function_registrar Base_getCurrentMPStatus("getCurrentMPStatus", &l_Base_getCurrentMPStatus_f,
    Base_library, nullptr,
    "Gets this computers current MP status: \"SINGLEPLAYER\", \"MULTIPLAYER_MASTER\", \"MULTIPLAYER_HOST\" or "
    "\"MULTIPLAYER_CLIENT\"",
    "string", "Current MP status");
const ade_function_registrar Base_getCurrentPlayer("getCurrentPlayer", &l_Base_getCurrentPlayer_f, Base_library,
    nullptr, "Gets a handle of the currently used player.<br><b>Note:</b> If there is no player then the first "
    "player will be returned, check the game state to make sure you have a valid player handle.",
    "player", "Player handle");
const ade_function_registrar Base_loadPlayer("loadPlayer", &l_Base_loadPlayer_f, Base_library, "string callsign",
    "Loads the player with the specified callsign.", "player", "Player handle or invalid handle on load failure");
const ade_function_registrar Base_savePlayer("savePlayer", &l_Base_savePlayer_f, Base_library, "player plr",
    "Saves the specified player.", "boolean", "true of successfull, false otherwise");
// Passing nil or nothing only asks for the mode and returns a short name such as "STEERING";
// choosing one returns the long form, "LUA STEERING CONTROLS". A script that compares the strings
// must allow for both.
const ade_function_registrar Base_setControlMode("setControlMode", &l_Base_setControlMode_f, Base_library,
    "nil|enumeration mode /* LE_*_CONTROL */",
    "Sets the current control mode for the game.", "string", "Current control mode");
const ade_function_registrar Base_setButtonControlMode("setButtonControlMode", &l_Base_setButtonControlMode_f,
    Base_library, "nil|enumeration mode /* LE_*_BUTTON_CONTROL */",
    "Sets the current control mode for the game.", "string", "Current control mode");
const ade_function_registrar Base_getControlInfo("getControlInfo", &l_Base_getControlInfo_f, Base_library,
    nullptr, "Gets the control info handle.", "control_info", "control info handle");
const ade_function_registrar Base_setTips("setTips", &l_Base_setTips_f, Base_library, "boolean",
    "Sets whether to display tips of the day the next time the current pilot enters the mainhall.", nullptr,
    nullptr);
const ade_function_registrar Base_getGameDifficulty("getGameDifficulty", &l_Base_getGameDifficulty_f,
    Base_library, nullptr, "Returns the difficulty level from 1-5, 1 being the lowest, (Very Easy) and 5 being the "
    "highest (Insane)",
    "number", "Difficulty level as integer");
const ade_function_registrar Base_postGameEvent("postGameEvent", &l_Base_postGameEvent_f, Base_library,
    "gameevent Event", "Sets current game event. Note that you can crash Morvane 2 by posting an event at an "
    "improper time, so test extensively if you use it.",
    "boolean", "True if event was posted, false if passed event was invalid");
const ade_function_registrar Base_XSTR("XSTR", &l_Base_XSTR_f, Base_library, "string text, number id",
    "Gets the translated version of text with the given id. This uses the strings tables for lookup. The text is "
    "returned unchanged for the id -1.",
    "string", "The translated text");
const ade_function_registrar Base_inMissionEditor("inMissionEditor", &l_Base_inMissionEditor_f, Base_library,
    nullptr, "Determine if the current script is running in the mission editor", "boolean",
    "true when we are in the mission editor, false otherwise");
const ade_function_registrar Base_isEngineVersionAtLeast("isEngineVersionAtLeast",
    &l_Base_isEngineVersionAtLeast_f, Base_library,
    "number major, number minor, number build, [number revision = 0]",
    "Checks if the current version of the engine is at least the specified version. This can be used to check if a "
    "feature introduced in a later version of the engine is available.",
    "boolean", "true if the version is at least the specified version. false otherwise.");
const ade_function_registrar Base_getCurrentLanguage("getCurrentLanguage", &l_Base_getCurrentLanguage_f,
    Base_library, nullptr, "Determines the language that is being used by the engine. This returns the full name "
    "of the language (e.g. \"English\").",
    "string", "The current game language");
const ade_function_registrar Base_getCurrentLanguageExtension("getCurrentLanguageExtension",
    &l_Base_getCurrentLanguageExtension_f, Base_library, nullptr,
    "Determines the file extension of the language that is being used by the engine. This returns a short code "
    "for the current language that can be used for creating language specific file names (e.g. \"gr\" when the "
    "current language is German). This will return an empty string for the default language.",
    "string", "The current game language");
const ade_function_registrar Base_getVersionString("getVersionString", &l_Base_getVersionString_f, Base_library,
    nullptr, "Returns a string describing the version of the build that is currently running. This is mostly "
    "intended to be displayed to the user and not processed by a script so don't rely on the exact format of the "
    "string.",
    "string", "The version information");
// Registered as a variable, not a function: scripts read or assign it without a call, and the one
// accessor tells the two apart with ade_setting.
const ade_virtvar_registrar Base_MultiplayerMode("MultiplayerMode", &l_Base_MultiplayerMode_f, Base_library,
    "boolean", "Determines if the game is currently in single- or multiplayer mode", "boolean",
    "true if in multiplayer mode, false if in singleplayer. If neither is the case (e.g. on game init) nil will be "
    "returned");
const ade_function_registrar Base_serializeValue("serializeValue", &l_Base_serializeValue_f, Base_library,
    "any value",
    "Serializes the specified value so that it can be stored and restored consistently later. The actual format of "
    "the returned data is implementation specific but will be deserializable by at least this engine version and "
    "following versions.",
    "bytearray", "The serialized representation of the value or nil on error.");
const ade_function_registrar Base_deserializeValue("deserializeValue", &l_Base_deserializeValue_f, Base_library,
    "bytearray serialized",
    "Deserializes a previously serialized Lua value.", "any", "The deserialized Lua value.");

// An indexer has no name of its own; it answers when a script indexes the library itself with a
// name or a number.
const ade_indexer_registrar GameStates_indexer(&l_GameStates___indexer_f, GameStates_library,
    "number/string IndexOrName", "Array of game states", "gamestate", "Game state handle");
// "__len" is the name Lua gives to the length operator, so a script gets the count with # and can
// loop from 1 up to it.
const ade_function_registrar GameStates_len("__len", &l_GameStates___len_f, GameStates_library, nullptr,
    "Number of game states", "number", "Number of game states");
const ade_indexer_registrar GameEvents_indexer(&l_GameEvents___indexer_f, GameEvents_library,
    "number/string IndexOrName", "Array of game events", "gameevent", "Game event handle");
const ade_function_registrar GameEvents_len("__len", &l_GameEvents___len_f, GameEvents_library, nullptr,
    "Number of game events", "number", "Number of game events");

} // namespace
