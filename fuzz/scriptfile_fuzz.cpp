// Bytes a script keeps: the input is deserialised as a byte array (and what
// comes back serialised again), then written to a file of the game folder
// that a script opens and reads in every format of the file handle, from the
// start each time and up to the end, with the raw bytes read as well. Lua
// errors are answered with Continue, as by a user who lets the script go on.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/file.h"

#include "fuzz_script.h"

#include "globalincs/switches.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

lua_State* L = nullptr;

// Each format from the start of the file, request by request, at most 64
// requests each; then the whole file as bytes, read back as a value.
const char* const Reading =
    "local f = cf.openFile('input.txt', 'r', 'data/text')\n"
    "if not f:isValid() then error('the input file does not open') end\n"
    "for _, format in ipairs({'*n', '*a', '*l', '10', 'x', 1, 0, -1, 100000, 2.5, '*N', '*l3'}) do\n"
    "  f:seek('set', 0)\n"
    "  for i = 1, 64 do\n"
    "    if f:read(format) == nil then break end\n"
    "  end\n"
    "end\n"
    "f:seek('set', 0)\n"
    "f:read('*n', '*l', 4, '*a', '*n')\n"
    "local bytes = f:readBytes()\n"
    "f:close()\n"
    "ba.deserializeValue(bytes)\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("input.txt", "text");
    Cmdline_noninteractive = false;
    fuzz::answer_boxes_with_continue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    L = fuzz::renew_script_state(L);
    // The bytes as a byte array: deserialised, and the value serialised.
    bytearray_h bytes;
    bytes.data.assign(data, data + size);
    lua_getglobal(L, "ba");
    lua_getfield(L, -1, "serializeValue");
    lua_getfield(L, -2, "deserializeValue");
    ade_args_push(L, "o", l_Bytearray().wrap_value(std::move(bytes)));
    if (lua_pcall(L, 1, 1, 0) != 0) {
        std::abort(); // failures are reported to the script, never raised
    }
    if (lua_pcall(L, 1, 1, 0) != 0) {
        std::abort();
    }
    lua_settop(L, 0);

    // The bytes as a file.
    fuzz::write_input(data, size);
    if (luaL_dostring(L, Reading) != 0) {
        std::abort();
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
