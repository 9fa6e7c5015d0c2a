// Scripts' calls on the handles of world objects and models with arbitrary
// arguments: the input picks a handle (an object of each kind, one of a freed
// slot, the physics, shields and collision information handles, an unloaded
// model, a vector), a member by name, whether it is read, called or assigned,
// and the values handed over (numbers, texts, booleans, nil, enumerations,
// vectors, handles of every kind, functions that do nothing or fail). Script
// error reports are answered with Continue, as by a user who lets the script
// go on; move callbacks the calls attach are run once afterwards. Each input
// starts on new objects and a new Lua state.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/collision_info.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/physics_info.h"
#include "scripting/api/objs/shields.h"
#include "scripting/api/objs/vecmath.h"

#include "fuzz_script.h"

#include "object/object.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

lua_State* L = nullptr;

// One object of each kind, and a slot that was freed.
const int Kinds[] = {OBJ_SHIP, OBJ_WEAPON, OBJ_FIREBALL, OBJ_START, OBJ_WAYPOINT, OBJ_DEBRIS, OBJ_ASTEROID,
    OBJ_JUMP_NODE, OBJ_BEAM, OBJ_POINT};
constexpr int Kind_count = static_cast<int>(sizeof(Kinds) / sizeof(Kinds[0]));
int Object_nums[Kind_count + 1] = {};

const char* const Members[] = {"Parent", "Position", "LastPosition", "Orientation", "LastOrientation", "Physics",
    "HitpointsLeft", "Shields", "getSignature", "isValid", "getBreedName", "CollisionGroups", "addToCollisionGroup",
    "removeFromCollisionGroup", "getfvec", "getuvec", "getrvec", "checkRayCollision", "addPreMoveHook",
    "addPostMoveHook", "AfterburnerAccelerationTime", "AfterburnerVelocityMax", "Mass", "Velocity", "ForwardThrust",
    "AfterburnerActive", "getSpeed", "isAfterburnerActive", "isGliding", "applyWhack", "applyWhackWorld",
    "CombinedLeft", "CombinedMax", "Model", "getCollisionDistance", "getCollisionPoint", "getCollisionNormal",
    "Textures", "Thrusters", "Eyepoints", "Dockingbays", "BoundingBoxMax", "BoundingBoxMin", "Filename",
    "MomentOfInertia", "Radius", "__len", "__tostring", "__eq"};
constexpr int Member_count = static_cast<int>(sizeof(Members) / sizeof(Members[0]));

using fuzz::input;


void push_handle(input& in)
{
    const int pick = in.byte() % (Kind_count + 7);
    if (pick <= Kind_count) {
        ade_push_object_by_number(L, Object_nums[pick]);
        return;
    }
    object* objp = &Objects[Object_nums[in.byte() % Kind_count]];
    switch (pick - Kind_count - 1) {
    case 0:
        ade_args_push(L, "o", l_Physics().wrap_value(physics_info_h(objp)));
        break;
    case 1:
        ade_args_push(L, "o", l_Shields().wrap_value(object_handle(objp)));
        break;
    case 2:
        ade_args_push(L, "o", l_ColInfo().wrap_value(collision_info_h()));
        break;
    case 3:
        ade_args_push(L, "o", l_Model().wrap_value(model_h(static_cast<int8_t>(in.byte()), nullptr)));
        break;
    case 4: {
        const vec3d v{{{in.number(), in.number(), in.number()}}};
        ade_args_push(L, "o", l_Vector().wrap_value(v));
        break;
    }
    default:
        ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
        break;
    }
}

void push_value(input& in)
{
    const int kind = in.byte() % 9;
    if (fuzz::push_plain_value(L, in, kind)) {
        return;
    }
    switch (kind) {
    case 4:
        fuzz::push_bytes(L, in, in.byte() % 80);
        break;
    case 5:
        Ade_services.push_enumeration(L, in.byte() % 100 - 5, true);
        break;
    case 6:
        lua_getglobal(L, "noop");
        break;
    case 7:
        lua_getglobal(L, "fail");
        break;
    default:
        push_handle(in);
        break;
    }
}

// Helpers that read, assign and call through the handlers, as a script does.
const char* const Helpers = "function noop() end "
                            "function fail() error('fuzz') end "
                            "function read(h, k) return h[k] end "
                            "function assign(h, k, v) h[k] = v end "
                            "function call(h, k, ...) return h[k](h, ...) end "
                            "function compare(a, b) return a == b, tostring(a), #a end";

void run_one(input& in)
{
    const uint8_t mode = in.byte() % 4;
    static const char* const helper_names[] = {"read", "assign", "call", "compare"};
    lua_getglobal(L, helper_names[mode]);
    push_handle(in);
    int args = 1;
    if (mode != 3) {
        const uint8_t key = in.byte();
        if (key < 0xf0) {
            lua_pushstring(L, Members[key % Member_count]);
        } else {
            push_value(in); // an indexer key
        }
        ++args;
    }
    const int extra = mode == 0 ? 0 : (mode == 1 ? 1 : in.byte() % 4);
    for (int i = 0; i < extra; ++i) {
        push_value(in);
        ++args;
    }
    lua_pcall(L, args, 0, 0);
    lua_settop(L, 0);
}

// The objects as each input finds them: one of each kind and a freed slot,
// at their places, with nothing a script changed or attached.
void reset_objects()
{
    obj_init();
    for (int i = 0; i < Kind_count; ++i) {
        const vec3d pos{{{static_cast<float>(i) * 10.0f, 0.0f, 0.0f}}};
        Object_nums[i] = obj_create(Kinds[i], -1, -1, nullptr, &pos, 5.0f, object_flags());
    }
    Object_nums[Kind_count] = obj_create(OBJ_POINT, -1, -1, nullptr, nullptr, 1.0f, object_flags());
    obj_commit_created_objects();
    obj_delete(Object_nums[Kind_count]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::answer_boxes_with_continue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    reset_objects();
    L = fuzz::renew_script_state(L, Helpers);
    input in(data, size);
    for (int calls = 0; calls < 8 && !in.empty(); ++calls) {
        run_one(in);
    }
    // What the calls attached runs once, then goes.
    for (int i = 0; i < Kind_count; ++i) {
        object* objp = &Objects[Object_nums[i]];
        const auto pre_move = objp->pre_move_hooks;
        for (const auto& hook : pre_move) {
            hook(objp);
        }
    }
    obj_clear_all_move_hooks();
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
