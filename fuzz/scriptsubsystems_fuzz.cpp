// The subsystem, weapon bank, model path and order handles read and assigned
// by scripts with values of the input's choosing: numbers of any size, texts,
// booleans, nil, tables and handles of these and other types, on valid and
// stale handles of a ship set up by hand (no class, no model), its turret and
// its AI goals. Script errors are caught as the exceptions of the reports'
// exception mode.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/modelpath.h"
#include "scripting/api/objs/order.h"
#include "scripting/api/objs/ship_bank.h"
#include "scripting/api/objs/subsystem.h"

#include "fuzz_script.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship_instance.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

lua_State* L = nullptr;
subsystem_definition Turret_definition;
ship_subsys Turret;

constexpr int Ship_objnum = 1;

using fuzz::input;

// The ship, its turret and its goals as each run starts.
void reset_world()
{
    object& objp = Objects[Ship_objnum];
    objp.type = OBJ_SHIP;
    objp.instance = 0;
    objp.signature = 5;
    ship& shipp = Ships[0];
    shipp.objnum = Ship_objnum;
    shipp.ai_index = 0;
    shipp.ship_info_index = -1;
    std::strcpy(shipp.ship_name, "Fuzz 1");
    ship_weapon_state_clear(&shipp.weapons);
    shipp.weapons.num_primary_banks = 2;
    shipp.weapons.num_secondary_banks = 3;
    shipp.weapons.num_tertiary_banks = 1;
    Ai_info[0].shipnum = 0;
    for (int slot = 0; slot < MAX_AI_GOALS; ++slot) {
        Ai_info[0].goals[slot] = ai_goal();
    }
    Ai_info[0].goals[0].goal_code = AI_GOAL_CHASE;
    Ai_info[0].goals[0].signature = 11;
    Ai_info[0].goals[2].goal_code = AI_GOAL_DESTROY_SUBSYSTEM;
    Ai_info[0].goals[2].signature = 12;
    Ai_info[0].goals[2].ai_submode = 3;
    Turret_definition = subsystem_definition();
    Turret_definition.type = SUBSYSTEM_TURRET;
    std::strcpy(Turret_definition.name, "turret01");
    ship_subsys_clear(&Turret);
    Turret.system_info = &Turret_definition;
    Turret.parent_objnum = Ship_objnum;
    Turret.weapons.num_primary_banks = 1;
}

// The handle the members are asked of; kind picks which, and whether it is
// stale.
void push_handle(uint8_t kind)
{
    object* objp = &Objects[Ship_objnum];
    ship_weapon_state* sw = (kind & 0x40) != 0 ? &Turret.weapons : &Ships[0].weapons;
    const int bank_kind = (kind >> 4) & 3;
    switch (kind % 6) {
    case 0:
        ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle(objp, &Turret)));
        break;
    case 1:
        ade_args_push(L, "o", l_WeaponBankType().wrap_value(ship_banktype_h(objp, sw, bank_kind)));
        break;
    case 2:
        ade_args_push(L, "o", l_WeaponBank().wrap_value(ship_bank_h(objp, sw, bank_kind, (kind >> 3) % 5 - 1)));
        break;
    case 3:
        ade_args_push(L, "o", l_ModelPath().wrap_value(model_path_handle()));
        break;
    case 4:
        ade_args_push(L, "o", l_Order().wrap_value(order_h(objp, (kind >> 3) % 7 - 1)));
        break;
    default:
        ade_args_push(L, "o", l_ShipOrders().wrap_value(object_handle(objp)));
        break;
    }
    if ((kind & 0x80) != 0) {
        // The ship's slot reused: every handle made above is stale.
        objp->signature = 6;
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
    default:
        push_handle(in.byte() & 0x7f);
        break;
    }
}

// The members that reach no model, class or sound of the hand-made ship.
const char* const Members[] = {"__tostring", "ArmorClass", "AWACSIntensity", "AWACSRadius", "Orientation",
    "GunOrientation", "Position", "Name", "getModelName", "PrimaryBanks", "SecondaryBanks", "Target", "TurretResets",
    "TurretResetDelay", "TurnRate", "Targetable", "Radius", "TurretLocked", "NextFireTimestamp", "ModelPath",
    "targetingOverride", "hasFired", "isTurret", "fireWeapon", "rotateTurret", "getTurretHeading", "getFOVs",
    "getNextFiringPosition", "getTurretMatrix", "getParent", "isValid", "Linked", "DualFire", "WeaponClass",
    "AmmoLeft", "AmmoMax", "Armed", "Capacity", "FOFCooldown", "Priority", "remove", "getType", "TargetSubsystem",
    "Name", "__len"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    L = fuzz::new_script_state();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    input in(data, size);
    reset_world();
    fuzz::call_member_of_handle(L, in, Members, sizeof(Members) / sizeof(Members[0]), &push_handle, &push_value);
    return 0;
}
