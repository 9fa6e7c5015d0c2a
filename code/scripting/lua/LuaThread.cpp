#include "scripting/lua/LuaThread.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"

#include <lua.hpp>

#include <utility>

namespace luacpp {

namespace {

// Puts a stack back to its height however the scope is left.
class stack_height_guard {
public:
    explicit stack_height_guard(lua_State* L) : m_state(L), m_top(lua_gettop(L)) {}
    ~stack_height_guard() { lua_settop(m_state, m_top); }
    stack_height_guard(const stack_height_guard&) = delete;
    stack_height_guard& operator=(const stack_height_guard&) = delete;

    int top() const { return m_top; }

private:
    lua_State* m_state;
    int m_top;
};

// Why the coroutine cannot be resumed, as the coroutine library says it, or
// null when it can: it is suspended in a yield or waits for its first start.
const char* resume_refusal(lua_State* thread)
{
    const int status = lua_status(thread);
    if (status == LUA_YIELD) {
        return nullptr;
    }
    if (status != 0) {
        return "cannot resume dead coroutine"; // it failed
    }
    lua_Debug frame;
    if (lua_getstack(thread, 0, &frame) > 0) {
        // Running, or resuming another coroutine: its stack is in use.
        return "cannot resume non-suspended coroutine";
    }
    if (lua_gettop(thread) == 0) {
        return "cannot resume dead coroutine"; // it returned, its body is gone
    }
    return nullptr;
}

} // namespace

LuaThread::LuaThread(lua_State* state, lua_State* thread_state) : LuaValue(state), m_thread_state(thread_state) {}

LuaThread::~LuaThread() = default;

void LuaThread::bind_reference(std::shared_ptr<UniqueLuaReference> reference)
{
    // A reference that pushes nothing is bound as nothing; nothing is popped.
    if (reference && reference->is_valid()) {
        lua_State* L = reference->get_state();
        reference->push_onto(L);
        const bool is_thread = lua_isthread(L, -1);
        lua_pop(L, 1);
        if (!is_thread) {
            throw LuaException("Reference does not refer to a thread!");
        }
    }
    LuaValue::bind_reference(std::move(reference));
}

LuaThread LuaThread::create(lua_State* state, const LuaFunction& function)
{
    stack_height_guard guard(state);
    lua_State* thread_state = lua_newthread(state);
    convert_push(state, function);
    lua_xmove(state, thread_state, 1);

    LuaThread thread(state, thread_state);
    thread.bind_reference(UniqueLuaReference::from_stack(state, -1));
    return thread;
}

void LuaThread::set_error_callback(ErrorCallback callback)
{
    m_error_callback = std::move(callback);
}

LuaThread::ResumeState LuaThread::resume(const std::vector<LuaValue>& args)
{
    if (m_state == nullptr || m_thread_state == nullptr || !has_reference()) {
        throw LuaException("Lua coroutine failed to resume!");
    }
    stack_height_guard guard(m_state);
    const int arg_count = static_cast<int>(args.size());

    if (const char* refusal = resume_refusal(m_thread_state)) {
        // The reason is on the coroutine's stack only while the callback
        // looks at it: a running coroutine's stack belongs to its frame.
        bool accepted = false;
        if (m_error_callback && lua_checkstack(m_thread_state, 1)) {
            stack_height_guard thread_guard(m_thread_state);
            lua_pushstring(m_thread_state, refusal);
            accepted = m_error_callback(m_state, m_thread_state);
        }
        if (accepted) {
            return ResumeState{true, {}};
        }
        throw LuaException("Lua coroutine failed to resume!");
    }
    if (!lua_checkstack(m_state, arg_count) || !lua_checkstack(m_thread_state, arg_count)) {
        throw LuaException("Lua coroutine failed to resume!");
    }
    for (const LuaValue& arg : args) {
        convert_push(m_state, arg);
    }
    lua_xmove(m_state, m_thread_state, arg_count);
    const int status = lua_resume(m_thread_state, arg_count);

    if (status != 0 && status != LUA_YIELD) {
        // The error stays on the coroutine's stack for the callback to read.
        if (m_error_callback && m_error_callback(m_state, m_thread_state)) {
            return ResumeState{true, {}};
        }
        throw LuaException("Lua coroutine failed to resume!");
    }

    const int count = lua_gettop(m_thread_state);
    // Room for the values and for taking a reference to each of them.
    if (!lua_checkstack(m_state, count + LUA_MINSTACK)) {
        lua_settop(m_thread_state, 0);
        throw LuaException("Lua coroutine failed to resume!");
    }
    lua_xmove(m_thread_state, m_state, count);

    ResumeState result;
    result.completed = status != LUA_YIELD;
    result.values.reserve(static_cast<std::size_t>(count));
    for (int index = guard.top() + 1; index <= guard.top() + count; ++index) {
        LuaValue value;
        value.bind_reference(UniqueLuaReference::from_stack(m_state, index));
        result.values.push_back(std::move(value));
    }
    return result;
}

} // namespace luacpp
