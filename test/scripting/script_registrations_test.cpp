// A program that links the scripting API but names none of its files still
// has every registration of it.
#include "scripting/ade.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>

TEST(ScriptRegistrations, TheApiRegistersWithoutBeingNamed)
{
    const auto& names = ade_entry_registry::instance().type_names();
    for (const char* type : {"object", "ship", "weapon", "beam", "wing", "team", "waypointlist",
             "HudGaugeDrawFunctions"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), type), names.end()) << type;
    }

    lua_State* L = luaL_newstate();
    ade_install_entries(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "wing");
    EXPECT_TRUE(lua_istable(L, -1)) << "the wing type has members";
    lua_close(L);
}
