// Runs Lua snippets on a state with the scripting interface installed and
// shows their results as texts: "nil", "true"/"false", numbers with %g,
// strings as they are, vectors as "(x, y, z)" and other handles as
// "userdata". The enumeration constants are globals. Script errors go to the
// test's LuaErrorCapture.
#pragma once

#include "script_chunk.h"

#include "scripting/ade.h"
#include "scripting/lua/LuaUtil.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

namespace scripting_test {

class LuaSnippets {
public:
    LuaSnippets()
    {
        L = new_api_state();
        // The enumeration constants, as the script state makes them.
        set_enumeration_globals(L, false);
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

    // The chunk's results, shown as texts; their values stay on the stack.
    std::vector<std::string> run(const std::string& chunk)
    {
        return run_lua_body(L, chunk, [this](int index) { return snippet_value_text(L, index); }, true);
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
};

using Results = std::vector<std::string>;

} // namespace scripting_test
