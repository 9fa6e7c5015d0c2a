// The mission's variables with the values a campaign or the pilot carries
// over, and "#Players": the loadouts of the teams.

#include "mission/missionsections.h"

#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"

#include "globalincs/held_int.h"
#include "globalincs/string_copy.h"
#include "globalincs/switches.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "sexp/sexp_variables.h"
#include "parse/string_utils.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cstring>

namespace {

// Either bit is enough. The eternal bit is not among them, so a variable that is only marked
// eternal does not count as persistent here.
bool players_is_persistent(int type)
{
    return (type & (SEXP_VARIABLE_PLAYER_PERSISTENT | SEXP_VARIABLE_CAMPAIGN_PERSISTENT)) != 0;
}

// The kept type replaces the whole type, persistence bits included, while the name stays the
// mission's own.
void players_take_value(sexp_variable& target, const sexp_variable& source)
{
    target.type = source.type;
    string_copy_cut(target.text, NAME_LENGTH, source.text);
}

// The campaign's list of what its missions may offer applies in a campaign,
// and on a network client, which takes the host's choices.
bool players_campaign_limits_apply()
{
    // In multiplayer a missing Net_player counts as not being the master, so the limits then
    // apply.
    return (Game_mode & GM_CAMPAIGN_MODE) != 0 ||
           ((Game_mode & GM_MULTIPLAYER) != 0 &&
               !(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)));
}

// The range test comes before the array is read, so -1 for an unknown class is simply not allowed.
bool players_campaign_allows_ship(int ship_class)
{
    return ship_class >= 0 && ship_class < CAMPAIGN_SHIP_SLOTS && Campaign.ships_allowed[ship_class] != 0;
}

bool players_campaign_allows_weapon(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < CAMPAIGN_WEAPON_SLOTS && Campaign.weapons_allowed[weapon_class] != 0;
}

// dest must hold NAME_LENGTH bytes. It is zeroed first and at most NAME_LENGTH - 1 characters are
// copied, which keeps it terminated. An index outside the variables, such as -1, leaves an empty
// name.
void players_variable_name(char* dest, int variable)
{
    std::memset(dest, 0, NAME_LENGTH);
    if (variable >= 0 && variable < MAX_SEXP_VARIABLES) {
        std::strncpy(dest, Sexp_variables[variable].variable_name, NAME_LENGTH - 1);
    }
}

void players_read_team_loadout(team_loadout& loadout)
{
    loadout.ship_choice_count = 0;
    loadout.loadout_total = 0;
    loadout.weapon_choice_count = 0;

    if (accept_token("$Starting Shipname:")) {
        // Start_ship_name is one for all teams, so with several teams the last one given stays.
        stuff_string(Start_ship_name, F_NAME, NAME_LENGTH);
    }

    static int list[MAX_LOADOUT_LIST_INTS];
    require_token("$Ship Choices:");
    int total = stuff_loadout_list(list, MISSION_LOADOUT_SHIP_LIST);
    Assertion((total % 4) == 0, "(total %% 4) == 0");
    const bool limited = players_campaign_limits_apply();
    // Four integers make one entry: class, the variable naming the class, count, and the variable
    // for the count. For 3, -1, 5, -1 the loadout gets class 3 with 5 available and two empty
    // variable names. k advances only for a kept entry, so refused classes leave no gap.
    for (int i = 0; i + 3 < total && loadout.ship_choice_count < MAX_SHIP_CLASSES_LOADOUT; i += 4) {
        const int ship_class = list[i];
        if (limited && !players_campaign_allows_ship(ship_class)) {
            continue;
        }
        const int k = loadout.ship_choice_count++;
        loadout.ship_list[k] = ship_class;
        players_variable_name(loadout.ship_class_variables[k], list[i + 1]);
        loadout.ship_available[k] = list[i + 2];
        // The counts come from the file; the total is held at the end of the integers.
        loadout.loadout_total = int_held_sum(loadout.loadout_total, list[i + 2]);
        players_variable_name(loadout.ship_available_variables[k], list[i + 3]);
    }

    loadout.default_ship_class = -1;
    if (accept_token("+Default_ship:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        loadout.default_ship_class = ship_info_lookup(name);
        // An unknown name falls back to the first ship kept above, or to -1 when none was, so the
        // ship list must be read before the default.
        if (loadout.default_ship_class < 0) {
            const int first = loadout.ship_choice_count > 0 ? loadout.ship_list[0] : -1;
            report_extra_warning(LOCATION, "Mission: %s\nUnknown default ship %s!  Defaulting to %s.",
                Game_current_mission_filename, name,
                first >= 0 && first < ship_info_size() ? Ship_info[static_cast<std::size_t>(first)].name : "");
            loadout.default_ship_class = first;
        }
        if (limited && !players_campaign_allows_ship(loadout.default_ship_class)) {
            int allowed = -1;
            // The replacement is the lowest class number the campaign allows, whether or not it is
            // among the ship choices read above.
            for (int i = 0; i < ship_info_size(); ++i) {
                if (players_campaign_allows_ship(i)) {
                    allowed = i;
                    break;
                }
            }
            // The campaign file may allow no class at all: the mission's default stays.
            if (allowed >= 0) {
                loadout.default_ship_class = allowed;
            } else {
                report_warning(LOCATION, "The campaign allows no ship class; the default ship %s is kept", name);
            }
        }
    }
    if (loadout.default_ship_class == -1 && loadout.ship_choice_count > 0) {
        loadout.default_ship_class = loadout.ship_list[0];
    }

    require_token("+Weaponry Pool:");
    // The same static list is filled again, so nothing from the ship choices may be needed past
    // this point.
    total = stuff_loadout_list(list, MISSION_LOADOUT_WEAPON_LIST);
    Assertion((total % 4) == 0, "(total %% 4) == 0");
    for (int i = 0; i + 3 < total && loadout.weapon_choice_count < MAX_WEAPON_TYPES_LOADOUT; i += 4) {
        const int weapon_class = list[i];
        if (limited && !players_campaign_allows_weapon(weapon_class)) {
            continue;
        }
        // The class indexes Weapon_info just below, so anything outside its size is dropped first.
        if (weapon_class < 0 || weapon_class >= weapon_info_size()) {
            continue;
        }
        const weapon_info& wi = Weapon_info[static_cast<std::size_t>(weapon_class)];
        if (!wi.wi_flags[Weapon::Info_Flags::Player_allowed] && !Kest_running) {
            report_extra_warning(LOCATION, "Weapon '%s' in weapon pool isn't allowed on player loadout! Ignoring it ...\n",
                wi.name);
            continue;
        }
        const int k = loadout.weapon_choice_count++;
        loadout.weapon_pool[k] = weapon_class;
        players_variable_name(loadout.weapon_pool_variables[k], list[i + 1]);
        loadout.weapon_available[k] = list[i + 2];
        players_variable_name(loadout.weapon_available_variables[k], list[i + 3]);
    }

    // This array is indexed by weapon class, not by position in the file: a list of 2 and 7 sets
    // slots 2 and 7 to 1. It is cleared even when the token is absent.
    std::memset(loadout.required_weapons, 0, sizeof(loadout.required_weapons));
    if (accept_token("+Required for mission:")) {
        static int required[MAX_WEAPON_TYPES_LOADOUT];
        const int count = stuff_int_list(required, MAX_WEAPON_TYPES_LOADOUT, WEAPON_LIST_TYPE);
        for (int i = 0; i < count && i < MAX_WEAPON_TYPES_LOADOUT; ++i) {
            if (required[i] >= 0 && required[i] < MAX_WEAPON_TYPES_LOADOUT) {
                loadout.required_weapons[required[i]] = 1;
            }
        }
    }
}

} // namespace

// Campaign values are applied first and the pilot's after them, so where both hold a variable of
// the same name, the pilot's value, if taken, is the one that stays. Outside a campaign, or with
// Kest_running set, the mission's own values stand.
void mission_read_variables()
{
    if (!accept_token("#Sexp_variables")) {
        return;
    }
    const int count = sexp_read_variables();
    if (!(Game_mode & GM_CAMPAIGN_MODE) || Kest_running || count <= 0) {
        return;
    }

    for (int i = 0; i < count; ++i) {
        sexp_variable& var = Sexp_variables[i];
        for (const sexp_variable& kept : Campaign.persistent_variables) {
            if (stricmp_ascii(var.variable_name, kept.variable_name) != 0) {
                continue;
            }
            // Only the persistent case ends the search. The two reporting cases leave the variable
            // unchanged and go on comparing, so a second match is reported too.
            if (var.type & SEXP_VARIABLE_ETERNAL) {
                report_parse_problem(0,
                    "Variable %s is marked eternal but has the same name as another persistent variable. One of "
                    "these should be renamed to avoid confusion",
                    var.variable_name);
            } else if (players_is_persistent(var.type)) {
                players_take_value(var, kept);
                break;
            } else {
                report_parse_problem(0,
                    "Variable %s has the same name as another persistent variable. One of these should be renamed "
                    "to avoid confusion",
                    var.variable_name);
            }
        }
    }

    // The pilot's own persistent variables (eternal ones among them), named
    // as the player file gave them back.
    static const std::vector<sexp_variable> no_variables;
    const std::vector<sexp_variable>& pilot_variables =
        Player != nullptr ? Player->persistent_variables : no_variables;
    // Those kept under the variable's name with its case first, so that
    // variables whose names differ only by case each take their own value.
    for (int i = 0; i < count; ++i) {
        sexp_variable& var = Sexp_variables[i];
        bool found = false;
        // If the pilot kept only "score", a mission variable "Score" finds nothing in the exact
        // pass and is matched with it in the second.
        for (const pilot_kept_match wanted : {pilot_kept_match::exact, pilot_kept_match::case_aside}) {
            for (const sexp_variable& kept : pilot_variables) {
                if (pilot_kept_name_match(var.variable_name, kept.variable_name, sizeof(kept.variable_name)) !=
                    wanted) {
                    continue;
                }
                if (players_is_persistent(var.type)) {
                    // An eternal value is not given to a variable the mission does not mark
                    // eternal. The match still counts as found, so the second pass does not go
                    // looking for another.
                    if (!((kept.type & SEXP_VARIABLE_ETERNAL) && !(var.type & SEXP_VARIABLE_ETERNAL))) {
                        players_take_value(var, kept);
                    }
                    found = true;
                    break;
                }
                report_parse_problem(0,
                    "Variable %s has the same name as an eternal variable. One of these should be renamed to avoid "
                    "confusion",
                    var.variable_name);
            }
            if (found) {
                break;
            }
        }
    }
}

void mission_read_players()
{
    mission_read_name_lists();
    require_token("#Players");
    while (require_either_token("#Objects", "$") == 1) {
        // Each round reads one loadout per team in team order, so the file must list Num_teams of
        // them; a further round would overwrite the first.
        for (int team = 0; team < Num_teams; ++team) {
            players_read_team_loadout(Team_loadouts[team]);
        }
    }
}
