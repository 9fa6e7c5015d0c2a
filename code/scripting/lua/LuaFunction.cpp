/*
 * Turns source text, native functions and engine callables into Lua functions held by registry
 * references, and runs them with lua_pcall. The makers all end in function_from_top, which binds
 * the new function and pops it. An engine callable moves into a userdata that becomes upvalue 1 of
 * a call_std_function closure, and collect_std_function destroys it when Lua collects that
 * userdata. Errors are translated at both borders: a Lua error becomes a LuaException in invoke,
 * and a std::exception from a callable becomes a Lua error.
 */
#include "scripting/lua/LuaFunction.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaTable.h"

#include <lua.hpp>

#include <exception>
#include <new>
#include <string>
#include <utility>

namespace luacpp {

namespace {

// Binds a new function to the value on top of the stack and pops it, also
// when the binding throws.
LuaFunction function_from_top(lua_State* L)
{
    LuaFunction function;
    try {
        function.bind_reference(UniqueLuaReference::from_stack(L, -1));
    } catch (...) {
        lua_pop(L, 1);
        throw;
    }
    lua_pop(L, 1);
    return function;
}

void push_or_nil(lua_State* L, const LuaValue& value)
{
    if (!value.push_onto(L)) {
        lua_pushnil(L);
    }
}

} // namespace

LuaFunction::~LuaFunction() = default;

void LuaFunction::bind_reference(std::shared_ptr<UniqueLuaReference> reference)
{
    // An invalid reference skips the type check, but one to nil counts as valid and is refused
    // below. The check runs before the base class binds, so a throw keeps the function's earlier
    // binding.
    if (reference && reference->is_valid()) {
        lua_State* L = reference->get_state();
        reference->push_onto(L);
        const bool is_function = lua_isfunction(L, -1);
        lua_pop(L, 1);
        if (!is_function) {
            throw LuaException("Reference does not refere to a function!");
        }
    }
    LuaValue::bind_reference(std::move(reference));
}

LuaFunction LuaFunction::from_code(lua_State* L, const QRT_string& code, const QRT_string& chunk_name)
{
    if (luaL_loadbuffer(L, code.data(), code.size(), chunk_name.c_str()) != 0) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        std::string message = text != nullptr ? std::string(text, length) : std::string();
        lua_pop(L, 1);
        throw LuaException(message);
    }
    return function_from_top(L);
}

LuaFunction LuaFunction::from_c_closure(lua_State* L, lua_native_function function,
    const std::vector<LuaValue>& upvalues)
{
    // Pushed in order, so upvalues[0] becomes upvalue 1. A value without a reference still fills
    // its slot with nil, which keeps the later numbers right.
    for (const LuaValue& upvalue : upvalues) {
        push_or_nil(L, upvalue);
    }
    lua_pushcclosure(L, function, static_cast<int>(upvalues.size()));
    return function_from_top(L);
}

LuaFunction LuaFunction::from_std_function(lua_State* L, function_type function)
{
    LuaTable metatable = LuaTable::create_empty(L);
    metatable.add_value("__gc", &collect_std_function);

    void* block = lua_newuserdata(L, sizeof(function_type));
    // The callable is constructed before the metatable is attached, so "__gc" never runs on raw
    // memory.
    new (block) function_type(std::move(function));
    metatable.push_onto(L);
    lua_setmetatable(L, -2);

    // The holder keeps the userdata alive between the pop and the moment the closure has it as an
    // upvalue.
    LuaValue holder;
    holder.bind_reference(UniqueLuaReference::from_stack(L, -1));
    lua_pop(L, 1);
    return from_c_closure(L, &call_std_function, {holder});
}

void LuaFunction::set_error_function(const LuaFunction& function)
{
    m_error_function = function.get_reference();
}

std::vector<LuaValue> LuaFunction::invoke(lua_State* thread, const std::vector<LuaValue>& args) const
{
    // Lua promises a native caller only LUA_MINSTACK free slots: room for the
    // handler, the function and every argument is asked for first.
    if (args.size() > static_cast<std::size_t>(LUAI_MAXCSTACK) ||
        !lua_checkstack(thread, static_cast<int>(args.size()) + 2)) {
        throw LuaException("Too many arguments for the Lua stack!");
    }
    int handler = 0;
    if (m_error_function && m_error_function->is_valid()) {
        m_error_function->push_onto(thread);
        handler = lua_gettop(thread);
    }
    // The base includes the handler, if there is one. With 3 slots in use on entry, the handler
    // sits at 4 and base is 4; the function goes to 5 and two arguments to 6 and 7. Two results
    // then take 5 and 6, so count is 2.
    const int base = lua_gettop(thread);

    // A wrapper without a reference pushes nil; calling that is an ordinary Lua error, reported
    // below as a LuaException.
    push_or_nil(thread, *this);
    for (const LuaValue& arg : args) {
        push_or_nil(thread, arg);
    }

    if (lua_pcall(thread, static_cast<int>(args.size()), LUA_MULTRET, handler) != 0) {
        lua_settop(thread, base + 1);
        std::string message;
        // lua_isstring accepts numbers too; an error value such as a table or nil gets the fixed
        // text. convert_pop_string removes the slot only on success, so the other two branches pop
        // it themselves.
        if (!lua_isstring(thread, -1)) {
            message = "Invalid lua value on stack!";
            lua_pop(thread, 1);
        } else if (!convert_pop_string(thread, message)) {
            message = "Failed to get error message from Lua stack!";
            lua_pop(thread, 1);
        }
        if (handler != 0) {
            lua_pop(thread, 1);
        }
        throw LuaException(message);
    }

    const int count = lua_gettop(thread) - base;
    // Taking a reference pushes a copy and looks up the free list: two slots
    // above results that may fill the stack.
    if (!lua_checkstack(thread, 2)) {
        // Drops the results and the handler: base - 1 is the height on entry when a handler was
        // pushed.
        lua_settop(thread, handler != 0 ? base - 1 : base);
        throw LuaException("Too many results for the Lua stack!");
    }
    std::vector<LuaValue> results(static_cast<std::size_t>(count));
    // Taken from the top down, so that each binding reads the slot at -1.
    for (int i = count - 1; i >= 0; --i) {
        try {
            results[static_cast<std::size_t>(i)].bind_reference(UniqueLuaReference::from_stack(thread, -1));
        } catch (...) {
            lua_settop(thread, handler != 0 ? base - 1 : base);
            throw;
        }
        lua_pop(thread, 1);
    }
    if (handler != 0) {
        lua_pop(thread, 1);
    }
    return results;
}

int call_std_function(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    auto* function = static_cast<LuaFunction::function_type*>(lua_touserdata(L, -1));
    // The running closure holds the userdata as its upvalue, so the pointer stays good after this
    // pop and after the stack is cleared below.
    lua_pop(L, 1);

    // An engine exception must not pass through Lua's own frames, which expect
    // only Lua's errors: it becomes a Lua error carrying the exception's text.
    std::string error;
    {
        try {
            const int count = lua_gettop(L);
            std::vector<LuaValue> args(static_cast<std::size_t>(count));
            for (int i = 1; i <= count; ++i) {
                args[static_cast<std::size_t>(i - 1)].bind_reference(UniqueLuaReference::from_stack(L, i));
            }
            if (function == nullptr || !*function) {
                throw std::bad_function_call();
            }
            std::vector<LuaValue> results = (*function)(L, args);
            lua_settop(L, 0);
            if (!lua_checkstack(L, static_cast<int>(results.size()))) {
                throw LuaException("Too many results for the Lua stack!");
            }
            for (const LuaValue& result : results) {
                push_or_nil(L, result);
            }
            return static_cast<int>(results.size());
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    lua_pushlstring(L, error.data(), error.size());
    return lua_error(L);
}

int collect_std_function(lua_State* L)
{
    auto* function = static_cast<LuaFunction::function_type*>(lua_touserdata(L, 1));
    if (function != nullptr) {
        using callable = LuaFunction::function_type;
        // Only the destructor runs here; the memory itself belongs to Lua, which frees it.
        function->~callable();
    }
    return 0;
}

} // namespace luacpp
