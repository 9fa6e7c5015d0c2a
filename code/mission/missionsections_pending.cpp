// Section readers still to come: each consumes its section's lines and keeps
// nothing, so that a whole file reads through. A reader that is built
// replaces its entry here.

#include "mission/missionsections.h"

#include "mission/missionparse.h"
#include "mission/missionplayers.h"

#include "parse/parselo.h"
#include "parse/string_utils.h"

#include <cstring>

namespace {

bool pending_line_begins_with(const char* token)
{
    return strnicmp_ascii(Mp, token, std::strlen(token)) == 0;
}

// From inside a line: past every following line up to the next one that
// begins with '#' (or with the stop token, when given). A "#end" line closes
// the section it ends and is consumed.
void pending_skip_lines(const char* stop_token = nullptr)
{
    skip_to_line_end();
    for (;;) {
        skip_blanks();
        if (*Mp == '\0' || *Mp == '#' || (stop_token != nullptr && pending_line_begins_with(stop_token))) {
            break;
        }
        skip_to_line_end();
    }
    if (pending_line_begins_with("#end") && !pending_line_begins_with("#End Notes")) {
        Mp += 4;
    }
}

void pending_optional_section(const char* token)
{
    if (accept_token(token)) {
        pending_skip_lines();
    }
}

void pending_required_section(const char* token)
{
    require_token(token);
    pending_skip_lines();
}

} // namespace

void mission_sections_reset_counts() {}

void mission_read_plot_info()
{
    pending_optional_section("#Plot Info");
}

void mission_read_variables()
{
    pending_optional_section("#Sexp_variables");
}

void mission_read_briefing_info()
{
    pending_optional_section("#Briefing Info");
}

void mission_read_cutscenes()
{
    The_mission.cutscene_list.clear();
    pending_optional_section("#Cutscenes");
}

void mission_read_fiction_viewer()
{
    pending_optional_section("#Fiction Viewer");
}

void mission_read_command_briefings()
{
    for (int team = 0; team < Num_teams; ++team) {
        if (require_either_token("#Command Briefing", "#Briefing") != 0) {
            break;
        }
        pending_required_section("#Command Briefing");
    }
}

void mission_read_briefings()
{
    for (int team = 0; team < Num_teams; ++team) {
        pending_required_section("#Briefing");
    }
}

void mission_read_debriefings()
{
    for (int team = 0; team < Num_teams; ++team) {
        pending_required_section("#Debriefing_info");
    }
}

void mission_read_players()
{
    mission_read_name_lists();
    pending_required_section("#Players");
}

void read_objects_section()
{
    require_token("#Objects");
    Parse_object_list.clear();
    while (require_either_token("#Wings", "$Name:") == 1) {
        require_token("$Name:");
        pending_skip_lines("$Name:");
    }
}

void read_wings_section()
{
    pending_required_section("#Wings");
}

void mission_read_waypoints()
{
    pending_required_section("#Waypoints");
}

void mission_read_messages()
{
    pending_required_section("#Messages");
}

void mission_read_reinforcements()
{
    pending_required_section("#Reinforcements");
}

void mission_read_background()
{
    pending_required_section("#Background bitmaps");
}

void mission_read_asteroid_fields()
{
    pending_optional_section("#Asteroid Fields");
}

void mission_read_music()
{
    pending_optional_section("#Music");
}

bool mission_post_process()
{
    return true;
}
