// Bytes a script keeps: the input is deserialised as a byte array (and what
// comes back serialised again), then written to a file of the game folder
// that a script opens and reads in every format of the file handle, from the
// start each time and up to the end, with the raw bytes read as well. The
// parsing library then reads the same file with calls the input's first bytes
// pick, as the editor has it (parse errors are errors, no "-noparseerrors").
// The input's first bytes also pick a name around the longest whose path fits
// below the scripts folder, which the script writes, appends to, renames and
// deletes, and a number of files the script keeps open (up to past the slots
// it may take). Lua errors are answered with Continue, as by a user who lets
// the script go on.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/file.h"

#include "fuzz_script.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// Arguments: the input's first bytes (a text), the longest name that fits
// below the scripts folder (its length).
const char* const Names_and_slots =
    "local picks, room = ...\n"
    "local function pick(i) return (picks:byte(i) or 0) end\n"
    "local name = string.rep('n', room + pick(1) % 16 - 8)\n"
    "for _, mode in ipairs({'w', 'a', 'r'}) do\n"
    "  local f = cf.openFile(name, mode, 'data/scripts')\n"
    "  if f:isValid() then f:write('x') f:close() end\n"
    "end\n"
    "cf.renameFile(name, 'renamed.lua', 'data/scripts')\n"
    "cf.renameFile('renamed.lua', name .. 'xx', 'data/scripts')\n"
    "for _, n in ipairs({name, name .. 'xx', 'renamed.lua'}) do cf.deleteFile(n, 'data/scripts') end\n"
    "local held = {}\n"
    "for i = 1, pick(2) % 80 do\n"
    "  local f = i % 2 == 0 and cf.openTempFile() or cf.openFile('input.txt', 'r', 'data/text')\n"
    "  if not f:isValid() then break end\n"
    "  held[#held + 1] = f\n"
    "end\n"
    "return held\n";

// Arguments: the input's first bytes, each of which picks a call and a token.
const char* const Parsing =
    "local picks = ...\n"
    "if not parse.readFileText('input.txt', 'data/text') then return end\n"
    "local tokens = {'$Name:', '#End', '+Flag:', '$'}\n"
    "local calls = {\n"
    "  function(t) return parse.requiredString(t) end,\n"
    "  function(t) return parse.optionalString(t) end,\n"
    "  function() return parse.getString() end,\n"
    "  function() return parse.getFloat() end,\n"
    "  function() return parse.getInt() end,\n"
    "  function() return parse.getBoolean() end,\n"
    "  function(t) return parse.displayMessage(t, true) end,\n"
    "  function(t) return parse.displayMessage(t) end,\n"
    "}\n"
    "for i = 1, math.min(#picks, 64) do\n"
    "  local b = picks:byte(i)\n"
    "  calls[b % #calls + 1](tokens[math.floor(b / #calls) % #tokens + 1])\n"
    "end\n"
    "parse.stop()\n";

// Runs the chunk with the input's first bytes and the extra number given;
// the chunk's first result stays on the stack.
void run_with_picks(const char* chunk, const uint8_t* data, std::size_t size, int extra)
{
    if (luaL_loadstring(L, chunk) != 0) {
        std::abort();
    }
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    lua_pushinteger(L, extra);
    if (lua_pcall(L, 2, 1, 0) != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("input.txt", "text");
    Cmdline_noninteractive = false;
    Cmdline_noparseerrors = false;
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

    // Names around the longest that fits, and files kept open; the parser
    // reads the input while they are held, then they are closed.
    char folder[MAX_PATH_LEN];
    const int room = cfile_default_path(folder, sizeof(folder), CF_TYPE_SCRIPTS, nullptr) != 0
                         ? MAX_PATH_LEN - 1 - static_cast<int>(std::strlen(folder))
                         : 0;
    run_with_picks(Names_and_slots, data, size, room);
    const int held = lua_gettop(L);
    run_with_picks(Parsing, data, size, 0);
    if (luaL_loadstring(L, "for _, f in ipairs(...) do f:close() end") != 0) {
        std::abort();
    }
    lua_pushvalue(L, held);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        std::abort();
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
