// Member access on a handle, the hot path of every script: a method call, a
// virtual variable read and an indexer read, each through the index handler
// and the argument reader and result pusher, 1000 to a benchmark iteration.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaUtil.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>

namespace {

const ade_obj<int>& l_BenchObj()
{
    static const ade_obj<int> type("benchobj", "A handle for the benchmarks");
    return type;
}

int bench_method(lua_State* L)
{
    int value = 0;
    if (!ade_args_read(L, "o", l_BenchObj().value_target(&value))) {
        return 0;
    }
    return ade_args_push(L, "i", value);
}

int bench_variable(lua_State* L)
{
    int* value = nullptr;
    int assigned = 0;
    if (!ade_args_read(L, "o|i", l_BenchObj().pointer_target(&value), &assigned)) {
        return 0;
    }
    if (ade_setting(L)) {
        *value = assigned;
    }
    return ade_args_push(L, "i", *value);
}

int bench_indexer(lua_State* L)
{
    int value = 0;
    int key = 0;
    if (!ade_args_read(L, "oi", l_BenchObj().value_target(&value), &key)) {
        return 0;
    }
    return ade_args_push(L, "i", value + key);
}

const ade_function_registrar Bench_method("value", &bench_method, l_BenchObj(), nullptr, "", "number", "");
const ade_virtvar_registrar Bench_variable("Value", &bench_variable, l_BenchObj(), "number", "", "number", "");
const ade_indexer_registrar Bench_indexer(&bench_indexer, l_BenchObj(), "number", "", "number", "");

// Runs `access` 1000 times a loop in a state with the registry installed and
// a handle in the local h.
void member_access(benchmark::State& state, const char* access)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    ade_install_entries(L);
    ade_args_push(L, "o", l_BenchObj().wrap_value(7));
    lua_setglobal(L, "h");
    const std::string chunk =
        std::string("local h = h local n = 0 for i = 1, 1000 do n = n + ") + access + " end return n";
    if (luaL_loadstring(L, chunk.c_str()) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        if (lua_pcall(L, 0, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    lua_close(L);
}

BENCHMARK_CAPTURE(member_access, method_call, "h:value()");
BENCHMARK_CAPTURE(member_access, virtual_variable, "h.Value");
BENCHMARK_CAPTURE(member_access, indexer, "h[i]");

} // namespace
