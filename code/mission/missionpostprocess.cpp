// What follows the last section of a mission file: the ships present at the
// start created, the player's start ship, the wing names resolved, waypoint
// objects, ships that cannot arrive, initial placement, the anchors as ships
// (editor), the formula check, the ship type counts, the support ship state
// and the saved hotkeys settled for the new mission.

#include "mission/missionhotkey.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionsections.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/held_int.h"
#include "globalincs/switches.h"
#include "network/multi.h"
#include "network/multi_respawn.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "sexp/sexp.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_text.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"

#include <algorithm>
#include <iterator>

int Start_wing_indices[MAX_STARTING_WING_INDICES] = {-1, -1, -1};
int Squadron_wing_indices[MAX_SQUADRON_WING_INDICES] = {-1, -1, -1, -1, -1};
int Team_vs_team_wing_indices[MAX_TVT_WING_INDICES] = {-1, -1};
parse_object* Player_start_pobject = nullptr;

namespace {

int post_wing_index(const char* name)
{
    // The editor keeps wings in any of its slots; the game packs them.
    const int count = Kest_running ? MAX_WINGS : Num_wings;
    for (int i = 0; i < count; i++) {
        if (Wings[i].wave_count != 0 && stricmp_ascii(Wings[i].name, name) == 0)
            return i;
    }
    return -1;
}

} // namespace

void mission_resolve_wing_names()
{
    for (int i = 0; i < MAX_STARTING_WING_INDICES; i++)
        Start_wing_indices[i] = post_wing_index(Player_start_wing_names[i]);
    for (int i = 0; i < MAX_SQUADRON_WING_INDICES; i++)
        Squadron_wing_indices[i] = post_wing_index(Squadron_wing_name_list[i]);
    for (int i = 0; i < MAX_TVT_WING_INDICES; i++)
        Team_vs_team_wing_indices[i] = post_wing_index(Team_vs_team_wing_names[i]);

    if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_SQUAD))) {
        Start_wing_indices[0] = Team_vs_team_wing_indices[0];
        Start_wing_indices[1] = Team_vs_team_wing_indices[1];
        Start_wing_indices[2] = -1;
    }

    // The ship module's wing tables answer the same questions for the ship
    // code and the editor (which wings start the mission).
    static_assert(MAX_STARTING_WING_SLOTS == MAX_STARTING_WING_INDICES && MAX_SQUADRON_WING_SLOTS ==
                      MAX_SQUADRON_WING_INDICES && MAX_TVT_WING_SLOTS == MAX_TVT_WING_INDICES,
        "wing index tables differ");
    std::copy(std::begin(Start_wing_indices), std::end(Start_wing_indices), Starting_wings);
    std::copy(std::begin(Squadron_wing_indices), std::end(Squadron_wing_indices), Squadron_wings);
    std::copy(std::begin(Team_vs_team_wing_indices), std::end(Team_vs_team_wing_indices), TVT_wings);
}

bool mission_set_player_start()
{
    Player_start_shipnum = ship_name_lookup(Start_ship_name);
    Player_start_pobject = parse_object_by_name(Start_ship_name);
    if (Player_start_shipnum < 0 || Player_start_pobject == nullptr) {
        // The editor opens such a mission so that it can be mended; the game cannot play it.
        Player_start_shipnum = -1;
        Player_start_pobject = nullptr;
        if (Kest_running) {
            report_warning(LOCATION, "The player's start ship \"%s\" is not in the mission; it has no start ship",
                Start_ship_name);
            return true;
        }
        report_error(LOCATION, "The player's start ship \"%s\" is not in the mission", Start_ship_name);
        return false;
    }

    ship* shipp = &Ships[Player_start_shipnum];
    object* objp = &Objects[shipp->objnum];
    object_flags flags = objp->flags;
    flags.set(Object::Object_Flags::Player_ship);
    obj_set_flags(objp, flags);
    if (!Kest_running) {
        Player_obj = objp;
        Player_ship = shipp;
        Player_ai = shipp->ai_index >= 0 ? &Ai_info[shipp->ai_index] : nullptr;
    }
    return true;
}

namespace {

// A fault the check found in the formula at n, about bad_node.
void report_formula_fault(int n, int code, int bad_node)
{
    QRT_string text;
    sexp_formula_to_text(text, n, SEXP_DISPLAY_MODE);
    limit_text_lines(text);
    const char* bad_text = bad_node >= 0 && bad_node < Num_sexp_nodes ? Sexp_nodes[bad_node].text : "";
    report_warning(LOCATION, "%s.\n\nIn sexpression: %s\n(Error appears to be: %s)", sexp_error_text(code),
        text.c_str(), bad_text);
}

// The game evaluates arrival cues (and the orders' formulas) as it makes the
// ships, before the whole check, which needs them: a call given a number of
// arguments its operator does not take, or an operator standing as an
// argument, is refused first, as the check would, since its operator would
// read past the arguments there are, or evaluate what follows it again.
bool mission_check_argument_counts()
{
    for (const int n : sexp_top_level_nodes()) {
        int code = 0;
        const int bad_node = sexp_first_call_not_to_evaluate(n, &code);
        if (bad_node >= 0) {
            report_formula_fault(n, code, bad_node);
            return false;
        }
    }
    return true;
}

} // namespace

bool mission_check_formulas()
{
    for (const int n : sexp_top_level_nodes()) {
        if (Kest_running && n == Sexp_clipboard)
            continue;
        int bad_node = n;
        int code = 0;
        const int op = get_operator_index(n);
        if (op < 0) {
            // The editor keeps such a formula; it is reported like any other fault.
            code = SEXP_CHECK_UNKNOWN_OP;
        } else {
            code = sexp_validate_tree(n, query_operator_return_type(op), &bad_node);
        }
        if (code == 0)
            continue;

        report_formula_fault(n, code, bad_node);
        if (!Kest_running)
            return false;
    }
    return true;
}

void mission_count_ship_types()
{
    Ship_type_counts.assign(Ship_types.size(), ship_type_count());
    auto count = [](int ship_class, int n) {
        const int type = ship_class_type_of(ship_class);
        // A file may give a wing as many waves as an int holds.
        if (type >= 0 && type < static_cast<int>(Ship_type_counts.size()))
            Ship_type_counts[type].total = int_held_sum(Ship_type_counts[type].total, n);
    };
    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0)
            continue;
        const object* objp = &Objects[so->objnum];
        if (objp == Player_obj || objp->instance < 0)
            continue;
        const ship& s = Ships[objp->instance];
        if (s.flags[Ship::Ship_Flags::Ignore_count])
            continue;
        if (s.wingnum >= 0 && s.wingnum < MAX_WINGS && (Wings[s.wingnum].flags & WF_IGNORE_COUNT))
            continue;
        count(s.ship_info_index, 1);
    }
    if (Ship_arrival_list.next == nullptr)
        return;
    for (const parse_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
        if (p->flags[Mission::Parse_Object_Flags::SF_Ignore_count])
            continue;
        if (p->wingnum < 0) {
            count(p->ship_class, 1);
        } else if (p->wingnum < MAX_WINGS && !(Wings[p->wingnum].flags & WF_IGNORE_COUNT)) {
            count(p->ship_class, Wings[p->wingnum].num_waves - 1);
        }
    }
}

void mission_resolve_anchor_names()
{
    int resolved[MAX_ANCHOR_NAMES];
    for (int i = 0; i < Num_anchor_names && i < MAX_ANCHOR_NAMES; i++) {
        resolved[i] = ship_name_lookup(Anchor_names[i], true);
        if (resolved[i] < 0)
            report_warning(LOCATION, "Ship name \"%s\" referenced, but this ship doesn't exist", Anchor_names[i]);
    }
    // Special anchors carry 0x1000 and stay as they are.
    auto remap = [&resolved](int& anchor) {
        if (anchor >= 0 && anchor < Num_anchor_names && anchor < MAX_ANCHOR_NAMES)
            anchor = resolved[anchor];
    };
    for (ship& s : Ships) {
        if (s.objnum < 0)
            continue;
        remap(s.arrival_anchor);
        remap(s.departure_anchor);
    }
    for (wing& w : Wings) {
        if (w.wave_count == 0)
            continue;
        remap(w.arrival_anchor);
        remap(w.departure_anchor);
    }
}

bool mission_post_process()
{
    if (!Kest_running && !mission_check_argument_counts())
        return false;

    if (!finish_ships_and_wings())
        return false;

    if (!mission_set_player_start())
        return false;

    mission_resolve_wing_names();

    waypoint_create_game_objects();

    mission_mark_cannot_arrive_all();

    // The editor keeps every ship where the file put it.
    if (!Kest_running)
        mission_place_initial_arrivals();

    support_ships_reset();

    if (Kest_running)
        mission_resolve_anchor_names();

    if (!mission_check_formulas())
        return false;

    if (!(Game_mode & GM_MULTIPLAYER))
        ai_goals_post_mission_load();

    mission_count_ship_types();

    // Where players of a network game come back after losing their ship.
    if (Game_mode & GM_MULTIPLAYER)
        multi_respawn_collect_points();

    // Hotkeys saved for another mission are not restored in this one.
    if (Mission_header_checksum != Previous_header_checksum) {
        hotkeys_clear_saved();
        Previous_header_checksum = Mission_header_checksum;
    }
    return true;
}
