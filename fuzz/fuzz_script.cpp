/*
 * Makes Lua states with the scripting interface and turns input bytes into calls on a handle's
 * members. call_member_of_handle lays out mode, member name, handle and values on the stack, then
 * runs call_member over them in a protected call. The member access happens inside that call, so
 * errors raised by metamethods end there too.
 */
#include "fuzz_script.h"

#include "scripting/ade.h"
#include "scripting/lua/LuaUtil.h"

#include "osapi/dialogs.h"

#include <lua.hpp>

#include <string>

namespace fuzz {

namespace {

// The Lua side of call_member_of_handle: (mode, member, handle, values...).
int call_member(lua_State* state)
{
    // Taken before anything is pushed, so it keeps counting the arguments alone: with two values
    // it is 5.
    const int top = lua_gettop(state);
    const int mode = static_cast<int>(lua_tointeger(state, 1));
    const char* member = lua_tostring(state, 2);
    // 3: the handle; 4..top: the values.
    switch (mode % 4) {
    case 0:
        lua_getfield(state, 3, member);
        break;
    case 1:
        // Without a value the handle stands in for it, so the handle is assigned to its own
        // member.
        lua_pushvalue(state, top >= 4 ? 4 : 3);
        lua_setfield(state, 3, member);
        break;
    case 2:
        lua_pushvalue(state, top >= 4 ? 4 : 3);
        lua_gettable(state, 3);
        break;
    default:
        lua_getfield(state, 3, member);
        if (lua_isfunction(state, -1)) {
            lua_pushvalue(state, 3);
            for (int i = 4; i <= top; ++i) {
                lua_pushvalue(state, i);
            }
            // The arguments are the handle and the top - 3 values, so top - 2 in all: with two
            // values, top is 5 and three are passed.
            lua_call(state, top - 2, 0);
        } else if (top >= 5) {
            lua_pushvalue(state, 4);
            lua_pushvalue(state, 5);
            lua_settable(state, 3);
        }
        break;
    }
    return 0;
}

} // namespace

// A "__" name missing from the metatable falls through to h[k], because of how "and ... or"
// evaluates.
const char* const Member_helpers = "function get_member(h, k) return h[k] end\n"
                                   "function set_member(h, k, v) h[k] = v end\n"
                                   "function call_member(h, k, ...)\n"
                                   "  local f = string.sub(k, 1, 2) == '__' and getmetatable(h)[k] or h[k]\n"
                                   "  return f(h, ...)\n"
                                   "end\n";

lua_State* new_script_state()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    ade_install_entries(L);
    return L;
}

lua_State* renew_script_state(lua_State* old, const char* helpers)
{
    if (old != nullptr) {
        lua_close(old);
    }
    lua_State* L = new_script_state();
    if (helpers != nullptr) {
        luaL_dostring(L, helpers);
        // Drops whatever the helpers left, such as an error message, so the state is handed out
        // with an empty stack.
        lua_settop(L, 0);
    }
    return L;
}

void push_bytes(lua_State* L, input& in, std::size_t count)
{
    const std::string text = in.bytes(count);
    lua_pushlstring(L, text.data(), text.size());
}

bool push_plain_value(lua_State* L, input& in, int kind, bool wide)
{
    switch (kind) {
    case 0:
        lua_pushnil(L);
        return true;
    case 1:
        lua_pushboolean(L, in.byte() & 1);
        return true;
    case 2:
        lua_pushnumber(L, wide ? in.raw<double>() : in.number());
        return true;
    case 3:
        lua_pushnumber(L, static_cast<int8_t>(in.byte()));
        return true;
    default:
        return false;
    }
}

// Expects an empty stack, since everything above the function is counted as an argument.
// push_handle has to push exactly one value, or the values no longer start at index 4. count must
// not be 0.
void call_member_of_handle(lua_State* L, input& in, const char* const* members, std::size_t count,
    void (*push_handle)(uint8_t kind), void (*push_value)(input& in))
{
    const uint8_t mode = in.byte();
    const uint8_t member = in.byte();
    const uint8_t handle = in.byte();
    lua_pushcfunction(L, &call_member);
    lua_pushinteger(L, mode);
    // Wraps any byte into the table: with 7 members, byte 200 picks index 4.
    lua_pushstring(L, members[member % count]);
    push_handle(handle);
    int values = 0;
    while (!in.empty() && values < 4) {
        push_value(in);
        ++values;
    }
    try {
        lua_pcall(L, lua_gettop(L) - 1, 0, 0);
    } catch (const os::dialogs::LuaErrorException&) {
    }
    // Clears the error message of a failed call, or what an exception left behind.
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
}

} // namespace fuzz
