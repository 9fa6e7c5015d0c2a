// A Lua function held from engine code: compiled from source, made from a
// native function or an engine callable, and called with Lua errors turned
// into LuaException. Binding refuses any other kind of value.
#pragma once

#include "scripting/lua/LuaValue.h"

#include <functional>
#include <memory>
#include <vector>

namespace luacpp {

class LuaFunction : public LuaValue {
public:
    // An engine callable Lua can call: it gets the calling thread and the
    // arguments and returns the results.
    using function_type = std::function<std::vector<LuaValue>(lua_State*, const std::vector<LuaValue>&)>;

    LuaFunction() = default;
    LuaFunction(const LuaFunction&) = default;
    LuaFunction(LuaFunction&&) noexcept = default;
    LuaFunction& operator=(const LuaFunction&) = default;
    LuaFunction& operator=(LuaFunction&&) noexcept = default;
    ~LuaFunction() override;

    // An empty reference binds as nothing; a reference to anything but a
    // function throws LuaException.
    void bind_reference(std::shared_ptr<UniqueLuaReference> reference) override;

    // Compiles the source; a compile error throws LuaException with the
    // compiler's message, which names the chunk.
    static LuaFunction from_code(lua_State* L, const QRT_string& code, const QRT_string& chunk_name);
    // A closure of the native function with the values as its upvalues 1..n.
    static LuaFunction from_c_closure(lua_State* L, lua_native_function function,
        const std::vector<LuaValue>& upvalues);
    // A Lua function that calls the callable. The callable lives in a userdata
    // held by the closure and is destroyed when Lua collects it. An exception
    // the callable throws reaches the calling script as a Lua error.
    static LuaFunction from_std_function(lua_State* L, function_type function);

    // The message handler of later calls, shared rather than copied; copies of
    // this function made before keep theirs.
    void set_error_function(const LuaFunction& function);

    // Calls the function on a thread of its state and returns its results,
    // first result first. A Lua error throws LuaException with the error's text
    // (with a handler set: whatever the handler returned); the stack is left as
    // it was in every case.
    std::vector<LuaValue> invoke(lua_State* thread, const std::vector<LuaValue>& args = {}) const;
    std::vector<LuaValue> operator()(lua_State* thread, const std::vector<LuaValue>& args = {}) const
    {
        return invoke(thread, args);
    }

private:
    std::shared_ptr<UniqueLuaReference> m_error_function;
};

// The native function of every closure from_std_function makes, and the "__gc"
// of the userdata that holds its callable.
int call_std_function(lua_State* L);
int collect_std_function(lua_State* L);

} // namespace luacpp
