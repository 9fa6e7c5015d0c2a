// Asteroids in the running game: placement in the field, the values of a new
// asteroid, break-up, hits and explosions, the collision tests and the
// console switch. The asteroid types are filled here, with the sample cargo
// box as every subtype's model.
#include "ship_damage_world.h"

#include "script_override.h"

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "model/model_collide.h"
#include "object/objcollide.h"
#include "playerman/player.h"
#include "io/timer.h"
#include "scripting/scripting.h"
#include "ship/ship_queries.h"
#include "weapon/weapon.h"

#include <algorithm>

#include <string>
#include <vector>

namespace {

using kest::testing::add_script_override;
using kest::testing::run_script_code;
using kest::testing::script_global_text;
using ship_damage_test::DamageWorld;

// Fixture with three asteroid types and a field of known bounds. The tests work on the global
// Asteroid_field, while the member field keeps the values as set up.
class AsteroidField : public DamageWorld {
protected:
    void SetUp() override
    {
        m_harness.keep_log_category("AI");
        DamageWorld::SetUp();
        // Saved because a test sets its own skill level, and TearDown puts this one back.
        m_skill = Game_skill_level;
        box_model = model_load_file("box.pof");
        ASSERT_GE(box_model, 0);
        // Types 0 to 2 exist, so type 3 is the first one outside the table.
        Asteroid_info.assign(3, asteroid_info());
        for (asteroid_info& info : Asteroid_info) {
            info.max_speed = 1000.0f;
            info.hull_base = 100.0f;
            for (int& model : info.subtype_model_num) {
                model = box_model;
            }
        }
        // A cube of side 1000 with z from 1000 to 2000, so anything at negative z is well away
        // from a new asteroid. The speed of 10 is the base of the range checked for new asteroids.
        field = asteroid_field();
        field.min_bound = vec3d{{{-500.0f, -500.0f, 1000.0f}}};
        field.max_bound = vec3d{{{500.0f, 500.0f, 2000.0f}}};
        field.speed = 10.0f;
        field.density = 1;
        Asteroid_field = field;
    }
    // The globals are put back here as well as in the tests, because a failed ASSERT leaves a test
    // early, possibly with the system switched off or a script state still open.
    void TearDown() override
    {
        Game_skill_level = m_skill;
        Asteroid_info.clear();
        Asteroid_field = asteroid_field();
        Asteroid_system_on = true;
        The_script_state.clear();
        DamageWorld::TearDown();
    }

    // Counts the fireballs on both the used and the pending list, so an explosion counts whichever
    // of the two it is on. Tests compare the number before and after an event.
    static int fireballs_alive()
    {
        int count = 0;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            count += objp->type == OBJ_FIREBALL ? 1 : 0;
        }
        for (object* objp = GET_FIRST(&obj_pending_list); objp != END_OF_LIST(&obj_pending_list);
             objp = GET_NEXT(objp)) {
            count += objp->type == OBJ_FIREBALL ? 1 : 0;
        }
        return count;
    }

    // Spawns from the global field, so changes a test makes to Asteroid_field take effect. EXPECT
    // does not stop the test, which is why callers check the pointer again.
    static object* spawn(int type = 0, int subtype = 0)
    {
        object* objp = asteroid_spawn(&Asteroid_field, type, subtype);
        EXPECT_NE(objp, nullptr);
        return objp;
    }

    int box_model = -1;
    asteroid_field field;

private:
    int m_skill = 0;
};

} // namespace

TEST_F(AsteroidField, TheInnerBoxPushesNewAsteroidsOut)
{
    Asteroid_field.has_inner_bound = 1;
    Asteroid_field.inner_min_bound = vmd_zero_vector;
    Asteroid_field.inner_max_bound = vec3d{{{100.0f, 100.0f, 100.0f}}};
    struct Case {
        vec3d in;
        vec3d out;
    };
    // A point strictly inside is moved on each axis by the side of the box, here 100: up when it
    // is below the middle, down otherwise. So 90 becomes -10, 10 becomes 110, and 50, exactly in
    // the middle, becomes -50. One axis on or beyond a face is enough to leave the point where it
    // is.
    const Case cases[] = {
        {{{{30.0f, 30.0f, 30.0f}}}, {{{130.0f, 130.0f, 130.0f}}}},
        {{{{90.0f, 10.0f, 50.0f}}}, {{{-10.0f, 110.0f, -50.0f}}}},
        {{{{150.0f, 10.0f, 50.0f}}}, {{{150.0f, 10.0f, 50.0f}}}}, // outside on x: stays
        {{{{0.0f, 50.0f, 50.0f}}}, {{{0.0f, 50.0f, 50.0f}}}},     // on the face: stays
    };
    for (const Case& c : cases) {
        vec3d p = c.in;
        inner_box_push_out(&p);
        EXPECT_TRUE(vm_vec_equal(&p, &c.out)) << p.x << " " << p.y << " " << p.z;
    }
    const vec3d inside = {{{50.0f, 50.0f, 50.0f}}};
    const vec3d near_x = {{{105.0f, 50.0f, 50.0f}}};
    EXPECT_TRUE(inner_box_contains(&inside, 0.0f));
    EXPECT_FALSE(inner_box_contains(&near_x, 0.0f));
    // The second argument widens the box on its sides: 105 is outside 100 but inside 110.
    EXPECT_TRUE(inner_box_contains(&near_x, 10.0f));
    // The mask has a bit for each axis on which the point lies within the box: 1 for x, 2 for y, 4
    // for z. Here y and z are within and x is not, giving 2 + 4 = 6.
    EXPECT_EQ(inner_box_axis_mask(&near_x, 0.0f), 6);
    Asteroid_field.has_inner_bound = 0;
    EXPECT_FALSE(inner_box_contains(&inside, 0.0f));

    // Every new asteroid lands in the field box, outside the inner box.
    Asteroid_field.has_inner_bound = 1;
    Asteroid_field.inner_min_bound = vec3d{{{-400.0f, -400.0f, 1100.0f}}};
    Asteroid_field.inner_max_bound = vec3d{{{400.0f, 400.0f, 1900.0f}}};
    // The inner box takes 0.8 * 0.8 * 0.8 = 0.512 of the field, so about half of evenly spread
    // positions would fall in it. Twenty asteroids make it very unlikely that they all miss it by
    // chance.
    for (int i = 0; i < 20; ++i) {
        const object* objp = spawn();
        ASSERT_NE(objp, nullptr);
        EXPECT_FALSE(inner_box_contains(&objp->pos, 0.0f));
    }
}

TEST_F(AsteroidField, ANewAsteroidTakesItsValuesFromTypeSkillAndField)
{
    // Fixed because the hull strength and the speed range below are worked out for skill 2.
    Game_skill_level = 2;
    object* objp = spawn(1, 2);
    ASSERT_NE(objp, nullptr);
    const asteroid& ast = Asteroids[objp->instance];
    const float radius = model_get_radius(box_model);
    EXPECT_EQ(ast.flags, AF_USED);
    EXPECT_EQ(ast.asteroid_type, 1);
    EXPECT_EQ(ast.asteroid_subtype, 2);
    EXPECT_EQ(ast.breakup_stamp, 0);
    EXPECT_EQ(ast.heading_objnum, -1);
    EXPECT_FLOAT_EQ(objp->radius, radius);
    // (0.4 + 0.8) * 100 * 0.5 = 60: the skill factor scales the type's hull_base, and a new
    // asteroid gets half of that.
    EXPECT_FLOAT_EQ(objp->hull_strength, (2.0f / 5.0f + 0.8f) * 100.0f * 0.5f);
    EXPECT_FLOAT_EQ(objp->phys_info.mass, radius * 700.0f);
    // The moment of inertia is mass times radius, that is radius * radius * 700, and its inverse
    // is stored.
    EXPECT_FLOAT_EQ(objp->phys_info.inverse_inertia.a2d[1][1], 1.0f / (radius * radius * 700.0f));
    const float speed = vm_vec_mag(&objp->phys_info.vel);
    // The speed is checked as a range, from 10 * 0.9 = 9 to 10 * 2.8 = 28 for a field speed of 10,
    // with a little room for rounding.
    EXPECT_GE(speed, 10.0f * (0.4f + 0.5f) - 1e-3f);
    EXPECT_LE(speed, 10.0f * (0.8f + 2.0f) + 1e-3f);
    EXPECT_EQ(asteroid_count(), 1);
    EXPECT_EQ(Asteroid_obj_list.next->objnum, OBJ_INDEX(objp));

    // Refused: no field, types and subtypes outside the table, models not loaded.
    EXPECT_EQ(asteroid_spawn(nullptr, 0, 0), nullptr);
    // Subtypes run from 0 to 2, as the accepted spawn of subtype 2 above shows.
    EXPECT_EQ(asteroid_spawn(&Asteroid_field, 0, 3), nullptr);
    EXPECT_EQ(asteroid_spawn(&Asteroid_field, 0, -1), nullptr);
    EXPECT_EQ(asteroid_spawn(&Asteroid_field, -1, 0), nullptr);
    EXPECT_EQ(asteroid_spawn(&Asteroid_field, 3, 0), nullptr);
    Asteroid_info[0].subtype_model_num[1] = -1;
    EXPECT_EQ(asteroid_spawn(&Asteroid_field, 0, 1), nullptr);
    // The refused calls must not have used up a slot: only the first asteroid counts.
    EXPECT_EQ(asteroid_count(), 1);

    // Deleting the object frees the slot and the list entry.
    obj_delete(OBJ_INDEX(objp));
    EXPECT_EQ(asteroid_count(), 0);
    // The list is circular with Asteroid_obj_list as its head, so an empty list is a head that
    // points to itself.
    EXPECT_EQ(Asteroid_obj_list.next, &Asteroid_obj_list);
    EXPECT_EQ(Asteroids[0].flags, 0);
}

TEST_F(AsteroidField, ExplosionsTakeTheirSizeFromTheType)
{
    struct Case {
        int type;
        float multiplier;
        float factor;
    };
    // A negative multiplier means none is set, and the factor then comes from the type: 1 for type
    // 0, 1.5 for type 2. A multiplier of 2 on type 1 is used as it stands.
    const Case cases[] = {{0, -1.0f, 1.0f}, {2, -1.0f, 1.5f}, {1, 2.0f, 2.0f}};
    for (const Case& c : cases) {
        Asteroid_info[static_cast<std::size_t>(c.type)].fireball_radius_multiplier = c.multiplier;
        object* objp = spawn(c.type);
        ASSERT_NE(objp, nullptr);
        const int before = fireballs_alive();
        EXPECT_GT(asteroid_explode(objp), 0.0f);
        ASSERT_EQ(fireballs_alive(), before + 1);
        bool found = false;
        // The explosion is recognised by its parent, the asteroid, since fireballs of earlier
        // cases are still in the table. Slots with a negative objnum have no object and must be
        // passed over before Objects is indexed.
        for (const fireball& fb : Fireballs) {
            if (fb.objnum >= 0 && Objects[fb.objnum].parent == OBJ_INDEX(objp)) {
                EXPECT_FLOAT_EQ(Objects[fb.objnum].radius, objp->radius * c.factor) << c.type;
                EXPECT_EQ(fb.fireball_type, FIREBALL_ASTEROID);
                EXPECT_EQ(fb.render_type, FIREBALL_LARGE_EXPLOSION);
                found = true;
            }
        }
        // Without this the case would pass with none of the checks in the loop made.
        EXPECT_TRUE(found);
    }

    // A type the tables do not have: a warning and no explosion.
    Asteroid_info[0].explosion_fireballs = {40};
    object* objp = spawn(0);
    // The text logged so far is read and dropped, so the search below is for what the explosion
    // itself writes.
    log();
    EXPECT_FLOAT_EQ(asteroid_explode(objp), 0.0f);
    EXPECT_NE(log().find("Invalid fireball type 40 specified for an asteroid, only 6 fireball types are defined."),
        std::string::npos);
}

TEST_F(AsteroidField, FragmentsAreThrownFromTheParentAndSlowedAbove80)
{
    object* parent = spawn();
    ASSERT_NE(parent, nullptr);
    const vec3d dir = vmd_z_vector;
    struct Case {
        float parent_speed;
        float min_speed;
        float max_speed;
    };
    // Parent speed s along dir: the child flies at s + (f + 2) s, f in [0, 1);
    // above 80 it flies at half that.
    const Case cases[] = {{10.0f, 30.0f, 40.0f}, {30.0f, 45.0f, 60.0f}};
    for (const Case& c : cases) {
        vm_vec_copy_scale(&parent->phys_info.vel, &dir, c.parent_speed);
        const int before = asteroid_count();
        asteroid_spawn_fragment(parent, 0, &dir);
        ASSERT_EQ(asteroid_count(), before + 1);
        // New asteroids are added at the end of the list, so the entry before the head is the
        // fragment just made.
        const object* child = &Objects[Asteroid_obj_list.prev->objnum];
        const float speed = vm_vec_mag(&child->phys_info.vel);
        EXPECT_GE(speed, c.min_speed) << c.parent_speed;
        EXPECT_LT(speed, c.max_speed) << c.parent_speed;
        // With dir of length one, the part of the velocity along dir equals the whole speed only
        // if the fragment flies straight along dir.
        EXPECT_NEAR(vm_vec_dot_product(&child->phys_info.vel, &dir), speed, 1e-3f);
        vec3d expected_pos;
        vm_vec_scale_add(&expected_pos, &parent->pos, &dir, parent->radius * 0.5f);
        EXPECT_TRUE(vm_vec_equal(&child->pos, &expected_pos));
    }
    // 5000 is cut to a quarter, 1250. That is still above the type's max_speed of 1000, so the
    // result is not simply clamped to that value.
    EXPECT_FLOAT_EQ(asteroid_limit_speed(0, 5000.0f), 1250.0f);
}

TEST_F(AsteroidField, ASecondKillingHitChangesNothing)
{
    object* objp = spawn();
    ASSERT_NE(objp, nullptr);
    asteroid& ast = Asteroids[objp->instance];
    const vec3d hit = objp->pos;
    asteroid_take_hit(objp, nullptr, &hit, 10.0f);
    EXPECT_EQ(ast.breakup_stamp, 0) << "still whole";
    // The skill level is whatever the game has here, so the starting hull is worked out from it:
    // at skill 2 it is 60, and 50 after the hit.
    EXPECT_FLOAT_EQ(objp->hull_strength, (Game_skill_level / 5.0f + 0.8f) * 50.0f - 10.0f);

    const int before = fireballs_alive();
    // Far more than the hull that is left. The killing hit makes one fireball, sets the time of
    // the break-up and notes where it struck.
    asteroid_take_hit(objp, nullptr, &hit, 1000.0f);
    EXPECT_EQ(fireballs_alive(), before + 1);
    const stamp breakup = ast.breakup_stamp;
    EXPECT_NE(breakup, 0);
    EXPECT_TRUE(vm_vec_equal(&ast.killing_hit_pos, &hit));

    // The clock is moved on so that a break-up time set a second time would come out different. At
    // the same tick the old and the new stamp could be equal and hide the change. It is moved back
    // afterwards.
    stamp_ticker += 50;
    // A hit without a position is accepted too.
    asteroid_take_hit(objp, nullptr, nullptr, 1000.0f);
    EXPECT_EQ(fireballs_alive(), before + 1);
    EXPECT_EQ(ast.breakup_stamp, breakup);
    stamp_ticker -= 50;

    // An asteroid about to go takes no hit at all.
    objp->flags.set(Object::Object_Flags::Should_be_dead);
    const float hull = objp->hull_strength;
    asteroid_take_hit(objp, nullptr, nullptr, 5.0f);
    EXPECT_FLOAT_EQ(objp->hull_strength, hull);
}

TEST_F(AsteroidField, AnExplosionDamagesShipsNearby)
{
    Asteroid_info[0].damage = 100.0f;
    Asteroid_info[0].inner_rad = 10.0f;
    Asteroid_info[0].outer_rad = 1000.0f;
    object* objp = spawn();
    ASSERT_NE(objp, nullptr);
    // Placed on the asteroid itself, at distance 0 and so within the inner radius. The other ship,
    // at z -5000, is at least 6000 from a field that begins at z 1000, far beyond the outer radius
    // of 1000.
    object* near_ship = make_ship(ship_damage_test::Damage_class, objp->pos);
    object* far_ship = make_ship(ship_damage_test::Damage_class, vec3d{{{0.0f, 0.0f, -5000.0f}}});
    ASSERT_NE(near_ship, nullptr);
    ASSERT_NE(far_ship, nullptr);
    // Hull and shields are added up, since the blast may be taken by the shields and leave the
    // hull as it was.
    const auto strength = [](const object* ship_objp) {
        float total = ship_objp->hull_strength;
        for (float quadrant : ship_objp->shield_quadrant) {
            total += quadrant;
        }
        return total;
    };
    const float near_before = strength(near_ship);
    const float far_before = strength(far_ship);
    asteroid_area_effect(objp);
    EXPECT_LT(strength(near_ship), near_before);
    EXPECT_FLOAT_EQ(strength(far_ship), far_before);
}

TEST_F(AsteroidField, WeaponsAndShipsCollideWithTheModel)
{
    object* objp = spawn();
    ASSERT_NE(objp, nullptr);
    // Collisions are tested along the way from last_pos to pos, so both are set, and the spin and
    // velocity of the new asteroid are removed. The expected hit points rely on the box standing
    // square to the axes.
    objp->pos = vec3d{{{0.0f, 0.0f, 3000.0f}}};
    objp->orient = vmd_identity_matrix;
    objp->last_pos = objp->pos;
    objp->last_orient = objp->orient;
    objp->phys_info.vel = vmd_zero_vector;
    objp->phys_info.rotvel = vmd_zero_vector;

    // A weapon's ray along z through the box (half-size 10).
    object ray;
    ray.type = OBJ_WEAPON;
    ray.last_pos = vec3d{{{0.0f, 0.0f, 2950.0f}}};
    ray.pos = vec3d{{{0.0f, 0.0f, 3050.0f}}};
    vec3d hit;
    vec3d normal;
    ASSERT_TRUE(asteroid_collision_test(objp, &ray, &hit, nullptr, &normal));
    // The near face is at 3000 - 10 = 2990, and its normal points back towards where the ray came
    // from.
    EXPECT_NEAR(hit.z, 2990.0f, 1e-2f);
    EXPECT_NEAR(normal.z, -1.0f, 1e-3f);
    // The same ray at x 50 passes the box, which reaches only to x 10.
    ray.last_pos = vec3d{{{50.0f, 0.0f, 2950.0f}}};
    ray.pos = vec3d{{{50.0f, 0.0f, 3050.0f}}};
    EXPECT_FALSE(asteroid_collision_test(objp, &ray, &hit));

    // A ship swept along x past the heavier asteroid.
    object* ship_objp = make_ship(ship_damage_test::Damage_class, vec3d{{{-100.0f, 0.0f, 3000.0f}}});
    ASSERT_NE(ship_objp, nullptr);
    ship_objp->last_pos = ship_objp->pos;
    ship_objp->pos = vec3d{{{100.0f, 0.0f, 3000.0f}}};
    ship_objp->last_orient = ship_objp->orient;
    collision_info_struct ci;
    // The lighter object is moved past the heavier one, so the roles have to be filled in before
    // the call. The results are written to the same struct.
    ci.heavy = objp;
    ci.light = ship_objp;
    ASSERT_TRUE(asteroid_collision_test(objp, ship_objp, &hit, &ci));
    const float core = model_get_inner_radius(class_of(ship_objp).model_num);
    EXPECT_NEAR(hit.x, -10.0f, 1e-2f);
    EXPECT_NEAR(ci.collision_normal.x, -1.0f, 1e-3f);
    // The ship is met as a sphere of its model's inner radius: it touches the face at x -10 when
    // its centre is still one such radius short of it. The asteroid's centre is at x 0, so the
    // contact lies at x -10 from it.
    EXPECT_NEAR(ci.light_collision_cm_pos.x, -10.0f - core, 1e-2f);
    EXPECT_NEAR(ci.heavy_collision_cm_pos.x, -10.0f, 1e-2f);

    // The asteroid swept past a heavier ship: it meets the hull from -x.
    ship_objp->pos = vec3d{{{0.0f, 0.0f, 3000.0f}}};
    ship_objp->last_pos = ship_objp->pos;
    ship_objp->phys_info.vel = vmd_zero_vector;
    ship_objp->phys_info.rotvel = vmd_zero_vector;
    objp->last_pos = vec3d{{{-300.0f, 0.0f, 3000.0f}}};
    objp->pos = vec3d{{{300.0f, 0.0f, 3000.0f}}};
    // The roles are now the other way round: the asteroid is the light one and moves, while the
    // ship stands still. Only the side and the order along x are checked: the asteroid's centre is
    // further out than the point of contact.
    collision_info_struct heavy_ship;
    heavy_ship.heavy = ship_objp;
    heavy_ship.light = objp;
    ASSERT_TRUE(asteroid_collision_test(objp, ship_objp, &hit, &heavy_ship));
    EXPECT_LT(hit.x, 0.0f);
    EXPECT_LT(heavy_ship.collision_normal.x, 0.0f);
    EXPECT_LT(heavy_ship.light_collision_cm_pos.x, heavy_ship.heavy_collision_cm_pos.x);
    objp->last_pos = vec3d{{{-300.0f, 500.0f, 3000.0f}}};
    objp->pos = vec3d{{{300.0f, 500.0f, 3000.0f}}};
    EXPECT_FALSE(asteroid_collision_test(objp, ship_objp, &hit, &heavy_ship)) << "passes far above";

    // Switched off by the console, nothing collides.
    EXPECT_EQ(kest::testing::GameHarness::run_console("asteroids status"), "asteroids = TRUE");
    // Without an argument the command turns the running system off; with 1 it turns it on again.
    kest::testing::GameHarness::run_console("asteroids");
    EXPECT_FALSE(Asteroid_system_on);
    EXPECT_FALSE(asteroid_collision_test(objp, ship_objp, &hit, &ci));
    kest::testing::GameHarness::run_console("asteroids 1");
    EXPECT_TRUE(Asteroid_system_on);
}

TEST_F(AsteroidField, TimeToImpactNeedsAShipToHeadFor)
{
    object* objp = spawn();
    ASSERT_NE(objp, nullptr);
    // A new asteroid has heading_objnum -1, and without a target the answer is -1.
    EXPECT_FLOAT_EQ(asteroid_seconds_to_impact(objp), -1.0f);

    // Heading straight for a ship 500 ahead at 50 per second.
    object* ship_objp = make_ship(ship_damage_test::Damage_class, vec3d{{{0.0f, 0.0f, 3500.0f}}});
    ASSERT_NE(ship_objp, nullptr);
    // 500 / 50 gives 10 seconds to the ship's centre. The upper limit of 12 leaves some room.
    objp->pos = vec3d{{{0.0f, 0.0f, 3000.0f}}};
    objp->phys_info.vel = vec3d{{{0.0f, 0.0f, 50.0f}}};
    objp->phys_info.desired_vel = objp->phys_info.vel;
    Asteroids[objp->instance].heading_objnum = OBJ_INDEX(ship_objp);
    const float seconds = asteroid_seconds_to_impact(objp);
    EXPECT_GT(seconds, 0.0f);
    EXPECT_LT(seconds, 12.0f);
    // Only desired_vel is turned aside while vel still points at the ship. The answer changes to
    // -1, so the path is taken from desired_vel.
    objp->phys_info.desired_vel = vec3d{{{50.0f, 0.0f, 0.0f}}};
    EXPECT_FLOAT_EQ(asteroid_seconds_to_impact(objp), -1.0f) << "the path misses";
}

TEST_F(AsteroidField, AreaDamageFallsOffWithTheSquareAndBlastLinearly)
{
    object rock;
    rock.type = OBJ_ASTEROID;
    rock.radius = 5.0f;
    struct Case {
        float centre;   // distance of the centre from the blast
        float inner;
        float outer;
        int result;
        float damage;
        float blast;
    };
    // Distances are measured to the surface, the centre distance less the radius of 5. In the
    // first case that is 20, and (30 - 20) / (30 - 10) = 0.5 of the way remains: the blast is 50,
    // and the damage 0.5 * 0.5 * 100 = 25. With equal radii there is no band to fall off in, so 9
    // gets everything and 10 nothing.
    const Case cases[] = {
        {25.0f, 10.0f, 30.0f, 0, 25.0f, 50.0f},  // surface 20 away
        {12.0f, 10.0f, 30.0f, 0, 100.0f, 100.0f}, // surface within the inner radius
        {40.0f, 10.0f, 30.0f, -1, 0.0f, 0.0f},   // beyond the outer radius
        {14.0f, 10.0f, 10.0f, 0, 100.0f, 100.0f}, // inner = outer: full within
        {15.0f, 10.0f, 10.0f, -1, 0.0f, 0.0f},   // ... and nothing on the edge
    };
    for (const Case& c : cases) {
        rock.pos = vec3d{{{c.centre, 0.0f, 0.0f}}};
        float blast = 0.0f;
        float damage = 0.0f;
        const int result =
            weapon_area_falloff(&rock, &vmd_zero_vector, c.inner, c.outer, 100.0f, 100.0f, c.outer, &blast, &damage);
        EXPECT_EQ(result, c.result) << c.centre;
        // On -1 the object is out of reach, and the two outputs are not looked at.
        if (result == 0) {
            EXPECT_NEAR(damage, c.damage, 1e-3f) << c.centre;
            EXPECT_NEAR(blast, c.blast, 1e-3f) << c.centre;
        }
    }
}

namespace {

// An asteroid at rest at the given place, facing along the axes.
object* still_asteroid(object* objp, const vec3d& pos)
{
    // The old and the new place are set together, so the asteroid has no movement of its own in a
    // collision test and only the other object sweeps.
    objp->pos = objp->last_pos = pos;
    objp->orient = objp->last_orient = vmd_identity_matrix;
    objp->phys_info.vel = vmd_zero_vector;
    objp->phys_info.rotvel = vmd_zero_vector;
    return objp;
}

} // namespace

TEST_F(AsteroidField, WeaponsHittingAsteroidsDetonateAndDamageThemUnlessSwitchedOffOrOverridden)
{
    struct {
        const char* what;
        bool system_on;
        int overriding; // the action whose hooks override, -1 none
        bool damaged;
    } const cases[] = {
        {"a plain hit", true, -1, true},
        {"the system off", false, -1, false},
        {"the weapon's override", true, CHA_COLLIDEASTEROID, false},
        {"the asteroid's override", true, CHA_COLLIDEWEAPON, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        object* rock = still_asteroid(spawn(), vec3d{{{0.0f, 0.0f, 3000.0f}}});
        ASSERT_NE(rock, nullptr);
        object* bolt = shot("Pulse Laser", nullptr, vec3d{{{0.0f, 0.0f, 3050.0f}}});
        // The step of the bolt runs from 2950 to 3050, right through the asteroid at 3000.
        bolt->last_pos = vec3d{{{0.0f, 0.0f, 2950.0f}}};
        const float hull = rock->hull_strength;
        Asteroid_system_on = c.system_on;
        // Each action's override notes that it was asked and holds for the
        // action of the case.
        ASSERT_TRUE(The_script_state.create_lua_state());
        ASSERT_TRUE(run_script_code("asked = ''"));
        // An action is named after what is struck: CHA_COLLIDEASTEROID is the weapon's side of the
        // hit and CHA_COLLIDEWEAPON the asteroid's. An override on either side stops both the
        // damage and the detonation.
        for (const int action : {CHA_COLLIDEASTEROID, CHA_COLLIDEWEAPON}) {
            ASSERT_TRUE(add_script_override(action, "asked = asked .. '" + std::to_string(action) +
                                                        ",' return " + (action == c.overriding ? "true" : "false")));
        }
        collision_pair pair;
        pair.a = rock;
        pair.b = bolt;
        EXPECT_EQ(Collision_pair_handlers[COLLISION_ASTEROID_WEAPON](&pair), 0);
        // Read before the script state is cleared, since the Lua global goes with it.
        const std::string asked = script_global_text("asked");
        The_script_state.clear();
        Asteroid_system_on = true;
        const float damage = Weapon_info[Weapons[bolt->instance].weapon_info_index].damage;
        EXPECT_FLOAT_EQ(rock->hull_strength, c.damaged ? hull - damage : hull);
        EXPECT_EQ(bolt->flags[Object::Object_Flags::Should_be_dead], c.damaged);
        if (c.system_on) {
            // Both sides are asked, the weapon's first, even when the first answer already
            // overrides. Stopping at the first true would leave out the second number.
            EXPECT_EQ(asked, std::to_string(CHA_COLLIDEASTEROID) + "," + std::to_string(CHA_COLLIDEWEAPON) + ",");
        }
        obj_delete(OBJ_INDEX(rock));
        // A bolt that went off is already marked dead and is not deleted here; one that did
        // nothing has to be removed before the next case.
        if (!bolt->flags[Object::Object_Flags::Should_be_dead]) {
            obj_delete(OBJ_INDEX(bolt));
        }
    }
}

TEST_F(AsteroidField, ShipsAndAsteroidsApartAreLookedAtAgainShortlyBeforeTheyCouldTouch)
{
    object* rock = still_asteroid(spawn(), vec3d{{{0.0f, 0.0f, 3000.0f}}});
    ASSERT_NE(rock, nullptr);
    object* ship_objp = make_ship(ship_damage_test::Damage_class, vec3d{{{0.0f, 0.0f, 5000.0f}}});
    ASSERT_NE(ship_objp, nullptr);
    ship_objp->phys_info.vel = vmd_zero_vector;
    collision_pair pair;
    pair.a = rock;
    pair.b = ship_objp;
    const auto check = [&] {
        // A value the handler would not come up with here, so finding it again means that
        // next_check was not written.
        pair.next_check = 12345;
        EXPECT_EQ(Collision_pair_handlers[COLLISION_ASTEROID_SHIP](&pair), 0);
        return pair.next_check;
    };

    // The fastest the two can close in, with the ship counted as at least 10. For a top speed of
    // 50 the bound is 60. Hulls 1810 apart, less the margin of 10, then need 30000 ms, and the
    // next look is due 200 ms earlier, after 29800.
    const float bound = std::max(ship_max_speed(&ship_of(ship_objp)), 10.0f) + 10.0f;
    const float dist = vm_vec_dist(&rock->pos, &ship_objp->pos);
    const int ms = static_cast<int>((dist - rock->radius - ship_objp->radius - 10.0f) * 1000.0f / bound - 200.0f);
    const int expected = stamp_from_now(ms);
    // Not an exact match, because the expected stamp is taken before the handler works out its
    // own.
    EXPECT_NEAR(check(), expected, 20);

    // Close by: due at once.
    ship_objp->pos = vec3d{{{0.0f, 0.0f, 3000.0f + rock->radius + ship_objp->radius + 11.0f}}};
    EXPECT_EQ(check(), 1);

    // Switched off, or an asteroid with negative hull: nothing is looked at.
    Asteroid_system_on = false;
    EXPECT_EQ(check(), 12345);
    Asteroid_system_on = true;
    rock->hull_strength = -1.0f;
    EXPECT_EQ(check(), 12345);
}

TEST_F(AsteroidField, AHeavyBlowFromAnAsteroidIsPinnedToAnEighthOfTheHullAndAThirdWhileWarpingOut)
{
    float losses[2] = {};
    float max_hull = 0.0f;
    for (const bool warping : {false, true}) {
        SCOPED_TRACE(warping ? "warping out" : "flying");
        object* rock = still_asteroid(spawn(), vec3d{{{0.0f, 0.0f, 3000.0f}}});
        ASSERT_NE(rock, nullptr);
        // A thousand times the mass of the ship, which comes in at 300, so that the blow is hard
        // enough to reach the limit.
        rock->phys_info.mass = 1.0e7f;
        object* ship_objp = make_ship(ship_damage_test::Damage_class, vec3d{{{-5.0f, 0.0f, 3000.0f}}});
        ASSERT_NE(ship_objp, nullptr);
        // Without shields the whole damage shows as lost hull.
        ship_objp->flags.set(Object::Object_Flags::No_shields);
        ship_objp->last_pos = vec3d{{{-100.0f, 0.0f, 3000.0f}}};
        ship_objp->last_orient = ship_objp->orient;
        ship_objp->phys_info.mass = 1.0e4f;
        ship_objp->phys_info.max_vel.z = 500.0f;
        ship_objp->phys_info.vel = vec3d{{{300.0f, 0.0f, 0.0f}}};
        ship_objp->phys_info.rotvel = vmd_zero_vector;
        // Warping out is told from the AI mode alone; the rest of the set-up is the same in both
        // passes.
        Ai_info[ship_of(ship_objp).ai_index].mode = warping ? AIM_WARP_OUT : AIM_NONE;
        const float hull = ship_objp->hull_strength;
        max_hull = ship_of(ship_objp).ship_max_hull_strength;
        log();
        collision_pair pair;
        pair.a = rock;
        pair.b = ship_objp;
        EXPECT_EQ(Collision_pair_handlers[COLLISION_ASTEROID_SHIP](&pair), 0);
        // Shows that the limit was applied, and that the loss is not just an ordinary one of
        // similar size. The log was read just before the collision, so the line belongs to this
        // pass.
        EXPECT_NE(log().find("Pinning damage to"), std::string::npos);
        losses[warping ? 1 : 0] = hull - ship_objp->hull_strength;
        EXPECT_LT(ship_objp->phys_info.vel.x, 300.0f) << "pushed back";
        // Both objects are removed so that the second pass finds the same empty place.
        obj_delete(OBJ_INDEX(rock));
        obj_delete(OBJ_INDEX(ship_objp));
    }
    // The limit is taken from the full hull of the ship: with 240 a flying ship loses 30, and one
    // warping out a third of that, 10.
    EXPECT_NEAR(losses[0], max_hull * 0.125f, 1e-2f);
    EXPECT_NEAR(losses[1], losses[0] / 3.0f, 1e-2f);
}
