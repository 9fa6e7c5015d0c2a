// What the scripting core uses of the modules above it: the scripting API,
// which stands above the game modules, makes the handles of game objects,
// vectors and enumerations, and reaches the bitmap manager and the graphics
// front end. The API fills the table in before main; until an entry is set
// the core does without it (objects and vectors are pushed as nil, no
// enumeration is installed, no bitmap loads, no debug group opens).
#pragma once

#include <cstddef>

struct lua_State;
class object;
struct ship_subsys_handle;
struct vec3d;

// One enumeration constant scripts see as a global.
struct ade_enumeration_def {
    const char* name;
    int value;
    // Kept at 0.
    int reserved;
};

// Answers of a condition on game data: it fails, it holds, or it settles the
// whole block's test (the weapon-class test of some hooks does).
enum ade_condition_result : int {
    ADE_CONDITION_FAILS = 0,
    ADE_CONDITION_HOLDS = 1,
    ADE_CONDITION_ENDS_HELD = 2,
};

struct ade_services {
    // Pushes the handle of the game object with the number, typed by the
    // object's kind (the invalid "object" handle for a number outside the
    // object table); returns the number of values pushed.
    int (*push_object_by_number)(lua_State* L, int objnum) = nullptr;
    // An object's number in the object table; -1 for null.
    int (*object_number)(const object* objp) = nullptr;
    // Pushes a "message" handle of the mission message with the number.
    int (*push_message)(lua_State* L, int message_num) = nullptr;
    // Pushes a "vector" handle holding a copy of the position; returns 1.
    int (*push_vector)(lua_State* L, const vec3d& position) = nullptr;
    // Pushes a "subsystem" handle; returns 1.
    int (*push_subsystem)(lua_State* L, const ship_subsys_handle& subsystem) = nullptr;

    // The enumeration constants in their fixed order, and the push of an
    // "enumeration" handle (constant or not); returns 1.
    const ade_enumeration_def* enumerations = nullptr;
    std::size_t enumeration_count = 0;
    int (*push_enumeration)(lua_State* L, int value, bool constant) = nullptr;

    // Tests a condition of a conditional-hook block on game data (mission,
    // campaign, state, object, ship, weapon class, key, control) for a firing
    // of the action with the object (may be null) and the extra data.
    int (*test_condition)(int kind, const char* value, int action, object* objp, int more_data) = nullptr;

    // The bitmap manager's load of a still image: a handle, or negative.
    int (*load_bitmap)(const char* name) = nullptr;
    // The graphics front end's debug groups around script code.
    void (*push_debug_group)(const char* name) = nullptr;
    void (*pop_debug_group)() = nullptr;
};

// Constant-initialised, so the API may fill it in from static initialisers.
extern ade_services Ade_services;

// Pushes one value: the object's handle through the API, else nil.
int ade_push_object_by_number(lua_State* L, int objnum);
