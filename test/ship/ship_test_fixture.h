// Set-up shared by the ship table tests: a game folder whose tables the test
// writes, the ship module's tables emptied before each test, the recording
// graphics back end under the bitmap manager so that class models load, and
// the ships tables read the way the start-up reads them.
#pragma once

#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "gr_recorder.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "modelwriter.h"
#include "samples.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/parselo_modular.h"
#include "table_test.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ship_testing {

class ShipTableTest : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Ship_info.clear();
        Ship_templates.clear();
        Removed_ship_classes.clear();
        Default_player_ship[0] = '\0';
        Engine_wash_info.clear();
        Wing_formations.clear();
        Ship_types.clear();
        Ai_tp_list.clear();
        Armor_types.clear();
        Damage_type_names.clear();
    }

    void TearDown() override
    {
        model_unload_all();
        if (bm_inited) {
            bm_close();
        }
        bm_set_graphics_interface(bm_graphics_interface());
        m_recorder.reset();
        Ship_info.clear();
        Ship_templates.clear();
        TableTest::TearDown();
    }

    // Starts the file layer, graphics with the recording back end and the
    // bitmap manager.
    void start_with_models()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        m_recorder = std::make_unique<kest::testing::GrRecorder>();
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
    }

    // Reads "ships.tbl" and the modular ships tables as the start-up does.
    static void read_ship_tables()
    {
        parse_ship_table("ships.tbl");
        parse_modular_table("*-shp.tbm", parse_ship_table);
    }

    static const ship_info& ship_class(const char* name)
    {
        const int index = ship_info_lookup(name);
        EXPECT_GE(index, 0) << name;
        return Ship_info.at(static_cast<std::size_t>(index < 0 ? 0 : index));
    }

private:
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
};

// Ships made in the editor's world: objects, ship and AI records emptied
// around each test, and the sample ship tables and models (with extra models
// and a modular table) read as the start-up reads them.
class ShipWorldTest : public ShipTableTest {
protected:
    void SetUp() override
    {
        ShipTableTest::SetUp();
        m_kest_running = Kest_running;
        Kest_running = true;
        Game_mode = GM_NORMAL;
        obj_init();
        ships_reset_for_mission();
        for (ai_info& ai : Ai_info) {
            ai = ai_info();
        }
    }

    void TearDown() override
    {
        ships_reset_for_mission();
        obj_init();
        model_instance_delete_all();
        Kest_running = m_kest_running;
        Game_mode = GM_NORMAL;
        ShipTableTest::TearDown();
    }

    void load_ship_tables(const std::string& extra_table,
        const std::vector<std::pair<std::string, modelwriter::Model>>& models)
    {
        for (const char* name : {"ships.tbl", "armor.tbl"}) {
            put_sample_table(name);
        }
        if (!extra_table.empty()) {
            put_table("test-shp.tbm", extra_table);
        }
        for (const auto& file : modelwriter::sample_files()) {
            put_table("../" + file.path, file.bytes);
        }
        for (const auto& model : models) {
            put_table("../models/" + model.first, modelwriter::encode(model.second));
        }
        ASSERT_NO_FATAL_FAILURE(start_with_models());
        armor_tables_load();
        Ship_tables_read = false; // read them again, as a fresh start-up would
        ship_init();
    }

private:
    bool m_kest_running = true;
};

} // namespace ship_testing
