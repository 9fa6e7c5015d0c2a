// A script chunk that reads the Position of every ship of a table of ship
// handles and sums them, as scripts that follow a fleet do each frame, for 10
// to 1,000 ships (with the vector handle's addition); beside it the reading
// alone. The chunk runs in a Lua state with the scripting interface
// installed; the ships are bare objects of the object table.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/lua/LuaUtil.h"

#include "object/object.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

const char* const Sum_chunk = "local sum = ships[1].Position "
                              "for i = 2, #ships do sum = sum + ships[i].Position end "
                              "return sum";
const char* const Read_chunk = "local p for i = 1, #ships do p = ships[i].Position end return p";

void run_chunk(benchmark::State& state, const char* text)
{
    obj_init();
    const int count = static_cast<int>(state.range(0));
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    ade_install_entries(L);

    lua_newtable(L);
    for (int i = 0; i < count; ++i) {
        const vec3d pos{{{static_cast<float>(i), 1.0f, 2.0f}}};
        const int objnum = obj_create(OBJ_SHIP, -1, -1, nullptr, &pos, 10.0f, object_flags());
        ade_args_push(L, "o", ade_object_value_for_object(objnum));
        lua_rawseti(L, -2, i + 1);
    }
    lua_setglobal(L, "ships");
    obj_commit_created_objects();

    if (luaL_loadstring(L, text) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
    } else {
        const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
        for (auto _ : state) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
            if (lua_pcall(L, 0, 1, 0) != 0) {
                state.SkipWithError(lua_tostring(L, -1));
                break;
            }
            lua_pop(L, 1);
        }
        state.SetItemsProcessed(state.iterations() * count);
    }
    lua_close(L);
    obj_init();
}

void BM_SumShipPositions(benchmark::State& state)
{
    run_chunk(state, Sum_chunk);
}
BENCHMARK(BM_SumShipPositions)->RangeMultiplier(10)->Range(10, 1000);

void BM_ReadShipPositions(benchmark::State& state)
{
    run_chunk(state, Read_chunk);
}
BENCHMARK(BM_ReadShipPositions)->RangeMultiplier(10)->Range(10, 1000);

} // namespace
