// Runs Lua snippets on a state with the scripting interface installed and
// shows their results as texts: "nil", "true"/"false", numbers with %g,
// strings as they are, vectors as "(x, y, z)" and other handles as
// "userdata". The enumeration constants are globals. Script errors go to the
// test's LuaErrorCapture.
#pragma once

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua/LuaUtil.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace scripting_test {

class LuaSnippets {
public:
    LuaSnippets()
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
        ade_install_entries(L);
        // The enumeration constants, as the script state makes them.
        for (const ade_enumeration_def& e : Lua_enumerations) {
            ade_args_push(L, "o", l_Enum().wrap_value(enum_h(e.value)));
            lua_setglobal(L, e.name);
        }
    }
    ~LuaSnippets() { close(); }
    LuaSnippets(const LuaSnippets&) = delete;
    LuaSnippets& operator=(const LuaSnippets&) = delete;

    void close()
    {
        if (L != nullptr) {
            lua_close(L);
            L = nullptr;
        }
    }

    // Pushes the value made by push (one value) as a global.
    template <typename Push>
    void set_global(const char* name, Push&& push)
    {
        push(L);
        lua_setglobal(L, name);
    }

    // The chunk's results, shown as texts.
    std::vector<std::string> run(const std::string& chunk)
    {
        lua_settop(L, 0);
        if (luaL_loadstring(L, ("return (function() " + chunk + " end)()").c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            return {};
        }
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            return {};
        }
        std::vector<std::string> results;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            results.push_back(show(i));
        }
        return results;
    }
    // The first result; "<none>" for a chunk that returns nothing.
    std::string one(const std::string& chunk)
    {
        const std::vector<std::string> results = run(chunk);
        return results.empty() ? "<none>" : results.front();
    }

    // The payload of the handle the chunk returns first; T{} (and a failure)
    // when it returns no handle.
    template <typename T>
    T payload(const std::string& chunk)
    {
        run(chunk);
        if (lua_gettop(L) < 1 || lua_type(L, 1) != LUA_TUSERDATA) {
            ADD_FAILURE() << "no handle from: " << chunk;
            return T{};
        }
        return *static_cast<const T*>(lua_touserdata(L, 1));
    }

    lua_State* L = nullptr;

private:
    std::string show(int index)
    {
        if (lua_isnil(L, index)) {
            return "nil";
        }
        if (lua_isboolean(L, index)) {
            return lua_toboolean(L, index) ? "true" : "false";
        }
        if (lua_type(L, index) == LUA_TNUMBER) {
            char text[64];
            std::snprintf(text, sizeof(text), "%g", lua_tonumber(L, index));
            return text;
        }
        if (lua_type(L, index) == LUA_TSTRING) {
            return lua_tostring(L, index);
        }
        if (lua_type(L, index) == LUA_TUSERDATA && lua_getmetatable(L, index)) {
            lua_getfield(L, -1, "__adeid");
            const int id = static_cast<int>(lua_tonumber(L, -1));
            lua_pop(L, 2);
            if (id == static_cast<int>(l_Vector().index())) {
                const auto* v = static_cast<const vec3d*>(lua_touserdata(L, index));
                char text[96];
                std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", static_cast<double>(v->x),
                    static_cast<double>(v->y), static_cast<double>(v->z));
                return text;
            }
            return "userdata";
        }
        return lua_typename(L, lua_type(L, index));
    }
};

using Results = std::vector<std::string>;

} // namespace scripting_test
