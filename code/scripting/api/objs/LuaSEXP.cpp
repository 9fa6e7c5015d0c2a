#include "scripting/api/objs/LuaSEXP.h"

#include "scripting/ade_args.h"

#include "scripting/lua/LuaFunction.h"
#include "sexp/LuaSEXP.h"

const ade_obj<lua_sexp_h>& l_LuaSEXP()
{
    static const ade_obj<lua_sexp_h> type("LuaSEXP", "Lua SEXP handle");
    return type;
}

namespace {

int lua_sexp_action(lua_State* L)
{
    lua_sexp_h handle;
    luacpp::LuaFunction action;
    // Anything but a function is reported by the reader and leaves `action`
    // without a reference, so the operator keeps the action it has.
    if (!ade_args_read(L, "o|u", l_LuaSEXP().value_target(&handle), &action) || !handle.isValid()) {
        return 0;
    }
    if (ade_setting(L) && action.has_reference()) {
        handle.op->set_action(action);
    }
    const luacpp::LuaFunction current = handle.op->get_action();
    if (!current.has_reference()) {
        return 0;
    }
    return ade_args_push(L, "u", current);
}

const ade_virtvar_registrar Lua_sexp_action("Action", &lua_sexp_action, l_LuaSEXP(), "function action",
    "The action of this SEXP", "function", "The action function or nil on error");

} // namespace
