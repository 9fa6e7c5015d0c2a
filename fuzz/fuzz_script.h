// What the script fuzz targets share: a Lua state with the scripting
// interface installed, the pushing of input bytes as texts, and the calls of
// a handle's members that most targets make.
#pragma once

#include "fuzz_files.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace fuzz {

// A new Lua state with the standard libraries and every entry of the
// scripting interface, which the caller owns: renew_script_state makes each
// input's with it, and a target that keeps one state for the whole run makes
// that from LLVMFuzzerInitialize.
lua_State* new_script_state();

// The state of one input: the old state (may be null) is closed, its handles
// collected, and a new one made with helpers (may be null) run in it. Each
// input starts on a state of its own, so that what an earlier input left
// (globals, handles, callbacks) never reaches it and a find reproduces from
// its input alone.
lua_State* renew_script_state(lua_State* old, const char* helpers = nullptr);

// Pushes the next count bytes of the input (fewer where it ends) as a Lua
// string.
void push_bytes(lua_State* L, input& in, std::size_t count);

// The values most targets pass first, by kind: 0 nil, 1 a boolean, 2 a
// number of the input's bytes (a float's, or a double's with wide), 3 a
// small integer (-128 to 127). False, and nothing read or pushed, for
// another kind.
bool push_plain_value(lua_State* L, input& in, int kind, bool wide = false);

// Lua functions get_member(h, k), set_member(h, k, v) and
// call_member(h, k, ...), which call metamethods ("__" names) through the
// handle's metatable; for luaL_dostring.
extern const char* const Member_helpers;

// A member call of a handle made by the input: its first three bytes pick
// how the member is reached, which of the count members and the handle
// (push_handle is given the third byte), and up to four values of
// push_value follow. The member is read, assigned the first value (or the
// handle), used as the key of the first value, or called with the handle and
// the values (else the first value assigned at the second). Script errors
// raised as exceptions are caught; the stack is emptied after.
void call_member_of_handle(lua_State* L, input& in, const char* const* members, std::size_t count,
    void (*push_handle)(uint8_t kind), void (*push_value)(input& in));

} // namespace fuzz
