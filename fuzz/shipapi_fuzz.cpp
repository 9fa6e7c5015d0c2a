// The ship, ship textures, wing and waypoint path handles' entries on
// arbitrary script values: the input picks an entry (a property read or
// assigned, an indexer, a function) and the values handed to it (numbers of
// any size, texts, booleans, nil, tables and handles of the right and of
// other types). The world is one ship of a class without a model, in a wing,
// with its AI record, and one waypoint path. Script errors are caught as the
// exceptions of the reports' exception mode.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/waypoint.h"
#include "scripting/api/objs/wing.h"

#include "fuzz_script.h"

#include "ai/ai.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

lua_State* L = nullptr;
constexpr int Ship_objnum = 3;

using fuzz::input;

void push_value(input& in)
{
    const int kind = in.byte() % 11;
    if (fuzz::push_plain_value(L, in, kind, true)) {
        return;
    }
    switch (kind) {
    case 4:
        fuzz::push_bytes(L, in, in.byte() % 80);
        break;
    case 5:
        lua_newtable(L);
        break;
    case 6:
        lua_getglobal(L, "s");
        break;
    case 7:
        ade_args_push(L, "o", l_Ship().wrap_value(object_handle()));
        break;
    case 8:
        ade_args_push(L, "o", l_Enum().wrap_value(enum_h(static_cast<int8_t>(in.byte()))));
        break;
    case 9:
        ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(static_cast<int8_t>(in.byte()))));
        break;
    default:
        lua_getglobal(L, "w");
        break;
    }
}

// The handles whose entries are called, by the input's choice.
const char* const Handles[] = {"s", "s.Textures", "w", "p", "dead"};

// Members called as functions (the handle first) and properties assigned.
const char* const Functions[] = {"getCenterPosition", "addShipEffect", "hasShipExploded", "getAnimationDoneTime",
    "clearOrders", "giveOrder", "doManeuver", "getEMP", "getTimeUntilExplosion", "setTimeUntilExplosion",
    "getCallsign", "getAltClassName", "getMaximumSpeed", "EtsSetIndexes", "getWing", "getDisplayString", "isValid",
    "isDying", "isWarpingIn"};
const char* const Properties[] = {"Name", "DisplayName", "ArmorClass", "ShieldArmorClass", "AfterburnerFuelLeft",
    "AfterburnerFuelMax", "CountermeasuresLeft", "CountermeasureClass", "HitpointsMax", "ShieldRegenRate",
    "WeaponRegenRate", "WeaponEnergyLeft", "WeaponEnergyMax", "AutoaimFOV", "PrimaryTriggerDown", "Target",
    "TargetSubsystem", "Team", "Textures", "Disabled", "Stealthed", "Gliding", "EtsEngineIndex", "PrimaryBanks",
    "Orders"};

// Pushes the chosen handle.
void push_handle(uint8_t choice)
{
    const char* name = Handles[choice % (sizeof(Handles) / sizeof(Handles[0]))];
    if (std::strcmp(name, "s.Textures") == 0) {
        lua_getglobal(L, "s");
        lua_getfield(L, -1, "Textures");
        lua_remove(L, -2);
        return;
    }
    lua_getglobal(L, name);
}

void call_entry(input& in)
{
    const uint8_t kind = in.byte() % 4;
    const uint8_t which = in.byte();
    const int base = lua_gettop(L);
    push_handle(in.byte());
    switch (kind) {
    case 0: {
        // handle:Function(values...)
        const char* name = Functions[which % (sizeof(Functions) / sizeof(Functions[0]))];
        lua_getfield(L, -1, name);
        if (!lua_isfunction(L, -1)) {
            break;
        }
        lua_insert(L, -2);
        int count = 1;
        while (!in.empty() && count < 12 && (in.byte() & 7) != 0) {
            push_value(in);
            ++count;
        }
        lua_pcall(L, count, LUA_MULTRET, 0);
        break;
    }
    case 1: {
        // handle.Property = value
        const char* name = Properties[which % (sizeof(Properties) / sizeof(Properties[0]))];
        push_value(in);
        lua_setfield(L, -2, name);
        break;
    }
    case 2:
        // handle[key]
        push_value(in);
        lua_gettable(L, -2);
        break;
    default:
        // handle[key] = value
        push_value(in);
        push_value(in);
        lua_settable(L, -3);
        break;
    }
    lua_settop(L, base);
}

void make_world()
{
    Ship_info.clear();
    Ship_info.emplace_back();
    std::strcpy(Ship_info[0].name, "Fuzz Class");
    Ship_info[0].max_velocity.z = 50.0f;
    Ship_info[0].max_overclock_speed = 70.0f;
    Ship_info[0].max_weapon_energy = 100.0f;

    object& objp = Objects[Ship_objnum];
    objp.type = OBJ_SHIP;
    objp.instance = 0;
    objp.signature = 17;
    ship& shipp = Ships[0];
    shipp.objnum = Ship_objnum;
    shipp.ship_info_index = 0;
    shipp.ai_index = 0;
    shipp.wingnum = 0;
    std::strcpy(shipp.ship_name, "Fuzz 1");
    Ai_info[0].shipnum = 0;
    Ai_info[0].objnum = Ship_objnum;

    Num_wings = 1;
    std::strcpy(Wings[0].name, "Fuzz");
    Wings[0].current_count = 1;
    Wings[0].ship_index[0] = 0;

    Mission_waypoint_lists.emplace_back("Path");
    Mission_waypoint_lists.back().get_waypoints().resize(2);
}

// Runs the input's calls; called protected, so that errors the entries
// raise end only the run.
int run_entries(lua_State*)
{
    input& in = *static_cast<input*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    for (int calls = 0; !in.empty() && calls < 8; ++calls) {
        call_entry(in);
    }
    return 0;
}

void push_path_handle()
{
    ade_args_push(L, "o", l_WaypointList().wrap_value(waypointlist_handle(&Mission_waypoint_lists.back())));
    lua_setglobal(L, "p");
}

// Puts back what an entry may change, so that every input meets the same
// world.
void reset_world()
{
    ship& shipp = Ships[0];
    shipp.ship_info_index = 0;
    shipp.wingnum = 0;
    shipp.replacement_textures.clear();
    shipp.final_death_time = 0;
    std::strcpy(shipp.ship_name, "Fuzz 1");
    Objects[Ship_objnum].signature = 17;
    Objects[Ship_objnum].type = OBJ_SHIP;
    Wings[0].ship_index[0] = 0;
    Mission_waypoint_lists.back().set_name("Path");
    ai_info& aip = Ai_info[0];
    aip.target_objnum = -1;
    aip.target_sig = -1;
    aip.targeted_subsys = nullptr;
    for (ai_goal& goal : aip.goals) {
        goal = ai_goal();
    }
    aip.active_goal = AI_GOAL_NONE;
    push_path_handle();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    make_world();
    L = fuzz::new_script_state();
    ade_push_object_by_number(L, Ship_objnum);
    lua_setglobal(L, "s");
    ade_args_push(L, "o", l_Ship().wrap_value(object_handle()));
    lua_setglobal(L, "dead");
    ade_args_push(L, "o", l_Wing().wrap_value(0));
    lua_setglobal(L, "w");
    push_path_handle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    input in(data, size);
    try {
        lua_pushcfunction(L, &run_entries);
        lua_pushlightuserdata(L, &in);
        lua_pcall(L, 1, 0, 0);
    } catch (const os::dialogs::LuaErrorException&) {
    } catch (const os::dialogs::WarningException&) {
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
    reset_world();
    return 0;
}
