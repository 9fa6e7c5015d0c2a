/*
 * Gives scripts a set of named constants and the handle type that carries one. A static object at
 * the end of the file puts the table and push_enumeration() into Ade_services during program
 * start-up, so the scripting layer reaches both through that record. A handle holds just a number
 * and a constant flag; its name is looked up in the table when text is wanted. Assignment changes
 * the script's own handle in place unless the flag forbids it, and comparison looks at the numbers
 * alone.
 */
#include "scripting/api/objs/enums.h"

#include "scripting/ade_args.h"

// The rows are not sorted by value: the first row holds 14, and 77 stands between 40 and 41. Code
// must therefore search by value and not use a value as a row index. Each value from 1 to 88
// occurs once, which keeps the search by value unambiguous. A new row needs a fresh value, and
// both ENUM_NEXT_INDEX and LUA_ENUMERATION_COUNT have to grow with it.
const ade_enumeration_def Lua_enumerations[LUA_ENUMERATION_COUNT] = {
    {"ALPHABLEND_FILTER", 14, 0},
    {"ALPHABLEND_NONE", 27, 0},
    {"CFILE_TYPE_NORMAL", 20, 0},
    {"CFILE_TYPE_MEMORY_MAPPED", 21, 0},
    {"MOUSE_LEFT_BUTTON", 1, 0},
    {"MOUSE_RIGHT_BUTTON", 2, 0},
    {"MOUSE_MIDDLE_BUTTON", 3, 0},
    {"ORDER_ATTACK", 28, 0},
    {"ORDER_ATTACK_ANY", 29, 0},
    {"ORDER_DEPART", 30, 0},
    {"ORDER_DISABLE", 31, 0},
    {"ORDER_DISARM", 32, 0},
    {"ORDER_DOCK", 33, 0},
    {"ORDER_EVADE", 34, 0},
    {"ORDER_FLY_TO", 35, 0},
    {"ORDER_FORM_ON_WING", 36, 0},
    {"ORDER_GUARD", 37, 0},
    {"ORDER_IGNORE_SHIP", 38, 0},
    {"ORDER_KEEP_SAFE_DISTANCE", 39, 0},
    {"ORDER_PLAY_DEAD", 40, 0},
    {"ORDER_PLAY_DEAD_PERSISTENT", 77, 0},
    {"ORDER_REARM", 41, 0},
    {"ORDER_STAY_NEAR", 42, 0},
    {"ORDER_STAY_STILL", 43, 0},
    {"ORDER_UNDOCK", 44, 0},
    {"ORDER_WAYPOINTS", 45, 0},
    {"ORDER_WAYPOINTS_ONCE", 46, 0},
    {"ORDER_ATTACK_WING", 69, 0},
    {"ORDER_GUARD_WING", 70, 0},
    {"ORDER_ATTACK_SHIP_CLASS", 74, 0},
    {"PARTICLE_DEBUG", 4, 0},
    {"PARTICLE_BITMAP", 5, 0},
    {"PARTICLE_FIRE", 6, 0},
    {"PARTICLE_SMOKE", 7, 0},
    {"PARTICLE_SMOKE2", 8, 0},
    {"PARTICLE_PERSISTENT_BITMAP", 9, 0},
    {"SEXPVAR_CAMPAIGN_PERSISTENT", 22, 0},
    {"SEXPVAR_NOT_PERSISTENT", 23, 0},
    {"SEXPVAR_PLAYER_PERSISTENT", 24, 0},
    {"SEXPVAR_TYPE_NUMBER", 25, 0},
    {"SEXPVAR_TYPE_STRING", 26, 0},
    {"TEXTURE_STATIC", 10, 0},
    {"TEXTURE_DYNAMIC", 11, 0},
    {"LOCK", 12, 0},
    {"UNLOCK", 13, 0},
    {"NONE", 15, 0},
    {"SHIELD_FRONT", 16, 0},
    {"SHIELD_LEFT", 17, 0},
    {"SHIELD_RIGHT", 18, 0},
    {"SHIELD_BACK", 19, 0},
    {"MISSION_REPEAT", 47, 0},
    {"NORMAL_CONTROLS", 48, 0},
    {"LUA_STEERING_CONTROLS", 49, 0},
    {"LUA_FULL_CONTROLS", 50, 0},
    {"NORMAL_BUTTON_CONTROLS", 51, 0},
    {"LUA_ADDITIVE_BUTTON_CONTROL", 52, 0},
    {"LUA_OVERRIDE_BUTTON_CONTROL", 53, 0},
    {"VM_INTERNAL", 54, 0},
    {"VM_EXTERNAL", 55, 0},
    {"VM_TRACK", 56, 0},
    {"VM_DEAD_VIEW", 57, 0},
    {"VM_CHASE", 58, 0},
    {"VM_OTHER_SHIP", 59, 0},
    {"VM_EXTERNAL_CAMERA_LOCKED", 60, 0},
    {"VM_CAMERA_LOCKED", 75, 0},
    {"VM_WARP_CHASE", 61, 0},
    {"VM_PADLOCK_UP", 62, 0},
    {"VM_PADLOCK_REAR", 63, 0},
    {"VM_PADLOCK_LEFT", 64, 0},
    {"VM_PADLOCK_RIGHT", 65, 0},
    {"VM_WARPIN_ANCHOR", 66, 0},
    {"VM_TOPDOWN", 67, 0},
    {"VM_FREECAMERA", 68, 0},
    {"VM_CENTERING", 76, 0},
    {"MESSAGE_PRIORITY_LOW", 71, 0},
    {"MESSAGE_PRIORITY_NORMAL", 72, 0},
    {"MESSAGE_PRIORITY_HIGH", 73, 0},
    {"OPTION_TYPE_SELECTION", 78, 0},
    {"OPTION_TYPE_RANGE", 79, 0},
    {"AUDIOSTREAM_EVENTMUSIC", 80, 0},
    {"AUDIOSTREAM_MENUMUSIC", 81, 0},
    {"AUDIOSTREAM_VOICE", 82, 0},
    {"CONTEXT_VALID", 83, 0},
    {"CONTEXT_SUSPENDED", 84, 0},
    {"CONTEXT_INVALID", 85, 0},
    {"FIREBALL_MEDIUM_EXPLOSION", 86, 0},
    {"FIREBALL_LARGE_EXPLOSION", 87, 0},
    {"FIREBALL_WARP_EFFECT", 88, 0},
};

const char* lua_enumeration_name(int value)
{
    for (const ade_enumeration_def& def : Lua_enumerations) {
        // Neither 0 nor the -1 of an unset handle matches a row, so both end at the empty text
        // below. The result for an unknown value is thus never null and a caller may test its
        // first character.
        if (def.value == value) {
            return def.name;
        }
    }
    return "";
}

const ade_obj<enum_h>& l_Enum()
{
    // Built on the first call, so the registrars below can use the type during static
    // initialization whichever source file is initialized first.
    static const ade_obj<enum_h> type("enumeration", "Enumeration object");
    return type;
}

namespace {

int enum_newindex(lua_State* L)
{
    // Pointers, not copies: the assignment has to reach the object that the script holds.
    enum_h* target = nullptr;
    enum_h* source = nullptr;
    if (!ade_args_read(L, "oo", l_Enum().pointer_target(&target), l_Enum().pointer_target(&source)) ||
        target == nullptr || source == nullptr) {
        return ade_args_push(L, "o", l_Enum().wrap_value(enum_h()));
    }
    // Only the number is taken over, not the flag. A changeable handle of value 5 assigned from
    // the constant 28 becomes 28 and can still be changed later; a constant target keeps its
    // number without any report.
    if (!target->is_constant) {
        target->index = source->index;
    }
    return ade_args_push(L, "o", l_Enum().wrap_value(*target));
}

int enum_tostring(lua_State* L)
{
    enum_h value;
    // Stricter than isValid(): 0 passes there but has no name, so it is refused here along with -1
    // and anything above 88.
    if (!ade_args_read(L, "o", l_Enum().value_target(&value)) || value.index < 1 || value.index > ENUM_NEXT_INDEX) {
        return ade_args_push(L, "s", "<INVALID>");
    }
    const char* name = lua_enumeration_name(value.index);
    return ade_args_push(L, "s", name[0] != '\0' ? name : "<INVALID>");
}

int enum_eq(lua_State* L)
{
    enum_h left;
    enum_h right;
    if (!ade_args_read(L, "oo", l_Enum().value_target(&left), l_Enum().value_target(&right))) {
        return ade_args_push(L, "o", l_Enum().wrap_value(enum_h()));
    }
    // The constant flag plays no part, so a script's own handle equals the global constant of the
    // same number.
    return ade_args_push(L, "b", left.index == right.index);
}

const ade_function_registrar Enum_newindex("__newindex", &enum_newindex, l_Enum(), "enumeration",
    "Sets enumeration to specified value (if it is not a global", "enumeration", "enumeration");
const ade_function_registrar Enum_tostring("__tostring", &enum_tostring, l_Enum(), nullptr,
    "Returns enumeration name", "string", "Enumeration name, or \"<INVALID>\" if invalid");
const ade_function_registrar Enum_eq("__eq", &enum_eq, l_Enum(), "enumeration", "Compares the two enumerations for equality",
    "boolean", "true if equal, false otherwise");

int push_enumeration(lua_State* L, int value, bool constant)
{
    // The constructor sets the number alone and leaves the handle changeable, so the flag has to
    // be set before the handle is wrapped.
    enum_h handle(value);
    handle.is_constant = constant;
    return ade_args_push(L, "o", l_Enum().wrap_value(handle));
}

struct enumeration_services {
    // The object exists only for this constructor. It has to run before the Lua state opens, since
    // the constants are made into globals at that point.
    enumeration_services()
    {
        Ade_services.enumerations = Lua_enumerations;
        Ade_services.enumeration_count = LUA_ENUMERATION_COUNT;
        Ade_services.push_enumeration = &push_enumeration;
    }
} Enumeration_services;

} // namespace
