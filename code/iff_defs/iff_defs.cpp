/*
 * Loads the team table and answers who attacks whom and which colour a team is drawn in. Loading
 * runs in two passes: the text is read first, with the team names in each attack and observation
 * list kept as strings, and those names become indices, masks and colour indices only once the
 * last team is known. Colours live in one shared, append-only array, so teams hold indices into it
 * and equal colours share an entry. The dimmed brightness has to be settled before team colours
 * are added, because each pair's alpha is computed when the pair is made. Later queries only read
 * these globals.
 */
#include "iff_defs/iff_defs.h"

#include "ai/ai.h"
#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "mission/missionparse.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cstring>

// Only the first Num_iffs entries are teams; the queries below assert their indices against that
// count, not against MAX_IFFS.
iff_team_info Iff_teams[MAX_IFFS];
int Num_iffs = 0;

// Entries are appended and not moved or removed here, so an index, or a pointer handed out by the
// colour queries, stays good while the table grows.
iff_color_pair Iff_colors[MAX_IFF_COLORS];
int Num_iff_colors = 0;

int Iff_dim_brightness = 0;
int Iff_traitor = 0;

int Radar_blip_colors[MAX_RADAR_COLORS][2][4];
bool Radar_alternate_blip_coloring = false;
int Radar_target_id_flags = 0;

iff_object_services Iff_object_services;

namespace {

constexpr int IFF_DEFAULT_DIM_BRIGHTNESS = 4;
constexpr int IFF_BRIGHT_ALPHA = 240;

// The array length is MAX_IFF_FLAGS, which also bounds how many flag strings a team's list can
// hold, so a new flag needs that constant raised along with its entry here.
const flag_name_bits Iff_flag_names[MAX_IFF_FLAGS] = {
    {"support allowed", IFFF_SUPPORT_ALLOWED, 0},
    {"exempt from all teams at war", IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR, 0},
    {"orders hidden", IFFF_ORDERS_HIDDEN, 0},
    {"orders shown", IFFF_ORDERS_SHOWN, 0},
    {"wing name hidden", IFFF_WING_NAME_HIDDEN, 0},
};

const flag_name_bits Radar_target_id_flag_names[] = {
    {"crosshairs", RTIF_CROSSHAIRS, 0},
    {"blink", RTIF_BLINK, 0},
    {"pulsate", RTIF_PULSATE, 0},
    {"enlarge", RTIF_ENLARGE, 0},
};

// The names a team lists, resolved once every team is read.
struct iff_team_lists {
    // Names are kept as text because a team may attack or observe one that appears further down
    // the table and has no index yet. Only the first num_attacks and num_sees entries hold data.
    char attacks[MAX_IFFS][NAME_LENGTH];
    int num_attacks = 0;
    char sees[MAX_IFFS][NAME_LENGTH];
    int sees_color[MAX_IFFS];
    int num_sees = 0;
};

// Limits a component to 0..255: 300 becomes 255 and -5 becomes 0.
int iff_clamp_component(int value)
{
    return std::min(std::max(value, 0), 255);
}

// A parenthesised list of three integers after the token just read. The
// table is outside input: components outside 0..255 are warned about and
// clamped rather than left to the colour assertions.
void iff_read_rgb(const char* what, int rgb[3])
{
    // Zeroed first so that a component the list read leaves unwritten counts as 0 instead of an
    // indeterminate value.
    rgb[0] = rgb[1] = rgb[2] = 0;
    stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
    for (int i = 0; i < 3; ++i) {
        if (rgb[i] < 0 || rgb[i] > 255) {
            const int clamped = iff_clamp_component(rgb[i]);
            report_parse_problem(0, "%s colour component %d is outside 0 to 255; using %d.", what, rgb[i], clamped);
            rgb[i] = clamped;
        }
    }
}

int iff_read_color(const char* what)
{
    int rgb[3];
    iff_read_rgb(what, rgb);
    return iff_color_add(rgb[0], rgb[1], rgb[2]);
}

// An optional colour of the table head, spelled "Color" or "Colour".
int iff_read_optional_color(const char* token_color, const char* token_colour, int r, int g, int b)
{
    int rgb[3] = {r, g, b};
    if (accept_either_token(token_color, token_colour) >= 0) {
        iff_read_rgb(token_color, rgb);
    }
    return iff_color_add(rgb[0], rgb[1], rgb[2]);
}

// Maps the brightness step to an alpha in steps of 16, inverted: the default step 4 gives (15 - 4)
// * 16 = 176, step 0 gives 240, the same as the bright alpha, and step 15 gives 0.
int iff_dim_alpha()
{
    return (HUD_COLOR_ALPHA_MAX - Iff_dim_brightness) * 16;
}

// Fills the radar colours in two passes: the first stores the given colours, the second sets
// alphas. It expects every red to be -1 beforehand and the dimmed brightness and the alternate
// colouring switch to be read already, as both are used here.
void iff_read_blip_colors()
{
    struct blip_token {
        const char* color;
        const char* colour;
    };
    // The rows must stay in the order of the RCOL_ constants, because the row number is the index
    // into Radar_blip_colors.
    static const blip_token tokens[MAX_RADAR_COLORS] = {
        {"$Missile Blip Color:", "$Missile Blip Colour:"},
        {"$Navbuoy Blip Color:", "$Navbuoy Blip Colour:"},
        {"$Warping Blip Color:", "$Warping Blip Colour:"},
        {"$Node Blip Color:", "$Node Blip Colour:"},
        {"$Tagged Blip Color:", "$Tagged Blip Colour:"},
    };

    for (int kind = 0; kind < MAX_RADAR_COLORS; ++kind) {
        if (accept_either_token(tokens[kind].color, tokens[kind].colour) < 0) {
            continue;
        }
        int rgb[3];
        iff_read_rgb(tokens[kind].color, rgb);
        for (int i = 0; i < 3; ++i) {
            Radar_blip_colors[kind][1][i] = rgb[i];
            // Integer halving makes the dim version: 255, 128, 0 becomes 127, 64, 0. Alternate
            // colouring replaces it below.
            Radar_blip_colors[kind][0][i] = rgb[i] / 2;
        }
    }

    for (auto& kind : Radar_blip_colors) {
        // A negative red marks a kind the table did not give; its alphas are left alone too.
        if (kind[1][0] < 0) {
            continue;
        }
        if (Radar_alternate_blip_coloring) {
            for (int i = 0; i < 3; ++i) {
                kind[0][i] = kind[1][i];
            }
            kind[1][3] = IFF_BRIGHT_ALPHA;
            kind[0][3] = iff_dim_alpha();
        } else {
            kind[0][3] = 255;
            kind[1][3] = 255;
        }
    }
}

// Reads one team's fields in the fixed order the table uses; optional ones fall back to the values
// set just before their token is tried. Relations go into lists as names, so the team's masks and
// observed colours are not usable until iff_resolve_relations has run.
void iff_read_team(iff_team_info& team, iff_team_lists& lists)
{
    require_token("$IFF Name:");
    stuff_string(team.iff_name, F_NAME, NAME_LENGTH);

    if (!accept_token("$Colour:")) {
        require_token("$Color:");
    }
    team.color_index = iff_read_color("$Color:");

    lists.num_attacks = 0;
    if (accept_token("$Attacks:")) {
        lists.num_attacks = read_string_array(lists.attacks, MAX_IFFS);
    }

    lists.num_sees = 0;
    // Each entry reads as a team name, "As:" and a colour. An entry beyond MAX_IFFS is still read
    // in full so parsing continues after it, but its colour is not added and takes no slot in
    // Iff_colors.
    while (accept_token("+Sees")) {
        char seen[NAME_LENGTH];
        read_text_until("As:", seen, NAME_LENGTH);
        require_token("As:");
        int rgb[3];
        iff_read_rgb("+Sees", rgb);
        if (lists.num_sees < MAX_IFFS) {
            std::strcpy(lists.sees[lists.num_sees], seen);
            lists.sees_color[lists.num_sees] = iff_color_add(rgb[0], rgb[1], rgb[2]);
            ++lists.num_sees;
        } else {
            report_parse_problem(0, "Too many +Sees entries for IFF %s!  Max is %d; ignoring %s.\n", team.iff_name,
                MAX_IFFS, seen);
        }
    }

    // The -1 survives both a missing token and an unrecognised name, which keeps them distinct
    // from an explicit "None", stored as 0.
    team.hotkey_team = -1;
    if (accept_token("+Hotkey Team:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        if (stricmp_ascii(name, "Friendly") == 0) {
            team.hotkey_team = 1;
        } else if (stricmp_ascii(name, "Hostile") == 0 || stricmp_ascii(name, "Enemy") == 0) {
            team.hotkey_team = 2;
        } else if (stricmp_ascii(name, "None") == 0) {
            team.hotkey_team = 0;
        } else {
            report_parse_problem(0, "Unrecognized +Hotkey Tean: %s\n", name);
        }
    }

    team.iff_flags = 0;
    if (accept_token("$Flags:")) {
        char flags[MAX_IFF_FLAGS][NAME_LENGTH];
        const int count = read_string_array(flags, MAX_IFF_FLAGS);
        for (int i = 0; i < count; ++i) {
            bool known = false;
            for (const flag_name_bits& flag : Iff_flag_names) {
                if (stricmp_ascii(flags[i], flag.name) == 0) {
                    team.iff_flags |= flag.bits;
                    known = true;
                }
            }
            if (!known) {
                report_parse_problem(0, "Bogus string in iff flags: %s\n", flags[i]);
            }
        }
    }

    team.default_ship_flags.reset();
    if (accept_token("$Default Ship Flags:")) {
        read_flag_list_into_set(team.default_ship_flags, Parse_object_flags, MAX_PARSE_OBJECT_FLAGS, nullptr);
    }
    // Both tokens name flags from the same table and feed the same set; the second is not a
    // separate group of flags.
    if (accept_token("$Default Ship Flags2:")) {
        read_flag_list_into_set(team.default_ship_flags, Parse_object_flags, MAX_PARSE_OBJECT_FLAGS, nullptr);
    }

    team.rearm_stamp = 0;
}

// Turns the names each team listed into masks and colours.
void iff_resolve_relations(const iff_team_lists* lists)
{
    for (int t = 0; t < Num_iffs; ++t) {
        iff_team_info& team = Iff_teams[t];
        team.attackee_mask = 0;
        team.attackee_mask_all_at_war = 0;
        // Index 0 is a real colour, so "no observed colour" has to be -1 and is written before the
        // listed ones are filled in.
        std::fill(std::begin(team.observed_color_index), std::end(team.observed_color_index), -1);

        for (int k = 0; k < lists[t].num_attacks; ++k) {
            const int target = iff_index_by_name(lists[t].attacks[k]);
            if (target >= 0) {
                team.attackee_mask |= iff_team_mask(target);
            } else {
                report_warning(LOCATION, "Attack target IFF %s not found for IFF %s in iff_defs.tbl!\n",
                    lists[t].attacks[k], team.iff_name);
            }
        }
        for (int k = 0; k < lists[t].num_sees; ++k) {
            const int seen = iff_index_by_name(lists[t].sees[k]);
            if (seen >= 0) {
                team.observed_color_index[seen] = lists[t].sees_color[k];
            } else {
                report_warning(LOCATION, "Observed color IFF %s not found for IFF %s in iff_defs.tbl!\n",
                    lists[t].sees[k], team.iff_name);
            }
        }
    }

    // This second loop runs after the first because it reads the finished normal masks. With teams
    // 0 and 1 ordinary and team 2 exempt, team 0 gets mask 2 (team 1 only), even if it normally
    // attacks team 2, while team 2 keeps its normal mask.
    for (int t = 0; t < Num_iffs; ++t) {
        iff_team_info& team = Iff_teams[t];
        if (team.iff_flags & IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR) {
            team.attackee_mask_all_at_war = team.attackee_mask;
            continue;
        }
        for (int j = 0; j < Num_iffs; ++j) {
            if (Iff_teams[j].iff_flags & IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR) {
                continue;
            }
            // A team fights itself at war only if it already lists itself as an attack target.
            if (j != t || (team.attackee_mask & iff_team_mask(t))) {
                team.attackee_mask_all_at_war |= iff_team_mask(j);
            }
        }
    }
}

} // namespace

// Order matters throughout: head colours, then brightness, then blip colours, then teams, then the
// lookups by name. A parse exception is logged and ends the function before the traitor and the
// relations are resolved.
void iff_table_read()
{
    const char* filename = "iff_defs.tbl";
    iff_team_lists lists[MAX_IFFS];
    // Held as text because the traitor's name comes ahead of the teams it refers to.
    char traitor_name[NAME_LENGTH] = {};

    try {
        if (cfile_exists(filename, CF_TYPE_TABLES)) {
            read_text_file(filename, CF_TYPE_TABLES);
        } else {
            load_default_file_text(builtin_file_lookup(filename));
        }
        reset_parse_position();

        require_token("#IFFs");
        require_token("$Traitor IFF:");
        stuff_string(traitor_name, F_NAME, NAME_LENGTH);

        // Pairs 0, 1 and 2, made while the dimmed brightness is still 0.
        iff_read_optional_color("$Selection Color:", "$Selection Colour:", 255, 255, 255);
        iff_read_optional_color("$Message Color:", "$Message Colour:", 127, 127, 127);
        iff_read_optional_color("$Tagged Color:", "$Tagged Colour:", 255, 255, 0);

        // Marks every blip kind as not given; iff_read_blip_colors relies on this to tell absent
        // kinds from black ones.
        for (auto& kind : Radar_blip_colors) {
            for (auto& entry : kind) {
                entry[0] = entry[1] = entry[2] = -1;
            }
        }

        if (accept_token("$Dimmed IFF brightness:")) {
            int brightness = 0;
            read_int_token(&brightness);
            if (brightness < 0 || brightness > HUD_COLOR_ALPHA_MAX) {
                const int clamped = std::min(std::max(brightness, 0), HUD_COLOR_ALPHA_MAX);
                report_parse_problem(0, "$Dimmed IFF brightness: %d is outside 0 to %d; using %d.", brightness,
                    HUD_COLOR_ALPHA_MAX, clamped);
                brightness = clamped;
            }
            Iff_dim_brightness = brightness;
        } else {
            Iff_dim_brightness = IFF_DEFAULT_DIM_BRIGHTNESS;
        }

        if (accept_either_token("$Use Alternate Blip Coloring:", "$Use Alternate Blip Colouring:") >= 0) {
            read_bool_token(&Radar_alternate_blip_coloring);
        }

        iff_read_blip_colors();

        if (accept_token("$Radar Target ID Flags:")) {
            read_flag_names(&Radar_target_id_flags, Radar_target_id_flag_names,
                static_cast<int>(array_size(Radar_target_id_flag_names)));
            if (accept_token("+reset")) {
                Radar_target_id_flags = 0;
            }
        }

        Num_iffs = 0;
        // A result of 1 means another team follows; the token is not consumed, as iff_read_team
        // requires it again. The same holds for "#End" after the loop.
        while (require_either_token("#End", "$IFF Name:") == 1) {
            // An eleventh team stops the reading: the remainder is skipped up to "#End" and the
            // first ten are kept.
            if (Num_iffs == MAX_IFFS) {
                report_warning(LOCATION, "Too many iffs in iffs_defs.tbl!  Max is %d.\n", MAX_IFFS);
                skip_to_line_starting_with("#End");
                break;
            }
            // Starts from default values so nothing from an earlier use of the slot carries over.
            Iff_teams[Num_iffs] = iff_team_info();
            iff_read_team(Iff_teams[Num_iffs], lists[Num_iffs]);
            ++Num_iffs;
        }

        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
        return;
    }

    Iff_traitor = iff_index_by_name(traitor_name);
    if (Iff_traitor < 0) {
        Iff_traitor = 0;
        report_warning(LOCATION, "Traitor IFF %s not found in iff_defs.tbl!  Defaulting to %s.\n", traitor_name,
            Num_iffs > 0 ? Iff_teams[0].iff_name : "");
    }

    iff_resolve_relations(lists);
}

// Searches in table order, so of two teams sharing a name the first is found.
int iff_index_by_name(const char* name)
{
    Assertion(name != nullptr, "iff_name");
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < Num_iffs; ++i) {
        if (stricmp_ascii(Iff_teams[i].iff_name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// The shift is undefined for a negative team, so callers must rule out -1 first.
int iff_team_mask(int team)
{
    return 1 << team;
}

bool iff_mask_has_team(int team, int mask)
{
    Assertion(team >= 0 && team < Num_iffs, "team >= 0 && team < Num_iffs");
    return (mask & iff_team_mask(team)) != 0;
}

// Only a mode of exactly 1 selects the at-war mask; both masks were worked out at load time, so
// switching modes costs nothing.
int iff_attackee_mask(int team)
{
    Assertion(team >= 0 && team < Num_iffs, "team >= 0 && team < Num_iffs");
    return All_teams_attack_mode == 1 ? Iff_teams[team].attackee_mask_all_at_war : Iff_teams[team].attackee_mask;
}

bool iff_team_attacks(int attacker_team, int attackee_team)
{
    Assertion(attacker_team >= 0 && attacker_team < Num_iffs, "attacker_team >= 0 && attacker_team < Num_iffs");
    Assertion(attackee_team >= 0 && attackee_team < Num_iffs, "attackee_team >= 0 && attackee_team < Num_iffs");
    return iff_mask_has_team(attackee_team, iff_attackee_mask(attacker_team));
}

// Masks are stored by attacker, so this asks each team in turn. If teams 0 and 3 attack the given
// one, the result is 1 | 8 = 9. It follows the all-teams-attack mode through iff_team_attacks.
int iff_attacker_mask(int attackee_team)
{
    Assertion(attackee_team >= 0 && attackee_team < Num_iffs, "attackee_team >= 0 && attackee_team < Num_iffs");
    int mask = 0;
    for (int x = 0; x < Num_iffs; ++x) {
        if (iff_team_attacks(x, attackee_team)) {
            mask |= iff_team_mask(x);
        }
    }
    return mask;
}

namespace {

gr_color* iff_pair_color(int color_index, int is_bright)
{
    return &Iff_colors[color_index].colors[is_bright];
}

} // namespace

// The observed colour is looked up in the viewer's record, so how A sees B says nothing about how
// B sees A. A seen_from_team of -1 skips that step, which is why only its upper bound is asserted.
gr_color* iff_team_color(int team, int seen_from_team, int is_bright)
{
    Assertion(team >= 0 && team < Num_iffs, "team >= 0 && team < Num_iffs");
    Assertion(seen_from_team < Num_iffs, "seen_from_team < Num_iffs");
    Assertion(is_bright == 0 || is_bright == 1, "is_bright == 0 || is_bright == 1");

    if (seen_from_team >= 0) {
        const int observed = Iff_teams[seen_from_team].observed_color_index[team];
        if (observed >= 0) {
            return iff_pair_color(observed, is_bright);
        }
    }
    return iff_pair_color(Iff_teams[team].color_index, is_bright);
}

gr_color* iff_object_color(int team, int seen_from_team, int is_bright, const object* objp)
{
    Assertion(team >= 0 && team < Num_iffs, "team >= 0 && team < Num_iffs");
    Assertion(seen_from_team < Num_iffs, "seen_from_team < Num_iffs");
    Assertion(is_bright == 0 || is_bright == 1, "is_bright == 0 || is_bright == 1");

    if (objp != nullptr && seen_from_team >= 0) {
        // The ship's own setting is asked before its class's, and the first usable index wins. An
        // unset service counts as -1, and the range check keeps an index from outside this module
        // within the pairs in use.
        for (auto lookup : {Iff_object_services.ship_observed_color, Iff_object_services.ship_class_observed_color}) {
            const int index = lookup != nullptr ? lookup(objp, seen_from_team, team) : -1;
            if (index >= 0 && index < Num_iff_colors) {
                return iff_pair_color(index, is_bright);
            }
        }
    }
    return iff_team_color(team, seen_from_team, is_bright);
}

int iff_color_alpha(int is_bright)
{
    return is_bright ? IFF_BRIGHT_ALPHA : iff_dim_alpha();
}

// Reuses an existing pair when the components match, so a white team shares the default selection
// pair, including its dim alpha of 240 made before the brightness was read.
int iff_color_add(int r, int g, int b)
{
    Assertion(r >= 0 && r <= 255, "r >= 0 && r <= 255");
    Assertion(g >= 0 && g <= 255, "g >= 0 && g <= 255");
    Assertion(b >= 0 && b <= 255, "b >= 0 && b <= 255");
    r = iff_clamp_component(r);
    g = iff_clamp_component(g);
    b = iff_clamp_component(b);

    for (int i = 0; i < Num_iff_colors; ++i) {
        const int* rgb = Iff_colors[i].rgb;
        if (rgb[0] == r && rgb[1] == g && rgb[2] == b) {
            return i;
        }
    }

    if (Num_iff_colors == MAX_IFF_COLORS) {
        report_warning(LOCATION, "Too many iff colors!  Ignoring the rest...\n");
        // Falls back to pair 0, so the caller still gets a valid index.
        return 0;
    }

    iff_color_pair& pair = Iff_colors[Num_iff_colors];
    pair.rgb[0] = r;
    pair.rgb[1] = g;
    pair.rgb[2] = b;
    // The alpha is fixed at this point; changing Iff_dim_brightness afterwards does not alter
    // pairs already made.
    gr_color_init_alpha(&pair.colors[0], r, g, b, iff_color_alpha(0), ALPHABLEND_FILTER);
    gr_color_init_alpha(&pair.colors[1], r, g, b, iff_color_alpha(1), ALPHABLEND_FILTER);
    return Num_iff_colors++;
}
