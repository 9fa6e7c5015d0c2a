#include "scripting/api/objs/gameevent.h"

const ade_obj<gameevent_h>& l_GameEvent()
{
    static const ade_obj<gameevent_h> type("gameevent", "Game event");
    return type;
}

namespace {

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int gameevent_tostring(lua_State*)
{
    return 0;
}

int gameevent_name(lua_State*)
{
    return 0;
}

const ade_function_registrar GameEvent_op_tostring("__tostring", &gameevent_tostring, l_GameEvent(), nullptr,
    "Game event name",
    "string", "Game event name, or empty string if handle is invalid");
const ade_virtvar_registrar GameEvent_Name("Name", &gameevent_name, l_GameEvent(), "string",
    "Game event name",
    "string", "Game event name, or empty string if handle is invalid");

} // namespace
