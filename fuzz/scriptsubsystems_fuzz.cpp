// The subsystem, weapon bank, model path and order handles read and assigned
// by scripts with values of the input's choosing: numbers of any size, texts,
// booleans, nil, tables and handles of these and other types, on valid and
// stale handles of a ship made as a mission makes it (its class read from a
// table, its model, with a turret and the turret's approach path, loaded
// through the stub back end), its subsystems and its AI goals. Each input
// starts on a new ship and a new Lua state. Script errors are caught as the
// exceptions of the reports' exception mode.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/modelpath.h"
#include "scripting/api/objs/order.h"
#include "scripting/api/objs/ship_bank.h"
#include "scripting/api/objs/subsystem.h"

#include "fuzz_game.h"
#include "fuzz_script.h"
#include "modelwriter.h"
#include "samples.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "ai/aigoals.h"
#include "globalincs/switches.h"
#include "localization/localize.h"
#include "mission/missionlevel.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

lua_State* L = nullptr;
int Ship_class = -1;
int Ship_objnum = -1;

using fuzz::input;

// The turreted ship's model: the sample wedge with a turret (base and
// barrel) and the turret's approach path.
std::string turret_model()
{
    modelwriter::Model model = modelwriter::sample_wedge();
    modelwriter::add_gun_turret(model, "turret01", 0, {0.0f, 1.0f, -6.0f}, {{0.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.2f}});
    modelwriter::Path path;
    path.name = "$path01";
    path.parent = "turret01";
    path.vertices = {{{0.0f, 600.0f, -6.0f}, 5.0f, {}}, {{0.0f, 20.0f, -6.0f}, 4.0f, {}},
        {{0.0f, 5.0f, -6.0f}, 0.0f, {}}};
    model.paths.push_back(path);
    return modelwriter::encode(model);
}

const char* const Ship_table = "#Ship Classes\n"
                               "$Name: Fuzz Gunship\n"
                               "$POF file: fuzzgun.pof\n"
                               "$Detail distance: (0)\n"
                               "$Max Velocity: 0.0, 0.0, 20.0\n"
                               "$Rotation Time: 8.0, 8.0, 8.0\n"
                               "$Shields: 300\n"
                               "$Hitpoints: 1000\n"
                               "$Flags: ( \"cruiser\" )\n"
                               "$Subsystem: radar, 25, 0.0\n"
                               "$Subsystem: turret01, 50, 1.0\n"
                               "$Default PBanks: ( \"Turret Laser\" )\n"
                               "#End\n";

bool write_file(const std::filesystem::path& path, const std::string& contents)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return static_cast<bool>(out);
}

// The ship as each input finds it: made afresh (the last one and its
// subsystems gone with the mission's clean-up), with two goals.
void reset_world()
{
    mission_level_reset();
    const matrix orient = vmd_identity_matrix;
    const vec3d pos = vmd_zero_vector;
    Ship_objnum = ship_create(&orient, &pos, Ship_class, "Fuzz 1");
    if (Ship_objnum < 0) {
        std::abort();
    }
    obj_commit_created_objects();
    ship& shipp = Ships[Objects[Ship_objnum].instance];
    ai_info& aip = Ai_info[shipp.ai_index];
    aip.goals[0].goal_code = AI_GOAL_CHASE;
    aip.goals[0].signature = 11;
    aip.goals[2].goal_code = AI_GOAL_DESTROY_SUBSYSTEM;
    aip.goals[2].signature = 12;
    aip.goals[2].ai_submode = 3;
}

// The ship's subsystem of that position on its list (the radar, the turret),
// null past its end.
ship_subsys* subsystem_at(int position)
{
    ship& shipp = Ships[Objects[Ship_objnum].instance];
    ship_subsys* ss = GET_FIRST(&shipp.subsys_list);
    for (; ss != END_OF_LIST(&shipp.subsys_list) && position > 0; ss = GET_NEXT(ss), --position) {
    }
    return ss != END_OF_LIST(&shipp.subsys_list) ? ss : nullptr;
}

// The handle the members are asked of; kind picks which, and whether it is
// stale.
void push_handle(uint8_t kind)
{
    object* objp = &Objects[Ship_objnum];
    ship& shipp = Ships[objp->instance];
    ship_subsys* turret = subsystem_at(1);
    ship_weapon_state* sw = (kind & 0x40) != 0 && turret != nullptr ? &turret->weapons : &shipp.weapons;
    const int bank_kind = (kind >> 4) & 3;
    switch (kind % 6) {
    case 0:
        ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle(objp, subsystem_at((kind >> 3) % 3))));
        break;
    case 1:
        ade_args_push(L, "o", l_WeaponBankType().wrap_value(ship_banktype_h(objp, sw, bank_kind)));
        break;
    case 2:
        ade_args_push(L, "o", l_WeaponBank().wrap_value(ship_bank_h(objp, sw, bank_kind, (kind >> 3) % 5 - 1)));
        break;
    case 3:
        ade_args_push(L, "o",
            l_ModelPath().wrap_value((kind & 8) != 0 ? model_path_handle(ship_subsys_handle(objp, turret), 0)
                                                     : model_path_handle()));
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
        objp->signature += 1000;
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

// Every member of the types, those that reach the ship's model and class
// among them.
const char* const Members[] = {"__tostring", "HitpointsLeft", "HitpointsMax", "WorldPosition", "GunPosition",
    "isTargetInFOV", "isInViewFrom", "__indexer", "ArmorClass", "AWACSIntensity", "AWACSRadius", "Orientation",
    "GunOrientation", "Position", "Name", "getModelName", "PrimaryBanks", "SecondaryBanks", "Target", "TurretResets",
    "TurretResetDelay", "TurnRate", "Targetable", "Radius", "TurretLocked", "NextFireTimestamp", "ModelPath",
    "targetingOverride", "hasFired", "isTurret", "fireWeapon", "rotateTurret", "getTurretHeading", "getFOVs",
    "getNextFiringPosition", "getTurretMatrix", "getParent", "isValid", "Linked", "DualFire", "WeaponClass",
    "AmmoLeft", "AmmoMax", "Armed", "Capacity", "FOFCooldown", "Priority", "remove", "getType", "TargetSubsystem",
    "Name", "__len"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The sample game's tables, models and effects, with the turreted class.
    fuzz::start_game_folder("fuzzgun.pof", "models");
    namespace fs = std::filesystem;
    const fs::path data = fs::path(fuzz::input_path()).parent_path().parent_path();
    if (!write_file(data / "models" / "fuzzgun.pof", turret_model()) ||
        !write_file(data / "tables" / "fuzz-shp.tbm", Ship_table)) {
        std::abort();
    }
    fuzz::copy_sample_data({"tables", "models", "maps", "effects"});
    fuzz::start_stub_engine();
    Xstr_inited = true;
    // The AI classes and profiles read no other table: before the ship
    // classes, which name them, is soon enough.
    ai_classes_read();
    ai_profiles_init();
    fuzz::read_ship_tables();
    Ship_class = ship_info_lookup("Fuzz Gunship");
    if (Ship_class < 0) {
        std::abort();
    }
    fuzz::close_engine_at_exit();
    // Script errors are raised as exceptions, not shown.
    dialog_exception_mode = true;
    Cmdline_noninteractive = false;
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
