// What the script fuzz targets share: a Lua state with the scripting
// interface installed and the pushing of input bytes as texts.
#pragma once

#include "fuzz_files.h"

#include <cstddef>

struct lua_State;

namespace fuzz {

// A new Lua state with the standard libraries and every entry of the
// scripting interface. Called once, from LLVMFuzzerInitialize; the state
// lives as long as the process.
lua_State* new_script_state();

// Pushes the next count bytes of the input (fewer where it ends) as a Lua
// string.
void push_bytes(lua_State* L, input& in, std::size_t count);

} // namespace fuzz
