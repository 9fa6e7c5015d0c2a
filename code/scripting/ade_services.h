// What the scripting core uses of the scripting API, which stands above the
// game modules and so above this core: the handles of game objects. The API
// fills the table in before main; until then objects are pushed as nil.
#pragma once

struct lua_State;

struct ade_services {
    // Pushes the handle of the game object with the number, typed by the
    // object's kind (the invalid "object" handle for a number outside the
    // object table); returns the number of values pushed.
    int (*push_object_by_number)(lua_State* L, int objnum) = nullptr;
};

// Constant-initialised, so the API may fill it in from static initialisers.
extern ade_services Ade_services;

// Pushes one value: the object's handle through the API, else nil.
int ade_push_object_by_number(lua_State* L, int objnum);
