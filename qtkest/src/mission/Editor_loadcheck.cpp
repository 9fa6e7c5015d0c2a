// The Editor's mend of what a mission file gave and a save could not give
// back: a value that no dialog changes and that the writer would refuse is
// mended as the writer's rules say, with a warning naming its line, so that
// every mission that opens can be saved. The shared reader is left as it is:
// the game reads the file itself, not the editor's copy.
#include "mission/Editor.h"
#include "mission/Editor_load_p.h"

#include "mission/missionsave.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "globalincs/string_copy.h"
#include "jumpnode/jumpnode.h"
#include "mission/fictionviewer.h"
#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ai/ai.h"
#include "ai/aigoals.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "object/waypoint.h"
#include "starfield/starfield.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mvo {
namespace kest {

namespace {

// The forms a value is written in, each with the writer's rule.
enum class form { Name, Quoted, Line, Text };

bool kept_as_is(form kind, const char* value)
{
    switch (kind) {
    case form::Name:
        return file_keeps_name(value);
    case form::Quoted:
        return file_keeps_quoted(value);
    case form::Line:
        return file_text_problem(value, nullptr, false).empty();
    case form::Text:
        return file_text_problem(value, "$end_multi_text", false).empty();
    }
    return true;
}

std::string kept_form(form kind, const char* value)
{
    switch (kind) {
    case form::Name:
        return file_kept_name(value);
    case form::Quoted:
        return file_kept_quoted(value);
    case form::Line:
        return file_kept_text(value, nullptr, false);
    case form::Text:
        return file_kept_text(value, "$end_multi_text", false);
    }
    return value;
}

// The value as the file keeps it in that form: itself when it can.
std::string kept_in(form kind, const std::string& value)
{
    return kept_as_is(kind, value.c_str()) ? value : kept_form(kind, value.c_str());
}

using keeper = std::function<std::string(const std::string&)>;

keeper keeper_of(form kind)
{
    return [kind](const std::string& value) { return kept_in(kind, value); };
}

// Mends one value in place to what keep makes of it, with a warning when
// that differs. what names the value and its object in the warning; token
// is the token of the line the value followed.
void mend_value(const ReadLines& lines, const char* token, const std::string& what,
                const std::function<std::string()>& get, const std::function<void(const std::string&)>& set,
                const keeper& keep)
{
    const std::string value = get();
    const std::string kept = keep(value);
    if (kept == value) {
        return;
    }
    set(kept);
    report_warning(LOCATION,
                   "%s%s \"%s\" holds what a mission file cannot keep there; the editor keeps it as \"%s\", and a save "
                   "writes that.",
                   ReadLines::prefix(lines.find(token, value.c_str())).c_str(), what.c_str(), value.c_str(),
                   kept.c_str());
}

void mend_field(const ReadLines& lines, form kind, const char* token, const std::string& what, char* field,
                std::size_t size)
{
    mend_value(
        lines, token, what, [field] { return std::string(field); },
        [field, size](const std::string& kept) { string_copy_cut(field, size, kept.c_str()); }, keeper_of(kind));
}

void mend_string(const ReadLines& lines, form kind, const char* token, const std::string& what, std::string& field)
{
    mend_value(
        lines, token, what, [&field] { return field; }, [&field](const std::string& kept) { field = kept; },
        keeper_of(kind));
}

template <std::size_t N>
void mend_field(const ReadLines& lines, form kind, const char* token, const std::string& what, char (&field)[N])
{
    mend_field(lines, kind, token, what, field, N);
}

// A name of a table entry the reader looked up: when the file cannot keep
// it, it named no entry either, and it is dropped (the reader's "none").
void drop_field(const ReadLines& lines, const char* token, const std::string& what, char* field)
{
    if (field[0] == '\0' || file_keeps_name(field)) {
        return;
    }
    report_warning(LOCATION,
                   "%s%s \"%s\" holds what a mission file cannot keep there and names nothing; the editor drops it.",
                   ReadLines::prefix(lines.find(token, field)).c_str(), what.c_str(), field);
    field[0] = '\0';
}

// Calls visit(stage, icon) for each icon of every team's briefing, stage
// counted from 1.
template <typename Visit> void for_each_briefing_icon(Visit&& visit)
{
    for (int team = 0; team < MAX_TVT_TEAMS; ++team) {
        briefing& brief = Briefings[team];
        for (int i = 0; i < brief.num_stages && i < MAX_BRIEF_STAGES; ++i) {
            brief_stage& stage = brief.stages[i];
            for (int k = 0; k < stage.num_icons && k < static_cast<int>(stage.icons.size()); ++k) {
                visit(i + 1, stage.icons[static_cast<std::size_t>(k)]);
            }
        }
    }
}

// The file names of the mission record, the nebula, the backgrounds and the
// music, none of which a dialog changes.
void mend_mission_values(const ReadLines& lines)
{
    mend_field(lines, form::Name, "$Created:", "The creation date", The_mission.created_on);
    mend_field(lines, form::Name, "+Storm:", "The nebula storm", Neb2_storm_name);
    mend_field(lines, form::Name, "$Skybox Model:", "The skybox model", The_mission.skybox_model_file);
    mend_field(lines, form::Name, "$Environment Map:", "The environment map", The_mission.environment_map);
    mend_field(lines, form::Name, "+Neb2:", "The nebula texture", Neb2_texture_name);
    for (starfield_background& background : Starfield_backgrounds) {
        for (starfield_entry& sun : background.suns) {
            mend_field(lines, form::Name, "$Sun:", "The sun", sun.name);
        }
        for (starfield_entry& bitmap : background.bitmaps) {
            mend_field(lines, form::Name, "$Starbitmap:", "The background bitmap", bitmap.name);
        }
    }
    drop_field(lines, "$Event Music:", "The event music", The_mission.soundtrack_name);
    drop_field(lines, "$Briefing Music:", "The briefing music", The_mission.briefing_music);
    drop_field(lines, "$Substitute Briefing Music:", "The substitute briefing music",
               The_mission.substitute_briefing_music);
}

// A ship's or a wing's arrival and departure locations of no known name:
// from and to hyperspace, with no distance or anchor.
template <typename Record> void mend_locations(EntryLines& entry, const char* kind, const char* name, Record& record)
{
    if (record.arrival_location < 0 || record.arrival_location >= MAX_ARRIVAL_NAMES) {
        report_warning(LOCATION, "%sThe %s \"%s\" names no known arrival location; it arrives from hyperspace.",
                       entry.prefix("$Arrival Location:").c_str(), kind, name);
        record.arrival_location = 0;
        record.arrival_distance = 0;
        record.arrival_anchor = -1;
    }
    if (record.departure_location < 0 || record.departure_location >= MAX_DEPARTURE_NAMES) {
        report_warning(LOCATION, "%sThe %s \"%s\" names no known departure location; it departs to hyperspace.",
                       entry.prefix("$Departure Location:").c_str(), kind, name);
        record.departure_location = 0;
        record.departure_anchor = -1;
    }
}

// Values the reader took as "none" for a name it did not know, where the
// writer writes what it writes for none: the editor holds that value.
void mend_unknown_entries(const ReadLines& lines)
{
    mission_sound_environment& env = The_mission.sound_env;
    if (env.preset_id < 0 && (env.volume != 0.0f || env.damping != 0.0f || env.decay_time != 0.0f)) {
        report_warning(LOCATION,
                       "%sThe sound environment names no preset, so its volume, damping and decay time are dropped.",
                       ReadLines::prefix(lines.find("$Sound Environment:", "")).c_str());
        env = mission_sound_environment();
    }
    for_each_briefing_icon([&lines](int stage, brief_icon& icon) {
        if (icon.ship_class < 0 && !Ship_info.empty()) {
            report_warning(LOCATION, "%sA briefing icon of stage %d names no ship class; it takes %s.",
                           ReadLines::prefix(lines.find("$class:", "")).c_str(), stage, Ship_info[0].name);
            icon.ship_class = 0;
        }
    });
    int none = 0;
    for (int b = 0; b < MAX_AI_BEHAVIORS; ++b) {
        if (stricmp_ascii(Ai_behavior_names[b], "None") == 0) {
            none = b;
        }
    }
    for (int s = 0; s < MAX_SHIPS; ++s) {
        ship& shipp = Ships[s];
        if (shipp.objnum < 0) {
            continue;
        }
        EntryLines entry(lines, shipp.ship_name);
        if (shipp.ai_index >= 0 &&
            (Ai_info[shipp.ai_index].mode < 0 || Ai_info[shipp.ai_index].mode >= MAX_AI_BEHAVIORS)) {
            report_warning(LOCATION, "%sThe ship \"%s\" names no known behaviour; it takes \"None\".",
                           entry.prefix("$AI Behavior:").c_str(), shipp.ship_name);
            Ai_info[shipp.ai_index].mode = none;
        }
        mend_locations(entry, "ship", shipp.ship_name, shipp);
        // A docking the reader dropped (its point named none) leaves no
        // leader either.
        if (shipp.flags[Ship::Ship_Flags::Dock_leader] && Objects[shipp.objnum].dock_list == nullptr) {
            shipp.flags.remove(Ship::Ship_Flags::Dock_leader);
        }
    }
    for (int w = 0; w < Num_wings; ++w) {
        wing& wg = Wings[w];
        EntryLines entry(lines, wg.name, "#Wings");
        mend_locations(entry, "wing", wg.name, wg);
    }
    for (int i = 0; i < Num_reinforcements; ++i) {
        reinforcements& rf = Reinforcements[i];
        if (rf.type < 0) {
            // The writer gives a reinforcement the type of its ship's class.
            const int ship = ship_name_lookup(rf.name, true);
            const int cls = ship >= 0 ? Ships[ship].ship_info_index : -1;
            rf.type = cls >= 0 && cls < static_cast<int>(Ship_info.size()) &&
                              Ship_info[static_cast<std::size_t>(cls)].flags[Ship::Class_Flags::Support]
                          ? 1
                          : 0;
            report_warning(LOCATION, "%sThe reinforcement \"%s\" names no known type; it takes \"%s\".",
                           ReadLines::prefix(lines.find("$Name:", rf.name)).c_str(), rf.name,
                           rf.type == 1 ? "Repair/Rearm" : "Attack/Protect");
        }
    }
    for (event_annotation& note : Event_annotations) {
        mend_string(lines, form::Text, "+Comment:", "The annotation", note.comment);
    }
}

// Cutscenes, fiction viewer layouts and backgrounds, and the briefings of
// every kind.
void mend_story_values(const ReadLines& lines)
{
    for (mission_cutscene& scene : The_mission.cutscene_list) {
        mend_field(lines, form::Name, "$", "The cutscene", scene.movie_file);
    }
    for (fiction_viewer_stage& stage : Fiction_viewer_stages) {
        const std::string of = std::string(" of the fiction viewer stage \"") + stage.story_file + "\"";
        mend_field(lines, form::Name, "$UI:", "The interface" + of, stage.ui_layout);
        mend_field(lines, form::Name, "$Background 640:", "The background" + of, stage.backgrounds[0]);
        mend_field(lines, form::Name, "$Background 1024:", "The background" + of, stage.backgrounds[1]);
    }
    for (int team = 0; team < MAX_TVT_TEAMS; ++team) {
        const std::string of = " of team " + std::to_string(team + 1);
        cmd_brief& command = Command_briefings[team];
        mend_field(lines, form::Name, "$Background 640:", "The command briefing background" + of,
                   command.background[0]);
        mend_field(lines, form::Name, "$Background 1024:", "The command briefing background" + of,
                   command.background[1]);
        for (int i = 0; i < command.num_stages && i < CMD_BRIEF_STAGES_MAX; ++i) {
            mend_field(lines, form::Name, "$Ani Filename:", "The command briefing animation" + of,
                       command.stage[i].ani_filename);
            mend_field(lines, form::Name, "+Wave Filename:", "The command briefing voice" + of,
                       command.stage[i].wave_filename);
        }
        briefing& brief = Briefings[team];
        for (int size = 0; size < NUM_BACKGROUND_SIZES; ++size) {
            mend_field(lines, form::Name, "$briefing_background_", "The briefing background" + of,
                       brief.background[size]);
            mend_field(lines, form::Name, "$ship_select_background_", "The ship selection background" + of,
                       brief.ship_select_background[size]);
            mend_field(lines, form::Name, "$weapon_select_background_", "The weapon selection background" + of,
                       brief.weapon_select_background[size]);
        }
        for (int i = 0; i < brief.num_stages && i < MAX_BRIEF_STAGES; ++i) {
            mend_field(lines, form::Name, "$voice:", "The briefing voice" + of, brief.stages[i].voice);
        }
        debriefing& debrief = Debriefings[team];
        for (int size = 0; size < NUM_BACKGROUND_SIZES; ++size) {
            mend_field(lines, form::Name, "$Background ", "The debriefing background" + of, debrief.background[size]);
        }
        for (int i = 0; i < debrief.num_stages && i < MAX_DEBRIEF_STAGES; ++i) {
            mend_field(lines, form::Name, "$Voice:", "The debriefing voice" + of, debrief.stages[i].voice);
        }
    }
}

// Variables, the lists of alternate names and callsigns, cargo names and the
// ships' values that no dialog changes.
void mend_list_values(const ReadLines& lines)
{
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        sexp_variable& var = Sexp_variables[i];
        if (!(var.type & SEXP_VARIABLE_SET)) {
            continue;
        }
        mend_field(lines, form::Quoted, "", "The variable name", var.variable_name);
        mend_field(lines, form::Quoted, "", "The value of the variable \"" + std::string(var.variable_name) + "\"",
                   var.text);
    }
    for (int i = 0; i < Alt_type_count; ++i) {
        mend_field(lines, form::Line, "$Alt:", "The alternate ship name", Alt_type_names[i]);
    }
    for (int i = 0; i < Callsign_count; ++i) {
        mend_field(lines, form::Line, "$Callsign:", "The callsign", Callsign_names[i]);
    }
    // One table serves the ships and their subsystems, whose cargo the
    // translatable form takes without double quotes or line breaks.
    for (int i = 0; i < Cargo_name_count && i < MAX_CARGO; ++i) {
        mend_field(lines, form::Quoted, "", "The cargo", Cargo_names_buf[i]);
    }
    for (parse_texture_replace& replacement : Editor_texture_replacements) {
        const std::string of = std::string(" of the ship \"") + replacement.ship_name + "\"";
        mend_field(lines, form::Name, "+old:", "The replaced texture" + of, replacement.old_texture);
        mend_field(lines, form::Name, "+new:", "The new texture" + of, replacement.new_texture);
    }
    for (int s = 0; s < MAX_SHIPS; ++s) {
        ship& shipp = Ships[s];
        if (shipp.objnum < 0) {
            continue;
        }
        const std::string of = std::string(" of the ship \"") + shipp.ship_name + "\"";
        mend_string(lines, form::Name, "$Misc Properties:", "The properties" + of, shipp.misc_properties);
        mend_string(lines, form::Name, "$Team Color Setting:", "The team colour" + of, shipp.team_color);
    }
    for (int i = 0; i < Num_reinforcements; ++i) {
        for (auto& name : Reinforcements[i].no_message_names) {
            mend_field(lines, form::Quoted, "", "A message of the reinforcement", name);
        }
        for (auto& name : Reinforcements[i].yes_message_names) {
            mend_field(lines, form::Quoted, "", "A message of the reinforcement", name);
        }
    }
}

// Whether an order's name names anything of the mission where an order
// looks a name up: a ship, a wing, a waypoint path, a ship class, or a
// docking point or a subsystem of a ship class.
bool order_name_names_something(const char* name)
{
    if (ship_name_lookup(name, true) >= 0 || wing_name_lookup(name, true) >= 0 ||
        find_matching_waypoint_list(name) != nullptr || ship_info_lookup_sub(name) >= 0) {
        return true;
    }
    for (const ship_info& info : Ship_info) {
        for (int k = 0; info.subsystems != nullptr && k < info.n_subsystems; ++k) {
            if (stricmp_ascii(info.subsystems[k].subobj_name, name) == 0) {
                return true;
            }
        }
        const polygon_model* pm = info.model_num >= 0 ? model_get_by_id(info.model_num) : nullptr;
        for (std::size_t k = 0; pm != nullptr && k < pm->docking_bays.size(); ++k) {
            if (stricmp_ascii(pm->docking_bays[k].name, name) == 0) {
                return true;
            }
        }
    }
    return false;
}

// The names an order of a ship or a wing gives (its target, its docking
// points, its subsystem) that hold a double quote where the reader takes the
// order's words: one the writer cannot write back so that the reader takes it
// whole, and that names nothing, is kept with apostrophes in the quotes'
// places, as no dialog changes orders. Such a name names nothing either way.
// A name that names something is left to the writer, which refuses it: the
// ship it names takes another name in the Ship Editor, and the order follows.
void mend_order_names(const ReadLines& lines, ai_goal* goals, const std::string& whose)
{
    const auto mend = [&lines, &whose](const char* name, const std::function<void(const char*)>& set) {
        if (name == nullptr || file_keeps_order_word(name) || order_name_names_something(name)) {
            return;
        }
        const std::string read = name;
        const std::string kept = with_apostrophes(read);
        if (order_name_names_something(kept.c_str())) {
            return;
        }
        report_warning(LOCATION,
                       "%sAn order of %s names \"%s\", which names nothing and holds a double quote that a mission "
                       "file reads as a quotation there; the editor keeps it as \"%s\", and a save writes that.",
                       ReadLines::prefix(lines.find("", read.c_str())).c_str(), whose.c_str(), read.c_str(),
                       kept.c_str());
        set(kept.c_str());
    };
    for (int i = 0; i < MAX_AI_GOALS; ++i) {
        ai_goal& goal = goals[i];
        if (goal.goal_code == AI_GOAL_NONE) {
            continue;
        }
        mend(goal.target_name, [&goal](const char* kept) {
            goal.target_name = ai_goal_target_name_intern_exact(kept, &goal.target_pool_index);
        });
        // Docking points by name, and the subsystem of a destroy order, which
        // the reader pools with the targets.
        if (goal.goal_code == AI_GOAL_DOCK && !goal.flags[AI::Goal_Flags::Docker_index_valid]) {
            mend(goal.docker.name, [&goal](const char* kept) { goal.docker.name = ai_dock_name_intern(kept); });
        }
        if (goal.goal_code == AI_GOAL_DOCK && !goal.flags[AI::Goal_Flags::Dockee_index_valid]) {
            mend(goal.dockee.name, [&goal](const char* kept) { goal.dockee.name = ai_dock_name_intern(kept); });
        }
        if (goal.goal_code == AI_GOAL_DESTROY_SUBSYSTEM && !goal.flags[AI::Goal_Flags::Docker_index_valid]) {
            mend(goal.docker.name, [&goal](const char* kept) {
                int unused = -1;
                goal.docker.name = ai_goal_target_name_intern_exact(kept, &unused);
            });
        }
    }
}

void mend_orders(const ReadLines& lines)
{
    for (int s = 0; s < MAX_SHIPS; ++s) {
        if (Ships[s].objnum >= 0 && Ships[s].ai_index >= 0) {
            mend_order_names(lines, Ai_info[Ships[s].ai_index].goals,
                             std::string("the ship \"") + Ships[s].ship_name + "\"");
        }
    }
    for (int w = 0; w < Num_wings; ++w) {
        if (Wings[w].wave_count > 0) {
            mend_order_names(lines, Wings[w].ai_goals, std::string("the wing \"") + Wings[w].name + "\"");
        }
    }
}

// Whether text is an integer as the writer writes one: a sign at most, then
// digits only.
bool is_integer_text(const char* text)
{
    const char* p = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
    if (*p == '\0') {
        return false;
    }
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
    }
    return true;
}

// A word in a number's place of the formula at root: the writer writes 0 for
// it, where the game takes the number its digits begin with (a "1.5" counts
// as 1). The editor holds that number, as the game reads the file.
void mend_formula_numbers(int root, const std::string& owner)
{
    // Elements to visit, with whether each stands in an operator's place
    // (a word there that names no operator is written as it stands).
    std::vector<std::pair<int, bool>> pending;
    if (root >= 0 && root < Num_sexp_nodes) {
        pending.emplace_back(root, true);
    }
    while (!pending.empty()) {
        const auto [node, operator_place] = pending.back();
        pending.pop_back();
        sexp_node& element = Sexp_nodes[node];
        if (element.rest >= 0 && element.rest < Num_sexp_nodes) {
            pending.emplace_back(element.rest, false);
        }
        if (element.first >= 0 && element.first < Num_sexp_nodes) {
            pending.emplace_back(element.first, true);
            continue;
        }
        if (operator_place || element.subtype != SEXP_ATOM_NUMBER || (element.type & SEXP_FLAG_VARIABLE_REF) ||
            element.first >= 0 || is_integer_text(element.text)) {
            continue;
        }
        const std::string number = std::to_string(static_cast<int>(std::strtol(element.text, nullptr, 10)));
        report_warning(LOCATION,
                       "The formula of %s holds \"%s\" where a number goes; the game takes it for %s, "
                       "and so does the editor.",
                       owner.c_str(), element.text, number.c_str());
        string_copy_cut(element.text, sizeof(element.text), number.c_str());
    }
}

// A word in an operator's place of the formula at root that names no
// operator and holds a double quote, which the file reads as a quotation
// there: where no dialog changes the formula, the editor keeps it with
// apostrophes in the quotes' places. The game takes it as it takes every
// word that names no operator, and the reader gives it back.
void mend_formula_words(const ReadLines& lines, int root, const std::string& owner)
{
    for (int element = sexp_unwritable_element(root); element >= 0; element = sexp_unwritable_element(root)) {
        sexp_node& word = Sexp_nodes[element];
        if (word.subtype == SEXP_ATOM_STRING || !sexp_is_unknown_operator(element)) {
            return;
        }
        const std::string read = word.text;
        const std::string kept = with_apostrophes(read);
        if (kept == read || get_operator_index(kept.c_str()) >= 0) {
            return;
        }
        report_warning(LOCATION,
                       "%sThe word \"%s\" of the formula of %s names no operator and holds a double quote, which a "
                       "mission file reads as a quotation there; the editor keeps it as \"%s\", and a save writes "
                       "that.",
                       ReadLines::prefix(lines.find("", read.c_str())).c_str(), read.c_str(), owner.c_str(),
                       kept.c_str());
        string_copy_cut(word.text, sizeof(word.text), kept.c_str());
    }
}

// Every formula of the mission.
void mend_formulas(const ReadLines& lines)
{
    for (int s = 0; s < MAX_SHIPS; ++s) {
        if (Ships[s].objnum >= 0) {
            const std::string of = std::string(" of the ship \"") + Ships[s].ship_name + "\"";
            mend_formula_numbers(Ships[s].arrival_cue, "the arrival cue" + of);
            mend_formula_numbers(Ships[s].departure_cue, "the departure cue" + of);
        }
    }
    for (int w = 0; w < Num_wings; ++w) {
        const std::string of = std::string(" of the wing \"") + Wings[w].name + "\"";
        mend_formula_numbers(Wings[w].arrival_cue, "the arrival cue" + of);
        mend_formula_numbers(Wings[w].departure_cue, "the departure cue" + of);
    }
    for (int i = 0; i < Num_mission_events; ++i) {
        mend_formula_numbers(Mission_events[i].formula, std::string("the event \"") + Mission_events[i].name + "\"");
    }
    for (int i = 0; i < Num_goals; ++i) {
        mend_formula_numbers(Mission_goals[i].formula, std::string("the goal \"") + Mission_goals[i].name + "\"");
    }
    // No dialog changes the formulas of the briefings, the cutscenes and
    // the fiction viewer stages.
    const auto mend_story_formula = [&lines](int root, const std::string& owner) {
        mend_formula_numbers(root, owner);
        mend_formula_words(lines, root, owner);
    };
    for (int team = 0; team < MAX_TVT_TEAMS; ++team) {
        const std::string of = " of team " + std::to_string(team + 1);
        for (int i = 0; i < Briefings[team].num_stages && i < MAX_BRIEF_STAGES; ++i) {
            mend_story_formula(Briefings[team].stages[i].formula, "briefing stage " + std::to_string(i + 1) + of);
        }
        for (int i = 0; i < Debriefings[team].num_stages && i < MAX_DEBRIEF_STAGES; ++i) {
            mend_story_formula(Debriefings[team].stages[i].formula, "debriefing stage " + std::to_string(i + 1) + of);
        }
    }
    for (const mission_cutscene& scene : The_mission.cutscene_list) {
        mend_story_formula(scene.formula, std::string("the cutscene \"") + scene.movie_file + "\"");
    }
    for (const fiction_viewer_stage& stage : Fiction_viewer_stages) {
        mend_story_formula(stage.formula, std::string("the fiction viewer stage \"") + stage.story_file + "\"");
    }
}

} // namespace

void Editor::mendReadValues()
{
    const ReadLines lines;
    mend_mission_values(lines);
    mend_story_values(lines);
    mend_list_values(lines);
    mend_orders(lines);
    mend_unknown_entries(lines);
    mend_formulas(lines);

    // A start ship the file named wrong: the first player start is the one.
    if (Player_start_shipnum < 0 || Player_start_shipnum >= MAX_SHIPS || Ships[Player_start_shipnum].objnum < 0 ||
        Objects[Ships[Player_start_shipnum].objnum].type != OBJ_START) {
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (ptr->type == OBJ_START || ptr->flags[Object::Object_Flags::Player_ship]) {
                report_warning(LOCATION, "%sThe start ship names no player start; the editor takes %s.",
                               ReadLines::prefix(lines.find("$Starting Shipname:", "")).c_str(),
                               Ships[ptr->instance].ship_name);
                Player_start_shipnum = ptr->instance;
                break;
            }
        }
    }

    // Wings: no dialog changes a wing's name, logo or leader. Their ships
    // are named after the wing, and their list holds the names in quotes;
    // every name given is one the mission holds nowhere else.
    LoadNames names;
    nameRepeatedShips(names, lines);
    for (int w = 0; w < Num_wings; ++w) {
        wing& wg = Wings[w];
        // Found by the name as read, before it is mended.
        const std::string read_name = wg.name;
        EntryLines entry(lines, read_name.c_str(), "#Wings");
        mendWingName(names, lines, w);
        mend_field(lines, form::Name, "+Squad Logo:", std::string("The squad logo of the wing \"") + wg.name + "\"",
                   wg.squad_logo_file);
        if (wg.wave_count > 0 && (wg.special_ship < 0 || wg.special_ship >= wg.wave_count)) {
            report_warning(
                LOCATION,
                "%sThe special ship %d of the wing \"%s\" is not one of its %d ships; the editor makes its first ship "
                "the special one.",
                entry.prefix("$Special Ship:").c_str(), wg.special_ship, wg.name, wg.wave_count);
            wg.special_ship = 0;
        }
    }
    nameWingMembers(names, lines);
    mendWingListNames(names, lines);
}

} // namespace kest
} // namespace mvo
