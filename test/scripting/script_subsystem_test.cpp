// The subsystem, weapon bank, model path and order handles through a real Lua
// state on the harness's fixture mission, with a second gunship and a second
// waypoint path added. Script errors are answered and kept for the tests.
#include "lua_error_capture.h"
#include "script_chunk.h"
#include "script_world.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/modelpath.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/order.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/ship_bank.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/vecmath.h"

#include "game_harness.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "scripting/lua/LuaUtil.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using scripting_test::LuaErrorCapture;
using scripting_test::mission_with_second_gunship;
using scripting_test::new_api_state;
using scripting_test::run_lua_body;
using scripting_test::snippet_value_text;

namespace {

// The weapon class handle has no members of its own yet; one for the tests
// gives its type a metatable by which its values are known.
int weaponclass_test_member(lua_State*)
{
    // Pushes nothing and returns zero, so a script that calls it gets no results. What the tests
    // need is the registration below, not this body.
    return 0;
}
// A namespace-scope object, so it is constructed before a test's SetUp() asks for a Lua state and
// the member is already registered by then.
const ade_function_registrar Weaponclass_test_member("testMember", &weaponclass_test_member, l_WeaponClass(),
    nullptr, "", nullptr, nullptr);

// A ballistic primary whose cargo size is 2.
const char* const Slug_table = "#Primary Weapons\n"
                               "$Name: Heavy Slug\n"
                               "@Laser Bitmap: slug\n"
                               "$Mass: 1.0\n"
                               "$Velocity: 600.0\n"
                               "$Fire Wait: 0.3\n"
                               "$Damage: 18\n"
                               "$Lifetime: 1.5\n"
                               "$Cargo Size: 2.0\n"
                               "$Flags: ( \"ballistic\" )\n"
                               "#End\n";

// The harness mission with a second waypoint path, "Return", whose two points lie at x 500 and
// 600. The order tests need it beside "Patrol" to have another path to redirect to.
std::string mission_text()
{
    std::string text = mission_with_second_gunship();
    const std::string second_path = "$Name: Return\n$List: (\n( 500, 0, 0 )\n( 600, 0, 0 )\n)\n";
    // The path goes in directly before the "#Messages" header and so ends the section that
    // precedes it. The marker must be present: otherwise find() gives npos and insert() throws
    // std::out_of_range.
    text.insert(text.find("#Messages\n"), second_path);
    return text;
}

// Writes a vector in the form run() gives for script vectors, with three decimals, so that the two
// can be compared as text. Differences that vanish in rounding to three decimals do not show, and
// snprintf cuts a longer text to the buffer.
std::string vec_text(const vec3d& v)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", static_cast<double>(v.x), static_cast<double>(v.y),
        static_cast<double>(v.z));
    return text;
}

// GoogleTest makes a new fixture object for each test, with its own mission and Lua state. The
// set_ helpers place C++ handles in Lua globals, run() and one() execute chunks that use them and
// return the results as text, and m_reports gathers the script errors until take() empties it.
// Tests then compare the text with the game's own structures.
class ScriptSubsystems : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table has to be in place before start(), which loads the game data; the bank tests
        // look "Heavy Slug" up by name afterwards.
        m_game.put_file("data/tables/slug-wep.tbm", Slug_table);
        ASSERT_TRUE(m_game.start(mission_text())) << m_game.load_log();
        // The harness answers nothing; script errors are answered here.
        Cmdline_noninteractive = false;
        L = new_api_state();
        // Drops what was reported while the state was being set up, so that a test which expects
        // an empty list sees the reports of its own chunks.
        m_reports.take();
    }
    void TearDown() override { lua_close(L); }

    // The ship must still exist. ship_index() gives -1 for a ship that is gone, which is no index
    // into Ships.
    static ship& shp(const char* name) { return Ships[GameHarness::ship_index(name)]; }
    static object* obj(const char* name) { return GameHarness::ship_object(name); }
    // Walks the ship's subsystem list and returns the first match, or nullptr if there is none.
    // The name compared is the definition's subobj_name, not the instance's sub_name, so a
    // subsystem renamed through s.Name is still found as "turret01".
    static ship_subsys* subsystem(const char* ship_name, const char* subsystem_name)
    {
        ship& s = shp(ship_name);
        for (ship_subsys* ss = GET_FIRST(&s.subsys_list); ss != END_OF_LIST(&s.subsys_list); ss = GET_NEXT(ss)) {
            if (stricmp_ascii(ss->system_info->subobj_name, subsystem_name) == 0) {
                return ss;
            }
        }
        return nullptr;
    }

    // Takes a finished handle instead of names, so that a test can also build one whose object and
    // subsystem do not belong together. lua_setglobal pops the pushed value, which leaves the
    // stack as it was.
    void set_global(const char* name, const ship_subsys_handle& handle)
    {
        ade_args_push(L, "o", l_Subsystem().wrap_value(handle));
        lua_setglobal(L, name);
    }
    // The ASSERT returns from this helper alone, not from the test. Callers therefore wrap the
    // call in ASSERT_NO_FATAL_FAILURE, or they would go on with the global unset.
    void set_subsystem(const char* global, const char* ship_name, const char* subsystem_name)
    {
        ship_subsys* ss = subsystem(ship_name, subsystem_name);
        ASSERT_NE(ss, nullptr) << ship_name << " " << subsystem_name;
        set_global(global, ship_subsys_handle(obj(ship_name), ss));
    }
    void set_ship(const char* global, const char* ship_name)
    {
        ade_args_push(L, "o", l_Ship().wrap_value(object_handle(obj(ship_name))));
        lua_setglobal(L, global);
    }
    // sw may belong to a ship or to a turret, and kind is one of the SWH_ values. The handle looks
    // at the weapon state when it is used, so a count or ammunition value changed in C++ later is
    // seen by the next chunk.
    void set_banks(const char* global, ship_weapon_state* sw, object* objp, int kind)
    {
        ade_args_push(L, "o", l_WeaponBankType().wrap_value(ship_banktype_h(objp, sw, kind)));
        lua_setglobal(L, global);
    }

    // Runs the chunk; its results, each as tostring() gives it ("nil" for
    // nil), with vectors as "(x, y, z)". Their values stay on the stack.
    std::vector<std::string> run(const std::string& chunk)
    {
        return run_lua_body(L, chunk, [this](int index) { return snippet_value_text(L, index); }, true);
    }
    std::string one(const std::string& chunk)
    {
        const std::vector<std::string> results = run(chunk);
        return results.empty() ? "<none>" : results.front();
    }

    // Asks the mission log whether an entry exists. The time is needed only as an output argument
    // and is thrown away.
    static bool destroyed_logged(const char* ship_name, const char* subsystem_name)
    {
        int time = 0;
        return mission_log_get_time(LOG_SHIP_SUBSYS_DESTROYED, ship_name, subsystem_name, &time);
    }

    GameHarness m_game;
    LuaErrorCapture m_reports;
    // Made in SetUp() and closed in TearDown(). TearDown() runs before the members are destroyed,
    // so the state is closed while m_game still exists.
    lua_State* L = nullptr;
};

// ---- Subsystem ----

TEST_F(ScriptSubsystems, AHandleOfAGoneShipOrOfNoShipIsInvalid)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    ship_subsys* turret = subsystem("Gunship", "turret01");
    ASSERT_EQ(one("return s:isValid()"), "true");
    ASSERT_TRUE(m_game.destroy("Gunship"));
    // Lets the destruction run its course. The next line makes sure that the ship has really left
    // its slot, since the expectations after it mean nothing while it is still there.
    m_game.step(2);
    ASSERT_EQ(GameHarness::ship_index("Gunship"), -1);
    // Using a stale handle raises no error: numbers read 0, names and tostring() are empty, and
    // the methods give nil.
    EXPECT_EQ(run("return s:isValid(), s.HitpointsLeft, s.Name, s:isTurret(), s:getFOVs(), tostring(s)"),
        (std::vector<std::string>{"false", "0", "", "nil", "nil", ""}));
    // Position and direction both come back as zero vectors, so a script that unpacks two values
    // still gets two.
    EXPECT_EQ(run("return s:getNextFiringPosition()"),
        (std::vector<std::string>{"(0.000, 0.000, 0.000)", "(0.000, 0.000, 0.000)"}));

    // A live object that is not a ship.
    waypoint_list* patrol = find_matching_waypoint_list("Patrol");
    ASSERT_NE(patrol, nullptr);
    object* waypoint = &Objects[patrol->get_waypoints().front().get_objnum()];
    // Here the object is alive, so a check of the object alone would pass. The handle has to be
    // refused because a waypoint is not a ship.
    set_global("w", ship_subsys_handle(waypoint, turret));
    EXPECT_EQ(run("return w:isValid(), w.Name"), (std::vector<std::string>{"false", ""}));
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptSubsystems, HitpointsLeftDestroysOnlyFromMinusOne)
{
    // The rows share one radar and one mission log, and a log entry stays once written. The row
    // that destroys must therefore come last, or the rows after it would find its entry and fail
    // on destroyed = false.
    const struct {
        const char* value;
        const char* reads;
        bool destroyed;
        bool reported; // the argument reader's report of a value no number
    } cases[] = {
        {"0", "0", false, false},
        {"-0.5", "0", false, false},
        {"12", "12", false, false},
        // Nil leaves the hit points alone (it does not stand for -1).
        {"nil", "25", false, true},
        {"-1", "0", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ship_subsys* radar = subsystem("Gunship", "radar");
        ASSERT_NE(radar, nullptr);
        // A known start for each row: 25 is what the nil row must still read after its assignment
        // has been ignored.
        radar->current_hits = 25.0f;
        ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "radar"));
        EXPECT_EQ(one(std::string("s.HitpointsLeft = ") + c.value + " return s.HitpointsLeft"), c.reads);
        EXPECT_EQ(destroyed_logged("Gunship", "radar"), c.destroyed);
        // take() also empties the list, so a report from one row cannot be counted for the next.
        EXPECT_EQ(!m_reports.take().empty(), c.reported);
    }
}

TEST_F(ScriptSubsystems, PlainPropertiesReadBackAsStored)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    ship_subsys* turret = subsystem("Gunship", "turret01");
    const std::string definition_name = turret->system_info->name;
    // The rows run in order on the same turret, and some rely on the one before. The empty name
    // leaves "Main gun" from the previous row, a negative AWACS intensity leaves the 0.5 set just
    // before it, and a name of 40 letters is cut to 31. A negative maximum, by contrast, is stored
    // as 0. getModelName() still gives "turret01" after the renaming, because it does not read the
    // instance's name.
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"s.HitpointsMax = 250 return s.HitpointsMax", "250"},
        {"s.HitpointsMax = -5 return s.HitpointsMax", "0"},
        {"s.Name = 'Main gun' return s.Name", "Main gun"},
        {"s.Name = '' return s.Name", "Main gun"},
        {"s.Name = string.rep('n', 40) return #s.Name", "31"},
        {"s.AWACSIntensity = 0.5 s.AWACSIntensity = -2 return s.AWACSIntensity", "0.5"},
        {"s.ArmorClass = 'no such armor' return s.ArmorClass", ""},
        {"s.Targetable = false return s.Targetable", "false"},
        {"s.Targetable = true return s.Targetable", "true"},
        {"s.TurretLocked = true return s.TurretLocked", "true"},
        {"s.NextFireTimestamp = 1.5 return s.NextFireTimestamp", "1.5"},
        {"return s:isTurret()", "true"},
        {"return s:getModelName()", "turret01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    // The stamp is stored at a thousand times the script's value: the 1.5 assigned in the table is
    // kept as 1500.
    EXPECT_EQ(turret->turret_stamp, 1500);
    // Targetable is the inverse of this flag. The last row to touch it assigned true, so the flag
    // must be clear.
    EXPECT_TRUE(turret->flags[Ship::Subsystem_Flags::Untargetable] == false);

    // An empty instance name shows the definition's.
    turret->sub_name[0] = '\0';
    EXPECT_EQ(run("return s.Name, tostring(s)"), (std::vector<std::string>{definition_name, definition_name}));
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptSubsystems, DefinitionValuesAreSharedByTheClass)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    ASSERT_NO_FATAL_FAILURE(set_subsystem("t", "Gunship 2", "turret01"));
    subsystem_definition* def = subsystem("Gunship", "turret01")->system_info;
    // The premise of the whole test: both gunships point at one definition object, so a write
    // through s must show through t.
    ASSERT_EQ(def, subsystem("Gunship 2", "turret01")->system_info);

    EXPECT_EQ(one("return t.Position"), vec_text(def->pnt));
    ade_args_push(L, "o", l_Vector().wrap_value(vec3d{{{3.0f, 4.0f, -5.0f}}}));
    lua_setglobal(L, "moved");
    EXPECT_EQ(one("s.Position = moved return t.Position"), "(3.000, 4.000, -5.000)");

    // While this flag is off the delay reads -1 and an assignment to it is dropped, which is why
    // the stored value is saved and compared after the write of 500. Switching TurretResets on
    // through one ship turns it on for the other, whose delay then reads 2000, and from there the
    // write of 700 is accepted.
    def->flags.remove(Model::Subsystem_Flags::Reset_when_idle);
    const int delay = def->turret_reset_delay;
    EXPECT_EQ(one("t.TurretResetDelay = 500 return s.TurretResetDelay"), "-1");
    EXPECT_EQ(def->turret_reset_delay, delay);
    EXPECT_EQ(one("s.TurretResets = true return t.TurretResetDelay"), "2000");
    EXPECT_EQ(one("t.TurretResetDelay = 700 return s.TurretResetDelay"), "700");
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptSubsystems, ReadOnlyPropertiesReportAssignments)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    const float radius = subsystem("Gunship", "turret01")->system_info->radius;
    char expected[32];
    // The expected text is made from the radius in the definition, so the test does not depend on
    // a fixed number for the model.
    std::snprintf(expected, sizeof(expected), "%g", static_cast<double>(radius));
    // The assignment is reported but does not stop the chunk, so the return after it still runs
    // and shows the unchanged value.
    EXPECT_EQ(one("s.Radius = 99 return s.Radius"), expected);
    EXPECT_EQ(one("s.ModelPath = nil return #s.ModelPath"), "5");
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Setting radius for subsystems is not allowed!",
                                    "Setting ModelPath is not supported yet!"}));
}

// ---- Turret ----

TEST_F(ScriptSubsystems, ScriptedTargetHoldsUntilReleasedAndDiesWithItsObject)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    set_ship("alpha2", "Alpha 2");
    ship_subsys* turret = subsystem("Gunship", "turret01");
    object* alpha2 = obj("Alpha 2");
    // One assignment does two things: it stores the object's index as the turret's enemy and sets
    // the override flag that keeps the turret on the scripted target.
    EXPECT_EQ(run("s.Target = alpha2 return s.Target == alpha2, s.Target:isValid()"),
        (std::vector<std::string>{"true", "true"}));
    EXPECT_EQ(turret->turret_enemy_objnum, OBJ_INDEX(alpha2));
    EXPECT_TRUE(turret->scripting_target_override);
    // Assigning nil does not give up the override; that takes targetingOverride(false).
    EXPECT_EQ(one("s.Target = nil return s:targetingOverride(true)"), "true");
    EXPECT_TRUE(turret->scripting_target_override);
    // The result is not the new state of the flag: the call answers true although it has just
    // cleared it.
    EXPECT_EQ(one("return s:targetingOverride(false)"), "true");
    EXPECT_FALSE(turret->scripting_target_override);

    // The slot taken by another object: not the turret's target.
    const int enemy = turret->turret_enemy_objnum;
    // Changing the signature in place imitates another object in the same slot: the index still
    // fits, but the signature no longer does. Putting the old value back makes the target valid
    // again, which shows that the signature alone decided it.
    Objects[enemy].signature += 1000;
    EXPECT_EQ(one("return s.Target:isValid()"), "false");
    Objects[enemy].signature -= 1000;
    EXPECT_EQ(one("return s.Target:isValid()"), "true");
}

TEST_F(ScriptSubsystems, FiringAdvancesThroughTheFiringPoints)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    ASSERT_NO_FATAL_FAILURE(set_subsystem("r", "Gunship", "radar"));
    ship_subsys* turret = subsystem("Gunship", "turret01");
    const int points = turret->system_info->turret_num_firing_points;
    // The counter values below are worked out for two firing points; another model would need
    // other numbers.
    ASSERT_EQ(points, 2);
    turret->turret_next_fire_pos = 0;

    const std::string first = run("return s:getNextFiringPosition()").at(0);
    EXPECT_NE(first, "(0.000, 0.000, 0.000)");
    EXPECT_EQ(one("return s:fireWeapon()"), "true");
    // Reading the fired mark also clears it, so the second call in the same chunk already gives
    // false.
    EXPECT_EQ(run("return s:hasFired(), s:hasFired()"), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(turret->turret_next_fire_pos, 1);
    const std::string second = run("return s:getNextFiringPosition()").at(0);
    EXPECT_NE(second, first);
    // An empty slot fires nothing but still moves on; the counter wraps.
    EXPECT_EQ(one("return s:fireWeapon(2)"), "false");
    // The counter itself is not wrapped when stored. It stands at 2 here, and the remainder is
    // taken on use: 2 modulo 2 points gives point 0, which is why the next position equals the
    // first.
    EXPECT_EQ(turret->turret_next_fire_pos, 2);
    EXPECT_EQ(run("return s:getNextFiringPosition()").at(0), first);

    // The huge, infinite and NaN arguments are there because converting a double that does not fit
    // an int is undefined in C++, so the slot has to be checked before it is converted. The row
    // that sets the hit points to 0 comes last, since it leaves the turret unable to fire.
    const struct {
        const char* chunk;
        const char* result;
        int counter_step;
    } cases[] = {
        // Slots outside the seven fire nothing and leave the counter.
        {"return s:fireWeapon(0)", "false", 0},
        {"return s:fireWeapon(8)", "false", 0},
        {"return s:fireWeapon(-1e10)", "false", 0},
        {"return s:fireWeapon(-math.huge)", "false", 0},
        {"return s:fireWeapon(math.huge)", "false", 0},
        {"return s:fireWeapon(0/0)", "false", 0},
        // No firing points: nothing at all.
        {"return r:fireWeapon()", "<none>", 0},
        {"s.HitpointsLeft = 0 return s:fireWeapon()", "false", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // Read anew for each row, so that the check is on the step and not on an absolute count.
        const int before = turret->turret_next_fire_pos;
        EXPECT_EQ(one(c.chunk), c.result);
        EXPECT_EQ(turret->turret_next_fire_pos, before + c.counter_step);
    }
    // The double read further up cleared the mark, and none of the failed shots since then has set
    // it again.
    EXPECT_EQ(one("return s:hasFired()"), "false");
}

TEST_F(ScriptSubsystems, ViewIsBlockedOnlyByTheShipsOwnHull)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    object* gunship = obj("Gunship");
    // Above and ahead the turret shows over the sloping hull; from below the
    // hull lies between.
    const vec3d above = {{{gunship->pos.x, gunship->pos.y + 101.0f, gunship->pos.z + 94.0f}}};
    const vec3d below = {{{gunship->pos.x, gunship->pos.y - 200.0f, gunship->pos.z - 6.0f}}};
    ade_args_push(L, "o", l_Vector().wrap_value(above));
    lua_setglobal(L, "above");
    ade_args_push(L, "o", l_Vector().wrap_value(below));
    lua_setglobal(L, "below");
    EXPECT_EQ(run("return s:isInViewFrom(above), s:isInViewFrom(below)"),
        (std::vector<std::string>{"true", "false"}));

    object* alpha2 = obj("Alpha 2");
    // Alpha 2 is put on the line of sight: 50 down and 50 back from the upper view point, which is
    // halfway to offset (0, 1, -6). The view stays open, so another ship in between does not count
    // as blocking.
    alpha2->pos = {{{gunship->pos.x, gunship->pos.y + 51.0f, gunship->pos.z + 44.0f}}};
    EXPECT_EQ(one("return s:isInViewFrom(above)"), "true");
}

TEST_F(ScriptSubsystems, TurretsAimWithinTheirFieldOfView)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    ASSERT_NO_FATAL_FAILURE(set_subsystem("r", "Gunship", "radar"));
    set_ship("alpha2", "Alpha 2");
    object* gunship = obj("Gunship");
    object* alpha2 = obj("Alpha 2");
    ship_subsys* turret = subsystem("Gunship", "turret01");
    // The turret turns two submodels, and the angles of both are read at the end, so both
    // instances have to exist.
    ASSERT_NE(turret->submodel_instance_1, nullptr);
    ASSERT_NE(turret->submodel_instance_2, nullptr);

    // The turret looks up: a ship above is in view, one below is not; a
    // subsystem that is no turret answers nothing.
    alpha2->pos = {{{gunship->pos.x + 100.0f, gunship->pos.y + 300.0f, gunship->pos.z}}};
    // In Lua, parentheses adjust a call to exactly one value, so a call that returns nothing
    // appears as nil. Without them the last call would simply vanish from the list and the number
    // of results would be wrong.
    EXPECT_EQ(run("return s:isTargetInFOV(alpha2), (r:isTargetInFOV(alpha2)), (s:isTargetInFOV())"),
        (std::vector<std::string>{"true", "nil", "nil"}));
    alpha2->pos = {{{gunship->pos.x + 100.0f, gunship->pos.y - 300.0f, gunship->pos.z}}};
    EXPECT_EQ(one("return s:isTargetInFOV(alpha2)"), "false");

    // One call is one step toward the point.
    EXPECT_EQ(one("return s:getTurretHeading()"), "(0.000, 1.000, 0.000)");
    const vec3d aim = {{{gunship->pos.x + 300.0f, gunship->pos.y + 100.0f, gunship->pos.z + 300.0f}}};
    ade_args_push(L, "o", l_Vector().wrap_value(aim));
    lua_setglobal(L, "aim");
    // The call stands to the left of "and" so that it is made in all 30 rounds. The other way
    // round, one false answer would short-circuit the rest and the turret would stop turning.
    EXPECT_EQ(one("local turned = true for i = 1, 30 do turned = s:rotateTurret(aim) and turned end return turned"),
        "true");
    // Both angles have to have left zero: the aim point is off to the side and much lower than the
    // upward heading at the start, so it takes a turn of each part.
    EXPECT_NE(turret->submodel_instance_1->cur_angle, 0.0f);
    EXPECT_NE(turret->submodel_instance_2->cur_angle, 0.0f);
    EXPECT_EQ(one("return r:rotateTurret(aim)"), "<none>");
    EXPECT_EQ(run("return s:getFOVs()").size(), 3u);
}

TEST_F(ScriptSubsystems, TheParentIsAnObjectHandleOfTheShip)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    run("return s:getParent()");
    // run() leaves the handle itself on the stack, and its type has to be checked before the
    // pointer is cast below, as lua_touserdata tells nothing about what the block holds.
    ASSERT_EQ(lua_type(L, 1), LUA_TUSERDATA);
    ASSERT_TRUE(lua_getmetatable(L, 1));
    lua_getfield(L, -1, "__adeid");
    // The metatable's "__adeid" tells which handle type the value was wrapped as. It must be the
    // general object type, not the ship type.
    EXPECT_EQ(lua_tonumber(L, -1), l_Object().index());
    // Copied out of the userdata, because lua_settop() below drops the stack's reference and Lua
    // may then collect the block.
    const object_handle parent = *static_cast<const object_handle*>(lua_touserdata(L, 1));
    EXPECT_EQ(parent.objp, obj("Gunship"));
    EXPECT_EQ(parent.sig, obj("Gunship")->signature);
    lua_settop(L, 0);
    set_ship("gunship", "Gunship");
    set_ship("alpha", "Alpha 1");
    // The two sides are wrapped as different types, Object and Ship, and must still compare equal
    // when they stand for the same object.
    EXPECT_EQ(one("return s:getParent() == gunship"), "true");
    EXPECT_EQ(one("return s:getParent() == alpha"), "false");
}

// ---- Banks ----

TEST_F(ScriptSubsystems, BankTypesCountFromOne)
{
    ship& alpha = shp("Alpha 1");
    ASSERT_EQ(alpha.weapons.num_primary_banks, 2);
    set_banks("p", &alpha.weapons, obj("Alpha 1"), SWH_PRIMARY);
    set_banks("sec", &alpha.weapons, obj("Alpha 1"), SWH_SECONDARY);
    // An index out of range gives an invalid handle and not nil, so isValid() can be called on it
    // without an error.
    EXPECT_EQ(run("return #p, p[0]:isValid(), p[3]:isValid(), p[-1]:isValid(), p[1]:isValid()"),
        (std::vector<std::string>{"2", "false", "false", "false", "true"}));
    run("return p[1]");
    // The script's bank 1 is bank 0 in the weapon state.
    EXPECT_EQ(static_cast<const ship_bank_h*>(lua_touserdata(L, 1))->bank, 0);

    // Both flags start cleared, so that a true read later can come only from the assignments in
    // the chunks.
    alpha.flags.remove(Ship::Ship_Flags::Primary_linked);
    alpha.flags.remove(Ship::Ship_Flags::Secondary_dual_fire);
    // Linked belongs to the primary banks and DualFire to the secondary ones. On the wrong kind
    // the assignment is ignored and the property reads false, and the ship flags checked below
    // stay clear.
    EXPECT_EQ(run("sec.Linked = true p.DualFire = true return sec.Linked, p.DualFire, p.Linked, sec.DualFire"),
        (std::vector<std::string>{"false", "false", "false", "false"}));
    EXPECT_FALSE(alpha.flags[Ship::Ship_Flags::Primary_linked]);
    EXPECT_FALSE(alpha.flags[Ship::Ship_Flags::Secondary_dual_fire]);
    EXPECT_EQ(run("p.Linked = true sec.DualFire = true return p.Linked, sec.DualFire"),
        (std::vector<std::string>{"true", "true"}));

    // A class with fewer banks leaves the bank handle stale.
    EXPECT_EQ(run("b = p[2] return b:isValid()").at(0), "true");
    // p[2] stands for bank 1, which is no longer below the count of 1. The handle goes invalid
    // although the ship and its weapon state are still there.
    alpha.weapons.num_primary_banks = 1;
    EXPECT_EQ(run("return b:isValid(), b.AmmoLeft, #p"), (std::vector<std::string>{"false", "0", "1"}));
    alpha.weapons.num_primary_banks = 2;
}

TEST_F(ScriptSubsystems, BankValuesFollowTheirOwnRules)
{
    ship& alpha = shp("Alpha 1");
    ship_weapon_state& sw = alpha.weapons;
    set_banks("p", &sw, obj("Alpha 1"), SWH_PRIMARY);
    set_banks("sec", &sw, obj("Alpha 1"), SWH_SECONDARY);
    const int slug = weapon_info_lookup("Heavy Slug");
    const int laser = weapon_info_lookup("Pulse Laser");
    ASSERT_GE(slug, 0);
    ASSERT_GE(laser, 0);
    ade_args_push(L, "o", l_WeaponClass().wrap_value(slug));
    lua_setglobal(L, "slug");
    ade_args_push(L, "o", l_WeaponClass().wrap_value(laser));
    lua_setglobal(L, "laser");

    sw.current_primary_bank = 0;
    // Nil counts as false here. Disarming the current bank leaves no bank armed, stored as -1, and
    // so the second bank reads false too.
    EXPECT_EQ(run("p[1].Armed = nil return p[1].Armed, p[2].Armed"), (std::vector<std::string>{"false", "false"}));
    EXPECT_EQ(sw.current_primary_bank, -1);
    EXPECT_EQ(one("p[2].Armed = true return p[2].Armed"), "true");
    // Arming a bank makes it the current one; the script's bank 2 is stored as index 1.
    EXPECT_EQ(sw.current_primary_bank, 1);
    m_reports.take();

    // Ammunition is held at 0 from below but not limited by the capacity: 900 is kept although the
    // bank's capacity is 30. Nil gives 0.
    sw.secondary_bank_ammo[0] = 7;
    sw.secondary_bank_capacity[0] = 30;
    EXPECT_EQ(one("sec[1].AmmoLeft = nil return sec[1].AmmoLeft"), "0");
    EXPECT_EQ(one("sec[1].AmmoLeft = -4 return sec[1].AmmoLeft"), "0");
    EXPECT_EQ(one("sec[1].AmmoLeft = 900 return sec[1].AmmoLeft"), "900");
    // Capacity and AmmoMax follow different rules when assigned. Neither nil nor 0 gets through
    // Capacity, so 30 stays, while 0 assigned through AmmoMax on the next line does change what
    // Capacity reads.
    EXPECT_EQ(run("sec[1].Capacity = nil sec[1].Capacity = 0 return sec[1].Capacity"),
        (std::vector<std::string>{"30"}));
    EXPECT_EQ(run("sec[1].AmmoMax = 0 return sec[1].Capacity"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(run("sec[1].AmmoMax = nil return sec[1].Capacity"), (std::vector<std::string>{"0"}));
    m_reports.take();

    // A non-ballistic primary holds no ammunition whatever its capacity.
    sw.primary_bank_weapons[0] = laser;
    sw.primary_bank_capacity[0] = 40;
    // A marker value that tells whether assigning a weapon class has refilled the bank.
    sw.primary_bank_start_ammo[0] = 3;
    EXPECT_EQ(one("return p[1].AmmoMax"), "0");
    // The bank already holds the laser, so the assignment changes nothing and the marker 3
    // survives.
    one("p[1].WeaponClass = laser return true");
    EXPECT_EQ(sw.primary_bank_weapons[0], laser);
    EXPECT_EQ(sw.primary_bank_start_ammo[0], 3);
    one("p[1].WeaponClass = slug return true");
    EXPECT_EQ(sw.primary_bank_weapons[0], slug);
    // With a new class the starting ammunition is worked out again from the room in the bank: a
    // capacity of 40 divided by the slug's cargo size of 2.0 gives 20.
    EXPECT_EQ(sw.primary_bank_start_ammo[0], 20);

    // The tertiary banks have no weapon class.
    sw.num_tertiary_banks = 1;
    set_banks("t", &sw, obj("Alpha 1"), SWH_TERTIARY);
    // type() is asked as well, since the text "false" alone would not show that the value is a
    // real boolean.
    EXPECT_EQ(run("return type(t[1].WeaponClass), t[1].WeaponClass"), (std::vector<std::string>{"boolean", "false"}));
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptSubsystems, FofCooldownStaysWithinZeroAndOne)
{
    ship_weapon_state& sw = shp("Alpha 1").weapons;
    set_banks("p", &sw, obj("Alpha 1"), SWH_PRIMARY);
    set_banks("sec", &sw, obj("Alpha 1"), SWH_SECONDARY);
    // One value below the range, one inside it and one above it. The stored field is not limited,
    // so the limits have to be applied when the property is read.
    for (const float stored : {-3.0f, 0.25f, 7.0f}) {
        SCOPED_TRACE(stored);
        sw.fof_cooldown[0] = stored;
        // std::stod throws if the text is no number, so a nil result fails the test too.
        const double value = std::stod(one("return p[1].FOFCooldown"));
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
    }
    EXPECT_TRUE(m_reports.take().empty());
    EXPECT_EQ(one("p[1].FOFCooldown = 0.5 return p[1].FOFCooldown ~= nil"), "true");
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"This function does not support setting values yet!"}));
    // Asking a secondary bank still returns a number, -1, along with the report, so the script
    // carries on.
    EXPECT_EQ(one("return sec[1].FOFCooldown"), "-1");
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"FOF cooldown is not valid for secondary or tertiary banks!"}));
}

TEST_F(ScriptSubsystems, AssigningABankCopiesTheSourceBankItself)
{
    ship_weapon_state& a = shp("Alpha 1").weapons;
    ship_weapon_state& b = shp("Alpha 2").weapons;
    set_banks("a", &a, obj("Alpha 1"), SWH_SECONDARY);
    set_banks("b", &b, obj("Alpha 2"), SWH_SECONDARY);
    ASSERT_GE(a.num_secondary_banks, 2);
    // The two source banks differ, so the copy shows which one was read: 22 comes from a[2],
    // whereas 11 would mean that the destination's position had been used for the source.
    a.secondary_bank_ammo[0] = 11;
    a.secondary_bank_ammo[1] = 22;
    a.secondary_bank_capacity[1] = 44;
    b.secondary_bank_ammo[0] = 5;
    one("b[1] = a[2] return true");
    EXPECT_EQ(b.secondary_bank_ammo[0], 22);
    EXPECT_EQ(b.secondary_bank_capacity[0], 44);
    EXPECT_EQ(b.secondary_bank_weapons[0], a.secondary_bank_weapons[1]);
    EXPECT_TRUE(m_reports.take().empty());

    // The tertiary banks cannot be copied: reported, nothing changes.
    a.num_tertiary_banks = 1;
    b.num_tertiary_banks = 1;
    a.tertiary_bank_ammo = 9;
    b.tertiary_bank_ammo = 1;
    set_banks("ta", &a, obj("Alpha 1"), SWH_TERTIARY);
    set_banks("tb", &b, obj("Alpha 2"), SWH_TERTIARY);
    EXPECT_EQ(one("tb[1] = ta[1] return tb[1]:isValid()"), "true");
    EXPECT_EQ(b.tertiary_bank_ammo, 1);
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Tertiary bank support is still in progress"}));
}

TEST_F(ScriptSubsystems, ATurretTakesAnotherTurretsBanks)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    ASSERT_NO_FATAL_FAILURE(set_subsystem("t", "Gunship 2", "turret01"));
    set_ship("alpha", "Alpha 1");
    ship_subsys* mine = subsystem("Gunship", "turret01");
    ship_subsys* other = subsystem("Gunship 2", "turret01");
    other->weapons.primary_bank_ammo[0] = 77;
    other->weapons.current_primary_bank = 0;
    // The source gets a second bank, so that the test can see the bank count copied along with the
    // contents.
    other->weapons.num_primary_banks = 2;
    other->weapons.primary_bank_weapons[1] = weapon_info_lookup("Pulse Laser");
    // The value assigned is the other subsystem's handle, not its bank type; its primary banks are
    // the ones copied.
    EXPECT_EQ(one("s.PrimaryBanks = t return #s.PrimaryBanks"), "2");
    EXPECT_EQ(mine->weapons.primary_bank_ammo[0], 77);
    EXPECT_EQ(mine->weapons.primary_bank_weapons[1], other->weapons.primary_bank_weapons[1]);
    EXPECT_TRUE(m_reports.take().empty());

    // A bank type is no subsystem: an argument error and the invalid handle.
    set_banks("shipbanks", &shp("Alpha 1").weapons, obj("Alpha 1"), SWH_PRIMARY);
    // Cleared so that the stack holds just the two arguments for the call made by hand below.
    lua_settop(L, 0);
    lua_getglobal(L, "s");
    lua_getglobal(L, "shipbanks");
    // Assignment through the metatable's handler gives the entry's result.
    luaL_loadstring(L, "local s, v = ... return getmetatable(s).__newindex(s, 'PrimaryBanks', v)");
    // lua_pcall wants the function underneath its arguments. The chunk was pushed last, on top of
    // s and shipbanks, and is moved to the bottom.
    lua_insert(L, 1);
    ASSERT_EQ(lua_pcall(L, 2, 1, 0), 0) << lua_tostring(L, -1);
    EXPECT_FALSE(static_cast<const ship_banktype_h*>(lua_touserdata(L, -1))->isValid());
    EXPECT_EQ(m_reports.take().size(), 1u);
    // Still 77 from the copy above: the refused assignment has not touched the banks.
    EXPECT_EQ(mine->weapons.primary_bank_ammo[0], 77);
}

// ---- Paths ----

TEST_F(ScriptSubsystems, TheTurretPathHasItsPointsAndFollowsTheShip)
{
    ASSERT_NO_FATAL_FAILURE(set_subsystem("s", "Gunship", "turret01"));
    // path is left as a Lua global for the chunks that follow, among them the one that runs after
    // the ship is gone.
    EXPECT_EQ(run("path = s.ModelPath return #path, path:isValid(), path[0]:isValid(), path[6]:isValid(), "
                  "path[1]:isValid(), path[5]:isValid()"),
        (std::vector<std::string>{"5", "true", "false", "false", "true", "true"}));
    EXPECT_EQ(one("return path.Name"), "$path01");
    // The point without a radius.
    EXPECT_EQ(run("return path[4]:isValid(), path[4].Radius, path[4].Position, path[2].Radius"),
        (std::vector<std::string>{"false", "-1", "(0.000, 0.000, 0.000)", "4"}));

    object* gunship = obj("Gunship");
    const std::string before = one("point = path[3] return point.Position");
    // In the ship's frame the point lies 10 up and 6 back.
    vec3d expected = {{{gunship->pos.x, gunship->pos.y + 10.0f, gunship->pos.z - 6.0f}}};
    EXPECT_EQ(before, vec_text(expected));
    // The ship is moved directly, without a game step. The handle in point must therefore work its
    // position out from the ship at each read and not keep the one it had when it was made.
    gunship->pos.x += 50.0f;
    expected.x += 50.0f;
    EXPECT_EQ(one("return point.Position"), vec_text(expected));

    ASSERT_TRUE(m_game.destroy("Gunship"));
    m_game.step(2);
    // The collection comes first, so that the handles are also used after Lua has had the chance
    // to free what nothing refers to any more. Path and point then give their empty values instead
    // of raising errors.
    EXPECT_EQ(run("collectgarbage() return path:isValid(), #path, path.Name, point.Position"),
        (std::vector<std::string>{"false", "0", "", "(0.000, 0.000, 0.000)"}));
}

// ---- Orders ----

class ScriptOrders : public ScriptSubsystems {
protected:
    void SetUp() override
    {
        // A derived SetUp() replaces the base one, so it has to be called here, and first: the
        // lines below need the running mission and the Lua state.
        ScriptSubsystems::SetUp();
        aip = &Ai_info[shp("Alpha 2").ai_index];
        // Empties every slot, so that orders from the mission itself do not add to #orders or sit
        // where a test expects nothing.
        for (int slot = 0; slot < MAX_AI_GOALS; ++slot) {
            ai_goal_clear_slot(aip, slot);
        }
        ade_args_push(L, "o", l_ShipOrders().wrap_value(object_handle(obj("Alpha 2"))));
        lua_setglobal(L, "orders");
    }

    // Writes a goal straight into a slot, without going through the AI's own way of giving orders,
    // so that a test decides the slot and all values. A null target leaves the name as ai_goal()
    // sets it. The reference returned points into the goal array and shows later changes made by
    // scripts.
    ai_goal& put_goal(int slot, int code, const char* target, int priority = 50)
    {
        ai_goal& goal = aip->goals[slot];
        goal = ai_goal();
        // A fresh signature for each goal, because an order handle is tied to it: a goal put into
        // a used slot must not bring old handles back to life.
        goal.signature = Goal_signature_counter++;
        goal.goal_code = code;
        goal.priority = priority;
        // A marker that tests compare with later: still 1234 means that the goal was not reissued.
        goal.time_issued = 1234;
        if (target != nullptr) {
            goal.target_name = ai_goal_target_name_intern(target, &goal.target_pool_index);
        }
        return goal;
    }

    ai_info* aip = nullptr;
};

TEST_F(ScriptOrders, OrdersNameSlotsAndDieWithTheirGoal)
{
    // Slots 0 and 2 are filled with a gap between them. The script's index is the slot plus one
    // and the gap is not closed up: orders[2] is invalid and orders[3] is the guard goal, while
    // #orders counts the two goals in use.
    put_goal(0, AI_GOAL_CHASE, "Gunship", 10);
    put_goal(2, AI_GOAL_GUARD, "Gunship 2", 30);
    EXPECT_EQ(run("return #orders, orders[2]:isValid(), orders[3]:isValid(), orders[3].Priority, orders[6]:isValid()"),
        (std::vector<std::string>{"2", "false", "true", "30", "false"}));

    EXPECT_EQ(run("o = orders[3] return o:remove(), o:isValid(), #orders, o:remove()"),
        (std::vector<std::string>{"true", "false", "1", "false"}));
    // The same goal in the same slot as before, but with a new signature, so the old handle stays
    // invalid.
    put_goal(2, AI_GOAL_GUARD, "Gunship 2", 30);
    EXPECT_EQ(one("return o:isValid()"), "false");

    // Priorities are stored as given, even negative or very large ones; nil is stored as 1.
    const struct {
        const char* value;
        int stored;
    } priorities[] = {{"-5", -5}, {"1000", 1000}, {"nil", 1}};
    for (const auto& p : priorities) {
        SCOPED_TRACE(p.value);
        one(std::string("orders[1].Priority = ") + p.value + " return true");
        EXPECT_EQ(aip->goals[0].priority, p.stored);
    }
    m_reports.take();
}

TEST_F(ScriptOrders, TypesNameTheKindsScriptsKnow)
{
    // Several goal codes can share one script name, so the type a script reads does not always
    // tell which code the goal has.
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {AI_GOAL_DESTROY_SUBSYSTEM, "ORDER_ATTACK"},
        {AI_GOAL_CHASE_WEAPON, "ORDER_ATTACK"},
        {AI_GOAL_IGNORE, "ORDER_IGNORE_SHIP"},
        {AI_GOAL_IGNORE_NEW, "ORDER_IGNORE_SHIP"},
        {AI_GOAL_CHASE_SHIP_CLASS, "ORDER_ATTACK_SHIP_CLASS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_goal(0, c.code, "Gunship");
        run("return orders[1]:getType()");
        ASSERT_EQ(lua_type(L, 1), LUA_TUSERDATA);
        // Copied by value after the userdata check above; the enumeration's index is then turned
        // into its name for the comparison.
        const enum_h kind = *static_cast<const enum_h*>(lua_touserdata(L, 1));
        EXPECT_STREQ(lua_enumeration_name(kind.index), c.name);
    }
}

TEST_F(ScriptOrders, RetargetingChangesOnlyWhatDiffers)
{
    set_ship("gunship", "Gunship");
    set_ship("gunship2", "Gunship 2");
    ai_goal& attack = put_goal(0, AI_GOAL_CHASE, "Gunship");
    EXPECT_EQ(one("orders[1].Target = gunship return orders[1].Target:isValid()"), "true");
    EXPECT_EQ(attack.time_issued, 1234) << "the same target changes nothing";
    one("orders[1].Target = gunship2 return true");
    EXPECT_STREQ(attack.target_name, "Gunship 2");
    // No game step runs between the chunk and this line, so the time written by the assignment
    // equals the current mission time.
    EXPECT_EQ(attack.time_issued, Missiontime);

    // A ship-class goal has no target and takes none.
    ai_goal& by_class = put_goal(1, AI_GOAL_CHASE_SHIP_CLASS, "Harness Gunship");
    EXPECT_EQ(one("orders[2].Target = gunship return orders[2].Target:isValid()"), "false");
    EXPECT_STREQ(by_class.target_name, "Harness Gunship");
    EXPECT_EQ(by_class.time_issued, 1234);
}

TEST_F(ScriptOrders, AWaypointOfAnotherPathRedirectsAWaypointGoal)
{
    waypoint_list* patrol = find_matching_waypoint_list("Patrol");
    waypoint_list* ret = find_matching_waypoint_list("Return");
    ASSERT_NE(patrol, nullptr);
    ASSERT_NE(ret, nullptr);
    // Deliberately the last waypoint of the path. The AI must still start at index 0 below, which
    // shows that the waypoint serves only to pick the path.
    ade_args_push(L, "o", ade_object_value_for_object(ret->get_waypoints().back().get_objnum()));
    lua_setglobal(L, "wp");

    // In the first slot the AI flies the new path from its first waypoint.
    ai_goal& first = put_goal(0, AI_GOAL_WAYPOINTS, "Patrol");
    one("orders[1].Target = wp return true");
    EXPECT_STREQ(first.target_name, "Return");
    EXPECT_EQ(first.time_issued, Missiontime);
    EXPECT_EQ(aip->wp_list, ret);
    EXPECT_EQ(aip->wp_index, 0);

    // Elsewhere only the name and the time change.
    ai_goal& second = put_goal(1, AI_GOAL_WAYPOINTS, "Patrol");
    // Slot 0 is emptied after slot 1 has been filled, so the second goal is the only one left. The
    // AI's path must still not change: what counts is the slot's position, not being the first
    // goal in use.
    ai_goal_clear_slot(aip, 0);
    // Values that a redirection would overwrite: the old path, and an index other than the 0 it
    // would start from.
    aip->wp_list = patrol;
    aip->wp_index = 1;
    one("orders[2].Target = wp return true");
    EXPECT_STREQ(second.target_name, "Return");
    EXPECT_EQ(second.time_issued, Missiontime);
    EXPECT_EQ(aip->wp_list, patrol);
    EXPECT_EQ(aip->wp_index, 1);
    EXPECT_EQ(one("return orders[2].Target == nil"), "false");
}

} // namespace
