// Ships made from parse objects: the sample wedge created in the editor and in
// the game from parse objects the test fills, with subsystem entries.
#include "mission/missionships.h"

#include "mission/missionparse.h"

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "gr_recorder.h"
#include "globalincs/switches.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "modelwriter.h"
#include "network/multi.h"
#include "object/object.h"
#include "samples.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using kest::testing::LogCapture;
using POF = Mission::Parse_Object_Flags;

namespace {

class MissionShips : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        m_kest_running = Kest_running;
        m_game_mode = Game_mode;
        Game_mode = GM_NORMAL;
        Ship_info.clear();
        Ship_templates.clear();
        Ship_types.clear();
        Armor_types.clear();
        Damage_type_names.clear();
        obj_init();
        ships_reset_for_mission();
        for (ai_info& ai : Ai_info) {
            ai = ai_info();
        }
        for (const char* name : {"ships.tbl", "armor.tbl"}) {
            put_sample_table(name);
        }
        for (const auto& file : modelwriter::sample_files()) {
            put_table("../" + file.path, file.bytes);
        }
        start();
        m_recorder = std::make_unique<kest::testing::GrRecorder>();
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
        armor_tables_load();
        Ship_tables_read = false;
        ship_init();
        Subsys_status.clear();
        Subsys_index = 0;
    }

    void TearDown() override
    {
        ships_reset_for_mission();
        obj_init();
        model_instance_delete_all();
        model_unload_all();
        bm_close();
        bm_set_graphics_interface(bm_graphics_interface());
        m_recorder.reset();
        Ship_info.clear();
        Ship_templates.clear();
        Subsys_status.clear();
        Subsys_index = 0;
        Kest_running = m_kest_running;
        Game_mode = m_game_mode;
        TableTest::TearDown();
    }

    // A wedge parse object with the given subsystem entries.
    static void wedge(parse_object& p, std::initializer_list<subsys_status> entries)
    {
        std::strcpy(p.name, "Alpha 1");
        p.ship_class = ship_info_lookup("Fixture Wedge");
        ASSERT_GE(p.ship_class, 0);
        p.ship_max_hull_strength = Ship_info[p.ship_class].max_hull_strength;
        p.max_shield_strength = 80.0f;
        p.first_subsys_status = Subsys_index;
        for (const subsys_status& e : entries) {
            Subsys_status[subsys_status_alloc()] = e;
            p.subsys_status_count++;
        }
    }

    static subsys_status entry(const char* name, float damage)
    {
        subsys_status s;
        std::strcpy(s.name, name);
        s.damage_percent = damage;
        return s;
    }

private:
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    bool m_kest_running = true;
    int m_game_mode = 0;
};

TEST_F(MissionShips, EditorKeepsTheFilesPercentagesForEditing)
{
    Kest_running = true;
    parse_object p;
    subsys_status pilot = entry("Pilot", 0);
    pilot.primary_banks[0] = 4;
    pilot.primary_banks[1] = -1;
    pilot.primary_banks[2] = 6;
    wedge(p, {entry("Radar", 25.0f), pilot});
    p.initial_velocity = 30;
    p.initial_hull = 40;
    p.initial_shields = 50;
    p.team = 2;
    p.hotkey = 3;
    p.arrival_location = ARRIVE_NEAR_SHIP;
    p.arrival_distance = 500;
    p.arrival_anchor = 5;
    p.departure_delay = 7;
    p.flags.set(POF::SF_Player_start);

    LogCapture log;
    const int objnum = create_ship_from_parse_object(p);
    ASSERT_GE(objnum, 0);
    EXPECT_EQ(p.ship_object, &Objects[objnum]);
    const object& obj = Objects[objnum];
    const ship& s = Ships[obj.instance];
    EXPECT_EQ(warnings_in(log.text()), 0) << log.text();

    EXPECT_STREQ(s.ship_name, "Alpha 1");
    EXPECT_FLOAT_EQ(obj.phys_info.speed, 30.0f);
    EXPECT_FLOAT_EQ(obj.hull_strength, 40.0f);
    EXPECT_FLOAT_EQ(obj.shield_quadrant[0], 50.0f);
    EXPECT_TRUE(obj.flags[Object::Object_Flags::Player_ship]);
    EXPECT_EQ(s.team, 2);
    EXPECT_EQ(s.hotkey, 3);
    EXPECT_EQ(s.arrival_location, ARRIVE_NEAR_SHIP);
    EXPECT_EQ(s.arrival_distance, 500);
    EXPECT_EQ(s.arrival_anchor, 5);
    EXPECT_EQ(s.departure_delay, 7);

    const ship_subsys* radar = ship_subsystem_by_name(const_cast<ship*>(&s), "radar");
    ASSERT_NE(radar, nullptr);
    EXPECT_FLOAT_EQ(radar->current_hits, 25.0f);
    EXPECT_FLOAT_EQ(radar->max_hits, 100.0f);
    // All three values as written, the bank count the class's.
    EXPECT_EQ(s.weapons.primary_bank_weapons[0], 4);
    EXPECT_EQ(s.weapons.primary_bank_weapons[1], -1);
    EXPECT_EQ(s.weapons.primary_bank_weapons[2], 6);
    EXPECT_EQ(s.weapons.num_primary_banks, Ship_info[p.ship_class].primary_bank_count);
}

TEST_F(MissionShips, GameAppliesDamageBanksAndStartingSpeed)
{
    Kest_running = false;
    struct Case {
        float damage;
        bool destroyed;
    } cases[] = {{100.0f, true}, {99.6f, true}, {99.4f, false}, {25.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        ships_reset_for_mission();
        obj_init();
        Subsys_status.clear();
        Subsys_index = 0;
        parse_object p;
        subsys_status pilot = entry("pilot", 0);
        pilot.primary_banks[0] = 4;
        pilot.primary_banks[1] = -1;
        pilot.primary_banks[2] = 6;
        wedge(p, {entry("radar", c.damage), pilot});
        p.initial_velocity = 50;
        p.initial_hull = 50;
        p.initial_shields = 100;

        const int objnum = create_ship_from_parse_object(p);
        ASSERT_GE(objnum, 0);
        const object& obj = Objects[objnum];
        ship& s = Ships[obj.instance];
        const ship_info& sip = Ship_info[p.ship_class];

        EXPECT_FLOAT_EQ(obj.hull_strength, sip.max_hull_strength / 2);
        const float quadrant = 80.0f / static_cast<float>(obj.shield_quadrant.size());
        EXPECT_FLOAT_EQ(obj.shield_quadrant[0], quadrant * s.max_shield_recharge);
        EXPECT_FLOAT_EQ(obj.phys_info.fspeed, sip.max_forward_speed / 2);
        EXPECT_FLOAT_EQ(obj.phys_info.vel.z, sip.max_forward_speed / 2);

        const ship_subsys* radar = ship_subsystem_by_name(&s, "radar");
        ASSERT_NE(radar, nullptr);
        if (c.destroyed) {
            EXPECT_EQ(radar->current_hits, 0.0f);
            if (radar->submodel_instance_1 != nullptr) {
                EXPECT_TRUE(radar->submodel_instance_1->blown_off);
            }
        } else {
            EXPECT_NEAR(radar->current_hits, radar->max_hits * (100.0f - c.damage) / 100.0f, 1e-3f);
            EXPECT_GT(radar->current_hits, 0.0f);
        }

        // Weapon, -1, weapon: two banks in order.
        EXPECT_EQ(s.weapons.num_primary_banks, 2);
        EXPECT_EQ(s.weapons.primary_bank_weapons[0], 4);
        EXPECT_EQ(s.weapons.primary_bank_weapons[1], 6);
    }
}

TEST_F(MissionShips, UnchangedBanksAndUnknownSubsystems)
{
    Kest_running = false;
    parse_object p;
    wedge(p, {entry("Pilot", 0), entry("Thruster Pod", 10)});
    LogCapture log;
    const int objnum = create_ship_from_parse_object(p);
    ASSERT_GE(objnum, 0);
    const ship& s = Ships[Objects[objnum].instance];
    const ship_info& sip = Ship_info[p.ship_class];
    // -999 first keeps the class's banks.
    EXPECT_EQ(s.weapons.num_primary_banks, sip.primary_bank_count);
    for (int i = 0; i < sip.primary_bank_count; ++i) {
        EXPECT_EQ(s.weapons.primary_bank_weapons[i], sip.default_primary_banks[i]);
    }
    EXPECT_TRUE(contains(log.text(), "Unable to find 'Thruster Pod' in the ship Alpha 1 (class Fixture Wedge) subsys_list!"))
        << log.text();
}

TEST_F(MissionShips, NoShipWhenTheShipModuleRefuses)
{
    Kest_running = true;
    parse_object p;
    wedge(p, {});
    // A class whose model does not load.
    Ship_info.emplace_back();
    std::strcpy(Ship_info.back().name, "Ghost");
    std::strcpy(Ship_info.back().pof_file, "ghost.pof");
    p.ship_class = static_cast<int>(Ship_info.size()) - 1;
    LogCapture log;
    EXPECT_EQ(create_ship_from_parse_object(p), -1);
    EXPECT_EQ(p.ship_object, nullptr);
}

} // namespace
