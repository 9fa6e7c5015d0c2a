// Mission reader tests: a game folder with missions the test writes, reports
// logged (parse errors reach the reader as errors), the per-mission reset
// before each test, and a small mission text builder.
#pragma once

#include "table_test.h"
#include "samples.h"

#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionsections.h"
#include "model/model.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <cstring>
#include <memory>
#include <string>

namespace mission_testing {

// The player's start ship that the default "#Players" section names: a
// "Wedge" (MissionTest::add_start_class) of the team "Friendly".
inline std::string start_ship_entry()
{
    return "$Name: Alpha 1\n$Class: Wedge\n$Team: Friendly\n$Location: 0, 0, 0\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n"
           "0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
           "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n"
           "+Flags: ( \"player-start\" )\n";
}

// The parts of a mission file that a test changes; the rest is the least a
// valid mission needs.
struct mission_parts {
    std::string header;      // keys after "$Notes:"
    std::string briefings = "#Briefing\n$start_briefing\n$num_stages: 0\n$end_briefing\n"
                            "#Debriefing_info\n$Num stages: 0\n";
    std::string objects = start_ship_entry(); // entries after "#Objects"
    std::string wings;       // entries after "#Wings"
    std::string events;      // entries after "#Events"
    std::string goals;       // entries after "#Goals"
    std::string before_objects = "#Players\n$Starting Shipname: Alpha 1\n$Ship Choices: ( )\n+Weaponry Pool: ( )\n";
    std::string after_goals = "#Waypoints\n#Messages\n#Reinforcements\n"
                              "#Background bitmaps\n$Num stars: 100\n$Ambient light level: 0\n";
};

inline std::string mission_text(const mission_parts& parts)
{
    return "#Mission Info\n"
           "$Version: 0.10\n"
           "$Name: Test Mission\n"
           "$Author: Tester\n"
           "$Created: 01/02/26 at 10:00:00\n"
           "$Modified: 01/02/26 at 11:00:00\n"
           "$Notes:\nSome notes\n$End Notes:\n" +
           parts.header + parts.briefings + parts.before_objects +
           "#Objects\n" + parts.objects + "#Wings\n" + parts.wings + "#Events\n" + parts.events + "#Goals\n" + parts.goals +
           parts.after_goals + "#End\n";
}

// What making jump nodes needs: bitmaps through the stub back end, the object
// table and the text table; torn down in reverse.
class jump_node_setup {
public:
    jump_node_setup() : m_xstr(Xstr_inited)
    {
        gr_stub_backend_init();
        bm_graphics_interface graphics;
        graphics.record = &gr_screen;
        bm_set_graphics_interface(graphics);
        bm_init();
        obj_init();
        Xstr_inited = true;
    }
    ~jump_node_setup()
    {
        jump_node_clear_all();
        waypoint_clear_all();
        obj_init();
        model_unload_all();
        bm_close();
        bm_set_graphics_interface(bm_graphics_interface());
        Xstr_inited = m_xstr;
    }
    jump_node_setup(const jump_node_setup&) = delete;
    jump_node_setup& operator=(const jump_node_setup&) = delete;

private:
    bool m_xstr;
};

class MissionTest : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Parse errors are errors, which the read scope turns into a failed load.
        Cmdline_noparseerrors = false;
        m_kest_running = Kest_running;
        Kest_running = true;
        // The first reset reads the message table from the game folder.
        ASSERT_NO_FATAL_FAILURE(index_tables());
        mission_reset();
        mission_log_init();
        mission_record_reset(&The_mission);
        Num_teams = 1;
        Num_recent_missions = 0;
    }

    void TearDown() override
    {
        m_ship_world.reset();
        mission_reset();
        // The anchor names and other registries are cleared by the next load.
        mission_sections_reset_counts();
        mission_log_init();
        Kest_running = m_kest_running;
        TableTest::TearDown();
    }

    void put_mission(const std::string& name, const std::string& text) { put_file("data/missions/" + name, text); }

    // Ship classes made as bare records get the sample wedge model, written
    // into the game folder, so that the mission's ships can be created; the
    // models load their textures through the stub bitmap manager started here.
    void give_classes_models()
    {
        if (!m_ship_world)
            m_ship_world = std::make_unique<jump_node_setup>();
        for (const auto& file : modelwriter::sample_files()) {
            put_file("data/" + file.path, file.bytes);
        }
        for (ship_info& sip : Ship_info) {
            if (sip.pof_file[0] == '\0')
                std::strcpy(sip.pof_file, "wedge.pof");
        }
        ASSERT_NO_FATAL_FAILURE(index_tables());
    }

    // What the default mission's start ship needs: its team and its class.
    void add_start_class()
    {
        Num_iff_colors = 0;
        iff_table_read();
        Ship_info.emplace_back();
        std::strcpy(Ship_info.back().name, "Wedge");
        ASSERT_NO_FATAL_FAILURE(give_classes_models());
    }

    // Reads the text's "#Mission Info" straight into The_mission.
    static void read_header(const std::string& text, bool basic = false)
    {
        const std::string padded = text + "\n";
        load_default_file_text(padded.c_str(), padded.size());
        reset_parse_position();
        mission_read_scope scope;
        mission_read_info_section(&The_mission, basic);
    }

    static std::string header_text(const std::string& keys)
    {
        return "#Mission Info\n$Version: 0.10\n$Name: Head\n$Author: A\n$Created: c\n$Modified: m\n"
               "$Notes:\nn\n$End Notes:\n" +
               keys;
    }

private:
    bool m_kest_running = true;
    std::unique_ptr<jump_node_setup> m_ship_world;
};

} // namespace mission_testing
