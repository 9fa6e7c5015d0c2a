// The members of the scripts' table handles on arbitrary arguments: ship and
// weapon classes, ship types, intelligence entries, teams and mission
// variables over small tables made in memory. The input picks a type, a
// member, the handle's index (in, at and beyond the table's ends), whether the
// member is read, assigned or called, and the values handed to it. Script
// errors are answered as a user who lets the script go on would. Drawing,
// model loading and page-in stay out: they read files.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/intelentry.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/sexpvar.h"
#include "scripting/api/objs/shiptype.h"
#include "scripting/api/objs/species.h"

#include "fuzz_script.h"

#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "menuui/techmenu.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Runs one script operation per input: the tables and the Lua state are rebuilt, then a helper
// function, a handle, a member name and up to six further values go onto the stack for a single
// protected call. This pointer is shared by the push functions, which write to whatever state it
// holds, so it has to be renewed before any of them runs. The first bytes of the input choose the
// operation and the rest become its values. Errors raised in the call end there, and the stack is
// emptied before returning.
lua_State* L = nullptr;


using fuzz::input;

// A list shorter than 32 names ends in a null pointer; one that fills the array has no terminator,
// so a reader must also stop at 32.
struct handle_type {
    const char* members[32];
};

// Per type, the members the input may pick (drawing, loading and page-in left
// out).
const handle_type Types[] = {
    {{"__tostring", "__eq", "Name", "ShortName", "TypeString", "ManeuverabilityString", "ArmorString",
        "ManufacturerString", "Description", "TechDescription", "AfterburnerFuelMax", "CountermeasuresMax", "Model",
        "CockpitModel", "CockpitDisplays", "HitpointsMax", "Species", "Type", "AltName", "Score", "InTechDatabase",
        "PowerOutput", "isValid", "isInTechroom", "getShipClassIndex", nullptr}},
    {{"__tostring", "__eq", "Name", "AltName", "Title", "Description", "TechTitle", "TechAnimationFilename",
        "TechDescription", "Model", "ArmorFactor", "Damage", "FireWait", "FreeFlightTime", "LifeMax", "Range", "Mass",
        "ShieldFactor", "SubsystemFactor", "TargetLOD", "Speed", "Bomb", "InTechDatabase", "CargoSize", "isValid",
        "getWeaponClassIndex", "isLaser", "isMissile", "isPrimary", "isSecondary", "isBeam", "isWeaponUsed"}},
    {{"Name", "isValid", nullptr}},
    {{"__tostring", "__eq", "Name", "Description", "AnimFilename", "InTechDatabase", "isValid",
        "getIntelEntryIndex", nullptr}},
    {{"__eq", "Name", "getColor", "isValid", "attacks", nullptr}},
    {{"Name", "Persistence", "Type", "Value", "__tostring", "isValid", "delete", nullptr}},
};
constexpr int Type_count = static_cast<int>(sizeof(Types) / sizeof(Types[0]));

// The index is wrapped as it comes, without a range check, so that handles naming no row reach the
// members too. The default case stands for type 5, the last one below Type_count.
void push_handle(int type, int index)
{
    switch (type) {
    case 0:
        ade_args_push(L, "o", l_ShipClass().wrap_value(index));
        break;
    case 1:
        ade_args_push(L, "o", l_WeaponClass().wrap_value(index));
        break;
    case 2:
        ade_args_push(L, "o", l_Shiptype().wrap_value(index));
        break;
    case 3:
        ade_args_push(L, "o", l_IntelEntry().wrap_value(index));
        break;
    case 4:
        ade_args_push(L, "o", l_Team().wrap_value(index));
        break;
    default:
        ade_args_push(L, "o", l_SEXPVariable().wrap_value(sexpvar_h(index)));
        break;
    }
}

// Each call has to leave one value on the stack, because the caller counts calls to tell Lua how
// many arguments there are.
void push_value(input& in)
{
    switch (in.byte() % 10) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, in.byte() & 1);
        break;
    case 2:
        lua_pushnumber(L, in.raw<double>());
        break;
    case 3:
        fuzz::push_bytes(L, in, in.byte());
        break;
    case 4:
        // The handle's type is picked independently of the one under test, so a member can be
        // given a handle of the wrong kind. The signed cast turns byte 255 into -1 and 200 into
        // -56.
        push_handle(in.byte() % Type_count, static_cast<int8_t>(in.byte()));
        break;
    case 5:
        ade_args_push(L, "o", l_Enum().wrap_value(enum_h(static_cast<int8_t>(in.byte()))));
        break;
    case 6:
        ade_args_push(L, "o", l_Model().wrap_value(model_handle()));
        break;
    case 7:
        ade_args_push(L, "o", l_Species().wrap_value(static_cast<int8_t>(in.byte())));
        break;
    case 8:
        lua_pushnumber(L, static_cast<int8_t>(in.byte()));
        break;
    default:
        lua_newtable(L);
        break;
    }
}

// Two rows of every table; the input's indices reach from -128 to 127.
void make_tables()
{
    // Emptying the vectors first makes the later resize build new rows; resizing a vector that
    // already held two would keep whatever a script had changed in them.
    Ship_types.clear();
    Ship_info.clear();
    Weapon_info.clear();
    Intel_entries.clear();
    Ship_types.resize(2);
    std::strcpy(Ship_types[0].name, "fighter");
    std::strcpy(Ship_types[1].name, "cargo");
    Ship_tables_read = true;
    Ship_info.resize(2);
    std::strcpy(Ship_info[0].name, "Wedge");
    std::strcpy(Ship_info[1].name, "Box");
    // Box points at row 1, "cargo", while Wedge keeps the type index a new row starts with.
    Ship_info[1].ship_type_index = 1;
    Weapon_info.resize(2);
    std::strcpy(Weapon_info[0].name, "Laser");
    Weapon_info[0].subtype = WP_LASER;
    std::strcpy(Weapon_info[1].name, "Missile");
    Weapon_info[1].subtype = WP_MISSILE;
    // One counter per weapon class, so the length has to follow that of Weapon_info.
    Weapons_used.assign(2, 0);
    Intel_entries.resize(2);
    std::strcpy(Intel_entries[0].name, "Solari");
    std::strcpy(Intel_entries[1].name, "Ghorr");
    Num_iffs = 2;
    Num_iff_colors = 1;
    for (int i = 0; i < Num_iffs; ++i) {
        Iff_teams[i].color_index = 0;
        Iff_teams[i].observed_color_index[0] = -1;
        Iff_teams[i].observed_color_index[1] = -1;
    }
    std::strcpy(Iff_teams[0].iff_name, "Friendly");
    std::strcpy(Iff_teams[1].iff_name, "Hostile");
    // A mask has one bit per team: 2 is 1 << 1, so team 0 attacks team 1, and 1 is 1 << 0, so team
    // 1 attacks team 0.
    Iff_teams[0].attackee_mask = 2;
    Iff_teams[1].attackee_mask = 1;
}

void make_variables()
{
    // The reset comes first so that variables changed, or deleted through the handle's "delete"
    // member, by the previous input are replaced by the same two.
    sexp_variables_reset();
    sexp_add_variable("5", "Counter", SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_SET, 0);
    sexp_add_variable("Alpha 1", "Leader", SEXP_VARIABLE_STRING | SEXP_VARIABLE_SET, 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Cmdline_noninteractive = false;
    fuzz::answer_boxes_with_continue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // The tables as each input finds them: a script may rename their entries.
    make_tables();
    L = fuzz::renew_script_state(L, fuzz::Member_helpers);
    input in(data, size);
    const int type = in.byte() % Type_count;
    const uint8_t member_byte = in.byte();
    const int index = static_cast<int8_t>(in.byte());
    const uint8_t mode = in.byte() % 3;

    int member_count = 0;
    // The bound is tested before the element is read, which the full weapon row relies on. Every
    // row has at least one name, so the modulo below never divides by zero.
    while (member_count < 32 && Types[type].members[member_count] != nullptr) {
        ++member_count;
    }
    const char* member = Types[type].members[member_byte % member_count];

    make_variables();
    static const char* const functions[] = {"get_member", "set_member", "call_member"};
    // The mode selects one of the three helpers by name, so these names must match globals that
    // Member_helpers defines in the new state. The function goes below its arguments, as lua_pcall
    // expects.
    lua_getglobal(L, functions[mode]);
    push_handle(type, index);
    lua_pushstring(L, member);
    int values = 0;
    while (!in.empty() && values < 6) {
        push_value(in);
        ++values;
    }
    // The 2 counts the handle and the member name: with three extra values, five arguments are
    // passed. The status is ignored, since a script error is an ordinary outcome here.
    lua_pcall(L, 2 + values, LUA_MULTRET, 0);
    // Drops the results, whose number varies with LUA_MULTRET, or the error message.
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
