// The progress through a loaded campaign: the next mission, the end of a
// mission, jumps to a named mission, the local player's campaign and the
// pilot's campaign saves.
#include "mission/missioncampaign.h"

#include "mission/missionparse.h"

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "sexp/sexp.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "scripting/scripting.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Carries the record Campaign from one mission to the next. The end of a mission allows the
// granted classes, keeps the pilot's statistics, records completion and writes the save, and only
// then advances, because advancing empties the grants. A jump loads the player's campaign, sets
// next_mission and uses the same advance. Save contents go through the installed hooks, while
// deletion works on file names made of call sign, dot, campaign and this extension.
constexpr const char* Campaign_save_extension = ".csg";
// The campaign the built-in game settings start a new pilot in; never a
// fallback when the default campaign fails.
constexpr const char* Builtin_default_campaign = "Morvane2";

// A call sign or campaign name makes up a save's file name; one holding a
// folder separator would name a file elsewhere.
bool campaign_save_name_is_plain(const std::string& name)
{
    // Callers pass either the finished file name or a bare call sign; the colon counts as a
    // separator too because of Windows drive prefixes.
    return name.find_first_of("/\\:") == std::string::npos;
}

// Works on a mission that was never played as well, since delete[] accepts null. Each count is
// zeroed with its pointer, so a loop over the records finds none instead of reading freed memory.
void campaign_release_mission_records(campaign_mission& cm)
{
    delete[] cm.goals;
    cm.goals = nullptr;
    cm.num_goals = 0;
    delete[] cm.events;
    cm.events = nullptr;
    cm.num_events = 0;
    delete[] cm.variables;
    cm.variables = nullptr;
    cm.num_variables = 0;
}

} // namespace

int campaign_advance_to_next_mission()
{
    // Tested before the mission count, so an empty record answers -1 and not -2.
    if (Campaign.next_mission == -1 || Campaign.name[0] == '\0') {
        return -1;
    }
    if (Campaign.num_missions == 0) {
        return -2;
    }
    // next_mission comes from the campaign's formulas and the operators that
    // pick a mission by name; one past the list ends the campaign.
    if (Campaign.next_mission < 0 || Campaign.next_mission >= Campaign.num_missions) {
        return -1;
    }

    // next_mission keeps its value, so both indexes are now equal. Unless something picks another
    // mission before the end, campaign_mission_over takes that as a repeat.
    Campaign.current_mission = Campaign.next_mission;
    const campaign_mission& cm = Campaign.missions[Campaign.current_mission];
    std::strncpy(Game_current_mission_filename, cm.name != nullptr ? cm.name : "", MAX_FILENAME_LEN - 1);
    // strncpy writes no terminator when the name fills the buffer.
    Game_current_mission_filename[MAX_FILENAME_LEN - 1] = '\0';

    // A repeated mission passes here too and starts with no grants from its earlier run.
    Campaign.granted_ships.clear();
    Campaign.granted_weapons.clear();

    if (Campaign.current_mission == Campaign.loop_reentry) {
        Campaign.loop_enabled = 0;
    }
    return 0;
}

void campaign_mission_over()
{
    if (!(Game_mode & GM_CAMPAIGN_MODE)) {
        return;
    }
    const int mission_num = Campaign.current_mission;
    Assertion(mission_num != -1, "mission_num != -1");
    // Also covers an index past the list, which the assertion does not test.
    if (mission_num < 0 || mission_num >= Campaign.num_missions) {
        return;
    }
    campaign_mission& cm = Campaign.missions[mission_num];

    // Done for a repeat as well, and before the save is written. A class granted twice just sets
    // its slot again; an index outside the slots is skipped.
    for (const int ship_class : Campaign.granted_ships) {
        if (ship_class >= 0 && ship_class < CAMPAIGN_SHIP_SLOTS) {
            Campaign.ships_allowed[ship_class] = 1;
        }
    }
    for (const int weapon_class : Campaign.granted_weapons) {
        if (weapon_class >= 0 && weapon_class < CAMPAIGN_WEAPON_SLOTS) {
            Campaign.weapons_allowed[weapon_class] = 1;
        }
    }

    if (Player != nullptr) {
        Player->failures_this_session = 0;
        // prev_mission still names the mission finished before this one. Finishing the same
        // mission twice running leaves its stored statistics alone.
        if (Campaign.prev_mission != mission_num) {
            cm.stats.assign(Player->stats);
            if (!(Game_mode & GM_MULTIPLAYER)) {
                // The backout is given the mission's copy, not the player's own statistics.
                scoring_mission_backout(&cm.stats);
            }
        }
    }

    // With current 3 and next 3, completion, prev_mission and the save stay as they are, and the
    // advance below makes 3 current again.
    if (mission_num == Campaign.next_mission) {
        // The branch formula chose this mission again: it is played anew.
        campaign_release_mission_records(cm);
        // A mission without a formula holds -1 and must not index the nodes.
        if (cm.formula >= 0 && cm.formula < Num_sexp_nodes) {
            Sexp_nodes[cm.formula].value = SEXP_UNKNOWN;
        }
    } else {
        // Set before the save: after mission 4 with 5 chosen, the save hook sees previous 4,
        // current -1 and next 5.
        Campaign.prev_mission = mission_num;
        Campaign.current_mission = -1;
        // Counts a mission once, however often it is finished.
        if (!cm.completed) {
            cm.completed = 1;
            ++Campaign.num_missions_completed;
        }
        if (Campaign.type == CAMPAIGN_TYPE_SINGLE) {
            campaign_save_write();
        }
        // Scripts run between the save and the advance, so they find current_mission at -1.
        The_script_state.run_conditional_hooks(CHA_CAMPAIGNMISSIONACCEPT);
    }

    campaign_advance_to_next_mission();
}

void campaign_jump_to_mission(const char* name, bool keep_earlier)
{
    // Has to come first: loading replaces the record, and with it any marks set below.
    campaign_load_player_current();

    std::string wanted = name != nullptr ? name : "";
    const std::size_t dot = wanted.find('.');
    // Cuts at the first dot, so "m1", "m1.mv2" and "m1.old.mv2" all look for "m1.mv2".
    if (dot != std::string::npos) {
        wanted.erase(dot);
    }
    wanted += ".mv2";

    int found = -1;
    for (int i = 0; i < Campaign.num_missions; ++i) {
        campaign_mission& cm = Campaign.missions[i];
        if (cm.name != nullptr && stricmp_ascii(cm.name, wanted.c_str()) == 0) {
            found = i;
            break;
        }
        // Marks while still searching. A match at index 3 leaves 0, 1 and 2 marked and the count
        // at 3; the count is assigned, not added to, so missions completed earlier are not counted
        // twice. Without a match every mission ends up marked, which the reload below undoes.
        if (!keep_earlier) {
            cm.flags |= CMISSION_FLAG_SKIPPED;
            cm.completed = 1;
            Campaign.num_missions_completed = i + 1;
        }
    }

    if (found < 0) {
        // The campaign's file name goes with the record when it is loaded again.
        const std::string filename = Campaign.filename;
        // Deleted before loading, so that the load starts a new save and its reset of the
        // statistics applies.
        campaign_delete_current_save(filename.c_str());
        campaign_load_file(filename.c_str(), nullptr, true);
        return;
    }

    // Missions that were jumped over never granted their classes, so every class is allowed.
    // Filling bytes works because each slot is one ubyte.
    std::memset(Campaign.ships_allowed, 1, sizeof(Campaign.ships_allowed));
    std::memset(Campaign.weapons_allowed, 1, sizeof(Campaign.weapons_allowed));
    Campaign.next_mission = found;
    // A jump to the first mission gives -1, the value for no previous mission.
    Campaign.prev_mission = found - 1;
    campaign_advance_to_next_mission();
    // Without this bit campaign_mission_over would return at once and the campaign would not move
    // on.
    Game_mode |= GM_CAMPAIGN_MODE;
    gameseq_queue_event(GS_EVENT_START_GAME);
}

int campaign_load_player_current()
{
    const std::string current = Player != nullptr ? Player->current_campaign : "";

    int result = 0;
    // A current campaign that fails to load returns its error; the fallbacks below serve only an
    // empty or ignored one.
    if (!current.empty() && !campaign_is_ignored(current.c_str())) {
        result = campaign_load_file(current.c_str());
    } else {
        result = campaign_load_file(Default_campaign_file_name);
        if (result != 0) {
            campaign_list_build(false, false);
            for (int i = 0; i < Num_campaigns; ++i) {
                const char* file = Campaign_file_names[i];
                // The player's own campaign can only be here because it is ignored.
                if (file == nullptr || file[0] == '\0' || stricmp_ascii(file, current.c_str()) == 0 ||
                    stricmp_ascii(file, Builtin_default_campaign) == 0) {
                    continue;
                }
                // When none loads, the code of the last attempt is returned; with nothing to try,
                // that of the default campaign.
                result = campaign_load_file(file);
                if (result == 0) {
                    break;
                }
            }
            // Frees a list that was already built before this call too, so whoever used it has to
            // build it again.
            campaign_list_free();
        }
    }

    if (result == 0 && Player != nullptr) {
        std::strncpy(Player->current_campaign, Campaign.filename, sizeof(Player->current_campaign) - 1);
        Player->current_campaign[sizeof(Player->current_campaign) - 1] = '\0';
    }
    return result;
}

namespace {
campaign_save_hooks Save_hooks;
} // namespace

void campaign_set_save_hooks(const campaign_save_hooks& hooks)
{
    // Replaces all three hooks together; a null member turns that one off.
    Save_hooks = hooks;
}

bool campaign_save_read(void* player, const char* campaign_filename)
{
    return Save_hooks.read != nullptr && Save_hooks.read(player, campaign_filename);
}

bool campaign_save_write()
{
    return Save_hooks.write != nullptr && Save_hooks.write();
}

void campaign_save_clear_red_alert()
{
    if (Save_hooks.clear_red_alert != nullptr) {
        Save_hooks.clear_red_alert();
    }
}

void campaign_delete_current_save(const char* filename)
{
    if (Player == nullptr || filename == nullptr || (Player->flags & PLAYER_FLAGS_IS_MULTI)) {
        return;
    }
    std::string base = filename;
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) {
        base.erase(dot);
    }
    // "Bob" and "alpha.mc2" give "Bob.alpha.csg".
    const std::string save = std::string(Player->callsign) + "." + base + Campaign_save_extension;
    // Leaves room for the terminator, and checks call sign and campaign name in one go.
    if (save.size() > MAX_PATH_LEN - 1 || !campaign_save_name_is_plain(save)) {
        log_printf("Campaign: not deleting the save '%s': not a file name of the players' folder\n", save.c_str());
        return;
    }
    cfile_delete(save.c_str(), CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES);
}

void campaign_delete_all_saves(const char* callsign)
{
    // Null must be ruled out first, as the name check builds a string from the pointer.
    if (callsign == nullptr || callsign[0] == '\0' || !campaign_save_name_is_plain(callsign)) {
        return;
    }
    // The call sign is taken literally and with its case: its characters are
    // no wildcards, and "Bob" and "BOB" are two pilots whose saves lie side
    // by side where file names have case.
    const std::string prefix = std::string(callsign) + ".";

    // The filter is global, and campaign_list_build sets one that accepts only campaigns. It is
    // taken out for this listing and put back afterwards.
    const auto filter = cfile_list_filter;
    cfile_list_filter = nullptr;
    std::vector<std::string> names;
    cf_get_file_list(names, CF_TYPE_PLAYERS, (std::string("*") + Campaign_save_extension).c_str(), CF_SORT_NONE,
        nullptr, CF_LOCATION_PILOT_FILES);
    cfile_list_filter = filter;

    for (const std::string& name : names) {
        // The listed names lack the extension, hence its return below. The dot in the prefix keeps
        // "Bobby.alpha" out when "Bob" is deleted, and the length test asks for a campaign part
        // after it.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            cfile_delete((name + Campaign_save_extension).c_str(), CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES);
        }
    }
}
