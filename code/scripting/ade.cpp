#include "scripting/ade.h"

#include "osapi/dialogs.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Values the dump itself pushes at most: metatable, key, "__adeid" value.
constexpr int Ade_dump_stack_room = 4;

void ade_append_format_int(std::string& out, const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    out += text;
}

// The API entry named by the "__adeid" field of the metatable of the value at
// `index`, or null. `has_metatable` tells whether the value has one at all.
const char* ade_api_type_of(lua_State* L, int index, bool& has_metatable)
{
    has_metatable = lua_getmetatable(L, index) != 0;
    if (!has_metatable) {
        return nullptr;
    }
    lua_pushstring(L, "__adeid");
    lua_rawget(L, -2);
    const char* name = nullptr;
    if (lua_isnumber(L, -1)) {
        lua_Number id = lua_tonumber(L, -1);
        if (id >= 0 && id <= 2147483647.0 && std::floor(id) == id) {
            name = ade_entry_name(static_cast<long>(id));
        }
    }
    lua_pop(L, 2);
    return name;
}

void ade_describe_typed(lua_State* L, int index, const char* kind, std::string& out)
{
    bool has_metatable = false;
    const char* name = ade_api_type_of(L, index, has_metatable);
    if (name != nullptr) {
        out += kind;
        out += " [";
        out += name;
        out += "]";
    } else if (has_metatable) {
        out += "non-default ";
        out += kind;
    } else {
        out += kind;
        out += " w/ no metatable";
    }
}

void ade_describe_first_key(lua_State* L, int index, std::string& out)
{
    lua_pushnil(L);
    if (lua_next(L, index) == 0) {
        // lua_next took the nil and pushed nothing.
        return;
    }
    // Converted on a copy: a number key would otherwise change in place.
    lua_pushvalue(L, -2);
    const char* key = lua_tostring(L, -1);
    if (key != nullptr) {
        out += ", First key: [";
        out += key;
        out += "]";
    }
    lua_pop(L, 3);
}

} // namespace

const char* ade_entry_name(long index)
{
    // The API registry is not part of this program yet, so no index names an
    // entry and API objects show as non-default tables and userdata.
    return nullptr;
}

void ade_dump_lua_stack(lua_State* L, std::string& out)
{
    if (L == nullptr || !lua_checkstack(L, Ade_dump_stack_room)) {
        return;
    }

    const int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i) {
        ade_append_format_int(out, "\r\n%d: ", i);
        switch (lua_type(L, i)) {
        case LUA_TNIL:
            out += "NIL";
            break;
        case LUA_TBOOLEAN:
            ade_append_format_int(out, "Boolean [%d]", lua_toboolean(L, i) ? 1 : 0);
            break;
        case LUA_TLIGHTUSERDATA:
            out += "Light userdata";
            break;
        case LUA_TNUMBER: {
            char text[512];
            std::snprintf(text, sizeof(text), "Number [%f]", static_cast<double>(lua_tonumber(L, i)));
            out += text;
            break;
        }
        case LUA_TSTRING:
            out += "String [";
            out += lua_tostring(L, i);
            out += "]";
            break;
        case LUA_TTABLE:
            ade_describe_typed(L, i, "Table", out);
            ade_describe_first_key(L, i, out);
            break;
        case LUA_TFUNCTION:
            out += "Function";
            if (lua_getupvalue(L, i, 1) != nullptr) {
                const char* name = lua_tostring(L, -1);
                if (name != nullptr) {
                    out += " ";
                    out += name;
                    out += "()";
                }
                lua_pop(L, 1);
            }
            break;
        case LUA_TUSERDATA:
            ade_describe_typed(L, i, "Userdata", out);
            break;
        case LUA_TTHREAD:
            out += "Thread";
            break;
        default:
            break;
        }
    }
}

void script_install_report_hooks()
{
    dialogs_set_lua_stack_dump(&ade_dump_lua_stack);
}
