// The main thread of a Lua state: references are always bound to it, so a value
// taken inside a coroutine outlives that coroutine.
#pragma once

struct lua_State;

namespace luacpp {

// Records L, which must be the main thread, in the registry; called once when
// a state is created.
void init_main_thread(lua_State* L);

// The main thread of L's state, or null when L is a coroutine of a state whose
// main thread was never recorded. The stack is left as it was found.
lua_State* get_main_thread(lua_State* L);

} // namespace luacpp
