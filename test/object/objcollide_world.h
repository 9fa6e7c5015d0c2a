// The world of the collision tests: the game harness's fixture mission in the
// running game with the test's own weapon classes, objects placed far from
// the mission's ships, and recording pair handlers.
#pragma once

#include "object/objcollide.h"

#include "game_harness.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace collision_test {

// Far from every ship of the fixture mission.
inline vec3d far_point(float x = 0.0f, float y = 0.0f, float z = 0.0f)
{
    return vec3d{{{5000.0f + x, 5000.0f + y, 5000.0f + z}}};
}

// Our weapon classes: lasers with and without hit points, a homing missile.
inline const char* const Collision_weapons = "#Primary Weapons\n"
                                             "$Name: Test Bolt\n@Laser Bitmap: dart\n$Velocity: 500.0\n"
                                             "$Damage: 10\n$Lifetime: 2.0\n$Flags: ( )\n"
                                             "$Name: Tough Bolt\n@Laser Bitmap: dart\n$Velocity: 500.0\n"
                                             "$Damage: 10\n$Lifetime: 2.0\n$Flags: ( )\n$Weapon Hitpoints: 20\n"
                                             "#End\n";

struct recorded_pair {
    int kind;
    int a;
    int b;
};

class CollisionWorld : public ::testing::Test {
protected:
    void SetUp() override { std::copy(std::begin(Collision_pair_handlers), std::end(Collision_pair_handlers), m_saved); }

    void TearDown() override
    {
        std::copy(std::begin(m_saved), std::end(m_saved), Collision_pair_handlers);
        Collide_friendly = true;
    }

    void load(const std::string& extra_weapons = Collision_weapons, const std::string& extra_ships = std::string())
    {
        m_harness.put_file("data/tables/test-wep.tbm", extra_weapons);
        if (!extra_ships.empty()) {
            m_harness.put_file("data/tables/test-shp.tbm", extra_ships);
        }
        ASSERT_TRUE(m_harness.start()) << m_harness.load_log();
    }

    // Every handler records the pairs it receives and leaves the stamp.
    static std::vector<recorded_pair>& recorded()
    {
        static std::vector<recorded_pair> pairs;
        return pairs;
    }
    template <int Kind>
    static int record(collision_pair* pair)
    {
        recorded().push_back({Kind, OBJ_INDEX(pair->a), OBJ_INDEX(pair->b)});
        return 0;
    }
    static void install_recorders()
    {
        recorded().clear();
        Collision_pair_handlers[COLLISION_SHIP_SHIP] = record<COLLISION_SHIP_SHIP>;
        Collision_pair_handlers[COLLISION_SHIP_WEAPON] = record<COLLISION_SHIP_WEAPON>;
        Collision_pair_handlers[COLLISION_DEBRIS_SHIP] = record<COLLISION_DEBRIS_SHIP>;
        Collision_pair_handlers[COLLISION_ASTEROID_SHIP] = record<COLLISION_ASTEROID_SHIP>;
        Collision_pair_handlers[COLLISION_DEBRIS_WEAPON] = record<COLLISION_DEBRIS_WEAPON>;
        Collision_pair_handlers[COLLISION_ASTEROID_WEAPON] = record<COLLISION_ASTEROID_WEAPON>;
        Collision_pair_handlers[COLLISION_WEAPON_WEAPON] = record<COLLISION_WEAPON_WEAPON>;
    }
    // The recorded pairs among the given objects.
    static std::vector<recorded_pair> pairs_among(const std::vector<int>& objects)
    {
        std::vector<recorded_pair> among;
        const auto ours = [&](int objnum) { return std::find(objects.begin(), objects.end(), objnum) != objects.end(); };
        for (const recorded_pair& pair : recorded()) {
            if (ours(pair.a) && ours(pair.b)) {
                among.push_back(pair);
            }
        }
        return among;
    }

    // A new ship of the class at pos, at rest; its object number.
    static int make_ship(const char* ship_class, const vec3d& pos, const matrix& orient = vmd_identity_matrix,
        const char* name = nullptr)
    {
        const int shipnum = ship_create(&orient, &pos, ship_info_lookup(ship_class), name);
        EXPECT_GE(shipnum, 0) << ship_class;
        if (shipnum < 0) {
            return -1;
        }
        obj_commit_created_objects();
        object& objp = Objects[Ships[shipnum].objnum];
        objp.phys_info.vel = vmd_zero_vector;
        objp.phys_info.desired_vel = vmd_zero_vector;
        return Ships[shipnum].objnum;
    }

    // A weapon of the class fired by parent from pos along orient; it keeps
    // the given velocity (at rest by default).
    static int make_weapon(const char* name, int parent, const vec3d& pos, const matrix& orient = vmd_identity_matrix,
        const vec3d& velocity = vmd_zero_vector)
    {
        const int objnum = weapon_create(&pos, &orient, weapon_info_lookup(name), parent);
        EXPECT_GE(objnum, 0) << name;
        if (objnum < 0) {
            return -1;
        }
        obj_commit_created_objects();
        Objects[objnum].phys_info.vel = velocity;
        Objects[objnum].phys_info.desired_vel = velocity;
        return objnum;
    }

    // A bare piece of debris of radius 5, shed by parent (-1 none).
    static int make_debris(int parent, const vec3d& pos)
    {
        object_flags flags;
        flags.set(Object::Object_Flags::Collides);
        flags.set(Object::Object_Flags::Physics);
        const int objnum = obj_create(OBJ_DEBRIS, parent, -1, nullptr, &pos, 5.0f, flags);
        EXPECT_GE(objnum, 0);
        obj_commit_created_objects();
        return objnum;
    }

    kest::testing::GameHarness m_harness;

private:
    collision_pair_handler m_saved[NUM_COLLISION_HANDLERS] = {};
};

} // namespace collision_test
