// Mission reader tests: a game folder with missions the test writes, reports
// logged (parse errors reach the reader as errors), the per-mission reset
// before each test, and a small mission text builder.
#pragma once

#include "table_test.h"

#include "globalincs/switches.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "parse/parselo.h"

#include <string>

namespace mission_testing {

// The parts of a mission file that a test changes; the rest is the least a
// file needs to read through.
struct mission_parts {
    std::string header;      // keys after "$Notes:"
    std::string briefings = "#Briefing\n$start_briefing\n$num_stages: 0\n$end_briefing\n"
                            "#Debriefing_info\n$Num stages: 0\n";
    std::string events;      // entries after "#Events"
    std::string goals;       // entries after "#Goals"
    std::string before_objects = "#Players\n$Starting Shipname: Alpha 1\n";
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
           "#Objects\n#Wings\n#Events\n" + parts.events + "#Goals\n" + parts.goals +
           "#Waypoints\n#Messages\n#Reinforcements\n#Background bitmaps\n#End\n";
}

class MissionTest : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Parse errors are errors, which the read scope turns into a failed load.
        Cmdline_noparseerrors = false;
        m_kest_running = Kest_running;
        Kest_running = true;
        mission_reset();
        mission_log_init();
        mission_record_reset(&The_mission);
        Num_teams = 1;
        Num_recent_missions = 0;
    }

    void TearDown() override
    {
        mission_reset();
        mission_log_init();
        Kest_running = m_kest_running;
        TableTest::TearDown();
    }

    void put_mission(const std::string& name, const std::string& text) { put_file("data/missions/" + name, text); }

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
};

} // namespace mission_testing
