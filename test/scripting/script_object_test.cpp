// The object handle and the handles it hands out (physics, shields, collision
// information) on the harness's fixture mission, and the model handle on the
// sample models: Lua snippets run in a state with the API installed, their
// results written out as text and compared with what they should give.
#include "lua_error_capture.h"
#include "script_chunk.h"
#include "script_world.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua/LuaUtil.h"

#include "game_harness.h"

#include "globalincs/switches.h"

#include "debris/debris.h"
#include "io/timer.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "physics/physics.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::GameHarness;

using scripting_test::chunk_handle_id;
using scripting_test::described_number;
using scripting_test::described_plain;
using scripting_test::described_vector;
using scripting_test::new_api_state;
using scripting_test::reuse_slot_next;
using scripting_test::run_described;
using scripting_test::set_enumeration_globals;

namespace {

// The model's array types, whose entries come later, get a member, so that their values carry
// their metatable and can be told apart.
int test_member(lua_State*)
{
    // The return value is the number of Lua results, so a call to this member gives a script
    // nothing. The tests don't call it: registering it is what matters.
    return 0;
}
// These registrars are built during static initialisation, before a test creates its state, so the
// members are already registered when new_api_state installs the API.
const ade_function_registrar Textures_test_member("testMember", &test_member, l_ModelTextures(), nullptr, "",
    nullptr, nullptr);
const ade_function_registrar Thrusters_test_member("testMember", &test_member, l_Thrusters(), nullptr, "", nullptr,
    nullptr);
const ade_function_registrar Eyepoints_test_member("testMember", &test_member, l_Eyepoints(), nullptr, "", nullptr,
    nullptr);
const ade_function_registrar Dockingbays_test_member("testMember", &test_member, l_Dockingbays(), nullptr, "",
    nullptr, nullptr);

// Ten significant digits keep small fractions short (0.5 stays "0.5") and are just enough to write
// -2147483642, the lowest collision group value below, without an exponent.
std::string number_text(double value)
{
    return described_number(value, "%.10g");
}

// One snippet with the text its results must give and the reports it must cause. The two pointers
// own nothing. Some cases point into temporary strings through c_str(), which live to the end of
// the full expression, so such a list has to be written inside the run_cases call and not stored
// first.
struct snippet_case {
    const char* chunk;
    const char* results;
    // Compared whole and in order; an empty list therefore demands that the snippet caused no
    // report at all.
    std::vector<std::string> reports;
};

// The fixture behind all the tests: a started game, a Lua state with globals for four ships and a
// waypoint, and a capture that collects script errors for comparison. State and game are built
// anew for each test, so a test may damage its objects freely.
class ScriptObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        // Script errors are answered by the capture (the harness puts the
        // switch back when it goes).
        Cmdline_noninteractive = false;
        L = new_api_state();
        for (const char* name : {"Alpha 1", "Alpha 2", "Cargo 1", "Gunship"}) {
            // set_object turns a null pointer into slot -1 without complaint, so a ship missing
            // from the mission is caught here, by name, instead of surfacing later as an invalid
            // handle.
            ASSERT_NE(GameHarness::ship_object(name), nullptr) << name;
        }
        set_object("a1", GameHarness::ship_object("Alpha 1"));
        set_object("a2", GameHarness::ship_object("Alpha 2"));
        set_object("cargo", GameHarness::ship_object("Cargo 1"));
        set_object("gunship", GameHarness::ship_object("Gunship"));
        waypoint_list* patrol = find_matching_waypoint_list("Patrol");
        ASSERT_NE(patrol, nullptr);
        // The path's side of the waypoint is kept beside the object that scripts see as wp,
        // because a position lives in both and the tests compare the two.
        m_waypoint = &patrol->get_waypoints()[0];
        set_object("wp", &Objects[m_waypoint->get_objnum()]);
        // The constants the script system makes globals when it opens.
        set_enumeration_globals(L, true);
        // Drops what loading and set-up wrote, so that a later read_new_log or take returns what
        // the test itself caused.
        m_game.read_new_log();
        m_reports.take();
    }
    void TearDown() override
    {
        // The move lists hold references into the state.
        obj_clear_all_move_hooks();
        lua_close(L);
    }

    // Makes a new value from the object's slot on every call, so two globals set for one object
    // are separate values that can only compare equal through the handle's own comparison. The
    // object must be an element of Objects, since the slot comes from its address; null gives slot
    // -1.
    void set_object(const char* global, object* objp)
    {
        ade_args_push(L, "o", ade_object_value_for_object(objp != nullptr ? OBJ_INDEX(objp) : -1));
        lua_setglobal(L, global);
    }
    void set_vector(const char* global, const vec3d& v)
    {
        ade_args_push(L, "o", l_Vector().wrap_value(v));
        lua_setglobal(L, global);
    }
    // A plain object of its own slot (type may be changed afterwards).
    object* make_point(const vec3d& pos)
    {
        // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed
        // creation comes back as null, which callers assert on before they use the pointer.
        const int objnum = obj_create(OBJ_POINT, -1, -1, nullptr, &pos, 1.0f, object_flags());
        EXPECT_GE(objnum, 0);
        return objnum >= 0 ? &Objects[objnum] : nullptr;
    }

    // Runs the chunk; its results written out one after the other.
    std::string run(const std::string& chunk)
    {
        // Results are joined with ", " and a snippet that returns nothing gives the empty text, so
        // "" in a case means no results, while "''" means one empty string.
        return run_described(L, chunk, [this](int index) { return describe(index); });
    }
    // The cases share one state and run in order, so a later one sees the globals, fields and
    // objects an earlier one left. Reports are taken after each run, which also empties the
    // capture and ties every report to its own snippet.
    void run_cases(const std::vector<snippet_case>& cases)
    {
        for (const snippet_case& c : cases) {
            SCOPED_TRACE(c.chunk);
            EXPECT_EQ(run(c.chunk), c.results);
            EXPECT_EQ(m_reports.take(), c.reports);
        }
    }

    std::string vector_text(const vec3d& v) { return described_vector(v, "%.10g"); }

    // Writes one stack value as text. Plain values are tried first, then other Lua types by their
    // type name, and userdata last, by the name its handle type is registered under. Model and
    // object handles also show whether they are invalid.
    std::string describe(int index)
    {
        // An empty answer means the value was not a plain one. It can't be confused with an empty
        // Lua string, which is written with its quotes.
        if (const std::string plain = described_plain(L, index, &number_text); !plain.empty()) {
            return plain;
        }
        if (lua_type(L, index) != LUA_TUSERDATA) {
            return lua_typename(L, lua_type(L, index));
        }
        // A negative id marks userdata that carries no API handle type; it must not reach the
        // registry lookup, where the id is used as an unsigned index.
        const int id = chunk_handle_id(L, index);
        if (id < 0) {
            return "userdata";
        }
        const std::string type = ade_entry_registry::instance().entry(static_cast<std::size_t>(id)).name;
        if (type == "vector") {
            vec3d v;
            // Relies on a vector's userdata beginning with the bytes of the vec3d itself. If the
            // vector type ever stores something else, this copy has to change with it.
            std::memcpy(&v, lua_touserdata(L, index), sizeof(v));
            return vector_text(v);
        }
        if (type == "orientation") {
            auto* o = static_cast<orientation_handle*>(lua_touserdata(L, index));
            // The matrix is asked from the handle and not copied from its bytes, since the
            // userdata holds an orientation_handle and not a bare matrix. The identity reads "[1 0
            // 0 0 1 0 0 0 1]".
            const matrix& m = *o->GetMatrix();
            std::string text = "[";
            for (int i = 0; i < 9; ++i) {
                text += (i > 0 ? " " : "") + number_text(m.a1d[i]);
            }
            return text + "]";
        }
        // The four array types are read as a model_h just like the model itself, so one validity
        // test serves all five. A new type may join this list only if its userdata is a model_h
        // too.
        if (type == "model" || type == "modeltextures_h" || type == "thrusters" || type == "eyepoints" ||
            type == "dockingbays") {
            const auto* model = static_cast<const model_h*>(lua_touserdata(L, index));
            return type + (model->is_valid() ? "" : " invalid");
        }
        // This branch takes plain object handles. A ship's value has its own type name, 'ship', so
        // it falls through to the last line and is written without its validity.
        if (type == "object") {
            const auto* handle = static_cast<const object_handle*>(lua_touserdata(L, index));
            return type + (object_handle_is_valid(handle) ? "" : " invalid");
        }
        // Other handles, such as collision_info, show their type alone; a test that cares about
        // validity has to call isValid in its snippet.
        return type;
    }

    GameHarness m_game;
    lua_State* L = nullptr;
    scripting_test::LuaErrorCapture m_reports;
    waypoint* m_waypoint = nullptr;
};

// The slot of a dead ship is filled again on purpose. A handle that looked at the slot alone would
// then find a live object, so the test passes only if the signature is checked as well.
TEST_F(ScriptObject, AHandleOfADeletedObjectStaysInvalidWhenItsSlotIsReused)
{
    object* a2 = GameHarness::ship_object("Alpha 2");
    // Taken while the ship is alive, because after its death the slot number is all that is left
    // to find the place by.
    const int slot = OBJ_INDEX(a2);
    run("old = a2");
    set_object("other", a2); // another value of the same handle
    EXPECT_EQ(run("return old == other, old:isValid()"), "true, true") << "two values of one live ship";
    ASSERT_TRUE(m_game.destroy("Alpha 2"));
    m_game.step(2);
    // Two steps are given for the destroyed ship to leave its slot. Without this check a ship
    // still dying would make the rest of the test meaningless.
    ASSERT_EQ(Objects[slot].type, OBJ_NONE);
    // Steers the next creation into the freed slot; the ASSERT on obj_create's result confirms
    // that it went there.
    reuse_slot_next(&Objects[slot]);
    // A position away from the origin, so that a stale read would show (5 6 7) and not the error
    // value (0 0 0).
    const vec3d there{{{5.0f, 6.0f, 7.0f}}};
    ASSERT_EQ(obj_create(OBJ_POINT, -1, -1, nullptr, &there, 1.0f, object_flags()), slot);
    obj_commit_created_objects();
    // Each member has its own error value: -1 for the signature, zero for numbers, an identity
    // matrix for the orientation. The third row asks for three results and gets two, because
    // getfvec returns nothing at all for a dead handle. Two handles that were equal in life are no
    // longer equal.
    run_cases({
        {"return old:isValid(), old:getSignature(), old.Position, tostring(old)", "false, -1, (0 0 0), ''", {}},
        {"return old == other", "false", {}},
        {"return old:getBreedName(), old.HitpointsLeft, old.CollisionGroups", "'', 0, 0", {}},
        {"return old.Physics:isValid(), old.Shields:isValid(), old:getfvec()", "false, false", {}},
        {"return old.Orientation", "[1 0 0 0 1 0 0 0 1]", {}},
        {"old.Position = wp.Position return old.Position", "(0 0 0)", {}},
    });
    EXPECT_FLOAT_EQ(Objects[slot].pos.x, 5.0f) << "the newcomer is not reached";
}

// Object and handle are given the same signature here, so comparing the two would find a match.
// The handle must be refused for the sign of the number alone.
TEST_F(ScriptObject, ASignatureOfZeroOrLessIsNeverValid)
{
    object* point = make_point(vmd_zero_vector);
    ASSERT_NE(point, nullptr);
    const int saved = point->signature;
    for (int sig : {0, -5}) {
        SCOPED_TRACE(sig);
        point->signature = sig;
        object_handle handle(point);
        handle.sig = sig;
        // Two globals from one handle show that even identical handles compare unequal when they
        // are invalid.
        for (const char* global : {"h", "h2"}) {
            ade_args_push(L, "o", l_Object().wrap_value(handle));
            lua_setglobal(L, global);
        }
        EXPECT_EQ(run("return h:isValid(), h:getSignature(), h == h2"), "false, -1, false");
    }
    point->signature = saved;
}

TEST_F(ScriptObject, NamesTextsAndKinds)
{
    object* point = make_point(vmd_zero_vector);
    ASSERT_NE(point, nullptr);
    set_object("p", point);
    // A waypoint has no ship name, so its text is built from slot and signature: slot 12 with
    // signature 40 would read 'Object 12 [40]'. Both numbers depend on the mission's loading order
    // and are therefore read at run time.
    const std::string waypoint_text = "'Object " + std::to_string(m_waypoint->get_objnum()) + " [" +
                                      std::to_string(Objects[m_waypoint->get_objnum()].signature) + "]'";
    // a2.isValid(5) is written with a dot, so 5 arrives as argument 1 in place of the handle. That
    // is reported and still answers false, whereas comparing a handle with a number is a quiet
    // false.
    run_cases({
        {"return tostring(a2), tostring(wp)", ("'Alpha 2', " + waypoint_text).c_str(), {}},
        {"return a2:getBreedName(), wp:getBreedName(), p:getBreedName()", "'Ship', 'Waypoint', 'Point'", {}},
        {"return a2:getSignature() == a2:getSignature(), a2:getSignature() > 0", "true, true", {}},
        {"return a2.isValid(5)", "false", {"isValid: Argument 1 is an invalid type 'number'; type 'object' expected"}},
        {"return a2 == a1, a2 == 5", "false, false", {}},
    });
    // The type is changed under an existing handle: p stays the same value, and getBreedName reads
    // the object's type at the time of the call. The original type is put back at the end, so that
    // the object leaves the game as the kind it was created as.
    point->type = OBJ_ASTEROID;
    EXPECT_EQ(run("return p:getBreedName()"), "'Asteroid'");
    point->type = OBJ_JUMP_NODE;
    EXPECT_EQ(run("return p:getBreedName()"), "'Jump Node'");
    point->type = OBJ_POINT;
}

TEST_F(ScriptObject, PositionsOfWaypointsMoveThemInTheirPath)
{
    set_vector("v", vec3d{{{1.0f, 2.0f, 3.0f}}});
    set_vector("w", vec3d{{{7.0f, 8.0f, 9.0f}}});
    // Writing Position must reach the object, which the script reads back, and the waypoint in its
    // path, which the next two lines read from the C++ side.
    EXPECT_EQ(run("wp.Position = v return wp.Position"), "(1 2 3)");
    EXPECT_EQ(m_waypoint->get_pos()->x, 1.0f);
    EXPECT_EQ(m_waypoint->get_pos()->z, 3.0f);
    EXPECT_EQ(run("wp.LastPosition = w return wp.LastPosition, wp.Position"), "(7 8 9), (1 2 3)");
    EXPECT_EQ(m_waypoint->get_pos()->x, 1.0f) << "LastPosition leaves the path";
    // (30 0 0) is where the fixture mission places Alpha 2.
    EXPECT_EQ(run("a2.Position = nil return a2.Position"), "(30 0 0)") << "nil changes nothing";
}

TEST_F(ScriptObject, CollisionGroupsAreAThirtyTwoBitField)
{
    // Traced in bits: 5 is groups 0 and 2. Groups 32 and -1 are out of range and ignored. Removing
    // 0 leaves 4 and adding 1 gives 6. Adding 31 sets the top bit, which Lua sees as a signed
    // number: 6 - 2147483648 = -2147483642. The last row adds group 3 and shows that the call
    // returns nothing.
    run_cases({
        {"a2.CollisionGroups = 5 return a2.CollisionGroups", "5", {}},
        {"a2:addToCollisionGroup(32) a2:addToCollisionGroup(-1) return a2.CollisionGroups", "5", {}},
        {"a2:removeFromCollisionGroup(0) a2:addToCollisionGroup(1) return a2.CollisionGroups", "6", {}},
        {"a2:addToCollisionGroup(31) return a2.CollisionGroups, a2.CollisionGroups < 0", "-2147483642, true", {}},
        {"return a2:addToCollisionGroup(3)", "", {}},
    });
    // Groups 1, 2, 3 and 31 together: 2 + 4 + 8 and the top bit. The field itself is unsigned,
    // though scripts read it as signed.
    EXPECT_EQ(GameHarness::ship_object("Alpha 2")->collision_groups, 0x8000000Eu);
}

TEST_F(ScriptObject, OrientationRowsAreNormalisedOnRequestOnly)
{
    object* a2 = GameHarness::ship_object("Alpha 2");
    // Only the forward row is stretched to length 2. The plain getter must show that raw length,
    // the one called with true must give length 1, and the untouched rows are units already.
    a2->orient.fvec = vec3d{{{0.0f, 0.0f, 2.0f}}};
    EXPECT_EQ(run("return a2:getfvec(), a2:getfvec(true), a2:getuvec(), a2:getrvec(true)"),
        "(0 0 2), (0 0 1), (0 1 0), (1 0 0)");
    // Empties the log, so that the warning searched for below can only come from the zero matrix.
    m_game.read_new_log();
    // A zero row has no direction to normalise: the request falls back to (1 0 0) and writes a
    // warning, while the plain getter still returns the zeros.
    a2->orient = vmd_zero_matrix;
    EXPECT_EQ(run("return a2:getfvec(true), a2:getfvec()"), "(1 0 0), (0 0 0)");
    const std::string log = m_game.read_new_log();
    EXPECT_NE(log.find("Null vec3d in vec3d normalize.\nTrace out of vecmat and find offending code."),
        std::string::npos)
        << log;
    EXPECT_EQ(a2->orient.fvec.x, 0.0f) << "the object's orientation stays";
}

TEST_F(ScriptObject, ParentIsTheObjectItWasGivenOrNone)
{
    // The ship the script knows as a1.
    ASSERT_NE(GameHarness::ship_object("Alpha 1"), nullptr);
    object* point = make_point(vmd_zero_vector);
    ASSERT_NE(point, nullptr);
    const int point_slot = OBJ_INDEX(point);
    set_object("p", point);
    // Assigning nil clears the link. Reading it afterwards gives an invalid object handle and not
    // nil, so a script can still call isValid on the result.
    run_cases({
        {"p.Parent = a1 return p.Parent == a1, p.Parent:getBreedName()", "true, 'Ship'", {}},
        {"p.Parent = nil return p.Parent:isValid(), p.Parent", "false, object invalid", {}},
    });
    // Slot and signature are cleared together; the pair is what identifies a parent.
    EXPECT_EQ(point->parent, -1);
    EXPECT_EQ(point->parent_signature, 0);

    // The parent dies and another object takes its slot: the old parent's
    // place gives no handle to the newcomer.
    object* other = make_point(vmd_zero_vector);
    ASSERT_NE(other, nullptr);
    const int other_slot = OBJ_INDEX(other);
    set_object("o", other);
    EXPECT_EQ(run("p.Parent = o return p.Parent == o"), "true");
    obj_delete(other_slot);
    reuse_slot_next(&Objects[other_slot]);
    ASSERT_EQ(obj_create(OBJ_POINT, -1, -1, nullptr, &vmd_zero_vector, 1.0f, object_flags()), other_slot);
    // The child still holds the old slot number, which now belongs to the newcomer. Only the
    // stored parent signature can tell that this is not the object it was given.
    EXPECT_EQ(Objects[point_slot].parent, other_slot);
    EXPECT_EQ(run("return p.Parent:isValid()"), "false");
}

TEST_F(ScriptObject, ShieldsCopyQuadrantByQuadrantClampedToTheTarget)
{
    object* gunship = GameHarness::ship_object("Gunship");
    object* a2 = GameHarness::ship_object("Alpha 2");
    // 400 over four quadrants allows 100 in each. Of the gunship's two values 50 fits and 160 is
    // cut to 100; the two quadrants it doesn't have become 0.
    Ships[a2->instance].ship_max_shield_strength = 400.0f;
    // The count and the vector's length are changed together so that they agree.
    gunship->n_quadrants = 2;
    gunship->shield_quadrant = {50.0f, 160.0f};
    // Non-zero start values make it visible that quadrants 3 and 4 are overwritten with 0 and not
    // merely left alone.
    a2->shield_quadrant = {10.0f, 10.0f, 10.0f, 10.0f};
    EXPECT_EQ(run("a2.Shields = gunship.Shields return a2.Shields[1], a2.Shields[2], a2.Shields[3], a2.Shields[4]"),
        "50, 100, 0, 0");

    object* point = make_point(vmd_zero_vector);
    ASSERT_NE(point, nullptr);
    // The sevens must all turn into zeros: the copy does write to a non-ship, but its limit there
    // is 0.
    point->shield_quadrant = {7.0f, 7.0f, 7.0f, 7.0f};
    set_object("p", point);
    run("p.Shields = a2.Shields");
    EXPECT_EQ(point->shield_quadrant, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f})) << "only ships keep shields";
    EXPECT_EQ(run("a2.Shields = nil return a2.Shields[1]"), "50") << "nil copies nothing";
}

TEST_F(ScriptObject, PhysicsCopiesWholeRecords)
{
    object* a1 = GameHarness::ship_object("Alpha 1");
    object* a2 = GameHarness::ship_object("Alpha 2");
    a1->phys_info.mass = 123.0f;
    a1->phys_info.vel = vec3d{{{1.0f, 2.0f, 3.0f}}};
    // Mass and velocity stand for the whole record. The last row shows that hitpoints are stored
    // as given, even below zero.
    run_cases({
        {"a2.Physics = a1.Physics return a2.Physics.Mass, a2.Physics.Velocity", "123, (1 2 3)", {}},
        {"return a2.Physics:isValid(), a2.HitpointsLeft > 0", "true, true", {}},
        {"a2.HitpointsLeft = -50 return a2.HitpointsLeft", "-50", {}},
    });
    EXPECT_EQ(a2->phys_info.mass, 123.0f);
}

// Cargo 1 is the 20-unit sample box: a ray along its own x axis from 50 units
// before its centre to 50 beyond meets the face at x = -10 after 40 units.
TEST_F(ScriptObject, RaysHitTheBoxAtItsNearFace)
{
    object* cargo = GameHarness::ship_object("Cargo 1");
    vec3d start;
    vec3d end;
    // The ray is built from the box's own position and right vector, so the local hit point and
    // the distance don't depend on how the mission places or turns it.
    vm_vec_scale_add(&start, &cargo->pos, &cargo->orient.rvec, -50.0f);
    vm_vec_scale_add(&end, &cargo->pos, &cargo->orient.rvec, 50.0f);
    set_vector("s", start);
    set_vector("e", end);
    vec3d world_hit;
    vm_vec_scale_add(&world_hit, &cargo->pos, &cargo->orient.rvec, -10.0f);

    EXPECT_EQ(run("local p, info = cargo:checkRayCollision(s, e, true) return p, info"), "(-10 0 0), collision_info");
    // hit and ci become globals because the later snippets go on asking the same collision.
    // Without the third argument the point is in world coordinates.
    run("local p, info = cargo:checkRayCollision(s, e) hit, ci = p, info");
    EXPECT_EQ(run("return hit"), vector_text(world_hit));
    // The ray starts 50 units out and the face is 10 from the centre, hence 40. A ray of no length
    // and an object without a model give no results and no report. A missing argument is reported,
    // and its count includes the handle itself: cargo and s are the two it had.
    run_cases({
        {"return ci:isValid(), ci:getCollisionDistance()", "true, 40", {}},
        {"return ci:getCollisionPoint(true), ci:getCollisionNormal(true)", "(-10 0 0), (-1 0 0)", {}},
        {"return ci.Model:isValid(), ci.Model.Filename", "true, 'box.pof'", {}},
        {"return cargo:checkRayCollision(s, s)", "", {}},
        {"return wp:checkRayCollision(s, e)", "", {}},
        {"return cargo:checkRayCollision(s)", "",
            {"Not enough arguments for 'checkRayCollision' - need 3, had 2. If you are using objects or handles, make "
             "sure that you are using \":\" to access member functions, rather than \".\""}},
    });

    // Turning the box turns the world normal, not the stored point.
    const std::string point_before = run("return ci:getCollisionPoint()");
    // Point and normal are read before the turn, so that afterwards one must differ and the other
    // must not.
    const std::string normal_before = run("return ci:getCollisionNormal()");
    const matrix saved = cargo->orient;
    const angles quarter_turn{0.0f, 0.0f, PI_2};
    vm_matrix_from_angles(&cargo->orient, &quarter_turn);
    const std::string normal_after = run("return ci:getCollisionNormal()");
    // Guards the test itself: if the turn left the normal alone, the comparison with the expected
    // value would prove nothing.
    EXPECT_NE(normal_after, normal_before);
    vec3d expected;
    const vec3d local_normal{{{-1.0f, 0.0f, 0.0f}}};
    // Takes the local normal (-1 0 0) into world axes with the box's new orientation. This shows
    // that the handle keeps the normal in local form and turns it when asked.
    vm_vec_rotate_transposed(&expected, &local_normal, &cargo->orient);
    EXPECT_EQ(normal_after, vector_text(expected));
    EXPECT_EQ(run("return ci:getCollisionPoint()"), point_before);
    cargo->orient = saved;
}

// A piece of the gunship's turret base (a unit box) is tested alone: a ray
// through the piece meets the base's face, not the wedge's hull that the whole
// model would put there.
TEST_F(ScriptObject, RaysTestADebrisPieceOnlyAgainstItsSubmodel)
{
    object* gunship = GameHarness::ship_object("Gunship");
    // The debris is made from the model of the gunship's class, so the submodel number found below
    // belongs to that same model.
    const int model_num = Ship_info[Ships[gunship->instance].ship_info_index].model_num;
    const polygon_model* pm = model_get_by_id(model_num);
    ASSERT_NE(pm, nullptr);
    int base = -1;
    for (int i = 0; i < pm->n_models; ++i) {
        if (std::strcmp(pm->submodel[i].name, "turret01") == 0) {
            base = i;
        }
    }
    // Without the named submodel base stays -1, and a spawn with that number would not test a
    // single piece.
    ASSERT_GE(base, 0);
    const vec3d at{{{500.0f, 0.0f, 500.0f}}};
    object* piece = debris_spawn(gunship, model_num, base, &at, nullptr, true, 0.0f);
    ASSERT_NE(piece, nullptr);
    obj_commit_created_objects();
    set_object("piece", piece);
    vec3d start;
    vec3d end;
    vm_vec_scale_add(&start, &piece->pos, &piece->orient.rvec, -50.0f);
    vm_vec_scale_add(&end, &piece->pos, &piece->orient.rvec, 50.0f);
    set_vector("s", start);
    set_vector("e", end);
    // The unit box reaches 0.5 from its centre, so a ray begun 50 units away meets it after 49.5.
    // Just the first seven characters of the text are compared, as slot and signature follow them.
    run_cases({
        {"return piece:getBreedName(), tostring(piece):sub(1, 7)", "'Debris', 'Object '", {}},
        {"local p, ci = piece:checkRayCollision(s, e, true) return p, ci:getCollisionDistance()", "(-0.5 0 0), 49.5",
            {}},
    });
}

TEST_F(ScriptObject, RaysSkipObjectsWithoutAModel)
{
    object* point = make_point(vmd_zero_vector);
    ASSERT_NE(point, nullptr);
    set_object("p", point);
    // The ray runs straight through the point's position, so an empty result is owed to the
    // object's type and not to a miss.
    set_vector("s", vec3d{{{-50.0f, 0.0f, 0.0f}}});
    set_vector("e", vec3d{{{50.0f, 0.0f, 0.0f}}});
    for (int type : {OBJ_FIREBALL, OBJ_JUMP_NODE, OBJ_POINT}) {
        SCOPED_TRACE(type);
        // One object is retagged for each type in turn, which spares creating a real fireball or
        // jump node; the handle p stays valid throughout.
        point->type = static_cast<sbyte>(type);
        EXPECT_EQ(run("return p:checkRayCollision(s, e)"), "");
    }
    point->type = OBJ_POINT;
}

TEST_F(ScriptObject, MoveCallbacksRunAroundEachMoveOfTheirObject)
{
    object* a2 = GameHarness::ship_object("Alpha 2");
    // The ship needs real motion, since the callbacks tell before from after by comparing Position
    // with LastPosition. Const_vel with equal actual and desired velocity keeps it moving from
    // frame to frame.
    a2->phys_info.vel = vec3d{{{0.0f, 0.0f, 30.0f}}};
    a2->phys_info.desired_vel = a2->phys_info.vel;
    a2->phys_info.flags |= Physics::Const_vel;
    // Each callback notes its tag, the object's kind and whether the two positions are equal. One
    // function is registered twice to show that hooks are not merged.
    run("calls = {} "
        "local function note(tag) return function(o) "
        "  calls[#calls + 1] = tag .. ':' .. o:getBreedName() .. ':' .. "
        "    tostring(tostring(o.Position) == tostring(o.LastPosition)) "
        "end end "
        "a2:addPreMoveHook(note('pre')) a2:addPostMoveHook(note('post')) "
        "twice = note('twice') a2:addPreMoveHook(twice) a2:addPreMoveHook(twice)");
    EXPECT_TRUE(m_reports.take().empty());
    m_game.step();
    // Hooks run in the order they were added. Before the move both positions agree (true), after
    // it they differ (false). That is four calls a frame, so the count goes 4, 8, 12 over the
    // three steps.
    EXPECT_EQ(run("return table.concat(calls, ' ')"), "'pre:Ship:true twice:Ship:true twice:Ship:true post:Ship:false'");
    m_game.step();
    EXPECT_EQ(run("return #calls"), "8");

    // A failing callback is reported and the frame goes on.
    run("a1:addPreMoveHook(function() error('bad callback') end)");
    m_game.step();
    EXPECT_EQ(run("return #calls"), "12");
    const std::vector<std::string> reports = m_reports.take();
    // Exactly one report: the failing hook ran once in this frame, and Alpha 2's four calls still
    // came through.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("bad callback"), std::string::npos) << reports[0];

    // Invalid arguments and handles are ignored silently.
    run_cases({
        {"return a2:addPreMoveHook(5)", "",
            {"addPreMoveHook: Argument 2 is an invalid type 'number'; function expected."}},
    });

    // Once the ship is gone and its slot reused, nothing is called.
    const int slot = OBJ_INDEX(a2);
    ASSERT_TRUE(m_game.destroy("Alpha 2"));
    m_game.step(2);
    ASSERT_EQ(Objects[slot].type, OBJ_NONE);
    reuse_slot_next(&Objects[slot]);
    object_flags flags;
    // The newcomer takes part in physics, so a hook left behind in the slot would have a chance to
    // run and be counted.
    flags.set(Object::Object_Flags::Physics);
    ASSERT_EQ(obj_create(OBJ_POINT, -1, -1, nullptr, &vmd_zero_vector, 1.0f, flags), slot);
    EXPECT_TRUE(Objects[slot].pre_move_hooks.empty());
    EXPECT_TRUE(Objects[slot].post_move_hooks.empty());
    // The list is emptied because Alpha 2 may have added calls during the steps in which it died.
    run("calls = {}");
    m_game.step(2);
    EXPECT_EQ(run("return #calls"), "0");
    // Only Alpha 1's failing callback is still called, once a frame.
    for (const std::string& report : m_reports.take()) {
        EXPECT_NE(report.find("bad callback"), std::string::npos) << report;
    }
}

// Every field but the mass: a mass is positive, or the assignment is refused.
TEST_F(ScriptObject, PhysicsFieldsAreStoredUncheckedButTheMass)
{
    object* a2 = GameHarness::ship_object("Alpha 2");
    a2->phys_info.vel = vec3d{{{1.0f, 2.0f, 3.0f}}};
    // The handle is kept in a global and used by all the cases, so each row starts from the values
    // the one before it stored.
    run("ph = a2.Physics");
    // Refusals come in two kinds. A wrong type is reported, while a number that is no usable mass
    // (negative, zero, 0/0, infinite) is dropped in silence and 7 stays. For Velocity nil is
    // silent and a number is reported. In the last row ph.isValid(1) adds no result, so only
    // isGliding's false is seen.
    run_cases({
        {"ph.Mass = 7 ph.Mass = nil return ph.Mass", "7", {"Mass: Argument 2 is an invalid type 'nil'; number expected"}},
        {"ph.Velocity = nil return ph.Velocity", "(1 2 3)", {}},
        {"ph.Velocity = 5 return ph.Velocity", "(1 2 3)",
            {"Velocity: Argument 2 is an invalid type 'number'; type 'vector' expected"}},
        {"ph.ForwardThrust = 5 return ph.ForwardThrust", "5", {}},
        {"ph.Mass = -3 return ph.Mass, ph.getSpeed(5)", "7, 0",
            {"getSpeed: Argument 1 is an invalid type 'number'; type 'physics' expected"}},
        {"ph.Mass = 0 ph.Mass = 0/0 ph.Mass = math.huge ph.Mass = -math.huge return ph.Mass", "7", {}},
        {"ph.Mass = 0.5 return ph.Mass", "0.5", {}},
        {"ph.VelocityMax = ph.Velocity return ph.VelocityMax, ph.VelocityDesired == nil", "(1 2 3), false", {}},
        {"return ph:isGliding(), ph.isValid(1)", "false",
            {"isValid: Argument 1 is an invalid type 'number'; type 'physics' expected"}},
    });
    EXPECT_EQ(a2->phys_info.forward_thrust, 5.0f);

    // The bits alone: no afterburner on the gunship's class, forced glide.
    run("gp = gunship.Physics");
    object* gunship = GameHarness::ship_object("Gunship");
    EXPECT_EQ(run("gp.AfterburnerActive = true return gp.AfterburnerActive, gp:isAfterburnerActive()"),
        "true, true");
    // The script's setter has to reach the flag in the record itself, not just its own getter.
    EXPECT_NE(gunship->phys_info.flags & Physics::Afterburner_on, 0u);
    EXPECT_EQ(run("gp.AfterburnerActive = nil return gp:isAfterburnerActive()"), "false");
    // Gliding is cleared while Force_glide is set, so a true answer can only come from the forced
    // bit.
    gunship->phys_info.flags = (gunship->phys_info.flags & ~static_cast<std::uint32_t>(Physics::Gliding)) |
                               Physics::Force_glide;
    EXPECT_EQ(run("return gp:isGliding()"), "true");
}

TEST_F(ScriptObject, WhacksHitTheObjectsPositionPlusTheOffsetInWorldAxes)
{
    object* a2 = GameHarness::ship_object("Alpha 2");
    a2->phys_info.flags &= ~static_cast<std::uint32_t>(Physics::No_speed_limit);
    // The snapshot is taken after the flag is cleared, so that every trial starts from the same
    // record, without the flag.
    const physics_record before = a2->phys_info;
    // Puts the record back, runs one whack and writes its result with the velocity and rotation
    // that follow, so two ways of hitting the ship can be compared as plain text.
    const auto outcome = [&](const std::string& call) {
        a2->phys_info = before;
        // The snippet runs in a statement of its own, because the velocities below must be read
        // after it; inside one long expression that order would not be certain.
        std::string result = run(call);
        return result + " " + number_text(a2->phys_info.vel.x) + " " + number_text(a2->phys_info.vel.y) + " " +
               number_text(a2->phys_info.vel.z) + " " + number_text(a2->phys_info.rotvel.x) + " " +
               number_text(a2->phys_info.rotvel.y) + " " + number_text(a2->phys_info.rotvel.z);
    };
    set_vector("imp", vec3d{{{1000.0f, 0.0f, 0.0f}}});
    set_vector("off", vec3d{{{0.0f, 0.0f, 10.0f}}});
    const std::string plain = outcome("return a2.Physics:applyWhack(imp)");
    EXPECT_EQ(plain, outcome("return a2.Physics:applyWhackWorld(imp)"));
    EXPECT_EQ(plain.substr(0, 5), "true ");

    // (0, 0, 10) is 10 units along world z whatever the ship's orientation.
    const std::string offset = outcome("return a2.Physics:applyWhack(imp, off)");
    const vec3d ten_along_z{{{0.0f, 0.0f, 10.0f}}};
    vec3d world_point;
    vm_vec_add(&world_point, &a2->pos, &ten_along_z);
    set_vector("at", world_point);
    // With the ship unturned this alone wouldn't tell world axes from the ship's own. The same
    // comparison after the turn below does.
    EXPECT_EQ(offset, outcome("return a2.Physics:applyWhackWorld(imp, at)"));
    EXPECT_NE(offset, plain) << "a hit off centre turns the ship";
    const angles turned{0.3f, 0.2f, 1.0f};
    vm_matrix_from_angles(&a2->orient, &turned);
    EXPECT_EQ(outcome("return a2.Physics:applyWhack(imp, off)"), outcome("return a2.Physics:applyWhackWorld(imp, at)"));
    EXPECT_EQ(run("return imp, off"), "(1000 0 0), (0 0 10)") << "the script's vectors stay";

    // The largest whack on a ship whose mass a script tried to make negative
    // slows its damping for the longest time and no longer.
    a2->phys_info = before;
    set_vector("huge", vec3d{{{1e38f, 1e38f, 1e38f}}});
    // The negative mass is refused, so the mass stays positive and the whack is computed with a
    // usable value even for this enormous impulse.
    EXPECT_EQ(run("local p = a2.Physics p.Mass = -1 return p.Mass > 0, p:applyWhack(huge)"), "true, true");
    EXPECT_NE(a2->phys_info.flags & Physics::Reduced_damp, 0u);
    EXPECT_LE(stamp_until(a2->phys_info.reduced_damp_stamp), 2000);
    EXPECT_GT(stamp_until(a2->phys_info.reduced_damp_stamp), 0);

    // A handle kept past the ship's death gives every error value.
    run("ph = a2.Physics");
    ASSERT_TRUE(m_game.destroy("Alpha 2"));
    m_game.step(2);
    run_cases({
        {"return ph:isValid(), ph.Mass, ph.Velocity, ph.AfterburnerActive, ph:getSpeed()",
            "false, 0, (0 0 0), false, 0", {}},
        {"return ph:applyWhack(imp), ph:applyWhackWorld(imp), ph:isGliding()", "false, false, false", {}},
        {"ph.Mass = 5 return ph.Mass", "0", {}},
    });
}

TEST_F(ScriptObject, ShieldSegmentsByNumberTextAndEnumeration)
{
    object* a2 = GameHarness::ship_object("Alpha 2");
    ship& shipp = Ships[a2->instance];
    // 400 over four quadrants limits each to 100. The recharge factor of 0.5 scales what
    // CombinedMax reports: 400 * 0.5 = 200.
    shipp.ship_max_shield_strength = 400.0f;
    shipp.max_shield_recharge = 0.5f;
    a2->shield_quadrant = {10.0f, 20.0f, 30.0f, 40.0f};
    run("sh = a2.Shields");
    // Keys 1 to 4 are right, front, back and left, and NONE is the sum. 2.7 counts as 2 and ' 3'
    // as 3, but a constant's name as text finds nothing. Writing 1000 is cut to 100, making the
    // sum 100 + 20 + 30 + 40 = 190. Bad keys and negative values change nothing. Setting the sum
    // to 80 spreads it evenly, 20 to each.
    run_cases({
        {"return #sh, sh[1], sh[SHIELD_RIGHT], sh[2], sh[SHIELD_FRONT]", "4, 10, 10, 20, 20", {}},
        {"return sh[SHIELD_BACK], sh[SHIELD_LEFT], sh[NONE], sh.CombinedLeft", "30, 40, 100, 100", {}},
        {"return sh['2'], sh[2.7], sh[' 3'], sh[0], sh[5], sh['SHIELD_FRONT'], sh[-1]", "20, 20, 30, 0, 0, 0, 0", {}},
        {"return sh[ALPHABLEND_FILTER]", "0", {}},
        {"sh[1] = 1000 return sh[1]", "100", {}},
        {"sh[5] = 50 sh[0] = 50 sh[2] = -4 return sh[2], sh.CombinedLeft", "20, 190", {}},
        {"sh.CombinedLeft = -1 return sh.CombinedLeft", "190", {}},
        {"sh.CombinedLeft = 0 return sh.CombinedLeft, sh[1]", "0, 0", {}},
        {"sh[NONE] = 80 return sh[3], sh.CombinedLeft", "20, 80", {}},
        {"return sh.CombinedMax", "200", {}},
        {"sh.CombinedMax = 300 return sh.CombinedMax, sh.CombinedLeft", "150, 80", {}},
        {"sh.CombinedMax = -1 return sh.CombinedMax", "150", {}},
        {"return sh:isValid(), sh.isValid(a2)", "true",
            {"Argument 1 is the wrong type of userdata; 'ship' given, but 'shields' expected"}},
    });
    // CombinedMax = 300 is stored as the full strength, while the script reads it back as 150
    // because of the recharge factor.
    EXPECT_EQ(shipp.ship_max_shield_strength, 300.0f);

    // A ship without shields reads 0 whatever is stored.
    a2->flags.set(Object::Object_Flags::No_shields);
    // The quadrants still hold 20 each at this point, so the zeros come from the flag and not from
    // empty shields.
    EXPECT_EQ(run("return sh[1], sh[NONE], sh.CombinedLeft"), "0, 0, 0");
    a2->flags.remove(Object::Object_Flags::No_shields);

    ASSERT_TRUE(m_game.destroy("Alpha 2"));
    m_game.step(2);
    // For a dead ship the length is -1, which a script can tell from a real count of quadrants.
    EXPECT_EQ(run("return #sh, sh[1], sh.CombinedLeft, sh.CombinedMax, sh:isValid()"), "-1, 0, 0, 0, false");
}

// Builds on the object fixture, whose ship globals also serve here as values of the wrong type.
class ScriptModel : public ScriptObject {
protected:
    // The id must belong to a loaded model, as the handle is built from the model record found
    // through it.
    void set_model(const char* global, int model_num)
    {
        ade_args_push(L, "o", l_Model().wrap_value(model_h(model_get_by_id(model_num))));
        lua_setglobal(L, global);
    }
};

TEST_F(ScriptModel, AnUnloadedModelsHandleGivesErrorValuesEvenWhenItsSlotIsReused)
{
    const int id = model_load_file("subspacenode.pof");
    ASSERT_GE(id, 0);
    set_model("m", id);
    EXPECT_EQ(run("return m:isValid(), m.Filename, m.Textures"), "true, 'subspacenode.pof', modeltextures_h");
    model_unload_slot(id, true);
    // The array types hang on the same model: m.Textures still returns a handle, but an invalid
    // one, and the write to Mass is dropped.
    run_cases({
        {"return m:isValid(), m.Radius, m.Mass, m.Filename, m.BoundingBoxMin", "false, 0, 0, '', (0 0 0)", {}},
        {"return m.MomentOfInertia, m.Textures", "[1 0 0 0 1 0 0 0 1], modeltextures_h invalid", {}},
        {"m.Mass = 5 return m.Mass", "0", {}},
    });
    const int again = model_load_file("subspacenode.pof");
    ASSERT_GE(again, 0);
    // The slot is the id's remainder by MAX_POLYGON_MODELS. Loading again gives a new id with the
    // same remainder, and that difference is how the old handle knows it is not meant.
    EXPECT_NE(again, id);
    EXPECT_EQ(again % MAX_POLYGON_MODELS, id % MAX_POLYGON_MODELS) << "the same slot";
    set_model("n", again);
    EXPECT_EQ(run("return m:isValid(), n:isValid()"), "false, true");
    model_unload_slot(again, true);
}

TEST_F(ScriptModel, FieldsOfAModel)
{
    const int id = model_load_file("subspacenode.pof");
    ASSERT_GE(id, 0);
    polygon_model* pm = model_get_by_id(id);
    set_model("m", id);
    // Set directly in the record, so the stored corners don't follow yet. The script's write to
    // BoundingBoxMax is what has to bring them into line.
    pm->bbox_min = vec3d{{{1.0f, 2.0f, 3.0f}}};
    pm->bbox_max = vec3d{{{4.0f, 5.0f, 6.0f}}};
    set_vector("top", vec3d{{{4.0f, 5.0f, 7.0f}}});
    // Longer than the name field can hold: 63 characters remain of the 70.
    const std::string seventy(70, 'x');
    // Radius takes -2 unchecked. Assigning one of the array members copies nothing and is reported
    // as incomplete, yet the member can still be read afterwards. isValid on a ship's value is
    // reported and returns no result.
    run_cases({
        {"m.BoundingBoxMax = top return m.BoundingBoxMax, m.BoundingBoxMin", "(4 5 7), (1 2 3)", {}},
        {("m.Filename = '" + seventy + "' return #m.Filename").c_str(), "63", {}},
        {"m.Filename = 'node.pof' return m.Filename", "'node.pof'", {}},
        {"m.Mass = 12.5 m.Radius = -2 return m.Mass, m.Radius", "12.5, -2", {}},
        {"m.MomentOfInertia = m.MomentOfInertia return m.MomentOfInertia == nil", "false", {}},
        {"m.Textures = m.Textures return m.Textures", "modeltextures_h",
            {"Attempt to use Incomplete Feature: Modeltextures copy"}},
        {"m.Thrusters = m.Thrusters m.Eyepoints = m.Eyepoints m.Dockingbays = m.Dockingbays", "",
            {"Attempt to use Incomplete Feature: Thrusters copy", "Attempt to use Incomplete Feature: Eyepoints copy",
                "Attempt to use Incomplete Feature: Docking bays copy"}},
        {"return m.isValid(a2)", "",
            {"Argument 1 is the wrong type of userdata; 'ship' given, but 'model' expected"}},
    });
    // Corner 0 is the minimum and corner 6 the maximum; 1 and 7 mix the two. The z of 7 comes from
    // the script's vector and not from the 6 set before, which proves that the corners were
    // computed again on assignment.
    const vec3d corners[4][2] = {{{{{1, 2, 3}}}, pm->bounding_box[0]}, {{{{4, 2, 3}}}, pm->bounding_box[1]},
        {{{{4, 5, 7}}}, pm->bounding_box[6]}, {{{{1, 5, 7}}}, pm->bounding_box[7]}};
    for (const auto& corner : corners) {
        EXPECT_EQ(corner[0].x, corner[1].x);
        EXPECT_EQ(corner[0].y, corner[1].y);
        EXPECT_EQ(corner[0].z, corner[1].z);
    }
    EXPECT_EQ(std::string(pm->filename), "node.pof");
    EXPECT_EQ(pm->mass, 12.5f);
    // The record was altered by the test, so it is unloaded and a later load has to read the file
    // again.
    model_unload_slot(id, true);
}

} // namespace
