// The serialisation of script values into their byte form. The input is a
// small program that builds values on a Lua stack: scalars (any double,
// texts of any bytes), tables with string, numeric and array members, shared
// and self-containing tables, deep nesting and functions. The top value is
// serialised; what comes out must be the kind byte followed by nothing or by
// JSON text that jansson reads back.
#include "scripting/lua/LuaSerialize.h"
#include "scripting/lua/LuaUtil.h"
#include "scripting/lua/LuaValue.h"

#include "fuzz_files.h"

#include <jansson.h>
#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

lua_State* L = nullptr;

// Values on the stack at most, and copies of a value at most: each copy can
// double the work of a conversion, which walks shared tables once per path.
constexpr int Max_values = 48;
constexpr int Max_copies = 12;
// Tables made by nesting, in all: past the serialiser's bound, and quick.
constexpr int Max_nested = 8192;

using fuzz::input;

int no_op(lua_State*)
{
    return 0;
}

// One step of the program; the stack stays at or below Max_values.
void step(input& in, int& copies, int& nested)
{
    const int top = lua_gettop(L);
    const uint8_t op = in.byte() % 11;
    if (top >= Max_values && op < 5) {
        lua_pop(L, 1);
        return;
    }
    switch (op) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, in.byte() & 1);
        break;
    case 2:
        lua_pushnumber(L, in.raw<double>());
        break;
    case 3: {
        const std::string text = in.bytes(in.byte() % 32);
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case 4:
        if (in.byte() & 1) {
            lua_newtable(L);
        } else {
            lua_pushcfunction(L, &no_op);
        }
        break;
    case 5: // the top value becomes a member of the table below, under a text key
    case 6: // ... under a numeric key
    case 7: // ... at the end of its array part
        if (top >= 2 && lua_istable(L, -2)) {
            if (op == 5) {
                const std::string key = in.bytes(in.byte() % 8);
                lua_pushlstring(L, key.data(), key.size());
                lua_insert(L, -2);
                lua_rawset(L, -3);
            } else if (op == 6) {
                lua_rawseti(L, -2, static_cast<int8_t>(in.byte()));
            } else {
                lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
            }
        } else if (top >= 1) {
            lua_pop(L, 1);
        }
        break;
    case 8: // a copy of a value further down: shared tables
        if (top >= 1 && copies < Max_copies) {
            ++copies;
            lua_pushvalue(L, 1 + in.byte() % top);
        }
        break;
    case 9: // a table holding itself
        if (top >= 1 && lua_istable(L, -1)) {
            lua_pushvalue(L, -1);
            lua_rawseti(L, -2, 1 + in.byte() % 3);
        }
        break;
    default: { // the top value nested in up to 4095 tables
        if (top < 1) {
            break;
        }
        const int depth = std::min((in.byte() | (in.byte() << 8)) % 4096, Max_nested - nested);
        nested += depth;
        for (int i = 0; i < depth; ++i) {
            lua_createtable(L, 1, 0);
            lua_insert(L, -2);
            lua_rawseti(L, -2, 1);
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    L = luaL_newstate();
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    input in(data, size);
    int copies = 0;
    int nested = 0;
    // Room for every value the program can leave on the stack.
    if (!lua_checkstack(L, Max_values + Max_copies + LUA_MINSTACK)) {
        return 0;
    }
    while (!in.empty()) {
        step(in, copies, nested);
    }
    if (lua_gettop(L) > 0) {
        luacpp::LuaValue value;
        luacpp::convert_pop_value(L, value);
        const int height = lua_gettop(L);
        try {
            const std::vector<std::uint8_t> bytes = luacpp::serialize_value(value);
            if (bytes.empty() || bytes[0] != 0) {
                std::abort();
            }
            if (bytes.size() > 1) {
                json_error_t error;
                json_t* read = json_loadb(reinterpret_cast<const char*>(bytes.data() + 1), bytes.size() - 1,
                    JSON_DECODE_ANY | JSON_ALLOW_NUL, &error);
                if (read == nullptr) {
                    std::abort(); // written text that does not read back
                }
                json_decref(read);
            }
        } catch (const std::exception&) {
            // Refused values: functions, tables holding themselves, deep nesting.
        }
        if (lua_gettop(L) != height) {
            std::abort();
        }
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
