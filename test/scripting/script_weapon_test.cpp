// The weapon, beam, asteroid and debris handles through a real Lua state on
// the harness's fixture mission, with the Raider arrived and a second gunship
// added: shots and a beam of the Gunship's turret, an arming seeker, an
// asteroid of a small field and pieces of the Gunship. Script errors are
// answered and kept for the tests.
#include "lua_error_capture.h"
#include "script_chunk.h"
#include "script_world.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/collision_info.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua/LuaUtil.h"

#include "game_harness.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "model/model.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::GameHarness;

using scripting_test::chunk_handle_type;
using scripting_test::chunk_payload;
using scripting_test::described_number;
using scripting_test::described_plain;
using scripting_test::described_vector;
using scripting_test::mission_with_second_gunship;
using scripting_test::new_api_state;
using scripting_test::reuse_slot_next;
using scripting_test::run_described;

namespace {

// An aspect seeker that arms half a second after launch and only within 30
// metres of the point it homes on.
const char* const Seeker_table = "#Secondary Weapons\n"
                                 "$Name: Armed Seeker\n"
                                 "@Laser Bitmap: viper\n"
                                 "$Mass: 8.0\n"
                                 "$Velocity: 50.0\n"
                                 "$Fire Wait: 1.0\n"
                                 "$Damage: 50\n"
                                 "$Arm time: 0.5\n"
                                 "$Arm radius: 30.0\n"
                                 "$Lifetime: 20.0\n"
                                 "$Homing: YES\n"
                                 "+Type: ASPECT\n"
                                 "+Turn Time: 1.0\n"
                                 "+View Cone: 360.0\n"
                                 "#End\n";

// The expected text is matched whole against what run() returns, so a chunk with three results
// needs three descriptions joined by ", ". A chunk may assign first and read back in its return,
// which shows the value that held after the last assignment.
struct lua_case {
    std::string chunk;
    std::string expected;
};

// Base fixture for the weapon tests and, through inheritance, for beams, asteroids and debris.
// Objects are reached in two ways: as Lua globals from the chunks, and as C++ pointers or records
// that show what an assignment really stored. Derived fixtures run this SetUp first, because they
// need its Lua state, ships and turret.
class ScriptWeapons : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Put in place before start(), so that the seeker class is there when fire() looks it up
        // by name.
        m_game.put_file("data/tables/seeker-wep.tbm", Seeker_table);
        ASSERT_TRUE(m_game.start(mission_with_second_gunship())) << m_game.load_log();
        ASSERT_TRUE(m_game.arrive("Raider"));
        m_game.step();
        // Script errors are answered by the capture (the harness puts the
        // switch back when it goes).
        Cmdline_noninteractive = false;
        // A state made anew for each test, so globals set by one chunk last through that test and
        // no further.
        L = new_api_state();
        // Short Lua names for the mission's ships. The chunks below use these globals, so renaming
        // one here breaks their text without a compile error.
        const struct {
            const char* global;
            const char* ship;
        } ships[] = {{"gunship", "Gunship"}, {"g2", "Gunship 2"}, {"raider", "Raider"}, {"a2", "Alpha 2"}};
        for (const auto& s : ships) {
            ASSERT_NE(obj(s.ship), nullptr) << s.ship;
            set_object(s.global, obj(s.ship));
        }
        // A handle of the ship type that names no object. Its type is accepted where a ship is
        // asked for, so it exercises the "object is gone" path without a type report.
        ade_args_push(L, "o", l_Ship().wrap_value(object_handle()));
        lua_setglobal(L, "dead");
        // An ASSERT inside a helper leaves just the helper; the wrapping macro makes SetUp stop as
        // well when the subsystem is not found.
        ASSERT_NO_FATAL_FAILURE(set_subsystem("turret", "Gunship", "turret01"));
        ASSERT_NO_FATAL_FAILURE(set_subsystem("radar", "Gunship", "radar"));
        ASSERT_NO_FATAL_FAILURE(set_subsystem("g2turret", "Gunship 2", "turret01"));
        ASSERT_NO_FATAL_FAILURE(set_subsystem("g2radar", "Gunship 2", "radar"));
        // The subsystem behind the Lua global "turret", kept as a pointer because fire() and the
        // beam request take it directly.
        m_turret = subsystem("Gunship", "turret01");
        ASSERT_NE(m_turret, nullptr);
        // Drops whatever was reported while setting up, so the tests' counts and empty checks
        // start from nothing.
        m_reports.take();
    }
    // Runs before the members are destroyed, so the state closes, and finalizers of its values
    // run, while the game still exists. An override has to call this one, or the state stays open.
    void TearDown() override { lua_close(L); }

    static object* obj(const char* name) { return GameHarness::ship_object(name); }
    // Walks the ship's linked list from its first entry until the list head comes round again, and
    // returns the first name that matches regardless of ASCII case, or null when none does. The
    // ship must be in the mission, because its index goes straight into Ships.
    static ship_subsys* subsystem(const char* ship_name, const char* subsystem_name)
    {
        ship& s = Ships[GameHarness::ship_index(ship_name)];
        for (ship_subsys* ss = GET_FIRST(&s.subsys_list); ss != END_OF_LIST(&s.subsys_list); ss = GET_NEXT(ss)) {
            if (stricmp_ascii(ss->system_info->subobj_name, subsystem_name) == 0) {
                return ss;
            }
        }
        return nullptr;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. An unknown
    // name therefore fails the test but still hands the negative index back to the caller.
    static int weapon_class(const char* name)
    {
        const int index = weapon_info_lookup(name);
        EXPECT_GE(index, 0) << name;
        return index;
    }

    // The value gets the handle type that suits the object, so a ship can be passed where a ship
    // is wanted and an asteroid cannot. A null pointer is passed on as object number -1.
    void set_object(const char* global, const object* objp)
    {
        ade_args_push(L, "o", ade_object_value_for_object(objp != nullptr ? OBJ_INDEX(objp) : -1));
        lua_setglobal(L, global);
    }
    // The handle pairs the subsystem with its ship's object, and both must belong together:
    // describe() takes the ship's name from the one and the subsystem's name from the other.
    void set_subsystem(const char* global, const char* ship_name, const char* subsystem_name)
    {
        ship_subsys* ss = subsystem(ship_name, subsystem_name);
        ASSERT_NE(ss, nullptr) << ship_name << " " << subsystem_name;
        ade_args_push(L, "o", l_Subsystem().wrap_value(ship_subsys_handle(obj(ship_name), ss)));
        lua_setglobal(L, global);
    }
    void set_vector(const char* global, const vec3d& v)
    {
        ade_args_push(L, "o", l_Vector().wrap_value(v));
        lua_setglobal(L, global);
    }
    // Wraps the payload as given, with no range check. The tests rely on that to hand scripts
    // indexes outside a table, such as -1 or weapon_info_size(), which is one past the last class.
    template <typename Payload>
    void set_value(const char* global, const ade_obj<Payload>& type, const Payload& value)
    {
        ade_args_push(L, "o", type.wrap_value(value));
        lua_setglobal(L, global);
    }

    // A shot of the class fired by the parent (through the turret, when
    // given) from above the parent, flying along +z; its object, made a
    // global of that name.
    object* fire(const char* global, const char* class_name, const char* parent, ship_subsys* turret = nullptr)
    {
        // The start point is the parent's position raised by 40 on y. The collision test places
        // its target by this same offset, so changing it here would make that shot miss.
        const object* parent_obj = obj(parent);
        const vec3d pos = {{{parent_obj->pos.x, parent_obj->pos.y + 40.0f, parent_obj->pos.z}}};
        const int objnum = weapon_create(&pos, nullptr, weapon_class(class_name), OBJ_INDEX(parent_obj), -1, false,
            false, 0.0f, turret);
        // A failed creation is recorded here and returned as null, so callers still check the
        // pointer before they use it.
        EXPECT_GE(objnum, 0) << class_name;
        if (objnum < 0) {
            return nullptr;
        }
        // The turret's firing code names itself in the shot.
        Weapons[Objects[objnum].instance].turret = turret;
        // Commits the new object at once, so a test can use the shot without stepping a frame
        // first.
        obj_commit_created_objects();
        set_object(global, &Objects[objnum]);
        // Points at a slot of the Objects array, not at something owned by the shot. The address
        // stays good after the shot is gone, which is how tests can see the slot's type turn to
        // OBJ_NONE.
        return &Objects[objnum];
    }
    // Meaningful while the object is a weapon: instance is an index into the array that belongs to
    // the object's type.
    static weapon& weapon_at(const object* objp) { return Weapons[objp->instance]; }

    // Runs the chunk; its results, each described, joined by ", ".
    std::string run(const std::string& chunk)
    {
        return run_described(L, chunk, [this](int index) { return describe(index); });
    }
    // The cases run in order on one Lua state and one set of game objects, so a case may depend on
    // what the one before it stored. A mismatch is recorded and the rest still run.
    void run_cases(const std::vector<lua_case>& cases)
    {
        for (const lua_case& c : cases) {
            EXPECT_EQ(run(c.chunk), c.expected) << c.chunk;
        }
    }

    // Validity is asked first, because the pointer of a stale handle may lead to an emptied or
    // reused slot. Ships are told by name, other objects by number, so a weapon in slot 57 ends up
    // as "weapon:57".
    static std::string object_text(const object_handle& h)
    {
        if (!h.is_valid()) {
            return "invalid";
        }
        if (h.objp->type == OBJ_SHIP) {
            return Ships[h.objp->instance].ship_name;
        }
        return std::to_string(OBJ_INDEX(h.objp));
    }
    // Turns one stack value into text: plain values first, then handles by type name. The type
    // name must be settled before the payload is read, since each branch names the payload's C++
    // type by hand; a type listed in the wrong branch would have its bytes read as something else.
    std::string describe(int index)
    {
        if (const std::string plain = described_plain(L, index); !plain.empty()) {
            return plain;
        }
        const std::string type = chunk_handle_type(L, index);
        if (type == "vector") {
            return described_vector(chunk_payload<vec3d>(L, index));
        }
        // These six types share one payload. The prefix comes from the handle's type, not from the
        // object, so an empty target reads "object:invalid" while a set one may read
        // "ship:Raider".
        if (type == "object" || type == "ship" || type == "weapon" || type == "beam" || type == "asteroid" ||
            type == "debris") {
            return type + ":" + object_text(chunk_payload<object_handle>(L, index));
        }
        // Gives the owner as well as the subsystem, as in "subsystem:Gunship 2/turret01", because
        // both gunships have subsystems of the same names.
        if (type == "subsystem") {
            const auto h = chunk_payload<ship_subsys_handle>(L, index);
            if (!h.isValid()) {
                return "subsystem:invalid";
            }
            return "subsystem:" + std::string(Ships[h.objp->instance].ship_name) + "/" + h.ss->system_info->subobj_name;
        }
        // The payload is a plain index and is printed unchecked, so an error value shows as
        // "weaponclass:-1".
        if (type == "weaponclass" || type == "team" || type == "shipclass") {
            return type + ":" + std::to_string(chunk_payload<int>(L, index));
        }
        if (type == "collision_info") {
            // Not copied out: the payload has a destructor-free copy, but its
            // validity flag is all a result here needs.
            return std::string("collision_info:") +
                   (static_cast<const collision_info_h*>(lua_touserdata(L, index))->is_valid ? "valid" : "invalid");
        }
        // Handles without a branch above show their type name alone; a value that is no handle
        // shows Lua's name for its type.
        return type.empty() ? lua_typename(L, lua_type(L, index)) : type;
    }

    // Declared first and so destroyed last, after the report capture below has gone.
    GameHarness m_game;
    // Collects the reports of script errors. take() hands over those gathered so far and empties
    // the store, so each check covers what happened since the previous take().
    scripting_test::LuaErrorCapture m_reports;
    lua_State* L = nullptr;
    // Not owned: it points into the Gunship's own list of subsystems.
    ship_subsys* m_turret = nullptr;
};

// ---- Weapon ----

TEST_F(ScriptWeapons, AWeaponGoneWithItsObjectGivesTheErrorValues)
{
    object* shot = fire("w", "Turret Laser", "Gunship", m_turret);
    ASSERT_NE(shot, nullptr);
    // Read while the shot lives, so that the false and 0 further down are known to come from its
    // loss.
    EXPECT_EQ(run("return w:isValid(), w.LifeLeft > 0, w.ParentTurret"),
        "true, true, subsystem:Gunship/turret01");
    // The flag alone removes nothing; the object goes in the next frame, hence the step and the
    // check of the slot after it.
    shot->flags.set(Object::Object_Flags::Should_be_dead);
    m_game.step();
    ASSERT_EQ(shot->type, OBJ_NONE);
    // The parentheses around the last call cut its results to exactly one value, which is nil if
    // the function returns nothing. Without them a call with no results would add no text. The
    // third case also assigns to the lost weapon, which must pass without a report.
    run_cases({
        {"return w:isValid(), w.LifeLeft, w.FlakDetonationRange, w.DestroyedByWeapon, w.OverrideHoming",
            "false, 0, 0, false, false"},
        {"return w.Class, w.Team, w.Target, w.HomingObject, w.HomingSubsystem, w.ParentTurret",
            "weaponclass:-1, team:-1, object:invalid, object:invalid, subsystem:invalid, subsystem:invalid"},
        {"w.LifeLeft = 5 return w.HomingPosition, w:isArmed(true), (w:getCollisionInformation())",
            "(0 0 0), false, nil"},
    });
    EXPECT_TRUE(m_reports.take().empty());
}

// The cases pair a value that is taken with one that is refused and expect the first to remain:
// LifeLeft set to 3 and then to -1 still reads 3. Zero is accepted, so the limit lies just below
// it.
TEST_F(ScriptWeapons, PlainFieldsTakeOnlyUsableValues)
{
    object* shot = fire("w", "Turret Laser", "Gunship", m_turret);
    ASSERT_NE(shot, nullptr);
    weapon& wp = weapon_at(shot);
    const int laser = wp.weapon_info_index;
    // A second valid class, needed to tell an accepted assignment from one that was ignored.
    const int slug = weapon_class("Pulse Laser");
    set_value("laserclass", l_WeaponClass(), laser);
    set_value("otherclass", l_WeaponClass(), slug);
    set_value("noclass", l_WeaponClass(), -1);
    // The first index past the table. Together with -1 it covers both ends of the range; Num_iffs
    // does the same for teams below.
    set_value("pastclasses", l_WeaponClass(), weapon_info_size());
    set_value("hostile", l_Team(), 1);
    set_value("pastteams", l_Team(), Num_iffs);
    // Taken before the cases run, since it is what the refused team must leave in place. The
    // refused value is tried before the accepted one for the same reason.
    const std::string team = "team:" + std::to_string(wp.team);
    run_cases({
        {"w.LifeLeft = 3 w.LifeLeft = -1 return w.LifeLeft", "3"},
        {"w.LifeLeft = 0 return w.LifeLeft", "0"},
        {"w.FlakDetonationRange = 40 w.FlakDetonationRange = -2 return w.FlakDetonationRange", "40"},
        {"w.DestroyedByWeapon = true return w.DestroyedByWeapon", "true"},
        {"w.OverrideHoming = true return w.OverrideHoming", "true"},
        {"w.Team = pastteams return w.Team", team},
        {"w.Team = hostile return w.Team", "team:1"},
        // Classes past the table are never stored.
        {"w.Class = pastclasses w.Class = noclass return w.Class", "weaponclass:" + std::to_string(laser)},
        {"w.Class = otherclass return w.Class", "weaponclass:" + std::to_string(slug)},
    });
    // Looks at the weapon's record itself, so that a getter and setter that merely agree with each
    // other would not be enough.
    EXPECT_EQ(wp.weapon_info_index, slug);
    EXPECT_FLOAT_EQ(wp.det_range, 40.0f);
    EXPECT_TRUE(m_reports.take().empty());

    // A nil is no boolean: the reader reports it. The destroyed flag stays,
    // the override flag goes.
    EXPECT_EQ(run("w.DestroyedByWeapon = nil w.OverrideHoming = nil return w.DestroyedByWeapon, w.OverrideHoming"),
        "true, false");
    // Argument 2 because the weapon is argument 1 of an assignment and the new value follows it.
    EXPECT_EQ(m_reports.take(),
        (std::vector<std::string>{"DestroyedByWeapon: Argument 2 is an invalid type 'nil'; boolean expected",
            "OverrideHoming: Argument 2 is an invalid type 'nil'; boolean expected"}));
    EXPECT_EQ(wp.weapon_flags & WF_OVERRIDE_HOMING, 0);

    // Unreadable arguments: the report, then the error value.
    EXPECT_EQ(run("return w.isArmed(5), (w.getCollisionInformation())"), "false, nil");
    // Both calls use a dot and so pass no weapon. In the first, 5 lands in the weapon's place and
    // has the wrong type; in the second there is no argument to read, which gives the other
    // message.
    EXPECT_EQ(m_reports.take(),
        (std::vector<std::string>{"isArmed: Argument 1 is an invalid type 'number'; type 'weapon' expected",
            "Not enough arguments for 'getCollisionInformation' - need 1, had 0. If you are using objects or handles, "
            "make sure that you are using \":\" to access member functions, rather than \".\""}));
}

// A target is held as an object number and a signature, and it counts only while both fit the
// object in that slot. The steps build on one another: set, set again, slot changed under it,
// refused, cleared.
TEST_F(ScriptWeapons, TargetsFollowTheHomingRuleAndTheStoredSignature)
{
    object* seeker = fire("w", "Armed Seeker", "Gunship", m_turret);
    ASSERT_NE(seeker, nullptr);
    weapon& wp = weapon_at(seeker);
    object* raider = obj("Raider");
    EXPECT_EQ(run("w.Target = raider return w.Target, w.HomingObject"), "ship:Raider, ship:Raider");
    EXPECT_EQ(wp.target_num, OBJ_INDEX(raider));

    // The target again: the routine is not called (a lock would lengthen
    // the life again).
    const float life = wp.lifeleft;
    // A marker value. If it and the remaining life are the same afterwards, assigning the target
    // already held did no work.
    wp.nearest_dist = 5.0f;
    EXPECT_EQ(run("w.Target = raider w.HomingObject = raider return w.Target"), "ship:Raider");
    EXPECT_FLOAT_EQ(wp.lifeleft, life);
    EXPECT_FLOAT_EQ(wp.nearest_dist, 5.0f);

    // Another object in the target's slot is not the target.
    raider->signature += 1000;
    // The number still points to the Raider's slot, but the signature no longer fits. Putting it
    // back makes the target readable again without a new assignment, so the comparison happens at
    // reading and the stored target is not wiped.
    EXPECT_EQ(run("return w.Target"), "object:invalid");
    raider->signature -= 1000;
    EXPECT_EQ(run("return w.Target"), "ship:Raider");

    // A friendly ship is refused by the routine; nil clears the target.
    EXPECT_EQ(run("w.Target = g2 return w.Target"), "object:invalid");
    // The Raider is set once more first, because the refusal before it left no target for the nil
    // to clear.
    EXPECT_EQ(run("w.Target = raider w.Target = nil return w.Target"), "object:invalid");
    // Number and signature are both reset to -1. The beam tests expect 0 for a cleared signature,
    // so the two records do not share one empty value.
    EXPECT_EQ(wp.target_num, -1);
    EXPECT_EQ(wp.target_sig, -1);
    EXPECT_TRUE(m_reports.take().empty());
}

// The Raider gone, its slot empty: the seeker it fired is retargeted with no
// parent's rules, not with those of whatever the slot holds.
TEST_F(ScriptWeapons, ASeekerWhoseShooterIsGoneIsRetargetedWithoutIt)
{
    // Fired without a turret, so the shooting ship is the one link to a parent.
    object* seeker = fire("w", "Armed Seeker", "Raider");
    ASSERT_NE(seeker, nullptr);
    // Noted while the Raider is still there; afterwards its slot is looked at by this number.
    const int raider = OBJ_INDEX(obj("Raider"));
    ASSERT_TRUE(m_game.destroy("Raider"));
    m_game.step(2);
    // These two checks make sure the case is really reached: the slot is empty, yet the seeker
    // still carries its number as parent.
    ASSERT_EQ(Objects[raider].type, OBJ_NONE);
    ASSERT_EQ(seeker->parent, raider);
    EXPECT_EQ(run("w.Target = gunship return w.Target, w.HomingObject"), "ship:Gunship, ship:Gunship");
    EXPECT_EQ(run("w.Target = nil return w.Target"), "object:invalid");
}

// Homing object, homing subsystem and homing point are kept apart from the target. The steps share
// one seeker, so the expected values include what earlier assignments left behind.
TEST_F(ScriptWeapons, HomingSubsystemMovesTheHomingPointUnlessOfTheTarget)
{
    // The Raider's seeker, homing on friendly ships.
    object* seeker = fire("w", "Armed Seeker", "Raider");
    ASSERT_NE(seeker, nullptr);
    weapon& wp = weapon_at(seeker);
    vec3d turret_pos;
    // Worked out once and compared as text through the same formatting as the script's result. No
    // frame is stepped in this test, so the turret stays where it was.
    ASSERT_TRUE(subsystem_world_position(&turret_pos, obj("Gunship 2"), subsystem("Gunship 2", "turret01")));
    EXPECT_EQ(run("w.HomingSubsystem = g2turret return w.HomingObject, w.HomingSubsystem, w.HomingPosition"),
        "ship:Gunship 2, subsystem:Gunship 2/turret01, " + described_vector(turret_pos));
    EXPECT_EQ(wp.target_num, -1) << "the target is not the homing routine's business here";

    // Targeting the Gunship homes on it without a subsystem; a subsystem of
    // the target then changes nothing.
    EXPECT_EQ(run("w.Target = gunship return w.HomingObject, w.HomingSubsystem"), "ship:Gunship, subsystem:invalid");
    // The radar belongs to the Gunship, which is the target by now, so the assignment is ignored.
    // The point is still that of Gunship 2's turret: setting the target changed the homing object
    // but did not move the point.
    EXPECT_EQ(run("w.HomingSubsystem = radar return w.HomingSubsystem, w.HomingPosition"),
        "subsystem:invalid, " + described_vector(turret_pos));

    // Nil clears the homing object, the subsystem and the point together, while the target stays
    // the Gunship.
    EXPECT_EQ(run("w.HomingSubsystem = nil return w.HomingObject, w.HomingPosition, w.HomingSubsystem, w.Target"),
        "object:invalid, (0 0 0), subsystem:invalid, ship:Gunship");

    set_vector("v", vec3d{{{1.0f, 2.0f, 3.0f}}});
    // Here nil is a value to store and gives the null vector; the beam's LastShot, by contrast,
    // keeps its old vector on nil.
    run_cases({
        {"w.HomingPosition = v return w.HomingPosition", "(1 2 3)"},
        {"w.HomingPosition = nil return w.HomingPosition", "(0 0 0)"},
    });
    EXPECT_TRUE(m_reports.take().empty());
}

// The turret is read back with the ship it sits on, not with the shooter: a shot of Alpha 2 given
// a turret of Gunship 2 names Gunship 2.
TEST_F(ScriptWeapons, ParentTurretNamesTheTurretWithItsShip)
{
    ASSERT_NE(fire("p", "Pulse Laser", "Alpha 2"), nullptr);
    ASSERT_NE(fire("t", "Turret Laser", "Gunship", m_turret), nullptr);
    run_cases({
        {"return p.ParentTurret, t.ParentTurret", "subsystem:invalid, subsystem:Gunship/turret01"},
        {"p.ParentTurret = g2turret return p.ParentTurret", "subsystem:Gunship 2/turret01"},
        {"p.ParentTurret = nil return p.ParentTurret", "subsystem:invalid"},
    });
}

TEST_F(ScriptWeapons, ASeekerIsArmedOnlyWithinItsRadiusOfTheHomingPoint)
{
    object* seeker = fire("w", "Armed Seeker", "Gunship", m_turret);
    ASSERT_NE(seeker, nullptr);
    // Far beyond the seeker's arm radius of 30, wherever the shot has got to by then.
    set_vector("far", vec3d{{{5000.0f, 0.0f, 0.0f}}});
    EXPECT_EQ(run("w.Target = raider return w:isArmed(true)"), "false") << "before its arm time";
    // Mission time counts 65536 to the second, so 131072 would be 2.0 and the run would go on to
    // 2.6. The added 0.6 takes the seeker past its arm time of 0.5.
    m_game.run_until(static_cast<float>(m_game.mission_time()) / 65536.0f + 0.6f);
    // The argument true asks as if the target were hit and leaves out the radius, so the far point
    // gives true and false. With the weapon's own position as the point the distance is 0 and it
    // is armed. Clearing the homing subsystem also clears the homing object, which the last case
    // needs.
    run_cases({
        {"w.HomingPosition = far return w:isArmed(true), w:isArmed()", "true, false"},
        {"w.HomingPosition = w.Position return w:isArmed()", "true"},
        // No homing object: not armed, whatever the point.
        {"w.HomingSubsystem = nil w.HomingPosition = w.Position return w:isArmed(), w:isArmed(true)",
            "false, true"},
    });
}

TEST_F(ScriptWeapons, CollisionInformationIsTheHitTakenWhenItHappened)
{
    // Alpha 2, turned, in the way of the Raider's shot.
    object* target = obj("Alpha 2");
    const object* raider = obj("Raider");
    // A turned ship makes its local axes differ from the world's. With an unturned one both
    // normals would be equal and the check of the rotation would prove nothing.
    const euler_angles turn = {0.3f, 0.0f, 1.1f};
    vm_matrix_from_angles(&target->orient, &turn);
    // The shot starts 40 above the Raider and flies along +z, so the same height and 60 further on
    // lies in its path.
    target->pos = {{{raider->pos.x, raider->pos.y + 40.0f, raider->pos.z + 60.0f}}};
    object* shot = fire("w", "Pulse Laser", "Raider");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(run("return w:getCollisionInformation()"), "collision_info:invalid");

    // Filled by the hook at the first hit. While it is empty the frames go on, and once it is set
    // the hook does nothing more.
    std::string hit_seen;
    vec3d start_at_hit = vmd_zero_vector;
    // The shot holds its collision record just until it is removed, so the script has to ask for
    // it from within the frames. The Lua global ci then keeps the result. The hook captures locals
    // by reference, so frames must not be stepped after this test's scope ends.
    m_game.add_frame_hook("hit", [&](GameHarness&) {
        if (hit_seen.empty() && weapon_at(shot).collision_info != nullptr) {
            // Kept because the collision distance is measured from this point, and it could not be
            // read reliably once the shot is gone.
            start_at_hit = shot->last_pos;
            hit_seen = run("ci = w:getCollisionInformation() return ci");
        }
    });
    // Stops at the hit, or after 60 frames without one; in that case the text is still empty and
    // the next assertion fails instead of the loop running on.
    for (int i = 0; i < 60 && hit_seen.empty(); ++i) {
        m_game.step();
    }
    ASSERT_EQ(hit_seen, "collision_info:valid");
    ASSERT_EQ(shot->type, OBJ_NONE) << "the shot is gone; its copy stays";

    // Run directly instead of through run(), because distances and normals need a comparison with
    // a tolerance and not as text. The emptied stack puts the four results at 1 to 4.
    lua_settop(L, 0);
    ASSERT_EQ(luaL_dostring(L, "return ci:getCollisionDistance(), ci:getCollisionPoint(), ci:getCollisionNormal(), "
                               "ci:getCollisionNormal(true)"),
        0);
    ASSERT_EQ(lua_gettop(L), 4);
    const float distance = static_cast<float>(lua_tonumber(L, 1));
    const vec3d point = chunk_payload<vec3d>(L, 2);
    const vec3d world_normal = chunk_payload<vec3d>(L, 3);
    const vec3d local_normal = chunk_payload<vec3d>(L, 4);
    EXPECT_NEAR(distance, vm_vec_dist(&start_at_hit, &point), 1e-3f);
    EXPECT_GT(distance, 0.0f);
    vec3d expected_normal;
    // Takes the ship-local normal to world space independently of the script, with the hit ship's
    // orientation.
    vm_vec_rotate_transposed(&expected_normal, &local_normal, &target->orient);
    EXPECT_LT(vm_vec_dist(&world_normal, &expected_normal), 1e-5f) << "turned by the hit ship's orientation";
    // Makes sure the two normals really differ, so the check before it cannot pass without a
    // rotation.
    EXPECT_GT(vm_vec_dist(&world_normal, &local_normal), 0.1f);
}

// ---- Beam ----

class ScriptBeams : public ScriptWeapons {
protected:
    void SetUp() override
    {
        // First, because the request below needs the ships, the turret and the Lua state.
        ScriptWeapons::SetUp();
        beam_fire_request request;
        request.beam_info_index = weapon_class("Lance Beam");
        request.shooter = obj("Gunship");
        request.turret = m_turret;
        request.accuracy = 1.0f;
        // Above the Gunship, where its upward turret sees it.
        object* raider = obj("Raider");
        raider->pos = {{{request.shooter->pos.x, request.shooter->pos.y + 400.0f, request.shooter->pos.z}}};
        request.target = raider;
        request.fire_method = BeamFireMethod::Turret;
        // Gives the beam's object number, or a negative one when it could not be launched; the log
        // is then shown with the failure.
        const int objnum = beam_launch(&request);
        ASSERT_GE(objnum, 0) << m_game.read_new_log();
        obj_commit_created_objects();
        m_beam_obj = &Objects[objnum];
        set_object("b", m_beam_obj);
        m_reports.take();
    }
    // Looks the record up through the object at the time of the call, so use it while the beam
    // still exists.
    beam& bm() { return Beams[m_beam_obj->instance]; }

    // Points at the beam's slot in Objects, which can still be read after the beam has gone.
    object* m_beam_obj = nullptr;
};

TEST_F(ScriptBeams, CollisionsOfTheFrameByNumberFromOneToTen)
{
    // The collision entries are written by hand and no frame is stepped, so the values stay as set
    // until the chunks read them.
    beam& b = bm();
    b.f_collision_count = 2;
    b.f_collisions[0].c_objnum = OBJ_INDEX(obj("Raider"));
    b.f_collisions[0].cinfo.hit_world = vec3d{{{1.0f, 2.0f, 3.0f}}};
    b.f_collisions[0].cinfo.num_hits = 1;
    b.f_collisions[0].is_exit_collision = 0;
    b.f_collisions[1].c_objnum = OBJ_INDEX(obj("Alpha 2"));
    b.f_collisions[1].is_exit_collision = 1;
    // Left over from an earlier frame.
    b.f_collisions[2].c_objnum = OBJ_INDEX(obj("Gunship 2"));
    // Script numbers start at 1, so number 1 reads entry 0. Number 3 still gives Gunship 2
    // although the count is 2: the limit is the ten numbers, not the count. Numbers 0 and 11 give
    // the error values, and for isExitCollision() that is nil, which a script can tell from a real
    // false.
    run_cases({
        {"return b:getCollisionCount(), b:getCollisionObject(1), b:getCollisionObject(2), b:getCollisionObject(3)",
            "2, ship:Raider, ship:Alpha 2, ship:Gunship 2"},
        {"return b:getCollisionPosition(1), b:getCollisionPosition(0), b:getCollisionPosition(11)",
            "(1 2 3), (0 0 0), (0 0 0)"},
        {"return b:isExitCollision(1), b:isExitCollision(2), b:isExitCollision(0), (b:isExitCollision(11))",
            "false, true, nil, nil"},
        {"return b:getCollisionObject(11), b:getCollisionInformation(1), b:getCollisionInformation(11)",
            "object:invalid, collision_info:valid, collision_info:invalid"},
        {"return b:getCollisionInformation(1):getCollisionPoint()", "(1 2 3)"},
    });
    EXPECT_TRUE(m_reports.take().empty());
    // A text that is no number is reported once and gives the same null vector as a number out of
    // range.
    EXPECT_EQ(run("return b:getCollisionPosition('one')"), "(0 0 0)");
    EXPECT_EQ(m_reports.take().size(), 1u);
}

// An assignment is compared by the ship's signature alone, and one that matches the stored
// signature is skipped. The order of the steps matters, since each starts from the signature the
// previous one left.
TEST_F(ScriptBeams, TargetAndParentAssignmentsKeepOneSignatureEach)
{
    beam& b = bm();
    ship_subsys* g2_turret = subsystem("Gunship 2", "turret01");
    // Noted before the parent changes, to show later that the beam still holds the old one.
    const int gunship_sig = obj("Gunship")->signature;
    run_cases({
        {"return b.Target, b.ParentShip, b.ParentSubsystem", "ship:Raider, ship:Gunship, subsystem:Gunship/turret01"},
        {"b.TargetSubsystem = g2turret return b.Target, b.TargetSubsystem", "ship:Gunship 2, subsystem:Gunship 2/turret01"},
        // The stored signature names what is stored already, even another
        // subsystem of that ship.
        {"b.TargetSubsystem = g2radar b.Target = g2 return b.TargetSubsystem", "subsystem:Gunship 2/turret01"},
    });
    // Nil: no target object; the subsystem is kept without one.
    EXPECT_EQ(run("b.Target = nil return b.Target, b.TargetSubsystem"), "object:invalid, subsystem:invalid");
    // The pointer is still there although the script reads an invalid subsystem, because the
    // handle needs a target object too. Assigning nil to TargetSubsystem is what clears the
    // pointer.
    EXPECT_EQ(b.target_subsys, g2_turret);
    EXPECT_EQ(b.target_sig, 0);
    EXPECT_EQ(run("b.TargetSubsystem = nil return b.TargetSubsystem"), "subsystem:invalid");
    EXPECT_EQ(b.target_subsys, nullptr);

    // Another ship's turret moves the parent; the old parent's signature
    // stays, so the Gunship's own turret is then taken as stored already.
    EXPECT_EQ(run("b.ParentSubsystem = g2turret return b.ParentShip, b.ParentSubsystem"),
        "ship:Gunship 2, subsystem:Gunship 2/turret01");
    // This leftover signature decides the next step: it equals that of the Gunship, so assigning
    // the Gunship's turret is skipped and Gunship 2's turret remains. Assigning ParentShip to nil
    // resets it to 0.
    EXPECT_EQ(b.sig, gunship_sig);
    EXPECT_EQ(run("b.ParentSubsystem = turret return b.ParentSubsystem"), "subsystem:Gunship 2/turret01");
    run_cases({
        {"b.ParentShip = g2 return b.ParentShip", "ship:Gunship 2"},
        {"b.ParentShip = nil return b.ParentShip, b.ParentSubsystem", "object:invalid, subsystem:invalid"},
    });
    EXPECT_EQ(b.sig, 0);
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptBeams, ClassPointsAndDirections)
{
    beam& b = bm();
    const int lance = b.weapon_info_index;
    const int laser = weapon_class("Turret Laser");
    set_value("noclass", l_WeaponClass(), -1);
    set_value("pastclasses", l_WeaponClass(), weapon_info_size());
    set_value("laserclass", l_WeaponClass(), laser);
    set_vector("v", vec3d{{{4.0f, 5.0f, 6.0f}}});
    // Two different axes, so that swapped start and end directions would show.
    b.binfo.dir_a = vec3d{{{0.0f, 1.0f, 0.0f}}};
    b.binfo.dir_b = vec3d{{{1.0f, 0.0f, 0.0f}}};
    // Classes outside the table leave the Lance Beam in place. Nil leaves LastShot as it was, so
    // it still reads (4 5 6).
    run_cases({
        {"b.Class = noclass b.Class = pastclasses return b.Class", "weaponclass:" + std::to_string(lance)},
        {"b.Class = laserclass return b.Class", "weaponclass:" + std::to_string(laser)},
        {"b.LastShot = v b.LastShot = nil b.LastStart = v return b.LastShot, b.LastStart", "(4 5 6), (4 5 6)"},
        {"return b:getStartDirectionInfo(), b:getEndDirectionInfo()", "(0 1 0), (1 0 0)"},
    });
}

TEST_F(ScriptBeams, ABeamWhoseObjectIsGoneGivesTheErrorValues)
{
    beam_release(&bm());
    m_game.step();
    ASSERT_EQ(m_beam_obj->type, OBJ_NONE);
    // Kept in a variable because it runs twice: on the emptied slot and again after the slot has a
    // new object. Both must give the same error values.
    const char* chunk = "return b:isValid(), b:getCollisionCount(), b.LastShot, b:getStartDirectionInfo(), "
                        "b.Target, b:isExitCollision(1), b.Class";
    const std::string gone = "false, nil, (0 0 0), (0 0 0), object:invalid, nil, weaponclass:-1";
    EXPECT_EQ(run(chunk), gone);
    // The slot taken by another object.
    reuse_slot_next(m_beam_obj);
    const vec3d at = vmd_zero_vector;
    // The new object is a beam too, so its type cannot give the stale handle away. Its instance is
    // -1, so a handle wrongly taken as valid would lead outside the beam array.
    const int objnum = obj_create(OBJ_BEAM, -1, 0, nullptr, &at, 1.0f, object_flags());
    // Without the same slot the second run would merely repeat the first.
    ASSERT_EQ(objnum, OBJ_INDEX(m_beam_obj));
    EXPECT_EQ(run(chunk), gone);
}

// ---- Asteroid ----

class ScriptAsteroids : public ScriptWeapons {
protected:
    void SetUp() override
    {
        ScriptWeapons::SetUp();
        const int box = model_load_file("box.pof");
        ASSERT_GE(box, 0);
        // One asteroid class set up by hand. The box model goes into all its subtypes below, so
        // whichever subtype is spawned has a model.
        Asteroid_info.assign(1, asteroid_info());
        Asteroid_info[0].max_speed = 10.0f;
        Asteroid_info[0].hull_base = 100.0f;
        for (int& model : Asteroid_info[0].subtype_model_num) {
            model = box;
        }
        Asteroid_field = asteroid_field();
        Asteroid_field.min_bound = vec3d{{{-500.0f, -500.0f, 1000.0f}}};
        Asteroid_field.max_bound = vec3d{{{500.0f, 500.0f, 2000.0f}}};
        Asteroid_field.density = 1;
        // The order ties the two views together: m_asteroids[0] is the script's "a" and
        // m_asteroids[1] is "other".
        for (const char* global : {"a", "other"}) {
            object* objp = asteroid_spawn(&Asteroid_field, 0, 0);
            ASSERT_NE(objp, nullptr);
            set_object(global, objp);
            m_asteroids.push_back(objp);
        }
        obj_commit_created_objects();
        m_reports.take();
    }
    // The class list and the field are globals that outlive the fixture, so they are emptied here
    // for later tests. The base's TearDown then closes the Lua state.
    void TearDown() override
    {
        Asteroid_info.clear();
        Asteroid_field = asteroid_field();
        ScriptWeapons::TearDown();
    }

    std::vector<object*> m_asteroids;
};

TEST_F(ScriptAsteroids, TargetsAreObjectNumbersFromOne)
{
    asteroid& ast = Asteroids[m_asteroids[0]->instance];
    // Nil and a dead handle differ here: nil leaves the Gunship as target, while the handle
    // without an object clears it to -1.
    run_cases({
        {"return a.Target", "object:invalid"},
        {"a.Target = gunship return a.Target", "ship:Gunship"},
        {"a.Target = nil return a.Target", "ship:Gunship"},
        {"a.Target = dead return a.Target", "object:invalid"},
    });
    EXPECT_EQ(ast.target_objnum, -1);
    // Object 0 exists but never reads as a target.
    ASSERT_NE(Objects[0].type, OBJ_NONE);
    // Set directly in the record, so the result depends on reading alone.
    ast.target_objnum = 0;
    EXPECT_EQ(run("return a.Target"), "object:invalid");
    EXPECT_TRUE(m_reports.take().empty());
}

// A kill shows in three places: the breakup stamp is no longer 0, the hull falls below zero and
// the position of the killing hit is noted. The refused calls come first, while the stamp is still
// 0.
TEST_F(ScriptAsteroids, KillDestroysAsAKillingHitOnce)
{
    object* first = m_asteroids[0];
    object* second = m_asteroids[1];
    const asteroid& ast = Asteroids[first->instance];
    const asteroid& other = Asteroids[second->instance];
    set_vector("hit", vec3d{{{7.0f, 8.0f, 9.0f}}});

    // A killer that is gone, or no ship at all: nothing happens.
    EXPECT_EQ(run("return (a:kill(dead))"), "nil");
    // An asteroid handle is of the wrong type for a killer and is reported, whereas the dead ship
    // handle before it is not; hence one report for the two calls.
    EXPECT_EQ(run("return (a:kill(other))"), "nil");
    EXPECT_EQ(m_reports.take().size(), 1u) << "an asteroid is no ship";
    EXPECT_EQ(ast.breakup_stamp, 0);

    // Copied before the kill, because without a position given the asteroid's own is used as the
    // place of the hit.
    const vec3d at = first->pos;
    EXPECT_EQ(run("return a:kill()"), "true");
    EXPECT_NE(ast.breakup_stamp, 0);
    EXPECT_TRUE(vm_vec_equal(&ast.killing_hit_pos, &at));
    EXPECT_LT(first->hull_strength, 0.0f);

    EXPECT_EQ(run("return other:kill(gunship, hit)"), "true");
    EXPECT_EQ(described_vector(other.killing_hit_pos), "(7 8 9)");

    first->flags.set(Object::Object_Flags::Should_be_dead);
    m_game.step();
    ASSERT_EQ(first->type, OBJ_NONE);
    // By now the asteroid is gone, so a second kill gives nil instead of true and raises no
    // report.
    EXPECT_EQ(run("return a:kill(), a.Target"), "nil, object:invalid");
    EXPECT_TRUE(m_reports.take().empty());
}

// ---- Debris ----

class ScriptDebris : public ScriptWeapons {
protected:
    // A piece of the Gunship's turret base at pos: a hull piece or small
    // debris.
    object* piece(const char* global, bool hull, const vec3d& pos)
    {
        object* gunship = obj("Gunship");
        const int model_num = Ship_info[Ships[gunship->instance].ship_info_index].model_num;
        const polygon_model* pm = model_get_by_id(model_num);
        // Searches the submodels by exact name and keeps the last match. It stays -1 when the
        // model is not found or has no such submodel, and the check below then fails.
        int base = -1;
        for (int i = 0; pm != nullptr && i < pm->n_models; ++i) {
            base = std::strcmp(pm->submodel[i].name, "turret01") == 0 ? i : base;
        }
        EXPECT_GE(base, 0);
        object* objp = debris_spawn(gunship, model_num, base, &pos, nullptr, hull, 0.0f);
        EXPECT_NE(objp, nullptr);
        obj_commit_created_objects();
        set_object(global, objp);
        return objp;
    }
    // Finds the piece's record through its object, so use it while the piece is still there.
    static debris& record(const object* objp) { return Debris[static_cast<std::size_t>(objp->instance)]; }
};

TEST_F(ScriptDebris, FieldsOfAPieceAndItsExpiryCount)
{
    object* hull = piece("d", true, vec3d{{{500.0f, 0.0f, 500.0f}}});
    // Small debris is made only near the viewer.
    object* bit = piece("e", false, vec3d{{{Eye_position.x + 20.0f, Eye_position.y, Eye_position.z}}});
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(bit, nullptr);
    ASSERT_TRUE(record(hull).flags & DEBRIS_EXPIRE) << "a counted hull piece";
    const int gunship_class = Ships[obj("Gunship")->instance].ship_info_index;
    set_value("noclass", l_ShipClass(), -1);
    set_value("pastclasses", l_ShipClass(), static_cast<int>(Ship_info.size()));
    set_value("firstclass", l_ShipClass(), 0);
    // The starting count; the checks compare against it and do not depend on how many pieces were
    // counted before.
    const int count = Debris_expire_count;

    // Set twice on purpose: the count must drop by one, not by two. The same holds for turning it
    // back, which has to restore the starting count exactly.
    EXPECT_EQ(run("d.DoNotExpire = true d.DoNotExpire = true return d.DoNotExpire"), "true");
    EXPECT_EQ(Debris_expire_count, count - 1);
    EXPECT_EQ(run("d.DoNotExpire = false d.DoNotExpire = false return d.DoNotExpire"), "false");
    EXPECT_EQ(Debris_expire_count, count);
    // The flag of the small piece can be switched and read back just like that of the hull piece;
    // the difference is in the count, which stays the same.
    EXPECT_EQ(run("e.DoNotExpire = true return e.DoNotExpire, e.IsHull"), "true, false");
    EXPECT_EQ(run("e.DoNotExpire = false return e.DoNotExpire"), "false");
    EXPECT_EQ(Debris_expire_count, count) << "a piece not of hull is never counted";

    // Read from the model itself, so the expected radius does not come from the function under
    // test.
    const float radius = model_get_by_id(record(hull).model_num)->submodel[record(hull).submodel_num].radius;
    // Both classes outside the table are refused and leave the Gunship's class. Index 0 is then
    // accepted, so the lowest valid class is not mistaken for none.
    run_cases({
        {"d.LifeLeft = 12.5 return d.LifeLeft", "12.5"},
        {"return d.IsHull, d:isGeneric(), d:isVaporized(), d:isValid()", "true, false, false, true"},
        {"d.OriginClass = noclass d.OriginClass = pastclasses return d.OriginClass",
            "shipclass:" + std::to_string(gunship_class)},
        {"d.OriginClass = firstclass return d.OriginClass", "shipclass:0"},
        {"return d:getDebrisRadius()", described_number(radius)},
    });
    // A piece without a submodel has no radius to read, and -1 is the answer for that as well as
    // for a lost piece.
    record(hull).submodel_num = -1;
    EXPECT_EQ(run("return d:getDebrisRadius()"), "-1");
    EXPECT_TRUE(m_reports.take().empty());

    hull->flags.set(Object::Object_Flags::Should_be_dead);
    m_game.step();
    ASSERT_EQ(hull->type, OBJ_NONE);
    // A lost piece gives nil for LifeLeft and DoNotExpire, unlike a lost weapon, whose LifeLeft
    // reads 0.
    EXPECT_EQ(run("return d:isValid(), d.LifeLeft, d.DoNotExpire, d.IsHull, d.OriginClass, d:getDebrisRadius(), "
                  "d:isGeneric()"),
        "false, nil, nil, false, shipclass:-1, -1, false");
    // The dot passes 5 in place of the handle, so this is a type error with one report, while the
    // lost handle before it gave its values silently.
    EXPECT_EQ(run("return d.isValid(5)"), "false");
    EXPECT_EQ(m_reports.take().size(), 1u);
}

} // namespace
