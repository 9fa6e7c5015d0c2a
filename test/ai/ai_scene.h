// A scene of the harness's fixture mission for the AI tests: the sample ships
// plus test classes (support, sentry gun, freighter) and test weapons with
// plain values, and helpers that place ships, change their team or class and
// read their records.
#pragma once

#include "ai/ai.h"

#include "game_harness.h"
#include "modelwriter.h"
#include "samples.h"

#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_lookup.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <string>

namespace ai_testing {

using kest::testing::GameHarness;

inline vec3d vec(float x, float y, float z)
{
    vec3d out;
    out.x = x;
    out.y = y;
    out.z = z;
    return out;
}

inline const char* const Test_ship_table = "#Ship Classes\n"
                                            "$Name: Test Support\n+Use Template: Light Hull\n"
                                            "$Flags: ( \"repair_rearm\" )\n"
                                            "$Name: Test Sentry\n+Use Template: Light Hull\n"
                                            "$Flags: ( \"sentrygun\" )\n"
                                            "$Name: Test Freighter\n+Use Template: Light Hull\n"
                                            "$Flags: ( \"freighter\" )\n"
                                            "$Name: Test Served\n+Use Template: Light Hull\n"
                                            "$POF file: served.pof\n"
                                            "#End\n";

// A 20-unit box with one dock on top that a support ship reaches along a
// path of three points, for the ships served in the rearm tests.
inline std::string served_model()
{
    modelwriter::Model model = modelwriter::sample_box();
    model.submodels[0].add_box({-10.0f, -10.0f, -10.0f}, {10.0f, 10.0f, 10.0f});
    modelwriter::Path dock_path;
    dock_path.name = "dockpath";
    dock_path.vertices = {{{0.0f, 120.0f, 0.0f}, 2.0f, {}}, {{0.0f, 60.0f, 0.0f}, 2.0f, {}},
        {{0.0f, 20.0f, 0.0f}, 2.0f, {}}};
    model.paths.push_back(dock_path);
    model.docks.clear();
    modelwriter::Dock top = modelwriter::make_dock("top", {0.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 4.0f);
    top.paths = {0};
    model.docks.push_back(top);
    return modelwriter::encode(model);
}

// Primaries whose values make each choice of the weapon selection clear:
// Hull wins on armor x damage, Shield on shield x damage, Mixed on
// (armor + shield) x damage; Even A and B tie everywhere.
inline std::string test_primary(const char* name, float armor, float shield, const char* flags = "")
{
    return std::string("$Name: ") + name +
           "\n@Laser Bitmap: laser_red\n$Mass: 0.2\n$Velocity: 500.0\n$Fire Wait: 1.0\n$Damage: 10\n"
           "$Armor Factor: " +
           std::to_string(armor) + "\n$Shield Factor: " + std::to_string(shield) +
           "\n$Lifetime: 2.0\n$Energy Consumed: 0.5\n$Flags: ( " + flags + " )\n\n";
}

inline std::string test_weapon_table()
{
    return "#Primary Weapons\n" + test_primary("Test Hull", 3.0f, 0.1f) + test_primary("Test Shield", 0.1f, 2.5f) +
           test_primary("Test Mixed", 2.0f, 2.0f) + test_primary("Test Even A", 1.0f, 1.0f) +
           test_primary("Test Even B", 1.0f, 1.0f) + test_primary("Test Puncture", 1.0f, 1.0f, "\"puncture\"") +
           test_primary("Test Pierce", 1.0f, 1.0f, "\"pierce shields\"") +
           test_primary("Test Capital", 1.0f, 1.0f, "\"capital+\"") +
           "#End\n"
           "#Secondary Weapons\n"
           "$Name: Test Swarm\n$Mass: 1.0\n$Velocity: 200.0\n$Fire Wait: 1.0\n$Damage: 20\n$Lifetime: 5.0\n"
           "$Cargo Size: 1.0\n$Homing: YES\n+Type: HEAT\n+Turn Time: 1.0\n+View Cone: 90\n$Swarm: 4\n\n"
           "#End\n";
}

class AiScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game.keep_log_category("AI");
        m_game.put_file("data/tables/aitest-shp.tbm", Test_ship_table);
        m_game.put_file("data/tables/aitest-wep.tbm", test_weapon_table());
        m_game.put_file("data/models/served.pof", served_model());
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        m_game.read_new_log();
        m_skill = Game_skill_level;
    }
    void TearDown() override { Game_skill_level = m_skill; }

    static int objnum(const char* name)
    {
        object* objp = GameHarness::ship_object(name);
        EXPECT_NE(objp, nullptr) << name;
        return objp != nullptr ? OBJ_INDEX(objp) : -1;
    }
    static object* obj(const char* name) { return &Objects[objnum(name)]; }
    static ship& shp(const char* name) { return Ships[obj(name)->instance]; }
    static ai_info& ai(const char* name) { return Ai_info[shp(name).ai_index]; }

    // The ship is present at pos, of the team (null: unchanged), facing +z.
    static void place(const char* name, const vec3d& pos, const char* team = nullptr)
    {
        object* objp = obj(name);
        objp->pos = pos;
        objp->orient = vmd_identity_matrix;
        ship& shipr = shp(name);
        if (team != nullptr) {
            shipr.team = iff_index_by_name(team);
        }
        using SF = Ship::Ship_Flags;
        for (SF flag : {SF::Arriving_stage_1, SF::Arriving_stage_1_dock_follower, SF::Arriving_stage_2,
                 SF::Arriving_stage_2_dock_follower}) {
            shipr.flags.remove(flag);
        }
    }
    static void set_class(const char* name, const char* class_name)
    {
        const int cls = ship_info_lookup(class_name);
        ASSERT_GE(cls, 0) << class_name;
        // The class change loads the class's model, as a changed ship needs.
        change_ship_type(ship_name_lookup(name), cls, 0);
    }
    // The ship's primary banks hold the named weapons; the first is current.
    static void arm(const char* name, std::initializer_list<const char*> weapons)
    {
        ship_weapon_state& swp = shp(name).weapons;
        int bank = 0;
        for (const char* weapon : weapons) {
            const int index = weapon_info_lookup(weapon);
            ASSERT_GE(index, 0) << weapon;
            swp.primary_bank_weapons[bank++] = index;
        }
        swp.num_primary_banks = bank;
        swp.current_primary_bank = 0;
    }

    GameHarness m_game;
    int m_skill = 0;
};

} // namespace ai_testing
