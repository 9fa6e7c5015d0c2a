/*
 * Turns the mission held in the engine's global tables into text made of "key = value" lines, and
 * compares two such texts line by line. mission_state_text passes one state_lines object through
 * the add_ functions in a fixed order, and each appends its part of the mission. Small helpers
 * replace table indices by names and write formulas as text, so that two loads which put the same
 * thing in different slots can still read alike. Values that have no effect in a given mission are
 * left out or levelled, so that leftovers do not show as differences. Because the source is global
 * state, the text of one mission must be taken before another is loaded.
 */
#include "mission_state.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "ai/aigoals.h"
#include "globalincs/flagset.h"
#include "asteroid/asteroid.h"
#include "gamesnd/eventmusic.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/fictionviewer.h"
#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionreinforcements.h"
#include "mission/missionshipstrings.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_variables.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/warp_params.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace mission_testing {

namespace {

// Lines "key = value"; the key names the record and the field.
class state_lines {
public:
    // Takes the value types that have no overload of their own, mostly integers, and needs an
    // operator<< for them. A one-byte integer would print as a character here, so widen it to int
    // first. Strings, string arrays, bools and floats go to the plain overloads below, which win
    // over the template on an equal match.
    template <typename T>
    void add(const std::string& key, const T& value)
    {
        std::ostringstream line;
        line << key << " = " << value << "\n";
        m_text += line.str();
    }
    // A null pointer and an empty string give the same line. Character arrays from the engine's
    // structures land here too, since a plain function is preferred to the template.
    void add(const std::string& key, const char* value) { m_text += key + " = " + (value != nullptr ? value : "") + "\n"; }
    void add(const std::string& key, const std::string& value) { m_text += key + " = " + value + "\n"; }
    // Without this overload a bool would go to the template and print as 1 or 0, looking like a
    // count or an index.
    void add(const std::string& key, bool value) { add(key, value ? "yes" : "no"); }
    // Floats exactly as the reader took them: nine significant digits tell
    // every float apart.
    void add(const std::string& key, float value) { add(key, fixed(value)); }
    // The components share one line, so a move along one axis shows the whole position, old and
    // new.
    void add(const std::string& key, const vec3d& v) { add(key, fixed(v.x) + " " + fixed(v.y) + " " + fixed(v.z)); }
    // Writes three lines under suffixed keys, one for each row vector; the key passed in never
    // appears alone.
    void add(const std::string& key, const matrix& m)
    {
        add(key + ".rvec", m.rvec);
        add(key + ".uvec", m.uvec);
        add(key + ".fvec", m.fvec);
    }

    const std::string& text() const { return m_text; }

    // Also used directly wherever a float is joined into a longer string. std::to_string would
    // keep six decimals there and turn 0.0000001 into "0.000000", hiding a difference; this form
    // gives "1.00000001e-07" or the like, and "0.100000001" for 0.1f.
    static std::string fixed(float value)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
        // "-0" and "0" are one value.
        return std::string(buffer) == "-0" ? "0" : buffer;
    }

private:
    std::string m_text;
};

// Builds the key of a numbered record, and nests: key(key("briefing", 0) + ".stage", 2) gives
// "briefing[0].stage[2]".
std::string key(const std::string& record, int index)
{
    return record + "[" + std::to_string(index) + "]";
}

// Writes the formula that starts at the given node as one line, followed by the kinds of its
// variable references in braces. Node numbers never reach the text, so the same formula stored in
// other nodes reads alike.
std::string formula(int node)
{
    // Node -1 means there is no formula. It gets a fixed text and goes neither to the text
    // conversion nor to the node array.
    if (node == -1) {
        return "( )";
    }
    QRT_string text;
    sexp_formula_to_text(text, node, SEXP_DISPLAY_MODE);
    // One line: the layout depends on the length alone.
    std::string flat;
    // A run of blanks is only remembered here and written as one space when the next visible
    // character comes. That drops blanks at both ends: "( when\n   ( true )\n)" becomes "( when (
    // true ) )".
    bool blank = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (space) {
            blank = true;
            continue;
        }
        if (blank && !flat.empty()) {
            flat += ' ';
        }
        blank = false;
        flat += c;
    }
    // The text shows a variable reference alike whether the reader took it
    // for a number or a string, which operators take apart: the kinds follow.
    std::string kinds;
    // Holds the first nodes of the lists still to be walked. The inner loop follows rest along one
    // list until -1 and sets nested lists aside, which avoids recursion on deep formulas. It
    // relies on the nodes forming a tree, as a cycle would never end.
    std::vector<int> lists{node};
    while (!lists.empty()) {
        int element = lists.back();
        lists.pop_back();
        for (; element != -1; element = Sexp_nodes[element].rest) {
            // An element with a first node is a nested list, so its own type is not looked at.
            // Nested lists wait until the current list is done and the last one found goes first,
            // so the kinds are not in reading order: ( a ( b @number ) @string ) gives "sn".
            // Formulas of the same shape are walked alike, so their kinds can still be compared.
            if (Sexp_nodes[element].first != -1) {
                lists.push_back(Sexp_nodes[element].first);
            } else if (Sexp_nodes[element].type & SEXP_FLAG_VARIABLE_REF) {
                kinds += Sexp_nodes[element].subtype == SEXP_ATOM_STRING ? 's' : 'n';
            }
        }
    }
    // The braces appear only when the formula refers to a variable, so others keep their plain
    // text. Two formulas that print alike but hold a string and a number reference end in "{s}"
    // and "{n}".
    return kinds.empty() ? flat : flat + " {" + kinds + "}";
}

// An index outside the table gives "#" and the number, so -1 reads "#-1". This keeps the table
// from being read out of range and still tells two different bad indices apart.
std::string ship_class_name(int index)
{
    return index >= 0 && index < static_cast<int>(Ship_info.size()) ? Ship_info[static_cast<std::size_t>(index)].name
                                                                     : "#" + std::to_string(index);
}

std::string weapon_class_name(int index)
{
    return index >= 0 && index < static_cast<int>(Weapon_info.size())
               ? Weapon_info[static_cast<std::size_t>(index)].name
               : "#" + std::to_string(index);
}

// Bounded by Num_iffs, the number of teams now defined, and not by the size of the array.
std::string team_name(int team)
{
    return team >= 0 && team < Num_iffs ? Iff_teams[team].iff_name : "#" + std::to_string(team);
}

// The objnum test keeps a slot without an object from giving a name that may be left in it; such a
// slot reads as its number, for example "#12".
std::string ship_name(int ship)
{
    return ship >= 0 && ship < MAX_SHIPS && Ships[ship].objnum >= 0 ? Ships[ship].ship_name
                                                                     : "#" + std::to_string(ship);
}

// A slot within the count may still hold a null pointer; it reads as its number, like an index out
// of range.
std::string cargo_name(int index)
{
    return index >= 0 && index < Cargo_name_count && Cargo_names[index] != nullptr ? Cargo_names[index]
                                                                                  : "#" + std::to_string(index);
}

std::string ai_class_name(int index)
{
    return index >= 0 && index < static_cast<int>(Ai_class_names.size())
               ? Ai_class_names[static_cast<std::size_t>(index)]
               : "#" + std::to_string(index);
}

// Unlike the helpers above, an index out of range gives an empty name. Its caller puts "@" in
// front, so a bare "@" in the text means that no variable is used.
std::string variable_name(int index)
{
    return index >= 0 && index < MAX_SEXP_VARIABLES ? Sexp_variables[index].variable_name : "";
}

// An anchor: a ship's name, or a team ("<any ...>") for the special ones.
std::string anchor_name(int anchor)
{
    // The sign must be tested before the flag: a negative anchor such as -1 has its high bits set,
    // so the flag test alone would take it for a team.
    if (anchor >= 0 && (anchor & SPECIAL_ARRIVAL_ANCHOR_FLAG)) {
        // Both flags are cleared to leave the team number. With the special flag, the player flag
        // and team 2 set, the result is "<any X player>", where X is the name of team 2.
        const int team = anchor & ~(SPECIAL_ARRIVAL_ANCHOR_FLAG | SPECIAL_ARRIVAL_ANCHOR_PLAYER_FLAG);
        return "<any " + team_name(team) + ((anchor & SPECIAL_ARRIVAL_ANCHOR_PLAYER_FLAG) ? " player>" : ">");
    }
    // What is left is an index into Ships, so anchors are compared by ship name and not by slot.
    // All negative values read as "none".
    return anchor < 0 ? "none" : ship_name(anchor);
}

// The positions of the set flags.
template <typename T, std::size_t N>
std::string bits(const flagset<T, N>& flags)
{
    // Flags 0 and 3 give "0,3," and an empty set gives an empty string. The numbers are positions
    // in the flag's enum, so texts can be compared only when both come from a build with the same
    // enum order.
    std::string set;
    for (std::size_t i = 0; i < N; ++i) {
        if (flags[static_cast<T>(i)]) {
            set += std::to_string(i) + ",";
        }
    }
    return set;
}

// Serves ships and wings alike; goals must point to MAX_AI_GOALS entries. Empty slots are skipped,
// but the key keeps the slot number, so a goal that moves from slot 0 to slot 1 shows as a
// difference.
void add_goals(state_lines& out, const std::string& prefix, const ai_goal* goals)
{
    for (int slot = 0; slot < MAX_AI_GOALS; ++slot) {
        const ai_goal& goal = goals[slot];
        if (goal.goal_code == AI_GOAL_NONE) {
            continue;
        }
        // Dock goals hold their points by name, destroy-subsystem goals the
        // subsystem (in docker); other kinds hold no names there.
        const bool dock = goal.goal_code == AI_GOAL_DOCK;
        const bool subsystem = goal.goal_code == AI_GOAL_DESTROY_SUBSYSTEM;
        // Building a std::string from a null pointer is undefined, so a missing name becomes an
        // empty one first.
        const auto text = [](const char* name) { return std::string(name != nullptr ? name : ""); };
        const std::string docker = dock || subsystem ? text(goal.docker.name) : std::string();
        const std::string dockee = dock ? text(goal.dockee.name) : std::string();
        out.add(key(prefix + ".goal", slot), std::to_string(goal.goal_code) + " " + std::to_string(goal.priority) +
                                                  " \"" + text(goal.target_name) + "\" \"" + docker + "\" \"" +
                                                  dockee + "\"");
    }
}

// Writes warp parameters by content, because the index depends on the order in which entries
// joined the table: equal parameters in two different slots give the same lines. class_index is
// the entry of the ship's class, or -1 when the class is unknown.
void add_warp(state_lines& out, const std::string& prefix, int index, int class_index)
{
    // Tested before the range, so a ship without parameters of its own whose class has none either
    // (-1 and -1) reads "class" and not "-1".
    if (index == class_index) {
        out.add(prefix, "class");
        return;
    }
    // An index outside the table has no content to show, so the number itself is written under the
    // bare prefix.
    if (index < 0 || index >= static_cast<int>(Warp_param_table.size())) {
        out.add(prefix, index);
        return;
    }
    const warp_params& w = Warp_param_table[static_cast<std::size_t>(index)];
    out.add(prefix + ".type", w.warp_type);
    out.add(prefix + ".anim", w.anim);
    out.add(prefix + ".radius", w.radius);
    out.add(prefix + ".sounds", std::to_string(w.snd_start.value()) + " " + std::to_string(w.snd_end.value()));
    out.add(prefix + ".speed", w.speed);
    out.add(prefix + ".time", w.time);
    out.add(prefix + ".accel", w.accel_exp);
    out.add(prefix + ".engage", w.warpout_engage_time);
    out.add(prefix + ".player_speed", w.warpout_player_speed);
}

// Used for a ship's own weapons and for those of each of its subsystems. Both loops stop at the
// stored count or at the array size, whichever is smaller, so a count that is too large cannot
// read past the banks.
void add_banks(state_lines& out, const std::string& prefix, const ship_weapon_state& weapons)
{
    std::string primaries;
    for (int b = 0; b < weapons.num_primary_banks && b < SHIP_BANK_PRIMARIES; ++b) {
        primaries += weapon_class_name(weapons.primary_bank_weapons[b]) + "; ";
    }
    std::string secondaries;
    for (int b = 0; b < weapons.num_secondary_banks && b < SHIP_BANK_SECONDARIES; ++b) {
        // The ammunition is written as stored, next to its weapon, so a changed amount and a
        // changed weapon both show on this line.
        secondaries += weapon_class_name(weapons.secondary_bank_weapons[b]) + " " +
                       std::to_string(weapons.secondary_bank_ammo[b]) + "; ";
    }
    out.add(prefix + ".primaries", primaries);
    out.add(prefix + ".secondaries", secondaries);
}

// Writes the values of the mission as a whole, then the nebula, the variables, the cutscenes and
// the fiction stages. Values that count only in some missions are written under the same condition
// that makes them count; a new field of that kind needs its condition too, or leftovers will show
// as differences.
void add_header(state_lines& out)
{
    const mission& m = The_mission;
    out.add("mission.name", m.name);
    out.add("mission.author", m.designer);
    out.add("mission.created", m.created_on);
    out.add("mission.notes", m.designer_notes);
    out.add("mission.description", m.description);
    out.add("mission.game_type", m.game_type);
    out.add("mission.flags", bits(m.flags));
    // The player count and respawns count only in network games.
    if (m.game_type & MISSION_TYPE_MULTI) {
        out.add("mission.players", m.player_count);
        out.add("mission.respawns", m.max_respawns);
        out.add("mission.respawn_delay", m.respawn_delay_limit);
    }
    out.add("mission.support.limit", m.support_ships.support_ship_limit);
    out.add("mission.support.hull", m.support_ships.hull_repair_ceiling);
    out.add("mission.support.subsystems", m.support_ships.subsystem_repair_ceiling);
    out.add("mission.reassign", std::string(m.reassign_squadron) + " " + m.reassign_logo);
    out.add("mission.load_screens", std::string(m.load_screen_images[0]) + " " + m.load_screen_images[1]);
    out.add("mission.skybox", m.skybox_model_file);
    out.add("mission.skybox_orient", m.skybox_matrix);
    out.add("mission.skybox_flags", m.skybox_render_flags);
    out.add("mission.environment_map", m.environment_map);
    out.add("mission.contrail_speed", m.contrail_min_speed);
    out.add("mission.ambient", m.ambient_light_rgb);
    out.add("mission.sound_env", std::to_string(m.sound_env.preset_id) + " " + state_lines::fixed(m.sound_env.volume) +
                                     " " + state_lines::fixed(m.sound_env.damping) + " " +
                                     state_lines::fixed(m.sound_env.decay_time));
    out.add("mission.command_persona", m.command_persona_index);
    // The "#" keeps a marked sender apart from an unmarked one of the same name.
    out.add("mission.command_sender", std::string(m.command_sender_marked ? "#" : "") + m.command_sender_name);
    out.add("mission.ai_profile", m.ai_profile != nullptr ? m.ai_profile->profile_name : "none");
    out.add("mission.entry_delay", Player_entry_delay);
    out.add("mission.all_teams_attack", All_teams_attack_mode);
    out.add("mission.viewer", Editor_camera_pos);
    out.add("mission.viewer_orient", Editor_camera_orient);
    // In the three wing lists the slot has a meaning, so empty slots get a line too, and a name
    // moved to another slot shows.
    for (int i = 0; i < MAX_STARTING_WINGS; ++i) {
        out.add(key("mission.starting_wing", i), Player_start_wing_names[i]);
    }
    for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
        out.add(key("mission.squadron_wing", i), Squadron_wing_name_list[i]);
    }
    for (int i = 0; i < MAX_TVT_WINGS; ++i) {
        out.add(key("mission.tvt_wing", i), Team_vs_team_wing_names[i]);
    }
    // A full nebula or the old nebula bitmap, whichever the mission has; the
    // values of the other are left from before and mean nothing.
    out.add("nebula.fog", state_lines::fixed(Neb2_fog_near_mult) + " " + state_lines::fixed(Neb2_fog_far_mult));
    // The two branches use different keys, so a mission that changes from one kind of nebula to
    // the other shows it even when the numbers happen to agree.
    if (m.flags[Mission::Spec_Flags::Full_nebula]) {
        out.add("nebula.full", std::string(Neb2_texture_name) + " " + std::to_string(Neb2_poof_flags) + " " +
                                   state_lines::fixed(Neb2_awacs) + " " + Neb2_storm_name);
    } else {
        out.add("nebula.old", Nebula_index);
        // The palette and angles are written only beside a chosen bitmap; with a negative index
        // the line above says all there is to say.
        if (Nebula_index >= 0) {
            out.add("nebula.old.look", std::to_string(Mission_palette) + " " + state_lines::fixed(Nebula_angles.p) +
                                           " " + state_lines::fixed(Nebula_angles.b) + " " +
                                           state_lines::fixed(Nebula_angles.h));
        }
    }

    // The writer sorts the variables by name: their order is no value.
    std::vector<std::string> variables;
    // The set variables may have gaps between them, so the whole array is scanned and the set flag
    // decides. The type is written as a number with all its bits, so a change in any of them
    // shows.
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        const sexp_variable& v = Sexp_variables[i];
        if (v.type & SEXP_VARIABLE_SET) {
            variables.push_back(std::string(v.variable_name) + " \"" + v.text + "\" " + std::to_string(v.type));
        }
    }
    std::sort(variables.begin(), variables.end());
    // The numbers are given after the sort and are ranks, not slots. Adding a variable that sorts
    // first moves "variable[0]" to "variable[1]" and so on, and the difference then lists the
    // later ones as well.
    for (std::size_t i = 0; i < variables.size(); ++i) {
        out.add(key("variable", static_cast<int>(i)), variables[i]);
    }

    int c = 0;
    for (const mission_cutscene& scene : m.cutscene_list) {
        out.add(key("cutscene", c++), std::to_string(scene.cutscene_kind) + " " + scene.movie_file + " " + formula(scene.formula));
    }
    // The counter is shared, so it must start again at 0 here; otherwise the number of cutscenes
    // would change the keys of the fiction stages.
    c = 0;
    for (const fiction_viewer_stage& stage : Fiction_viewer_stages) {
        out.add(key("fiction", c++), std::string(stage.story_file) + " " + stage.font_file + " " +
                                         stage.voice_file + " " + stage.ui_layout + " " + stage.backgrounds[0] + " " +
                                         stage.backgrounds[1] + " " + formula(stage.formula));
    }
}

// Writes the command briefing, briefing and debriefing of each team in play. Teams, stages, icons
// and lines are bounded both by their count and by the room that holds them, so a count beyond the
// storage is cut short.
void add_briefings(state_lines& out)
{
    for (int team = 0; team < Num_teams && team < MAX_TVT_TEAMS; ++team) {
        const cmd_brief& command = Command_briefings[team];
        const std::string cb = key("command_briefing", team);
        out.add(cb + ".backgrounds", std::string(command.background[0]) + " " + command.background[1]);
        for (int s = 0; s < command.num_stages && s < CMD_BRIEF_STAGES_MAX; ++s) {
            const cmd_brief_stage& stage = command.stage[s];
            // The " | " keeps the fields apart when one is empty or holds spaces: an empty
            // animation name still leaves its place between two bars.
            out.add(key(cb + ".stage", s), stage.text + " | " + stage.ani_filename + " | " + stage.wave_filename);
        }

        const briefing& brief = Briefings[team];
        const std::string b = key("briefing", team);
        out.add(b + ".backgrounds", std::string(brief.background[0]) + " " + brief.background[1] + " " +
                                        brief.ship_select_background[0] + " " + brief.ship_select_background[1] +
                                        " " + brief.weapon_select_background[0] + " " +
                                        brief.weapon_select_background[1]);
        for (int s = 0; s < brief.num_stages && s < MAX_BRIEF_STAGES; ++s) {
            const brief_stage& stage = brief.stages[s];
            const std::string st = key(b + ".stage", s);
            // A text that holds line breaks spreads over several lines of the result, and those
            // after the first carry no key. The difference then shows just the lines of the text
            // that changed.
            out.add(st + ".text", stage.text);
            out.add(st + ".voice", stage.voice);
            out.add(st + ".camera", stage.camera_pos);
            out.add(st + ".camera_orient", stage.camera_orient);
            out.add(st + ".camera_time", stage.camera_time);
            out.add(st + ".flags", stage.flags);
            out.add(st + ".formula", formula(stage.formula));
            // The icons sit in a container whose size can differ from num_icons, so both are
            // tested. The size is cast to int to keep the comparison signed.
            for (int i = 0; i < stage.num_icons && i < static_cast<int>(stage.icons.size()); ++i) {
                const brief_icon& icon = stage.icons[static_cast<std::size_t>(i)];
                out.add(key(st + ".icon", i), ship_class_name(icon.ship_class) + " " + std::to_string(icon.type) + " " +
                                                  std::to_string(icon.id) + " " + team_name(icon.team) + " " +
                                                  icon.label + " " + std::to_string(icon.flags));
                // The position has its own line, so moving an icon does not also report its class,
                // team and label as changed.
                out.add(key(st + ".icon", i) + ".pos", icon.pos);
            }
            for (int i = 0; i < stage.num_lines && i < static_cast<int>(stage.lines.size()); ++i) {
                const brief_line& line = stage.lines[static_cast<std::size_t>(i)];
                out.add(key(st + ".line", i), std::to_string(line.start_icon) + " " + std::to_string(line.end_icon));
            }
        }

        const debriefing& debrief = Debriefings[team];
        const std::string d = key("debriefing", team);
        out.add(d + ".backgrounds", std::string(debrief.background[0]) + " " + debrief.background[1]);
        for (int s = 0; s < debrief.num_stages && s < MAX_DEBRIEF_STAGES; ++s) {
            const debrief_stage& stage = debrief.stages[s];
            out.add(key(d + ".stage", s), formula(stage.formula) + " | " + stage.text + " | " + stage.voice + " | " +
                                              stage.recommendation_text);
        }
    }
}

// Writes the lists of alternate names and callsigns, the ship the player starts in, and what each
// team may choose. The name lists are written in stored order, so the same names in another order
// count as a difference.
void add_players(state_lines& out)
{
    for (int i = 0; i < Alt_type_count; ++i) {
        out.add(key("alt_type", i), Alt_type_names[i]);
    }
    for (int i = 0; i < Callsign_count; ++i) {
        out.add(key("callsign", i), Callsign_names[i]);
    }
    out.add("player_start", ship_name(Player_start_shipnum));
    for (int team = 0; team < Num_teams && team < MAX_TVT_TEAMS; ++team) {
        const team_loadout& loadout = Team_loadouts[team];
        const std::string t = key("loadout", team);
        out.add(t + ".default_ship", ship_class_name(loadout.default_ship_class));
        // Each line has the form "class @variable count @variable". The class and the count can
        // each come from a variable, and a bare "@" means that no variable is named for it.
        for (int i = 0; i < loadout.ship_choice_count; ++i) {
            out.add(key(t + ".ship", i), ship_class_name(loadout.ship_list[i]) + " @" +
                                             loadout.ship_class_variables[i] + " " +
                                             std::to_string(loadout.ship_available[i]) + " @" +
                                             loadout.ship_available_variables[i]);
        }
        for (int i = 0; i < loadout.weapon_choice_count; ++i) {
            out.add(key(t + ".weapon", i), weapon_class_name(loadout.weapon_pool[i]) + " @" +
                                               loadout.weapon_pool_variables[i] + " " +
                                               std::to_string(loadout.weapon_available[i]) + " @" +
                                               loadout.weapon_available_variables[i]);
        }
        std::string required;
        // required_weapons is indexed by weapon class and not by position in the pool, so it is
        // scanned over its full length and the names come out in class order.
        for (int w = 0; w < MAX_WEAPON_TYPES_LOADOUT; ++w) {
            if (loadout.required_weapons[w]) {
                required += weapon_class_name(w) + "; ";
            }
        }
        out.add(t + ".required", required);
    }
}

// The ship's objnum must be a valid index into Objects before this is called, since it is used at
// once; add_objects tests that. The keys carry the ship's name and not its slot, so a ship that
// changes slot keeps its keys, though the order of the records still follows the slots.
void add_ship(state_lines& out, int index)
{
    const ship& shipp = Ships[index];
    const object& obj = Objects[shipp.objnum];
    const std::string s = "ship." + std::string(shipp.ship_name);
    // Null when the class index is outside the table. The team colour and the warp parameters
    // below depend on the class and must handle that case.
    const ship_info* sip = shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size())
                               ? &Ship_info[static_cast<std::size_t>(shipp.ship_info_index)]
                               : nullptr;
    out.add(s + ".type", static_cast<int>(obj.type));
    out.add(s + ".display_name", shipp.display_name);
    out.add(s + ".class", ship_class_name(shipp.ship_info_index));
    // The order of the alternate classes is kept, as the number in the key is the position in the
    // list.
    for (std::size_t i = 0; i < shipp.alternate_classes.size(); ++i) {
        const alt_class& alternate = shipp.alternate_classes[i];
        out.add(key(s + ".alt_class", static_cast<int>(i)), ship_class_name(alternate.ship_class) + " @" +
                                                               variable_name(alternate.variable_index) +
                                                               (alternate.only_if_available ? " default" : ""));
    }
    // The editor keeps these as text, the game as list indices.
    const char* alt = Ship_editor_strings.alt_class_name[index];
    const char* callsign = Ship_editor_strings.callsign[index];
    // The editor's text is used first and the game's list is consulted only when that text is
    // empty. A ship loaded either way thus gives the same line, and one with neither gives an
    // empty name.
    if (alt[0] == '\0' && shipp.alt_class_name_index >= 0) {
        alt = Alt_type_names[shipp.alt_class_name_index];
    }
    if (callsign[0] == '\0' && shipp.callsign_index >= 0) {
        callsign = Callsign_names[shipp.callsign_index];
    }
    out.add(s + ".alt_name", alt);
    out.add(s + ".callsign", callsign);
    out.add(s + ".team", team_name(shipp.team));
    // A class that takes no team colours ignores the colour, so it is written only where it can be
    // seen.
    if (sip != nullptr && sip->uses_team_colors) {
        out.add(s + ".team_color", shipp.team_color);
    }
    out.add(s + ".pos", obj.pos);
    out.add(s + ".orient", obj.orient);
    // The object flags a mission sets; the others are the engine's own
    // (the player-ship flag repeats the object's type in the editor).
    using OF = Object::Object_Flags;
    // The flags are listed one by one below, unlike the ship flags, which are written in full. A
    // new object flag that a mission can set must be added to that list, or a change in it goes
    // unnoticed.
    std::string object_flags;
    for (OF flag : {OF::Collides, OF::Invulnerable, OF::Protected, OF::No_shields, OF::Beam_protected,
             OF::Special_warp_device, OF::Targetable_as_bomb, OF::Flak_protected, OF::Laser_protected,
             OF::Missile_protected, OF::Immobile}) {
        if (obj.flags[flag]) {
            object_flags += std::to_string(static_cast<int>(flag)) + ",";
        }
    }
    out.add(s + ".object_flags", object_flags);
    out.add(s + ".ship_flags", bits(shipp.flags));
    // A ship without a valid AI entry gets neither the AI line nor any goal lines.
    if (shipp.ai_index >= 0 && shipp.ai_index < MAX_AI_INFO) {
        const ai_info& aip = Ai_info[shipp.ai_index];
        // The kamikaze damage counts only for a kamikaze.
        const bool kamikaze = aip.ai_flags[AI::AI_Flags::No_hit_reaction];
        out.add(s + ".ai", std::to_string(aip.mode) + " " + ai_class_name(aip.ai_class) + " " + bits(aip.ai_flags) +
                               " " + std::to_string(kamikaze ? aip.kamikaze_damage : 0));
        add_goals(out, s, aip.goals);
    }
    // The mask clears bit 0x40 before the value is used as an index: 0x45 becomes 5, so the line
    // names entry 5 whether or not that bit is set.
    out.add(s + ".cargo", cargo_name(shipp.cargo_index & 0xBF));
    // The editor keeps the file's percentages in floats, of any size.
    out.add(s + ".initial", state_lines::fixed(obj.phys_info.speed) + " " + state_lines::fixed(obj.hull_strength) +
                                " " +
                                state_lines::fixed(obj.shield_quadrant.empty() ? 0.0f : obj.shield_quadrant[0]));
    out.add(s + ".special", std::to_string(shipp.special_hitpoints) + " " + std::to_string(shipp.special_shield));
    add_banks(out, s, shipp.weapons);
    int n = 0;
    // The subsystems form a ring whose head is the member in the ship itself. The walk ends on
    // coming back to that head, not on null, and the head is no subsystem and is skipped.
    for (const ship_subsys* ss = shipp.subsys_list.next; ss != &shipp.subsys_list; ss = ss->next, ++n) {
        const std::string sub = key(s + ".subsystem", n);
        out.add(sub, std::string(ss->sub_name) + " " + state_lines::fixed(ss->current_hits) + " " +
                         cargo_name(ss->cargo_index) + " " + ai_class_name(ss->weapons.ai_class));
        // The subsystem's key serves as the prefix, which gives keys such as
        // "ship.X.subsystem[3].primaries".
        add_banks(out, sub, ss->weapons);
    }
    for (std::size_t i = 0; i < shipp.status_entries.size(); ++i) {
        const ship_status_entry& status = shipp.status_entries[i];
        out.add(key(s + ".status", static_cast<int>(i)), std::to_string(status.description) + " " +
                                                            std::to_string(status.kind) + " " +
                                                            std::to_string(status.target));
    }
    out.add(s + ".misc", shipp.misc_properties);
    // A wing's ship arrives and departs where its wing does: the game drops
    // a location, distance, anchor and paths of its own, and so does a save.
    if (shipp.wingnum >= 0) {
        // The shorter form keeps just the delay and the cue, the parts that remain the ship's own
        // inside a wing.
        out.add(s + ".arrival", std::to_string(shipp.arrival_delay) + " " + formula(shipp.arrival_cue));
        out.add(s + ".departure", std::to_string(shipp.departure_delay) + " " + formula(shipp.departure_cue));
    } else {
        out.add(s + ".arrival", std::to_string(shipp.arrival_location) + " " + std::to_string(shipp.arrival_distance) +
                                    " " + anchor_name(shipp.arrival_anchor) + " " +
                                    std::to_string(shipp.arrival_path_mask) + " " +
                                    std::to_string(shipp.arrival_delay) + " " + formula(shipp.arrival_cue));
        out.add(s + ".departure", std::to_string(shipp.departure_location) + " " +
                                      anchor_name(shipp.departure_anchor) + " " +
                                      std::to_string(shipp.departure_path_mask) + " " +
                                      std::to_string(shipp.departure_delay) + " " + formula(shipp.departure_cue));
    }
    // Passing -1 for an unknown class lets add_warp still compare: a ship without its own
    // parameters reads "class", any other shows its values.
    add_warp(out, s + ".warp_in", shipp.warpin_params, sip != nullptr ? sip->warp_in_params : -1);
    add_warp(out, s + ".warp_out", shipp.warpout_params, sip != nullptr ? sip->warp_out_params : -1);
    out.add(s + ".priorities", std::to_string(shipp.respawn_priority) + " " + std::to_string(shipp.escort_priority));
    out.add(s + ".guardian", shipp.ship_guardian_threshold);
    // The explosion values count only when the ship overrides those of its class. Within them the
    // shockwave speed is written as 0 when no shockwave is used, so an unused speed does not show.
    if (shipp.use_special_explosion) {
        out.add(s + ".explosion", std::to_string(shipp.special_exp_damage) + " " +
                                      std::to_string(shipp.special_exp_blast) + " " +
                                      std::to_string(shipp.special_exp_inner) + " " +
                                      std::to_string(shipp.special_exp_outer) + " " +
                                      std::to_string(shipp.use_shockwave ? shipp.special_exp_shockwave_speed : 0) +
                                      " " + std::to_string(shipp.special_exp_death_roll_time));
    }
    out.add(s + ".hotkey", shipp.hotkey);
    // The time of death is set by the mission only for a ship destroyed before the start; for
    // others it would be an unrelated value.
    if (shipp.flags[Ship::Ship_Flags::Kill_before_mission]) {
        out.add(s + ".destroy_at", shipp.final_death_time);
    }
    out.add(s + ".orders", shipp.accepted_orders);
    out.add(s + ".group", shipp.group);
    out.add(s + ".score", std::to_string(shipp.score) + " " + state_lines::fixed(shipp.assist_score_share));
    out.add(s + ".persona", shipp.persona_index);
    // A ship outside any wing gets an empty name. The wing is given by name, so wings stored in
    // other slots make no difference here.
    out.add(s + ".wing", shipp.wingnum >= 0 && shipp.wingnum < MAX_WINGS ? Wings[shipp.wingnum].name : "");
    int d = 0;
    // This list is not a ring like the subsystems: it ends with null. The number in the key is the
    // position in the list, so the same docks linked in another order read differently.
    for (const dock_link* link = obj.dock_list; link != nullptr; link = link->next, ++d) {
        const object* partner = link->docked_objp;
        // The partner is named through its instance, taken as an index into Ships. A link without
        // a partner object, or with one that has no instance, reads "?".
        out.add(key(s + ".dock", d), (partner != nullptr && partner->instance >= 0 ? ship_name(partner->instance)
                                                                                      : std::string("?")) +
                                          " " + std::to_string(link->dock_point));
    }
}

void add_objects(state_lines& out)
{
    for (int i = 0; i < MAX_SHIPS; ++i) {
        const ship& shipp = Ships[i];
        // Slots with no object have a negative objnum. Both ends are tested because the next step
        // indexes Objects with it.
        if (shipp.objnum < 0 || shipp.objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& obj = Objects[shipp.objnum];
        // Both ordinary ships and player starts are written; the ".type" line in the record tells
        // the two apart.
        if (obj.type == OBJ_SHIP || obj.type == OBJ_START) {
            add_ship(out, i);
        }
    }
    // These lines all share one key without a number. Their order still counts, but adding one
    // does not change the others.
    for (const parse_texture_replace& replacement : Editor_texture_replacements) {
        out.add("texture_replacement", std::string(replacement.ship_name) + " " + replacement.old_texture + " " +
                                           replacement.new_texture + (replacement.from_class ? " class" : ""));
    }
}

// Writes the wings in slot order under their names. Members and anchors are given by ship name, so
// a wing reads alike even when its ships sit in other slots.
void add_wings(state_lines& out)
{
    for (int i = 0; i < MAX_WINGS; ++i) {
        const wing& w = Wings[i];
        // A wing slot with no ships is free, and whatever else it holds is not written.
        if (w.wave_count == 0) {
            continue;
        }
        const std::string s = "wing." + std::string(w.name);
        out.add(s + ".logo", w.squad_logo_file);
        out.add(s + ".waves", std::to_string(w.num_waves) + " " + std::to_string(w.threshold) + " " +
                                  std::to_string(w.wave_delay_min) + " " + std::to_string(w.wave_delay_max));
        out.add(s + ".special_ship", w.special_ship);
        out.add(s + ".formation", w.formation);
        out.add(s + ".arrival", std::to_string(w.arrival_location) + " " + std::to_string(w.arrival_distance) + " " +
                                    anchor_name(w.arrival_anchor) + " " + std::to_string(w.arrival_paths) + " " +
                                    std::to_string(w.arrival_delay) + " " + formula(w.arrival_cue));
        out.add(s + ".departure", std::to_string(w.departure_location) + " " + anchor_name(w.departure_anchor) + " " +
                                      std::to_string(w.departure_paths) + " " + std::to_string(w.departure_delay) +
                                      " " + formula(w.departure_cue));
        std::string members;
        // Stops at the wave count or the size of the array, whichever is smaller. The order is
        // kept, since a ship's place in its wing is part of the mission.
        for (int k = 0; k < w.wave_count && k < MAX_SHIPS_PER_WING; ++k) {
            members += ship_name(w.ship_index[k]) + "; ";
        }
        out.add(s + ".ships", members);
        add_goals(out, s, w.ai_goals);
        out.add(s + ".hotkey", w.hotkey);
        out.add(s + ".flags", w.flags);
    }
}

// Writes the events, the editor's notes on them and the goals, each in stored order; events and
// goals are keyed by position and not by name, so two with the same name stay apart.
void add_logic(state_lines& out)
{
    for (int i = 0; i < Num_mission_events; ++i) {
        const mission_event& e = Mission_events[i];
        const std::string s = key("event", i);
        out.add(s + ".name", e.name);
        out.add(s + ".formula", formula(e.formula));
        out.add(s + ".counts", std::to_string(e.repeat_count) + " " + std::to_string(e.trigger_count) + " " +
                                   std::to_string(e.interval) + " " + std::to_string(e.score) + " " +
                                   std::to_string(e.chain_delay) + " " + std::to_string(e.team));
        out.add(s + ".flags", std::to_string(e.event_flags) + " " + std::to_string(e.log_flags));
        // Here a missing text is told from an empty one: the first reads "(none)" and the second
        // leaves nothing after the equals sign.
        out.add(s + ".objective", e.objective_text ? e.objective_text.get() : "(none)");
        out.add(s + ".objective_key", e.objective_key_text ? e.objective_key_text.get() : "(none)");
    }
    int n = 0;
    for (const event_annotation& note : Event_annotations) {
        // The steps come before the bar and the comment after it: a path of 3, 0 and 1 gives "3 0
        // 1 | " and then the comment. A note moved to another place thus differs even when its
        // words are the same.
        std::string path;
        for (int step : note.path) {
            path += std::to_string(step) + " ";
        }
        out.add(key("annotation", n++), path + "| " + note.comment);
    }
    for (int i = 0; i < Num_goals; ++i) {
        const mission_goal& g = Mission_goals[i];
        const std::string s = key("goal", i);
        out.add(s + ".name", g.name);
        out.add(s + ".type", std::to_string(g.type) + " " + std::to_string(g.goal_flags) + " " +
                                 std::to_string(g.score) + " " + std::to_string(g.team));
        out.add(s + ".message", g.message);
        out.add(s + ".formula", formula(g.formula));
    }
}

void add_places(state_lines& out)
{
    int n = 0;
    for (const waypoint_list& list : Mission_waypoint_lists) {
        const std::string s = key("waypoints", n++);
        out.add(s + ".name", list.get_name());
        // Points are numbered from 0 again in each list, so a point added to one list leaves the
        // keys of the others alone.
        int p = 0;
        for (const waypoint& point : list.get_waypoints()) {
            out.add(key(s + ".point", p++), *point.get_pos());
        }
    }
    n = 0;
    for (const jump_node& node : Jump_nodes) {
        const std::string s = key("jump_node", n++);
        out.add(s + ".name", node.get_name());
        // The position of the node's object comes first, as that is where the node stands once it
        // has one; the node's own stored position serves until then.
        out.add(s + ".pos", node.get_obj() != nullptr ? node.get_obj()->pos : *node.get_pos());
        // The model number depends on what else was loaded, so it is resolved to a file name. A
        // node with the ordinary model, or whose model is not found, gives an empty name.
        const polygon_model* pm = node.is_special_model() ? model_get_by_id(node.get_model_num()) : nullptr;
        out.add(s + ".model", pm != nullptr ? pm->filename : "");
        const gr_color& color = node.get_color();
        // A node without a colour of its own reads "none", so the values it would show by default
        // are not compared.
        out.add(s + ".color", node.is_colored() ? std::to_string(color.red) + " " + std::to_string(color.green) + " " +
                                                      std::to_string(color.blue) + " " + std::to_string(color.alpha)
                                                : std::string("none"));
        out.add(s + ".hidden", node.is_hidden());
    }
}

void add_messages(state_lines& out)
{
    // The built-in messages come first in the table and are not the mission's, so they are skipped
    // and the numbers start from 0 after them: with 50 built-in ones, Messages[50] is
    // "message[0]". A change in their number does not touch the mission's keys.
    for (int i = Num_builtin_messages; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        const mission_message& m = Messages[static_cast<std::size_t>(i)];
        const std::string s = key("message", i - Num_builtin_messages);
        out.add(s + ".name", m.name);
        out.add(s + ".text", m.message);
        out.add(s + ".persona", std::to_string(m.persona_index) + " " + std::to_string(m.multi_team));
        out.add(s + ".media", m.avi_info.name + " | " + m.wave_info.name);
    }
    for (int i = 0; i < Num_reinforcements; ++i) {
        const reinforcements& r = Reinforcements[i];
        std::string messages;
        for (const auto& name : r.no_message_names) {
            messages += std::string(name) + ";";
        }
        // The bar parts the two lists: "a;b; |c;" has a and b in the first and c in the second.
        // Without it, a name moved from the end of one list to the start of the other would not
        // show.
        messages += " |";
        for (const auto& name : r.yes_message_names) {
            messages += std::string(name) + ";";
        }
        out.add(key("reinforcement", i), std::string(r.name) + " " + std::to_string(r.type) + " " +
                                             std::to_string(r.num_times) + " " + std::to_string(r.arrival_delay) +
                                             " " + messages);
    }
}

// Writes the stars, the backgrounds, the asteroid field and the music. Backgrounds are numbered,
// and so are the suns and bitmaps within each, because their order is kept.
void add_environment(state_lines& out)
{
    out.add("stars", Num_stars);
    for (std::size_t i = 0; i < Starfield_backgrounds.size(); ++i) {
        const starfield_background& background = Starfield_backgrounds[i];
        const std::string s = key("background", static_cast<int>(i));
        int n = 0;
        for (const starfield_entry& sun : background.suns) {
            // A sun has one scale here, while a bitmap further down has two and its divisions as
            // well.
            out.add(key(s + ".sun", n++), std::string(sun.name) + " " + state_lines::fixed(sun.ang.p) + " " +
                                              state_lines::fixed(sun.ang.b) + " " + state_lines::fixed(sun.ang.h) +
                                              " " + state_lines::fixed(sun.scale_x));
        }
        n = 0;
        for (const starfield_entry& bitmap : background.bitmaps) {
            out.add(key(s + ".bitmap", n++),
                std::string(bitmap.name) + " " + state_lines::fixed(bitmap.ang.p) + " " +
                    state_lines::fixed(bitmap.ang.b) + " " + state_lines::fixed(bitmap.ang.h) + " " +
                    state_lines::fixed(bitmap.scale_x) + " " + state_lines::fixed(bitmap.scale_y) + " " +
                    std::to_string(bitmap.div_x) + " " + std::to_string(bitmap.div_y));
        }
    }
    const asteroid_field& field = Asteroid_field;
    // A density of 0 means there is no field, so its bounds, speed and types are not written at
    // all.
    if (field.density != 0) {
        // A field of debris names a debris type in each slot; any other marks
        // the asteroid types it uses (-1 for one it does not), whatever the
        // mark.
        std::string types;
        for (int type : field.field_debris_type) {
            // For a field that is not of debris, the slots -1, 4 and 7 give "-1 1 1 "; for one of
            // debris they give "-1 4 7 ", as the numbers matter there.
            types += std::to_string(field.debris_genre == DG_DEBRIS || type == -1 ? type : 1) + " ";
        }
        out.add("asteroids", std::to_string(field.density) + " " + std::to_string(field.field_type) + " " +
                                 std::to_string(field.debris_genre) + " " + types + state_lines::fixed(field.speed) +
                                 " " + std::to_string(field.has_inner_bound));
        out.add("asteroids.min_bound", field.min_bound);
        out.add("asteroids.max_bound", field.max_bound);
        // The inner bounds count only when the field has them; the flag itself is on the
        // "asteroids" line, so switching them on or off still shows.
        if (field.has_inner_bound) {
            out.add("asteroids.inner_min_bound", field.inner_min_bound);
            out.add("asteroids.inner_max_bound", field.inner_max_bound);
        }
    }
    // No music is written "None", which the reader keeps as a name.
    const auto music = [](const char* name) { return stricmp_ascii(name, "None") == 0 ? std::string() : name; };
    // The lambda makes "None" in any letter case the same as an empty name, so a mission without
    // music reads alike before and after a save.
    out.add("music", music(The_mission.soundtrack_name) + " | " + music(The_mission.substitute_soundtrack) + " | " +
                         music(The_mission.briefing_music) + " | " + music(The_mission.substitute_briefing_music));
    std::string scores;
    for (int i = 0; i < NUM_SCORES; ++i) {
        // The choice is an index into the music table, written as the name found there. One
        // outside the table, such as -1, is written as its number.
        const int chosen = Mission_music[i];
        scores += (chosen >= 0 && chosen < Num_music_files
                          ? std::string(Spooled_music[chosen].name)
                          : std::to_string(chosen)) +
                  "; ";
    }
    out.add("music.scores", scores);
}

// A line break at the end of the text starts no further line, while empty lines inside are kept:
// "a\n\nb\n" gives "a", "" and "b". A last line without a break is kept too.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

// The order of the calls is the order of the sections in the text. The comparison works on
// sequences of lines, so this order must be the same for both texts; a new section may go anywhere
// as long as both are made by the same build.
std::string mission_state_text()
{
    state_lines out;
    add_header(out);
    add_briefings(out);
    add_players(out);
    add_objects(out);
    add_wings(out);
    add_logic(out);
    add_places(out);
    add_messages(out);
    add_environment(out);
    return out.text();
}

// Returns an empty string when both texts have the same lines. Otherwise "- " marks a line found
// only in the first text and "+ " one found only in the second. The table grows with the product
// of the line counts: two texts of 5000 lines take about 25 million ints.
std::string mission_state_difference(const std::string& first, const std::string& second)
{
    const std::vector<std::string> a = split_lines(first);
    const std::vector<std::string> b = split_lines(second);
    // Longest common subsequence of lines, so that one missing line shows as
    // one line and not as every line after it.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    // common[i][j] is the length of the longest common sequence of a from i on and b from j on. It
    // needs the entries for i + 1 and j + 1, so both loops run backwards, and the extra row and
    // column of zeros stand for an exhausted text.
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::string out;
    std::size_t i = 0;
    std::size_t j = 0;
    // Walks both texts from the start and uses the table to choose which side to skip. With a = x,
    // y, z and b = x, z, the x lines match, skipping y keeps one common line and skipping z none,
    // so the result is the single line "- y".
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
            // On a tie the line of the second text goes first, so a changed value prints as "+
            // new" and then "- old". The test for the end of a comes before the table is read, as
            // there is no row after the last.
            out += "+ " + b[j++] + "\n";
        } else {
            // Reached when b is used up or when skipping a line of a keeps more in common. In both
            // cases i is still inside a: had a been used up, the branch above would have been
            // taken or the loop ended.
            out += "- " + a[i++] + "\n";
        }
    }
    return out;
}

} // namespace mission_testing
