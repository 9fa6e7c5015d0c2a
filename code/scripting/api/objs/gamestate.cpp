/*
 * Lets scripts read the name of a game state from a handle that holds just its number. The number
 * is checked against the name table on each access, before it is used as an index.
 */
#include "scripting/api/objs/gamestate.h"

#include "scripting/ade_args.h"

#include "gamesequence/gamesequence.h"
#include "osapi/dialogs.h"

// Keeps the index into GS_state_names within bounds: with 4 names, 0 to 3 are valid, while 4 and
// negative numbers are not.
bool gamestate_h::isValid() const
{
    return state >= 0 && state < Num_gs_state_text;
}

const ade_obj<gamestate_h>& l_GameState()
{
    static const ade_obj<gamestate_h> type("gamestate", "Game state");
    return type;
}

namespace {

int gamestate_tostring(lua_State* L)
{
    gamestate_h handle;
    if (!ade_args_read(L, "o", l_GameState().value_target(&handle)) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", GS_state_names[handle.state]);
}

// The names belong to the state machine: a script renaming a state is told
// so and carries on, and the name stays.
int gamestate_name(lua_State* L)
{
    gamestate_h handle;
    const char* new_name = nullptr;
    if (!ade_args_read(L, "o|s", l_GameState().value_target(&handle), &new_name) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    // The handle check comes first, so only an assignment through a valid handle is reported. It
    // yields an empty string, not the state's name.
    if (ade_setting(L)) {
        report_lua_error(L, "Can't set game state names at this time");
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", GS_state_names[handle.state]);
}

const ade_function_registrar GameState_op_tostring("__tostring", &gamestate_tostring, l_GameState(), nullptr,
    "Game state name",
    "string", "Game state name, or empty string if handle is invalid");
const ade_virtvar_registrar GameState_Name("Name", &gamestate_name, l_GameState(), "string",
    "Game state name",
    "string", "Game state name, or empty string if handle is invalid");

} // namespace
