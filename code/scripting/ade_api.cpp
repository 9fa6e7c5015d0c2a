#include "scripting/ade_api.h"

#include "globalincs/pstypes.h"
#include "osapi/dialogs.h"

#include <lua.hpp>

#include <cstdarg>
#include <cstring>

namespace scripting {

namespace {

std::vector<const ade_type*>& type_list()
{
    static std::vector<const ade_type*> types;
    return types;
}

bool Setting = false;

std::string metatable_name(const ade_type* type)
{
    return std::string("ade:") + type->name();
}

const ade_type* type_of_upvalue(lua_State* L)
{
    return static_cast<const ade_type*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int call_member(lua_State* L, const ade_type::member* m, bool setting)
{
    const bool saved = Setting;
    Setting = setting;
    const int results = m->function(L);
    Setting = saved;
    return results;
}

int dispatch_index(lua_State* L)
{
    const ade_type* type = type_of_upvalue(L);
    if (lua_type(L, 2) == LUA_TSTRING) {
        const ade_type::member* m = type->find(lua_tostring(L, 2));
        if (m == nullptr) {
            lua_pushnil(L);
            return 1;
        }
        if (m->variable) {
            lua_remove(L, 2);
            return call_member(L, m, false);
        }
        lua_pushcfunction(L, m->function);
        return 1;
    }
    const ade_type::member* indexer = type->find("__indexer");
    if (indexer == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_settop(L, 2);
    return call_member(L, indexer, false);
}

int dispatch_newindex(lua_State* L)
{
    const ade_type* type = type_of_upvalue(L);
    if (lua_type(L, 2) == LUA_TSTRING) {
        const ade_type::member* m = type->find(lua_tostring(L, 2));
        if (m == nullptr || !m->variable) {
            return luaL_error(L, "%s has no variable '%s' to assign", type->name(), lua_tostring(L, 2));
        }
        lua_remove(L, 2);
        return call_member(L, m, true);
    }
    const ade_type::member* indexer = type->find("__indexer");
    if (indexer == nullptr) {
        return luaL_error(L, "%s cannot be indexed", type->name());
    }
    lua_settop(L, 3);
    return call_member(L, indexer, true);
}

int dispatch_len(lua_State* L)
{
    const ade_type* type = type_of_upvalue(L);
    const ade_type::member* m = type->find("__len");
    if (m == nullptr) {
        return luaL_error(L, "%s has no length", type->name());
    }
    lua_settop(L, 1);
    return call_member(L, m, false);
}

// The slot's userdata when it carries the type's metatable, else null.
void* typed_userdata(lua_State* L, int index, const ade_type* type)
{
    void* data = lua_touserdata(L, index);
    if (data == nullptr || lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) {
        return nullptr;
    }
    luaL_getmetatable(L, metatable_name(type).c_str());
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? data : nullptr;
}

} // namespace

ade_type::ade_type(const char* name, const char* description, std::size_t size)
    : m_name(name), m_description(description), m_size(size)
{
    type_list().push_back(this);
}

void ade_type::add_member(const char* name, const char* description, const char* arguments,
    const char* result_type, const char* result_text, ade_function function, bool variable)
{
    member m;
    m.name = name;
    m.description = description != nullptr ? description : "";
    m.arguments = arguments != nullptr ? arguments : "";
    m.result_type = result_type != nullptr ? result_type : "";
    m.result_text = result_text != nullptr ? result_text : "";
    m.function = function;
    m.variable = variable;
    m_members.push_back(m);
}

const ade_type::member* ade_type::find(const char* name) const
{
    for (const member& m : m_members) {
        if (m.name == name) {
            return &m;
        }
    }
    return nullptr;
}

const std::vector<const ade_type*>& ade_types()
{
    return type_list();
}

void ade_register_types(lua_State* L)
{
    for (const ade_type* type : type_list()) {
        luaL_newmetatable(L, metatable_name(type).c_str());
        const struct {
            const char* event;
            lua_CFunction function;
        } events[] = {{"__index", dispatch_index}, {"__newindex", dispatch_newindex}, {"__len", dispatch_len}};
        for (const auto& e : events) {
            lua_pushstring(L, e.event);
            lua_pushlightuserdata(L, const_cast<ade_type*>(type));
            lua_pushcclosure(L, e.function, 1);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
}

int ade_get_args(lua_State* L, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int read = 0;
    int slot = 1;
    bool optional = false;
    bool failed = false;
    for (const char* f = format; *f != '\0' && !failed; ++f) {
        if (*f == '|') {
            optional = true;
            continue;
        }
        if (lua_isnoneornil(L, slot) && optional) {
            break;
        }
        switch (*f) {
        case 'o': {
            ade_odata od = va_arg(args, ade_odata);
            void* data = typed_userdata(L, slot, od.type);
            if (data == nullptr) {
                report_lua_error(L, "Argument %d is an invalid type; expected '%s'", slot, od.type->name());
                failed = true;
                break;
            }
            std::memcpy(od.buf, data, od.size);
            break;
        }
        case 'i': {
            int* out = va_arg(args, int*);
            if (!lua_isnumber(L, slot)) {
                report_lua_error(L, "Argument %d is an invalid type; expected number", slot);
                failed = true;
                break;
            }
            *out = static_cast<int>(lua_tonumber(L, slot));
            break;
        }
        case 'f': {
            float* out = va_arg(args, float*);
            if (!lua_isnumber(L, slot)) {
                report_lua_error(L, "Argument %d is an invalid type; expected number", slot);
                failed = true;
                break;
            }
            *out = static_cast<float>(lua_tonumber(L, slot));
            break;
        }
        case 's': {
            const char** out = va_arg(args, const char**);
            if (!lua_isstring(L, slot)) {
                report_lua_error(L, "Argument %d is an invalid type; expected string", slot);
                failed = true;
                break;
            }
            *out = lua_tostring(L, slot);
            break;
        }
        case 'b': {
            bool* out = va_arg(args, bool*);
            if (!lua_isboolean(L, slot)) {
                report_lua_error(L, "Argument %d is an invalid type; expected boolean", slot);
                failed = true;
                break;
            }
            *out = lua_toboolean(L, slot) != 0;
            break;
        }
        default:
            report_lua_error(L, "Unknown argument format '%c'", *f);
            failed = true;
            break;
        }
        if (!failed) {
            ++read;
            ++slot;
        }
    }
    va_end(args);
    return failed ? 0 : read;
}

int ade_set_args(lua_State* L, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int pushed = 0;
    for (const char* f = format; *f != '\0'; ++f) {
        switch (*f) {
        case 'b':
            lua_pushboolean(L, va_arg(args, int));
            break;
        case 'i':
            lua_pushnumber(L, va_arg(args, int));
            break;
        case 'f':
            lua_pushnumber(L, va_arg(args, double));
            break;
        case 's': {
            const char* text = va_arg(args, const char*);
            lua_pushstring(L, text != nullptr ? text : "");
            break;
        }
        case 'o': {
            ade_odata od = va_arg(args, ade_odata);
            void* data = lua_newuserdata(L, od.size);
            std::memcpy(data, od.buf, od.size);
            luaL_getmetatable(L, metatable_name(od.type).c_str());
            lua_setmetatable(L, -2);
            break;
        }
        default:
            lua_pushnil(L);
            break;
        }
        ++pushed;
    }
    va_end(args);
    return pushed;
}

bool ade_setting()
{
    return Setting;
}

} // namespace scripting
