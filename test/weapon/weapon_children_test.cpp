// Child weapons of a detonating weapon and the flight phases of weapons in
// flight, in the running game with the sample classes.
#include "weapon_world.h"

#include <cmath>
#include <vector>

using weapon_flight_test::WeaponWorld;

namespace {

class WeaponChildren : public WeaponWorld {
protected:
    // Object numbers of the live weapons of the class, in slot order.
    static std::vector<int> weapons_of_class(int weapon_type)
    {
        std::vector<int> objnums;
        for (const weapon& w : Weapons) {
            if (w.weapon_info_index == weapon_type) {
                objnums.push_back(w.objnum);
            }
        }
        return objnums;
    }
};

TEST_F(WeaponChildren, ScatterReleasesSixBomblets)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int ship_obj = make_ship();
    const int scatter = fire("Scatter", ship_obj);
    ASSERT_GE(scatter, 0);
    object& objp = Objects[scatter];
    objp.pos = vec3d{100.0f, -20.0f, 300.0f};
    const angles turn{0.4f, 0.0f, 1.1f};
    vm_matrix_from_angles(&objp.orient, &turn);

    spawn_child_weapons(&objp);
    const int bomblet = weapon_class("Cluster Bomblet");
    const std::vector<int> children = weapons_of_class(bomblet);
    ASSERT_EQ(children.size(), 6u);
    for (int child : children) {
        const object& c = Objects[child];
        EXPECT_EQ(c.parent, ship_obj);
        // On the detonating weapon's sphere, inside the 45 degree cone.
        vec3d offset;
        vm_vec_sub(&offset, &c.pos, &objp.pos);
        EXPECT_NEAR(vm_vec_mag(&offset), objp.radius, 1e-3f);
        vm_vec_normalize(&offset);
        EXPECT_GE(vm_vec_dot_product(&offset, &objp.orient.fvec), std::cos(fl_radians(45.0f)) - 1e-4f);
        EXPECT_GT(vm_vec_dot_product(&offset, &c.orient.fvec), 0.9999f); // flies outward
        const weapon& wp = weapon_of(child);
        EXPECT_TRUE(wp.weapon_flags & WF_SPAWNED);
        EXPECT_GE(wp.lifeleft, 0.8f * 3.0f);
        EXPECT_LT(wp.lifeleft, 1.2f * 3.0f);
    }
}

TEST_F(WeaponChildren, ChanceIntervalAndLostParent)
{
    ASSERT_NO_FATAL_FAILURE(
        load(weapon_flight_test::secondaries("$Name: Chancy\n$Flags: ( \"Spawn Cluster Bomblet, 8\" )\n")));
    const int chancy = weapon_class("Chancy");
    const int bomblet = weapon_class("Cluster Bomblet");
    weapon_spawn_info& spawn = Weapon_info[chancy].spawn_info[0];
    ASSERT_EQ(spawn.spawn_wep_index, bomblet);
    const int ship_obj = make_ship();

    spawn.spawn_chance = 0.5f;
    int total = 0;
    for (int k = 0; k < 20; ++k) {
        const int before = static_cast<int>(weapons_of_class(bomblet).size());
        spawn_child_weapons(&Objects[fire("Chancy", ship_obj)]);
        const int made = static_cast<int>(weapons_of_class(bomblet).size()) - before;
        EXPECT_GE(made, 0);
        EXPECT_LE(made, 8);
        total += made;
    }
    EXPECT_GT(total, 0);
    EXPECT_LT(total, 160);

    // Entries with an interval spawn in flight, not at detonation.
    const std::size_t before = weapons_of_class(bomblet).size();
    spawn.spawn_chance = 1.0f;
    spawn.spawn_interval = 0.1f;
    spawn_child_weapons(&Objects[fire("Chancy", ship_obj)]);
    EXPECT_EQ(weapons_of_class(bomblet).size(), before);

    // A parent ship replaced in its slot: nothing is spawned.
    spawn.spawn_interval = -1.0f;
    const int orphan = fire("Chancy", ship_obj);
    Objects[ship_obj].signature += 1000;
    log();
    spawn_child_weapons(&Objects[orphan]);
    EXPECT_TRUE(contains(log(), "Warning: Parent of spawn weapon does not exist.  Not spawning.\n"));
    EXPECT_EQ(weapons_of_class(bomblet).size(), before);
}

TEST_F(WeaponChildren, FlightPhases)
{
    ASSERT_NO_FATAL_FAILURE(load(
        weapon_flight_test::secondaries("$Name: Snap Seeker\n$Homing: YES\n+Type: HEAT\n$Free Flight Time: 0.0\n")));
    const int shooter = make_ship();
    const int target = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 500.0f});
    Ships[Objects[target].instance].team = 1;

    EXPECT_EQ(weapon_of(fire("Pulse Laser", shooter)).flight_phase, WFP_IN_FLIGHT);
    EXPECT_EQ(weapon_of(fire("Snap Seeker", shooter)).flight_phase, WFP_UNHOMED_FLIGHT);

    // Free flight for 0.3 s, the ignition in the one frame in which it ends
    // (when the missile homes), then homed flight.
    const int lancet = fire("Lancet", shooter, true);
    weapon& wp = weapon_of(lancet);
    EXPECT_EQ(wp.flight_phase, WFP_FREE_FLIGHT);
    weapon_set_homing_target(lancet, shooter, target, true, nullptr);
    ASSERT_EQ(wp.homing_object, &Objects[target]);

    std::vector<int> phases;
    for (int frame = 0; frame < 15; ++frame) {
        m_harness.step();
        phases.push_back(wp.flight_phase);
    }
    const std::vector<int> expected = {2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4};
    EXPECT_EQ(phases, expected);
}

} // namespace
