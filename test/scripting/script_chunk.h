// Runs Lua chunks on a state with the script API installed and gives their
// results as text, for tests that compare tables of snippets and results.
#pragma once

#include "scripting/ade.h"
#include "scripting/api/objs/vecmath.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace scripting_test {

// A component to three places, without the sign of a zero.
inline double chunk_component(float value)
{
    return value > -0.0005f && value < 0.0005f ? 0.0 : static_cast<double>(value);
}

// A result as tostring() would give it ("nil" for nil, "none" past the last
// result), numbers with "%g", vectors as "(x, y, z)" and orientations as
// their nine matrix entries "[a b c; d e f; g h i]", each to three places.
inline std::string chunk_value_text(lua_State* L, int index)
{
    char text[160];
    switch (lua_type(L, index)) {
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER:
        std::snprintf(text, sizeof(text), "%g", lua_tonumber(L, index));
        return text;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* bytes = lua_tolstring(L, index, &length);
        return std::string(bytes, length);
    }
    case LUA_TUSERDATA:
        if (lua_getmetatable(L, index)) {
            lua_getfield(L, -1, "__adeid");
            const int id = static_cast<int>(lua_tonumber(L, -1));
            lua_pop(L, 2);
            if (id == static_cast<int>(l_Vector().index())) {
                const vec3d* v = static_cast<const vec3d*>(lua_touserdata(L, index));
                std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", chunk_component(v->x),
                    chunk_component(v->y), chunk_component(v->z));
                return text;
            }
            if (id == static_cast<int>(l_Matrix().index())) {
                const matrix* m = static_cast<orientation_handle*>(lua_touserdata(L, index))->GetMatrix();
                std::snprintf(text, sizeof(text), "[%.3f %.3f %.3f; %.3f %.3f %.3f; %.3f %.3f %.3f]",
                    chunk_component(m->a1d[0]), chunk_component(m->a1d[1]), chunk_component(m->a1d[2]),
                    chunk_component(m->a1d[3]), chunk_component(m->a1d[4]), chunk_component(m->a1d[5]),
                    chunk_component(m->a1d[6]), chunk_component(m->a1d[7]), chunk_component(m->a1d[8]));
                return text;
            }
        }
        return "userdata";
    default:
        return lua_typename(L, lua_type(L, index));
    }
}

// Runs the chunk as the body of a function; its results as text. A chunk
// that does not compile or raises an error fails the test.
inline std::vector<std::string> run_chunk(lua_State* L, const std::string& chunk)
{
    lua_settop(L, 0);
    if (luaL_loadstring(L, ("return (function() " + chunk + "\nend)()").c_str()) != 0 ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        ADD_FAILURE() << chunk << ": " << lua_tostring(L, -1);
        lua_settop(L, 0);
        return {};
    }
    std::vector<std::string> results;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        results.push_back(chunk_value_text(L, i));
    }
    lua_settop(L, 0);
    return results;
}

// The results joined by ", "; "none" for no result at all.
inline std::string run_joined(lua_State* L, const std::string& chunk)
{
    const std::vector<std::string> results = run_chunk(L, chunk);
    if (results.empty()) {
        return "none";
    }
    std::string joined = results[0];
    for (std::size_t i = 1; i < results.size(); ++i) {
        joined += ", " + results[i];
    }
    return joined;
}

} // namespace scripting_test
