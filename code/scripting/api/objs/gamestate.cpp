#include "scripting/api/objs/gamestate.h"

const ade_obj<gamestate_h>& l_GameState()
{
    static const ade_obj<gamestate_h> type("gamestate", "Game state");
    return type;
}

namespace {

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int gamestate_tostring(lua_State*)
{
    return 0;
}

int gamestate_name(lua_State*)
{
    return 0;
}

const ade_function_registrar GameState_op_tostring("__tostring", &gamestate_tostring, l_GameState(), nullptr,
    "Game state name",
    "string", "Game state name, or empty string if handle is invalid");
const ade_virtvar_registrar GameState_Name("Name", &gamestate_name, l_GameState(), "string",
    "Game state name",
    "string", "Game state name, or empty string if handle is invalid");

} // namespace
