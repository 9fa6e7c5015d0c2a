// The ship, ship textures, wing, waypoint and waypoint path handles on the
// harness's fixture mission through a real Lua state: each case is a Lua
// chunk and the text of what it returned, handles described by their type
// and what they name.
#include "lua_error_capture.h"
#include "script_chunk.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/cockpit_display.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/order.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/ship_bank.h"
#include "scripting/api/objs/shiptextures.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/waypoint.h"
#include "scripting/api/objs/wing.h"

#include "game_harness.h"
#include "modelwriter.h"
#include "samples.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "mission/missionlog.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "physics/physics.h"
#include "scripting/lua/LuaUtil.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::GameHarness;

using scripting_test::chunk_handle_type;
using scripting_test::chunk_payload;
using scripting_test::described_plain;
using scripting_test::new_api_state;
using scripting_test::run_described;
using scripting_test::set_enumeration_globals;

namespace {

// Types whose members come later get one, so that their values carry their
// metatable and can be told apart.
int test_member(lua_State*)
{
    // Returns no values to Lua. The function exists to be registered as a member of the types
    // below, and none of the cases in this suite calls it.
    return 0;
}
// These registrars are namespace-scope objects, so they are constructed at program start, before a
// fixture's SetUp makes a Lua state. A type needs an entry here when its own members are not yet
// registered, or describe() could not tell its values apart.
const ade_function_registrar Subsystem_test_member("testMember", &test_member, l_Subsystem(), nullptr, "", nullptr,
    nullptr);
const ade_function_registrar Shipclass_test_member("testMember", &test_member, l_ShipClass(), nullptr, "", nullptr,
    nullptr);
const ade_function_registrar Weaponclass_test_member("testMember", &test_member, l_WeaponClass(), nullptr, "",
    nullptr, nullptr);
const ade_function_registrar Team_test_member("testMember", &test_member, l_Team(), nullptr, "", nullptr, nullptr);
const ade_function_registrar Banktype_test_member("testMember", &test_member, l_WeaponBankType(), nullptr, "",
    nullptr, nullptr);
const ade_function_registrar Orders_test_member("testMember", &test_member, l_ShipOrders(), nullptr, "", nullptr,
    nullptr);

// A case: the chunk run and what it returned, values joined by ", ".
struct lua_case {
    // Lua source. It has to return whatever is to be checked, as the fixture compares nothing but
    // the returned values.
    std::string chunk;
    // Strings appear here in single quotes, numbers through %g and handles as "type:what", so an
    // empty text means that the chunk returned nothing at all, while '' means an empty string.
    std::string expected;
};

// Fixture shared by all the cases: a started game, a Lua state with the mission's ships as
// globals, and the capture of script errors. run() turns a chunk into text through describe(), and
// shp() and ai() give the C++ side of the same ships, so a case can change one side and check the
// other.
class ScriptShip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The waypoint case reads lines of this category back through read_new_log(), so the
        // category is chosen before the game starts.
        m_game.keep_log_category("waypoints");
        // Has to come before start(), since a derived fixture puts models, maps and tables into
        // the game folder here. SetUp runs on the complete object, so the derived override is the
        // one called.
        prepare(m_game);
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        // Script errors are answered by the capture (the harness puts the
        // switch back when it goes).
        Cmdline_noninteractive = false;
        L = new_api_state();
        for (const char* name : {"Alpha 1", "Alpha 2", "Courier", "Cargo 1", "Gunship"}) {
            // The ship is looked up by its mission name and pushed by object number, so the script
            // gets the same kind of handle as for any other object, which describe() then reports
            // as "ship".
            const object* objp = GameHarness::ship_object(name);
            ASSERT_NE(objp, nullptr) << name;
            ade_push_object_by_number(L, OBJ_INDEX(objp));
            std::string global = name;
            // Maps the mission names to short Lua globals. The last branch has no test of its own:
            // a name added to the list above without a branch here would overwrite the gunship
            // global.
            global = global == "Cargo 1" ? "cargo" : global == "Alpha 1" ? "a1" : global == "Alpha 2" ? "a2"
                                                                              : global == "Courier" ? "courier"
                                                                                                    : "gunship";
            lua_setglobal(L, global.c_str());
        }
        // A default-constructed object_handle names no object. The global "dead" therefore stands
        // for a ship that is gone, and the cases use it to pin down what each member answers for
        // an invalid handle.
        ade_args_push(L, "o", l_Ship().wrap_value(object_handle()));
        lua_setglobal(L, "dead");
        // The enumeration constants, as the script state makes them.
        set_enumeration_globals(L, false);
        // Reports and log lines left over from the set-up are dropped here and below, so that a
        // case can count exactly the ones it causes itself.
        m_reports.take();
        m_game.read_new_log();
    }
    void TearDown() override { lua_close(L); }

    // Files the game folder needs before the start.
    virtual void prepare(GameHarness&) {}

    // Runs the chunk; its results, each described, joined by ", ".
    std::string run(const std::string& chunk)
    {
        // The results are still on the Lua stack from index 1 after this returns.
        // QueriesAndEnergySettings relies on that to read the raw numbers instead of their %g
        // text.
        return run_described(L, chunk, [this](int index) { return describe(index); });
    }
    void run_cases(const std::vector<lua_case>& cases)
    {
        // The cases share one Lua state and one mission, and run in order, so a later case sees
        // what an earlier one changed. Many lists depend on this: AfterburnerFuelMax is set to 77
        // by one case and must still read 77 after the next one assigns -3. Reordering cases can
        // break them.
        for (const lua_case& c : cases) {
            EXPECT_EQ(run(c.chunk), c.expected) << c.chunk;
        }
    }


    static std::string object_text(const object_handle& h)
    {
        // Validity is settled first, because the lines below follow objp into the game's arrays,
        // which means something just for a live object.
        if (!object_handle_is_valid(&h)) {
            return "invalid";
        }
        if (h.objp->type == OBJ_SHIP) {
            return Ships[h.objp->instance].ship_name;
        }
        // Objects other than ships have no name to show, so the object number identifies them. The
        // waypoint case builds its expected text from the same number.
        return "object " + std::to_string(OBJ_INDEX(h.objp));
    }

    // Gives one stack value as text. Plain Lua values are tried first, then the handle types by
    // name, and each branch reads the payload as the C++ type which that handle carries. A new
    // handle type needs its own branch to show more than its type name.
    std::string describe(int index)
    {
        const auto number_text = [](double value) {
            char number[64];
            // %g keeps six significant digits, which hides the small error of values converted
            // back and forth: a field of view stored in radians still reads as 45.
            std::snprintf(number, sizeof(number), "%g", value);
            return std::string(number);
        };
        // An empty text means "not a plain value". An empty Lua string does not fall through here,
        // since it comes back with its quotes and is two characters long.
        if (const std::string plain = described_plain(L, index, number_text); !plain.empty()) {
            return plain;
        }
        const std::string type = chunk_handle_type(L, index);
        // These types all wrap an object_handle, so one read serves them. Adding a type with
        // another payload to this list would make chunk_payload interpret the wrong bytes.
        if (type == "ship" || type == "object" || type == "weapon" || type == "waypoint" ||
            type == "shiptextures" || type == "shiporders") {
            return type + ":" + object_text(chunk_payload<object_handle>(L, index));
        }
        if (type == "subsystem") {
            const auto h = chunk_payload<ship_subsys_handle>(L, index);
            // An invalid subsystem handle has to be answered before the return below, which
            // follows both objp and ss.
            if (!h.isValid()) {
                return "subsystem:invalid";
            }
            return "subsystem:" + std::string(Ships[h.objp->instance].ship_name) + "/" + h.ss->system_info->subobj_name;
        }
        // The payload of these types is a bare index and is printed unchecked, so an invalid
        // handle shows its number, such as "wing:-1" or "shipclass:-1".
        if (type == "shipclass" || type == "weaponclass" || type == "wing" || type == "team") {
            return type + ":" + std::to_string(chunk_payload<int>(L, index));
        }
        if (type == "texture") {
            const int bitmap = chunk_payload<int>(L, index);
            char filename[BM_FILENAME_LEN] = {};
            // A negative bitmap number is sorted out before bm_is_valid() is asked, and both count
            // as the same invalid texture in the expected texts.
            if (bitmap < 0 || !bm_is_valid(bitmap)) {
                return "texture:invalid";
            }
            bm_get_filename(bitmap, filename);
            return std::string("texture:") + filename;
        }
        if (type == "waypointlist") {
            const auto h = chunk_payload<waypointlist_handle>(L, index);
            // The handle keeps the path's name by value, so the name is printed even when the path
            // is no longer found. A handle with an empty name gives "waypointlist:invalid " with
            // the blank at the end, and expected texts have to include it.
            return std::string("waypointlist:") + (waypointlist_handle_is_valid(&h) ? "" : "invalid ") + h.name;
        }
        if (type == "weaponbanktype") {
            const auto h = chunk_payload<ship_banktype_h>(L, index);
            // The bank type follows the slash as a number: 1 for primary, 2 for secondary and 3
            // for tertiary banks, and 0 in the handle of an invalid ship.
            return "weaponbanktype:" + object_text(object_handle(h.objp)) + "/" + std::to_string(h.type);
        }
        // A handle type without a branch above shows its bare type name. A value that is no known
        // handle shows the name of its Lua type.
        return type.empty() ? lua_typename(L, lua_type(L, index)) : type;
    }

    // Finds the ship by its current name, so after a script renames a ship the old name no longer
    // leads to it. Tests that rename take the reference first or ask for the new name.
    static ship& shp(const char* name) { return Ships[GameHarness::ship_index(name)]; }
    static ai_info& ai(const char* name) { return Ai_info[shp(name).ai_index]; }

    GameHarness m_game;
    lua_State* L = nullptr;
    scripting_test::LuaErrorCapture m_reports;
};

std::string repeat(char c, int n)
{
    // The cast turns the int count into the size type of the string constructor. The lengths used
    // here are 31 and 40.
    return std::string(static_cast<std::size_t>(n), c);
}

// ---- Properties ----

TEST_F(ScriptShip, PropertiesKeepTheirLimits)
{
    const std::string forty = "'" + repeat('n', 40) + "'";
    // A name of 40 characters is cut to its first 31, not refused.
    EXPECT_EQ(run("a2.Name = " + forty + " return a2.Name"), "'" + repeat('n', 31) + "'");
    // Looking the ship up by the shortened name shows that the rename reached the name used for
    // lookups, not just the field.
    EXPECT_STREQ(shp(repeat('n', 31).c_str()).ship_name, repeat('n', 31).c_str());
    // Read in pairs, these show which values are clamped and which are ignored: 270 degrees
    // becomes 180, while -5 leaves the 180 in place. HitpointsMax accepts -0.5 but not -1.
    // Afterburner and weapon energy maxima are written through a1 and read through a2, because
    // they belong to the class the two ships share. The cases with "dead" fix the default of each
    // type.
    run_cases({
        {"courier.DisplayName = 'Post' return courier.DisplayName, courier:getDisplayString()", "'Post', 'Post'"},
        {"courier.DisplayName = '' return courier.DisplayName, courier:getDisplayString()", "'', 'Courier'"},
        {"a1.ArmorClass = 'no such armor' return a1.ArmorClass, a1.ShieldArmorClass", "'', ''"},
        {"a1.AutoaimFOV = 270 return a1.AutoaimFOV", "180"},
        {"a1.AutoaimFOV = -5 return a1.AutoaimFOV", "180"},
        {"a1.AutoaimFOV = 45 return a1.AutoaimFOV", "45"},
        {"a1.HitpointsMax = -0.5 return a1.HitpointsMax", "-0.5"},
        {"a1.HitpointsMax = -1 return a1.HitpointsMax", "-0.5"},
        {"a1.AfterburnerFuelMax = 77 return a2.AfterburnerFuelMax", "77"},
        {"a1.AfterburnerFuelMax = -3 return a2.AfterburnerFuelMax", "77"},
        {"a1.AfterburnerFuelLeft = 5 a1.AfterburnerFuelLeft = -1 return a1.AfterburnerFuelLeft", "5"},
        {"a1.CountermeasuresLeft = 9 a1.CountermeasuresLeft = -2 return a1.CountermeasuresLeft", "9"},
        {"a1.WeaponEnergyMax = 12 return a2.WeaponEnergyMax", "12"},
        {"a1.Stealthed = true a1.HiddenFromSensors = true return a1.Stealthed, a1.HiddenFromSensors", "true, true"},
        {"return dead.Name, dead.HitpointsMax, #dead, dead.Stealthed, dead.Disabled, dead.Gliding", "'', 0, 0, false, "
                                                                                                       "false, false"},
        {"return dead.PrimaryTriggerDown, dead.FlagAffectedByGravity", "nil, nil"},
        {"a1.PrimaryTriggerDown = true a1.FlagAffectedByGravity = true "
         "return a1.PrimaryTriggerDown, a1.FlagAffectedByGravity",
            "true, true"},
        {"return dead.Class, dead.Team, dead.Target, dead.TargetSubsystem, dead.Textures",
            "shipclass:-1, team:-1, object:invalid, subsystem:invalid, shiptextures:invalid"},
        {"return a1.PrimaryBanks, a1.SecondaryBanks, a1.TertiaryBanks, dead.PrimaryBanks",
            "weaponbanktype:Alpha 1/1, weaponbanktype:Alpha 1/2, weaponbanktype:Alpha 1/3, "
            "weaponbanktype:invalid/0"},
    });
    // Assigning an empty display name also takes back the flag set by 'Post', which is why
    // getDisplayString() falls back to the ship name.
    EXPECT_FALSE(shp("Courier").flags[Ship::Ship_Flags::Display_name_set]);
    // The script side works in degrees and the ship stores radians: 45 becomes about 0.785.
    EXPECT_NEAR(shp("Alpha 1").autoaim_fov, 45.0f * 3.1415927f / 180.0f, 1e-6f);
    // Out-of-range values and reads through a dead handle are answered quietly. A script error
    // report from any of the cases above would fail here.
    EXPECT_TRUE(m_reports.take().empty());
}

// Subsystems are indexed from 1 as Lua tables are, by number, by a number written as a string, or
// by name. Assigning to an index changes nothing.
TEST_F(ScriptShip, SubsystemsByNameOrNumberFromOne)
{
    ship& gunship = shp("Gunship");
    const int count = Ship_info[static_cast<std::size_t>(gunship.ship_info_index)].n_subsystems;
    // The indices below are fixed numbers that rest on this count: 1 and 2 exist, 3 is the first
    // one past the end.
    ASSERT_EQ(count, 2);
    run_cases({
        {"return #gunship, #dead", "2, 0"},
        {"return gunship[0], gunship[-3], gunship[3], dead[1]",
            "subsystem:invalid, subsystem:invalid, subsystem:invalid, subsystem:invalid"},
        {"return gunship[1], gunship['1'], gunship[2]", "subsystem:Gunship/radar, subsystem:Gunship/radar, "
                                                        "subsystem:Gunship/turret01"},
        {"return gunship['RADARS'], gunship['turret01']", "subsystem:Gunship/radar, subsystem:Gunship/turret01"},
        {"gunship[1] = gunship[2] return gunship[1]", "subsystem:Gunship/radar"},
    });
}

TEST_F(ScriptShip, TargetsAndTargetedSubsystems)
{
    // The reference stays good through the whole list, since the cases change fields of this
    // ai_info and do not replace the ship.
    ai_info& aip = ai("Alpha 2");
    // Target and subsystem move together. Setting a subsystem also makes its ship the target, and
    // setting another target drops the subsystem. The last case first targets the gunship through
    // gunship[1] and then assigns an invalid subsystem, which clears the ship as well.
    run_cases({
        {"return a2.Target, a2.TargetSubsystem", "object:invalid, subsystem:invalid"},
        {"a2.TargetSubsystem = gunship[2] return a2.Target, a2.TargetSubsystem",
            "ship:Gunship, subsystem:Gunship/turret01"},
        // The same target again keeps the subsystem; nil changes nothing.
        {"a2.Target = gunship a2.Target = nil return a2.Target, a2.TargetSubsystem",
            "ship:Gunship, subsystem:Gunship/turret01"},
        {"a2.Target = courier return a2.Target, a2.TargetSubsystem", "ship:Courier, subsystem:invalid"},
        {"a2.Target = dead return a2.Target, a2.TargetSubsystem", "object:invalid, subsystem:invalid"},
        {"a2.TargetSubsystem = gunship[1] a2.TargetSubsystem = dead[1] return a2.Target", "object:invalid"},
    });
    // Number, signature and subsystem pointer must all be reset. A leftover signature or pointer
    // would not show in the text of the script's answers.
    EXPECT_EQ(aip.target_objnum, -1);
    EXPECT_EQ(aip.target_sig, -1);
    EXPECT_EQ(aip.targeted_subsys, nullptr);
}

TEST_F(ScriptShip, GlidingNeedsAClassThatGlides)
{
    // The glide switch sits in the class entry, so it applies to every ship of Alpha 2's class.
    // The test flips it directly to get both kinds of class from one fixture ship.
    ship_info& sip = Ship_info[static_cast<std::size_t>(shp("Alpha 2").ship_info_index)];
    sip.glide = false;
    // The assignment is dropped without an error and the ship keeps reading false.
    EXPECT_EQ(run("a2.Gliding = true return a2.Gliding"), "false");
    sip.glide = true;
    EXPECT_EQ(run("a2.Gliding = true return a2.Gliding"), "true");
    EXPECT_EQ(run("a2.Gliding = false return a2.Gliding"), "false");
}

TEST_F(ScriptShip, ClassChangesInPlaceAndOnlyToAClassThatExists)
{
    const int gunship_class = shp("Gunship").ship_info_index;
    const int wedge_class = shp("Alpha 2").ship_info_index;
    ade_args_push(L, "o", l_ShipClass().wrap_value(gunship_class));
    lua_setglobal(L, "gunship_class");
    // Valid class indices run from 0 to size - 1, so the size itself is the nearest index that is
    // out of range. The loop tries it, one far beyond it, and -1.
    const int beyond = ship_info_size();
    for (int bad : {beyond, beyond + 1000, -1}) {
        ade_args_push(L, "o", l_ShipClass().wrap_value(bad));
        lua_setglobal(L, "bad_class");
        // The old class stays. Compare CountermeasureClass below, where an index out of range is
        // stored as none.
        EXPECT_EQ(run("a2.Class = bad_class return a2.Class"), "shipclass:" + std::to_string(wedge_class)) << bad;
    }
    const int objnum = shp("Alpha 2").objnum;
    // Beyond the class number, the length and a2[2] show that the subsystems were rebuilt for the
    // new class: Alpha 2 now has the gunship's two, the second being its turret.
    EXPECT_EQ(run("a2.Class = gunship_class return a2.Class, #a2, a2[2]"),
        "shipclass:" + std::to_string(gunship_class) + ", 2, subsystem:Alpha 2/turret01");
    EXPECT_EQ(shp("Alpha 2").objnum, objnum) << "the same ship, not a new one";
}

TEST_F(ScriptShip, CountermeasureClassOutsideTheWeaponsIsNone)
{
    const int laser = weapon_info_lookup("Turret Laser");
    ASSERT_GE(laser, 0);
    // One valid weapon, the first index past the end and a negative index other than -1. The last
    // shows that a bad index is stored as -1, not copied as it came.
    for (int index : {laser, weapon_info_size(), -7}) {
        ade_args_push(L, "o", l_WeaponClass().wrap_value(index));
        lua_setglobal(L, "wc");
        const int expected = index == laser ? laser : -1;
        EXPECT_EQ(run("a1.CountermeasureClass = wc return a1.CountermeasureClass"),
            "weaponclass:" + std::to_string(expected))
            << index;
        // The stored field is checked as well, since the handle read back could have been
        // normalised by the getter alone.
        EXPECT_EQ(shp("Alpha 1").current_cmeasure, expected);
    }
}

TEST_F(ScriptShip, DisablingLogsAndEnablingRestoresThePhysics)
{
    ship& courier = shp("Courier");
    physics_record& pi = Objects[courier.objnum].phys_info;
    // The count before the change is also the index at which the next log entry lands, so it is
    // used below to read that entry.
    const int entries = Log_num_entries;
    EXPECT_EQ(run("courier.Disabled = true return courier.Disabled"), "true");
    // An ASSERT, because the next lines read the entry at that index and would look at a stale
    // slot if none had been written.
    ASSERT_EQ(Log_num_entries, entries + 1);
    EXPECT_EQ(Log_entries[entries].type, LOG_SHIP_DISABLED);
    EXPECT_STREQ(Log_entries[entries].pname, "Courier");

    // The flags are set by hand so that the test does not depend on what disabling does to them.
    // The afterburner flag is the control: it has to survive when the two damping flags are
    // cleared.
    pi.flags |= Physics::Reduced_damp | Physics::Dead_damp | Physics::Afterburner_on;
    // A value picked to differ from the class's damp, so that the check below can tell a restored
    // value from one never touched.
    pi.side_slip_time_const = 9.0f;
    EXPECT_EQ(run("courier.Disabled = false return courier.Disabled"), "false");
    EXPECT_EQ(pi.flags & (Physics::Reduced_damp | Physics::Dead_damp), 0u);
    EXPECT_NE(pi.flags & Physics::Afterburner_on, 0u) << "only the disabled damping goes";
    EXPECT_EQ(pi.side_slip_time_const, Ship_info[static_cast<std::size_t>(courier.ship_info_index)].damp);
    // The count has not moved since the ship was disabled, so enabling a ship writes no log entry
    // of its own.
    EXPECT_EQ(Log_num_entries, entries + 1);
}

TEST_F(ScriptShip, UnfinishedAssignmentsReportAndKeepTheValue)
{
    // Makes the engine setting differ from the 4 that the shield and weapon settings read, so a
    // getter returning the wrong one of the three would show.
    shp("Alpha 1").ets_engine_index = 5;
    struct report_case {
        const char* chunk;
        const char* expected;
        const char* report;
    };
    const report_case cases[] = {
        {"a1.EtsEngineIndex = 1 return a1.EtsEngineIndex", "5",
            "Attempted to set incomplete feature: ETS Engine Index (see EtsSetIndexes)"},
        {"a1.EtsShieldIndex = 1 return a1.EtsShieldIndex", "4",
            "Attempted to set incomplete feature: ETS Shield Index (see EtsSetIndexes)"},
        {"a1.EtsWeaponIndex = 1 return a1.EtsWeaponIndex", "4",
            "Attempted to set incomplete feature: ETS Weapon Index (see EtsSetIndexes)"},
        {"a1.Orders = a2.Orders return a1.Orders", "shiporders:Alpha 1",
            "Attempted to use incomplete feature: Ai orders copy. Use giveOrder instead"},
        {"a1.CockpitDisplays = a2.CockpitDisplays return a1.CockpitDisplays ~= nil", "true",
            "Attempted to use incomplete feature: Cockpit displays copy"},
    };
    for (const report_case& c : cases) {
        EXPECT_EQ(run(c.chunk), c.expected) << c.chunk;
        // take() empties the capture, so each case is compared with its own single report. A
        // second report, or a different text, fails.
        EXPECT_EQ(m_reports.take(), std::vector<std::string>{c.report}) << c.chunk;
    }
}

TEST_F(ScriptShip, UnreadableArgumentsAreReportedThenGiveTheErrorValue)
{
    // Each chunk must give exactly one report and still return. For an optional argument the call
    // goes on with the default, so getMaximumSpeed('fast') gives the ordinary 70. A required one
    // that does not read ends the call with its error value: false, or nothing for giveOrder(7).
    const lua_case cases[] = {
        // An optional argument that does not read keeps its default.
        {"return a1:getMaximumSpeed('fast')", "70"},
        {"return a1:getMaximumSpeed({}, 1)", "70"},
        {"return a1:setTimeUntilExplosion()", "false"},
        {"return a1:giveOrder(7)", ""},
        {"a1.Name = {} return a1.Name", "'Alpha 1'"},
        {"return a1:setTimeUntilExplosion('soon')", "false"},
        {"return a1:EtsSetIndexes(1, 2)", "false"},
    };
    for (const lua_case& c : cases) {
        EXPECT_EQ(run(c.chunk), c.expected) << c.chunk;
        EXPECT_EQ(m_reports.take().size(), 1u) << c.chunk;
    }
    // The failed assignment must not have touched the ship itself, for instance by storing an
    // empty name.
    EXPECT_STREQ(shp("Alpha 1").ship_name, "Alpha 1");
}

TEST_F(ScriptShip, BanksAndTexturesCopyFromAnotherShip)
{
    ship& a1 = shp("Alpha 1");
    ship& a2 = shp("Alpha 2");
    // Alpha 2 gets values that Alpha 1 does not have, one set in the primary and one in the
    // secondary banks, so the checks can tell which group was copied.
    a2.weapons.primary_bank_weapons[0] = weapon_info_lookup("Turret Laser");
    a2.weapons.primary_bank_ammo[0] = 33;
    a2.weapons.secondary_bank_ammo[1] = 4;
    EXPECT_EQ(run("a1.PrimaryBanks = a2.PrimaryBanks return a1.PrimaryBanks"), "weaponbanktype:Alpha 1/1");
    EXPECT_EQ(a1.weapons.primary_bank_weapons[0], a2.weapons.primary_bank_weapons[0]);
    EXPECT_EQ(a1.weapons.primary_bank_ammo[0], 33);
    EXPECT_NE(a1.weapons.secondary_bank_ammo[1], 4) << "only the primaries";
    // A bank handle on the right side just says which ship to copy from. Though a2.PrimaryBanks is
    // assigned, the 4 from Alpha 2's secondary bank arrives, because the entry written to is
    // SecondaryBanks.
    run("a1.SecondaryBanks = a2.PrimaryBanks");
    EXPECT_EQ(a1.weapons.secondary_bank_ammo[1], 4) << "the entry decides what is copied";

    // A ship without replacements copies nothing.
    a1.replacement_textures.assign(512, -1);
    // A mark in one slot. It must survive the first assignment, as Alpha 2 has no table yet, and
    // be overwritten by the second.
    a1.replacement_textures[3] = 17;
    EXPECT_EQ(run("a1.Textures = a2.Textures return a1.Textures"), "shiptextures:Alpha 1");
    EXPECT_EQ(a1.replacement_textures[3], 17);
    a2.replacement_textures.assign(512, -1);
    a2.replacement_textures[5] = 21;
    run("a1.Textures = a2.Textures");
    // The whole table is copied, empty slots included: Alpha 2 has -1 in slot 3, so Alpha 1's 17
    // goes as well.
    EXPECT_EQ(a1.replacement_textures[3], -1);
    EXPECT_EQ(a1.replacement_textures[5], 21);
}

// ---- Functions ----

TEST_F(ScriptShip, GiveOrderFillsAGoal)
{
    ai_info& aip = ai("Alpha 2");
    const object* gunship = GameHarness::ship_object("Gunship");
    // A weapon to aim at.
    const int weapon_obj = weapon_create(&gunship->pos, &vmd_identity_matrix, weapon_info_lookup("Turret Laser"),
        OBJ_INDEX(gunship));
    ASSERT_GE(weapon_obj, 0);
    ade_push_object_by_number(L, weapon_obj);
    lua_setglobal(L, "bolt");

    // The first order alone is accepted. Refused are negative, not-a-number and minus infinite
    // priorities, targets of the wrong kind for the order, a missing target, a constant that is no
    // order, and a dead ship. All run before the checks, so a refusal that still filled a slot
    // would show in goals[1].
    run_cases({
        {"return a2:giveOrder(ORDER_ATTACK, gunship, nil, 2.5)", "true"},
        {"return a2:giveOrder(ORDER_ATTACK, gunship, nil, -0.1)", "false"},
        {"return a2:giveOrder(ORDER_ATTACK, gunship, nil, 0/0)", "false"},
        {"return a2:giveOrder(ORDER_ATTACK, gunship, nil, -math.huge)", "false"},
        {"return a2:giveOrder(ORDER_DISABLE, bolt)", "false"},
        {"return a2:giveOrder(ORDER_ATTACK_WING, gunship)", "false"},
        {"return a2:giveOrder(ORDER_WAYPOINTS, gunship)", "false"},
        {"return a2:giveOrder(ORDER_ATTACK_SHIP_CLASS)", "false"},
        {"return a2:giveOrder(MOUSE_LEFT_BUTTON, gunship)", "false"},
        {"return dead:giveOrder(ORDER_ATTACK_ANY)", "false"},
    });
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_CHASE);
    EXPECT_EQ(aip.goals[0].ai_submode, SM_ATTACK);
    // The script's priority is a fraction that becomes a percentage, and 2.5 is held at 100 and
    // not refused. The 0.5 further down gives 50.
    EXPECT_EQ(aip.goals[0].priority, 100);
    EXPECT_EQ(aip.goals[0].goal_type, AIG_TYPE_PLAYER_SHIP);
    EXPECT_STREQ(aip.goals[0].target_name, "Gunship");
    EXPECT_EQ(aip.goals[1].goal_code, AI_GOAL_NONE) << "refusals fill nothing";

    EXPECT_EQ(run("return a2:giveOrder(ORDER_ATTACK, bolt, nil, 0.5)"), "true");
    EXPECT_EQ(aip.goals[1].goal_code, AI_GOAL_CHASE_WEAPON);
    // A weapon has no name to be found by, so the goal keeps its instance and signature and leaves
    // target_name null. A ship goal is the other way round and uses the name.
    EXPECT_EQ(aip.goals[1].target_instance, Objects[weapon_obj].instance);
    EXPECT_EQ(aip.goals[1].target_signature, Objects[weapon_obj].signature);
    EXPECT_EQ(aip.goals[1].target_name, nullptr);
    EXPECT_EQ(aip.goals[1].priority, 50);
    // Signatures rise with each goal given, so they tell the order in which goals were made.
    EXPECT_GT(aip.goals[1].signature, aip.goals[0].signature);

    EXPECT_EQ(run("return a2:giveOrder(ORDER_ATTACK, gunship, gunship[2], 0.3)"), "true");
    EXPECT_EQ(aip.goals[2].goal_code, AI_GOAL_DESTROY_SUBSYSTEM);
    // The script counts subsystems from 1 and the goal stores the position from 0, so gunship[2]
    // becomes 1.
    EXPECT_EQ(aip.goals[2].ai_submode, 1) << "turret01 is the second subsystem";
    EXPECT_EQ(run("return a2:giveOrder(ORDER_ATTACK_WING, a1)"), "true");
    EXPECT_EQ(aip.goals[3].goal_code, AI_GOAL_CHASE_WING);
    // The script passes a ship of the wing and the goal stores the wing's name.
    EXPECT_STREQ(aip.goals[3].target_name, "Alpha");
}

TEST_F(ScriptShip, GiveOrderReplacesTheLowestPriorityGoalThatIsNotActive)
{
    ai_info& aip = ai("Alpha 2");
    // Five orders fill slots 0 to 4 with the priorities 40, 10, 90, 5 and 70. No slot is then
    // free, so the sixth order has to replace a goal.
    for (const char* priority : {"0.4", "0.1", "0.9", "0.05", "0.7"}) {
        ASSERT_EQ(run(std::string("return a2:giveOrder(ORDER_ATTACK_ANY, nil, nil, ") + priority + ")"), "true");
    }
    // Marks slot 3 as the goal being carried out. Without this the new order would take that slot,
    // as 5 is less than 10.
    aip.active_goal = 3; // the lowest, 5
    EXPECT_EQ(run("return a2:giveOrder(ORDER_PLAY_DEAD, nil, nil, 0.6)"), "true");
    EXPECT_EQ(aip.goals[1].goal_code, AI_GOAL_PLAY_DEAD) << "10, the lowest not active";
    EXPECT_EQ(aip.goals[1].priority, 60);
    EXPECT_EQ(aip.goals[3].priority, 5);
    // The remaining three must be as they were given. Together with the checks above this covers
    // all five slots.
    for (int i : {0, 2, 4}) {
        EXPECT_EQ(aip.goals[i].goal_code, AI_GOAL_CHASE_ANY) << i;
    }
}

TEST_F(ScriptShip, GiveOrderDocksWithChosenPoints)
{
    ai_info& aip = ai("Alpha 2");
    // The two ships' types allow every kind of dock.
    for (const char* name : {"Alpha 2", "Cargo 1"}) {
        // Docking permission is held by the ship type, not the ship, so the type entries are
        // changed, for the docker and the dockee alike. Active and passive sets are both opened so
        // that neither side can be the reason for a refusal.
        ship_type_info& type = Ship_types[static_cast<std::size_t>(ship_type_of_ship(GameHarness::ship_index(name)))];
        type.active_docks = type.passive_docks = DOCK_TYPE_CARGO | DOCK_TYPE_REARM | DOCK_TYPE_GENERIC;
    }
    EXPECT_EQ(run("return a2:giveOrder(ORDER_DOCK, cargo)"), "true");
    // A reference into the goal array. It is read before clearOrders() below, which empties the
    // same slot.
    const ai_goal& goal = aip.goals[0];
    EXPECT_EQ(goal.goal_code, AI_GOAL_DOCK);
    EXPECT_EQ(goal.ai_submode, AIS_DOCK_0);
    EXPECT_STREQ(goal.target_name, "Cargo 1");
    // With these flags set, docker and dockee hold dock point numbers, which is what makes the two
    // index checks below meaningful.
    EXPECT_TRUE(goal.flags[AI::Goal_Flags::Docker_index_valid]);
    EXPECT_TRUE(goal.flags[AI::Goal_Flags::Dockee_index_valid]);
    EXPECT_GE(goal.docker.index, 0);
    EXPECT_GE(goal.dockee.index, 0);

    EXPECT_EQ(run("return a2:clearOrders(), dead:clearOrders()"), "true, false");
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_NONE);
}

TEST_F(ScriptShip, ManeuversSetTheOverride)
{
    ai_info& aip = ai("Alpha 2");
    // A mark in a control that the first manoeuvre leaves at 0. It shows that an unused control is
    // left alone and not overwritten with that 0.
    aip.ai_override_ci.forward = 0.25f;
    // Heading is the one control that is not 0, so it alone gets its flag. The duration of 0 is
    // raised to 10 milliseconds, as the timestamp check shows.
    EXPECT_EQ(run("return a2:doManeuver(0, 0.5, 0, 0, false, 0, 0, 0, false)"), "true");
    EXPECT_EQ(aip.ai_override_flags, AIORF_HEADING | AIORF_SUSTAIN_ROT);
    EXPECT_EQ(aip.ai_override_ci.heading, 0.5f);
    EXPECT_EQ(aip.ai_override_ci.forward, 0.25f) << "movement untouched";
    EXPECT_EQ(aip.ai_override_rot_timestamp, stamp_from_now(10));

    // The 8 in the last argument keeps the flags from the call before, so heading stays set
    // although it is passed as 0 here. The 4 adds the instant velocity flag, and the forward value
    // of 1 brings its own.
    EXPECT_EQ(run("return a2:doManeuver(500, 0, 0, 0, false, 0, 0, 1, false, 8 + 4)"), "true");
    EXPECT_EQ(aip.ai_override_flags, AIORF_HEADING | AIORF_SUSTAIN_ROT | AIORF_FORWARD | AIORF_INSTANT_VELOCITY);
    // Movement and rotation have separate end times. This call moves the ship, so the lateral one
    // is set to its 500 milliseconds.
    EXPECT_EQ(aip.ai_override_lat_timestamp, stamp_from_now(500));

    EXPECT_EQ(run("return a2:doManeuver(500, 0, 0, 0, true, 0, 0, 0, false)"), "true");
    EXPECT_EQ(aip.ai_override_flags, AIORF_FULL) << "without bit 8 the earlier flags go";
    EXPECT_EQ(run("return dead:doManeuver(5, 0, 0, 0, true, 0, 0, 0, false)"), "false");
}

TEST_F(ScriptShip, DeathStagesAndTheTimeUntilExplosion)
{
    ship& courier = shp("Courier");
    // A ship that is not dying has no explosion to wait for: the stage is 0, the time is -1 and
    // setting a time is refused. A dead handle gives the same answers.
    run_cases({
        {"return courier:hasShipExploded(), courier:getTimeUntilExplosion(), courier:isDying()", "0, -1, false"},
        {"return courier:setTimeUntilExplosion(3)", "false"},
        {"return dead:hasShipExploded(), dead:getTimeUntilExplosion(), dead:setTimeUntilExplosion(1)",
            "0, -1, false"},
    });
    // The three fields are set directly, so each stage can be tested without running the death
    // sequence. The stamp is in milliseconds and the script's answer in seconds, so 4000 reads as
    // 4.
    courier.flags.set(Ship::Ship_Flags::Dying);
    courier.final_death_time = stamp_from_now(4000);
    courier.pre_death_explosion_happened = 0;
    EXPECT_EQ(run("return courier:hasShipExploded(), courier:getTimeUntilExplosion()"), "3, 4");
    courier.pre_death_explosion_happened = 1;
    // With the time still running, the earlier explosion makes the difference between stage 3, not
    // yet happened, and stage 1.
    EXPECT_EQ(run("return courier:hasShipExploded()"), "1");
    // No time, a time far in the past and not a number are the shortest wait.
    for (const char* seconds : {"0", "-1e13", "0/0"}) {
        EXPECT_EQ(run(std::string("return courier:setTimeUntilExplosion(") + seconds + ")"), "true") << seconds;
        // All three inputs end as a wait of 2 milliseconds. Not a number needs its own mention,
        // since it compares false with every limit.
        EXPECT_EQ(courier.final_death_time, stamp_from_now(2)) << seconds;
    }
    EXPECT_EQ(run("return courier:setTimeUntilExplosion(1e30)"), "true") << "a huge time is held, not wrapped";
    // 1e30 seconds is far beyond an integer count of milliseconds. A wrapped stamp could lie in
    // the past, so the time left must still be positive.
    EXPECT_GT(stamp_until(courier.final_death_time), 0);
    courier.final_death_time = 0;
    // A final death time of 0 means that no time is pending: the stage becomes 2 and the remaining
    // time -1 again, though the ship still has its dying flag.
    EXPECT_EQ(run("return courier:hasShipExploded(), courier:getTimeUntilExplosion()"), "2, -1");
}

TEST_F(ScriptShip, KillNeedsAValidKiller)
{
    // An invalid killer stops the call, which then returns nothing. That differs from false, and
    // the flag check below confirms that the courier is unharmed.
    run_cases({
        {"return courier:kill(dead)", ""},
        {"return dead:kill()", ""},
    });
    EXPECT_FALSE(shp("Courier").flags[Ship::Ship_Flags::Dying]);
    // A ship killed by itself is not logged as destroyed; by another it is.
    auto destroyed = [](const char* name) {
        int count = 0;
        for (int i = 0; i < Log_num_entries; ++i) {
            // The condition adds 1 for each matching entry. The names are compared just for
            // entries of the destroyed type.
            count += Log_entries[i].type == LOG_SHIP_DESTROYED && std::strcmp(Log_entries[i].pname, name) == 0;
        }
        return count;
    };
    EXPECT_EQ(run("return courier:kill(courier), courier:isDying()"), "true, true");
    EXPECT_EQ(destroyed("Courier"), 0);
    EXPECT_EQ(run("return a2:kill(gunship), a2:isDying()"), "true, true");
    EXPECT_EQ(destroyed("Alpha 2"), 1);
}

TEST_F(ScriptShip, QueriesAndEnergySettings)
{
    ship& a2 = shp("Alpha 2");
    const ship_info& sip = Ship_info[static_cast<std::size_t>(a2.ship_info_index)];
    // A dead handle answers in several ways here: '' for text, wing -1, -1 for a speed and nil for
    // the rest. The canWarp case compares with nil so that nil can be told from false.
    run_cases({
        {"return a2:getAnimationDoneTime('nothing')", "false"},
        {"return a2:getCallsign(), a2:getAltClassName(), dead:getCallsign()", "'', '', ''"},
        {"return a2:getWing(), cargo:getWing(), dead:getWing()", "wing:0, wing:-1, wing:-1"},
        {"return a2:isWarpingIn(), a2:isDepartingWarp(), a2:isDepartingDockbay()", "false, false, false"},
        {"return dead:getEMP(), dead:getCenterPosition(), dead:warpOut(), dead:canWarp() == nil", "nil, nil, nil, "
                                                                                                 "true"},
        {"return a2:addShipEffect('no such effect', 100)", "false"},
        {"return a2:getMaximumSpeed(-1), dead:getMaximumSpeed()", "-1, -1"},
    });
    // Empties the capture, so that the report for 1.5 stands alone in the check that follows.
    m_reports.take();
    EXPECT_EQ(run("return a2:getMaximumSpeed(1.5)"), "-1");
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{"Invalid energy level 1.500000! Needs to be in [0, 1]."});

    const float normal = sip.max_velocity.z;
    const float full = sip.max_overclock_speed;
    ASSERT_LT(normal, full) << "the fixture class overclocks";
    // The texts are not needed. The call leaves its three results at stack indices 1 to 3, where
    // the checks below read them at full precision.
    run("return a2:getMaximumSpeed(0.5), a2:getMaximumSpeed(), a2:getMaximumSpeed(0)");
    // Half energy lies between the ordinary and the overclocked speed. Without an argument the
    // ordinary speed is given, and energy 0 gives half of it.
    EXPECT_GT(lua_tonumber(L, 1), normal);
    EXPECT_LT(lua_tonumber(L, 1), full);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, 2)), normal);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, 3)), normal / 2.0f);

    EXPECT_EQ(run("return a2:EtsSetIndexes(12, 12, 12)"), "true");
    // There are 12 points to share between the three systems. Asking for 12 in each has to be
    // brought back to that sum.
    EXPECT_EQ(a2.ets_engine_index + a2.ets_shield_index + a2.ets_weapon_index, 12);
    // Levels far outside the steps are brought into them as near ones are.
    EXPECT_EQ(run("return a2:EtsSetIndexes(2147483647, 2147483647, 0), dead:EtsSetIndexes(4, 4, 4)"), "true, false");
    // Two huge levels and a 0 end as 6, 6 and 0, again 12 in all. Adding up the raw arguments in
    // an int would overflow, so this also checks that they are limited first.
    EXPECT_EQ(a2.ets_engine_index, 6);
    EXPECT_EQ(a2.ets_shield_index, 6);
    EXPECT_EQ(a2.ets_weapon_index, 0);
    // The other extreme: one huge negative level and two zeros end as an even 4, 4, 4.
    EXPECT_EQ(run("return a2:EtsSetIndexes(-2000000000, 0, 0)"), "true");
    EXPECT_EQ(a2.ets_engine_index, 4);
    EXPECT_EQ(a2.ets_shield_index, 4);
    EXPECT_EQ(a2.ets_weapon_index, 4);
    // Levels the spreading leaves outside the steps are refused.
    EXPECT_EQ(run("return a2:EtsSetIndexes(13, -5, 4)"), "false");
    EXPECT_EQ(a2.ets_engine_index, 4);
    // With this flag even the ordinary split 4, 4, 4 is refused, so the flag is what decides and
    // not the levels.
    a2.flags.set(Ship::Ship_Flags::No_ets);
    EXPECT_EQ(run("return a2:EtsSetIndexes(4, 4, 4)"), "false");
}

// ---- Textures ----

// A class whose model has five texture maps t0 to t4.
class ScriptShipTextures : public ScriptShip {
protected:
    // Runs from the base SetUp before the game starts, so the model, its maps and the class table
    // are in place when the game loads its data.
    void prepare(GameHarness& game) override
    {
        modelwriter::Model model = modelwriter::sample_wedge();
        model.textures = {"t0", "t1", "t2", "t3", "t4"};
        int texture = 0;
        for (auto& polygon : model.submodels[0].polygons) {
            // Deals the maps out in turn, 0 to 4 and then 0 again, so that the polygons of the
            // first submodel use the different maps.
            polygon.texture = texture++ % 5;
        }
        game.put_file("data/models/fivemaps.pof", modelwriter::encode(model));
        const std::vector<std::array<uint8_t, 3>> colours = {
            {200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {200, 200, 10}, {10, 200, 200}};
        // The file names have to match the texture names given to the model above: map 0 is
        // t0.png, and so on to t4.png.
        for (int i = 0; i < 5; ++i) {
            game.put_file("data/maps/t" + std::to_string(i) + ".png", modelwriter::solid_png(colours[i]));
        }
        game.put_file("data/maps/other.png", modelwriter::solid_png({90, 90, 90}));
        // Defines the class that SetUp looks up by the name "Five Maps". Its model line has to
        // name the file written above.
        game.put_file("data/tables/fivemaps-shp.tbm",
            "#Ship Classes\n$Name: Five Maps\n$POF file: fivemaps.pof\n$Detail distance: (0)\n"
            "$Max Velocity: 0.0, 0.0, 20.0\n$Rotation Time: 8.0, 8.0, 8.0\n$Shields: 100\n$Hitpoints: 100\n"
            "$Flags: ( \"fighter\" )\n#End\n");
    }
    void SetUp() override
    {
        // The base goes first, because everything below needs the started game, the Lua state and
        // the a2 global.
        ScriptShip::SetUp();
        const int five = ship_info_lookup("Five Maps");
        ASSERT_GE(five, 0);
        ade_args_push(L, "o", l_ShipClass().wrap_value(five));
        lua_setglobal(L, "five");
        // Alpha 2 is moved to the class through the script, so the texture cases work on a ship
        // whose class changed during the mission. Alpha 1 keeps the old class.
        ASSERT_EQ(run("a2.Class = five return a2.Class"), "shipclass:" + std::to_string(five));
        m_other = bm_load("other");
        ASSERT_GE(m_other, 0);
        ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(m_other)));
        lua_setglobal(L, "other");
    }

    // Bitmap number of the replacement picture, -1 until SetUp has loaded it.
    int m_other = -1;
};

TEST_F(ScriptShipTextures, ReadsTheModelsTexturesAndReplacesThemForOneShip)
{
    // Each map takes eight consecutive indices, so five maps give the length 40. Map n starts at n
    // * 8 + 1: t[9] is t1 and t[33] is t4. Index 513 lies past the 512 slots of a full table.
    // Names match without regard to case or extension, so 'T3.dds' finds t3.
    run_cases({
        {"t = a2.Textures return #t, t:isValid(), #dead.Textures, dead.Textures:isValid()", "40, true, 0, false"},
        {"t = a2.Textures return t[1], t[9], t[33], t[0], t[513]",
            "texture:t0.png, texture:t1.png, texture:t4.png, texture:invalid, texture:invalid"},
        {"t = a2.Textures return t['t3'], t['T3.dds'], t['nothing']",
            "texture:t3.png, texture:t3.png, texture:invalid"},
    });
    // Reading must not create the replacement table. An empty one means that the ship still shows
    // its model's own textures.
    EXPECT_TRUE(shp("Alpha 2").replacement_textures.empty());

    // Assigning makes the table; that index reads the new texture.
    // t1 names the slot, whose texture is now the replacement.
    EXPECT_EQ(run("t = a2.Textures t[9] = other return t[9], t[1], t['t1']"),
        "texture:other.png, texture:t0.png, texture:other.png");
    ASSERT_EQ(shp("Alpha 2").replacement_textures.size(), 512u);
    // Lua's index 9 is slot 8 of the table, which counts from 0.
    EXPECT_EQ(shp("Alpha 2").replacement_textures[8], m_other);
    // A replacement's name is found before the model's texture of that name:
    // the assignment goes to the replacement's index.
    std::vector<int>& replacements = shp("Alpha 2").replacement_textures;
    // Puts the picture of the model's own t0 into slot 20 as a replacement, so the name t0 now
    // fits two places: slot 20 and the model's first map.
    replacements[20] = bm_load("t0");
    EXPECT_EQ(run("t = a2.Textures t['t0'] = other return t['other'], t[1], t[21]"),
        "texture:other.png, texture:t0.png, texture:other.png");
    EXPECT_EQ(replacements[20], m_other);
    // Slot 0, where the model's t0 sits, has to stay empty. A search that began with the model
    // would have written there.
    EXPECT_EQ(replacements[0], -1);
    // An invalid texture brings back the model's.
    EXPECT_EQ(run("t = a2.Textures t[9] = nil t[9] = gunship.Textures[0] return t[9]"), "texture:t1.png");
    // The slot is back at -1, so t[9] reads the model's t1 again while the table itself stays.
    EXPECT_EQ(shp("Alpha 2").replacement_textures[8], -1);
    EXPECT_TRUE(shp("Alpha 1").replacement_textures.empty()) << "other ships of the class keep theirs";
}

// ---- Wings and waypoints ----

TEST_F(ScriptShip, WingsAndTheirShips)
{
    int alpha = -1;
    // Wings are found by walking the array, because the handle made below needs the index.
    for (int i = 0; i < Num_wings; ++i) {
        alpha = std::strcmp(Wings[i].name, "Alpha") == 0 ? i : alpha;
    }
    ASSERT_GE(alpha, 0);
    ASSERT_EQ(Wings[alpha].current_count, 2);
    ade_args_push(L, "o", l_Wing().wrap_value(alpha));
    lua_setglobal(L, "w");
    // Num_wings is the first index past the wings in use, which makes this handle invalid without
    // being negative.
    ade_args_push(L, "o", l_Wing().wrap_value(Num_wings));
    lua_setglobal(L, "nowing");
    // Ships of a wing are counted from 1. Assigning to w[2] changes the wing's list, but the
    // courier itself still answers wing -1, and assigning a dead ship leaves the entry alone.
    // w.isValid(a1) passes a ship where a wing is expected, which gives nil.
    run_cases({
        {"return w[0], w[1], w[2], w[3], #w", "ship:invalid, ship:Alpha 1, ship:Alpha 2, ship:invalid, 2"},
        {"return nowing:isValid(), #nowing, nowing.Name, nowing[1]", "false, 0, '', ship:invalid"},
        {"return w.isValid(a1) == nil", "true"},
        {"w[2] = courier return w[2], courier:getWing()", "ship:Courier, wing:-1"},
        {"w[1] = dead return w[1]", "ship:Alpha 1"},
    });
    // Exactly one report is expected from the whole list, so the bad indices and the invalid wing
    // have to be answered without one.
    EXPECT_EQ(m_reports.take().size(), 1u) << "the wrong type is reported";
}

TEST_F(ScriptShip, WaypointsNameTheirPathAndPathsTheirWaypoints)
{
    const vec3d pos = {{{10.0f, 0.0f, 0.0f}}};
    const int second = waypoint_insert(&pos, -1);
    ASSERT_GE(second, 0);
    waypoint_list* patrol = find_matching_waypoint_list("Patrol");
    ASSERT_NE(patrol, nullptr);
    ade_push_object_by_number(L, second);
    lua_setglobal(L, "wp2");
    // Element 1 of the vector is the path's second waypoint, so the script finds it as p[2].
    ade_push_object_by_number(L, patrol->get_waypoints()[1].get_objnum());
    lua_setglobal(L, "wp1");
    // A waypoint object's instance packs two numbers, with the path's index in units of 65536:
    // 65536 + 2 would be path 1. The name is copied here because the checks after the waypoint's
    // removal still need it.
    const std::string second_name = Objects[second].type == OBJ_WAYPOINT
                                        ? waypoint_list_by_index(Objects[second].instance / 65536)->get_name()
                                        : "";
    EXPECT_EQ(run("return wp2:getList(), wp1:getList(), #wp1:getList()"),
        "waypointlist:" + second_name + ", waypointlist:Patrol, 2");

    run_cases({
        {"p = wp1:getList() return p[1] == nil, p[2], p:isValid()", "false, waypoint:object " +
                                                                       std::to_string(patrol->get_waypoints()[1].get_objnum()) +
                                                                       ", true"},
        {"return wp1:getList()[0]", "waypoint:invalid"},
    });
    // Reading the log also empties it, so the check of index 3 below sees just its own lines.
    EXPECT_EQ(m_game.read_new_log().find("possible error"), std::string::npos) << "index 0 is refused at once";
    EXPECT_EQ(run("return wp1:getList()[3]"), "waypoint:invalid");
    // Index 3 is one past the two waypoints. Unlike 0 it reaches the lookup by name, which logs
    // the complaint about 'Patrol:3' checked here.
    const std::string log = m_game.read_new_log();
    EXPECT_NE(log.find("possible error with waypoint name 'Patrol:3': waypoint number is out of range"),
        std::string::npos)
        << log;

    // Renaming through one handle keeps it valid and leaves an older one stale.
    run_cases({
        {"old = wp1:getList() renamer = wp1:getList() renamer.Name = 'Sweep' "
         "return renamer:isValid(), renamer.Name, old:isValid(), old.Name, #old, old[1]",
            "true, 'Sweep', false, 'Patrol', 0, waypoint:invalid"},
        {"old.Name = 'Back' return old.Name, renamer.Name", "'Patrol', 'Sweep'"},
        {"renamer.Name = string.rep('x', 40) return renamer.Name, renamer:isValid()",
            "'" + repeat('x', 31) + "', true"},
    });
    // The pointer fetched at the start still leads to the path and shows the new name, so renaming
    // changes the path in place. The 40 characters are cut to 31 as ship names are.
    EXPECT_STREQ(patrol->get_name(), repeat('x', 31).c_str());

    // A removed waypoint's handle is stale; a removed path's handle invalid.
    run("path2 = wp2:getList()");
    waypoint_remove(waypoint_by_object(second));
    // One step of the game runs between the removal and the checks, so the handles are tested
    // after the game has had a frame to act on it.
    m_game.step();
    // The two invalid paths differ: the one asked of the stale waypoint has no name, hence the
    // blank before the comma, while path2 still carries the name it was made with.
    run_cases({
        {"return wp2:getList(), path2:isValid(), #path2, path2.Name", "waypointlist:invalid , false, 0, '" +
                                                                          second_name + "'"},
    });
}

} // namespace
