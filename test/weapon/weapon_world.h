// The world of the in-flight weapon tests: a game folder with the sample
// weapon, ship and armor tables and models (plus the test's own weapon
// classes), read as the start-up reads them, the recording graphics back end
// under the bitmap manager, and the game running (not the editor) around each
// test, with no objects, ships or weapons left behind.
#pragma once

#include "weapon/weapon.h"

#include "ai/ai.h"
#include "aniwriter.h"
#include "bmpman/bmpman.h"
#include "gr_recorder.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/parselo_modular.h"
#include "particle/ParticleManager.h"
#include "playerman/player.h"
#include "samples.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"
#include "table_test.h"
#include "weapon_test_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace weapon_flight_test {

class WeaponWorld : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        m_kest_running = Kest_running;
        m_game_mode = Game_mode;
        m_xstr_inited = Xstr_inited;
        Game_mode = GM_NORMAL;
        Xstr_inited = true; // as after the start-up's localisation stage
        clear_tables();
        for (ai_info& ai : Ai_info) {
            ai = ai_info();
        }
    }

    void TearDown() override
    {
        obj_init();
        ships_reset_for_mission();
        weapon_level_reset();
        model_instance_delete_all();
        model_unload_all();
        if (m_recorder != nullptr) {
            bm_close();
            bm_set_graphics_interface(bm_graphics_interface());
            particle::ParticleManager::shutdown();
            m_recorder.reset();
        }
        clear_tables();
        Player_obj = nullptr;
        Missiontime = 0;
        Frametime = 0;
        Kest_running = m_kest_running;
        Game_mode = m_game_mode;
        Xstr_inited = m_xstr_inited;
        TableTest::TearDown();
    }

    // Reads the sample tables with the test's extra weapon classes (a
    // "*-wep.tbm" text, sections included), sets up a mission's state and
    // leaves the game running.
    void load(const std::string& extra_weapons = std::string())
    {
        for (const char* name : {"weapons.tbl", "weapon_expl.tbl", "ships.tbl", "armor.tbl"}) {
            put_sample_table(name);
        }
        if (!extra_weapons.empty()) {
            put_table("test-wep.tbm", extra_weapons);
        }
        put_file("data/effects/ExpSmall.ani",
            kest::testing::read_file(kest::testing::sample_data_dir() + "/data/effects/ExpSmall.ani"));
        for (const auto& file : modelwriter::sample_files()) {
            put_table("../" + file.path, file.bytes);
        }
        start();
        m_recorder = std::make_unique<kest::testing::GrRecorder>();
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
        particle::ParticleManager::init();

        kest::testing::LogCapture log;
        armor_tables_load();
        weapon_init();
        ship_init();
        weapon_level_reset();
        m_load_log = log.text();

        obj_init();
        ships_reset_for_mission();
        Kest_running = false;
    }

    // A ship of the sample class at pos facing along the orientation; its
    // object number.
    static int make_ship(const char* ship_class = "Fixture Wedge", const vec3d& pos = vmd_zero_vector,
        const matrix& orient = vmd_identity_matrix)
    {
        const int class_index = ship_info_lookup(ship_class);
        EXPECT_GE(class_index, 0) << ship_class;
        const int shipnum = ship_create(&orient, &pos, class_index);
        EXPECT_GE(shipnum, 0);
        return shipnum >= 0 ? Ships[shipnum].objnum : -1;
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

    // An animation file of a few frames, for classes and shockwaves that name one.
    void put_animation(const std::string& name)
    {
        aniwriter::Header header;
        header.width = 4;
        header.height = 4;
        header.fps = 10;
        std::vector<std::vector<uint8_t>> frames(3, std::vector<uint8_t>(16, 1));
        std::string file;
        EXPECT_TRUE(aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, frames, file));
        put_file("data/effects/" + name + ".ani", file);
    }

    std::string m_load_log;

private:
    static void clear_tables()
    {
        weapon_test::clear_weapon_tables();
        Ship_info.clear();
        Ship_templates.clear();
        Removed_ship_classes.clear();
        Ship_types.clear();
        Armor_types.clear();
        Ship_tables_read = false;
        Shockwave_info.clear();
    }

    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    bool m_kest_running = true;
    int m_game_mode = 0;
    bool m_xstr_inited = false;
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
