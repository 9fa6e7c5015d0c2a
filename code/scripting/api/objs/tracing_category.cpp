#include "scripting/api/objs/tracing_category.h"

#include "scripting/ade_args.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaFunction.h"

#include "osapi/dialogs.h"

#include <lua.hpp>

#include <deque>
#include <string>

const ade_obj<tracing_category>& l_TracingCategory()
{
    static const ade_obj<tracing_category> type("tracing_category", "A category for tracing engine performance");
    return type;
}

namespace {

// The events of a scope point at their category until a writer thread has
// written them, which may be after Lua collected the handle. Scopes are
// therefore opened under a copy kept for the rest of the run, one per name
// and GPU flag.
const tracing_category& lasting_category(const tracing_category& category)
{
    static std::deque<tracing_category> kept;
    for (const tracing_category& known : kept) {
        if (known.uses_gpu_queries == category.uses_gpu_queries && known.name == category.name) {
            return known;
        }
    }
    kept.push_back(category);
    return kept.back();
}

int tracing_category_trace(lua_State* L)
{
    tracing_category* category = nullptr;
    luacpp::LuaFunction function;
    if (!ade_args_read(L, "ou", l_TracingCategory().pointer_target(&category), &function) || category == nullptr) {
        return 0;
    }
    if (!function.has_reference()) {
        report_lua_error(L, "Invalid function reference passed!");
        return 0;
    }
    // The error is reported once the scope has closed, so that the time the
    // report takes is not counted; the function's own handler stays out.
    luacpp::LuaFunction body = function;
    body.set_error_function(luacpp::LuaFunction());
    std::string error;
    bool failed = false;
    {
        trace_scope_guard scope(lasting_category(*category));
        try {
            body.invoke(L);
        } catch (const luacpp::LuaException& e) {
            failed = true;
            error = e.what();
        }
    }
    if (failed) {
        // Reported as the message handler would have: this call's own stack
        // slots are done with.
        lua_pushlstring(L, error.data(), error.size());
        report_lua_error(L);
    }
    return 0;
}

const ade_function_registrar TracingCategory_trace("trace", &tracing_category_trace, l_TracingCategory(), "function() => void body",
    "Traces the run time of the specified function that will be invoked in this call.",
    nullptr, nullptr);

} // namespace
