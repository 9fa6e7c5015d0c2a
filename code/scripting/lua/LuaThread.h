// A Lua coroutine held from engine code: made from a function and resumed with
// values, each resume telling whether the coroutine yielded or finished and
// what it passed out. Coroutines run on the main thread, like all Lua code.
#pragma once

#include "scripting/lua/LuaValue.h"

#include <functional>
#include <memory>
#include <vector>

struct lua_State;

namespace luacpp {

class LuaFunction;

class LuaThread : public LuaValue {
public:
    // Consulted when a resume fails, with the main state and the coroutine,
    // whose top value is then the error; true accepts the failure.
    using ErrorCallback = std::function<bool(lua_State* state, lua_State* thread_state)>;

    struct ResumeState {
        bool completed = false; // returned (or failed and accepted), not yielded
        std::vector<LuaValue> values;
    };

    LuaThread() = default;
    // A wrapper of the coroutine on the state, without a reference yet.
    LuaThread(lua_State* state, lua_State* thread_state);
    ~LuaThread() override;

    LuaThread(const LuaThread&) = default;
    LuaThread& operator=(const LuaThread&) = default;
    LuaThread(LuaThread&&) noexcept = default;
    LuaThread& operator=(LuaThread&&) noexcept = default;

    // Refuses a reference to anything but a coroutine (LuaException
    // "Reference does not refer to a thread!"); an empty or invalid reference
    // binds as nothing. The coroutine state stays as it was.
    void bind_reference(std::shared_ptr<UniqueLuaReference> reference) override;

    // A new coroutine on the state whose body is the function, suspended
    // before its first instruction. The state's stack is left as it was.
    static LuaThread create(lua_State* state, const LuaFunction& function);

    void set_error_callback(ErrorCallback callback);

    // Runs the coroutine until it yields, returns or fails. The arguments of
    // the first resume are the body's parameters, those of later ones what
    // coroutine.yield returns. A failure (an error in the body, resuming a
    // finished coroutine) throws LuaException "Lua coroutine failed to
    // resume!" unless the error callback accepts it. The state's stack is
    // left as it was in every case.
    ResumeState resume(const std::vector<LuaValue>& args);

    lua_State* get_thread_state() const { return m_thread_state; }

private:
    lua_State* m_thread_state = nullptr;
    ErrorCallback m_error_callback;
};

} // namespace luacpp
