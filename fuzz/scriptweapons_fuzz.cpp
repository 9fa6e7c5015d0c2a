// The weapon, beam, asteroid and debris handles and a model's texture,
// thruster, eye point and docking bay handles read and assigned by scripts
// with values of the input's choosing: numbers of any size, texts, booleans,
// nil, tables and handles of these and other types, on valid and stale
// handles of records set up by hand and of a hand-made model. Script errors
// are caught as the exceptions of the reports' exception mode.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/dockingbay.h"
#include "scripting/api/objs/eyepoint.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/thrusters.h"

#include "fuzz_script.h"

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship_instance.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

lua_State* L = nullptr;

using fuzz::input;

// Object numbers of the hand-made world, and its model's number.
constexpr int Weapon_objnum = 1;
constexpr int Ship_objnum = 2;
constexpr int Beam_objnum = 3;
constexpr int Asteroid_objnum = 4;
constexpr int Debris_objnum = 5;
constexpr int Model_num = 0;

void set_object(int objnum, int type, int instance, int signature)
{
    object& objp = Objects[objnum];
    objp.type = static_cast<sbyte>(type);
    objp.instance = instance;
    objp.signature = signature;
    objp.parent = -1;
    objp.hull_strength = 10.0f;
    objp.flags = object_flags();
}

// A model with two texture maps, two thruster banks, three eye points and
// two docking bays, none of it loaded from a file. Made once; each run puts
// back what the last one changed.
void reset_model()
{
    std::unique_ptr<polygon_model>& slot = Polygon_models[Model_num];
    if (slot == nullptr) {
        slot = std::make_unique<polygon_model>();
        slot->submodel.resize(1);
    }
    polygon_model* pm = slot.get();
    pm->id = Model_num;
    pm->n_models = 1;
    pm->submodel[0].radius = 4.0f;
    pm->n_textures = 2;
    for (texture_map& map : pm->texture_maps) {
        for (texture_slot& texture : map.textures) {
            texture.clear();
        }
    }
    pm->n_thrusters = 2;
    pm->thrusters.assign(2, thruster_bank());
    pm->thrusters[0].num_points = 3;
    pm->thrusters[0].points.resize(3);
    pm->thrusters[1].num_points = 1;
    pm->thrusters[1].points.resize(1);
    pm->num_eyes = 3;
    pm->n_docks = 2;
    pm->docking_bays.assign(2, dock_bay());
    std::strcpy(pm->docking_bays[0].name, "bay a");
    pm->docking_bays[0].num_slots = 2;
    pm->docking_bays[0].type_flags = DOCK_TYPE_REARM | DOCK_TYPE_GENERIC;
    std::strcpy(pm->docking_bays[1].name, "cargo");
    // More points than the record holds, as a file may claim.
    pm->docking_bays[1].num_slots = 5;
    pm->docking_bays[1].type_flags = DOCK_TYPE_CARGO;
}

// The records as each run starts.
void reset_world()
{
    set_object(Ship_objnum, OBJ_SHIP, 0, 7);
    ship& shipp = Ships[0];
    shipp.objnum = Ship_objnum;
    shipp.ai_index = 0;
    shipp.ship_info_index = -1;
    Ai_info[0].shipnum = 0;

    set_object(Weapon_objnum, OBJ_WEAPON, 0, 5);
    Weapons[0] = weapon();
    Weapons[0].objnum = Weapon_objnum;
    Weapons[0].weapon_info_index = 0;

    set_object(Beam_objnum, OBJ_BEAM, 0, 9);
    Beams[0].objnum = Beam_objnum;
    Beams[0].weapon_info_index = 0;
    Beams[0].objp = &Objects[Ship_objnum];
    Beams[0].sig = 7;
    Beams[0].f_collision_count = 2;
    Beams[0].f_collisions[0].c_objnum = Ship_objnum;
    Beams[0].f_collisions[1].c_objnum = 4000;

    set_object(Asteroid_objnum, OBJ_ASTEROID, 0, 11);
    Asteroids[0] = asteroid();
    Asteroids[0].flags = AF_USED;
    Asteroids[0].objnum = Asteroid_objnum;
    Asteroids[0].asteroid_type = 0;

    set_object(Debris_objnum, OBJ_DEBRIS, 0, 13);
    Debris.assign(1, debris());
    Debris[0].objnum = Debris_objnum;
    Debris[0].model_num = Model_num;
    Debris[0].submodel_num = 0;
    Debris[0].is_hull = 1;
    Debris_expire_count = 0;

    reset_model();
}

// The handle the members are asked of; kind picks which, and whether it is
// stale.
void push_handle(uint8_t kind)
{
    const model_h model(Model_num, model_lookup_loaded(Model_num));
    const int index = (kind >> 3) % 6 - 1;
    switch (kind % 12) {
    case 0:
        ade_args_push(L, "o", l_Weapon().wrap_value(object_handle(&Objects[Weapon_objnum])));
        break;
    case 1:
        ade_args_push(L, "o", l_Beam().wrap_value(object_handle(&Objects[Beam_objnum])));
        break;
    case 2:
        ade_args_push(L, "o", l_Asteroid().wrap_value(object_handle(&Objects[Asteroid_objnum])));
        break;
    case 3:
        ade_args_push(L, "o", l_Debris().wrap_value(object_handle(&Objects[Debris_objnum])));
        break;
    case 4:
        ade_args_push(L, "o", l_ModelTextures().wrap_value(model));
        break;
    case 5:
        ade_args_push(L, "o", l_Thrusters().wrap_value(model));
        break;
    case 6:
        ade_args_push(L, "o", l_Thrusterbank().wrap_value(thrusterbank_h(model, index)));
        break;
    case 7:
        ade_args_push(L, "o", l_Glowpoint().wrap_value(glowpoint_h(model, index % 2, index)));
        break;
    case 8:
        ade_args_push(L, "o", l_Eyepoint().wrap_value(eyepoint_h(Model_num, index)));
        break;
    case 9:
        ade_args_push(L, "o", l_Dockingbay().wrap_value(dockingbay_h(model, index)));
        break;
    case 10:
        ade_args_push(L, "o", (kind & 0x40) != 0 ? l_Eyepoints().wrap_value(model) : l_Dockingbays().wrap_value(model));
        break;
    default:
        ade_args_push(L, "o", l_Ship().wrap_value(object_handle(&Objects[Ship_objnum])));
        break;
    }
    if ((kind & 0x80) != 0) {
        // The slots reused and the model's slot holding another model: every
        // handle made above is stale.
        for (int objnum = Weapon_objnum; objnum <= Debris_objnum; ++objnum) {
            Objects[objnum].signature += 100;
        }
        Polygon_models[Model_num]->id = Model_num + MAX_POLYGON_MODELS;
    }
}

void push_value(input& in)
{
    const int kind = in.byte() % 9;
    if (fuzz::push_plain_value(L, in, kind, true)) {
        return;
    }
    switch (kind) {
    case 4:
        fuzz::push_bytes(L, in, in.byte() % 64);
        break;
    case 5:
        lua_newtable(L);
        break;
    case 6:
        ade_args_push(L, "o", l_WeaponClass().wrap_value(static_cast<int8_t>(in.byte())));
        break;
    default:
        push_handle(in.byte() & 0x7f);
        break;
    }
}

// Every member of the handles above, and a few of their base type.
const char* const Members[] = {"Class", "DestroyedByWeapon", "LifeLeft", "FlakDetonationRange", "Target",
    "ParentTurret", "HomingObject", "HomingPosition", "HomingSubsystem", "Team", "OverrideHoming", "isArmed",
    "getCollisionInformation", "LastShot", "LastStart", "TargetSubsystem", "ParentShip", "ParentSubsystem",
    "getCollisionCount", "getCollisionPosition", "getCollisionObject", "isExitCollision", "getStartDirectionInfo",
    "getEndDirectionInfo", "kill", "IsHull", "OriginClass", "DoNotExpire", "getDebrisRadius", "isValid", "isGeneric",
    "isVaporized", "__len", "Position", "Radius", "Normal", "IsValid", "getName", "getPoint", "getNormal",
    "computeDocker", "Orientation"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    // One class, so that the class entries and the arming test have one to
    // name.
    Weapon_info.emplace_back();
    Asteroid_info.emplace_back();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    input in(data, size);
    reset_world();
    L = fuzz::renew_script_state(L);
    fuzz::call_member_of_handle(L, in, Members, sizeof(Members) / sizeof(Members[0]), &push_handle, &push_value);
    return 0;
}
