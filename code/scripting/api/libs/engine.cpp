// The "Engine" library: hooks added at run time as conditional-hook blocks, a
// blocking sleep, and categories for tracing the run time of script code.
#include "scripting/api/libs/engine.h"

#include "scripting/api/objs/tracing_category.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/scripting.h"

#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include <lua.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

// Lets scripts add hooks while the game runs, block for a time and create tracing categories. A
// new hook is gathered as an action and a set of conditions in a local block, which is handed to
// the script state only when everything has been read and checked. Sleeping goes through a
// replaceable function pointer that engine_set_sleep_function changes. The library object is
// defined ahead of the registrars that take it, as construction follows the order of definition.
const ade_library_registrar l_Engine("Engine", nullptr, "engine", "Basic engine access functions");

// Null stands for os_sleep; l_Engine_sleep_f and engine_set_sleep_function both keep to that.
engine_sleep_function Sleep_function = nullptr;

// A value as tostring shows it, for the messages.
std::string value_text(lua_State* L, int index)
{
    // A relative index would point elsewhere once something is pushed, so it is made absolute
    // first: -1 with five values on the stack becomes 5.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    std::string text = lua_typename(L, lua_type(L, index));
    lua_getglobal(L, "tostring");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return text;
    }
    lua_pushvalue(L, index);
    // tostring may run a script's own metamethod and fail; the text then stays the type name.
    // Success or error leaves one value on the stack, which the pop below removes.
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1)) {
        text = lua_tostring(L, -1);
    }
    lua_pop(L, 1);
    return text;
}

script_function lua_script_function(const luacpp::LuaFunction& function)
{
    script_function result;
    result.language = SC_LUA;
    result.function = function;
    return result;
}

// Adds the conditions of the table at the stack index to the block; false,
// after the report, at a key or value that is not a string. Unknown keys are
// passed over, and conditions past the block's eight slots are dropped.
bool add_conditions(lua_State* L, int table, conditional_hook_block& block)
{
    // A nil key starts the traversal. The table index must be absolute, since keys and values are
    // pushed above it.
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        // The type is checked before lua_tostring, which would turn a number key into a string in
        // place and confuse lua_next.
        if (lua_type(L, -2) != LUA_TSTRING) {
            report_lua_error(L, "Conditional key '%s' is not a string", value_text(L, -2).c_str());
            // Leaving early drops both key and value, so the stack is as it was on entry.
            lua_pop(L, 2);
            return false;
        }
        const char* key = lua_tostring(L, -2);
        if (lua_type(L, -1) != LUA_TSTRING) {
            report_lua_error(L, "Conditional value '%s' for key '%s' is not a string", value_text(L, -1).c_str(),
                key);
            lua_pop(L, 2);
            return false;
        }
        const int kind = script_condition_from_name(key);
        if (kind != CHC_NONE) {
            block.add_condition({kind, lua_tostring(L, -1)});
        }
        // Removes the value only; lua_next needs the key to find the next entry.
        lua_pop(L, 1);
    }
    return true;
}

int l_Engine_addHook_f(lua_State* L)
{
    const char* name = nullptr;
    luacpp::LuaFunction hook_function;
    luacpp::LuaTable conditionals;
    luacpp::LuaFunction override_function;
    if (!ade_args_read(L, "su|tu", &name, &hook_function, &conditionals, &override_function) || name == nullptr) {
        return ade_args_push(L, "b", false);
    }
    if (!hook_function.has_reference()) {
        report_lua_error(L, "Hook function is invalid!");
        return ade_args_push(L, "b", false);
    }
    const int hook_id = script_hook_id_from_name(name);
    if (hook_id < 0) {
        report_lua_error(L, "Invalid hook name '%s'!", name);
        return ade_args_push(L, "b", false);
    }

    script_action action;
    action.action_type = hook_id;
    action.hook.hook_function = lua_script_function(hook_function);
    if (override_function.has_reference()) {
        action.hook.override_function = lua_script_function(override_function);
    }

    conditional_hook_block block;
    // Argument 3 is optional, so its presence and type are checked on the stack. A bad condition
    // drops the local block and nothing is installed.
    if (lua_gettop(L) >= 3 && lua_istable(L, 3) && !add_conditions(L, 3, block)) {
        return ade_args_push(L, "b", false);
    }
    block.add_action(action);

    ScriptState* state = ScriptState::from_lua_state(L);
    if (state == nullptr) {
        return ade_args_push(L, "b", false);
    }
    state->add_conditional_hook_block(std::move(block));
    return ade_args_push(L, "b", true);
}

int l_Engine_sleep_f(lua_State* L)
{
    float seconds = 0.0f;
    ade_args_read(L, "f", &seconds);
    // The delay is unsigned: a negative or undefined time would block for
    // weeks, so it sleeps not at all, and a very long one is cut to the
    // longest the delay can hold.
    const double milliseconds = static_cast<double>(seconds) * 1000.0;
    std::uint32_t delay = 0;
    // Range checks come before the cast, because converting a double that does not fit the integer
    // is undefined. 0.25 seconds gives 250, and fractions of a millisecond are cut off. A failed
    // read leaves 0 seconds and so a delay of 0.
    if (std::isfinite(milliseconds) && milliseconds > 0.0) {
        constexpr double longest = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
        delay = milliseconds >= longest ? std::numeric_limits<std::uint32_t>::max()
                                        : static_cast<std::uint32_t>(milliseconds);
    }
    if (Sleep_function != nullptr) {
        Sleep_function(delay);
    } else {
        os_sleep(delay);
    }
    return 0;
}

int l_Engine_createTracingCategory_f(lua_State* L)
{
    const char* name = nullptr;
    bool gpu_category = false;
    if (!ade_args_read(L, "s|b", &name, &gpu_category) || name == nullptr) {
        return 0;
    }
    return ade_args_push(L, "o", l_TracingCategory().wrap_value(tracing_category(name, gpu_category)));
}

const ade_function_registrar Engine_addHook("addHook", &l_Engine_addHook_f, l_Engine,
    "string name, function() => void hookFunction, [table conditionals /* Empty table by default */, function() => "
    "boolean override_func /* Function returning false by default */]",
    "Adds a function to be called from the specified game hook", "boolean",
    "true if hook was installed properly, false otherwise");
const ade_function_registrar Engine_sleep("sleep", &l_Engine_sleep_f, l_Engine, "number seconds",
    "Executes a <b>blocking</b> sleep. Usually only necessary for development or testing purposes. Use with care!",
    nullptr, nullptr);
const ade_function_registrar Engine_createTracingCategory("createTracingCategory",
    &l_Engine_createTracingCategory_f, l_Engine, "string name, [boolean gpu_category = false]",
    "Creates a new category for tracing the runtime of a code segment. Also allows to trace how long the "
    "corresponding code took on the GPU.",
    "tracing_category", "The allocated category.");

} // namespace

// Replaces the sleep function and returns the one in force before, never null, so a caller can
// restore it later. Passing null goes back to os_sleep.
engine_sleep_function engine_set_sleep_function(engine_sleep_function function)
{
    const engine_sleep_function previous = Sleep_function != nullptr ? Sleep_function : &os_sleep;
    Sleep_function = function;
    return previous;
}
