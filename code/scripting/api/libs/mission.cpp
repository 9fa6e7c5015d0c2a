// The Mission library's functions: making ships, weapons, waypoints and
// fireballs, sending messages, running formulas given as text, starting,
// loading and unloading missions, editing the background, the mission's
// facts and the list of ships still to arrive, and waits on mission time.
#include "scripting/api/libs/mission.h"

#include "scripting/ade_args.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/libs/libs_local.h"
#include "scripting/api/objs/async.h"
#include "scripting/api/objs/background_element.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/fireball.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/message.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/parse_object.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/api/objs/waypoint.h"
#include "scripting/scripting.h"

#include "cfile/cfile.h"
#include "executor/ExecutionContext.h"
#include "executor/Executor.h"
#include "executor/TimedWait.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "graphics/gr_aliases.h"
#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionlevel.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multi_msgs.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/shipfx.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

// Most functions here follow one pattern: read the script's arguments over preset defaults, check
// them against the engine's tables, call the engine, then push a result or an error value such as
// false or an invalid handle. Message functions work on indices into the mission's message table,
// creation functions turn object numbers into handles, and the wait hands a promise to an
// executor. Loading and unloading switch the in-mission bit of Game_mode, which the mission clock
// and the start function test. The library object is built on the first call, so the registrars at
// the end can name it during static initialization.
const ade_library_registrar& l_Mission()
{
    static const ade_library_registrar library("Mission", nullptr, "mn", "Mission library");
    return library;
}

namespace {

// The enumeration values the functions accept.
constexpr int LE_MISSION_REPEAT = 47;
// These three are indices carried by script enumeration handles, not queue priorities.
// message_priority_of translates them, so they must not be passed to the message queue directly.
constexpr int LE_MESSAGE_PRIORITY_LOW = 71;
constexpr int LE_MESSAGE_PRIORITY_NORMAL = 72;
constexpr int LE_MESSAGE_PRIORITY_HIGH = 73;

constexpr int HUD_SOURCE_SCRIPT = 2;

// The test is for two exact values. A formula that yields some other nonzero number counts as
// false.
bool formula_true(int value)
{
    return value == SEXP_TRUE || value == SEXP_KNOWN_TRUE;
}

// The index comes from a script's handle, so it may be -1 or left over from another message table.
// Both the counter and the vector's size are tested, because callers go on to index Messages with
// it.
bool message_index_valid(int index)
{
    return index >= 0 && index < Num_messages && static_cast<std::size_t>(index) < Messages.size();
}

// Wraps an empty object handle in the type the function promises, so the script gets a value of
// the expected kind that it can ask about validity, instead of nil.
int push_invalid_object(lua_State* L, const ade_obj<object_handle>& type)
{
    return ade_args_push(L, "o", type.wrap_value(object_handle()));
}

// ---- Objects ----

int mission_get_object_from_signature(lua_State* L)
{
    int signature = -1;
    // A signature below 1 is refused without searching the list.
    if (!ade_args_read(L, "i", &signature) || signature < 1) {
        return push_invalid_object(L, l_Object());
    }
    // The used list is circular and ends at its own head, so the loop stops on the head's address
    // rather than on null. The cost grows with the number of objects in use.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->signature == signature) {
            return ade_args_push(L, "o", ade_object_value_for_object(OBJ_INDEX(objp)));
        }
    }
    return push_invalid_object(L, l_Object());
}

// ---- Formulas ----

int mission_evaluate_sexp(lua_State* L)
{
    const char* text = nullptr;
    // An unreadable argument gives the same false as a formula that is not true; the script cannot
    // tell them apart by the result.
    if (!ade_args_read(L, "s", &text)) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", formula_true(run_sexp_text(text)));
}

int mission_evaluate_numeric_sexp(lua_State* L)
{
    const char* text = nullptr;
    if (!ade_args_read(L, "s", &text)) {
        return ade_args_push(L, "i", 0);
    }
    // An int cannot hold "not a number", so run_sexp_text reports it through this flag, and it is
    // then pushed as a floating-point NaN. Any other result is pushed as an integer.
    bool is_nan = false;
    const int value = run_sexp_text(text, true, &is_nan);
    if (is_nan) {
        return ade_args_push(L, "f", std::numeric_limits<float>::quiet_NaN());
    }
    return ade_args_push(L, "i", value);
}

int mission_run_sexp(lua_State* L)
{
    const char* text = nullptr;
    if (!ade_args_read(L, "s", &text)) {
        return ade_args_push(L, "b", false);
    }
    // Leading spaces, tabs and newlines are skipped for this test alone; the text is wrapped with
    // them still in place.
    const char* start = text + std::strspn(text, " \t\n");
    std::string formula;
    if (*start == '(') {
        // The text becomes the action of a condition that holds. For example "( foo 1 )" turns
        // into "( when ( true ) ( foo 1 ) )".
        formula = std::string("( when ( true ) ") + text + " )";
    } else {
        // Static, so the warning comes once per program run, however many scripts pass text
        // without parentheses. Each such text is still wrapped.
        static bool warned = false;
        if (!warned) {
            warned = true;
            report_warning(
                LOCATION,
                "Invalid SEXP syntax: SEXPs must be surrounded by parentheses.  For backwards compatibility, the "
                "string has been enclosed in parentheses.  This may not be correct in all use cases.");
        }
        // Adds the missing pair as well: "foo 1" ends up as the same formula that "( foo 1 )"
        // does.
        formula = std::string("( when ( true ) ( ") + text + " ) )";
    }
    // The limit counts the terminator. A longer formula is cut to one byte less than the limit, so
    // that text and terminator together fill it exactly.
    if (formula.size() >= RUN_SEXP_TEXT_MAX) {
        formula.resize(RUN_SEXP_TEXT_MAX - 1);
    }
    return ade_args_push(L, "b", formula_true(run_sexp_text(formula.c_str())));
}

// ---- Messages ----

int mission_add_message(lua_State* L)
{
    const char* name = nullptr;
    const char* text = nullptr;
    int persona = -1;
    // The order of these conditions matters: the lengths are measured after the arguments have
    // been read, and nothing is added unless both texts fit.
    if (!ade_args_read(L, "ss|o", &name, &text, l_Persona().value_target(&persona)) ||
        !script_text_fits(L, name, NAME_LENGTH) || !script_text_fits(L, text, MESSAGE_LENGTH)) {
        return ade_args_push(L, "o", l_Message().wrap_value(-1));
    }
    // A persona outside the table does not fail the call; the message is added without one.
    if (persona < 0 || persona >= Num_personas) {
        persona = -1;
    }
    message_add(name, text, persona);
    // The handle is made from the last slot of the table, so nothing may add another message
    // between message_add and this line.
    return ade_args_push(L, "o", l_Message().wrap_value(Num_messages - 1));
}

// The queue priority of a priority enumeration; 0 for one that is none of
// the three.
int message_priority_of(const enum_h& priority)
{
    // An index of -1 is what a handle holds when the script gave no priority, and it counts as
    // normal. The 0 for an unknown enumeration is what mission_send_message tests for to refuse
    // the call.
    switch (priority.index) {
    case -1:
    case LE_MESSAGE_PRIORITY_NORMAL:
        return MESSAGE_PRIORITY_NORMAL;
    case LE_MESSAGE_PRIORITY_LOW:
        return MESSAGE_PRIORITY_LOW;
    case LE_MESSAGE_PRIORITY_HIGH:
        return MESSAGE_PRIORITY_HIGH;
    default:
        return 0;
    }
}

// The first message of the given one's name is queued for the player as it
// is, from no sender; a host hands it on to the clients too.
void send_message_from_nobody(int message_index, int priority, int delay_ms)
{
    // Reads the table unchecked, so the caller must have passed the index through
    // message_index_valid first.
    const char* name = Messages[static_cast<std::size_t>(message_index)].name;
    // The name decides, without regard to case, not the index. If messages 5 and 9 have the same
    // name, a handle to 9 queues message 5.
    for (int i = 0; i < Num_messages && static_cast<std::size_t>(i) < Messages.size(); ++i) {
        if (stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, name) != 0) {
            continue;
        }
        if (!message_team_filter(i)) {
            message_queue_insert(i, priority, MESSAGE_TIME_ANYTIME, "<none>", HUD_SOURCE_COMPUTER, 0, delay_ms, -1);
            // The host's queue serves its own player, so the clients need the message sent to them
            // separately, with the same priority and delay.
            if (MULTIPLAYER_MASTER) {
                multi_send_mission_message(i, "<none>", priority, MESSAGE_TIME_SOON, HUD_SOURCE_COMPUTER, -1, delay_ms,
                                           -1, -1);
            }
        }
        // Leaves after the first match even when the team filter held it back; a later message of
        // the same name is not tried in its place.
        return;
    }
    log_printf_category("messaging", "Couldn't find message id %s to send to player!\n", name);
}

// The longest time in milliseconds that a script's delay or wait runs: short
// of the point where stamps wrap round to the past.
constexpr int Script_longest_time_ms = STAMP_WRAP_LIMIT / 2;

// A script's time of 0 or more seconds in whole milliseconds, bounded before
// the conversion; none when it reaches the longest time or beyond (an endless
// one included). A delay so long is the longest; a wait so long never passes.
std::optional<int> script_time_ms(float seconds)
{
    // Scaled as a float, because converting an oversized float to int is undefined and has to be
    // ruled out first.
    const float milliseconds = seconds * 1000.0f;
    // Written as a negated "less than" so that NaN, which fails every comparison, is caught
    // together with infinity and times that are too long.
    if (!(milliseconds < static_cast<float>(Script_longest_time_ms))) {
        return std::nullopt;
    }
    // Drops the fraction of a millisecond: 2.5 seconds give 2500, and 0.0004 seconds give 0.
    return static_cast<int>(milliseconds);
}

int mission_send_message(lua_State* L)
{
    const char* sender = nullptr;
    int message = -1;
    float delay = 0.0f;
    enum_h priority;
    bool from_command = false;
    int source = MESSAGE_SOURCE_NONE;
    // A nil sender needs its own format, in which the star steps over the nil. Lua does not count
    // an absent argument as nil, so a call without arguments goes to the other branch and fails
    // there on the missing string.
    if (lua_isnil(L, 1)) {
        if (!ade_args_read(L, "*o|fob", l_Message().value_target(&message), &delay, l_Enum().value_target(&priority),
                           &from_command)) {
            return ade_args_push(L, "b", false);
        }
    } else {
        if (!ade_args_read(L, "so|fob", &sender, l_Message().value_target(&message), &delay,
                           l_Enum().value_target(&priority), &from_command)) {
            return ade_args_push(L, "b", false);
        }
        // A named sender starts as a special source; the fromCommand flag can still replace it
        // below.
        source = MESSAGE_SOURCE_SPECIAL;
    }
    // Overrides either choice above. With a nil sender this also moves the message from the
    // senderless path to message_send_by_name, which then gets a null sender.
    if (from_command) {
        source = MESSAGE_SOURCE_COMMAND;
    }

    // Has to come before the table is read for the name further down, since a handle may carry any
    // index.
    if (!message_index_valid(message)) {
        return ade_args_push(L, "b", false);
    }
    // Built-in messages fill the front of the table. With 40 of them, index 39 is refused and 40
    // is the first one a script may send.
    if (message < Num_builtin_messages) {
        report_lua_error(L, "Cannot send built-in messages!");
        return ade_args_push(L, "b", false);
    }
    // Not a number is refused with the negative ones.
    if (!(delay >= 0.0f)) {
        report_lua_error(L, "Invalid negative delay of %f!", static_cast<double>(delay));
        return ade_args_push(L, "b", false);
    }
    // Resolved before anything is queued, so a wrong enumeration leaves the message queue
    // untouched.
    const int queue_priority = message_priority_of(priority);
    if (queue_priority == 0) {
        report_lua_error(L, "Invalid enumeration used! Must be one of MESSAGE_PRIORITY_*.");
        return ade_args_push(L, "b", false);
    }
    // A delay that is too long, infinity included, is shortened to the longest one instead of
    // being refused.
    const int delay_ms = script_time_ms(delay).value_or(Script_longest_time_ms);

    // The source is still "none" here just when the sender was nil and fromCommand was false.
    if (source == MESSAGE_SOURCE_NONE) {
        send_message_from_nobody(message, queue_priority, delay_ms);
    } else {
        // Passes the message's name rather than its index, so which message goes out is settled by
        // a lookup on that name.
        message_send_by_name(sender, Messages[static_cast<std::size_t>(message)].name, source, queue_priority, 0,
                             delay_ms);
    }
    return ade_args_push(L, "b", true);
}

int mission_send_training_message(lua_State* L)
{
    int message = -1;
    int time = -1;
    float delay = 0.0f;
    // Message and display time are required, and only the delay is optional. The index is checked
    // in the same condition because the name is read from the table below.
    if (!ade_args_read(L, "oi|f", l_Message().value_target(&message), &time, &delay) || !message_index_valid(message)) {
        return ade_args_push(L, "b", false);
    }
    // The negated comparison refuses NaN along with negative delays; 0 passes and means no delay.
    if (!(delay >= 0.0f)) {
        report_lua_error(L, "Got invalid delay of %f seconds!", static_cast<double>(delay));
        return ade_args_push(L, "b", false);
    }
    // Zero is accepted as a display time; just negative values are refused.
    if (time < 0) {
        report_lua_error(L, "Got invalid time of %d seconds!", time);
        return ade_args_push(L, "b", false);
    }
    // Two units meet here: the delay becomes a stamp in milliseconds from now, while the display
    // time stays in whole seconds.
    training_message_enqueue(Messages[static_cast<std::size_t>(message)].name,
                             stamp_from_now(script_time_ms(delay).value_or(Script_longest_time_ms)), time);
    return ade_args_push(L, "b", true);
}

int mission_send_plain_message(lua_State* L)
{
    const char* text = nullptr;
    if (!ade_args_read(L, "s", &text)) {
        return ade_args_push(L, "b", false);
    }
    // The script's text goes in as an argument of "%s". Used as the format itself, a percent sign
    // in it would be taken for a conversion.
    HUD_sourced_printf(HUD_SOURCE_SCRIPT, "%s", text);
    return ade_args_push(L, "b", true);
}

// ---- Making objects ----

// What follows a ship's creation as though it arrived: its team, its
// textures and warp effects, its display name, its shields, the arrival log
// entry and the scripts' arrival hooks.
void ship_created_by_script(object* objp, int team)
{
    // The object must already be a ship with a valid instance, as both table lookups depend on it.
    // mission_create_ship makes sure of that before calling.
    ship& shipp = Ships[objp->instance];
    ship_info& sip = Ship_info[static_cast<std::size_t>(shipp.ship_info_index)];
    // A team handle may name a team of another table: only the present teams.
    if (team >= 0 && team < Num_iffs) {
        shipp.team = team;
    }
    // Done before the arrival hooks, so that the textures are marked by the time scripts learn of
    // the ship.
    model_mark_textures_for_page_in(sip.model_num, shipp.ship_info_index);
    ship_create_warp_effects(objp);

    char display[NAME_LENGTH];
    // cut_at_hash edits its argument in place, so it is given a copy. The ship keeps its full name
    // in ship_name, and a display name is stored only if something was cut off.
    std::strcpy(display, shipp.ship_name);
    if (cut_at_hash(display)) {
        shipp.display_name = display;
        shipp.flags.set(Ship::Ship_Flags::Display_name_set);
    }
    // Copies a property of the class to this one object, since the object has its own flag for
    // having no shields.
    if (sip.flags[Ship::Class_Flags::Intrinsic_no_shields]) {
        objp->flags.set(Object::Object_Flags::No_shields);
    }
    // Logged under the full ship_name, not the shortened display name.
    mission_log_append_entry(LOG_SHIP_ARRIVED, shipp.ship_name, nullptr, -1);

    // Parent is pushed although there is none: scripts read the back of each name's stack, so
    // without this entry a hook could see the Parent of an outer hook still running.
    The_script_state.push_hook_objects({{"Ship", objp}, {"Parent", nullptr}});
    // Runs after the team, display name and shields are set, so that arrival scripts see the
    // finished ship.
    The_script_state.run_conditional_hooks(CHA_ONSHIPARRIVE, objp);
    // Must name the same variables as the push above. One left behind would stay on its stack and
    // be read by later scripts.
    The_script_state.pop_hook_variables({"Ship", "Parent"});
}

int mission_create_ship(lua_State* L)
{
    const char* name = nullptr;
    int ship_class = -1;
    orientation_handle orient;
    vec3d position = vmd_zero_vector;
    int team = -1;
    // Every argument is optional: a value that does not read has been
    // reported and keeps its default.
    ade_args_read(L, "|soooo", &name, l_ShipClass().value_target(&ship_class), l_Matrix().value_target(&orient),
                  l_Vector().value_target(&position), l_Team().value_target(&team));
    // A class handle may be stale or made up: only the classes of the table.
    if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size())) {
        return push_invalid_object(L, l_Ship());
    }
    // The result is an index into Ships, not into Objects; the object is reached through the
    // ship's objnum.
    const int shipnum = ship_create(orient.GetMatrix(), &position, ship_class, name);
    // Both numbers are checked because each is used as an array index next.
    if (shipnum < 0 || Ships[shipnum].objnum < 0) {
        return push_invalid_object(L, l_Ship());
    }
    object* objp = &Objects[Ships[shipnum].objnum];
    // The arrival hooks run inside this call, so they have finished before the creating script
    // receives its handle.
    ship_created_by_script(objp, team);
    return ade_args_push(L, "o", l_Ship().wrap_value(object_handle(objp)));
}

int mission_create_waypoint(lua_State* L)
{
    vec3d position = vmd_zero_vector;
    waypointlist_handle path;
    // Both arguments are optional, so the result is not tested. Without them the waypoint lands at
    // the origin and starts a new path.
    ade_args_read(L, "|oo", l_Vector().value_target(&position), l_WaypointList().value_target(&path));
    // Stays -1 when there is no waypoint to follow, which makes the new one begin a path of its
    // own.
    int after = -1;
    // An empty path is treated like no path, since the index of its last waypoint would come out
    // as -1.
    if (waypointlist_handle_is_valid(&path) && !path.list->get_waypoints().empty()) {
        // One number carries both the path's index and the waypoint's place in it. Places count
        // from 0, so a path of three waypoints is extended after place 2.
        after = waypoint_pack_index(waypoint_list_index(path.list),
                                    static_cast<int>(path.list->get_waypoints().size()) - 1);
    }
    const int objnum = waypoint_insert(&position, after);
    if (objnum < 0) {
        return push_invalid_object(L, l_Waypoint());
    }
    // waypoint_insert returns an object number, so the handle is built from Objects and not from
    // the path.
    return ade_args_push(L, "o", l_Waypoint().wrap_value(object_handle(&Objects[objnum])));
}

int mission_create_weapon(lua_State* L)
{
    int weapon_class = -1;
    orientation_handle orient;
    vec3d position = vmd_zero_vector;
    object_handle parent;
    int group = -1;
    // Every argument is optional, so a value that does not read leaves its default and the result
    // is not tested; the checks below decide.
    ade_args_read(L, "|ooooi", l_WeaponClass().value_target(&weapon_class), l_Matrix().value_target(&orient),
                  l_Vector().value_target(&position), l_Object().value_target(&parent), &group);
    // The class number indexes the weapon table, and a handle can hold a number outside it, so
    // both ends are tested before the weapon is made.
    if (weapon_class < 0 || weapon_class >= static_cast<int>(Weapon_info.size())) {
        return push_invalid_object(L, l_Weapon());
    }
    // A missing parent, or one that is gone by now, is passed as -1, and the weapon is made
    // without a parent.
    const int parent_objnum = object_handle_is_valid(&parent) ? OBJ_INDEX(parent.objp) : -1;
    const int objnum =
        weapon_create(&position, orient.GetMatrix(), weapon_class, parent_objnum, group, false, false, 0.0f);
    if (objnum < 0) {
        return push_invalid_object(L, l_Weapon());
    }
    return ade_args_push(L, "o", l_Weapon().wrap_value(object_handle(&Objects[objnum])));
}

int mission_create_warpeffect(lua_State* L)
{
    vec3d position = vmd_zero_vector;
    vec3d point_to = vmd_zero_vector;
    float radius = 0.0f;
    float duration = 4.0f;
    int fireball_class = -1;
    int open_sound = -1;
    int close_sound = -1;
    float open_duration = -1.0f;
    float close_duration = -1.0f;
    vec3d velocity = vmd_zero_vector;
    bool use_3d_model = false;
    // The first seven arguments are required. The format's letters and the targets after it must
    // stay in the same order, since each letter fills the next target.
    if (!ade_args_read(L, "ooffooo|ffob", l_Vector().value_target(&position), l_Vector().value_target(&point_to),
                       &radius, &duration, l_FireballClass().value_target(&fireball_class),
                       l_SoundEntry().value_target(&open_sound), l_SoundEntry().value_target(&close_sound),
                       &open_duration, &close_duration, l_Vector().value_target(&velocity), &use_3d_model)) {
        return push_invalid_object(L, l_Fireball());
    }
    // A short duration is reported but then raised to the minimum, so the script still gets its
    // effect.
    if (duration < 4.0f) {
        report_lua_error(L, "The duration of the warp effect must be at least 4 seconds");
        duration = 4.0f;
    }
    // Compared after the duration was raised, so the final value counts. With a duration of 5, an
    // opening of 3 and a closing of 4, the sum 7 is too long and both become 2.5. The defaults of
    // -1 add up to -2 and pass.
    if (duration < open_duration + close_duration) {
        report_lua_error(
            L, "The duration of the warp effect must be higher than the sum of the opening and close durations");
        open_duration = duration / 2.0f;
        close_duration = duration / 2.0f;
    }
    vec3d direction;
    vm_vec_sub(&direction, &point_to, &position);
    // The effect needs a direction. If both points coincide there is none, and normalizing a zero
    // vector would divide by its length of 0, so this test must come before vm_vec_normalize.
    if (std::fabs(direction.x) < 1e-16f && std::fabs(direction.y) < 1e-16f && std::fabs(direction.z) < 1e-16f) {
        report_lua_error(L, "The warp effect cannot be pointing at itself");
        return push_invalid_object(L, l_Fireball());
    }
    vm_vec_normalize(&direction);
    matrix orient;
    // Just the forward direction is given. The nulls leave the other two axes to
    // vm_vector_2_matrix, so a script has no say in the roll.
    vm_vector_2_matrix(&orient, &direction, nullptr, nullptr);

    int flags = FB_FLAG_SCRIPTED_WARP;
    if (use_3d_model) {
        flags |= FB_FLAG_WARP_3D;
    }
    const int objnum =
        fireball_spawn(&position, fireball_class, FIREBALL_WARP_EFFECT, -1, radius, false, &velocity, duration, -1,
                       &orient, flags, open_sound, close_sound, open_duration, close_duration);
    if (objnum < 0) {
        return push_invalid_object(L, l_Fireball());
    }
    return ade_args_push(L, "o", l_Fireball().wrap_value(object_handle(&Objects[objnum])));
}

int mission_create_explosion(lua_State* L)
{
    vec3d position = vmd_zero_vector;
    float radius = 0.0f;
    int fireball_class = -1;
    bool large = false;
    vec3d velocity = vmd_zero_vector;
    object_handle parent;
    // Position, radius and class are required; the size, velocity and parent may be left out.
    if (!ade_args_read(L, "ofo|boo", l_Vector().value_target(&position), &radius,
                       l_FireballClass().value_target(&fireball_class), &large, l_Vector().value_target(&velocity),
                       l_Object().value_target(&parent))) {
        return push_invalid_object(L, l_Fireball());
    }
    // As with weapons, a parent that is missing or gone becomes -1 rather than failing the call.
    const int parent_objnum = object_handle_is_valid(&parent) ? OBJ_INDEX(parent.objp) : -1;
    // Unlike the warp effect, an explosion takes no orientation, sounds or opening and closing
    // times from the script, so those places are filled with null and -1.
    const int objnum =
        fireball_spawn(&position, fireball_class, large ? FIREBALL_LARGE_EXPLOSION : FIREBALL_MEDIUM_EXPLOSION,
                       parent_objnum, radius, false, &velocity, 0.0f, -1, nullptr, 0, -1, -1, -1.0f, -1.0f);
    if (objnum < 0) {
        return push_invalid_object(L, l_Fireball());
    }
    return ade_args_push(L, "o", l_Fireball().wrap_value(object_handle(&Objects[objnum])));
}

// ---- Missions ----

int mission_get_mission_filename(lua_State* L)
{
    std::string name = Game_current_mission_filename;
    // Searches from the end, so just the last extension goes: "a.b.mv2" gives "a.b". The work is
    // done on a copy, and an empty name has no dot and stays empty.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return ade_args_push(L, "s", name.c_str());
}

int mission_start_mission(lua_State* L)
{
    const char* given = nullptr;
    bool briefing = true;
    // The first argument may be a name or an enumeration, so its Lua type picks the format. Lua
    // turns numbers into strings, so a mission given as 12 is looked up as "12".
    const int first_type = lua_type(L, 1);
    if (first_type == LUA_TSTRING || first_type == LUA_TNUMBER) {
        if (!ade_args_read(L, "s|b", &given, &briefing)) {
            return ade_args_push(L, "b", false);
        }
    } else {
        enum_h which;
        // Repeating is the one enumeration accepted. The count of recent missions is tested
        // because entry 0 of that list is read next.
        if (!ade_args_read(L, "o|b", l_Enum().value_target(&which), &briefing) || which.index != LE_MISSION_REPEAT ||
            Num_recent_missions <= 0) {
            return ade_args_push(L, "b", false);
        }
        given = Recent_mission_list[0];
    }
    // Guards the copy into the fixed buffer just below and covers both sources of the name.
    if (!script_text_fits(L, given, MAX_FILENAME_LEN)) {
        return ade_args_push(L, "b", false);
    }
    char name[MAX_FILENAME_LEN];
    std::strcpy(name, given);
    // Cuts at the last dot, so "demo.mv2" and "demo" name the same mission; the file check adds
    // the extension itself.
    if (char* dot = std::strrchr(name, '.')) {
        *dot = '\0';
    }

    // This and the tests below refuse the call before any global has changed, so a refused start
    // leaves the game as it was.
    if (Game_mode & GM_MULTIPLAYER) {
        return ade_args_push(L, "b", false);
    }
    // Only a mission whose file is there can start.
    if (name[0] == '\0' || !cfile_find_location((std::string(name) + ".mv2").c_str(), CF_TYPE_MISSIONS).found) {
        return ade_args_push(L, "b", false);
    }
    if (Game_mode & GM_IN_MISSION) {
        return ade_args_push(L, "b", false);
    }
    // The depth is tested first so that the state is asked for only when the stack holds one.
    // Starting is possible from the main menu alone.
    if (gameseq_stack_depth() < 0 || gameseq_state_at_depth(0) != GS_STATE_MAIN_MENU) {
        return ade_args_push(L, "b", false);
    }
    // The name must be in place before the event is handled, as the event itself does not carry
    // it.
    std::strcpy(Game_current_mission_filename, name);
    // The event is queued, not carried out here. The true that follows means that the start was
    // accepted, not that the mission is running.
    gameseq_queue_event(briefing ? GS_EVENT_START_GAME : GS_EVENT_START_GAME_QUICK);
    return ade_args_push(L, "b", true);
}

int mission_get_mission_time(lua_State* L)
{
    if (!(Game_mode & GM_IN_MISSION)) {
        return ade_args_push(L, "f", 0.0f);
    }
    // Missiontime is fixed point with 65536 units to the second, so 98304 comes out as 1.5.
    return ade_args_push(L, "f", static_cast<float>(Missiontime) / 65536.0f);
}

int mission_load_mission(lua_State* L)
{
    const char* name = nullptr;
    if (!ade_args_read(L, "s", &name)) {
        return ade_args_push(L, "b", false);
    }
    // The game's loader ends the program over a mission it cannot open, and
    // by then the running mission would be gone: a missing file is refused
    // first, with the running mission left as it is.
    std::string file = name;
    // The extension is dropped for the check alone, so "demo" and "demo.mv2" both look for
    // demo.mv2; the loader below still gets the name as the script wrote it.
    if (const std::size_t dot = file.rfind('.'); dot != std::string::npos) {
        file.erase(dot);
    }
    if (!cfile_find_location((file + ".mv2").c_str(), CF_TYPE_MISSIONS).found) {
        return ade_args_push(L, "b", false);
    }
    // What the mission before left behind goes first, as at every mission start.
    mission_level_reset();
    gr_post_effects_reset();
    // Fills The_mission, from which the title, nebula, subspace and red-alert functions answer.
    mission_read_info(name, &The_mission);
    if (!mission_load(name)) {
        return ade_args_push(L, "b", false);
    }
    // Set after the load has succeeded, because the mission clock starts answering and
    // startMission starts refusing as soon as this bit is on.
    Game_mode |= GM_IN_MISSION;
    return ade_args_push(L, "b", true);
}

int mission_unload_mission(lua_State*)
{
    // Without a running mission nothing changes, so a second call has no effect. The file name is
    // cleared together with the bit, so getMissionFilename then answers with an empty string.
    if (Game_mode & GM_IN_MISSION) {
        Game_mode &= ~GM_IN_MISSION;
        Game_current_mission_filename[0] = '\0';
    }
    return 0;
}

// The editor runs no game loop of its own: the frame functions only answer.
int mission_simulate_frame(lua_State* L)
{
    return ade_args_push(L, "b", true);
}

int mission_render_frame(lua_State* L)
{
    return ade_args_push(L, "b", true);
}

int mission_apply_shudder(lua_State* L)
{
    float time = -1.0f;
    float intensity = -1.0f;
    // The result is not tested: an argument that does not read keeps its -1 and is caught by the
    // check below.
    ade_args_read(L, "ff", &time, &intensity);
    // Zero passes for either value, as just negative ones are refused.
    if (time < 0.0f || intensity < 0.0f) {
        report_lua_error(L,
                         "Illegal shudder values given. Must be bigger than zero, got time of %f and intensity of %f.",
                         static_cast<double>(time), static_cast<double>(intensity));
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", true);
}

int mission_is_in_campaign(lua_State* L)
{
    return ade_args_push(L, "b", (Game_mode & GM_CAMPAIGN_MODE) != 0);
}

// Answers from The_mission without asking whether a mission is running. Unloading leaves that
// structure alone, so afterwards the answer is still that of the mission read last.
int mission_is_nebula(lua_State* L)
{
    return ade_args_push(L, "b", The_mission.flags[Mission::Spec_Flags::Full_nebula]);
}

int mission_is_subspace(lua_State* L)
{
    return ade_args_push(L, "b", The_mission.flags[Mission::Spec_Flags::Inside_subspace]);
}

// Like the flag queries, this still gives the title after an unload.
int mission_get_mission_title(lua_State* L)
{
    return ade_args_push(L, "s", The_mission.name);
}

// ---- The background ----

int add_background_element(lua_State* L, bool is_sun)
{
    const char* name = nullptr;
    orientation_handle orient;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    int div_x = 1;
    int div_y = 1;
    // Suns have no divisions, so their format stops after the scales and div_x and div_y keep
    // their defaults.
    const bool read = is_sun ? ade_args_read(L, "s|off", &name, l_Matrix().value_target(&orient), &scale_x, &scale_y)
                             : ade_args_read(L, "s|offii", &name, l_Matrix().value_target(&orient), &scale_x, &scale_y,
                                             &div_x, &div_y);
    // The length check has to pass before the name is copied into the fixed field of the entry
    // below.
    if (!read || !script_text_fits(L, name, MAX_FILENAME_LEN)) {
        return ade_args_push(L, "o", l_BackgroundElement().wrap_value(background_el_h()));
    }
    // Suns and bitmaps are looked up separately, so a bitmap's name is not enough to add a sun. An
    // unknown name is refused before an entry is built.
    if ((is_sun ? starfield_sun_lookup(name) : starfield_bitmap_lookup(name)) < 0) {
        report_lua_error(L, "Background bitmap %s not found!", name);
        return ade_args_push(L, "o", l_BackgroundElement().wrap_value(background_el_h()));
    }

    starfield_entry entry;
    std::strcpy(entry.name, name);
    // The entry stores angles, not a matrix, so the handle is asked for its angles here.
    entry.ang = *orient.GetAngles();
    // Scales outside 0.1 to 18 are pulled to the nearer end without a report: 0.05 becomes 0.1 and
    // 20 becomes 18.
    entry.scale_x = std::clamp(scale_x, 0.1f, 18.0f);
    entry.scale_y = std::clamp(scale_y, 0.1f, 18.0f);
    // Divisions are whole numbers from 1 to 5: 0 becomes 1 and 9 becomes 5. A sun gets 1 in both
    // directions.
    entry.div_x = is_sun ? 1 : std::clamp(div_x, 1, 5);
    entry.div_y = is_sun ? 1 : std::clamp(div_y, 1, 5);
    // The index counts within its own list, suns or bitmaps, so the handle has to store the type
    // as well: sun 2 and bitmap 2 are different elements.
    const int index = is_sun ? starfield_add_sun(&entry) : starfield_add_bitmap(&entry);
    return ade_args_push(L, "o",
                         l_BackgroundElement().wrap_value(
                             background_el_h(is_sun ? BackgroundType::Sun : BackgroundType::Bitmap, index)));
}

int mission_add_background_bitmap(lua_State* L)
{
    return add_background_element(L, false);
}

int mission_add_sun_bitmap(lua_State* L)
{
    return add_background_element(L, true);
}

int mission_remove_background_element(lua_State* L)
{
    background_el_h element;
    // An invalid handle, such as the one a failed add returns, is turned down here without an
    // error report.
    if (!ade_args_read(L, "o", l_BackgroundElement().value_target(&element)) || element.type == BackgroundType::None ||
        element.id < 0) {
        return ade_args_push(L, "b", false);
    }
    const bool is_sun = element.type == BackgroundType::Sun;
    // Any type other than the two that have a list is refused, as the count and the removal below
    // know just suns and bitmaps.
    if (element.type != BackgroundType::Bitmap && !is_sun) {
        return ade_args_push(L, "b", false);
    }
    // Counted anew on each call, because a handle can outlive its slot. With 3 entries, slots 0 to
    // 2 can be removed and 3 is reported.
    const int count = starfield_entry_count(is_sun, false);
    if (element.id >= count) {
        report_lua_error(L, "Background slot %d does not exist. Slot must be less than %d.", element.id, count);
        return ade_args_push(L, "b", false);
    }
    starfield_remove_entry(element.id, is_sun);
    return ade_args_push(L, "b", true);
}

int mission_is_red_alert_mission(lua_State* L)
{
    return ade_args_push(L, "b", The_mission.flags[Mission::Spec_Flags::Red_alert_mission]);
}

// ---- Ships still to arrive ----

int arrival_list_next(lua_State* L)
{
    parse_object_h current;
    // The control value may be any parse object handle a script kept: only
    // the list's head and parse objects still in the mission are followed.
    if (!ade_args_read(L, "*o", l_ParseObject().value_target(&current)) ||
        (current.obj != &Ship_arrival_list && !current.isValid())) {
        return 0;
    }
    // The list is circular with its head as the end mark. With A and B waiting, the head leads to
    // A, A to B, and B back to the head, which ends the loop. In an empty list the head follows
    // itself and the loop ends at once.
    parse_object* next = current.obj->next;
    if (next == nullptr || next == &Ship_arrival_list) {
        // Pushing nothing gives Lua nil as the control value, which is how a for loop knows it is
        // finished.
        return 0;
    }
    return ade_args_push(L, "o", l_ParseObject().wrap_value(parse_object_h(next)));
}

// Returns the three values a generic for loop expects: the step function, a state and the first
// control value. The state is unused, hence nil, and the step function's format skips it.
int mission_get_arrival_list(lua_State* L)
{
    lua_pushcfunction(L, &arrival_list_next);
    lua_pushnil(L);
    // The head is no ship but a starting mark. It is handed to the first step, which moves past
    // it, so the loop body does not receive it.
    ade_args_push(L, "o", l_ParseObject().wrap_value(parse_object_h(&Ship_arrival_list)));
    return 3;
}

// ---- Waiting on mission time ----

int l_Mission_waitAsync_f(lua_State* L)
{
    // Starts negative, so the test below would also refuse a value that was not filled in.
    float seconds = -1.0f;
    // On a bad argument the script gets nil, not a promise that has failed.
    if (!ade_args_read(L, "f", &seconds)) {
        return 0;
    }
    // Not a number is no time either.
    if (!(seconds > 0.0f)) {
        report_lua_error(L, "Invalid wait time %f specified. Must be greater than zero.", static_cast<double>(seconds));
        return 0;
    }
    // Settles its promise once the due stamp has passed: the check is posted on
    // the simulation executor, bound to the game state current now, and the
    // wait errors when that state ends first. The posted callback holds the
    // context alive.
    class time_resolve_context : public scripting::api::resolve_context,
                                 public std::enable_shared_from_this<time_resolve_context> {
    public:
        // Takes the finished stamp, so the waiting time counts from the script's call and not from
        // the moment the resolver arrives.
        explicit time_resolve_context(stamp due) : m_due(due) {}

        // The check is posted here because settling the promise needs the resolver, which is moved
        // into the callback. shared_from_this works only on an object already held by a
        // shared_ptr, so the context must not be created on the stack.
        void setResolver(scripting::api::Resolver resolver) override
        {
            executor::OnSimulationExecutor->post(
                executor::runInContext(executor::GameStateExecutionContext::for_current_state(),
                                       executor::timed_wait_callback(m_due, shared_from_this(), std::move(resolver))));
        }

    private:
        stamp m_due;
    };

    // A wait of the longest time or more (an endless one included) is due at
    // the stamp 0, which never passes: only the end of its game state settles
    // it.
    const std::optional<int> milliseconds = script_time_ms(seconds);
    // The conversion has no value for times that are too long, and those get the stamp 0. A wait
    // of 2.5 seconds is due 2500 milliseconds from now.
    const stamp due = milliseconds ? stamp_from_now(*milliseconds) : 0;
    // Made with make_shared because setResolver calls shared_from_this on it.
    auto context = std::make_shared<time_resolve_context>(due);
    return ade_args_push(L, "o", l_Promise().wrap_value(scripting::api::LuaPromise(context)));
}

// ---- Registration, in the library's order ----

const ade_function_registrar
    Mission_getObjectFromSignature("getObjectFromSignature", &mission_get_object_from_signature, l_Mission(),
                                   "number Signature", "Gets a handle of an object from its signature", "object",
                                   "Handle of object with signature, invalid handle if signature is not in use");
// The registrars are built during static initialization, and the string that comes first is the
// name scripts call. The argument lists are descriptive text: the real parsing is done by the
// format string in each function, so both must be changed together.
const ade_function_registrar Mission_evaluateSEXP(
    "evaluateSEXP", &mission_evaluate_sexp, l_Mission(), "string",
    "Runs the defined SEXP script, and returns the result as a boolean", "boolean",
    "true if the SEXP returned SEXP_TRUE or SEXP_KNOWN_TRUE; false if the SEXP returned anything else (even a "
    "number)");
const ade_function_registrar Mission_evaluateNumericSEXP(
    "evaluateNumericSEXP", &mission_evaluate_numeric_sexp, l_Mission(), "string",
    "Runs the defined SEXP script, and returns the result as a number", "number",
    "the value of the SEXP result (or NaN if the SEXP returned SEXP_NAN or SEXP_NAN_FOREVER)");
// Differs from evaluateSEXP in wrapping the text in a condition first, so a script can pass a bare
// action.
const ade_function_registrar Mission_runSEXP(
    "runSEXP", &mission_run_sexp, l_Mission(), "string", "Runs the defined SEXP script within a `when` operator",
    "boolean",
    "true if the SEXP returned SEXP_TRUE or SEXP_KNOWN_TRUE; false if the SEXP returned anything else (even a "
    "number)");
const ade_function_registrar Mission_addMessage("addMessage", &mission_add_message, l_Mission(),
                                                "string name, string text, [persona persona]",
                                                "Adds a message to the mission's messages", "message",
                                                "The new message or invalid handle on error");
// The defaults named in this text are set by the initial values in mission_send_message; editing
// the text alone changes nothing.
const ade_function_registrar Mission_sendMessage(
    "sendMessage", &mission_send_message, l_Mission(),
    "string sender, message message, [number delay=0.0, enumeration priority = MESSAGE_PRIORITY_NORMAL, boolean "
    "fromCommand = false]",
    "Sends a message from the given source (nil for no source) to the player, after an optional delay in "
    "seconds",
    "boolean", "true if successfull, false otherwise");
const ade_function_registrar Mission_sendTrainingMessage(
    "sendTrainingMessage", &mission_send_training_message, l_Mission(),
    "message message, number time, [number delay=0.0]",
    "Sends a training message to the player. <i>time</i> is the amount in seconds to display the message, only "
    "whole seconds are used!",
    "boolean", "true if successfull, false otherwise");
const ade_function_registrar Mission_sendPlainMessage("sendPlainMessage", &mission_send_plain_message, l_Mission(),
                                                      "string message",
                                                      "Sends a plain text message to the player's message list",
                                                      "boolean", "true if successfull false if not");
const ade_function_registrar Mission_createShip(
    "createShip", &mission_create_ship, l_Mission(),
    "[string Name, shipclass Class /* First ship class by default */, orientation Orientation=null, vector "
    "Position /* null vector by default */, team Team]",
    "Creates a ship, which then arrives in the mission at once", "ship",
    "Ship handle, or invalid ship handle if ship couldn't be created");
const ade_function_registrar
    Mission_createWaypoint("createWaypoint", &mission_create_waypoint, l_Mission(),
                           "[vector Position, waypointlist List]",
                           "Creates a waypoint at the end of the given path, or as a new path", "waypoint",
                           "Waypoint handle, or invalid waypoint handle if waypoint couldn't be created");
const ade_function_registrar Mission_createWeapon(
    "createWeapon", &mission_create_weapon, l_Mission(),
    "[weaponclass Class /* first weapon in table by default*/, orientation Orientation=identity, vector "
    "WorldPosition/* null vector by default */, object Parent = nil, number Group = -1]",
    "Creates a weapon", "weapon", "Weapon handle, or invalid weapon handle if weapon couldn't be created.");
// The square brackets mark the same split as the bar in the function's format: seven required
// arguments, then four optional ones.
const ade_function_registrar Mission_createWarpeffect(
    "createWarpeffect", &mission_create_warpeffect, l_Mission(),
    "vector WorldPosition, vector PointTo, number radius, number duration /* Must be >= 4*/, fireballclass Class, "
    "soundentry WarpOpenSound, soundentry WarpCloseSound, [number WarpOpenDuration = -1, number "
    "WarpCloseDuration = -1, vector Velocity /* null vector by default*/, boolean Use3DModel = false]",
    "Creates a warp effect pointing at the given point", "fireball",
    "Fireball handle, or invalid fireball handle if fireball couldn't be created.");
const ade_function_registrar Mission_createExplosion(
    "createExplosion", &mission_create_explosion, l_Mission(),
    "vector WorldPosition, number radius, fireballclass Class, [boolean LargeExplosion = false, vector Velocity "
    "/* null vector by default*/, object parent = nil]",
    "Creates an explosion fireball", "fireball",
    "Fireball handle, or invalid fireball handle if fireball couldn't be created.");
const ade_function_registrar
    Mission_getMissionFilename("getMissionFilename", &mission_get_mission_filename, l_Mission(), nullptr,
                               "Gets the file name of the current mission, without its extension", "string",
                               "Mission filename, or empty string if game is not in a mission");
// Two kinds of first argument are listed because the function looks at its Lua type before reading
// it.
const ade_function_registrar Mission_startMission(
    "startMission", &mission_start_mission, l_Mission(),
    "string|enumeration mission /* Filename or MISSION_* enumeration */, [boolean Briefing = true]",
    "Starts the given mission from the main menu, with or without its briefing", "boolean",
    "True, or false if the function fails");
const ade_function_registrar
    Mission_getMissionTime("getMissionTime", &mission_get_mission_time, l_Mission(), nullptr,
                           "Gets how much time has passed in the mission", "number",
                           "Mission time (seconds) of the current mission, or 0 if not in a mission");
const ade_function_registrar Mission_loadMission("loadMission", &mission_load_mission, l_Mission(),
                                                 "string missionName", "Loads a mission", "boolean",
                                                 "True if mission was loaded, otherwise false");
const ade_function_registrar Mission_unloadMission("unloadMission", &mission_unload_mission, l_Mission(), nullptr,
                                                   "Stops the current mission and unloads it", nullptr, nullptr);
const ade_function_registrar Mission_simulateFrame("simulateFrame", &mission_simulate_frame, l_Mission(), nullptr,
                                                   "Simulates a frame of the mission; the game loop does this here",
                                                   nullptr, nullptr);
const ade_function_registrar Mission_renderFrame("renderFrame", &mission_render_frame, l_Mission(), nullptr,
                                                 "Renders a frame of the mission; the game loop does this here",
                                                 nullptr, nullptr);
const ade_function_registrar Mission_applyShudder("applyShudder", &mission_apply_shudder, l_Mission(),
                                                  "number time, number intesity",
                                                  "Applies a shudder effect to the camera. Time is in seconds.",
                                                  "boolean", "true if successful, false otherwise");
const ade_function_registrar Mission_isInCampaign("isInCampaign", &mission_is_in_campaign, l_Mission(), nullptr,
                                                  "Tells whether the mission is played in a campaign", "boolean",
                                                  "true if in campaign, false if not");
const ade_function_registrar Mission_isNebula("isNebula", &mission_is_nebula, l_Mission(), nullptr,
                                              "Tells whether the mission is a full nebula mission", "boolean",
                                              "true if the mission is a full nebula mission");
const ade_function_registrar Mission_isSubspace("isSubspace", &mission_is_subspace, l_Mission(), nullptr,
                                                "Tells whether the mission takes place in subspace", "boolean",
                                                "true if the mission is a subspace mission");
const ade_function_registrar Mission_getMissionTitle("getMissionTitle", &mission_get_mission_title, l_Mission(),
                                                     nullptr, "Gets the title of the current mission", "string",
                                                     "The mission title");
const ade_function_registrar Mission_addBackgroundBitmap(
    "addBackgroundBitmap", &mission_add_background_bitmap, l_Mission(),
    "string name, orientation orientation = identity, number scaleX = 1.0, number scale_y = 1.0, number div_x = "
    "1.0, number div_y = 1.0",
    "Adds a background bitmap to the mission with the specified parameters.", "background_element",
    "A handle to the background element, or invalid handle if the function failed.");
const ade_function_registrar
    Mission_addSunBitmap("addSunBitmap", &mission_add_sun_bitmap, l_Mission(),
                         "string name, orientation orientation = identity, number scaleX = 1.0, number scale_y = 1.0",
                         "Adds a sun bitmap to the mission with the specified parameters.", "background_element",
                         "A handle to the background element, or invalid handle if the function failed.");
// Works for both kinds of element, since the handle itself records whether it names a sun or a
// bitmap.
const ade_function_registrar Mission_removeBackgroundElement(
    "removeBackgroundElement", &mission_remove_background_element, l_Mission(), "background_element el",
    "Removes the background element specified by the handle. The handle must have been returned by either "
    "addBackgroundBitmap or addBackgroundSun. This handle will be invalidated by this function.",
    "boolean", "true if successful");
const ade_function_registrar Mission_isRedAlertMission("isRedAlertMission", &mission_is_red_alert_mission, l_Mission(),
                                                       nullptr, "Tells whether the mission is a red-alert mission",
                                                       "boolean", "true if red-alert mission, false otherwise.");
// The three returned values are meant to go straight into a for loop; a script that keeps just the
// first has the step function without its starting point.
const ade_function_registrar
    Mission_getArrivalList("getArrivalList", &mission_get_arrival_list, l_Mission(), nullptr,
                           "Get the list of yet to arrive ships for this mission", "parse_object",
                           "An iterator across all the yet to arrive ships. Can be used in a for .. in loop");
// The promise can also end in an error, when the game state that was current at the call ends
// before the time is up.
const ade_function_registrar
    Mission_waitAsync("waitAsync", &l_Mission_waitAsync_f, l_Mission(), "number seconds",
                      "Performs an asynchronous wait until the specified amount of mission time has passed.", "promise",
                      "A promise with no return value that resolves when the specified time has passed");

} // namespace
