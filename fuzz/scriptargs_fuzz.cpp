// The reading of a native scripting function's arguments on arbitrary Lua
// values: the input picks a format of the kinds the scripting interface uses,
// whether texts are checked as UTF-8, whether the values are read as a call's
// results, and the values themselves (numbers, texts, tables, functions,
// handles of the right, a derived and another type, handles without metatable
// or with a block too small, light userdata, threads). Script errors are
// caught as the exceptions of the reports' exception mode.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaUtil.h"

#include "fuzz_script.h"

#include "osapi/dialogs.h"
#include "utils/unicode.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

int fuzz_member(lua_State*)
{
    return 0;
}

const ade_obj<int>& l_FuzzObj()
{
    static const ade_obj<int> type("fuzzobj", "A handle for the fuzz target");
    return type;
}

const ade_obj<int>& l_FuzzDerived()
{
    static const ade_obj<int> type("fuzzderived", "A derived handle for the fuzz target", l_FuzzObj());
    return type;
}

const ade_obj<int>& l_FuzzOther()
{
    static const ade_obj<int> type("fuzzother", "An unrelated handle for the fuzz target");
    return type;
}

const ade_function_registrar Fuzz_obj_member("member", &fuzz_member, l_FuzzObj(), nullptr, "", nullptr, nullptr);
const ade_function_registrar Fuzz_other_member("member", &fuzz_member, l_FuzzOther(), nullptr, "", nullptr, nullptr);
const ade_registrar& Fuzz_derived = l_FuzzDerived();

lua_State* L = nullptr;

using fuzz::input;

void push_value(input& in)
{
    switch (in.byte() % 15) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, in.byte() & 1);
        break;
    case 2:
        lua_pushnumber(L, in.raw<double>());
        break;
    case 3:
        fuzz::push_bytes(L, in, in.byte());
        break;
    case 4:
        lua_newtable(L);
        break;
    case 5:
        lua_getglobal(L, "print");
        break;
    case 6:
        ade_args_push(L, "o", l_FuzzObj().wrap_value(in.byte()));
        break;
    case 7:
        ade_args_push(L, "o", l_FuzzDerived().wrap_value(in.byte()));
        break;
    case 8:
        ade_args_push(L, "o", l_FuzzOther().wrap_value(in.byte()));
        break;
    case 9:
        lua_newuserdata(L, sizeof(int));
        break;
    case 10:
        // A block too small for the payload, carrying the type's metatable.
        lua_newuserdata(L, in.byte() % sizeof(int));
        lua_getfield(L, LUA_REGISTRYINDEX, "fuzzobj");
        lua_setmetatable(L, -2);
        break;
    case 11:
        lua_pushlightuserdata(L, &L);
        break;
    case 12:
        lua_getglobal(L, "io");
        lua_getfield(L, -1, "stdout");
        lua_remove(L, -2);
        break;
    case 13:
        lua_newthread(L);
        break;
    default: {
        // A metatable naming an entry by a number of the input's choosing.
        lua_newuserdata(L, sizeof(int));
        lua_newtable(L);
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<int8_t>(in.byte())));
        lua_setfield(L, -2, in.byte() & 1 ? "__adeid" : "__adederivid");
        lua_setmetatable(L, -2);
        break;
    }
    }
}

// Uses what the reading produced, so that a text or reference left dangling
// shows.
void touch(const char* text)
{
    if (text != nullptr) {
        volatile std::size_t length = std::strlen(text);
        (void)length;
    }
}

void read_with(uint8_t selector)
{
    int i[5] = {};
    float f[6] = {};
    bool b[3] = {};
    const char* s[3] = {};
    int o[3] = {};
    int* pointer = nullptr;
    luacpp::LuaTable table;
    luacpp::LuaFunction function;
    luacpp::LuaValue any;
    switch (selector % 13) {
    case 0:
        ade_args_read(L, "os|o", l_FuzzObj().value_target(&o[0]), &s[0], l_FuzzObj().value_target(&o[1]));
        break;
    case 1:
        ade_args_read(L, "oifffbfffb|i", l_FuzzObj().value_target(&o[0]), &i[0], &f[0], &f[1], &f[2], &b[0], &f[3],
            &f[4], &f[5], &b[1], &i[1]);
        break;
    case 2:
        ade_args_read(L, "i|ffib", &i[0], &f[0], &f[1], &i[1], &b[0]);
        break;
    case 3:
        ade_args_read(L, "su|tu", &s[0], &function, &table, &function);
        break;
    case 4:
        ade_args_read(L, "a", &any);
        break;
    case 5:
        ade_args_read(L, "*|o", l_FuzzObj().pointer_target(&pointer));
        if (pointer != nullptr) {
            o[0] = *pointer;
        }
        break;
    case 6:
        ade_args_read(L, "|*iiii", &i[0], &i[1], &i[2], &i[3]);
        break;
    case 7:
        ade_args_read(L, "ss|s", &s[0], &s[1], &s[2]);
        break;
    case 8:
        ade_args_read(L, "x|d", &i[0], &f[0]);
        break;
    case 9:
        ade_args_read(L, "o|oo", l_FuzzDerived().value_target(&o[0]), l_FuzzObj().value_target(&o[1]),
            l_FuzzOther().value_target(&o[2]));
        break;
    case 10:
        ade_args_read(L, "*s|s", &s[0], &s[1]);
        break;
    case 11:
        ade_args_read(L, "fo", &f[0], l_FuzzObj().value_target(&o[0]));
        break;
    default:
        ade_args_read(L, "t|b", &table, &b[0]);
        break;
    }
    for (const char* text : s) {
        touch(text);
    }
    table.get_value_type();
    function.get_value_type();
    any.get_value_type();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    L = fuzz::renew_script_state(L);
    input in(data, size);
    const uint8_t selector = in.byte();
    const uint8_t flags = in.byte();
    int values = 0;
    while (!in.empty() && values < 16) {
        push_value(in);
        ++values;
    }
    unicode_text_mode = (flags & 1) != 0;
    if ((flags & 2) != 0) {
        Ade_args_skip_count = (flags >> 2) % (values + 1);
        Ade_args_reading_results = true;
    }
    try {
        read_with(selector);
    } catch (const os::dialogs::LuaErrorException&) {
    }
    Ade_args_skip_count = 0;
    Ade_args_reading_results = false;
    unicode_text_mode = false;
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
