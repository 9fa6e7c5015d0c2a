// Weapons in flight made from the sample classes in the running game: the
// object and record a shot gives, the missile list and trail of a secondary,
// deletion, the beam refusal, firing groups, substitution patterns and
// failure rates, and the reclaim of slots when the table runs full.
#include "weapon_world.h"

#include "weapon/swarm.h"
#include "weapon/trails.h"

#include <cmath>
#include <string>
#include <vector>

using weapon_flight_test::WeaponWorld;

namespace {

class WeaponCreate : public WeaponWorld {
protected:
    // The class of each shot (-1 for none) of `shots` firings from the ship.
    static std::vector<int> classes_fired(int weapon_type, int ship_obj, int shots)
    {
        std::vector<int> classes;
        const object& ship_objp = Objects[ship_obj];
        for (int k = 0; k < shots; ++k) {
            const int objnum = weapon_create(&ship_objp.pos, &ship_objp.orient, weapon_type, ship_obj);
            classes.push_back(objnum < 0 ? -1 : weapon_of(objnum).weapon_info_index);
        }
        return classes;
    }
};

TEST_F(WeaponCreate, PulseLaserFromTheWedge)
{
    ASSERT_NO_FATAL_FAILURE(load());
    matrix orient;
    const angles turn{0.3f, 0.0f, 0.5f};
    vm_matrix_from_angles(&orient, &turn);
    const vec3d where{10.0f, 20.0f, 30.0f};
    const int ship_obj = make_ship("Fixture Wedge", where, orient, "Shooter");
    ASSERT_GE(ship_obj, 0);
    Ships[Objects[ship_obj].instance].team = 2;
    Missiontime = 5 * 65536;

    const int objnum = fire("Pulse Laser", ship_obj);
    ASSERT_GE(objnum, 0);
    const object& obj = Objects[objnum];
    EXPECT_EQ(obj.type, OBJ_WEAPON);
    EXPECT_EQ(obj.parent, ship_obj);
    EXPECT_FLOAT_EQ(obj.radius, 0.8f); // the laser's head radius
    EXPECT_TRUE(obj.flags[Object::Object_Flags::Renders]);
    EXPECT_TRUE(obj.flags[Object::Object_Flags::Collides]);
    EXPECT_TRUE(obj.flags[Object::Object_Flags::Physics]);
    EXPECT_EQ(obj.phys_info.flags & 0x100u, 0x100u); // constant velocity

    vec3d expected;
    vm_vec_copy_scale(&expected, &orient.fvec, 450.0f);
    EXPECT_LT(vm_vec_dist(&obj.phys_info.vel, &expected), 1e-3f);
    EXPECT_LT(vm_vec_dist(&obj.phys_info.desired_vel, &expected), 1e-3f);
    EXPECT_NEAR(obj.phys_info.speed, 450.0f, 1e-3f);
    EXPECT_FLOAT_EQ(obj.phys_info.max_vel.z, 450.0f);
    EXPECT_FLOAT_EQ(obj.shield_quadrant[0], 14.0f); // the class's damage, as the sample mod sets it

    const weapon& wp = weapon_of(objnum);
    EXPECT_EQ(wp.weapon_info_index, weapon_class("Pulse Laser"));
    EXPECT_EQ(wp.objnum, objnum);
    EXPECT_FLOAT_EQ(wp.lifeleft, 2.0f);
    EXPECT_EQ(wp.team, 2);
    EXPECT_EQ(wp.creation_time, 5 * 65536);
    EXPECT_TRUE(vm_vec_equal(&wp.start_pos, &where));
    EXPECT_EQ(wp.homing_object, &obj_used_list);
    EXPECT_EQ(wp.target_sig, -1);
    EXPECT_EQ(wp.missile_list_index, -1);
    EXPECT_EQ(wp.trail_ptr, nullptr);
    EXPECT_EQ(wp.swarm_index, -1);
    EXPECT_EQ(wp.cscrew_index, -1);
    EXPECT_EQ(wp.flight_phase, WFP_IN_FLIGHT);
    EXPECT_EQ(wp.weapon_flags, 0);
    EXPECT_EQ(Num_weapons, 1);
    EXPECT_EQ(obj_team(&obj), 2);
}

// A secondary joins the missile list, a trailing class gets its first two
// points, and deleting the object gives everything back.
TEST_F(WeaponCreate, DartTrailMissileListAndDeletion)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int ship_obj = make_ship();
    const int objnum = fire("Dart", ship_obj);
    ASSERT_GE(objnum, 0);
    const int slot = Objects[objnum].instance;
    const weapon& wp = Weapons[slot];

    ribbon_trail* trail = wp.trail_ptr;
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->tail, 0);
    EXPECT_EQ(trail->head, 2);
    EXPECT_TRUE(vm_vec_equal(&trail->pos[0], &Objects[objnum].pos));
    EXPECT_TRUE(vm_vec_equal(&trail->pos[1], &Objects[objnum].pos));
    EXPECT_FALSE(trail->object_died);
    EXPECT_EQ(Trails.next, trail);

    ASSERT_GE(wp.missile_list_index, 0);
    ASSERT_EQ(Missile_obj_list.next, missile_obj_by_index(wp.missile_list_index));
    EXPECT_EQ(Missile_obj_list.next->objnum, objnum);
    EXPECT_EQ(Missile_obj_list.next->next, &Missile_obj_list);
    const int swarm = wp.swarm_index;
    ASSERT_GE(swarm, 0); // a swarm class
    EXPECT_TRUE(Swarm_slots[swarm].flags & SWARM_USED);

    obj_delete(objnum);
    EXPECT_EQ(Weapons[slot].weapon_info_index, -1);
    EXPECT_EQ(Weapons[slot].objnum, -1);
    EXPECT_EQ(Weapons[slot].trail_ptr, nullptr);
    EXPECT_EQ(Weapons[slot].missile_list_index, -1);
    EXPECT_EQ(Num_weapons, 0);
    EXPECT_EQ(Missile_obj_list.next, &Missile_obj_list);
    EXPECT_FALSE(Swarm_slots[swarm].flags & SWARM_USED);
    // The trail stays in its list to fade out.
    EXPECT_TRUE(trail->object_died);
}

TEST_F(WeaponCreate, BeamClassesAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int ship_obj = make_ship();
    log();
    EXPECT_EQ(fire("Lance Beam", ship_obj), -1);
    EXPECT_TRUE(contains(log(), "An attempt to fire a beam ('Lance Beam') through weapon_create() was made."));
    EXPECT_EQ(Num_weapons, 0);
}

TEST_F(WeaponCreate, GroupIdsWrapAfter255)
{
    int id = -1;
    for (int k = 0; k < 256 && id != 255; ++k) {
        id = weapon_create_group_id();
        ASSERT_GE(id, 0);
        ASSERT_LE(id, 255);
    }
    ASSERT_EQ(id, 255);
    EXPECT_EQ(weapon_create_group_id(), 0);
    EXPECT_EQ(weapon_create_group_id(), 1);
}

TEST_F(WeaponCreate, SubstitutionPatterns)
{
    ASSERT_NO_FATAL_FAILURE(
        load(weapon_flight_test::primaries("$Name: Sub A\n$Name: Sub B\n$Name: Sub X\n$Name: Sub Y\n$Name: Sub Z\n")));
    const int a = weapon_class("Sub A");
    const int b = weapon_class("Sub B");
    const int x = weapon_class("Sub X");
    const int y = weapon_class("Sub Y");
    const int z = weapon_class("Sub Z");
    Weapon_info[a].num_substitution_patterns = 3;
    Weapon_info[a].weapon_substitution_pattern[0] = a;
    Weapon_info[a].weapon_substitution_pattern[1] = -1;
    Weapon_info[a].weapon_substitution_pattern[2] = b;
    Weapon_info[x].num_substitution_patterns = 3;
    Weapon_info[x].weapon_substitution_pattern[0] = x;
    Weapon_info[x].weapon_substitution_pattern[1] = y;
    Weapon_info[x].weapon_substitution_pattern[2] = z;

    const int ship_obj = make_ship();
    ship& shipr = Ships[Objects[ship_obj].instance];
    shipr.weapons.primary_bank_weapons[0] = a;
    EXPECT_EQ(classes_fired(a, ship_obj, 4), (std::vector<int>{a, -1, b, a}));

    // Linked primaries use the entry one behind the counter: the last entry
    // is never reached.
    shipr.weapons.primary_bank_weapons[1] = x;
    shipr.flags.set(Ship::Ship_Flags::Primary_linked);
    EXPECT_EQ(classes_fired(x, ship_obj, 6), (std::vector<int>{x, x, y, x, x, y}));
    EXPECT_EQ(Num_weapons, 3 + 6);
}

// A class that fails into itself, and two classes whose patterns name each
// other, used to call creation without end. A class met a second time in one
// shot is now made as it is.
TEST_F(WeaponCreate, SubstitutesMetTwiceInOneShotAreMadeAsTheyAre)
{
    ASSERT_NO_FATAL_FAILURE(
        load(weapon_flight_test::primaries("$Name: Dud\n$Name: Ping\n$Name: Pong\n$Name: Fizzle\n")));
    const int dud = weapon_class("Dud");
    const int ping = weapon_class("Ping");
    const int pong = weapon_class("Pong");
    const int fizzle = weapon_class("Fizzle");
    Weapon_info[dud].failure_rate = 1.0f;
    Weapon_info[dud].failure_sub = dud;
    Weapon_info[fizzle].failure_rate = 1.0f;
    Weapon_info[fizzle].failure_sub = -1;
    for (int c : {ping, pong}) {
        Weapon_info[c].num_substitution_patterns = 1;
        Weapon_info[c].weapon_substitution_pattern[0] = c == ping ? pong : ping;
    }

    const int ship_obj = make_ship();
    ship& shipr = Ships[Objects[ship_obj].instance];
    shipr.weapons.primary_bank_weapons[0] = ping;
    shipr.weapons.primary_bank_weapons[1] = pong;

    EXPECT_EQ(classes_fired(dud, ship_obj, 1), std::vector<int>{dud});
    EXPECT_EQ(classes_fired(ping, ship_obj, 1), std::vector<int>{ping});
    EXPECT_EQ(classes_fired(fizzle, ship_obj, 1), std::vector<int>{-1});
}

// A mission operator or script may fire a class with a pattern that the
// ship does not carry: logged, and the class is made without substitution.
TEST_F(WeaponCreate, PatternClassTheShipDoesNotCarry)
{
    ASSERT_NO_FATAL_FAILURE(load(weapon_flight_test::primaries("$Name: Sub A\n")));
    const int a = weapon_class("Sub A");
    Weapon_info[a].num_substitution_patterns = 2;
    Weapon_info[a].weapon_substitution_pattern[0] = -1;
    Weapon_info[a].weapon_substitution_pattern[1] = -1;
    const int ship_obj = make_ship("Fixture Wedge", vmd_zero_vector, vmd_identity_matrix, "Shooter");

    log();
    EXPECT_EQ(classes_fired(a, ship_obj, 2), (std::vector<int>{a, a}));
    EXPECT_TRUE(contains(log(), "'Shooter' is trying to fire a weapon that is not selected"));
}

TEST_F(WeaponCreate, SlotsAreReclaimedWhenTheTableRunsFull)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int ship_obj = make_ship();
    for (int k = 0; k < MAX_WEAPONS - 5; ++k) {
        ASSERT_GE(fire("Pulse Laser", ship_obj), 0) << k;
    }
    ASSERT_EQ(Num_weapons, 1995);

    log();
    const int objnum = fire("Pulse Laser", ship_obj);
    EXPECT_GE(objnum, 0);
    EXPECT_TRUE(contains(log(), "Deleted 4 weapons because of lack of slots\n"));
    EXPECT_EQ(Num_weapons, 1992);
    EXPECT_EQ(live_weapons(), 1992);
}

} // namespace
