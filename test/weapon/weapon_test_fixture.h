// The weapon table tests' fixture: a game folder for the tables the tests
// write, the bitmap manager over the stub graphics back end (effects and
// explosions load animations), the particle effect registry, and a clean
// weapon module before and after each test.
#pragma once

#include "weapon/weapon.h"

#include "weapon/weapon_local.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "decals/decals.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "parse/parselo_modular.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "ship/armor.h"
#include "species_defs/species_defs.h"
#include "weapon/muzzleflash.h"

#include "game_harness.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <string>

namespace weapon_test {

// Empties the weapon module's tables and those read along with them, and
// marks the weapon tables unread.
inline void clear_weapon_tables()
{
    Weapon_info.clear();
    Spawn_names.clear();
    Removed_weapon_names.clear();
    Player_weapon_precedence.clear();
    Weapons_used.clear();
    default_countermeasure_name[0] = '\0';
    default_countermeasure_class = -1;
    Damage_type_names.clear();
    Weapon_tables_read = false;
    Weapon_explosions.clear();
    Weapon_expl_lod_counts.clear();
    Mflash_info.clear();
    Species_info.clear();
    Particles.clear();
    Ssm_name_reference_weapons.clear();
    Ssm_name_references.clear();
    Ssm_number_reference_weapons.clear();
    Ssm_number_references.clear();
}

// Runs a console command line through the game harness's runner; what it
// printed, without the final line breaks. A line naming no command fails.
inline std::string run_console(const char* line)
{
    const std::string text = kest::testing::GameHarness::run_console(line);
    EXPECT_NE(text.rfind("no command ", 0), 0u) << text;
    return text;
}

class WeaponTable : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        gr_stub_backend_init();
        gr_screen.width = 640;
        gr_screen.height = 480;
        gr_screen.pixel_aspect = 1.0f;
        gr_reset_clip_fields();
        bm_graphics_interface graphics;
        graphics.record = &gr_screen;
        bm_set_graphics_interface(graphics);
        bm_init();
        particle::ParticleManager::init();
        clear_tables();
    }

    void TearDown() override
    {
        clear_tables();
        particle::ParticleManager::shutdown();
        decals_close();
        bm_close();
        bm_set_graphics_interface(bm_graphics_interface());
        TableTest::TearDown();
    }

    static void clear_tables() { clear_weapon_tables(); }

    // Reads weapons.tbl and every "*-wep.tbm" of the game folder, as start-up
    // does; the log.
    std::string read_tables()
    {
        kest::testing::LogCapture log;
        weapons_tbl_parse("weapons.tbl");
        parse_modular_table("*-wep.tbm", weapons_tbl_parse);
        return log.text();
    }

    // Writes the main table (and a modular one when given) and reads them.
    std::string read(const std::string& main_table, const std::string& modular = "")
    {
        put_table("weapons.tbl", main_table + "$Player Weapon Precedence: ( )\n");
        if (!modular.empty()) {
            put_table("test-wep.tbm", modular);
        }
        index_tables();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        return read_tables();
    }

    // Writes the main table and runs the start-up; the log.
    std::string init(const std::string& main_table)
    {
        put_table("weapons.tbl", main_table + "$Player Weapon Precedence: ( )\n");
        index_tables();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        kest::testing::LogCapture log;
        weapon_init();
        return log.text();
    }

    // The sample explosion animation under another name, in the effects folder.
    void put_animation(const std::string& name)
    {
        put_file("data/effects/" + name + ".ani",
            kest::testing::read_file(kest::testing::sample_data_dir() + "/data/effects/ExpSmall.ani"));
    }

    static const weapon_info& wi(const char* name)
    {
        const int index = weapon_info_lookup(name);
        EXPECT_GE(index, 0) << name;
        return Weapon_info[index >= 0 ? index : 0];
    }
};

inline std::string section(const char* token, const std::string& entries)
{
    return std::string(token) + "\n" + entries + "#End\n";
}

inline std::string primaries(const std::string& entries)
{
    return section("#Primary Weapons", entries);
}

inline std::string secondaries(const std::string& entries)
{
    return section("#Secondary Weapons", entries);
}

inline std::string beams(const std::string& entries)
{
    return section("#Beam Weapons", entries);
}

inline std::string named(const char* name, const std::string& body = "")
{
    return std::string("$Name: ") + name + "\n" + body;
}

} // namespace weapon_test
