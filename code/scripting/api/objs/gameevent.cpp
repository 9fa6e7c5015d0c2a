/*
 * Lets scripts read the name of a game event from a handle that holds just its number. Both
 * accessors check that number against the state machine's name table before indexing it.
 */
#include "scripting/api/objs/gameevent.h"

#include "scripting/ade_args.h"

#include "gamesequence/gamesequence.h"
#include "osapi/dialogs.h"

// The bound is the number of names, so a valid handle can index GS_event_names. With 3 names, 0 to
// 2 pass; 3 and the default -1 fail.
bool gameevent_h::isValid() const
{
    return event >= 0 && event < Num_gs_event_text;
}

const ade_obj<gameevent_h>& l_GameEvent()
{
    static const ade_obj<gameevent_h> type("gameevent", "Game event");
    return type;
}

namespace {

int gameevent_tostring(lua_State* L)
{
    gameevent_h handle;
    if (!ade_args_read(L, "o", l_GameEvent().value_target(&handle)) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", GS_event_names[handle.event]);
}

// The names belong to the state machine: a script renaming an event is told
// so and carries on, and the name stays.
int gameevent_name(lua_State* L)
{
    gameevent_h handle;
    const char* new_name = nullptr;
    if (!ade_args_read(L, "o|s", l_GameEvent().value_target(&handle), &new_name) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    // Reached only with a valid handle, so renaming through an invalid one returns the empty
    // string without a report. The value given makes no difference.
    if (ade_setting(L)) {
        report_lua_error(L, "Can't set game event names at this time");
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", GS_event_names[handle.event]);
}

const ade_function_registrar GameEvent_op_tostring("__tostring", &gameevent_tostring, l_GameEvent(), nullptr,
    "Game event name",
    "string", "Game event name, or empty string if handle is invalid");
const ade_virtvar_registrar GameEvent_Name("Name", &gameevent_name, l_GameEvent(), "string",
    "Game event name",
    "string", "Game event name, or empty string if handle is invalid");

} // namespace
