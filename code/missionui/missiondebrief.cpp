/*
 * Prepares what the debriefing screen shows: the chosen stages of the team's debriefing, the list
 * of connected players, tooltip texts for awards, and the persona of the current campaign mission.
 * The results of the first two are kept in the global arrays and counts below, which each call
 * rebuilds from zero. Tooltips read Debrief_awards and the player's statistics, so both must be
 * filled in before a text is asked for.
 */
#include "missionui/missiondebrief.h"

#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "parse/string_utils.h"

#include <cstring>

debrief_stage* Debrief_stages[MAX_DEBRIEF_STAGES];
int Num_debrief_stages = 0;
debrief_player_entry Debrief_player_list[MAX_PLAYERS];
int Debrief_player_count = 0;
debrief_award_state Debrief_awards;
// Rows of the built-in campaign: none ship with this program.
builtin_debrief_persona Builtin_debrief_personas[BUILTIN_DEBRIEF_MISSION_COUNT];

namespace {

// The list box is 195 (640 x 480) and 312 (1024 x 768) pixels wide; 16 stay free.
constexpr int Debrief_list_width[2] = {179, 296};

// True for a server that runs the game without being its host, which has no place in a list of
// players.
bool debrief_is_server_slot(const net_player_record& np)
{
    return (np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST);
}

// The shown name of the medal at that index, null outside the table.
const char* medal_name_at(int index)
{
    if (index < 0 || index >= static_cast<int>(Medals.size())) {
        return nullptr;
    }
    return medal_display_name(Medals[static_cast<std::size_t>(index)]);
}

} // namespace

void debrief_select_stages(int count, const int* indices)
{
    int team = 0;
    // Only a team game with a valid team picks another debriefing; everything else uses the one at
    // index 0.
    if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_TEAM) && Net_player != nullptr &&
        Net_player->p_info.team >= 0 && Net_player->p_info.team < MAX_TVT_TEAMS) {
        team = Net_player->p_info.team;
    }
    Current_debriefing = &Debriefings[team];

    // The count is cleared before the early return, so a call without stages leaves none on show
    // even if an earlier call had set some.
    Num_debrief_stages = 0;
    if (count <= 0 || indices == nullptr) {
        return;
    }
    Assertion(count <= MAX_DEBRIEF_STAGES, "%d debriefing stages chosen, at most %d are shown", count,
        MAX_DEBRIEF_STAGES);
    // The limit is enforced apart from the assertion, so that a larger count cannot write past
    // Debrief_stages if execution goes on.
    if (count > MAX_DEBRIEF_STAGES) {
        count = MAX_DEBRIEF_STAGES;
    }
    for (int i = 0; i < count; ++i) {
        const int stage = indices[i];
        Assertion(stage >= 0 && stage < MAX_DEBRIEF_STAGES, "Debriefing stage %d does not exist", stage);
        // A bad index leaves a null entry and still counts, which keeps the positions of the other
        // stages. Readers of Debrief_stages must therefore expect null.
        Debrief_stages[i] = (stage >= 0 && stage < MAX_DEBRIEF_STAGES) ? &Current_debriefing->stages[stage] : nullptr;
    }
    Num_debrief_stages = count;
}

void debrief_build_player_list()
{
    Debrief_player_count = 0;
    // The value is also the index into Debrief_list_width; any resolution other than GR_1024 uses
    // the narrower width.
    const int res = (gr_screen.res == GR_1024) ? GR_1024 : GR_640;
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        if (!(np.flags & NETINFO_FLAG_CONNECTED) || debrief_is_server_slot(np)) {
            continue;
        }
        // Skipped players leave no gap, so a row number is not a player number: if player 1 is not
        // connected, player 2 lands in row 1. net_player_index keeps the way back. Each player
        // adds at most one row, so the array cannot overflow.
        debrief_player_entry& entry = Debrief_player_list[Debrief_player_count++];
        entry.net_player_index = i;
        // A call sign of the longest length the player record allows is cut
        // to the entry's 27 characters rather than refused.
        const char* callsign = np.m_player != nullptr ? np.m_player->callsign : "";
        // The search stops one short of the buffer size, which leaves room for the terminator
        // written below.
        const std::size_t length = strnlen(callsign, sizeof(entry.player_callsign) - 1);
        std::memcpy(entry.player_callsign, callsign, length);
        entry.player_callsign[length] = '\0';
        // The width limit comes on top of the length limit: a short name in wide letters can still
        // be too broad for the list box.
        font_truncate_to_width(entry.player_callsign, sizeof(entry.player_callsign) - 1, Debrief_list_width[res]);
    }
}

void debrief_refresh_player_list()
{
    debrief_build_player_list();
}

// Keys with a dot give the fixed caption of an award, those without give the name of what was
// earned. Null means there is no tooltip, whether the key is unknown or the award is absent.
const char* debrief_tooltip_text(const char* key)
{
    if (key == nullptr) {
        return nullptr;
    }
    if (stricmp_ascii(key, "@.Medal") == 0) {
        return Debrief_awards.awards_shown ? XSTR("Medal", 435) : nullptr;
    }
    if (stricmp_ascii(key, "@.Rank") == 0) {
        return Debrief_awards.awards_shown ? XSTR("Rank", 436) : nullptr;
    }
    if (stricmp_ascii(key, "@.Badge") == 0) {
        return Debrief_awards.awards_shown ? XSTR("Badge", 437) : nullptr;
    }
    if (stricmp_ascii(key, "@Medal") == 0) {
        // Debrief_awards only tells whether a medal was earned; which one comes from the player's
        // statistics.
        if (Debrief_awards.medal_earned < 0 || Player == nullptr) {
            return nullptr;
        }
        return medal_name_at(Player->stats.m_medal_earned);
    }
    if (stricmp_ascii(key, "@Rank") == 0) {
        // new_rank is checked on both sides because it indexes Ranks.
        if (Debrief_awards.promoted < 0 || Debrief_awards.new_rank < 0 ||
            Debrief_awards.new_rank >= NUM_RANKS) {
            return nullptr;
        }
        return Ranks[Debrief_awards.new_rank].name;
    }
    if (stricmp_ascii(key, "@Badge") == 0) {
        // Several badges can be earned at once, and the last in the list is the one named. The
        // test for an empty list protects the call of back.
        if (Debrief_awards.badge_earned < 0 || Player == nullptr || Player->stats.m_badges_earned.empty()) {
            return nullptr;
        }
        return medal_name_at(Player->stats.m_badges_earned.back());
    }
    return nullptr;
}

// The mission's own persona wins, then the built-in table, but only for the built-in campaign. The
// result is -1 if neither gives one.
int debrief_current_persona()
{
    const int current = Campaign.current_mission;
    if (current < 0 || current >= MAX_CAMPAIGN_MISSIONS) {
        return -1;
    }
    const campaign_mission& mission = Campaign.missions[current];
    if (mission.name == nullptr || mission.name[0] == '\0') {
        return -1;
    }
    // 0 means that the mission names no persona; any other value is returned as it is, without a
    // range check.
    if (mission.debrief_persona_index != 0) {
        return mission.debrief_persona_index;
    }
    if (stricmp_ascii(Campaign.filename, BUILTIN_DEBRIEF_CAMPAIGN) != 0) {
        return -1;
    }
    for (const builtin_debrief_persona& row : Builtin_debrief_personas) {
        // Rows with an empty file name are unused and are passed over.
        if (row.mission_filename[0] != '\0' && stricmp_ascii(row.mission_filename, mission.name) == 0) {
            return row.persona;
        }
    }
    return -1;
}

int medal_index_by_name(const char* name)
{
    return medal_lookup(name);
}
