// Weapons hitting ships in the running game: shield or hull, warp planes and
// arrivals, spread shields, damage fall-off and angles, the push, decals, the
// wingman gauge, overshooting missiles and the script overrides.
#include "objcollide_world.h"
#include "script_override.h"

#include "decals/decals.h"
#include "hud/hudwingmanstatus.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "object/collideshipweapon.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship_flags.h"
#include "ship/shipfx.h"

#include <cmath>

using collision_test::CollisionWorld;
using collision_test::far_point;
using kest::testing::add_script_override;
using kest::testing::run_script_code;
using kest::testing::script_global_text;

namespace {

// Classes of our own: plain, piercing, fading and angled lasers, heavy and
// light pushers.
const char* const Hit_weapons =
    "#Primary Weapons\n"
    "$Name: Test Bolt\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Damage: 100\n$Lifetime: 2.0\n$Flags: ( )\n"
    "$Name: Pierce Bolt\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Damage: 100\n$Lifetime: 2.0\n"
    "$Flags: ( \"pierce shields\" )\n"
    "$Name: Fade Bolt\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Damage: 100\n$Damage Time: 1.5\n"
    "+Attenuation Damage: 20\n$Lifetime: 2.0\n$Flags: ( )\n"
    "$Name: Plain Fade Bolt\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Damage: 100\n$Damage Time: 1.5\n"
    "$Lifetime: 2.0\n$Flags: ( )\n"
    "$Name: Angle Bolt\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Damage: 100\n"
    "$Angle of Incidence Damage Multiplier:\n+Min: 0.5\n+Max: 1.0\n$Lifetime: 2.0\n$Flags: ( )\n"
    "$Name: Heavy Bolt\n@Laser Bitmap: dart\n$Mass: 2.0\n$Velocity: 500.0\n$Damage: 1\n$Lifetime: 2.0\n$Flags: ( )\n"
    "$Name: Light Bolt\n@Laser Bitmap: dart\n$Mass: 1.0\n$Velocity: 500.0\n$Damage: 1\n$Lifetime: 2.0\n$Flags: ( )\n"
    "#End\n";

// A wedge with spread shields that lets shots fired inside them through.
const char* const Spread_ship = "#Ship Classes\n"
                                "$Name: Spread Wedge\n+Use Template: Light Hull\n"
                                "$Shields: 100\n+Auto Spread: 40\n+Allow Bypass: YES\n"
                                "$Hitpoints: 200\n$Flags: ( \"fighter\" \"auto spread shields\" )\n"
                                "#End\n";

// A fixture with one shooter on team 1, parked 900 units above the far point, and targets on team
// 2 placed at the far point itself. Shots start near the target, though they belong to the distant
// shooter, so the shooter never stands in their way. Targets share one place, so a test that needs
// several must delete each before making the next.
class ShipWeaponHits : public CollisionWorld {
protected:
    void SetUp() override
    {
        CollisionWorld::SetUp();
        // The ship and weapon classes must be loaded before the shooter is made. If the load
        // fails, the macro returns from SetUp at once and m_shooter stays -1.
        ASSERT_NO_FATAL_FAILURE(load(Hit_weapons, Spread_ship));
        m_shooter = make_ship("Fixture Wedge", far_point(0, 900, 0));
        Ships[Objects[m_shooter].instance].team = 1;
    }

    void TearDown() override
    {
        // Script hooks must not outlive the test. Clearing them here also covers a test that stops
        // early at a failed ASSERT.
        The_script_state.clear();
        CollisionWorld::TearDown();
    }

    // A target of the class at the far point, at rest, of another team.
    int target(const char* ship_class = "Fixture Wedge")
    {
        const int objnum = make_ship(ship_class, far_point());
        // The shooter is on team 1, so shots at the target are never friendly fire.
        Ships[Objects[objnum].instance].team = 2;
        return objnum;
    }

    // A laser of the class fired by our shooter from offset (relative to the
    // far point) along dir at its class speed.
    int shoot(const char* name, const vec3d& offset, const vec3d& dir)
    {
        // Normalising works in place, so it is done on a copy. The direction may have any length
        // except zero.
        vec3d unit = dir;
        vm_vec_normalize(&unit);
        matrix orient;
        vm_vector_2_matrix(&orient, &unit, nullptr, nullptr);
        vec3d velocity;
        // The speed is fixed at 500, as in the classes of Hit_weapons, whatever class is named. A
        // weapon from another table flies at 500 here too.
        vm_vec_copy_scale(&velocity, &unit, 500.0f);
        const vec3d from = far_point(offset.x, offset.y, offset.z);
        return make_weapon(name, m_shooter, from, orient, velocity);
    }

    // Steps until the weapon is gone (at most a second).
    void fly(int weapon_objnum)
    {
        // An object slot can be reused as soon as the weapon is gone. The signature tells this
        // weapon from a newcomer under the same number, while the type check catches a slot that
        // is no longer a weapon.
        const int signature = Objects[weapon_objnum].signature;
        // Thirty steps at 500 units a second cover about 500 units, far more than the 60 to 120
        // from which the tests fire.
        for (int i = 0; i < 30 && Objects[weapon_objnum].signature == signature &&
             Objects[weapon_objnum].type == OBJ_WEAPON;
             ++i) {
            m_harness.step();
        }
    }

    int m_shooter = -1;
};

// Off the shield mesh's nose vertex.
const vec3d From_front{{{3.0f, 1.0f, 80.0f}}};
const vec3d Backward{{{0.0f, 0.0f, -1.0f}}};

} // namespace

// Three ways through one choice: the shield takes the hit and the hull stays whole, or the hull
// takes it and the shield quadrant stays as it was.
TEST_F(ShipWeaponHits, AnIntactShieldTakesTheHitUnlessItIsDownOrPierced)
{
    struct shield_case {
        const char* name;
        const char* weapon;
        bool front_shield_down;
        bool shield_hit;
    };
    // The intact shield is hit by the bolt with damage 1, which it can absorb completely. A bolt
    // of 100 could drain the quadrant and let the rest through to the hull, which would blur the
    // case.
    const shield_case cases[] = {
        {"shield up", "Light Bolt", false, true},
        {"front shield down", "Test Bolt", true, false},
        {"piercing a shield that is up", "Pierce Bolt", false, false},
    };
    for (const shield_case& c : cases) {
        SCOPED_TRACE(c.name);
        const int ship = target();
        object& objp = Objects[ship];
        if (c.front_shield_down) {
            // Quadrant 1 is the front one, where the shots come down. The other quadrants stay
            // charged, so the hit must be judged by the quadrant it meets and not by the total.
            shield_set_quad(&objp, 1, 0.0f);
        }
        // Read after the quadrant may have been emptied, so in that case the expected value
        // afterwards is 0.
        const float shield = shield_get_quad(&objp, 1);
        const float hull = objp.hull_strength;
        // Down onto the front quadrant.
        fly(shoot(c.weapon, vec3d{{{3.0f, 60.0f, 5.0f}}}, vec3d{{{0.0f, -1.0f, 0.0f}}}));
        if (c.shield_hit) {
            EXPECT_LT(shield_get_quad(&objp, 1), shield);
            EXPECT_FLOAT_EQ(objp.hull_strength, hull);
        } else {
            EXPECT_FLOAT_EQ(shield_get_quad(&objp, 1), shield);
            EXPECT_LT(objp.hull_strength, hull);
        }
        // The next case puts its target at the same place, where two ships would overlap.
        obj_delete(ship);
    }
}

TEST_F(ShipWeaponHits, ArrivingShipsAreNeverHit)
{
    const int ship = target();
    // The flag alone stands for an arrival; no warp effect is started.
    Ships[Objects[ship].instance].flags.set(Ship::Ship_Flags::Arriving_stage_1);
    Objects[ship].flags.set(Object::Object_Flags::No_shields);
    const float hull = Objects[ship].hull_strength;
    const int shot = shoot("Test Bolt", From_front, Backward);
    // Ten steps at about 17 units each cover some 167 units. The laser goes from 80 in front of
    // the ship to about 87 behind it, past the whole hull and still within its lifetime of 2
    // seconds.
    m_harness.step(10);
    EXPECT_FLOAT_EQ(Objects[ship].hull_strength, hull);
    EXPECT_EQ(Objects[shot].type, OBJ_WEAPON) << "the laser flew through";
}

TEST_F(ShipWeaponHits, AShotFiredInsideBypassingSpreadShieldsReachesTheHull)
{
    const int ship = target("Spread Wedge");
    object& objp = Objects[ship];
    // The total is taken over all quadrants, so the shot may not take anything from any of them.
    const float shield = shield_total_strength(&objp);
    const float hull = objp.hull_strength;
    // Fired 30 units in front of the nose: inside the 40-unit spread.
    const int shot = shoot("Test Bolt", vec3d{{{0.0f, 0.0f, 30.0f}}}, Backward);
    // start_pos records where a shot was fired. Setting it to the laser's present place puts the
    // origin 30 units from the ship, inside the spread of 40.
    Weapons[Objects[shot].instance].start_pos = Objects[shot].pos;
    fly(shot);
    EXPECT_FLOAT_EQ(shield_total_strength(&objp), shield);
    EXPECT_LT(objp.hull_strength, hull);
}

TEST_F(ShipWeaponHits, DamageFallsOffWithFlightAndGrazingAngles)
{
    // The hull loss of each hit against a plain 100-damage hit from the same
    // place: lasers come up from below into the flat bottom, straight or at
    // 60 degrees from its normal.
    const vec3d below{{{0.0f, -60.0f, 0.0f}}};
    // The straight path runs along the normal of the flat bottom, so the angle of incidence is
    // zero.
    const vec3d up{{{0.0f, 1.0f, 0.0f}}};
    const vec3d slant_from{{{0.0f, -60.0f, -100.0f}}};
    // A unit vector: 0.25 + 0.75 = 1. Its y part is the cosine of the angle to the normal, and 0.5
    // means 60 degrees. From 60 below and 100 behind, 120 units of flight reach y = 0 at z of
    // about 3.9, near the ship's middle.
    const vec3d slant{{{0.0f, 0.5f, 0.866025f}}};
    // A fresh target for each shot keeps damage from adding up, and without shields the whole hit
    // shows in the hull.
    const auto hull_loss = [&](const char* weapon, const vec3d& from, const vec3d& dir, float life) {
        const int ship = target();
        Objects[ship].flags.set(Object::Object_Flags::No_shields);
        const float hull = Objects[ship].hull_strength;
        const int shot = shoot(weapon, from, dir);
        if (life > 0.0f) {
            // The lifetime is cut after the launch but before the first step, so the hit is worked
            // out with this value.
            Weapons[Objects[shot].instance].lifeleft = life;
        }
        fly(shot);
        const float loss = hull - Objects[ship].hull_strength;
        obj_delete(ship);
        return loss;
    };
    const float plain = hull_loss("Test Bolt", below, up, 0.0f);
    // Every ratio below is divided by this loss, so it must not be zero.
    ASSERT_GT(plain, 0.0f);

    struct damage_case {
        const char* name;
        const char* weapon;
        // The vectors are held by reference, which works because they are locals of the test and
        // outlive the table.
        const vec3d& from;
        const vec3d& dir;
        float life; // set at launch; 0 keeps the class's
        float ratio;
    };
    // The flight left when the weapon was launched (the stepper does not
    // age weapons).
    const float life_at_hit = 0.75f;
    // Worked out: 0.75 of 1.5 seconds is half, so attenuation gives (80 * 0.5 + 20) / 100 = 0.6
    // and the plain fall-off 0.5. An untouched lifetime of 2.0 is still above 1.5, so the damage
    // is full. At 60 degrees the multiplier is 0.5 + 0.5 * cos 60 = 0.75, between its minimum of
    // 0.5 and maximum of 1.0.
    const damage_case cases[] = {
        {"attenuated fall-off", "Fade Bolt", below, up, 0.75f, ((100.0f - 20.0f) * life_at_hit / 1.5f + 20.0f) / 100.0f},
        {"plain fall-off", "Plain Fade Bolt", below, up, 0.75f, life_at_hit / 1.5f},
        {"fall-off not yet begun", "Fade Bolt", below, up, 0.0f, 1.0f},
        {"head-on", "Angle Bolt", below, up, 0.0f, 1.0f},
        {"60 degrees off the normal", "Angle Bolt", slant_from, slant, 0.0f, 0.5f + 0.5f * 0.5f},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dividing by the plain hit cancels whatever else scales both losses alike, which leaves
        // just the fall-off or the angle.
        EXPECT_NEAR(hull_loss(c.weapon, c.from, c.dir, c.life) / plain, c.ratio, 0.03f);
    }
}

TEST_F(ShipWeaponHits, ThePushIsTheWeaponsVelocityTimesItsMass)
{
    // The shot comes from 80 units behind and flies forward, so the push shows in z. The change of
    // velocity is returned, not the velocity itself.
    const auto push = [&](const char* weapon) {
        const int ship = target();
        Objects[ship].flags.set(Object::Object_Flags::No_shields);
        const vec3d before = Objects[ship].phys_info.vel;
        fly(shoot(weapon, vec3d{{{0.0f, 0.0f, -80.0f}}}, vec3d{{{0.0f, 0.0f, 1.0f}}}));
        vec3d change;
        vm_vec_sub(&change, &Objects[ship].phys_info.vel, &before);
        obj_delete(ship);
        return change;
    };
    // The two bolts share speed and damage and differ in mass alone, 2.0 against 1.0, so the push
    // must double.
    const vec3d heavy = push("Heavy Bolt");
    const vec3d light = push("Light Bolt");
    ASSERT_GT(light.z, 0.0f) << "pushed along the laser's flight";
    EXPECT_NEAR(heavy.z / light.z, 2.0f, 0.05f);
}

TEST_F(ShipWeaponHits, HullHitsLeaveDecalsAndWingmenShowTheirHits)
{
    const int ship = target();
    Objects[ship].flags.set(Object::Object_Flags::No_shields);
    const std::size_t decals = activeDecals.size();
    fly(shoot("Ion Cannon", From_front, Backward));
    // With decals switched off there is nothing to count, so this part is checked only when they
    // are on.
    if (Decals_enabled) {
        EXPECT_EQ(activeDecals.size(), decals + 1);
    }

    object* wingman = kest::testing::GameHarness::ship_object("Alpha 2");
    ASSERT_NE(wingman, nullptr);
    const auto& shipp = Ships[wingman->instance];
    // These two numbers pick the gauge slot read below: wing 0 and position 1 give index 0 *
    // HUD_WINGMAN_STATUS_SHIPS + 1 = 1.
    Ships[wingman->instance].wingman_status_wing = 0;
    Ships[wingman->instance].wingman_status_position = 1;
    // The shooter, made for team 1, may share the wingman's side, so it changes to the other team
    // before it fires.
    Ships[Objects[m_shooter].instance].team = shipp.team == 1 ? 2 : 1;
    const vec3d at = wingman->pos;
    matrix backward;
    vm_vector_2_matrix(&backward, &Backward, nullptr, nullptr);
    const vec3d from{{{at.x, at.y, at.z + 60.0f}}};
    const vec3d velocity{{{0.0f, 0.0f, -500.0f}}};
    fly(make_weapon("Test Bolt", m_shooter, from, backward, velocity));
    const int until =
        Wingman_flash_end[shipp.wingman_status_wing * HUD_WINGMAN_STATUS_SHIPS + shipp.wingman_status_position];
    // What remains of the flash is measured in milliseconds. The tolerance of 100 leaves room for
    // the time that passes between the hit and this reading.
    EXPECT_NEAR(stamp_until(until), 1400, 100);
}

TEST_F(ShipWeaponHits, AHomingMissileOvershootingThePlayerDetonatesNearby)
{
    object* player = Player_obj;
    player->flags.set(Object::Object_Flags::No_shields);
    const vec3d up{{{0.0f, 1.0f, 0.0f}}};
    matrix orient;
    vm_vector_2_matrix(&orient, &up, nullptr, nullptr);
    // Above the hull, heading away, inside the missile's inner radius.
    const float inner = Weapon_info[static_cast<std::size_t>(weapon_info_lookup("Viper"))].shockwave.inner_rad;
    // The missile is placed 4 units from the player, so the inner radius must be larger for it to
    // count as near.
    ASSERT_GT(inner, 4.0f);
    const vec3d at{{{player->pos.x, player->pos.y + 4.0f, player->pos.z}}};
    const int missile = make_weapon("Viper", m_shooter, at, orient, vec3d{{{0.0f, 1.0f, 0.0f}}});
    weapon& wp = Weapons[Objects[missile].instance];
    // The missile must be homing on the very ship it is tested against; that makes moving away
    // from it an overshoot.
    wp.homing_object = player;
    // Missiontime counts 65536 to the second, so the missile appears to have been launched one
    // second ago.
    wp.creation_time = Missiontime - 65536;
    m_harness.read_new_log();
    // The hit test is called directly with a time of 0, so no flight comes between the setup and
    // the answer.
    EXPECT_EQ(ship_weapon_test_hit(player, &Objects[missile], 0.0f, nullptr), 1);
    // The missile is not removed on the spot. It gets a sliver of life instead, so that it runs
    // out and detonates at the next ageing.
    EXPECT_FLOAT_EQ(wp.lifeleft, 0.001f);
    EXPECT_NE(m_harness.read_new_log().find("set to detonate, dist ="), std::string::npos);
}

TEST_F(ShipWeaponHits, ScriptOverridesKeepTheDefaultHitAway)
{
    // The two hooks take turns: one returns true and the other false. Either one alone must be
    // enough to hold back the default hit.
    for (const int overriding : {CHA_COLLIDEWEAPON, CHA_COLLIDESHIP}) {
        SCOPED_TRACE(overriding == CHA_COLLIDEWEAPON ? "the ship's override" : "the weapon's override");
        const int ship = target();
        Objects[ship].flags.set(Object::Object_Flags::No_shields);
        const float hull = Objects[ship].hull_strength;
        // The ship's "On Weapon Collision" and the bolt's "On Ship Collision"
        // note that they were asked; the one of the case holds.
        ASSERT_TRUE(The_script_state.create_lua_state());
        // The variable starts as an empty string because Lua cannot append to nil.
        ASSERT_TRUE(run_script_code("asked = ''"));
        const auto holds = [overriding](int action) { return std::string(action == overriding ? "true" : "false"); };
        // The condition ties the hook to this one ship by name, and the next hook is tied to the
        // bolt's class.
        ASSERT_TRUE(add_script_override(CHA_COLLIDEWEAPON, "asked = asked .. 'ship,' return " + holds(CHA_COLLIDEWEAPON),
            {{CHC_SHIP, Ships[Objects[ship].instance].ship_name}}));
        ASSERT_TRUE(add_script_override(CHA_COLLIDESHIP, "asked = asked .. 'bolt,' return " + holds(CHA_COLLIDESHIP),
            {{CHC_WEAPONCLASS, "Test Bolt"}}));
        const int shot = shoot("Test Bolt", From_front, Backward);
        fly(shot);
        EXPECT_FLOAT_EQ(Objects[ship].hull_strength, hull);
        const std::string asked = script_global_text("asked");
        // Both names must turn up in both cases: a hook that says true does not stop the other
        // from being asked.
        EXPECT_NE(asked.find("ship,"), std::string::npos) << asked;
        EXPECT_NE(asked.find("bolt,"), std::string::npos) << asked;
        // Hooks left over from the first case would still answer in the second and could hold back
        // the hit in place of the one under test.
        The_script_state.clear();
        obj_delete(ship);
        // With the default hit held back, the bolt may have flown on and still exist; it must not
        // meet the next target.
        if (Objects[shot].type == OBJ_WEAPON) {
            obj_delete(shot);
        }
    }
}

TEST_F(ShipWeaponHits, HitsOnThePartOfADepartingShipPastItsWarpPlaneAreIgnored)
{
    // The staying ship is the control: the same shot at the same part of the hull has to hit it,
    // so a miss in the other case is due to the warp plane.
    for (const bool departing : {false, true}) {
        SCOPED_TRACE(departing ? "departing" : "staying");
        const int ship = target();
        object& objp = Objects[ship];
        objp.flags.set(Object::Object_Flags::No_shields);
        if (departing) {
            // The effects have to exist before the warpout starts, and warpout_effect is used
            // right after it to find the plane.
            ship_create_warp_effects(&objp);
            shipfx_warpout_start(&objp);
            ASSERT_TRUE(Ships[objp.instance].flags[Ship::Ship_Flags::Depart_warp]);
            // Already through the plane it flies into (along its forward axis).
            vec3d plane;
            Ships[objp.instance].warpout_effect->warp_position(&plane);
            objp.pos = plane;
            // The centre ends up 30 units beyond the plane. The shot is aimed 5 units further
            // along z, so it meets the part that has already gone through.
            objp.pos.z += 30.0f;
            objp.last_pos = objp.pos;
        }
        // Coming down onto the hull: its path of the next 30 ms crosses it.
        const vec3d above{{{objp.pos.x + 3.0f, objp.pos.y + 10.0f, objp.pos.z + 5.0f}}};
        matrix down;
        const vec3d dir{{{0.0f, -1.0f, 0.0f}}};
        vm_vector_2_matrix(&down, &dir, nullptr, nullptr);
        // At 500 units a second, the 0.03 seconds tested below are 15 units: from 10 above the
        // ship's centre to 5 below it, right through the hull.
        const int shot = make_weapon("Test Bolt", m_shooter, above, down, vec3d{{{0.0f, -500.0f, 0.0f}}});
        Objects[shot].last_pos = above;
        const float hull = objp.hull_strength;
        EXPECT_EQ(ship_weapon_test_hit(&objp, &Objects[shot], 0.03f, nullptr), departing ? 0 : 1);
        // The hull must agree with the return value: damage when the hit counts and none when it
        // is ignored.
        EXPECT_EQ(objp.hull_strength < hull, !departing);
    }
}
