// The script value types' members on arbitrary arguments: the input picks a
// vector or orientation member, its operands (vectors and orientations with
// any floats, an orientation in any state, numbers with NaNs and infinities,
// keys, texts, booleans, tables, nil) and whether an element is read or
// assigned, and the member runs as a script would reach it. Script errors are
// caught as the exceptions of the reports' exception mode.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/vecmath.h"

#include "fuzz_script.h"

#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "osapi/dialogs.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

lua_State* L = nullptr;

// What scripts do with the operands a, b and c.
const char* const Chunks[] = {
    "return a[b]",
    "a[b] = c return a[b]",
    "return a + b",
    "return a - b",
    "return a * b",
    "return a / b",
    "return tostring(a)",
    "return a:getInterpolated(b, c)",
    "return a:getOrientation(b, c)",
    "return a:getMagnitude()",
    "return a:getDistance(b)",
    "return a:getDistanceSquared(b)",
    "return a:getDotProduct(b)",
    "return a:getCrossProduct(b)",
    "return a:getScreenCoords()",
    "return a:getNormalized()",
    "return a:projectOntoPlane(b)",
    "return a:findNearestPointOnLine(b, c)",
    "return a:perturb(b, c)",
    "return a:perturb(b)",
    "return a:randomInCircle(b, c, true)",
    "return a:randomInCircle(b, c, false)",
    "return a:randomInSphere(b, c)",
    "return a:getTranspose()",
    "return a:rotateVector(b)",
    "return a:unrotateVector(b)",
    "return a:getUvec(), a:getFvec(), a:getRvec()",
    "a[b] = c return tostring(a), a:getRvec()",
};
constexpr std::size_t Chunk_count = sizeof(Chunks) / sizeof(Chunks[0]);
int Chunk_refs[Chunk_count] = {};

using fuzz::input;

void push_value(input& in)
{
    switch (in.byte() % 9) {
    case 0: {
        vec3d v;
        for (float& f : v.a1d) {
            f = in.number();
        }
        ade_args_push(L, "o", l_Vector().wrap_value(v));
        break;
    }
    case 1: {
        // Any state, not only the three a handle is made with.
        orientation_handle o;
        o.state = static_cast<int8_t>(in.byte());
        for (float& f : o.matrix.a1d) {
            f = in.number();
        }
        o.angles = {in.number(), in.number(), in.number()};
        ade_args_push(L, "o", l_Matrix().wrap_value(o));
        break;
    }
    case 2:
        lua_pushnumber(L, in.number());
        break;
    case 3: {
        // Keys: a digit or axis letter most often, any text otherwise.
        static const char* const keys[] = {"x", "y", "z", "1", "2", "3", "9", "p", "b", "h", "0", "w"};
        const uint8_t pick = in.byte();
        if (pick < 200) {
            lua_pushstring(L, keys[pick % (sizeof(keys) / sizeof(keys[0]))]);
        } else {
            const std::string text = in.bytes(in.byte() % 8);
            lua_pushlstring(L, text.data(), text.size());
        }
        break;
    }
    case 4:
        lua_pushboolean(L, in.byte() & 1);
        break;
    case 5:
        lua_newtable(L);
        break;
    case 6:
        lua_pushnumber(L, static_cast<int8_t>(in.byte()));
        break;
    case 7:
        fuzz::push_bytes(L, in, in.byte() % 16);
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    // Screen positions are projected onto a drawing area of the stub back end.
    gr_stub_backend_init();
    gr_screen.clip_width = 640;
    gr_screen.clip_height = 480;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // A state of the input's own, with the chunks compiled in it.
    L = fuzz::renew_script_state(L);
    for (std::size_t i = 0; i < Chunk_count; ++i) {
        if (luaL_loadstring(L, Chunks[i]) != 0) {
            std::abort(); // the chunks are the target's own
        }
        Chunk_refs[i] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    input in(data, size);
    const uint8_t chunk = in.byte();
    for (const char* name : {"a", "b", "c"}) {
        push_value(in);
        lua_setglobal(L, name);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, Chunk_refs[chunk % Chunk_count]);
    try {
        lua_pcall(L, 0, LUA_MULTRET, 0);
    } catch (const os::dialogs::LuaErrorException&) {
    }
    lua_settop(L, 0);
    // A full collection frees what the run made, so that the fuzzer's leak
    // check has no reason to run after every input.
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
