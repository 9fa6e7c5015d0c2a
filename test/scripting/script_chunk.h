// Runs Lua chunks on a state with the script API installed and gives their
// results as text, for tests that compare tables of snippets and results;
// the one runner the scripting tests' fixtures share, with the pieces their
// descriptions of values share.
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
#include <utility>
#include <vector>

namespace scripting_test {

// A new Lua state with the standard libraries and the whole scripting
// interface installed; the caller closes it.
inline lua_State* new_api_state()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    ade_install_entries(L);
    return L;
}

// The scripting interface's type id of the handle at the index; -1 for a
// value that is no handle (no userdata, or one without a metatable).
inline int chunk_handle_id(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) {
        return -1;
    }
    lua_getfield(L, -1, "__adeid");
    const int id = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 2);
    return id;
}

// The type name of the handle at the index ("" for another value).
inline std::string chunk_handle_type(lua_State* L, int index)
{
    const int id = chunk_handle_id(L, index);
    return id < 0 ? "" : ade_entry_registry::instance().entry(static_cast<std::size_t>(id)).name;
}

// The payload of the handle at the index, which is one of type T.
template <typename T>
const T& chunk_payload(lua_State* L, int index)
{
    return *static_cast<const T*>(lua_touserdata(L, index));
}

// The enumeration constants as globals of their names; constant marks them
// as the script state's own are marked.
inline void set_enumeration_globals(lua_State* L, bool constant)
{
    for (const ade_enumeration_def& def : Lua_enumerations) {
        enum_h value(def.value);
        value.is_constant = constant;
        ade_args_push(L, "o", l_Enum().wrap_value(value));
        lua_setglobal(L, def.name);
    }
}

// Runs the source (the chunk, or the chunk wrapped as the caller words it)
// on an emptied stack; its results, each made a text by show(index). A
// source that does not compile or raises an error fails the test with the
// chunk and the error, and gives no results. The results' values stay on the
// stack only with keep_values, for a caller that reads them.
template <typename Show>
std::vector<std::string> run_lua(
    lua_State* L, const std::string& source, const std::string& chunk, Show&& show, bool keep_values = false)
{
    lua_settop(L, 0);
    if (luaL_loadstring(L, source.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        ADD_FAILURE() << chunk << ": " << lua_tostring(L, -1);
        lua_settop(L, 0);
        return {};
    }
    std::vector<std::string> results;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        results.push_back(show(i));
    }
    if (!keep_values) {
        lua_settop(L, 0);
    }
    return results;
}

// A number by the format, without the sign of a zero.
inline std::string described_number(double value, const char* format = "%.6g")
{
    if (value == 0.0) {
        value = 0.0; // no "-0"
    }
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// A vector as "(x y z)", its components by described_number.
inline std::string described_vector(const vec3d& v, const char* format = "%.6g")
{
    return "(" + described_number(v.x, format) + " " + described_number(v.y, format) + " " +
           described_number(v.z, format) + ")";
}

// A plain result as the described tables write it: "nil", "true"/"false",
// the number by number_text(value) and the text in single quotes; "" for
// another value (as no plain value is written).
template <typename NumberText>
std::string described_plain(lua_State* L, int index, NumberText&& number_text)
{
    switch (lua_type(L, index)) {
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER:
        return number_text(lua_tonumber(L, index));
    case LUA_TSTRING:
        return std::string("'") + lua_tostring(L, index) + "'";
    default:
        return "";
    }
}
// The same with numbers by described_number.
inline std::string described_plain(lua_State* L, int index)
{
    return described_plain(L, index, [](double value) { return described_number(value); });
}

// run_lua on the chunk made the body of a function, so that it may return.
template <typename Show>
std::vector<std::string> run_lua_body(lua_State* L, const std::string& chunk, Show&& show, bool keep_values = false)
{
    return run_lua(L, "return (function() " + chunk + " end)()", chunk, std::forward<Show>(show), keep_values);
}

// Runs the chunk as it is; its results, each made a text by describe(index),
// joined by ", ", or "error: " and the message for a chunk that fails.
template <typename Describe>
std::string run_described(lua_State* L, const std::string& chunk, Describe&& describe)
{
    lua_settop(L, 0);
    if (luaL_dostring(L, chunk.c_str()) != 0) {
        return std::string("error: ") + lua_tostring(L, -1);
    }
    std::string text;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        text += (i > 1 ? ", " : "") + describe(i);
    }
    return text;
}

// A result as the snippet tables show it: "nil", "true"/"false", numbers by
// number_format, texts as they are, vectors as "(x, y, z)" to three places,
// other handles as "userdata" and other values by their type's name.
inline std::string snippet_value_text(lua_State* L, int index, const char* number_format = "%g")
{
    if (lua_isnil(L, index)) {
        return "nil";
    }
    if (lua_isboolean(L, index)) {
        return lua_toboolean(L, index) ? "true" : "false";
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        char text[64];
        std::snprintf(text, sizeof(text), number_format, lua_tonumber(L, index));
        return text;
    }
    if (lua_type(L, index) == LUA_TSTRING) {
        return lua_tostring(L, index);
    }
    if (lua_type(L, index) == LUA_TUSERDATA) {
        if (chunk_handle_id(L, index) == static_cast<int>(l_Vector().index())) {
            const vec3d& v = chunk_payload<vec3d>(L, index);
            char text[96];
            std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", static_cast<double>(v.x),
                static_cast<double>(v.y), static_cast<double>(v.z));
            return text;
        }
        return "userdata";
    }
    return lua_typename(L, lua_type(L, index));
}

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
        if (const int id = chunk_handle_id(L, index); id >= 0) {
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
    return run_lua(L, "return (function() " + chunk + "\nend)()", chunk,
        [L](int index) { return chunk_value_text(L, index); });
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
