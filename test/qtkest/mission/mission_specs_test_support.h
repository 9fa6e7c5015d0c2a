// Helpers of the mission specs and custom wing names tests, on the models and
// on the dialogs: the mission globals those edit, saved and put back, and the
// mission and wing names the tests start from.
#pragma once

#include "mission/Editor.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "gamesnd/eventmusic.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

namespace editor_test {

// The mission record and what the specs edit beside it (music, teams,
// personas and the custom wing names), put back when it goes; the wing slots
// then follow the names put back.
class SavedMissionSpecs {
public:
    SavedMissionSpecs()
    {
        std::memcpy(m_starting, Player_start_wing_names, sizeof(m_starting));
        std::memcpy(m_squadron, Squadron_wing_name_list, sizeof(m_squadron));
        std::memcpy(m_tvt, Team_vs_team_wing_names, sizeof(m_tvt));
    }
    ~SavedMissionSpecs()
    {
        The_mission = m_record;
        Personas = m_personas;
        Num_personas = m_numPersonas;
        std::copy(m_soundtracks.begin(), m_soundtracks.end(), std::begin(Soundtracks));
        Num_soundtracks = m_numSoundtracks;
        Current_soundtrack_num = m_soundtrack;
        All_teams_attack_mode = m_allTeams;
        Num_teams = m_teams;
        std::memcpy(Player_start_wing_names, m_starting, sizeof(m_starting));
        std::memcpy(Squadron_wing_name_list, m_squadron, sizeof(m_squadron));
        std::memcpy(Team_vs_team_wing_names, m_tvt, sizeof(m_tvt));
        mvo::kest::update_custom_wing_indices();
    }
    SavedMissionSpecs(const SavedMissionSpecs&) = delete;
    SavedMissionSpecs& operator=(const SavedMissionSpecs&) = delete;

private:
    const mission m_record = The_mission;
    const std::vector<persona> m_personas = Personas;
    const int m_numPersonas = Num_personas;
    const std::vector<soundtrack_info> m_soundtracks{std::begin(Soundtracks), std::end(Soundtracks)};
    const int m_numSoundtracks = Num_soundtracks;
    const int m_soundtrack = Current_soundtrack_num;
    const int m_allTeams = All_teams_attack_mode;
    const int m_teams = Num_teams;
    char m_starting[MAX_STARTING_WINGS][NAME_LENGTH];
    char m_squadron[MAX_SQUADRON_WINGS][NAME_LENGTH];
    char m_tvt[MAX_TVT_WINGS][NAME_LENGTH];
};

// The mission the specs tests start from: a single-player mission created
// 12/01/26 at 10:00:00, the default trail speed, support ships allowed with a
// hull repair ceiling of 50.7, the first AI profile and "Command" as the
// sender; no music, teams not at war, one team.
inline void set_specs_mission()
{
    The_mission = mission();
    std::strcpy(The_mission.created_on, "12/01/26 at 10:00:00");
    The_mission.game_type = MISSION_TYPE_SINGLE;
    The_mission.contrail_min_speed = 45;
    The_mission.support_ships.support_ship_limit = -1;
    The_mission.support_ships.hull_repair_ceiling = 50.7f;
    The_mission.ai_profile = &Ai_profile_table[0];
    std::strcpy(The_mission.command_sender_name, "Command");
    Current_soundtrack_num = -1;
    All_teams_attack_mode = 0;
    Num_teams = 1;
}

// The custom wing names the wing names tests start from: Alpha, Beta and
// Gamma start; the squadron's are Alpha to Epsilon; Alpha and Zeta fight
// team against team.
inline void set_sample_wing_names()
{
    const char* const starting[MAX_STARTING_WINGS] = {"Alpha", "Beta", "Gamma"};
    const char* const squadron[MAX_SQUADRON_WINGS] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
    const char* const tvt[MAX_TVT_WINGS] = {"Alpha", "Zeta"};
    for (std::size_t i = 0; i < MAX_STARTING_WINGS; ++i) {
        std::strcpy(Player_start_wing_names[i], starting[i]);
    }
    for (std::size_t i = 0; i < MAX_SQUADRON_WINGS; ++i) {
        std::strcpy(Squadron_wing_name_list[i], squadron[i]);
    }
    for (std::size_t i = 0; i < MAX_TVT_WINGS; ++i) {
        std::strcpy(Team_vs_team_wing_names[i], tvt[i]);
    }
}

} // namespace editor_test
