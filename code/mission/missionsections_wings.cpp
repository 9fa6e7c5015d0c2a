// The #Wings section: each wing with its waves, arrival and departure, goals
// and flags, and its members among the parse objects.

#include "mission/missionparse.h"
#include "mission/missionsections.h"
#include "mission/missionwings.h"

#include "ai/aigoals.h"
#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "parse/string_utils.h"
#include "ship/ship.h"

#include <cstdlib>
#include <cstring>
#include <utility>

// Runs in step with Squadron_wing_name_list: entry i tells whether a wing of that name was read.
// read_wing_name sets the marks; read_wings_section clears them first and may later swap them
// together with the names.
bool Squadron_wings_found[MAX_SQUADRON_WINGS] = {};

namespace {

using POF = Mission::Parse_Object_Flags;

// The table below has eight names, so a wing may give each of them once. A ninth flag needs this
// limit raised with it.
constexpr int MAX_WING_FLAG_NAMES = 8;

struct wing_flag_name {
    const char* name;
    int flag;
};

const wing_flag_name Wing_flag_names[] = {
    {"ignore-count", WF_IGNORE_COUNT},
    {"reinforcement", WF_REINFORCEMENT},
    {"no-arrival-music", WF_NO_ARRIVAL_MUSIC},
    {"no-arrival-message", WF_NO_ARRIVAL_MESSAGE},
    {"no-arrival-warp", WF_NO_ARRIVAL_WARP},
    {"no-departure-warp", WF_NO_DEPARTURE_WARP},
    {"no-dynamic", WF_NO_DYNAMIC},
    {"nav-carry-status", WF_NAV_CARRY},
};

// This asks what kind of mission the file describes, not whether a network game is running;
// read_wing tests Game_mode for that.
bool wings_multiplayer_mission()
{
    return (The_mission.game_type & (MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP)) != 0;
}

// The callers compare the index found with constants such as ARRIVE_AT_LOCATION, so the list has
// to keep the order of those constants.
int wings_read_name_in_list(const char* token, const char* const* list, int count, const char* kind)
{
    require_token(token);
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    return find_in_string_list(name, list, count, kind, true);
}

int wings_read_anchor(const char* token)
{
    require_token(token);
    // Read whole, so that a name too long for the registry is reported there.
    char name[PARSE_NAME_BUF_SIZE];
    stuff_string(name, F_NAME, PARSE_NAME_BUF_SIZE);
    return anchor_from_name(name);
}

// A delay in whole seconds, kept negated outside the editor; the value read
// through *seconds.
int wings_read_delay(const char* token, const char* fatal_format, const char* name, int* seconds)
{
    *seconds = 0;
    // A delay of 30 leaves 30 in *seconds and returns -30, or 30 with Kest_running set. A missing
    // token or a negative value gives 0 for both.
    if (accept_token(token)) {
        read_int_token(seconds);
        if (*seconds < 0) {
            report_error(LOCATION, fatal_format, name);
            *seconds = 0;
        }
    }
    return Kest_running ? *seconds : -*seconds;
}

// With Kest_running set only the file name is stored. Otherwise an earlier wing with the same logo
// lends its texture, so the image is not loaded again. Only wings below index are searched, so
// those must have been read already.
void wings_read_squad_logo(wing& w, int index)
{
    if (!accept_token("+Squad Logo:")) {
        return;
    }
    stuff_string(w.squad_logo_file, F_NAME, NAME_LENGTH);
    if (Kest_running) {
        return;
    }
    for (int i = 0; i < index; ++i) {
        if (Wings[i].wing_insignia_texture >= 0 && stricmp_ascii(Wings[i].squad_logo_file, w.squad_logo_file) == 0) {
            w.wing_insignia_texture = Wings[i].wing_insignia_texture;
            return;
        }
    }
    if (w.squad_logo_file[0] == '\0') {
        return;
    }
    w.wing_insignia_texture = bm_load(w.squad_logo_file);
    // Locking once makes the texture.
    if (w.wing_insignia_texture >= 0 && bm_lock(w.wing_insignia_texture, 16, BMP_TEX_XPARENT) != nullptr) {
        bm_release_lock(w.wing_insignia_texture);
    }
}

// Bits are added to w.flags, which read_wing has set to 0 beforehand. Names are compared without
// regard to case, and an unknown one costs only a warning.
void wings_read_flags(wing& w)
{
    if (!accept_token("+Flags:")) {
        return;
    }
    char names[MAX_WING_FLAG_NAMES][NAME_LENGTH];
    const int count = read_string_array(names, MAX_WING_FLAG_NAMES);
    for (int i = 0; i < count; ++i) {
        bool known = false;
        for (const wing_flag_name& entry : Wing_flag_names) {
            if (stricmp_ascii(names[i], entry.name) == 0) {
                w.flags |= entry.flag;
                known = true;
            }
        }
        if (!known) {
            report_warning(LOCATION, "unknown wing flag\n%s\n\nSkipping.", names[i]);
        }
    }
}

// The members: every parse object named in "$Ships:" joins the wing in list
// order; a name without its parse object, or one that is already a member
// of a wing, ends the load.
void wings_assign_members(wing& w, int wingnum, char (*names)[NAME_LENGTH], int count, int arrival_seconds)
{
    bool player_reported = false;
    for (int i = 0; i < count; ++i) {
        int found = 0;
        // The search runs on after a match, since only that shows whether two parse objects bear
        // the same name. A ship named twice in one list is caught by wingnum, which the first
        // match has set. The comparison heeds case, unlike the one for wing names.
        for (parse_object& p : Parse_object_list) {
            if (std::strcmp(p.name, names[i]) != 0) {
                continue;
            }
            ++found;
            if (found > 1 || p.wingnum >= 0) {
                report_error(LOCATION,
                    "Cannot load mission -- for wing %s, ship %s is specified multiple times in wing.\n", w.name,
                    names[i]);
                return;
            }
            p.wingnum = wingnum;
            p.pos_in_wing = i;
            // arrival_seconds is the delay as read, because w.arrival_delay may hold it negated.
            // With 45 read, a wing holding a player goes from -45 to 0; the warning is given once
            // even if several members are player starts.
            if (p.flags[POF::SF_Player_start] && arrival_seconds != 0 && !player_reported) {
                report_warning(LOCATION,
                    "Wing %s specifies an arrival delay of %ds, but it also contains a player.  The arrival delay "
                    "will be reset to 0.",
                    w.name, arrival_seconds);
                player_reported = true;
                w.arrival_delay = 0;
            }
        }
        if (found == 0) {
            report_error(LOCATION, "Cannot load mission -- for wing %s, ship %s is not present in #Objects section.\n",
                w.name, names[i]);
            return;
        }
    }
}

} // namespace

// Case is ignored, and -1 stands for a null or unknown name. A wing still being read is not found,
// since Num_wings counts it only after read_wing returns.
int wing_index_by_name(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < Num_wings; ++i) {
        if (stricmp_ascii(Wings[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// Has to run before a mission's wings are read: read_wings_section appends at Num_wings and does
// not set it back itself.
void wings_reset_for_mission()
{
    for (wing& w : Wings) {
        w = wing();
    }
    Num_wings = 0;
}

namespace {

// The name, marking the squadron wings it names; a name used before is
// reported.
void read_wing_name(wing& w, int wingnum)
{
    require_token("$Name:");
    stuff_string(w.name, F_NAME, NAME_LENGTH);
    if (wings_multiplayer_mission()) {
        for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
            if (std::strcmp(Squadron_wing_name_list[i], w.name) == 0) {
                Squadron_wings_found[i] = true;
            }
        }
    }
    // wing_index_by_name returns the first match, so a later wing of the same name could not be
    // reached by it.
    for (int i = 0; i < wingnum; ++i) {
        if (stricmp_ascii(Wings[i].name, w.name) == 0) {
            report_parse_problem(0, "Redundant wing name: %s\n", w.name);
            break;
        }
    }
}

// Waves, threshold and leader; a wing has at least one wave and a leader
// within it.
void read_wing_waves(wing& w)
{
    require_token("$Waves:");
    read_int_token(&w.num_waves);
    if (w.num_waves < 1) {
        report_warning(LOCATION, "Wing %s has %d waves; a wing has at least 1.", w.name, w.num_waves);
        w.num_waves = 1;
    }
    w.current_wave = 0;
    require_token("$Wave Threshold:");
    read_int_token(&w.threshold);
    require_token("$Special Ship:");
    read_int_token(&w.special_ship);
    // The leader is a position in the wing, from 0 to MAX_SHIPS_PER_WING - 1; anything else
    // becomes 0.
    if (w.special_ship < 0 || w.special_ship >= MAX_SHIPS_PER_WING) {
        report_warning(LOCATION, "Wing %s names ship %d as its leader; the first ship leads.", w.name, w.special_ship);
        w.special_ship = 0;
    }

    w.formation = -1;
    if (accept_token("+Formation:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        w.formation = wing_formation_lookup(name);
        if (w.formation < 0) {
            report_warning(LOCATION, "Invalid Formation %s.", name);
        }
    }
}

// Arrival: location, distance, anchor, paths, delay and cue. The delay's
// seconds as read go to *arrival_seconds.
void read_wing_arrival(wing& w, int* arrival_seconds)
{
    w.arrival_anchor = -1;
    w.arrival_distance = 0;
    w.arrival_paths = -1;
    // The location must be known first: it decides whether a distance below 1 is raised to 1, as
    // it is near or in front of a ship, and whether an anchor has to follow. For other locations a
    // distance of 0 stays 0.
    w.arrival_location = wings_read_name_in_list(
        "$Arrival Location:", Arrival_location_names, MAX_ARRIVAL_NAMES, "Arrival Location");
    if (accept_token("+Arrival Distance:")) {
        read_int_token(&w.arrival_distance);
        if (w.arrival_distance < 1 &&
            (w.arrival_location == ARRIVE_NEAR_SHIP || w.arrival_location == ARRIVE_IN_FRONT_OF_SHIP)) {
            report_warning(
                LOCATION, "Arrival distance for wing %s cannot be %d.  Setting to 1.\n", w.name, w.arrival_distance);
            w.arrival_distance = 1;
        }
    }
    if (w.arrival_location != ARRIVE_AT_LOCATION) {
        w.arrival_anchor = wings_read_anchor("$Arrival Anchor:");
    }
    if (accept_token("+Arrival Paths:")) {
        w.arrival_paths = path_restriction_add();
    }
    w.arrival_delay =
        wings_read_delay("+Arrival delay:", "Cannot have arrival delay < 0 on wing %s", w.name, arrival_seconds);
    require_token("$Arrival Cue:");
    w.arrival_cue = sexp_read_formula();
}

// Departure: location, anchor, paths, delay and cue.
void read_wing_departure(wing& w)
{
    w.departure_anchor = -1;
    w.departure_paths = -1;
    w.departure_location = wings_read_name_in_list(
        "$Departure Location:", Departure_location_names, MAX_DEPARTURE_NAMES, "Departure Location");
    // A wing with DEPART_AT_LOCATION has no anchor line read, and its anchor stays -1; for every
    // other location the line is required.
    if (w.departure_location != DEPART_AT_LOCATION) {
        w.departure_anchor = wings_read_anchor("$Departure Anchor:");
    }
    if (accept_token("+Departure Paths:")) {
        w.departure_paths = path_restriction_add();
    }
    int departure_seconds = 0;
    w.departure_delay = wings_read_delay(
        "+Departure delay:", "Cannot have departure delay < 0 on wing %s", w.name, &departure_seconds);
    require_token("$Departure Cue:");
    w.departure_cue = sexp_read_formula();
}

// The wave delays and the cleared goals.
void read_wing_wave_delays(wing& w)
{
    w.wave_delay_min = 0;
    w.wave_delay_max = 0;
    if (accept_token("+Wave Delay Min:")) {
        read_int_token(&w.wave_delay_min);
    }
    if (accept_token("+Wave Delay Max:")) {
        read_int_token(&w.wave_delay_max);
    }
    w.wave_delay_timestamp = 1;
    // read_wing calls this before add_wing_goals; the other way round, the goals just added would
    // be wiped here.
    for (ai_goal& goal : w.ai_goals) {
        goal = ai_goal();
    }
}

// A network game: a starting wing of several waves ends the game on the
// master, and the wing reserves a network signature for every ship of all
// its waves.
void reserve_wing_network_signatures(wing& w)
{
    const bool team_game = (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_SQUAD)) != 0;
    bool starting = false;
    for (int i = 0; i < MAX_STARTING_WINGS && !starting; ++i) {
        starting = stricmp_ascii(Player_start_wing_names[i], w.name) == 0;
    }
    for (int i = 0; team_game && i < MAX_TVT_WINGS && !starting; ++i) {
        starting = stricmp_ascii(Team_vs_team_wing_names[i], w.name) == 0;
    }
    if (starting && w.num_waves > 1 && MULTIPLAYER_MASTER) {
        multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_WAVE_COUNT);
    }

    // The wing takes the next ship signature and keeps the ones after it for
    // the ships of all its waves.
    w.net_signature = multi_assign_network_signature(MULTI_SIG_SHIP);
    // Needs num_waves and wave_count to be read already. With signature 100, 3 waves and 4 ships,
    // next is 100 + 12 = 112. The limit is tested on the int, before the value is narrowed to
    // ushort.
    const int next = w.net_signature + w.num_waves * w.wave_count;
    if (next > SHIP_SIG_MAX) {
        report_error(LOCATION, "Too many total ships in mission (%d) for network signature assignment",
            SHIP_SIG_MAX);
    }
    multi_set_network_signature(static_cast<ushort>(next), MULTI_SIG_SHIP);
}

// Each element of the goals list becomes a wing goal; the list is freed.
void add_wing_goals(wing& w, int goals)
{
    if (goals < 0) {
        return;
    }
    // The walk begins at the node after the root, so the list's first element is not taken as a
    // goal. For a list of that element and two goals, ai_goal_add_for_wing is called twice.
    for (int node = Sexp_nodes[goals].rest; node >= 0; node = Sexp_nodes[node].rest) {
        if (Sexp_nodes[node].first >= 0) {
            ai_goal_add_for_wing(Sexp_nodes[node].first, &w);
        }
    }
    sexp_free_formula(goals);
}

} // namespace

// Num_wings must be below MAX_WINGS on entry, which read_wings_section checks; that caller also
// raises the count afterwards. The calls follow the order of the tokens in the file, so they
// cannot be rearranged freely. The ships must be in Parse_object_list already, as the members are
// looked up there.
void read_wing()
{
    const int wingnum = Num_wings;
    wing& w = Wings[wingnum];
    w = wing();

    read_wing_name(w, wingnum);
    w.total_arrived_count = 0;
    w.skipped_count = 0;
    w.total_destroyed = 0;
    w.total_departed = 0;
    w.total_vanished = 0;
    w.flags = 0;

    wings_read_squad_logo(w, wingnum);
    read_wing_waves(w);
    int arrival_seconds = 0;
    read_wing_arrival(w, &arrival_seconds);
    read_wing_departure(w);

    require_token("$Ships:");
    // The names live only as long as this call: wings_assign_members uses them at the end, once
    // the arrival delay it may reset has been read.
    char names[MAX_SHIPS_PER_WING][NAME_LENGTH];
    bool overflow = false;
    w.wave_count = read_string_array(names, MAX_SHIPS_PER_WING, &overflow);
    if (overflow) {
        report_error(LOCATION, "Wing %s has more than %d ships; a wave holds at most %d.", w.name, MAX_SHIPS_PER_WING,
            MAX_SHIPS_PER_WING);
    }
    w.current_count = 0;

    int goals = -1;
    if (accept_token("$AI Goals:")) {
        goals = sexp_read_formula();
    }
    w.hotkey = -1;
    if (accept_token("+Hotkey:")) {
        read_int_token(&w.hotkey);
    }

    wings_read_flags(w);
    read_wing_wave_delays(w);
    if (Game_mode & GM_MULTIPLAYER) {
        reserve_wing_network_signatures(w);
    }

    for (int& index : w.ship_index) {
        index = -1;
    }
    add_wing_goals(w, goals);
    wings_assign_members(w, wingnum, names, w.wave_count, arrival_seconds);
}

void read_wings_section()
{
    for (bool& found : Squadron_wings_found) {
        found = false;
    }
    require_token("#Wings");
    while (require_either_token("#Events", "$Name:") == 1) {
        // Tested before read_wing, which writes to Wings[Num_wings] without a check of its own.
        // The "$Name:" seen by the loop's test is still there for read_wing_name to require.
        if (Num_wings >= MAX_WINGS) {
            report_error(LOCATION, "Too many wings in the mission: at most %d are allowed.", MAX_WINGS);
            return;
        }
        read_wing();
        ++Num_wings;
    }

    if (!wings_multiplayer_mission()) {
        return;
    }
    // Squadron wings keep their order: a later one found without the one
    // before it swaps places with it.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 1; i <= 2; ++i) {
            // The pass repeats until nothing moves, as a wing may have to move up two places. For
            // names A, B, C with only C found, the first pass swaps B and C, the second A and C,
            // and the list ends as C, A, B. Names and marks have to be swapped together.
            if (Squadron_wings_found[i] && !Squadron_wings_found[i - 1]) {
                report_warning(LOCATION,
                    "Squadron wings are not in the correct order and may cause wings to disappear in multi.\n\n"
                    "Either wing %s should exist or the %s entry needs to come before it in the list.\n\n"
                    "Please go back and fix the mission.",
                    Squadron_wing_name_list[i - 1], Squadron_wing_name_list[i]);
                std::swap(Squadron_wing_name_list[i - 1], Squadron_wing_name_list[i]);
                std::swap(Squadron_wings_found[i - 1], Squadron_wings_found[i]);
                changed = true;
            }
        }
    }
}
