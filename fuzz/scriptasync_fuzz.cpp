// The asynchronous interface and the small libraries on arbitrary arguments:
// the async, context, engine, bit, utf8 and hook-variable functions and the
// promise, executor, execution context, tracing category and enumeration
// members, called from the main thread or from inside a coroutine, followed
// by frame-executor passes under game states the input pushes and pops. The
// sleep goes to a seam that does not wait; script errors are answered as a
// user who lets the script go on would.
#include "scripting/ade_args.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/libs/engine.h"
#include "scripting/api/objs/async.h"
#include "scripting/api/objs/enums.h"
#include "scripting/scripting.h"

#include "fuzz_script.h"

#include "executor/Executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/switches.h"
#include "utils/unicode.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Set anew for each input from The_script_state, which owns the state; the pointer of the previous
// input must not be used once that state is cleared.
lua_State* L = nullptr;

using fuzz::input;

// Paths from the globals; a path starting with ':' is a member of the first
// argument.
const char* const Calls[] = {"bit.AND", "bit.OR", "bit.XOR", "bit.toggleBit", "bit.checkBit", "bit.addBit",
    "utf8.sub", "utf8.len", "async.promise", "async.resolved", "async.errored", "async.run", "async.await",
    "async.yield", "async.error", "async.context.captureGameState", "async.context.createLuaState",
    "async.context.combineContexts", "engine.addHook", "engine.sleep", "engine.createTracingCategory",
    ":continueWith", ":catch", ":isResolved", ":isErrored", ":getValue", ":getErrorValue", ":schedule", ":isValid",
    ":determineState", ":trace", ":__newindex", ":__tostring", ":__eq", "hv[]", "hv.Globals[]", "#hv.Globals",
    "async.OnFrameExecutor=", "async.OnSimulationExecutor"};
// Taken from the array, so the pick below stays in range when paths are added. With the present 39
// entries, a byte of 40 picks index 1, "bit.OR".
constexpr int Call_count = static_cast<int>(sizeof(Calls) / sizeof(Calls[0]));

// The function call picks the form of access from the marks in the path. A leading ':' takes the
// member from the first argument, or from its metatable when the name begins with '__'; a trailing
// '[]' indexes with the first argument; a leading '#' takes the length; a trailing '=' assigns.
// For "async.OnFrameExecutor=" the match splits at the last dot into "async" and
// "OnFrameExecutor". in_run keeps the argument count in n, because the length of a table holding
// nils would not tell it reliably.
const char* const Prelude = R"(
F = {
  function() return true end,
  function() return CONTEXT_SUSPENDED end,
  function() return CONTEXT_VALID end,
  function() error('fuzz') end,
  function(...) return ... end,
  function() async.await(async.yield()) return 1 end,
  function(resolve, reject) if resolve then resolve(1) end if reject then reject(2) end end,
  function() coroutine.yield(5) end,
  function() return async.await(pending) end,
  function() async.error('e') end,
  function() return PARTICLE_DEBUG, 2 end,
}
function lookup(path)
  local v = _G
  for part in string.gmatch(path, '[^.]+') do v = v[part] end
  return v
end
function call(path, ...)
  local first = string.sub(path, 1, 1)
  if first == ':' then
    local h = ...
    local k = string.sub(path, 2)
    local f = string.sub(k, 1, 2) == '__' and getmetatable(h)[k] or h[k]
    return f(...)
  elseif string.sub(path, -2) == '[]' then
    local t = lookup(string.sub(path, 1, -3))
    return t[(...)]
  elseif first == '#' then
    return #lookup(string.sub(path, 2))
  elseif string.sub(path, -1) == '=' then
    local lib, key = string.match(path, '^(.*)%.([^.]*)=$')
    lookup(lib)[key] = (...)
    return
  end
  return lookup(path)(...)
end
function in_coroutine(...)
  local co = coroutine.create(call)
  return coroutine.resume(co, ...)
end
function in_run(...)
  local args = {...}
  local n = select('#', ...)
  return async.run(function() return call(unpack(args, 1, n)) end)
end
)";

// Returns at once, so a script that asks for a long sleep does not hold up the run.
void no_sleep(std::uint32_t) {}

// Leaves one more value on the stack whichever case runs; the caller's argument count relies on
// that.
void push_value(input& in)
{
    switch (in.byte() % 14) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, in.byte() & 1);
        break;
    case 2:
        lua_pushnumber(L, static_cast<double>(in.number()));
        break;
    case 3:
        fuzz::push_bytes(L, in, in.byte() % 32);
        break;
    case 4:
        lua_getglobal(L, "F");
        // The 11 must match the number of functions in F: a larger range would push nil for the
        // missing entries, a smaller one would never reach the last functions.
        lua_rawgeti(L, -1, 1 + in.byte() % 11);
        lua_remove(L, -2);
        break;
    case 5:
        // The cast to a signed byte brings in negative numbers as well: 255 becomes -1.
        ade_args_push(L, "o", l_Enum().wrap_value(enum_h(static_cast<int8_t>(in.byte()))));
        break;
    case 6: {
        const uint8_t kind = in.byte() % 4;
        if (kind == 0) {
            ade_args_push(L, "o", l_Promise().wrap_value(scripting::api::LuaPromise()));
        } else if (kind == 1) {
            // The promise made for this input, which the frame steps can settle later through the
            // globals settle and fail.
            lua_getglobal(L, "pending");
        } else {
            luaL_dostring(L, kind == 2 ? "return async.resolved(1, 'a')" : "return async.errored('b')");
        }
        break;
    }
    case 7: {
        const uint8_t kind = in.byte() % 3;
        // The third kind is a handle that holds no executor.
        ade_args_push(L, "o",
            l_Executor().wrap_value(executor_h{kind == 0   ? executor::OnFrameExecutor
                                               : kind == 1 ? executor::OnSimulationExecutor
                                                           : nullptr}));
        break;
    }
    case 8:
        if (in.byte() & 1) {
            ade_args_push(L, "o", l_ExecutionContext().wrap_value(execution_context_h{}));
        } else {
            luaL_dostring(L, "return async.context.createLuaState(F[2])");
        }
        break;
    case 9:
        luaL_dostring(L, "return engine.createTracingCategory('fuzz')");
        break;
    case 10: {
        // A condition table with a few keys.
        lua_newtable(L);
        // Up to nine entries from six keys, so a key can come up again, and its later value then
        // replaces the earlier one.
        const int count = in.byte() % 10;
        for (int i = 0; i < count; ++i) {
            static const char* const Keys[] = {"State", "Mission", "Ship", "KeyPress", "Version", "Foo"};
            lua_pushstring(L, Keys[in.byte() % 6]);
            if (in.byte() & 1) {
                lua_pushnumber(L, i);
            } else {
                lua_pushstring(L, "x");
            }
            lua_settable(L, -3);
        }
        break;
    }
    case 11: {
        static const char* const Names[] = {"On Frame", "on frame", "On Key Pressed", "Nothing"};
        lua_pushstring(L, Names[in.byte() % 4]);
        break;
    }
    case 12:
        lua_pushnumber(L, static_cast<int8_t>(in.byte()));
        break;
    default:
        // Pushes L itself, so a call made inside a coroutine can receive the main thread as an
        // argument.
        lua_pushthread(L);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Cmdline_noninteractive = false;
    fuzz::answer_boxes_with_continue();
    engine_set_sleep_function(&no_sleep);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // The script system's state of the input's own.
    The_script_state.clear();
    if (!The_script_state.create_lua_state()) {
        std::abort();
    }
    L = The_script_state.get_lua_state();
    // The state is new for each input and has none of the helper globals yet; F, call and the
    // other callers must exist before any value is pushed.
    luaL_dostring(L, Prelude);
    lua_settop(L, 0);
    input in(data, size);
    const char* path = Calls[in.byte() % Call_count];
    // One byte makes two choices: the remainder by 3 picks the caller and bit 4 the text mode. A
    // mode of 7 gives in_coroutine with unicode_text_mode on.
    const uint8_t mode = in.byte();
    unicode_text_mode = (mode & 4) != 0;

    // settle and fail are left as globals on purpose, so that the frame steps below can reach them
    // after this chunk has ended.
    luaL_dostring(L, "pending = async.promise(function(r, j) settle, fail = r, j end)");
    lua_settop(L, 0);
    static const char* const Callers[] = {"call", "in_coroutine", "in_run"};
    lua_getglobal(L, Callers[mode % 3]);
    lua_pushstring(L, path);
    int values = 0;
    // The limit of six leaves the rest of a longer input for the frame steps.
    while (!in.empty() && values < 6) {
        push_value(in);
        ++values;
    }
    // The path is the first argument, hence the 1. The result is ignored because a Lua error is an
    // ordinary outcome here; settop then drops the results or the error message.
    lua_pcall(L, 1 + values, LUA_MULTRET, 0);
    lua_settop(L, 0);

    // Frames: each byte pushes or pops a game state, settles the pending
    // promise, or passes the frame executor.
    int frames = 0;
    // Only executor passes count as frames, but each turn takes a byte, so a run of pushes and
    // pops ends with the input too.
    while (!in.empty() && frames < 8) {
        const uint8_t step = in.byte();
        switch (step % 5) {
        case 0:
            if (gs_current_stack < GS_STACK_SIZE - 1) {
                // The guard above keeps the push within the stack. A step of 60 pushes state 8,
                // since 60 % 53 is 7.
                gameseq_push_state(1 + step % 53);
            }
            break;
        case 1:
            if (gs_current_stack >= 1) {
                gameseq_leave_state();
            } else {
                // gameseq_leave_state is called only with another state beneath the current one;
                // the last state is dropped by setting the index to -1, which stands for an empty
                // stack.
                gs_current_stack = -1;
            }
            break;
        case 2:
            // A step of 12 settles with 3, one of 7 fails with 4. The promise may be settled again
            // by a later step.
            luaL_dostring(L, (step & 8) != 0 ? "if settle then settle(3) end" : "if fail then fail(4) end");
            lua_settop(L, 0);
            break;
        default:
            executor::OnFrameExecutor->process();
            ++frames;
            break;
        }
    }

    // Nothing carries over to the next input.
    executor::OnFrameExecutor->clear();
    // The executors are outside the script state, so callbacks still queued in them would
    // otherwise meet the next input, whose start clears this Lua state.
    executor::OnSimulationExecutor->clear();
    The_script_state.get_conditional_hooks().clear();
    gs_current_stack = -1;
    // A full collection runs the finalisers of unreachable objects now, so that a failure in one
    // shows up under the input that made the object.
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
