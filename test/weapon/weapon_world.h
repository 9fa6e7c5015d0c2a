// The world of the in-flight weapon tests: the game harness's fixture
// mission in the running game (the sample tables and models, plus the test's
// own weapon classes), with helpers to make ships and fire from them.
#pragma once

#include "weapon/weapon.h"

#include "weapon/shockwave.h"

#include "aniwriter.h"
#include "game_harness.h"
#include "kest_testing.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace weapon_flight_test {

class WeaponWorld : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The class list outlives missions; its bitmaps go with the harness.
        Shockwave_info.clear();
    }

    // Starts the harness with the test's extra weapon classes (a "*-wep.tbm"
    // text, sections included).
    void load(const std::string& extra_weapons = std::string())
    {
        if (!extra_weapons.empty()) {
            m_harness.put_file("data/tables/test-wep.tbm", extra_weapons);
        }
        ASSERT_TRUE(m_harness.start()) << m_harness.load_log();
    }

    // The debug log written since the last call.
    std::string log() { return m_harness.read_new_log(); }

    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    // A new ship of the class at pos facing along the orientation; its object
    // number.
    static int make_ship(const char* ship_class = "Fixture Wedge", const vec3d& pos = vmd_zero_vector,
        const matrix& orient = vmd_identity_matrix, const char* name = nullptr)
    {
        const int class_index = ship_info_lookup(ship_class);
        EXPECT_GE(class_index, 0) << ship_class;
        const int shipnum = ship_create(&orient, &pos, class_index, name);
        EXPECT_GE(shipnum, 0);
        if (shipnum < 0) {
            return -1;
        }
        obj_commit_created_objects();
        return Ships[shipnum].objnum;
    }

    static int weapon_class(const char* name)
    {
        const int index = weapon_info_lookup(name);
        EXPECT_GE(index, 0) << name;
        return index;
    }

    // Fires a weapon of the class from the ship object at its position and
    // orientation.
    static int fire(const char* name, int parent_objnum, bool locked = false)
    {
        const object& parent = Objects[parent_objnum];
        return weapon_create(&parent.pos, &parent.orient, weapon_class(name), parent_objnum, -1, locked);
    }

    static weapon& weapon_of(int objnum) { return Weapons[Objects[objnum].instance]; }

    static int live_weapons()
    {
        int count = 0;
        for (const weapon& w : Weapons) {
            count += w.weapon_info_index >= 0 ? 1 : 0;
        }
        return count;
    }

    // An animation of a few frames under data/effects, for shockwave classes;
    // before load().
    void put_animation(const std::string& name)
    {
        aniwriter::Header header;
        header.width = 4;
        header.height = 4;
        header.fps = 10;
        std::vector<std::vector<uint8_t>> frames(3, std::vector<uint8_t>(16, 1));
        std::string file;
        EXPECT_TRUE(aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, frames, file));
        m_harness.put_file("data/effects/" + name + ".ani", file);
    }

    kest::testing::GameHarness m_harness;
};

// The weapon sections of a modular table.
inline std::string primaries(const std::string& entries)
{
    return "#Primary Weapons\n" + entries + "#End\n";
}

inline std::string secondaries(const std::string& entries)
{
    return "#Secondary Weapons\n" + entries + "#End\n";
}

} // namespace weapon_flight_test
