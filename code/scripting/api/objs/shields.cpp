/*
 * Lets scripts read and set an object's shield strength, by segment or as a whole, through a
 * handle that wraps the object itself. The indexer turns a number, text or enumeration key into a
 * zero-based quadrant or a marker for the whole shield, checks it against the object, then calls
 * the shield functions. CombinedLeft and CombinedMax reach the total and the maximum directly.
 * Assignments and reads share one function, and the result is read back from the object after a
 * change.
 */
#include "scripting/api/objs/shields.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"

#include "object/object.h"
#include "object/objectshield.h"

#include <lua.hpp>

#include <cstdlib>

const ade_obj<object_handle>& l_Shields()
{
    static const ade_obj<object_handle> type("shields", "Shields handle");
    return type;
}

// Tests the declared count and the real size of the strength array, since a quadrant is usable
// only if both cover it: with a count of 4 and an array of 2, quadrant 3 is refused.
bool shield_has_quadrant(const object* objp, int quadrant)
{
    return quadrant >= 0 && quadrant < objp->n_quadrants &&
           quadrant < static_cast<int>(objp->shield_quadrant.size());
}

namespace {

// Runs l_Shields() during static initialisation, ahead of the registrars further down.
const ade_registrar& Shields_type = l_Shields();

// The enumeration values that address shield segments.
constexpr int Enum_none = 15;
constexpr int Enum_shield_front = 16;
constexpr int Enum_shield_left = 17;
constexpr int Enum_shield_right = 18;
constexpr int Enum_shield_back = 19;

// The quadrant a segment key names; the whole shield is Whole_shield.
constexpr int Whole_shield = -1;
// Kept apart from Whole_shield so that an unknown enumeration is refused instead of addressing the
// entire shield.
constexpr int No_segment = -2;

// The results are zero-based quadrants, while number keys count from 1. Front is quadrant 1, so it
// is the same segment as number key 2.
int shield_segment_of_enumeration(int value)
{
    switch (value) {
    case Enum_none:
        return Whole_shield;
    case Enum_shield_front:
        return 1;
    case Enum_shield_left:
        return 3;
    case Enum_shield_right:
        return 0;
    case Enum_shield_back:
        return 2;
    default:
        return No_segment;
    }
}

int shields_len(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Shields().value_target(&handle)) || !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "i", -1);
    }
    // This count is also the upper limit for number keys in the indexer, so a script can loop from
    // 1 to it.
    return ade_args_push(L, "i", handle.objp->n_quadrants);
}

// Both key forms end in one segment value, and the code after the branches treats them alike.
int shields_indexer(lua_State* L)
{
    object_handle handle;
    // Negative stands for no strength given; the test before the write skips it, so assigning a
    // negative number changes nothing either.
    float value = -1.0f;
    int segment = No_segment;
    // A number key arrives as its text ("2.7" addresses segment 2).
    const int key_type = lua_type(L, 2);
    if (key_type == LUA_TNUMBER || key_type == LUA_TSTRING) {
        const char* key = nullptr;
        if (!ade_args_read(L, "os|f", l_Shields().value_target(&handle), &key, &value) ||
            !object_handle_is_valid(&handle)) {
            return ade_args_push(L, "f", 0.0f);
        }
        // Text without leading digits gives 0, which the range test below refuses. The test is
        // made on the long, before the value is narrowed to int.
        const long n = std::strtol(key, nullptr, 10);
        if (n < 1 || n > handle.objp->n_quadrants) {
            return ade_args_push(L, "f", 0.0f);
        }
        // Key 1 becomes quadrant 0, and key 4 becomes quadrant 3.
        segment = static_cast<int>(n - 1);
    } else {
        enum_h key;
        if (!ade_args_read(L, "oo|f", l_Shields().value_target(&handle), l_Enum().value_target(&key), &value)) {
            return 0;
        }
        if (!object_handle_is_valid(&handle)) {
            return ade_args_push(L, "f", 0.0f);
        }
        // No range check against the object happens here, so an enumeration may name a quadrant
        // the object lacks, such as back (2) on an object with one quadrant.
        segment = shield_segment_of_enumeration(key.index);
        if (segment == No_segment) {
            return ade_args_push(L, "f", 0.0f);
        }
    }

    object* objp = handle.objp;
    // Catches that case and a strength array shorter than the count. The whole shield is exempt
    // because its marker, -1, would fail the quadrant test.
    if (segment != Whole_shield && !shield_has_quadrant(objp, segment)) {
        return ade_args_push(L, "f", 0.0f);
    }
    // Zero is accepted, so a script can empty a segment or the whole shield.
    if (ade_setting(L) && value >= 0.0f) {
        if (segment == Whole_shield) {
            shield_set_total_strength(objp, value);
        } else {
            shield_set_quad(objp, segment, value);
        }
    }
    // Queried from the object again, so the script sees the strength that resulted and not merely
    // the number it passed.
    return ade_args_push(L, "f",
                         segment == Whole_shield ? shield_total_strength(objp) : shield_get_quad(objp, segment));
}

// Does the same work as indexing with the whole-shield enumeration, without a key to decode.
int shields_combined_left(lua_State* L)
{
    object_handle handle;
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_Shields().value_target(&handle), &value) || !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "f", 0.0f);
    }
    if (ade_setting(L) && value >= 0.0f) {
        shield_set_total_strength(handle.objp, value);
    }
    return ade_args_push(L, "f", shield_total_strength(handle.objp));
}

int shields_combined_max(lua_State* L)
{
    object_handle handle;
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_Shields().value_target(&handle), &value)) {
        return 0;
    }
    if (!object_handle_is_valid(&handle)) {
        return ade_args_push(L, "f", 0.0f);
    }
    // Only the maximum: the present strengths stay.
    if (ade_setting(L) && value >= 0.0f && handle.objp->type == OBJ_SHIP) {
        // Only a ship takes a new maximum; for other objects the assignment is passed over and the
        // present maximum is still returned.
        shield_set_max_strength(handle.objp, value);
    }
    return ade_args_push(L, "f", shield_get_max_strength(handle.objp));
}

int shields_is_valid(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_Shields().value_target(&handle))) {
        // An argument that cannot be read as a shields handle gives no result, while a readable
        // handle to an object that is gone gives false.
        return 0;
    }
    return ade_args_push(L, "b", object_handle_is_valid(&handle));
}

const ade_function_registrar Shields_len("__len", &shields_len, l_Shields(), nullptr, "Number of shield segments",
                                         "number", "Number of shield segments or 0 if handle is invalid");
const ade_indexer_registrar Shields_indexer(
    &shields_indexer, l_Shields(), "enumeration/number",
    "Gets or sets shield segment strength. Use \"SHIELD_*\" enumerations (for standard 4-quadrant shields) or index "
    "of a specific segment, or NONE for the entire shield",
    "number", "Segment/shield strength, or 0 if handle is invalid");
const ade_virtvar_registrar Shields_combined_left("CombinedLeft", &shields_combined_left, l_Shields(), "number",
                                                  "Total shield hitpoints left (for all segments combined)", "number",
                                                  "Combined shield strength, or 0 if handle is invalid");
const ade_virtvar_registrar Shields_combined_max("CombinedMax", &shields_combined_max, l_Shields(), "number",
                                                 "Maximum shield hitpoints (for all segments combined)", "number",
                                                 "Combined maximum shield strength, or 0 if handle is invalid");
const ade_function_registrar
    Shields_is_valid("isValid", &shields_is_valid, l_Shields(), nullptr, "Detects whether handle is valid", "boolean",
                     "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

} // namespace
